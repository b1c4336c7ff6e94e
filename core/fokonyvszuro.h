#pragma once
// The ledger's filters beyond the cash box, the period and the search words: a partner, several cash
// types, a date range and an amount range. Each gives one SQL condition whose values are bound.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <optional>

struct FokonyvSzuro {
    std::optional<int> ugyfel; // partner key (0: rows without a partner)
    QString ugyfelNev;
    QList<int> tipusok; // cash type keys; empty: every type
    QStringList tipusNevek;
    QDate tol, ig;                             // dates, both ends included; an invalid one is open
    std::optional<double> osszegTol, osszegIg; // on the amount without its sign, both ends included

    bool Ures() const;
};

// The part of a filter named above the ledger grid; clearing it leaves the others.
enum class SzuroResz { Ugyfel, Tipus, Datum, Osszeg };

struct SzuroFelirat {
    SzuroResz resz;
    QString szoveg; // e.g. "Ügyfél: Kovács Ödön", "Típus: Élelmiszer, Rezsi"
};

// " AND (...)" for every active part (empty when none) with its values in `parameterek` (names with
// ':'). The fields are qualified with the ledger table.
QString SzuroFeltetel(const FokonyvSzuro &szuro, QVariantHash *parameterek);

// The active parts in the order above, in the words of the grid's header line.
QList<SzuroFelirat> SzuroFeliratok(const FokonyvSzuro &szuro);

struct SzurhetoTipus {
    int kulcs;
    QString nev;
};

// The cash types a filter can choose, by name; rows without a type (the transfers written as such)
// come last under their stored name ("Átvezetés") when the ledger has any.
QList<SzurhetoTipus> SzurhetoTipusok(const QSqlDatabase &db);

// The filter without the part.
FokonyvSzuro SzuroNelkule(FokonyvSzuro szuro, SzuroResz resz);

// Why the ranges cannot be used (a start after its end); empty when they can.
QString SzuroHiba(const FokonyvSzuro &szuro);
