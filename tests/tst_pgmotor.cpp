// Where a server book could differ from a folder: the server's errors told in Hungarian with what to do (by
// their SQLSTATE or libpq's text; a user without rights on the book is told so), and the Hungarian order of
// names that differ only in letter case. The server rows need TK_PG_URI (CTest's fixture,
// tests/pgszerver.sh).
#include <QtTest>

#include <QSqlQuery>

#include "core/egyenleg.h"
#include "core/beall.h"
#include "core/sqlszerver.h"
#include "shared/adatbazis.h"
#include "shared/konyv.h"
#include "shared/sqlseged.h"
#include "shared/szerverseged.h"
#include "testsupport.h"

// Every test opens its books under the connection names tst_uzenet and tst_uzenet_jogtalan.
// cleanup closes both names after each test so that the next test starts with no connection left
// over under the same name.
class TstPgMotor : public QObject {
    Q_OBJECT

    TesztKornyezet m_env;
    // Creates and opens the test books for this class. cleanupTestCase calls Torol on it once,
    // after every test has run.
    TesztKonyvek m_konyvek{QStringLiteral("tk_uzenet")};

private slots:
    // Turns on rendszergazda for every test. szabadSqlCsakOlvas replaces jogok for a moment and
    // sets this flag back before its checks.
    void initTestCase() { Beall().jogok.rendszergazda = true; }
    void cleanup() {
        AdatbazisBezar(QStringLiteral("tst_uzenet"));
        AdatbazisBezar(QStringLiteral("tst_uzenet_jogtalan"));
    }
    void cleanupTestCase() {
        AdatbazisBezar(QStringLiteral("tst_uzenet"));
        AdatbazisBezar(QStringLiteral("tst_uzenet_jogtalan"));
        // The books are removed only after both connections are closed, so no open connection
        // still points at a book being deleted.
        m_konyvek.Torol();
    }

    void sqlstate_data() {
        QTest::addColumn<QString>("motor"); // the driver's text, SQLSTATE last as Qt's QPSQL gives it
        QTest::addColumn<QString>("eleje");  // the Hungarian message's beginning; empty: none
        // Each row's driver text ends with the SQLSTATE in parentheses, as QPSQL appends it. Here
        // 42501 must give the message about rights, even though the text also names the table.
        QTest::newRow("jogosultság") << "ERROR:  permission denied for table kassza\n(42501)"
                                     << "Nincs jogosultságod ehhez a művelethez";
        // The SQLSTATE follows a multi-line text with a HINT, so it is not on the first line.
        QTest::newRow("lemez") << "ERROR:  could not extend file \"base/16384/16390\": No space left on device\n"
                                  "HINT:  Check free disk space.\n(53100)"
                               << "Megtelt az adatbázis-kiszolgáló lemeze";
        QTest::newRow("túl sok kapcsolat") << "FATAL:  sorry, too many clients already(53300)"
                                           << "Az adatbázis-kiszolgáló túlterhelt";
        QTest::newRow("időkorlát") << "ERROR:  canceling statement due to statement timeout(57014)"
                                   << "A művelet túllépte az adatbázis-kiszolgáló időkorlátját";
        // A lock that cannot be taken (55P03) and a deadlock (40P01) lead to the same message
        // start.
        QTest::newRow("zár") << "ERROR:  could not obtain lock on row in relation \"kassza\"(55P03)"
                             << "Egy másik gép éppen ugyanazokat";
        QTest::newRow("holtpont") << "ERROR:  deadlock detected(40P01)" << "Egy másik gép éppen ugyanazokat";
        QTest::newRow("csak olvasható") << "ERROR:  cannot execute INSERT in a read-only transaction(25006)"
                                        << "Az adatbázis-kiszolgáló csak olvasásra";
        // Both an administrator shutdown (57P01) and a lost connection (08006) must start like
        // KapcsolatMegszakadtUzenet. Only its first 40 characters are compared, because the check
        // uses startsWith.
        QTest::newRow("a kiszolgáló leállt")
            << "FATAL:  terminating connection due to administrator command\n(57P01)"
            << KapcsolatMegszakadtUzenet.left(40);
        QTest::newRow("kapcsolat") << "could not receive data from server(08006)" << KapcsolatMegszakadtUzenet.left(40);
        // This libpq text carries no SQLSTATE, so its message is matched by the text alone.
        QTest::newRow("SSL") << "server does not support SSL, but SSL was required" << SzerverSslHiba.left(40);
        // A syntax error (42601) and an SQLite constraint text both expect an empty result: no
        // Hungarian message is made for them.
        QTest::newRow("más hiba") << "ERROR:  syntax error at or near \"x\"(42601)"
                                  << "";
        QTest::newRow("SQLite") << "UNIQUE constraint failed: kassza.kassza" << "";
    }
    void sqlstate() {
        QFETCH(QString, motor);
        QFETCH(QString, eleje);
        // An empty s means the text was not recognised. The rows with an empty eleje require
        // exactly that.
        const QString s = SzerverHibaSzoveg(motor);
        if (eleje.isEmpty()) {
            QVERIFY2(s.isEmpty(), qPrintable(s));
            return;
        }
        QVERIFY2(s.startsWith(eleje), qPrintable(s));
        QVERIFY(s.endsWith(motor.trimmed())); // the server's own text for whoever helps
        // For every recognised server error, the save message must not begin with "Hiányos".
        QVERIFY(!MentesiHibaSzoveg(motor).startsWith(QLatin1String("Hiányos")));
    }

