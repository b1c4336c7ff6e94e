#pragma once
// Simple self-contained HTML pages (UTF-8) of what a grid shows or of a query's rows, and the small dialog
// that confirms the file name. Every value and caption is escaped, so a text like "<b>" shows as typed.
// The page routines need no dialog; the files are written under a temporary name and renamed.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/htmliro.h"

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class TkLekerdezes;



// The grid's columns bound to a field (a TkAdatModell's columns with a field; for any other model every
// column, named by its heading), hidden ones left out, with their widths in percent of the grid.
QList<HtmlOszlop> RacsHtmlOszlopok(const QTableView &racs);

// The page of what the grid shows: every row of its model with the display texts, and a totals row when
// sum fields are named ("marad;osszeg", letter case ignored; null counts 0). The totals are formatted as
// the column shows its values.
QByteArray RacsHtmlLap(const QTableView &racs, const QString &cim, const QString &osszegMezok,
                       const ExportHaladas &haladas = {});


// "Html export" of a list window: asks the file name (proposed in the HTML folder setting, else the
// working folder, from the title) and writes the grid's page; the dialog's "E-Mail" hands it to the mail
// program. The folder chosen becomes the HTML folder setting.
void RacsHtml(QTableView *racs, const QString &cim, const QString &osszegMezok = QString(),
              QWidget *szulo = nullptr);
// A query's page: with a file path given it is written at once and opened; without one the dialog asks.
void LekerdezesHtml(TkLekerdezes *lekerdezes, const QStringList &oszlopok, const QString &cim,
                    const QString &fajl, const QString &alcim, QWidget *szulo = nullptr);

class Tfrm_Grid2Html : public QDialog {
    Q_OBJECT
public:
    // lap: builds the page (it may throw AdatbazisHiba).
    using LapKeszito = std::function<QByteArray(const ExportHaladas &)>;
    Tfrm_Grid2Html(LapKeszito lap, const QString &fajl, QWidget *szulo = nullptr);

    // Writes the page to the path in the box; false (after the message) on failure.
    bool Ir();
    void Ok();    // "OK"
    void EMail(); // "E-Mail"
    QString Fajl() const;

    QLineEdit *Edit1 = nullptr;
    QToolButton *BitBtn1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    void done(int eredmeny) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Tallooz();
    LapKeszito m_lap;
    bool m_fut = false;
    bool m_mutatva = false;
};
