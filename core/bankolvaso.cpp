/*
 * Reads a bank statement file into BankSor rows, handed one by one to the caller's receiver. The
 * first 64 KiB decide the format: OFX and CAMT files go to their own readers, anything else is
 * read as CSV with a given profile or a detected mapping. For CSV the encoding, separator and
 * header position are settled from that sample (the encoding from the whole file when it is
 * seekable and looks like UTF-8). CsvBonto then splits the decoded stream into records, and
 * CsvOlvas's callback sorts each record into information lines, the header, balance lines or rows.
 * The account, the balances and the row count of the one statement go into BankFajlAdat.
 */
#include "bankolvaso.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>

#include "shared/kozos.h"

namespace {

// Used for every header and label comparison: the byte-order mark is dropped, runs of whitespace
// become one space and letters go lower case, so " Könyvelés  Dátuma" compares equal to "könyvelés
// dátuma".
QString Normal(const QString &nev) {
    QString n = nev;
    n.remove(QChar(0xFEFF));
    return n.simplified().toLower();
}

struct SzerepNev {
    const char *nev;
    OszlopSzerep szerep;
};
// Written in Normal form, because FejlecSzerep compares the whole normalised header text against
// these entries; a header matching none of them gets no role. Several names may give the same
// role, and FejlecSzerepek keeps only the first such column.
const SzerepNev FejlecNevek[] = {
    {"dátum", OszlopSzerep::Datum},
    {"könyvelés dátuma", OszlopSzerep::Datum},
    {"tranzakció dátuma", OszlopSzerep::Datum},
    {"értéknap", OszlopSzerep::Datum},
    {"date", OszlopSzerep::Datum},
    {"összeg", OszlopSzerep::Osszeg},
    {"amount", OszlopSzerep::Osszeg},
    {"terhelés", OszlopSzerep::Terheles},
    {"jóváírás", OszlopSzerep::Jovairas},
    {"közlemény", OszlopSzerep::Szoveg},
    {"leírás", OszlopSzerep::Szoveg},
    {"megjegyzés", OszlopSzerep::Szoveg},
    {"description", OszlopSzerep::Szoveg},
    {"partner", OszlopSzerep::Partner},
    {"partner neve", OszlopSzerep::Partner},
    {"kedvezményezett", OszlopSzerep::Partner},
    {"ellenoldali név", OszlopSzerep::Partner},
    {"payee", OszlopSzerep::Partner},
    {"deviza", OszlopSzerep::Penznem},
    {"pénznem", OszlopSzerep::Penznem},
    {"devizanem", OszlopSzerep::Penznem},
    {"valuta", OszlopSzerep::Penznem},
    {"valutanem", OszlopSzerep::Penznem},
    {"currency", OszlopSzerep::Penznem},
    {"ccy", OszlopSzerep::Penznem},
    {"währung", OszlopSzerep::Penznem},
    {"devise", OszlopSzerep::Penznem},
    {"divisa", OszlopSzerep::Penznem},
    {"jelleg", OszlopSzerep::Jelleg},
    {"t/j", OszlopSzerep::Jelleg},
    {"terhelés/jóváírás", OszlopSzerep::Jelleg},
    {"jóváírás/terhelés", OszlopSzerep::Jelleg},
    {"terhelés / jóváírás", OszlopSzerep::Jelleg},
    {"d/c", OszlopSzerep::Jelleg},
    {"c/d", OszlopSzerep::Jelleg},
    {"dr/cr", OszlopSzerep::Jelleg},
    {"cr/dr", OszlopSzerep::Jelleg},
    {"debit/credit", OszlopSzerep::Jelleg},
    {"credit/debit", OszlopSzerep::Jelleg},
    {"soll/haben", OszlopSzerep::Jelleg},
    {"előjel", OszlopSzerep::Jelleg},
    {"könyvelés napja", OszlopSzerep::Datum},
    {"könyvelési dátum", OszlopSzerep::Datum},
    {"booking date", OszlopSzerep::Datum},
    {"buchungstag", OszlopSzerep::Datum},
    {"betrag", OszlopSzerep::Osszeg},
    {"tranzakció összege", OszlopSzerep::Osszeg},
    {"verwendungszweck", OszlopSzerep::Szoveg},
    {"megbízó neve", OszlopSzerep::Partner},
    {"kedvezményezett neve", OszlopSzerep::Partner},
    {"tranzakció azonosító", OszlopSzerep::Azonosito},
    {"azonosító", OszlopSzerep::Azonosito},
};

struct SzerepKod {
    OszlopSzerep szerep;
    const char *kod;
    const char *felirat;
};
// The code of each role is what a profile stores (OszlopokSzoveg, OszlopokBeallit), and the label
// is what is shown. The order here is the order OszlopSzerepek lists the roles in. Nincs has an
// empty code, so an empty slot in a saved list reads back as Nincs.
const SzerepKod SzerepKodok[] = {
    {OszlopSzerep::Nincs, "", ""},
    {OszlopSzerep::Datum, "datum", "Dátum"},
    {OszlopSzerep::Osszeg, "osszeg", "Összeg"},
    {OszlopSzerep::Terheles, "terheles", "Terhelés"},
    {OszlopSzerep::Jovairas, "jovairas", "Jóváírás"},
    {OszlopSzerep::Szoveg, "szoveg", "Közlemény"},
    {OszlopSzerep::Partner, "partner", "Partner"},
    {OszlopSzerep::Penznem, "penznem", "Pénznem"},
    {OszlopSzerep::Azonosito, "azonosito", "Azonosító"},
    {OszlopSzerep::Jelleg, "jelleg", "Jelleg (T/J)"},
};

// The debit/credit marker of a "Jelleg" column: -1 leaves the account, +1 arrives, 0 unknown.
int JellegIrany(const QString &jelleg) {
    // Compared trimmed and in upper case, so " dr " and "Debit" are recognised; any text in
    // neither list gives 0, which RekordErtekek turns into a faulty row.
    const QString j = jelleg.trimmed().toUpper();
    static const QStringList terhel{QStringLiteral("T"),     QStringLiteral("TERHELÉS"), QStringLiteral("D"),
                                    QStringLiteral("DR"),    QStringLiteral("DB"),       QStringLiteral("DEBIT"),
                                    QStringLiteral("DBIT"),  QStringLiteral("-"),        QString(QChar(0x2212)),
                                    QStringLiteral("S"),     QStringLiteral("SOLL"),     QStringLiteral("KIADÁS"),
                                    QStringLiteral("TERHEL")};
    static const QStringList jovair{QStringLiteral("J"),      QStringLiteral("JÓVÁÍRÁS"), QStringLiteral("C"),
                                    QStringLiteral("CR"),     QStringLiteral("CREDIT"),   QStringLiteral("CRDT"),
                                    QStringLiteral("+"),      QStringLiteral("H"),        QStringLiteral("HABEN"),
                                    QStringLiteral("BEVÉTEL")};
    if (terhel.contains(j))
        return -1;
    if (jovair.contains(j))
        return 1;
    return 0;
}

// A closing line of a statement ("Összesen", "Nyitó egyenleg", "Záró egyenleg"): 1 opening balance,
// 2 closing balance, 3 a total; 0 for any other line.
int ZaroSorFajta(const QStringList &mezok) {
    // Empty fields are skipped, so a line starting with empty cells is judged by its first
    // non-empty field.
    for (const QString &m : mezok) {
        const QString t = Normal(m);
        if (t.isEmpty())
            continue;
        if (t.startsWith(QStringLiteral("nyitó egyenleg")) || t.startsWith(QStringLiteral("nyitóegyenleg")) ||
            t.startsWith(QLatin1String("opening balance")))
            return 1;
        if (t.startsWith(QStringLiteral("záró egyenleg")) || t.startsWith(QStringLiteral("záróegyenleg")) ||
            t.startsWith(QLatin1String("closing balance")))
            return 2;
        if (t.startsWith(QStringLiteral("összesen")) || t.startsWith(QLatin1String("total")) ||
            t.startsWith(QStringLiteral("forgalom összesen")))
            return 3;
        return 0; // only the first text of the line tells
    }
    return 0;
}

// The balance of a closing line: the last readable amount on it ("Záró egyenleg: 87 655,00" too).
std::optional<double> ZaroSorOsszeg(const QStringList &mezok) {
    // Walks the fields from the last one back. Only the text after a field's last colon is tried,
    // so a label and an amount may share one cell. The first field that BankOsszeg accepts wins.
    for (qsizetype i = mezok.size() - 1; i >= 0; --i) {
        QString t = mezok[i].trimmed();
        if (const qsizetype k = t.lastIndexOf(QLatin1Char(':')); k >= 0)
            t = t.mid(k + 1).trimmed();
        double e = 0;
        if (!t.isEmpty() && BankOsszeg(t, &e))
            return e;
    }
    return std::nullopt;
}

// Splits decoded text into records: fields separated by `sep`, quoted fields may hold separators,
// doubled quotes and line breaks; lines end with LF, CRLF or a lone CR. Fed in pieces; a record is handed
// over when its line ends. A record that spans several lines but is not a record (`ervenyes` says so,
// or its quote never closes) is a broken quote: its first line is handed over as faulty, and the lines
// after it are read again as records of their own.
class CsvBonto {
public:
    using Fogado = std::function<void(const QStringList &mezok, int sor, const QString &hiba)>;
    using Ellenor = std::function<bool(const QStringList &mezok, const QString &nyers)>;
    // Without `ervenyes`, every record spanning several lines is accepted as long as its quotes
    // close.
    CsvBonto(QChar sep, Fogado f, Ellenor ervenyes = {})
        : m_sep(sep), m_f(std::move(f)), m_ervenyes(std::move(ervenyes)) {}

