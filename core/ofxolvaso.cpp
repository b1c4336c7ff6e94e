// OFX/QFX statements, 1.x (SGML: leaf elements without end tags) and 2.x (XML), read as written: the
// dates are the calendar dates of the file, the amounts the digits of the file, the texts in the file's
// own encoding and FITIDs whole. A value that cannot be read makes its row faulty, with the reason.
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <cmath>

#include "bankolvaso.h"

namespace {

// Files larger than 64 MiB are refused before any byte is read, and the read itself stops one byte
// past this limit.
constexpr qint64 OfxMeretHatar = 64LL * 1024 * 1024;
// AggregatumNyit refuses to open an aggregate while this many are already open, so the stack never
// holds more than 64 levels.
constexpr int OfxMelysegHatar = 64;

// Elements that only ever hold a value: an empty one followed by another element is an empty value,
// not an aggregate.
const QSet<QString> &OfxLevelek() {
    // The set is built once, on the first call, and shared by all later calls.
    static const QSet<QString> l = [] {
        QSet<QString> h;
        for (const char *n :
             {"CODE", "SEVERITY", "MESSAGE", "DTSERVER", "LANGUAGE", "DTPROFUP", "DTACCTUP", "ORG", "FID",
              "TRNUID", "CLTCOOKIE", "CURDEF", "BANKID", "BRANCHID", "ACCTID", "ACCTTYPE", "ACCTKEY",
              "DTSTART", "DTEND", "TRNTYPE", "DTPOSTED", "DTUSER", "DTAVAIL", "TRNAMT", "FITID",
              "CORRECTFITID", "CORRECTACTION", "SRVRTID", "CHECKNUM", "REFNUM", "SIC", "PAYEEID", "NAME",
              "EXTDNAME", "MEMO", "CURSYM", "CURRATE", "BALAMT", "DTASOF", "DTTRADE", "DTSETTLE",
              "BROKERID", "SUBACCTFUND", "SUBACCTSEC", "UNIQUEID", "UNIQUEIDTYPE", "UNITS", "UNITPRICE",
              "TOTAL", "INCOMETYPE", "MKTVAL", "HELDINACCT", "POSTYPE", "DTPRICEASOF", "AVAILCASH",
              "MARGINBALANCE", "SHORTBALANCE", "BUYPOWER", "ADDR1", "ADDR2", "ADDR3", "CITY", "STATE",
              "POSTALCODE", "COUNTRY", "PHONE", "MKTGINFO", "DESC", "BALTYPE", "VALUE", "SUBACCTTO",
              "SUBACCTFROM", "SELLTYPE", "BUYTYPE", "OPTACTION", "TFERACTION", "RELFITID", "SECNAME",
              "TICKER", "FIID", "COMMISSION", "FEES", "TAXES", "LOAD", "MARKUP", "MARKDOWN", "WITHHOLDING",
              "PENALTY", "ACCRDINT", "GAIN", "INV401KSOURCE", "REVERSALFITID", "INTRA", "DENOMINATOR",
              "NUMERATOR", "NEWUNITS", "OLDUNITS", "FRACCASH", "INTEREST", "DTMAT", "MFTYPE", "YIELD"})
            h.insert(QString::fromLatin1(n));
        return h;
    }();
    return l;
}

// The trades of an investment statement: counted, never imported as cash rows.
bool OfxBefektetes(const QString &n) {
    // Built once, like the leaf set; only the trade aggregates found directly under INVTRANLIST
    // are counted.
    static const QSet<QString> l = [] {
        QSet<QString> h;
        for (const char *x : {"BUYDEBT", "BUYMF", "BUYOPT", "BUYOTHER", "BUYSTOCK", "CLOSUREOPT", "INCOME",
                              "INVEXPENSE", "JRNLFUND", "JRNLSEC", "MARGININTEREST", "REINVEST", "RETOFCAP",
                              "SELLDEBT", "SELLMF", "SELLOPT", "SELLOTHER", "SELLSTOCK", "SPLIT", "TRANSFER"})
            h.insert(QString::fromLatin1(x));
        return h;
    }();
    return l.contains(n);
}

// Bank, credit-card and investment statement responses: each one opened appends a new BankKivonat,
// and each one closed takes its currency.
bool OfxKivonatNev(const QString &n) {
    return n == QLatin1String("STMTRS") || n == QLatin1String("CCSTMTRS") || n == QLatin1String("INVSTMTRS");
}

// The text of the file in its encoding: bytes that are valid UTF-8 are read as such; else what the
// header names (OFX 1.x CHARSET, OFX 2.x the XML declaration), Windows-1252 when it names nothing.
QString OfxSzoveg(const QByteArray &b) {
    // Pure ASCII and valid UTF-8 files are returned here, and the header is never consulted for
    // them.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(b);
    if (!utf8.hasError())
        return s;
    QString kodolas = QStringLiteral("windows-1252");
    static const QRegularExpression charset(QStringLiteral("CHARSET:\\s*([A-Z0-9_\\-]+)"));
    static const QRegularExpression xmlKod(QStringLiteral("ENCODING=\"([A-Z0-9_\\-]+)\""));
    // The header is searched in the first 600 bytes, upper-cased, so that "charset:1250" and
    // "CHARSET:1250" match alike.
    const QString f = QString::fromLatin1(b.left(600)).toUpper();
    QRegularExpressionMatch m = charset.match(f);
    if (!m.hasMatch())
        m = xmlKod.match(f);
    if (m.hasMatch()) {
        const QString c = m.captured(1);
        bool szam = false;
        // Example: CHARSET:1250 gives windows-1250; "8859-2" gives ISO-8859-2; "ISO-8859-1" is
        // kept as written; a name such as USASCII keeps windows-1252.
        const int kod = c.toInt(&szam);
        if (szam && kod >= 1250 && kod <= 1258)
            kodolas = QStringLiteral("windows-%1").arg(kod);
        else if (c.startsWith(QLatin1String("ISO")) || c.startsWith(QLatin1String("8859")))
            kodolas = c.startsWith(QLatin1String("8859")) ? QStringLiteral("ISO-") + c : c;
    }
    // If Qt does not know the chosen name, Latin-1 is used instead, because it maps every byte to
    // a character.
    QStringDecoder d(kodolas.toLatin1().constData());
    if (!d.isValid())
        d = QStringDecoder(QStringDecoder::Latin1);
    return d(b);
}

// Decodes the five XML entities, nbsp and numeric references. Example: "A &amp; B" becomes "A & B"
// and "&#x41;" becomes "A". Unknown named entities do not match the pattern, so they stay as
// written.
QString Entitasok(QString t) {
    if (!t.contains(QLatin1Char('&')))
        return t;
    static const QRegularExpression e(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos|nbsp);"));
    QString ki;
    qsizetype tol = 0;
    auto it = e.globalMatch(t);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ki += QStringView(t).mid(tol, m.capturedStart() - tol);
        const QString n = m.captured(1);
        if (n == QLatin1String("amp"))
            ki += QLatin1Char('&');
        else if (n == QLatin1String("lt"))
            ki += QLatin1Char('<');
        else if (n == QLatin1String("gt"))
            ki += QLatin1Char('>');
        else if (n == QLatin1String("quot"))
            ki += QLatin1Char('"');
        else if (n == QLatin1String("apos"))
            ki += QLatin1Char('\'');
        else if (n == QLatin1String("nbsp"))
            ki += QLatin1Char(' ');
        else {
            bool ok = false;
            // A number too large for uint fails toUInt. That failure, zero, or a value past
            // U+10FFFF adds nothing, so the reference is dropped.
            const uint k = n.startsWith(QLatin1String("#x")) ? n.mid(2).toUInt(&ok, 16) : n.mid(1).toUInt(&ok);
            if (ok && k > 0 && k < 0x110000)
                ki += QString::fromUcs4(reinterpret_cast<const char32_t *>(&k), 1);
        }
        // The read position moves past every match, so a dropped reference disappears from the
        // text.
        tol = m.capturedEnd();
    }
    ki += QStringView(t).mid(tol);
    return ki;
}

