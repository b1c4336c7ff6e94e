// Nothing lost: the settings file on a full disk, the first start, folders whose database is not the
// program's, the snapshot backup while another copy writes, network shares and private file modes.
#include <QDirIterator>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <zip.h>

#include "app/foundation/konfig.h"
#include "core/archiv.h"
#include "app/mainwindow/main.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "testsupport.h"

namespace {

// Every file this process writes stops growing at `bajt` bytes, as on a full disk: the write that
// would pass the limit fails (EFBIG) the way one on a full disk does (ENOSPC).
class FajlMeretKorlat {
public:
    // Ignores SIGXFSZ first: by default a write past RLIMIT_FSIZE raises that signal and ends the
    // process, but when it is ignored the write just fails. The old limits are saved for the
    // destructor, and only the soft limit is changed, so a limit lower than the hard one is always
    // accepted.
    explicit FajlMeretKorlat(rlim_t bajt) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_regi);
        rlimit uj = m_regi;
        uj.rlim_cur = bajt;
        setrlimit(RLIMIT_FSIZE, &uj);
    }
    // Puts back the limits in force at construction, so the limit lasts only as long as the
    // object; a test that checks files after a failed save should end the object's life first.
    ~FajlMeretKorlat() { setrlimit(RLIMIT_FSIZE, &m_regi); }

private:
    // The process's file-size limits as found by the constructor.
    rlimit m_regi{};
};

// An unreadable or missing file gives the marker "<nincs>" instead of an empty array, so a file
// that vanished never compares equal to a file that was empty.
QByteArray Bajtok(const QString &fajl) {
    QFile f(fajl);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nincs>");
}

// Truncates first, so `b` becomes the whole content; the second check catches a short write, for
// instance under a FajlMeretKorlat.
void Ir(const QString &fajl, const QByteArray &b) {
    QFile f(fajl);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(b), b.size());
}

