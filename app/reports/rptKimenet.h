#pragma once
// The output choice of the reports and what each output does.
#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <memory>

#include "rptRiport.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class TkLekerdezes;

// Output codes of KimenetValaszt (Tfrm_NyomtatValaszt).
namespace KimenetKod {
inline constexpr int Megsem = -1, Nyomtatas = 0, Elonezet = 1, Csv = 2, Html = 3, Pdf = 4;
}
// Output codes of NyomtatasTipusValaszt (Tfrm_NyomValaszt): preview and print change places.
namespace NyomTipusKod {
inline constexpr int Megsem = -1, Elonezet = 0, Nyomtatas = 1, Csv = 2, Html = 3, Pdf = 4;
}

// "Nyomtatás": the output of a ledger report.
class Tfrm_NyomtatValaszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_NyomtatValaszt(bool htmlKell = true, QWidget *szulo = nullptr);
    int Kod() const; // the checked item's output code
    void KodBeallit(int kod);
    QButtonGroup *RadioGroup1() const { return m_csoport; }
    QPushButton *OkGomb() const { return m_ok; }
    void done(int eredmeny) override;

private:
    QButtonGroup *m_csoport;
    QPushButton *m_ok;
};

// "Nyomtatás típusa": the output and the printer of the partner list.
class Tfrm_NyomValaszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_NyomValaszt(const QString &nyomtato, bool htmlKell, QWidget *szulo = nullptr);
    int Kod() const;
    void KodBeallit(int kod);
    QString Nyomtato() const;
    QButtonGroup *RadioGroup1() const { return m_csoport; }
    QComboBox *ComboBox1() const { return m_nyomtato; }
    QLabel *Label1() const { return m_cimke; }
    QLabel *Kep() const { return m_kep; }
    QPushButton *OkGomb() const { return m_ok; }
    void done(int eredmeny) override;

private:
    void Valtozott(); // RadioGroup1Click
    QButtonGroup *m_csoport;
    QComboBox *m_nyomtato;
    QLabel *m_cimke;
    QLabel *m_kep;
    QPushButton *m_ok;
};

// The output chosen for a ledger report: a KimenetKod; -1 when cancelled.
int KimenetValaszt(bool htmlKell = true);
// The output chosen for the partner list: a NyomTipusKod; -1 when cancelled. On OK `nyomtato` takes
// the printer box's text; an empty name is first set to the first installed printer.
int NyomtatasTipusValaszt(QString &nyomtato, bool htmlKell);

// A report ready for output: its layout, its rows, and what the exports need.
struct RiportFeladat {
    RiportLeiras leiras;
    QSqlDatabase db;
    QStringList sql;    // the report query, line by line
    QVariantHash param; // its named parameters (without ':')
    // Rows from somewhere else than the query (a list window's dataset); empty: the query.
    std::function<std::unique_ptr<RiportSorForras>()> forras;
    TkLekerdezes *adathalmaz = nullptr; // the dataset the exports take when there is no query
    QString csvFajl;                    // proposed file name of the CSV export; empty: the export's own
    QStringList htmlOszlopok;           // "field;heading;width" items of the HTML export
    QString htmlFajl;                   // file of the HTML export
    QString htmlAlcim;
    QString nyomtato; // printer; empty: the default

    std::unique_ptr<RiportSorForras> Forras() const;
};

// Carries out one of the outputs (a KimenetKod) for the report. False when nothing was produced.
bool RiportKimenet(int kod, const RiportFeladat &feladat, QWidget *szulo = nullptr);
// The CSV export's proposed file: a bare name goes into the documents folder; empty: the export's own.
QString RiportCsvFajl(const RiportFeladat &feladat);
// Writes the PDF, asking the file name (the title + ".pdf" in the documents folder); false when cancelled.
bool RiportPdfKimenet(const RiportFeladat &feladat, QWidget *szulo = nullptr);

// The delimited-text and HTML exports of a report's query through the export windows.
// `lekerdezes` is open on the report's rows; `fajl` is the proposed file name with its folder.
void RiportCsvExport(TkLekerdezes &lekerdezes, const QString &fajl, QWidget *szulo = nullptr);
void RiportHtmlExport(TkLekerdezes &lekerdezes, const QStringList &oszlopok, const QString &cim,
                      const QString &fajl, const QString &alcim, QWidget *szulo = nullptr);

// A description with the common page frame: title, web address and the owner block (from the
// owner table, or from the owner view).
RiportLeiras RiportAlap(const QString &cim, bool tulajdonosNezetbol = false);
QString HtmlFajl(const QString &nev); // a file of the HTML exports: MunkaMappa/Html/nev
// The web address of the page footers: the home-page setting.
QString RiportHonlap();
// The decimals every amount of a report about the cash box prints with: its "tizedesjegy" (0 when no such
// box); -1 (every cash box): the most any box has.
int KasszaTizedes(int kassza);
