// The maintenance tool: version upgrade, index rebuild, the refusals, the command line and its window.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QtTest>

#include "core/mintaadat.h"
#include "app/ledger/fokonyv.h"
#include "maint/upd_main.h"
#include "maint/updmunka.h"
#include "maint/updszerver.h"
#include "shared/adatbazis.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/konyv.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sema.h"
#include "shared/verzio.h"
#include "testsupport.h"

namespace {

// Data folders as older versions left them, made here with rows in every table. Rollback journal, so a
// connection of the test holds no lock between its statements (PRAGMA data_version can then watch the
// tool's commits).
enum class Regi { Legregebbi, Kasszaval };

// The oldest layout, run statement by statement by RegiMappa: tables first, then one index, then
// the rows. The rows feed the expectations in verziovaltas_data. Ledger row 4 points at customer
// 99, which the customer table lacks, and row 3 has no customer, so both get NULL as their copied
// customer name. Kasszatip 2 gives row 4 the name copy "Élelmiszer". There is no cash box table or
// column here, so the upgrade has to create both.
const char *const LegregebbiSql[] = {
    "CREATE TABLE tallerkert (tallerkert INTEGER PRIMARY KEY AUTOINCREMENT, datum DATE, idoszak VARCHAR(6), "
    "kasszatip INTEGER, nyito REAL, osszeg REAL, zaro REAL, szoveg VARCHAR(255), ugyfel INTEGER, "
    "bevetel REAL, kiadas REAL)",
    "CREATE TABLE kasszatip (kasszatip INTEGER PRIMARY KEY AUTOINCREMENT, kasszatip_nev VARCHAR(50), "
    "szorzo INTEGER)",
    "CREATE TABLE ugyfel (ugyfel INTEGER PRIMARY KEY AUTOINCREMENT, ugyfel_nev VARCHAR(50), kapcsolat "
    "VARCHAR(50), telefon VARCHAR(50), emil VARCHAR(100), cim_irsz VARCHAR(10), cim_varos VARCHAR(50), "
    "cim_cim VARCHAR(100), bankszamla VARCHAR(40))",
    "CREATE TABLE fix (fix INTEGER PRIMARY KEY AUTOINCREMENT, kasszatip INTEGER, osszeg REAL, szoveg "
    "VARCHAR(255), ugyfel INTEGER)",
    "CREATE TABLE felhasznalo (felhasznalo VARCHAR(20) PRIMARY KEY, felhasznalo_nev VARCHAR(20), jelszo "
    "VARCHAR(10), rendszergazda VARCHAR(1), torzsszerkeszt VARCHAR(1))",
    "CREATE TABLE beallit (beallit INTEGER PRIMARY KEY AUTOINCREMENT, vanbelep VARCHAR(1))",
    "CREATE TABLE tulajdonos (tulajdonos VARCHAR(100) PRIMARY KEY, telefon VARCHAR(25), mobil VARCHAR(25), "
    "fax VARCHAR(25), irsz VARCHAR(5), varos VARCHAR(25), cim VARCHAR(50), adoszam VARCHAR(11), "
    "bankszamlaszam VARCHAR(24))",
    "CREATE TABLE irsz (irsz VARCHAR(10), varos VARCHAR(50))",
    "CREATE INDEX tallerkert_idx_datum ON tallerkert (datum, tallerkert)",
    "INSERT INTO kasszatip VALUES (1, 'Fizetés', 1), (2, 'Élelmiszer', -1), (3, 'Rezsi', -1)",
    "INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon) VALUES (1, 'Tesco', '06-1-234'), (2, 'Kovács Anna', "
    "NULL)",
    "INSERT INTO tallerkert VALUES (1, '2009-01-02', '200901', 1, 0, 250000, 250000, 'Januári fizetés', 2, "
    "250000, 0), (2, '2009-01-03', '200901', 2, 250000, -12500.5, 237499.5, 'tej, kenyér', 1, 0, -12500.5), "
    "(3, '2009-01-10', '200901', 3, 237499.5, -18000, 219499.5, 'Villany', NULL, 0, -18000), "
    "(4, '2009-02-01', '200902', 2, 219499.5, -400, 219099.5, 'Piac', 99, 0, -400)",
    "INSERT INTO fix VALUES (1, 3, -18000, 'Villany', NULL)",
    "INSERT INTO felhasznalo VALUES ('admin', 'Rendszergazda', 'titok', 'I', 'I'), ('anna', 'Anna', '', 'N', "
    "'N')",
    "INSERT INTO beallit VALUES (1, 'N')",
    "INSERT INTO tulajdonos (tulajdonos, varos) VALUES ('Kovács család', 'Győr')",
    "INSERT INTO irsz VALUES ('9021', 'Győr')",
};

// A later layout: cash boxes, loans and repayments are there, cheques not yet; the ledger has its cash box
// but not the name copies, the colour field is stored in capitals.
const char *const KasszavalSql[] = {
    "CREATE TABLE tallerkert (tallerkert INTEGER PRIMARY KEY AUTOINCREMENT, datum DATE, idoszak VARCHAR(6), "
    "kasszatip INTEGER, nyito REAL, osszeg REAL, zaro REAL, szoveg VARCHAR(255), ugyfel INTEGER, "
    "bevetel REAL, kiadas REAL, kassza INTEGER)",
    "CREATE TABLE kasszatip (kasszatip INTEGER PRIMARY KEY AUTOINCREMENT, kasszatip_nev VARCHAR(50), "
    "szorzo INTEGER, SZIN INTEGER)",
    "CREATE TABLE kassza (kassza INTEGER PRIMARY KEY AUTOINCREMENT, kassza_nev VARCHAR(25))",
    "CREATE TABLE ugyfel (ugyfel INTEGER PRIMARY KEY AUTOINCREMENT, ugyfel_nev VARCHAR(50), kapcsolat "
    "VARCHAR(50), telefon VARCHAR(50), emil VARCHAR(100), cim_irsz VARCHAR(10), cim_varos VARCHAR(50), "
    "cim_cim VARCHAR(100), bankszamla VARCHAR(40), Tartozik REAL)",
    "CREATE TABLE fix (fix INTEGER PRIMARY KEY AUTOINCREMENT, kasszatip INTEGER, osszeg REAL, szoveg "
    "VARCHAR(255), ugyfel INTEGER)",
    "CREATE TABLE tartozik (tartozik INTEGER PRIMARY KEY AUTOINCREMENT, ugyfel INTEGER, ugyfel_nev "
    "VARCHAR(50), datum DATE, dat_megad_kell DATE, dat_megad DATE, osszeg REAL, torlesztve REAL, marad REAL, "
    "szoveg VARCHAR(50), megadva VARCHAR(1), tartozas VARCHAR(1))",
    "CREATE TABLE torleszt (torleszt INTEGER PRIMARY KEY AUTOINCREMENT, tartozik INTEGER, datum DATE, "
    "osszeg REAL)",
    "CREATE TABLE felhasznalo (felhasznalo VARCHAR(20) PRIMARY KEY, felhasznalo_nev VARCHAR(20), jelszo "
    "VARCHAR(10), rendszergazda VARCHAR(1), torzsszerkeszt VARCHAR(1), szerkeszthet VARCHAR(1))",
    "CREATE TABLE beallit (beallit INTEGER PRIMARY KEY AUTOINCREMENT, vanbelep VARCHAR(1), kasszatip_ki "
    "INTEGER, kasszatip_vissza INTEGER)",
    "CREATE TABLE tulajdonos (tulajdonos VARCHAR(100) PRIMARY KEY, telefon VARCHAR(25), mobil VARCHAR(25), "
    "fax VARCHAR(25), irsz VARCHAR(5), varos VARCHAR(25), cim VARCHAR(50), adoszam VARCHAR(11), "
    "bankszamlaszam VARCHAR(24))",
    "CREATE TABLE irsz (irsz VARCHAR(10), varos VARCHAR(50))",
    "INSERT INTO kasszatip VALUES (1, 'Fizetés', 1, 12648384), (2, 'Élelmiszer', -1, NULL)",
    "INSERT INTO kassza VALUES (1, 'Pénztárca'), (2, 'Bankszámla')",
    "INSERT INTO ugyfel (ugyfel, ugyfel_nev, Tartozik) VALUES (1, 'Tesco', -500)",
    "INSERT INTO tallerkert VALUES (1, '2015-03-01', '201503', 1, 0, 1000, 1000, 'Kamat', NULL, 1000, 0, 2), "
    "(2, '2015-03-02', '201503', 2, 0, -300, -300, 'Bolt', 1, 0, -300, 1)",
    "INSERT INTO tartozik (tartozik, ugyfel, ugyfel_nev, datum, osszeg, marad, megadva, tartozas) VALUES "
    "(1, 1, 'Tesco', '2015-01-01', 5000, 5000, 'N', 'I')",
    "INSERT INTO torleszt VALUES (1, 1, '2015-02-01', 1000)",
    "INSERT INTO felhasznalo VALUES ('admin', 'Rendszergazda', '', 'I', 'I', 'N')",
    "INSERT INTO beallit VALUES (1, 'I', 2, 1)",
};

// The connection name shared by Futtat and Lekerdez. Each adds it, closes it and removes it before
// returning, so calls of the two must not overlap, or one would replace the other's connection.
QString Kapcsolat() {
    return QStringLiteral("tst_upd");
}

// Runs the statements on a plain connection that is closed afterwards.
bool Futtat(const QString &fajl, const QStringList &utasitasok, const QString &naplo = QString(),
            bool wal = false) {
    // Starts true, so an empty statement list on a file that opens succeeds. After the first
    // failing statement the rest are skipped and false is returned. The inner block ends the
    // QSqlDatabase and QSqlQuery copies before removeDatabase, which Qt needs in order to drop the
    // connection without a still-in-use warning.
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Kapcsolat());
        db.setDatabaseName(fajl);
        ok = db.open();
        QSqlQuery q(db);
        // WAL is switched on before any statement, so the tables made after it live in a WAL-mode
        // file; the foreign database in elutasitas is built this way.
        if (ok && wal)
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (const QString &s : utasitasok) {
            if (!ok)
                break;
            ok = q.exec(s);
            // Each failure is logged with the caller's label, the statement and the driver's
            // error, as the only trace of which setup step broke.
            if (!ok)
                qWarning() << naplo << s << q.lastError().text();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(Kapcsolat());
    return ok;
}

// Creates the folder first, because SQLite makes the database file but not missing folders. The
// file name comes from AdatbazisFajl, the same place the tool looks. Returns false if any
// statement fails.
bool RegiMappa(const QString &mappa, Regi r) {
    QDir().mkpath(mappa);
    QStringList s;
    if (r == Regi::Legregebbi)
        for (const char *u : LegregebbiSql)
            s << QString::fromUtf8(u);
    else
        for (const char *u : KasszavalSql)
            s << QString::fromUtf8(u);
    return Futtat(AdatbazisFajl(mappa), s, QStringLiteral("régi mappa"));
}

// The result of a query, one line a row, fields separated by "|".
QString Lekerdez(const QString &fajl, const QString &sql) {
    // If open fails, the exec fails too and the "HIBA: " text is returned. NULL fields are written
    // as the word NULL so they differ from empty strings: rows (3, NULL) and (4, 'x') give
    // "3|NULL\n4|x". trimmed drops the last newline, so a query with no rows yields an empty
    // string.
    QString s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Kapcsolat());
        db.setDatabaseName(fajl);
        db.open();
        QSqlQuery q(db);
        if (!q.exec(sql))
            s = QStringLiteral("HIBA: ") + q.lastError().text();
        while (q.next()) {
            QStringList sor;
            for (int i = 0; i < q.record().count(); ++i)
                sor << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            s += sor.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(Kapcsolat());
    return s.trimmed();
}

// Every row of every table, field by field, with the columns that exist at the moment of the call
// (so the old rows can be compared after new columns were added).
QMap<QString, QString> Lenyomat(const QString &fajl, const QMap<QString, QStringList> &oszlopok) {
    // Each table's listed columns are read in rowid order. Passing the column lists taken before
    // an upgrade therefore leaves out any column added since, and the same rows compare equal
    // before and after. Table and column names go into the SQL unquoted.
    QMap<QString, QString> l;
    for (auto i = oszlopok.cbegin(); i != oszlopok.cend(); ++i)
        l[i.key()] = Lekerdez(fajl, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                        .arg(i.value().join(QStringLiteral(", ")), i.key()));
    return l;
}

QMap<QString, QStringList> Oszlopok(const QString &fajl) {
    QMap<QString, QStringList> o;
    const QStringList tablak =
        Lekerdez(fajl, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                      "'sqlite%' ORDER BY name"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &t : tablak)
        o[t] = Lekerdez(fajl, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t))
                   .split(QLatin1Char('\n'));
    return o;
}

