// The forecast of every cash box against a day-by-day sum of the expected movements listed by hand: the
// rows already posted with later dates, schedules (overdue ones today), slips, loans and the rest of the
// plans; currencies kept apart; the warning below the minimum or below zero and its Hungarian wording.
#include <QtTest>

#include <QMap>
#include <QSqlQuery>

#include "core/egyenleg.h"
#include "core/elorejelzes.h"
#include "core/koltsegkeret.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "testsupport.h"

namespace {
// Connection name shared by UjKonyv and cleanup's AdatbazisBezar; the two must match, or cleanup
// would close a different connection.
const QString Kapcsolat = QStringLiteral("tst_elorejelzes");

// Parses "yyyy-MM-dd" only; any other form gives an invalid QDate, and every later comparison that
// uses it fails.
QDate D(const char *s) {
    return QDate::fromString(QLatin1String(s), Qt::ISODate);
}

// The balance at the end of each day from `tol` to `ig`, summed from the movements by day.
QList<double> Napi(double kezdo, const QMap<QDate, double> &mozgas, const QDate &tol, const QDate &ig) {
    QList<double> l;
    double e = kezdo;
    // Both ends are included, and a day with no movement adds mozgas.value's default 0, so there
    // is one balance per day. For example, kezdo 150 000 with −5 000 on the first day gives 145
    // 000 as the first entry.
    for (QDate d = tol; d <= ig; d = d.addDays(1)) {
        e += mozgas.value(d);
        l << e;
    }
    return l;
}

void Osszevet(const KasszaElorejelzes &k, const QList<double> &vart, const QDate &tol) {
    // Lengths are compared first, so the loop never indexes past either list. On a mismatch the
    // message gives the box, the day, the computed value and then the expected one, each to two
    // decimals.
    QCOMPARE(k.napok.size(), vart.size());
    for (qsizetype i = 0; i < vart.size(); ++i)
        if (std::abs(k.napok.at(i) - vart.at(i)) > 0.001)
            QFAIL(qPrintable(QStringLiteral("%1, %2: %3 helyett %4")
                                 .arg(k.nev, tol.addDays(i).toString(Qt::ISODate))
                                 .arg(k.napok.at(i), 0, 'f', 2)
                                 .arg(vart.at(i), 0, 'f', 2)));
}
} // namespace

class TstElorejelzes : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tst_elorejelzes")};
    QSqlDatabase m_db;

    // Box 1 "Tállérkert" (0), box 2 "Bankszámla" (100 000, minimum 20 000), box 3 "Euró" (EUR, 2
    // decimals, 500); today is 2026-12-14, a Monday.
    bool Konyv(const QString &motor) {
        // Creates a new book for the engine under the test root. An invalid handle ends the setup
        // with false, and the caller's QVERIFY reports it.
        m_db = m_konyvek.UjKonyv(motor, m_env.Gyoker(), Kapcsolat);
        if (!m_db.isValid())
            return false;
        // Today is pinned, so due dates, overdue items and the period end are the same on every
        // run; cleanup clears it again.
        MaiDatumBeallit(D("2026-12-14"));
        // Box 1 is not inserted here: it comes with the new book. The euro box gets a NULL
        // minimum, so it has none.
        bool ok =
            TesztSql(m_db, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem, "
                                          "min_egyenleg) VALUES (2, 'Bankszámla', 100000, 0, 'HUF', 20000), "
                                          "(3, 'Euró', 500, 2, 'EUR', NULL)")) &&
            TesztSql(m_db, QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES "
                                          "(1, 'Lakbér', -1, 0), (2, 'Fizetés', 1, 0), (3, 'Piac', -1, 0)"));
        // Rows go through TetelMent, the same save the program uses, rather than a raw INSERT.
        const auto tetel = [&](int kassza, const char *datum, int tipus, double osszeg) {
            FokonyviTetel t;
            t.kassza = kassza;
            t.datum = D(datum);
            t.kasszatip = tipus;
            t.osszeg = osszeg;
            TetelMent(m_db, t);
        };
        // This row is dated before today, so it is part of the starting balance: 100 000 + 50 000
        // = 150 000, which negyedev checks as kezdo.
        tetel(2, "2026-12-01", 2, 50000);
        tetel(2, "2026-12-24", 1, -20000); // posted ahead
        tetel(2, "2027-06-01", 1, -99999); // beyond the forecast
        // Also dated before today, so the euro box starts at 500 − 100.5 = 399.5.
        tetel(3, "2026-12-10", 3, -100.5);
        const QString ins = QStringLiteral(
            "INSERT INTO fix (fix, kasszatip, osszeg, szoveg, kassza, kezdet, gyakorisag, honap_nap, hetvege, "
            "automatikus, utolso) VALUES ");
        // The two monthly rows were last handled this month, so the rent next falls on 2027-01-05
        // and the salary on 2027-01-10. The Zöldség row was never handled, so its 2026-12-07 is
        // overdue.
        ok = ok &&
             TesztSql(m_db, ins + QStringLiteral(
                                      "(1, 1, 150000, 'Lakbér', 2, '2026-01-05', 4, 5, 0, 'I', '2026-12-05'), "
                                      "(2, 2, 120000, 'Fizetés', 2, '2026-01-10', 4, 10, -1, 'N', '2026-12-10'), "
                                      "(3, 3, 50, 'Piac', 3, '2026-12-15', 4, 15, 0, 'N', NULL), "
                                      "(4, 3, 1000, 'Zöldség', 1, '2026-12-07', 2, NULL, 0, 'N', NULL)")) &&
             TesztSql(m_db, QStringLiteral("INSERT INTO csekkfizet (csekk, idoszak, dat_hatid, osszeg, fizetve) VALUES "
                                           "(1, '202612', '2026-12-20', 8000, 'N'), (1, '202611', '2026-11-20', 5000, "
                                           "'N'), (1, '202610', '2026-10-20', 7000, 'I')")) &&
             TesztSql(m_db, QStringLiteral("INSERT INTO tartozik (ugyfel_nev, datum, dat_megad_kell, osszeg, torlesztve, "
                                           "marad, megadva, tartozas) VALUES ('Anna', '2026-11-01', '2027-02-01', 40000, "
                                           "0, 40000, 'N', 'N'), ('Béla', '2026-11-01', '2027-02-01', 9000, 9000, 0, "
                                           "'I', 'I')"));
        return ok;
    }

