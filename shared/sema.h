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
// "I" in it), the index folds letter case itself. A fourth column holds the row's cash box as "#<key>#". The search uses it to narrow the rows down and
// still checks the words on the rows it names, so the index only has to name every row that matches.
inline constexpr const char *KeresoIndexTabla = "tallerkert_kereso";
// The index table and its triggers, for a database that has neither.
QStringList KeresoIndexSql();
// Fills the (empty, just created) index from the ledger and merges it into one segment.
QStringList KeresoIndexToltSql();
// Drops the index and its triggers; the ledger is untouched.
QStringList KeresoIndexEldobSql();
// Whether a schema element (sqlite_master's type, name and sql) is the search index's own: the table,
// the engine's tables beside it, or one of the triggers exactly as KeresoIndexSql makes it.
bool KeresoIndexEleme(const QString &tipus, const QString &nev, const QString &sql);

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
