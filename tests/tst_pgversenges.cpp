// Two computers on one book: what one of them writes while the other's action is under way. The second
// computer is another process (tests/pgiro) on the same book; the server rows need TK_PG_URI (CTest's
// fixture starts a private server, tests/pgszerver.sh).
#include <QtTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>

#include "core/csekklogika.h"
#include "core/tartozaslogika.h"
#include "core/visszavonas.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/konyv.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "shared/szerverseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_pgversenges");
} // namespace

class TstPgVersenges : public QObject {
    Q_OBJECT

    TesztKornyezet m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tk_verseng")};

    QSqlDatabase UjKonyv(const QString &motor, QString *nev) {
        return m_konyvek.UjKonyv(motor, m_env.Gyoker(), Kapcsolat, nev);
    }

    // The other computer's command, run to its end.
    static void MasikGep(const QStringList &argumentumok, int kilepes, QString *hiba = nullptr) {
        QProcess p;
        p.start(QStringLiteral(TK_PGIRO_PROGRAM), argumentumok);
        QVERIFY(p.waitForFinished(120000));
        const QString e = QString::fromUtf8(p.readAllStandardError()).trimmed();
        QVERIFY2(p.exitCode() == kilepes, qPrintable(e));
        if (hiba)
            *hiba = e;
    }

    // Waits until a session of the book's database waits for a lock (the other computer reached the row
    // this one holds); false after 20 s.
    static bool ZarraVar(const QString &adatbazis) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (TesztErtek(TesztSzerverAdmin(),
                           QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' "
                                          "AND wait_event_type = 'Lock'")
                               .arg(adatbazis))
                    .toInt() > 0)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    static QString AdatbazisNev(const QSqlDatabase &db) {
        return TesztErtek(db, QStringLiteral("SELECT current_database()")).toString();
    }