// An amount as OFX writes it: digits with a dot or comma as the decimal mark, an optional sign.
bool OfxOsszeg(const QString &szoveg, double *ertek) {
    // Accepts "12", "-12.50", "12,", ",5" and "+.5". Thousands separators, exponents, inner spaces
    // and the empty string are refused.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!re.match(szoveg).hasMatch())
        return false;
    QString t = szoveg;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    bool ok = false;
    // The C locale makes the dot the decimal mark whatever the user's locale is; a comma was
    // already turned into a dot.
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    *ertek = d == 0 ? 0.0 : d;
    return true;
}

// One open aggregate on the parser's stack, with the values collected under it so far.
struct Aggregatum {
    QString nev;
    QHash<QString, QString> ertekek; // its value elements (and a few of its children's, by their names)
};

// Reads the tags in a single pass, without building a tree. Each start tag stays pending until the
// next tag shows whether it was a value or an aggregate. Statements go to m_adat.kivonatok and
// transaction rows go to m_sorok.
class OfxOlvaso {
public:
    explicit OfxOlvaso(BankFajlAdat &adat) : m_adat(adat) {}

    // Returns an empty string on success, otherwise the first error message. The loop stops as
    // soon as a handler sets m_hiba.
    QString Olvas(const QString &t) {
        qsizetype i = 0;
        const qsizetype n = t.size();
        // The header of OFX 1.x ("OFXHEADER:100" lines) and of 2.x (processing instructions) is skipped.
        while (i < n && m_hiba.isEmpty()) {
            const qsizetype lt = t.indexOf(QLatin1Char('<'), i);
            if (lt < 0) {
                Szoveg(QStringView(t).mid(i));
                break;
            }
            if (lt > i)
                Szoveg(QStringView(t).mid(i, lt - i));
            // CDATA text is kept only while an element is pending; it is joined to that element's
            // text and decoded with it in Level.
            if (QStringView(t).mid(lt, 9) == QLatin1String("<![CDATA[")) {
                const qsizetype v = t.indexOf(QLatin1String("]]>"), lt + 9);
                if (v < 0)
                    return QStringLiteral("A fájl csonka: egy szöveg (CDATA) félbemaradt.");
                if (m_fuggo)
                    m_szoveg += QStringView(t).mid(lt + 9, v - lt - 9);
                i = v + 3;
                continue;
            }
            if (QStringView(t).mid(lt, 4) == QLatin1String("<!--")) {
                const qsizetype v = t.indexOf(QLatin1String("-->"), lt + 4);
                if (v < 0)
                    return QStringLiteral("A fájl csonka: egy megjegyzés félbemaradt.");
                i = v + 3;
                continue;
            }
            const qsizetype gt = t.indexOf(QLatin1Char('>'), lt + 1);
            if (gt < 0)
                return QStringLiteral("A fájl csonka: egy elem félbemaradt.");
            const QStringView tag = QStringView(t).mid(lt + 1, gt - lt - 1).trimmed();
            i = gt + 1;
            // Processing instructions such as <?xml ...?> and declarations such as <!DOCTYPE ...>
            // carry no data.
            if (tag.startsWith(QLatin1Char('?')) || tag.startsWith(QLatin1Char('!')))
                continue;
            if (tag.startsWith(QLatin1Char('/'))) {
                Zar(tag.mid(1).trimmed().toString().toUpper());
            } else {
                // "<trnamt>" becomes TRNAMT, "<BANKACCTFROM/>" becomes BANKACCTFROM, and any
                // attributes are cut off at the first space.
                QString nev = tag.toString();
                const bool onzaro = nev.endsWith(QLatin1Char('/'));
                if (onzaro)
                    nev.chop(1);
                nev = nev.section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
                Nyit(nev);
                // A self-closing element is made pending and then closed at once, so it is stored
                // as an empty value.
                if (onzaro)
                    Zar(nev);
            }
        }
        if (!m_hiba.isEmpty())
            return m_hiba;
        // In a 1.x file the last value can run up to the end of the text without an end tag, and
        // it is stored here.
        if (m_fuggo)
            Level(*m_fuggo, m_szoveg);
        // Only the innermost of the unclosed aggregates is named in the message.
        if (!m_verem.isEmpty())
            return QStringLiteral("A fájl csonka: a(z) <%1> lezárása hiányzik.").arg(m_verem.last().nev);
        // m_volt is set only when an OFX aggregate was opened.
        if (!m_volt)
            return QStringLiteral("A fájlban nincs OFX kivonat.");
        if (m_adat.kivonatok.isEmpty())
            return QStringLiteral("A fájlban nincs bankszámla-kivonat.");
        // m_bankKivonat is false only if no STMTRS or CCSTMTRS was opened. An investment statement
        // with STMTTRN rows still passes.
        if (!m_bankKivonat && m_sorok.isEmpty())
            return QStringLiteral("A fájl befektetési kivonat, nem bankszámla-kivonat.");
        return QString();
    }

