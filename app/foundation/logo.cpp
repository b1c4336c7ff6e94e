/*
 * Paints the coin logo: a gold radial-gradient disc with a dark rim, an inner ring and a bold
 * serif "T" in the centre, every size proportional to meret.
 */
#include "logo.h"

#include <QFont>
#include <QPainter>
#include <QRadialGradient>

QPixmap LogoKep(int meret) {
    // Drawn at twice the pixel size with a device pixel ratio of 2, so meret 64 gives a 128×128
    // image that displays at 64×64 and stays sharp on dense screens.
    const qreal dpr = 2.0;
    QPixmap p(QSize(meret, meret) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(meret * 0.06, meret * 0.06, meret * 0.88, meret * 0.88);
    QRadialGradient grad(r.center() - QPointF(meret * 0.15, meret * 0.15), meret * 0.6);
    grad.setColorAt(0, QColor(0xFF, 0xE8, 0x8A));
    grad.setColorAt(1, QColor(0xD4, 0x9A, 0x1E));
    g.setPen(QPen(QColor(0x8A, 0x5A, 0x0A), meret / 24.0));
    g.setBrush(grad);
    g.drawEllipse(r);
    g.setPen(QPen(QColor(0xA8, 0x70, 0x12), meret / 40.0));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(r.adjusted(meret * 0.08, meret * 0.08, -meret * 0.08, -meret * 0.08));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setBold(true);
    f.setPixelSize(int(meret * 0.5));
    g.setFont(f);
    g.setPen(QColor(0x6B, 0x40, 0x05));
    g.drawText(r, Qt::AlignCenter, QStringLiteral("T"));
    return p;
}