    void Etet(QStringView s) {
        for (const QChar c : s)
            Karakter(c);
    }
    // To be called once, after the last piece. A quote pending at the very end closes the quoted
    // field. If a quote is still open, Torott hands over the record's first line and feeds the
    // rest again; that rest may itself end inside a quote, so Vege runs again until no quote is
    // open. A last line without a line end is closed here when it holds anything.
    void Vege() {
        if (m_idezojelVolt) {
            m_idezett = false;
            m_idezojelVolt = false;
        }
        if (m_idezett) {
            Torott();
            Vege();
            return;
        }
        if (!m_mezo.isEmpty() || !m_rekord.isEmpty() || m_voltIdezett)
            Lezar();
    }

private:
    // The state is per character, so a record or a CRLF may be split across pieces fed to Etet. A
    // CR is turned into LF before it is stored in m_nyers, so everything after this point sees
    // only LF line ends.
    void Karakter(QChar c) {
        // CRLF is one line end; a lone CR is one too.
        if (m_crUtan) {
            m_crUtan = false;
            if (c == QLatin1Char('\n'))
                return;
        }
        if (c == QLatin1Char('\r')) {
            m_crUtan = true;
            c = QLatin1Char('\n');
        }
        m_nyers += c;
        // A quote inside a quoted field waits for the next character. A second quote makes a
        // literal quote; anything else ends the quoted part, and that character is then handled as
        // unquoted (a separator, a line end, or text appended to the same field, so `"ab"c` gives
        // abc).
        if (m_idezojelVolt) {
            m_idezojelVolt = false;
            if (c == QLatin1Char('"')) {
                m_mezo += c;
                return;
            }
            m_idezett = false;
        }
        if (m_idezett) {
            if (c == QLatin1Char('"')) {
                m_idezojelVolt = true;
                return;
            }
            // A line break inside quotes stays in the field but still counts as a line, so later
            // rows keep their true line numbers.
            if (c == QLatin1Char('\n'))
                ++m_sor;
            m_mezo += c;
            return;
        }
        if (c == m_sep) {
            MezoVege();
        } else if (c == QLatin1Char('\n')) {
            ++m_sor;
            Lezar();
        } else if (c == QLatin1Char('"') && QStringView(m_mezo).trimmed().isEmpty() && !m_voltIdezett) {
            m_mezo.resize(0);
            m_idezett = true;
            m_voltIdezett = true;
        } else {
            m_mezo += c;
        }
    }
    // The field is copied at its own size (rows keep their texts); the buffer it was gathered in stays
    // for the next field. A field with no character at all is a null text.
    void MezoVege() {
        // Unquoted fields are trimmed and quoted ones keep their spaces. An empty field, `""`
        // included, becomes a null QString, which the information-line code removes with
        // removeAll(QString()).
        if (m_mezo.isEmpty())
            m_rekord << QString();
        else
            m_rekord << (m_voltIdezett ? QStringView(m_mezo) : QStringView(m_mezo).trimmed()).toString();
        m_mezo.resize(0);
        m_voltIdezett = false;
    }
    void Lezar() {
        MezoVege();
        // m_sor has already been advanced past the closing line end, so the record's last line is
        // one less. Only a record whose last line is after its first is put to the `ervenyes`
        // check.
        const int utolsoSor = m_nyers.endsWith(QLatin1Char('\n')) ? m_sor - 1 : m_sor;
        if (utolsoSor > m_kezdoSor && m_ervenyes && !m_ervenyes(m_rekord, m_nyers)) {
            Torott();
            return;
        }
        // A blank line splits into a single empty field and is dropped without being handed over.
        const bool ures = m_rekord.size() == 1 && m_rekord.first().isEmpty();
        if (!ures)
            m_f(m_rekord, m_kezdoSor, QString());
        m_rekord.clear();
        m_nyers.resize(0);
        m_kezdoSor = m_sor;
    }
    // The record's first line is faulty; what follows it is read again.
    void Torott() {
        // The first line is handed over as one field together with the error text, and the line
        // count restarts at the line after it. The remaining text is fed again through Etet, which
        // may hand over further records or fail again. m_crUtan is cleared while the remainder is
        // fed, because the remainder starts after a line end that was already consumed. It is
        // restored afterwards, so that an LF at the start of the next piece still pairs with a CR
        // that ended this one.
        const qsizetype vege = m_nyers.indexOf(QLatin1Char('\n'));
        const QString elso = vege < 0 ? m_nyers : m_nyers.left(vege);
        const QString maradek = vege < 0 ? QString() : m_nyers.mid(vege + 1);
        const int sor = m_kezdoSor;
        const bool crUtan = m_crUtan;
        m_f({elso}, sor, QStringLiteral("Lezáratlan idézőjel a(z) %1. sorban.").arg(sor));
        m_rekord.clear();
        m_mezo.resize(0);
        m_nyers.resize(0);
        m_idezett = m_idezojelVolt = m_voltIdezett = false;
        m_sor = m_kezdoSor = sor + 1;
        m_crUtan = false;
        Etet(maradek);
        m_crUtan = crUtan;
    }

