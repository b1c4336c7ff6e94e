// The free SQL window: what a text runs as, a series in one transaction, the ledger's chains kept
// right, tables opened for editing, the file commands.
#include <QAction>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <sqlite3.h>

#include "app/admin/sqlablak.h"
#include "core/sqlfuttatas.h"
#include "core/egyenleg.h"
#include "fokonyvminta.h"
#include "shared/adatbazis.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Every row's nyito is the previous zaro in its cash box, and zaro = nyito + osszeg.
QString LancHiba(const QSqlDatabase &db) {
    // Walks the ledger in cash-box, date and key order and returns a text naming the first broken
    // row, or an empty string when every chain holds. For example, nyito 100 with osszeg -30 needs
    // zaro 70, bevetel + kiadas = -30, and the next row in the same box must open at 70.
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT kassza, tallerkert, nyito, osszeg, zaro, bevetel, kiadas FROM tallerkert "
                          "ORDER BY kassza, datum, tallerkert"));
    // -1 matches no cash box, so the first row of each box is not compared with the previous box's
    // closing balance.
    int kassza = -1;
    double elozo = 0;
    while (q.next()) {
        const double nyito = q.value(2).toDouble(), osszeg = q.value(3).toDouble(),
                     zaro = q.value(4).toDouble();
        // qFuzzyCompare does not work against zero, so 1 is added to both sides.
        if (q.value(0).toInt() == kassza && !qFuzzyCompare(1 + nyito, 1 + elozo))
            return QStringLiteral("nyito of %1").arg(q.value(1).toInt());
        if (!qFuzzyCompare(1 + zaro, 1 + nyito + osszeg))
            return QStringLiteral("zaro of %1").arg(q.value(1).toInt());
        if (!qFuzzyCompare(1 + q.value(5).toDouble() + q.value(6).toDouble(), 1 + osszeg))
            return QStringLiteral("split of %1").arg(q.value(1).toInt());
        kassza = q.value(0).toInt();
        elozo = zaro;
    }
    return {};
}
} // namespace

class TstSqlAblak : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_korny;
    QSqlDatabase m_db;
    QString m_mappa;

private slots:
    void init();
    void cleanup();
    void fajta_data();
    void fajta();
    void sorozat_data();
    void sorozat();
    void fokonyvLancokEpek();
    void ablakLekerdezes();
    void ablakTabla();
    void fajlok();
    void tiltott_data();
    void tiltott();
    void fts3Tokenizer();
    void tempArnyek_data();
    void tempArnyek();
    void sajatKapcsolat();
    void hibasOsszeg_data();
    void hibasOsszeg();
    void uzenet();
    void escBezar();
};

// Each row is a series and a word the refusal message must contain.
void TstSqlAblak::tiltott_data() {
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<QString>("tiltott");
    QTest::newRow("query_only") << "PRAGMA query_only=1;"
                                << "query_only";
    QTest::newRow("secure_delete") << "UPDATE ugyfel SET ugyfel_nev = 'x';\nPRAGMA secure_delete=OFF"
                                   << "secure_delete";
    QTest::newRow("temp trigger") << "CREATE TEMP TRIGGER t AFTER INSERT ON tallerkert BEGIN UPDATE "
                                     "tallerkert SET osszeg = osszeg * 10 "
                                     "WHERE tallerkert = new.tallerkert; END;"
                                  << "ideiglenes";
    QTest::newRow("temp view") << "CREATE TEMP VIEW v AS SELECT 1;"
                               << "ideiglenes";
    QTest::newRow("temp table árnyék") << "CREATE TEMP TABLE tallerkert (x);"
                                       << "ideiglenes";
    QTest::newRow("trigger") << "CREATE TRIGGER t AFTER DELETE ON ugyfel BEGIN SELECT 1; END;"
                             << "trigger";
    QTest::newRow("attach") << "ATTACH DATABASE ':memory:' AS m;"
                            << "ATTACH";
    QTest::newRow("vacuum into") << "VACUUM INTO '/tmp/tk_lopott.sqlite';"
                                 << "VACUUM";
    QTest::newRow("load_extension") << "SELECT load_extension('x');"
                                    << "load_extension";
}

