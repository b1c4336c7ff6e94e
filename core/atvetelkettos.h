#pragma once
// The double-entry book that the GnuCash and KMyMoney readers of the takeover fill.
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <tuple>

#include "core/atvetel.h"

// A double-entry book as GnuCash keeps it: accounts with GnuCash's types ("BANK", "CASH", "CREDIT", "ASSET",
// "LIABILITY" become boxes; "INCOME" and "EXPENSE" categories; "EQUITY" opening balances; "ROOT" groups),
// transactions whose splits carry the value in the transaction's money and the quantity in the account's.
// The GnuCash and KMyMoney readers fill it; KettosAtalakit makes the neutral book of it.
struct GncSzamla {
    QString guid, nev, tipus, szulo, penznem;
    int scu = 100;
};
struct GncResz {
    QString szamla, memo;
    QChar allapot;
    double ertek = 0, mennyiseg = 0;
};
struct GncTranzakcio {
    QDate datum;
    QString leiras, szam, partner;
    QList<GncResz> reszek;
};
struct GncKeret {
    QDate kezdet;
    int szorzo = 1;
    bool havi = true;
    QList<std::tuple<QString, int, double>> osszegek; // account, period, amount
};
struct GncNyers {
    QList<AtvPartner> partnerek;
    QList<GncSzamla> szamlak;
    QList<GncTranzakcio> tranzakciok;
    QList<GncKeret> keretek;
    QStringList utemezesek;
    int arfolyamok = 0, szamlazas = 0;
};

AtvOlvasas KettosAtalakit(const GncNyers &n);
