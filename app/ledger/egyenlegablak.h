#pragma once
// The "Egyenlegek" window: every cash box's balance now and at a chosen date, the income and expense of
// the chosen date's month (named in the headings), and the totals per currency. Enter in the date
// recomputes. A double-click on a box closes it with that box chosen.
#include <QDialog>
#include <QSqlDatabase>

#include "core/egyenlegek.h"

class QDateEdit;
class QTableWidget;

class Tfrm_Egyenlegek : public QDialog {
    Q_OBJECT
public:
    Tfrm_Egyenlegek(const QSqlDatabase &db, QWidget *szulo = nullptr);

    QTableWidget *Racs() const { return m_racs; }
    QDateEdit *Datum() const { return m_datum; }
    int ValasztottKassza() const { return m_valasztott; } // -1 until a box is double-clicked
    void Frissit();                                       // reads every balance again

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QSqlDatabase m_db;
    QDateEdit *m_datum = nullptr;
    QTableWidget *m_racs = nullptr;
    int m_valasztott = -1;
};

// Shows the window; returns the cash box double-clicked (to open in the ledger), or -1.
int EgyenlegekMutat(const QSqlDatabase &db, QWidget *szulo = nullptr);
