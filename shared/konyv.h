#pragma once
// Naming a book: a data folder (an SQLite database inside it) or a PostgreSQL database on a server,
// named by a libpq connection URI ("postgresql://user@host:port/database?sslmode=require",
// "postgresql:///database?host=/socket/folder"). The URI is parsed by libpq itself. The password is never
// kept: libpq reads ~/.pgpass (or PGPASSFILE) on its own, and a caller may pass one in (a masked prompt).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "sqlseged.h" // SqliteKapcsolat

// True when the name is a connection URI (postgresql:// or postgres://), not a folder.
bool SzerverCim(const QString &nev);

// A parsed connection URI: libpq's keywords with the values the URI gave (the password left out).
struct SzerverKonyv {
    QString host;                              // host name, address or socket folder; empty: libpq's default
    QString port;                              // empty: 5432
    QString adatbazis;                         // empty: the user's name
    QString felhasznalo;                       // empty: the login name
    QList<std::pair<QString, QString>> opciok; // sslmode, connect_timeout, application_name...
    QString jelszo;                            // only when the URI itself carries one
    // "host:port/database" for messages and lists; never the password.
    QString Megnevezes() const;
};

// Parses the URI with libpq (PQconninfoParse); nullopt and *hiba ("Hibás kiszolgáló-cím: ...") otherwise.
std::optional<SzerverKonyv> SzerverCimErtelmez(const QString &uri, QString *hiba);

// The messages of a server book that cannot be opened (each followed by details on the next line).
extern const QString SzerverNemElerheto;          // "Az adatbázis-kiszolgáló nem érhető el."
extern const QString SzerverJelszoKell;           // the server asks for a password and none was given
extern const QString SzerverHibasJelszo;          // wrong password or user name
extern const QString SzerverNincsAdatbazis;       // no database of that name on the server
extern const QString SzerverNemProgramAdatbazisa; // a database without the program's tables

// Opens the book under the connection name: a folder as AdatbazisMegnyit does, a URI through Qt's
// QPSQL driver, checking that the database holds the program's tables. `jelszo` (may be empty) is used
// instead of ~/.pgpass. Returns an invalid database and sets *hiba (a Hungarian message) on failure;
// nothing is written then.
QSqlDatabase KonyvMegnyit(const QString &nev, const QString &kapcsolat, QString *hiba,
                          const QString &jelszo = QString());

// Whether the server book has its valid search index (PgKeresoIndexSql); false for a folder.
bool PgKeresoIndexVan(const QSqlDatabase &db);

// Opens the server's database named by the URI without looking at its tables (the maintenance tool
// upgrades what an older layout lacks); an invalid database and *hiba (a Hungarian message) otherwise.
QSqlDatabase SzerverAdatbazisNyit(const QString &uri, const QString &kapcsolat, QString *hiba,
                                  const QString &jelszo = QString());

// Creates a new book: a folder as AdatMappaLetrehoz does, or, for a URI, the program's tables, indexes,
// views and first rows in the (existing, empty) database, in one transaction. Fails without writing
// anything when the database already holds any of the program's tables.
bool KonyvLetrehoz(const QString &nev, QString *hiba, const QString &jelszo = QString());

// The posting routine's transactions count themselves here (Tranzakcio): a lost connection is opened
// again only between actions, never under a transaction whose caller still counts on it.
void TranzakcioKezdodott(const QSqlDatabase &db);
void TranzakcioVegetert(const QSqlDatabase &db);
// Opens a lost server connection again with its own settings and password, listening on the channels it
// listened on before; true when the connection is usable (also when it was never lost). Refused (false,
// *hiba) while a transaction of the connection is under way or when the server cannot be reached.
bool KapcsolatHelyreallit(const QSqlDatabase &db, QString *hiba);

// True while a transaction is open on the connection (SQLite or PostgreSQL).
bool TranzakcioNyitva(const QSqlDatabase &db);

// Copies a book into a new one, every table's rows with their keys, in one transaction of the target:
// a folder or a server book into an empty server database (the layout is made in the same transaction),
// or into a new (missing or empty) folder. Nothing is left behind on failure: the server database stays
// empty, a folder made here is removed. *sorok (when given) receives the number of rows copied.
// `celJelszo` and `forrasJelszo` (may be empty) are the servers' passwords instead of ~/.pgpass. The
// source is read in one read transaction (on a server a repeatable-read one): the copy holds one
// consistent state of the book while others keep writing.
bool KonyvMasol(const QString &forras, const QString &cel, QString *hiba, qint64 *sorok = nullptr,
                const QString &celJelszo = QString(), const QString &forrasJelszo = QString());

// A copy of the book as it is into a new (missing or empty) folder, the same way as KonyvMasol, also from
// an older layout: the source is only read (nothing is added to a server book on opening), a table it lacks
// gives no rows and a field it lacks stays empty in the copy. The maintenance tool's safety copy.
bool KonyvPillanatkep(const QString &forras, const QString &celMappa, QString *hiba, qint64 *sorok = nullptr,
                      const QString &forrasJelszo = QString());
