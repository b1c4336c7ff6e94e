#pragma once
// "Költségkeret": the monthly plans per cash type against what was spent. The month grid shows "Terv",
// "Tény", "Maradék" and "Felhasználva %" per type with the totals below (over-plan rows red, rows above
// 80% amber); "Terv" is edited in place. The year grid shows the types against the twelve months.
#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTabWidget;
class QTableView;
class TkAdatModell;
class TkLekerdezes;

class Tfrm_Koltsegkeret : public QDialog {
    Q_OBJECT
public:
    Tfrm_Koltsegkeret(const QSqlDatabase &db, const QDate &nap, QWidget *szulo = nullptr);

    QString Idoszak() const; // the chosen month, "yyyymm"
    int Ev() const;
    void IdoszakBeallit(int ev, int ho);
    void Frissit(); // reads both views again, staying on the same row

    // Sets the plan of the month grid's row from the typed text through the number reader; an empty
    // text clears it. False (after the message) when the text is refused; nothing is written then.
    bool TervBeir(int sor, const QString &szoveg);
    void MindenHonapra(); // the current row's plan for every month of the year, asked
    void Masol();         // "Másolás az előző évből"
    void Nyomtat();       // the report of the month or, on the year page, of the year
    void Grafikon();
    void Excelbe();
    void Html();

    // The ledger period ("yyyy.MM") chosen by a double click; empty when none.
    QString Valasztott() const { return m_valasztott; }
    int ValasztottTipus() const { return m_valasztottTipus; } // the double-clicked row's cash type

    QTableView *HonapRacs() const { return m_honapRacs; }
    QTableView *EvRacs() const { return m_evRacs; }
    TkLekerdezes *HonapAdat() const { return m_honap; }
    TkLekerdezes *EvAdat() const { return m_ev; }
    QLabel *Osszesen() const { return m_osszesen; }
    QTabWidget *Lapok() const { return m_lapok; }
    QCheckBox *Bevetelek() const { return m_bevetelek; }

private:
    bool EvLapon() const;
    int AktualisTipus() const;
    void Megnyit(int ho); // double click: the ledger on that month

    QSqlDatabase m_db;
    QSpinBox *m_evMezo = nullptr;
    QComboBox *m_hoMezo = nullptr;
    QCheckBox *m_bevetelek = nullptr;
    QTabWidget *m_lapok = nullptr;
    QTableView *m_honapRacs = nullptr;
    QTableView *m_evRacs = nullptr;
    TkLekerdezes *m_honap = nullptr;
    TkLekerdezes *m_ev = nullptr;
    TkAdatModell *m_honapModell = nullptr;
    TkAdatModell *m_evModell = nullptr;
    QLabel *m_osszesen = nullptr;
    QString m_valasztott;
    int m_valasztottTipus = -1;
};

// Shows the window modally on today's month; the ledger period chosen by a double click ("yyyy.MM"),
// or empty.
QString KoltsegkeretMutat(QWidget *szulo = nullptr, int *tipus = nullptr);
