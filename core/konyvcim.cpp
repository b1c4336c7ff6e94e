/*
 * Builds the main window title from the trimmed book name, or the application name alone when
 * blank.
 */
#include "core/konyvcim.h"

QString FoablakCim(const QString &konyvNev) {
    const QString n = konyvNev.trimmed();
    return n.isEmpty() ? QStringLiteral("TállérKert") : n + QStringLiteral(" – TállérKert");
}
