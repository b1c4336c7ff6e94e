// The news check against a small HTTP server on the loopback address: the request, the news window,
// "Többet ne mutassa", silence on every kind of failure, and the main window's news timer.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/foundation/akcio.h"
#include "app/online/webcim.h"
#include "app/mainwindow/main.h"
#include "app/online/hirfolyam.h"
#include "app/online/programok.h"
#include "fokonyvminta.h"
#include "httpszerver.h"
#include "shared/inifajl.h"
#include "shared/mappak.h"
#include "testsupport.h"

namespace {
// Runs one check and waits for its end; the window shown or null.
Tfrm_Hirfolyam *Ellenoriz(QWidget *szulo = nullptr) {
    bool vege = false;
    Tfrm_Hirfolyam *ablak = nullptr;
    HirEllenoriz(szulo, [&](Tfrm_Hirfolyam *f) {
        ablak = f;
        vege = true;
    });
    if (!QTest::qWaitFor([&] { return vege; }, 15000))
        qWarning("the news check did not end");
    return ablak;
}

QList<Tfrm_Hirfolyam *> HirAblakok() {
    QList<Tfrm_Hirfolyam *> l;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *h = qobject_cast<Tfrm_Hirfolyam *>(w); h && h->isVisible())
            l << h;
    return l;
}

QByteArray Bajtok(const char *s, int n) {
    return QByteArray(s, n);
}
} // namespace

class TstHirfolyam : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_k;
    std::unique_ptr<TesztHttpSzerver> m_szerver;

