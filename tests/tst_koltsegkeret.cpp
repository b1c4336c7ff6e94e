// Monthly plans per cash type: setting them for a month or a whole year, copying a year, the actual
// against the plan (transfers left out, rows moved between months, deleted types) and the over-plan note.
#include <QtTest>
#include <cmath>

#include <QSqlQuery>

#include "core/egyenleg.h"
#include "core/koltsegkeret.h"
#include "shared/adatbazis.h"
#include "testsupport.h"

namespace {
// Connection name shared by init and cleanup, so each test's database is opened and closed under
// the same name.
const QString Kapcsolat = QStringLiteral("tst_koltsegkeret");

QString Szam(double d) {
    return QString::number(d, 'f', d == std::floor(d) ? 0 : 2);
}
} // namespace

// Each test function, and each data row, runs against a freshly created data folder with two extra
// cash boxes and six cash types inserted by init.
class TstKoltsegkeret : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    // Incremented by every init, giving folders adat1, adat2 and so on, so no run sees plans or
    // rows left by an earlier one.
    int m_szam = 0;
    // Opened in init and emptied in cleanup before the connection is closed by name.
    QSqlDatabase m_db;

    // Looks a cash type's key up by name and gives -1 when the name is not found or the query
    // fails, e.g. for "Autó" after a "torolt Autó" action.
    int Tipus(const QString &nev) {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev = ?"));
        q.addBindValue(nev);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }

    // "kassza|datum|tipus|osszeg; ..." posted through the posting routine; returns the last key.
    int Tetelek(const QString &sorok) {
        // Stays 0 when the string holds no row.
        int kulcs = 0;
        // Empty pieces are skipped, so a trailing ";" is harmless; each piece must have exactly
        // four "|"-separated fields.
        for (const QString &s : sorok.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList m = s.trimmed().split(QLatin1Char('|'));
            FokonyviTetel t;
            t.kassza = m[0].toInt();
            // The date must be in yyyy-MM-dd form; anything else gives a null QDate.
            t.datum = QDate::fromString(m[1], Qt::ISODate);
            // The row carries both the key and the name of its cash type.
            t.kasszatip = Tipus(m[2]);
            t.kasszatipNev = m[2];
            // Spending is written as a negative amount; the expected views show it as a positive
            // actual.
            t.osszeg = m[3].toDouble();
            // Each saved row's key replaces the previous one, so only the last is returned.
            kulcs = TetelMent(m_db, t);
        }
        return kulcs;
    }

    // Runs "ho TIPUS yyyymm OSSZEG|-", "ev TIPUS yyyy OSSZEG|-", "masol yyyy", "torolt TIPUS" in order.
    void Muveletek(const QString &muveletek) {
        for (const QString &mu : muveletek.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList m = mu.trimmed().split(QLatin1Char(' '));
            auto osszeg = [&](const QString &s) {
                return s == QLatin1String("-") ? std::optional<double>()
                                               : std::optional<double>(s.toDouble());
            };
            // Actions run strictly in the given order, so a later action may overwrite what an
            // earlier one set.
            if (m[0] == QLatin1String("ho"))
                QCOMPARE(KeretBeallit(m_db, Tipus(m[1]), m[2], osszeg(m[3])), QString());
            else if (m[0] == QLatin1String("ev"))
                QCOMPARE(KeretEvreBeallit(m_db, Tipus(m[1]), m[2].toInt(), osszeg(m[3])), QString());
            else if (m[0] == QLatin1String("masol"))
                KeretMasolElozoEvbol(m_db, m[1].toInt());
            else if (m[0] == QLatin1String("torolt"))
                TesztSql(m_db, QStringLiteral("DELETE FROM kasszatip WHERE kasszatip_nev = ?"), {m[1]});
            else
                QFAIL("unknown action");
        }
    }

    // The plans of a year as "TIPUS: mm=osszeg ..." per type with any plan, types in name order.
    QString EvTervek(int ev) {
        // Types are listed in the order KeretEvSorok returns them.
        QStringList l;
        for (const KeretEvSor &s : KeretEvSorok(m_db, ev)) {
            QStringList h;
            // Index i is month i + 1, so "5=..." means May.
            for (int i = 0; i < 12; ++i)
                if (s.terv[i])
                    h << QStringLiteral("%1=%2").arg(i + 1).arg(Szam(*s.terv[i]));
            // A type with no planned month is left out entirely, so a year without plans yields an
            // empty string.
            if (!h.isEmpty())
                l << s.nev + QStringLiteral(": ") + h.join(QLatin1Char(' '));
        }
        return l.join(QStringLiteral(" | "));
    }

    // The month view as "TIPUS terv/teny/maradek/%/allapot" rows plus the total.
    QString Honap(const QString &idoszak) {
        // Indexed by the integer value of KeretAllapot; a row without a plan prints "-", as the
        // "Autó -/7000/-/-/-" rows show.
        static const char *allapot[] = {"-", "ok", "sarga", "piros"};
        QList<KeretSor> sorok = KeretHonapSorok(m_db, idoszak);
        // The total covers the planned types; the spending without a plan is a line of its own.
        const KeretSor nelkul = KeretTervNelkul(sorok);
        sorok << KeretOsszesit(sorok);
        // The "Terv nélkül" line appears only when some spending had no plan.
        if (nelkul.teny != 0)
            sorok << nelkul;
        QStringList l;
        for (const KeretSor &s : sorok) {
            // Rows with neither a plan nor spending are dropped, except those whose kasszatip is
            // 0, which are always kept.
            if (!s.terv && s.teny == 0 && s.kasszatip != 0)
                continue;
            // The used share is printed without decimals, e.g. 8100 of 10000 gives "81" and 92300
            // of 80000 gives "115".
            const std::optional<double> f = s.Felhasznalva();
            l << QStringLiteral("%1 %2/%3/%4/%5/%6")
                     .arg(s.nev, s.terv ? Szam(*s.terv) : QStringLiteral("-"), Szam(s.teny),
                          s.terv ? Szam(s.Maradek()) : QStringLiteral("-"),
                          f ? QString::number(*f, 'f', 0) : QStringLiteral("-"),
                          QLatin1String(allapot[int(s.Allapot())]));
        }
        return l.join(QStringLiteral(" | "));
    }

