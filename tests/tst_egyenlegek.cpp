// Every balance at a glance on the sample book: each box's balance at a date agrees with its opening
// amount plus its rows, a transfer moves money between two boxes without changing the currency's
// total, and the currencies are totalled apart with the main one first.
#include <QtTest>

#include <QSqlQuery>
#include <cmath>

#include "core/egyenleg.h"
#include "core/egyenlegek.h"
#include "core/mintaadat.h"
#include "shared/adatbazis.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_egyenlegek");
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
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
    }

    void cleanup() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    void lancokkalEgyezik_data() {
        QTest::addColumn<QDate>("nap");
        QTest::newRow("before every row") << QDate(2000, 1, 1);
        QTest::newRow("in the middle") << QDate(2024, 1, 17);
        QTest::newRow("today") << Ma;
        QTest::newRow("after every row") << QDate(2030, 1, 1);
    }

    void lancokkalEgyezik() {
        QFETCH(QDate, nap);
        const QList<KasszaEgyenleg> l = KasszaEgyenlegek(m_db, nap, Ma);
        QCOMPARE(l.size(), 4);
        for (const KasszaEgyenleg &k : l) {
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
        a.osszeg = 60000;
        AtvezetesMent(m_db, a);
        const QList<KasszaEgyenleg> utana = KasszaEgyenlegek(m_db, Ma, Ma);
        for (const QString &nev : {QStringLiteral("Bankszámla"), QStringLiteral("Tállérkert")}) {
            const double elojel = nev == QStringLiteral("Bankszámla") ? -1 : 1;
            QCOMPARE(Keres(utana, nev).most, Keres(elotte, nev).most + elojel * 60000);
            QCOMPARE(Keres(utana, nev).bevetel, Keres(elotte, nev).bevetel);
            QCOMPARE(Keres(utana, nev).kiadas, Keres(elotte, nev).kiadas);
        }
        QCOMPARE(PenznemOsszegek(utana, QStringLiteral("HUF")).first().most,
                 PenznemOsszegek(elotte, QStringLiteral("HUF")).first().most);
    }

    void penznemenkent_data() {
        QTest::addColumn<QString>("fo");
        QTest::addColumn<QStringList>("sorrend");
        QTest::newRow("forint first") << "HUF" << QStringList{"HUF", "EUR"};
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
        for (const PenznemOsszeg &o : p) {
            double most = 0;
            for (const KasszaEgyenleg &k : l)
                if (k.penznem == o.penznem)
                    most += k.most;
            QCOMPARE(o.most, most);
        }
        QCOMPARE(p[kodok.indexOf(QStringLiteral("EUR"))].tizedes, 2);
    }

    void uresKassza() {
        QVERIFY(TesztSql(m_db, QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) "
                                              "VALUES ('Persely', 1234, 0, NULL)")));
        const KasszaEgyenleg k = Keres(KasszaEgyenlegek(m_db, Ma, Ma), QStringLiteral("Persely"));
        QCOMPARE(k.most, 1234.0);
        QCOMPARE(k.datumra, 1234.0);
        QCOMPARE(k.penznem, QStringLiteral("HUF"));
    }
};

QTEST_GUILESS_MAIN(TstEgyenlegek)
#include "tst_egyenlegek.moc"
