#pragma once
// Running the administrator's own SQL: what a text is (a table to open, a query, or a series of
// statements), and the series run in one transaction, whole or not at all.
#include <QSqlDatabase>
#include <QString>
#include <functional>

enum class SqlSzovegFajta { Tabla, Lekerdezes, Sorozat };

// By the trimmed text's beginning, in any letter case: "TABLE", "SELECT", anything else.
SqlSzovegFajta SqlSzovegFajtaja(const QString &szoveg);
// The table named by the first line, "TABLE:kassza" -> "kassza" (trimmed).
QString SqlTablaNev(const QString &szoveg);
// The query text to open: trimmed, without the closing ';'s.
QString SqlLekerdezesSzoveg(const QString &szoveg);

struct SqlSorozatEredmeny {
    bool ok = true;
    int utasitasok = 0;       // statements run (all of them on success)
    int hibasSor = 0;         // the failing statement's first line in the text, from 1
    QString hibasUtasitas;    // its text
    QString hiba;             // the engine's message
    bool fokonyvIrva = false; // the series wrote the ledger table
};

// Runs the statements one after the other; SQLite itself splits them, so a ';' inside a string literal
// belongs to its statement and a last statement without ';' runs too. The series is one transaction:
// a failing statement rolls back every earlier one. A series that writes the ledger also puts the
// ledger's derived fields and every cash box's running balances right before it commits.
// Statements that end or open a transaction are refused. `halad` is told after each statement
// (statements done, statements in the text).
SqlSorozatEredmeny SqlSorozatFuttat(const QSqlDatabase &db, const QString &szoveg,
                                    const std::function<void(int kesz, int osszes)> &halad = {});
// The number of complete statements the text holds (the last one may lack its ';').
int SqlUtasitasSzam(const QString &szoveg);
