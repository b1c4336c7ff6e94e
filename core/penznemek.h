#pragma once
// Amounts of different currencies never add up. The reports over every cash box group their rows by
// the currency of the row's cash box, the main currency first and then the others by code, and total
// each currency apart; transfers between the boxes are neither income nor expense there.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The currency of the cash box joined under `kasszaAlias`, in capitals; "HUF" when the box has none.
QString PenznemKif(const QString &kasszaAlias = QStringLiteral("kassza"));
// Order terms putting the main currency (the named value :fopenznem) first, then the others by code.
QString PenznemSorrend(const QString &kasszaAlias = QStringLiteral("kassza"));

struct PenznemMozgas {
    QString penznem;
    int tizedes = 0;    // the most decimals any of its boxes has
    double bevetel = 0; // income
    double kiadas = 0;  // expense (zero or negative)
};

// Income and expense of every cash box dated `tol` to `ig` per currency, the main currency `fo` first,
// transfers and loans left out (core/penzmozgas). `valtozat` 1: rows of income types only, 2: of expense types only, 0: every row.
// A currency without rows in the range is not listed.
QList<PenznemMozgas> PenznemMozgasok(const QSqlDatabase &db, int valtozat, const QDate &tol, const QDate &ig,
                                     const QString &fo);

// The period summary of every cash box: one row per currency and period ("yyyymm", :pido1 to :pido2),
// fields penznem, penznem_cim ("Pénznem: EUR"), tizedes, idoszak, osszeg (the change of the boxes),
// bevetel and kiadas (income and spending, core/penzmozgas) and kulon (the transfers and loans); the main currency (:fopenznem) first, each currency's periods in order.
QStringList IdoszakPenznemenkentSql();