    // The statement index is -1 for a row outside any statement; such a row gets no account
    // number.
    QList<QPair<BankSor, int>> m_sorok; // the rows with the index of their statement

private:
    // Text with nothing pending, such as header lines or whitespace between aggregates, is
    // discarded.
    void Szoveg(QStringView s) {
        if (m_fuggo)
            m_szoveg += s;
    }

    // A new start tag settles what the pending element was. A known leaf, or one with non-blank
    // text, is a value: "<TRNAMT>-5.00<FITID>" stores TRNAMT, and "<MEMO><NAME>" stores an empty
    // MEMO. Anything else, such as "<STMTTRN><TRNTYPE>", opens an aggregate.
    void Nyit(const QString &nev) {
        if (m_fuggo) {
            if (OfxLevelek().contains(*m_fuggo) || !QStringView(m_szoveg).trimmed().isEmpty())
                Level(*m_fuggo, m_szoveg);
            else
                AggregatumNyit(*m_fuggo);
        }
        // After a depth error the new element is not made pending.
        if (!m_hiba.isEmpty())
            return;
        m_fuggo = nev;
        m_szoveg.clear();
    }

    // A pending element always becomes a value, even an empty one. If the end tag names it, as in
    // the 2.x form "<TRNAMT>5</TRNAMT>", the work is done. Otherwise the end tag closes the
    // nearest aggregate of that name on the stack.
    void Zar(const QString &nev) {
        if (m_fuggo) {
            const QString f = *m_fuggo;
            Level(f, m_szoveg);
            if (f == nev)
                return;
        }
        qsizetype k = m_verem.size() - 1;
        while (k >= 0 && m_verem[k].nev != nev)
            --k;
        // An unmatched end tag of a known leaf is ignored. Any other unmatched end tag, such as a
        // stray </STMTTRN>, is a structure error.
        if (k < 0) {
            if (!OfxLevelek().contains(nev))
                m_hiba = QStringLiteral("Az OFX fájl szerkezete hibás: </%1> nyitó elem nélkül.").arg(nev);
            return;
        }
        // An aggregate always has its end tag: what an ancestor's end tag closes was an empty value
        // element, and what seemed to be inside it stands beside it.
        while (m_verem.size() > k + 1) {
            const Aggregatum a = m_verem.takeLast();
            Aggregatum &szulo = m_verem.last();
            szulo.ertekek.insert(a.nev, QString());
            for (auto it = a.ertekek.cbegin(); it != a.ertekek.cend(); ++it)
                if (!szulo.ertekek.contains(it.key()))
                    szulo.ertekek.insert(it.key(), it.value());
        }
        // The aggregate the end tag named is now on top of the stack.
        AggregatumZar();
    }

