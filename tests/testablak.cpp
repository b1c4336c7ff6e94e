/*
 * Drives modal dialogs from tests: Modalban runs steps on the active modal window from a
 * zero-delay timer that fires inside its event loop, and Valaszol fills and confirms a prompt.
 */
#include "testablak.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/foundation/bekeres.h"

void Modalban(std::function<void(QDialog *)> lepesek) {
    QTimer::singleShot(0, [lepesek] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            QFAIL("no modal window is open");
            return;
        }
        // The offscreen platform leaves the activation with the window the dialog was opened over.
        d->activateWindow();
        if (QApplication::activeWindow() != d)
            QApplication::setActiveWindow(d);
        // QCOMPARE returns on failure, so wrapping it in a lambda still lets the steps and the
        // closing reject run.
        [&] { QCOMPARE(QApplication::activeWindow(), d); }();
        lepesek(d);
        if (d->isVisible())
            d->reject();
    });
}

void Valaszol(QWidget *w, const QString &szoveg) {
    if (auto *d = qobject_cast<Tfrm_InpStr *>(w)) {
        d->SzovegMezo()->setText(szoveg);
        d->OkGomb()->click();
        return;
    }
    auto *e = w->findChild<QLineEdit *>();
    QVERIFY(e);
    e->setText(szoveg);
    QTest::keyClick(e, Qt::Key_Return);
}
