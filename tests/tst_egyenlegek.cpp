// Every balance at a glance on the sample book: each box's balance at a date agrees with its opening
// amount plus its rows, a transfer moves money between two boxes without changing the currency's
// total, and the currencies are totalled apart with the main one first.
#include <QtTest>

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "core/egyenleg.h"
#include "core/egyenlegek.h"
#include "core/mintaadat.h"
#include "core/penznemek.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Connection name the sample database is opened under and closed with.
const QString Kapcsolat = QStringLiteral("tst_egyenlegek");
// Income or spending, written here apart from the program's own definition: neither one row of a
// transfer whose other row is there, nor a row of the loan types the settings name.
const QString Rendes = QStringLiteral(
    "NOT (t.atvezetes IS NOT NULL AND t.atvezetes IN (SELECT tallerkert FROM tallerkert)) AND t.kasszatip "
    "NOT IN (SELECT coalesce(kasszatip_ki, -1) FROM beallit UNION SELECT coalesce(kasszatip_vissza, -1) "
    "FROM beallit)");
// A fixed "today" passed as the current date, so the results do not depend on the clock. The
// sample data in `init` is built up to the end of the same month.
const QDate Ma(2024, 6, 20);
} // namespace

class TstEgyenlegek : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    QSqlDatabase m_db;
    int m_szam = 0;

    // The opening amount plus every row up to the day, summed independently of the chain.
    double Kezzel(int kassza, const QDate &nap) {
        QSqlQuery q =
            SqlFuttat(m_db,
                      QStringLiteral("SELECT k.nyito + coalesce((SELECT SUM(osszeg) FROM tallerkert t "
                                     "WHERE t.kassza = k.kassza AND t.datum <= ?), 0) "
                                     "FROM kassza k WHERE k.kassza = ?"),
                      {nap.toString(Qt::ISODate), kassza});
        return q.next() ? q.value(0).toDouble() : qQNaN();
    }

    // Returns a default-constructed balance when no box has the name, so a missing box shows up as
    // wrong values in the checks.
    KasszaEgyenleg Keres(const QList<KasszaEgyenleg> &l, const QString &nev) {
        for (const KasszaEgyenleg &k : l)
            if (k.nev == nev)
                return k;
        return {};
    }

