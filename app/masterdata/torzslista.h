#pragma once
// The master list window and the edit dialog base that every master data list builds on: a modal
// window over one dataset with an incremental search box, a read-only grid, a toolbar of actions,
// a picker mode with "Elfogad", a status bar with the record position and a modal edit dialog.
#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>
#include <memory>

#include "shared/adathalmaz.h"

class QAction;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;

// ---- The list window -----------------------------------------------------------------------

struct TorzsListaLeiras {
    enum class Kimenet { Nincs, Nyomtat, Menu }; // the output button: none, "Nyomtat", drop-down menu
    const char *nev = "";                        // object name, also the section of the saved geometry
    QString cim;                                 // window caption
    QString panelCim;                            // text of the title panel
    Qt::Alignment panelIgazitas = Qt::AlignRight | Qt::AlignVCenter;
    int keresoSzelesseg = 121; // width of the search box; 0: no search box
    QString ujFelirat = QStringLiteral("Új sor");
    QString ujTipp;
    QString szerkesztTipp;
    QString torolFelirat = QStringLiteral("Sor törlése");
    QString torolTipp;
    Kimenet kimenet = Kimenet::Nincs;
    bool keresoAkcio = true;       // "Kereső" (Ctrl+F) when there is a search box
    bool sorMuveletek = true;      // new, edit and delete; false: a list that only shows its rows
    QSize meret = QSize(480, 400); // initial size
};

class TTorzsLista : public QDialog {
    Q_OBJECT
public:
    ~TTorzsLista() override;

    // The picker flag: "Elfogad" is shown and enabled exactly in picker mode.
    void ValasztoModBeallit(bool valaszt);
    bool ValasztoMod() const { return m_valaszt; }

    // Moves to the row with the key; false (row unchanged) when it is not listed.
    bool KulcsraAll(int kulcs);
    // The key of the current row; -1 when the list is empty.
    int AktualisKulcs() const;
    QVariant Mezo(const QString &mezo) const; // the current row's field

    // Shows the window modally; the current row's key when it was accepted on a row, else -1.
    int Futtat();

    TkLekerdezes *Adat() const { return m_adat; }
    TkAdatModell *Modell() const { return m_modell; }
    QTableView *Racs() const { return m_racs; }
    QLineEdit *Kereso() const { return m_kereso; } // null when the list has no search box
    QLabel *StatuszPanel(int i) const;
    QAction *Akcio(const QString &nev) const; // "aUj", "aSzerkeszt", ...
    QMenu *RacsMenu() const { return m_racsMenu; }
    QString KeresoMezo() const { return m_keresoMezo; }

    void done(int eredmeny) override;

protected:
    explicit TTorzsLista(const TorzsListaLeiras &leiras, QWidget *szulo = nullptr);

    // Puts the dataset and its columns (with their shares of the grid width) into the grid.
    // The first column is the marked one and the one searched.
    void RacsBeallit(TkLekerdezes *adat, const QList<TkOszlop> &oszlopok, const QList<double> &aranyok);
    void KeresoMezoBeallit(const QString &mezo) { m_keresoMezo = mezo; }
    virtual QString KulcsMezo() const = 0;

    // The actions. The defaults of Szerkeszt: on an empty list a new row.
    virtual void UjSor() = 0;
    virtual void SzerkesztSor() = 0;
    virtual void SorTorles(int kulcs) = 0;
    virtual int HivatkozasSzam(int kulcs) const;
    // The question asked before deleting the row; the default counts the rows that refer to it.
    virtual QString TorlesKerdesSzoveg(int kulcs) const;
    // Every change of the search box; the default positions on the first row whose search field begins
    // with the text.
    virtual void Kereses(const QString &szoveg);
    virtual void CimKattintas(int oszlop);
    // Extra roles of a cell (background of a row and the like); invalid: the default.
    virtual QVariant CellaAdat(int sor, int oszlop, int role) const;
    // A double click in the grid; the default accepts in picker mode and edits otherwise.
    virtual void RacsDuplaKattintas();
    // The window's own actions at the front of the toolbar and of the grid's menu, then a separator.
    void EszkoztarElejere(const QList<QAction *> &akciok);
    // A panel between the grid and the status bar.
    void AlsoPanelBeallit(QWidget *panel);

    // "Nyomtat" (at once) and "Nyomtatási kép" (preview): the grid listing of what the grid shows.
    virtual void Nyomtatas(bool azonnal);

    // "Excelbe" (aExcelbe): the dataset through the export window, with the grid's captions as labels and
    // no proposed name; "Html export" (aHtml): the grid's page titled with the caption, without totals.
    // A list with its own name or totals overrides them.
    virtual void ExcelExport();
    virtual void HtmlExport();

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

