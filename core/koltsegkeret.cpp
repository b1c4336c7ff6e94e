/*
 * Keeps monthly spending plans per cash type in the koltsegkeret table and compares them with
 * actual ledger sums. Every actual figure comes from the one statement KeretTenySql. The month and
 * year views wrap it in SQL for a TkLekerdezes dataset, and KeretHonapSorok and KeretEvSorok turn
 * those rows into structs. The writers validate their input first and then run Ir inside a
 * Tranzakcio. Stored plans pass through ErvenyesTerv on every read, so a malformed value counts as
 * no plan and is never copied to another year.
 */
#include "core/koltsegkeret.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <cmath>

#include "core/beall.h"
#include "core/egyenleg.h"
#include "core/penzmozgas.h"
#include "shared/adathalmaz.h"
#include "shared/atvezetessql.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {

// A period is exactly six characters, "yyyymm": "202403" passes with ev 2024 and ho 3, while
// "20243" and "202413" fail.
bool IdoszakJo(const QString &idoszak) {
    if (idoszak.size() != 6)
        return false;
    bool ok = false;
    const int ev = idoszak.left(4).toInt(&ok);
    const int ho = idoszak.mid(4).toInt(&ok);
    return ok && ev >= 1900 && ev <= 9999 && ho >= 1 && ho <= 12;
}

// Zero-pads to four and two digits, so IdoszakBol(2024, 3) gives "202403". Periods therefore
// compare correctly as text in the BETWEEN conditions.
QString IdoszakBol(int ev, int ho) {
    return QStringLiteral("%1%2").arg(ev, 4, 10, QLatin1Char('0')).arg(ho, 2, 10, QLatin1Char('0'));
}

// A nullopt amount means clearing the plan, so it never has an error. The shared amount limit is
// checked before the sign, so its message wins for a huge negative number.
QString OsszegHiba(const std::optional<double> &osszeg) {
    if (!osszeg)
        return {};
    const QString h = OsszegHatarHiba(*osszeg);
    if (!h.isEmpty())
        return h;
    if (*osszeg < 0)
        return QStringLiteral("A keret nem lehet negatív.");
    return {};
}

// Gives the message when no kasszatip row has that key.
QString TipusHiba(const QSqlDatabase &db, int kasszatip) {
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT 1 FROM kasszatip WHERE kasszatip = ?"), {kasszatip});
    return q.next() ? QString() : QStringLiteral("Nincs ilyen kassza típus.");
}

// Inside the caller's transaction.
void Ir(const QSqlDatabase &db, int kasszatip, const QString &idoszak, const std::optional<double> &osszeg) {
    // Deleting before inserting leaves at most one plan per type and period. With nullopt only the
    // delete runs, which clears the plan.
    SqlFuttat(db, QStringLiteral("DELETE FROM koltsegkeret WHERE kasszatip = ? AND idoszak = ?"),
              {kasszatip, idoszak});
    if (osszeg)
        SqlFuttat(db,
                  QStringLiteral("INSERT INTO koltsegkeret (kasszatip, idoszak, osszeg) VALUES (?, ?, ?)"),
                  {kasszatip, idoszak, *osszeg});
}

// The budget cash types: the condition on kasszatip aliased k.
QString TipusFeltetel(bool bevetelekkel) {
    // Transfers and loans are neither spending nor income: their types get no row.
    return QStringLiteral("coalesce(k.kasszatip_nev, '') NOT IN (:atki, :atbe) AND (k.szorzo < 0%1) "
                          "AND k.kasszatip NOT IN (%2)")
        .arg(bevetelekkel ? QStringLiteral(" OR k.szorzo > 0") : QString(), KolcsonTipusokSql());
}

// Spending counts positive for an expense type (a refund on it lowers the actual).
const char *Elojel = "(CASE WHEN k.szorzo < 0 THEN -1 ELSE 1 END)";

// Earlier parameters are dropped first so the dataset can be reused. :atki and :atbe must follow
// the order of KeretAtvezetesTipusok, and :penznem limits the actuals to the main currency's
// boxes.
void AlapParameterek(TkLekerdezes &q, const QString &tol, const QString &ig) {
    q.ParamokTorol();
    q.ParamBeallit(QStringLiteral("tol"), tol);
    q.ParamBeallit(QStringLiteral("ig"), ig);
    q.ParamBeallit(QStringLiteral("atki"), KeretAtvezetesTipusok().value(0));
    q.ParamBeallit(QStringLiteral("atbe"), KeretAtvezetesTipusok().value(1));
    q.ParamBeallit(QStringLiteral("penznem"), FoPenznem());
}

