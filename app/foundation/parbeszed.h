#pragma once
// Conventions every dialog and list window follows.
#include <QColor>
#include <QIcon>
#include <QStyle>

class QWidget;

// Application font size (8..10), from "Defaults"/"FontSize".
int BetuMeret();
void BetuMeretBeallit(int meret);
void BetuMeretAlkalmaz(QWidget *ablak); // sets the window's font point size to BetuMeret()

QColor SzinbolQColor(int windowsSzin);

// An icon of the desktop's icon theme, or the style's standard icon where the theme has none.
QIcon Ikon(const QString &tema,
           QStyle::StandardPixmap tartalek);   // 0x00BBGGRR or 0xFF0000nn (system colour nn)
inline constexpr int FokuszSzin = 0xF0CAA6;    // focused editor background (0x00BBGGRR)
inline constexpr int KiemeloSzin = 0x00B9FFFF; // marked grid column background (0x00BBGGRR)

// Installs on the window: Enter (Return) in an editor, picker or combo box moves the focus to the next
// control instead of pressing the default button; the focused editor turns FokuszSzin and returns to the
// window colour when it loses the focus; the font size is applied.
void ParbeszedKonvencio(QWidget *ablak, bool enterLep = true);
