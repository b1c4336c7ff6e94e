// Starter data folders: the cash types always, and a year of consistent sample rows on request.
#include <QtTest>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/keresoindex.h"
#include "core/mintaadat.h"
#include "shared/adatbazis.h"
#include "testsupport.h"

namespace {

// Connection name closed after each test by cleanup; NaploLenyomat adds "_l" so its own connection
// never clashes with one left open.
const QString Kapcsolat = QStringLiteral("tst_mintaadat");

// First column of the first row; fails the test on an SQL error.
QVariant Ertek(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek = {}) {
    // Returns the marker string "<hiba>" after logging the error and the SQL, for a failed prepare
    // as well as a failed or empty result; Szam turns that marker into a number.
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        qWarning() << q.lastError().text() << sql;
        return QStringLiteral("<hiba>");
    }
    // Values bind positionally, in list order, to the ? placeholders.
    for (const QVariant &v : ertekek)
        q.addBindValue(v);
    // A query with no row is treated like an error, so callers use queries that always return one
    // row, such as COUNT(*).
    if (!q.exec() || !q.next()) {
        qWarning() << q.lastError().text() << sql;
        return QStringLiteral("<hiba>");
    }
    return q.value(0);
}

int Szam(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek = {}) {
    const QVariant v = Ertek(db, sql, ertekek);
    // -999 cannot equal any row count and fails every ">=" or "> 0" check, so an SQL error shows
    // up as a failed comparison.
    return v.toString() == QLatin1String("<hiba>") ? -999 : v.toInt();
}

// Every ledger row as text, in key order.
QString NaploLenyomat(const QString &mappa) {
    QString hiba, s;
    {
        QSqlDatabase db = AdatbazisMegnyit(mappa, Kapcsolat + QStringLiteral("_l"), &hiba);
        QSqlQuery q(db);
        // Rows come in key order and each column ends with '|', one row per line, so two folders
        // give equal text only when every stored value matches.
        q.exec(QStringLiteral("SELECT * FROM tallerkert ORDER BY tallerkert"));
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                s += q.value(i).toString() + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
    }
    AdatbazisBezar(Kapcsolat + QStringLiteral("_l"));
    return s;
}

} // namespace

class TstMintaadat : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    // Incremented before use, so folders are adat1, adat2 and so on, each new for its caller.
    int m_mappaSzam = 0;
    QString UjMappa() { return m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_mappaSzam); }