// Reads every row of the opened dataset through `sor`.
template <typename F> void Soronkent(TkLekerdezes &q, F sor) {
    // Opens the dataset, hands `sor` every row index from 0 to RecordCount()-1, then closes it.
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i)
        sor(i);
    q.Close();
}

// A SQL NULL, meaning no valid plan, becomes nullopt.
std::optional<double> Opcionalis(const QVariant &v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

} // namespace

namespace {
// A stored plan as it counts: a number within the amount limit; anything else (a text, an infinity, a
// number past the limit: what no routine of the program writes) counts as no plan.
QString ErvenyesTerv(const QString &mezo) {
    // A CASE without ELSE yields NULL, so a stored text or a value above MaxOsszeg reads as no
    // plan. The limit is written without decimals so it can be pasted into the SQL as a literal.
    return QStringLiteral("(CASE WHEN typeof(%1) IN ('integer', 'real') AND abs(%1) <= %2 THEN %1 END)")
        .arg(mezo, QString::number(MaxOsszeg, 'f', 0));
}
// True only when a value is stored but ErvenyesTerv rejected it. An empty cell is no plan, not a
// faulty one.
QString HibasTerv(const QString &mezo) {
    return QStringLiteral("(%1 IS NOT NULL AND %2 IS NULL)").arg(mezo, ErvenyesTerv(mezo));
}
} // namespace

// The order matters: AlapParameterek binds value(0) as :atki and value(1) as :atbe.
QStringList KeretAtvezetesTipusok() {
    return {QStringLiteral("Átvezetés ki"), QStringLiteral("Átvezetés be")};
}

// A box with a blank currency counts as HUF, and the currencies are compared case-insensitively.
QString KeretTenySql() {
    // Transfers between the household's own boxes are not spending, and amounts of another currency
    // never add up with the main one's.
    return QStringLiteral(
               "SELECT kasszatip, idoszak, SUM(osszeg) AS osszeg FROM tallerkert "
               "WHERE idoszak BETWEEN :tol AND :ig AND coalesce(kasszatip_nev, '') NOT IN (:atki, :atbe) "
               "AND %1 AND kassza IN (SELECT kassza FROM kassza "
               "WHERE upper(coalesce(nullif(trim(penznem), ''), 'HUF')) = upper(:penznem)) "
               "GROUP BY kasszatip, idoszak")
        .arg(RendesMozgasFeltetel());
}

// :tol and :ig are both set to the one period, so the subquery gives one actual per type, and the
// plan join uses :tol. For example, an expense type with szorzo -1, a raw sum of -5000 and a plan
// of 8000 gives teny 5000, maradek 3000 and felhasznalva 62.5.
void KeretHonapLekerdezes(TkLekerdezes &q, const QString &idoszak, bool bevetelekkel) {
    const QString teny = QStringLiteral("%1 * coalesce(t.osszeg, 0)").arg(QLatin1String(Elojel));
    const QString terv = ErvenyesTerv(QStringLiteral("p.osszeg"));
    q.Close();
    q.SQL = QStringList{
        QStringLiteral("SELECT k.kasszatip, k.kasszatip_nev AS nev, k.szorzo, %2 AS terv, %1 AS teny, "
                       "%2 - %1 AS maradek, "
                       "CASE WHEN %2 > 0 THEN %1 * 100.0 / %2 END AS felhasznalva, "
                       "CASE WHEN %2 IS NOT NULL THEN %1 END AS teny_tervvel, "
                       "CASE WHEN %2 IS NULL THEN %1 END AS teny_terv_nelkul, %3 AS hibas_terv")
            .arg(teny, terv, HibasTerv(QStringLiteral("p.osszeg"))),
        QStringLiteral("FROM kasszatip k"),
        QStringLiteral("LEFT JOIN koltsegkeret p ON p.kasszatip = k.kasszatip AND p.idoszak = :tol"),
        QStringLiteral("LEFT JOIN (%1) t ON t.kasszatip = k.kasszatip").arg(KeretTenySql()),
        QStringLiteral("WHERE %1").arg(TipusFeltetel(bevetelekkel)),
        QStringLiteral("ORDER BY k.kasszatip_nev COLLATE HU, k.kasszatip")};
    AlapParameterek(q, idoszak, idoszak);
}

