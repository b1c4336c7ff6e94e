// The database list in the configuration file and its window, restoring a backup as a new data folder.
#include <QAction>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <sys/stat.h>
#include <zip.h>

#include "app/admin/adatbazisok.h"
#include "app/foundation/konfig.h"
#include "core/archiv.h"
#include "core/automentes.h"
#include "core/sqlfuttatas.h"
#include "fokonyvminta.h"
#include "shared/adatbazis.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/mappak.h"
#include "shared/sema.h"
#include "testsupport.h"
#include "testablak.h"

namespace {
// Returns the permission bits of a path (for example 0700 for a folder only its owner may enter),
// or -1 when stat fails, so a missing file can never compare equal to a mode.
int FajlJogok(const QString &ut) {
    struct stat st {};
    return ::stat(QFile::encodeName(ut).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Builds n entries named "Adat 0".."Adat n-1" with folders /tmp/adat0..; a shorter list is always
// a prefix of a longer one, so a round-trip comparison shows any entry lost or reordered.
QList<AdatbazisBejegyzes> Bejegyzesek(int n) {
    QList<AdatbazisBejegyzes> l;
    for (int i = 0; i < n; ++i)
        l.append({QStringLiteral("Adat %1").arg(i), QStringLiteral("/tmp/adat%1").arg(i)});
    return l;
}
} // namespace

// Covers the administrator's database list kept in the configuration file, its window, and backup,
// restore and cleanup of restores; each test gets a fresh environment whose recorded messages and
// queued answers stand in for the dialogs.
class TstAdatbazisok : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_korny;

private slots:
    // A new environment for every test function, so configuration, messages and files never carry
    // over; all four rights are granted because only an administrator may change the list.
    void init() {
        m_korny = std::make_unique<TesztKornyezet>();
        Beall().jogok = Jogok{true, true, true, true}; // changing the list is the administrator's
    }
    // The editor handler is static and the tests' lambdas capture this and local variables by
    // reference, so it is cleared before the environment goes; a later test would otherwise call
    // into a dead frame.
    void cleanup() {
        Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit({});
        m_korny.reset();
    }
    void listaIras_data();
    void listaIras();
    void ablakSorrend();
    void ablakSzerkesztes();
    void mentes();
    void visszaallitas();
    void haziElemek();
    void titkositott();
    void maradekTorles();
    void visszaallitasElutasitva_data();
    void visszaallitasElutasitva();
    void automatikusArchivok();
};

// 25 is the most the configuration file can hold: 0, 2 and 25 entries are written, 26 is refused.
void TstAdatbazisok::listaIras_data() {
    QTest::addColumn<int>("darab");
    QTest::addColumn<bool>("ok");
    QTest::newRow("üres") << 0 << true;
    QTest::newRow("kettő") << 2 << true;
    QTest::newRow("huszonöt") << 25 << true;
    QTest::newRow("huszonhat") << 26 << false;
}

void TstAdatbazisok::listaIras() {
    QFETCH(int, darab);
    QFETCH(bool, ok);
    // A list that is there before, with a stray key beyond the others.
    QVERIFY(AdatbazisListaIr(Bejegyzesek(3), nullptr));
    // A ConStr7 key beyond the three real entries; a shorter list written afterwards must remove
    // it rather than leave it to be read back as an eighth book.
    IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr7"), QStringLiteral("Régi;/régi;"));
    // Raw bytes of the file before the write, so a refused write can be shown to leave it byte for
    // byte unchanged.
    const QByteArray elotte = IniDokumentum::Betolt(IniFajl()).Tartalom();
    QString hiba;
    QCOMPARE(AdatbazisListaIr(Bejegyzesek(darab), &hiba), ok);
    if (!ok) {
        // The refusal message names the limit.
        QVERIFY(hiba.contains(QLatin1String("25")));
        QCOMPARE(IniDokumentum::Betolt(IniFajl()).Tartalom(), elotte);
        return;
    }
    // What is read back equals what was written, in the same order.
    QCOMPARE(AdatbazisListaOlvas(), Bejegyzesek(darab));
    // The stray key must be gone unless the new list is long enough to fill ConStr7 with a real
    // entry itself (7 or more entries, as with 25).
    QVERIFY(!IniDokumentum::Betolt(IniFajl()).Van(QStringLiteral("Adatbazis"), QStringLiteral("ConStr7")) ||
            darab >= 7);
}

void TstAdatbazisok::ablakSorrend() {
    // ConStr1 holds B, ConStr2 A: the window lists them by name, and its order is written back.
    const QList<AdatbazisBejegyzes> lista{{QStringLiteral("Bolt"), QStringLiteral("/a/2")},
                                          {QStringLiteral("Ágnes"), QStringLiteral("/a/3")},
                                          {QStringLiteral("Család"), QStringLiteral("/a/1")}};
    // Order of the list given: Bolt, Ágnes, Család; the window sorts by name with Á among the A's,
    // giving Ágnes, Bolt, Család, which is what Lista() returns.
    Tfrm_AdatbazisokBDE ablak(lista);
    QCOMPARE(ablak.Lista(), (QList<AdatbazisBejegyzes>{lista[1], lista[0], lista[2]}));
    // A click on the folder column orders by folder.
    emit ablak.Racs()->horizontalHeader()->sectionClicked(1);
    QCOMPARE(ablak.Lista(), (QList<AdatbazisBejegyzes>{lista[2], lista[0], lista[1]}));

    // Deleting asks its own question and leaves the folder alone.
    ablak.Racs()->setFocus();
    // One queued "yes" answers the delete question; the message checked next shows which question
    // was asked.
    m_korny->valaszok = {true};
    ablak.Akcio(QStringLiteral("aTorol"))->trigger();
    QCOMPARE(m_korny->uzenetek.last().szoveg, QStringLiteral("Valóban töröljem az adatbázist a listából?"));
    QCOMPARE(ablak.Lista().size(), 2);
}

void TstAdatbazisok::ablakSzerkesztes() {
    // 24 entries, so one addition reaches the limit of 25 exactly.
    Tfrm_AdatbazisokBDE ablak(Bejegyzesek(24));
    // Stands in for the entry editor dialog: it fills the entry and returns true as if OK had been
    // pressed.
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([](AdatbazisBejegyzes &b) {
        b = {QStringLiteral("Új könyv"), QStringLiteral("/home/könyv")};
        return true;
    });
    ablak.Akcio(QStringLiteral("aUj"))->trigger();
    QCOMPARE(ablak.Lista().size(), 25);
    // Mezo reads the current row, so the new entry is both stored and made current.
    QCOMPARE(ablak.Mezo(QStringLiteral("adatbazis_nev")).toString(), QStringLiteral("Új könyv"));
    // A 26th entry cannot be kept by the configuration file: refused, with a message.
    m_korny->uzenetek.clear();
    ablak.Akcio(QStringLiteral("aUj"))->trigger();
    QCOMPARE(ablak.Lista().size(), 25);
    // Exactly one message, the refusal; no row is added and nothing else is said.
    QCOMPARE(m_korny->uzenetek.size(), 1);

    // "Teszt": an existing folder and a missing one.
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([this](AdatbazisBejegyzes &b) {
        // The test's root folder exists, so the test step must report the folder reachable.
        b.utvonal = m_korny->Gyoker();
        return true;
    });
    // Editing goes through the same handler and changes the current row, which Teszt then checks.
    ablak.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
    m_korny->uzenetek.clear();
    ablak.Teszt();
    QCOMPARE(m_korny->uzenetek.last().szoveg, QStringLiteral("Adatbázis mappa elérhető"));
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([](AdatbazisBejegyzes &b) {
        // An empty path cannot name an existing folder.
        b.utvonal.clear();
        return true;
    });
    ablak.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
    ablak.Teszt();
    QCOMPARE(m_korny->uzenetek.last().szoveg, QStringLiteral("Nem létező adatbázis mappa"));
    // A server book named by its URI is tried by connecting: here no server answers.
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([this](AdatbazisBejegyzes &b) {
        // A server URI whose host is a socket folder that does not exist under the test root;
        // connect_timeout=2 caps the wait if the attempt hangs.
        b.utvonal = QStringLiteral("postgresql:///konyv?host=%1/nincs&connect_timeout=2").arg(m_korny->Gyoker());
        return true;
    });
    ablak.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
    ablak.Teszt();
    // Only the prefix is fixed, since the rest carries the driver's own error text; the full
    // message is printed on failure.
    QVERIFY2(m_korny->uzenetek.last().szoveg.startsWith(SzerverNemElerheto),
             qPrintable(m_korny->uzenetek.last().szoveg));
}

void TstAdatbazisok::mentes() {
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    QString hiba;
    // A sample book to back up; the error text is printed if it cannot be made.
    QVERIFY2(fokonyvminta::Letrehoz(forras, &hiba), qPrintable(hiba));
    // A backup folder that is gone: the default folder, said once and kept in the setting.
    Beall().archived = m_korny->Gyoker() + QStringLiteral("/nincs");
    QString cel = m_korny->Gyoker() + QStringLiteral("/mentes.zip");
    // The dialog answers with the target only when it is offered the default folder, so success
    // also proves the reset came before the question.
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        return a.mappa == Utvonal(MunkaMappa(), QStringLiteral("Archiv")) ? cel : QString();
    });
    QVERIFY(AdatbazisMentes(forras));
    QVERIFY(QFileInfo(cel).size() > 0);
    // The reset is announced before anything else is said.
    QCOMPARE(m_korny->uzenetek.first().szoveg,
             QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva."));
    // The reset is kept in the settings, not only used for this backup.
    QCOMPARE(Beall().archived, Utvonal(MunkaMappa(), QStringLiteral("Archiv")));
    // A successful backup records itself under Archive/LastArchive.
    QVERIFY(!IniOlvas(QStringLiteral("Archive"), QStringLiteral("LastArchive")).isEmpty());
    // A target that cannot be written: the message, and no archive under that name.
    m_korny->uzenetek.clear();
    // A plain file is made and then used as if it were a folder, so the archive path under it can
    // never be created.
    QFile akadaly(m_korny->Gyoker() + QStringLiteral("/fajl"));
    QVERIFY(akadaly.open(QIODevice::WriteOnly));
    akadaly.close();
    cel = akadaly.fileName() + QStringLiteral("/mentes.zip");
    // The same dialog handler now returns the unwritable path, since it captured cel by reference.
    QVERIFY(!AdatbazisMentes(forras));
    // Cleared at once, as the handler refers to this function's locals.
    FajlDialogusKezeloBeallit({});
    QVERIFY2(m_korny->uzenetek.last().szoveg.startsWith(QStringLiteral("Hiba az archiválás közben\r\n")),
             qPrintable(m_korny->uzenetek.last().szoveg));
    // A failed backup leaves no partial archive behind.
    QVERIFY(!QFileInfo::exists(cel));
}