// Nothing outlives the series on the connection: the refused statement, and everything before it, is
// not done, and later postings are as they were.
void TstSqlAblak::tiltott() {
    QFETCH(QString, szoveg);
    QFETCH(QString, tiltott);
    const SqlSorozatEredmeny e = SqlSorozatFuttat(m_db, szoveg);
    QVERIFY(!e.ok);
    QVERIFY2(e.hiba.contains(tiltott), qPrintable(e.hiba));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/tk_lopott.sqlite")));
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("PRAGMA query_only")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(q.exec(QStringLiteral("PRAGMA secure_delete")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(SqlSzoveg(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = 1"), {}),
             QStringLiteral("Tesco"));
    // A posting after it is stored as given.
    FokonyviTetel t;
    t.datum = QDate(2024, 6, 2);
    t.kassza = 1;
    t.kasszatip = 1;
    t.osszeg = 5;
    const int kulcs = TetelMent(m_db, t);
    // Reading back 5 rather than 50 shows that the refused temporary trigger, which would multiply
    // by 10, was never created.
    QCOMPARE(SqlSzam(QStringLiteral("SELECT osszeg FROM tallerkert WHERE tallerkert = %1").arg(kulcs), 0),
             5.0);
    // Reading pragmas stay allowed.
    QVERIFY(SqlSorozatFuttat(m_db, QStringLiteral("PRAGMA table_info(kassza); PRAGMA query_only;")).ok);
}

// The temp schema is written in lower case, in quoted upper case, in backquotes and in a second
// statement; the remaining rows touch the search index's own tables and triggers.
void TstSqlAblak::tempArnyek_data() {
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<QString>("tiltott");
    QTest::newRow("temp.tallerkert") << "CREATE TABLE temp.tallerkert AS SELECT * FROM main.tallerkert;"
                                     << "temp";
    QTest::newRow("TEMP nagybetűvel") << "CREATE TABLE \"TEMP\".tallerkert (x);"
                                      << "temp";
    QTest::newRow("temp.kassza nézet")
        << "CREATE VIEW temp.kassza AS SELECT 99 AS kassza, 'Kitalált' AS kassza_nev, 1000000 AS nyito;"
        << "temp";
    QTest::newRow("temp idézőjelben") << "CREATE TABLE h (x);\nCREATE TABLE `temp`.\"kassza\" (x);"
                                      << "temp";
    QTest::newRow("sqlite_temp_master") << "SELECT * FROM sqlite_temp_master;"
                                        << "temp";
    QTest::newRow("index belső tábla") << "DELETE FROM tallerkert_kereso_data;"
                                       << "keresőindex";
    QTest::newRow("index config") << "UPDATE tallerkert_kereso_config SET v = 0;"
                                  << "keresőindex";
    QTest::newRow("index várósor") << "DELETE FROM tallerkert_kereso_varo;"
                                   << "keresőindex";
    QTest::newRow("index átnevezés") << "ALTER TABLE tallerkert_kereso RENAME TO regi_kereso;"
                                     << "keresőindex";
    QTest::newRow("várósor átnevezés") << "ALTER TABLE tallerkert_kereso_varo RENAME TO v;"
                                       << "keresőindex";
    QTest::newRow("trigger törlés") << "DROP TRIGGER tallerkert_kereso_beszur;"
                                    << "keresőindex";
    QTest::newRow("index nevű tábla") << "CREATE TABLE tallerkert_kereso_uj (x);"
                                      << "keresőindex";
}

// A shadow in the temporary schema is refused however it is named, the search index stays whole, and a
// posting through the program's connection afterwards lands in the book's own table.
void TstSqlAblak::tempArnyek() {
    QFETCH(QString, szoveg);
    QFETCH(QString, tiltott);
    // The row count is taken before the refused series, so the later read can expect exactly one
    // more row.
    const int elotte = SqlSzam(QStringLiteral("SELECT COUNT(*) FROM tallerkert"), 0);
    const SqlSorozatEredmeny e = SqlSorozatFuttat(m_db, szoveg);
    QVERIFY(!e.ok);
    QVERIFY2(e.hiba.contains(tiltott), qPrintable(e.hiba));
    QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
    FokonyviTetel t = TesztTetel(QStringLiteral("2024-06-02"), 17, QStringLiteral("árnyék után"));
    const int kulcs = TetelMent(m_db, t);
    QVERIFY(kulcs > 0);
    // Read back through a connection of its own, as the next start of the program would.
    {
        QString hiba;
        // A second connection sees only what is stored in the file, not any temporary object that
        // lives only on m_db.
        QSqlDatabase masik = AdatbazisMegnyit(m_mappa, QStringLiteral("masik"), &hiba);
        QVERIFY2(masik.isOpen(), qPrintable(hiba));
        QCOMPARE(TesztErtek(masik, QStringLiteral("SELECT COUNT(*) FROM tallerkert")).toInt(), elotte + 1);
        QCOMPARE(TesztErtek(masik, QStringLiteral("SELECT osszeg FROM tallerkert WHERE tallerkert = %1")
                                       .arg(kulcs))
                     .toDouble(),
                 17.0);
        // A kassza 99 row would only appear if the refused temporary view were shadowing the real
        // table.
        QCOMPARE(TesztErtek(masik, QStringLiteral("SELECT COUNT(*) FROM kassza WHERE kassza = 99")).toInt(), 0);
        QCOMPARE(TesztErtek(masik, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The full-text index's integrity-check command succeeds only if the index matches the
        // rows it covers.
        QVERIFY(TesztSql(masik, QStringLiteral("INSERT INTO tallerkert_kereso(tallerkert_kereso) "
                                               "VALUES ('integrity-check')")));
    }
    // Closed only after the block ends, when masik has gone out of scope.
    AdatbazisBezar(QStringLiteral("masik"));
}

// The series runs on a connection of its own: what it writes is in the book, but nothing of it was done
// on the program's connection, and nothing it sets stays there.
void TstSqlAblak::sajatKapcsolat() {
    // sqlite3_total_changes64 counts the rows changed through this handle, so an unchanged count
    // proves the series wrote through another connection, while reading on m_db shows the change
    // was committed to the same file.
    sqlite3 *h = SqliteKezelo(m_db);
    const qint64 valtozas = sqlite3_total_changes64(h);
    const SqlSorozatEredmeny e =
        SqlSorozatFuttat(m_db, QStringLiteral("CREATE TABLE jegyzet (szoveg TEXT);\n"
                                              "INSERT INTO jegyzet VALUES ('tej');\n"
                                              "UPDATE ugyfel SET ugyfel_nev = 'Tesco Kft.' WHERE ugyfel = 1;"));
    QVERIFY2(e.ok, qPrintable(e.hiba));
    QCOMPARE(sqlite3_total_changes64(h), valtozas);
    QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT szoveg FROM jegyzet")).toString(), QStringLiteral("tej"));
    QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = 1")).toString(),
             QStringLiteral("Tesco Kft."));
    // The series' connection is gone once it ended.
    for (const QString &nev : QSqlDatabase::connectionNames())
        QVERIFY2(!nev.startsWith(QLatin1String("tk_sqlsorozat")), qPrintable(nev));
}

// The series is refused, and so is the same call typed into the window, which reports it as one
// "SQL hiba:" message with no query result.
void TstSqlAblak::fts3Tokenizer() {
    // The two-argument tokenizer takes a pointer from SQL; the series that crashed the program is refused,
    // through the window's query as well.
    const SqlSorozatEredmeny e = SqlSorozatFuttat(
        m_db,
        QStringLiteral("SELECT fts3_tokenizer('simple', x'4141414141414141');\n"
                       "CREATE VIRTUAL TABLE f USING fts3(tokenize=simple);\nINSERT INTO f VALUES ('a');"));
    QVERIFY(!e.ok);
    Tfrm_SQL ablak(m_db);
    m_korny->uzenetek.clear();
    ablak.Szerkeszto()->setText(QStringLiteral("SELECT fts3_tokenizer('simple', x'4141414141414141')"));
    ablak.Futtat();
    QVERIFY(!ablak.Lekerdezes());
    QCOMPARE(m_korny->uzenetek.size(), 1);
    QVERIFY(m_korny->uzenetek[0].szoveg.startsWith(QLatin1String("SQL hiba:\r\n")));
    // Even without the window's limits the connection refuses to take a pointer.
    QSqlQuery q(m_db);
    QVERIFY(!q.exec(QStringLiteral("SELECT fts3_tokenizer('simple', x'4141414141414141')")));
}

// Each row leaves an amount the balances cannot carry, and the error must name the row's key.
void TstSqlAblak::hibasOsszeg_data() {
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<QString>("resz");
    QTest::newRow("szöveg összeg") << "UPDATE tallerkert SET osszeg = 'abc' WHERE tallerkert = 3;"
                                   << "kulcs: 3";
    QTest::newRow("túl nagy") << "UPDATE tallerkert SET osszeg = 5e307 WHERE tallerkert = 4;"
                              << "kulcs: 4";
    QTest::newRow("kassza nyitó") << "UPDATE kassza SET nyito = 1e300 WHERE kassza = 2;"
                                  << "kulcs: 2";
}

// A series that leaves an amount the balances cannot carry is rolled back naming the row.
void TstSqlAblak::hibasOsszeg() {
    QFETCH(QString, szoveg);
    QFETCH(QString, resz);
    // The fingerprint of tallerkert taken before must match the one after, so nothing of the
    // series remains.
    const QString elotte = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
    const SqlSorozatEredmeny e = SqlSorozatFuttat(m_db, szoveg);
    QVERIFY(!e.ok);
    QVERIFY2(e.hiba.contains(resz), qPrintable(e.hiba));
    QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), elotte);
    // Every opening balance in the sample is 0, so a maximum of 0 shows that the 1e300 update on
    // kassza 2 was undone.
    QCOMPARE(SqlSzam(QStringLiteral("SELECT MAX(abs(nyito)) FROM kassza"), -1), 0.0);
}

// The message lists each statement with its own text, the ";" kept where written, an en dash and
// the rows it changed, joined with \r\n: 3 customers renamed, 1 deleted, 0 for the missing
// customer 99.
void TstSqlAblak::uzenet() {
    // Every statement that ran is named with the rows it changed; the last one without ";" runs too.
    const SqlSorozatEredmeny e = SqlSorozatFuttat(
        m_db, QStringLiteral(
                  "UPDATE ugyfel SET ugyfel_nev = ugyfel_nev || '!';\n"
                  "DELETE FROM ugyfel WHERE ugyfel = 3;\nUPDATE ugyfel SET telefon = '1' WHERE ugyfel = 99"));
    QVERIFY2(e.ok, qPrintable(e.hiba));
    QCOMPARE(
        SqlSorozatUzenet(e),
        QStringLiteral(
            "SQL futtatás kész.\r\n1. UPDATE ugyfel SET ugyfel_nev = ugyfel_nev || '!'; – 3 sor változott"
            "\r\n2. DELETE FROM ugyfel WHERE ugyfel = 3; – 1 sor változott"
            "\r\n3. UPDATE ugyfel SET telefon = '1' WHERE ugyfel = 99 – 0 sor változott"));
}

void TstSqlAblak::escBezar() {
    Tfrm_SQL ablak(m_db);
    ablak.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ablak));
    ablak.Szerkeszto()->setFocus();
    QTest::keyClick(ablak.Szerkeszto(), Qt::Key_Escape);
    // QTRY_VERIFY polls because the window may close only after the key event is processed.
    QTRY_VERIFY(!ablak.isVisible());
}

