#pragma once
// "Esedékes tételek": the list of what is due (scheduled fixed items, slips, loans) with "Könyvel",
// "Kihagy", "Elhalaszt" and "Mind könyvel", over the rules of core/esedekes; and the watch that shows it
// at start and once a day while the program is open, with the forecast's warnings.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <functional>

#include "core/esedekes.h"

class QLabel;
class QTableWidget;
class QPushButton;

class Tfrm_Esedekes : public QDialog {
    Q_OBJECT
public:
    // `automatikus`: what was posted automatically just before, listed above the table.
    Tfrm_Esedekes(const QSqlDatabase &db, const EsedekesEredmeny &automatikus, QWidget *szulo = nullptr);
    QTableWidget *Racs() const { return m_racs; }
    QLabel *AutomatikusFelirat() const { return m_auto; }
    const QList<EsedekesTetel> &Tetelek() const { return m_tetelek; }
    // Carries out the action on the rows (all rows when `sorok` is empty and `mind` is set).
    void Vegrehajt(EsedekesMuvelet muvelet, bool mind = false);
    void Frissit();

private:
    QSqlDatabase m_db;
    QList<EsedekesTetel> m_tetelek;
    // Slips and loans skipped: they stay unpaid, so only this list leaves them out.
    QSet<std::pair<int, int>> m_kihagyott;
    QTableWidget *m_racs;
    QLabel *m_auto;
};

// At start (and on a new day): posts the automatic items, then shows the list when anything is due or
// was posted, and the forecast's warnings.
void EsedekesEllenoriz(const QSqlDatabase &db, QWidget *szulo);
// Opens the list on demand (menu), even when nothing is due.
void EsedekesMutat(const QSqlDatabase &db, QWidget *szulo);
// Wires the look at start (after `kesleltetes` ms) and once a day while `szulo` lives; `db` gives the
// open book (invalid: nothing to do), `utana` runs after each look (the ledger shows the new rows).
void EsedekesFigyeles(QWidget *szulo, std::function<QSqlDatabase()> db, std::function<void()> utana,
                      int kesleltetes = 2000);
