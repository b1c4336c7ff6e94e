/*
 * Supplies the message boxes behind the message seam. UzenetAblakokBeallit installs Doboz as the
 * handler, which shows a modal QMessageBox with Hungarian button labels and reports the answer.
 */
#include "uzenetablak.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "shared/uzenet.h"

namespace {
// A question takes its icon from the ikon field; Kerdes there, like any unlisted value, gives the
// question mark.
QMessageBox::Icon Ikon(UzenetTipus t) {
    switch (t) {
    case UzenetTipus::Hiba:
        return QMessageBox::Critical;
    case UzenetTipus::Figyelmeztetes:
        return QMessageBox::Warning;
    case UzenetTipus::Tajekoztatas:
        return QMessageBox::Information;
    case UzenetTipus::Kerdes:
        break;
    }
    return QMessageBox::Question;
}

bool Doboz(const UzenetAdat &u) {
    // A guarded pointer, because the previously active window may be destroyed while the box runs;
    // it then reads as null instead of dangling.
    QPointer<QWidget> aktiv = QApplication::activeWindow();
    QMessageBox box(u.tulajdonos);
    box.setWindowTitle(u.cim);
    box.setText(u.szoveg);
    // Boxes without a choice always return true; only a question can return false, for any answer
    // but Yes.
    bool igen = true;
    if (u.tipus == UzenetTipus::Kerdes) {
        box.setIcon(Ikon(u.ikon));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
        igen = box.exec() == QMessageBox::Yes;
    } else {
        box.setIcon(Ikon(u.tipus));
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    // Activation is handed back to the window that was active before the box opened, if it still
    // exists.
    if (aktiv)
        aktiv->activateWindow();
    return igen;
}
} // namespace

void UzenetAblakokBeallit() {
    UzenetAlapKezeloBeallit(Doboz);
}
