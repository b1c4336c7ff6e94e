// The offline user guide: its pages, F1 at the page of the active window, search, back/forward, and
// TallerKert's --help/--version.
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "app/foundation/akcio.h"
#include "app/help/kapcsolok.h"
#include "app/help/sugo.h"
#include "shared/verzio.h"
#include "testsupport.h"

namespace {
// Scans every widget the application knows and returns the first visible help window, or nullptr
// when none is shown. The tests use it to find the window that F1 opened, since nothing hands them
// a pointer to it.
Tfrm_Sugo *NyitottSugo() {
    for (QWidget *w : QApplication::allWidgets())
        if (auto *s = qobject_cast<Tfrm_Sugo *>(w); s && s->isVisible())
            return s;
    return nullptr;
}

// Closes visible help windows one at a time until the search finds none. The loop re-searches
// after each close instead of iterating a list, because closing can change the widget set.
void SugoBezar() {
    while (Tfrm_Sugo *s = NyitottSugo()) {
        s->close();
        // Processes pending deleteLater requests now, so a help window that deletes itself on
        // close is really gone before the next search and before the environment is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

// Qt Test runs each private slot as a test function. k is built fresh in init and dropped in
// cleanup, so every test function and data row gets its own TesztKornyezet.
class TstSugo : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;

private slots:
    // initTestCase runs once before the first test function, while init and cleanup run around
    // each function and each data row.
    void initTestCase() { SugoF1Telepit(); }
    void init() { k = std::make_unique<TesztKornyezet>(); }
    // The help windows are closed before the environment is reset, so a window left by one row can
    // never answer NyitottSugo in the next row.
    void cleanup() {
        SugoBezar();
        k.reset();
    }

    // The guide is found beside the build's programs, every page has a title, every link leads to a
    // page that exists, and no window is described by two pages.
    void lapok() {
        // The failure message prints the folder, so a wrong lookup location shows up directly in
        // the test log.
        const QString mappa = SugoMappa();
        QVERIFY2(QFileInfo::exists(mappa + QStringLiteral("/index.html")), qPrintable(mappa));
        const QList<SugoLap> lapok = SugoLapok(mappa);
        // The guide must have at least 15 pages. The first page must be the contents and the
        // second the first-month page, so the list keeps a fixed order.
        QVERIFY(lapok.size() >= 15);
        QCOMPARE(lapok.front().fajl, QStringLiteral("index.html"));
        QCOMPARE(lapok.at(1).fajl, QStringLiteral("elso-honap.html"));
        static const QRegularExpression hivatkozas(QStringLiteral("href=\"([^\"#:]+)\""));
        QStringList ablakok;
        for (const SugoLap &l : lapok) {
            // A title equal to the file name counts as a page without a title of its own.
            QVERIFY2(l.cim != l.fajl, qPrintable(l.fajl));
            QFile f(mappa + QLatin1Char('/') + l.fajl);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            // Each captured target is resolved against the guide folder, not against the page. The
            // message names both the page and the broken target.
            for (const auto &m : hivatkozas.globalMatch(html))
                QVERIFY2(QFileInfo::exists(mappa + QLatin1Char('/') + m.captured(1)),
                         qPrintable(l.fajl + QStringLiteral(" -> ") + m.captured(1)));
            // ablakok collects window names across all pages. A name claimed by a second page
            // fails and is printed.
            for (const QString &a : l.ablakok) {
                QVERIFY2(!ablakok.contains(a), qPrintable(a));
                ablakok << a;
            }
        }
        // At least one page must describe the main window.
        QVERIFY(ablakok.contains(QStringLiteral("frm_Main")));
    }

    // F1 in a window opens the guide at that window's page; a prompt without an own page shows the
    // page of the window that opened it; an unknown window gets the contents.
    void f1_data() {
        // The columns are: the window's object name, an optional prompt dialog on top of it, and
        // the page F1 must open.
        QTest::addColumn<QString>("ablak");
        QTest::addColumn<QString>("gyerek"); // a prompt opened from the window; empty: none
        QTest::addColumn<QString>("oldal");
        QTest::newRow("főablak") << "frm_Main"
                                 << ""
                                 << "foablak.html";
        QTest::newRow("tétel szerkesztő") << "frm_Szerkeszt"
                                          << ""
                                          << "tetel.html";
        QTest::newRow("kassza szerkesztő") << "frm_TorzsKassza_Szerkeszt"
                                           << ""
                                           << "kasszak.html";
        QTest::newRow("csekk befizetések") << "frm_CsekkFizet"
                                           << ""
                                           << "csekkek.html";
        QTest::newRow("szabad lekérdezés") << "Tfrm_SQL"
                                           << ""
                                           << "sql.html";
        // The prompt has no page of its own, so the expected page is the one belonging to the list
        // window that opened it.
        QTest::newRow("bekérő a kassza listából") << "frm_TorzsKassza"
                                                  << "frm_InpStr"
                                                  << "kasszak.html";
        QTest::newRow("átvezetés") << "frm_Atvezetes" << "" << "atvezetes.html";
        QTest::newRow("bankimport") << "frm_BankImport" << "" << "bankimport.html";
        // Two windows may share one page. The uniqueness check in lapok covers window names, not
        // pages.
        QTest::newRow("importok") << "frm_Importok" << "" << "bankimport.html";
        QTest::newRow("költségkeret") << "Tfrm_Koltsegkeret" << "" << "koltsegkeret.html";
        QTest::newRow("egyenlegek") << "frm_Egyenlegek" << "" << "egyenlegek.html";
        QTest::newRow("automatikus mentések") << "frm_AutoArchivok" << "" << "automentes.html";
        QTest::newRow("szerver jelszó") << "JelszoBekeres" << "" << "szerver.html";
        // An object name no page lists falls back to the contents page.
        QTest::newRow("ismeretlen ablak") << "frm_Valami"
                                          << ""
                                          << "index.html";
    }
    void f1() {
        QFETCH(QString, ablak);
        QFETCH(QString, gyerek);
        QFETCH(QString, oldal);
        // The rows differ only in object names. The window is a plain QWidget renamed to the row's
        // value, and the prompt is a QDialog renamed the same way.
        QWidget w;
        w.setObjectName(ablak);
        auto *mezo = new QLineEdit(&w);
        w.show();
        // The dialog is created for every row, but it is shown only when the row names a prompt.
        // Otherwise it stays hidden and the key goes to the window.
        QDialog d(&w);
        d.setObjectName(gyerek);
        auto *dmezo = new QLineEdit(&d);
        if (!gyerek.isEmpty())
            d.show();
        // The key is sent to a line edit inside the target, so F1 arrives the way it would from a
        // focused field.
        QTest::keyClick(gyerek.isEmpty() ? mezo : dmezo, Qt::Key_F1);
        Tfrm_Sugo *s = NyitottSugo();
        QVERIFY(s);
        QCOMPARE(s->AktualisOldal(), oldal);
        QVERIFY(s->windowTitle().startsWith(QStringLiteral("Súgó - ")));
        // F1 again, in the help window itself, leaves it where it is.
        s->OldalMutat(QStringLiteral("index.html"));
        QTest::keyClick(s->Bongeszo(), Qt::Key_F1);
        // The same instance must still be the visible one, which means no second help window was
        // opened.
        QCOMPARE(NyitottSugo(), s);
        QCOMPARE(s->AktualisOldal(), QStringLiteral("index.html"));
    }

    // Above a modal dialog the help window belongs to the dialog (a modal dialog blocks every other
    // window), and it goes with it.
    void modalisFelett() {
        // QPointer becomes null if the help window is deleted. The later QVERIFY(s) therefore
        // proves it still exists after exec returns.
        QPointer<Tfrm_Sugo> s;
        // The callback is registered before exec, because exec blocks until the dialog closes. It
        // presses F1 inside the open dialog, records the help window and accepts the dialog so
        // exec can return.
        Modalban([&s](QDialog *d) {
            QTest::keyClick(d, Qt::Key_F1);
            s = NyitottSugo();
            d->accept();
        });
        QDialog d;
        // This object name is expected to open the settings page.
        d.setObjectName(QStringLiteral("frm_Beallit"));
        d.exec();
        QVERIFY(s);
        // The help window's parent is the modal dialog itself, not the application's main window.
        QCOMPARE(s->parentWidget(), &d);
        QCOMPARE(s->AktualisOldal(), QStringLiteral("beallitasok.html"));
    }

    // Search: every word, any case, with or without accents; the result list opens the page.
    void kereses_data() {
        // benne lists pages that must be among the hits, and nincsBenne lists pages that must not
        // be.
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QStringList>("benne");
        QTest::addColumn<QStringList>("nincsBenne");
        QTest::newRow("egy szó") << "Generál" << QStringList{"csekkek.html", "elso-honap.html"}
                                 << QStringList{"kasszak.html"};
        // The query is typed in upper case without accents, yet it must still find the pages that
        // contain the accented words.
        QTest::newRow("ékezet és nagybetű nélkül")
            << "NYITO OSSZEG" << QStringList{"kasszak.html", "elso-honap.html"} << QStringList{"sql.html"};
        // All words are required. The debt page has both, while the cash box page lacks at least
        // one of them and is left out.
        QTest::newRow("két szó, mindkettő kell")
            << "törleszt kölcsönad" << QStringList{"tartozasok.html"} << QStringList{"kasszak.html"};
        QTest::newRow("átvezetés") << "átvezetés" << QStringList{"atvezetes.html", "elso-honap.html"}
                                   << QStringList{"sql.html"};
        QTest::newRow("visszavonás ékezet nélkül")
            << "visszavonas" << QStringList{"visszavonas.html"} << QStringList{"sql.html"};
        QTest::newRow("automatikus mentés") << "automatikus mentes" << QStringList{"automentes.html"}
                                            << QStringList{"sql.html"};
        // A word found nowhere gives no hits. The contents page must not appear as a fallback.
        QTest::newRow("nincs találat") << "xylofonzenekar" << QStringList{} << QStringList{"index.html"};
    }
    void kereses() {
        QFETCH(QString, szoveg);
        QFETCH(QStringList, benne);
        QFETCH(QStringList, nincsBenne);
        // The window is built directly on the guide folder rather than through F1, so the search
        // is tested on its own.
        Tfrm_Sugo s(SugoMappa());
        s.show();
        s.KeresoMezo()->setText(szoveg);
        // Return in the search field starts the search.
        QTest::keyClick(s.KeresoMezo(), Qt::Key_Return);
        QListWidget *l = s.TalalatLista();
        QStringList talalt;
        // Each result item carries its page's file name under Qt::UserRole. The visible text is
        // not used for matching.
        for (int i = 0; i < l->count(); ++i)
            talalt << l->item(i)->data(Qt::UserRole).toString();
        for (const QString &f : benne)
            QVERIFY2(talalt.contains(f), qPrintable(f + QStringLiteral(": ") + talalt.join(u',')));
        for (const QString &f : nincsBenne)
            QVERIFY2(!talalt.contains(f), qPrintable(f));
        // With no hits, the list holds exactly one placeholder item. Its NoItemFlags makes it
        // impossible to select or click, so the test returns before the click step.
        if (benne.isEmpty()) {
            QCOMPARE(l->count(), 1);
            QCOMPARE(l->item(0)->text(), QStringLiteral("Nincs találat."));
            QCOMPARE(l->item(0)->flags(), Qt::NoItemFlags);
            return;
        }
        // Clicking a result opens its page with the word selected.
        const int sor = talalt.indexOf(benne.front());
        // Mouse events for an item view must go to its viewport, at the item's visual rectangle.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(sor)).center());
        QCOMPARE(s.AktualisOldal(), benne.front());
        // Opening a result must leave a selection in the browser, which shows the matched word.
        QVERIFY(s.Bongeszo()->textCursor().hasSelection());
    }

    // Links, the contents list, back and forward.
    void visszaElore() {
        Tfrm_Sugo s(SugoMappa());
        s.show();
        s.OldalMutat(QStringLiteral("index.html"));
        // On the first page the history has nothing behind it, so Back starts disabled.
        QVERIFY(!s.VisszaGomb()->isEnabled());
        // Emitting anchorClicked directly stands in for clicking a link, without locating the
        // link's text in the page.
        emit s.Bongeszo()->anchorClicked(QUrl(QStringLiteral("kasszak.html")));
        QCOMPARE(s.AktualisOldal(), QStringLiteral("kasszak.html"));
        // The title is "Súgó - " followed by the page's own title.
        QCOMPARE(s.windowTitle(), QStringLiteral("Súgó - Kasszák"));
        QListWidget *t = s.TartalomLista();
        // The contents list follows the shown page, including pages reached by a link.
        QCOMPARE(t->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("kasszak.html"));
        // The loop finds the item whose file is csekkek.html and clicks it through the viewport,
        // as with the result list.
        for (int i = 0; i < t->count(); ++i)
            if (t->item(i)->data(Qt::UserRole).toString() == QLatin1String("csekkek.html"))
                QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(i)).center());
        QCOMPARE(s.AktualisOldal(), QStringLiteral("csekkek.html"));
        // The history is now index → kasszak → csekkek. A fresh navigation leaves nothing ahead,
        // so Forward is disabled.
        QVERIFY(s.VisszaGomb()->isEnabled());
        QVERIFY(!s.EloreGomb()->isEnabled());
        QTest::mouseClick(s.VisszaGomb(), Qt::LeftButton);
        QCOMPARE(s.AktualisOldal(), QStringLiteral("kasszak.html"));
        // A second Back reaches index.html. Back is then disabled and Forward enabled, and the
        // contents list moves back with it.
        QTest::mouseClick(s.VisszaGomb(), Qt::LeftButton);
        QCOMPARE(s.AktualisOldal(), QStringLiteral("index.html"));
        QCOMPARE(t->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("index.html"));
        QVERIFY(!s.VisszaGomb()->isEnabled());
        QVERIFY(s.EloreGomb()->isEnabled());
        QTest::mouseClick(s.EloreGomb(), Qt::LeftButton);
        QCOMPARE(s.AktualisOldal(), QStringLiteral("kasszak.html"));
        // A link out of the guide goes to the desktop, not into the help window.
        QString kulso;
        // The desktop opener is replaced by a recorder, then reset to empty right after the click,
        // so no later test sends a URL to the real desktop.
        KulsoMegnyitKezeloBeallit([&kulso](const QString &c) { kulso = c; });
        emit s.Bongeszo()->anchorClicked(QUrl(QStringLiteral("https://kektoll.hu/")));
        KulsoMegnyitKezeloBeallit({});
        QCOMPARE(kulso, QStringLiteral("https://kektoll.hu/"));
        // The help window stays on its page when an external link is clicked.
        QCOMPARE(s.AktualisOldal(), QStringLiteral("kasszak.html"));
    }

