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
    QString szamla;        // the account of the row's statement (OFX ACCTID, camt IBAN); empty: none named
};
Q_DECLARE_TYPEINFO(BankSor, Q_RELOCATABLE_TYPE);
using BankSorFogado = std::function<void(const BankSor &)>;

// One statement of a file: its account, currency and balances as the bank wrote them, and the entries
// read but not imported (pending and information entries, investment trades).
struct BankKivonat {
    QString szamla;
    QString penznem;
    std::optional<double> nyitoEgyenleg, zaroEgyenleg;
    QDate nyitoDatum, zaroDatum;
    int sorok = 0;    // rows handed over
    int kihagyva = 0; // entries left out
};

// What a file tells beside its rows.
struct BankFajlAdat {
    QList<BankKivonat> kivonatok; // in the file's order
    QStringList informacio;       // CSV: the lines before the header (the account's data)
    // The entries left out of the statements read (of the chosen account only, when one was chosen).
    int Kihagyva(const std::optional<QString> &szamla = std::nullopt) const;
    // The accounts of the file, each once, as "9100 (USD)"; empty when the file names none.
    QStringList Szamlak() const;
};

// An account number as compared: without spaces and dashes, in capitals.
QString SzamlaNormal(const QString &szamla);

// ---- CSV ---------------------------------------------------------------------------------------

// Jelleg: the debit/credit marker of an unsigned amount ("T"/"J", "Terhelés"/"Jóváírás", "D"/"C",
// "Debit"/"Credit", "+"/"-").
enum class OszlopSzerep { Nincs, Datum, Osszeg, Terheles, Jovairas, Szoveg, Partner, Penznem, Azonosito, Jelleg };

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
    int fejlecElott = 0; // the lines before the header (or the first row): the account's data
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
    QStringList informacio; // the lines before the header, as text
    QStringList fejlecNevek;
    QList<QStringList> minta;
};
// The header is looked for in the first 30 lines.
CsvFelismeres CsvFelismer(const QByteArray &eleje);
// Where the header (or, without one, the first row) of a file read with a saved mapping stands: the
// first of the first lines with the mapping's number of fields.
int CsvFejlecHelye(const QByteArray &eleje, const CsvBeallitas &b);

// Reads every record after the header with the mapping and hands over a BankSor for each. A record
// whose field count differs from the header's, or whose date or amount cannot be read, or whose quote
// is never closed, comes with its reason. Closing lines ("Összesen", "Nyitó/Záró egyenleg") are no rows;
// their balances and the account-information lines go to `adat`. Returns an error of the whole file
// (empty when it was read).
QString CsvOlvas(QIODevice &be, const CsvBeallitas &b, const BankSorFogado &fogado, BankFajlAdat *adat = nullptr);

// ---- OFX and camt.053 ---------------------------------------------------------------------------

// A date as an OFX file writes it ("20261103", "20261103120000.000[-5:EST]"): the calendar date written,
// whatever the zone; invalid when it is none.
QDate OfxDatum(const QString &szoveg);
// OFX/QFX 1.x (SGML) and 2.x (XML): bank, card and investment statements (the investment's cash rows;
// its trades are counted as left out). The values are taken as the file writes them; FITID is the
// row's identity. The file is read whole (it is refused past a size and a nesting depth, and when it
// is cut off); the bank's error answer is refused with its code.
QString OfxOlvas(QIODevice &be, const BankSorFogado &fogado, BankFajlAdat *adat = nullptr);
// camt.053 of any version, streamed: booked entries only (the others are counted as left out); the
// identity is AcctSvcrRef, else NtryRef. camt.052 and camt.054 are refused.
QString CamtOlvas(QIODevice &be, const BankSorFogado &fogado, BankFajlAdat *adat = nullptr);

enum class BankFormatum { Csv, Ofx, Camt };
BankFormatum FormatumFelismer(const QByteArray &eleje);

// Reads the file in its format; a CSV file with the mapping given, or, without one, as detected (an
// incomplete detection is refused with what is missing). With `szamla` only that account's rows are
// handed over. Returns the error of the whole file; rows handed over before it are not to be used.
QString BankFajlOlvas(const QString &fajl, const std::optional<CsvBeallitas> &csv,
                      const BankSorFogado &fogado, BankFajlAdat *adat = nullptr,
                      const std::optional<QString> &szamla = std::nullopt);
