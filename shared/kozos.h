#pragma once
// Common free routines shared by the application and the maintenance tool:
// null-safe values, text, number and date utilities, SQL literals and SQL text editing.
#include <QDate>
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
