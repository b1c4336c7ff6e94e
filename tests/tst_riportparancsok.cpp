// The main window's print commands and the list windows' print and preview start the reports: each
// asks what it should (date range, periods, picker, output) and hands the pages to the printing seam.
#include <QtTest>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include "app/foundation/bekeres.h"
#include "app/foundation/nyomtato.h"
#include "app/ledger/fokonyv.h"
#include "app/mainwindow/main.h"
#include "app/masterdata/torzslista.h"
#include "app/reports/rptKimenet.h"
#include "fokonyvminta.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/inifajl.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "testsupport.h"

namespace {

// Runs `tett` on the modal window of type T once it is shown (polls: it opens inside another exec()).
template <typename T> void Var(std::function<void(T *)> tett, int hatra = 500) {
    // Var polls every 10 ms, up to hatra times (500 by default, so at least five seconds), because
    // the dialog runs its own nested exec() and blocks the code that opened it; the timer still
    // fires inside that nested loop.
    QTimer::singleShot(10, [tett, hatra] {
        // Only a visible active modal widget of type T counts; anything else schedules another try
        // with one attempt fewer, and at zero the polling stops without ever running tett.
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()); d && d->isVisible())
            tett(d);
        else if (hatra > 0)
            Var<T>(tett, hatra - 1);
    });
}

// Arms a waiter for the output-choice dialog, so it must be called before the command that opens
// it; it clicks the radio button whose id in RadioGroup1 is kod, then OK.
void KimenetetValaszt(int kod) {
    Var<Tfrm_NyomtatValaszt>([kod](Tfrm_NyomtatValaszt *d) {
        d->RadioGroup1()->button(kod)->click();
        d->OkGomb()->click();
    });
}

// Draws the captured request into a PDF and reads its text back with the external pdftotext tool,
// which writes to standard output because of "-"; NFKC folds compatibility characters so plain
// contains() checks match.
QString PdfSzoveg(const NyomtatasKeres &k, const QString &fajl) {
    {
        // The writer lives in its own block so the PDF is finished and closed before pdftotext
        // reads the file.
        QPdfWriter w(fajl);
        k.rajzol(&w);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fajl, QStringLiteral("-")});
    // Waits up to 60 s; if the tool is missing or fails, the output is empty and every later
    // contains() check fails.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class TstRiportParancsok : public QObject {
    Q_OBJECT

    std::unique_ptr<TesztKornyezet> m_k;
    std::unique_ptr<Tfrm_Main> m_w;
    // Every request the printing seam receives lands here instead of on a printer or preview
    // window.
    QList<NyomtatasKeres> m_keresek;