private slots:
    void cleanup() {
        MaiDatumBeallit(QDate());
        // The handle is dropped before AdatbazisBezar, so no copy keeps the connection in use
        // while it is closed.
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        m_konyvek.Torol();
    }

    void negyedev_data() { MotorokAdat(); }
    void negyedev() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QVERIFY(Konyv(motor));
        ElorejelzesBeallitas b;
        b.ma = Ma();
        // Three months from 2026-12-14 give the end date 2027-03-14.
        b.honapok = 3;
        b.alapKassza = 2;
        const Elorejelzes e = ElorejelzesKeszit(m_db, b);
        QCOMPARE(e.ig, D("2027-03-14"));
        QCOMPARE(e.kasszak.size(), 3);

        QMap<QDate, double> zoldseg; // weekly on Mondays, the overdue 2026-12-07 today
        // There are two occurrences today: the overdue 2026-12-07 and today's own, so 2 × −1 000.
        zoldseg[D("2026-12-14")] = -2000;
        for (QDate d = D("2026-12-21"); d <= e.ig; d = d.addDays(7))
            zoldseg[d] = -1000;
        Osszevet(e.kasszak[0], Napi(0, zoldseg, e.tol, e.ig), e.tol);

        const QMap<QDate, double> bank{
            {D("2026-12-14"), -5000},   // the overdue slip
            {D("2026-12-20"), -8000},   // the slip due
            {D("2026-12-24"), -20000},  // posted ahead
            {D("2027-01-05"), -150000}, // rent
            {D("2027-01-08"), 120000},  // salary on Sunday the 10th, moved back to Friday
            {D("2027-02-01"), -40000},  // the loan I owe
            {D("2027-02-05"), -150000}, {D("2027-02-10"), 120000}, {D("2027-03-05"), -150000},
            {D("2027-03-10"), 120000}};
        // The opening 100 000 plus the 50 000 posted on 2026-12-01. The row posted ahead for
        // 2026-12-24 stays out of the start and comes as a movement instead.
        QCOMPARE(e.kasszak[1].kezdo, 150000.0);
        Osszevet(e.kasszak[1], Napi(150000, bank, e.tol, e.ig), e.tol);

        // The Piac row runs on the 15th from 2026-12-15; 2027-03-15 is past the end of the period.
        const QMap<QDate, double> euro{{D("2026-12-15"), -50}, {D("2027-01-15"), -50}, {D("2027-02-15"), -50}};
        QCOMPARE(e.kasszak[2].penznem, QStringLiteral("EUR"));
        Osszevet(e.kasszak[2], Napi(399.5, euro, e.tol, e.ig), e.tol);

        // Below the minimum from the first rent; below zero today; the euro box never.
        QCOMPARE(e.kasszak[1].alattNap, D("2027-01-05"));
        // This box has no opening balance, so today's −2 000 is already under zero.
        QCOMPARE(e.kasszak[0].alattNap, D("2026-12-14"));
        QVERIFY(!e.kasszak[2].alattNap.isValid());
        // One line for each box that has a date, here box 1 before box 2, each giving the balance
        // on that day.
        QCOMPARE(ElorejelzesFigyelmeztetesek(e),
                 (QStringList{QStringLiteral("A Tállérkert egyenlege 2026.12.14-én várhatóan −2 000 Ft lesz."),
                              QStringLiteral("A Bankszámla egyenlege 2027.01.05-én várhatóan −33 000 Ft lesz.")}));
        // Index 1 is the bank box. On 2027-01-07 it still holds −33 000, because the salary only
        // arrives on the 8th.
        QCOMPARE(e.Egyenleg(1, D("2027-01-07")), -33000.0);
    }

    // The rest of the month's plan is spread over its days after today, into the base box.
    void keretek() {
        QVERIFY(Konyv(QStringLiteral("sqlite")));
        // An empty string means the plan was stored: 17 000 for December and 31 000 for January,
        // both on type 3.
        QCOMPARE(KeretBeallit(m_db, 3, QStringLiteral("202612"), 17000.0), QString());
        QCOMPARE(KeretBeallit(m_db, 3, QStringLiteral("202701"), 31000.0), QString());
        ElorejelzesBeallitas b;
        b.ma = Ma();
        b.honapok = 1;
        b.alapKassza = 2;
        const Elorejelzes nelkul = ElorejelzesKeszit(m_db, b);
        b.keretekkel = true;
        const Elorejelzes vele = ElorejelzesKeszit(m_db, b);
        // The euro box's Piac row is not spending of the main currency: December's whole plan is left.
        const double decRest = 17000;
        // Today's balance is unchanged, because the plan is spread only over the days after today.
        QCOMPARE(vele.Egyenleg(1, D("2026-12-14")), nelkul.Egyenleg(1, D("2026-12-14")));
        // By the last day of December the whole 17 000 is spent.
        QVERIFY(std::abs(vele.Egyenleg(1, D("2026-12-31")) - (nelkul.Egyenleg(1, D("2026-12-31")) - decRest)) < 0.01);
        // January's 31 000 over 31 days is 1 000 a day, so after 14 days another 14 000 is gone.
        QVERIFY(std::abs(vele.Egyenleg(1, D("2027-01-14")) -
                         (nelkul.Egyenleg(1, D("2027-01-14")) - decRest - 14 * 1000.0)) < 0.01);
        // Nothing of the plans reaches the other boxes.
        QCOMPARE(vele.kasszak[2].napok, nelkul.kasszak[2].napok);
    }

    void datum_data() {
        QTest::addColumn<QDate>("nap");
        QTest::addColumn<QString>("vart");
        // Each expected text is the date as yyyy.MM.dd, a hyphen and the suffix. All rows fall in
        // one month, so only the day changes the suffix.
        for (const auto &[d, r] : QList<std::pair<const char *, const char *>>{
                 {"2027-01-01", "jén"}, {"2027-01-02", "án"}, {"2027-01-03", "án"}, {"2027-01-04", "én"},
                 {"2027-01-05", "én"}, {"2027-01-06", "án"}, {"2027-01-07", "én"}, {"2027-01-08", "án"},
                 {"2027-01-09", "én"}, {"2027-01-10", "én"}, {"2027-01-11", "én"}, {"2027-01-20", "án"},
                 {"2027-01-21", "én"}, {"2027-01-26", "án"}, {"2027-01-27", "én"}, {"2027-01-30", "án"},
                 {"2027-01-31", "én"}})
            QTest::newRow(d) << D(d) << QStringLiteral("%1-%2").arg(D(d).toString(QStringLiteral("yyyy.MM.dd")),
                                                                   QString::fromUtf8(r));
    }
    void datum() {
        QFETCH(QDate, nap);
        QFETCH(QString, vart);
        QCOMPARE(DatumNapon(nap), vart);
    }

    void figyelmeztetes_data() {
        QTest::addColumn<QString>("kassza");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<int>("tizedes");
        QTest::addColumn<QString>("penznem");
        QTest::addColumn<QString>("vart");
        // HUF is shown as "Ft", thousands are split by a space, and the minus sign is "−", not a
        // hyphen.
        QTest::newRow("forint") << "Bankszámla" << -12000.0 << 0 << "HUF"
                                << "A Bankszámla egyenlege 2027.01.05-én várhatóan −12 000 Ft lesz.";
        // A name starting with a vowel takes "Az", and the lower-case "eur" is shown as "EUR". The
        // amount is built with OsszegSzoveg, so the row follows that function's formatting.
        QTest::newRow("magánhangzó, euró") << "Euró" << 15.5 << 2 << "eur"
                                           << QStringLiteral("Az Euró egyenlege 2027.01.05-én várhatóan ") +
                                                  OsszegSzoveg(15.5, 2) + QStringLiteral(" EUR lesz.");
    }
    void figyelmeztetes() {
        QFETCH(QString, kassza);
        QFETCH(double, osszeg);
        QFETCH(int, tizedes);
        QFETCH(QString, penznem);
        QFETCH(QString, vart);
        QCOMPARE(ElorejelzesFigyelmeztetes(kassza, D("2027-01-05"), osszeg, tizedes, penznem), vart);
    }
};

// Runs without a QApplication, since this test opens no window.
QTEST_GUILESS_MAIN(TstElorejelzes)
#include "tst_elorejelzes.moc"
