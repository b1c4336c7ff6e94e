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