    // Whether the logged-in user may run the window's action (the rights table, under the window's
    // name); a refusal was shown.
    bool Engedett(const QString &akcio);

private:
    void FeluletEpit();
    void AkciokEpit();
    void Torol();
    void Elfogad();
    void RacsraAll();
    void StatuszFrissit();
    void OszlopSzelesseg();

    TorzsListaLeiras m_leiras;
    bool m_valaszt = false;
    bool m_mutatva = false;
    bool m_igazit = false;
    TkLekerdezes *m_adat = nullptr;
    TkAdatModell *m_modell = nullptr;
    QList<double> m_aranyok;
    QString m_keresoMezo;
    QTableView *m_racs = nullptr;
    QLineEdit *m_kereso = nullptr;
    QMenu *m_racsMenu = nullptr;
    QToolBar *m_eszkoztar = nullptr;
    QList<QLabel *> m_statusz;
};

// A list over a whole table: new and edit put the row into insert or edit state and open the edit
// dialog, which posts it; the row is cancelled unless the dialog was accepted.
class TTablaLista : public TTorzsLista {
    Q_OBJECT
public:
    TkTabla *Tabla() const { return m_tabla.get(); }
    // Sets the filter (before the table is opened), opens the table and positions on the key.
    void Megnyit(int kulcs, const QString &szuro = QString());

protected:
    TTablaLista(const TorzsListaLeiras &leiras, const QString &tabla, const QString &index,
                QWidget *szulo = nullptr);
    QString KulcsMezo() const override;
    void UjSor() override;
    void SzerkesztSor() override;
    void SorTorles(int kulcs) override;
    virtual void UjAlapertekek() {}
    virtual QDialog *SzerkesztoLetrehoz() = 0;
    virtual void SzerkesztesVege() {} // after the edit dialog closed, whatever its result

private:
    void SzerkesztoFuttat();
    std::unique_ptr<TkTabla> m_tabla;
};

// ---- The edit dialog -----------------------------------------------------------------------

// A dialog bound to a row in insert or edit state: its fields are filled from the row when it is built,
// written into the row and posted on "OK". A post the table refuses is reported and the dialog stays
// open; every other way out leaves the row to be cancelled by the caller.
class TTorzsSzerkeszto : public QDialog {
    Q_OBJECT
public:
    TkTabla *Tabla() const { return m_tabla; }
    QPushButton *OkGomb() const { return m_btnOK; }
    QPushButton *MegsemGomb() const { return m_btnMegsem; }
    void done(int eredmeny) override;

    static const QString HibasAdat; // "Hiányos, vagy hibás adatmegadás"
    static QFont KiemeltBetu();     // bold Arial, 15-pixel letters

protected:
    TTorzsSzerkeszto(TkTabla *tabla, const char *nev, const QString &cim, QWidget *szulo = nullptr);

    QFormLayout *Urlap() const { return m_urlap; }
    QWidget *Tartalom() const { return m_tartalom; } // the parent of the field controls
    // A labelled row; `gomb` (optional) sits to the right of the control.
    void Sor(const QString &felirat, QWidget *w, QWidget *gomb = nullptr);
    // A line edit of a text field; empty text is stored as null.
    QLineEdit *SzovegMezo(const QString &felirat, const QString &mezo, const char *nev,
                          QWidget *gomb = nullptr);
    // A line edit of a number field; empty text is stored as `ures` (null by default).
    QLineEdit *SzamMezo(const QString &felirat, const QString &mezo, const char *nev, bool egesz = false,
                        const QVariant &ures = QVariant());
    // Finishes the layout: the fields in a page with that title (none: plainly), a 64 x 64 picture in the
    // lower left corner, the buttons, the fixed size (at least `meret`) and the saved position.
    void Befejez(const QSize &meret, QWidget *elso, const QString &lapCim = QString(), bool kep = false);

    // Before anything is written: false keeps the dialog open (after telling the user why).
    virtual bool Ellenoriz() { return true; }
    // Fields that are not simple edits, written after the bound ones.
    virtual void Kiir() {}
    // Writes the row (the default posts it); a dialog whose save changes more overrides it.
    virtual void Ment();

    void showEvent(QShowEvent *e) override;

private:
    enum class Tipus { Szoveg, Valos, Egesz };
    struct Kotes {
        QLineEdit *edit;
        QString mezo;
        Tipus tipus;
        QVariant ures;
    };
    void OkKattint();

    TkTabla *m_tabla;
    QWidget *m_tartalom;
    QFormLayout *m_urlap;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnMegsem = nullptr;
    QWidget *m_elso = nullptr;
    QList<Kotes> m_kotesek;
};

// The window new dialogs and lists are opened over: the active modal window, else the active window.
QWidget *AktivSzulo();