private slots:
    // The sample ledger, the connection string, today's date and the decimal comma are all set
    // before Tfrm_Main is constructed, so the window starts against this data.
    void initTestCase() {
        m_k = std::make_unique<TesztKornyezet>();
        const QString mappa = m_k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(fokonyvminta::Letrehoz(mappa, &hiba), qPrintable(hiba));
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"),
              QStringLiteral("Teszt;") + mappa + QStringLiteral(";"));
        MaiDatumBeallit(fokonyvminta::MaiNap);
        TizedesJelBeallit(QLatin1Char(','));
        m_w = std::make_unique<Tfrm_Main>(
            Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 0; }, true});
        QVERIFY(!m_w->IndulasiHiba());
        m_w->show();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        // The seam records each request and reports success; the installed-printer list holds a
        // single name.
        NyomtatasKezeloBeallit([this](const NyomtatasKeres &k) {
            m_keresek << k;
            return true;
        });
        TelepitettNyomtatokBeallit([] { return QStringList{QStringLiteral("Nyomtató")}; });
    }

    void cleanupTestCase() {
        m_keresek.clear(); // their drawings hold the connection
        m_w.reset();
        // The seams are unset before the environment is destroyed, and the date and decimal
        // overrides are reset with null values.
        NyomtatasKezeloBeallit({});
        TelepitettNyomtatokBeallit({});
        m_k.reset();
        TizedesJelBeallit(QChar());
        MaiDatumBeallit(QDate());
    }

    // Each test counts requests from zero.
    void init() { m_keresek.clear(); }

    // "Nyomtat", "Nyomtatási kép" and "Kasszatörténet" print the ledger as the view shows it.
    void kasszaTortenet_data() {
        QTest::addColumn<QString>("akcio");
        QTest::newRow("aNyomtat") << QStringLiteral("aNyomtat");
        QTest::newRow("aNyomtatkep") << QStringLiteral("aNyomtatkep");
        QTest::newRow("aNyomKassza") << QStringLiteral("aNyomKassza");
    }
    // The search for "tej" filters the ledger view before the command runs and is cleared right
    // after it, so the captured request keeps only the filtered rows and later tests see the full
    // ledger; "TEJ és sajt" shows that the match ignores case.
    void kasszaTortenet() {
        QFETCH(QString, akcio);
        QAction *a = m_w->Akcio(akcio);
        QVERIFY(a && a->isEnabled());
        m_w->Fokonyvek()->Kereses(QStringLiteral("tej"));
        KimenetetValaszt(KimenetKod::Elonezet);
        a->trigger();
        m_w->Fokonyvek()->Kereses(QString());
        QCOMPARE(m_keresek.size(), 1);
        QCOMPARE(m_keresek[0].fajta, NyomtatasKeres::Elonezet);
        QCOMPARE(m_keresek[0].dokumentum, QStringLiteral("Kasszatörténet"));
        const QString s = PdfSzoveg(m_keresek[0], m_k->Gyoker() + QStringLiteral("/kt.pdf"));
        QVERIFY(s.contains(QStringLiteral("tej, kenyér 2007-es akció")));
        QVERIFY(s.contains(QStringLiteral("TEJ és sajt")));
        QVERIFY(!s.contains(QStringLiteral("Májusi fizetés"))); // the search left it out
    }

    // The date-range commands ask the range, then the output; a cancelled range prints nothing.
    void idoszakosParancsok_data() {
        QTest::addColumn<QString>("akcio");
        QTest::addColumn<QString>("cim");
        QTest::newRow("aNyomBevet") << QStringLiteral("aNyomBevet") << QStringLiteral("Bevételek időszakra");
        QTest::newRow("aNyomKiad2") << QStringLiteral("aNyomKiad2") << QStringLiteral("Kiadások időszakra");
        QTest::newRow("aNyomOssz") << QStringLiteral("aNyomOssz") << QStringLiteral("Változások időszakra");
        QTest::newRow("aNyomUgyfTetel")
            << QStringLiteral("aNyomUgyfTetel") << QStringLiteral("Tételek ügyfelenként");
        QTest::newRow("aNyomTipTetel")
            << QStringLiteral("aNyomTipTetel") << QStringLiteral("Tételek típusonként");
    }
    void idoszakosParancsok() {
        QFETCH(QString, akcio);
        QFETCH(QString, cim);
        QAction *a = m_w->Akcio(akcio);
        QVERIFY(a && a->isEnabled());
        // In the first run the range dialog's proposed dates are read and the dialog is cancelled,
        // which must produce no request.
        QDate tol, ig;
        Var<Tfrm_Idoszak>([&](Tfrm_Idoszak *d) {
            tol = d->Tol();
            ig = d->Ig();
            d->reject();
        });
        a->trigger();
        QCOMPARE(ig, fokonyvminta::MaiNap);
        // The default range runs from one month before today to today; addMonths clamps to the
        // month's end, so March 31 would give the last day of February.
        QCOMPARE(tol, fokonyvminta::MaiNap.addMonths(-1));
        QVERIFY(m_keresek.isEmpty());

        // The output waiter is armed inside the range callback because the output dialog only
        // opens after the range dialog's OK.
        Var<Tfrm_Idoszak>([](Tfrm_Idoszak *d) {
            d->AlsoMezo()->setDate(QDate(2024, 5, 1));
            d->FelsoMezo()->setDate(QDate(2024, 6, 30));
            KimenetetValaszt(KimenetKod::Elonezet);
            d->OkGomb()->click();
        });
        a->trigger();
        QCOMPARE(m_keresek.size(), 1);
        QCOMPARE(m_keresek[0].dokumentum, cim);
        const QString s = PdfSzoveg(m_keresek[0], m_k->Gyoker() + QStringLiteral("/i.pdf"));
        // The chosen range appears on the page as "2024.05.01. - 2024.06.30.".
        QVERIFY(s.contains(QStringLiteral("2024.05.01. - 2024.06.30.")));
    }

    // "Időszak összesítés" asks the periods.
    void idoszakOsszesites() {
        QAction *a = m_w->Akcio(QStringLiteral("aNyomIdoszak"));
        QVERIFY(a && a->isEnabled());
        Var<Tfrm_Honap>([](Tfrm_Honap *d) {
            // Index 0 to the last item picks the widest span of periods the dialog offers.
            d->TolMezo()->setCurrentIndex(0);
            d->IgMezo()->setCurrentIndex(d->IgMezo()->count() - 1);
            KimenetetValaszt(KimenetKod::Nyomtatas);
            d->OkGomb()->click();
        });
        a->trigger();
        QCOMPARE(m_keresek.size(), 1);
        QCOMPARE(m_keresek[0].fajta, NyomtatasKeres::Nyomtatas);
        QCOMPARE(m_keresek[0].dokumentum, QStringLiteral("Időszak összesítés"));
    }

    // A list window prints and previews its grid; the partner list asks its own output dialog.
    void listaAblakok() {
        // The list window from aTorzsFix is modal, so its commands are run from the waiter:
        // preview first, then print, and both requests must already be in place before reject()
        // closes it.
        Var<TTorzsLista>([this](TTorzsLista *l) {
            QAction *kep = l->Akcio(QStringLiteral("aNyomtatKep"));
            QVERIFY(kep->isEnabled());
            QCOMPARE(kep->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
            kep->trigger();
            l->Akcio(QStringLiteral("aNyomtat"))->trigger();
            QCOMPARE(m_keresek.size(), 2);
            QCOMPARE(m_keresek[0].fajta, NyomtatasKeres::Elonezet);
            QCOMPARE(m_keresek[1].fajta, NyomtatasKeres::Nyomtatas);
            QCOMPARE(m_keresek[0].dokumentum, l->windowTitle());
            l->reject();
        });
        m_w->Akcio(QStringLiteral("aTorzsFix"))->trigger();
        // Checked again after the window closes, so closing it adds no request.
        QCOMPARE(m_keresek.size(), 2);

        m_keresek.clear();
        bool parbeszed = false;
        // The partner list's print opens Tfrm_NyomValaszt; its waiter is nested so it is armed
        // only once the list is showing, and parbeszed proves the dialog really appeared.
        Var<TTorzsLista>([&](TTorzsLista *l) {
            Var<Tfrm_NyomValaszt>([&](Tfrm_NyomValaszt *d) {
                parbeszed = true;
                d->OkGomb()->click(); // the first item: preview
            });
            l->Akcio(QStringLiteral("aNyomtat"))->trigger();
            l->reject();
        });
        m_w->Akcio(QStringLiteral("aTorzsUgyfel"))->trigger();
        QVERIFY(parbeszed);
        QCOMPARE(m_keresek.size(), 1);
        QCOMPARE(m_keresek[0].dokumentum, QStringLiteral("Ügyfelek, tartozások"));
    }

    // "PDF fájl" on a new home, whose documents folder is not there yet: the folder is made and the PDF
    // written. A file that cannot be written is told and the name asked again, until it is written or
    // the dialog is cancelled.
    void pdfUjOtthonon_data() {
        QTest::addColumn<QStringList>("valaszok"); // the file dialog's answers; "-": the proposed name
        QTest::addColumn<int>("hibak");
        QTest::addColumn<bool>("irva");
        QTest::newRow("a javasolt név") << QStringList{QStringLiteral("-")} << 0 << true;
        QTest::newRow("rossz hely, aztán jó")
            << QStringList{QStringLiteral("fajl.txt/x.pdf"), QStringLiteral("-")} << 1 << true;
        QTest::newRow("rossz hely, aztán mégsem")
            << QStringList{QStringLiteral("fajl.txt/x.pdf"), QString()} << 1 << false;
    }
    // The documents folder is deleted to imitate a new home, and a plain file fajl.txt is created
    // so that "fajl.txt/x.pdf" cannot get its folder.
    void pdfUjOtthonon() {
        QFETCH(QStringList, valaszok);
        QFETCH(int, hibak);
        QFETCH(bool, irva);
        const QString doksi = DokumentumMappa();
        QDir(doksi).removeRecursively();
        QVERIFY(!QFileInfo::exists(doksi));
        QFile akadaly(m_k->Gyoker() + QStringLiteral("/fajl.txt")); // a file where a folder should be
        QVERIFY(akadaly.open(QIODevice::WriteOnly));
        akadaly.close();
        QList<FajlDialogusAdat> kerdesek;
        QString javasolt;
        // The fake file dialog records each question, remembers the first proposed name, and
        // answers by position: "-" returns that name, an empty string cancels, and anything else
        // is taken under the test root; valaszok.value() yields an empty string past the end, so
        // an extra question cancels.
        FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
            kerdesek << a;
            if (javasolt.isEmpty())
                javasolt = a.fajlNev;
            const QString v = valaszok.value(kerdesek.size() - 1);
            if (v == QLatin1String("-"))
                return javasolt;
            return v.isEmpty() ? QString() : m_k->Gyoker() + QLatin1Char('/') + v;
        });
        m_k->uzenetek.clear();
        KimenetetValaszt(KimenetKod::Pdf);
        // No output dialog waiter is needed for the file dialog; PDF output goes through the file
        // dialog seam instead of the printing seam, which is why m_keresek stays empty.
        m_w->Akcio(QStringLiteral("aNyomKassza"))->trigger();
        FajlDialogusKezeloBeallit({});
        QCOMPARE(kerdesek.size(), valaszok.size());
        QCOMPARE(m_k->uzenetek.size(), hibak);
        if (hibak) {
            QVERIFY2(m_k->uzenetek[0].szoveg.startsWith(QStringLiteral("A mappa nem hozható létre")),
                     qPrintable(m_k->uzenetek[0].szoveg));
            // Asked again with the name that failed.
            QCOMPARE(kerdesek[1].fajlNev, m_k->Gyoker() + QStringLiteral("/fajl.txt/x.pdf"));
        }
        // The proposed path is Kasszatörténet.pdf inside the documents folder that did not exist
        // yet.
        QCOMPARE(javasolt, Utvonal(doksi, QStringLiteral("Kasszatörténet.pdf")));
        // A written PDF has a nonzero size; after a cancel the file does not exist, and its size
        // reads as 0.
        QCOMPARE(QFileInfo(javasolt).size() > 0, irva);
        QVERIFY(m_keresek.isEmpty());
    }
};

QTEST_MAIN(TstRiportParancsok)
#include "tst_riportparancsok.moc"
