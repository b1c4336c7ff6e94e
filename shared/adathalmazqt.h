#pragma once
// The dataset layer's engine for a connection that is not SQLite (a book on a PostgreSQL server): the
// same paging, a page of rows with LIMIT/OFFSET at a time, each statement in one round trip on the
// connection's libpq handle (PgFuttat). The SQLite engine (adathalmaz.cpp) stays on the raw statements.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A value of Qt's driver the way the SQLite engine gives it: integers as qlonglong, dates as ISO text,
// NULL as a null text.
QVariant TkQtErtek(const QVariant &v);

// Runs the statement forward-only in the connection's dialect (MotorSql), binding the parameters it
// names (":name") from `sajat`, else `param` (NULL when neither has it); throws AdatbazisHiba.
QSqlQuery TkQtFuttat(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &param,
                     const QHash<QString, QVariant> &sajat = {});

class TkQtLapozo {
public:
    TkQtLapozo(const QSqlDatabase &db, const QString &sql) : m_db(db), m_sql(sql) {}

    // Runs the statement: its field names, its first page (at most `lapMeret` rows) and its row count.
    // When the first page does not hold every row, the count also sums the fields `osszegzett` (names
    // of the result's fields) into `osszegek` (by lower-case name; a double, or a null text for no
    // value); otherwise `osszegek` is left empty, for the caller to sum the page.
    void Nyit(const QHash<QString, QVariant> &param, int lapMeret, QStringList *mezok, int *darab,
              QVector<QVector<QVariant>> *elso, const QStringList &osszegzett = {},
              QHash<QString, QVariant> *osszegek = nullptr) const;
    // `db` rows from row `tol` on.
    QVector<QVector<QVariant>> Lap(qint64 tol, int db, const QHash<QString, QVariant> &param) const;
    // The number of the first row whose field equals the value; -1 when none.
    int Keres(const QString &mezo, const QVariant &ertek, const QHash<QString, QVariant> &param) const;

private:
    QSqlDatabase m_db;
    QString m_sql;
};