void TstAdatbazisok::visszaallitas() {
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    QString hiba;
    QVERIFY2(fokonyvminta::Letrehoz(forras, &hiba), qPrintable(hiba));
    const QString zip = m_korny->Gyoker() + QStringLiteral("/mentes.zip");
    // Archives the sample book so it can be restored elsewhere.
    QVERIFY2(AdatbazisArchival(forras, zip, &hiba), qPrintable(hiba));
    const QString cel = m_korny->Gyoker() + QStringLiteral("/új mappa");
    // The target folder has a space and an accented letter in its name, and does not exist before
    // the restore.
    QVERIFY2(AdatbazisVisszaallit(zip, cel, &hiba), qPrintable(hiba));
    QStringList lenyomatok[2];
    const QString mappak[2] = {forras, cel};
    // The same four tables are fingerprinted in the source and in the restored copy under separate
    // connection names; equal lists mean equal contents.
    for (int i = 0; i < 2; ++i) {
        QSqlDatabase db = AdatbazisMegnyit(mappak[i], QStringLiteral("v%1").arg(i), &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        for (const char *t : {"tallerkert", "kassza", "kasszatip", "ugyfel"})
            lenyomatok[i] << TablaLenyomat(db, QLatin1String(t));
        // Drops the local handle first, so no copy of the named connection is still held when it
        // is closed by name.
        db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("v%1").arg(i));
    }
    QCOMPARE(lenyomatok[1], lenyomatok[0]);
    // The new folder and its database are the owner's only.
    QCOMPARE(FajlJogok(cel), 0700);
    QCOMPARE(FajlJogok(AdatbazisFajl(cel)), 0600);
    // Nothing of the unpacking stays behind.
    QCOMPARE(QDir(cel)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .filter(QStringLiteral("visszaallit")),
             QStringList());
}

