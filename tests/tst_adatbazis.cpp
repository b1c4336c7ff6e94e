// The data folder: its layout, how it is opened, and the dataset layer over it.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

// Each test gets a fresh environment and a newly created data folder opened under the connection
// name teszt; cleanup drops the handle before closing that connection.
class TstAdatbazis : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;
    QSqlDatabase db;
    QString mappa;

    // Column names in declaration order from SQLite's table_info, whose second result column is
    // the name; an unknown table gives an empty list.
    QStringList Mezok(const QString &tabla) {
        QStringList m;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(tabla));
        while (q.next())
            m << q.value(1).toString();
        return m;
    }

private slots:
    void init() {
        k = std::make_unique<TesztKornyezet>();
        mappa = k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        db = AdatbazisMegnyit(mappa, QStringLiteral("teszt"), &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        ScratchAdatbazisBeallit(db);
    }
    void cleanup() {
        // Dropping this copy first leaves no open handle on the named connection while
        // AdatbazisBezar closes it.
        db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("teszt"));
        k.reset();
    }

    void tablakEsMezok() {
        QCOMPARE(Tablak().size(), 20); // with the six tables of bank statement imports
        QCOMPARE(Mezok(QStringLiteral("koltsegkeret")),
                 QStringList({"koltsegkeret", "kasszatip", "idoszak", "osszeg"}));
        QCOMPARE(
            Mezok(QStringLiteral("tallerkert")),
            QStringList({"tallerkert", "datum", "idoszak", "kasszatip", "nyito", "osszeg", "zaro", "szoveg",
                         "ugyfel", "bevetel", "kiadas", "kassza", "kasszatip_nev", "ugyfel_nev", "atvezetes"}));
        QCOMPARE(Mezok(QStringLiteral("tartozik")),
                 QStringList({"tartozik", "ugyfel", "ugyfel_nev", "datum", "dat_megad_kell", "dat_megad",
                              "osszeg", "torlesztve", "marad", "szoveg", "megadva", "tartozas"}));
        // Every table definition must match the real columns in order, so the schema definitions
        // and the created tables cannot drift apart.
        for (const TablaDef &t : Tablak()) {
            QStringList vart;
            for (const MezoDef &m : t.mezok)
                vart << m.nev;
            QCOMPARE(Mezok(t.nev), vart);
        }
        QCOMPARE(Mezok(QStringLiteral("vw_ugyfel")),
                 QStringList({"ugyfel", "ugyfel_nev", "kapcsolat", "telefon", "emil", "cimstr", "tartozik"}));
        QCOMPARE(Mezok(QStringLiteral("vw_tulajdonos")),
                 QStringList({"tulajdonos", "irszvaroscim", "telefon"}));
    }

    void indexekNevvel() {
        QSqlQuery q(db);
        QStringList indexek;
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
        while (q.next())
            indexek << q.value(0).toString();
        // One name per table and index: idx_datum exists for both tables that have it.
        for (const char *i : {"tallerkert_idx_datum", "tallerkert_idx_datum_desc", "tartozik_idx_datum",
                              "tallerkert_idx_szoveg", "ugyfel_idx_cim_irsz", "kassza_idx_kassza_nev",
                              "csekk_idx_csekk_nev", "tartozik_idx_torlesztve"})
            QVERIFY2(indexek.contains(QString::fromLatin1(i)), i);
        int db = 0;
        for (const TablaDef &t : Tablak())
            db += t.indexek.size();
        // The index definitions of all tables must total 24.
        QCOMPARE(db, 8 + 1 + 1 + 6 + 1 + 7);
    }

    void kezdoSorok() {
        QCOMPARE(SqlSzoveg(QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza=1"), QString()),
                 QStringLiteral("Tállérkert"));
        QCOMPARE(SqlSzoveg(QStringLiteral("SELECT vanbelep FROM beallit"), QString()), QStringLiteral("N"));
        // Journal mode and synchronous level are settings of the open connection, so these check
        // what opening applies.
        QCOMPARE(SqlSzoveg(QStringLiteral("PRAGMA journal_mode"), QString()), QStringLiteral("wal"));
        QCOMPARE(SqlEgesz(QStringLiteral("PRAGMA synchronous"), -1), 2); // FULL
    }

    // The lookup ignores case and a trailing .DB: all three forms resolve to csekk, both in the
    // schema lookup and when a cursor opens by that name.
    void tablaNevek_data() {
        QTest::addColumn<QString>("nev");
        QTest::newRow("kis") << "csekk";
        QTest::newRow("DB") << "csekk.DB";
        QTest::newRow("nagy") << "Csekk.DB";
    }
    void tablaNevek() {
        QFETCH(QString, nev);
        QVERIFY(TablaKeres(nev));
        QCOMPARE(TablaKeres(nev)->nev, QStringLiteral("csekk"));
        TkTabla t(db);
        t.TablaNevBeallit(nev);
        t.Open();
        QCOMPARE(t.TablaNev(), QStringLiteral("csekk"));
    }

    void kurzorIrasOlvasas() {
        TkTabla t(db);
        t.TablaNevBeallit(QStringLiteral("Kasszatip.DB"));
        t.IndexNevBeallit(QStringLiteral("idx_kasszatip_nev"));
        t.Open();
        QCOMPARE(t.RecordCount(), 0);
        // Mixed case and accented letters: the expected order ablak, Álom, ok, Öt, Zab shows the
        // index sorts ignoring case, with Á after a and Ö after o, not by byte value.
        const QStringList nevek{"Zab", "ablak", "Öt", "Álom", "ok"};
        QList<qint64> kulcsok;
        for (const QString &n : nevek) {
            t.Insert();
            t.SetField(QStringLiteral("kasszatip_nev"), n);
            t.SetField(QStringLiteral("szorzo"), -1);
            t.Post();
            // The new key is readable right after the post, and the cursor stands on the new row.
            QVERIFY(t.UtolsoKulcs().toLongLong() > 0);
            QCOMPARE(t.FieldByName(QStringLiteral("kasszatip")).toLongLong(), t.UtolsoKulcs().toLongLong());
            kulcsok << t.UtolsoKulcs().toLongLong();
        }
        QStringList sorrend;
        for (t.First(); !t.Eof(); t.Next())
            sorrend << t.FieldByName(QStringLiteral("kasszatip_nev")).toString();
        QCOMPARE(sorrend, QStringList({"ablak", "Álom", "ok", "Öt", "Zab"}));

        QVERIFY(t.Locate(QStringLiteral("kasszatip"), kulcsok[0]));
        t.Edit();
        t.SetField(QStringLiteral("kasszatip_nev"), QStringLiteral("Zabpehely"));
        // Cancel must discard the pending edit, so the stored name stays Zab; the next edit holds
        // a quote to show the value is stored intact.
        t.Cancel();
        QCOMPARE(
            SqlSzoveg(
                QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip=%1").arg(kulcsok[0]), {}),
            QStringLiteral("Zab"));
        t.Edit();
        t.SetField(QStringLiteral("kasszatip_nev"), QStringLiteral("Zab'pehely"));
        t.Post();
        QCOMPARE(
            SqlSzoveg(
                QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip=%1").arg(kulcsok[0]), {}),
            QStringLiteral("Zab'pehely"));
        // Deletes the current row, kulcsok[0], leaving four rows.
        t.Delete();
        QCOMPARE(t.RecordCount(), 4);
        QVERIFY(!t.Locate(QStringLiteral("kasszatip"), kulcsok[0]));

        TkTabla sz(db);
        sz.TablaNevBeallit(QStringLiteral("kasszatip"));
        // kulcsok[1] is the row inserted as ablak; the filtered second cursor must see only it.
        sz.SzuroBeallit(QStringLiteral("kasszatip=%1").arg(kulcsok[1]));
        sz.Open();
        QCOMPARE(sz.RecordCount(), 1);
        QCOMPARE(sz.FieldByName(QStringLiteral("kasszatip_nev")).toString(), QStringLiteral("ablak"));
    }

    void lekerdezesSorokkalEsParameterrel() {
        QSqlQuery q(db);
        db.transaction();
        q.prepare(
            QStringLiteral("INSERT INTO tallerkert (datum, idoszak, kassza, osszeg) VALUES (?, ?, 1, ?)"));
        for (int i = 0; i < 1000; ++i) {
            // Dates cycle through the 366 days of 2024, so each day gets two or three rows; osszeg
            // is the loop index, unique, which makes a strictly descending check possible.
            const QDate d = QDate(2024, 1, 1).addDays(i % 366);
            q.addBindValue(d.toString(Qt::ISODate));
            q.addBindValue(d.toString(QStringLiteral("yyyyMM")));
            q.addBindValue(i);
            q.exec();
        }
        db.commit();
        TkLekerdezes l(db);
        l.SQL = QStringList{"SELECT *", "FROM tallerkert", "WHERE idoszak BETWEEN :pido1 AND :pido2",
                            "ORDER BY osszeg DESC;"};
        l.ParamBeallit(QStringLiteral("pido1"), QStringLiteral("202402"));
        // The parameter names are given without and with the leading colon; both must bind.
        l.ParamBeallit(QStringLiteral(":pido2"), QStringLiteral("202403"));
        l.Open();
        QCOMPARE(
            l.RecordCount(),
            SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM tallerkert WHERE idoszak IN ('202402','202403')"),
                     0));
        // Rows far apart come from different pages and keep the statement's order.
        double elozo = 1e9;
        // Sampling every 37th row across the result checks the order beyond the first fetched
        // page; with unique osszeg values each must be strictly smaller.
        for (int i = 0; i < l.RecordCount(); i += 37) {
            const double v = l.Ertek(i, QStringLiteral("osszeg")).toDouble();
            QVERIFY(v < elozo);
            elozo = v;
        }
        const int utolso = l.RecordCount() - 1;
        QVERIFY(l.Locate(QStringLiteral("osszeg"), l.Ertek(utolso, QStringLiteral("osszeg"))));
        QCOMPARE(l.RecNo(), utolso);
        // No row has osszeg -5, so Locate fails and the cursor stays on the last row.
        QVERIFY(!l.Locate(QStringLiteral("osszeg"), -5));
        QCOMPARE(l.RecNo(), utolso);
    }

    void hibasSqlKivetel() {
        TkLekerdezes l(db);
        l.SQL = QStringList{"SELECT nincsilyen FROM tallerkert"};
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, l.Open());
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, SqlVegrehajt(QStringLiteral("DELETE FROM nincsilyen")));
        // A query with no row gives the default passed in, 42, instead of throwing.
        QCOMPARE(SqlEgesz(QStringLiteral("SELECT kassza FROM kassza WHERE kassza = -9"), 42), 42);
    }

    void megnyitasiHibak() {
        QString hiba;
        QVERIFY(
            !AdatbazisMegnyit(k->Gyoker() + QStringLiteral("/nincs"), QStringLiteral("x"), &hiba).isOpen());
        QVERIFY(!hiba.isEmpty());
        // A folder whose database file is not a database.
        const QString rossz = k->Gyoker() + QStringLiteral("/rossz");
        QDir().mkpath(rossz);
        QFile f(AdatbazisFajl(rossz));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of x leave no database header, so opening must fail with a message.
        f.write(QByteArray(4096, 'x'));
        f.close();
        hiba.clear();
        QVERIFY(!AdatbazisMegnyit(rossz, QStringLiteral("y"), &hiba).isOpen());
        QVERIFY(!hiba.isEmpty());
        // An existing database is never overwritten by a new one.
        QVERIFY(!AdatMappaLetrehoz(mappa, &hiba));
        QCOMPARE(SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM kassza"), 0), 1);
    }
};

QTEST_GUILESS_MAIN(TstAdatbazis)
#include "tst_adatbazis.moc"
