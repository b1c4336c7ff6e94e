#pragma once
// Bank statement import: the rows of a bank file checked against the book (already imported, the
// other side of a transfer, faulty), the type and partner proposed for each, the ticked rows written
// as one operation, and an import taken back as one operation.
//
// Every imported row keeps its identity in `importtetel`: the bank's own ID where the file has one,
// else a fingerprint of (cash box, date, amount, text, partner) with its occurrence number among the
// identical rows of the file. An identity is imported into a cash box once (a unique index), so the
// same or an overlapping statement imports nothing twice, while two identical rows of one file are
// two rows.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

#include "core/bankolvaso.h"

class QTextStream;

enum class ImportAllapot { Uj, MarImportalt, AtvezetesPar, Hibas, Konyvben, KorabbanKihagyva };
// "új", "már importálva", "átvezetés párja", "hibás", "már a könyvben", "korábban kihagyva"
QString AllapotFelirat(ImportAllapot a);

// How many days a row typed by hand may be from the bank's date and still be the same ("Dátumeltérés").
constexpr int ImportAlapDatumElteres = 3;

// A row of the preview. A statement holds a hundred thousand of them at once, so a row keeps what is
// its own (the texts and numbers of the bank row) and shares the rest: the names of the proposed type
// and partner are the same texts for many rows, and the identity is kept as the raw fingerprint.
struct ImportSor {
    BankSor bank;
    ImportAllapot allapot = ImportAllapot::Uj;
    bool kijelolt = false; // to be imported; only "új" rows are ticked at first
    int kasszatip = 0;
    int ugyfel = 0;   // 0: no partner
    int parKulcs = 0; // "átvezetés párja": the row of the other cash box
    int konyvKulcs = 0; // "már a könyvben": the ledger row of the box it is the same as
    int celKassza = 0;  // a cash withdrawal: the purse box the new row is a transfer into (0: none)
    // The identity by fingerprint (a row without the bank's ID): the SHA-1 of the row and its
    // occurrence number among the identical rows of the file; 0: none.
    int elofordulas = 0;
    std::array<char, 20> ujjlenyomat{};
    QString ok; // why the row is faulty or already imported
    QString kasszatipNev;
    QString ugyfelNev;
    QString javaslat; // where the proposal came from ("szabály", "korábbi tételek", "alapértelmezett")

    // The identity the row is imported with: "B:" and the bank's ID, else "F:", the fingerprint (hex),
    // "#" and the occurrence number; empty for a faulty row.
    QString Azonosito() const;
};
Q_DECLARE_TYPEINFO(ImportSor, Q_RELOCATABLE_TYPE);

// The row's fingerprint (hex), without the occurrence number.
QString BankUjjlenyomat(int kassza, const BankSor &s);

struct ImportElonezet {
    int kassza = 0;
    QString fajl;
    QString hiba; // the whole file could not be read: nothing can be imported
    QList<ImportSor> sorok;
    int Szam(ImportAllapot a) const;
    // The file's statements, balances and left-out entries as read.
    BankFajlAdat adat;
    // The account whose statement is imported; empty: the file names none, or only one.
    QString szamla;
    // A file of several accounts none of which is the box's: the accounts to choose from (and `hiba`).
    QStringList szamlak;
    int kihagyva = 0; // entries of the statement left out (pending, information, investment trades)
};

// Which statement of a file is imported into the box: the one `kert` names, else the box's account
// ("Számlaszám"), else the only one. `szamla` stays empty for a file naming no account or one that is
// the box's; on refusal `hiba` says why and `lehetosegek` lists the file's accounts.
struct ImportSzamlaValasztas {
    std::optional<QString> szamla;
    QString hiba;
    QStringList lehetosegek;
};
ImportSzamlaValasztas ImportSzamlaValaszt(const QSqlDatabase &db, int kassza, const BankFajlAdat &adat,
                                          const QString &kert = QString());

// Reads the file (a CSV with the mapping given, or detected) and classifies its rows for the box; of a
// file of several accounts the statement `szamla` names (else the box's account).
ImportElonezet ImportElokeszit(const QSqlDatabase &db, int kassza, const QString &fajl,
                               const std::optional<CsvBeallitas> &csv = std::nullopt,
                               const QString &szamla = QString());
// Identities, statuses and proposals of rows already read, for the box. A row matches a ledger row of the
// box not yet tied to a bank row with the same amount and a date at most `datumElteres` days away (a
// negative gap: no such matching).
void ImportOsztalyoz(const QSqlDatabase &db, int kassza, QList<ImportSor> &sorok);
void ImportOsztalyoz(const QSqlDatabase &db, int kassza, QList<ImportSor> &sorok, int datumElteres);
// Only the proposal of type and partner for one row (after the user changed nothing else).
void ImportJavasol(const QSqlDatabase &db, int kassza, ImportSor &sor);

// ---- The user's rules, profiles and the boxes' default types ----------------------------------