// A missing or unreadable file reads as the marker "nincs", so a before-and-after comparison of a
// file that does not exist still compares equal.
QByteArray Bajtok(const QString &fajl) {
    QFile f(fajl);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("nincs");
}

// The folder's files with their contents.
QMap<QString, QByteArray> MappaTartalom(const QString &mappa) {
    // Hidden files are included and the map is keyed by name, so an equality check catches any
    // added, removed or changed file, backup copies and journals alike.
    QMap<QString, QByteArray> m;
    for (const QString &n : QDir(mappa).entryList(QDir::Files | QDir::Hidden))
        m[n] = Bajtok(mappa + QLatin1Char('/') + n);
    return m;
}

// Indexes with a definition, as "name: sql", sorted.
QStringList Indexek(const QString &fajl) {
    // Indexes SQLite makes for PRIMARY KEY and UNIQUE constraints have no stored sql and are left
    // out. The sort lets the list be compared with ElvartIndexek.
    QStringList l =
        Lekerdez(fajl, QStringLiteral("SELECT name || ': ' || sql FROM sqlite_master WHERE type = "
                                      "'index' AND sql IS NOT NULL"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    l.sort();
    return l;
}

// The indexes of the current layout and the program's own, as SQLite keeps their definitions.
QStringList ElvartIndexek() {
    // Layout indexes take their name and text from the table definition. The program's own
    // statements carry IF NOT EXISTS, which the stored text lacks, so each is rebuilt without it:
    // "CREATE UNIQUE INDEX IF NOT EXISTS x ON t (a)" becomes "x: CREATE UNIQUE INDEX x ON t (a)".
    // Capture 1 is the optional "UNIQUE ", capture 2 is the name, and the rest is copied from the
    // end of the match.
    QStringList l;
    for (const TablaDef &t : Tablak())
        for (const IndexDef &i : t.indexek)
            l << t.IndexSqlNev(i) + QStringLiteral(": ") + t.CreateIndexSql(i);
    static const QRegularExpression re(QStringLiteral("^CREATE (UNIQUE )?INDEX IF NOT EXISTS (\\w+)"));
    for (const QString &s : SegedIndexSql() + LefedoIndexSql()) {
        const QString nev = re.match(s).captured(2);
        l << nev + QStringLiteral(": CREATE ") + re.match(s).captured(1) + QStringLiteral("INDEX ") + nev +
                 s.mid(re.match(s).capturedEnd());
    }
    l.sort();
    return l;
}

// The keys of every cash box's ledger in the order the application lists them.
QString FokonyvSorrend(const QString &mappa) {
    // Opens through the application's own open call under a separate connection name. If that
    // fails it returns "HIBA: " plus the error, which the callers check for. Cash boxes are read
    // first and that query is finished before the ledger object uses the connection. For each box
    // and each sort key, the box is selected, the order is set and the row keys are listed: box 2
    // with keys 5 and 7 sorted by osszeg gives "2/osszeg: 5 7". The ledger lives in its own block,
    // so it is gone before the connection is closed.
    QString s;
    {
        QString hiba;
        QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("tst_upd_fokonyv"), &hiba);
        if (!db.isOpen())
            return QStringLiteral("HIBA: ") + hiba;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT kassza, kassza_nev FROM kassza ORDER BY kassza"));
        QList<QPair<int, QString>> kasszak;
        while (q.next())
            kasszak << qMakePair(q.value(0).toInt(), q.value(1).toString());
        q.finish();
        {
            Fokonyv f(db);
            for (const auto &k : kasszak) {
                for (const QString &rend : {QStringLiteral("datum"), QStringLiteral("osszeg")}) {
                    f.KasszaValt(k.first, k.second);
                    f.RendezesBeallit(rend);
                    s += QStringLiteral("%1/%2:").arg(k.first).arg(rend);
                    for (int i = 0; i < f.Qry()->RecordCount(); ++i)
                        s += QLatin1Char(' ') + f.Qry()->Ertek(i, QStringLiteral("tallerkert")).toString();
                    s += QLatin1Char('\n');
                }
            }
        }
    }
    AdatbazisBezar(QStringLiteral("tst_upd_fokonyv"));
    return s;
}

qint64 AdatVerzio(QSqlDatabase &db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA data_version"));
    const qint64 v = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return v;
}

// The tool's executable, supplied at build time through TK_UPD_PROGRAM; parancssor starts it as a
// separate process.
QString UpdProgram() {
    return QStringLiteral(TK_UPD_PROGRAM);
}

} // namespace

