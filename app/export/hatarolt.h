#pragma once
// Export of a dataset to delimited text (CSV, TXT) or to a spreadsheet workbook (.xlsx), and the export
// window that collects the options. The writing routines need no window: any caller hands them an open
// dataset, the file name and the options.
//
// Text files are UTF-8 with a byte order mark and CRLF line ends; every value is followed by the
// separator. Values are quoted the standard way, so that a CSV reader gets them back whole: with a
// qualifier, a qualifier inside a value is doubled; without one, a value holding the separator, a double
// quote or a line break is wrapped in double quotes (inner ones doubled).
// Every file is written beside the target under a temporary name and renamed once complete, so a failure
// leaves an earlier file untouched and no half file under the final name.
#include <QDialog>
#include <QHash>
#include <QString>

#include "core/exportiro.h"

class TkLekerdezes;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

// The saved position of an export window; the first time, centred on its parent.
void AblakHelyBetolt(QWidget *ablak);

// The export window over the open dataset, modal. javasoltNev: the proposed file name (empty: the
// documents folder and "File001.csv"; a bare name is taken in the documents folder). cimkek: display
// labels by field name, e.g. the grid's column captions.
void HataroltExport(TkLekerdezes *adat, const QString &javasoltNev,
                    const QHash<QString, QString> &cimkek = {}, QWidget *szulo = nullptr);

class Tfrm_Hatarolt : public QDialog {
    Q_OBJECT
public:
    Tfrm_Hatarolt(TkLekerdezes *adat, const QString &javasoltNev, const QHash<QString, QString> &cimkek,
                  QWidget *szulo = nullptr);

    // The options as the controls stand.
    HataroltBeallitas Beallitas() const;
    bool Fut() const { return m_fut; }
    void ExportIndit(); // "Export indítás"
    void Megallit();    // "Megállít"

    QListWidget *CheckListBox1 = nullptr;
    QRadioButton *Hatarolo[4] = {}; // ";", TAB, ",", "|"
    QRadioButton *Jelolo[3] = {};   // double quote, apostrophe, none
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    void done(int eredmeny) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Tallooz();
    void Vezerlok(bool fut);

    TkLekerdezes *m_adat;
    QHash<QString, QString> m_cimkek;
    bool m_fut = false;
    bool m_megallit = false;
    bool m_bezar = false;
    bool m_mutatva = false;
};
