#pragma once
// The chart windows: income and expense per period, the split by cash type, the split by cheque type,
// cheque payments per period, and the interactive cash-flow browser. Each chart prints on one landscape
// page (or into a PDF file) and saves as a picture (PNG, BMP or SVG).
#include <QColor>
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QSqlDatabase>
#include <functional>

#include "core/grafikonadat.h"

// The colours of a pie's slices, in slice order: a slice's own colour (an invalid colour: none) unless it
// is hard to tell from a neighbour's (the last slice's neighbour is the first); a slice without one, or
// one that would look like its neighbour, takes the next colour of a fixed palette of distinct colours
// that differs from both neighbours.
QList<QColor> SzeletSzinek(const QList<QColor> &sajat);
// Whether two colours look alike (near in a perceptual weighting of RGB).
bool SzinekHasonlok(const QColor &a, const QColor &b);

class QButtonGroup;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QStatusBar;
class QVBoxLayout;
class QPagedPaintDevice;

// Amount labels of the charts: the one amount format with the decimals (GrafikonTizedes).
QString GrafikonOsszeg(double ertek, int tizedes);
// The value labels drawn on the bars of the chart, series by series (for checks).
QStringList OszlopCimkeSzovegek(QChart *g);

// The common frame: the chart, and either a button panel on the right ("Nyomtat", "Mentés", "Bezár")
// or, for the browser, a tool bar; a status bar at the bottom.
class TGrafikonAblak : public QDialog {
    Q_OBJECT
public:
    QChartView *Nezet() const { return m_nezet; }
    QChart *Grafikon() const;
    QStatusBar *Statusz() const { return m_statusz; }

    // Saves the chart as drawn, on white, by the name's suffix: .svg vector, .bmp or anything else PNG.
    bool KepMent(const QString &fajl);
    void Mentes();         // asks the name through the file dialog seam
    void Nyomtat();        // asks: the printer or a PDF file
    bool NyomtatoraKuld(); // one landscape page through the printing seam
    bool PdfbeMent();      // one landscape page into a PDF file named through the file dialog seam
    void Rajzol(QPagedPaintDevice *eszkoz) const;

protected:
    enum class Keret { Gombok, Eszkoztar };
    TGrafikonAblak(const QString &nev, const QString &cim, const QSize &meret, Keret keret,
                   QWidget *szulo = nullptr);
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    QVBoxLayout *Felso() const { return m_felso; } // above the chart (the browser's controls)
    void Muvelet(const QString &akcio);            // records the last action
    QString JavasoltNev() const;                   // the caption as a file name

private:
    QChartView *m_nezet = nullptr;
    QStatusBar *m_statusz = nullptr;
    QVBoxLayout *m_felso = nullptr;
    QSize m_meret;
    bool m_mutatva = false;
};

class Tfrm_chBevKiad : public TGrafikonAblak {
    Q_OBJECT
public:
    Tfrm_chBevKiad(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                   QWidget *szulo = nullptr);
};

class Tfrm_chMegoszlas : public TGrafikonAblak {
    Q_OBJECT
public:
    Tfrm_chMegoszlas(const QSqlDatabase &db, const QString &pido1, const QString &pido2, int szorzo,
                     QWidget *szulo = nullptr);
};

class Tfrm_chCsekkMegoszlas : public TGrafikonAblak {
    Q_OBJECT
public:
    Tfrm_chCsekkMegoszlas(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                          QWidget *szulo = nullptr);
};

class Tfrm_chCsekkIdoszak : public TGrafikonAblak {
    Q_OBJECT
public:
    Tfrm_chCsekkIdoszak(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                        QWidget *szulo = nullptr);
};

class Tfrm_chElemzes : public TGrafikonAblak {
    Q_OBJECT
public:
    Tfrm_chElemzes(const QSqlDatabase &db, const QDate &tol, const QDate &ig, QWidget *szulo = nullptr);

    PenzforgalomIrany Irany() const;
    void IranyValt(PenzforgalomIrany irany); // RadioGroup1Click
    QComboBox *TipusLista() const { return m_tipus; }
    QLabel *StatuszPanel(int i) const;
    const QList<IdoszakOsszeg> &Sorok() const { return m_sorok; }
    void Frissit();
    void IdoszakKer();       // aIdoszak
    void AktualisSor(int i); // the period whose highest and lowest balance the status bar shows

private:
    void TipusokTolt();

    QSqlDatabase m_db;
    QDate m_tol, m_ig;
    QButtonGroup *m_irany = nullptr;
    QComboBox *m_tipus = nullptr;
    QList<QLabel *> m_panelek;
    QList<IdoszakOsszeg> m_sorok;
    int m_tizedes = 0;
};

// Plan and actual per cash type of a month ("yyyymm") or a year ("yyyy"): two bars per type that has either.
class Tfrm_chKoltsegkeret : public TGrafikonAblak {
    Q_OBJECT
public:
    Tfrm_chKoltsegkeret(const QSqlDatabase &db, const QString &idoszak, QWidget *szulo = nullptr);
};

// The routines the main window calls; each asks nothing and shows its window modally.
void BevKiadGrafikon(const QString &pido1, const QString &pido2);
void MegoszlasGrafikon(const QString &pido1, const QString &pido2, int szorzo);
void CsekkMegoszlasGrafikon(const QString &pido1, const QString &pido2);
void CsekkIdoszakGrafikon(const QString &pido1, const QString &pido2);
void PenzforgalomBongeszo(const QDate &tol, const QDate &ig);
void KoltsegkeretGrafikon(const QString &idoszak, QWidget *szulo = nullptr);