struct ImportSzabaly {
    int kulcs = 0;
    QString szoveg; // the bank text or partner contains it (letter case aside)
    int kasszatip = 0;
    int ugyfel = 0;
};
QList<ImportSzabaly> ImportSzabalyok(const QSqlDatabase &db);
// Writes the rule (a new one when kulcs is 0); refused with a message for an empty text or no type.
int ImportSzabalyMent(const QSqlDatabase &db, const ImportSzabaly &sz);
void ImportSzabalyTorol(const QSqlDatabase &db, int kulcs);

QStringList ImportProfilNevek(const QSqlDatabase &db);
std::optional<CsvBeallitas> ImportProfilBetolt(const QSqlDatabase &db, const QString &nev);
// Saves the mapping under the name (replacing one of the same name); refused for an empty name or an
// incomplete mapping.
void ImportProfilMent(const QSqlDatabase &db, const QString &nev, const CsvBeallitas &b);

struct ImportAlapTipus {
    int kiadas = 0;  // for rows that leave the account
    int bevetel = 0; // for rows that arrive
};
ImportAlapTipus ImportAlapTipusok(const QSqlDatabase &db, int kassza);
void ImportAlapTipusMent(const QSqlDatabase &db, int kassza, const ImportAlapTipus &t);

// ---- Import and its undo ----------------------------------------------------------------------

// Every row of a statement counted once. After a preview: the rows by status. After an import: "új" the
// rows written as new ledger rows, "átvezetés párja" the other sides of transfers (linked when ticked),
// "már a könyvben" the rows tied to a ledger row already there, "kihagyva" the rows left unticked.
struct ImportEredmeny {
    int bankimport = 0; // key of the import's record; 0 when nothing was written
    int uj = 0;
    int marVolt = 0;
    int atvezetesPar = 0; // the other side of a transfer already in the book
    int hibas = 0;
    int konyvben = 0;
    int kihagyva = 0; // rows left unticked, and entries of the file left out (pending, information, trades)
};
// "N új, M már importálva, L már a könyvben, P átvezetés párja, K hibás, S kihagyva": the one summary of
// the window and the command line.
QString ImportOsszegzes(const ImportEredmeny &r);
// The preview's rows counted by status ("korábban kihagyva" as skipped).
ImportEredmeny ImportElonezetSzamok(const ImportElonezet &e);

// The ticked rows of a preview: how many, and their income and expense.
struct ImportKijeloles {
    int db = 0;
    double bevetel = 0;
    double kiadas = 0;
};
ImportKijeloles ImportKijeloltek(const ImportElonezet &e);

// Whether the row can be ticked for import: a new row, the other side of a transfer, a row skipped
// before, or one already in the book (ticked, it is written as a new row after all).
bool ImportJelolheto(const ImportSor &s);
// Select all (every row that can be imported, the rows already in the book left as they are), none,
// or the other way round (every row that can be ticked).
enum class ImportJeloles { Mind, Semmi, Fordit };
void ImportJelol(ImportElonezet &e, ImportJeloles j);

// Whether the cash type's direction agrees with the amount (a type without a direction agrees with any).
bool ImportIranyEgyezik(const QSqlDatabase &db, int kasszatip, double osszeg);
// Writes the ticked rows in one transaction through the posting routine, each chain recomputed once,
// and records the import. Throws AdatbazisHiba (nothing written) on refusal.
ImportEredmeny ImportIr(const QSqlDatabase &db, const ImportElonezet &e,
                        const QString &felhasznalo = QString());

// Reads, classifies and writes the file a portion at a time inside one transaction, without a preview
// (the command line): what the preview would tick is written, with the same identities, statuses and
// proposals. Throws AdatbazisHiba (nothing written) when the file cannot be read or the write is refused.
ImportEredmeny ImportFolyam(const QSqlDatabase &db, int kassza, const QString &fajl,
                            const std::optional<CsvBeallitas> &csv = std::nullopt,
                            const QString &felhasznalo = QString(), const QString &szamla = QString());

struct ImportNaplo {
    int kulcs = 0;
    QString fajl;
    QDateTime idopont;
    int kassza = 0;
    QString kasszaNev;
    int uj = 0, marVolt = 0, hibas = 0;
};
QList<ImportNaplo> Importok(const QSqlDatabase &db);

// Removes exactly the import's rows in one transaction. Refused, with the reason, when one of them was
// edited since; returns the reason (empty on success). Database errors are thrown.
QString ImportVisszavon(const QSqlDatabase &db, int bankimport);

// The right needed to import ("aBankImport" in the rights table).
extern const QString ImportParancs;

// The command line "--import FILE --adat DIR --kassza NAME [--profil NAME] [--szamla ID]": imports
// without a window, prints the summary (ImportOsszegzes). Exit code 0 done, 1 nothing imported because
// of an error (a file of several accounts without --szamla among them), 2 bad command line.
bool ParancssoriImportKell(const QStringList &argumentumok);
int ParancssoriImport(const QStringList &argumentumok, QTextStream &ki, QTextStream &hiba);