// Each test gets a fresh environment and sample ledger, opened as the "sql" connection, so no test
// sees another's writes.
void TstSqlAblak::init() {
    m_korny = std::make_unique<TesztKornyezet>();
    m_mappa = m_korny->Gyoker() + QStringLiteral("/adat");
    QString hiba;
    QVERIFY2(fokonyvminta::Letrehoz(m_mappa, &hiba), qPrintable(hiba));
    m_db = AdatbazisMegnyit(m_mappa, QStringLiteral("sql"), &hiba);
    QVERIFY2(m_db.isOpen(), qPrintable(hiba));
    ScratchAdatbazisBeallit(m_db);
}

void TstSqlAblak::cleanup() {
    // m_db is emptied before AdatbazisBezar so this object no longer holds the "sql" connection
    // when it is closed.
    m_db = QSqlDatabase();
    AdatbazisBezar(QStringLiteral("sql"));
    m_korny.reset();
}

// Leading spaces and letter case do not matter; a "TABLE:" text takes the name up to the end of
// its first line and trimmed, and anything else that is not a query runs as a series.
void TstSqlAblak::fajta_data() {
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<int>("fajta");
    QTest::addColumn<QString>("tabla");
    QTest::newRow("select") << "  select * from kassza" << int(SqlSzovegFajta::Lekerdezes) << QString();
    QTest::newRow("table") << "TABLE:kassza\nmás sor" << int(SqlSzovegFajta::Tabla) << "kassza";
    QTest::newRow("table kisbetű") << " table: ugyfel " << int(SqlSzovegFajta::Tabla) << "ugyfel";
    QTest::newRow("update") << "UPDATE kassza SET nyito = 1;" << int(SqlSzovegFajta::Sorozat) << QString();
}