    // A user who may open the book but has no rights on its tables: the posting is refused with the
    // message about rights, nothing is written.
    void jogosultsagNelkul() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QString nev;
        // The book is created and opened as the fixture's owner under tst_uzenet. This connection
        // later checks that nothing was written.
        QSqlDatabase db = m_konyvek.UjKonyv(QStringLiteral("postgresql"), m_env.Gyoker(),
                                            QStringLiteral("tst_uzenet"), &nev);
        QVERIFY(db.isValid());
        QSqlQuery a(TesztSzerverAdmin());
        // The role is created only when pg_roles lacks it, so rerunning against the same server
        // does not fail on CREATE ROLE. The role can log in but is given no rights here.
        QVERIFY(a.exec(QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                      "'tk_jogtalan') THEN CREATE ROLE tk_jogtalan LOGIN; END IF; END$$")));
        // The URI points at the same database the owner's connection is using, but with the user
        // tk_jogtalan.
        const QString idegen = SzerverUri(TesztErtek(db, QStringLiteral("SELECT current_database()")).toString(),
                                          QStringLiteral("tk_jogtalan"));
        QString hiba;
        // Opening must succeed: this user can open the book, and only the posting below is meant
        // to fail.
        QSqlDatabase j = KonyvMegnyit(idegen, QStringLiteral("tst_uzenet_jogtalan"), &hiba);
        QVERIFY2(j.isValid(), qPrintable(hiba));
        try {
            // Saving must throw AdatbazisHiba. If it returns normally, QFAIL ends the test.
            TetelMent(j, TesztTetel(QStringLiteral("2024-01-01"), 100, QStringLiteral("a")));
            QFAIL("jog nélkül nem menthető tétel");
        } catch (const AdatbazisHiba &h) {
            QVERIFY2(h.Uzenet().startsWith(QStringLiteral("Nincs jogosultságod ehhez a művelethez")),
                     qPrintable(h.Uzenet()));
        }
        // The owner's connection still counts zero rows in tallerkert after the refused posting.
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 0);
    }

    // Names that differ only in letter case (and in accents) come in the same order from both back ends,
    // capitals first: "ÁRPÁD, árpád".
    void kisNagybetuSorrend_data() { MotorokAdat(); }
    // MotorokAdat supplies the motor column, so this runs once for each back end. Back ends
    // without a server are handled by SZERVER_KELL.
    void kisNagybetuSorrend() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        const QString kapcsolat = QStringLiteral("tst_uzenet");
        QSqlDatabase db = m_konyvek.UjKonyv(motor, m_env.Gyoker(), kapcsolat);
        QVERIFY(db.isValid());
        // The names are inserted in a shuffled order, so the result depends only on ORDER BY and
        // not on insertion order.
        const QStringList nevek{QStringLiteral("árpád"), QStringLiteral("Béla"),  QStringLiteral("ÁRPÁD"),
                                QStringLiteral("arpad"), QStringLiteral("Árpád"), QStringLiteral("ARPAD"),
                                QStringLiteral("béla"),  QStringLiteral("BÉLA"),  QStringLiteral("Ödön"),
                                QStringLiteral("ödön"),  QStringLiteral("Zoltán"), QStringLiteral("zoltán")};
        for (const QString &n : nevek)
            QVERIFY(TesztSql(db, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES (?)"), {n}));
        QStringList sorrend;
        QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT ugyfel_nev FROM ugyfel ORDER BY ugyfel_nev COLLATE HU"));
        while (q.next())
            sorrend << q.value(0).toString();
        // Unaccented forms come before accented ones, and capitals come first within each form:
        // ARPAD, arpad, then ÁRPÁD, Árpád, árpád. Ödön sorts after every Béla form and before the
        // Zoltán forms.
        QCOMPARE(sorrend, (QStringList{QStringLiteral("ARPAD"), QStringLiteral("arpad"), QStringLiteral("ÁRPÁD"),
                                       QStringLiteral("Árpád"), QStringLiteral("árpád"), QStringLiteral("BÉLA"),
                                       QStringLiteral("Béla"), QStringLiteral("béla"), QStringLiteral("Ödön"),
                                       QStringLiteral("ödön"), QStringLiteral("Zoltán"), QStringLiteral("zoltán")}));
    }

    // The statements of a text by the server's rules: a ";" in a string, a quoted name, a dollar quote or
    // a comment ends nothing; each statement starts at its first character.
    void sqlDarabolas() {
        // The text mixes several cases. It opens with a line comment and has a ";" inside a string
        // and a quoted name, a nested block comment holding ";", and an E-string with an escaped
        // quote. It also has a DO body in $f$ quotes and a last statement with no closing ";".
        const QString s = QStringLiteral(
            "-- eleje\nSELECT 'a;b', \"x;y\" FROM t;\n/* c; /* d; */ e; */ UPDATE kassza SET kassza_nev = "
            "E'\\';' ;\nDO $f$ BEGIN; END $f$;  SELECT $$;$$");
        const QList<SzerverUtasitas> l = SzerverUtasitasok(s);
        // Four statements: the final SELECT $$;$$ counts even though no ";" ends it.
        QCOMPARE(l.size(), 4);
        QCOMPARE(l[0].szoveg, QStringLiteral("SELECT 'a;b', \"x;y\" FROM t"));
        // hely skips the leading "-- eleje" line, so exactly one newline lies before the first
        // statement.
        QCOMPARE(s.left(l[0].hely).count(QLatin1Char('\n')), 1);
        // The space before the ";" is not part of szoveg.
        QCOMPARE(l[1].szoveg, QStringLiteral("UPDATE kassza SET kassza_nev = E'\\';'"));
        QVERIFY(l[2].szoveg.startsWith(QLatin1String("DO $f$")));
        QCOMPARE(l[3].szoveg, QStringLiteral("SELECT $$;$$"));
        // kod has no ";" even though the E-string holds one, so string contents are left out of
        // kod.
        QVERIFY(!l[1].kod.contains(QLatin1Char(';')));
    }

    // The free SQL window on a server book: what runs and what is refused, before anything runs.
    void szabadSql_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("tiltott"); // empty: runs
        // Rows with an empty tiltott must run. Every other row gives the fragment that the refusal
        // message must contain.
        QTest::newRow("olvasás") << "SELECT count(*) FROM tallerkert; TABLE kassza" << "";
        QTest::newRow("írás a program tábláiba")
            << "INSERT INTO ugyfel (ugyfel_nev) VALUES ('Béla'); UPDATE kassza SET kassza_nev = 'Fő' WHERE kassza = 1; "
               "WITH t AS (DELETE FROM ugyfel WHERE ugyfel_nev = 'x' RETURNING 1) SELECT count(*) FROM t"
            << "";
        QTest::newRow("ON CONFLICT DO UPDATE")
            << "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'a') ON CONFLICT (ugyfel) DO UPDATE SET "
               "ugyfel_nev = 'b'"
            << "";
        QTest::newRow("tábla létrehozása") << "CREATE TABLE x (a int)" << "CREATE";
        // The DROP causes the whole series to be refused, including the harmless SELECT 1 in front
        // of it.
        QTest::newRow("tábla törlése") << "SELECT 1; DROP TABLE tallerkert" << "DROP";
        QTest::newRow("TRUNCATE") << "TRUNCATE tallerkert" << "TRUNCATE";
        QTest::newRow("COPY PROGRAM") << "COPY kassza TO PROGRAM 'rm -rf /tmp/x'" << "COPY";
        QTest::newRow("SET ROLE") << "SET ROLE postgres" << "SET";
        QTest::newRow("tartós beállítás") << "SELECT set_config('search_path', 'x', false)" << "set_config()";
        QTest::newRow("fájl olvasása") << "SELECT pg_read_file('/etc/passwd')" << "pg_read_file()";
        QTest::newRow("nagy objektum") << "SELECT lo_import('/etc/passwd')" << "lo_import()";
        QTest::newRow("szöveges SQL") << "SELECT query_to_xml('DROP TABLE kassza', true, true, '')"
                                      << "query_to_xml()";
        QTest::newRow("sorszám") << "SELECT setval('kassza_kassza_seq', 1)" << "setval()";
        QTest::newRow("más tábla írása") << "INSERT INTO pg_catalog.pg_class VALUES (1)" << "pg_class";
        QTest::newRow("SELECT INTO") << "SELECT * INTO masolat FROM kassza" << "SELECT … INTO";
        // A COMMIT inside the series is refused as a transaction statement before the DROP after
        // it can run.
        QTest::newRow("tranzakció") << "COMMIT; DROP TABLE kassza" << "tranzakció";
        QTest::newRow("DO blokk") << "DO $$BEGIN DROP TABLE kassza; END$$" << "DO";
        // A quoted name of a program table is still allowed, and function names or DROP inside
        // string literals cause no refusal.
        QTest::newRow("idézett név") << "UPDATE \"kassza\" SET kassza_nev = 'a'" << "";
        QTest::newRow("függvény szövegben") << "SELECT 'pg_read_file(1)', 'DROP TABLE x'" << "";
    }
    void szabadSql() {
        QFETCH(QString, sql);
        QFETCH(QString, tiltott);
        SZERVER_KELL(QStringLiteral("postgresql"));
        const QString kapcsolat = QStringLiteral("tst_uzenet");
        QSqlDatabase db = m_konyvek.UjKonyv(QStringLiteral("postgresql"), m_env.Gyoker(), kapcsolat);
        QVERIFY(db.isValid());
        // The fingerprint of both tables is taken beforehand, so a refused series can be shown to
        // have changed nothing.
        const QString elotte = TablaLenyomat(db, QStringLiteral("kassza")) + TablaLenyomat(db, QStringLiteral("ugyfel"));
        const SqlSorozatEredmeny e = SqlSorozatFuttat(db, sql);
        if (tiltott.isEmpty()) {
            QVERIFY2(e.ok, qPrintable(e.hiba));
            // A series that runs reports one executed statement for each statement that
            // SzerverUtasitasok finds in it.
            QCOMPARE(e.utasitasok, int(SzerverUtasitasok(sql).size()));
        } else {
            QVERIFY(!e.ok);
            QVERIFY2(e.hiba.contains(tiltott), qPrintable(e.hiba));
            QCOMPARE(TablaLenyomat(db, QStringLiteral("kassza")) + TablaLenyomat(db, QStringLiteral("ugyfel")),
                     elotte);
            // The new book has exactly one kassza row here, and a refused series must leave it in
            // place.
            QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM kassza")).toInt(), 1);
        }
    }

    // A reading series runs in a read-only transaction, and the window's query too.
    void szabadSqlCsakOlvas() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        const QString kapcsolat = QStringLiteral("tst_uzenet");
        QSqlDatabase db = m_konyvek.UjKonyv(QStringLiteral("postgresql"), m_env.Gyoker(), kapcsolat);
        QVERIFY(db.isValid());
        const SqlSorozatEredmeny e = SqlSorozatFuttat(db, QStringLiteral("SELECT current_setting('transaction_read_only')"));
        QVERIFY2(e.ok, qPrintable(e.hiba));
        {
            // The read-only state lasts only as long as k. Inside its scope the setting is on and
            // a DELETE fails; after the scope it is off again.
            SqlKorlat k(db);
            QCOMPARE(TesztErtek(db, QStringLiteral("SELECT current_setting('transaction_read_only')")).toString(),
                     QStringLiteral("on"));
            QSqlQuery q(db);
            QVERIFY(!q.exec(QStringLiteral("DELETE FROM kassza")));
        }
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT current_setting('transaction_read_only')")).toString(),
                 QStringLiteral("off"));
        // This posting must succeed, which shows that writing works again once k is gone.
        TetelMent(db, TesztTetel(QStringLiteral("2024-01-01"), 5, QStringLiteral("a")));
        // Writing needs an administrator; reading does not.
        Beall().jogok = Jogok{false, true, true, true};
        const SqlSorozatEredmeny iras =
            SqlSorozatFuttat(db, QStringLiteral("UPDATE kassza SET kassza_nev = 'x'"));
        const SqlSorozatEredmeny olvasas = SqlSorozatFuttat(db, QStringLiteral("SELECT 1"));
        Beall().jogok.rendszergazda = true;
        QVERIFY(!iras.ok);
        // The refusal must be exactly SzerverSqlIrasJog, not a message passed on from the server.
        QCOMPARE(iras.hiba, SzerverSqlIrasJog);
        QVERIFY(olvasas.ok);
    }
};

// The tests start without a GUI application object.
QTEST_GUILESS_MAIN(TstPgMotor)
#include "tst_pgmotor.moc"
