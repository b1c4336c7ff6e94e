/*
 * Builds each box's expected daily balance. It reads the boxes and gathers the expected movements
 * from up to five sources into one hash keyed by box. For each box it sorts those movements by
 * date and walks from today to the last day, adding every movement dated on or before a day to a
 * running balance that starts at the box's balance today. It records the first day that balance
 * falls below the box's limit. The warning functions turn those recorded days into Hungarian
 * sentences. Slips, loans and plans all go to one base box, while posted rows and scheduled items
 * keep their own box.
 */
#include "elorejelzes.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/csekklogika.h"
#include "core/egyenleg.h"
#include "core/egyenlegek.h"
#include "core/koltsegkeret.h"
#include "core/tartozaslogika.h"
#include "core/utemezes.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {

QString Iso(const QDate &d) {
    return d.toString(Qt::ISODate);
}

// The movements of every box, to be put in order and summed day by day.
using Mozgasok = QHash<int, QList<ElorejelzesMozgas>>;

// The range starts at tomorrow because today's rows are already in the starting balance. It ends
// before the day after `ig`, so a stored date that carries a time still falls inside. With ma
// 2027-01-05 and ig 2027-01-10, "2027-01-10 18:00" is taken and "2027-01-05" is not.
void LedgerMozgasok(const QSqlDatabase &db, const QDate &ma, const QDate &ig, Mozgasok &m) {
    // Rows already posted with a date after today (a date may carry a time: the day after today on).
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT kassza, datum, osszeg, szoveg FROM tallerkert WHERE datum >= ? "
                                           "AND datum < ?"),
                            {Iso(ma.addDays(1)), Iso(ig.addDays(1))});
    while (q.next())
        m[q.value(0).toInt()].append(
            {TaroltDatum(q.value(1)), NullFloat(q.value(2)), NullStr(q.value(3))});
}

// Every occurrence up to `ig` is listed, and one already overdue is moved to today by std::max.
// That keeps it inside the forecast instead of before index 0. The description falls back to the
// cash type's name when the template has no text.
void UtemezettMozgasok(const QSqlDatabase &db, const QDate &ma, const QDate &ig, Mozgasok &m) {
    for (const UtemezettTetel &t : UtemezettTetelek(db)) {
        const double osszeg = t.ElojelesOsszeg();
        const QString leiras = t.szoveg.isEmpty() ? t.kasszatipNev : t.szoveg;
        for (const Alkalom &a : Alkalmak(t.utemezes, t.utolso, ig))
            m[t.kassza].append({std::max(a.esedekes, ma), osszeg, leiras});
    }
}

// A slip is an outflow, so its amount is negated. A slip with no deadline, or with one already
// passed, is expected today.
void CsekkMozgasok(const QSqlDatabase &db, const QDate &ma, const QDate &ig, int kassza, Mozgasok &m) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT f.dat_hatid, f.osszeg, c.csekk_nev FROM csekkfizet f LEFT JOIN "
                                           "csekk c ON c.csekk = f.csekk WHERE f.fizetve = 'N' AND "
                                           "(f.dat_hatid IS NULL OR f.dat_hatid <= ?)"),
                            {Iso(ig)});
    while (q.next()) {
        const QDate d = q.value(0).isNull() ? ma : std::max(TaroltDatum(q.value(0)), ma);
        m[kassza].append({d, -NullFloat(q.value(1)), QStringLiteral("Csekk: ") + NullStr(q.value(2))});
    }
}

// A loan is owed to the user unless `tartozas` is 'N', and IranySzorzo turns that into the sign of
// the remaining amount. Only loans with something left and a date up to `ig` are taken, and
// overdue ones are expected today.
void TartozasMozgasok(const QSqlDatabase &db, const QDate &ma, const QDate &ig, int kassza, Mozgasok &m) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT dat_megad_kell, marad, tartozas, ugyfel_nev FROM tartozik WHERE "
                                           "megadva = 'N' AND marad > 0 AND dat_megad_kell <= ?"),
                            {Iso(ig)});
    while (q.next()) {
        const bool nekem = NullStr(q.value(2)) != QLatin1String("N");
        m[kassza].append({std::max(TaroltDatum(q.value(0)), ma),
                          NullFloat(q.value(1)) * IranySzorzo(nekem, false),
                          QStringLiteral("Törlesztés: ") + NullStr(q.value(3))});
    }
}

