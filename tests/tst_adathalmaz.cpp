// The dataset layer's paging: rows by key and rows by position give what the statement gives, in its
// order, page by page in any order; values as Qt's own SQLite driver returns them; the statement is
// released by Close() so that the database closes cleanly.
#include <QtTest>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "shared/adathalmaz.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"
#include "shared/sqlseged.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_adathalmaz");
constexpr int Sorok = 20000; // more than the 64 pages of 256 rows kept in memory

// Every row of the statement through Qt's own driver.
QList<QVariantList> Vart(const QSqlDatabase &db, const QString &sql, const QVariantMap &param = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    for (auto it = param.cbegin(); it != param.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    QList<QVariantList> sorok;
    while (q.next()) {
        QVariantList s;
        for (int i = 0; i < q.record().count(); ++i)
            s << q.value(i);
        sorok << s;
    }
    return sorok;
}
} // namespace

class TstAdathalmaz : public QObject {
    Q_OBJECT

    QSqlDatabase m_db;

private slots:
    void initTestCase() {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Kapcsolat);
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_db.open());
        QVERIFY(SqliteFuggvenyekRegisztral(m_db));
        QSqlQuery q(m_db);
        QVERIFY(q.exec(
            QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, nev VARCHAR(20), ertek REAL, db INTEGER, "
                           "csoport INTEGER, adat BLOB)")));
        QVERIFY(m_db.transaction());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)")));
        for (int i = 1; i <= Sorok; ++i) {
            // Keys out of order against every sort used below; every 7th row has nulls.
            const int k = (i * 7919) % 100003;
            q.addBindValue(k);
            q.addBindValue(i % 7 ? QVariant(QStringLiteral("név %1 ő").arg(i % 500))
                                 : QVariant(QMetaType::fromType<QString>()));
            q.addBindValue(i % 7 ? QVariant(i * 0.25 - 300) : QVariant(QMetaType::fromType<double>()));
            q.addBindValue(i % 7 ? QVariant(i % 13) : QVariant(QMetaType::fromType<int>()));
            q.addBindValue(i % 3);
            q.addBindValue(i % 1000 == 0 ? QVariant(QByteArray("\x01\x00\x02", 3))
                                         : QVariant(QMetaType::fromType<QByteArray>()));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(m_db.commit());
    }

    void cleanupTestCase() {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Kapcsolat);
    }

    void lapozas_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("kulcs");
        QTest::addColumn<bool>("kulcsos");
        QTest::newRow("by key")
            << "SELECT * FROM t WHERE csoport <> :kihagy ORDER BY nev COLLATE HU, ertek DESC, k"
            << "k" << true;
        QTest::newRow("by position")
            << "SELECT * FROM t WHERE csoport <> :kihagy ORDER BY nev COLLATE HU, ertek DESC, k"
            << "" << false;
        // Grouped rows cannot be looked up by key: the layer pages by position although a key is set.
        QTest::newRow("grouped: by position") << "SELECT db AS k, COUNT(*) AS n, SUM(ertek) AS s FROM t "
                                                 "WHERE csoport <> :kihagy GROUP BY db ORDER BY n DESC, k"
                                              << "k" << false;
        QTest::newRow("key not in the result")
            << "SELECT nev, ertek FROM t WHERE csoport <> :kihagy ORDER BY ertek"
            << "k" << false;
    }

    // Pages read back to front and in the middle give the statement's rows in its order, values and types
    // alike, also after the oldest pages were dropped from memory.
    void lapozas() {
        QFETCH(QString, sql);
        QFETCH(QString, kulcs);
        QFETCH(bool, kulcsos);
        const QList<QVariantList> vart = Vart(m_db, sql, {{QStringLiteral(":kihagy"), 2}});
        TkLekerdezes q(m_db);
        q.SQL = QStringList{sql};
        q.KulcsMezoBeallit(kulcs);
        q.ParamBeallit(QStringLiteral("kihagy"), 2);
        q.Open();
        QCOMPARE(q.KulcsosLapozas(), kulcsos);
        QCOMPARE(q.RecordCount(), int(vart.size()));
        QCOMPARE(q.MezoSzam(), int(vart.value(0).size()));
        QList<int> sorrend;
        for (int i = q.RecordCount() - 1; i >= 0; i -= 97)
            sorrend << i;
        for (int i = 0; i < q.RecordCount(); i += 89)
            sorrend << i;
        sorrend << 0 << q.RecordCount() - 1;
        for (int i : sorrend)
            for (int c = 0; c < q.MezoSzam(); ++c) {
                const QVariant v = q.Ertek(i, c);
                const QVariant e = vart[i][c];
                if (v != e || v.typeId() != e.typeId() || v.isNull() != e.isNull())
                    QFAIL(qPrintable(QStringLiteral("row %1 field %2: %3 instead of %4")
                                         .arg(i)
                                         .arg(q.MezoNev(c), v.toString(), e.toString())));
            }
        QCOMPARE(q.Ertek(q.RecordCount(), 0), QVariant()); // past the end
    }

    void keresesKulcsraEsMasMezore() {
        TkLekerdezes q(m_db);
        q.SQL = QStringList{QStringLiteral("SELECT * FROM t"), QStringLiteral("ORDER BY ertek DESC, k")};
        q.KulcsMezoBeallit(QStringLiteral("k"));
        q.Open();
        const QList<QVariantList> vart = Vart(m_db, q.SqlSzoveg());
        const int hely = 15000;
        QVERIFY(q.Locate(QStringLiteral("k"), vart[hely][0]));
        QCOMPARE(q.RecNo(), hely);
        // Another field: the first row holding the value, in the statement's order.
        const int elso =
            int(std::find_if(vart.cbegin(), vart.cend(),
                             [](const QVariantList &s) { return s[3] == QVariant(qlonglong(5)); }) -
                vart.cbegin());
        QCOMPARE(q.Keres(QStringLiteral("db"), 5), elso);
        QVERIFY(!q.Locate(QStringLiteral("k"), -1));
        QCOMPARE(q.RecNo(), hely);
    }

    void osszegekAKulcsokkalEgyutt() {
        TkLekerdezes q(m_db);
        q.SQL = QStringList{QStringLiteral("SELECT * FROM t WHERE csoport = :cs ORDER BY k")};
        q.KulcsMezoBeallit(QStringLiteral("k"));
        q.OsszegzettMezokBeallit({QStringLiteral("ertek"), QStringLiteral("DB"), QStringLiteral("nincs")});
        q.ParamBeallit(QStringLiteral(":cs"), 1);
        q.Open();
        QVERIFY(q.VanOsszeg());
        const QList<QVariantList> s =
            Vart(m_db, QStringLiteral("SELECT SUM(ertek), SUM(db) FROM t WHERE csoport = 1"));
        QCOMPARE(q.Osszeg(QStringLiteral("ertek")).toDouble(), s[0][0].toDouble());
        QCOMPARE(q.Osszeg(QStringLiteral("db")).toDouble(), s[0][1].toDouble());
        QVERIFY(!q.Osszeg(QStringLiteral("nincs")).isValid());
        // No rows: null sums, as SQL's SUM gives.
        q.Close();
        q.ParamBeallit(QStringLiteral(":cs"), 99);
        q.Open();
        QVERIFY(q.VanOsszeg());
        QVERIFY(q.Osszeg(QStringLiteral("ertek")).isNull());
    }

    // A narrowed opening shows exactly the rows of its own statement, in order and page by page, with
    // its sums; it is no base for another narrowing, and any write ends its base's freshness.
    void szukitettNyitas() {
        TkLekerdezes alap(m_db);
        alap.SQL = QStringList{QStringLiteral("SELECT * FROM t WHERE csoport <> :cs ORDER BY nev, k")};
        alap.KulcsMezoBeallit(QStringLiteral("k"));
        alap.OsszegzettMezokBeallit({QStringLiteral("ertek"), QStringLiteral("db")});
        alap.ParamBeallit(QStringLiteral(":cs"), 2);
        alap.Open();
        const std::shared_ptr<const TkKulcslista> lista = alap.Kulcslista();
        QVERIFY(lista);
        QVERIFY(alap.KulcslistaFriss(*lista));
        QCOMPARE(int(lista->kulcsok.size()), alap.RecordCount());

        TkLekerdezes q(m_db);
        q.SQL =
            QStringList{QStringLiteral("SELECT * FROM t WHERE csoport <> :cs AND k % 3 = 0 ORDER BY nev, k")};
        q.KulcsMezoBeallit(QStringLiteral("k"));
        q.ParamBeallit(QStringLiteral(":cs"), 2);
        q.OpenSzukitve(lista, [](qint64 k) { return k % 3 == 0; });
        const QVariantMap p{{QStringLiteral(":cs"), 2}};
        const QList<QVariantList> vart = Vart(m_db, q.SqlSzoveg(), p);
        QVERIFY(vart.size() > 1000);
        QCOMPARE(q.RecordCount(), int(vart.size()));
        QVERIFY(q.KulcsosLapozas());
        QVERIFY(!q.Kulcslista());
        for (int r = int(vart.size()) - 1; r >= 0; --r)
            for (int c = 0; c < q.MezoSzam(); ++c)
                QCOMPARE(q.Ertek(r, c), vart[r][c]);
        const QList<QVariantList> s = Vart(
            m_db, QStringLiteral("SELECT SUM(ertek), SUM(db) FROM t WHERE csoport <> :cs AND k % 3 = 0"), p);
        QVERIFY(qAbs(q.Osszeg(QStringLiteral("ertek")).toDouble() - s[0][0].toDouble()) < 1e-6);
        QCOMPARE(q.Osszeg(QStringLiteral("db")).toDouble(), s[0][1].toDouble());
        QCOMPARE(q.Keres(QStringLiteral("k"), vart[10][0]), 10);
        QCOMPARE(q.Keres(QStringLiteral("k"), lista->kulcsok[0] % 3 ? lista->kulcsok[0] : -1), -1);
        // By another field: its first row among the kept ones (the base has earlier rows of the name).
        const QVariant nev = vart[vart.size() / 2][1];
        int elso = 0;
        while (vart[elso][1] != nev)
            ++elso;
        QCOMPARE(q.Keres(QStringLiteral("nev"), nev), elso);

        // Every row kept under the base's own statement: the base itself, again a base.
        TkLekerdezes minden(m_db);
        minden.SQL = alap.SQL;
        minden.ParamBeallit(QStringLiteral(":cs"), 2);
        minden.OpenSzukitve(lista, [](qint64) { return true; });
        QCOMPARE(minden.Kulcslista(), lista);
        QCOMPARE(minden.RecordCount(), alap.RecordCount());
        QCOMPARE(minden.Osszeg(QStringLiteral("ertek")), alap.Osszeg(QStringLiteral("ertek")));

        // None kept: empty, with null sums.
        q.OpenSzukitve(lista, [](qint64) { return false; });
        QCOMPARE(q.RecordCount(), 0);
        QVERIFY(q.Osszeg(QStringLiteral("ertek")).isNull());

        // A write, even one that changes no value, and a change of the tables end the freshness.
        QSqlQuery w(m_db);
        QVERIFY(w.exec(QStringLiteral("UPDATE t SET ertek = ertek WHERE k = 7919")));
        QVERIFY(!alap.KulcslistaFriss(*lista));
        alap.Open();
        const std::shared_ptr<const TkKulcslista> uj = alap.Kulcslista();
        QVERIFY(alap.KulcslistaFriss(*uj));
        QVERIFY(w.exec(QStringLiteral("CREATE TABLE ures (x)")));
        QVERIFY(w.exec(QStringLiteral("DROP TABLE ures")));
        QVERIFY(!alap.KulcslistaFriss(*uj));
        // Refresh runs the narrowed statement itself.
        q.Refresh();
        QCOMPARE(q.RecordCount(), int(vart.size()));
        QVERIFY(q.Kulcslista());
    }

    void hibasUtasitas() {
        TkLekerdezes q(m_db);
        q.SQL = QStringList{QStringLiteral("SELECT * FROM nincs_ilyen")};
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, q.Open());
        QVERIFY(!q.Aktiv());
        QCOMPARE(q.RecordCount(), 0);
    }

    // A dataset kept open holds a prepared statement; Close() must release it, or the database would not
    // close (and a backup would copy a file still in use).
    void bezarasUtanAzAdatbazisBezarhato() {
        const QString nev = QStringLiteral("tst_adathalmaz_bezar");
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_db, nev);
            db.setDatabaseName(QDir::temp().filePath(
                QStringLiteral("tst_adathalmaz_%1.sqlite").arg(QCoreApplication::applicationPid())));
            QVERIFY(db.open());
            QSqlQuery u(db);
            QVERIFY(u.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS s (s INTEGER PRIMARY KEY, x)")));
            QVERIFY(u.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                "INSERT INTO s (x) SELECT i FROM n")));
            for (const QString &kulcs : {QStringLiteral("s"), QString()}) {
                TkLekerdezes q(db);
                q.SQL = QStringList{QStringLiteral("SELECT * FROM s ORDER BY x DESC")};
                q.KulcsMezoBeallit(kulcs);
                q.Open();
                QCOMPARE(q.Ertek(900, 1).toInt(), 100);
                q.Close();
            }
            TkLekerdezes nyitva(db);
            nyitva.SQL = QStringList{QStringLiteral("SELECT * FROM s")};
            nyitva.Open();
            nyitva.AdatbazisBeallit(QSqlDatabase()); // closes it first
            QVERIFY(!nyitva.Aktiv());
            const QString fajl = db.databaseName();
            db.close();
            QCOMPARE(db.lastError().type(), QSqlError::NoError);
            QFile::remove(fajl);
            QFile::remove(fajl + QStringLiteral("-wal"));
            QFile::remove(fajl + QStringLiteral("-shm"));
        }
        QSqlDatabase::removeDatabase(nev);
    }

    void tablaKulcsosLapozassalIr() {
        QSqlQuery u(m_db);
        QVERIFY(u.exec(TablaKeres(QStringLiteral("kasszatip"))->CreateSql()));
        QVERIFY(m_db.transaction());
        for (int i = 0; i < 600; ++i)
            QVERIFY(
                u.exec(QStringLiteral("INSERT INTO kasszatip (kasszatip_nev, szorzo) VALUES ('típus %1', 1)")
                           .arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(m_db.commit());
        TkTabla t(m_db);
        t.TablaNevBeallit(QStringLiteral("KasszaTip.DB"));
        t.IndexNevBeallit(QStringLiteral("idx_kasszatip_nev"));
        t.Open();
        QVERIFY(t.KulcsosLapozas());
        QCOMPARE(t.RecordCount(), 600);
        t.Insert();
        t.SetField(QStringLiteral("kasszatip_nev"), QStringLiteral("Zsír"));
        t.SetField(QStringLiteral("szorzo"), -1);
        t.Post();
        QCOMPARE(t.RecordCount(), 601);
        QCOMPARE(t.RecNo(), 600); // after every "típus": the cursor stands on the new row
        QCOMPARE(t.FieldByName(QStringLiteral("kasszatip")), t.UtolsoKulcs());
        t.MoveTo(0);
        t.Edit();
        t.SetField(QStringLiteral("kasszatip_nev"), QStringLiteral("Ágyú"));
        t.Post();
        QCOMPARE(t.RecNo(), 0); // Á sorts with A, before "típus"
        t.Delete();
        QCOMPARE(t.RecordCount(), 600);
    }
};

QTEST_MAIN(TstAdathalmaz)
#include "tst_adathalmaz.moc"
