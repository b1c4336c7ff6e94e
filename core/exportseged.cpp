/*
 * Turns declared column types and raw values into the forms the export writers put out. It covers
 * column kinds, fixed-point numbers with a chosen decimal separator, dotted dates, UTF-8 character
 * counts and HTML-escaped text. The functions keep no state and write only into the caller's
 * buffer, so a writer can reuse one std::string across rows.
 */
#include "exportseged.h"

#include <QDate>

#include <charconv>

#include "shared/inifajl.h"

// Date kinds must match exactly after trimming and upper-casing, while binary and memo kinds match
// on a substring; binary is tested first, so a type containing both "BLOB" and "MEMO" is a Blob.
MezoFajta FajtaDeklaraltbol(const QString &deklaralt) {
    const QString t = deklaralt.trimmed().toUpper();
    if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME") || t == QLatin1String("TIMESTAMP"))
        return MezoFajta::Datum;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("GRAPHIC")) ||
        t.contains(QLatin1String("BINARY")))
        return MezoFajta::Blob;
    if (t == QLatin1String("TEXT") || t.contains(QLatin1String("MEMO")) || t == QLatin1String("CLOB"))
        return MezoFajta::Memo;
    return MezoFajta::Altalanos;
}

std::string_view ValosSzoveg(double d, std::string_view tizedes, std::string &puffer) {
    if (d == 0)
        d = 0; // no "-0"
    char szam[512];
    const auto r = std::to_chars(szam, szam + sizeof szam, d, std::chars_format::fixed);
    puffer.assign(szam, r.ptr);
    // Only the first '.' is swapped, and a whole number has none, so with "," the value 2.25
    // becomes "2,25" while 3 stays "3".
    if (tizedes != ".")
        if (const size_t i = puffer.find('.'); i != std::string::npos)
            puffer.replace(i, 1, tizedes);
    return puffer;
}

// The shape is checked character by character, with 'T' or a space allowed after the day, and
// QDate then rejects impossible days such as a 30 February.
bool IsoDatum(std::string_view iso, int &ev, int &ho, int &nap) {
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-' ||
        (iso.size() > 10 && iso[10] != 'T' && iso[10] != ' '))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (iso[size_t(i)] < '0' || iso[size_t(i)] > '9')
            return false;
    const auto szam = [&](size_t tol, size_t n) {
        int v = 0;
        for (size_t i = tol; i < tol + n; ++i)
            v = v * 10 + (iso[i] - '0');
        return v;
    };
    ev = szam(0, 4);
    ho = szam(5, 2);
    nap = szam(8, 2);
    return QDate::isValid(ev, ho, nap);
}

bool DatumSzovegbe(std::string_view iso, std::string &puffer) {
    int ev, ho, nap;
    if (!IsoDatum(iso, ev, ho, nap))
        return false;
    puffer.assign(iso.substr(0, 10));
    puffer[4] = '.';
    puffer[7] = '.';
    puffer += '.';
    // A time is kept only when text follows the separator; a lone trailing 'T' is dropped.
    if (iso.size() > 11) {
        puffer += ' ';
        puffer.append(iso.substr(11));
    }
    return true;
}

// Every byte except UTF-8 continuation bytes (10xxxxxx) is counted, so the two-byte "é" counts
// once.
size_t Utf8Hossz(const char *p, size_t n) {
    size_t h = 0;
    for (size_t i = 0; i < n; ++i)
        h += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
    return h;
}

QString HtmlKodol(const QString &szoveg) {
    QString s;
    s.reserve(szoveg.size());
    for (const QChar c : szoveg) {
        switch (c.unicode()) {
        case '&':
            s += QLatin1String("&amp;");
            break;
        case '<':
            s += QLatin1String("&lt;");
            break;
        case '>':
            s += QLatin1String("&gt;");
            break;
        case '"':
            s += QLatin1String("&quot;");
            break;
        case '\'':
            s += QLatin1String("&#39;");
            break;
        default:
            s += c;
        }
    }
    return s;
}
