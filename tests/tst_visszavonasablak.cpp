// Undo and redo in the main window, on the offscreen platform: the commands' captions name the action,
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z on the ledger undo and redo it and keep the row selected, while Ctrl+Z
// in the search box undoes the typing only; after a bank import the ledger has the keyboard again.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>

#include "app/ledger/bankimportablak.h"
#include "app/ledger/fokonyv.h"
#include "app/mainwindow/main.h"
#include "fokonyvminta.h"
#include "shared/inifajl.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "testsupport.h"

using namespace fokonyvminta;

class TstVisszavonasAblak : public QObject {
    Q_OBJECT

    std::unique_ptr<TesztKornyezet> m_kornyezet;
    std::unique_ptr<Tfrm_Main> m_w;

    QAction *A(const char *nev) const { return m_w->Akcio(QString::fromLatin1(nev)); }
    int Sorok() const { return m_w->Racs()->model()->rowCount(); }
    qint64 Aktualis() const { return m_w->Fokonyvek()->AktualisKulcs(); }

    // The captions of the "Rekordok" menu.
    QStringList Menu() const {
        QStringList l;
        for (QAction *m : m_w->menuBar()->actions())
            if (m->text() == QStringLiteral("Rekordok"))
                for (QAction *a : m->menu()->actions())
                    l << a->text();
        return l;
    }

private slots:
    void init() {
        m_kornyezet = std::make_unique<TesztKornyezet>();
        const QString mappa = m_kornyezet->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(fokonyvminta::Letrehoz(mappa, &hiba), qPrintable(hiba));
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"),
              QStringLiteral("Teszt;") + mappa + QStringLiteral(";"));
        MaiDatumBeallit(MaiNap);
        TizedesJelBeallit(QLatin1Char(','));
        m_w = std::make_unique<Tfrm_Main>(
            Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 0; }, true});
        QVERIFY(!m_w->IndulasiHiba());
        m_w->show();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        QCOMPARE(Sorok(), 7);
    }

    void cleanup() {
        m_w.reset();
        m_kornyezet.reset();
        TizedesJelBeallit(QChar());
        MaiDatumBeallit(QDate());
    }

    void visszavonasEsUjra() {
        QVERIFY(!A("aVisszavon")->isEnabled());
        QVERIFY(!A("aUjra")->isEnabled());
        QVERIFY(Menu().contains(QStringLiteral("Visszavonás")));

        QVERIFY(m_w->Fokonyvek()->Qry()->Locate(QStringLiteral("tallerkert"), qint64(Tejfol)));
        m_kornyezet->valasz = true; // "Valóban töröljem a sort?"
        A("aTorol")->trigger();
        QCOMPARE(Sorok(), 6);
        const QString nev = QStringLiteral("törlés – Élelmiszer, 2024.05.10., ") + OsszegSzoveg(-3400, 0);
        QVERIFY(A("aVisszavon")->isEnabled());
        QVERIFY(Menu().contains(QStringLiteral("Visszavonás: ") + nev));

        // In the search box Ctrl+Z undoes the typing, not the delete.
        m_w->Keresomezo()->setFocus();
        QTest::keyClick(m_w->Keresomezo(), Qt::Key_X);
        QTest::keyClick(m_w->Keresomezo(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_w->Keresomezo()->text(), QString());
        QVERIFY(A("aVisszavon")->isEnabled());

        // On the grid it undoes the delete: the row is back, selected.
        m_w->Racs()->setFocus();
        QTest::keyClick(m_w->Racs(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Sorok(), 7);
        QCOMPARE(Aktualis(), qint64(Tejfol));
        QVERIFY(!A("aVisszavon")->isEnabled());
        QVERIFY(Menu().contains(QStringLiteral("Újra: ") + nev));

        QTest::keyClick(m_w->Racs(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Sorok(), 6);
        QVERIFY(Aktualis() > 0);
        QTest::keyClick(m_w->Racs(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_w->Racs(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Sorok(), 6);
        QVERIFY(!A("aUjra")->isEnabled());
        QVERIFY(Menu().contains(QStringLiteral("Újra")));
    }

    // Rows selected together are deleted after one question and come back with one undo.
    void tobbSorTorlese() {
        auto *sm = m_w->Racs()->selectionModel();
        const auto sor = [this](qint64 kulcs) {
            for (int i = 0; i < Sorok(); ++i)
                if (m_w->Fokonyvek()->Qry()->Ertek(i, QStringLiteral("tallerkert")).toLongLong() == kulcs)
                    return m_w->Racs()->model()->index(i, 0);
            return QModelIndex();
        };
        sm->select(sor(Tejfol), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        sm->select(sor(Villany), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_kornyezet->valasz = true;
        m_kornyezet->uzenetek.clear();
        A("aTorol")->trigger();
        QCOMPARE(m_kornyezet->uzenetek.size(), 1);
        QCOMPARE(Sorok(), 5);
        QVERIFY(Menu().contains(QStringLiteral("Visszavonás: törlés – 2 tétel")));
        A("aVisszavon")->trigger();
        QCOMPARE(Sorok(), 7);
        QVERIFY(!A("aVisszavon")->isEnabled());
    }

    // When the import window closes, the ledger grid has the keyboard again (no window manager gives the
    // main window back its activation here): Ctrl+Z takes the import back without a click.
    void importUtanCtrlZ() {
        const QString fajl = m_kornyezet->Gyoker() + QStringLiteral("/kivonat.csv");
        {
            QFile f(fajl);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                QStringLiteral("Dátum;Összeg;Közlemény\n2024.05.20.;-1200;Pék\n2024.05.21.;-800;Zöldség\n")
                    .toUtf8());
        }
        bool importalt = false;
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<Tfrm_BankImport *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->FajlBetolt(fajl);
            importalt = d->Importal();
            d->accept();
        });
        A("aBankImport")->trigger();
        QVERIFY(importalt);
        QCOMPARE(Sorok(), 9);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_w.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_w->Racs()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Sorok(), 7);
    }
};

QTEST_MAIN(TstVisszavonasAblak)
#include "tst_visszavonasablak.moc"