private slots:
    void cleanup() { AdatbazisBezar(Kapcsolat); }
    void cleanupTestCase() {
        AdatbazisBezar(Kapcsolat);
        m_konyvek.Torol();
    }

    // An action owns the rows it wrote: while it imports into "Bankszámla", another computer posts into
    // "Tállérkert" (keys handed out between the action's own). The action's caption counts its own rows,
    // and undoing it deletes them and nothing of the other computer's; a redo brings them back.
    void sajatSorok_data() { MotorokAdat(); }
    void sajatSorok() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QString nev;
        QSqlDatabase db = UjKonyv(motor, &nev);
        QVERIFY(db.isValid());
        const bool szerver = motor == QLatin1String("postgresql");
        QVERIFY(TesztSql(db, QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) "
                                            "VALUES ('Bankszámla', 0, 0, 'HUF')")));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT max(kassza) FROM kassza")).toInt(), 2);
        const auto sorok = [](int tol, int darab) {
            QList<FokonyviTetel> l;
            for (int i = tol; i < tol + darab; ++i)
                l << TesztTetel(QDate(2024, 1, 1).addDays(i % 60).toString(Qt::ISODate), 1000 + i,
                                QStringLiteral("bank %1").arg(i), 2);
            return l;
        };
        constexpr int Fel = 600;
        constexpr int Masik = 30;
        ElozmenyTorol(db);
        Rogzitve(db, QStringLiteral("import"), QStringLiteral("aImport"), {}, [&] {
            TetelekIr(db, sorok(0, Fel));
            if (szerver)
                MasikGep({nev, QString::number(Masik), QStringLiteral("B")}, 0);
            TetelekIr(db, sorok(Fel, Fel));
            return 0;
        });
        const int masik = szerver ? Masik : 0;
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 1")).toInt(),
                 masik);
        if (szerver) // the other computer's keys lie among the action's own
            QVERIFY(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 2 AND "
                                                  "tallerkert > (SELECT min(tallerkert) FROM tallerkert "
                                                  "WHERE kassza = 1)"))
                        .toInt() == Fel);
        Elozmeny &e = ElozmenyAdatbazis(db);
        QVERIFY(e.KovetkezoVisszavonas());
        QCOMPARE(e.KovetkezoVisszavonas()->Felirat(), QStringLiteral("import – %1 tétel").arg(2 * Fel));
        const QString masikSorai = TablaLenyomat(db, QStringLiteral("tallerkert"));

        e.Visszavon(db);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 2")).toInt(), 0);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 1")).toInt(),
                 masik);
        QCOMPARE(EgyenlegUjraszamol(db, 1), 0);

        e.Ujra(db);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 2")).toInt(),
                 2 * Fel);
        QCOMPARE(TablaLenyomat(db, QStringLiteral("tallerkert")), masikSorai);
        QCOMPARE(EgyenlegUjraszamol(db, 2), 0);
    }

    // Two computers repay one loan of 1 000 at once. The first one's repayment of 600 is written but not
    // yet committed when the second one's action begins: the second waits for the loan's row and is then
    // refused as on a folder (the remainder it saw has changed, or the amount is now more than what is
    // left), and nothing of it is written. A slip paid by two computers is paid once.
    void egyidejuTorlesztes_data() {
        QTest::addColumn<QStringList>("masodik"); // the second computer's command after the book's name
        QTest::addColumn<QString>("uzenet");
        QTest::newRow("törlesztés, a látott maradékkal")
            << QStringList{QStringLiteral("torleszt"), QStringLiteral("%1"), QStringLiteral("600"),
                           QStringLiteral("1000")}
            << TartozasKozbenValtozott;
        QTest::newRow("törlesztés")
            << QStringList{QStringLiteral("torleszt"), QStringLiteral("%1"), QStringLiteral("600")}
            << TorlesztesHiba(600, 400);
        QTest::newRow("megadás, a látott maradékkal")
            << QStringList{QStringLiteral("megad"), QStringLiteral("%1"), QStringLiteral("1000")}
            << TartozasKozbenValtozott;
        QTest::newRow("csekk") << QStringList{QStringLiteral("csekk"), QStringLiteral("%2"),
                                              QStringLiteral("600")}
                               << CsekkKozbenKifizetve;
    }
    void egyidejuTorlesztes() {
        QFETCH(QStringList, masodik);
        QFETCH(QString, uzenet);
        SZERVER_KELL(QStringLiteral("postgresql"));
        QString nev;
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"), &nev);
        QVERIFY(db.isValid());
        UjKolcson k;
        k.ugyfelNev = QStringLiteral("Béla");
        k.datum = QDate(2024, 2, 1);
        k.osszeg = 1000;
        int tartozik = 0;
        KolcsonRogzit(db, k, 0, 1, k.datum, &tartozik);
        QVERIFY(TesztSql(db, QStringLiteral("INSERT INTO csekk (csekk_nev, kellgen, nap_hatid, osszeg) "
                                            "VALUES ('Villany', 'I', 10, 600)")));
        CsekkGeneral(db, QStringLiteral("202403"));
        const int csekk = TesztErtek(db, QStringLiteral("SELECT max(csekkfizet) FROM csekkfizet")).toInt();
        QVERIFY(csekk > 0);
        const bool csekkes = masodik.first() == QLatin1String("csekk");

        QProcess p;
        {
            Tranzakcio elso(db);
            if (csekkes)
                CsekkKifizet(db, csekk, QDate(2024, 3, 1), 600, CsekkKonyveles{1, 0, QStringLiteral("Csekk")});
            else
                TorlesztesRogzit(db, tartozik, 600, 0, 1, QDate(2024, 3, 1), 1000);
            QStringList a{nev};
            for (const QString &s : std::as_const(masodik))
                a << QString(s).replace(QLatin1String("%1"), QString::number(tartozik))
                         .replace(QLatin1String("%2"), QString::number(csekk));
            p.start(QStringLiteral(TK_PGIRO_PROGRAM), a);
            QVERIFY(p.waitForStarted());
            QVERIFY2(ZarraVar(AdatbazisNev(db)), "a második gép nem várt a sorra");
            elso.Commit();
        }
        QVERIFY(p.waitForFinished(60000));
        const QString hiba = QString::fromUtf8(p.readAllStandardError()).trimmed();
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(hiba, uzenet);
        // One repayment (or one payment) and its ledger row; the loan's remainder is 400.
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 2);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM torleszt")).toInt(), csekkes ? 0 : 1);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT marad FROM tartozik")).toDouble(), csekkes ? 1000. : 400.);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT torlesztve FROM tartozik")).toDouble(),
                 csekkes ? 0. : 600.);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT zaro FROM tallerkert ORDER BY datum DESC, tallerkert DESC "
                                               "LIMIT 1"))
                     .toDouble(),
                 csekkes ? -1600. : -400.);
        QCOMPARE(EgyenlegUjraszamol(db, 1), 0);
    }

    // A server book copied into a folder by a process killed at several points of the copy: the target is
    // either not there or the whole book, and the next copy into it succeeds; the work folders of the
    // killed copies go with it.
    void masolasMegszakitva() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QString nev;
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"), &nev);
        QVERIFY(db.isValid());
        constexpr int Sorok = 5000;
        QVERIFY(TesztSql(db, QStringLiteral("INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, szoveg, "
                                            "bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev, nyito, zaro) "
                                            "SELECT DATE '2020-01-01' + i % 1000, '202001', 0, i, 'sor ' || i, i, "
                                            "0, 1, '', '', 0, 0 FROM generate_series(1, %1) i")
                                 .arg(Sorok)));
        db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        const QString szulo = m_env.Gyoker() + QStringLiteral("/masolatok");
        const QString cel = szulo + QStringLiteral("/Konyv");
        const auto teljes = [&] {
            int n = -1;
            {
                QString h;
                const QSqlDatabase m = KonyvMegnyit(cel, QStringLiteral("tst_masolat"), &h);
                if (m.isValid())
                    n = TesztErtek(m, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt();
            }
            AdatbazisBezar(QStringLiteral("tst_masolat"));
            return n == Sorok;
        };
        QElapsedTimer ido;
        ido.start();
        MasikGep({nev, QStringLiteral("masol"), cel}, 0);
        const qint64 egesz = ido.elapsed();
        QVERIFY(teljes());
        QVERIFY(QDir(cel).removeRecursively());
        int felbeszakadt = 0;
        for (const double resz : {0.2, 0.5, 0.8}) {
            QProcess p;
            p.start(QStringLiteral(TK_PGIRO_PROGRAM), {nev, QStringLiteral("masol"), cel});
            QVERIFY(p.waitForStarted());
            if (!p.waitForFinished(int(resz * egesz))) {
                p.kill();
                p.waitForFinished();
                ++felbeszakadt;
            }
            const bool van = QFileInfo::exists(cel);
            QVERIFY2(!van || teljes(), qPrintable(QStringLiteral("félbehagyott másolat %1-nél").arg(resz)));
            if (van)
                QVERIFY(QDir(cel).removeRecursively());
        }
        QVERIFY(felbeszakadt > 0);
        MasikGep({nev, QStringLiteral("masol"), cel}, 0);
        QVERIFY(teljes());
        QCOMPARE(QDir(szulo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Konyv")});
    }

    // The server goes away between two actions and comes back: a restart is not seen at all (the next
    // posting and the next reading open the connection again); while the server is stopped every action is
    // refused with the Hungarian message, writes nothing, and tries again; once it is back the next action
    // works, and the ledger listens for the other computers' writes as before. A private server of the
    // test's own, stopped and started by it.
    void ujrakapcsolodas() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        const QString mappa = QStringLiteral("/tmp/tkpg-ujra-%1").arg(QCoreApplication::applicationPid());
        const auto szerver = [&](const QString &muvelet) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QStringLiteral("bash"), {QStringLiteral(TK_PGSZERVER_SH), muvelet, mappa});
            return p.waitForFinished(120000) && p.exitCode() == 0;
        };
        QVERIFY(szerver(QStringLiteral("start")));
        const auto vege = qScopeGuard([&] {
            AdatbazisBezar(Kapcsolat);
            szerver(QStringLiteral("stop"));
        });
        const QString uri = QStringLiteral("postgresql:///postgres?host=%1&user=postgres").arg(mappa);
        QString hiba;
        QVERIFY2(KonyvLetrehoz(uri, &hiba), qPrintable(hiba));
        QSqlDatabase db = KonyvMegnyit(uri, Kapcsolat, &hiba);
        QVERIFY2(db.isValid(), qPrintable(hiba));
        QVERIFY(db.driver()->subscribeToNotification(QLatin1String(FokonyvCsatorna)));
        const auto sorok = [&] { return SqlFuttat(db, QStringLiteral("SELECT count(*) FROM tallerkert")); };
        TetelMent(db, TesztTetel(QStringLiteral("2024-01-01"), 100, QStringLiteral("a")));

        // A restart between two actions: unseen by a posting and by a reading.
        QVERIFY(szerver(QStringLiteral("leall")) && szerver(QStringLiteral("indul")));
        TetelMent(db, TesztTetel(QStringLiteral("2024-01-02"), -30, QStringLiteral("b")));
        QVERIFY(szerver(QStringLiteral("leall")) && szerver(QStringLiteral("indul")));
        {
            QSqlQuery q = sorok();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2);
        }

        // Stopped: every action is refused in Hungarian, again and again, never "nincs megnyitva".
        QVERIFY(szerver(QStringLiteral("leall")));
        for (int i = 0; i < 3; ++i) {
            try {
                TetelMent(db, TesztTetel(QStringLiteral("2024-01-03"), 5, QStringLiteral("c")));
                QFAIL("leállított kiszolgálón nem menthető tétel");
            } catch (const AdatbazisHiba &h) {
                QVERIFY2(h.Uzenet().startsWith(QStringLiteral("A kiszolgáló nem érhető el; újrapróbálom…")),
                         qPrintable(h.Uzenet()));
            }
            try {
                sorok();
                QFAIL("leállított kiszolgálóról nem olvasható");
            } catch (const AdatbazisHiba &h) {
                QVERIFY2(h.Uzenet().startsWith(SzerverUjraproba), qPrintable(h.Uzenet()));
            }
            try {
                TkLekerdezes q(db);
                q.SQL << QStringLiteral("SELECT szoveg FROM tallerkert");
                q.Open();
                QFAIL("leállított kiszolgálóról nem nyitható meg a főkönyv");
            } catch (const AdatbazisHiba &h) {
                QVERIFY2(h.Uzenet().startsWith(SzerverUjraproba), qPrintable(h.Uzenet()));
            }
        }

        // Back again: the next action works on a new connection, still listening.
        QVERIFY(szerver(QStringLiteral("indul")));
        TetelMent(db, TesztTetel(QStringLiteral("2024-01-04"), 1, QStringLiteral("d")));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT string_agg(szoveg || ':' || zaro, ' ' ORDER BY datum) "
                                               "FROM tallerkert"))
                     .toString(),
                 QStringLiteral("a:100 b:70 d:71"));
        QVERIFY(db.driver()->subscribedToNotifications().contains(QLatin1String(FokonyvCsatorna)));
    }
};

QTEST_GUILESS_MAIN(TstPgVersenges)
#include "tst_pgversenges.moc"
