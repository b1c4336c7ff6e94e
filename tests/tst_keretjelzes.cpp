// The main window's status bar after a posting that takes a cash type over its monthly plan, and the
// "Költségkeret" command in the "Törzsadatok" menu.
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/ledger/fokonyv.h"
#include "app/ledger/szerkeszt.h"
#include "app/mainwindow/main.h"
#include "core/koltsegkeret.h"
#include "fokonyvminta.h"
#include "shared/adathalmaz.h"
#include "shared/inifajl.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

using namespace fokonyvminta;

class TstKeretJelzes : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TesztKornyezet> m_kornyezet;
    std::unique_ptr<Tfrm_Main> m_w;

private slots:
    void init() {
        m_kornyezet = std::make_unique<TesztKornyezet>();
        const QString mappa = m_kornyezet->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(fokonyvminta::Letrehoz(mappa, &hiba), qPrintable(hiba));
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"),
              QStringLiteral("Másik;") + mappa + QStringLiteral("x;"));
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2"),
              QStringLiteral("Teszt;") + mappa + QStringLiteral(";"));
        MaiDatumBeallit(MaiNap);
        TizedesJelBeallit(QLatin1Char(','));
        m_w = std::make_unique<Tfrm_Main>(
            Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 1; }, true});
        QVERIFY(!m_w->IndulasiHiba());
        m_w->show();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    }

    void cleanup() {
        m_w.reset();
        m_kornyezet.reset();
        TizedesJelBeallit(QChar());
        MaiDatumBeallit(QDate());
    }

    // May's groceries in cash box 1 are 12 500 + 3 400 = 15 900.
    void jelzes_data() {
        QTest::addColumn<QVariant>("terv"); // Élelmiszer's plan for May 2024; null: none
        QTest::addColumn<QString>("elvart");
        QTest::newRow("over by 5 900")
            << QVariant(10000.0) << "Élelmiszer: a havi keret 5 900 Ft-tal túllépve";
        QTest::newRow("within the plan") << QVariant(20000.0) << "";
        QTest::newRow("no plan") << QVariant() << "";
    }
    void jelzes() {
        QFETCH(QVariant, terv);
        QFETCH(QString, elvart);
        const QSqlDatabase db = ScratchAdatbazis();
        if (!terv.isNull())
            QCOMPARE(KeretBeallit(db, 2, QStringLiteral("202405"), terv.toDouble()), QString());
        m_w->StatuszPanel(4)->setText(QStringLiteral("régi"));
        QVERIFY(m_w->Fokonyvek()->Qry()->Locate(QStringLiteral("tallerkert"), TejAkcio));
        // The editor saves the row as it is; no dialog follows it.
        Modalban([](QDialog *d) {
            auto *sz = qobject_cast<Tfrm_Szerkeszt *>(d);
            QVERIFY(sz);
            sz->OkGomb()->click();
        });
        m_w->Akcio(QStringLiteral("aSzerkeszt"))->trigger();
        QCOMPARE(m_w->StatuszPanel(4)->text(), elvart);
        QVERIFY(m_kornyezet->uzenetek.isEmpty());
    }

    // The warning stands out, and it is checked again after every change: once the plan was raised,
    // the next change clears it.
    void visszavonasUtan() {
        const QSqlDatabase db = ScratchAdatbazis();
        QCOMPARE(KeretBeallit(db, 2, QStringLiteral("202405"), 10000.0), QString());
        QVERIFY(m_w->Fokonyvek()->Qry()->Locate(QStringLiteral("tallerkert"), TejAkcio));
        Modalban([](QDialog *d) { qobject_cast<Tfrm_Szerkeszt *>(d)->OkGomb()->click(); });
        m_w->Akcio(QStringLiteral("aSzerkeszt"))->trigger();
        QCOMPARE(m_w->StatuszPanel(4)->text(), QStringLiteral("Élelmiszer: a havi keret 5 900 Ft-tal túllépve"));
        QVERIFY(!m_w->StatuszPanel(4)->styleSheet().isEmpty());
        QCOMPARE(KeretBeallit(db, 2, QStringLiteral("202405"), 20000.0), QString());
        // Any change of the book afterwards (here the same row saved again) checks the month anew.
        Modalban([](QDialog *d) { qobject_cast<Tfrm_Szerkeszt *>(d)->OkGomb()->click(); });
        m_w->Akcio(QStringLiteral("aSzerkeszt"))->trigger();
        QTRY_VERIFY(m_w->StatuszPanel(4)->text().isEmpty());
        QVERIFY(m_w->StatuszPanel(4)->styleSheet().isEmpty());
    }

    void menu() {
        QAction *a = m_w->Akcio(QStringLiteral("aKoltsegkeret"));
        QVERIFY(a);
        QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        bool menuben = false;
        for (QMenu *m : m_w->findChildren<QMenu *>())
            menuben = menuben || (m->title() == QStringLiteral("Törzsadatok") && m->actions().contains(a));
        QVERIFY(menuben);
        // No other command of the main window has the same shortcut.
        for (QAction *b : m_w->findChildren<QAction *>())
            if (b != a && !b->shortcut().isEmpty())
                QVERIFY2(b->shortcut() != a->shortcut(), qPrintable(b->objectName()));
    }
};

QTEST_MAIN(TstKeretJelzes)
#include "tst_keretjelzes.moc"
