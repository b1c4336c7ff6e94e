#pragma once
// Running the administrator's own SQL: what a text is (a table to open, a query, or a series of
// statements), and the series run in one transaction, whole or not at all.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct sqlite3;

enum class SqlSzovegFajta { Tabla, Lekerdezes, Sorozat };

// By the trimmed text's beginning, in any letter case: "TABLE", "SELECT", anything else.
SqlSzovegFajta SqlSzovegFajtaja(const QString &szoveg);
// The table named by the first line, "TABLE:kassza" -> "kassza" (trimmed).
QString SqlTablaNev(const QString &szoveg);
// The query text to open: trimmed, without the closing ';'s.
QString SqlLekerdezesSzoveg(const QString &szoveg);

// A statement of a series that ran: its text and the rows it changed (-1 for one that only reads).
struct SqlFutottUtasitas {
    QString szoveg;
    int valtozott = -1;
};

struct SqlSorozatEredmeny {
    bool ok = true;
    int utasitasok = 0;              // statements run (all of them on success)
    int hibasSor = 0;                // the failing statement's first line in the text, from 1
    QString hibasUtasitas;           // its text
    QString hiba;                    // the engine's message
    bool fokonyvIrva = false;        // the series wrote the ledger table
    QList<SqlFutottUtasitas> futott; // every statement that ran, in order (empty after a failure)
};

// Runs the statements on a connection of their own to the book `db` is connected to, opened for the series
// and closed after it, so nothing the series creates, sets or attaches reaches the connection the
// program posts through. The statements run one after the other (each one's changed rows counted); SQLite itself splits them, so a
// ';' inside a string literal belongs to its statement and a last statement without ';' runs too. The series
// is one transaction: a failing statement rolls back every earlier one. A series that writes the ledger also
// puts the ledger's derived fields and every cash box's running balances right before it commits. Statements
// that end or open a transaction are refused, and so is whatever would change the connection beyond the
// series: pragmas that set something, anything in the temporary schema however it is named, triggers at
// all, ATTACH, VACUUM, load_extension and fts3_tokenizer; and so is every write, drop or rename of the search
// index's tables and triggers. A series that leaves an amount of the ledger or a cash box's opening
// amount that is not a number within the amount limit is rolled back, naming the row. `halad` is told after
// each statement (statements done, statements in the text).
SqlSorozatEredmeny SqlSorozatFuttat(const QSqlDatabase &db, const QString &szoveg,
                                    const std::function<void(int kesz, int osszes)> &halad = {});
// The number of complete statements the text holds (the last one may lack its ';').
int SqlUtasitasSzam(const QString &szoveg);

// What the series' message says: "SQL futtatás kész." and every statement that ran, with the rows each
// one changed.
QString SqlSorozatUzenet(const SqlSorozatEredmeny &e);

// While it lives, the same limits hold on the connection for a query the window opens (on a server book:
// its transactions are read-only).
class SqlKorlat {
public:
    explicit SqlKorlat(const QSqlDatabase &db);
    ~SqlKorlat();
    SqlKorlat(const SqlKorlat &) = delete;
    SqlKorlat &operator=(const SqlKorlat &) = delete;
    QString Tiltott() const; // what was refused, empty when nothing

private:
    sqlite3 *m_h = nullptr;
    void *m_figyelo;
    QSqlDatabase m_szerver; // a server book's connection, read-only while the limit lives
};
