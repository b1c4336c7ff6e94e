// One meaning of income and spending on the sample book (it has transfers between the boxes, money lent
// and paid back) plus a transfer row whose pair is gone: the kind of every row, the footer's sums, the
// "Egyenlegek" month, the charts, the budget and the per-currency movements, each against sums made
// here row by row from the ledger and the settings.
#include <QtTest>

#include <QSet>
#include <QSqlQuery>
#include <cmath>

#include "core/beall.h"
#include "core/egyenlegek.h"
#include "core/grafikonadat.h"
#include "core/koltsegkeret.h"
#include "core/mintaadat.h"
#include "core/penzmozgas.h"
#include "core/penznemek.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_penzmozgas");
const QDate Ma(2024, 6, 20);

struct Sor {
    qint64 kulcs = 0;
    int kassza = 0, tipus = 0;
    QString idoszak, penznem;
    double osszeg = 0, bevetel = 0, kiadas = 0;
    int fajta = 0; // 0 ordinary, 1 transfer, 2 loan
};

struct Osszeg {
    double bev = 0, kiad = 0, kulon = 0, valtozas = 0;
};
} // namespace

class TstPenzmozgas : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    QSqlDatabase m_db;
    QList<Sor> m_sorok;
    qint64 m_fel = 0; // the row whose pair is gone

    // Every row classified here: a transfer has a pair that exists, a loan has a type of the settings.
    void Beolvas() {
        m_sorok.clear();
        QSet<qint64> kulcsok;
        QHash<qint64, qint64> par;
        QSqlQuery b = SqlFuttat(m_db, QStringLiteral("SELECT kasszatip_ki, kasszatip_vissza FROM beallit "
                                                     "ORDER BY beallit LIMIT 1"));
        QVERIFY(b.next());
        const QSet<int> kolcson{b.value(0).toInt(), b.value(1).toInt()};
        QSqlQuery q = SqlFuttat(
            m_db, QStringLiteral("SELECT t.tallerkert, t.kassza, t.kasszatip, t.idoszak, t.osszeg, t.bevetel, "
                                 "t.kiadas, t.atvezetes, upper(coalesce(nullif(trim(k.penznem), ''), 'HUF')) "
                                 "FROM tallerkert t LEFT JOIN kassza k ON k.kassza = t.kassza"));
        while (q.next()) {
            Sor s;
            s.kulcs = q.value(0).toLongLong();
            s.kassza = q.value(1).toInt();
            s.tipus = q.value(2).toInt();
            s.idoszak = q.value(3).toString();
            s.osszeg = NullFloat(q.value(4));
            s.bevetel = NullFloat(q.value(5));
            s.kiadas = NullFloat(q.value(6));
            s.penznem = q.value(8).toString();
            if (!q.value(7).isNull())
                par.insert(s.kulcs, q.value(7).toLongLong());
            s.fajta = kolcson.contains(s.tipus) ? 2 : 0;
            kulcsok.insert(s.kulcs);
            m_sorok.append(s);
        }
        for (Sor &s : m_sorok)
            if (par.contains(s.kulcs) && kulcsok.contains(par.value(s.kulcs)))
                s.fajta = 1;
    }

    template <typename F> Osszeg Szamol(F kell) const {
        Osszeg o;
        for (const Sor &s : m_sorok) {
            if (!kell(s))
                continue;
            if (s.fajta == 0) {
                o.bev += s.bevetel;
                o.kiad += s.kiadas;
            } else {
                o.kulon += s.bevetel + s.kiadas;
            }
            o.valtozas += s.osszeg;
        }
        return o;
    }

    int Tipus(const QString &nev) {
        QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev = ?"),
                                {nev});
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void initTestCase() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/minta");
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        // A transfer row whose pair was deleted outside the program: an ordinary expense.
        QSqlQuery k = SqlFuttat(m_db, QStringLiteral("SELECT MAX(tallerkert) + 1000 FROM tallerkert"));
        QVERIFY(k.next());
        m_fel = k.value(0).toLongLong();
        QVERIFY(TesztSql(m_db,
                         QStringLiteral("INSERT INTO tallerkert (tallerkert, datum, idoszak, kassza, kasszatip, "
                                        "kasszatip_nev, nyito, osszeg, zaro, bevetel, kiadas, atvezetes) VALUES "
                                        "(?, '2024-03-10', '202403', 1, ?, 'Élelmiszer', 0, -777, -777, 0, -777, ?)"),
                         {m_fel, Tipus(QStringLiteral("Élelmiszer")), m_fel + 1}));
        Beolvas();
    }

    void cleanupTestCase() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    // The kind of every row agrees with the classification here; the book has each kind.
    void fajta() {
        QHash<qint64, int> sql;
        QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT tallerkert, ") + MozgasFajtaKif() +
                                          QStringLiteral(" FROM tallerkert"));
        while (q.next())
            sql.insert(q.value(0).toLongLong(), q.value(1).toInt());
        int db[3] = {0, 0, 0};
        for (const Sor &s : std::as_const(m_sorok)) {
            QCOMPARE(sql.value(s.kulcs, -1), s.fajta);
            ++db[s.fajta];
        }
        QVERIFY(db[0] > 0);
        QVERIFY(db[1] >= 2);
        QVERIFY(db[2] >= 2);
        QCOMPARE(sql.value(m_fel), 0);
    }

    // The footer's three figures over a box (and a month of it) add up to the box's change.
    void osszegek_data() {
        QTest::addColumn<int>("kassza");
        QTest::addColumn<QString>("idoszak");
        for (int k = 1; k <= 4; ++k) {
            QTest::addRow("box %d", k) << k << QString();
            QTest::addRow("box %d, March", k) << k << QStringLiteral("202403");
        }
    }
    void osszegek() {
        QFETCH(int, kassza);
        QFETCH(QString, idoszak);
        QString felt = QStringLiteral("tallerkert.kassza = :k");
        QVariantHash p{{QStringLiteral("k"), kassza}};
        if (!idoszak.isEmpty()) {
            felt += QStringLiteral(" AND idoszak = :i");
            p.insert(QStringLiteral(":i"), idoszak);
        }
        const Osszeg v = Szamol([&](const Sor &s) {
            return s.kassza == kassza && (idoszak.isEmpty() || s.idoszak == idoszak);
        });
        const MozgasOsszeg m = MozgasOsszegek(m_db, felt, p);
        QCOMPARE(m.bevetel, v.bev);
        QCOMPARE(m.kiadas, v.kiad);
        QCOMPARE(m.Kulon(), v.kulon);
        QVERIFY(std::fabs(m.bevetel + m.kiadas + m.Kulon() - v.valtozas) < 0.005);
        // From the plain totals the ledger keeps with its keys: the same figures.
        const MozgasOsszeg b =
            MozgasOsszegekBol(m_db, m.bevetel + m.kulonBevetel, m.kiadas + m.kulonKiadas, felt, p);
        QCOMPARE(b.bevetel, m.bevetel);
        QCOMPARE(b.kiadas, m.kiadas);
        QCOMPARE(b.Kulon(), m.Kulon());
    }

    // "Egyenlegek": the month of the chosen date, without transfers and loans.
    void egyenlegek_data() {
        QTest::addColumn<QDate>("nap");
        QTest::newRow("a past month") << QDate(2024, 3, 15);
        QTest::newRow("this month") << Ma;
    }
    void egyenlegek() {
        QFETCH(QDate, nap);
        const QString ho = nap.toString(QStringLiteral("yyyyMM"));
        for (const KasszaEgyenleg &k : KasszaEgyenlegek(m_db, nap, Ma)) {
            const Osszeg v = Szamol([&](const Sor &s) { return s.kassza == k.kassza && s.idoszak == ho; });
            QCOMPARE(k.bevetel, v.bev);
            QCOMPARE(k.kiadas, v.kiad);
        }
    }

    // The charts: income and expense per period of the main currency's boxes; the expense pie has no
    // loan and no transfer.
    void grafikon() {
        const QString fo = FoPenznem();
        double bev = 0, kiad = 0;
        for (const BevKiadSor &s : BevKiadAdatok(m_db, QStringLiteral("202401"), QStringLiteral("202406"))) {
            bev += s.bevetel;
            kiad += s.kiadas;
        }
        const Osszeg v = Szamol([&](const Sor &s) {
            return s.penznem == fo && s.idoszak >= QLatin1String("202401") && s.idoszak <= QLatin1String("202406");
        });
        QVERIFY(std::fabs(bev - v.bev) < 0.005);
        QVERIFY(std::fabs(kiad - v.kiad) < 0.005);
        double torta = 0;
        for (const MegoszlasSor &s : MegoszlasAdatok(m_db, QStringLiteral("202401"), QStringLiteral("202406"), -1)) {
            QVERIFY2(s.nev != QLatin1String("Kölcsönbe adás") && !s.nev.startsWith(QLatin1String("Átvezetés")),
                     qPrintable(s.nev));
            torta += s.ertek;
        }
        // The half transfer is an ordinary expense: in the pie.
        QVERIFY(std::fabs(torta - v.kiad) < 0.005);
        const QList<PenznemMozgas> p = PenznemMozgasok(m_db, 0, QDate(2024, 1, 1), QDate(2024, 6, 30), fo);
        QVERIFY(!p.isEmpty());
        QCOMPARE(p.first().penznem, fo);
        QVERIFY(std::fabs(p.first().bevetel - v.bev) < 0.005);
        QVERIFY(std::fabs(p.first().kiadas - v.kiad) < 0.005);
    }

    // The budget's total covers the planned types; the spending of the others is a line of its own;
    // the loan types have no budget row.
    void keret() {
        const QString ho = QStringLiteral("202403");
        const int elelmiszer = Tipus(QStringLiteral("Élelmiszer")), rezsi = Tipus(QStringLiteral("Rezsi"));
        QVERIFY(elelmiszer > 0 && rezsi > 0);
        QCOMPARE(KeretBeallit(m_db, elelmiszer, ho, 50000.0), QString());
        QCOMPARE(KeretBeallit(m_db, rezsi, ho, 30000.0), QString());
        const QList<KeretSor> sorok = KeretHonapSorok(m_db, ho);
        const QString fo = FoPenznem();
        const auto kiadas = [&](auto kell) {
            double o = 0;
            for (const Sor &s : std::as_const(m_sorok))
                if (s.fajta == 0 && s.idoszak == ho && s.penznem == fo && kell(s.tipus))
                    o -= s.osszeg;
            return o;
        };
        QSet<int> keretTipusok;
        for (const KeretSor &s : sorok) {
            keretTipusok.insert(s.kasszatip);
            QVERIFY2(s.nev != QLatin1String("Kölcsönbe adás"), "a loan type has no plan row");
        }
        const KeretSor o = KeretOsszesit(sorok);
        QCOMPARE(o.terv.value_or(-1), 80000.0);
        QVERIFY(std::fabs(o.teny - kiadas([&](int t) { return t == elelmiszer || t == rezsi; })) < 0.005);
        const KeretSor n = KeretTervNelkul(sorok);
        QVERIFY(!n.terv);
        QVERIFY(std::fabs(n.teny - kiadas([&](int t) {
                              return t != elelmiszer && t != rezsi && keretTipusok.contains(t);
                          })) < 0.005);
        QVERIFY(n.teny > 0);
    }
};

QTEST_GUILESS_MAIN(TstPenzmozgas)
#include "tst_penzmozgas.moc"
