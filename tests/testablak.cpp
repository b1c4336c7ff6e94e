#include "testablak.h"

#include <QTest>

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
        [&] { QCOMPARE(QApplication::activeWindow(), d); }();
        lepesek(d);
        if (d->isVisible())
            d->reject();
    });
}