// The rest of each month's plans (what is planned and not yet spent or earned), spread evenly over the
// month's days after today.
void KeretMozgasok(const QSqlDatabase &db, const QDate &ma, const QDate &ig, int kassza, Mozgasok &m) {
    // Months are walked from the first of today's month, and the first day is clamped to tomorrow.
    // With ma 2027-01-20 the window is 01-21..01-31, so napok is 11 and a remaining 11 000 yields
    // 1 000 a day. On a month's last day the month is skipped. Days past `ig` are not appended,
    // but the share is still divided by the whole window.
    for (QDate ho(ma.year(), ma.month(), 1); ho <= ig; ho = ho.addMonths(1)) {
        const QDate elso = std::max(ho, ma.addDays(1));
        const QDate utolso(ho.year(), ho.month(), ho.daysInMonth());
        if (elso > utolso)
            continue;
        const qint64 napok = elso.daysTo(utolso) + 1;
        for (const KeretSor &s : KeretHonapSorok(db, ho.toString(QStringLiteral("yyyyMM")), true)) {
            // A row is skipped when it has no cash type, is not a plan, has a zero multiplier or
            // has nothing left.
            if (s.kasszatip == 0 || !s.terv || s.szorzo == 0 || s.Maradek() <= 0)
                continue;
            const double naponta = ElojelesOsszeg(s.Maradek(), s.szorzo) / double(napok);
            for (QDate d = elso; d <= utolso && d <= ig; d = d.addDays(1))
                m[kassza].append({d, naponta, QStringLiteral("Költségkeret: ") + s.nev});
        }
    }
}

} // namespace

// The day's offset from `tol` is clamped into the list. A day before today gives today's balance,
// and a day after the last gives the last balance. A box with no computed days gives its starting
// balance.
double Elorejelzes::Egyenleg(int index, const QDate &nap) const {
    const KasszaElorejelzes &k = kasszak.at(index);
    if (k.napok.isEmpty())
        return k.kezdo;
    const qint64 i = std::clamp<qint64>(tol.daysTo(nap), 0, k.napok.size() - 1);
    return k.napok.at(i);
}

Elorejelzes ElorejelzesKeszit(const QSqlDatabase &db, const ElorejelzesBeallitas &b) {
    Elorejelzes e;
    e.tol = b.ma;
    // The month count is clamped: 0 becomes 1 and 24 becomes 12.
    e.ig = b.ma.addMonths(std::clamp(b.honapok, 1, 12));
    // `min_egyenleg` is selected only when the table has that column, so the query also runs on a
    // database without it. Column 4 is read only in that case.
    const bool vanMinimum = db.record(QStringLiteral("kassza")).contains(QStringLiteral("min_egyenleg"));
    {
        // A missing or blank currency becomes HUF, and the code is upper-cased.
        QSqlQuery q = SqlFuttat(
            db, QStringLiteral("SELECT kassza, kassza_nev, coalesce(nullif(trim(penznem), ''), 'HUF'), tizedesjegy%1 "
                               "FROM kassza ORDER BY kassza")
                    .arg(vanMinimum ? QStringLiteral(", min_egyenleg") : QString()));
        while (q.next()) {
            KasszaElorejelzes k;
            k.kassza = q.value(0).toInt();
            k.nev = NullStr(q.value(1));
            k.penznem = q.value(2).toString().toUpper();
            k.tizedes = NullInt(q.value(3));
            if (vanMinimum && !q.value(4).isNull())
                k.minimum = q.value(4).toDouble();
            e.kasszak.append(k);
        }
    }
    // With no boxes the result has its dates set and nothing else.
    if (e.kasszak.isEmpty())
        return e;
    // The base box is the one whose key equals alapKassza. Otherwise it is the first box, which is
    // the lowest key because of the ORDER BY.
    int alap = e.kasszak.first().kassza;
    for (const KasszaElorejelzes &k : std::as_const(e.kasszak))
        if (k.kassza == b.alapKassza)
            alap = k.kassza;

    Mozgasok m;
    LedgerMozgasok(db, e.tol, e.ig, m);
    UtemezettMozgasok(db, e.tol, e.ig, m);
    CsekkMozgasok(db, e.tol, e.ig, alap, m);
    TartozasMozgasok(db, e.tol, e.ig, alap, m);
    if (b.keretekkel)
        KeretMozgasok(db, e.tol, e.ig, alap, m);

    // The day count is inclusive: from 2027-01-05 to 2027-04-05 gives 90 + 1 = 91 entries.
    const qint64 napSzam = e.tol.daysTo(e.ig) + 1;
    for (KasszaElorejelzes &k : e.kasszak) {
        k.kezdo = KasszaEgyenlegNapra(db, k.kassza, e.tol);
        QList<ElorejelzesMozgas> l = m.value(k.kassza);
        // A stable sort keeps same-day movements in the order they were gathered: ledger,
        // scheduled, slips, loans, then plans. This affects only the listed order, not the daily
        // sums.
        std::stable_sort(l.begin(), l.end(),
                         [](const ElorejelzesMozgas &x, const ElorejelzesMozgas &y) { return x.datum < y.datum; });
        k.napok.reserve(napSzam);
        double egyenleg = k.kezdo;
        qsizetype j = 0;
        // `j` advances once through the sorted list, so each day's balance includes every movement
        // up to and including that day without rescanning.
        for (qint64 i = 0; i < napSzam; ++i) {
            const QDate nap = e.tol.addDays(i);
            while (j < l.size() && l.at(j).datum <= nap)
                egyenleg += l.at(j++).osszeg;
            k.napok.append(egyenleg);
            // The 0.005 margin ignores rounding noise: with a limit of 0, a balance of -0.004 is
            // not flagged. Only the first day below the limit is kept.
            if (!k.alattNap.isValid() && egyenleg < k.Hatar() - 0.005) {
                k.alattNap = nap;
                k.alattOsszeg = egyenleg;
            }
        }
        k.mozgasok = l;
    }
    return e;
}

