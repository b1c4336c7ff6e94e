/*
 * Shared helpers for reading QVariant field values without tripping on nulls, for cutting,
 * cleaning and joining text, for reading and writing numbers with the program's decimal sign, and
 * for building SQL literals, clauses and search conditions. The search path runs KeresoSzavak
 * (cleaned by KeresettSzoveg and ErvenyesSzoveg, split by ReszSzoveg) into KeresoFeltetelParam,
 * which folds each word with KeresoHajtas and the table of KeresoHajtasTabla; FajlNevTisztit uses
 * the same table. The decimal sign override is one function-local static read by SzovegbolSzam,
 * OsszegSzoveg, SzamOlvas and SzamSzerkesztve. CSzamformatum switches the calling thread's numeric
 * locale to C for as long as it lives.
 */
#include "kozos.h"
#include "hajtas.h"

#include <QLocale>
#include <QMetaType>
#include <QRegularExpression>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Null-safe field values

namespace {
// An invalid QVariant (no value at all) and a null one of some type both count as missing.
bool Ures(const QVariant &v) {
    return !v.isValid() || v.isNull();
}
} // namespace

QString NullStr(const QVariant &value, const QString &alap) {
    return Ures(value) ? alap : value.toString();
}

int NullInt(const QVariant &value, int alap) {
    if (Ures(value))
        return alap;
    bool ok = false;
    const int i = value.toInt(&ok);
    if (ok)
        return i;
    // A text such as "12.0" or a real value: the integer part.
    const double d = value.toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}

double NullFloat(const QVariant &value, double alap) {
    return Ures(value) ? alap : value.toDouble();
}

QVariant FeltetelesErtek(const QVariant &feltetel, const QVariant &igaz, const QVariant &hamis) {
    // Only a boolean true counts; a non-zero number or a text does not.
    const bool igen = feltetel.typeId() == QMetaType::Bool && feltetel.toBool();
    return igen ? igaz : hamis;
}

// ---------------------------------------------------------------------------------------------
// Text utilities

QString ReszSzoveg(const QString &elvalasztok, const QString &szoveg, int n) {
    // n counts from 1, and each separator character ends a field, so adjacent separators make
    // empty fields: with " " as separators, "a  b" has the fields "a", "" and "b". An n beyond the
    // last field gives an empty string.
    if (n < 1)
        return QString();
    int mezo = 1;
    qsizetype kezdet = 0;
    // The loop runs one step past the end so that the text's end closes the last field like a
    // separator.
    for (qsizetype i = 0; i <= szoveg.size(); ++i) {
        if (i < szoveg.size() && !elvalasztok.contains(szoveg.at(i)))
            continue;
        if (mezo == n)
            return szoveg.mid(kezdet, i - kezdet);
        ++mezo;
        kezdet = i + 1;
    }
    return QString();
}

QString KarakterCsere(const QVariant &ertek, QChar mit, const QString &mire) {
    // A missing value gives an empty text, not the text of a null.
    if (Ures(ertek))
        return QString();
    return ertek.toString().replace(mit, mire);
}

QString SzokozTorles(const QString &szoveg) {
    QString s = szoveg;
    return s.remove(QLatin1Char(' '));
}

int KarakterSzam(QChar c, const QString &szoveg) {
    return static_cast<int>(szoveg.count(c));
}

QString SorokOsszefuz(const QString &sorok, const QString &elvalaszto) {
    // Lines end at CR LF, LF or CR; a line end after the last line opens no further line.
    static const QRegularExpression sorvege(QStringLiteral("\r\n|\r|\n"));
    // Example: "a\r\nb\n" joined with "," splits into "a", "b" and a trailing "", which is
    // dropped; the loop builds "a,b," and chop(1) removes its last character, giving "a,b". An
    // empty input leaves no line and gives an empty text.
    QStringList lista = sorok.split(sorvege);
    if (!lista.isEmpty() && lista.last().isEmpty())
        lista.removeLast();
    QString eredmeny;
    for (const QString &sor : std::as_const(lista))
        eredmeny += sor + elvalaszto;
    eredmeny.chop(1);
    return eredmeny;
}

