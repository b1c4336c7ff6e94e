#pragma once
// Every cash box's balance at a glance: today's, at a chosen date, and the chosen date's month's income
// and expense (core/penzmozgas: transfers and loans left out), with the totals of the boxes per currency (amounts of different currencies never add up).
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct KasszaEgyenleg {
    int kassza = 0;
    QString nev;
    QString penznem; // "HUF" when the box has none
    int tizedes = 0;
    double most = 0;    // after the rows dated today or earlier
    double datumra = 0; // after the rows dated the chosen day or earlier
    double bevetel = 0; // income of the chosen date's month, transfers and loans left out
    double kiadas = 0;  // its expense (zero or negative), transfers and loans left out
};

struct PenznemOsszeg {
    QString penznem;
    int tizedes = 0; // the most any of its boxes has
    double most = 0, datumra = 0, bevetel = 0, kiadas = 0;
};

// The balance of cash box `kassza` after every row dated `nap` or earlier, read from the chain: the
// last such row's zaro; before the first row the chain's starting balance.
double KasszaEgyenlegNapra(const QSqlDatabase &db, int kassza, const QDate &nap);

// An amount of a cash box as the lists show it: with the box's decimals and its currency ("1 234,50 EUR");
// an empty currency counts as HUF.
QString EgyenlegSzoveg(double osszeg, int tizedes, const QString &penznem);

// Every cash box in name order; `ma` gives "today"; the month's figures are of `datumra`'s month.
QList<KasszaEgyenleg> KasszaEgyenlegek(const QSqlDatabase &db, const QDate &datumra, const QDate &ma);

// The totals per currency, the main currency (`fo`, e.g. "HUF") first, then the others by code.
QList<PenznemOsszeg> PenznemOsszegek(const QList<KasszaEgyenleg> &kasszak, const QString &fo);