QString DatumNapon(const QDate &nap) {
    // The suffix follows the day's Hungarian ordinal: elsején, másodikán, ..., tizenegyedikén, huszadikán.
    static const char *const ragok[] = {"", "én", "án", "án", "én", "én", "án", "én", "án", "én"};
    const int d = nap.day();
    // Day 1 and day 10 have their own suffixes, and other multiples of ten share one. Any other
    // day takes the table entry for its last digit, so day 21 uses ragok[1].
    const QString rag = d == 1    ? QStringLiteral("jén")
                        : d == 10 ? QStringLiteral("én")
                        : d % 10 == 0 ? QStringLiteral("án")
                                      : QString::fromUtf8(ragok[d % 10]);
    return nap.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('-') + rag;
}

QString ElorejelzesFigyelmeztetes(const QString &kassza, const QDate &nap, double osszeg, int tizedes,
                                  const QString &penznem) {
    const QString p = penznem.trimmed().toUpper();
    QString s = OsszegSzoveg(osszeg, tizedes);
    // A leading ASCII hyphen becomes the Unicode minus sign U+2212. A blank currency or HUF is
    // shown as "Ft", and any other currency by its code.
    if (s.startsWith(QLatin1Char('-')))
        s.replace(0, 1, QChar(0x2212));
    s += QLatin1Char(' ') + (p.isEmpty() || p == QLatin1String("HUF") ? QStringLiteral("Ft") : p);
    // "Az" before a name that begins with a vowel.
    const bool maganhangzo =
        !kassza.isEmpty() && QStringLiteral("aáeéiíoóöőuúüű").contains(kassza.at(0).toLower());
    return QStringLiteral("%1 %2 egyenlege %3 várhatóan %4 lesz.")
        .arg(maganhangzo ? QStringLiteral("Az") : QStringLiteral("A"), kassza, DatumNapon(nap), s);
}

// Only boxes with a valid first day below the limit produce a sentence.
QStringList ElorejelzesFigyelmeztetesek(const Elorejelzes &e) {
    QStringList l;
    for (const KasszaElorejelzes &k : e.kasszak)
        if (k.alattNap.isValid())
            l << ElorejelzesFigyelmeztetes(k.nev, k.alattNap, k.alattOsszeg, k.tizedes, k.penznem);
    return l;
}