    // m_idezett: inside a quoted field; m_idezojelVolt: a quote seen inside one, not yet decided;
    // m_voltIdezett: the current field was quoted; m_crUtan: the last character was a CR. m_sor is
    // the current line and m_kezdoSor the line the current record began on, both counted from 1.
    QChar m_sep;
    Fogado m_f;
    Ellenor m_ervenyes;
    QString m_mezo;
    QString m_nyers; // the record's text as read so far
    QStringList m_rekord;
    bool m_idezett = false, m_idezojelVolt = false, m_voltIdezett = false, m_crUtan = false;
    int m_sor = 1, m_kezdoSor = 1;
};

// The faulty line as shown to the user: fields joined with the file's separator, whitespace
// collapsed, cut to 200 characters.
QString Nyers(const QStringList &mezok, QChar sep) {
    return mezok.join(sep).simplified().left(200);
}

// Turns a record into a row with the mapping.
BankSor RekordErtekek(const QStringList &mezok, int sor, const CsvBeallitas &b, int vart) {
    BankSor s;
    s.sor = sor;
    qsizetype db = mezok.size();
    // A separator closing every line gives one empty field more than the header has.
    if (vart > 0 && db == vart + 1 && mezok.last().isEmpty())
        db = vart;
    if (vart > 0 && db != vart) {
        s.hiba = QStringLiteral("A mezők száma (%1) eltér a fejlécétől (%2).").arg(db).arg(vart);
        return s;
    }
    QString datum, osszeg, terheles, jovairas, jelleg;
    bool vanOsszeg = false, vanJelleg = false;
    for (qsizetype i = 0; i < db && i < b.oszlopok.size(); ++i) {
        const QString &m = mezok[i];
        switch (b.oszlopok[i]) {
        case OszlopSzerep::Datum:
            datum = m.trimmed();
            break;
        case OszlopSzerep::Osszeg:
            osszeg = m.trimmed();
            vanOsszeg = true;
            break;
        case OszlopSzerep::Terheles:
            terheles = m.trimmed();
            break;
        case OszlopSzerep::Jovairas:
            jovairas = m.trimmed();
            break;
        case OszlopSzerep::Szoveg:
            s.szoveg = s.szoveg.isEmpty() ? m.trimmed() : s.szoveg + QLatin1Char(' ') + m.trimmed();
            break;
        case OszlopSzerep::Partner:
            s.partner = m.trimmed();
            break;
        case OszlopSzerep::Penznem:
            s.penznem = m.trimmed().toUpper();
            break;
        case OszlopSzerep::Azonosito:
            s.bankAzonosito = m.trimmed();
            break;
        case OszlopSzerep::Jelleg:
            jelleg = m.trimmed();
            vanJelleg = true;
            break;
        case OszlopSzerep::Nincs:
            break;
        }
    }
    s.datum = BankDatum(datum);
    if (!s.datum.isValid()) {
        s.hiba = datum.isEmpty() ? QStringLiteral("Hiányzik a dátum.")
                                 : QStringLiteral("Érvénytelen dátum: %1").arg(datum);
        return s;
    }
    QString hiba;
    // With an Összeg column, the Terhelés and Jóváírás columns are ignored. The Jelleg marker is
    // applied only here: an amount of -1500 with the marker "J" becomes +1500. An amount that
    // cannot be read leaves a faulty row with its date kept and an amount of 0.
    if (vanOsszeg) {
        if (!BankOsszeg(osszeg, &s.osszeg, &hiba)) {
            s.hiba = hiba;
            s.osszeg = 0;
        } else if (vanJelleg) {
            // An unsigned amount takes its direction from the marker.
            const int irany = JellegIrany(jelleg);
            if (irany == 0) {
                s.hiba = jelleg.isEmpty()
                             ? QStringLiteral("Hiányzik a terhelés/jóváírás jelzése.")
                             : QStringLiteral("Ismeretlen terhelés/jóváírás jelzés: %1").arg(jelleg);
                s.osszeg = 0;
            } else {
                s.osszeg = irany * std::fabs(s.osszeg);
            }
        }
        return s;
    }
    if (terheles.isEmpty() && jovairas.isEmpty()) {
        s.hiba = QStringLiteral("Hiányzik az összeg.");
        return s;
    }
    double t = 0, j = 0;
    if ((!terheles.isEmpty() && !BankOsszeg(terheles, &t, &hiba)) ||
        (!jovairas.isEmpty() && !BankOsszeg(jovairas, &j, &hiba))) {
        s.hiba = hiba;
        return s;
    }
    // Either column may be empty. Signs are ignored and the debit is subtracted, so a Terhelés of
    // "2500" with an empty Jóváírás gives -2500, and both filled give their difference.
    s.osszeg = std::fabs(j) - std::fabs(t);
    return s;
}

// The line's text is kept only for a faulty row (a big file holds many rows in memory at once).
BankSor RekordSor(const QStringList &mezok, int sor, const CsvBeallitas &b, int vart) {
    BankSor s = RekordErtekek(mezok, sor, b, vart);
    if (!s.hiba.isEmpty())
        s.nyers = Nyers(mezok, b.elvalaszto);
    return s;
}

// An encoding name Qt does not know falls back to UTF-8 instead of failing.
QStringDecoder Dekodolo(const QString &kodolas) {
    QStringDecoder d(kodolas.toLatin1().constData());
    if (!d.isValid())
        return QStringDecoder(QStringDecoder::Utf8);
    return d;
}

} // namespace

