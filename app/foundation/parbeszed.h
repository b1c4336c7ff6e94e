#pragma once
// Conventions every dialog and list window follows.
#include <QColor>
#include <QDate>
#include <QDateEdit>
#include <QIcon>
#include <QStyle>
#include <optional>

class QDialog;
class QPushButton;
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

// Installs on the window: Enter (Return) in an editor, picker, combo box, check box or radio button moves
// the focus to the next control instead of pressing the default button; Ctrl+Enter presses the default button (OK) from
// anywhere; the focused editor turns FokuszSzin and returns to the window colour when it loses the focus;
// the font size is applied; shown the first time, the window goes to its saved place or is centred on
// the window that opened it, inside the work area (AblakElhelyez).
// A window whose only input is one field (a period, an amount) takes Enter in it as OK at once.
void ParbeszedKonvencio(QWidget *ablak, bool enterLep = true);
// Enter in this field presses the default button (OK) instead of moving on: the last field of a dialog
// that is filled in one go, as the password of the login.
void EnterElfogad(QWidget *mezo);

// Every row's field `mezo` appended to the combo box (display text); items are not cleared first.
class QComboBox;
void KomboFeltolt(QComboBox *kombo, const QString &lekerdezes, const QString &mezo);

// The dialog's "OK" (btnOK, the default button) and "Mégsem" (btnMegsem, which rejects) buttons; the
// caller connects OK and lays them out.
struct OkMegsem {
    QPushButton *ok;
    QPushButton *megsem;
};
OkMegsem OkMegsemGombok(QDialog *ablak);

// A date typed as text into a date field: "2026.12.01" (also with a closing dot, "-" or "/" between the
// parts, or a two-digit year), "20261201", or a part of it counted from `alap`: "12.01" is 1 December of
// alap's year, "5" the 5th of alap's month. nullopt for anything that is not such a date.
std::optional<QDate> BeirtDatum(const QString &beirt, const QDate &alap);
// Whether the text is a whole date (year, month and day given).
bool BeirtDatumTeljes(const QString &beirt);

// The date field of every dialog ("yyyy.MM.dd."): one stop in the tab order (Tab and Enter leave it,
// the arrow keys change the section the caret stands in); entered with Tab or Enter it selects its day.
// Digits and separators typed in a row are collected, shown as typed and read whole (BeirtDatum), so
// "2026.12.01" gives 1 December 2026 wherever the caret stood or whatever was selected (a mouse click
// included); a part ("12.01", "5") is applied when the field is left, a text that is no date leaves the
// date unchanged. Backspace takes back the last typed character.
class DatumMezo : public QDateEdit {
    Q_OBJECT
public:
    explicit DatumMezo(QWidget *szulo = nullptr);

protected:
    bool focusNextPrevChild(bool kovetkezo) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void Alkalmaz(bool reszis);
    void BeirtMutat();
    QString m_beirt;
    QDate m_alap;
};
