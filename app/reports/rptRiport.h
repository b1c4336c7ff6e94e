#pragma once
// The one report renderer. A report is described as data (RiportLeiras): title lines, the owner block,
// columns with caption, field, position, alignment and format, an optional grouping with group header
// and group footer totals, summary lines and the page footer. RiportRajzolo lays the rows of a row source
// out on any QPagedPaintDevice (printer, preview, PDF writer), page by page as they stream in: a row is
// never split over two pages, and every page, also of a report without rows, gets the page header with
// the column headings and the page footer.
#include <QColor>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class TkLekerdezes;

// ---- Row sources -----------------------------------------------------------------------------

class RiportSorForras {
public:
    virtual ~RiportSorForras() = default;
    virtual int MezoIndex(const QString &mezo) const = 0; // -1 when the source has no such field
    virtual bool Kovetkezo() = 0;                         // steps to the next row; false after the last
    virtual QVariant Ertek(int mezo) const = 0;           // of the current row
};

// Streams the rows of a statement straight from SQLite: only the current row is held.
// Named parameters are given without ':'. Errors are thrown as AdatbazisHiba.
class RiportSqlForras : public RiportSorForras {
public:
    RiportSqlForras(const QSqlDatabase &db, const QString &sql, const QVariantHash &param = {});
    ~RiportSqlForras() override;
    int MezoIndex(const QString &mezo) const override;
    bool Kovetkezo() override;
    QVariant Ertek(int mezo) const override;

private:
    struct Adat;
    std::unique_ptr<Adat> d;
};

// The rows of an open dataset from its first to its last (a list window's grid).
class RiportAdathalmazForras : public RiportSorForras {
public:
    explicit RiportAdathalmazForras(TkLekerdezes *adat) : m_adat(adat) {}
    int MezoIndex(const QString &mezo) const override;
    bool Kovetkezo() override;
    QVariant Ertek(int mezo) const override;

private:
    TkLekerdezes *m_adat;
    int m_sor = -1;
};

// ---- The description -------------------------------------------------------------------------

struct RiportTulajdonos {
    QString nev, cim, telefon;
};
// The owner block: the first owner row in name order; the address is postcode, " ", town, ", ", street
// (a missing part is empty text, the separators stay).
RiportTulajdonos TulajdonosOlvas(const QSqlDatabase &db);
// The same from the owner view, whose address is one field already.
RiportTulajdonos TulajdonosOlvasNezetbol(const QSqlDatabase &db);

using RiportFormazo = std::function<QString(const QVariant &)>;
// "### ### ##0" with the decimals; null: empty; with nullaUres a zero is empty too (the income column
// of an expense row).
RiportFormazo OsszegFormazo(int tizedes, bool nullaUres = false);
RiportFormazo IdoszakFormazo();           // "yyyymm" as "2026.12."
RiportFormazo DatumFormazo();             // ISO date as "yyyy.MM.dd."

struct RiportOszlop {
    QString mezo;
    QString cim;              // heading
    double bal = 0, szel = 0; // left edge and width in units of the band width
    Qt::Alignment igazitas = Qt::AlignLeft;
    RiportFormazo formazo; // empty: the plain text
    QString negativMezo;   // the cell prints red when this field of the row is negative
};

// A line of totals: a caption at the left, and under given columns the sum of the totals of fields.
struct RiportOsszegSor {
    struct Ertek {
        QString oszlopMezo; // the column it stands under (by field name)
        QStringList mezok;  // fields whose totals are added
    };
    QString felirat;
    QList<Ertek> ertekek;
    bool doltFelirat = false;
};

struct RiportLeiras {
    QString cim;         // big title, also the report title in the footer
    QStringList alcimek; // the lines under the title (bold)
    QString lablecCim;   // report title in the footer; empty: the title
    QString termek = QStringLiteral("Tállérkert");
    QString honlap; // web address in the footer
    bool tulajdonosBlokk = true;
    RiportTulajdonos tulajdonos;
    QString cimBetu = QStringLiteral("Arial");
    QString tulajdonosBetu = QStringLiteral("Segoe UI");
    QPageLayout::Orientation tajolas = QPageLayout::Portrait;
    double savSzelesseg = 718; // the units the column positions are given in
    QString betuCsalad = QStringLiteral("Segoe UI");
    double betuMeret = 8;       // detail rows
    double fejlecBetuMeret = 8; // column headings
    double lablecBetuMeret = 6; // page footer (Courier New)
    QList<RiportOszlop> oszlopok;
    // Optional second line of a row: the field's text, word-wrapped, only when not empty.
    QString szovegMezo;
    double szovegBal = 0, szovegSzel = 0;
    // Optional grouping: a new group whenever the field's value changes.
    QString csoportMezo;
    QString csoportCimMezo; // the group header's text
    double csoportBehuzas = 0;
    QList<RiportOsszegSor> csoportLab; // group footer lines (totals of the group)
    QList<RiportOsszegSor> osszesito;  // summary lines after the last row; empty: no summary
    int osszegTizedes = 0;             // decimals of the totals; -1: two when the total has a fraction
};

// Where and on which page a piece of text was drawn (for tests and checks).
struct RiportElem {
    enum Sav { Fejlec, Oszlopfej, Reszlet, ReszletSzoveg, CsoportFej, CsoportLab, Osszesito, Lablec };
    int oldal;
    Sav sav;
    QRectF hely; // in device pixels within the page's printable area
    QString szoveg;
    Qt::Alignment igazitas;
    QColor szin;
};

struct RiportEredmeny {
    int oldalak = 0;
    qint64 sorok = 0;
    QHash<QString, double> osszegek;       // the grand totals of the summed fields
    double torzsTeteje = 0, torzsAlja = 0; // the band area between page header and page footer
};

class RiportRajzolo {
public:
    explicit RiportRajzolo(RiportLeiras leiras);
    const RiportLeiras &Leiras() const { return m_leiras; }
    QPageLayout Oldal() const; // A4, the orientation, 10 mm margins

    // Sets the device's page layout and draws every page; the device must be fresh (no page begun).
    RiportEredmeny Rajzol(QPagedPaintDevice *eszkoz, RiportSorForras &forras);
    void NaploBeallit(QList<RiportElem> *naplo) { m_naplo = naplo; }

    // Left edges and widths of the columns on a band of this many device pixels.
    QList<QRectF> OszlopHelyek(double szelesseg, double teteje = 0, double magassag = 0) const;

private:
    RiportLeiras m_leiras;
    QList<RiportElem> *m_naplo = nullptr;
};

// Writes the report into a PDF file; false and *hiba (the user's message) when the file cannot be written
// whole, and then an earlier file of that name stays as it was.
bool RiportPdfbe(const RiportRajzolo &rajzolo, RiportSorForras &forras, const QString &fajl,
                 RiportEredmeny *eredmeny = nullptr, QString *hiba = nullptr);