// Each test gets a new TesztKornyezet in init. Its root holds the test folders built by Mappa, and
// its uzenetek list collects the messages the window shows.
class TstUpd : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;
    QString Mappa(const QString &nev) const { return k->Gyoker() + QLatin1Char('/') + nev; }

private slots:
    // Today's date is set here so that backup names, which carry the date as yyyyMMdd, are known
    // in advance.
    void init() {
        k = std::make_unique<TesztKornyezet>();
        MaiDatumBeallit(QDate(2026, 3, 4));
    }
    // Clears the date and the file-dialog handler before the environment goes, so neither carries
    // over into the next test.
    void cleanup() {
        MaiDatumBeallit(QDate());
        FajlDialogusKezeloBeallit({});
        k.reset();
    }

    // An older folder gets every table and field of the current layout with the start values; the rows
    // already there keep every field; a second run writes nothing.
    void verziovaltas_data() {
        // Each expectation is a query and its expected Lekerdez output, separated by " => ". Rows
        // are joined by newlines and fields by "|".
        QTest::addColumn<int>("regi");
        QTest::addColumn<QStringList>("elvaras"); // "query => expected rows"
        QTest::newRow("a legrégebbi mappa")
            << int(Regi::Legregebbi)
            << QStringList{
                   "SELECT kassza, kassza_nev, nyito, tizedesjegy FROM kassza => 1|Tállérkert|0|0",
                   "SELECT DISTINCT szin FROM kasszatip => -16777211",
                   "SELECT tallerkert, kassza, kasszatip_nev, ugyfel_nev FROM tallerkert => "
                   "1|1|Fizetés|Kovács Anna\n2|1|Élelmiszer|Tesco\n3|1|Rezsi|NULL\n4|1|Élelmiszer|NULL",
                   "SELECT DISTINCT tartozik FROM ugyfel => 0",
                   "SELECT felhasznalo, szerkeszthet, torolhet FROM felhasznalo => admin|I|I\nanna|I|I",
                   "SELECT kasszatip_ki, kasszatip_vissza FROM beallit => 0|0",
                   "SELECT count(*) FROM tartozik => 0",
                   "SELECT count(*) FROM csekkfizet => 0",
                   "SELECT count(*) FROM vw_ugyfel => 2",
               };
        // Where a field already existed, its values stay. The capital SZIN keeps its values and
        // its NULL, Tartozik keeps -500, the admin keeps N in szerkeszthet, beallit keeps 2 and 1,
        // and the ledger rows keep boxes 2 and 1. torolhet, missing before, gets I.
        QTest::newRow("kasszák, kölcsönök már vannak")
            << int(Regi::Kasszaval)
            << QStringList{
                   "SELECT kassza, kassza_nev, nyito, tizedesjegy FROM kassza => "
                   "1|Pénztárca|0|0\n2|Bankszámla|0|0",
                   "SELECT kasszatip, szin FROM kasszatip => 1|12648384\n2|NULL",
                   "SELECT tallerkert, kassza, kasszatip_nev, ugyfel_nev FROM tallerkert => "
                   "1|2|Fizetés|NULL\n2|1|Élelmiszer|Tesco",
                   "SELECT tartozik FROM ugyfel => -500",
                   "SELECT felhasznalo, szerkeszthet, torolhet FROM felhasznalo => admin|N|I",
                   "SELECT kasszatip_ki, kasszatip_vissza FROM beallit => 2|1",
                   "SELECT tartozik, osszeg FROM tartozik => 1|5000",
                   "SELECT count(*) FROM csekk => 0",
               };
    }
    void verziovaltas() {
        QFETCH(int, regi);
        QFETCH(QStringList, elvaras);
        const QString mappa = Mappa(QStringLiteral("regi"));
        const QString fajl = AdatbazisFajl(mappa);
        QVERIFY(RegiMappa(mappa, Regi(regi)));
        // The columns are taken before the upgrade, so every later fingerprint compares the old
        // fields only.
        const QMap<QString, QStringList> regiOszlopok = Oszlopok(fajl);
        const QMap<QString, QString> elotte = Lenyomat(fajl, regiOszlopok);
        // The raw bytes before the run, to show later that the file really changed.
        const QByteArray eredeti = Bajtok(fajl);

        // The test's own connection stays open (idle) to watch the data version.
        QSqlDatabase figyelo =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("figyelo"));
        figyelo.setDatabaseName(fajl);
        QVERIFY(figyelo.open());
        // The data version before the run. A change after it can only come from a commit by
        // another connection, that is, the tool.
        const qint64 v0 = AdatVerzio(figyelo);

        // The upgrade must report success, report that it wrote, and return the finished message.
        const UpdEredmeny e = Verziovaltas(mappa);
        QVERIFY2(e.ok, qPrintable(e.uzenet));
        QVERIFY(e.valtozott);
        QCOMPARE(e.uzenet, QStringLiteral("Verzióváltás kész"));
        // A changed data version proves that the tool committed through its own connection while
        // the watcher sat idle.
        QVERIFY(AdatVerzio(figyelo) != v0);

        // Every table and field of the current layout.
        const QMap<QString, QStringList> ujOszlopok = Oszlopok(fajl);
        // Names are compared lowercased because a column may be stored in capitals (SZIN), so the
        // layout's field names must be lowercase for contains to find them. The size check also
        // fails on any column the layout does not have.
        for (const TablaDef &t : Tablak()) {
            QVERIFY2(ujOszlopok.contains(t.nev), qPrintable(t.nev));
            QStringList kisbetus;
            for (const QString &o : ujOszlopok[t.nev])
                kisbetus << o.toLower();
            for (const MezoDef &m : t.mezok)
                QVERIFY2(kisbetus.contains(m.nev), qPrintable(t.nev + QLatin1Char('.') + m.nev));
            QCOMPARE(kisbetus.size(), t.mezok.size()); // a field stored in capitals was not added twice
        }
        // The old rows, field by field.
        QCOMPARE(Lenyomat(fajl, regiOszlopok), elotte);
        // Each expectation is split at " => " into the query and the text Lekerdez must return for
        // it.
        for (const QString &sor : elvaras) {
            const QStringList r = sor.split(QStringLiteral(" => "));
            QCOMPARE(Lekerdez(fajl, r[0]), r[1]);
        }
        // The backup copy holds the folder as it was.
        QCOMPARE(e.mentes, fajl + QStringLiteral(".bak-20260304"));
        QCOMPARE(Lenyomat(e.mentes, regiOszlopok), elotte);
        // The live file must differ from its old bytes, while the copy above still holds the old
        // rows.
        QVERIFY(Bajtok(fajl) != eredeti);

        // A second run changes nothing and makes no copy.
        const QByteArray utana = Bajtok(fajl);
        // The whole folder is recorded too, so a backup copy or journal left by the second run
        // would show.
        const QMap<QString, QByteArray> mappaUtana = MappaTartalom(mappa);
        const qint64 v1 = AdatVerzio(figyelo);
        const UpdEredmeny e2 = Verziovaltas(mappa);
        QVERIFY2(e2.ok, qPrintable(e2.uzenet));
        QVERIFY(!e2.valtozott);
        QVERIFY(e2.mentes.isEmpty());
        // An unchanged data version means the second run committed nothing, not merely that it
        // wrote the same bytes.
        QCOMPARE(AdatVerzio(figyelo), v1);
        QCOMPARE(Bajtok(fajl), utana);
        QCOMPARE(MappaTartalom(mappa), mappaUtana);
        // The watcher is closed and its handle dropped before removeDatabase, so Qt releases the
        // connection with no copy of it left in use.
        figyelo.close();
        figyelo = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("figyelo"));

        // The application opens the upgraded folder and lists the ledger.
        QVERIFY(!FokonyvSorrend(mappa).startsWith(QStringLiteral("HIBA")));
    }

    // A folder the current program made is not written at all, and gets no copy.
    void verziovaltas_aktualis() {
        // Built by the sample-data helper, so the folder already has the current layout.
        const QString mappa = Mappa(QStringLiteral("uj"));
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, Ma(), &hiba), qPrintable(hiba));
        const QMap<QString, QByteArray> elotte = MappaTartalom(mappa);
        // The path is given with a trailing separator, which the tool must treat as the same
        // folder.
        const UpdEredmeny e = Verziovaltas(mappa + QLatin1Char('/'));
        QVERIFY2(e.ok, qPrintable(e.uzenet));
        QVERIFY(!e.valtozott);
        QVERIFY(e.mentes.isEmpty());
        // The report built from the result states that nothing changed.
        QVERIFY(UpdJelentes(e).contains(QStringLiteral("nem változott semmi")));
        QCOMPARE(MappaTartalom(mappa), elotte);
    }

    // A failure in the middle leaves the database byte for byte as it was; the message names the step.
    void hiba_kozben_data() {
        // lepes is the step name expected after "Hibás lépés: " in the message; verzio picks which
        // operation runs.
        QTest::addColumn<bool>("verzio");
        QTest::addColumn<QString>("lepes");
        QTest::newRow("verzióváltás")
            << true << QStringLiteral("a(z) felhasznalo.szerkeszthet mező kitöltése");
        QTest::newRow("karbantartás")
            << false << QStringLiteral("tartozik: a(z) tartozik_idx_marad index létrehozása");
    }
    void hiba_kozben() {
        QFETCH(bool, verzio);
        QFETCH(QString, lepes);
        const QString mappa = Mappa(QStringLiteral("hibas"));
        const QString fajl = AdatbazisFajl(mappa);
        if (verzio) {
            // A trigger makes a late step fail, after tables were created and fields added.
            QVERIFY(RegiMappa(mappa, Regi::Legregebbi));
            // The trigger aborts every UPDATE of felhasznalo. The upgrade therefore gets past
            // creating tables and adding fields, and fails only when it fills
            // felhasznalo.szerkeszthet.
            QVERIFY(Futtat(fajl, {QStringLiteral("CREATE TRIGGER akadaly BEFORE UPDATE ON felhasznalo BEGIN "
                                                 "SELECT RAISE(ABORT, 'beépített hiba'); END")}));
        } else {
            // A table holding the name of an index makes the rebuild fail in the ninth table.
            QString hiba;
            QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, Ma(), &hiba), qPrintable(hiba));
            // SQLite keeps tables and indexes in one namespace. Once a table is named
            // tartozik_idx_marad, the rebuild cannot create the index of that name and fails at
            // tartozik.
            QVERIFY(Futtat(fajl, {QStringLiteral("DROP INDEX tallerkert_idx_szoveg"),
                                  QStringLiteral("DROP INDEX tartozik_idx_marad"),
                                  QStringLiteral("CREATE TABLE tartozik_idx_marad (x)")}));
        }
        // The folder is recorded after the setup, so only the tool's own effect is compared.
        const QMap<QString, QByteArray> elotte = MappaTartalom(mappa);
        const UpdEredmeny e = verzio ? Verziovaltas(mappa) : IndexUjraepites(mappa);
        QVERIFY(!e.ok);
        QVERIFY(!e.valtozott);
        QVERIFY2(e.uzenet.contains(QStringLiteral("Hibás lépés: ") + lepes), qPrintable(e.uzenet));
        QVERIFY(e.uzenet.contains(QStringLiteral("az adatbázis nem változott")));
        // A backup copy was made before the failing step, and the report names its path.
        QVERIFY(UpdJelentes(e).contains(e.mentes));
        QMap<QString, QByteArray> utana = MappaTartalom(mappa);
        // The backup must be the only new file. Removing it by name must remove exactly one entry
        // before the rest is compared.
        QVERIFY(utana.remove(QFileInfo(e.mentes).fileName()) == 1);
        // Comparing the names first gives a readable failure if a journal or other file was left
        // behind.
        QCOMPARE(utana.keys(), elotte.keys());
        QVERIFY(utana == elotte); // byte for byte
    }

    // The rebuild names the rows that are half a transfer (their pair deleted by hand), and nothing for a
    // book whose transfers are whole.
    void index_ujraepites_felAtvezetes() {
        const QString mappa = Mappa(QStringLiteral("felatvezetes"));
        const QString fajl = AdatbazisFajl(mappa);
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, Ma(), &hiba), qPrintable(hiba));
        // On the untouched sample data the rebuild reports no transfer with a missing pair.
        UpdEredmeny e = IndexUjraepites(mappa);
        QVERIFY2(e.ok, qPrintable(UpdJelentes(e)));
        QVERIFY(!e.naplo.join(QLatin1Char('\n')).contains(QStringLiteral("párja hiányzik")));
        // The highest key among transfer rows is the one that will be deleted. If the sample had
        // no transfer this would be "NULL", the next query would return nothing, and the emptiness
        // check would catch it.
        const QString par = Lekerdez(fajl, QStringLiteral("SELECT max(tallerkert) FROM tallerkert WHERE atvezetes IS NOT NULL"));
        // The deleted row's atvezetes value is what the test expects the report to name as the
        // remaining item.
        const QString fel = Lekerdez(fajl, QStringLiteral("SELECT atvezetes FROM tallerkert WHERE tallerkert = %1").arg(par));
        QVERIFY(!fel.isEmpty());
        // Deleted on a plain connection, outside the application, so that one half of the transfer
        // is left.
        QVERIFY(Futtat(fajl, {QStringLiteral("DELETE FROM tallerkert WHERE tallerkert = %1").arg(par)}));
        e = IndexUjraepites(mappa);
        QVERIFY2(e.ok, qPrintable(UpdJelentes(e)));
        // The summary line must match exactly, including the count of one row; the line after it
        // names the item.
        const qsizetype i = e.naplo.indexOf(
            QStringLiteral("Átvezetés, amelynek a párja hiányzik (közönséges tételként számít): 1 sor"));
        QVERIFY2(i >= 0, qPrintable(e.naplo.join(QLatin1Char('\n'))));
        // value returns an empty string past the end, so a missing detail line fails the check
        // instead of reading outside the list.
        QVERIFY2(e.naplo.value(i + 1).startsWith(QStringLiteral("  tétel %1, ").arg(fel)), qPrintable(e.naplo.value(i + 1)));
    }

    // The rebuild ends with exactly the layout's indexes and the program's own, whatever was there.
    void index_ujraepites() {
        const QString mappa = Mappa(QStringLiteral("minta"));
        const QString fajl = AdatbazisFajl(mappa);
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, Ma(), &hiba), qPrintable(hiba));
        // The ledger order of every box under both sort keys, taken before the damage, to be
        // matched after the rebuild.
        const QString sorrend = FokonyvSorrend(mappa);
        // Each listed key adds one space, so more than 100 spaces shows the sample has enough rows
        // for the order comparison to mean something.
        QVERIFY(sorrend.count(QLatin1Char(' ')) > 100);
        const QString ugyfelek = Lekerdez(fajl, QStringLiteral("SELECT * FROM ugyfel ORDER BY ugyfel"));
        // Three kinds of damage. Layout indexes are dropped, two are redefined under the same name
        // with other columns, and stray indexes are added: one whose name needs quoting with
        // doubled quotes, and one on csekk.
        QVERIFY(Futtat(
            fajl,
            {// dropped
             QStringLiteral("DROP INDEX tallerkert_idx_szoveg"),
             QStringLiteral("DROP INDEX ugyfel_idx_telefon"),
             QStringLiteral("DROP INDEX tallerkert_kassza_datum"),
             // wrongly defined
             QStringLiteral("DROP INDEX kassza_idx_kassza_nev"),
             QStringLiteral("CREATE INDEX kassza_idx_kassza_nev ON kassza (kassza_nev DESC, nyito)"),
             QStringLiteral("DROP INDEX tallerkert_idx_datum_desc"),
             QStringLiteral("CREATE INDEX tallerkert_idx_datum_desc ON tallerkert (datum)"),
             // stray
             QStringLiteral("CREATE INDEX regi_index ON tallerkert (szoveg, osszeg)"),
             QStringLiteral("CREATE UNIQUE INDEX \"furcsa \"\"nev\"\"\" ON ugyfel (ugyfel, ugyfel_nev)"),
             QStringLiteral("CREATE INDEX csekk_regi ON csekk (ugyfel)")},
            QStringLiteral("rongálás")));
        // Guards that the damage really changed the index list before the rebuild is judged.
        QVERIFY(Indexek(fajl) != ElvartIndexek());

        QList<int> lepesek;
        QStringList allapotok;
        // The progress callback must get steps within 1..osszes. allapotok keeps a text only when
        // it differs from the previous one; value on an empty list gives an empty string, so the
        // first text is always kept.
        const UpdEredmeny e = IndexUjraepites(mappa, [&](int lepes, int osszes, const QString &szoveg) {
            QVERIFY(lepes >= 1 && lepes <= osszes);
            lepesek << lepes;
            if (allapotok.value(allapotok.size() - 1) != szoveg)
                allapotok << szoveg;
        });
        QVERIFY2(e.ok, qPrintable(UpdJelentes(e)));
        QCOMPARE(e.uzenet, QStringLiteral("Indexek újraépítése kész."));
        // The step numbers must never go back.
        QVERIFY(std::is_sorted(lepesek.cbegin(), lepesek.cend()));
        // The first status names table beallit, and the run shows 13 distinct texts in succession.
        QCOMPARE(allapotok.first(), QStringLiteral("Index készítés: beallit"));
        QCOMPARE(allapotok.size(), 13);
        // The log gives drop and create counts per table and the result of the integrity check.
        QVERIFY2(e.naplo.contains(QStringLiteral("tallerkert: 16 index törölve, 8 létrehozva")),
                 qPrintable(e.naplo.join(QLatin1Char('\n'))));
        QVERIFY(e.naplo.contains(QStringLiteral("Integritás-ellenőrzés: ok")));

        // After the rebuild exactly the expected indexes exist, whatever names or definitions were
        // there before.
        QCOMPARE(Indexek(fajl), ElvartIndexek());
        QCOMPARE(Lekerdez(fajl, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // Rows in sqlite_stat1 show that statistics were gathered. The customer data, the ledger
        // order and the backup file are then checked.
        QVERIFY(Lekerdez(fajl, QStringLiteral("SELECT count(*) FROM sqlite_stat1")).toInt() > 0);
        QCOMPARE(Lekerdez(fajl, QStringLiteral("SELECT * FROM ugyfel ORDER BY ugyfel")), ugyfelek);
        QCOMPARE(FokonyvSorrend(mappa), sorrend);
        QVERIFY(QFileInfo::exists(e.mentes));
    }

    // What the tool refuses: nothing is written and no copy is made.
    void elutasitas_data() {
        // eset is both the folder name under the root and the setup chosen in elutasitas. Each
        // case is added once per operation. The older-folder refusal is added only for the
        // rebuild, because the upgrade accepts such a folder.
        QTest::addColumn<QString>("eset");
        QTest::addColumn<bool>("verzio");
        QTest::addColumn<QString>("szoveg");
        for (const bool v : {true, false}) {
            const char *m = v ? "verzióváltás" : "karbantartás";
            QTest::addRow("%s, nem létező mappa", m) << "nincs" << v << "Nem létező adatbázis mappa.";
            QTest::addRow("%s, üres mappa", m) << "ures" << v << "A mappában nincs Tállérkert adatbázis";
            QTest::addRow("%s, nem adatbázis", m)
                << "szoveg" << v << "A fájl nem Tállérkert adatbázis, vagy sérült";
            QTest::addRow("%s, üres fájl", m)
                << "nulla" << v << "A fájl nem Tállérkert adatbázis, vagy sérült";
            QTest::addRow("%s, más adatbázisa", m)
                << "idegen" << v << "hiányzik belőle a(z) „kasszatip” tábla";
            QTest::addRow("%s, nyitva az alkalmazásban", m)
                << "nyitva" << v << "Az adatbázist egy másik program használja";
        }
        QTest::addRow("karbantartás, régebbi mappa") << "regi" << false << "Előbb futtassa a Verzióváltást";
    }
    void elutasitas() {
        QFETCH(QString, eset);
        QFETCH(bool, verzio);
        QFETCH(QString, szoveg);
        const QString mappa = Mappa(eset);
        const QString fajl = AdatbazisFajl(mappa);
        QString hiba;
        // Every case except nincs gets an existing folder; nincs must stay absent.
        if (eset != QLatin1String("nincs"))
            QDir().mkpath(mappa);
        if (eset == QLatin1String("szoveg")) {
            QFile f(fajl);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A text file in place of the database.
            f.write(QByteArray("Ez egy szöveg, nem adatbázis.\n").repeated(40));
        } else if (eset == QLatin1String("nulla")) {
            // Opening for writing creates a zero-length file, which is refused with the same
            // message as the text file.
            QFile f(fajl);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (eset == QLatin1String("idegen")) {
            // A real SQLite database in WAL mode, but without the kasszatip table the tool
            // requires.
            QVERIFY(Futtat(fajl, {QStringLiteral("CREATE TABLE konyvek (cim TEXT)")}, {}, true));
        } else if (eset == QLatin1String("nyitva")) {
            QVERIFY(MintaAdatMappaLetrehoz(mappa, false, Ma(), &hiba));
        } else if (eset == QLatin1String("regi")) {
            // Only the rebuild is run on this older folder.
            QVERIFY(RegiMappa(mappa, Regi::Kasszaval));
        }
        const QByteArray elotte = Bajtok(fajl); // before the application's connection (see parancssor)
        QSqlDatabase alkalmazas;
        if (eset == QLatin1String("nyitva")) {
            // The application's connection stays open for the whole of the tool's run.
            alkalmazas = AdatbazisMegnyit(mappa, QStringLiteral("tst_upd_alkalmazas"), &hiba);
            QVERIFY2(alkalmazas.isOpen(), qPrintable(hiba));
        }
        // The file list before the run, to show later that no backup or journal was left.
        const QStringList fajlok = QDir(mappa).entryList(QDir::Files);
        const UpdEredmeny e = verzio ? Verziovaltas(mappa) : IndexUjraepites(mappa);
        QVERIFY(!e.ok);
        QVERIFY(!e.valtozott);
        QVERIFY(e.mentes.isEmpty());
        QVERIFY2(e.uzenet.contains(szoveg), qPrintable(e.uzenet));
        // For nincs, both reads give the marker bytes.
        QCOMPARE(Bajtok(fajl), elotte);
        QCOMPARE(QDir(mappa).entryList(QDir::Files), fajlok);
        // The tool must not create a folder that did not exist.
        QVERIFY(!QFileInfo::exists(mappa) || eset != QLatin1String("nincs"));
        if (alkalmazas.isValid()) {
            // The application goes on working on its folder.
            QSqlQuery q(alkalmazas);
            // A successful insert shows the application can still write after the refusal.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO kassza (kassza_nev) VALUES ('Új')")));
            q.finish();
            // The handle is dropped before AdatbazisBezar, so the connection is not in use when it
            // is closed.
            alkalmazas = QSqlDatabase();
            AdatbazisBezar(QStringLiteral("tst_upd_alkalmazas"));
        }
    }

    // Only the newest three safety copies stay; each is the owner's only.
    void mentesek_ritkitasa() {
        // Five copies whose names end in 1 to 5, each with a modification time one day later than
        // the one before, so names and times agree in order.
        const QString mappa = Mappa(QStringLiteral("r"));
        QDir().mkpath(mappa);
        const QString alap = AdatbazisFajl(mappa) + QStringLiteral(".bak-2026030");
        QStringList nevek;
        for (int i = 1; i <= 5; ++i) {
            const QString n = alap + QString::number(i);
            QFile f(n);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.setFileTime(QDateTime(QDate(2026, 3, i), QTime(12, 0)), QFileDevice::FileModificationTime);
            nevek << QFileInfo(n).fileName();
        }
        // Pruning keeps the three newest, so in name order the first two are gone.
        BiztonsagiMentesekRitkit(mappa);
        QCOMPARE(QDir(mappa).entryList(QDir::Files, QDir::Name), nevek.mid(2));
        // A real run: the new copy is private, and still only three are kept.
        QDir(mappa).removeRecursively();
        // The folder is rebuilt with an older layout for a real upgrade.
        QVERIFY(RegiMappa(mappa, Regi::Kasszaval));
        // Four older empty copies. With the upgrade's own copy there would be five, so pruning
        // must bring the count back to three.
        for (int i = 1; i <= 4; ++i) {
            QFile f(alap + QString::number(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.setFileTime(QDateTime(QDate(2026, 3, i), QTime(12, 0)), QFileDevice::FileModificationTime);
        }
        const UpdEredmeny e = Verziovaltas(mappa);
        QVERIFY2(e.ok, qPrintable(e.uzenet));
        QVERIFY(QFileInfo::exists(e.mentes));
        // Qt reports the current user's permissions beside the owner's. Masking those out must
        // leave exactly owner read and write, with nothing for group or others.
        QCOMPARE(QFileInfo(e.mentes).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QDir(mappa).entryList({QStringLiteral("*.bak-*")}, QDir::Files).size(), 3);
    }

    // The backup copy never overwrites an earlier one.
    void mentes_nev() {
        const QString mappa = Mappa(QStringLiteral("m"));
        QDir().mkpath(mappa);
        const QString alap = AdatbazisFajl(mappa) + QStringLiteral(".bak-20260304");
        // The first name is the database file plus ".bak-" and the date as yyyyMMdd; a trailing
        // separator on the folder makes no difference.
        QCOMPARE(BiztonsagiMentesUtvonal(mappa + QLatin1Char('/'), QDate(2026, 3, 4)), alap);
        // The temporary QFile creates the empty file and closes it at the end of the statement.
        QFile(alap).open(QIODevice::WriteOnly);
        // With that name taken the next one gets "-2", then "-3"; a different date starts again
        // without a number.
        QCOMPARE(BiztonsagiMentesUtvonal(mappa, QDate(2026, 3, 4)), alap + QStringLiteral("-2"));
        QFile(alap + QStringLiteral("-2")).open(QIODevice::WriteOnly);
        QCOMPARE(BiztonsagiMentesUtvonal(mappa, QDate(2026, 3, 4)), alap + QStringLiteral("-3"));
        QCOMPARE(BiztonsagiMentesUtvonal(mappa, QDate(2026, 3, 5)),
                 AdatbazisFajl(mappa) + QStringLiteral(".bak-20260305"));
    }

    // A server book's safety copies: a folder each among the working folder's copies, named after the
    // database and the time, never over an earlier one; only the newest three of that database stay.
    void szerver_mentesek() {
        // Slash, space and double quotes each become an underscore while accented letters stay, so
        // "háztartás/2026 \"b\"" gives "háztartás_2026__b_".
        SzerverKonyv k;
        k.adatbazis = QStringLiteral("háztartás/2026 \"b\"");
        const QString nev = SzerverMentesNev(k);
        QCOMPARE(nev, QStringLiteral("háztartás_2026__b_"));
        // A name of two dots gets the konyv prefix, so the folder name is never "..".
        k.adatbazis = QStringLiteral("..");
        QCOMPARE(SzerverMentesNev(k), QStringLiteral("konyv.."));
        // The copies live under the working folder; leftovers from earlier runs are removed first.
        const QString mappa = SzerverMentesekMappa();
        QVERIFY(mappa.startsWith(MunkaMappa()));
        QDir(mappa).removeRecursively();
        const QDateTime ido(QDate(2026, 3, 4), QTime(10, 5, 6));
        // A copy is named after the book, the date as yyyyMMdd and the time as HHmmss, joined with
        // dashes.
        const QString alap = Utvonal(mappa, nev + QStringLiteral("-20260304-100506"));
        QCOMPARE(SzerverMentesUtvonal(nev, ido), alap);
        QVERIFY(QDir().mkpath(alap));
        // Once that folder exists, the same second gives "-2".
        QCOMPARE(SzerverMentesUtvonal(nev, ido), alap + QStringLiteral("-2"));
        // Copies of one second numbered up to 10 sort by their number; another book's stay.
        for (int i = 2; i <= 10; ++i)
            QVERIFY(QDir().mkpath(alap + QStringLiteral("-%1").arg(i)));
        const QString regebbi = Utvonal(mappa, nev + QStringLiteral("-20260303-235959"));
        // The other book's name extends this one's with "x", so pruning has to match the whole
        // name rather than a prefix.
        const QString masik = Utvonal(mappa, nev + QStringLiteral("x-20250101-000000"));
        QVERIFY(QDir().mkpath(regebbi) && QDir().mkpath(masik));
        // This book has 11 copies: the earlier second, the plain one, and -2 to -10. Numbers are
        // compared as numbers, so -8, -9 and -10 are the newest and stay; compared as text, -10
        // would fall before -2. The expected list is in name order, hence -10 before -8.
        SzerverMentesekRitkit(nev);
        QStringList maradt = QDir(mappa).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(maradt, (QStringList{QFileInfo(alap).fileName() + QStringLiteral("-10"),
                                      QFileInfo(alap).fileName() + QStringLiteral("-8"),
                                      QFileInfo(alap).fileName() + QStringLiteral("-9"),
                                      QFileInfo(masik).fileName()}));
    }

    // The command line: exit code and what it prints.
    void parancssor_data() {
        // DIR in the arguments is replaced by the folder in parancssor. kod is the exit code: 0
        // for success, 1 for a refused run and 2 for a bad command line. Both outputs are checked
        // by substring.
        QTest::addColumn<QString>("eset");
        QTest::addColumn<QStringList>("argumentumok"); // DIR stands for the folder
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("kimenet");
        QTest::addColumn<QString>("hibakimenet");
        const QStringList frissit{QStringLiteral("--upgrade"), QStringLiteral("DIR")};
        const QStringList indexel{QStringLiteral("--reindex"), QStringLiteral("DIR")};
        QTest::newRow("naprakész mappa") << "aktualis" << frissit << 0
                                         << "Verzióváltás kész\n\nAz adatbázis már a legújabb változatú, nem "
                                            "változott semmi."
                                         << "";
        // The upgrade prints each added field with its start value; the szin value matches
        // verziovaltas_data.
        QTest::newRow("régebbi mappa")
            << "regi" << frissit << 0 << "Új mező: kasszatip.szin, kezdőértéke -16777211"
            << "";
        QTest::newRow("nem létező mappa") << "nincs" << frissit << 1 << ""
                                          << "Nem létező adatbázis mappa.";
        QTest::newRow("nyitva az alkalmazásban") << "nyitva" << frissit << 1 << ""
                                                 << "Az adatbázist egy másik program használja";
        QTest::newRow("karbantartás") << "aktualis" << indexel << 0 << "Indexek újraépítése kész."
                                      << "";
        QTest::newRow("karbantartás, régebbi mappa") << "regi" << indexel << 1 << ""
                                                     << "Előbb futtassa a Verzióváltást";
        QTest::newRow("karbantartás, nyitva") << "nyitva" << indexel << 1 << ""
                                              << "Az adatbázist egy másik program használja";
        QTest::newRow("mappa nélkül") << "aktualis" << QStringList{"--upgrade"} << 2 << ""
                                      << "Használat:";
        QTest::newRow("ismeretlen kapcsoló") << "aktualis" << QStringList{"--frissit", "DIR"} << 2 << ""
                                             << "Használat:";
        // --help must mention the --version option. --version prints the tool name and version,
        // and only when nothing follows it.
        QTest::newRow("--help") << "aktualis" << QStringList{"--help"} << 0 << "Tallerkert_Upd --version"
                                << "";
        QTest::newRow("--version") << "aktualis" << QStringList{"--version"} << 0
                                   << "Tallerkert_Upd " + ProgramVerzio() + "\n"
                                   << "";
        QTest::newRow("--version után más is") << "aktualis" << QStringList{"--version", "DIR"} << 2 << ""
                                               << "Használat:";
    }
    void parancssor() {
        QFETCH(QString, eset);
        QFETCH(QStringList, argumentumok);
        QFETCH(int, kod);
        QFETCH(QString, kimenet);
        QFETCH(QString, hibakimenet);
        const QString mappa = Mappa(eset);
        QString hiba;
        // aktualis and nyitva use a current sample folder, regi uses the oldest layout, and nincs
        // gets no folder.
        if (eset == QLatin1String("aktualis") || eset == QLatin1String("nyitva"))
            QVERIFY(MintaAdatMappaLetrehoz(mappa, false, Ma(), &hiba));
        else if (eset == QLatin1String("regi"))
            QVERIFY(RegiMappa(mappa, Regi::Legregebbi));
        // Read before the application's connection opens: closing another descriptor of the file would
        // drop the process's locks on it (POSIX), and with them the sign that the folder is in use.
        const QByteArray elotte = Bajtok(AdatbazisFajl(mappa));
        QSqlDatabase alkalmazas;
        if (eset == QLatin1String("nyitva")) {
            // For nyitva, the application's connection keeps the database open while the tool
            // runs.
            alkalmazas = AdatbazisMegnyit(mappa, QStringLiteral("tst_upd_alkalmazas"), &hiba);
            QVERIFY(alkalmazas.isOpen());
        }
        // Replaces DIR in each argument with the real folder.
        argumentumok.replaceInStrings(QStringLiteral("DIR"), mappa);
        QProcess p;
        p.start(UpdProgram(), argumentumok);
        // The tool must finish within a minute.
        QVERIFY(p.waitForFinished(60000));
        const QString ki = QString::fromUtf8(p.readAllStandardOutput());
        const QString hk = QString::fromUtf8(p.readAllStandardError());
        // A crash would still give an exit code, so a normal exit is checked first.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), kod);
        QVERIFY2(ki.contains(kimenet), qPrintable(ki));
        QVERIFY2(hk.contains(hibakimenet), qPrintable(hk));
        // A success writes nothing to standard error; a failure must leave the database bytes as
        // they were.
        if (kod == 0)
            QVERIFY(hk.isEmpty());
        else
            QCOMPARE(Bajtok(AdatbazisFajl(mappa)), elotte);
        // An upgraded old folder prints the path of its backup.
        if (eset == QLatin1String("regi") && kod == 0)
            QVERIFY2(ki.contains(QStringLiteral("Biztonsági másolat: ") + AdatbazisFajl(mappa) +
                                 QStringLiteral(".bak-")),
                     qPrintable(ki));
        if (alkalmazas.isValid()) {
            alkalmazas = QSqlDatabase();
            AdatbazisBezar(QStringLiteral("tst_upd_alkalmazas"));
        }
    }

    // The folder proposed at start, and the Win7 flag.
    void ablak_kezdes_data() {
        // The ini text uses CRLF line ends, and MUNKA in the expected folder is replaced by the
        // working folder.
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("mappa"); // MUNKA stands for the working folder
        QTest::addColumn<bool>("win7");
        // An empty file proposes the Data folder under the working folder, and a missing Win7 key
        // counts as true.
        QTest::newRow("üres") << ""
                              << "MUNKA/Data" << true;
        // Database/Path wins over ConStr1 when both are present.
        QTest::newRow("Database/Path")
            << "[Database]\r\nPath=/adat/regi\r\n[Adatbazis]\r\nConStr1=Első;/adat/elso;\r\n"
            << "/adat/regi" << true;
        // Section and key names are matched regardless of case.
        QTest::newRow("kisbetűs szekció") << "[database]\r\npath=/adat/kis\r\n"
                                          << "/adat/kis" << true;
        // Without Path, the folder is the second ";" field of ConStr1, and Win7=0 gives false.
        QTest::newRow("ConStr1") << "[Adatbazis]\r\nConStr1=Első;/adat/elso;\r\nConStr2=Más;/adat/mas;\r\n"
                                    "[Defaults]\r\nWin7=0\r\n"
                                 << "/adat/elso" << false;
        QTest::newRow("Win7=1") << "[Defaults]\r\nWin7=1\r\n"
                                << "MUNKA/Data" << true;
    }
    void ablak_kezdes() {
        QFETCH(QString, ini);
        QFETCH(QString, mappa);
        QFETCH(bool, win7);
        // The working folder is created so the ini can be written there before the window reads
        // it.
        QDir().mkpath(MunkaMappa());
        QFile f(IniFajl());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
        f.close();
        const QByteArray iniElotte = Bajtok(IniFajl());
        Tfrm_Upd_Main w;
        // replace changes the local copy, which is then compared with the box.
        QCOMPARE(w.Edit1()->text(), mappa.replace(QStringLiteral("MUNKA"), MunkaMappa()));
        QCOMPARE(w.Win7(), win7);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tállérkert program adatbázis karbantartás V7.0.0.155"));
        QCOMPARE(w.ProgressBar1()->value(), 0);
        QVERIFY(w.Label2()->text().isEmpty());
        QVERIFY(w.Memo1()->isReadOnly());
        QVERIFY(
            w.Memo1()->toPlainText().startsWith(QStringLiteral("Lépések, ha új verziót kíván telepíteni:")));
        QCOMPARE(Bajtok(IniFajl()), iniElotte); // the tool writes nothing into the configuration
    }

    // The warning tells a Linux user what applies: close the cash book first; no administrator rights.
    void ablak_figyelmeztetes() {
        // The label is found by its object name, and its text must be the class's static warning.
        Tfrm_Upd_Main w;
        auto *l = w.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(l);
        QCOMPARE(l->text(), Tfrm_Upd_Main::FigyelmeztetoSzoveg);
        QVERIFY(l->text().contains(QStringLiteral("zárja be a TállérKert programot")));
        QVERIFY(!l->text().contains(QStringLiteral("Windows")));
        QVERIFY(!l->text().contains(QStringLiteral("RENDSZERGAZDA jogokkal")));
    }

    // The window is shown and activated so that focus moves and Tab key events reach it.
    void ablak_tab_sorrend() {
        Tfrm_Upd_Main w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Edit1()->setFocus();
        // Starting from the folder box, six Tab presses go round the whole cycle and come back to
        // it.
        const QList<QWidget *> vart{w.Karbantartas(), w.Bezaras(), w.Verziovaltas(),
                                    w.BitBtn1(),      w.Valaszt(), w.Edit1()};
        for (QWidget *c : vart) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), c);
        }
        // Enter in the folder box moves on instead of starting an operation.
        k->uzenetek.clear();
        // Messages were cleared, so any message after Return would mean an operation ran; Return
        // must only move focus to the rebuild button.
        QTest::keyClick(w.Edit1(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.Karbantartas());
        QVERIFY(k->uzenetek.isEmpty());
    }

    // "Választ" shows the chooser even for one entry; the chosen entry's folder fills the box.
    void ablak_valaszt_data() {
        // sor is the row picked in the chooser, or -1 to cancel. vart is the folder whose path
        // must fill the box, or empty when the box must keep its text.
        QTest::addColumn<int>("bejegyzesek");
        QTest::addColumn<int>("sor"); // -1: cancelled
        QTest::addColumn<QString>("vart");
        QTest::newRow("a második") << 2 << 1 << "db2";
        QTest::newRow("egyetlen bejegyzés") << 1 << 0 << "db1";
        QTest::newRow("mégsem") << 2 << -1 << "";
    }
    void ablak_valaszt() {
        QFETCH(int, bejegyzesek);
        QFETCH(int, sor);
        QFETCH(QString, vart);
        // Each entry is "ConStrN=name;path;" and points at a folder that exists.
        QString ini = QStringLiteral("[Adatbazis]\r\n");
        for (int i = 1; i <= bejegyzesek; ++i) {
            QDir().mkpath(Mappa(QStringLiteral("db%1").arg(i)));
            ini += QStringLiteral("ConStr%1=Adatbázis %1;%2;\r\n")
                       .arg(i)
                       .arg(Mappa(QStringLiteral("db%1").arg(i)));
        }
        QDir().mkpath(MunkaMappa());
        QFile f(IniFajl());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
        f.close();
        Tfrm_Upd_Main w;
        // Preset text that a cancel must leave alone.
        w.Edit1()->setText(QStringLiteral("/valami/mas"));
        bool lattam = false;
        // The handler given to Modalban checks the dialog's title and entry count, then rejects,
        // or selects row sor and accepts. lattam shows that the chooser appeared even with a
        // single entry.
        Modalban([&](QDialog *d) {
            lattam = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("Tállérkert program adatbázis választás"));
            auto *lista = d->findChild<QListWidget *>();
            QCOMPARE(lista->count(), bejegyzesek);
            if (sor < 0) {
                d->reject();
                return;
            }
            lista->setCurrentRow(sor);
            d->accept();
        });
        w.Valaszt()->click();
        QVERIFY(lattam);
        QCOMPARE(w.Edit1()->text(), vart.isEmpty() ? QStringLiteral("/valami/mas") : Mappa(vart));
    }

    void ablak_tallozas() {
        Tfrm_Upd_Main w;
        w.Edit1()->setText(QStringLiteral("/elozo/mappa"));
        // kert records the request the window passes to the file-dialog handler. valasz is
        // captured by reference, so changing it later changes the answer.
        FajlDialogusAdat kert{};
        QString valasz = Mappa(QStringLiteral("tallozott"));
        FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
            kert = a;
            return valasz;
        });
        w.BitBtn1()->click();
        // The request must be for a folder, start at the folder in the box, and carry the
        // chooser's title.
        QCOMPARE(kert.fajta, FajlDialogusAdat::Mappa);
        QCOMPARE(kert.mappa, QStringLiteral("/elozo/mappa"));
        QCOMPARE(kert.cim, QStringLiteral("Adatbázis mappa választás"));
        // The chosen path is shown with native separators.
        QCOMPARE(w.Edit1()->text(), QDir::toNativeSeparators(valasz));
        // An empty answer, as on cancel, leaves the box unchanged.
        valasz.clear();
        w.BitBtn1()->click();
        QCOMPARE(w.Edit1()->text(), QDir::toNativeSeparators(Mappa(QStringLiteral("tallozott"))));
    }

    // The buttons run the operations on the folder in the box and report through the message seam.
    void ablak_muveletek() {
        const QString mappa = Mappa(QStringLiteral("regi"));
        QVERIFY(RegiMappa(mappa, Regi::Legregebbi));
        Tfrm_Upd_Main w;
        // For a folder that does not exist, each button gives one error message with the same
        // text.
        w.Edit1()->setText(Mappa(QStringLiteral("nincs")));
        w.Verziovaltas()->click();
        w.Karbantartas()->click();
        QCOMPARE(k->uzenetek.size(), 2);
        for (const UzenetAdat &u : k->uzenetek) {
            QCOMPARE(u.tipus, UzenetTipus::Hiba);
            QCOMPARE(u.szoveg, QStringLiteral("Nem létező adatbázis mappa."));
        }
        k->uzenetek.clear();

        w.Edit1()->setText(mappa + QLatin1Char('/')); // a trailing separator as typed
        w.Karbantartas()->click();                    // an older folder: upgrade first
        // After the refused rebuild, the upgrade succeeds and names its backup. The rebuild, run
        // the same day, gets the backup name with "-2".
        w.Verziovaltas()->click();
        w.Karbantartas()->click();
        QCOMPARE(k->uzenetek.size(), 3);
        QCOMPARE(k->uzenetek[0].tipus, UzenetTipus::Hiba);
        QVERIFY(k->uzenetek[0].szoveg.contains(QStringLiteral("Előbb futtassa a Verzióváltást")));
        QCOMPARE(k->uzenetek[1].tipus, UzenetTipus::Tajekoztatas);
        QVERIFY(k->uzenetek[1].szoveg.startsWith(QStringLiteral("Verzióváltás kész\n")));
        QVERIFY(k->uzenetek[1].szoveg.endsWith(QStringLiteral("Biztonsági másolat: ") + AdatbazisFajl(mappa) +
                                               QStringLiteral(".bak-20260304")));
        QCOMPARE(k->uzenetek[2].tipus, UzenetTipus::Tajekoztatas);
        QVERIFY(k->uzenetek[2].szoveg.startsWith(QStringLiteral("Indexek újraépítése kész.\n")));
        QVERIFY(k->uzenetek[2].szoveg.endsWith(AdatbazisFajl(mappa) + QStringLiteral(".bak-20260304-2")));
        // After the runs, the progress bar and status label are reset and the controls are enabled
        // again.
        QCOMPARE(w.ProgressBar1()->value(), 0);
        QVERIFY(w.Label2()->text().isEmpty());
        QVERIFY(w.Verziovaltas()->isEnabled() && w.Karbantartas()->isEnabled() && w.Edit1()->isEnabled());
        QCOMPARE(Indexek(AdatbazisFajl(mappa)), ElvartIndexek());
    }
};

QTEST_MAIN(TstUpd)
#include "tst_upd.moc"
