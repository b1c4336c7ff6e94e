#pragma once
// Taking over a whole book kept by another household-finance program ("Átvétel más programból").
//
// Every reader (QIF, GnuCash, ...) turns its file into one neutral book held in memory (AtvKonyv):
// accounts, categories, payees, transactions with their splits and flags, schedules and budgets, and
// the balance the source itself gives for each account. One writer builds a new data folder from it
// (AtvetelMappaIr), then proves it: every cash box's balance is compared with the source's.
//
// What the data folder has no place for yet (the parts of a split, cleared and reconciled flags,
// scheduled transactions, investments, prices...) is counted and named in the summary, never dropped
// silently; the neutral book keeps it so that it can be written once it has a place.
#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

enum class AtvSzamlaFajta { Bank, Keszpenz, Kartya, Eszkoz, Kotelezettseg };

// An account that becomes a cash box.
struct AtvSzamla {
    QString azon; // the reader's key
    QString nev;
    QString penznem; // ISO code; empty: the book's main currency
    int tizedes = 2;
    double nyito = 0; // opening amount given apart from the transactions
    AtvSzamlaFajta fajta = AtvSzamlaFajta::Bank;
    double forrasEgyenleg = 0; // the balance the source gives for it (the proof compares with this)
};

// A category; `szulo` is the key of its parent category (empty at the top).
struct AtvKategoria {
    QString azon;
    QString nev;
    QString szulo;
    int irany = 0; // +1 income, -1 expense, 0 not told (taken from the amounts)
};

struct AtvPartner {
    QString azon;
    QString nev;
};

enum class AtvAllapot { Nincs, Tisztazott, Egyeztetett };

// One split of a transaction: into an account (`szamla`) or a category (`kategoria`); with neither it
// is a place the book does not take over (named by `egyeb`, e.g. an equity or investment account).
// `osszeg` is signed as the account sees it (positive: money in); a category's split is signed as its
// account's row would be (positive: income).
struct AtvReszlet {
    QString szamla;
    QString kategoria;
    QString egyeb;
    double osszeg = 0;
    QString megjegyzes;
};

struct AtvTranzakcio {
    QDate datum;
    QString partner; // payee key; may be empty
    QString szoveg;
    AtvAllapot allapot = AtvAllapot::Nincs;
    bool nyitoEgyenleg = false; // an opening balance: becomes the box's opening amount
    QList<AtvReszlet> reszek;
};

struct AtvUtemezes {
    QString nev;
    QString szamla;
    QDate kovetkezo;
    double osszeg = 0;
};

// A budget amount of a category for one month ("yyyymm").
struct AtvKeret {
    QString kategoria;
    QString idoszak;
    double osszeg = 0;
};

struct AtvKonyv {
    QString formatum; // "QIF", "GnuCash", ...
    QList<AtvSzamla> szamlak;
    QList<AtvKategoria> kategoriak;
    QList<AtvPartner> partnerek;
    QList<AtvTranzakcio> tranzakciok;
    QList<AtvUtemezes> utemezesek;
    QList<AtvKeret> keretek;
    QMap<QString, int> kimaradt; // what has no place, by name, with its count ("befektetési számla": 2)

    const AtvSzamla *Szamla(const QString &azon) const;
};

// The order of day and month in the file's dates when the file itself does not decide it.
enum class AtvDatumSorrend { Felismer, HonapNap, NapHonap };

struct AtvBeallitas {
    AtvDatumSorrend datum = AtvDatumSorrend::Felismer;
    QString kodolas; // text files: "UTF-8", "windows-1250", "windows-1252"; empty: recognised
};

// What a reader gives: the book, or the reason it refused the file. `datumKerdes` is set when the dates
// can be read both ways: the caller asks the user and reads again with the order chosen.
struct AtvOlvasas {
    std::optional<AtvKonyv> konyv;
    QString hiba;
    bool datumKerdes = false;
};

// "A dátumok kétféleképpen is olvashatók ..." as the command line says it.
extern const QString AtvDatumKerdesSzoveg;

// Recognises the file's kind by its content and reads it.
AtvOlvasas AtvetelBeolvas(const QString &fajl, const AtvBeallitas &b = {});

// The result of building the data folder.
struct AtvEredmeny {
    bool kesz = false; // the folder was built
    QString hiba;
    int kasszak = 0;
    int tetelek = 0; // ledger rows written
    int hibas = 0;   // transactions that could not be written
    QStringList elteresek;  // "Folyószámla: 1 234,00 helyett 1 200,00 (eltérés -34,00)"
    QStringList kimaradt;   // "3 felosztott tétel részletei", ...
    QString Osszegzes() const;
    int KilepesiKod() const; // 0 built and every balance equal, 1 otherwise
};

// "A könyv új adatmappába kerül át; ...": a server book's URI given as the target.
extern const QString AtvSzerverHiba;

// Builds the new data folder `mappa` from the book: refused when the folder exists and holds anything,
// and for a server book's URI (the book goes to a folder; "Feltöltés szerverre" takes it on from there).
// It is made under "<mappa>.keszul" and renamed into place once complete and proven.
AtvEredmeny AtvetelMappaIr(const AtvKonyv &konyv, const QString &mappa);

// Adds the folder to the database list of the settings file (the first free "ConStrN"); false and
// *hiba when the list is full or the file cannot be written.
bool AtvetelListabaVesz(const QString &nev, const QString &mappa, QString *hiba);

// ---- Command line: TallerKert --atvetel FÁJL --adat MAPPA [--datum hn|nh] [--kodolas KÓDOLÁS]
bool ParancssoriAtvetelKell(const QStringList &argumentumok);
// 0 done with every balance equal, 1 failure or a balance that differs, 2 bad command line.
int ParancssoriAtvetel(const QStringList &argumentumok, QTextStream &ki, QTextStream &hiba);

// ---- Helpers the readers share
// Full names of the categories: "Szülő / Gyerek".
QString AtvKategoriaTeljesNev(const AtvKonyv &k, const QString &azon);

// ---- Leaving: the ledger as QIF ("Export QIF")
// Writes the cash boxes (every box when `kasszak` is empty) into a QIF file in UTF-8: the accounts as
// "!Account" blocks, the cash types as "!Type:Cat" ("Szülő / Gyerek" as "Szülő:Gyerek"), each box's rows
// with date (M/D/YYYY), amount, partner, text and category, transfers as "[Other box]", the opening
// amount as the "Opening Balance" record. Empty on success, otherwise the message (nothing left behind).
QString QifExportIr(const QSqlDatabase &db, const QList<int> &kasszak, const QString &fajl);
