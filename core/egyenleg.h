#pragma once
// Running balances of the ledger and the writing of ledger rows.
//
// The balance chain of a cash box: its rows in the order of (datum, tallerkert); every row's zaro is its
// nyito plus its osszeg (a missing osszeg counts as 0) and every nyito is the previous row's zaro. The
// first row's stored nyito is the chain's starting balance; when it has none, the cash box's own opening
// amount ("Nyitó összeg", kassza.nyito) is. A row that becomes the first of its box takes over the
// starting balance the box had, so adding, moving or deleting rows never changes it.
//
// Every write below that changes a row also recomputes the chains it touched, in the same transaction,
// so a user action is one commit and a chain is never left half-recomputed. Errors are thrown as
// AdatbazisHiba after the transaction was rolled back.
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "shared/sqlseged.h"

// One transaction on a connection: begun when constructed, rolled back when destroyed uncommitted.
// Inside a transaction already open on the connection it is a savepoint of that one: its commit keeps
// its writes for the outer transaction to commit, its rollback undoes only its own writes.
class Tranzakcio {
public:
    explicit Tranzakcio(const QSqlDatabase &db); // throws AdatbazisHiba when it cannot begin
    ~Tranzakcio();
    Tranzakcio(const Tranzakcio &) = delete;
    Tranzakcio &operator=(const Tranzakcio &) = delete;
    void Commit(); // throws AdatbazisHiba (and rolls back) when the commit fails

private:
    QSqlDatabase m_db;
    bool m_nyitott = false;
    QString m_mentesipont; // the savepoint's name inside an outer transaction; empty otherwise
};

// ---- The balance chain ------------------------------------------------------------------------

// Serialises the postings of several writers on a server: locks the cash boxes' rows (in key order) until
// the caller's transaction ends, so two computers posting into one box take turns and each computes its
// chain from the other's committed rows. Every posting routine below takes the locks itself. On SQLite
// nothing is done: its transaction already holds the database's one write lock.
void KasszakZarol(const QSqlDatabase &db, QList<int> kasszak);

// Recomputes the chain of cash box `kassza` inside the caller's transaction and writes only the rows
// whose nyito or zaro changes. Without `tol` the whole chain is recomputed. With `tol` (the earliest
// date whose rows changed) the rows dated before it are taken as right: the pass starts at the last of
// them, keeping its nyito, or, when there is none, at the first row from `tol` on, keeping its stored
// nyito. Returns the number of rows written.
int LancSzamol(const QSqlDatabase &db, int kassza, const QDate &tol = QDate());

// Where the chain of a cash box starts: its first row's key and stored nyito; nullopt for an empty box.
struct LancKezdet {
    qint64 kulcs = 0;
    QVariant nyito;
};
std::optional<LancKezdet> LancKezdete(const QSqlDatabase &db, int kassza);
// After rows were put into or taken out of the box directly (inside the caller's transaction), with
// `korabbi` the chain's start before: the row now first takes over that starting balance, and the
// chain is recomputed from `tol`. Returns the number of rows written.
int LancHelyreAllit(const QSqlDatabase &db, int kassza, const std::optional<LancKezdet> &korabbi,
                    const QDate &tol);

// The same in a transaction of its own: the chain is recomputed fully or left untouched, one commit.
int EgyenlegUjraszamol(const QSqlDatabase &db, int kassza, const QDate &tol = QDate());

// The cash box's number of decimals and opening amount; nullopt when there is no such cash box.
std::optional<int> KasszaTizedesjegy(const QSqlDatabase &db, int kassza);
std::optional<double> KasszaNyitoOsszeg(const QSqlDatabase &db, int kassza);

// After the cash box's opening amount was changed from `regi` (the box row already written, inside the
// caller's transaction): when the chain's starting balance came from the box (the first row's nyito is
// missing or equals `regi`), the chain moves to the new amount. Returns the number of rows written.
int KasszaNyitoValtozott(const QSqlDatabase &db, int kassza, double regi);

// ---- Ledger rows ------------------------------------------------------------------------------

// "A tételt közben máshol módosították.": the row to save was changed by someone else since it was loaded.
class TetelValtozottHiba : public AdatbazisHiba {
public:
    TetelValtozottHiba();
};