    // The trimmed, entity-decoded text goes into the innermost open aggregate, and a repeated name
    // overwrites the earlier value. A value with no aggregate open is dropped.
    void Level(const QString nev, const QString szoveg) {
        m_fuggo.reset();
        if (!m_verem.isEmpty())
            m_verem.last().ertekek.insert(nev, Entitasok(szoveg.trimmed()));
        m_szoveg.clear();
    }

    void AggregatumNyit(const QString nev) {
        m_fuggo.reset();
        m_szoveg.clear();
        // The depth check runs before anything else, so nothing is recorded for the refused level.
        if (m_verem.size() >= OfxMelysegHatar) {
            m_hiba = QStringLiteral("Az OFX fájl több mint %1 szint mélyen egymásba ágyazott: nem kivonat.")
                         .arg(OfxMelysegHatar);
            return;
        }
        if (nev == QLatin1String("OFX"))
            m_volt = true;
        if (OfxKivonatNev(nev)) {
            // m_kivonat indexes the newest statement until that statement's end tag resets it.
            m_kivonat = int(m_adat.kivonatok.size());
            m_adat.kivonatok.append(BankKivonat());
            // Once any bank or card statement is seen, this stays true.
            m_bankKivonat = m_bankKivonat || nev != QLatin1String("INVSTMTRS");
        }
        m_verem.append({nev, {}});
    }