void TstSqlAblak::fajta() {
    QFETCH(QString, szoveg);
    QFETCH(int, fajta);
    QFETCH(QString, tabla);
    QCOMPARE(int(SqlSzovegFajtaja(szoveg)), fajta);
    // The table name is checked only for rows that expect one.
    if (!tabla.isEmpty())
        QCOMPARE(SqlTablaNev(szoveg), tabla);
}

void TstSqlAblak::sorozat_data() {
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("hibasSor");
    QTest::addColumn<QStringList>("nevek"); // ugyfel names afterwards, in key order
    const QStringList eredeti{QStringLiteral("Tesco"), QStringLiteral("Kovács Anna"),
                              QStringLiteral("Ödön bácsi")};
    QTest::newRow("pontosvessző szövegben")
        << "UPDATE ugyfel SET ugyfel_nev = 'a;b' WHERE ugyfel = 1;\nUPDATE ugyfel SET ugyfel_nev = 'c' WHERE "
           "ugyfel = 2;"
        << true << 0 << QStringList{QStringLiteral("a;b"), QStringLiteral("c"), QStringLiteral("Ödön bácsi")};
    QTest::newRow("utolsó pontosvessző nélkül")
        << "UPDATE ugyfel SET ugyfel_nev = 'x' WHERE ugyfel = 1;\nDELETE FROM ugyfel WHERE ugyfel = 3" << true
        << 0 << QStringList{QStringLiteral("x"), QStringLiteral("Kovács Anna")};
    QTest::newRow("harmadik hibás: semmi sem marad")
        << "UPDATE ugyfel SET ugyfel_nev = 'x' WHERE ugyfel = 1;\nDELETE FROM ugyfel WHERE ugyfel = 3;\n"
           "-- megjegyzés\nUPDATE nincsilyen SET a = 1;"
        << false << 4 << eredeti;
    QTest::newRow("tranzakció a sorozatban")
        << "UPDATE ugyfel SET ugyfel_nev = 'x' WHERE ugyfel = 1; COMMIT; DELETE FROM ugyfel;" << false << 1
        << eredeti;
    QTest::newRow("csak megjegyzés") << "-- semmi\n" << true << 0 << eredeti;
}

