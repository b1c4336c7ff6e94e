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
QString KeresoFeltetelParam(const QString &mezok, const QString &keresett, bool esFeltetellel,
                            QVariantHash *parameterek);

// Text without lone (unpaired) UTF-16 surrogates, which have no UTF-8 form.
QString ErvenyesSzoveg(const QString &szoveg);