private slots:
    void init() {
        m_k = std::make_unique<TesztKornyezet>();
        m_szerver = std::make_unique<TesztHttpSzerver>();
        QVERIFY(m_szerver->Fut());
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Hirek"), m_szerver->Cim());
        KulsoMegnyitKezeloBeallit({});
    }
    void cleanup() {
        for (Tfrm_Hirfolyam *h : HirAblakok())
            delete h;
        KulsoMegnyitKezeloBeallit({});
        m_szerver.reset();
        m_k.reset();
    }

    void ertelmezes_data() {
        QTest::addColumn<QByteArray>("valasz");
        QTest::addColumn<int>("azonosito"); // 0: no news
        QTest::addColumn<QString>("cim");
        QTest::addColumn<QString>("szoveg");
        QTest::newRow("hír") << QByteArray("15|Új verzió|Letölthető a 22-es.") << 15 << "Új verzió"
                             << "Letölthető a 22-es.";
        QTest::newRow("sorvég és szóközök")
            << QByteArray(" 16 |Cím |Első sor\r\nMásodik sor\r\n") << 16 << "Cím"
            << "Első sor\r\nMásodik sor";
        QTest::newRow("több mező") << QByteArray("17|A|B|C") << 17 << "A"
                                   << "B";
        // "o" followed by a combining double acute, and the Latin-1 look-alike of "ű".
        QTest::newRow("ékezetek") << QByteArray(
                                         "18|T\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3|Tu\xCC\x88ko\xCC\x8B, "
                                         "f\xC3\xBBz\xC5\x91")
                                  << 18 << "Tükörfúró"
                                  << "Tükő, fűző";
        QTest::newRow("nulla") << QByteArray("0") << 0 << ""
                               << "";
        QTest::newRow("nulla mezőkkel") << QByteArray("0|Nincs|hír") << 0 << ""
                                        << "";
        QTest::newRow("üres") << QByteArray() << 0 << ""
                              << "";
        QTest::newRow("üres azonosító") << QByteArray("|Cím|Szöveg") << 0 << ""
                                        << "";
        QTest::newRow("kevés mező") << QByteArray("15|Csak cím") << 0 << ""
                                    << "";
        QTest::newRow("nem szám") << QByteArray("x15|Cím|Szöveg") << 0 << ""
                                  << "";
        QTest::newRow("negatív") << QByteArray("-3|Cím|Szöveg") << 0 << ""
                                 << "";
        QTest::newRow("túl nagy szám") << QByteArray("99999999999|Cím|Szöveg") << 0 << ""
                                       << "";
        QTest::newRow("latin-2") << QByteArray("15|\xE1rv\xEDz|t\xFBr\xF5") << 0 << ""
                                 << "";
        QTest::newRow("bináris") << Bajtok("15|\x00\x01\x02|\x7F\x03", 10) << 0 << ""
                                 << "";
        QTest::newRow("html") << QByteArray("<html><body>404 Not Found</body></html>") << 0 << ""
                              << "";
    }
    void ertelmezes() {
        QFETCH(QByteArray, valasz);
        QFETCH(int, azonosito);
        const std::optional<Hir> h = HirErtelmez(valasz);
        QCOMPARE(h.has_value(), azonosito != 0);
        if (h) {
            QCOMPARE(h->azonosito, azonosito);
            QTEST(h->cim, "cim");
            QTEST(h->szoveg, "szoveg");
        }
    }

    // As the service does: the news 15 to everyone who has not dismissed it.
    void ujHirMegjelenikAzElutasitottNem() {
        m_szerver->valaszolo = [](const QByteArray &cel) {
            return TesztHttpSzerver::Ok(cel.endsWith("hir=15") ? QByteArray("0")
                                                               : QByteArray("15|Árvíztűrő <b>hír</b>|"
                                                                            "Tükörfúrógép & társai"));
        };
        Tfrm_Hirfolyam *f = Ellenoriz();
        QVERIFY(f);
        QCOMPARE(m_szerver->keresek, QList<QByteArray>{"/hirfolyam.php?prg=7&hir=0"});
        QVERIFY(f->isVisible());
        QVERIFY(!f->isModal());
        QCOMPARE(f->windowTitle(), QStringLiteral("Hírek"));
        QCOMPARE(f->Azonosito(), 15);
        QCOMPARE(f->Cim()->text(), QStringLiteral("Árvíztűrő <b>hír</b>"));
        QCOMPARE(f->Cim()->textFormat(), Qt::PlainText); // the service's markup is shown, not obeyed
        QCOMPARE(f->Szoveg()->text(), QStringLiteral("Tükörfúrógép & társai"));
        QCOMPARE(f->Link()->text(), m_szerver->Cim() + QStringLiteral("hirek.php?hir=15"));
        QVERIFY(!f->TobbetNe()->isChecked());
        QVERIFY(QFile::exists(Utvonal(MunkaMappa(), QStringLiteral("hirkov.txt")))); // left in place

        // The article link opens through the shell.
        QStringList megnyitott;
        KulsoMegnyitKezeloBeallit([&](const QString &c) { megnyitott << c; });
        QTest::mouseClick(f->Link(), Qt::LeftButton);
        QCOMPARE(megnyitott, QStringList{f->Link()->text()});

        // Closed without the tick: offered again at the next start.
        QPointer<Tfrm_Hirfolyam> p(f);
        QTest::mouseClick(f->OkGomb(), Qt::LeftButton);
        QTRY_VERIFY(!p);
        QCOMPARE(IniOlvas(QStringLiteral("frm_Hirfolyam"), QStringLiteral("Hir"), QStringLiteral("-")),
                 QStringLiteral("-"));
        f = Ellenoriz();
        QVERIFY(f);
        QCOMPARE(m_szerver->keresek.last(), QByteArray("/hirfolyam.php?prg=7&hir=0"));

        // Dismissed: stored, and the next check asks with it and shows nothing.
        f->TobbetNe()->setChecked(true);
        p = f;
        QTest::mouseClick(f->OkGomb(), Qt::LeftButton);
        QTRY_VERIFY(!p);
        QCOMPARE(IniOlvas(QStringLiteral("frm_Hirfolyam"), QStringLiteral("Hir")), QStringLiteral("15"));
        QVERIFY(!Ellenoriz());
        QCOMPARE(m_szerver->keresek.last(), QByteArray("/hirfolyam.php?prg=7&hir=15"));
        QVERIFY(HirAblakok().isEmpty());
        // A service that offers the dismissed item again (or an older one) is not followed; a newer one is.
        for (const QByteArray &v : {QByteArray("15|Régi|Hír"), QByteArray("9|Régebbi|Hír")}) {
            m_szerver->valaszolo = [v](const QByteArray &) { return TesztHttpSzerver::Ok(v); };
            QVERIFY(!Ellenoriz());
        }
        m_szerver->valaszolo = [](const QByteArray &) { return TesztHttpSzerver::Ok("16|Újabb|Hír"); };
        f = Ellenoriz();
        QVERIFY(f);
        QCOMPARE(f->Azonosito(), 16);
        QVERIFY(m_k->uzenetek.isEmpty());
    }

    void hibanalCsend_data() {
        QTest::addColumn<QByteArray>("valasz"); // empty: the server does not answer
        QTest::addColumn<bool>("zart");         // nobody listens on the port
        QTest::newRow("kapcsolat elutasítva") << QByteArray() << true;
        QTest::newRow("időtúllépés") << QByteArray() << false;
        QTest::newRow("üres válasz") << TesztHttpSzerver::Ok({}) << false;
        QTest::newRow("nulla") << TesztHttpSzerver::Ok("0") << false;
        QTest::newRow("nulla mezőkkel") << TesztHttpSzerver::Ok("0|Cím|Szöveg") << false;
        QTest::newRow("404") << TesztHttpSzerver::Statusz(404, "Not Found") << false;
        QTest::newRow("500") << TesztHttpSzerver::Statusz(500, "Internal Server Error") << false;
        QTest::newRow("bináris") << TesztHttpSzerver::Ok(Bajtok("\xFF\xD8\xFF\xE0\x00\x10JFIF|x|y", 13))
                                 << false;
        QTest::newRow("2 MB") << TesztHttpSzerver::HosszNelkul("15|Cím|" + QByteArray(2 << 20, 'x')) << false;
    }
    void hibanalCsend() {
        QFETCH(QByteArray, valasz);
        QFETCH(bool, zart);
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Idokorlat"), QStringLiteral("1"));
        if (zart)
            IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Hirek"), TesztHttpSzerver::ZartCim());
        m_szerver->valaszolo = [valasz](const QByteArray &) { return valasz; };
        QElapsedTimer ora;
        ora.start();
        QVERIFY(!Ellenoriz());
        QVERIFY(ora.elapsed() < 10000); // the time limit of the setting, not the default
        QVERIFY(HirAblakok().isEmpty());
        QVERIFY(m_k->uzenetek.isEmpty());
        QCOMPARE(m_szerver->keresek.size(), zart ? 0 : 1);
    }

    // The check does not hold up the window it belongs to: events run while the server is silent.
    void nemBlokkol() {
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Idokorlat"), QStringLiteral("2"));
        m_szerver->valaszolo = [](const QByteArray &) { return QByteArray(); };
        QWidget szulo;
        bool vege = false;
        HirEllenoriz(&szulo, [&](Tfrm_Hirfolyam *) { vege = true; });
        QVERIFY(!vege); // returned at once
        bool esemeny = false;
        QTimer::singleShot(50, [&] { esemeny = true; });
        QTRY_VERIFY_WITH_TIMEOUT(esemeny, 1000);
        QVERIFY(!vege);
        QTRY_VERIFY_WITH_TIMEOUT(vege, 5000);
    }

    // A window closed while its check runs takes the check with it.
    void szuloBezarasa() {
        m_szerver->valaszolo = [](const QByteArray &) { return QByteArray(); };
        bool vege = false;
        {
            QWidget szulo;
            HirEllenoriz(&szulo, [&](Tfrm_Hirfolyam *) { vege = true; });
            QTRY_COMPARE(m_szerver->keresek.size(), 1);
        }
        QTest::qWait(100);
        QVERIFY(!vege);
    }

    // The main window's news timer: ten seconds after showing, once.
    void foablakIdozitoje() {
        m_szerver->valaszolo = [](const QByteArray &) { return TesztHttpSzerver::Ok("21|Hír|Szöveg"); };
        const QString mappa = m_k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(fokonyvminta::Letrehoz(mappa, &hiba), qPrintable(hiba));
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), QStringLiteral("Teszt;") + mappa + ';');
        Tfrm_Main w(Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 0; }, true});
        QVERIFY(!w.IndulasiHiba());
        QCOMPARE(w.TimerHirek()->interval(), 10000);
        w.show();
        w.TimerHirek()->setInterval(10); // as if ten seconds had passed
        w.TimerHirek()->start();
        QTRY_COMPARE(HirAblakok().size(), 1);
        QVERIFY(!w.TimerHirek()->isActive());
        QCOMPARE(HirAblakok().constFirst()->parentWidget(), &w);
        QCOMPARE(m_szerver->keresek, QList<QByteArray>{"/hirfolyam.php?prg=7&hir=0"});
        delete HirAblakok().constFirst();

        // "Kéktoll további programjai" opens the catalogue over the main window.
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Programok"), m_szerver->Cim());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QAction *a = w.Akcio(QStringLiteral("aUjdonsag"));
        QVERIFY(a->isEnabled());
        bool megnyilt = false;
        Modalban([&](QDialog *d) {
            megnyilt = qobject_cast<Tfrm_Programok *>(d) != nullptr;
            QCOMPARE(d->parentWidget(), &w);
        });
        a->trigger();
        QVERIFY(megnyilt);
    }

    void webcim_data() {
        QTest::addColumn<QString>("cim");
        QTest::addColumn<bool>("megnyilik");
        QTest::newRow("https") << "https://kektoll.hu/hirek.php?hir=3" << true;
        QTest::newRow("http") << "http://kektoll.hu/" << true;
        QTest::newRow("nagybetűs séma") << "HTTPS://kektoll.hu/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("windows program") << "C:\\Windows\\system32\\cmd.exe" << false;
        QTest::newRow("host nélkül") << "http:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://kektoll.hu/a.zip" << false;
        QTest::newRow("mailto") << "mailto:info@kektoll.hu" << false;
    }
    void webcim() {
        QFETCH(QString, cim);
        QFETCH(bool, megnyilik);
        QStringList megnyitott;
        KulsoMegnyitKezeloBeallit([&](const QString &c) { megnyitott << c; });
        QCOMPARE(WebcimMegnyit(cim), megnyilik);
        QCOMPARE(megnyitott, megnyilik ? QStringList{cim} : QStringList());
        QCOMPARE(m_k->uzenetek.size(), megnyilik ? 0 : 1); // a refused link is told, not silently dropped
    }

    void alapcimek() {
        IniTorol(QStringLiteral("Vegpontok"), QStringLiteral("Hirek"));
        QCOMPARE(HirKeresCim(0), QStringLiteral("https://kektoll.hu/hirfolyam.php?prg=7&hir=0"));
        QCOMPARE(HirCikkCim(15), QStringLiteral("https://kektoll.hu/hirek.php?hir=15"));
        QCOMPARE(ProgramokCim(), QStringLiteral("https://kektoll.hu/eszkozok/programok.php"));
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Programok"), QStringLiteral("http://pelda.hu/tk"));
        QCOMPARE(ProgramokCim(), QStringLiteral("http://pelda.hu/tk/eszkozok/programok.php"));
    }
};

QTEST_MAIN(TstHirfolyam)
#include "tst_hirfolyam.moc"
