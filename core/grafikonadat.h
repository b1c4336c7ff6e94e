#pragma once
// What the chart windows draw: one query per chart, read into plain rows that a test checks without a
// window. Periods are "yyyymm" texts, both ends of a range included; the cash boxes of the main currency
// (Beall().foPenznem) are summed, and transfers between the boxes and loans are neither income nor expense
// (core/penzmozgas).
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Income, expense and balance per period.
struct BevKiadSor {
    QString idoszak;
    double osszeg = 0;
    double bevetel = 0;
    double kiadas = 0;      // zero or negative
    double legkevesebb = 0; // lowest closing balance among the period's rows
    double legtobb = 0;     // highest closing balance
    double egyenleg = 0;    // bevetel + kiadas
};
QList<BevKiadSor> BevKiadAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2);

// One slice of a pie: a cash type or a cheque type with its sum. `szin` is the type's colour value
// (0x00BBGGRR or a system colour), null when the type has none.
struct MegoszlasSor {
    int kulcs = 0;
    QString nev;
    double ertek = 0; // as summed: expense sums are negative
    QVariant szin;
};
// szorzo 1: income by income type (`bevetel`); -1: expense by expense type (`kiadas`).
QList<MegoszlasSor> MegoszlasAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                                    int szorzo);
// Cheque payments by cheque type, paid or not.
QList<MegoszlasSor> CsekkMegoszlasAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2);

// A sum per period (cheque payments per period, the cash-flow browser).
struct IdoszakOsszeg {
    QString idoszak;
    double osszeg = 0;
    double legkevesebb = 0;
    double legtobb = 0;
};
// Cheque payments per period, in period order.
QList<IdoszakOsszeg> CsekkIdoszakAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2);

// The cash-flow browser. Directions: 0 income (`bevetel`), 1 expense (`kiadas`), 2 net (`osszeg`).
enum class PenzforgalomIrany { Bevetel = 0, Kiadas = 1, Egyenleg = 2 };
// The cash type names offered for a direction, in Hungarian order.
QStringList PenzforgalomTipusok(const QSqlDatabase &db, PenzforgalomIrany irany);
// Per period of the date range (both ends included); `tipusNev` empty: every cash type.
QList<IdoszakOsszeg> PenzforgalomAdatok(const QSqlDatabase &db, const QDate &tol, const QDate &ig,
                                        PenzforgalomIrany irany, const QString &tipusNev = {});

// The decimals the charts print amounts with: the most any cash box has ("tizedesjegy").
int GrafikonTizedes(const QSqlDatabase &db);

// The statements, for the benchmark and for a reader who wants to see them.
QString BevKiadSql();
QString MegoszlasSql();
QString CsekkMegoszlasSql();
QString CsekkIdoszakSql();
// `tipusok`: the number of cash type keys bound after the dates (0: every type).
QString PenzforgalomSql(PenzforgalomIrany irany, int tipusok = 0);