// What the SQL window lets a household add to its book (a table of its own with a view and an index) is
// backed up, passes the backup's check and is restored, named in the message; a view standing in for the
// program's own is refused by the backup as restore would refuse it, and nothing is called done.
void TstAdatbazisok::haziElemek() {
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    QString hiba;
    QVERIFY2(fokonyvminta::Letrehoz(forras, &hiba), qPrintable(hiba));
    {
        // The inner block lets db go out of scope before AdatbazisBezar closes the connection.
        QSqlDatabase db = AdatbazisMegnyit(forras, QStringLiteral("hazi"), &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        // A multi-statement script, as the SQL window would run it: a table with one row, an index
        // on it and a view over the program's own tallerkert table.
        const SqlSorozatEredmeny e = SqlSorozatFuttat(
            db, QStringLiteral("CREATE TABLE jegyzet (jegyzet INTEGER PRIMARY KEY, szoveg TEXT);\n"
                               "INSERT INTO jegyzet (szoveg) VALUES ('gázóra: 1234');\n"
                               "CREATE INDEX jegyzet_szoveg ON jegyzet (szoveg);\n"
                               "CREATE VIEW havi AS SELECT idoszak, SUM(osszeg) AS ossz FROM tallerkert "
                               "GROUP BY idoszak;"));
        QVERIFY2(e.ok, qPrintable(e.hiba));
    }
    AdatbazisBezar(QStringLiteral("hazi"));
    const QString zip = m_korny->Gyoker() + QStringLiteral("/mentes.zip");
    QVERIFY2(AdatbazisArchival(forras, zip, &hiba), qPrintable(hiba));
    const QString cel = m_korny->Gyoker() + QStringLiteral("/visszaallitott");
    QStringList hazi;
    // The fourth argument collects the household's own objects found in the archive, labelled by
    // kind and name.
    QVERIFY2(AdatbazisVisszaallit(zip, cel, &hiba, &hazi), qPrintable(hiba));
    // Sorted, since only the set of labels is checked and not the order of reporting.
    hazi.sort();
    QCOMPARE(hazi, QStringList({QStringLiteral("index „jegyzet_szoveg”"), QStringLiteral("nézet „havi”"),
                                QStringLiteral("tábla „jegyzet”")}));
    {
        QSqlDatabase db = AdatbazisMegnyit(cel, QStringLiteral("hazi2"), &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        // The household's data itself comes back, not only its schema.
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT szoveg FROM jegyzet")).toString(),
                 QStringLiteral("gázóra: 1234"));
    }
    AdatbazisBezar(QStringLiteral("hazi2"));

    // A view under the program's own name, with other content: the backup says why and leaves nothing.
    {
        // Opens the book file directly with Qt's SQLite driver under a separate connection name,
        // so vw_ugyfel can be replaced by hand.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kezi"));
        db.setDatabaseName(AdatbazisFajl(forras));
        QVERIFY(db.open());
        QVERIFY(TesztSql(db, QStringLiteral("DROP VIEW vw_ugyfel")));
        // Same name as the program's view, but exposing user names and passwords from felhasznalo.
        QVERIFY(TesztSql(db, QStringLiteral("CREATE VIEW vw_ugyfel AS SELECT felhasznalo, jelszo FROM felhasznalo")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kezi"));
    const QString zip2 = m_korny->Gyoker() + QStringLiteral("/mentes2.zip");
    // The backup must refuse this book and name the view in its error.
    QVERIFY(!AdatbazisArchival(forras, zip2, &hiba));
    QVERIFY2(hiba.contains(QStringLiteral("nézet „vw_ugyfel”")), qPrintable(hiba));
    // Neither the archive nor any temporary file starting with mentes2, hidden ones included, may
    // remain.
    QCOMPARE(QDir(m_korny->Gyoker()).entryList({QStringLiteral("mentes2*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// An archive protected with a password: its members are AES-256 encrypted and unreadable without it; the
// restore refuses it without the password and with a wrong one, saying so, and restores it with the right one.
void TstAdatbazisok::titkositott() {
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    QString hiba;
    QVERIFY2(fokonyvminta::Letrehoz(forras, &hiba), qPrintable(hiba));
    const QString sima = m_korny->Gyoker() + QStringLiteral("/sima.zip");
    QVERIFY2(AdatbazisArchival(forras, sima, &hiba), qPrintable(hiba));
    // An archive made without a password must not be reported as encrypted.
    QVERIFY(!ArchivTitkositott(sima));
    const QString zip = m_korny->Gyoker() + QStringLiteral("/titkos.zip");
    const QString jelszo = QStringLiteral("Kőris-fa 7");
    // The password is the fifth argument; the fourth is left empty.
    QVERIFY2(AdatbazisArchival(forras, zip, &hiba, QString(), jelszo), qPrintable(hiba));
    QVERIFY(ArchivTitkositott(zip));
    // An encrypted archive is created readable only by its owner.
    QCOMPARE(FajlJogok(zip), 0600);
    {
        int hk = 0;
        // libzip opens the archive read-only, with no password set, to inspect each member.
        zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &hk);
        QVERIFY(z);
        const zip_int64_t db = zip_get_num_entries(z, 0);
        QVERIFY(db >= 1);
        for (zip_int64_t i = 0; i < db; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            QCOMPARE(zip_stat_index(z, zip_uint64_t(i), 0, &st), 0);
            // Every member is AES-256 encrypted, not only the database file.
            QCOMPARE(st.encryption_method, zip_uint16_t(ZIP_EM_AES_256));
            QVERIFY(!zip_fopen_index(z, zip_uint64_t(i), 0)); // nothing comes out without the password
            // Opening fails precisely because no password was given, not for another reason.
            QCOMPARE(zip_error_code_zip(zip_get_error(z)), ZIP_ER_NOPASSWD);
        }
        // Closes the archive without writing anything back.
        zip_discard(z);
    }
    {
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The SQLite file header text does not appear anywhere in the raw archive bytes, so no
        // member is stored unencrypted.
        QVERIFY(!f.readAll().contains("SQLite format 3"));
    }
    const QString cel = m_korny->Gyoker() + QStringLiteral("/titkosbol");
    QVERIFY(!AdatbazisVisszaallit(zip, cel, &hiba));
    // Without a password the restore says a password is needed and creates no folder.
    QCOMPARE(hiba, ArchivJelszoKell);
    QVERIFY(!QFileInfo::exists(cel));
    // Differs from the right password only in the case of its first letter; it must be rejected as
    // wrong and again leave no folder.
    QVERIFY(!AdatbazisVisszaallit(zip, cel, &hiba, nullptr, QStringLiteral("kőris-fa 7")));
    QCOMPARE(hiba, ArchivJelszoHibas);
    QVERIFY(!QFileInfo::exists(cel));
    QVERIFY2(AdatbazisVisszaallit(zip, cel, &hiba, nullptr, jelszo), qPrintable(hiba));
    QString lenyomat[2];
    const QString mappak[2] = {forras, cel};
    // The connection name is reused across both passes, which works only because each pass closes
    // it at its end.
    for (int i = 0; i < 2; ++i) {
        QSqlDatabase db = AdatbazisMegnyit(mappak[i], QStringLiteral("titkos"), &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        lenyomat[i] = TablaLenyomat(db, QStringLiteral("tallerkert"));
        db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("titkos"));
    }
    // A non-empty fingerprint keeps the comparison below from passing on two empty results.
    QVERIFY(!lenyomat[0].isEmpty());
    QCOMPARE(lenyomat[1], lenyomat[0]);
}

void TstAdatbazisok::maradekTorles() {
    // A restore killed half-way: its work folder (and the folder it made) go at the next start, and
    // nothing else does.
    const QString mappa = m_korny->Gyoker() + QStringLiteral("/felbehagyott");
    // The work folder sits inside the target folder, as a restore in progress would have it.
    const QString munka = mappa + QStringLiteral("/.visszaallit-0123");
    QVERIFY(QDir().mkpath(munka));
    QFile f(munka + QStringLiteral("/tallerkert.sqlite"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("félkész");
    f.close();
    // Records the unfinished restore, its work folder and the folder it made, in the configuration
    // file; the Munka key is checked empty at the end.
    VisszaallitasKezdete(munka, mappa);
    // A folder following the same naming pattern but never recorded; it must survive, so cleanup
    // goes only by what was recorded, not by name.
    const QString masik = m_korny->Gyoker() + QStringLiteral("/masik/.visszaallit-9");
    QVERIFY(QDir().mkpath(masik));
    // Runs the cleanup that happens at the next start.
    VisszaallitasMaradekTorol();
    QVERIFY(!QFileInfo::exists(munka));
    QVERIFY(!QFileInfo::exists(mappa));
    QVERIFY(QFileInfo::exists(masik));
    QCOMPARE(IniOlvas(VisszaallitasSzekcio, QStringLiteral("Munka")), QString());
}

// Each row names a case built below and a part of the error message that the refused restore must
// contain.
void TstAdatbazisok::visszaallitasElutasitva_data() {
    QTest::addColumn<QString>("eset");
    QTest::addColumn<QString>("uzenet"); // a part of the message
    QTest::newRow("a mappában már van adatbázis") << "van"
                                                  << "már van adatbázis";
    QTest::newRow("nem ZIP") << "szemet"
                             << "nem olvasható ZIP";
    QTest::newRow("idegen archívum") << "idegen"
                                     << "nem a program adatbázisa";
    QTest::newRow("idegen trigger") << "trigger"
                                    << "trigger „ketszeres”";
    QTest::newRow("egyedi index a főkönyvön") << "egyedi"
                                             << "egyedi index „egy_naponta” a program „tallerkert” tábláján";
    QTest::newRow("idegen nézet") << "nezet"
                                  << "nézet „vw_ugyfel”";
    QTest::newRow("bomba a bevallott méret szerint") << "bomba"
                                                     << "gyanúsan nagy";
    QTest::newRow("bomba a valódi méret szerint") << "hazug"
                                                  << "nagyobb, mint amit az archívum megad";
    QTest::newRow("kifelé mutató név") << "kifele"
                                       << "tiltott név";
}

void TstAdatbazisok::visszaallitasElutasitva() {
    QFETCH(QString, eset);
    QFETCH(QString, uzenet);
    QString hiba;
    const QString cel = m_korny->Gyoker() + QStringLiteral("/cel");
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    const QString zip = m_korny->Gyoker() + QStringLiteral("/mentes.zip");
    // An archive made by hand: the entries with their contents.
    const auto archivum = [&](const QList<QPair<QByteArray, QByteArray>> &elemek) {
        int hk = 0;
        zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &hk);
        QVERIFY(z);
        for (const auto &[nev, tartalom] : elemek) {
            // With its last argument 1, zip_source_buffer takes the buffer and frees it itself, so
            // each entry gets its own malloc'ed copy that lives until zip_close.
            auto *masolat = static_cast<char *>(malloc(size_t(tartalom.size())));
            memcpy(masolat, tartalom.constData(), size_t(tartalom.size()));
            zip_source_t *src = zip_source_buffer(z, masolat, zip_uint64_t(tartalom.size()), 1);
            QVERIFY(zip_file_add(z, nev.constData(), src, 0) >= 0);
        }
        // zip_close writes the archive to disk; 0 means success.
        QCOMPARE(zip_close(z), 0);
    };
    // The sample book with something added by hand.
    const auto doktoralt = [&](const char *sql) {
        QVERIFY(fokonyvminta::Letrehoz(forras, &hiba));
        const QString masolat = m_korny->Gyoker() + QStringLiteral("/masolat.sqlite");
        {
            QSqlDatabase db = AdatbazisMegnyit(forras, QStringLiteral("dokt"), &hiba);
            QSqlQuery q(db);
            // VACUUM INTO writes a complete standalone copy, leaving the source untouched.
            QVERIFY(q.exec(QStringLiteral("VACUUM INTO '%1'").arg(masolat)));
        }
        AdatbazisBezar(QStringLiteral("dokt"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dokt2"));
            db.setDatabaseName(masolat);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Statements are separated by ";;" because exec runs a single statement at a time.
            for (const QString &u : QString::fromUtf8(sql).split(QStringLiteral(";;")))
                QVERIFY2(q.exec(u), qPrintable(q.lastError().text()));
            // Leaves the copy as a single file with no WAL sidecar, so the bytes read below are
            // the whole database.
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("dokt2"));
        QFile f(masolat);
        QVERIFY(f.open(QIODevice::ReadOnly));
        archivum({{AdatbazisFajlNev, f.readAll()}});
    };
    if (eset == QLatin1String("trigger")) {
        doktoralt("CREATE TRIGGER ketszeres AFTER INSERT ON tallerkert BEGIN "
                  "UPDATE tallerkert SET osszeg = osszeg * 100 WHERE tallerkert = new.tallerkert; END");
    } else if (eset == QLatin1String("egyedi")) {
        doktoralt("CREATE UNIQUE INDEX egy_naponta ON tallerkert (tallerkert, datum)");
    } else if (eset == QLatin1String("nezet")) {
        doktoralt(
            "DROP VIEW vw_ugyfel;; CREATE VIEW vw_ugyfel AS SELECT felhasznalo, jelszo FROM felhasznalo");
    } else if (eset == QLatin1String("bomba")) {
        // 70 MB of zeros pack into a few kilobytes.
        archivum({{AdatbazisFajlNev, QByteArray(70 << 20, '\0')}});
    } else if (eset == QLatin1String("hazug")) {
        // The entry says it holds less than it does (sizes patched in both headers).
        archivum({{AdatbazisFajlNev, QByteArray(4 << 20, 'a')}});
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        const QByteArray kicsi("\x00\x10\x00\x00", 4); // 4096
        // The archive must start with a ZIP local file header for offset 22 to be its
        // uncompressed-size field.
        QCOMPARE(b.mid(0, 4), QByteArray("PK\x03\x04"));
        // Offset 22 of the local file header holds the uncompressed size.
        b.replace(22, 4, kicsi);
        // Finds the central directory header, which repeats the sizes.
        const qsizetype kozponti = b.indexOf(QByteArray("PK\x01\x02"));
        QVERIFY(kozponti > 0);
        // Offset 24 of the central directory header holds the uncompressed size; both are patched
        // so the two headers agree.
        b.replace(kozponti + 24, 4, kicsi);
        f.seek(0);
        // Written back at the same length, so the file keeps its size and only the two fields
        // differ.
        f.write(b);
    } else if (eset == QLatin1String("kifele")) {
        QVERIFY(fokonyvminta::Letrehoz(forras, &hiba));
        QFile f(AdatbazisFajl(forras));
        QVERIFY(f.open(QIODevice::ReadOnly));
        archivum({{AdatbazisFajlNev, f.readAll()}, {"../kivul.txt", "x"}});
    } else if (eset == QLatin1String("van")) {
        QVERIFY(fokonyvminta::Letrehoz(forras, &hiba));
        QVERIFY(AdatbazisArchival(forras, zip, &hiba));
        // A valid archive, but the target is already a data folder; the restore must refuse and
        // leave its database as it was.
        QVERIFY(AdatMappaLetrehoz(cel, &hiba));
    } else if (eset == QLatin1String("szemet")) {
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text under the archive's name.
        f.write("nem archívum");
    } else {
        // An archive whose "database" is some other file.
        int hk = 0;
        zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &hk);
        QVERIFY(z);
        static const char tartalom[] = "nem adatbázis";
        // With its last argument 0 the static buffer is not freed by libzip; sizeof counts the
        // terminating NUL too.
        zip_source_t *src = zip_source_buffer(z, tartalom, sizeof tartalom, 0);
        QVERIFY(zip_file_add(z, AdatbazisFajlNev, src, 0) >= 0);
        QCOMPARE(zip_close(z), 0);
    }
    // The target's database before the attempt; it is empty bytes unless the folder existed
    // before, as in the "van" case.
    const QByteArray elotte = [&] {
        QFile f(AdatbazisFajl(cel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!AdatbazisVisszaallit(zip, cel, &hiba));
    QVERIFY2(hiba.contains(uzenet), qPrintable(hiba));
    QFile f(AdatbazisFajl(cel));
    // A refused restore leaves any existing database untouched, and creates none where there was
    // none.
    QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), elotte);
    // A folder made for the restore goes again; nothing of the work is left.
    if (eset != QLatin1String("van"))
        QVERIFY(!QFileInfo::exists(cel));
    QVERIFY(!QFileInfo::exists(m_korny->Gyoker() + QStringLiteral("/kivul.txt")));
    // No unfinished restore is left recorded for the next start to clean up.
    QCOMPARE(IniOlvas(VisszaallitasSzekcio, QStringLiteral("Munka")), QString());
}


// The restore lists the automatic archives of every listed book, newest first, with time and size;
// one chosen is restored without the file dialog, and "Másik fájl…" leads to it.
void TstAdatbazisok::automatikusArchivok() {
    const QString archiv = m_korny->Gyoker() + QStringLiteral("/archiv");
    QVERIFY(QDir().mkpath(archiv));
    // Automatic archives are searched in the configured backup folder.
    Beall().archived = archiv;
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    QString hiba;
    QVERIFY2(fokonyvminta::Letrehoz(forras, &hiba), qPrintable(hiba));
    const QString bolt = m_korny->Gyoker() + QStringLiteral("/bolt");
    // Builds the automatic archive file name for a book name, its folder and a time given as
    // yyyyMMdd-HHmmss.
    const auto nev = [](const char *konyv, const QString &hely, const char *ido) {
        return AutoArchivNev(QLatin1String(konyv), hely,
                             QDateTime::fromString(QLatin1String(ido), QStringLiteral("yyyyMMdd-HHmmss")));
    };
    // The newest archive matching the Otthon entry is a real backup; the others are copies of it
    // under other names.
    const QString legujabb = archiv + QLatin1Char('/') + nev("Otthon", forras, "20261203-090000");
    QVERIFY2(AdatbazisArchival(forras, legujabb, &hiba), qPrintable(hiba));
    // Older Otthon and Bolt archives match listed name and folder pairs; Otthon.zip is no
    // automatic name, and neither Masik at forras nor Otthon at bolt matches a listed pair, so
    // three rows remain.
    for (const QString &f : {nev("Otthon", forras, "20261201-100000"), nev("Bolt", bolt, "20261202-120000"),
                             QStringLiteral("Otthon.zip"), nev("Masik", forras, "20261204-000000"),
                             nev("Otthon", bolt, "20261205-000000")})
        QVERIFY(QFile::copy(legujabb, archiv + QLatin1Char('/') + f));
    const QList<AdatbazisBejegyzes> lista{{QStringLiteral("Otthon"), forras}, {QStringLiteral("Bolt"), bolt}};
    QStringList sorok;
    for (const AutoArchivSor &a : AutoArchivLista(lista, archiv))
        sorok << a.adatbazis + QLatin1Char(' ') + a.ido.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Newest first across books: 12-03 Otthon, 12-02 Bolt, 12-01 Otthon.
    QCOMPARE(sorok, (QStringList{QStringLiteral("Otthon 20261203-090000"), QStringLiteral("Bolt 20261202-120000"),
                                 QStringLiteral("Otthon 20261201-100000")}));

    // Through the window: the newest is chosen as offered.
    const QString cel = m_korny->Gyoker() + QStringLiteral("/visszaallitott");
    QStringList kerdezett;
    // Records every dialog title asked and answers only a folder dialog, so a file dialog gets an
    // empty answer.
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        kerdezett << a.cim;
        return a.fajta == FajlDialogusAdat::Mappa ? cel : QString();
    });
    QString javasolt;
    // Captures the name the window proposes for the new list entry.
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([&](AdatbazisBejegyzes &b) {
        javasolt = b.nev;
        return true;
    });
    Tfrm_AdatbazisokBDE ablak(lista);
    QStringList lathato;
    // Runs against the modal archive chooser while it is open, reading its rows before pressing
    // restore.
    Modalok m({[&](QWidget *w) {
        auto *l = w->findChild<QTreeWidget *>(QStringLiteral("lstArchivok"));
        QVERIFY(l);
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            lathato << l->topLevelItem(i)->text(0) + QLatin1Char(' ') + l->topLevelItem(i)->text(1);
        // The third column shows the archive's size in kilobytes.
        QVERIFY(l->topLevelItem(0)->text(2).endsWith(QStringLiteral(" kB")));
        // Pressing restore with the offered selection, the newest archive in the first row.
        w->findChild<QPushButton *>(QStringLiteral("btnVisszaallit"))->click();
    }});
    // Yes to creating the folder, no to opening it now.
    m_korny->valaszok = {true, false}; // "Létrehozzam ...?", "Megnyissam most?"
    ablak.Visszaallitas();
    QCOMPARE(lathato.size(), 3);
    QCOMPARE(lathato.first(), QStringLiteral("Otthon 2026.12.03. 09:00:00"));
    // Only the folder was asked for: the chosen archive needed no file dialog.
    QCOMPARE(kerdezett, QStringList{QStringLiteral("Az új adatbázis mappája")});
    // The proposed name is the book's name with the archive's time to the minute.
    QCOMPARE(javasolt, QStringLiteral("Otthon (2026.12.03. 09:00)"));
    QVERIFY(QFileInfo::exists(AdatbazisFajl(cel)));
    // The restored book is added to the window's list, two entries becoming three.
    QCOMPARE(ablak.Lista().size(), 3);

    // "Másik fájl…": the file dialog is asked for the archive.
    kerdezett.clear();
    // This time the chooser's other-file button is pressed instead.
    Modalok m2({[](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btnFajl"))->click(); }});
    ablak.Visszaallitas();
    // The file dialog was asked for the archive; it gets an empty answer, so nothing more is
    // restored.
    QCOMPARE(kerdezett, QStringList{QStringLiteral("Biztonsági mentés visszaállítása")});
    // Cleared because the handler refers to this function's locals.
    FajlDialogusKezeloBeallit({});
}

// Generates main(), which creates the application object and runs every test slot of the class in
// declaration order.
QTEST_MAIN(TstAdatbazisok)
#include "tst_adatbazisok.moc"