QString SzerepFelirat(OszlopSzerep sz) {
    for (const SzerepKod &k : SzerepKodok)
        if (k.szerep == sz)
            return QString::fromUtf8(k.felirat);
    return QString();
}

QList<OszlopSzerep> OszlopSzerepek() {
    QList<OszlopSzerep> l;
    for (const SzerepKod &k : SzerepKodok)
        l << k.szerep;
    return l;
}

// Unknown names give Nincs.
OszlopSzerep FejlecSzerep(const QString &nev) {
    const QString n = Normal(nev);
    for (const SzerepNev &s : FejlecNevek)
        if (n == QString::fromUtf8(s.nev))
            return s.szerep;
    return OszlopSzerep::Nincs;
}

// A mapping is complete with a date column and either an Összeg column or at least one of Terhelés
// and Jóváírás. The empty text means complete, and CsvOlvas refuses to read with any other.
QString CsvBeallitas::Hiany() const {
    if (!oszlopok.contains(OszlopSzerep::Datum))
        return QStringLiteral("Nincs dátum oszlop.");
    if (!oszlopok.contains(OszlopSzerep::Osszeg) && !oszlopok.contains(OszlopSzerep::Terheles) &&
        !oszlopok.contains(OszlopSzerep::Jovairas))
        return QStringLiteral("Nincs összeg oszlop (sem Terhelés/Jóváírás).");
    return QString();
}

// One code per column, in column order, with an empty slot for Nincs: [Datum, Nincs, Osszeg] gives
// "datum;;osszeg". OszlopokBeallit reads the same text back into the same list.
QString CsvBeallitas::OszlopokSzoveg() const {
    QStringList l;
    for (OszlopSzerep sz : oszlopok)
        for (const SzerepKod &k : SzerepKodok)
            if (k.szerep == sz)
                l << QString::fromLatin1(k.kod);
    return l.join(QLatin1Char(';'));
}

// Unknown codes read as Nincs. An empty text still gives one Nincs column, because splitting it
// yields one empty part.
void CsvBeallitas::OszlopokBeallit(const QString &szoveg) {
    oszlopok.clear();
    for (const QString &d : szoveg.split(QLatin1Char(';'))) {
        OszlopSzerep sz = OszlopSzerep::Nincs;
        for (const SzerepKod &k : SzerepKodok)
            if (d.trimmed() == QLatin1String(k.kod))
                sz = k.szerep;
        oszlopok << sz;
    }
}

