/*
 * Reads and writes window positions and sizes as integer keys of a configuration section and pulls
 * a rectangle back onto a work area. This variant's correction measures from the coordinate
 * origin: a window pushed back is moved to 0, not to the work area's own left or top.
 */
#include "ablakhely.h"

#include <QGuiApplication>
#include <QScreen>

#include "inifajl.h"

QRect MunkaTerulet() {
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

QPoint FormHelyBetolt(const QString &ablakNev) {
    return QPoint(IniOlvasEgesz(ablakNev, QStringLiteral("Left"), 10),
                  IniOlvasEgesz(ablakNev, QStringLiteral("Top"), 10));
}

void FormHelyMent(const QString &ablakNev, const QPoint &hely) {
    IniIrEgesz(ablakNev, QStringLiteral("Left"), hely.x());
    IniIrEgesz(ablakNev, QStringLiteral("Top"), hely.y());
}

QRect FormHelyMeretIgazit(QRect r, const QRect &munkaTerulet) {
    // R and B are the right and bottom edges of the work area (exclusive, as window coordinates count).
    const int R = munkaTerulet.x() + munkaTerulet.width();
    const int B = munkaTerulet.y() + munkaTerulet.height();
    int left = r.x(), top = r.y(), width = r.width(), height = r.height();
    if (left > R)
        left = 0;
    if (top > B)
        top = 0;
    // Example with the work area (0,0,1280,1000): a window at x 900 and width 600 ends at 1500, so
    // x becomes 680. A width of 1400 is not less than R, so the window is set to x 0 and width
    // 1280.
    if (left + width > R) {
        if (width < R)
            left = R - width;
        else {
            left = 0;
            width = R;
        }
    }
    // The same vertically: a height of at least B becomes B from top 0.
    if (top + height > B) {
        if (height < B)
            top = B - height;
        else {
            top = 0;
            height = B;
        }
    }
    return QRect(left, top, width, height);
}

// Missing keys give 10,10 and the size of alap, so a first start opens at 10,10 in the default
// size, corrected like any saved place.
QRect FormHelyMeretBetolt(const QString &ablakNev, const QRect &alap, const QRect &munkaTerulet) {
    QRect r(IniOlvasEgesz(ablakNev, QStringLiteral("Left"), 10),
            IniOlvasEgesz(ablakNev, QStringLiteral("Top"), 10),
            IniOlvasEgesz(ablakNev, QStringLiteral("Width"), alap.width()),
            IniOlvasEgesz(ablakNev, QStringLiteral("Height"), alap.height()));
    return FormHelyMeretIgazit(r, munkaTerulet);
}

void FormHelyMeretMent(const QString &ablakNev, const QRect &r) {
    IniIrEgesz(ablakNev, QStringLiteral("Left"), r.x());
    IniIrEgesz(ablakNev, QStringLiteral("Top"), r.y());
    IniIrEgesz(ablakNev, QStringLiteral("Width"), r.width());
    IniIrEgesz(ablakNev, QStringLiteral("Height"), r.height());
}
