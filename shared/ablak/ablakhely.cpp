/*
 * Keeps window places in the configuration file and brings them back inside a screen's work area.
 * The load and save functions read and write the integer keys "Left", "Top", "Width" and "Height"
 * of one section per window. FormHelyMeretIgazit clamps a rectangle into a work area, and
 * AblakHely chooses between a saved rectangle and one centred on a parent before clamping it.
 * AblakElhelyez reads the section, picks the screen the window belongs on, then moves the window
 * (and with meretis resizes it). AblakHelyMent writes back what AblakElhelyez reads, so both calls
 * must use the same section name and meretis.
 */
#include "ablakhely.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "shared/inifajl.h"

QRect MunkaTerulet() {
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    // With no primary screen reported, an assumed 1024×768 area at the origin stands in, so
    // callers always get a usable rectangle.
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
    // A left edge past the right edge, or before the area's start, snaps to the area's left; the
    // width is dealt with below.
    if (left > R || left < munkaTerulet.x())
        left = munkaTerulet.x();
    if (top > B || top < munkaTerulet.y())
        top = munkaTerulet.y();
    // Example with the area (0,0,1920,1040): an 800-wide window at left 1500 ends at 2300 > 1920,
    // so left becomes 1120. A 2000-wide window is not narrower than R, so it gets left 0 and width
    // 1920.
    if (left + width > R) {
        if (width < R)
            left = R - width;
        else {
            left = munkaTerulet.x();
            width = munkaTerulet.width();
        }
    }
    // The same rule vertically: a window too tall for the area gets the area's top and its full
    // height.
    if (top + height > B) {
        if (height < B)
            top = B - height;
        else {
            top = munkaTerulet.y();
            height = munkaTerulet.height();
        }
    }
    return QRect(left, top, width, height);
}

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

QRect MunkaTeruletItt(const QPoint &p) {
    if (QScreen *s = QGuiApplication::screenAt(p))
        return s->availableGeometry();
    return MunkaTerulet();
}

QRect AblakHely(const std::optional<QRect> &mentett, const QSize &meret, const QRect &szulo,
                const QRect &munkaTerulet) {
    if (mentett)
        return FormHelyMeretIgazit(*mentett, munkaTerulet);
    const QRect kozep = szulo.isValid() ? szulo : munkaTerulet;
    QRect r(QPoint(0, 0), meret);
    r.moveCenter(kozep.center());
    return FormHelyMeretIgazit(r, munkaTerulet);
}

void AblakElhelyez(QWidget *ablak, const QString &nev, bool meretis) {
    const QString left = IniOlvas(nev, QStringLiteral("Left"));
    const QSize meret = ablak->size();
    std::optional<QRect> mentett;
    // Both a section name and a saved "Left" are needed. An empty name, as JelszoBekeres passes,
    // is never looked up, so such a window is always centred.
    if (!left.isEmpty() && !nev.isEmpty()) {
        const QPoint hely = FormHelyBetolt(nev);
        mentett = QRect(hely, meretis ? QSize(IniOlvasEgesz(nev, QStringLiteral("Width"), meret.width()),
                                              IniOlvasEgesz(nev, QStringLiteral("Height"), meret.height()))
                                      : meret);
    }
    // The parent's top-level window counts, and only while it is shown; otherwise the window
    // centres on the work area.
    QWidget *szulo = ablak->parentWidget() ? ablak->parentWidget()->window() : nullptr;
    const QRect szuloHely = szulo && szulo->isVisible() ? szulo->frameGeometry() : QRect();
    const QPoint hol = mentett ? mentett->center() : szuloHely.isValid() ? szuloHely.center() : QPoint();
    // The work area is that of the screen under the saved centre or the parent's centre, so a
    // window opens on the monitor it belongs to. With neither, the primary screen is used.
    const QRect mt = mentett || szuloHely.isValid() ? MunkaTeruletItt(hol) : MunkaTerulet();
    const QRect r = AblakHely(mentett, meret, szuloHely, mt);
    // The place is the frame's top-left corner (move() takes it so), the size the inner one.
    if (meretis)
        ablak->resize(r.size());
    ablak->move(r.topLeft());
}

void KeretHelyElokeszit(QWidget *ablak) {
    // Moved before its native window exists, a window is created with its position meaning the frame's
    // (the window manager is told so), so every later move() places the frame even while the frame's
    // size is not yet known, as it is not before the window is first mapped.
    if (ablak->isWindow() && !ablak->testAttribute(Qt::WA_WState_Created))
        ablak->move(ablak->pos());
}

void AblakHelyMent(const QWidget *ablak, const QString &nev, bool meretis) {
    // The frame's top-left corner and the inner size are saved, the same pair AblakElhelyez reads
    // back and applies with move() and resize().
    const QPoint hely = ablak->frameGeometry().topLeft();
    if (meretis)
        FormHelyMeretMent(nev, QRect(hely, ablak->size()));
    else
        FormHelyMent(nev, hely);
}