// Unions the actuals and the plans as rows tagged with their month, then groups them per type. The
// month is taken from characters 5 and 6 of the period, so "202403" gives 3. A month with no plan
// sums only NULLs and stays null. The columns run kasszatip, nev, teny01..teny12 (positions 2 to
// 13), terv01..terv12 (14 to 25), the yearly aggregates, then hibas01..hibas12.
void KeretEvLekerdezes(TkLekerdezes &q, int ev, bool bevetelekkel) {
    QStringList mezok;
    for (int ho = 1; ho <= 12; ++ho)
        mezok << QStringLiteral("%1 * coalesce(SUM(CASE WHEN x.ho = %2 THEN x.teny END), 0) AS teny%3")
                     .arg(QLatin1String(Elojel))
                     .arg(ho)
                     .arg(ho, 2, 10, QLatin1Char('0'));
    for (int ho = 1; ho <= 12; ++ho)
        mezok << QStringLiteral("SUM(CASE WHEN x.ho = %1 THEN x.terv END) AS terv%2")
                     .arg(ho)
                     .arg(ho, 2, 10, QLatin1Char('0'));
    QStringList hibasak;
    for (int ho = 1; ho <= 12; ++ho)
        hibasak << QStringLiteral("MAX(CASE WHEN x.ho = %1 THEN x.hibas END) AS hibas%2")
                       .arg(ho)
                       .arg(ho, 2, 10, QLatin1Char('0'));
    q.Close();
    q.SQL = QStringList{
        QStringLiteral("SELECT k.kasszatip, k.kasszatip_nev AS nev, %1, SUM(x.terv) AS terv, %2 AS teny, "
                       "SUM(x.terv) - %2 AS maradek, "
                       "CASE WHEN SUM(x.terv) > 0 THEN %2 * 100.0 / SUM(x.terv) END AS felhasznalva, "
                       "CASE WHEN SUM(x.terv) IS NOT NULL THEN %2 END AS teny_tervvel, "
                       "CASE WHEN SUM(x.terv) IS NULL THEN %2 END AS teny_terv_nelkul, %3")
            .arg(mezok.join(QStringLiteral(", ")),
                 QStringLiteral("%1 * coalesce(SUM(x.teny), 0)").arg(QLatin1String(Elojel)),
                 hibasak.join(QStringLiteral(", "))),
        QStringLiteral("FROM kasszatip k LEFT JOIN ("),
        QStringLiteral("SELECT kasszatip, CAST(substr(idoszak, 5, 2) AS INTEGER) AS ho, NULL AS terv, "
                       "osszeg AS teny, NULL AS hibas FROM (%1)")
            .arg(KeretTenySql()),
        QStringLiteral("UNION ALL SELECT kasszatip, CAST(substr(idoszak, 5, 2) AS INTEGER), %1, NULL, %2 "
                       "FROM koltsegkeret WHERE idoszak BETWEEN :tol AND :ig")
            .arg(ErvenyesTerv(QStringLiteral("osszeg")), HibasTerv(QStringLiteral("osszeg"))),
        QStringLiteral(") x ON x.kasszatip = k.kasszatip"),
        QStringLiteral("WHERE %1").arg(TipusFeltetel(bevetelekkel)),
        QStringLiteral("GROUP BY k.kasszatip ORDER BY k.kasszatip_nev COLLATE HU, k.kasszatip")};
    // The whole year runs from January to December, for example 202401 to 202412.
    AlapParameterek(q, IdoszakBol(ev, 1), IdoszakBol(ev, 12));
}

// A faulty stored value reads as nullopt, the same as no plan.
std::optional<double> KeretTerv(const QSqlDatabase &db, int kasszatip, const QString &idoszak) {
    QSqlQuery q =
        SqlFuttat(db,
                  QStringLiteral("SELECT %1 FROM koltsegkeret WHERE kasszatip = ? AND idoszak = ?")
                      .arg(ErvenyesTerv(QStringLiteral("osszeg"))),
                  {kasszatip, idoszak});
    if (q.next() && !q.value(0).isNull())
        return q.value(0).toDouble();
    return std::nullopt;
}