private slots:
    void init() {
        // The counter is incremented before use, so the first run gets "adat1".
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        // Box 2 keeps forints with no decimals, while box 3 has two decimals and the currency EUR;
        // rows posted to box 3 test that other currencies stay out of the forint actuals.
        TesztSql(m_db, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) "
                                      "VALUES (2, 'Bank', 0, 0)"));
        TesztSql(m_db, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                                      "VALUES (3, 'Euró', 0, 2, 'EUR')"));
        // The second value is stored as szorzo: -1 for the spending types and "Átvezetés ki", 1
        // for "Fizetés" and "Átvezetés be".
        const QList<QPair<QString, int>> tipusok{
            {QStringLiteral("Élelmiszer"), -1},   {QStringLiteral("Rezsi"), -1},
            {QStringLiteral("Autó"), -1},         {QStringLiteral("Fizetés"), 1},
            {QStringLiteral("Átvezetés ki"), -1}, {QStringLiteral("Átvezetés be"), 1}};
        for (const auto &t : tipusok)
            TesztSql(m_db,
                     QStringLiteral("INSERT INTO kasszatip (kasszatip_nev, szorzo, szin) VALUES (?, ?, 0)"),
                     {t.first, t.second});
    }

    void cleanup() {
        // The member handle is released first, so the connection is no longer held here when it is
        // closed by name.
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    void tervek_data() {
        QTest::addColumn<QString>("muveletek");
        QTest::addColumn<int>("ev");
        QTest::addColumn<QString>("elvart");

        // One year action writes all twelve months.
        QTest::newRow("every month of a year")
            << "ev Élelmiszer 2024 80000" << 2024
            << "Élelmiszer: 1=80000 2=80000 3=80000 4=80000 5=80000 6=80000 "
               "7=80000 8=80000 9=80000 10=80000 11=80000 12=80000";
        // The March month action overrides the year value for that month only, and the 2025 year
        // action leaves 2024 untouched, so Élelmiszer keeps only February.
        QTest::newRow("one month over the whole year, and the year again over the month")
            << "ev Rezsi 2024 30000; ho Rezsi 202403 45000; ho Élelmiszer 202402 1; ev Élelmiszer 2025 9"
            << 2024
            << "Élelmiszer: 2=1 | Rezsi: 1=30000 2=30000 3=45000 4=30000 5=30000 6=30000 7=30000 8=30000 "
               "9=30000 10=30000 11=30000 12=30000";
        // Clearing May leaves a gap at 5, and clearing Autó's whole year removes it from the view.
        QTest::newRow("cleared month and cleared year")
            << "ev Rezsi 2024 100; ho Rezsi 202405 -; ev Autó 2024 5; ev Autó 2024 -" << 2024
            << "Rezsi: 1=100 2=100 3=100 4=100 6=100 7=100 8=100 9=100 10=100 11=100 12=100";
        // Copying from 2023 fills January and June but not December, because December 2024 already
        // holds 99.
        QTest::newRow("copy fills only the months without a plan")
            << "ho Élelmiszer 202301 10; ho Élelmiszer 202312 12; ho Rezsi 202306 6; ho Élelmiszer 202412 "
               "99; "
               "masol 2024"
            << 2024 << "Élelmiszer: 1=10 12=99 | Rezsi: 6=6";
        // Autó's 2023 plan is neither listed nor copied once the type is deleted.
        QTest::newRow("a deleted type is neither shown nor copied")
            << "ho Autó 202301 10; ho Rezsi 202301 20; torolt Autó; masol 2024" << 2024 << "Rezsi: 1=20";
        // A 2022 plan is out of reach when 2024 is filled from 2023, so nothing is planned.
        QTest::newRow("copy two years back reaches only the previous year")
            << "ho Rezsi 202201 1; masol 2024" << 2024 << "";
    }
    void tervek() {
        QFETCH(QString, muveletek);
        QFETCH(int, ev);
        QFETCH(QString, elvart);
        Muveletek(muveletek);
        QCOMPARE(EvTervek(ev), elvart);
        // One row per type and period, whatever was set over what.
        QCOMPARE(
            TesztErtek(m_db, QStringLiteral("SELECT count(*) - count(DISTINCT kasszatip || '/' || idoszak) "
                                            "FROM koltsegkeret"))
                .toInt(),
            0);
    }

    void masolSzam() {
        Muveletek(QStringLiteral("ho Rezsi 202301 5; ho Rezsi 202302 6; ho Rezsi 202402 7"));
        // Only January is copied, because February 2024 already has 7.
        QCOMPARE(KeretMasolElozoEvbol(m_db, 2024), 1);
        // A second copy finds every month of 2023 already planned in 2024 and copies none.
        QCOMPARE(KeretMasolElozoEvbol(m_db, 2024), 0);
        // With the third argument set, both months are written again, and February's 7 becomes 6,
        // as the next line checks.
        QCOMPARE(KeretMasolElozoEvbol(m_db, 2024, true), 2);
        QCOMPARE(EvTervek(2024), QStringLiteral("Rezsi: 1=5 2=6"));
    }

    // Plans no routine would write (put in through the SQL window): shown as faulty, counted as none, and
    // not copied into the next year; the totals stay finite.
    void hibasTaroltTerv_data() {
        // Spliced into the INSERT text unquoted, so each value is an SQL expression such as a
        // string, a number or a blob.
        QTest::addColumn<QString>("ertek"); // an SQL literal
        QTest::newRow("szöveg") << "'sok'";
        QTest::newRow("1e308") << "1e308";
        // A literal beyond the double range is read by SQLite as infinity.
        QTest::newRow("végtelen") << "9e999";
        QTest::newRow("negatív végtelen") << "-9e999";
        // This lies above the 999 999 999 999 limit that KeretBeallit enforces.
        QTest::newRow("határ fölött") << "1000000000000";
        QTest::newRow("BLOB") << "x'00'";
    }
    void hibasTaroltTerv() {
        QFETCH(QString, ertek);
        const int tip = Tipus(QStringLiteral("Élelmiszer"));
        // Élelmiszer gets a valid February plan, so the stored January value sits next to a good
        // month of the same type.
        Muveletek(QStringLiteral("ho Rezsi 202301 5000; ho Élelmiszer 202302 300"));
        // Written straight into the table, past KeretBeallit's checks.
        QVERIFY(TesztSql(m_db, QStringLiteral("INSERT INTO koltsegkeret (kasszatip, idoszak, osszeg) "
                                              "VALUES (?, '202301', %1)").arg(ertek),
                         {Tipus(QStringLiteral("Élelmiszer"))}));
        const QList<KeretSor> sorok = KeretHonapSorok(m_db, QStringLiteral("202301"));
        bool volt = false;
        for (const KeretSor &s : sorok) {
            // Only the Élelmiszer row is flagged; Rezsi's valid 5000 is not.
            QCOMPARE(s.hibasTerv, s.kasszatip == tip);
            if (s.kasszatip == tip) {
                volt = true;
                QVERIFY(!s.terv);
                QCOMPARE(s.Allapot(), KeretAllapot::NincsTerv);
            }
        }
        QVERIFY(volt);
        // The total plan is Rezsi's 5000 alone; the stored value adds nothing and cannot make the
        // sum infinite.
        const KeretSor o = KeretOsszesit(sorok);
        QVERIFY(o.terv && std::isfinite(*o.terv));
        QCOMPARE(*o.terv, 5000.0);
        QVERIFY(!KeretTerv(m_db, Tipus(QStringLiteral("Élelmiszer")), QStringLiteral("202301")));
        for (const KeretEvSor &s : KeretEvSorok(m_db, 2023)) {
            // In the year view only January carries the flag, while February's 300 counts as a
            // plan.
            QCOMPARE(s.hibasTerv[0], s.kasszatip == tip);
            QVERIFY(!s.hibasTerv[1]);
            if (const std::optional<double> t = s.TervOssz())
                QVERIFY(std::isfinite(*t));
        }
        // Rezsi's January and Élelmiszer's February are copied; the stored January value is not.
        QCOMPARE(KeretMasolElozoEvbol(m_db, 2024), 2);
        // The two years look the same because the flagged month shows as unplanned in 2023 too.
        QCOMPARE(EvTervek(2024), EvTervek(2023));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM koltsegkeret WHERE idoszak = '202401' "
                                                 "AND kasszatip = %1")
                                      .arg(Tipus(QStringLiteral("Élelmiszer"))))
                     .toInt(),
                 0);
    }

    void hibasBemenet_data() {
        QTest::addColumn<QString>("idoszak");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<bool>("letezoTipus");
        QTest::addColumn<QString>("uzenet");
        QTest::newRow("negative") << "202401" << -1.0 << true << "A keret nem lehet negatív.";
        // 1e13 is above the largest allowed plan.
        QTest::newRow("too large") << "202401" << 1e13 << true
                                   << "Az összeg legfeljebb 999 999 999 999 lehet.";
        QTest::newRow("month 13") << "202413" << 5.0 << true << "Hibás időszak: 202413";
        // Key 999 matches no cash type inserted in init.
        QTest::newRow("no such type") << "202401" << 5.0 << false << "Nincs ilyen kassza típus.";
    }
    void hibasBemenet() {
        QFETCH(QString, idoszak);
        QFETCH(double, osszeg);
        QFETCH(bool, letezoTipus);
        QFETCH(QString, uzenet);
        // An existing plan makes the table fingerprint non-empty, so a stray write or deletion
        // would change it.
        Muveletek(QStringLiteral("ho Rezsi 202401 100"));
        const QString elotte = TablaLenyomat(m_db, QStringLiteral("koltsegkeret"));
        const int tipus = letezoTipus ? Tipus(QStringLiteral("Rezsi")) : 999;
        QCOMPARE(KeretBeallit(m_db, tipus, idoszak, osszeg), uzenet);
        // The year variant takes a year, not a period, so it is only tried for the rows whose
        // period is valid.
        if (idoszak == QLatin1String("202401"))
            QCOMPARE(KeretEvreBeallit(m_db, tipus, 2024, osszeg), uzenet);
        // Neither rejected call may leave any change in the table.
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("koltsegkeret")), elotte);
    }

    void teny_data() {
        QTest::addColumn<QString>("tervek");
        QTest::addColumn<QString>("tetelek");
        QTest::addColumn<QString>("elvart"); // March 2024

        // 30000 + 22000 = 52000 from boxes 1 and 2; the leap day and April 1 fall outside March;
        // 52000 of 80000 is 65 %, state ok.
        QTest::newRow("both cash boxes summed, other months left out")
            << "ho Élelmiszer 202403 80000"
            << "1|2024-03-01|Élelmiszer|-30000; 2|2024-03-31|Élelmiszer|-22000; "
               "1|2024-02-29|Élelmiszer|-999; "
               "1|2024-04-01|Élelmiszer|-999"
            << "Élelmiszer 80000/52000/28000/65/ok | Összesen 80000/52000/28000/65/ok";
        // The 50000 moved out and in is ignored, so only 8100 counts; 81 % is already sarga.
        QTest::newRow("transfers between own boxes are no expense")
            << "ho Élelmiszer 202403 10000"
            << "1|2024-03-05|Átvezetés ki|-50000; 2|2024-03-05|Átvezetés be|50000; "
               "1|2024-03-06|Élelmiszer|-8100"
            << "Élelmiszer 10000/8100/1900/81/sarga | Összesen 10000/8100/1900/81/sarga";
        // 90000 + 2300 + 1000 − 1000 = 92300, over 80000 by 12300 (115 %, piros); Rezsi shows 0 %;
        // the total is 100000 against 92300, i.e. 92 %, sarga.
        QTest::newRow("over plan, a refund lowers the actual, income not listed")
            << "ho Élelmiszer 202403 80000; ho Rezsi 202403 20000"
            << "1|2024-03-02|Élelmiszer|-90000; 1|2024-03-03|Élelmiszer|-2300; 1|2024-03-04|Élelmiszer|-1000;"
               "1|2024-03-09|Élelmiszer|1000; 1|2024-03-10|Fizetés|400000"
            << "Élelmiszer 80000/92300/-12300/115/piros | Rezsi 20000/0/20000/0/ok | "
               "Összesen 100000/92300/7700/92/sarga";
        // Autó has spending but no plan, so it prints "-" for plan, remainder, share and state,
        // stays out of the total and reappears in "Terv nélkül".
        QTest::newRow("spending without a plan is a line of its own")
            << "ho Rezsi 202403 5000"
            << "1|2024-03-02|Autó|-7000"
            << "Autó -/7000/-/-/- | Rezsi 5000/0/5000/0/ok | Összesen 5000/0/5000/0/ok | Terv nélkül -/7000/-/-/-";
        // The 40 EUR from box 3 are left out of Élelmiszer's forint actual.
        QTest::newRow("another currency is not added to forints")
            << "ho Élelmiszer 202403 10000"
            << "3|2024-03-05|Élelmiszer|-40; 1|2024-03-06|Élelmiszer|-8100"
            << "Élelmiszer 10000/8100/1900/81/sarga | Összesen 10000/8100/1900/81/sarga";
        // Spending exactly the plan gives 100 % and sarga, not piros.
        QTest::newRow("exactly the plan is not over it")
            << "ho Rezsi 202403 5000"
            << "1|2024-03-02|Rezsi|-5000"
            << "Rezsi 5000/5000/0/100/sarga | Összesen 5000/5000/0/100/sarga";
    }
    void teny() {
        QFETCH(QString, tervek);
        QFETCH(QString, tetelek);
        QFETCH(QString, elvart);
        Muveletek(tervek);
        Tetelek(tetelek);
        QCOMPARE(Honap(QStringLiteral("202403")), elvart);
    }

    // A linked transfer between own boxes, whatever its cash types, is no spending.
    void kapcsoltAtvezetes() {
        Muveletek(QStringLiteral("ho Élelmiszer 202403 10000"));
        // The linked transfer names Élelmiszer as its outgoing type; if its 60000 counted, the
        // plan of 10000 would be far exceeded.
        Atvezetes a;
        a.datum = QDate(2024, 3, 5);
        a.honnan = 1;
        a.hova = 2;
        a.osszeg = 60000;
        a.kasszatipKi = Tipus(QStringLiteral("Élelmiszer"));
        a.kasszatipKiNev = QStringLiteral("Élelmiszer");
        // A positive result is taken as the transfer having been written.
        QVERIFY(AtvezetesIr(m_db, a) > 0);
        Tetelek(QStringLiteral("1|2024-03-06|Élelmiszer|-8100"));
        QCOMPARE(Honap(QStringLiteral("202403")),
                 QStringLiteral("Élelmiszer 10000/8100/1900/81/sarga | Összesen 10000/8100/1900/81/sarga"));
    }

    void evNezet() {
        // 1000 in each month, so the year's plan total is 12 × 1000 = 12000.
        Muveletek(QStringLiteral("ev Élelmiszer 2024 1000"));
        // Only the January 400 and December 1500 rows count; the 2023 row and the transfer stay
        // out.
        Tetelek(QStringLiteral("1|2024-01-10|Élelmiszer|-400; 2|2024-12-31|Élelmiszer|-1500; "
                               "1|2023-12-31|Élelmiszer|-7; 1|2024-06-01|Átvezetés ki|-5"));
        const QList<KeretEvSor> ev = KeretEvSorok(m_db, 2024);
        const QStringList nevek{QStringLiteral("Autó"), QStringLiteral("Élelmiszer"),
                                QStringLiteral("Rezsi")};
        QStringList kapott;
        for (const KeretEvSor &s : ev)
            kapott << s.nev;
        // "É" sorting between "A" and "R" is the Hungarian order; plain code-point order would put
        // "Élelmiszer" after "Rezsi".
        QCOMPARE(kapott, nevek); // expense types only, Hungarian order, no transfer type
        // Index 1 is Élelmiszer, by the order just checked.
        const KeretEvSor &e = ev[1];
        QCOMPARE(e.teny[0], 400.0);
        QCOMPARE(e.teny[11], 1500.0);
        QCOMPARE(e.TenyOssz(), 1900.0);
        QCOMPARE(*e.TervOssz(), 12000.0);
        // Autó is listed without any plan, so its plan total is empty.
        QVERIFY(!ev[0].TervOssz());
    }

    // A row whose date moves into another month takes its amount along.
    void athelyezettTetel_data() {
        QTest::addColumn<QString>("ujDatum");
        QTest::addColumn<QString>("marcius");
        QTest::addColumn<QString>("aprilis");
        // Moving the row empties March and puts 300 against April's 100: remainder −200, 300 %,
        // piros.
        QTest::newRow("March to April") << "2024-04-02"
                                        << "Rezsi 100/0/100/0/ok | Összesen 100/0/100/0/ok"
                                        << "Rezsi 100/300/-200/300/piros | Összesen 100/300/-200/300/piros";
        // A new date inside March leaves both months as they were.
        QTest::newRow("within March") << "2024-03-30"
                                      << "Rezsi 100/300/-200/300/piros | Összesen 100/300/-200/300/piros"
                                      << "Rezsi 100/0/100/0/ok | Összesen 100/0/100/0/ok";
    }
    void athelyezettTetel() {
        QFETCH(QString, ujDatum);
        QFETCH(QString, marcius);
        QFETCH(QString, aprilis);
        Muveletek(QStringLiteral("ho Rezsi 202403 100; ho Rezsi 202404 100"));
        const int kulcs = Tetelek(QStringLiteral("1|2024-03-15|Rezsi|-300"));
        // The row is loaded by its key, redated and saved under the same key, so the amount must
        // follow the date rather than be counted twice.
        std::optional<FokonyviTetel> t = TetelBetolt(m_db, kulcs);
        QVERIFY(t);
        t->datum = QDate::fromString(ujDatum, Qt::ISODate);
        TetelMent(m_db, *t);
        QCOMPARE(Honap(QStringLiteral("202403")), marcius);
        QCOMPARE(Honap(QStringLiteral("202404")), aprilis);
    }

    void tullepes_data() {
        QTest::addColumn<QString>("tervek");
        QTest::addColumn<QString>("tetelek");
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("elvart");
        // 60000 + 32300 = 92300 in May against 80000 gives 12 300, grouped by thousands with a
        // space.
        QTest::newRow("over by 12 300") << "ev Élelmiszer 2024 80000"
                                        << "1|2024-05-01|Élelmiszer|-60000; 2|2024-05-20|Élelmiszer|-32300"
                                        << "Élelmiszer"
                                        << "Élelmiszer: a havi keret 12 300 Ft-tal túllépve";
        QTest::newRow("just at the plan") << "ho Élelmiszer 202405 80000"
                                          << "1|2024-05-01|Élelmiszer|-80000"
                                          << "Élelmiszer"
                                          << "";
        // The only plan is for April, so May has none and there is no note.
        QTest::newRow("no plan for the month") << "ho Élelmiszer 202404 10"
                                               << "1|2024-05-01|Élelmiszer|-80000"
                                               << "Élelmiszer"
                                               << "";
        // Élelmiszer is over its plan, but the note is asked for Rezsi, whose 5 stays under 10.
        QTest::newRow("another type over") << "ev Élelmiszer 2024 10; ev Rezsi 2024 10"
                                           << "1|2024-05-01|Élelmiszer|-80000; 1|2024-05-01|Rezsi|-5"
                                           << "Rezsi"
                                           << "";
        QTest::newRow("income above its plan is no note") << "ho Fizetés 202405 50"
                                                          << "1|2024-05-01|Fizetés|100"
                                                          << "Fizetés"
                                                          << "";
        // A plan of 0 still counts as a plan; 1234567.4 is rounded to whole forints and grouped as
        // "1 234 567".
        QTest::newRow("large amount grouped") << "ho Autó 202405 0"
                                              << "1|2024-05-01|Autó|-1234567.4"
                                              << "Autó"
                                              << "Autó: a havi keret 1 234 567 Ft-tal túllépve";
    }
    void tullepes() {
        QFETCH(QString, tervek);
        QFETCH(QString, tetelek);
        QFETCH(QString, tipus);
        QFETCH(QString, elvart);
        Muveletek(tervek);
        Tetelek(tetelek);
        // Every case asks for May 2024 through a date inside that month.
        QCOMPARE(KeretTullepesUzenet(m_db, Tipus(tipus), QDate(2024, 5, 31)), elvart);
    }

    // A folder made before plans existed opens and gets the table.
    void regiMappa() {
        // This folder uses its own connection name, "regi", apart from m_db.
        const QString mappa = m_env.Gyoker() + QStringLiteral("/regi");
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("regi"), &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            // Dropping the table makes the folder look like one made before plans.
            TesztSql(db, QStringLiteral("DROP TABLE koltsegkeret"));
        }
        // The inner block has already released the handle, so the connection can be closed.
        AdatbazisBezar(QStringLiteral("regi"));
        // Run on the file itself; the next open must find the table present and empty.
        QVERIFY2(ProgramAdatbazisa(AdatbazisFajl(mappa), &hiba), qPrintable(hiba));
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("regi"), &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM koltsegkeret")).toInt(), 0);
        }
        AdatbazisBezar(QStringLiteral("regi"));
    }

    void idoszakNev() {
        // A six-character period gives the year, a dot and the Hungarian month name.
        QCOMPARE(KeretIdoszakNev(QStringLiteral("202403")), QStringLiteral("2024. március"));
        // A bare year is not a month period and yields an empty string.
        QCOMPARE(KeretIdoszakNev(QStringLiteral("2024")), QString());
    }
};

// The tests use no widgets, so no GUI application object is made.
QTEST_GUILESS_MAIN(TstKoltsegkeret)
#include "tst_koltsegkeret.moc"