// Characters of tiltott become '-', any other character above U+0080 becomes '_', and the whole
// result is lowercased, so the name holds only ASCII.
QString FajlNevTisztit(const QString &szoveg) {
    static const QString tiltott = QStringLiteral(" @!\"#%&'*+/:?\\");
    QString eredmeny;
    eredmeny.reserve(szoveg.size());
    // Accented Latin letters lose their accents ("Bankszámla" -> "bankszamla"), as the search folds them.
    const auto &[ekezetes, alap] = KeresoHajtasTabla();
    for (qsizetype i = 0; i < szoveg.size(); ++i) {
        QChar c = szoveg.at(i);
        // The table holds only upper-case letters, so the lookup uses the upper-case form; the
        // base letter it yields is upper case too and is lowered by the final toLower.
        if (const QChar n = c.toUpper(); n.unicode() >= 0xC0 && n.unicode() < 0x180)
            if (const qsizetype j = ekezetes.indexOf(n); j >= 0)
                c = alap[j];
        if (tiltott.contains(c)) {
            eredmeny += QLatin1Char('-');
        } else if (c.unicode() > 0x80) {
            eredmeny += QLatin1Char('_');
            // A character outside the basic plane is one character, not two.
            if (c.isHighSurrogate() && i + 1 < szoveg.size() && szoveg.at(i + 1).isLowSurrogate())
                ++i;
        } else {
            eredmeny += c;
        }
    }
    return eredmeny.toLower();
}

QString Utf8Atalakit(const QByteArray &utf8) {
    // A letter followed by a combining accent becomes the precomposed letter (NFC). The Latin-1
    // look-alikes õ and û that older Hungarian texts use for ő and ű become the real letters.
    QString s = QString::fromUtf8(utf8).normalized(QString::NormalizationForm_C);
    s.replace(QChar(0x00F5), QChar(0x0151)); // õ -> ő
    s.replace(QChar(0x00FB), QChar(0x0171)); // û -> ű
    return s;
}

// ---------------------------------------------------------------------------------------------
// Numbers and dates

namespace {
// The override kept for the whole program; a null QChar means no override is set.
QChar &TizedesJelFelulirva() {
    static QChar jel;
    return jel;
}
} // namespace

