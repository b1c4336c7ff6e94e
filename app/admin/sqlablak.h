#pragma once
// The free SQL window: an SQL editor, and a result page that shows a query's rows (paged, so a million
// rows open at once) or one table for editing in place.
#include <QDialog>
#include <QSqlDatabase>
#include <memory>

#include "shared/adathalmaz.h"

class QAction;
class QProgressBar;
class QTabWidget;
class QTableView;
class QsciScintilla;

class Tfrm_SQL : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SQL(const QSqlDatabase &db, QWidget *szulo = nullptr);
    ~Tfrm_SQL() override;

    QsciScintilla *Szerkeszto() const { return m_szerkeszto; }
    QTableView *Racs() const { return m_racs; }
    QTabWidget *Lapok() const { return m_lapok; }
    QProgressBar *Folyamat() const { return m_folyamat; }
    QAction *Akcio(const QString &nev) const;
    TkLekerdezes *Lekerdezes() const { return m_lekerdezes.get(); } // null unless a query is shown
    TkTabla *Tabla() const { return m_tabla.get(); }                // null unless a table is shown
    QString FajlNev() const { return m_fajlNev; }

    void Futtat();  // aFuttat
    void UjFajl();  // aUj
    void Megnyit(); // aMegnyit
    void Ment();    // aMent
    void Export();  // aExport

    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override; // Esc in the editor closes the window
    void showEvent(QShowEvent *e) override;

private:
    void Bezar(); // closes the query and the table
    void Mutat(TkLekerdezes *adat, bool szerkesztheto);
    QString SqlMappa() const;

    QSqlDatabase m_db;
    QsciScintilla *m_szerkeszto = nullptr;
    QTableView *m_racs = nullptr;
    QTabWidget *m_lapok = nullptr;
    QProgressBar *m_folyamat = nullptr;
    std::unique_ptr<TkLekerdezes> m_lekerdezes;
    std::unique_ptr<TkTabla> m_tabla;
    TkAdatModell *m_modell = nullptr;
    QString m_fajlNev;
    bool m_fut = false;
    bool m_mutatva = false;
};

// Shows the window modally on the connection.
void SzabadLekerdezes(const QSqlDatabase &db);
