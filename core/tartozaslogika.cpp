/*
 * Computes the sign of loan money movements and checks loan and repayment amounts, then posts new
 * loans, repayments and full settlements into the ledger. TorlesztesRogzit and MegadasRogzit open
 * a Tranzakcio and re-read the loan through Betolt, which locks the row on a server. They compare
 * the remainder with what the user saw, check the amount, write the ledger row with TetelIr, then
 * write the repayment and loan change with TorlesztesIr, and commit only at the end. KolcsonRogzit
 * hands its loan insert to TetelMentTovabbiakkal as a callback. Amounts are compared with the
 * relative tolerance of Tures, so rounding does not block settling.
 */
#include "tartozaslogika.h"

#include <QSqlQuery>
#include <cmath>

#include "core/egyenleg.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/ujkulcs.h"

namespace {

// An invalid date becomes an empty string here. DatumErtek instead gives a typed null QString, so
// its column receives NULL.
QString DatumTarolva(const QDate &d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QVariant DatumErtek(const QDate &d) {
    return d.isValid() ? QVariant(DatumTarolva(d)) : QVariant(QMetaType::fromType<QString>());
}

// An amount in a message: whole amounts without decimals.
QString UzenetOsszeg(double osszeg) {
    // 1500 is shown with 0 decimals and 1500.5 with 2.
    return OsszegSzoveg(osszeg, osszeg == std::round(osszeg) ? 0 : 2);
}

// The tolerance is one millionth of the remainder's size, but never below 1e-6. For a remainder of
// 250000 it is 0.25; for a remainder of 0.5 it is 1e-6.
double Tures(double marad) {
    return 1e-6 * std::max(1.0, std::fabs(marad));
}

// The ledger row of a loan's money movement.
FokonyviTetel Tetel(const QSqlDatabase &db, const QVariant &ugyfel, const QString &ugyfelNev, double osszeg,
                    const QString &szoveg, int kasszatip, int kassza, const QDate &ma) {
    FokonyviTetel t;
    t.datum = ma;
    t.kassza = kassza;
    t.kasszatip = kasszatip;
    t.kasszatipNev = KasszaTipNeve(db, kasszatip);
    // A null partner stays null; any other value is stored as NullInt gives it.
    t.ugyfel = ugyfel.isNull() ? QVariant() : QVariant(NullInt(ugyfel));
    t.ugyfelNev = ugyfelNev;
    t.osszeg = osszeg;
    t.szoveg = szoveg;
    return t;
}

// Writes the repayment and the loan's new state inside the transaction of the ledger row. The loan
// is changed relative to what is stored, and only while it is still open.
void TorlesztesIr(const QSqlDatabase &db, const TartozasAllas &t, double osszeg, bool rendez,
                  const QDate &datum) {
    // The repayment row is inserted and its key registered with UjKulcs before the loan is
    // updated.
    QSqlQuery i = SqlFuttat(db, QStringLiteral("INSERT INTO torleszt (tartozik, datum, osszeg) VALUES (?, ?, ?)"),
                            {t.kulcs, DatumTarolva(datum), osszeg});
    UjKulcs(db, QStringLiteral("torleszt"), i.lastInsertId().toLongLong());
    i.finish();
    // Settling repays exactly the amount, so the remainder is 0 and never below.
    QSqlQuery q =
        rendez
            ? SqlFuttat(db,
                        QStringLiteral("UPDATE tartozik SET torlesztve = COALESCE(osszeg, 0), marad = 0, "
                                       "megadva = 'I', dat_megad = ? WHERE tartozik = ? AND megadva = 'N'"),
                        {DatumTarolva(datum), t.kulcs})
            : SqlFuttat(db,
                        QStringLiteral("UPDATE tartozik SET torlesztve = COALESCE(torlesztve, 0) + ?, "
                                       "marad = COALESCE(osszeg, 0) - (COALESCE(torlesztve, 0) + ?) "
                                       "WHERE tartozik = ? AND megadva = 'N'"),
                        {osszeg, osszeg, t.kulcs});
    // Both updates require megadva = 'N'. If the loan was settled meanwhile, no row changes and
    // the throw leaves the transaction uncommitted, together with the ledger row already written.
    // In the partial case the remainder is recomputed in SQL: osszeg 1000, torlesztve 300,
    // repayment 200 gives torlesztve 500 and marad 500.
    if (q.numRowsAffected() != 1)
        throw AdatbazisHiba(TartozasKozbenValtozott);
}

// The loan as it is stored, read to decide a write: on a server its row is locked first (until the
// action's transaction ends), so a second computer repaying the same loan waits here and then reads the
// remainder this one left, as the folder's one write lock makes it.
TartozasAllas Betolt(const QSqlDatabase &db, int kulcs) {
    // On a server, the FOR UPDATE lock is taken before TartozasBetolt reads the row, so the read
    // sees the state after any other writer commits. The query's result is not used. SQLite
    // connections skip it.
    if (!SqliteKapcsolat(db))
        SqlFuttat(db, QStringLiteral("SELECT tartozik FROM tartozik WHERE tartozik = ? FOR UPDATE"), {kulcs});
    const std::optional<TartozasAllas> t = TartozasBetolt(db, kulcs);
    if (!t)
        throw AdatbazisHiba(QStringLiteral("A tartozás már nem létezik (kulcs: %1).").arg(kulcs));
    return *t;
}

} // namespace

int IranySzorzo(bool nekemTartoznak, bool kolcson) {
    // A loan given (true, true) gives -1 and its repayment (true, false) gives +1. A loan taken
    // (false, true) gives +1 and its repayment gives -1.
    return (nekemTartoznak == kolcson) ? -1 : 1;
}

QDate VisszafizetesHatarido(const QDate &nap) {
    // 31 January gives the last day of February.
    return nap.addMonths(1); // QDate clamps to the month's last day
}

QString TartozasSzuro(bool nekemTartoznak, bool fuggo) {
    const QString irany =
        nekemTartoznak ? QStringLiteral("(tartozas='I')") : QStringLiteral("(tartozas='N')");
    // For example, "(megadva='N') and (tartozas='I')".
    return fuggo ? QStringLiteral("(megadva='N') and ") + irany : irany;
}

std::optional<TartozasAllas> TartozasBetolt(const QSqlDatabase &db, int kulcs) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT ugyfel, ugyfel_nev, osszeg, torlesztve, megadva, tartozas "
                                           "FROM tartozik WHERE tartozik = ?"),
                            {kulcs});
    if (!q.next())
        return std::nullopt;
    TartozasAllas t;
    t.kulcs = kulcs;
    t.ugyfel = q.value(0);
    t.ugyfelNev = NullStr(q.value(1));
    t.osszeg = NullFloat(q.value(2));
    t.torlesztve = NullFloat(q.value(3));
    // marad is derived from the two amounts here rather than read from the stored marad column.
    // Any tartozas value other than "N", including null, counts as money owed to us.
    t.marad = t.osszeg - t.torlesztve;
    t.megadva = NullStr(q.value(4)) == QLatin1String("I");
    t.nekemTartoznak = NullStr(q.value(5)) != QLatin1String("N");
    return t;
}