void TstSqlAblak::sorozat() {
    QFETCH(QString, szoveg);
    QFETCH(bool, ok);
    QFETCH(int, hibasSor);
    QFETCH(QStringList, nevek);
    const SqlSorozatEredmeny e = SqlSorozatFuttat(m_db, szoveg);
    QCOMPARE(e.ok, ok);
    QCOMPARE(e.hibasSor, hibasSor);
    if (!ok)
        QVERIFY(!e.hiba.isEmpty());
    QStringList kapott;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT ugyfel_nev FROM ugyfel ORDER BY ugyfel"));
    while (q.next())
        kapott << q.value(0).toString();
    QCOMPARE(kapott, nevek);
    // The connection is usable afterwards: no transaction left open.
    QVERIFY(m_db.transaction());
    QVERIFY(m_db.rollback());
}

// The sample chains are valid before the series; doubling two amounts, deleting row 2 and setting
// row 9 to -100 must leave them valid again, so the series recalculates the chains and reports
// that it wrote the ledger.
void TstSqlAblak::fokonyvLancokEpek() {
    QVERIFY(LancHiba(m_db).isEmpty());
    const SqlSorozatEredmeny e = SqlSorozatFuttat(
        m_db, QStringLiteral("UPDATE tallerkert SET osszeg = osszeg * 2 WHERE tallerkert IN (1, 3);\n"
                             "DELETE FROM tallerkert WHERE tallerkert = 2;\n"
                             "UPDATE tallerkert SET osszeg = -100 WHERE tallerkert = 9;"));
    QVERIFY2(e.ok, qPrintable(e.hiba));
    QVERIFY(e.fokonyvIrva);
    QCOMPARE(LancHiba(m_db), QString());
    // Writes elsewhere leave the ledger alone.
    QVERIFY(!SqlSorozatFuttat(m_db, QStringLiteral("UPDATE kassza SET nyito = nyito;")).fokonyvIrva);
}

