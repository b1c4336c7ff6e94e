#pragma once
// The settings record of the running application: the view settings, the chosen database and cash box,
// the logged-in user and the user's rights.
#include <QString>

struct Jogok {
    bool rendszergazda = false;
    bool torzsszerkeszt = false;
    bool szerkeszthet = false;
    bool torolhet = false;
};

struct TBeall {
    bool lookFor = false; // overdue cheque reminder after start
    int left = 0, top = 0, width = 777, height = 550;
    bool fullScreen = false;
    QString adatMappa;    // the chosen data folder
    QString adatbazisNev; // its display name
    int kasszatipKi = -1, kasszatipVissza = -1;
    bool vanBelep = false;
    Jogok jogok;         // of the logged-in user
    QString felhasznalo; // the logged-in user
    int fontSize = 10;
    int kassza = 1; // AktualisKassza
    QString kasszaNev = QStringLiteral("Tállérkert");
    QString htmlPath;
    QString archived;
    QString autoMentes = QStringLiteral("naponta"); // automatic backup: naponta, minden bezáráskor, ki
    int autoMegtart = 10;                            // automatic archives kept per book
    QString foPenznem = QStringLiteral("HUF"); // the main currency: its totals come first
};

TBeall &Beall(); // the one settings record of the running application

// True for a currency code of three letters (HUF, EUR, ...).
bool PenznemKodJo(const QString &kod);

// The main currency of the settings in capitals; "HUF" when it is unset or not a currency code.
QString FoPenznem();