// The values of a ledger row that a writer gives; the derived fields are computed when it is written.
struct FokonyviTetel {
    int tallerkert = 0; // key; 0 for a row not yet written
    QDate datum;
    int kassza = 0;
    int kasszatip = 0;
    QString kasszatipNev; // copy of the cash type's name
    QVariant ugyfel;      // partner key; may be null
    QString ugyfelNev;    // copy of the partner's name
    double osszeg = 0;    // signed: positive income, negative expense
    QString szoveg;
};

// Split of a signed amount: bevetel is zero or positive, kiadas zero or negative, their sum the amount.
struct OsszegReszek {
    double bevetel = 0;
    double kiadas = 0;
};
OsszegReszek OsszegMegoszt(double osszeg);

// The amount with the sign of the cash type: |osszeg| for szorzo > 0, -|osszeg| for szorzo < 0.
double ElojelesOsszeg(double osszeg, int szorzo);
// The multiplier to sign an amount with: the type's szorzo (as +1 or -1), or, for a type without one
// (0), the sign the amount already has, so that saving never turns an amount into 0.
int ElojelSzorzo(int szorzo, double eddigiOsszeg);

// The cash type's szorzo (0 when it has none); nullopt when there is no such cash type.
std::optional<int> KasszaTipSzorzo(const QSqlDatabase &db, int kasszatip);

// The stored row; nullopt when there is none with that key.
std::optional<FokonyviTetel> TetelBetolt(const QSqlDatabase &db, int kulcs);

// Writes the row (a new one when tallerkert is 0) with idoszak, bevetel and kiadas derived from datum
// and osszeg, then recomputes the chains of the cash boxes it touched from the earliest changed place.
// Inside the caller's transaction; returns the row's key. A row that becomes the first of its cash box
// takes over the box's starting balance. A cash box that does not exist is refused (AdatbazisHiba).
int TetelIr(const QSqlDatabase &db, const FokonyviTetel &tetel);
// A row of a transfer (see below) stays in its cash box (AtvezetesKasszaValtasHiba otherwise), and its
// other row takes over its date and text, and its amount with the opposite sign while both boxes have
// the same currency and decimals.
// Deletes the row and recomputes its cash box's chain inside the caller's transaction (the next row
// takes over a deleted first row's starting balance); false when there is no such row (nothing is
// written then). The other row of a transfer is deleted with it.
bool TetelTorles(const QSqlDatabase &db, int kulcs);

// The same two in a transaction of their own (one commit).
int TetelMent(const QSqlDatabase &db, const FokonyviTetel &tetel);
// Saves an edited existing row only if it is still stored as it was loaded (`betoltott`, as read by
// TetelBetolt): when another user or copy of the program changed it meanwhile, TetelValtozottHiba is
// thrown and nothing is written. A row deleted meanwhile gives the usual "A tétel már nem létezik".
int TetelMent(const QSqlDatabase &db, const FokonyviTetel &tetel, const FokonyviTetel &betoltott);
bool TetelTorol(const QSqlDatabase &db, int kulcs);
// Several rows (with the other rows of their transfers) in one transaction; the number of rows given
// that were deleted (a row already gone counts none).
int TetelekTorol(const QSqlDatabase &db, const QList<qint64> &kulcsok);

// A ledger row together with the writes that belong to it (a loan, a repayment, a paid slip), in one
// transaction: the row is written and the chain of its cash box recomputed as TetelIr does, then
// `tovabbi` runs on the same connection with the row's key. Whatever throws rolls everything back;
// otherwise one commit. Returns the row's key.
int TetelMentTovabbiakkal(const QSqlDatabase &db, const FokonyviTetel &tetel,
                          const std::function<void(int kulcs)> &tovabbi);

// ---- Transfers between the household's own cash boxes ----------------------------------------
//
// A transfer is two ledger rows, minus in the box the money leaves and plus in the box it arrives in,
// whose `atvezetes` fields hold each other's key. They are written, changed and deleted together, and
// they are neither income nor expense in the reports and charts. An unlinked row is an ordinary row.

