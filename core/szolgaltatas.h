#pragma once
// The maker's two text services (news and the program catalogue): their addresses, reading their
// answers, storing the catalogue, and opening the links they give. Nothing here needs a window.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/letoltes.h"

class QWidget;

// ---- Addresses ----------------------------------------------------------------------------------

inline constexpr int ProgramAzonosito = 7; // this program at the news service

// Base addresses from the configuration file ([Vegpontok] Hirek= and Programok=), ending in "/";
// the maker's web server when not set.
QString HirAlapcim();
QString ProgramokAlapcim();
QString HirKeresCim(int utolsoHir); // the check request: ...hirfolyam.php?prg=7&hir=N
QString HirCikkCim(int hir);        // the article: ...hirek.php?hir=N
QString ProgramokCim();             // the catalogue: ...eszkozok/programok.php

// Limits of the services' downloads: 1 MB, and the time limit [Vegpontok] Idokorlat= in seconds
// (default 10, from 1 to 120).
LetoltesKorlat SzolgaltatasKorlat();

// The last news item the user dismissed ([frm_Hirfolyam] Hir=, default 0) and storing it.
int UtolsoHir();
void UtolsoHirMent(int hir);

// True for an absolute http or https address with a host name; only such links are opened.
bool Webcim(const QString &cim);

// ---- Answers ------------------------------------------------------------------------------------

// The answer as text: valid UTF-8 without control characters other than tab and line ends, with
// combining accents folded (Utf8Atalakit). Anything else (binary data, another encoding): nothing.
std::optional<QString> ValaszSzoveg(const QByteArray &valasz);

struct Hir {
    int azonosito = 0;
    QString cim;
    QString szoveg;
};
// The news record "identifier|title|text". Nothing when there is no news (empty or "0" identifier),
// and nothing for an answer that is not text, has fewer than three fields or a malformed identifier.
std::optional<Hir> HirErtelmez(const QByteArray &valasz);

struct ProgramAdat {
    int programok = 0;
    QString programok_nev, link, letoltlink, kategoria, ingyenes, leiras;
};
struct ProgramLista {
    bool ervenyes = false; // false: the answer is ignored whole and the stored list stays
    QList<ProgramAdat> programok;
    int kihagyott = 0;  // lines skipped for an identifier that is not a whole number
    QString megjegyzes; // why the answer was ignored (for the window's note)
};
// One program a line, fields separated by "|": identifier, name, home page, download address,
// category, free flag ("I"), description. Texts are cut to their field widths.
ProgramLista ProgramokErtelmez(const QByteArray &valasz);

// ---- The catalogue table ------------------------------------------------------------------------

// Creates the table programok when the database has none.
void ProgramokTablaBiztosit(const QSqlDatabase &db);
// Replaces the table's content with the list in one transaction (bound values); on any failure the
// previous content stays and hiba tells why.
bool ProgramokCserel(const QSqlDatabase &db, const QList<ProgramAdat> &programok, QString *hiba = nullptr);

// The list's calculated columns: "Rövid" (67 characters and "...") and "Ingyenes" ("Igen"/"Nem").
QString ProgramRovid(const QString &leiras);
QString IngyenesSzoveg(const QString &ingyenes);
