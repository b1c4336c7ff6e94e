/*
 * Works out when each recurring template in table fix falls due, and posts or skips those
 * occurrences. UtemezettTetelek and UtemezettTetelBetolt read templates through TetelSql and
 * TetelOlvas. Alkalmak asks KovetkezoUtan for the first occurrence after a day, then steps
 * Nevleges index by index and moves each date off the weekend with HetvegeIgazit. AlkalomKonyvel
 * and AlkalomKihagy both go through AlkalomLefoglal, which moves fix.utolso forward.
 * AlkalomKonyvel runs its checks and that claim before it writes the ledger row.
 */
#include "utemezes.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "core/csekklogika.h"
#include "core/egyenleg.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {

// The months between two occurrences of a monthly or longer frequency; 0 for the others.
int Honapok(Gyakorisag g) {
    switch (g) {
    case Gyakorisag::Havonta:
        return 1;
    case Gyakorisag::Negyedevente:
        return 3;
    case Gyakorisag::Felevente:
        return 6;
    case Gyakorisag::Evente:
        return 12;
    default:
        return 0;
    }
}

// The days between two occurrences of a daily or weekly frequency; 0 for the others.
int Napok(Gyakorisag g, int napSzam) {
    switch (g) {
    case Gyakorisag::Naponta:
        return 1;
    case Gyakorisag::Hetente:
        return 7;
    case Gyakorisag::Kethetente:
        return 14;
    case Gyakorisag::NNaponta:
        return napSzam;
    default:
        return 0;
    }
}

// The day of the month the rule gives in that month.
QDate HonapNapja(int ev, int honap, int nap) {
    // A day of 0 or less, or one past the month's length, gives the last day: day 31 in February
    // 2025 gives February 28. Nevleges has already turned -1 into the start's day.
    const int hossz = QDate(ev, honap, 1).daysInMonth();
    return QDate(ev, honap, nap <= 0 || nap > hossz ? hossz : nap);
}

QDate Datum(const QVariant &v) {
    // A null value gives an invalid date without calling TaroltDatum.
    return v.isNull() ? QDate() : TaroltDatum(v);
}

bool Jelzo(const QVariant &v) {
    // True only for "I" in either case, with spaces ignored; any other text gives false.
    return NullStr(v).trimmed().compare(QLatin1String("I"), Qt::CaseInsensitive) == 0;
}

// The statement reading the templates with their schedules and the names of their type and partner.
QString TetelSql(const QString &feltetel) {
    // %1 is appended after the kezdet condition, so a filter must begin with " AND". Rows without
    // a start date are never read. TetelOlvas reads the columns by their position in this list.
    return QStringLiteral(
               "SELECT f.fix, f.kasszatip, t.kasszatip_nev, t.szorzo, f.ugyfel, u.ugyfel_nev, f.osszeg, "
               "f.szoveg, f.kassza, f.kezdet, f.gyakorisag, f.nap_szam, f.honap_nap, f.hetvege, f.vege, "
               "f.darab, f.becsult, f.automatikus, f.utolso, f.halasztva FROM fix f "
               "LEFT JOIN kasszatip t ON t.kasszatip = f.kasszatip LEFT JOIN ugyfel u ON u.ugyfel = f.ugyfel "
               "WHERE f.kezdet IS NOT NULL%1 ORDER BY f.fix")
        .arg(feltetel);
}

UtemezettTetel TetelOlvas(const QSqlQuery &q) {
    UtemezettTetel t;
    t.fix = q.value(0).toInt();
    t.kasszatip = NullInt(q.value(1));
    t.kasszatipNev = NullStr(q.value(2));
    t.szorzo = NullInt(q.value(3));
    // A null partner stays an invalid QVariant, so it differs from a partner with key 0.
    t.ugyfel = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toInt());
    t.ugyfelNev = NullStr(q.value(5));
    t.osszeg = NullFloat(q.value(6));
    t.szoveg = NullStr(q.value(7));
    t.kassza = NullInt(q.value(8));
    Utemezes &u = t.utemezes;
    u.kezdet = Datum(q.value(9));
    u.gyakorisag = static_cast<Gyakorisag>(NullInt(q.value(10)));
    u.napSzam = NullInt(q.value(11));
    // A null month day becomes -1 (the start's day), which differs from 0 (the month's last day).
    u.honapNap = q.value(12).isNull() ? -1 : q.value(12).toInt();
    const int h = NullInt(q.value(13));
    // Only the stored value's sign counts: positive moves to the next working day, negative to the
    // previous one, zero leaves the day.
    u.hetvege = h > 0 ? HetvegeSzabaly::Kovetkezo : h < 0 ? HetvegeSzabaly::Elozo : HetvegeSzabaly::Marad;
    u.vege = Datum(q.value(14));
    u.darab = NullInt(q.value(15));
    t.becsult = Jelzo(q.value(16));
    t.automatikus = Jelzo(q.value(17));
    t.utolso = Datum(q.value(18));
    t.halasztva = Datum(q.value(19));
    return t;
}