void TstSqlAblak::ablakLekerdezes() {
    Tfrm_SQL ablak(m_db);
    // Export stays disabled until a query has produced a result.
    QVERIFY(!ablak.Akcio(QStringLiteral("aExport"))->isEnabled());
    ablak.Szerkeszto()->setText(QStringLiteral("select kassza_nev from kassza order by kassza;"));
    ablak.Futtat();
    QVERIFY(ablak.Lekerdezes());
    QCOMPARE(ablak.Racs()->model()->rowCount(), 2);
    QCOMPARE(ablak.Lapok()->currentWidget(), static_cast<QWidget *>(ablak.Racs()));
    QVERIFY(ablak.Akcio(QStringLiteral("aExport"))->isEnabled());

    // A refused query: "SQL hiba:" and no result.
    m_korny->uzenetek.clear();
    ablak.Szerkeszto()->setText(QStringLiteral("SELECT nincs FROM sehol"));
    ablak.Futtat();
    QVERIFY(!ablak.Lekerdezes());
    QCOMPARE(m_korny->uzenetek.size(), 1);
    QVERIFY(m_korny->uzenetek[0].szoveg.startsWith(QLatin1String("SQL hiba:\r\n")));
    QVERIFY(!ablak.Akcio(QStringLiteral("aExport"))->isEnabled());

    // A selection runs alone.
    m_korny->uzenetek.clear();
    ablak.Szerkeszto()->setText(
        QStringLiteral("DELETE FROM ugyfel;\nUPDATE ugyfel SET ugyfel_nev = 'k' WHERE ugyfel = 2;"));
    ablak.Szerkeszto()->setSelection(1, 0, 1, 51);
    ablak.Futtat();
    QCOMPARE(m_korny->uzenetek.size(), 1);
    QCOMPARE(m_korny->uzenetek[0].szoveg,
             QStringLiteral("SQL futtatás kész.\r\n1. UPDATE ugyfel SET ugyfel_nev = 'k' WHERE ugyfel = 2 – "
                            "1 sor változott"));
    QCOMPARE(SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM ugyfel"), -1), 3);
    QCOMPARE(SqlSzoveg(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = 2"), {}),
             QStringLiteral("k"));
    QVERIFY(!ablak.Folyamat()->isVisible());
}

void TstSqlAblak::ablakTabla() {
    Tfrm_SQL ablak(m_db);
    // TABLE:kassza opens an editable model; setData writes straight to the database, as the
    // read-back of "Megtakarítás" shows, and export stays off in table mode.
    ablak.Szerkeszto()->setText(QStringLiteral("TABLE:kassza"));
    ablak.Futtat();
    QVERIFY(ablak.Tabla());
    QAbstractItemModel *m = ablak.Racs()->model();
    QCOMPARE(m->rowCount(), 2);
    int nevOszlop = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("kassza_nev"))
            nevOszlop = c;
    QVERIFY(nevOszlop >= 0);
    QVERIFY(m->flags(m->index(0, nevOszlop)) & Qt::ItemIsEditable);
    QVERIFY(m->setData(m->index(1, nevOszlop), QStringLiteral("Megtakarítás")));
    QCOMPARE(SqlSzoveg(QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza = 2"), {}),
             QStringLiteral("Megtakarítás"));
    QVERIFY(!ablak.Akcio(QStringLiteral("aExport"))->isEnabled());

    // The ledger opens read-only.
    const QString elotte = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
    ablak.Szerkeszto()->setText(QStringLiteral("TABLE:tallerkert"));
    ablak.Futtat();
    m = ablak.Racs()->model();
    QVERIFY(m->rowCount() > 0);
    QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!m->setData(m->index(0, 1), 5));
    QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), elotte);

    // An unknown table: "SQL hiba:".
    m_korny->uzenetek.clear();
    ablak.Szerkeszto()->setText(QStringLiteral("TABLE:nincsilyen"));
    ablak.Futtat();
    QVERIFY(!ablak.Tabla());
    QCOMPARE(m_korny->uzenetek.size(), 1);
    QVERIFY(m_korny->uzenetek[0].szoveg.startsWith(QLatin1String("SQL hiba:")));
}