QString KolcsonOsszegHiba(double osszeg) {
    // NaN, infinity and 0 all give NincsOsszeg. Negative amounts are refused because the sign
    // comes only from IranySzorzo.
    if (!std::isfinite(osszeg) || osszeg == 0)
        return NincsOsszeg;
    if (osszeg < 0)
        return QStringLiteral("Az összeg nem lehet negatív: az irányt az ablak adja (Tartozik / Követel).");
    return QString();
}

QString TorlesztesHiba(double osszeg, double marad) {
    if (!std::isfinite(osszeg) || osszeg <= 0)
        return QStringLiteral("A törlesztett összeg nulla vagy negatív, ezért nem rögzíthető.");
    // An already settled loan is reported before any excess. With marad 100 the tolerance is
    // 0.0001, so 100.00005 is accepted and later settles the loan, while 100.01 is refused.
    if (marad <= Tures(marad))
        return MarRendezve;
    if (osszeg > marad + Tures(marad))
        return QStringLiteral("A törlesztett összeg (%1) több a hátralévő összegnél (%2).")
            .arg(UzenetOsszeg(osszeg), UzenetOsszeg(marad));
    return QString();
}

bool TorlesztesRendez(double osszeg, double marad) {
    return std::fabs(osszeg - marad) <= Tures(marad);
}

QString KasszaTipNeve(const QSqlDatabase &db, int kasszatip) {
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip = ?"), {kasszatip});
    return q.next() ? NullStr(q.value(0)) : QString();
}