private slots:
    void init() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/minta%1").arg(++m_szam);
        QString hiba;
        // Each test gets its own freshly generated sample folder, so a transfer saved by one test
        // never reaches another.
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
    }

    void cleanup() {
        // The handle is released before the connection is closed.
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    void lancokkalEgyezik_data() {
        QTest::addColumn<QDate>("nap");
        // One date before all rows, one in the middle, today, and one after all rows, so the
        // balance at a date is checked at both ends of the data.
        QTest::newRow("before every row") << QDate(2000, 1, 1);
        QTest::newRow("in the middle") << QDate(2024, 1, 17);
        QTest::newRow("today") << Ma;
        QTest::newRow("after every row") << QDate(2030, 1, 1);
    }

    void lancokkalEgyezik() {
        QFETCH(QDate, nap);
        const QList<KasszaEgyenleg> l = KasszaEgyenlegek(m_db, nap, Ma);
        // The sample book has four boxes.
        QCOMPARE(l.size(), 4);
        for (const KasszaEgyenleg &k : l) {
            // Half a cent of tolerance absorbs floating-point differences between summing in SQL
            // and following the chain. `datumra` is checked at the chosen day and `most` at today.
            QVERIFY2(std::fabs(k.datumra - Kezzel(k.kassza, nap)) < 0.005, qPrintable(k.nev));
            QVERIFY2(std::fabs(k.most - Kezzel(k.kassza, Ma)) < 0.005, qPrintable(k.nev));
        }
        QCOMPARE(Keres(l, QStringLiteral("Euró számla")).penznem, QStringLiteral("EUR"));
        QCOMPARE(Keres(l, QStringLiteral("Bankszámla")).penznem, QStringLiteral("HUF"));
    }

    // A transfer moves the balances of two boxes; the month's income and expense stay.
    void atvezetesUtan() {
        const QList<KasszaEgyenleg> elotte = KasszaEgyenlegek(m_db, Ma, Ma);
        Atvezetes a;
        a.honnan = Keres(elotte, QStringLiteral("Bankszámla")).kassza;
        a.hova = Keres(elotte, QStringLiteral("Tállérkert")).kassza;
        a.datum = Ma;
        // 60000 leaves Bankszámla and arrives in Tállérkert on today's date.
        a.osszeg = 60000;
        AtvezetesMent(m_db, a);
        const QList<KasszaEgyenleg> utana = KasszaEgyenlegek(m_db, Ma, Ma);
        for (const QString &nev : {QStringLiteral("Bankszámla"), QStringLiteral("Tállérkert")}) {
            const double elojel = nev == QStringLiteral("Bankszámla") ? -1 : 1;
            QCOMPARE(Keres(utana, nev).most, Keres(elotte, nev).most + elojel * 60000);
            // Income and expense stay the same, so neither row of the transfer is counted as
            // income or spending.
            QCOMPARE(Keres(utana, nev).bevetel, Keres(elotte, nev).bevetel);
            QCOMPARE(Keres(utana, nev).kiadas, Keres(elotte, nev).kiadas);
        }
        // The HUF total stays the same, because the money only moved between boxes of that
        // currency.
        QCOMPARE(PenznemOsszegek(utana, QStringLiteral("HUF")).first().most,
                 PenznemOsszegek(elotte, QStringLiteral("HUF")).first().most);
    }

    void penznemenkent_data() {
        QTest::addColumn<QString>("fo");
        QTest::addColumn<QStringList>("sorrend");
        QTest::newRow("forint first") << "HUF" << QStringList{"HUF", "EUR"};
        // The main currency is given in lower case, yet it still comes first and is reported as
        // "EUR".
        QTest::newRow("euro as the main currency") << "eur" << QStringList{"EUR", "HUF"};
    }

    void penznemenkent() {
        QFETCH(QString, fo);
        QFETCH(QStringList, sorrend);
        const QList<KasszaEgyenleg> l = KasszaEgyenlegek(m_db, Ma, Ma);
        const QList<PenznemOsszeg> p = PenznemOsszegek(l, fo);
        QStringList kodok;
        for (const PenznemOsszeg &o : p)
            kodok << o.penznem;
        QCOMPARE(kodok, sorrend);
        // Each currency's total must equal the sum of its own boxes' current balances.
        for (const PenznemOsszeg &o : p) {
            double most = 0;
            for (const KasszaEgyenleg &k : l)
                if (k.penznem == o.penznem)
                    most += k.most;
            QCOMPARE(o.most, most);
        }
        // The euro total carries two decimals.
        QCOMPARE(p[kodok.indexOf(QStringLiteral("EUR"))].tizedes, 2);
    }

    // A box's amount with its decimals and currency.
    void egyenlegSzoveg_data() {
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<int>("tizedes");
        QTest::addColumn<QString>("penznem");
        QTest::addColumn<QString>("vart");
        // A space groups thousands; the decimal mark set below separates the cents; a lower-case
        // code is upper-cased; an empty code prints as HUF.
        QTest::newRow("forint") << 73350.0 << 0 << "HUF"
                                << "73 350 HUF";
        QTest::newRow("euro with cents") << 1234.5 << 2 << "EUR"
                                         << "1 234,50 EUR";
        QTest::newRow("negative") << -60000.0 << 0 << "huf"
                                  << "-60 000 HUF";
        QTest::newRow("no currency counts as HUF") << 0.0 << 0 << ""
                                                   << "0 HUF";
    }
    void egyenlegSzoveg() {
        QFETCH(double, osszeg);
        QFETCH(int, tizedes);
        QFETCH(QString, penznem);
        QFETCH(QString, vart);
        // The decimal mark is set only for this call. It is reset with an empty QChar before the
        // comparison, so a failing comparison cannot leave it set for later tests.
        TizedesJelBeallit(QLatin1Char(','));
        const QString s = EgyenlegSzoveg(osszeg, tizedes, penznem);
        TizedesJelBeallit(QChar());
        QCOMPARE(s, vart);
    }

    // Income and expense of every box per currency: each currency's figures are its own boxes' rows
    // (summed here independently), transfers left out, the main currency first.
    void penznemMozgasok_data() {
        QTest::addColumn<QString>("fo");
        // 0 means every row, 1 income types (multiplier 1) and 2 expense types (multiplier -1),
        // matching the filter rebuilt below.
        QTest::addColumn<int>("valtozat");
        QTest::addColumn<QStringList>("sorrend");
        QTest::newRow("every row, forint first") << "HUF" << 0 << QStringList{"HUF", "EUR"};
        QTest::newRow("every row, euro first") << "EUR" << 0 << QStringList{"EUR", "HUF"};
        // The euro box has no income, so EUR is left out entirely even though it is the main
        // currency.
        QTest::newRow("income (the euro box has none)") << "EUR" << 1 << QStringList{"HUF"};
        QTest::newRow("expense, euro first") << "eur" << 2 << QStringList{"EUR", "HUF"};
    }
    void penznemMozgasok() {
        QFETCH(QString, fo);
        QFETCH(int, valtozat);
        QFETCH(QStringList, sorrend);
        // A transfer in the range: it must not show as income or expense.
        Atvezetes a;
        a.honnan = Keres(KasszaEgyenlegek(m_db, Ma, Ma), QStringLiteral("Bankszámla")).kassza;
        a.hova = Keres(KasszaEgyenlegek(m_db, Ma, Ma), QStringLiteral("Tállérkert")).kassza;
        a.datum = QDate(2024, 3, 10);
        a.osszeg = 60000;
        AtvezetesMent(m_db, a);
        const QDate tol(2024, 1, 1), ig(2024, 6, 30);
        const QList<PenznemMozgas> l = PenznemMozgasok(m_db, valtozat, tol, ig, fo);
        QStringList kodok;
        for (const PenznemMozgas &m : l)
            kodok << m.penznem;
        QCOMPARE(kodok, sorrend);
        // Rebuilds the chosen row type as a filter on the type's multiplier.
        const QString szorzo = valtozat == 1   ? QStringLiteral(" AND tp.szorzo = 1")
                               : valtozat == 2 ? QStringLiteral(" AND tp.szorzo = -1")
                                               : QString();
        for (const PenznemMozgas &m : l) {
            QSqlQuery q = SqlFuttat(
                m_db,
                QStringLiteral(
                    "SELECT coalesce(SUM(t.bevetel), 0), coalesce(SUM(t.kiadas), 0) FROM tallerkert t "
                    "JOIN kasszatip tp ON tp.kasszatip = t.kasszatip JOIN kassza k ON k.kassza = "
                    "t.kassza WHERE t.datum BETWEEN ? AND ? AND ") +
                    Rendes + QStringLiteral(" AND coalesce(k.penznem, 'HUF') = ?") + szorzo,
                {tol, ig, m.penznem});
            QVERIFY(q.next());
            QVERIFY2(std::fabs(m.bevetel - q.value(0).toDouble()) < 0.005, qPrintable(m.penznem));
            QVERIFY2(std::fabs(m.kiadas - q.value(1).toDouble()) < 0.005, qPrintable(m.penznem));
            // No currency is listed with both figures at zero.
            QVERIFY2(m.bevetel != 0 || m.kiadas != 0, qPrintable(m.penznem));
            QCOMPARE(m.tizedes, m.penznem == QLatin1String("EUR") ? 2 : 0);
        }
    }

    // The period summary of every box: one row per currency and period, the main currency's periods
    // first; its change is that of the currency's boxes, its income and spending leave out the transfers
    // and loans, which have a figure of their own.
    void idoszakPenznemenkent_data() {
        QTest::addColumn<QString>("fo");
        QTest::newRow("forint first") << "HUF";
        QTest::newRow("euro first") << "EUR";
    }
    void idoszakPenznemenkent() {
        QFETCH(QString, fo);
        Atvezetes a;
        a.honnan = Keres(KasszaEgyenlegek(m_db, Ma, Ma), QStringLiteral("Bankszámla")).kassza;
        a.hova = Keres(KasszaEgyenlegek(m_db, Ma, Ma), QStringLiteral("Tállérkert")).kassza;
        a.datum = QDate(2024, 3, 10);
        a.osszeg = 60000;
        AtvezetesMent(m_db, a);
        QSqlQuery q(m_db);
        // The statement comes as a list of lines joined with spaces. The periods are yyyyMM
        // bounds, and `:fopenznem` names the main currency.
        QVERIFY(q.prepare(IdoszakPenznemenkentSql().join(QLatin1Char(' '))));
        q.bindValue(QStringLiteral(":pido1"), QStringLiteral("202401"));
        q.bindValue(QStringLiteral(":pido2"), QStringLiteral("202406"));
        q.bindValue(QStringLiteral(":fopenznem"), fo);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList sorok;
        while (q.next()) {
            const QString p = q.value(QStringLiteral("penznem")).toString();
            const QString ido = q.value(QStringLiteral("idoszak")).toString();
            sorok << p + QLatin1Char(' ') + ido;
            QCOMPARE(q.value(QStringLiteral("penznem_cim")).toString(), QStringLiteral("Pénznem: ") + p);
            QSqlQuery e = SqlFuttat(
                m_db,
                QStringLiteral("SELECT coalesce(SUM(t.osszeg), 0), coalesce(SUM(CASE WHEN %1 THEN t.bevetel "
                               "END), 0), coalesce(SUM(CASE WHEN %1 THEN t.kiadas END), 0), "
                               "coalesce(SUM(CASE WHEN NOT (%1) THEN t.osszeg END), 0) FROM tallerkert t "
                               "JOIN kassza k ON k.kassza = t.kassza WHERE t.idoszak = ? AND "
                               "coalesce(k.penznem, 'HUF') = ?")
                    .arg(Rendes),
                {ido, p});
            QVERIFY(e.next());
            // The change of the boxes, of which income, spending, and the transfers and loans.
            for (int i = 0; i < 4; ++i)
                QVERIFY2(std::fabs(q.value(QStringList{"osszeg", "bevetel", "kiadas", "kulon"}[i]).toDouble() -
                                   e.value(i).toDouble()) < 0.005,
                         qPrintable(sorok.last()));
        }
        // Every currency's periods with rows, the main one's first and each in order.
        const QString masik = fo == QLatin1String("HUF") ? QStringLiteral("EUR") : QStringLiteral("HUF");
        QStringList vart;
        for (const QString &p : {fo, masik}) {
            QSqlQuery i = SqlFuttat(
                m_db,
                QStringLiteral("SELECT DISTINCT t.idoszak FROM tallerkert t JOIN kassza k ON "
                               "k.kassza = t.kassza WHERE t.idoszak BETWEEN '202401' AND "
                               "'202406' AND coalesce(k.penznem, 'HUF') = ? "
                               "ORDER BY 1"),
                {p});
            while (i.next())
                vart << p + QLatin1Char(' ') + i.value(0).toString();
        }
        // Six months fit between the bounds, so more than six rows proves both currencies
        // contributed periods.
        QVERIFY(vart.size() > 6); // both currencies have rows
        QCOMPARE(sorok, vart);
    }

    void uresKassza() {
        // A box with no rows and no currency.
        QVERIFY(TesztSql(m_db, QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) "
                                              "VALUES ('Persely', 1234, 0, NULL)")));
        const KasszaEgyenleg k = Keres(KasszaEgyenlegek(m_db, Ma, Ma), QStringLiteral("Persely"));
        // Without rows, both the current balance and the balance at the date equal the opening
        // amount, and the missing currency counts as HUF.
        QCOMPARE(k.most, 1234.0);
        QCOMPARE(k.datumra, 1234.0);
        QCOMPARE(k.penznem, QStringLiteral("HUF"));
    }
};

QTEST_GUILESS_MAIN(TstEgyenlegek)
#include "tst_egyenlegek.moc"
