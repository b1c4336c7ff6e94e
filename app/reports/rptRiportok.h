#pragma once
// The printed reports. Each one is a short description of its layout plus its SQL (the ...Feladat
// builders, which a test renders without any window), and a routine that asks the output and acts on it.
#include <QDate>
#include <QString>
#include <QStringList>

#include "rptKimenet.h"

class QTableView;
class TkAdatModell;

// Cash history ("Kasszatörténet"): the ledger as the view shows it: its statement (filter, search and
// order included) and its cash box.
// `param`: the ledger query's bound values (its search words), names with or without ':'; `szures`: the
// active filters in words, printed under the title ("Szűrés: ...") when not empty.
RiportFeladat KasszaTortenetFeladat(const QStringList &fokonyvSql, int kassza, const QString &kasszaNev,
                                    const QHash<QString, QVariant> &param = {}, const QString &szures = {});
void KasszaTortenetNyomtat(const QStringList &fokonyvSql, int kassza, const QString &kasszaNev,
                           const QHash<QString, QVariant> &param = {}, const QString &szures = {});

// Period movements: variant 0 all, 1 income, 2 expense; cash box -1: every cash box, grouped and totalled
// per currency (the main currency first), without the transfers between the boxes.
RiportFeladat PenzmozgasFeladat(int valtozat, int kassza, const QString &kasszaNev, const QDate &tol,
                                const QDate &ig);
// The routines take the current cash box's name from the settings record.
void PenzmozgasNyomtat(int valtozat, int kassza, const QDate &tol, const QDate &ig);

// Period summary of a cash box: one line per period "yyyymm" in the range; cash box -1: every cash box,
// one group per currency (the main currency first) without the transfers between the boxes.
RiportFeladat IdoszakOsszesitoFeladat(const QString &tol, const QString &ig, int kassza,
                                      const QString &kasszaNev);
void IdoszakOsszesitoNyomtat(const QString &tol, const QString &ig, int kassza);

// Items of a cash box grouped by partner (partner -1: all) or by cash type (type -1: all).
RiportFeladat UgyfelTetelFeladat(int ugyfel, int kassza, const QDate &tol, const QDate &ig);
void UgyfelTetelNyomtat(int ugyfel, const QDate &tol, const QDate &ig); // the current cash box
RiportFeladat TipusTetelFeladat(int tipus, int kassza, const QDate &tol, const QDate &ig);
void TipusTetelNyomtat(int tipus, int kassza, const QDate &tol, const QDate &ig);

// What a list window's grid shows: its columns in proportion to their widths on screen, its rows in
// their order, with the total of one field when sumField is given.
RiportFeladat RacsFeladat(QTableView *racs, bool allo, const QString &cim, int betuMeret,
                          const QString &osszegMezo, const QString &alcim);
void RacsNyomtat(QTableView *racs, bool azonnal, bool allo, const QString &cim, int betuMeret,
                 const QString &osszegMezo = QString(), const QString &alcim = QString());
// Columns of the grid listing: widths on screen and the grid's width -> left edges and widths on a band.
QList<std::pair<int, int>> RacsOszlopok(const QList<int> &szelessegek, int racsSzelesseg, bool allo);

// The partner list with contacts and debts.
RiportFeladat UgyfelListaFeladat();
void UgyfelListaNyomtat();

// The budget ("Költségkeret"): plan, actual, remainder and share spent per cash type, for a month
// ("yyyymm") or a year ("yyyy"); totals of the plans and the actuals.
RiportFeladat KoltsegkeretFeladat(const QString &idoszak, bool bevetelekkel = false);
void KoltsegkeretNyomtat(const QString &idoszak, bool bevetelekkel = false);