private slots:
    // Runs after each test function and each data row, so the next row opens a fresh folder under
    // the same connection name.
    void cleanup() { AdatbazisBezar(Kapcsolat); }

    void letrehoz_data() {
        QTest::addColumn<bool>("mintaSorokkal");
        QTest::addColumn<QDate>("ig");
        QTest::newRow("types only") << false << QDate(2024, 6, 15);
        // Without samples an invalid date is accepted; ervenytelenDatum shows that the same date
        // fails when samples are requested.
        QTest::newRow("types only, no date") << false << QDate();
        QTest::newRow("samples mid-year") << true << QDate(2024, 6, 15);
        // The leap day and new year's day rows push the twelve-month window across February and
        // across a year boundary.
        QTest::newRow("samples on leap day") << true << QDate(2024, 2, 29);
        QTest::newRow("samples on new year's day") << true << QDate(2025, 1, 1);
        QTest::newRow("samples at year end") << true << QDate(2023, 12, 31);
    }
    void letrehoz() {
        QFETCH(bool, mintaSorokkal);
        QFETCH(QDate, ig);
        const QString mappa = UjMappa();
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, mintaSorokkal, ig, &hiba), qPrintable(hiba));
        QSqlDatabase db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));

        QSqlQuery q(db);
        // The search index's own tables (the index and the engine's tables beside it) come on top.
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite_%' AND name NOT LIKE 'tallerkert\\_kereso%' "
                                      "ESCAPE '\\' ORDER BY name")));
        QStringList tablak;
        while (q.next())
            tablak << q.value(0).toString();
        // finish() releases the result set before the same query object is reused by later helpers
        // on this connection.
        q.finish();
        // Alphabetical to match ORDER BY name; an exact list, so an extra or missing table fails
        // the comparison.
        const QStringList vart = {"bankimport", "beallit",       "csekk",        "csekkfizet",    "felhasznalo",
                                  "fix",        "importkassza",  "importkihagyott", "importprofil", "importszabaly", "importtetel",
                                  "irsz",       "kassza",        "kasszatip",    "koltsegkeret",  "tallerkert",
                                  "tartozik",   "torleszt",      "tulajdonos",   "ugyfel"};
        QCOMPARE(tablak, vart);
        QVERIFY(KeresoIndexVan(db));

        // Cash types of both signs, and nothing but +1 and -1.
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM kasszatip WHERE szorzo = 1") >= 4);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM kasszatip WHERE szorzo = -1") >= 8);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM kasszatip WHERE szorzo NOT IN (1, -1) OR szorzo IS NULL "
                          "OR szin IS NULL OR coalesce(kasszatip_nev, '') = ''"),
                 0);
        // Distinct names minus all rows is zero only when no type name repeats.
        QCOMPARE(Szam(db, "SELECT COUNT(DISTINCT kasszatip_nev) - COUNT(*) FROM kasszatip"), 0);
        QCOMPARE(
            Szam(db, "SELECT COUNT(*) FROM kasszatip WHERE kasszatip_nev = ? AND szorzo = 1", {"Fizetés"}),
            1);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM kasszatip WHERE kasszatip_nev = ? AND szorzo = -1",
                      {"Élelmiszer"}),
                 1);
        // Colours: window background or an RGB value (no stray high byte).
        QCOMPARE(
            Szam(db,
                 "SELECT COUNT(*) FROM kasszatip WHERE szin <> -16777211 AND (szin < 0 OR szin > 16777215)"),
            0);
        // Lending goes out with an expense type and comes back with an income type.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM beallit b JOIN kasszatip k ON k.kasszatip = b.kasszatip_ki "
                          "WHERE k.szorzo = -1"),
                 1);
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM beallit b JOIN kasszatip k ON k.kasszatip = b.kasszatip_vissza "
                      "WHERE k.szorzo = 1"),
                 1);
        // Box 1 exists under this name with or without sample rows.
        QCOMPARE(Ertek(db, "SELECT kassza_nev FROM kassza WHERE kassza = 1").toString(),
                 QStringLiteral("Tállérkert"));

        // Types only: the ledger and all partner, fixed, cheque and loan tables stay empty, with
        // just the one box.
        if (!mintaSorokkal) {
            for (const char *t :
                 {"tallerkert", "ugyfel", "fix", "csekk", "csekkfizet", "tartozik", "torleszt"})
                QCOMPARE(Szam(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0);
            QCOMPARE(Szam(db, "SELECT COUNT(*) FROM kassza"), 1);
            return;
        }

        const QString igSzoveg = ig.toString(Qt::ISODate);
        // Window start is the first of ig's month moved back eleven months: 2024-06-15 gives
        // 2023-07-01, and 2025-01-01 gives 2024-02-01.
        const QString kezdet = QDate(ig.year(), ig.month(), 1).addMonths(-11).toString(Qt::ISODate);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM tallerkert") >= 300);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM kassza") >= 4);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM kassza WHERE kassza NOT IN (SELECT kassza FROM tallerkert)"),
                 0);
        // Exactly one box keeps two decimals, and the next check needs at least one non-whole
        // amount in it.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM kassza WHERE tizedesjegy = 2"), 1);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM tallerkert t JOIN kassza k ON k.kassza = t.kassza "
                         "WHERE k.tizedesjegy = 2 AND t.osszeg <> round(t.osszeg)") > 0);
        // Nothing before the window, some rows in its first seven days and some in the last four
        // days up to ig.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE datum < ?", {kezdet}), 0);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE datum BETWEEN ? AND ?",
                     {kezdet,
                      QDate(ig.year(), ig.month(), 1).addMonths(-11).addDays(6).toString(Qt::ISODate)}) > 0);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE datum BETWEEN ? AND ?",
                     {ig.addDays(-3).toString(Qt::ISODate), igSzoveg}) > 0);
        // A couple of rows entered ahead, but not far ahead.
        const int jovobeli = Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE datum > ?", {igSzoveg});
        // Rows after ig are allowed, two to five of them, and none more than ten days after ig.
        QVERIFY(jovobeli >= 2 && jovobeli <= 5);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE datum > ?",
                      {ig.addDays(10).toString(Qt::ISODate)}),
                 0);

        // Running balance chain of every cash box.
        QCOMPARE(
            Szam(db,
                 "SELECT COUNT(*) FROM (SELECT nyito, osszeg, zaro, "
                 "LAG(zaro) OVER (PARTITION BY kassza ORDER BY datum, tallerkert) AS elozo FROM tallerkert) "
                 "WHERE nyito IS NULL OR zaro IS NULL OR abs(zaro - (nyito + osszeg)) > 0.005 "
                 "OR (elozo IS NOT NULL AND abs(nyito - elozo) > 0.005)"),
            0);
        // Every chain starts from a real balance.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM (SELECT nyito, ROW_NUMBER() OVER (PARTITION BY kassza "
                          "ORDER BY datum, tallerkert) AS n FROM tallerkert) WHERE n = 1 AND nyito <= 0"),
                 0);
        // Keys grow with the date within a cash box.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM (SELECT tallerkert, LAG(tallerkert) OVER (PARTITION BY kassza "
                      "ORDER BY datum, tallerkert) AS elozo FROM tallerkert) WHERE elozo > tallerkert"),
                 0);

        // Derived fields.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE bevetel IS NULL OR kiadas IS NULL "
                          "OR abs(bevetel + kiadas - osszeg) > 0.0001 OR kiadas > 0 OR bevetel < 0 "
                          "OR (bevetel <> 0 AND kiadas <> 0) OR osszeg = 0"),
                 0);
        // datum must be exactly YYYY-MM-DD, since date() rewrites any other form, and idoszak must
        // be its YYYYMM; IS NOT also catches a NULL idoszak.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE length(datum) <> 10 OR date(datum) <> datum "
                          "OR idoszak IS NOT strftime('%Y%m', datum)"),
                 0);
        // LEFT JOIN keeps rows whose type is missing so they are counted; a positive product of
        // amount and multiplier means the sign agrees with the type.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM tallerkert t LEFT JOIN kasszatip k ON k.kasszatip = t.kasszatip "
                      "WHERE k.kasszatip IS NULL OR t.kasszatip_nev IS NOT k.kasszatip_nev "
                      "OR t.osszeg * k.szorzo < 0"),
                 0);
        // A row with a partner carries that partner's current name; a row without one has no name
        // at all.
        QCOMPARE(
            Szam(db,
                 "SELECT COUNT(*) FROM tallerkert t LEFT JOIN ugyfel u ON u.ugyfel = t.ugyfel "
                 "WHERE (t.ugyfel IS NOT NULL AND (u.ugyfel IS NULL OR t.ugyfel_nev IS NOT u.ugyfel_nev)) "
                 "OR (t.ugyfel IS NULL AND coalesce(t.ugyfel_nev, '') <> '')"),
            0);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE ugyfel IS NULL") > 0);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE ugyfel IS NOT NULL") > 0);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE kassza NOT IN (SELECT kassza FROM kassza)"),
                 0);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tallerkert WHERE coalesce(szoveg, '') = ''"), 0);
        // Salary on the 10th (or the next workday) of every month of the year.
        QDate fizetesNap(ig.year(), ig.month(), 10);
        while (fizetesNap.dayOfWeek() > 5)
            fizetesNap = fizetesNap.addDays(1);
        // Counts the distinct months that have a salary row dated on or before ig.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(DISTINCT idoszak) FROM tallerkert WHERE kasszatip_nev = ? AND datum <= ?",
                      {"Fizetés", igSzoveg}),
                 fizetesNap <= ig ? 12 : 11);

        // Partners, postal codes, owner.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM ugyfel WHERE ugyfel <= 0 OR coalesce(ugyfel_nev, '') = '' "
                          "OR tartozik IS NULL"),
                 0);
        // Any partner with a postal code must match a postal table row with the same code and
        // city.
        QCOMPARE(
            Szam(db, "SELECT COUNT(*) FROM ugyfel WHERE coalesce(cim_irsz, '') <> '' "
                     "AND NOT EXISTS (SELECT 1 FROM irsz i WHERE i.irsz = cim_irsz AND i.varos = cim_varos)"),
            0);
        QCOMPARE(Ertek(db, "SELECT varos FROM irsz WHERE irsz = ?", {"6720"}).toString(),
                 QStringLiteral("Szeged"));
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tulajdonos"), 1);
        // The owner view must build a non-empty combined address for the single owner.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM vw_tulajdonos WHERE irszvaroscim <> ''"), 1);
        // At least three fixed items whose amount sign agrees with their type's multiplier.
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM fix f JOIN kasszatip k ON k.kasszatip = f.kasszatip "
                         "WHERE f.osszeg * k.szorzo > 0") >= 3);

        // Cheques: twelve periods each, all paid but the last month's.
        const QString utolso = ig.toString(QStringLiteral("yyyyMM"));
        // Only cheques marked for generation with a due day of 1 to 28, a day that exists in every
        // month; each has a payment row for all twelve periods.
        const int csekkek =
            Szam(db, "SELECT COUNT(*) FROM csekk WHERE kellgen = 'I' AND nap_hatid BETWEEN 1 AND 28");
        QVERIFY(csekkek >= 3);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM csekkfizet"), csekkek * 12);
        // The period of ig's month is open: unpaid, with no payment date.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM csekkfizet WHERE idoszak = ? AND fizetve = 'N' "
                      "AND dat_fizetve IS NULL",
                      {utolso}),
                 csekkek);
        // The eleven earlier periods are paid on or before ig, and each due date falls in its own
        // period.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM csekkfizet WHERE idoszak < ? AND fizetve = 'I' "
                      "AND dat_fizetve <= ? AND strftime('%Y%m', dat_hatid) = idoszak",
                      {utolso, igSzoveg}),
                 csekkek * 11);
        // Each payment row has its cheque's partner and due day; IS NOT makes a NULL on one side
        // count as a mismatch.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM csekkfizet f JOIN csekk c ON c.csekk = f.csekk "
                          "WHERE f.ugyfel IS NOT c.ugyfel OR CAST(strftime('%d', f.dat_hatid) AS INTEGER) <> "
                          "c.nap_hatid"),
                 0);
        // Each paid cheque is one ledger row of its date, amount and payee.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM csekkfizet f WHERE fizetve = 'I' AND NOT EXISTS "
                      "(SELECT 1 FROM tallerkert t WHERE t.datum = f.dat_fizetve AND t.osszeg = -f.osszeg "
                      "AND t.ugyfel = f.ugyfel AND t.szoveg = 'Csekk befizetés')"),
                 0);

        // The loan: sums agree with the repayments and with the partner's balance.
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM tartozik") >= 1);
        QVERIFY(Szam(db, "SELECT COUNT(*) FROM torleszt") >= 1);
        // The repaid sum equals the repayment rows, the remainder is amount minus repaid and stays
        // positive, the loan is not marked settled, and the partner name matches; 0.005 absorbs
        // rounding below half a cent.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM tartozik t WHERE megadva <> 'N' OR tartozas NOT IN ('I', 'N') "
                      "OR abs(torlesztve - (SELECT coalesce(SUM(osszeg), 0) FROM torleszt r "
                      "WHERE r.tartozik = t.tartozik)) > 0.005 OR abs(marad - (osszeg - torlesztve)) > 0.005 "
                      "OR marad <= 0 OR ugyfel_nev IS NOT (SELECT ugyfel_nev FROM ugyfel u "
                      "WHERE u.ugyfel = t.ugyfel)"),
                 0);
        // The partner's balance equals what remains of the loan.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM tartozik t JOIN ugyfel u ON u.ugyfel = t.ugyfel "
                          "WHERE abs(u.tartozik - t.marad) > 0.005"),
                 0);
        // Repayments fall strictly after the loan date and no later than ig.
        QCOMPARE(Szam(db,
                      "SELECT COUNT(*) FROM torleszt r JOIN tartozik t ON t.tartozik = r.tartozik "
                      "WHERE r.datum <= t.datum OR r.datum > ?",
                      {igSzoveg}),
                 0);
    }

    // The generator depends only on the date: the same date gives identical ledgers and the next
    // day a different one.
    void ugyanazonDatumraUgyanaz() {
        const QDate ig(2024, 9, 30);
        const QString a = UjMappa(), b = UjMappa(), c = UjMappa();
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(a, true, ig, &hiba), qPrintable(hiba));
        QVERIFY2(MintaAdatMappaLetrehoz(b, true, ig, &hiba), qPrintable(hiba));
        QVERIFY2(MintaAdatMappaLetrehoz(c, true, ig.addDays(1), &hiba), qPrintable(hiba));
        const QString la = NaploLenyomat(a);
        // At least 300 lines, one per ledger row.
        QVERIFY(la.count(QLatin1Char('\n')) >= 300);
        QCOMPARE(NaploLenyomat(b), la);
        QVERIFY(NaploLenyomat(c) != la);
    }

    // A second call on a folder that already has data must fail with a message in both modes,
    // keeping the file and the ledger as they were.
    void masodikHivasNemRontja() {
        const QString mappa = UjMappa();
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 3, 10), &hiba), qPrintable(hiba));
        const QString elotte = NaploLenyomat(mappa);
        for (bool minta : {true, false}) {
            hiba.clear();
            QVERIFY(!MintaAdatMappaLetrehoz(mappa, minta, QDate(2024, 3, 10), &hiba));
            QVERIFY(!hiba.isEmpty());
            QVERIFY(QFileInfo::exists(AdatbazisFajl(mappa)));
            QCOMPARE(NaploLenyomat(mappa), elotte);
        }
        QSqlDatabase db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        // The first call's types and box are not duplicated by the failed calls.
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM kasszatip WHERE kasszatip_nev = ?", {"Fizetés"}), 1);
        QCOMPARE(Szam(db, "SELECT COUNT(*) FROM kassza WHERE kassza_nev = ?", {"Tállérkert"}), 1);
    }

    void ervenytelenDatum() {
        const QString mappa = UjMappa();
        QString hiba;
        QVERIFY(!MintaAdatMappaLetrehoz(mappa, true, QDate(), &hiba));
        QVERIFY(!hiba.isEmpty());
        // An invalid date with samples fails before any database file is written.
        QVERIFY(!QFileInfo::exists(AdatbazisFajl(mappa)));
    }
};

QTEST_GUILESS_MAIN(TstMintaadat)
#include "tst_mintaadat.moc"
