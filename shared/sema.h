#pragma once
// The table layout of a data folder: tables, fields in order, keys and secondary indexes.
#include <QList>
#include <QString>
#include <QStringList>

enum class MezoTipus { AutoInc, Egesz, Valos, Datum, Szoveg, Jelzo };

struct MezoDef {
    QString nev;
    MezoTipus tipus;
    int hossz = 0; // text length; 0 when unbounded
};

struct IndexDef {
    QString nev;       // name within the table, e.g. "idx_datum"
    QStringList mezok; // fields in order
    bool csokkeno = false;
};

struct TablaDef {
    QString nev;
    QString kulcs; // key field; empty for irsz
    QList<MezoDef> mezok;
    QList<IndexDef> indexek;

    const MezoDef *Mezo(const QString &nev) const;
    const IndexDef *Index(const QString &nev) const;
    QString CreateSql() const;                    // CREATE TABLE statement
    QString IndexSqlNev(const IndexDef &i) const; // name in the database file
    QString CreateIndexSql(const IndexDef &i) const;
};

// The column type of a field as the tables declare it (ALTER TABLE ... ADD uses the same).
QString MezoSqlTipus(const MezoDef &m);

inline constexpr const char *AdatbazisFajlNev = "tallerkert.sqlite";
// The monthly plans: a folder without this table is still the program's; opening it adds the table.
inline constexpr const char *KoltsegkeretTabla = "koltsegkeret";
// The tables of bank statement imports: like the plans, a folder without them is the program's too.
bool ImportTabla(const QString &nev);

// The fields of the schedules and of the minimum balance, per table: a book made before them gets them
// (empty) when it is opened, so the program reads its templates and cash boxes as they were.
const QList<std::pair<QString, QStringList>> &KesobbiMezok();

// Every table of a data folder, in creation order.
const QList<TablaDef> &Tablak();
// Table names compare case-insensitively and may carry the ".DB" suffix: "Csekk.DB" names csekk.
QString TablaNevNormalizal(const QString &nev);
const TablaDef *TablaKeres(const QString &nev);

// A secondary index is stored in the database as <table>_<index>, e.g. "tallerkert_idx_datum",
// because SQLite index names are global to a database.
QString IndexSqlNev(const QString &tabla, const QString &index);

// Extra indexes that serve the program's own queries (not part of the file's documented layout).
QStringList SegedIndexSql();

// The two views read by the partner list report.
QStringList NezetSql();

// ---- The ledger's search index -----------------------------------------------------------------
// A trigram full-text index over the three fields the ledger's search box reads (type name, partner
// name, text), kept in step with the ledger by triggers, so every writer (the program, the
// maintenance tool, the SQL window, the sqlite3 shell) keeps it right within its own transaction. It
// holds the fields with only built-in SQL applied: the dotless ı becomes i (the search box finds an
// "I" in it), the index folds letter case itself. A fourth column holds the row's cash box as "#<key>#". The
// search uses it to narrow the rows down and still checks the words on the rows it names, so the index only
// has to name every row that matches.
//
// The triggers do not write the index itself: they note the keys of the changed rows (old and new) in
// the pending table tallerkert_kereso_varo. Measured, a write of the full-text table that a statement on
// the ledger can reach costs that statement about 0.1 ms even when nothing is written (the engine's
// savepoint work), and its commit writes a new segment: more than the posting itself. So the program's
// writers (Tranzakcio's commit, KeresoIndexAtvezet) move the pending rows into the index once there are
// KeresoVaroKorlat of them, in their own transaction; another program's writes wait there for the next
// one. The search ignores what the index says of the pending rows and tests them with the word test
// instead, so it stays exact however many there are.
inline constexpr const char *KeresoIndexTabla = "tallerkert_kereso";
inline constexpr const char *KeresoVaroTabla = "tallerkert_kereso_varo";
// The pending rows moved into the index at once (measured: fewer costs more per posting, more gains
// little and leaves more rows to the word test of every search).
inline constexpr int KeresoVaroKorlat = 256;
// The index table, its pending table and the triggers on the ledger, for a database that has none of them.
QStringList KeresoIndexSql();
// Fills the (empty, just created) index from the ledger and merges it into one segment.
QStringList KeresoIndexToltSql();
// Moves the pending rows into the index: their old entries dropped, the rows that still exist written
// anew, the pending table emptied (KeresoIndexAtvezet runs it when due).
QStringList KeresoIndexAtvezetSql();
// Drops the index, its pending table and its triggers; the ledger is untouched.
QStringList KeresoIndexEldobSql();
// Whether a schema element (sqlite_master's type, name and sql) is the search index's own: the table,
// the engine's tables beside it, the pending table, or one of the triggers exactly as KeresoIndexSql
// makes it.
bool KeresoIndexEleme(const QString &tipus, const QString &nev, const QString &sql);
// Whether a schema element is one of the three triggers of the earlier form, which wrote the index
// directly (a folder made before the pending table): kept in step all the same, but searched without
// the index until the upgrade.
bool KeresoIndexKozvetlenTrigger(const QString &tipus, const QString &sql);
// An index of the earlier form turned into the present one: the direct triggers dropped, the pending
// table and the present triggers made; the index itself is kept as it is.
QStringList KeresoIndexAtalakitSql();

// Covering indexes for the charts and the period summary (every field they read, so the table itself is
// not visited). Made with new folders, by the upgrade and by the index rebuild; IF NOT EXISTS.
QStringList LefedoIndexSql();

// ---- The same layout on a PostgreSQL server --------------------------------------------------
// Text columns sort and compare with the Hungarian ICU collation of the server.
inline constexpr const char *PgRendezes = "\"hu-HU-x-icu\"";
// The column type of a field on the server.
QString PgMezoTipus(const MezoDef &m);
// A table's CREATE TABLE statement on the server.
QString PgTablaSql(const TablaDef &t);
// An index statement of the folder's layout in the server's words.
QString PgIndexSql(QString sql);
// Every table, index and view of a book on the server, in creation order. The SQLite functions have no
// counterpart there (the search reads the ledger with upper() and LIKE); the search index is a trigram
// index of the server's own (PgKeresoIndexSql).
QStringList PgSemaSql();
// The channel every write of ledger rows notifies on the server (in the writing transaction), so that an
// open ledger on another computer learns about it.
inline constexpr const char *FokonyvCsatorna = "tallerkert";
// The trigger function and the statement trigger on the ledger table that send the notification; part of
// PgSemaSql, and added to a server book made before it had them when the book is opened.
QStringList PgErtesitoSql();
// The search index of a server book: pg_trgm's GIN index over the three fields the search box reads,
// each upper-cased as the search compares it and joined by line breaks (which no search word holds),
// through an IMMUTABLE function the search names too. It only narrows the rows down: the search's word
// test still runs on the rows it names. Part of PgSemaSql; an older book gets it when opened or upgraded.
inline constexpr const char *PgKeresoIndex = "tallerkert_kereso_trgm";
inline constexpr const char *PgKeresoFuggveny = "tk_kereso";
QStringList PgKeresoIndexSql();
