// A book in a folder (SQLite) or on a PostgreSQL server, through the same routines: naming and opening
// it, the layout, the dataset layer, the posting routine with its chains, and two writers posting into
// one cash box at the same time. The server rows need TK_PG_URI (set by CTest's fixture, which starts a
// private server, tests/pgszerver.sh); without a server they are skipped, under TK_PG_KELL=1 they fail.
#include <QtTest>

#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrlQuery>

#include "core/egyenleg.h"
#include "core/exportiro.h"
#include "core/htmliro.h"
#include "core/keresoindex.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_pgkonyv");

// A statement the server cannot prepare (SET, DROP), run as it is.
void Parancs(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        QFAIL(qPrintable(q.lastError().text() + QStringLiteral("\n") + sql));
}
} // namespace

class TstPgKonyv : public QObject {
    Q_OBJECT

    TesztKornyezet m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tk_teszt")};

    // A name for a new, not yet existing book of the back end (a folder, or an empty server database).
    QString UjNev(const QString &motor) { return m_konyvek.UjNev(motor, m_env.Gyoker()); }

    // A new book of the back end with the program's layout, opened under the test's connection.
    QSqlDatabase UjKonyv(const QString &motor, QString *nev = nullptr) {
        return m_konyvek.UjKonyv(motor, m_env.Gyoker(), Kapcsolat, nev);
    }

    // "szoveg:nyito:zaro" of the box's rows in chain order.
    static QString Lanc(const QSqlDatabase &db, int kassza) {
        QStringList s;
        QSqlQuery q = SqlFuttat(db,
                                QStringLiteral("SELECT szoveg, nyito, zaro FROM tallerkert WHERE kassza = ? "
                                               "ORDER BY datum, tallerkert"),
                                {kassza});
        while (q.next())
            s << QStringLiteral("%1:%2:%3")
                     .arg(q.value(0).toString(),
                          q.value(1).isNull() ? QStringLiteral("-") : QString::number(q.value(1).toDouble()),
                          QString::number(q.value(2).toDouble()));
        return s.join(QLatin1Char(' '));
    }

    // Every field of the tables a copy must carry, in key order, the same text on both engines.
    static QString Lenyomat(const QSqlDatabase &db) {
        QStringList s;
        for (const QString &t :
             {QStringLiteral("kassza"), QStringLiteral("ugyfel"), QStringLiteral("tallerkert"),
              QStringLiteral("irsz"), QStringLiteral("beallit")}) {
            QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
            while (q.next()) {
                QStringList sor;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    sor << (v.isNull()                        ? QStringLiteral("∅")
                            : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                            : v.typeId() == QMetaType::QDate  ? v.toDate().toString(Qt::ISODate)
                                                              : v.toString());
                }
                s << t + QLatin1Char(':') + sor.join(QLatin1Char('|'));
            }
        }
        return s.join(QLatin1Char('\n'));
    }

