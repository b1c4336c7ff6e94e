#pragma once
// Pickers of the master list windows. Each takes the key to preselect (-1 for none) and whether it
// opens as a picker (valaszt = true, with "Elfogad") or for maintenance; it returns the chosen key, or
// -1 when nothing was chosen (also when an empty list is accepted).
#include <QString>

// szuro: 0 no sign filter, 1 income types only, -1 expense types only.
int KasszaTipKivalaszt(int kulcs, bool valaszt, int szuro = 0);
int KasszaTipKivalasztNevvel(int kulcs, bool valaszt, QString &nev, int &szorzo, int szuro = 0);

int KasszaKivalaszt(int kulcs, bool valaszt, QString &nev);

int UgyfelKivalaszt(int kulcs, bool valaszt);
int UgyfelKivalasztNevvel(int kulcs, bool valaszt, QString &nev);
int UgyfelSzerkeszt(int kulcs);
// The partner of a ledger row, which may have none: the chosen key and its name; 0 and an empty name for
// no partner (the button "Ügyfél nélkül", or accepting an empty list); -1 when the picker was closed.
// `kulcs` 0 opens the picker on "Ügyfél nélkül", -1 on the first partner.
int TetelUgyfelKivalaszt(int kulcs,
                         QString &nev); // new partner with -1; the partner's key after saving, or -1

struct FixAdatok {
    int kasszatip = 0;
    int ugyfel = 0;
    double osszeg = 0;
    QString szoveg;
    QString kasszatipNev;
    QString ugyfelNev;
};
int FixKivalaszt(int kulcs, bool valaszt);
int FixKivalasztAdatokkal(int kulcs, bool valaszt, FixAdatok &adat);