struct Atvezetes {
    int kiKulcs = 0; // the row in `honnan`; 0 for a new transfer
    int beKulcs = 0; // the row in `hova`
    QDate datum;
    int honnan = 0;
    int hova = 0;
    double osszeg = 0; // leaves `honnan`, positive
    double kapott = 0; // arrives in `hova`, positive; used only when the two boxes' money differs
    QString szoveg;
    int kasszatipKi = 0; // cash types of the two rows; 0: none
    QString kasszatipKiNev = QStringLiteral("Átvezetés");
    int kasszatipBe = 0;
    QString kasszatipBeNev = QStringLiteral("Átvezetés");
};

// "Az átvezetés tétele nem tehető át másik kasszába. ...": a transfer row given another cash box.
extern const QString AtvezetesKasszaValtasHiba;

// True when the two cash boxes differ in currency ("Pénznem", HUF when empty) or in decimals: a
// transfer between them needs the received amount as well.
bool KulonPenznem(const QSqlDatabase &db, int kassza1, int kassza2);

// Why the transfer cannot be written (same box, missing box, amount not above zero or over the
// limit, missing received amount); empty when it can.
QString AtvezetesHiba(const QSqlDatabase &db, const Atvezetes &a);

// Writes both rows (new ones, or the existing pair given by kiKulcs/beKulcs) and both chains inside
// the caller's transaction, through TetelIr's own writing; returns the key of the row in `honnan`.
// Refused input is thrown as AdatbazisHiba with AtvezetesHiba's text.
int AtvezetesIr(const QSqlDatabase &db, const Atvezetes &a);
// The same in a transaction of its own (one commit).
int AtvezetesMent(const QSqlDatabase &db, const Atvezetes &a);

// The transfer the row with the key belongs to (either row); nullopt for an ordinary row.
std::optional<Atvezetes> AtvezetesBetolt(const QSqlDatabase &db, int kulcs);
// The key of the other row of a transfer; nullopt for an ordinary row.
std::optional<int> AtvezetesPar(const QSqlDatabase &db, int kulcs);

// ---- Many rows at once -----------------------------------------------------------------------

// Writes new rows (tallerkert 0) inside the caller's transaction with the same rules as TetelIr, but
// every chain touched is recomputed once, from the earliest date written into it. Returns the keys in
// the order of the rows. A row that cannot be written (no date, amount over the limit, no such box)
// is thrown as AdatbazisHiba before anything is written.
QList<int> TetelekIr(const QSqlDatabase &db, const QList<FokonyviTetel> &tetelek);
// Rows written in several portions inside one transaction (a long bank statement read piece by piece):
// TetelekIr with a LancHalasztas leaves the chains alone and notes where each box's chain starts and its
// earliest date written; LancokBefejez then recomputes every such chain once.
struct LancHalasztas {
    QHash<int, QDate> tol;
    QHash<int, std::optional<LancKezdet>> elsok;
};
QList<int> TetelekIr(const QSqlDatabase &db, const QList<FokonyviTetel> &tetelek, LancHalasztas &halasztas);
void LancokBefejez(const QSqlDatabase &db, const LancHalasztas &halasztas);
// Deletes the rows inside the caller's transaction and recomputes each chain once; the other rows of
// transfers are not touched (the caller unlinks them first). Returns the number of rows deleted.
int TetelekTorles(const QSqlDatabase &db, const QList<int> &kulcsok);

// Links two existing ordinary rows of two cash boxes, of opposite signs, as the two rows of a
// transfer, inside the caller's transaction; refused (AdatbazisHiba) otherwise.
void AtvezetesOsszekot(const QSqlDatabase &db, int kulcs1, int kulcs2);
// Links many pairs of rows just written by the caller (TetelekIr) as the two sides of transfers, with one
// prepared statement: each pair must be two unlinked rows (AdatbazisHiba otherwise); the caller
// guarantees they are of two boxes and of opposite signs, as AtvezetesOsszekot checks.
void AtvezetesekOsszekot(const QSqlDatabase &db, const QList<std::pair<int, int>> &parok);
// Unlinks the transfer the row belongs to: both rows stay as ordinary rows.
void AtvezetesSzetbont(const QSqlDatabase &db, int kulcs);
