#pragma once
// The posting routine's statements for a book on a server (PostgreSQL through Qt's QPSQL driver): the
// few that egyenleg.cpp runs on SQLite's raw handle for speed, here through QSqlQuery.
#include <QDate>
#include <QList>
#include <QSqlDatabase>

struct FokonyviTetel;

// LancSzamol for a server's connection (same rules; the cash box is locked first).
int LancSzamolSzerver(const QSqlDatabase &db, int kassza, const QDate &tol);
// Inserts the new rows with their derived fields; their keys in order.
QList<int> SorokBeszurSzerver(const QSqlDatabase &db, const QList<FokonyviTetel> &tetelek);
// Deletes the rows by key.
void SorokTorolSzerver(const QSqlDatabase &db, const QList<int> &kulcsok);
