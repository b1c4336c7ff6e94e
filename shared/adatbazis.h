#pragma once
// Opening a data folder's database, and creating a new, complete data folder.
#include <QSqlDatabase>
#include <QString>

// Path of the database file inside a data folder.
QString AdatbazisFajl(const QString &mappa);

// Opens the data folder's database under the given connection name: WAL journal with FULL
// synchronous commits, secure_delete on, the Unicode functions and the Hungarian collation registered.
// Returns an invalid (closed) database and sets *hiba when the folder or its database cannot be opened.
QSqlDatabase AdatbazisMegnyit(const QString &mappa, const QString &kapcsolat, QString *hiba);
void AdatbazisBezar(const QString &kapcsolat);

// Creates the folder (when missing) and a new database in it with every table, index and view,
// one row in kassza ("Tállérkert", key 1) and one row in beallit (vanbelep "N").
// Fails without touching anything when the folder already holds a database.
bool AdatMappaLetrehoz(const QString &mappa, QString *hiba);

// Runs statements in one transaction on the connection; false and *hiba on the first failure (rolled back).
bool SqlTranzakcio(const QSqlDatabase &db, const QStringList &utasitasok, QString *hiba);