// Judges only the sample: a UTF-8 byte-order mark, or a sample that decodes as UTF-8 without
// error, gives UTF-8; anything else gives windows-1250. The decoded text is not used; only the
// decoder's error flag counts.
QString KodolasFelismer(const QByteArray &eleje) {
    if (eleje.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A multi-byte letter cut at the end of the sample is not an error: it is held back, not decoded.
    const QString szoveg = utf8(eleje);
    Q_UNUSED(szoveg);
    return utf8.hasError() ? QStringLiteral("windows-1250") : QStringLiteral("UTF-8");
}

namespace {
// Checks UTF-8 a piece at a time; a letter cut at the end of a piece is completed by the next one.
class Utf8Ellenor {
public:
    // m_hatra counts the continuation bytes still due. m_min and m_max bound the next one: they
    // are narrowed only for the byte right after the lead bytes E0, ED, F0 and F4, then go back to
    // 80..BF, as the UTF-8 standard requires. Stray continuation bytes and the lead bytes C0, C1
    // and F5..FF fail. Once it has failed, nothing more is checked.
    void Etet(const char *p, qsizetype n) {
        for (qsizetype i = 0; i < n && m_jo; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (m_hatra > 0) {
                if (c < m_min || c > m_max) {
                    m_jo = false;
                    return;
                }
                m_min = 0x80;
                m_max = 0xBF;
                --m_hatra;
                continue;
            }
            if (c < 0x80)
                continue;
            m_min = 0x80;
            m_max = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                m_hatra = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_hatra = 2;
                if (c == 0xE0)
                    m_min = 0xA0; // overlong
                else if (c == 0xED)
                    m_max = 0x9F; // surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_hatra = 3;
                if (c == 0xF0)
                    m_min = 0x90;
                else if (c == 0xF4)
                    m_max = 0x8F;
            } else {
                m_jo = false;
            }
        }
    }
    bool Jo() const { return m_jo; }
    // Jo only says no error has been seen. Kesz also requires that no sequence is left open at the
    // end, so a file cut inside a letter is not UTF-8.
    bool Kesz() const { return m_jo && m_hatra == 0; }

private:
    bool m_jo = true;
    int m_hatra = 0;
    unsigned char m_min = 0x80, m_max = 0xBF;
};
} // namespace

