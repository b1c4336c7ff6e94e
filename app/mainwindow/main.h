#pragma once
// The main window: the hub every other window is opened from, with the ledger of the current cash box.
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSqlDatabase>
#include <QTimer>
#include <QDate>
#include <functional>
#include <optional>
#include <utility>

#include "core/jogosultsag.h" // the one rights check, for the windows that post ledger rows
#include "app/foundation/konfig.h"
#include "app/foundation/logo.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class QActionGroup;
class Fokonyv;
class TkAdatModell;

class Tfrm_Main : public QMainWindow {
    Q_OBJECT
public:
    struct Inditas {
        AdatbazisValaszto valaszto; // empty: the database choice dialog
        bool ablakokNelkul = false; // tests: no splash window, no timers
    };
    explicit Tfrm_Main(QWidget *szulo = nullptr);
    explicit Tfrm_Main(const Inditas &inditas, QWidget *szulo = nullptr);
    ~Tfrm_Main() override;

    bool IndulasiHiba() const { return m_indulasiHiba; }
    bool BelepesElmaradt() const { return m_belepesElmaradt; } // the login window was left without OK
    QSqlDatabase Adatbazis() const;
    Fokonyv *Fokonyvek() const { return m_fokonyv; }
    QTableView *Racs() const { return m_racs; }
    QLineEdit *Keresomezo() const { return m_kereso; }
    QAction *Akcio(const QString &nev) const; // by action name, e.g. "aUj"
    QLabel *StatuszPanel(int i) const { return m_statusz.value(i); }
    QLabel *SzuroSor() const { return m_szuroSor; }
    QTimer *Timer1() const { return m_timer1; }
    QTimer *Timer2() const { return m_timer2; }
    QTimer *TimerHirek() const { return m_timerHirek; }

    // Recomputes the balance chain of the cash box, reopens the ledger and selects the row.
    void EgyenlegSzamol(int kassza, qint64 kulcs);
    // Undoes (redoes) the last ledger action and reopens the ledger on a sensible row.
    void VisszavonasFuttat(bool ujra);
    // The undo and redo commands: enabled when there is an action, named in their captions.
    void VisszavonasFrissit();
    // The keys of the rows selected in the grid, in grid order.
    QList<qint64> KijeloltKulcsok() const;
    // Makes the grid's row current and the only one selected.
    void RacsSorra(int sor, int oszlop);
    // After a window that posts ledger rows closed: reopens the ledger on the row it posted last
    // (its key, or -1 to stay on the current row).
    void PostolasUtan(int kulcs);
    void KasszaValt(int kulcs, const QString &nev);
    void BetuMeretValt(int lepes);
    void BetuAkciokFrissit();
    void Archival(); // aArchiv
    void ArchivalJelszoval(bool jelszoval); // aArchivJelszoval (true): the archive protected with a password
    // Closes the open book and opens the data folder `mappa` in its place (its login, its cash box).
    // The new book is tried first: when it cannot be opened, or its login is not given, the open one
    // stays. False then.
    bool AdatbazisValt(const QString &mappa, const QString &nev);
    static QString ArchivFajlNev(const QDate &nap);

    static const QString KapcsolatNev; // the database connection of the running application

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Letrehoz();
    // `jelszo`: the server's password when one was already given for the book (else asked if needed).
    bool AdatbazisNyit(const QString &jelszo = QString());
    void BeallitOlvas();
    void FeluletEpit();
    void MenukEpit();
    void AkciokEpit();
    void RacsOszlopSzelesseg();
    void StatuszFrissit();
    void RekordStatusz();
    // A command; the rights it needs come from the rights table (JogTabla) by its name.
    QAction *Uj(const QString &nev, const QString &felirat, const QKeySequence &bill, const QString &ikon,
                std::function<void()> tett, bool kesz = true);
    void SzuresIdoszakKer();
    void TorzsadatUtan(); // after a master list window closed

    Inditas m_inditas;
    bool m_indulasiHiba = false;
    bool m_belepesElmaradt = false;
    bool m_mutatva = false;
    bool m_racsKotve = false; // the grid's and the search box's own handlers are connected
    Fokonyv *m_fokonyv = nullptr;
    TkAdatModell *m_modell = nullptr;
    QTableView *m_racs = nullptr;
    QLineEdit *m_kereso = nullptr;
    QLabel *m_kasszaCim = nullptr;
    QLabel *m_szuroSor = nullptr; // the active filters above the grid
    QLabel *m_bevetel = nullptr;
    QLabel *m_kiadas = nullptr;
    QLabel *m_kulon = nullptr; // transfers and loans
    QPlainTextEdit *m_sorSzoveg = nullptr;
    QList<QLabel *> m_statusz;
    // The budget warning: the cash type and date of the posting that went over its month's plan; it is
    // checked again after every change (also an undo) and cleared once the month is within the plan.
    std::optional<std::pair<int, QDate>> m_keretFigyelt;
    void KeretJelzes(int kulcs);
    void KeretJelzesFrissit();
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    QTimer *m_timerHirek = nullptr;
    QTimer m_keresoVar;                         // the search of a large ledger after a pause in typing
    static constexpr int NagyFokonyv = 20000;   // rows shown from which the search waits
    static constexpr int KeresoVarakozas = 250; // ms
    QActionGroup *m_szuresCsoport = nullptr;
    std::pair<int, int> m_kulsoGorgetes; // the grid's scroll position before another computer's rows
};

// The splash window: a picture that fades out after a second.
class Tfrm_Logo : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Logo(QWidget *szulo = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer m_var;
    QTimer m_halvanyit;
    int m_atlatszosag = 255;
};

// The about box.
class Tfrm_Nevjegy : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Nevjegy(QWidget *szulo = nullptr);
};

// The least width of the ledger's date column: a whole date in the grid's font, with its margins.
int DatumOszlopMin(const QWidget *racs);

// The main window at the first start: centred on the work area, 80% of its width and height.
QRect FoAblakKezdoHely(const QRect &munkaTerulet);

