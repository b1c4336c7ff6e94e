#pragma once
// Readers of bank statement files: delimited text (CSV) of any bank, OFX/QFX (1.x SGML and 2.x XML)
// and camt.053 (ISO 20022 XML). Every reader streams the file and hands over one row at a time; a row
// that cannot be read is handed over too, with the reason in `hiba`, so it is shown and never imported.
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;

// One movement of the account as the bank file gives it.
struct BankSor {
    int sor = 0; // the line (CSV) or the entry (OFX, camt) in the file, from 1
    QDate datum;
    double osszeg = 0; // signed: positive arrives, negative leaves the account
    QString szoveg;
    QString partner;
    QString penznem;
    QString bankAzonosito; // the bank's own identity of the row (FITID, entry reference); may be empty
    QString hiba;          // empty for a readable row; otherwise why it cannot be imported
    QString nyers;         // the row's text as in the file (for a faulty row)
};
Q_DECLARE_TYPEINFO(BankSor, Q_RELOCATABLE_TYPE);
using BankSorFogado = std::function<void(const BankSor &)>;

// ---- CSV ---------------------------------------------------------------------------------------

enum class OszlopSzerep { Nincs, Datum, Osszeg, Terheles, Jovairas, Szoveg, Partner, Penznem, Azonosito };

// "Dátum", "Összeg", "Terhelés", ... as the column mapping shows the roles; "" for Nincs.
QString SzerepFelirat(OszlopSzerep sz);
// The roles in the order the mapping offers them.
QList<OszlopSzerep> OszlopSzerepek();

// The role a header name stands for ("Könyvelés dátuma" -> Datum); Nincs when it is not known.
OszlopSzerep FejlecSzerep(const QString &nev);

// How a CSV file is read: its encoding, separator, whether its first record is a header, and the role
// of every column.
struct CsvBeallitas {
    QString kodolas = QStringLiteral("UTF-8"); // "UTF-8" or "windows-1250"
    QChar elvalaszto = QLatin1Char(';');
    bool fejlec = true;
    QList<OszlopSzerep> oszlopok;

    // Why rows cannot be read with this mapping (no date column, no amount column); empty when they can.
    QString Hiany() const;
    // The roles as saved in a profile ("datum;szoveg;;osszeg") and back.
    QString OszlopokSzoveg() const;
    void OszlopokBeallit(const QString &szoveg);
};

// The encoding of the file's beginning: "UTF-8" with a byte order mark or valid UTF-8, else "windows-1250".
QString KodolasFelismer(const QByteArray &eleje);
// The encoding of a whole file, read through from where the device stands and put back there: "UTF-8"
// with a byte order mark or when every byte of it is valid UTF-8, else "windows-1250". A file whose
// first part is plain ASCII is told apart only by what comes later, so the beginning is not enough.
QString FajlKodolas(QIODevice &be);
// The separator of the header line: the one of ';', ',' and tab that occurs most outside quotes.
QChar ElvalasztoFelismer(const QString &sor);

// A date in a bank's format: "2026.11.03.", "2026.11.03", "2026-11-03", "2026/11/03", "03.11.2026";
// an invalid date when it is none of them.
QDate BankDatum(const QString &szoveg);
// An amount as banks write it: "-12 345,00", "-12345.00", "1.500", "1,234.56", read through the
// program's number reader. False and *hiba on refusal.
bool BankOsszeg(const QString &szoveg, double *ertek, QString *hiba = nullptr);

// What the beginning of a CSV file tells: the detected mapping (complete when the header was
// recognised), the header's names and a few records to show when the user maps the columns.
struct CsvFelismeres {
    CsvBeallitas beallitas;
    QStringList fejlecNevek;
    QList<QStringList> minta;
};
CsvFelismeres CsvFelismer(const QByteArray &eleje);

// Reads every record after the header with the mapping and hands over a BankSor for each. A record
// whose field count differs from the header's, or whose date or amount cannot be read, comes with its
// reason. Returns an error of the whole file (empty when it was read).
QString CsvOlvas(QIODevice &be, const CsvBeallitas &b, const BankSorFogado &fogado);

// ---- OFX and camt.053 ---------------------------------------------------------------------------

// OFX/QFX through libofx; FITID is the row's identity.
QString OfxOlvas(const QString &fajl, const BankSorFogado &fogado);
// camt.053: booked entries only; the identity is AcctSvcrRef, else NtryRef.
QString CamtOlvas(QIODevice &be, const BankSorFogado &fogado);

enum class BankFormatum { Csv, Ofx, Camt };
BankFormatum FormatumFelismer(const QByteArray &eleje);

// Reads the file in its format; a CSV file with the mapping given, or, without one, as detected (an
// incomplete detection is refused with what is missing). Returns the error of the whole file.
QString BankFajlOlvas(const QString &fajl, const std::optional<CsvBeallitas> &csv,
                      const BankSorFogado &fogado);