// The device position is restored, so the caller reads from where it was. A sequential device
// cannot seek back, so only a 64 KiB peek is judged there. Otherwise the whole file is read in 1
// MiB pieces until the first invalid byte or the end.
QString FajlKodolas(QIODevice &be) {
    const qint64 kezdet = be.pos();
    if (be.peek(3).startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (be.isSequential())
        return KodolasFelismer(be.peek(65536));
    Utf8Ellenor e;
    QByteArray darab;
    while (e.Jo() && !be.atEnd()) {
        darab = be.read(1 << 20);
        if (darab.isEmpty())
            break;
        e.Etet(darab.constData(), darab.size());
    }
    be.seek(kezdet);
    return e.Kesz() ? QStringLiteral("UTF-8") : QStringLiteral("windows-1250");
}

// Counts semicolons, commas and tabs outside quotes in the first line only, stopping at the first
// unquoted LF. Tab wins only with strictly more than both others, comma only with more than
// semicolons, and ties go to ';'. "a,b;c,d" gives ','.
QChar ElvalasztoFelismer(const QString &sor) {
    int pv = 0, v = 0, tab = 0;
    bool idezett = false;
    for (const QChar c : sor) {
        if (c == QLatin1Char('"'))
            idezett = !idezett;
        else if (c == QLatin1Char('\n') && !idezett)
            break;
        else if (!idezett && c == QLatin1Char(';'))
            ++pv;
        else if (!idezett && c == QLatin1Char(','))
            ++v;
        else if (!idezett && c == QLatin1Char('\t'))
            ++tab;
    }
    if (tab > pv && tab > v)
        return QLatin1Char('\t');
    if (v > pv)
        return QLatin1Char(',');
    return QLatin1Char(';');
}

// Year first with '.', '-' or '/' between the parts, an optional closing dot and anything after a
// space or 'T' (a time); or day first with dots only. Out-of-range parts give an invalid QDate,
// which callers treat as "not a date".
QDate BankDatum(const QString &szoveg) {
    static const QRegularExpression ev(
        QStringLiteral("^(\\d{4})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})\\.?(?:[ T].*)?$"));
    static const QRegularExpression nap(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\.?(?: .*)?$"));
    const QString s = szoveg.trimmed();
    QRegularExpressionMatch m = ev.match(s);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = nap.match(s);
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return QDate();
}

// A three-letter currency code at the start or end (set off by whitespace) or a closing "Ft" is
// stripped, then a leading '+'. `hiba` may be null. On refusal, *ertek is left unchanged.
bool BankOsszeg(const QString &szoveg, double *ertek, QString *hiba) {
    static const QRegularExpression penznem(
        QStringLiteral("^\\s*[A-Za-z]{3}\\s+|\\s+[A-Za-z]{3}\\s*$|\\s*Ft\\s*$"));
    QString t = szoveg.trimmed();
    t.remove(penznem);
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    auto elutasit = [&]() {
        if (hiba)
            *hiba = t.isEmpty() ? QStringLiteral("Hiányzik az összeg.")
                                : QStringLiteral("Az összeg nem olvasható: %1").arg(szoveg.trimmed());
        return false;
    };
    if (t.isEmpty())
        return elutasit();
    // Which mark is the decimal one: the later of the two when both stand; a lone comma; a lone dot
    // unless it groups thousands ("1.500"); several of one kind group thousands.
    const qsizetype vesszo = t.lastIndexOf(QLatin1Char(',')), pont = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype vesszok = t.count(QLatin1Char(',')), pontok = t.count(QLatin1Char('.'));
    QChar tizedes, ezres;
    // Examples: "1.234,56" has both marks with the comma later, so ',' is the decimal mark, the
    // dots are removed and 1234.56 results. "1,234,567" has several commas, so they group
    // thousands. "1.500" fits ezresPont and reads 1500, while "1.50" reads 1.5.
    if (vesszo >= 0 && pont >= 0) {
        tizedes = vesszo > pont ? QLatin1Char(',') : QLatin1Char('.');
        ezres = vesszo > pont ? QLatin1Char('.') : QLatin1Char(',');
    } else if (vesszo >= 0) {
        if (vesszok > 1)
            ezres = QLatin1Char(',');
        else
            tizedes = QLatin1Char(',');
    } else if (pont >= 0) {
        static const QRegularExpression ezresPont(QStringLiteral("^-?\\d{1,3}\\.\\d{3}$"));
        if (pontok > 1 || ezresPont.match(t).hasMatch())
            ezres = QLatin1Char('.');
        else
            tizedes = QLatin1Char('.');
    }
    if (!ezres.isNull())
        t.remove(ezres);
    // The decimal mark is replaced by TizedesJel() before SzamOlvas parses the text.
    if (!tizedes.isNull())
        t.replace(tizedes, TizedesJel());
    double e = 0;
    if (!SzamOlvas(t, &e, nullptr))
        return elutasit();
    *ertek = e;
    return true;
}

namespace {

// How many leading records may hold the header; the lines before it are the account's information.
constexpr int FejlecKeresSorok = 30;

// The decoded beginning of a file, its last record possibly cut off left out.
QString MintaSzoveg(const QByteArray &eleje, const QString &kodolas) {
    QStringDecoder d = Dekodolo(kodolas);
    QString szoveg = d(eleje);
    szoveg.remove(QChar(0xFEFF));
    if (eleje.size() >= 65536) {
        const qsizetype vege = qMax(szoveg.lastIndexOf(QLatin1Char('\n')), szoveg.lastIndexOf(QLatin1Char('\r')));
        if (vege >= 0)
            szoveg.truncate(vege + 1);
    }
    return szoveg;
}

// Splits the whole sample but keeps at most `legfeljebb` records. A broken-quote line arrives as a
// one-field record and is kept like any other, since no `ervenyes` check is given.
QList<QStringList> MintaRekordok(const QString &szoveg, QChar sep, int legfeljebb) {
    QList<QStringList> rekordok;
    CsvBonto bonto(sep, [&](const QStringList &m, int, const QString &) {
        if (rekordok.size() < legfeljebb)
            rekordok << m;
    });
    bonto.Etet(szoveg);
    bonto.Vege();
    return rekordok;
}

QList<OszlopSzerep> FejlecSzerepek(const QStringList &nevek) {
    QList<OszlopSzerep> szerepek;
    for (const QString &n : nevek) {
        OszlopSzerep sz = FejlecSzerep(n);
        // So each role appears at most once in a detected mapping.
        if (sz != OszlopSzerep::Nincs && szerepek.contains(sz))
            sz = OszlopSzerep::Nincs; // the first column of a role counts ("Könyvelés dátuma", "Értéknap")
        szerepek << sz;
    }
    return szerepek;
}

// Example: ["a","b",""] counts 2, while a lone [""] still counts 1.
int MezoSzam(const QStringList &mezok) {
    int n = int(mezok.size());
    if (n > 1 && mezok.last().trimmed().isEmpty())
        --n; // a separator closing every line
    return n;
}

// An account-information line ("Számlaszám:;11773016-11111018", "IBAN: HU42 ...") gives the account.
QString InformacioSzamla(const QStringList &mezok) {
    for (qsizetype i = 0; i < mezok.size(); ++i) {
        const QString t = Normal(mezok[i]);
        if (t.isEmpty())
            continue;
        if (!t.startsWith(QStringLiteral("számlaszám")) && !t.startsWith(QStringLiteral("bankszámlaszám")) &&
            !t.startsWith(QLatin1String("iban")) && !t.startsWith(QLatin1String("account number")))
            return QString();
        if (const qsizetype k = mezok[i].indexOf(QLatin1Char(':')); k >= 0 && !mezok[i].mid(k + 1).trimmed().isEmpty())
            return mezok[i].mid(k + 1).trimmed();
        for (qsizetype j = i + 1; j < mezok.size(); ++j)
            if (!mezok[j].trimmed().isEmpty())
                return mezok[j].trimmed();
        return QString();
    }
    return QString();
}

// What a line outside the rows tells of the statement: its account or a balance.
void KivonatSor(const QStringList &mezok, BankKivonat &k) {
    // The first account found is kept, and later account lines do not replace it.
    if (const QString sz = InformacioSzamla(mezok); !sz.isEmpty() && k.szamla.isEmpty())
        k.szamla = sz;
    // Only opening (1) and closing (2) balance lines go further; a total line changes nothing. The
    // balance comes from ZaroSorOsszeg and its date from the first field that parses as a date. A
    // later line of the same kind overwrites an earlier one.
    const int fajta = ZaroSorFajta(mezok);
    if (fajta != 1 && fajta != 2)
        return;
    const std::optional<double> e = ZaroSorOsszeg(mezok);
    QDate datum;
    for (const QString &m : mezok)
        if (!datum.isValid())
            datum = BankDatum(m);
    (fajta == 1 ? k.nyitoEgyenleg : k.zaroEgyenleg) = e;
    (fajta == 1 ? k.nyitoDatum : k.zaroDatum) = datum;
}

} // namespace

// For a profile without a stored header position. With a header, it is the first of the first 30
// records whose field count matches the mapping and whose date column is not a date; without a
// header, the first record whose date column is a date. 0 when none fits. With no date column,
// value(-1) gives an empty text, which is never a date.
int CsvFejlecHelye(const QByteArray &eleje, const CsvBeallitas &b) {
    const QList<QStringList> rekordok =
        MintaRekordok(MintaSzoveg(eleje, b.kodolas), b.elvalaszto, FejlecKeresSorok + 1);
    const qsizetype datum = b.oszlopok.indexOf(OszlopSzerep::Datum);
    for (int i = 0; i < rekordok.size() && i < FejlecKeresSorok; ++i) {
        const QStringList &r = rekordok[i];
        if (b.fejlec ? MezoSzam(r) == b.oszlopok.size() && !BankDatum(r.value(datum)).isValid()
                     : BankDatum(r.value(datum)).isValid())
            return i;
    }
    return 0;
}

CsvFelismeres CsvFelismer(const QByteArray &eleje) {
    CsvFelismeres f;
    f.beallitas.kodolas = KodolasFelismer(eleje);
    const QString szoveg = MintaSzoveg(eleje, f.beallitas.kodolas);
    // The header is the first of the first lines that names a date and an amount column; the lines
    // before it are the account's data. The separator is the one such a header is found with.
    QList<QChar> elvalasztok{ElvalasztoFelismer(szoveg)};
    for (QChar c : {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')})
        if (!elvalasztok.contains(c))
            elvalasztok << c;
    for (QChar sep : elvalasztok) {
        const QList<QStringList> rekordok = MintaRekordok(szoveg, sep, FejlecKeresSorok + 21);
        for (int i = 0; i < rekordok.size() && i < FejlecKeresSorok; ++i) {
            CsvBeallitas b;
            b.oszlopok = FejlecSzerepek(rekordok[i]);
            if (!b.Hiany().isEmpty())
                continue;
            f.beallitas.elvalaszto = sep;
            f.beallitas.fejlec = true;
            f.beallitas.fejlecElott = i;
            f.beallitas.oszlopok = b.oszlopok;
            f.fejlecNevek = rekordok[i];
            for (int j = 0; j < i; ++j) {
                QStringList l = rekordok[j];
                l.removeAll(QString());
                f.informacio << l.join(QLatin1Char(' ')).simplified();
            }
            // Up to 20 records after the header make the sample shown. FejlecKeresSorok + 21
            // records leave room for them even after the 30th candidate.
            f.minta = rekordok.mid(i + 1, 20);
            return f;
        }
    }
    // No complete header under any separator. If the first record holds a date, the file is taken
    // to have no header, and every column is named "N. oszlop" with no role. Otherwise the first
    // line is taken as a header with whatever roles it names, which leaves the mapping incomplete
    // for the caller to report.
    f.beallitas.elvalaszto = elvalasztok.first();
    QList<QStringList> rekordok = MintaRekordok(szoveg, f.beallitas.elvalaszto, 21);
    if (rekordok.isEmpty())
        return f;
    const QStringList elso = rekordok.first();
    bool adatSor = false;
    for (const QString &m : elso)
        adatSor = adatSor || BankDatum(m).isValid();
    f.beallitas.fejlec = !adatSor;
    if (f.beallitas.fejlec) {
        f.fejlecNevek = elso;
        f.beallitas.oszlopok = FejlecSzerepek(elso);
        rekordok.removeFirst();
    } else {
        for (qsizetype i = 0; i < elso.size(); ++i) {
            f.fejlecNevek << QStringLiteral("%1. oszlop").arg(i + 1);
            f.beallitas.oszlopok << OszlopSzerep::Nincs;
        }
    }
    f.minta = rekordok.mid(0, 20);
    return f;
}

// Returns the refusal text for an incomplete mapping, else an empty text. `rekord` counts every
// record handed over, header included, so with fejlecElott 2 the first two records are information
// and the third is the header. Without a header, `vart` is the mapping's size for the multi-line
// check, but the rows' field count is not checked.
QString CsvOlvas(QIODevice &be, const CsvBeallitas &b, const BankSorFogado &fogado, BankFajlAdat *adat) {
    if (const QString h = b.Hiany(); !h.isEmpty())
        return h;
    QStringDecoder d = Dekodolo(b.kodolas);
    BankKivonat kivonat;
    QStringList informacio;
    int rekord = 0;
    bool fejlecVolt = !b.fejlec;
    int vart = b.fejlec ? 0 : int(b.oszlopok.size());
    const qsizetype datumOszlop = b.oszlopok.indexOf(OszlopSzerep::Datum);
    CsvBonto bonto(
        b.elvalaszto,
        [&](const QStringList &mezok, int sor, const QString &hiba) {
            ++rekord;
            // A broken record after the header becomes a faulty row. Before the header it is
            // treated as an information line.
            if (!hiba.isEmpty() && fejlecVolt) {
                BankSor s;
                s.sor = sor;
                s.hiba = hiba;
                s.nyers = Nyers(mezok, b.elvalaszto);
                fogado(s);
                return;
            }
            if (rekord <= b.fejlecElott || !hiba.isEmpty()) {
                QStringList l = mezok;
                l.removeAll(QString());
                informacio << l.join(QLatin1Char(' ')).simplified();
                KivonatSor(mezok, kivonat);
                return;
            }
            // The first record after the information lines is the header. It is not checked
            // against the mapping, and its field count, without a closing empty field, becomes the
            // expected count.
            if (!fejlecVolt) {
                fejlecVolt = true;
                vart = MezoSzam(mezok);
                return;
            }
            // Closing lines ("Összesen", "Záró egyenleg") are no rows; their balances are kept.
            if (ZaroSorFajta(mezok) != 0 && !BankDatum(mezok.value(datumOszlop)).isValid()) {
                KivonatSor(mezok, kivonat);
                return;
            }
            BankSor s = RekordSor(mezok, sor, b, b.fejlec ? vart : 0);
            ++kivonat.sorok;
            fogado(s);
        },
        // A record over several lines is a quoted text with line breaks, unless its field count is not
        // the header's or a line inside the quote is a whole record itself (an unclosed quote).
        [&](const QStringList &mezok, const QString &nyers) {
            // Before the header, or with a header of at most one field, every multi-line record is
            // accepted. With a header of 5 fields, a multi-line record whose field count differs
            // from 5 is rejected. It is also rejected when a line strictly between its first and
            // last holds 4 or more separators, because such a line looks like a row on its own.
            if (!fejlecVolt || vart <= 1)
                return true;
            if (MezoSzam(mezok) != vart)
                return false;
            const QStringList sorok = nyers.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (qsizetype i = 1; i + 1 < sorok.size(); ++i)
                if (sorok[i].count(b.elvalaszto) + 1 >= vart)
                    return false;
            return true;
        });
    bool kezdet = true;
    while (!be.atEnd()) {
        // Decoded piece by piece with one stateful decoder, so a letter split between two 1 MiB
        // pieces is joined. Only a byte-order mark at the very start of the file is removed.
        const QByteArray darab = be.read(1 << 20);
        if (darab.isEmpty())
            break;
        QString s = d(darab);
        if (kezdet && s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        kezdet = false;
        bonto.Etet(s);
    }
    bonto.Vege();
    // A CSV file holds one statement: `adat` gets exactly that one, replacing what it held.
    if (adat) {
        adat->kivonatok = {kivonat};
        adat->informacio = informacio;
    }
    return QString();
}

BankFormatum FormatumFelismer(const QByteArray &eleje) {
    // Only the first 4096 bytes are searched, in upper case, for OFX and CAMT markers. Anything
    // else, including a file of neither format, is read as CSV.
    const QByteArray k = eleje.left(4096).toUpper();
    if (k.contains("OFXHEADER") || k.contains("<OFX>"))
        return BankFormatum::Ofx;
    if (k.contains("CAMT.053") || k.contains("BKTOCSTMRSTMT") || k.contains("CAMT.052") ||
        k.contains("CAMT.054") || k.contains("BKTOCSTMRACCTRPT") || k.contains("BKTOCSTMRDBTCDTNTFCTN"))
        return BankFormatum::Camt;
    return BankFormatum::Csv;
}

// Without an account, the skipped entries of every statement are summed. Otherwise only statements
// whose account matches after SzamlaNormal count, so spaces, dashes and letter case do not matter.
int BankFajlAdat::Kihagyva(const std::optional<QString> &szamla) const {
    int n = 0;
    for (const BankKivonat &k : kivonatok)
        if (!szamla || SzamlaNormal(k.szamla) == SzamlaNormal(*szamla))
            n += k.kihagyva;
    return n;
}

// Each account appears once, compared after SzamlaNormal, with the first spelling and currency
// kept, e.g. "HU42... (EUR)". Statements without an account are left out.
QStringList BankFajlAdat::Szamlak() const {
    QStringList l;
    QStringList latott;
    for (const BankKivonat &k : kivonatok) {
        if (k.szamla.isEmpty() || latott.contains(SzamlaNormal(k.szamla)))
            continue;
        latott << SzamlaNormal(k.szamla);
        l << (k.penznem.isEmpty() ? k.szamla : QStringLiteral("%1 (%2)").arg(k.szamla, k.penznem));
    }
    return l;
}

// Example: "hu42 1177-3016" gives "HU4211773016".
QString SzamlaNormal(const QString &szamla) {
    QString s = szamla.toUpper();
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('-'));
    return s;
}

QString BankFajlOlvas(const QString &fajl, const std::optional<CsvBeallitas> &csv,
                      const BankSorFogado &mindenSor, BankFajlAdat *adat, const std::optional<QString> &szamla) {
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("A fájl nem nyitható meg: %1\n%2").arg(fajl, f.errorString());
    // With an account chosen, only rows whose account matches after SzamlaNormal reach the
    // caller's receiver. The filter refers to `valasztott` and `mindenSor`, which live until the
    // readers below return.
    const QString valasztott = szamla ? SzamlaNormal(*szamla) : QString();
    const BankSorFogado fogado = !szamla ? mindenSor : [&](const BankSor &s) {
        if (SzamlaNormal(s.szamla) == valasztott)
            mindenSor(s);
    };
    const QByteArray eleje = f.peek(65536);
    switch (FormatumFelismer(eleje)) {
    case BankFormatum::Ofx:
        return OfxOlvas(f, fogado, adat);
    case BankFormatum::Camt:
        return CamtOlvas(f, fogado, adat);
    case BankFormatum::Csv:
        break;
    }
    CsvBeallitas b;
    // A profile's mapping is used as it is, but a header position of 0 is looked up again in the
    // sample. Without a profile, detection must find a header with a complete mapping, else the
    // file is refused with a request to choose a profile.
    if (csv) {
        b = *csv;
        if (b.fejlecElott == 0)
            b.fejlecElott = CsvFejlecHelye(eleje, b);
    } else {
        const CsvFelismeres fel = CsvFelismer(eleje);
        if (!fel.beallitas.fejlec)
            return QStringLiteral(
                "A fájl oszlopai nem ismerhetők fel (nincs fejléc). Válasszon import profilt.");
        if (const QString h = fel.beallitas.Hiany(); !h.isEmpty())
            return QStringLiteral("A fájl oszlopai nem ismerhetők fel: %1 Válasszon import profilt.").arg(h);
        b = fel.beallitas;
    }
    // UTF-8 is what the beginning (or a profile) found; a later byte that is not UTF-8 makes the whole
    // file Windows-1250. Decided before the first row is handed over.
    if (b.kodolas.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        b.kodolas = FajlKodolas(f);
    return CsvOlvas(f, b, fogado, adat);
}