// Checks the period, then the amount, then the type, and returns the first message. The
// transaction starts only after every check has passed.
QString KeretBeallit(const QSqlDatabase &db, int kasszatip, const QString &idoszak,
                     std::optional<double> osszeg) {
    if (!IdoszakJo(idoszak))
        return QStringLiteral("Hibás időszak: %1").arg(idoszak);
    QString h = OsszegHiba(osszeg);
    if (h.isEmpty())
        h = TipusHiba(db, kasszatip);
    if (!h.isEmpty())
        return h;
    Tranzakcio tr(db);
    Ir(db, kasszatip, idoszak, osszeg);
    tr.Commit();
    return {};
}

// Writes the same amount, or clears it with nullopt, for all twelve months in one transaction.
QString KeretEvreBeallit(const QSqlDatabase &db, int kasszatip, int ev, std::optional<double> osszeg) {
    if (ev < 1900 || ev > 9999)
        return QStringLiteral("Hibás év: %1").arg(ev);
    QString h = OsszegHiba(osszeg);
    if (h.isEmpty())
        h = TipusHiba(db, kasszatip);
    if (!h.isEmpty())
        return h;
    Tranzakcio tr(db);
    for (int ho = 1; ho <= 12; ++ho)
        Ir(db, kasszatip, IdoszakBol(ev, ho), osszeg);
    tr.Commit();
    return {};
}

// The INNER JOIN leaves out deleted types, and the ErvenyesTerv condition leaves out faulty plans.
// Each period keeps its month and takes the new year: "202303" with ev 2024 becomes "202403".
int KeretMasolElozoEvbol(const QSqlDatabase &db, int ev, bool felulir) {
    Tranzakcio tr(db);
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT k.kasszatip, k.idoszak, k.osszeg FROM koltsegkeret k "
                                           "INNER JOIN kasszatip t ON t.kasszatip = k.kasszatip "
                                           "WHERE k.idoszak BETWEEN ? AND ? AND %1 IS NOT NULL "
                                           "ORDER BY k.kasszatip, k.idoszak")
                                .arg(ErvenyesTerv(QStringLiteral("k.osszeg"))),
                            {IdoszakBol(ev - 1, 1), IdoszakBol(ev - 1, 12)});
    struct Sor {
        int tip;
        QString ido;
        double osszeg;
    };
    QList<Sor> sorok;
    // Every source row is collected first, so the writes below start only after the read is
    // finished.
    while (q.next())
        sorok.append(
            {q.value(0).toInt(), QString::number(ev) + q.value(1).toString().mid(4), NullFloat(q.value(2))});
    int db_ = 0;
    for (const Sor &s : sorok) {
        // Without felulir, a month that already has a valid plan is skipped. A faulty stored plan
        // counts as none and is overwritten.
        if (!felulir && KeretTerv(db, s.tip, s.ido))
            continue;
        Ir(db, s.tip, s.ido, s.osszeg);
        ++db_;
    }
    tr.Commit();
    return db_;
}

// Uses the struct's own values: teny 900 with terv 1000 gives 90.0. A plan of zero or less gives
// nullopt, so there is never a division by zero.
std::optional<double> KeretSor::Felhasznalva() const {
    if (!terv || *terv <= 0)
        return std::nullopt;
    return teny / *terv * 100.0;
}

// Overspending is checked before the warning. With terv 1000, teny 1000 is not above the plan but
// is above 80 percent, so it is Figyelmeztet, and teny 1001 is Tullepve. With a zero plan, teny 0
// is Rendben and any positive teny is Tullepve.
KeretAllapot KeretSor::Allapot() const {
    if (!terv)
        return KeretAllapot::NincsTerv;
    if (teny > *terv)
        return KeretAllapot::Tullepve;
    const std::optional<double> f = Felhasznalva();
    if (f && *f > KeretFigyelmeztetoSzazalek)
        return KeretAllapot::Figyelmeztet;
    return KeretAllapot::Rendben;
}