bool VanUtemezes(const QSqlDatabase &db) {
    // A book whose fix table has no kezdet column has no schedules, and both loaders return
    // nothing for it.
    return db.record(QStringLiteral("fix")).contains(QStringLiteral("kezdet"));
}

} // namespace

QString GyakorisagNev(Gyakorisag g) {
    switch (g) {
    case Gyakorisag::Nincs:
        return QStringLiteral("Nincs ütemezés");
    case Gyakorisag::Naponta:
        return QStringLiteral("Naponta");
    case Gyakorisag::Hetente:
        return QStringLiteral("Hetente");
    case Gyakorisag::Kethetente:
        return QStringLiteral("Kéthetente");
    case Gyakorisag::Havonta:
        return QStringLiteral("Havonta");
    case Gyakorisag::Negyedevente:
        return QStringLiteral("Negyedévente");
    case Gyakorisag::Felevente:
        return QStringLiteral("Félévente");
    case Gyakorisag::Evente:
        return QStringLiteral("Évente");
    case Gyakorisag::NNaponta:
        return QStringLiteral("N naponta");
    }
    // Reached only for a value outside the named ones, such as a cast from a stored number.
    return QString();
}

bool Utemezes::Ervenyes() const {
    return UtemezesHiba(*this).isEmpty();
}

QString UtemezesHiba(const Utemezes &u) {
    if (!u.kezdet.isValid())
        return QStringLiteral("Az ütemezésnek nincs kezdő dátuma.");
    // Nincs (0) and stored numbers outside the enum's range both fail here.
    const int g = int(u.gyakorisag);
    if (g < int(Gyakorisag::Naponta) || g > int(Gyakorisag::NNaponta))
        return QStringLiteral("Az ütemezésnek nincs gyakorisága.");
    if (u.gyakorisag == Gyakorisag::NNaponta && (u.napSzam < 1 || u.napSzam > 3660))
        return QStringLiteral("Az „N naponta” ütemezés napjainak száma 1 és 3660 között lehet.");
    if (u.honapNap < -1 || u.honapNap > 31)
        return QStringLiteral("A hónap napja 1 és 31 között lehet (0: a hónap utolsó napja).");
    if (u.vege.isValid() && u.vege < u.kezdet)
        return QStringLiteral("Az ütemezés vége nem lehet a kezdete előtt.");
    if (u.darab < 0)
        return QStringLiteral("Az alkalmak száma nem lehet negatív.");
    return QString();
}

QDate Utemezes::Nevleges(int i) const {
    if (i < 0 || !kezdet.isValid())
        return QDate();
    // Day-based frequencies step by days: weekly from 2024-01-03 with i = 2 gives 2024-01-17.
    if (const int n = Napok(gyakorisag, napSzam))
        return kezdet.addDays(qint64(i) * n);
    const int m = Honapok(gyakorisag);
    if (!m)
        return QDate();
    const int nap = honapNap == -1 ? kezdet.day() : honapNap;
    // When the rule's day of the start's month is before the start, the first occurrence is a period later.
    const int eltolas = HonapNapja(kezdet.year(), kezdet.month(), nap) < kezdet ? 1 : 0;
    // Counts months from year 0. With a quarterly rule from 2024-11-15 and i = 1, the sum is
    // 2024*12 + 10 + 3 = 24301, which gives year 2025, month 2: February 15, 2025.
    const int honapSzam = kezdet.year() * 12 + kezdet.month() - 1 + (i + eltolas) * m;
    return HonapNapja(honapSzam / 12, honapSzam % 12 + 1, nap);
}

std::optional<std::pair<int, QDate>> Utemezes::KovetkezoUtan(const QDate &utan) const {
    if (!Ervenyes())
        return std::nullopt;
    int i = 0;
    if (utan.isValid() && utan >= kezdet) {
        // Straight to about the right place, then step.
        if (const int n = Napok(gyakorisag, napSzam))
            i = int(kezdet.daysTo(utan) / n);
        else if (const int m = Honapok(gyakorisag))
            i = std::max(0, ((utan.year() - kezdet.year()) * 12 + utan.month() - kezdet.month()) / m - 1);
    }
    QDate d = Nevleges(i);
    // With an invalid `utan` the loop does not run, and occurrence 0 is the answer.
    while (utan.isValid() && d.isValid() && d <= utan)
        d = Nevleges(++i);
    // Indexes start at 0, so with darab 3 the index 3 is the fourth occurrence and is refused. The
    // end is compared with the nominal date.
    if (!d.isValid() || (darab > 0 && i >= darab) || (vege.isValid() && d > vege))
        return std::nullopt;
    return std::make_pair(i, d);
}

