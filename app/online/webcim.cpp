/*
 * Opens a link from an online service with KulsoMegnyit only when Webcim accepts it; a blank link
 * is refused silently, and any other rejected link with a warning.
 */
#include "webcim.h"

#include "app/foundation/akcio.h"
#include "core/szolgaltatas.h"
#include "shared/uzenet.h"

bool WebcimMegnyit(const QString &cim, QWidget *szulo) {
    if (cim.trimmed().isEmpty())
        return false;
    if (!Webcim(cim)) {
        Figyelmeztet(
            QStringLiteral("Ez a hivatkozás nem webcím, ezért nem nyitom meg:\n%1").arg(cim.left(255)),
            szulo);
        return false;
    }
    KulsoMegnyit(cim.trimmed());
    return true;
}