    // A missing element reads as the empty string.
    QString Ertek(const Aggregatum &a, const char *nev) const { return a.ertekek.value(QLatin1String(nev)); }

    // Pops the innermost aggregate and, by its name, moves its values into the current statement,
    // into the parent, or into a new row. Most branches act only inside a statement, where k is
    // set.
    void AggregatumZar() {
        const Aggregatum a = m_verem.takeLast();
        Aggregatum *szulo = m_verem.isEmpty() ? nullptr : &m_verem.last();
        BankKivonat *k = m_kivonat >= 0 ? &m_adat.kivonatok[m_kivonat] : nullptr;
        const QString &n = a.nev;
        if (n == QLatin1String("STATUS")) {
            // Only ERROR severity (in any case) stops the reading; INFO and WARN status blocks
            // pass.
            if (Ertek(a, "SEVERITY").compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0) {
                const QString uzenet = Ertek(a, "MESSAGE");
                m_hiba = uzenet.isEmpty()
                             ? QStringLiteral("A fájl a bank hibaválasza, nem kivonat (kód: %1).")
                                   .arg(Ertek(a, "CODE"))
                             : QStringLiteral("A fájl a bank hibaválasza, nem kivonat (kód: %1): %2")
                                   .arg(Ertek(a, "CODE"), uzenet);
            }
        } else if (OfxKivonatNev(n)) {
            // At the statement's end its own CURDEF overwrites what the account branch set, and
            // becomes empty if the statement has no CURDEF.
            if (k)
                k->penznem = Ertek(a, "CURDEF").toUpper();
            // Rows after this point get index -1 until the next statement opens.
            m_kivonat = -1;
        } else if (k && (n == QLatin1String("BANKACCTFROM") || n == QLatin1String("CCACCTFROM") ||
                         n == QLatin1String("INVACCTFROM"))) {
            k->szamla = Ertek(a, "ACCTID");
            // CURDEF comes before the account aggregate in a statement, so it is already among the
            // parent's values.
            if (szulo && OfxKivonatNev(szulo->nev))
                k->penznem = Ertek(*szulo, "CURDEF").toUpper();
        } else if (k && n == QLatin1String("LEDGERBAL")) {
            double e = 0;
            // An unreadable BALAMT leaves the balance as it was; an unreadable DTASOF gives an
            // invalid date.
            if (OfxOsszeg(Ertek(a, "BALAMT"), &e))
                k->zaroEgyenleg = e;
            k->zaroDatum = OfxDatum(Ertek(a, "DTASOF"));
        } else if (szulo && n == QLatin1String("CURRENCY")) {
            // CURRENCY and PAYEE collapse into a single value of the parent, stored under their
            // own names, so Tetel reads them like leaves.
            szulo->ertekek.insert(QStringLiteral("CURRENCY"), Ertek(a, "CURSYM"));
        } else if (szulo && n == QLatin1String("PAYEE")) {
            szulo->ertekek.insert(QStringLiteral("PAYEE"), Ertek(a, "NAME"));
        } else if (n == QLatin1String("STMTTRN")) {
            Tetel(a);
        } else if (k && OfxBefektetes(n) && szulo && szulo->nev == QLatin1String("INVTRANLIST")) {
            // Trades are counted only directly under INVTRANLIST; a STMTTRN anywhere becomes a
            // row.
            ++k->kihagyva;
        }
    }

