#pragma once
// What the master data windows decide, without a window: the partner list's query and its search and
// sort lines, positioning on a typed prefix, reference counts before deleting, the postcode lookup,
// colour and number conversions.
#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

class TkLekerdezes;

// ---- Deleting ------------------------------------------------------------------------------

// A table and a field in it that refers to a master row.
using Hivatkozas = std::pair<QString, QString>;
// How many rows of the given tables refer to the key.
int HivatkozasSzam(const QList<Hivatkozas> &helyek, int kulcs);
int KasszaTipHivatkozas(int kulcs); // ledger rows and fixed items
int KasszaHivatkozas(int kulcs);    // ledger rows
int UgyfelHivatkozas(int kulcs);    // ledger rows, fixed items, cheque types, loans
// The question asked before deleting a row that `hivatkozas` rows still use (0: the plain question).
QString TorlesKerdes(int hivatkozas);
inline const QString TorlesCim = QStringLiteral("Megerősítés");

// ---- Searching -----------------------------------------------------------------------------

// The row number (from 0, in the dataset's order) of the first row whose field begins with `eleje`,
// ignoring letter case (accented letters too); -1 when none does. An empty text gives the first row.
// Numbers are compared by their text. The dataset's statement must not need parameters.
int ElejeKeres(const TkLekerdezes &adat, const QString &mezo, const QString &eleje);

// A key typed in a list grid starts a search when its lower-case form is a digit, a letter a-z or a
// Hungarian accented letter: returns that lower-case character, or a null QChar.
QChar KeresoBetu(const QString &szoveg);

// ---- Cash types ----------------------------------------------------------------------------

// The table filter of a sign: "szorzo=-1", "szorzo=1"; empty for 0.
QString SzorzoSzuro(int szorzo);
inline constexpr int AblakHatterSzin = -16777211; // 0xFF000005: the system window colour
int QColorbolSzin(const QColor &szin);            // 0x00BBGGRR

// ---- Partners ------------------------------------------------------------------------------

inline const QString UgyfelKeresoMezok = QStringLiteral("ugyfel_nev;kapcsolat;telefon;emil");
// The partner list query, line by line; its WHERE and ORDER BY lines are rewritten in place.
QStringList UgyfelListaSql();
// The address in one text: "1111 Budapest, Fő utca 1." (missing parts are left out with their separator).
QString UgyfelCimKifejezes();
// The ORDER BY list for a sort field: text fields in Hungarian order.
QString UgyfelRendezes(const QString &mezo);
// Rewrites the WHERE line for a search text (all partners for an empty text).
void UgyfelKeresesBeallit(TkLekerdezes &qry, const QString &keresett);
// The town of a postcode from table irsz; empty when the postcode is not listed.
QString IrszVaros(const QString &irsz);

// ---- Where the pickers start -----------------------------------------------------------------

// The commands that choose a cash type for the rows they post. Each is known by the rows it wrote:
// "Csekk befizetés" rows are the slip payments', "Kölcsön: ..." the new loans', "Törlesztés: ..." the
// repayments' (also "Megad"), every other row the ledger's own "Új".
enum class TipusParancs { UjTetel, CsekkBefizetes, Kolcsonad, Torlesztes };

// The cash type the command's picker starts on, among the types the picker lists (szuro: 0 all, 1 income
// types, -1 expense types): the type of the newest ledger row (by key) the command wrote with such a
// type; without one `tartalek` when it is listed, then for the slip payment the type named "Csekk
// befizetés"; -1 (the list's first row) when none of these is.
int KezdoTipus(const QSqlDatabase &db, TipusParancs parancs, int szuro, int tartalek = -1);

// The partner picker's starting row for a new ledger row of the cash type: the partner of the newest row
// of that type; 0 ("Ügyfél nélkül") when that row has none or its partner is gone; -1 (the list's first
// row) when the type has no row yet.
int KezdoUgyfel(const QSqlDatabase &db, int kasszatip);

// The cash box a posting goes to without asking: the only one when there is exactly one (its key and
// name), else nothing.
std::optional<std::pair<int, QString>> EgyetlenKassza(const QSqlDatabase &db);

// ---- Names by key ------------------------------------------------------------------------

// Key and name of every row of a master table (kasszatip, ugyfel, ...: key field `tabla`, name
// field `tabla`_nev), in key order.
QList<std::pair<int, QString>> KulcsNevek(const QString &tabla);

// ---- Numbers -------------------------------------------------------------------------------

// A number typed in an edit, read by SzamOlvas; an integer field takes whole numbers only. False and
// *hiba (the user's message) when the text is not such a number.
bool SzamErtelmez(const QString &szoveg, bool egesz, QVariant *ertek, QString *hiba = nullptr);
// A field value as the edit shows it: grouped by three, as many decimals as needed (SzamSzerkesztve).
QString SzamSzoveg(const QVariant &ertek);

// An amount in a list: the ledger's format "### ### ##0" with `tizedes` decimals; -1: none for a whole
// number, else two. Empty for null.
QString ListaOsszeg(const QVariant &ertek, int tizedes = -1);

// "### ### ##0": rounded to a whole number, digits grouped by three with spaces ("-1 235").
QString EgeszOsszeg(double ertek);
