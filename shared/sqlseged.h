#pragma once
// Scalar SQL through the scratch query of the open database. Errors are thrown as AdatbazisHiba
// so that they reach the caller or the application's error handler.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct pg_conn;
using PGconn = pg_conn;

class AdatbazisHiba : public std::runtime_error {
public:
    explicit AdatbazisHiba(const QString &uzenet);
    QString Uzenet() const;
};

// A write the database refused for a reason other than the input (another copy of the program holds
// the lock too long, the disk is full, the database is read-only, a disk error): the Hungarian message,
// with the engine's text on a second line. Empty when the engine's text is none of these.
QString AdatbazisIrasHiba(const QString &motorSzoveg);
// The message of a refused save: AdatbazisIrasHiba's when it has one, otherwise
// "Hiányos, vagy hibás adatmegadás" with the engine's text on a second line.
QString MentesiHibaSzoveg(const QString &motorSzoveg);

// "A kapcsolat az adatbázis-kiszolgálóval megszakadt...": a statement failed because the connection to
// the server was lost; the transaction it was in is gone with it, so nothing of it was written.
extern const QString KapcsolatMegszakadtUzenet;
// The text of a statement's failure on the connection: the engine's, or, when the server connection is
// lost, KapcsolatMegszakadtUzenet with the engine's text on a second line.
QString UtasitasHiba(const QSqlDatabase &db, const QString &motorSzoveg);

// The connection's engine: SQLite (the data folder) or another one (a server).
bool SqliteKapcsolat(const QSqlDatabase &db);
// The statement in the connection's dialect: on a server the Hungarian order ("COLLATE HU", the
// application's SQLite collation) is the server's ICU collation, and a case-blind equality
// ("a = ? COLLATE NOCASE") compares lower(a) with lower(?).
QString MotorSql(const QSqlDatabase &db, const QString &sql);

// The statement's orderings with NULLs where SQLite puts them (first when ascending, last when
// descending): "NULLS FIRST"/"NULLS LAST" after every ORDER BY term that does not say. For the passes
// that read every row (reports, exports), so a server book gives the folder's order; the paged ledger
// keeps its own order, which the server's indexes serve.
QString SqliteNullSorrend(const QString &sql);

// The statement without its outermost ORDER BY (for counting or summing its rows, which needs no order);
// unchanged when it has none, or when a LIMIT, OFFSET, FETCH or FOR after it depends on the order.
QString RendezesNelkul(const QString &sql);

// The connection the scalar routines run on (the main window sets it once the database is open).
void ScratchAdatbazisBeallit(const QSqlDatabase &db);
QSqlDatabase ScratchAdatbazis();

// Prepares the statement on the connection, binds the values in order and runs it; throws on failure.
QSqlQuery SqlFuttat(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek = {});

// Whether a bound value goes to SQL as NULL, the way Qt's drivers bind it: also a null text and an
// invalid date, time or date-time.
bool UresKotes(const QVariant &v);

// On an open server connection: the statement (in its dialect, MotorSql) runs on the connection's own
// libpq handle in one round trip (PQexecParams; Qt's driver would PREPARE, EXECUTE and DEALLOCATE), the
// values bound as text: the "?" marks take `ertekek` in order, the ":name" marks what `nevvel` gives
// for the name (NULL without it). The rows are all read at once and come back forward-only, typed as Qt's
// driver types them; a failure leaves the query inactive with Qt's error in lastError(). nullopt when
// the connection is not an open server one.
std::optional<QSqlQuery> PgFuttat(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek,
                                  const std::function<QVariant(const QString &)> &nevvel = {});

void SqlVegrehajt(const QString &utasitas);
int SqlEgesz(const QString &lekerdezes, int alap);
double SqlSzam(const QString &lekerdezes, double alap);
QString SqlSzoveg(const QString &lekerdezes, const QString &alap);
// Every row's field `mezo` as display text (null gives empty text).
QStringList SqlOszlop(const QString &lekerdezes, const QString &mezo);
// The connection's raw SQLite handle; throws AdatbazisHiba when the connection is not an open SQLite one.
sqlite3 *SqliteKezelo(const QSqlDatabase &db);
// The connection's libpq handle; null when it is not a server connection.
PGconn *PgKezelo(const QSqlDatabase &db);
// True when the connection to the server is lost (libpq reports it broken, e.g. after the server ended
// the session); false for a folder.
bool KapcsolatMegszakadt(const QSqlDatabase &db);