    // Rows are numbered 1, 2, 3 in file order, faulty ones included. NAME comes first, with
    // PAYEE's NAME as the fallback. nyers joins FITID, partner and memo, with runs of whitespace
    // collapsed.
    void Tetel(const Aggregatum &a) {
        BankSor s;
        s.sor = ++m_sorszam;
        s.bankAzonosito = Ertek(a, "FITID");
        s.partner = Ertek(a, "NAME");
        if (s.partner.isEmpty())
            s.partner = Ertek(a, "PAYEE");
        s.szoveg = Ertek(a, "MEMO");
        s.penznem = Ertek(a, "CURRENCY").toUpper();
        s.nyers = QStringList{s.bankAzonosito, s.partner, s.szoveg}.join(QLatin1Char(' ')).simplified();
        const QString datum = Ertek(a, "DTPOSTED"), osszeg = Ertek(a, "TRNAMT");
        s.datum = OfxDatum(datum);
        // The first failing check gives the reason. A DTPOSTED with month 02 and day 31 is
        // reported as an invalid date before the amount is looked at.
        if (datum.isEmpty())
            s.hiba = QStringLiteral("Hiányzik a dátum.");
        else if (!s.datum.isValid())
            s.hiba = QStringLiteral("Érvénytelen dátum: %1").arg(datum);
        else if (osszeg.isEmpty())
            s.hiba = QStringLiteral("Hiányzik az összeg.");
        else if (!OfxOsszeg(osszeg, &s.osszeg))
            s.hiba = QStringLiteral("Az összeg nem olvasható: %1").arg(osszeg);
        // A faulty row carries amount 0 even when its amount itself could be read.
        if (!s.hiba.isEmpty())
            s.osszeg = 0;
        // The row's account and, if it has none, its currency are filled from its statement only
        // in OfxOlvas.
        m_sorok.append({s, m_kivonat});
    }

    BankFajlAdat &m_adat;
    QList<Aggregatum> m_verem;
    std::optional<QString> m_fuggo; // an element opened whose kind (value or aggregate) is not known yet
    QString m_szoveg;
    QString m_hiba;
    int m_kivonat = -1;
    int m_sorszam = 0;
    bool m_volt = false, m_bankKivonat = false;
};

} // namespace

// Takes YYYYMMDD, optionally followed by HHMM, seconds, up to six fraction digits and a bracketed
// zone such as "[-5:EST]". Only the written calendar day is returned, with no shift for the zone.
// The time is only range-checked, with second 60 allowed.
QDate OfxDatum(const QString &szoveg) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:(\\d{2})(\\d{2})(?:(\\d{2})(?:\\.\\d{1,6})?)?)?\\s*"
                       "(?:\\[[^\\]]*\\])?$"));
    const QRegularExpressionMatch m = re.match(szoveg.trimmed());
    if (!m.hasMatch())
        return QDate();
    const int ev = m.captured(1).toInt();
    // QDate returns an invalid date for month 13 or day 32 by itself; years before 1900 are
    // refused here.
    if (ev < 1900)
        return QDate();
    if (m.hasCaptured(4) && (m.captured(4).toInt() > 23 || m.captured(5).toInt() > 59 ||
                             (m.hasCaptured(6) && m.captured(6).toInt() > 60)))
        return QDate();
    return QDate(ev, m.captured(2).toInt(), m.captured(3).toInt());
}

QString OfxOlvas(QIODevice &be, const BankSorFogado &fogado, BankFajlAdat *adat) {
    const qint64 meret = be.size();
    if (meret > OfxMeretHatar)
        return QStringLiteral("Az OFX fájl túl nagy (%1 MB): legfeljebb %2 MB-os kivonat olvasható be.")
            .arg(meret / (1024 * 1024))
            .arg(OfxMeretHatar / (1024 * 1024));
    const QByteArray b = be.read(OfxMeretHatar + 1);
    BankFajlAdat sajat;
    // The caller's structure is used when one is given, otherwise a local one; its statements are
    // cleared first, either way.
    BankFajlAdat &a = adat ? *adat : sajat;
    a.kivonatok.clear();
    OfxOlvaso o(a);
    // The rows are handed over only when the whole file was read: a file cut off or refused gives none.
    const QString hiba = o.Olvas(OfxSzoveg(b));
    if (!hiba.isEmpty()) {
        // Nothing partial is left behind: the statements are cleared as well as the rows being
        // withheld.
        a.kivonatok.clear();
        return hiba;
    }
    // Each row takes its statement's account, and that statement's row count goes up by one. Rows
    // with index -1 pass through unchanged.
    for (auto &[s, k] : o.m_sorok) {
        if (k >= 0) {
            BankKivonat &kv = a.kivonatok[k];
            s.szamla = kv.szamla;
            if (s.penznem.isEmpty())
                s.penznem = kv.penznem;
            ++kv.sorok;
        }
        // The receiver is called once per row, in file order.
        fogado(s);
    }
    return QString();
}