QDate HetvegeIgazit(const QDate &nap, HetvegeSzabaly szabaly) {
    if (!nap.isValid() || szabaly == HetvegeSzabaly::Marad)
        return nap;
    const int h = nap.dayOfWeek(); // 6 Saturday, 7 Sunday
    if (h < 6)
        return nap;
    // Saturday (6) moves forward 2 days to Monday, Sunday (7) 1 day.
    if (szabaly == HetvegeSzabaly::Kovetkezo)
        return nap.addDays(8 - h);
    // Saturday moves back 1 day to Friday, Sunday 2 days.
    return nap.addDays(5 - h);
}

QList<Alkalom> Alkalmak(const Utemezes &u, const QDate &utan, const QDate &ig, int korlat) {
    QList<Alkalom> l;
    auto k = u.KovetkezoUtan(utan);
    if (!k)
        return l;
    int i = k->first;
    // A weekend moved back can bring an occurrence a few days before its nominal date.
    const QDate hatar = ig.addDays(3);
    for (QDate d = k->second; d.isValid() && d <= hatar && l.size() < korlat; d = u.Nevleges(++i)) {
        if ((u.darab > 0 && i >= u.darab) || (u.vege.isValid() && d > u.vege))
            break;
        const QDate e = HetvegeIgazit(d, u.hetvege);
        // A nominal day at or before `ig` whose due day moves past `ig`, such as a Saturday moved
        // to Monday, is left out. Scanning goes on after it.
        if (e <= ig)
            l.append({i, d, e});
    }
    return l;
}

double UtemezettTetel::ElojelesOsszeg() const {
    // The :: reaches the free function, which the member's own name would otherwise hide.
    return ::ElojelesOsszeg(osszeg, ElojelSzorzo(szorzo, osszeg));
}

QList<UtemezettTetel> UtemezettTetelek(const QSqlDatabase &db) {
    QList<UtemezettTetel> l;
    if (!VanUtemezes(db))
        return l;
    // An empty filter reads every template; those whose schedule fails UtemezesHiba are dropped.
    QSqlQuery q = SqlFuttat(db, TetelSql(QString()));
    while (q.next()) {
        UtemezettTetel t = TetelOlvas(q);
        if (t.utemezes.Ervenyes())
            l.append(t);
    }
    return l;
}

std::optional<UtemezettTetel> UtemezettTetelBetolt(const QSqlDatabase &db, int fix) {
    if (!VanUtemezes(db))
        return std::nullopt;
    // Unlike the list, this returns the template even when its schedule is invalid.
    QSqlQuery q = SqlFuttat(db, TetelSql(QStringLiteral(" AND f.fix = ?")), {fix});
    if (!q.next())
        return std::nullopt;
    return TetelOlvas(q);
}

bool AlkalomLefoglal(const QSqlDatabase &db, int fix, const QDate &nevleges) {
    // The update takes the row's lock; a second writer waits for it and then finds the condition false.
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("UPDATE fix SET utolso = ? WHERE fix = ? AND (utolso IS NULL OR "
                                           "utolso < ?)"),
                            {nevleges.toString(Qt::ISODate), fix, nevleges.toString(Qt::ISODate)});
    // Zero rows means a missing template, or utolso already on or after this date. ISO date text
    // sorts in date order.
    return q.numRowsAffected() == 1;
}

int AlkalomKonyvel(const QSqlDatabase &db, const UtemezettTetel &t, const Alkalom &a,
                   std::optional<double> osszeg, int kassza) {
    FokonyviTetel tetel;
    tetel.datum = a.esedekes;
    // A cash box above 0 overrides the template's own.
    tetel.kassza = kassza > 0 ? kassza : t.kassza;
    // Both checks come before the claim, so a refused posting throws before utolso is written.
    if (!KasszaTizedesjegy(db, tetel.kassza))
        throw AdatbazisHiba(UtemezesNincsKassza);
    if (!KasszaTipSzorzo(db, t.kasszatip))
        throw AdatbazisHiba(UtemezesNincsTipus);
    // The claim failed, and no ledger row is written.
    if (!AlkalomLefoglal(db, t.fix, a.nevleges))
        return 0;
    tetel.kasszatip = t.kasszatip;
    tetel.kasszatipNev = t.kasszatipNev;
    tetel.ugyfel = t.ugyfel;
    tetel.ugyfelNev = t.ugyfelNev;
    // A given amount is used with its own sign; otherwise the template's amount, signed by its
    // cash type.
    tetel.osszeg = osszeg ? *osszeg : t.ElojelesOsszeg();
    tetel.szoveg = t.szoveg;
    return TetelIr(db, tetel);
}

bool AlkalomKihagy(const QSqlDatabase &db, int fix, const QDate &nevleges) {
    // Skipping is the same claim as posting, so every earlier nominal date also counts as handled
    // afterwards.
    return AlkalomLefoglal(db, fix, nevleges);
}

void UtemezesHalaszt(const QSqlDatabase &db, int fix, const QDate &nap) {
    SqlFuttat(db, QStringLiteral("UPDATE fix SET halasztva = ? WHERE fix = ?"),
              {nap.isValid() ? QVariant(nap.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>()),
               fix});
}