    // --help and --version answer before any window; anything else starts the program.
    void kapcsolok_data() {
        // kod is the return of AlkalmazasKapcsolok. Zero means an answer was printed, -1 means the
        // program should start, and 2 means a refused argument. kimenet is text the output must
        // contain.
        QTest::addColumn<QStringList>("argumentumok");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("kimenet");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Használat:";
        // The short form prints the usage as well, and the usage includes the line about the
        // version option.
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "TallerKert --version";
        // The version answer is exactly one line ending in a newline, not merely text that
        // contains the number.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "TallerKert " + ProgramVerzio() + "\n";
        // The Qt option and its value are passed over, and -v after them is still read as the
        // version option.
        QTest::newRow("Qt kapcsoló után")
            << QStringList{"-platform", "offscreen", "-v"} << 0 << "TallerKert " + ProgramVerzio() + "\n";
        // Qt's own options alone give -1 and print nothing on either stream.
        QTest::newRow("Qt kapcsoló") << QStringList{"-platform", "offscreen"} << -1 << "";
        // Qt options are recognised in the "=value" form, with two dashes, and without a value.
        QTest::newRow("Qt kapcsolók, = alak és két kötőjel")
            << QStringList{"-style=fusion", "--platform", "offscreen", "-reverse"} << -1 << "";
        QTest::newRow("semmi") << QStringList{} << -1 << "";
        // These import options are accepted here, so the call returns -1 and leaves the rest to
        // the program.
        QTest::newRow("--import: ablak nélkül")
            << QStringList{"--import", "k.csv", "--adat", "/tmp/x", "--kassza", "Bank"} << -1 << "";
        QTest::newRow("ismeretlen kapcsoló") << QStringList{"--adatok"} << 2 << "Ismeretlen kapcsoló: --adatok";
        QTest::newRow("ismeretlen Qt kapcsoló után")
            << QStringList{"-platform", "offscreen", "-x"} << 2 << "Ismeretlen kapcsoló: -x";
        // A bare word is refused, and the error output still points to the help option.
        QTest::newRow("fölös szó") << QStringList{"lakber"} << 2 << "TallerKert --help";
    }
    void kapcsolok() {
        QFETCH(QStringList, argumentumok);
        QFETCH(int, kod);
        QFETCH(QString, kimenet);
        QString ki, hiba;
        // The streams write into the strings ki and hiba. The error stream is passed by pointer.
        QTextStream s(&ki), h(&hiba);
        QCOMPARE(AlkalmazasKapcsolok(argumentumok, s, &h), kod);
        // A refused argument: the usage on the error output, nothing on the standard output.
        const QString &szoveg = kod == 2 ? hiba : ki;
        // For -1 both strings must be empty. Otherwise the expected text must be in the chosen
        // string, which is printed on failure.
        QVERIFY2(kod < 0 ? ki.isEmpty() && hiba.isEmpty() : szoveg.contains(kimenet), qPrintable(szoveg));
        if (kod == 2)
            QVERIFY(ki.isEmpty() && hiba.contains(QStringLiteral("Használat:")));
    }