private slots:
    void cleanupTestCase() {
        AdatbazisBezar(Kapcsolat);
        AdatbazisBezar(QStringLiteral("tst_pgkonyv_kereses_sqlite"));
        AdatbazisBezar(QStringLiteral("tst_pgkonyv_kereses_postgresql"));
        m_konyvek.Torol();
    }
    void cleanup() { AdatbazisBezar(Kapcsolat); }

    void cimFelismeres_data() {
        QTest::addColumn<QString>("nev");
        QTest::addColumn<bool>("szerver");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("adatbazis");
        QTest::addColumn<QString>("felhasznalo");
        QTest::addColumn<QString>("sslmode");
        QTest::newRow("mappa") << "/home/anna/TallerKert" << false << ""
                               << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("teljes") << "postgresql://anna@kiszolgalo.local:5433/haztartas?sslmode=require" << true
                                << "kiszolgalo.local"
                                << "5433"
                                << "haztartas"
                                << "anna"
                                << "require";
        QTest::newRow("socket") << "postgresql:///konyv?host=/var/run/postgresql" << true
                                << "/var/run/postgresql"
                                << ""
                                << "konyv"
                                << ""
                                << "";
        QTest::newRow("rovid forma, kodolt") << "postgres://b%C3%A9la@h/k%C3%B6nyv" << true << "h"
                                             << ""
                                             << "könyv"
                                             << "béla"
                                             << "";
    }
    void cimFelismeres() {
        QFETCH(QString, nev);
        QFETCH(bool, szerver);
        QCOMPARE(SzerverCim(nev), szerver);
        if (!szerver)
            return;
        QString hiba;
        const std::optional<SzerverKonyv> k = SzerverCimErtelmez(nev, &hiba);
        QVERIFY2(k, qPrintable(hiba));
        QTEST(k->host, "host");
        QTEST(k->port, "port");
        QTEST(k->adatbazis, "adatbazis");
        QTEST(k->felhasznalo, "felhasznalo");
        QFETCH(QString, sslmode);
        QString ssl;
        for (const auto &[kulcs, ertek] : k->opciok)
            if (kulcs == QLatin1String("sslmode"))
                ssl = ertek;
        QCOMPARE(ssl, sslmode);
        QVERIFY(!k->Megnevezes().contains(QLatin1String("titok")));
    }

    // A book that cannot be opened: the reason in Hungarian, and nothing written into the database.
    void nyitasiHibak_data() {
        QTest::addColumn<QString>("eset");
        QTest::addColumn<QString>("uzenet");
        QTest::newRow("hibás cím") << "cim"
                                   << "Hibás kiszolgáló-cím";
        QTest::newRow("elérhetetlen") << "elerhetetlen" << SzerverNemElerheto;
        QTest::newRow("hibás jelszó") << "rosszjelszo" << SzerverHibasJelszo;
        QTest::newRow("nincs jelszó") << "nincsjelszo" << SzerverJelszoKell;
        QTest::newRow("nincs ilyen adatbázis") << "nincsdb" << SzerverNincsAdatbazis;
        QTest::newRow("tábla nélküli adatbázis") << "ures" << SzerverNemProgramAdatbazisa;
    }
    void nyitasiHibak() {
        QFETCH(QString, eset);
        QFETCH(QString, uzenet);
        QString uri, jelszo;
        QString ures;
        if (eset == QLatin1String("cim")) {
            uri = QStringLiteral("postgresql://[::1/konyv");
        } else if (eset == QLatin1String("elerhetetlen")) {
            uri = QStringLiteral("postgresql:///konyv?host=%1/nincs-kiszolgalo&connect_timeout=2")
                      .arg(m_env.Gyoker());
        } else {
            SZERVER_KELL(QStringLiteral("postgresql"));
            ures = UjNev(QStringLiteral("postgresql"));
            QSqlQuery q(TesztSzerverAdmin());
            // The role of the password rows: the test server asks it for a password (pgszerver.sh).
            q.exec(QStringLiteral(
                "DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tk_jelszavas') "
                "THEN CREATE ROLE tk_jelszavas LOGIN PASSWORD 'titok'; END IF; END$$"));
            const QString db = SzerverCimErtelmez(ures, nullptr)->adatbazis;
            if (eset == QLatin1String("rosszjelszo")) {
                uri = SzerverUri(db, QStringLiteral("tk_jelszavas"));
                jelszo = QStringLiteral("nem ez");
            } else if (eset == QLatin1String("nincsjelszo")) {
                uri = SzerverUri(db, QStringLiteral("tk_jelszavas"));
            } else if (eset == QLatin1String("nincsdb")) {
                uri = SzerverUri(QStringLiteral("nincs_ilyen_konyv"));
            } else {
                uri = ures;
            }
        }
        QString hiba;
        const QSqlDatabase db = KonyvMegnyit(uri, Kapcsolat, &hiba, jelszo);
        QVERIFY(!db.isValid());
        QVERIFY2(hiba.startsWith(uzenet), qPrintable(hiba));
        QVERIFY2(!hiba.contains(QLatin1String("nem ez")), "a jelszó nem kerülhet az üzenetbe");
        if (!ures.isEmpty()) {
            // Opening did not create anything in the empty database.
            QSqlDatabase u =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tst_pg_ures"));
            {
                const SzerverKonyv k = *SzerverCimErtelmez(ures, nullptr);
                u.setConnectOptions(QStringLiteral("host='%1';user='%2'").arg(k.host, k.felhasznalo) +
                                    (k.port.isEmpty() ? QString() : QStringLiteral(";port=") + k.port));
                u.setDatabaseName(k.adatbazis);
                QVERIFY2(u.open(), qPrintable(u.lastError().text()));
                QCOMPARE(
                    TesztErtek(u, QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON "
                                                 "n.oid = c.relnamespace WHERE n.nspname = 'public'"))
                        .toInt(),
                    0);
                u.close();
            }
            u = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("tst_pg_ures"));
        }
    }

    // 700 rows, one a day from 2023-01-01, "s0".."s699", written in one transaction: more than a page.
    static void NapiSorok(const QSqlDatabase &db, const std::function<double(int)> &osszeg) {
        QList<FokonyviTetel> t;
        for (int i = 0; i < 700; ++i)
            t << TesztTetel(QDate(2023, 1, 1).addDays(i).toString(Qt::ISODate), osszeg(i),
                            QStringLiteral("s%1").arg(i));
        Tranzakcio tr(db);
        TetelekIr(db, t);
        tr.Commit();
    }

    void motorok_data() { MotorokAdat(); }

    // A new book: its layout, a second creation refused, the first rows, the Hungarian sort.
    void letrehozas_data() { motorok_data(); }
    void letrehozas() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QString nev;
        QSqlDatabase db = UjKonyv(motor, &nev);
        QVERIFY(db.isValid());
        QCOMPARE(SqliteKapcsolat(db), motor == QLatin1String("sqlite"));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza = 1")).toString(),
                 QStringLiteral("Tállérkert"));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT vanbelep FROM beallit")).toString(),
                 QStringLiteral("N"));
        QString hiba;
        QVERIFY(!KonyvLetrehoz(nev, &hiba));
        QVERIFY(!hiba.isEmpty());
        // The box made with the book keeps its key: a new one gets the next.
        TesztSql(db,
                 QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy) VALUES ('Bank', 0, 0)"));
        QCOMPARE(
            TesztErtek(db, QStringLiteral("SELECT kassza FROM kassza WHERE kassza_nev = 'Bank'")).toInt(), 2);

        // Partners written through the dataset layer come back in Hungarian order by the name index.
        TkTabla t(db);
        t.TablaNevBeallit(QStringLiteral("Ugyfel.DB"));
        for (const QString &n : {QStringLiteral("Zoltán"), QStringLiteral("Ödön"), QStringLiteral("Ábel"),
                                 QStringLiteral("Csaba"), QStringLiteral("Ottó")}) {
            t.Insert();
            t.SetField(QStringLiteral("ugyfel_nev"), n);
            t.Post();
            QVERIFY(t.UtolsoKulcs().toInt() > 0);
            QCOMPARE(t.FieldByName(QStringLiteral("ugyfel_nev")).toString(), n);
        }
        t.IndexNevBeallit(QStringLiteral("idx_ugyfel_nev"));
        t.Open();
        QStringList nevek;
        for (t.First(); !t.Eof(); t.Next())
            nevek << t.FieldByName(QStringLiteral("ugyfel_nev")).toString();
        QCOMPARE(nevek.join(QLatin1Char(',')), QStringLiteral("Ábel,Csaba,Ottó,Ödön,Zoltán"));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM vw_ugyfel")).toInt(), 5);
        // The windows' statements name the Hungarian order as "COLLATE HU": the same order on both.
        nevek.clear();
        QSqlQuery hu = SqlFuttat(
            db,
            QStringLiteral(
                "SELECT ugyfel_nev FROM ugyfel WHERE ugyfel_nev <> ? ORDER BY ugyfel_nev COLLATE HU DESC"),
            {QStringLiteral("Csaba")});
        while (hu.next())
            nevek << hu.value(0).toString();
        QCOMPARE(nevek.join(QLatin1Char(',')), QStringLiteral("Zoltán,Ödön,Ottó,Ábel"));
        TkLekerdezes lq(db);
        lq.SQL << QStringLiteral("SELECT ugyfel_nev FROM ugyfel ORDER BY ugyfel_nev collate hu");
        lq.Open();
        QCOMPARE(lq.FieldByName(QStringLiteral("ugyfel_nev")).toString(), QStringLiteral("Ábel"));
    }

    // Rows written, moved and deleted through the posting routine: the chains right, the dataset and a
    // report-like query reading them.
    void konyveles_data() { motorok_data(); }
    void konyveles() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QSqlDatabase db = UjKonyv(motor);
        QVERIFY(db.isValid());
        TesztSql(db, QStringLiteral("UPDATE kassza SET nyito = 1000 WHERE kassza = 1"));
        const int a = TetelMent(db, TesztTetel(QStringLiteral("2024-03-01"), 500, QStringLiteral("a")));
        const int b = TetelMent(db, TesztTetel(QStringLiteral("2024-02-01"), -200, QStringLiteral("b")));
        TetelMent(db, TesztTetel(QStringLiteral("2024-04-01"), 50.25, QStringLiteral("c")));
        QCOMPARE(Lanc(db, 1), QStringLiteral("b:1000:800 a:800:1300 c:1300:1350.25"));
        // Moved behind the others: "a" becomes first and takes over the starting balance.
        FokonyviTetel mozgat = *TetelBetolt(db, b);
        QCOMPARE(mozgat.datum, QDate(2024, 2, 1));
        QCOMPARE(mozgat.szoveg, QStringLiteral("b"));
        mozgat.datum = QDate(2024, 5, 1);
        TetelMent(db, mozgat, *TetelBetolt(db, b));
        QCOMPARE(Lanc(db, 1), QStringLiteral("a:1000:1500 c:1500:1550.25 b:1550.25:1350.25"));
        // The optimistic check: a row changed since it was loaded is not overwritten.
        const FokonyviTetel betoltott = *TetelBetolt(db, a);
        FokonyviTetel masolat = betoltott;
        masolat.osszeg = 700;
        TetelMent(db, masolat); // another user's save in between
        FokonyviTetel regi = betoltott;
        regi.szoveg = QStringLiteral("elavult");
        QVERIFY_THROWS_EXCEPTION(TetelValtozottHiba, TetelMent(db, regi, betoltott));
        QCOMPARE(TetelBetolt(db, a)->szoveg, QStringLiteral("a"));
        QVERIFY(TetelTorol(db, a));
        QCOMPARE(Lanc(db, 1), QStringLiteral("c:1000:1050.25 b:1050.25:850.25"));
        // Several at once, and a transfer into a second box.
        TetelekIr(db, {TesztTetel(QStringLiteral("2024-01-15"), 10, QStringLiteral("d")),
                       TesztTetel(QStringLiteral("2024-06-01"), -5, QStringLiteral("e"))});
        QCOMPARE(Lanc(db, 1), QStringLiteral("d:1000:1010 c:1010:1060.25 b:1060.25:860.25 e:860.25:855.25"));
        TesztSql(db, QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) "
                                    "VALUES ('Bank', 0, 0, 'HUF')"));
        Atvezetes at;
        at.datum = QDate(2024, 4, 15);
        at.honnan = 1;
        at.hova = 2;
        at.osszeg = 100;
        at.szoveg = QStringLiteral("t");
        const int ki = AtvezetesMent(db, at);
        QCOMPARE(Lanc(db, 2), QStringLiteral("t:0:100"));
        QCOMPARE(
            Lanc(db, 1),
            QStringLiteral("d:1000:1010 c:1010:1060.25 t:1060.25:960.25 b:960.25:760.25 e:760.25:755.25"));
        QCOMPARE(TetelekTorol(db, {ki}), 1);
        QCOMPARE(Lanc(db, 2), QString());
        QCOMPARE(EgyenlegUjraszamol(db, 1), 0);

        // A report-like query through the dataset, with a parameter; and a row found by a field.
        TkLekerdezes q(db);
        q.SQL << QStringLiteral("SELECT kasszatip_nev, count(*) AS db, sum(osszeg) AS osszeg FROM tallerkert")
              << QStringLiteral("WHERE kassza = :kassza AND datum >= :tol")
              << QStringLiteral("GROUP BY kasszatip_nev ORDER BY kasszatip_nev");
        q.ParamBeallit(QStringLiteral("kassza"), 1);
        q.ParamBeallit(QStringLiteral("tol"), QStringLiteral("2024-02-01"));
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        QCOMPARE(q.FieldByName(QStringLiteral("kasszatip_nev")).toString(), QStringLiteral("b"));
        QVERIFY(q.Locate(QStringLiteral("kasszatip_nev"), QStringLiteral("e")));
        QCOMPARE(q.RecNo(), 2);
        QCOMPARE(q.FieldByName(QStringLiteral("osszeg")).toDouble(), -5.0);
        QCOMPARE(q.FieldByName(QStringLiteral("db")).toLongLong(), 1);
        QVERIFY(!q.Locate(QStringLiteral("kasszatip_nev"), QStringLiteral("x")));
        QVERIFY(!q.Locate(QStringLiteral("db"), QStringLiteral("nem szám")));
    }

    // More rows than a page: the dataset pages, counts and finds the far rows.
    void lapozas_data() { motorok_data(); }
    void lapozas() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QSqlDatabase db = UjKonyv(motor);
        QVERIFY(db.isValid());
        NapiSorok(db, [](int i) { return double(i); });
        TkTabla tabla(db);
        tabla.TablaNevBeallit(QStringLiteral("tallerkert"));
        tabla.IndexNevBeallit(QStringLiteral("idx_datum_desc"));
        tabla.Open();
        QCOMPARE(tabla.RecordCount(), 700);
        QCOMPARE(tabla.Ertek(0, QStringLiteral("szoveg")).toString(), QStringLiteral("s699"));
        QCOMPARE(tabla.Ertek(699, QStringLiteral("datum")).toString(), QStringLiteral("2023-01-01"));
        QCOMPARE(tabla.Ertek(300, QStringLiteral("zaro")).toDouble(), 399.0 * 400 / 2);
        QVERIFY(tabla.Locate(QStringLiteral("szoveg"), QStringLiteral("s5")));
        QCOMPARE(tabla.RecNo(), 694);
    }

    // A statement run in one round trip on libpq's own handle reads back exactly what Qt's driver's
    // prepared statement reads: the fields, each value's type, value and NULL, the rows a write touched;
    // marks inside quotes and "::" casts are no marks.
    void egyKorben_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("ertekek");
        QTest::newRow("egészek") << "SELECT CAST(? AS integer) AS a, CAST(? AS bigint) AS b, ? + 1 AS c, "
                                    "CAST(? AS smallint) AS d"
                                 << QVariantList{5, qlonglong(1) << 40, -7, 3};
        // (A whole number stands in a mark the server reads as an integer; a fraction there is refused,
        // where Qt's driver would round it.)
        QTest::newRow("valósak") << "SELECT CAST(? AS double precision) AS a, CAST(? AS numeric) AS b, "
                                    "CAST(? AS real) AS c, ? * 2 AS d, CAST(? AS double precision) AS e"
                                 << QVariantList{0.1, 1234.5, 1e20, 3.0, -1.0 / 3};
        QTest::newRow("szövegek") << "SELECT ? AS a, lower(?) AS b, length(?) AS c, ?::text IS NULL AS d"
                                  << QVariantList{QStringLiteral("Árvíztűrő 'tükör' \\ :nev ? ő"),
                                                  QString(""), QStringLiteral("ÉÁ"), QString()};
        QTest::newRow("dátumok") << "SELECT CAST(? AS date) AS a, CAST(? AS timestamp) AS b, "
                                    "CAST(? AS time) AS c, CAST(? AS date) AS d, CAST(? AS timestamptz) AS e"
                                 << QVariantList{QDate(2024, 2, 29), QStringLiteral("2024-02-29 13:45:00"),
                                                 QStringLiteral("13:45:10"), QStringLiteral("1999-12-31"),
                                                 QStringLiteral("2024-02-29 13:45:00+02")};
        QTest::newRow("NULL-ok")
            << "SELECT CAST(? AS boolean) AS a, CAST(? AS text) IS NULL AS b, NULL::integer AS c, "
               "NULL::date AS d, CAST(NULL AS double precision) AS e, "
               "coalesce(?, 'x') AS f, CAST(? AS integer) AS g"
            << QVariantList{true, QVariant(), QString(), QVariant(QMetaType::fromType<int>())};
        QTest::newRow("idézett jelek") << "SELECT 'a?b' AS a, ':nem' AS b, \"x\".y AS c, '::'||? AS d "
                                          "FROM (SELECT ? AS y) AS \"x\""
                                       << QVariantList{QStringLiteral("z"), 42};
        QTest::newRow("tábla")
            << "SELECT tallerkert, datum, osszeg, ugyfel, szoveg, nyito, zaro FROM tallerkert "
               "WHERE kassza = ? ORDER BY datum, tallerkert"
            << QVariantList{1};
        QTest::newRow("összesítés")
            << "SELECT count(*) AS n, sum(osszeg) AS o, sum(kassza) AS k, max(datum) AS d, "
               "min(ugyfel) AS u FROM tallerkert WHERE szoveg <> ?"
            << QVariantList{QStringLiteral("x")};
        QTest::newRow("írás") << "UPDATE tallerkert SET szoveg = szoveg || ? WHERE kassza = ?"
                              << QVariantList{QStringLiteral("!"), 1};
        QTest::newRow("beszúrás kulccsal")
            << "INSERT INTO kasszatip (kasszatip_nev, szorzo) VALUES (?, ?) RETURNING kasszatip_nev, szorzo"
            << QVariantList{QStringLiteral("új"), -1};
    }
    void egyKorben() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, ertekek);
        SZERVER_KELL(QStringLiteral("postgresql"));
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"));
        QVERIFY(db.isValid());
        TetelMent(db, TesztTetel(QStringLiteral("2024-01-01"), 100.5, QStringLiteral("a")));
        TetelMent(db, TesztTetel(QStringLiteral("2023-12-01"), -3, QStringLiteral("b")));
        const auto olvas = [](QSqlQuery &q) {
            QStringList s{QString::number(q.isSelect()),
                          QString::number(q.isSelect() ? -1 : q.numRowsAffected())};
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                s << r.fieldName(i) + QLatin1Char(':') + QLatin1String(r.field(i).metaType().name());
            while (q.next())
                for (int i = 0; i < r.count(); ++i) {
                    const QVariant v = q.value(i);
                    s << QStringLiteral("%1/%2/%3")
                             .arg(QLatin1String(v.metaType().name()),
                                  v.isNull() ? QStringLiteral("NULL") : v.toString(),
                                  QString::number(q.isNull(i)));
                }
            return s;
        };
        // Qt's driver, inside a transaction that is rolled back, so both read the same rows.
        QStringList qt;
        {
            Parancs(db, QStringLiteral("BEGIN"));
            QSqlQuery q(db);
            q.setForwardOnly(true);
            QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
            for (const QVariant &v : std::as_const(ertekek))
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            qt = olvas(q);
            q.finish();
            Parancs(db, QStringLiteral("ROLLBACK"));
        }
        std::optional<QSqlQuery> pg = PgFuttat(db, sql, ertekek);
        QVERIFY(pg);
        QVERIFY2(pg->isActive(), qPrintable(pg->lastError().text()));
        QCOMPARE(olvas(*pg), qt);
        // A refused statement: Qt's kind of error, the server's code, nothing read.
        std::optional<QSqlQuery> hibas =
            PgFuttat(db, QStringLiteral("SELECT CAST(? AS integer)"), {QStringLiteral("nem szám")});
        QVERIFY(hibas && !hibas->isActive());
        QCOMPARE(hibas->lastError().nativeErrorCode(), QStringLiteral("22P02"));
        QVERIFY(hibas->lastError().text().contains(QLatin1String("integer")));
        // Without an open server connection there is no such path.
        QVERIFY(!PgFuttat(QSqlDatabase(), sql, ertekek));
    }

    // Fields summed with the count of a dataset with a key: the server sums them in the statement that
    // counts (or from the page when one page holds every row), as the folder does with the keys.
    void osszegek_data() { motorok_data(); }
    void osszegek() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QSqlDatabase db = UjKonyv(motor);
        QVERIFY(db.isValid());
        NapiSorok(db, [](int i) { return (i % 7 - 3) * 10.5; });
        struct Eset {
            double hatar;
            int sorok;
        };
        for (const Eset &e : {Eset{1e9, 700}, Eset{-20, 200}, Eset{-1e9, 0}}) {
            TkLekerdezes q(db);
            q.SQL = QStringList{QStringLiteral("SELECT * FROM tallerkert WHERE kassza = :k AND osszeg < :h"),
                                QStringLiteral("ORDER BY datum, tallerkert")};
            q.KulcsMezoBeallit(QStringLiteral("tallerkert"));
            q.OsszegzettMezokBeallit(
                {QStringLiteral("bevetel"), QStringLiteral("KIADAS"), QStringLiteral("nincs")});
            q.ParamBeallit(QStringLiteral("k"), 1);
            q.ParamBeallit(QStringLiteral("h"), e.hatar);
            q.Open();
            QCOMPARE(q.RecordCount(), e.sorok);
            QVERIFY(q.VanOsszeg());
            QSqlQuery s =
                SqlFuttat(db,
                          QStringLiteral("SELECT sum(bevetel), sum(kiadas) FROM tallerkert WHERE kassza = ? "
                                         "AND osszeg < ?"),
                          {1, e.hatar});
            QVERIFY(s.next());
            for (int i = 0; i < 2; ++i) {
                const QVariant o = q.Osszeg(i == 0 ? QStringLiteral("Bevetel") : QStringLiteral("kiadas"));
                QCOMPARE(o.isNull(), e.sorok == 0);
                QCOMPARE(o.toDouble(), s.value(i).toDouble());
            }
            QVERIFY(!q.Osszeg(QStringLiteral("nincs")).isValid());
            // The last page, read by its own statement, ends on the statement's last row.
            if (e.sorok == 700)
                QCOMPARE(q.Ertek(699, QStringLiteral("szoveg")).toString(), QStringLiteral("s699"));
        }
    }

    // A book copied between the back ends: every table's rows with their keys; into a non-empty target
    // or with a row the target refuses, nothing is left behind.
    void masolas_data() {
        QTest::addColumn<QString>("honnan");
        QTest::addColumn<QString>("hova");
        QTest::addColumn<bool>("hibasSor");
        QTest::newRow("mappából mappába") << "sqlite"
                                          << "sqlite" << false;
        QTest::newRow("mappából szerverre") << "sqlite"
                                            << "postgresql" << false;
        QTest::newRow("szerverről mappába") << "postgresql"
                                            << "sqlite" << false;
        QTest::newRow("szerverről szerverre") << "postgresql"
                                              << "postgresql" << false;
        QTest::newRow("szerverre, a cél nem fogadja el") << "sqlite"
                                                         << "postgresql" << true;
    }
    void masolas() {
        QFETCH(QString, honnan);
        QFETCH(QString, hova);
        QFETCH(bool, hibasSor);
        SZERVER_KELL(honnan);
        SZERVER_KELL(hova);
        QString forras;
        QString lenyomat;
        {
            QSqlDatabase db = UjKonyv(honnan, &forras);
            QVERIFY(db.isValid());
            TesztSql(db, QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) VALUES "
                                        "('Bank', 12.5, 2, 'EUR')"));
            TesztSql(db, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (7, 'Éva')"));
            TesztSql(db, QStringLiteral("INSERT INTO irsz (irsz, varos) VALUES ('1011', 'Budapest')"));
            TetelMent(db, TesztTetel(QStringLiteral("2024-01-02"), 3.25, QStringLiteral("ő")));
            TetelMent(db, TesztTetel(QStringLiteral("2024-01-01"), -1, QStringLiteral("ű"), 2));
            TesztSql(db, QStringLiteral("DELETE FROM tallerkert WHERE szoveg = 'ű'")); // a gap in the keys
            TetelMent(db, TesztTetel(QStringLiteral("2024-01-03"), 8, QStringLiteral("x"), 2));
            if (hibasSor) // SQLite keeps a text in a number field; the server refuses it
                TesztSql(db, QStringLiteral("UPDATE tallerkert SET ugyfel = 'nem szám' WHERE szoveg = 'x'"));
            lenyomat = Lenyomat(db);
        }
        AdatbazisBezar(Kapcsolat);
        const QString cel = UjNev(hova);
        QString hiba;
        qint64 sorok = 0;
        QCOMPARE(KonyvMasol(forras, cel, &hiba, &sorok), !hibasSor);
        if (hibasSor) {
            QVERIFY(!hiba.isEmpty());
            QVERIFY(!KonyvMegnyit(cel, Kapcsolat, &hiba).isValid());
            QVERIFY2(hiba.startsWith(SzerverNemProgramAdatbazisa), qPrintable(hiba));
            return;
        }
        QVERIFY2(sorok >= 7, qPrintable(hiba));
        {
            QSqlDatabase db = KonyvMegnyit(cel, Kapcsolat, &hiba);
            QVERIFY2(db.isValid(), qPrintable(hiba));
            QCOMPARE(Lenyomat(db), lenyomat);
            // New keys continue after the copied ones.
            QCOMPARE(TetelMent(db, TesztTetel(QStringLiteral("2024-01-04"), 1, QStringLiteral("új"))), 4);
        }
        AdatbazisBezar(Kapcsolat);
        // A second copy into the now filled target is refused and changes nothing.
        QVERIFY(!KonyvMasol(forras, cel, &hiba));
        QVERIFY(!hiba.isEmpty());
        QSqlDatabase db = KonyvMegnyit(cel, Kapcsolat, &hiba);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 3);
    }

    // The dates a statement gives, written by the exports (delimited text, workbook, HTML page) and read
    // by the dataset: the same from a folder and from the same book copied onto a server. A table's date
    // column keeps the folder's form ("2024.12.31.", a date cell); an expression giving a date (which the
    // server types as a date, SQLite as text) is written as the folder writes it: the ISO text.
    void exportDatumok_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("mezo");
        QTest::addColumn<QString>("vart"); // the folder's text of the last row
        QTest::newRow("dátum mező") << "SELECT datum FROM tallerkert ORDER BY tallerkert"
                                    << "datum"
                                    << "2024.12.31.";
        QTest::newRow("dátum mező álnévvel")
            << "SELECT t.datum AS mikor FROM tallerkert t ORDER BY t.tallerkert"
            << "mikor"
            << "2024.12.31.";
        QTest::newRow("max(datum)") << "SELECT max(datum) AS utolso FROM tallerkert"
                                    << "utolso"
                                    << "2024-12-31";
        QTest::newRow("max(datum) mezőnévvel") << "SELECT max(datum) AS datum FROM tallerkert"
                                               << "datum"
                                               << "2024-12-31";
        QTest::newRow("CASE dátummal") << "SELECT CASE WHEN osszeg > 0 THEN datum END AS bevetel_napja FROM "
                                          "tallerkert ORDER BY tallerkert"
                                       << "bevetel_napja"
                                       << "2024-12-31";
        QTest::newRow("date()") << "SELECT date(datum) AS nap FROM tallerkert ORDER BY tallerkert"
                                << "nap"
                                << "2024-12-31";
    }
    void exportDatumok() {
        QFETCH(QString, sql);
        QFETCH(QString, mezo);
        QFETCH(QString, vart);
        SZERVER_KELL(QStringLiteral("postgresql"));
        QString mappa;
        {
            QSqlDatabase db = UjKonyv(QStringLiteral("sqlite"), &mappa);
            QVERIFY(db.isValid());
            TetelMent(db, TesztTetel(QStringLiteral("2024-03-05"), -100, QStringLiteral("kenyér")));
            TetelMent(db, TesztTetel(QStringLiteral("2024-12-31"), 50, QStringLiteral("kamat")));
        }
        AdatbazisBezar(Kapcsolat);
        const QString szerver = UjNev(QStringLiteral("postgresql"));
        QString hiba;
        QVERIFY2(KonyvMasol(mappa, szerver, &hiba), qPrintable(hiba));

        QStringList csv, cellak, html, ertekek;
        for (const QString &nev : {mappa, szerver}) {
            {
                QSqlDatabase db = KonyvMegnyit(nev, Kapcsolat, &hiba);
                QVERIFY2(db.isValid(), qPrintable(hiba));
                TkLekerdezes q(db);
                q.SQL << sql;
                const QString fajl = m_env.Gyoker() + QStringLiteral("/datumok%1").arg(csv.size());
                const ExportEredmeny e = HataroltIr(q, fajl + QStringLiteral(".csv"), HataroltBeallitas{});
                QVERIFY2(e.sikeres, qPrintable(e.hiba));
                QFile f(e.fajl);
                QVERIFY(f.open(QIODevice::ReadOnly));
                csv << QString::fromUtf8(f.readAll());
                const ExportEredmeny x = MunkafuzetIr(q, fajl + QStringLiteral(".xlsx"), HataroltBeallitas{});
                QVERIFY2(x.sikeres, qPrintable(x.hiba));
                cellak << MunkafuzetCellak(x.fajl).join(QLatin1Char('\n'));
                QStringList sorok;
                for (const QString &sor :
                     QString::fromUtf8(LekerdezesHtmlLap(q, {mezo + QStringLiteral(";Nap;50")}, {}, {}))
                         .split(QStringLiteral("\r\n")))
                    if (sor.contains(QLatin1String("<td")))
                        sorok << sor;
                html << sorok.join(QLatin1Char('\n'));
                q.Open();
                q.Last();
                ertekek << q.FieldByName(mezo).toString();
            }
            AdatbazisBezar(Kapcsolat);
        }
        QVERIFY2(csv[0].endsWith(vart + QStringLiteral("\r\n")), qPrintable(csv[0]));
        QCOMPARE(csv[1], csv[0]);
        // A date column's cells are dates in the date format, an expression's the text.
        const QString utolso = cellak[0].section(QLatin1Char('\n'), -1);
        QVERIFY2(vart.contains(QLatin1Char('-')) ? utolso.endsWith(QStringLiteral("|inlineStr|") + vart) ||
                                                       utolso.endsWith(QStringLiteral("|str|") + vart)
                                                 : utolso.endsWith(QStringLiteral("|45657")),
                 qPrintable(cellak[0]));
        QCOMPARE(cellak[1], cellak[0]);
        QVERIFY2(html[0].contains(vart), qPrintable(html[0]));
        QCOMPARE(html[1], html[0]);
        QCOMPARE(ertekek[0], QStringLiteral("2024-12-31"));
        QCOMPARE(ertekek[1], ertekek[0]);
    }

    // A statement in the server's own dialect, which SQLite cannot read (to_char): the server's result
    // tells a table's date column (the folder's date form) from an expression giving a date (ISO text).
    void exportSzerverNyelven() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"));
        QVERIFY(db.isValid());
        TetelMent(db, TesztTetel(QStringLiteral("2024-12-31"), 50, QStringLiteral("kamat")));
        {
            TkLekerdezes q(db);
            q.SQL << QStringLiteral(
                "SELECT datum, to_char(datum, 'YYYY') AS ev, max(datum) OVER () AS utolso "
                "FROM tallerkert");
            const QString fajl = m_env.Gyoker() + QStringLiteral("/nyelvjaras.csv");
            const ExportEredmeny e = HataroltIr(q, fajl, HataroltBeallitas{});
            QVERIFY2(e.sikeres, qPrintable(e.hiba));
            QFile f(fajl);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()),
                     QStringLiteral("datum;ev;utolso\r\n2024.12.31.;2024;2024-12-31\r\n"));
        }
    }

    // The ledger's search as the ledger builds it (the words as bound values, narrowed by the engine's
    // search index): the same rows on both back ends, accents and case as the folder compares them, "%",
    // "_" and "\\" standing for themselves, one- and two-letter words, several words in several fields.
    void kereses_data() {
        QTest::addColumn<QString>("keresett");
        QTest::addColumn<QString>("vart"); // the rows' texts in key order
        QTest::newRow("kis betűvel") << "tej"
                                     << "Tej és kenyér,tejföl élesztő";
        QTest::newRow("két szó, ékezettel") << "TEJ éle"
                                            << "Tej és kenyér,tejföl élesztő";
        // Accents and letter case do not count: "ele" finds "élesztő" too.
        QTest::newRow("ékezet nélkül") << "ele"
                                       << "Tej és kenyér,tejföl élesztő,ele";
        QTest::newRow("ékezet nélkül, két hosszú szó") << "arvizturo TUKORFUROGEP"
                                                       << "Árvíztűrő tükörfúrógép";
        QTest::newRow("ékezet nélkül, partner") << "orseg"
                                                << "díj";
        QTest::newRow("vegyes kis- és nagybetű") << "árvÍZ"
                                                 << "Árvíztűrő tükörfúrógép";
        QTest::newRow("nagybetűs hosszú szavak") << "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"
                                                 << "Árvíztűrő tükörfúrógép";
        QTest::newRow("egy betű") << "ű"
                                  << "Árvíztűrő tükörfúrógép,100% gyümölcslé";
        QTest::newRow("egy betű, több mezőben") << "ő"
                                                << "tejföl élesztő,Árvíztűrő tükörfúrógép,100% gyümölcslé,"
                                                   "1000 forint,kód_123,kódx123,díj";
        QTest::newRow("két betű, partner") << "kf"
                                           << "díj";
        QTest::newRow("százalék") << "%"
                                  << "100% gyümölcslé";
        QTest::newRow("százalék hosszú szóban") << "100%"
                                                << "100% gyümölcslé";
        QTest::newRow("aláhúzás") << "_"
                                  << "kód_123";
        QTest::newRow("aláhúzás hosszú szóban") << "ód_1"
                                                << "kód_123";
        QTest::newRow("fordított perjel") << "c:\\m"
                                          << "C:\\mappa";
        QTest::newRow("két mező, két szó") << "szolg díj"
                                           << "díj";
        QTest::newRow("vesszővel") << "tej, kenyér"
                                   << "Tej és kenyér";
        QTest::newRow("nincs ilyen") << "xyz"
                                     << "";
    }
    void kereses() {
        QFETCH(QString, keresett);
        QFETCH(QString, vart);
        for (const QString &motor : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            SZERVER_KELL(motor);
            const QString kapcsolat = QStringLiteral("tst_pgkonyv_kereses_") + motor;
            QSqlDatabase db = QSqlDatabase::database(kapcsolat, false);
            if (!db.isValid()) {
                // One book per back end for every row of the table; it stays open until the end.
                const QString nev = UjNev(motor);
                QString hiba;
                QVERIFY2(KonyvLetrehoz(nev, &hiba), qPrintable(hiba));
                db = KonyvMegnyit(nev, kapcsolat, &hiba);
                QVERIFY2(db.isValid(), qPrintable(hiba));
                struct Sor {
                    const char *szoveg, *tipus, *partner;
                };
                const Sor sorok[] = {{"Tej és kenyér", "Élelmiszer", ""},
                                     {"tejföl élesztő", "Bolt", ""},
                                     {"Árvíztűrő tükörfúrógép", "Szerszám", ""},
                                     {"100% gyümölcslé", "Ital", ""},
                                     {"1000 forint", "Ital", ""},
                                     {"kód_123", "Egyéb", ""},
                                     {"kódx123", "Egyéb", ""},
                                     {"ele", "Egyéb", ""},
                                     {"C:\\mappa", "Egyéb", ""},
                                     {"díj", "Szolgáltatás", "Őrség Kft"}};
                QList<FokonyviTetel> t;
                for (const Sor &s : sorok) {
                    FokonyviTetel f =
                        TesztTetel(QStringLiteral("2024-01-01"), 1, QString::fromUtf8(s.szoveg));
                    f.kasszatipNev = QString::fromUtf8(s.tipus);
                    f.ugyfelNev = QString::fromUtf8(s.partner);
                    t << f;
                }
                // A row of another box never shows in box 1's search.
                t << TesztTetel(QStringLiteral("2024-01-01"), 1, QStringLiteral("tej"), 2);
                TesztSql(db, QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) "
                                            "VALUES ('Bank', 0, 0, 'HUF')"));
                Tranzakcio tr(db);
                TetelekIr(db, t);
                tr.Commit();
            }
            QVariantHash p;
            QString feltetel = KeresoFeltetelParam(
                QStringLiteral("tallerkert.kasszatip_nev;tallerkert.ugyfel_nev;tallerkert.szoveg"), keresett,
                true, &p);
            const QString index = KeresoIndexFeltetel(db, keresett, &p, 1);
            if (motor == QLatin1String("postgresql")) {
                // The server's index narrows wherever a word has three letters.
                bool hosszu = false;
                for (const QString &szo : KeresoSzavak(keresett))
                    hosszu = hosszu || szo.size() >= 3;
                QCOMPARE(!index.isEmpty(), hosszu);
            }
            feltetel.prepend(index);
            // As the ledger: with the index the box's own index is kept out of the way (unary plus).
            const QString sql =
                QStringLiteral("SELECT tallerkert.szoveg FROM tallerkert WHERE (%1tallerkert.kassza "
                               "= 1)")
                    .arg(index.isEmpty() ? QString() : QStringLiteral("+")) +
                feltetel + QStringLiteral(" ORDER BY tallerkert.tallerkert");
            TkLekerdezes q(db);
            q.SQL << sql;
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                q.ParamBeallit(it.key(), it.value());
            q.Open();
            QStringList talalt;
            for (int r = 0; r < q.RecordCount(); ++r)
                talalt << q.Ertek(r, 0).toString();
            QVERIFY2(talalt.join(QLatin1Char(',')) == vart,
                     qPrintable(motor + QStringLiteral(": ") + talalt.join(QLatin1Char(','))));
            if (motor == QLatin1String("postgresql") && !index.isEmpty()) {
                // The server reads its trigram index (on so few rows only when told to avoid the table).
                Parancs(db, QStringLiteral("SET enable_seqscan = off"));
                // EXPLAIN cannot be prepared: the test's own words go in as literals (longest names first).
                QString kifejtett = sql;
                QStringList nevek = p.keys();
                std::sort(nevek.begin(), nevek.end(),
                          [](const QString &a, const QString &b) { return a.size() > b.size(); });
                for (const QString &n : std::as_const(nevek))
                    kifejtett.replace(
                        n, QLatin1Char('\'') +
                               p.value(n).toString().replace(QLatin1Char('\''), QLatin1String("''")) +
                               QLatin1Char('\''));
                QSqlQuery e(db);
                QVERIFY2(e.exec(MotorSql(db, QStringLiteral("EXPLAIN ") + kifejtett)), qPrintable(e.lastError().text()));
                QString terv;
                while (e.next())
                    terv += e.value(0).toString() + QLatin1Char('\n');
                Parancs(db, QStringLiteral("RESET enable_seqscan"));
                QVERIFY2(terv.contains(QLatin1String(PgKeresoIndex)), qPrintable(terv));
            }
        }
    }

    // A server book made before it had the search index gets it when opened.
    void keresoIndexPotlas() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QString nev;
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"), &nev);
        QVERIFY(db.isValid());
        QVERIFY(PgKeresoIndexVan(db));
        Parancs(db, QStringLiteral("DROP INDEX %1").arg(QLatin1String(PgKeresoIndex)));
        Parancs(db, QStringLiteral("DROP FUNCTION %1").arg(QLatin1String(PgKeresoFuggveny)));
        QVERIFY(!PgKeresoIndexVan(db));
        QVariantHash p;
        QVERIFY(KeresoIndexFeltetel(db, QStringLiteral("tejföl"), &p, 1).isEmpty());
        QVERIFY(p.isEmpty());
        db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        QString hiba;
        db = KonyvMegnyit(nev, Kapcsolat, &hiba);
        QVERIFY2(db.isValid(), qPrintable(hiba));
        QVERIFY(PgKeresoIndexVan(db));
        QVERIFY(!KeresoIndexFeltetel(db, QStringLiteral("tejföl"), &p, 1).isEmpty());
        // The function of the earlier form (upper case only, accents kept): made anew with its index.
        Parancs(db, QStringLiteral("CREATE OR REPLACE FUNCTION %1(a text, b text, c text) RETURNS text LANGUAGE "
                                   "sql IMMUTABLE AS $$ SELECT upper(coalesce(a, '')) || chr(10) || "
                                   "upper(coalesce(b, '')) || chr(10) || upper(coalesce(c, '')) $$")
                        .arg(QLatin1String(PgKeresoFuggveny)));
        QVERIFY(!PgKeresoIndexVan(db));
        db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        db = KonyvMegnyit(nev, Kapcsolat, &hiba);
        QVERIFY2(db.isValid(), qPrintable(hiba));
        QVERIFY(PgKeresoIndexVan(db));
    }

    // The server ends the book's session: in the middle of a posting, between two actions, and under an
    // outer transaction. The message says so in Hungarian, nothing of the broken action is written, and the
    // next action works on a new connection (still listening for the other computers' writes).
    void kapcsolatMegszakad() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"));
        QVERIFY(db.isValid());
        const QString csatorna = QLatin1String(FokonyvCsatorna);
        QVERIFY(db.driver()->subscribeToNotification(csatorna));
        const auto megszakit = [&db] {
            const qint64 pid = TesztErtek(db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            QSqlQuery a(TesztSzerverAdmin());
            return a.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid)) && a.next() &&
                   a.value(0).toBool();
        };
        TetelMent(db, TesztTetel(QStringLiteral("2024-01-01"), 100, QStringLiteral("a")));

        // In the middle: the row and its chain are written, then the connection goes.
        bool ok = false;
        try {
            TetelMentTovabbiakkal(
                db, TesztTetel(QStringLiteral("2023-12-01"), 5, QStringLiteral("b")), [&](int k) {
                    QVERIFY(megszakit());
                    SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET szoveg = 'b2' WHERE tallerkert = ?"),
                              {k});
                });
            ok = true;
        } catch (const AdatbazisHiba &h) {
            QVERIFY2(h.Uzenet().startsWith(KapcsolatMegszakadtUzenet), qPrintable(h.Uzenet()));
            QVERIFY(MentesiHibaSzoveg(h.Uzenet()).startsWith(KapcsolatMegszakadtUzenet));
        }
        QVERIFY(!ok);
        QVERIFY(KapcsolatMegszakadt(db));
        // The next posting opens the connection again; the broken one left nothing behind.
        TetelMent(db, TesztTetel(QStringLiteral("2024-02-01"), -30, QStringLiteral("c")));
        QVERIFY(!KapcsolatMegszakadt(db));
        QCOMPARE(Lanc(db, 1), QStringLiteral("a:0:100 c:100:70"));
        QVERIFY(db.driver()->subscribedToNotifications().contains(csatorna));

        // Between two actions: libpq learns it from the next statement, which then runs on a new connection.
        QVERIFY(megszakit());
        TetelMent(db, TesztTetel(QStringLiteral("2024-03-01"), 1, QStringLiteral("d")));
        QCOMPARE(Lanc(db, 1), QStringLiteral("a:0:100 c:100:70 d:70:71"));

        // Under an outer transaction the connection is not opened again behind its back: its writes are
        // gone, so every further step fails until it ends; then a reading opens it again.
        {
            Tranzakcio kulso(db);
            TetelIr(db, TesztTetel(QStringLiteral("2024-04-01"), 2, QStringLiteral("e")));
            QVERIFY(megszakit());
            try {
                TetelMent(db, TesztTetel(QStringLiteral("2024-05-01"), 3, QStringLiteral("f")));
                QFAIL("a megszakadt kapcsolaton nem folytatódhat a művelet");
            } catch (const AdatbazisHiba &h) {
                QVERIFY2(h.Uzenet().startsWith(KapcsolatMegszakadtUzenet), qPrintable(h.Uzenet()));
            }
            QVERIFY(KapcsolatMegszakadt(db));
        }
        TkLekerdezes q(db);
        q.SQL << QStringLiteral("SELECT szoveg FROM tallerkert ORDER BY datum");
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        QCOMPARE(Lanc(db, 1), QStringLiteral("a:0:100 c:100:70 d:70:71"));
        QCOMPARE(EgyenlegUjraszamol(db, 1), 0);
    }

    // Two programs post into one cash box at the same time: every row arrives, the chain is right. (A folder
    // has one write lock for the whole database: under such constant contention SQLite may keep a writer
    // waiting past its busy timeout, which is what the server's row locks are for.)
    void ketIro_data() {
        QTest::addColumn<QString>("motor");
        QTest::newRow("postgresql") << "postgresql";
    }
    void ketIro() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QString nev;
        QSqlDatabase db = UjKonyv(motor, &nev);
        QVERIFY(db.isValid());
        constexpr int Darab = 1000;
        QProcess p1, p2;
        for (QProcess *p : {&p1, &p2})
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p1.start(QStringLiteral(TK_PGIRO_PROGRAM), {nev, QString::number(Darab), QStringLiteral("A")});
        p2.start(QStringLiteral(TK_PGIRO_PROGRAM), {nev, QString::number(Darab), QStringLiteral("B")});
        for (QProcess *p : {&p1, &p2}) {
            QVERIFY(p->waitForFinished(240000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 2 * Darab);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(DISTINCT szoveg) FROM tallerkert")).toInt(),
                 2 * Darab);
        // The chain as the writers left it is the chain a full recomputation gives.
        QCOMPARE(EgyenlegUjraszamol(db, 1), 0);
        double varhato = 0;
        for (int i = 0; i < Darab; ++i)
            varhato += 2 * (i % 2 ? -1 : 1) * double(100 + i % 37);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT zaro FROM tallerkert WHERE kassza = 1 "
                                               "ORDER BY datum DESC, tallerkert DESC LIMIT 1"))
                     .toDouble(),
                 varhato);
    }
};

QTEST_GUILESS_MAIN(TstPgKonyv)
#include "tst_pgkonyv.moc"