int KolcsonRogzit(const QSqlDatabase &db, const UjKolcson &k, int kasszatip, int kassza, const QDate &ma,
                  int *tartozik) {
    const QString hiba = KolcsonOsszegHiba(k.osszeg);
    if (!hiba.isEmpty())
        throw AdatbazisHiba(hiba);
    const FokonyviTetel t =
        Tetel(db, k.ugyfel, k.ugyfelNev, k.osszeg * IranySzorzo(k.nekemTartoznak, true),
              QStringLiteral("Kölcsön: ") + k.ugyfelNev, kasszatip, kassza, k.datum.isValid() ? k.datum : ma);
    int uj = 0;
    // The loan row starts with torlesztve 0, marad equal to the amount, megadva 'N' and no
    // dat_megad. Its key reaches the caller through uj, which the lambda captures by reference.
    const int kulcs = TetelMentTovabbiakkal(db, t, [&](int) {
        QSqlQuery q = SqlFuttat(
            db,
            QStringLiteral(
                "INSERT INTO tartozik (ugyfel, ugyfel_nev, datum, dat_megad_kell, dat_megad, osszeg, "
                "torlesztve, marad, szoveg, megadva, tartozas) "
                "VALUES (?, ?, ?, ?, NULL, ?, 0, ?, ?, 'N', ?)"),
            {k.ugyfel.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(NullInt(k.ugyfel)),
             k.ugyfelNev, DatumErtek(k.datum), DatumErtek(k.hatido), k.osszeg, k.osszeg,
             k.szoveg.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(k.szoveg),
             k.nekemTartoznak ? QStringLiteral("I") : QStringLiteral("N")});
        uj = q.lastInsertId().toInt();
        UjKulcs(db, QStringLiteral("tartozik"), uj);
    });
    if (tartozik)
        *tartozik = uj;
    return kulcs;
}

int TorlesztesRogzit(const QSqlDatabase &db, int tartozik, double osszeg, int kasszatip, int kassza,
                     const QDate &datum, std::optional<double> latottMarad) {
    // Read, checked and written under one write lock: two windows or copies repaying at once cannot
    // both post against the same remainder.
    Tranzakcio tr(db);
    const TartozasAllas t = Betolt(db, tartozik);
    // The conflict check runs before the amount checks, so a changed loan is reported as changed.
    // Without latottMarad, no comparison is made.
    if (latottMarad && (t.megadva || std::fabs(*latottMarad - t.marad) > Tures(t.marad)))
        throw AdatbazisHiba(TartozasKozbenValtozott);
    const QString hiba = TorlesztesHiba(osszeg, t.marad);
    if (!hiba.isEmpty())
        throw AdatbazisHiba(hiba);
    // Settling is decided from the stored remainder. With marad 300 and a repayment of 300, the
    // settle branch writes marad 0 exactly instead of a rounding residue.
    const bool rendez = TorlesztesRendez(osszeg, t.marad);
    const FokonyviTetel tetel =
        Tetel(db, t.ugyfel, t.ugyfelNev, osszeg * IranySzorzo(t.nekemTartoznak, false),
              QStringLiteral("Törlesztés: ") + t.ugyfelNev, kasszatip, kassza, datum);
    const int kulcs = TetelIr(db, tetel);
    TorlesztesIr(db, t, osszeg, rendez, datum);
    tr.Commit();
    return kulcs;
}

int MegadasRogzit(const QSqlDatabase &db, int tartozik, int kasszatip, int kassza, const QDate &datum,
                  std::optional<double> latottMarad) {
    Tranzakcio tr(db);
    const TartozasAllas t = Betolt(db, tartozik);
    if (latottMarad && (t.megadva || std::fabs(*latottMarad - t.marad) > Tures(t.marad)))
        throw AdatbazisHiba(TartozasKozbenValtozott);
    // Here the posted amount is the stored remainder itself, signed by the repayment direction.
    if (t.marad <= Tures(t.marad))
        throw AdatbazisHiba(MarRendezve);
    const FokonyviTetel tetel =
        Tetel(db, t.ugyfel, t.ugyfelNev, t.marad * IranySzorzo(t.nekemTartoznak, false),
              QStringLiteral("Törlesztés: ") + t.ugyfelNev, kasszatip, kassza, datum);
    const int kulcs = TetelIr(db, tetel);
    TorlesztesIr(db, t, t.marad, true, datum);
    tr.Commit();
    return kulcs;
}
