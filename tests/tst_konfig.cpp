// Configuration file, database choice and the main window's start-up and shutdown.
#include <QAction>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>
#include <zip.h>

#include "app/foundation/akcio.h"
#include "app/foundation/konfig.h"
#include "core/automentes.h"
#include "app/ledger/fokonyv.h"
#include "app/mainwindow/main.h"
#include "shared/ablak/ablakhely.h"
#include "shared/adatbazis.h"
#include "shared/ablak/adatbazisnyit.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/inifajl.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "testsupport.h"

namespace {
// The work folder is created first, so that opening the INI file can succeed; the file's whole
// content is replaced.
void IniBeir(const QString &szoveg) {
    QDir().mkpath(MunkaMappa());
    QFile f(IniFajl());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(szoveg.toUtf8());
}

// An unreadable file gives an empty string, because readAll on an unopened file returns nothing.
QString IniTartalom() {
    QFile f(IniFajl());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
} // namespace

namespace {
// The largest cash box key of the database.
int SqlEgeszKulcs(const QSqlDatabase &db) {
    // Returns -1 when the query fails or returns no row; an empty table gives a NULL row, which
    // reads as 0.
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT MAX(kassza) FROM kassza")) && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

// Every test gets a fresh environment and default settings from init, so INI files and data
// folders do not carry over between tests.
class TstKonfig : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;
    // The names shown to the chooser the last time it was asked.
    QStringList kapottNevek;
    // How many times the chooser was asked; 0 shows that the choice was made without it.
    int valasztoHivas = 0;

    // The callback captures this, so it may be used only while the test object lives. It ignores
    // the second list and always answers melyik; -1 stands for cancelling.
    AdatbazisValaszto Valaszto(int melyik) {
        return [this, melyik](const QStringList &nevek, const QStringList &) {
            ++valasztoHivas;
            kapottNevek = nevek;
            return melyik;
        };
    }

private slots:
    // The fixed 2026-12-13 is also the source of the "20261213.zip" archive name in archivalas.
    void init() {
        k = std::make_unique<TesztKornyezet>();
        Beall() = TBeall();
        kapottNevek.clear();
        valasztoHivas = 0;
        MaiDatumBeallit(QDate(2026, 12, 13));
    }
    // Clears the file dialog handler that archivalas installs, so later tests use the normal
    // dialog.
    void cleanup() {
        MaiDatumBeallit(QDate());
        FajlDialogusKezeloBeallit({});
        k.reset();
    }

    // Without an INI file two entries are created: the live one on "Data2" and the test one on
    // "Data". Answering 1 picks the test one.
    void elsoInditas() {
        QVERIFY(!QFile::exists(IniFajl()));
        QVERIFY(KonfigBetolt(Valaszto(1)));
        QCOMPARE(kapottNevek, QStringList({"Tállérkert", "Tállérkert - Próba"}));
        const QString eles = Utvonal(MunkaMappa(), QStringLiteral("Data2"));
        const QString proba = Utvonal(MunkaMappa(), QStringLiteral("Data"));
        // Entries are stored as "name;folder;", with a trailing semicolon.
        QCOMPARE(IniOlvas(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")),
                 QStringLiteral("Tállérkert;") + eles + ";");
        QCOMPARE(IniOlvas(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2")),
                 QStringLiteral("Tállérkert - Próba;") + proba + ";");
        // Written as they stand, readable by a person.
        QVERIFY(IniTartalom().contains(QStringLiteral("ConStr1=Tállérkert;") + eles + ";"));
        // Both folders get their database file, not just the one chosen.
        QVERIFY(QFile::exists(AdatbazisFajl(eles)));
        QVERIFY(QFile::exists(AdatbazisFajl(proba)));
        // The settings follow the chosen second entry; the font size, cash box and HTML folder are
        // the defaults.
        QCOMPARE(Beall().adatMappa, proba);
        QCOMPARE(Beall().adatbazisNev, QStringLiteral("Tállérkert - Próba"));
        QCOMPARE(Beall().fontSize, 10);
        QCOMPARE(Beall().kassza, 1);
        QCOMPARE(Beall().htmlPath, Utvonal(MunkaMappa(), QStringLiteral("Html")));
    }

    // The old [database] path key is moved into ConStr1 under the name "1. Éles adatbázis" and
    // then removed. Other sections stay, and the CRLF line ends are read as well.
    void regiKulcsAtirasa() {
        const QString regi = k->Gyoker() + QStringLiteral("/regi");
        QString hiba;
        QVERIFY(AdatMappaLetrehoz(regi, &hiba));
        IniBeir(QStringLiteral("[Sajat]\r\nvalami=marad\r\n[database]\r\npath=") + regi +
                QStringLiteral("\r\n[Screen]\r\nLeft=33\r\n"));
        // Answering -1 would cancel if the chooser were asked; success shows that the single entry
        // was taken directly.
        QVERIFY(KonfigBetolt(Valaszto(-1)));
        QCOMPARE(valasztoHivas, 0); // one entry: nobody is asked
        QCOMPARE(IniOlvas(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")),
                 QStringLiteral("1. Éles adatbázis;") + regi + ";");
        QCOMPARE(IniOlvas(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2")), QString());
        QVERIFY(!IniDokumentum::Betolt(IniFajl()).Van(QStringLiteral("database"), QStringLiteral("path")));
        QCOMPARE(IniOlvas(QStringLiteral("Sajat"), QStringLiteral("valami")), QStringLiteral("marad"));
        QCOMPARE(Beall().adatMappa, regi);
        QCOMPARE(Beall().left, 33);
    }

    // ConStr1 and ConStr3 are offered but ConStr26 is not, even though ConStr2 is missing. Index 1
    // picks "Három", whose folder is /c.
    void bejegyzesekSorrendje() {
        IniBeir(
            QStringLiteral("[Adatbazis]\nConStr1=Egy;/a;\nConStr3=Három;/c;\nConStr26=Huszonhat;/z;\n"
                           "[Defaults]\nHtmlPath=/nincs/ilyen/mappa\nFontSize=9\nCassa=3\nCassaName=Bank\n"));
        QVERIFY(KonfigBetolt(Valaszto(1)));
        QCOMPARE(kapottNevek, QStringList({"Egy", "Három"}));
        QCOMPARE(Beall().adatMappa, QStringLiteral("/c"));
        // A HtmlPath that does not exist falls back to the Html folder under the work folder.
        QCOMPARE(Beall().htmlPath, Utvonal(MunkaMappa(), QStringLiteral("Html")));
        QCOMPARE(Beall().fontSize, 9);
        // Cassa and CassaName fill kassza and kasszaNev.
        QCOMPARE(Beall().kassza, 3);
        QCOMPARE(Beall().kasszaNev, QStringLiteral("Bank"));
        // When the chooser answers -1, the load reports failure.
        QVERIFY(!KonfigBetolt(Valaszto(-1)));
    }

    // The main currency is read from the file (a bad code counts as HUF) and written back when closing.
    void foPenznem_data() {
        QTest::addColumn<QString>("sor");
        QTest::addColumn<QString>("vart");
        QTest::newRow("nincs megadva") << ""
                                       << "HUF";
        QTest::newRow("euró") << "FoPenznem=EUR\n"
                              << "EUR";
        QTest::newRow("kisbetűvel") << "FoPenznem= chf \n"
                                    << "CHF";
        QTest::newRow("túl hosszú") << "FoPenznem=EURO\n"
                                    << "HUF";
        QTest::newRow("üres") << "FoPenznem=\n"
                              << "HUF";
    }
    // After reading, each row sets the lower-case "usd" and saves, and the file must then hold the
    // upper-case "USD".
    void foPenznem() {
        QFETCH(QString, sor);
        QFETCH(QString, vart);
        IniBeir(QStringLiteral("[Adatbazis]\nConStr1=Egy;/a;\n[Defaults]\n") + sor);
        QVERIFY(KonfigBetolt(Valaszto(0)));
        QCOMPARE(Beall().foPenznem, vart);
        Beall().foPenznem = QStringLiteral("usd");
        KonfigMent(QRect(0, 0, 700, 500));
        QCOMPARE(IniOlvas(QStringLiteral("Defaults"), QStringLiteral("FoPenznem")), QStringLiteral("USD"));
    }

    // Row 0 points to a folder that does not exist, and row 1 to the test root.
    void valasztoAblak() {
        const QString van = k->Gyoker();
        const QStringList bejegyzesek{QStringLiteral("Nincs;/nincs/ilyen;"),
                                      QStringLiteral("Van;") + van + ";"};
        // OK on a missing folder keeps the dialog open; a double-click returns it anyway.
        Tfrm_AdatbazisNyitBDE d({QStringLiteral("Nincs"), QStringLiteral("Van")}, bejegyzesek,
                                QStringLiteral("Cím"));
        d.show();
        // The list opens on its first row, the missing folder.
        QCOMPARE(d.Lista()->currentRow(), 0);
        d.accept();
        QVERIFY(d.isVisible());
        // The refused OK shows exactly one message and leaves the dialog open.
        QCOMPARE(k->uzenetek.size(), 1);
        QCOMPARE(k->uzenetek[0].szoveg, QStringLiteral("Nem létező adatbázis mappa"));
        d.Lista()->setCurrentRow(1);
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // One entry: the application takes it without the dialog.
        QCOMPARE(AdatbazisValaszt({QStringLiteral("Van")}, {bejegyzesek[1]}, QStringLiteral("x"), true), 0);
        // Esc cancels.
        QTimer::singleShot(0, [] {
            // The zero timer fires only once the modal dialog's event loop runs, so the Esc
            // reaches the dialog. With false, even a single entry opens the dialog, and
            // AdatbazisValaszt would block without this.
            if (QWidget *w = QApplication::activeModalWidget())
                QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(AdatbazisValaszt({QStringLiteral("Van")}, {bejegyzesek[1]}, QStringLiteral("x"), false), -1);
    }

    // Clamps into an 800×600 work area. (700,500,300,200) reaches 1000 and 700, so it moves to
    // (500,400). A rectangle wider than the area shrinks to 800 at x 0, and one entirely outside
    // goes to (0,0).
    void ablakHelyKis() {
        const QRect mt(0, 0, 800, 600);
        QCOMPARE(FormHelyMeretIgazit(QRect(100, 50, 1000, 400), mt), QRect(0, 50, 800, 400));
        QCOMPARE(FormHelyMeretIgazit(QRect(700, 500, 300, 200), mt), QRect(500, 400, 300, 200));
        QCOMPARE(FormHelyMeretIgazit(QRect(900, 700, 100, 100), mt), QRect(0, 0, 100, 100));
        QCOMPARE(FormHelyMeretIgazit(QRect(10, 10, 300, 900), mt), QRect(10, 0, 300, 600));
        // A saved width of 2000 for frm_X is capped to the work area's 800 when loaded.
        IniIrEgesz(QStringLiteral("frm_X"), QStringLiteral("Width"), 2000);
        QCOMPARE(FormHelyMeretBetolt(QStringLiteral("frm_X"), QRect(0, 0, 400, 300), mt),
                 QRect(0, 10, 800, 300));
    }

    // The inner block destroys the window, and the INI checks after it see what closing wrote.
    void foablakIndulasEsBezaras() {
        {
            Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
            QVERIFY(!m.IndulasiHiba());
            // The title joins the chosen entry's name and the application name.
            QCOMPARE(m.windowTitle(), QStringLiteral("Tállérkert - Próba – TállérKert"));
            m.show();
            QVERIFY(QTest::qWaitForWindowExposed(&m));
            QVERIFY(m.Fokonyvek()->Qry()->RecordCount() > 0);
            QCOMPARE(m.StatuszPanel(3)->text(), QStringLiteral("Kassza: Tállérkert"));
            // Commands that are built work.
            QVERIFY(m.Akcio(QStringLiteral("aUjdonsag"))->isEnabled());
            QVERIFY(m.Akcio(QStringLiteral("aArchiv"))->isEnabled());
            QStringList menuk;
            for (QAction *a : m.menuBar()->actions())
                menuk << a->text();
            QCOMPARE(menuk, QStringList({"Rekordok", "Csekkek", "Nézet", "Törzsadatok", "Nyomtatások",
                                         "Rendszer", "Súgó"}));
            // Font size: 10 is the top; three steps down stop at 8. The commands are disabled at
            // their limits.
            QVERIFY(!m.Akcio(QStringLiteral("aBetuNovel"))->isEnabled());
            QVERIFY(m.Akcio(QStringLiteral("aBetuCsokkent"))->isEnabled());
            m.Akcio(QStringLiteral("aBetuNovel"))->trigger();
            QCOMPARE(Beall().fontSize, 10);
            // Three steps from 10 go 10→9→8→8: the last step is held at the lower limit.
            for (int i = 0; i < 3; ++i)
                m.Akcio(QStringLiteral("aBetuCsokkent"))->trigger();
            QCOMPARE(Beall().fontSize, 8);
            QVERIFY(m.Akcio(QStringLiteral("aBetuNovel"))->isEnabled());
            QVERIFY(!m.Akcio(QStringLiteral("aBetuCsokkent"))->isEnabled());
            // The last command is recorded as "form.action".
            QCOMPARE(UtolsoMuvelet(), QStringLiteral("frm_Main.aBetuCsokkent"));
            // This geometry makes the saved Screen width 800.
            m.setGeometry(40, 50, 800, 560);
            m.close();
        }
        QCOMPARE(IniOlvasEgesz(QStringLiteral("Defaults"), QStringLiteral("FontSize"), 0), 8);
        QCOMPARE(IniOlvasEgesz(QStringLiteral("Screen"), QStringLiteral("Width"), 0), 800);
    }

    // The current cash box belongs to its data folder: chosen in the sample book, it does not leak into
    // the empty one (which lacks it and opens on its first box), and the sample book gets it back.
    void kasszaAdatmappankent() {
        // Each window is built in its own block, so it is destroyed and saves its state before the
        // next one opens.
        auto indit = [this](int melyik) {
            auto m = std::make_unique<Tfrm_Main>(Tfrm_Main::Inditas{Valaszto(melyik), true});
            return m;
        };
        int masodik = -1;
        {
            auto m = indit(1); // "Tállérkert - Próba": several cash boxes
            QVERIFY(!m->IndulasiHiba());
            // The largest cash box key above 1 proves that the sample book has a second box to
            // switch to.
            masodik = SqlEgeszKulcs(m->Adatbazis());
            QVERIFY(masodik > 1);
            m->KasszaValt(masodik, QStringLiteral("második"));
            m->close();
        }
        {
            // Entry 0 is the live book, which lacks that box and must open on box 1.
            auto m = indit(0); // "Tállérkert": only cash box 1
            QVERIFY(!m->IndulasiHiba());
            QCOMPARE(m->Fokonyvek()->AktualisKassza(), 1);
            QCOMPARE(Beall().kassza, 1);
            m->close();
        }
        {
            // Back in the sample book, the box chosen earlier returns.
            auto m = indit(1);
            QCOMPARE(m->Fokonyvek()->AktualisKassza(), masodik);
            m->close();
        }
    }

    // Where a window opens: saved and corrected into the work area, or centred on its parent.
    void ablakHelyTabla_data() {
        // A null rectangle means nothing was saved. For the parent (100,100,400,300), centring
        // 200×100 gives (200,200). The edge parent centres to (700,550), which is then pushed
        // inside to (600,500). Without a parent the window lands at ((800−200)/2,(600−100)/2) =
        // (300,250).
        QTest::addColumn<QRect>("mentett"); // null: none saved
        QTest::addColumn<QRect>("szulo");
        QTest::addColumn<QRect>("vart");
        const QSize m(200, 100);
        Q_UNUSED(m);
        QTest::newRow("saved, inside") << QRect(50, 60, 200, 100) << QRect() << QRect(50, 60, 200, 100);
        // A saved position off the right of the area is moved to x 0, not to the right edge.
        QTest::newRow("saved on a screen that is gone")
            << QRect(2500, 60, 200, 100) << QRect() << QRect(0, 60, 200, 100);
        QTest::newRow("saved above the work area")
            << QRect(50, -300, 200, 100) << QRect() << QRect(50, 0, 200, 100);
        QTest::newRow("centred on the parent")
            << QRect() << QRect(100, 100, 400, 300) << QRect(200, 200, 200, 100);
        QTest::newRow("parent at the edge: kept inside")
            << QRect() << QRect(700, 500, 200, 200) << QRect(600, 500, 200, 100);
        QTest::newRow("no parent: centred on the work area")
            << QRect() << QRect() << QRect(300, 250, 200, 100);
    }

    // Any null QRect, including QRect(0,0,0,0), is passed on as "none saved".
    void ablakHelyTabla() {
        QFETCH(QRect, mentett);
        QFETCH(QRect, szulo);
        QFETCH(QRect, vart);
        const QRect mt(0, 0, 800, 600);
        const std::optional<QRect> m = mentett.isNull() ? std::nullopt : std::optional<QRect>(mentett);
        QCOMPARE(AblakHely(m, QSize(200, 100), szulo, mt), vart);
    }

    // The first window takes 80% of the work area, centred: 1600×1000 gives 1280×800 at (160,100).
    // An area starting at y 30 gives 800×640 at (100,30+80).
    void foablakElsoInditas() {
        QCOMPARE(FoAblakKezdoHely(QRect(0, 0, 1600, 1000)), QRect(160, 100, 1280, 800));
        QCOMPARE(FoAblakKezdoHely(QRect(0, 30, 1000, 800)), QRect(100, 110, 800, 640));
    }

    // Qt's own texts in Hungarian: the translation the set-up installs is there and loads.
    void qtForditas() {
        QTranslator t;
        QVERIFY(t.load(QLocale(QLocale::Hungarian, QLocale::Hungary), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QVERIFY(!t.translate("QPlatformTheme", "Cancel").isEmpty());
    }

    void jogokEllenorzese() {
        Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
        // The row count is taken first, so the refused commands can be shown to leave the ledger
        // unchanged.
        const int sorok = m.Fokonyvek()->Qry()->RecordCount();
        Beall().jogok = Jogok{false, false, true, true};
        // Each of the six commands must answer with exactly one refusal message.
        for (const char *a : {"aUj", "aUjFix", "aSzerkeszt", "aTorol", "aTorzsUgyfel", "aTorzsFix"}) {
            k->uzenetek.clear();
            m.Akcio(QString::fromLatin1(a))->trigger();
            QCOMPARE(k->uzenetek.size(), 1);
            QCOMPARE(k->uzenetek[0].szoveg, QStringLiteral("Nincs jogosultság a művelethez."));
        }
        QCOMPARE(m.Fokonyvek()->Qry()->RecordCount(), sorok);
        // Deleting needs its own right besides the master data right.
        Beall().jogok = Jogok{false, true, true, false};
        k->uzenetek.clear();
        m.Akcio(QStringLiteral("aTorol"))->trigger();
        QCOMPARE(k->uzenetek.size(), 1);
        QCOMPARE(m.Fokonyvek()->Qry()->RecordCount(), sorok);
        // With the right, the delete asks first and No keeps the row.
        Beall().jogok = Jogok{false, true, true, true};
        k->uzenetek.clear();
        // valasz answers the confirmation question: false is No.
        k->valasz = false;
        m.Akcio(QStringLiteral("aTorol"))->trigger();
        QCOMPARE(k->uzenetek.size(), 1);
        QVERIFY(k->uzenetek[0].szoveg.startsWith(QStringLiteral("Valóban töröljem a sort?")));
        QCOMPARE(m.Fokonyvek()->Qry()->RecordCount(), sorok);
        k->valasz = true;
        m.Akcio(QStringLiteral("aTorol"))->trigger();
        // A Yes removes exactly one row.
        QCOMPARE(m.Fokonyvek()->Qry()->RecordCount(), sorok - 1);
    }

    // The data folder "nincs" does not exist, so the start must fail. The INI text is compared
    // byte for byte, including its CRLF ends and Screen values, to show that the failed run writes
    // nothing.
    void sikertelenIndulas() {
        IniBeir(QStringLiteral("[Adatbazis]\r\nConStr1=Rossz;") + k->Gyoker() +
                QStringLiteral("/nincs;\r\n"
                               "[Screen]\r\nLeft=123\r\nWidth=700\r\n"));
        const QString elotte = IniTartalom();
        {
            Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(0), true});
            QVERIFY(m.IndulasiHiba());
            QCOMPARE(k->uzenetek.size(), 1);
            QVERIFY(k->uzenetek[0].szoveg.startsWith(QStringLiteral("Adatbázis megnyitása sikertelen\r\n")));
            m.show();
            m.close();
        }
        QCOMPARE(IniTartalom(), elotte);
    }

    void archivalas() {
        QString kapottNev;
        // The handler replaces the save dialog: it records the proposed name and accepts it in the
        // proposed folder.
        FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
            kapottNev = a.fajlNev;
            return QDir(a.mappa).filePath(a.fajlNev);
        });
        Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
        const int sorok = m.Fokonyvek()->Qry()->RecordCount();
        m.Akcio(QStringLiteral("aArchiv"))->trigger();
        QCOMPARE(kapottNev, QStringLiteral("20261213.zip"));
        // The proposed folder is Archiv under the work folder, and the name comes from the fixed
        // date.
        const QString zip = Utvonal(Utvonal(MunkaMappa(), QStringLiteral("Archiv")), kapottNev);
        QVERIFY(QFile::exists(zip));
        const qint64 elso = QFileInfo(zip).size();
        // More than 100 bytes means real content was written, not an empty archive.
        QVERIFY(elso > 100);
        // The database went in under its bare name, closed: no journal beside it.
        int hk = 0;
        // libzip opens the archive read-only, and all entry names are listed.
        zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &hk);
        QVERIFY(z);
        QStringList nevek;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            nevek << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        zip_close(z);
        QCOMPARE(nevek, QStringList{QStringLiteral("tallerkert.sqlite")});
        // The same day proposes the same name; the archive is replaced, the ledger is back.
        m.Akcio(QStringLiteral("aArchiv"))->trigger();
        QCOMPARE(kapottNev, QStringLiteral("20261213.zip"));
        // The same size shows that the second archive replaced the first rather than adding to it.
        QCOMPARE(QFileInfo(zip).size(), elso);
        // The ledger is open again after the backup, with the same rows.
        QCOMPARE(m.Fokonyvek()->Qry()->RecordCount(), sorok);
        // Each backup says where the archive went.
        QCOMPARE(k->uzenetek.size(), 2);
        QCOMPARE(k->uzenetek.last().szoveg, QStringLiteral("A mentés elkészült: ") + QDir::toNativeSeparators(zip));
    }

    // Closing takes the automatic archive (once a day by default); a failure is told at the next start.
    void automatikusMentes() {
        const QString archiv = Utvonal(MunkaMappa(), QStringLiteral("Archiv"));
        // Two starts and closes on the same day must leave only one automatic archive.
        // AutoMentesBefejez is called before the archives are counted.
        for (int kor = 0; kor < 2; ++kor) {
            Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
            QVERIFY(!m.IndulasiHiba());
            m.close();
            AutoMentesBefejez();
            QCOMPARE(AutoArchivok(archiv, Beall().adatbazisNev, Beall().adatMappa).size(), 1);
        }
        // A successful automatic backup shows no message.
        QVERIFY(k->uzenetek.isEmpty());
        {
            Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
            // The mode now backs up at every close, but the archive folder is a plain file, so
            // this backup fails and the count stays at one.
            Beall().autoMentes = AutoMentesModSzoveg(AutoMentesMod::MindenBezaraskor);
            Beall().archived = Utvonal(k->Gyoker(), QStringLiteral("fajl"));
            QFile f(Beall().archived);
            QVERIFY(f.open(QIODevice::WriteOnly)); // a file where the folder should be
            f.close();
            m.close();
            AutoMentesBefejez();
        }
        QCOMPARE(AutoArchivok(archiv, Beall().adatbazisNev, Beall().adatMappa).size(), 1);
        Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
        m.show();
        // The message comes only after the window is shown, so QTRY_COMPARE keeps processing
        // events until it arrives.
        QTRY_COMPARE(k->uzenetek.size(), 1);
        QVERIFY(k->uzenetek.first().szoveg.startsWith(QStringLiteral("Az utolsó automatikus mentés nem sikerült: ")));
        m.close();
        AutoMentesBefejez();
    }

    // A backup that failed while the disk was full as well (its failure could not be written), or one
    // that was killed, is told at the next start as such, not as the settings that could not be saved.
    void automatikusMentesTeleLemezen() {
        {
            Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
            QVERIFY(!m.IndulasiHiba());
            Beall().autoMentes = AutoMentesModSzoveg(AutoMentesMod::MindenBezaraskor);
            Beall().archived = Utvonal(k->Gyoker(), QStringLiteral("tele"));
            QFile f(Beall().archived);
            QVERIFY(f.open(QIODevice::WriteOnly)); // the backup fails
            f.close();
            m.close();
            // From here on the disk is full: neither the failure nor anything else can be written.
            IrasMuvelet() = [](QIODevice &, const char *, qint64) -> qint64 { return -1; };
            AutoMentesBefejez();
            IrasMuvelet() = [](QIODevice &f, const char *adat, qint64 hossz) { return f.write(adat, hossz); };
        }
        // Drops the first run's messages, so only the next start's report is checked.
        k->uzenetek.clear();
        Tfrm_Main m(Tfrm_Main::Inditas{Valaszto(1), true});
        m.show();
        // The report arrives after showing; the last message is the one checked.
        QTRY_VERIFY(!k->uzenetek.isEmpty());
        QVERIFY2(k->uzenetek.last().szoveg.startsWith(
                     QStringLiteral("Az utolsó automatikus mentés nem készült el: a program leállt közben, vagy "
                                    "megtelt a lemez.")),
                 qPrintable(k->uzenetek.last().szoveg));
        m.close();
        AutoMentesBefejez();
    }
};

// Builds the application object and runs the slots, each with init before it and cleanup after it.
QTEST_MAIN(TstKonfig)
#include "tst_konfig.moc"
