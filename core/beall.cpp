/*
 * Keeps one settings record for the whole run and reads its main currency as a checked
 * three-letter code.
 */
#include "beall.h"

#include <QRegularExpression>

TBeall &Beall() {
    static TBeall b;
    return b;
}

bool PenznemKodJo(const QString &kod) {
    static const QRegularExpression minta(QStringLiteral("^[A-Za-z]{3}$"));
    return minta.match(kod).hasMatch();
}

QString FoPenznem() {
    const QString p = Beall().foPenznem.trimmed();
    return PenznemKodJo(p) ? p.toUpper() : QStringLiteral("HUF");
}
