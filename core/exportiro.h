#pragma once
// Delimited text and spreadsheet files of a dataset's rows, written without any window.
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TkLekerdezes;

class TkLekerdezes;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

struct HataroltBeallitas {
    std::optional<QStringList> mezok; // the fields written (the dataset's order is kept); none: all
    QChar hatarolo = u';';            // separator
    QChar jelolo;                     // text qualifier; null: none ("Semmi")
    bool tobbsoros = false;           // memo fields are written joined into one line by "|"
    bool mezoNevek = false;           // header with field names instead of display labels
    bool fejlecNelkul = false;        // the first line stays empty
    QHash<QString, QString> cimkek;   // display labels by field name (any case); missing: the name
};

struct ExportEredmeny {
    bool sikeres = false; // the file is in place (also after a stop)
    bool megallitva = false;
    qint64 sorok = 0;       // data rows written
    QString fajl;           // the file written (a ".xls" name is written as ".xlsx")
    bool atnevezve = false; // the name was changed from ".xls" to ".xlsx"
    QString hiba;           // the reason of a failure
    QString Uzenet() const; // what to tell the user: " file kész.", the stop, or "Hiba: " and the reason
};

// Called now and then with the rows done and the rows in all (0 when unknown); false stops the export,
// and the rows written so far are kept.
using ExportHaladas = std::function<bool(qint64 kesz, qint64 osszes)>;

// True for a name ending in ".xls" or ".xlsx" (any case): these are written as a workbook.
bool MunkafuzetNev(const QString &fajl);
// The name a workbook is written under: ".xls" becomes ".xlsx".
QString MunkafuzetValodiNev(const QString &fajl);

// Delimited text of every row of the open dataset, from the first to the last.
ExportEredmeny HataroltIr(const TkLekerdezes &adat, const QString &fajl, const HataroltBeallitas &b,
                          const ExportHaladas &haladas = {});
// A workbook (libxlsxwriter, constant memory): a bold, frozen header row, numbers as numbers, dates as
// dates ("yyyy.mm.dd."), column widths from the content. Only the field selection of `b` applies.
ExportEredmeny MunkafuzetIr(const TkLekerdezes &adat, const QString &fajl, const HataroltBeallitas &b,
                            const ExportHaladas &haladas = {});
// Chooses by the name: a workbook for ".xls"/".xlsx", delimited text otherwise.
ExportEredmeny Exportal(const TkLekerdezes &adat, const QString &fajl, const HataroltBeallitas &b,
                        const ExportHaladas &haladas = {});