// Keeps only the nine permission bits, so a file readable and writable by its owner alone gives
// 0600; a path that stat cannot reach gives -1, which never equals an expected mode.
int Mod(const QString &ut) {
    struct stat st {};
    return ::stat(QFile::encodeName(ut).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Lists hidden entries too and sorts by name, so a leftover temporary file beginning with a dot
// still shows up, and two listings of the same folder compare equal.
QStringList Nevek(const QString &mappa) {
    return QDir(mappa).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Names inside a ZIP archive.
QStringList ZipNevek(const QString &zipFajl) {
    QStringList nevek;
    int hk = 0;
    // Read-only opening; if it fails, the list holds only the placeholder name, so a comparison
    // against the expected names fails and shows why.
    zip_t *z = zip_open(QFile::encodeName(zipFajl).constData(), ZIP_RDONLY, &hk);
    if (!z)
        return {QStringLiteral("<nem nyitható>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        nevek << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // Closes the archive without writing anything back into it.
    zip_discard(z);
    return nevek;
}

// The archived database, restored by hand into the folder `cel`.
bool Visszaallit(const QString &zipFajl, const QString &cel) {
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFajl).constData(), ZIP_RDONLY, &hk);
    if (!z)
        return false;
    QDir().mkpath(cel);
    QFile ki(AdatbazisFajl(cel));
    bool ok = false;
    // Only the entry named tallerkert.sqlite is copied, and it is written to the path
    // AdatbazisFajl gives for `cel`, where the program itself would look for it.
    if (zip_file_t *f = zip_fopen(z, "tallerkert.sqlite", 0); f && ki.open(QIODevice::WriteOnly)) {
        char p[8192];
        zip_int64_t n;
        while ((n = zip_fread(f, p, sizeof p)) > 0)
            ki.write(p, n);
        // The loop also stops on a negative read result, so success means the entry was read all
        // the way to its end.
        ok = n == 0;
        zip_fclose(f);
    }
    zip_discard(z);
    return ok;
}

// Runs SQL on the file through a connection of its own (as another copy of the program would).
QString Sql(const QString &fajl, const char *sql) {
    sqlite3 *h = nullptr;
    // The open result is not checked; a failed open shows up as an error from prepare.
    // SQLITE_OPEN_CREATE lets the tests build other programs' database files from nothing.
    sqlite3_open_v2(QFile::encodeName(fajl).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    QString eredmeny;
    sqlite3_stmt *st = nullptr;
    // With no tail pointer only the first statement of `sql` is compiled and run, so "CREATE ...;
    // INSERT ..." runs just the CREATE.
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            eredmeny += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // A step error throws away any rows gathered so far and returns only the "HIBA: " message.
        if (rc != SQLITE_DONE)
            eredmeny = QStringLiteral("HIBA: ") + QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        eredmeny = QStringLiteral("HIBA: ") + QString::fromUtf8(sqlite3_errmsg(h));
    }
    // Also reached when prepare failed and `st` is still null; sqlite3_finalize accepts a null
    // statement.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return eredmeny;
}

} // namespace

// Each test gets a fresh TesztKornyezet in `k`, whose `uzenetek` records every message the program
// shows, so tests can count them.
class TstAdatvedelem : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;

private slots:
    // Every test starts with a new environment, the default settings and a fixed current date, so
    // nothing carries over from the previous test.
    void init() {
        k = std::make_unique<TesztKornyezet>();
        Beall() = TBeall();
        MaiDatumBeallit(QDate(2026, 12, 13));
    }
    // The write hook and the network-folder override are reset before the environment goes away,
    // so a test that replaced them cannot affect the next one.
    void cleanup() {
        HalozatiMappaFelulir({});
        IrasMuvelet() = [](QIODevice &f, const char *adat, qint64 hossz) { return f.write(adat, hossz); };
        k.reset();
    }

    // ---- The settings file ----------------------------------------------------------------------

    void beallitasokTeleLemezen_data() {
        // 0: a real file-size limit; 1: after a partial write, every write returns -1; 2: after a
        // partial write, every write returns 0 and makes no progress.
        QTest::addColumn<int>("mod");
        QTest::newRow("a lemez megtelik írás közben") << 0;
        QTest::newRow("az írás hibát ad") << 1;
        QTest::newRow("az írás nem halad") << 2;
    }
    // The saved file must be larger than both cut-off points, the 1024-byte limit and the 700-byte
    // partial write, so every mode fails in the middle of the new content.
    void beallitasokTeleLemezen() {
        QFETCH(int, mod);
        const QString fajl = IniFajl();
        IniDokumentum d;
        // Twenty-five database entries of about fifty bytes each give well over 1024 bytes, which
        // the check after saving confirms.
        for (int i = 1; i <= 25; ++i)
            d.Beallit(QStringLiteral("Adatbazis"), QStringLiteral("ConStr%1").arg(i),
                      QStringLiteral("Adatbázis %1;/home/valaki/adatok/%1;").arg(i));
        QVERIFY(d.Ment(fajl));
        const QByteArray regi = Bajtok(fajl);
        QVERIFY(regi.size() > 1024);
        // One changed key, so the next save has new content to write.
        d.Beallit(QStringLiteral("Screen"), QStringLiteral("Left"), QStringLiteral("100"));

        std::unique_ptr<FajlMeretKorlat> korlat;
        int hivas = 0;
        if (mod == 0)
            korlat = std::make_unique<FajlMeretKorlat>(1024);
        else
            IrasMuvelet() = [&](QIODevice &f, const char *adat, qint64 hossz) -> qint64 {
                // The first call writes at most 700 bytes. After that, mode 1 fails outright and
                // mode 2 keeps returning 0; a save that keeps retrying on 0 would never finish, so
                // it has to give up.
                if (++hivas == 1)
                    return f.write(adat, qMin<qint64>(hossz, 700));
                return mod == 1 ? -1 : 0;
            };
        // The failed save must report failure, not success.
        QVERIFY(!d.Ment(fajl));
        // The limit is lifted before the file is read and compared.
        korlat.reset();
        // The earlier file is unchanged byte for byte, and the folder holds nothing but
        // Tallerkert.ini, so no partial or temporary file was left next to it.
        QCOMPARE(Bajtok(fajl), regi);
        QCOMPARE(Nevek(QFileInfo(fajl).absolutePath()), QStringList{QStringLiteral("Tallerkert.ini")});
    }

    // A whole run of failed writes must produce one message, not one per key.
    void beallitasHibaEgyszerSzol() {
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), QStringLiteral("Tállérkert;/x/Data2;"));
        const QByteArray regi = Bajtok(IniFajl());
        // From here on, every write fails.
        IrasMuvelet() = [](QIODevice &, const char *, qint64) -> qint64 { return -1; };
        // Closing the program writes many keys: one message, the list of databases stays.
        Beall().adatMappa = QStringLiteral("/x/Data2");
        // Saving at close writes many keys, each of which fails, but together they may report only
        // once.
        KonfigMent(QRect(10, 20, 800, 600));
        IniIr(QStringLiteral("Screen"), QStringLiteral("Left"), QStringLiteral("5"));
        // The database entry written before the failures is still in the file.
        QCOMPARE(Bajtok(IniFajl()), regi);
        QCOMPARE(k->uzenetek.size(), 1);
        QVERIFY(k->uzenetek[0].szoveg.contains(QDir::toNativeSeparators(IniFajl())));
        QVERIFY(k->uzenetek[0].szoveg.contains(QStringLiteral("korábbi tartalma megmaradt")));
        // Once a write works again, a later failure is told again.
        IrasMuvelet() = [](QIODevice &f, const char *adat, qint64 hossz) { return f.write(adat, hossz); };
        // A save that succeeds clears the state that says the failure was already reported.
        IniIr(QStringLiteral("Screen"), QStringLiteral("Left"), QStringLiteral("6"));
        QCOMPARE(IniOlvas(QStringLiteral("Screen"), QStringLiteral("Left")), QStringLiteral("6"));
        IrasMuvelet() = [](QIODevice &, const char *, qint64) -> qint64 { return -1; };
        IniIr(QStringLiteral("Screen"), QStringLiteral("Left"), QStringLiteral("7"));
        // So a failure after a success produces a second message.
        QCOMPARE(k->uzenetek.size(), 2);
    }

    void olvashatatlanBeallitasok() {
        // A settings "file" that cannot be read (here a folder of that name) is not a first start.
        QVERIFY(QDir().mkpath(IniFajl()));
        // The load fails, and the program takes no first-start steps.
        QVERIFY(!KonfigBetolt([](const QStringList &, const QStringList &) { return 0; }));
        QCOMPARE(k->uzenetek.size(), 1);
        QVERIFY(k->uzenetek[0].szoveg.startsWith(QStringLiteral("A beállítások fájlja nem olvasható:")));
        QVERIFY(k->uzenetek[0].szoveg.contains(QDir::toNativeSeparators(IniFajl())));
        // The folder standing in for the settings file is left in place, and no Data2 data folder
        // is made.
        QVERIFY(QFileInfo(IniFajl()).isDir());
        QVERIFY(!QFileInfo::exists(Utvonal(MunkaMappa(), QStringLiteral("Data2"))));
    }

    // ---- The first start ------------------------------------------------------------------------

    void elsoInditasTeleLemezen() {
        {
            // 32 KiB is too small for the starting data folder, so the first start fails; the
            // closing brace lifts the limit before the checks.
            FajlMeretKorlat korlat(32 * 1024);
            QVERIFY(!KonfigBetolt([](const QStringList &, const QStringList &) { return 0; }));
        }
        QCOMPARE(k->uzenetek.size(), 1);
        QVERIFY(k->uzenetek[0].szoveg.startsWith(QStringLiteral("A kezdő adatmappa nem hozható létre")));
        QVERIFY(k->uzenetek[0].szoveg.contains(QStringLiteral("Data2")));
        // Neither half-made folders nor settings pointing at them.
        QCOMPARE(IniOlvas(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")), QString());
        // No folder whose name begins with "Data" is left, whether half-made or under a temporary
        // name.
        for (const QString &n : Nevek(MunkaMappa()))
            QVERIFY2(!n.startsWith(QStringLiteral("Data")), qPrintable(n));
        // The next start, with room on the disk, makes everything.
        k->uzenetek.clear();
        // The same start, now without a limit, succeeds silently.
        QVERIFY(KonfigBetolt([](const QStringList &, const QStringList &) { return 0; }));
        QVERIFY(k->uzenetek.isEmpty());
        // Data2 now holds the program's own database; a null error pointer means no reason is
        // wanted.
        QVERIFY(ProgramAdatbazisa(AdatbazisFajl(Utvonal(MunkaMappa(), QStringLiteral("Data2"))), nullptr));
    }

    void megszakadtElsoInditas() {
        // What a kill during an earlier first start leaves behind: a folder half built under the
        // temporary name, an empty folder, a folder with something else but no database.
        const QString eles = Utvonal(MunkaMappa(), QStringLiteral("Data2"));
        const QString proba = Utvonal(MunkaMappa(), QStringLiteral("Data"));
        // A temporary folder holding an empty database file, as a killed earlier start might leave
        // it.
        QVERIFY(QDir().mkpath(eles + QStringLiteral(".keszul")));
        Ir(AdatbazisFajl(eles + QStringLiteral(".keszul")), QByteArray());
        QVERIFY(QDir().mkpath(proba));
        // Data2 exists but holds only a note and no database.
        QVERIFY(QDir().mkpath(eles));
        Ir(Utvonal(eles, QStringLiteral("jegyzet.txt")), "fontos");

        QVERIFY(KonfigBetolt([](const QStringList &, const QStringList &) { return 1; }));
        QVERIFY(k->uzenetek.isEmpty());
        // Both the empty folder and Data2 now hold the program's database.
        for (const QString &m : {eles, proba}) {
            QString hiba;
            QVERIFY2(ProgramAdatbazisa(AdatbazisFajl(m), &hiba), qPrintable(hiba));
        }
        // The half-built temporary folder was removed.
        QVERIFY(!QFileInfo::exists(eles + QStringLiteral(".keszul")));
        // The settings now point at the Data folder, written with native separators.
        QCOMPARE(Beall().adatMappa, QDir::toNativeSeparators(proba));
        // The folder that held something else was put aside, not deleted.
        const QStringList felre = QDir(MunkaMappa()).entryList({QStringLiteral("Data2.regi-*")}, QDir::Dirs);
        QCOMPARE(felre.size(), 1);
        QCOMPARE(Bajtok(Utvonal(Utvonal(MunkaMappa(), felre[0]), QStringLiteral("jegyzet.txt"))),
                 QByteArray("fontos"));
    }

    // ---- A folder whose database is not the program's -------------------------------------------

    void idegenAdatbazis_data() {
        QTest::addColumn<QString>("fajta");
        QTest::newRow("üres fájl") << QStringLiteral("ures");
        QTest::newRow("szövegfájl") << QStringLiteral("szoveg");
        QTest::newRow("más program SQLite fájlja") << QStringLiteral("idegen");
        QTest::newRow("más program WAL módú fájlja") << QStringLiteral("idegenwal");
        QTest::newRow("félkész mappa: néhány tábla") << QStringLiteral("felkesz");
    }
    void idegenAdatbazis() {
        QFETCH(QString, fajta);
        // Each row builds one kind of file that is not a database of this program, in a folder
        // under the environment's root.
        const QString mappa = Utvonal(k->Gyoker(), QStringLiteral("adat"));
        QVERIFY(QDir().mkpath(mappa));
        const QString fajl = AdatbazisFajl(mappa);
        if (fajta == QLatin1String("ures")) {
            Ir(fajl, QByteArray());
        } else if (fajta == QLatin1String("szoveg")) {
            Ir(fajl, "Ez egy bevásárlólista, nem adatbázis.\n");
        } else if (fajta == QLatin1String("idegen")) {
            // Sql runs only the first statement, so this call makes the table and the next call
            // adds the row.
            QCOMPARE(Sql(fajl, "CREATE TABLE zene (cim TEXT); INSERT INTO zene VALUES ('dal')"), QString());
            Sql(fajl, "INSERT INTO zene VALUES ('dal')");
        } else if (fajta == QLatin1String("idegenwal")) {
            QCOMPARE(Sql(fajl, "PRAGMA journal_mode=WAL"), QStringLiteral("wal"));
            Sql(fajl, "CREATE TABLE zene (cim TEXT)");
        } else {
            // Two tables with names the program uses, but not the whole set a data folder needs.
            Sql(fajl, "CREATE TABLE kassza (kassza INTEGER PRIMARY KEY, kassza_nev TEXT)");
            Sql(fajl, "CREATE TABLE tallerkert (tallerkert INTEGER PRIMARY KEY)");
        }
        // Snapshots of the file and of the folder's names, to prove that opening changes nothing
        // and creates no -wal or -shm files.
        const QByteArray elotte = Bajtok(fajl);
        const QStringList nevekElotte = Nevek(mappa);

        QString hiba;
        // Opening must fail, with a reason that begins with NemProgramAdatbazisa.
        QVERIFY(!AdatbazisMegnyit(mappa, QStringLiteral("idegen"), &hiba).isValid());
        QVERIFY2(hiba.startsWith(NemProgramAdatbazisa), qPrintable(hiba));

        // The program itself: the start-up failure message with the reason, then the failure path.
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"),
              QStringLiteral("Idegen;") + mappa + ';');
        {
            // The inner block destroys the window before the file checks run. The start must end
            // in IndulasiHiba with exactly one message: the header line followed by the same
            // reason.
            Tfrm_Main m(Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 0; }, true});
            QVERIFY(m.IndulasiHiba());
            QCOMPARE(k->uzenetek.size(), 1);
            QVERIFY(k->uzenetek[0].szoveg.startsWith(QStringLiteral("Adatbázis megnyitása sikertelen\r\n") +
                                                     NemProgramAdatbazisa));
        }
        // Neither the failed open nor the failed start wrote into the file or added files next to
        // it.
        QCOMPARE(Bajtok(fajl), elotte);
        QCOMPARE(Nevek(mappa), nevekElotte);
    }

    // ---- Backup ---------------------------------------------------------------------------------

    void mentesIrasKozben() {
        const QString mappa = Utvonal(k->Gyoker(), QStringLiteral("adat"));
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        // The program's own connection stays open during the backup.
        QSqlDatabase sajat = AdatbazisMegnyit(mappa, QStringLiteral("sajat"), &hiba);
        QVERIFY2(sajat.isOpen(), qPrintable(hiba));
        const QString fajl = AdatbazisFajl(mappa);

        // Three rounds, each with its own archive and its own restored copy.
        for (int kor = 1; kor <= 3; ++kor) {
            // Another copy of the program posts rows in a loop, one transaction per batch.
            std::atomic<bool> allj{false};
            std::atomic<qint64> rogzitve{0};
            std::atomic<int> hibak{0};
            qint64 kezdet = 0;
            {
                // The current row count is the starting point, since earlier rounds left rows
                // behind.
                QSqlQuery q(sajat);
                QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM tallerkert")) && q.next());
                kezdet = q.value(0).toLongLong();
            }
            rogzitve = kezdet;
            // The writer uses its own connection. A 10 s busy timeout makes it wait for locks
            // instead of failing, and BEGIN IMMEDIATE takes the write lock at the start of each
            // 50-row batch.
            std::thread iro([&] {
                sqlite3 *h = nullptr;
                sqlite3_open_v2(QFile::encodeName(fajl).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
                sqlite3_busy_timeout(h, 10000);
                const QByteArray szoveg(300, 'x');
                while (!allj) {
                    bool ok = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
                    sqlite3_stmt *st = nullptr;
                    ok = ok &&
                         sqlite3_prepare_v2(h,
                                            "INSERT INTO tallerkert (datum, idoszak, kassza, kasszatip, "
                                            "osszeg, szoveg) VALUES ('2026-12-01', '202612', 1, 1, 100, ?1)",
                                            -1, &st, nullptr) == SQLITE_OK;
                    for (int i = 0; ok && i < 50; ++i) {
                        // SQLITE_STATIC is enough because `szoveg` outlives every use of the
                        // statement.
                        sqlite3_bind_text(st, 1, szoveg.constData(), int(szoveg.size()), SQLITE_STATIC);
                        ok = sqlite3_step(st) == SQLITE_DONE;
                        sqlite3_reset(st);
                    }
                    sqlite3_finalize(st);
                    // `rogzitve` grows only after a commit succeeds, so it counts committed rows
                    // only.
                    if (ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
                        rogzitve += 50;
                    } else {
                        // Any failed batch is rolled back and counted; the test requires that
                        // there were none.
                        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                        ++hibak;
                    }
                }
                sqlite3_close(h);
            });
            // Waits for ten committed batches (500 rows), so the backup starts while writing is
            // going on.
            while (rogzitve < kezdet + 500)
                std::this_thread::yield();
            // The counts before and after the backup bound what the snapshot can hold: with 1500
            // before and 2100 after, a restored count of 1500 to 2100 passes.
            const qint64 mentesElott = rogzitve;
            const QString zipFajl = Utvonal(k->Gyoker(), QStringLiteral("mentes%1.zip").arg(kor));
            const bool ok = AdatbazisArchival(mappa, zipFajl, &hiba);
            const qint64 mentesUtan = rogzitve;
            allj = true;
            iro.join();
            QVERIFY2(ok, qPrintable(hiba));
            QCOMPARE(hibak.load(), 0);
            // The writer must have committed during the backup, or the test would prove nothing
            // about writes happening alongside it.
            QVERIFY(mentesUtan > mentesElott); // the writer really wrote during the backup
            QCOMPARE(ZipNevek(zipFajl), QStringList{QStringLiteral("tallerkert.sqlite")});
            // The archive holds only the database entry and is readable by its owner alone.
            QCOMPARE(Mod(zipFajl), 0600);

            // Restored by hand, the archive is a whole database with every row committed before it.
            const QString vissza = Utvonal(k->Gyoker(), QStringLiteral("vissza%1").arg(kor));
            QVERIFY(Visszaallit(zipFajl, vissza));
            // The restored file passes SQLite's integrity check, so it is a whole database, not a
            // half-copied one.
            QCOMPARE(Sql(AdatbazisFajl(vissza), "PRAGMA integrity_check"), QStringLiteral("ok"));
            const qint64 sorok = Sql(AdatbazisFajl(vissza), "SELECT count(*) FROM tallerkert").toLongLong();
            QVERIFY2(
                sorok >= mentesElott && sorok <= mentesUtan,
                qPrintable(QStringLiteral("%1 <= %2 <= %3").arg(mentesElott).arg(sorok).arg(mentesUtan)));
            // The program's own open must accept the restored file as its database.
            QSqlDatabase v = AdatbazisMegnyit(vissza, QStringLiteral("vissza"), &hiba);
            QVERIFY2(v.isOpen(), qPrintable(hiba));
            // This copy of the handle is dropped before the named connection is closed.
            v = QSqlDatabase();
            AdatbazisBezar(QStringLiteral("vissza"));
        }
        // The program's own connection still writes.
        QSqlQuery q(sajat);
        // After three backups, the program's own connection can still write.
        QVERIFY(q.exec(QStringLiteral("UPDATE kassza SET kassza_nev = 'Pénztár' WHERE kassza = 1")));
        q = QSqlQuery();
        sajat = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("sajat"));
        // No backup left a .tmp file in the root folder.
        QCOMPARE(Nevek(k->Gyoker()).filter(QStringLiteral(".tmp")), QStringList());
    }

    void sikertelenMentes_data() {
        QTest::addColumn<QString>("fajta");
        QTest::newRow("nincs adatbázis a mappában") << QStringLiteral("nincs");
        QTest::newRow("nem a program adatbázisa") << QStringLiteral("idegen");
        QTest::newRow("sérült adatbázis") << QStringLiteral("serult");
    }
    void sikertelenMentes() {
        QFETCH(QString, fajta);
        const QString mappa = Utvonal(k->Gyoker(), QStringLiteral("adat"));
        QVERIFY(QDir().mkpath(mappa));
        const QString fajl = AdatbazisFajl(mappa);
        // "nincs" leaves the folder empty, "idegen" holds another program's table, and "serult"
        // holds a damaged database.
        if (fajta == QLatin1String("idegen")) {
            Sql(fajl, "CREATE TABLE zene (cim TEXT)");
        } else if (fajta == QLatin1String("serult")) {
            QString hiba;
            // A real database is made elsewhere. Its first 100 bytes are kept, which is the SQLite
            // file header, and three 4096-byte blocks of filler follow in place of its pages.
            QVERIFY(AdatMappaLetrehoz(QStringLiteral("%1/jo").arg(k->Gyoker()), &hiba));
            QByteArray b = Bajtok(AdatbazisFajl(QStringLiteral("%1/jo").arg(k->Gyoker())));
            b.truncate(100); // the header only: every page behind it is gone
            b.append(QByteArray(4096 * 3, '\x5a'));
            Ir(fajl, b);
        }
        const QString zipFajl = Utvonal(k->Gyoker(), QStringLiteral("20261213.zip"));
        // An older archive under the same name, which a failed backup must leave as it is.
        Ir(zipFajl, "a tegnapi mentés");
        QString hiba;
        // The backup fails, gives a reason, keeps the old archive and leaves no .tmp file.
        QVERIFY(!AdatbazisArchival(mappa, zipFajl, &hiba));
        QVERIFY(!hiba.isEmpty());
        QCOMPARE(Bajtok(zipFajl), QByteArray("a tegnapi mentés"));
        QCOMPARE(Nevek(k->Gyoker()).filter(QStringLiteral(".tmp")), QStringList());
    }

    // ---- Network shares and private modes -------------------------------------------------------

    void halozatiMappa() {
        const QString mappa = Utvonal(k->Gyoker(), QStringLiteral("megosztas"));
        QString hiba;
        QVERIFY(AdatMappaLetrehoz(mappa, &hiba));
        // Every path now counts as a network folder.
        HalozatiMappaFelulir([](const QString &) { return true; });
        // Two openings: each uses the rollback journal ("delete") instead of WAL, and no -wal file
        // is made.
        for (int i = 0; i < 2; ++i) {
            QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("halo"), &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
            q = QSqlQuery();
            db = QSqlDatabase();
            AdatbazisBezar(QStringLiteral("halo"));
        }
        // Said once, not at every opening.
        QCOMPARE(k->uzenetek.size(), 1);
        QCOMPARE(k->uzenetek[0].tipus, UzenetTipus::Figyelmeztetes);
        QVERIFY(k->uzenetek[0].szoveg.contains(QStringLiteral("csak egy számítógépről")));
        QVERIFY(!QFileInfo::exists(AdatbazisFajl(mappa) + QStringLiteral("-wal")));
        // A local folder keeps WAL.
        HalozatiMappaFelulir({});
        QVERIFY(!HalozatiMappa(k->Gyoker()));
        QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("helyi"), &hiba);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        q = QSqlQuery();
        db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("helyi"));
    }

    void sajatHozzaferes() {
        // A nested folder that does not exist yet, so folder creation sets its mode.
        const QString mappa = Utvonal(k->Gyoker(), QStringLiteral("uj/adat"));
        QString hiba;
        QVERIFY(AdatMappaLetrehoz(mappa, &hiba));
        QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("mod"), &hiba);
        QSqlQuery q(db);
        // The write creates the -wal and -shm files, and the settings write creates the ini file,
        // so that every mode below can be checked.
        QVERIFY(q.exec(QStringLiteral("UPDATE kassza SET kassza_nev = 'Otthon'")));
        IniIr(QStringLiteral("Defaults"), QStringLiteral("FontSize"), QStringLiteral("9"));
        const QString zipFajl = Utvonal(k->Gyoker(), QStringLiteral("m.zip"));
        QVERIFY2(AdatbazisArchival(mappa, zipFajl, &hiba), qPrintable(hiba));
        // The folder is for its owner only (0700), and every file it makes is 0600: the database,
        // its side files, the settings and the archive.
        const QList<std::pair<QString, int>> vart{
            {mappa, 0700},
            {AdatbazisFajl(mappa), 0600},
            {AdatbazisFajl(mappa) + QStringLiteral("-wal"), 0600},
            {AdatbazisFajl(mappa) + QStringLiteral("-shm"), 0600},
            {IniFajl(), 0600},
            {zipFajl, 0600},
        };
        for (const auto &[ut, mod] : vart)
            QVERIFY2(Mod(ut) == mod, qPrintable(QStringLiteral("%1: %2").arg(ut).arg(Mod(ut), 0, 8)));
        q = QSqlQuery();
        db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("mod"));
    }
};

// Provides main, which runs every private slot and calls init before each test and cleanup after
// it.
QTEST_MAIN(TstAdatvedelem)
#include "tst_adatvedelem.moc"
