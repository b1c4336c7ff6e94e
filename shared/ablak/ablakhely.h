#pragma once
// Window positions and sizes kept in the configuration file, one section per window.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

QRect MunkaTerulet(); // available geometry of the primary screen

QPoint FormHelyBetolt(const QString &ablakNev); // "Left"/"Top", default 10
void FormHelyMent(const QString &ablakNev, const QPoint &hely);
// Reads "Left", "Top" (10), "Width", "Height" (default: those of alap) and corrects them to the work area.
QRect FormHelyMeretBetolt(const QString &ablakNev, const QRect &alap,
                          const QRect &munkaTerulet = MunkaTerulet());
QRect FormHelyMeretIgazit(QRect r, const QRect &munkaTerulet); // the correction alone
void FormHelyMeretMent(const QString &ablakNev, const QRect &r);

// The work area of the screen that holds the point; the primary screen's when none does (a screen
// that is gone).
QRect MunkaTeruletItt(const QPoint &p);

// Where a dialog or list window opens: the saved rectangle when there is one, else a window of `meret`
// centred on `szulo` (on the work area when there is no parent); in both cases corrected into the work
// area, so a window never opens off the screen.
QRect AblakHely(const std::optional<QRect> &mentett, const QSize &meret, const QRect &szulo,
                const QRect &munkaTerulet);
// Places the window as AblakHely says: the saved place of section `nev` ("Left"/"Top", with `meretis`
// also "Width"/"Height") or centred on the window that opened it, in the work area of its screen.
// "Left"/"Top" are the frame's top-left corner, "Width"/"Height" the inner size, as AblakHelyMent saves.
void AblakElhelyez(QWidget *ablak, const QString &nev, bool meretis = false);
// Saves the window's place under section `nev`: its frame's top-left corner, with `meretis` also its
// inner size. What AblakElhelyez restores, so a window opens again exactly where it was closed.
void AblakHelyMent(const QWidget *ablak, const QString &nev, bool meretis = false);
// Called before the window is shown the first time: its placements then count as its frame's position
// also before the window manager has told the frame's size (ParbeszedKonvencio does it).
void KeretHelyElokeszit(QWidget *ablak);
