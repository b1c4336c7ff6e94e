#pragma once
// "Esedékes tételek": what is due on a day — the occurrences of the scheduled fixed items, the unpaid
// slips and the open loans whose date has come — and what the list does with them: posting ("Könyvel"),
// skipping ("Kihagy") and postponing ("Elhalaszt"), several at once as one undoable action, and the
// automatic posting of the templates that ask for it.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/utemezes.h"

enum class EsedekesFajta { Utemezett, Csekk, Tartozas };

struct EsedekesTetel {
    EsedekesFajta fajta = EsedekesFajta::Utemezett;
    int kulcs = 0;   // fix, csekkfizet or tartozik
    Alkalom alkalom; // of a scheduled item
    QDate datum;     // due
    double osszeg = 0; // signed: what the box gains
    int kassza = 0;    // a scheduled item's box; 0 for a slip or a loan (the list chooses)
    QString nev;       // the cash type, the slip's name, or "Kölcsön"
    QString ugyfelNev;
    QString szoveg;
    bool automatikus = false;
    bool becsult = false;
    // "Fix tétel", "Csekk", "Tartozás".
    QString FajtaNev() const;
};

// The command of the rights table posting from the list needs (the same right as posting).
inline const QString EsedekesParancs = QStringLiteral("frm_Esedekes.Konyvel");

// Everything due on day `ma` or before, by due date (the automatic occurrences among them too): every
// unhandled occurrence of a scheduled template not postponed past `ma`, every unpaid slip and every open
// loan whose date has come.
QList<EsedekesTetel> EsedekesTetelek(const QSqlDatabase &db, const QDate &ma);

enum class EsedekesMuvelet { Konyvel, Kihagy, Elhalaszt };

// What to do with one item of the list.
struct EsedekesLepes {
    EsedekesTetel tetel;
    EsedekesMuvelet muvelet = EsedekesMuvelet::Konyvel;
    std::optional<double> osszeg; // the real amount of an estimated one (signed); none: the item's
    int kassza = 0;               // the box of a slip or a loan (a scheduled item: its own when 0)
    int kasszatip = 0;            // the cash type of a slip's or a loan's ledger row
    QString kasszatipNev;
    QDate halasztas; // Elhalaszt: the new due date
};

struct EsedekesEredmeny {
    int konyvelt = 0;
    int kihagyott = 0;
    int halasztott = 0;
    int mashol = 0; // handled meanwhile by another window or computer: left alone
    QList<EsedekesTetel> konyveltTetelek;
};

// Carries out the steps in one transaction as one undoable action named `nev`; a step that cannot be
// carried out (a template without a box) rolls everything back (AdatbazisHiba). Posting a scheduled
// occurrence writes it on its due date, a slip or a loan is paid on day `ma`.
EsedekesEredmeny EsedekesVegrehajt(const QSqlDatabase &db, const QList<EsedekesLepes> &lepesek, const QDate &ma,
                                   const QString &nev = QStringLiteral("esedékes tételek"));

// Posts every due occurrence of the automatic templates (one action "automatikus könyvelés"; each exactly
// once, also when another computer does the same at the same time) when the user has the right to post;
// the posted ones come back. A template that cannot be posted (no box) is left for the list, with its
// message in *hibak.
EsedekesEredmeny AutomatikusKonyvel(const QSqlDatabase &db, const QDate &ma, QStringList *hibak = nullptr);

// "Könyvelve: 3, kihagyva: 1, elhalasztva: 0." with "; máshol már kezelték: 2" when some were.
QString EsedekesEredmenySzoveg(const EsedekesEredmeny &e);