// Columns 0 to 4 are read by position and hibas_terv by name, so the SELECT order in
// KeretHonapLekerdezes must be kept.
QList<KeretSor> KeretHonapSorok(const QSqlDatabase &db, const QString &idoszak, bool bevetelekkel) {
    TkLekerdezes q(db);
    KeretHonapLekerdezes(q, idoszak, bevetelekkel);
    QList<KeretSor> l;
    Soronkent(q, [&](int i) {
        KeretSor s;
        s.kasszatip = q.Ertek(i, 0).toInt();
        s.nev = q.Ertek(i, 1).toString();
        s.szorzo = q.Ertek(i, 2).toInt();
        s.terv = Opcionalis(q.Ertek(i, 3));
        s.teny = q.Ertek(i, 4).toDouble();
        s.hibasTerv = q.Ertek(i, QStringLiteral("hibas_terv")).toInt() != 0;
        l.append(s);
    });
    return l;
}

// Only rows with a plan count. terv stays nullopt when none has one, and kasszatip stays 0.
KeretSor KeretOsszesit(const QList<KeretSor> &sorok) {
    KeretSor o;
    o.nev = QStringLiteral("Összesen");
    for (const KeretSor &s : sorok)
        if (s.terv) {
            o.terv = o.terv.value_or(0) + *s.terv;
            o.teny += s.teny;
        }
    return o;
}

// Adds up the actuals of the rows with no plan, so each row lands in either this line or the
// totals row.
KeretSor KeretTervNelkul(const QList<KeretSor> &sorok) {
    KeretSor o;
    o.nev = QStringLiteral("Terv nélkül");
    for (const KeretSor &s : sorok)
        if (!s.terv)
            o.teny += s.teny;
    return o;
}

// Plans of 100 and 200 with the other months null give 300; nullopt only when no month has a plan.
std::optional<double> KeretEvSor::TervOssz() const {
    std::optional<double> o;
    for (const std::optional<double> &t : terv)
        if (t)
            o = o.value_or(0) + *t;
    return o;
}

double KeretEvSor::TenyOssz() const {
    double o = 0;
    for (double t : teny)
        o += t;
    return o;
}

// The offsets 2 and 14 must match the teny and terv column positions built in KeretEvLekerdezes.
QList<KeretEvSor> KeretEvSorok(const QSqlDatabase &db, int ev, bool bevetelekkel) {
    TkLekerdezes q(db);
    KeretEvLekerdezes(q, ev, bevetelekkel);
    QList<KeretEvSor> l;
    Soronkent(q, [&](int i) {
        KeretEvSor s;
        s.kasszatip = q.Ertek(i, 0).toInt();
        s.nev = q.Ertek(i, 1).toString();
        for (int ho = 0; ho < 12; ++ho) {
            s.teny[ho] = q.Ertek(i, 2 + ho).toDouble();
            s.terv[ho] = Opcionalis(q.Ertek(i, 14 + ho));
            s.hibasTerv[ho] = q.Ertek(i, QStringLiteral("hibas%1").arg(ho + 1, 2, 10, QLatin1Char('0'))).toInt() != 0;
        }
        l.append(s);
    });
    return l;
}

// OsszegSzoveg with 0 decimals gives the amount without a fraction.
QString KeretTullepesSzoveg(const QString &tipusNev, double tullepes) {
    return QStringLiteral("%1: a havi keret %2 Ft-tal túllépve").arg(tipusNev, OsszegSzoveg(tullepes, 0));
}

// Uses the month view without income types, so an income type never produces a message. Tullepve
// only occurs with a plan, so *s.terv has a value.
QString KeretTullepesUzenet(const QSqlDatabase &db, int kasszatip, const QDate &datum) {
    if (!datum.isValid())
        return {};
    const QString idoszak = Idoszak(datum);
    for (const KeretSor &s : KeretHonapSorok(db, idoszak))
        if (s.kasszatip == kasszatip && s.Allapot() == KeretAllapot::Tullepve)
            return KeretTullepesSzoveg(s.nev, s.teny - *s.terv);
    return {};
}

// IdoszakJo ensures a month from 1 to 12 before it is looked up in the Hungarian locale, so
// "202403" gives "2024. március".
QString KeretIdoszakNev(const QString &idoszak) {
    if (!IdoszakJo(idoszak))
        return {};
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    return QStringLiteral("%1. %2").arg(idoszak.left(4), hu.standaloneMonthName(idoszak.mid(4).toInt()));
}
