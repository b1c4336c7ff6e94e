#pragma once
// The administrator's own SQL on a book on a server (PostgreSQL), within the limits a folder's SQLite
// authorizer sets: a series is one transaction; a series that only reads runs in a read-only transaction;
// rows of the program's own tables may be written (INSERT, UPDATE, DELETE, MERGE, also inside WITH) by an
// administrator only; everything else is refused before anything runs: changes of the tables' layout
// (CREATE, ALTER, DROP, TRUNCATE...), COPY (… PROGRAM too), SET and RESET (SET ROLE too), transaction
// control, DO, CALL, GRANT, LOCK, VACUUM, SELECT … INTO, and the server's functions that reach its files,
// other sessions, large objects, lasting settings or sequences (pg_read_file, lo_import, set_config,
// pg_terminate_backend, setval, dblink, query_to_xml...). The statements are split by the server's own
// rules of strings, quoted names, dollar quotes and comments.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/sqlfuttatas.h"

// One statement of the text: its text and where it begins (a character offset).
struct SzerverUtasitas {
    QString szoveg; // as written, without the closing ';'
    QString kod;    // the same with strings and comments blanked out (for the checks)
    int hely = 0;
};
QList<SzerverUtasitas> SzerverUtasitasok(const QString &szoveg);

// What the statement would do that the free SQL window may not ("COPY", "SET", "pg_read_file()"...); empty
// when it may run. *ir: whether it writes (rows of the program's tables).
QString SzerverTiltott(const SzerverUtasitas &u, bool *ir = nullptr);

// The series on a server book, as SqlSorozatFuttat runs one on a folder (same result, same messages).
SqlSorozatEredmeny SzerverSqlSorozatFuttat(const QSqlDatabase &db, const QString &szoveg,
                                           const std::function<void(int kesz, int osszes)> &halad = {});

// "Az adatbázis írása a szabad lekérdezésben csak rendszergazdának engedélyezett."
extern const QString SzerverSqlIrasJog;