    // The usage lists every option, one line each.
    void hasznalat_data() {
        QTest::addColumn<QString>("kapcsolo");
        // Each option becomes one data row named after the option.
        for (const char *k : {"--help", "--version", "--import", "--adat", "--kassza", "--profil", "-platform"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void hasznalat() {
        QFETCH(QString, kapcsolo);
        QVERIFY(AlkalmazasHasznalat().contains(kapcsolo));
        // The manual pages name it too.
        for (const char *man : {"TallerKert.1", "hu/TallerKert.1"}) {
            // TK_FORRAS is a string literal macro, joined to the path by literal concatenation.
            QFile f(QStringLiteral(TK_FORRAS "/packaging/man/") + QLatin1String(man));
            if (!f.exists())
                QSKIP("no manual page in the source tree");
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Backslashes are removed because roff writes hyphens as "\-". That way "\-\-import"
            // reads as "--import" and matches.
            const QString t = QString::fromUtf8(f.readAll()).remove(QLatin1Char('\\'));
            QVERIFY2(t.contains(kapcsolo), man);
        }
    }

    // The real program answers without a display.
    void kapcsolokKijelzoNelkul() {
#ifdef TK_APP_PROGRAM
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the display variables and the platform override removed, the program has no display
        // to use. --version must still answer and exit 0.
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(v));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TK_APP_PROGRAM), {QStringLiteral("--version")});
        // The child gets up to 30 seconds, which covers a slow start under load.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), VerzioSor(QStringLiteral("TallerKert")));
        // The version string has four dot-separated parts.
        QVERIFY(ProgramVerzio().count(u'.') == 3);
#else
        QSKIP("built without the program's path");
#endif
    }
};

// QTEST_MAIN builds the application object, runs every private slot of TstSugo, and returns the
// failure count. The moc include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TstSugo)
#include "tst_sugo.moc"