// The override wins; otherwise the first character of the system locale's decimal point, with '.'
// when the locale gives none.
QChar TizedesJel() {
    if (!TizedesJelFelulirva().isNull())
        return TizedesJelFelulirva();
    const QString p = QLocale::system().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

void TizedesJelBeallit(QChar jel) {
    // Passing a null QChar removes the override, and the system locale applies again.
    TizedesJelFelulirva() = jel;
}

// Only digits, ',', '-' and '.' are kept, so spaces, currency signs and letters drop out; with ','
// as the decimal sign, "12,5 Ft" becomes "12,5" and then "12.5", read as 12.5. Anything the C
// locale cannot read gives 0.0.
double SzovegbolSzam(const QString &szoveg) {
    const QString t = szoveg.trimmed();
    if (t.isEmpty())
        return 0.0;
    QString s;
    for (const QChar c : t)
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            s += c;
    const QChar jel = TizedesJel();
    if (jel == QLatin1Char('.')) {
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        // Every "." becomes the decimal separator; the separator is then read as ".".
        s.replace(QLatin1Char('.'), jel);
        s.replace(jel, QLatin1Char('.'));
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    return ok ? d : 0.0;
}

// Only digits, ',' and '.' are kept, and toInt fails whenever a ',' or '.' remains, giving 0: "42
// db" reads as 42, "1,5" as 0. A '-' is not kept, so "-5" reads as 5.
int SzovegbolEgesz(const QString &szoveg) {
    QString s;
    for (const QChar c : szoveg)
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'))
            s += c;
    s = s.trimmed();
    if (s.isEmpty())
        return 0;
    bool ok = false;
    const int i = s.toInt(&ok, 10);
    return ok ? i : 0;
}

int DatumEv(const QDate &d) {
    return d.year();
}

int DatumHonap(const QDate &d) {
    return d.month();
}

int DatumHet(const QDate &d) {
    // An invalid date gives week 0 instead of the week number.
    return d.isValid() ? d.weekNumber() : 0;
}

QString Idoszak(const QDate &d) {
    // The year and month as six digits, the form IdoszakFelirat turns into a label.
    return d.toString(QStringLiteral("yyyyMM"));
}

// ---------------------------------------------------------------------------------------------
// SQL literals

QString SqlEgeszErtek(const QVariant &ertek) {
    // A missing value gives "0"; a text toLongLong cannot read also gives "0".
    if (Ures(ertek))
        return QStringLiteral("0");
    return QString::number(ertek.toLongLong());
}

QString SqlSzovegErtek(const QVariant &ertek) {
    // A single quote is doubled inside the literal: O'Brien becomes 'O''Brien'. A missing value
    // gives ''.
    QString s = NullStr(ertek, QString());
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlDatumErtek(bool amerikai, const QDate &d) {
    // QDate::toString with a format is independent of the locale: the "/" and "-" stay as written.
    const QString s = d.toString(amerikai ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("yyyy-MM-dd"));
    // An invalid date formats to an empty text, giving ''.
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// ---------------------------------------------------------------------------------------------
// SQL text editing

namespace {
// The first line that has the keyword at its very first character (any letter case); -1 if none.
qsizetype KulcsszavasSor(const QStringList &sql, const QString &kulcsszo) {
    // The keyword must start at the line's first character, so an indented "WHERE" is not found.
    for (qsizetype i = 0; i < sql.size(); ++i)
        if (sql.at(i).startsWith(kulcsszo, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString Szoveg(const QStringList &sql) {
    // Lines are joined with LF, so the result has no line end after the last line.
    return sql.join(QLatin1Char('\n'));
}
} // namespace

// The first WHERE line is replaced as a whole, losing anything else it held; without a WHERE line
// the text stays as it was. The caller's list is changed in place as well.
QString SqlWhereBeallit(QStringList &sql, const QString &feltetel) {
    const qsizetype i = KulcsszavasSor(sql, QStringLiteral("WHERE"));
    if (i >= 0)
        sql[i] = QStringLiteral("WHERE ") + feltetel;
    return Szoveg(sql);
}

QString SqlOrderBeallit(QStringList &sql, const QString &rendezes) {
    // The new ORDER line ends with the statement's semicolon.
    const qsizetype i = KulcsszavasSor(sql, QStringLiteral("ORDER"));
    if (i >= 0)
        sql[i] = QStringLiteral("ORDER BY ") + rendezes + QLatin1Char(';');
    return Szoveg(sql);
}

// The addition goes at the end of the WHERE line as given; the " AND (...)" form that
// KeresoFeltetel returns with esFeltetellel fits there.
QString SqlWhereHozzafuz(QStringList &sql, const QString &toldas) {
    const qsizetype i = KulcsszavasSor(sql, QStringLiteral("WHERE"));
    if (i >= 0)
        sql[i] += toldas;
    return Szoveg(sql);
}

// Unlike KulcsszavasSor this finds a WHERE after leading spaces. remove() takes out every "WHERE"
// on the line in any letter case, and the space after the keyword stays: "WHERE a = 1" gives " a =
// 1".
QString SqlWhereKiolvas(const QStringList &sql) {
    for (const QString &sor : sql) {
        if (sor.trimmed().toUpper().startsWith(QLatin1String("WHERE"))) {
            QString s = sor;
            return s.remove(QStringLiteral("WHERE"), Qt::CaseInsensitive);
        }
    }
    return QString();
}

// The words are written into the SQL as quoted literals. At most the first 7 space-separated
// positions are looked at, empty ones from double spaces counting too, and at most 15 fields. The
// fields of a word are ORed and the words ANDed: fields "nev;megj" and "alma" give "((UPPER(nev)
// LIKE '%ALMA%') OR (UPPER(megj) LIKE '%ALMA%'))".
QString KeresoFeltetel(const QString &mezok, const QString &keresett, bool esFeltetellel) {
    constexpr int maxSzo = 7;
    constexpr int maxMezo = 15;
    QString szavak = keresett;
    szavak.replace(QLatin1Char(','), QLatin1Char(' '));
    szavak.replace(QLatin1Char(';'), QLatin1Char(' '));
    szavak = szavak.toUpper();
    if (szavak.trimmed().isEmpty())
        return QString();

    QString eredmeny;
    for (int i = 1; i <= maxSzo; ++i) {
        const QString szo = ReszSzoveg(QStringLiteral(" "), szavak, i);
        if (szo.trimmed().isEmpty())
            continue;
        QString resz;
        for (int j = 1; j <= maxMezo; ++j) {
            const QString mezo = ReszSzoveg(QStringLiteral(";"), mezok, j);
            if (mezo.isEmpty())
                break;
            resz += QStringLiteral(" OR (UPPER(") + mezo + QStringLiteral(") LIKE ") +
                    SqlSzovegErtek(QLatin1Char('%') + szo + QLatin1Char('%')) + QLatin1Char(')');
        }
        // mid(4) drops the leading " OR " of the first field.
        eredmeny += QStringLiteral(" AND (") + resz.mid(4) + QLatin1Char(')');
    }
    if (eredmeny.isEmpty())
        return QString();
    // mid(5) drops the leading " AND " of the first word before the whole is wrapped.
    eredmeny = eredmeny.mid(5);
    return esFeltetellel ? QStringLiteral(" AND (") + eredmeny + QLatin1Char(')')
                         : QLatin1Char('(') + eredmeny + QLatin1Char(')');
}

QString OsszegHatarHiba(double osszeg) {
    // NaN and infinities fail the check along with any value beyond MaxOsszeg.
    if (std::isfinite(osszeg) && std::fabs(osszeg) <= MaxOsszeg)
        return QString();
    return QStringLiteral("Az összeg legfeljebb 999 999 999 999 lehet.");
}

namespace {
// NUL, the bidirectional embeddings, overrides and isolates (U+202A–U+202E, U+2066–U+2069) and the
// zero-width characters: invisible, yet they change what a text shows or how it compares.
bool Lathatatlan(char16_t c) {
    return c == 0 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0x200B && c <= 0x200D) ||
           c == 0x2060 || c == 0xFEFF;
}
} // namespace

// The first pass only checks, so a text with nothing to drop is returned as it came. The second
// drops unpaired surrogates and the characters of Lathatatlan, keeping every valid surrogate pair.
QString ErvenyesSzoveg(const QString &szoveg) {
    bool ervenyes = true;
    for (qsizetype i = 0; i < szoveg.size() && ervenyes; ++i) {
        const QChar c = szoveg.at(i);
        if (c.isHighSurrogate() && i + 1 < szoveg.size() && szoveg.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || Lathatatlan(c.unicode()))
            ervenyes = false;
    }
    if (ervenyes)
        return szoveg;
    QString s;
    s.reserve(szoveg.size());
    for (qsizetype i = 0; i < szoveg.size(); ++i) {
        const QChar c = szoveg.at(i);
        if (c.isHighSurrogate() && i + 1 < szoveg.size() && szoveg.at(i + 1).isLowSurrogate()) {
            s += c;
            s += szoveg.at(++i);
        } else if (!c.isSurrogate() && !Lathatatlan(c.unicode())) {
            s += c;
        }
    }
    return s;
}

// At most KeresesMaxHossz UTF-16 units are kept, and control characters such as tab and line ends
// are dropped. ErvenyesSzoveg has already removed unpaired surrogates, so every high surrogate
// here is followed by its low one and t.at(++i) stays in range.
QString KeresettSzoveg(const QString &gepelt) {
    QString s;
    const QString t = ErvenyesSzoveg(gepelt);
    s.reserve(qMin<qsizetype>(t.size(), KeresesMaxHossz));
    for (qsizetype i = 0; i < t.size() && s.size() < KeresesMaxHossz; ++i) {
        const QChar c = t.at(i);
        if (c.category() == QChar::Other_Control)
            continue;
        // A surrogate pair is kept whole or not at all.
        if (c.isHighSurrogate()) {
            if (s.size() + 2 > KeresesMaxHossz)
                break;
            s += c;
            s += t.at(++i);
            continue;
        }
        s += c;
    }
    return s;
}

// Upper-casing comes before splitting, and empty positions are skipped but still count toward the
// 7: "alma,  körte" becomes "ALMA   KÖRTE", whose positions are "ALMA", "", "" and "KÖRTE", giving
// ALMA and KÖRTE.
QStringList KeresoSzavak(const QString &keresett) {
    constexpr int maxSzo = 7;
    QString szavak = KeresettSzoveg(keresett);
    szavak.replace(QLatin1Char(','), QLatin1Char(' '));
    szavak.replace(QLatin1Char(';'), QLatin1Char(' '));
    szavak = szavak.toUpper();
    QStringList eredmeny;
    for (int i = 1; i <= maxSzo; ++i) {
        const QString szo = ReszSzoveg(QStringLiteral(" "), szavak, i);
        if (!szo.trimmed().isEmpty())
            eredmeny << szo;
    }
    return eredmeny;
}

const std::pair<QString, QString> &KeresoHajtasTabla() {
    // Built once, on first use. Each upper-case letter in U+00C0–U+017F whose canonical
    // decomposition starts with an ASCII letter followed by marks is paired with that letter at
    // the same index of the two strings: Á with A, Ő with O. Letters without a decomposition, such
    // as Ø, are not in the table.
    static const std::pair<QString, QString> t = [] {
        std::pair<QString, QString> p;
        for (char16_t c = 0xC0; c < 0x180; ++c) {
            const QChar q(c);
            if (!q.isUpper())
                continue;
            const QString d = QString(q).normalized(QString::NormalizationForm_D);
            if (d.size() > 1 && d[0].unicode() < 0x80 && d[0].isLetter()) {
                p.first += q;
                p.second += d[0];
            }
        }
        return p;
    }();
    return t;
}

QString KeresoHajtas(const QString &szoveg) {
    // Upper-casing first lets lower-case accented letters fold too: "körte" becomes "KÖRTE" and
    // then "KORTE". Characters outside the table's range stay as they are.
    QString s = szoveg.toUpper();
    const auto &[ekezetes, alap] = KeresoHajtasTabla();
    for (QChar &c : s)
        if (c.unicode() >= 0xC0 && c.unicode() < 0x180)
            if (const qsizetype i = ekezetes.indexOf(c); i >= 0)
                c = alap[i];
    return s;
}

// The same shape as KeresoFeltetel, but each folded word is bound as :kereso1, :kereso2... in
// parameterek, and each field is wrapped in TK_HAJT. The hash is cleared first, even when no word
// is found and the result is empty.
QString KeresoFeltetelParam(const QString &mezok, const QString &keresett, bool esFeltetellel,
                            QVariantHash *parameterek) {
    constexpr int maxMezo = 15;
    if (parameterek)
        parameterek->clear();

    QString eredmeny;
    int n = 0;
    for (QString szo : KeresoSzavak(keresett)) {
        szo = KeresoHajtas(szo);
        // LIKE's own characters stand for themselves behind the escape character.
        szo.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        szo.replace(QLatin1Char('%'), QLatin1String("\\%"));
        szo.replace(QLatin1Char('_'), QLatin1String("\\_"));
        const QString param = QStringLiteral(":kereso%1").arg(++n);
        if (parameterek)
            parameterek->insert(param, QLatin1Char('%') + szo + QLatin1Char('%'));
        QString resz;
        for (int j = 1; j <= maxMezo; ++j) {
            const QString mezo = ReszSzoveg(QStringLiteral(";"), mezok, j);
            if (mezo.isEmpty())
                break;
            resz += QStringLiteral(" OR (TK_HAJT(") + mezo + QStringLiteral(") LIKE ") + param +
                    QStringLiteral(" ESCAPE '\\')");
        }
        eredmeny += QStringLiteral(" AND (") + resz.mid(4) + QLatin1Char(')');
    }
    if (eredmeny.isEmpty())
        return QString();
    eredmeny = eredmeny.mid(5);
    return esFeltetellel ? QStringLiteral(" AND (") + eredmeny + QLatin1Char(')')
                         : QLatin1Char('(') + eredmeny + QLatin1Char(')');
}

QString OsszegSzoveg(double ertek, int tizedes) {
    // The decimals are clamped to 0–15; the value is rounded on its absolute value, and the sign
    // is put back at the end.
    tizedes = qBound(0, tizedes, 15);
    const double p = std::pow(10.0, tizedes);
    const QString s = QString::number(std::round(std::abs(ertek) * p) / p, 'f', tizedes);
    const qsizetype pont = s.indexOf(QLatin1Char('.'));
    const QString egesz = pont < 0 ? s : s.left(pont);
    // Groups of three only within the pattern's nine digits; the rest stays in front.
    const qsizetype n = egesz.size();
    // Example: 1234567.891 with 2 decimals gives "1234567.89"; seven digits make a first group of
    // (7-1)%3+1 = 1, giving "1 234 567" plus the decimal sign and "89". Ten digits give a first
    // group of 4: "1234 567 890".
    const qsizetype elsoCsoport = n <= 9 ? (n - 1) % 3 + 1 : n - 6;
    QString e = egesz.left(elsoCsoport);
    for (qsizetype i = elsoCsoport; i < egesz.size(); i += 3)
        e += QLatin1Char(' ') + egesz.mid(i, 3);
    if (tizedes > 0)
        e += TizedesJel() + s.mid(pont + 1);
    // No minus sign in front of a value that rounds to zero.
    const bool nulla = std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    return ertek < 0 && !nulla ? QLatin1Char('-') + e : e;
}

// ---------------------------------------------------------------------------------------------
// Reading and showing numbers for editing

namespace {
// Space, no-break space and narrow no-break space always separate thousands; '.' does only when it
// is not the decimal sign.
bool Ezreselvalaszto(QChar c, QChar jel) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) ||
           (c == QLatin1Char('.') && jel != QLatin1Char('.'));
}

bool AsciiSzamjegy(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

// The text is rebuilt in c in the C locale's form. A sign may be followed by spaces; with ',' as
// the decimal sign, "1 234,50" gives c = "1234.50" with 2 fraction digits, 1 of them significant.
// A negative tizedes sets no limit on the decimals.
bool SzamOlvas(const QString &szoveg, double *ertek, QString *hiba, int tizedes) {
    const QChar jel = TizedesJel();
    const QString t = szoveg.trimmed();
    auto elutasit = [&](const QString &uzenet) {
        if (hiba)
            *hiba = uzenet;
        return false;
    };
    const QString rossz =
        QStringLiteral(
            "\u201E%1\u201D nem érvényes szám. Tizedesjel: \u201E%2\u201D, ezres tagolás: szóköz%3.")
            .arg(t, QString(jel), jel == QLatin1Char('.') ? QString() : QStringLiteral(" vagy pont"));
    if (t.isEmpty())
        return elutasit(QStringLiteral("Hiányzó szám."));

    qsizetype i = 0;
    QString c; // the number in the C locale's form
    if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) {
        if (t.at(0) == QLatin1Char('-'))
            c += QLatin1Char('-');
        ++i;
        while (i < t.size() && t.at(i).isSpace())
            ++i;
    }
    // The whole part: groups of digits; every group after a separator has exactly three digits.
    QList<qsizetype> csoportok{0};
    bool elvalasztoUtan = false;
    for (; i < t.size(); ++i) {
        const QChar k = t.at(i);
        if (AsciiSzamjegy(k)) {
            ++csoportok.last();
            c += k;
            elvalasztoUtan = false;
        } else if (k != jel && Ezreselvalaszto(k, jel)) {
            // A separator at the very start, right after the sign, or right after another
            // separator rejects the text.
            if (csoportok.last() == 0 || elvalasztoUtan)
                return elutasit(rossz);
            csoportok.append(0);
            elvalasztoUtan = true;
        } else {
            break;
        }
    }
    if (elvalasztoUtan)
        return elutasit(rossz);
    // Once any separator appears, the first group may have at most three digits and each later one
    // exactly three: "12 34" and "1234 567" are rejected.
    for (qsizetype g = 1; g < csoportok.size(); ++g)
        if (csoportok.at(g) != 3 || csoportok.at(0) > 3)
            return elutasit(rossz);
    qsizetype tortJegyek = 0;
    qsizetype ertekesTortJegyek = 0;
    if (i < t.size() && t.at(i) == jel) {
        c += QLatin1Char('.');
        for (++i; i < t.size() && AsciiSzamjegy(t.at(i)); ++i) {
            c += t.at(i);
            ++tortJegyek;
            if (t.at(i) != QLatin1Char('0'))
                ertekesTortJegyek = tortJegyek;
        }
    }
    // Anything left over (letters, an exponent, a second sign) rejects, as does a text with
    // neither whole nor fraction digits, such as a lone sign or a lone decimal sign. ",5" and "5,"
    // pass.
    if (i < t.size() || (csoportok.at(0) == 0 && tortJegyek == 0))
        return elutasit(rossz);
    bool ok = false;
    // A trailing '.' (from "5,") gets a 0 appended before the C locale reads it.
    const double d = QLocale::c().toDouble(c.endsWith(QLatin1Char('.')) ? c + QLatin1Char('0') : c, &ok);
    if (!ok || !std::isfinite(d))
        return elutasit(OsszegHatarHiba(HUGE_VAL)); // well formed, but beyond what a double holds
    if (tizedes >= 0 && ertekesTortJegyek > tizedes)
        return elutasit(
            tizedes == 0
                ? QStringLiteral("\u201E%1\u201D: csak egész szám adható meg, tizedesjegy nélkül.").arg(t)
                : QStringLiteral("\u201E%1\u201D: legfeljebb %2 tizedesjegy adható meg.")
                      .arg(t)
                      .arg(tizedes));
    if (ertek)
        *ertek = d == 0 ? 0.0 : d; // no "-0"
    return true;
}

QString SzamSzerkesztve(double ertek) {
    // NaN, infinities and zero all give "0".
    if (!std::isfinite(ertek) || ertek == 0)
        return QStringLiteral("0");
    // The shortest digits that read back as the same number, written without an exponent.
    QString s = QString::number(std::fabs(ertek), 'f', QLocale::FloatingPointShortest);
    const qsizetype pont = s.indexOf(QLatin1Char('.'));
    const QString egesz = pont < 0 ? s : s.left(pont);
    QString e;
    // Unlike OsszegSzoveg, every group of three is separated, however long the number: 1234567.5
    // gives "1 234 567" plus the decimal sign and "5".
    for (qsizetype k = 0; k < egesz.size(); ++k) {
        if (k > 0 && (egesz.size() - k) % 3 == 0)
            e += QLatin1Char(' ');
        e += egesz.at(k);
    }
    if (pont >= 0)
        e += TizedesJel() + s.mid(pont + 1);
    return ertek < 0 ? QLatin1Char('-') + e : e;
}

QString IdoszakFelirat(const QString &idoszak) {
    // Only exactly six digits are turned into "yyyy.MM."; any other text is returned unchanged.
    if (idoszak.size() != 6 ||
        !std::all_of(idoszak.cbegin(), idoszak.cend(), [](QChar c) { return c.isDigit(); }))
        return idoszak;
    return idoszak.left(4) + QLatin1Char('.') + idoszak.mid(4) + QLatin1Char('.');
}

void CSzamformatumBeallit() {
    // This changes the C library's numeric locale for the whole process, which affects printf and
    // strtod style conversions in every thread that has not set its own locale with uselocale.
    std::setlocale(LC_NUMERIC, "C");
}

CSzamformatum::CSzamformatum() {
    // The global locale is copied, and its numeric part is replaced by C in the copy. On any
    // failure nothing is changed, m_uj stays unset, and the destructor then does nothing.
    const locale_t alap = duplocale(LC_GLOBAL_LOCALE);
    if (alap == locale_t(0))
        return;
    const locale_t c = newlocale(LC_NUMERIC_MASK, "C", alap); // takes over alap on success
    if (c == locale_t(0)) {
        freelocale(alap);
        return;
    }
    m_uj = c;
    // uselocale affects only the calling thread and returns the locale it used before, possibly
    // LC_GLOBAL_LOCALE, which the destructor puts back.
    m_regi = uselocale(c);
}

CSzamformatum::~CSzamformatum() {
    if (!m_uj)
        return;
    // The previous locale is put back before the new one is freed, because POSIX leaves freeing a
    // locale that a thread still uses undefined.
    uselocale(locale_t(m_regi));
    freelocale(locale_t(m_uj));
}