void TstSqlAblak::fajlok() {
    // The file is written as UTF-8 with accented letters to check that opening and saving keep
    // them.
    const QString fajl = m_korny->Gyoker() + QStringLiteral("/lekérdezés.sql");
    QFile f(fajl);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("SELECT 'Árvíztűrő';").toUtf8());
    f.close();
    QString javasolt;
    // The fake dialog answers a save with mentett.sql and any other question with the prepared
    // file, recording the name the save dialog proposed.
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        if (a.fajta == FajlDialogusAdat::Mentes) {
            javasolt = a.fajlNev;
            return m_korny->Gyoker() + QStringLiteral("/mentett.sql");
        }
        return fajl;
    });
    Tfrm_SQL ablak(m_db);
    ablak.Megnyit();
    QCOMPARE(ablak.Szerkeszto()->text(), QStringLiteral("SELECT 'Árvíztűrő';"));
    ablak.UjFajl();
    QVERIFY(ablak.Szerkeszto()->text().isEmpty());
    ablak.Szerkeszto()->setText(QStringLiteral("-- ő"));
    ablak.Ment();
    // The dialog seam is reset before the checks, so later tests fall back to the default handler.
    FajlDialogusKezeloBeallit({});
    QCOMPARE(javasolt, QStringLiteral("lekérdezés.sql")); // the opened file's name is proposed
    QFile m(m_korny->Gyoker() + QStringLiteral("/mentett.sql"));
    QVERIFY(m.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(m.readAll()), QStringLiteral("-- ő"));
}

QTEST_MAIN(TstSqlAblak)
#include "tst_sqlablak.moc"
