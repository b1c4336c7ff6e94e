#pragma once
// Common free routines shared by the application and the maintenance tool:
// null-safe values, text, number and date utilities, SQL literals and SQL text editing.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// Null-safe field values
QString NullStr(const QVariant &value, const QString &alap = QString());
int NullInt(const QVariant &value, int alap = 0);
double NullFloat(const QVariant &value, double alap = 0.0);
QVariant FeltetelesErtek(const QVariant &feltetel, const QVariant &igaz, const QVariant &hamis);

// Text utilities
QString ReszSzoveg(const QString &elvalasztok, const QString &szoveg, int n);
QString KarakterCsere(const QVariant &ertek, QChar mit, const QString &mire);
QString SzokozTorles(const QString &szoveg);
int KarakterSzam(QChar c, const QString &szoveg);
QString SorokOsszefuz(const QString &sorok, const QString &elvalaszto);
QString FajlNevTisztit(const QString &szoveg);
// Decodes downloaded UTF-8 text; a vowel followed by a combining acute accent becomes the precomposed letter.
QString Utf8Atalakit(const QByteArray &utf8);

// Numbers and dates. The decimal separator is the system's (QLocale::system()); tests may override it.
QChar TizedesJel();
void TizedesJelBeallit(QChar jel); // QChar() restores the system's
double SzovegbolSzam(const QString &szoveg);
int SzovegbolEgesz(const QString &szoveg);
int DatumEv(const QDate &d);
int DatumHonap(const QDate &d);
int DatumHet(const QDate &d);
QString Idoszak(const QDate &d); // "yyyymm"
// A period ("yyyymm") as it is written everywhere: "2026.12."; any other text unchanged.
QString IdoszakFelirat(const QString &idoszak);
// Amount in the display format "### ### ##0" (with the given decimals after the system's decimal
// separator); halves round away from zero, digits beyond the pattern stand in front of it, and a
// value that rounds to zero has no sign.
QString OsszegSzoveg(double ertek, int tizedes);

// The largest amount (in size) a ledger row, a fixed item or an opening balance may hold, so that
// sums and running balances stay exact and finite.
constexpr double MaxOsszeg = 999999999999.0;
// Empty for an allowed amount; otherwise the message "Az összeg legfeljebb 999 999 999 999 lehet."
// (also for a value that is not a finite number).
QString OsszegHatarHiba(double osszeg);
// Reads a number typed the Hungarian way; the one routine every number field uses. The decimal mark is
// TizedesJel(); spaces, no-break spaces and (where the decimal mark is not the dot) dots standing between
// groups of three digits are thousands separators: "1.500", "1 500", "12 345,50". An optional sign leads.
// Anything else ("1.5" under a comma locale, "1,2,3", "1e5", an empty text) is refused. With tizedes >= 0
// more significant decimals than that are refused too. False and *hiba (the user's message) on refusal.
bool SzamOlvas(const QString &szoveg, double *ertek, QString *hiba = nullptr, int tizedes = -1);
// A number as an edit shows it for editing: digits grouped by three with spaces ("12 345"), as many
// decimals as it takes to read back the same value, the system's decimal mark. SzamOlvas reads it back.
QString SzamSzerkesztve(double ertek);

// The C library's number formatting (printf, strtod) follows LC_NUMERIC; file formats need the dot.
// Called right after the application object is created (Qt sets the locale from the desktop there):
// LC_NUMERIC stays "C" for the whole process, QLocale does the Hungarian formatting.
void CSzamformatumBeallit();
// For the span of a writer that formats numbers through the C library (libxlsxwriter): the calling
// thread uses the "C" number format, whatever the process locale is; the previous one comes back after.
class CSzamformatum {
public:
    CSzamformatum();
    ~CSzamformatum();
    CSzamformatum(const CSzamformatum &) = delete;
    CSzamformatum &operator=(const CSzamformatum &) = delete;

private:
    void *m_regi = nullptr;
    void *m_uj = nullptr;
};

// SQL literals
QString SqlEgeszErtek(const QVariant &ertek);
QString SqlSzovegErtek(const QVariant &ertek);
QString SqlDatumErtek(bool amerikai, const QDate &d);

// SQL text editing: the SQL text is a list of lines, changed in place; the whole text is returned.
QString SqlWhereBeallit(QStringList &sql, const QString &feltetel);
QString SqlOrderBeallit(QStringList &sql, const QString &rendezes);
QString SqlWhereHozzafuz(QStringList &sql, const QString &toldas);
QString SqlWhereKiolvas(const QStringList &sql);
QString KeresoFeltetel(const QString &mezok, const QString &keresett, bool esFeltetellel);

// The search boxes' text as searched: control characters (NUL included) and lone surrogates dropped,
// cut to KeresesMaxHossz characters.
constexpr int KeresesMaxHossz = 200;
QString KeresettSzoveg(const QString &gepelt);
// The same condition as KeresoFeltetel, but the words reach SQL as bound values: the condition names
// the parameters ":kereso1", ":kereso2"... and *parameterek receives their values. Every word is a
// plain substring ("%", "_" and "\" match themselves).
// The words of a search box's text as KeresoFeltetelParam searches them: upper case, split at blanks,
// commas and semicolons, at most the first seven places.
QStringList KeresoSzavak(const QString &keresett);
QString KeresoFeltetelParam(const QString &mezok, const QString &keresett, bool esFeltetellel,
                            QVariantHash *parameterek);

// Text without lone (unpaired) UTF-16 surrogates, which have no UTF-8 form.
QString ErvenyesSzoveg(const QString &szoveg);
