#pragma once
// Window positions and sizes kept in the configuration file, one section per window.
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

QRect MunkaTerulet(); // available geometry of the primary screen

QPoint FormHelyBetolt(const QString &ablakNev); // "Left"/"Top", default 10
void FormHelyMent(const QString &ablakNev, const QPoint &hely);
// Reads "Left", "Top" (10), "Width", "Height" (default: those of alap) and corrects them to the work area.
QRect FormHelyMeretBetolt(const QString &ablakNev, const QRect &alap,
                          const QRect &munkaTerulet = MunkaTerulet());
QRect FormHelyMeretIgazit(QRect r, const QRect &munkaTerulet); // the correction alone
void FormHelyMeretMent(const QString &ablakNev, const QRect &r);
