// The QIF reader of the book takeover.
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <cmath>

#include "core/atvetelolvaso.h"
#include "core/bankolvaso.h"

// An explicit encoding name is lower-cased and handed to QStringDecoder. Only an empty name
// triggers detection: a strict UTF-8 decode is tried first, and its text is returned when no byte
// sequence was invalid. Otherwise the two Windows code pages are chosen between by a count of
// bytes.
QString AtvSzoveg(const QByteArray &bajtok, const QString &kodolas) {
    QString k = kodolas.toLower();
    if (k.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString s = utf8(bajtok);
        // hasError is checked after the whole array is decoded, so one bad sequence anywhere sends
        // the text to the code-page count.
        if (!utf8.hasError())
            return s;
        // The letters only one of the two code pages gives a Hungarian or Western word: ő ű Ő Ű are
        // õ û Õ Û in Windows-1252; ñ ç ã è à are ň č ă č ŕ in Windows-1250.
        int kozep = 0, nyugat = 0;
        // Each byte counts toward at most one side, and a byte in neither list counts for none.
        for (const char c : bajtok) {
            switch (static_cast<unsigned char>(c)) {
            case 0xF5: case 0xFB: case 0xD5: case 0xDB: case 0x8A: case 0x9A: case 0x8E: case 0x9E:
                ++kozep;
                break;
            case 0xF1: case 0xE7: case 0xE3: case 0xE8: case 0xE0: case 0xEA: case 0xE2: case 0xEE: case 0xF4:
            case 0xF9: case 0xC7: case 0xC0: case 0xC8:
                ++nyugat;
                break;
            default:
                break;
            }
        }
        // A tie goes to Windows-1250, and so does a text with none of the listed bytes: 3 central
        // and 3 western bytes give windows-1250.
        k = nyugat > kozep ? QStringLiteral("windows-1252") : QStringLiteral("windows-1250");
    }
    // An encoding name Qt does not know makes an invalid decoder. The fallback to UTF-8 then still
    // returns text instead of failing.
    QStringDecoder d(k.toLatin1().constData());
    if (!d.isValid())
        d = QStringDecoder(QStringDecoder::Utf8);
    return d(bajtok);
}

namespace {

// Date numbers as written, left undecided so that the day/month order can be chosen from every
// record of the file before any QDate is built.
struct NyersDatum {
    int a = 0, b = 0, ev = 0; // a and b: month and day in an order not yet known
    bool iso = false;         // year first: a month, b day
    bool ervenyes = false;
};

// Only the start of the text must match: three numbers split by slash, dot or dash, and the third
// may also follow an apostrophe. A four-digit first number means year, month, day. Otherwise the
// third number is the year, widened by its digit count. Traced: 3/11'05 gives a 3, b 11, ev 2005;
// 03.11.99 gives ev 1999; 1/2/125 gives ev 2025.
NyersDatum DatumSzetszed(const QString &szoveg) {
    NyersDatum d;
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[/.\\-]\\s*(\\d{1,2})\\s*([/.\\-']|\\.\\s*)\\s*(\\d{1,4})"));
    const QRegularExpressionMatch m = re.match(szoveg);
    if (!m.hasMatch())
        return d;
    const QString elso = m.captured(1), ev = m.captured(4);
    if (elso.size() == 4) { // 2026-11-03
        d.iso = true;
        d.ev = elso.toInt();
        d.a = m.captured(2).toInt();
        d.b = ev.toInt();
    } else {
        d.a = elso.toInt();
        d.b = m.captured(2).toInt();
        const int y = ev.toInt();
        if (ev.size() == 4)
            d.ev = y;
        else if (ev.size() == 3) // years since 1900, as some banks write them
            d.ev = 1900 + y;
        else if (m.captured(3).trimmed() == QLatin1String("'")) // Quicken's M/D'YY: from 2000
            d.ev = 2000 + y;
        else
            d.ev = y < 70 ? 2000 + y : 1900 + y;
    }
    // Valid means only that the pattern matched. The numbers may still form no calendar date,
    // which QDate rejects later.
    d.ervenyes = true;
    return d;
}

// Builds the date in the order chosen for the whole file, and ISO dates ignore that choice. An
// unparsed date or an impossible combination gives an invalid QDate, not an error.
QDate DatumKeszit(const NyersDatum &d, bool honapNap) {
    if (!d.ervenyes)
        return QDate();
    if (d.iso || honapNap)
        return QDate(d.ev, d.a, d.b);
    return QDate(d.ev, d.b, d.a);
}

// One split line of a record: S gives the category or transfer, E the memo and $ the amount.
struct QifResz {
    QString kategoria; // "Cat:Sub", or "[Account]"
    QString memo;
    double osszeg = 0;
};

// One record of a bank-style list as read, before its date order is settled. szamla is filled only
// when the record closes.
struct QifRekord {
    QString szamla;
    NyersDatum datum;
    double osszeg = 0;
    QString partner, memo, szam, kategoria;
    QChar allapot;
    QList<QifResz> reszek;
};

// Returns the account name inside brackets when the category is a transfer, so " [Savings] " gives
// "Savings". Any other text gives an empty string, which callers treat as "not a transfer".
QString Atvezetes(const QString &l) {
    const QString t = l.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
        return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return QString();
}

// "Cat:Sub/Class" -> "Cat:Sub"
QString KategoriaResz(const QString &l) {
    QString t = l.trimmed();
    // Only the first slash counts: "Food:Dining/Trip/2" gives "Food:Dining".
    const qsizetype per = t.indexOf(QLatin1Char('/'));
    if (per >= 0)
        t = t.left(per);
    return t.trimmed();
}

// Maps a QIF list type to the account kind, ignoring case and surrounding spaces. Every unknown
// type, including an empty one, becomes Bank.
AtvSzamlaFajta Fajta(const QString &tipus) {
    const QString t = tipus.trimmed().toLower();
    if (t == QLatin1String("cash"))
        return AtvSzamlaFajta::Keszpenz;
    if (t == QLatin1String("ccard"))
        return AtvSzamlaFajta::Kartya;
    if (t == QLatin1String("oth a"))
        return AtvSzamlaFajta::Eszkoz;
    if (t == QLatin1String("oth l"))
        return AtvSzamlaFajta::Kotelezettseg;
    return AtvSzamlaFajta::Bank;
}

// True for the five types whose records are transactions read field by field. Every other header
// collects its fields into the generic map instead.
bool Lista(const QString &tipus) {
    const QString t = tipus.trimmed().toLower();
    return t == QLatin1String("bank") || t == QLatin1String("cash") || t == QLatin1String("ccard") ||
           t == QLatin1String("oth a") || t == QLatin1String("oth l");
}

// Removes dollar signs and parses with BankOsszeg. A failure gives NaN, which the book-building
// loop counts as an unreadable amount and skips.
double Osszeg(const QString &s) {
    double v = 0;
    QString t = s.trimmed();
    t.remove(QLatin1Char('$'));
    if (!BankOsszeg(t, &v))
        return NAN;
    return v;
}

} // namespace

// Works in two passes. The line loop collects accounts, categories and raw records, closing each
// record through lezar at "^" or at a new header. After it, the day/month order is chosen from
// every date, and the records become the neutral book, with each transfer's second appearance
// matched and dropped.
AtvOlvasas QifOlvas(const QByteArray &tartalom, const AtvBeallitas &b, const QString &alapNev) {
    AtvOlvasas o;
    const QString szoveg = AtvSzoveg(tartalom, b.kodolas);
    // Splitting on all three line-end styles accepts files from any platform. The empty pieces
    // this leaves are skipped in the loop.
    const QStringList sorok = szoveg.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));

    QString fejlec;           // the current "!Type:..." (lower case, without "!type:")
    bool autoSwitch = false;  // "!Option:AutoSwitch": the !Account records are a list only
    QString aktualis;         // the account the lists belong to
    struct SzamlaAdat {
        QString nev;
        AtvSzamlaFajta fajta = AtvSzamlaFajta::Bank;
        bool befektetes = false;
    };
    QList<SzamlaAdat> szamlak;
    // Adds a name only once, compared case-insensitively. An existing account's kind changes only
    // when adott is set, so a kind given by a T line is not overwritten by a later call with
    // default arguments.
    auto szamlaKell = [&](const QString &nev, AtvSzamlaFajta f = AtvSzamlaFajta::Bank, bool adott = false) {
        for (SzamlaAdat &s : szamlak)
            if (s.nev.compare(nev, Qt::CaseInsensitive) == 0) {
                if (adott)
                    s.fajta = f;
                return;
            }
        szamlak.append({nev, f, false});
    };
    // Maps a category name to its direction: 1 income, -1 expense, 0 unset. kategoriaSorrend keeps
    // the first-seen order, which the hash does not keep.
    QHash<QString, int> kategoriaIrany;
    QStringList kategoriaSorrend;
    QList<QifRekord> rekordok;
    // Counts the records of kinds that are not taken over, keyed by their label. The counts become
    // the book's kimaradt.
    QMap<QString, int> kimaradt;
    bool nincsSzamla = false; // a list before any account was named
    bool voltFejlec = false;

    QHash<QChar, QString> mezok;
    QifRekord rek;
    bool rekordban = false;
    // Closes the pending record according to the current header. It does nothing unless a field or
    // "^" set rekordban, so it is harmless to call at every header and at the end. The record and
    // the field map are reset afterwards.
    auto lezar = [&]() {
        if (!rekordban)
            return;
        rekordban = false;
        const QString f = fejlec;
        if (f == QLatin1String("account")) {
            const QString nev = mezok.value(QLatin1Char('N')).trimmed();
            const QString tipus = mezok.value(QLatin1Char('T'));
            if (!nev.isEmpty()) {
                // An investment or portfolio account is added with the befektetes flag only when
                // the name is new. A name already known as an ordinary account stays ordinary.
                if (tipus.trimmed().compare(QLatin1String("Invst"), Qt::CaseInsensitive) == 0 ||
                    tipus.trimmed().compare(QLatin1String("Port"), Qt::CaseInsensitive) == 0) {
                    bool van = false;
                    for (SzamlaAdat &s : szamlak)
                        van = van || s.nev.compare(nev, Qt::CaseInsensitive) == 0;
                    if (!van)
                        szamlak.append({nev, AtvSzamlaFajta::Eszkoz, true});
                } else {
                    // An !Account without a T line keeps any kind already known for the name.
                    szamlaKell(nev, Fajta(tipus), !tipus.isEmpty());
                }
                // Under AutoSwitch the !Account block is only a list of accounts, so the
                // transactions that follow are not assigned to it.
                if (!autoSwitch)
                    aktualis = nev;
            }
        } else if (f == QLatin1String("cat")) {
            const QString nev = mezok.value(QLatin1Char('N')).trimmed();
            // The first definition of a category wins, and later duplicates are ignored.
            if (!nev.isEmpty() && !kategoriaIrany.contains(nev)) {
                kategoriaSorrend << nev;
                kategoriaIrany.insert(nev, mezok.contains(QLatin1Char('I'))   ? 1
                                           : mezok.contains(QLatin1Char('E')) ? -1
                                                                             : 0);
            }
        } else if (Lista(f)) {
            // The record takes the account that is current when it closes. An empty one is flagged
            // here and filled in after the loop.
            rek.szamla = aktualis;
            if (aktualis.isEmpty())
                nincsSzamla = true;
            rekordok << rek;
        } else if (f == QLatin1String("invst")) {
            kimaradt[QStringLiteral("befektetési tétel")] += 1;
        } else if (f == QLatin1String("memorized")) {
            kimaradt[QStringLiteral("megjegyzett tétel")] += 1;
        } else if (f == QLatin1String("prices")) {
            kimaradt[QStringLiteral("árfolyam")] += 1;
        } else if (f == QLatin1String("security")) {
            kimaradt[QStringLiteral("értékpapír")] += 1;
        } else if (f == QLatin1String("class")) {
            kimaradt[QStringLiteral("osztály (class)")] += 1;
        }
        rek = QifRekord();
        mezok.clear();
    };

    for (const QString &nyers : sorok) {
        // Lines of only whitespace are skipped. Other lines keep their leading spaces, so the
        // field code is their first character exactly as written.
        const QString sor = nyers.trimmed().isEmpty() ? QString() : nyers;
        if (sor.isEmpty())
            continue;
        // A header line first closes any open record, so a record without a trailing "^" is
        // neither lost nor merged into the next section.
        if (sor.startsWith(QLatin1Char('!'))) {
            lezar();
            const QString h = sor.trimmed().toLower();
            voltFejlec = true;
            if (h.startsWith(QLatin1String("!type:"))) {
                fejlec = h.mid(6).trimmed();
                if (fejlec == QLatin1String("oth a") || fejlec == QLatin1String("oth l") ||
                    fejlec == QLatin1String("bank") || fejlec == QLatin1String("cash") ||
                    fejlec == QLatin1String("ccard")) {
                    // With default arguments this adds the account with the list's kind only when
                    // the name is not known yet; a known account keeps its kind.
                    if (!aktualis.isEmpty())
                        szamlaKell(aktualis, Fajta(fejlec));
                }
            } else if (h == QLatin1String("!account")) {
                fejlec = QStringLiteral("account");
            } else if (h == QLatin1String("!option:autoswitch")) {
                autoSwitch = true;
            } else if (h == QLatin1String("!clear:autoswitch")) {
                autoSwitch = false;
            }
            continue;
        }
        // The first non-empty line must be a header. Anything else means the data is not QIF, and
        // reading stops here with an error.
        if (!voltFejlec) {
            o.hiba = QStringLiteral("A fájl nem QIF: nem „!Type:” vagy „!Account” sorral kezdődik.");
            return o;
        }
        const QChar kod = sor.at(0);
        const QString ertek = sor.mid(1);
        // rekordban is set before lezar so that a "^" closes the record even when it carried no
        // fields.
        if (kod == QLatin1Char('^')) {
            rekordban = true;
            lezar();
            continue;
        }
        rekordban = true;
        // In a bank-style list each field goes straight into rek. In every other section a code
        // keeps only its last value, in mezok.
        if (Lista(fejlec)) {
            switch (kod.toLatin1()) {
            case 'D':
                rek.datum = DatumSzetszed(ertek);
                // An unreadable date gets a = -1 but stays not ervenyes. The day/month vote skips
                // it, and DatumKeszit gives it an invalid date.
                if (!rek.datum.ervenyes)
                    rek.datum.a = -1;
                break;
            // T and U both set the amount, and whichever comes later in the record wins.
            case 'T':
            case 'U':
                rek.osszeg = Osszeg(ertek);
                break;
            case 'P':
                rek.partner = ertek.trimmed();
                break;
            case 'M':
                rek.memo = ertek.trimmed();
                break;
            case 'N':
                rek.szam = ertek.trimmed();
                break;
            case 'L':
                rek.kategoria = ertek.trimmed();
                break;
            case 'C':
                // Only the first character of the cleared flag is kept, upper-cased, so "x" and
                // "X" mean the same.
                rek.allapot = ertek.trimmed().isEmpty() ? QChar() : ertek.trimmed().at(0).toUpper();
                break;
            case 'S':
                // Each S opens a new split. E and $ fill the latest split and are dropped when no
                // S came before them.
                rek.reszek.append({ertek.trimmed(), QString(), 0});
                break;
            case 'E':
                if (!rek.reszek.isEmpty())
                    rek.reszek.last().memo = ertek.trimmed();
                break;
            case '$':
                if (!rek.reszek.isEmpty())
                    rek.reszek.last().osszeg = Osszeg(ertek);
                break;
            default:
                break;
            }
        } else {
            mezok.insert(kod, ertek);
            if (kod == QLatin1Char('I') || kod == QLatin1Char('E'))
                mezok.insert(kod, QStringLiteral("1"));
        }
    }
    // The last record may lack a closing "^", and this call closes it.
    lezar();
    // A file of only empty lines has seen no header and gets the same error.
    if (!voltFejlec) {
        o.hiba = QStringLiteral("A fájl nem QIF: nem „!Type:” vagy „!Account” sorral kezdődik.");
        return o;
    }

    // A file of one list that names no account: the opening balance's "[Account]" names it, else the file.
    if (nincsSzamla) {
        // The name comes from the first account-less record whose payee is "Opening Balance" and
        // whose category is a transfer, so "L[Checking]" gives "Checking". Failing that, it is the
        // caller's name, else "QIF". Every account-less record goes to that one account.
        QString nev;
        for (const QifRekord &r : rekordok)
            if (r.szamla.isEmpty() && r.partner.compare(QLatin1String("Opening Balance"), Qt::CaseInsensitive) == 0 &&
                !Atvezetes(r.kategoria).isEmpty()) {
                nev = Atvezetes(r.kategoria);
                break;
            }
        if (nev.isEmpty())
            nev = alapNev.isEmpty() ? QStringLiteral("QIF") : alapNev;
        szamlaKell(nev);
        for (QifRekord &r : rekordok)
            if (r.szamla.isEmpty())
                r.szamla = nev;
    }

    // The order of day and month: what every date allows.
    bool hnJo = true, nhJo = true, vanKetes = false;
    // Only valid, non-ISO dates vote. hnJo stays true while every date is valid month-first, and
    // nhJo while every date is valid day-first. vanKetes notes a date that reads both ways with
    // different numbers: 3/11 fits both, while 13/11 fits only day-first and makes hnJo false.
    for (const QifRekord &r : rekordok) {
        if (!r.datum.ervenyes || r.datum.iso)
            continue;
        const bool hn = QDate(r.datum.ev, r.datum.a, r.datum.b).isValid();
        const bool nh = QDate(r.datum.ev, r.datum.b, r.datum.a).isValid();
        hnJo = hnJo && hn;
        nhJo = nhJo && nh;
        vanKetes = vanKetes || (hn && nh && r.datum.a != r.datum.b);
    }
    bool honapNap = true;
    if (b.datum == AtvDatumSorrend::HonapNap)
        honapNap = true;
    else if (b.datum == AtvDatumSorrend::NapHonap)
        honapNap = false;
    else if (hnJo && nhJo && vanKetes) {
        o.datumKerdes = true;
        return o;
    } else
        honapNap = hnJo || !nhJo;

    AtvKonyv k;
    k.formatum = QStringLiteral("QIF");
    k.kimaradt = kimaradt;
    // Accounts: those the file lists or names in a transfer; investment accounts are not taken over.
    QHash<QString, QString> szamlaAzon; // lower-case name -> key
    QSet<QString> befektetes;
    // Creates the book's account on the first use of a name in any letter case, with the kind
    // recorded while reading. Afterwards it returns the first spelling as the key, so "savings"
    // after "Savings" gives "Savings".
    auto szamlaAzonKell = [&](const QString &nev) {
        const QString kis = nev.toLower();
        if (!szamlaAzon.contains(kis)) {
            szamlaAzon.insert(kis, nev);
            AtvSzamla s;
            s.azon = nev;
            s.nev = nev;
            for (const SzamlaAdat &a : szamlak)
                if (a.nev.compare(nev, Qt::CaseInsensitive) == 0)
                    s.fajta = a.fajta;
            k.szamlak << s;
        }
        return szamlaAzon.value(kis);
    };
    // Accounts enter the book in the order the file named them. Investment accounts are only
    // counted, and their names are kept so that transfers to them can be routed apart.
    for (const SzamlaAdat &s : szamlak) {
        if (s.befektetes)
            befektetes.insert(s.nev.toLower());
        else
            szamlaAzonKell(s.nev);
    }
    if (!befektetes.isEmpty())
        k.kimaradt[QStringLiteral("befektetési számla")] += befektetes.size();

    QHash<QString, QString> kategoriaAzon;
    // Creates every level of a "Cat:Sub:Sub2" path, each keyed by its full path with the level
    // above as parent, and returns the full trimmed path. A level with no direction of its own
    // takes the top level's, so "Food:Dining" gets -1 when only "Food" is marked E.
    auto kategoriaKell = [&](const QString &teljes) -> QString {
        if (teljes.isEmpty())
            return QString();
        const QStringList reszek = teljes.split(QLatin1Char(':'));
        QString ut, szulo;
        for (const QString &r : reszek) {
            ut = ut.isEmpty() ? r.trimmed() : ut + QLatin1Char(':') + r.trimmed();
            if (!kategoriaAzon.contains(ut)) {
                kategoriaAzon.insert(ut, ut);
                int irany = kategoriaIrany.value(ut, 0);
                if (irany == 0 && !szulo.isEmpty())
                    irany = kategoriaIrany.value(reszek.first().trimmed(), 0);
                k.kategoriak.append({ut, r.trimmed(), szulo, irany});
            }
            szulo = ut;
        }
        return ut;
    };
    // Categories from the !Type:Cat list are created first, in file order, so they exist even when
    // no transaction uses them.
    for (const QString &c : kategoriaSorrend)
        kategoriaKell(c);

    QHash<QString, QString> partnerAzon;
    // Payees are merged case-insensitively, and the first spelling serves as both key and name. An
    // empty payee gives no partner.
    auto partnerKell = [&](const QString &nev) -> QString {
        if (nev.isEmpty())
            return QString();
        const QString kis = nev.toLower();
        if (!partnerAzon.contains(kis)) {
            partnerAzon.insert(kis, nev);
            k.partnerek.append({nev, nev});
        }
        return partnerAzon.value(kis);
    };

    // A transfer appears in both accounts' lists: the second appearance is the first one's mirror.
    QHash<QString, int> tukor;
    // Names are lower-cased and the amount is rounded to whole cents, so -50.00 becomes "-5000"
    // and both sides of a transfer build the same text.
    auto tukorKulcs = [](const QString &szamla, const QString &masik, const QDate &d, double osszeg) {
        return szamla.toLower() + QLatin1Char('\n') + masik.toLower() + QLatin1Char('\n') +
               d.toString(Qt::ISODate) + QLatin1Char('\n') + QString::number(std::llround(osszeg * 100));
    };
    QHash<QString, double> egyenleg; // each account's balance as its own list gives it
    QHash<QString, double> tukorEgyenleg; // for accounts the file has no list of
    QSet<QString> vanListaja;
    int hibasOsszeg = 0;
    // Records are handled in file order. The first appearance of a transfer creates the
    // transaction and registers its expected mirror, and the other account's copy, met later, is
    // skipped.
    for (const QifRekord &r : rekordok) {
        const QString sz = szamlaAzonKell(r.szamla);
        vanListaja.insert(sz);
        // A record with an unreadable amount is counted and dropped, but it still marks its
        // account as having a list of its own.
        if (std::isnan(r.osszeg)) {
            ++hibasOsszeg;
            continue;
        }
        // The balance adds mirrors too, because a mirror still moves its own account.
        egyenleg[sz] += r.osszeg;
        const QDate datum = DatumKeszit(r.datum, honapNap);
        const QString cel = Atvezetes(r.kategoria);
        // The mirror of a transfer read before.
        if (!cel.isEmpty() && r.reszek.isEmpty()) {
            const QString kulcs = tukorKulcs(r.szamla, cel, datum, r.osszeg);
            if (tukor.value(kulcs) > 0) {
                --tukor[kulcs];
                continue;
            }
        }
        AtvTranzakcio t;
        t.datum = datum;
        // The memo becomes the text. Without a memo, the check number is kept after the "Sorszám:
        // " label, and with neither the text is empty.
        t.szoveg = r.memo.isEmpty() ? (r.szam.isEmpty() ? QString() : QStringLiteral("Sorszám: ") + r.szam) : r.memo;
        // X or R mean reconciled, and * or C mean cleared. Any other or missing flag gives none.
        t.allapot = r.allapot == QLatin1Char('X') || r.allapot == QLatin1Char('R') ? AtvAllapot::Egyeztetett
                    : r.allapot == QLatin1Char('*') || r.allapot == QLatin1Char('C') ? AtvAllapot::Tisztazott
                                                                                     : AtvAllapot::Nincs;
        // The first part always books the whole amount on the record's own account. The parts
        // added by resz carry the negated amount for a transfer and the same sign for a category.
        t.reszek.append({sz, QString(), QString(), r.osszeg, QString()});
        // A transfer into the record's own account is the opening balance. It gets no state, no
        // payee and no second part.
        if (!cel.isEmpty() && cel.compare(r.szamla, Qt::CaseInsensitive) == 0 && r.reszek.isEmpty()) {
            t.nyitoEgyenleg = true; // "Opening Balance" into the account itself
            t.allapot = AtvAllapot::Nincs;
            k.tranzakciok << t;
            continue;
        }
        t.partner = partnerKell(r.partner);
        // Adds one counter-part. A transfer to an investment account keeps that name with no
        // account key. A transfer to any other account creates the account if needed, registers
        // the expected mirror and adds to that account's mirrored balance. Anything else books the
        // category, cut at its class slash.
        auto resz = [&](const QString &l, double osszeg, const QString &memo) {
            const QString masik = Atvezetes(l);
            if (!masik.isEmpty() && befektetes.contains(masik.toLower())) {
                t.reszek.append({QString(), QString(), masik, -osszeg, memo});
            } else if (!masik.isEmpty()) {
                const QString mAzon = szamlaAzonKell(masik);
                t.reszek.append({mAzon, QString(), QString(), -osszeg, memo});
                // The key is built from the other account's side with the negated amount, just as
                // that account's own record would build it.
                tukor[tukorKulcs(masik, r.szamla, datum, -osszeg)] += 1;
                // This sum is used only for accounts that have no list of their own in the file.
                tukorEgyenleg[mAzon] += -osszeg;
            } else {
                t.reszek.append({QString(), kategoriaKell(KategoriaResz(l)), QString(), osszeg, memo});
            }
        };
        if (r.reszek.isEmpty()) {
            resz(r.kategoria, r.osszeg, QString());
        } else {
            // A split with a NaN amount is skipped and left out of the sum. Its share ends up in
            // the remainder part: an amount of -100 with readable splits of -60 and -30 gets a -10
            // part with no category.
            double reszOssz = 0;
            for (const QifResz &p : r.reszek) {
                if (std::isnan(p.osszeg))
                    continue;
                resz(p.kategoria, p.osszeg, p.memo);
                reszOssz += p.osszeg;
            }
            // The parts that do not add up to the amount: the rest without a category.
            if (std::fabs(reszOssz - r.osszeg) >= 0.005)
                t.reszek.append({QString(), QString(), QString(), r.osszeg - reszOssz, QString()});
        }
        k.tranzakciok << t;
    }
    // An account with its own list reports that list's sum. One met only as a transfer target
    // reports the sum of the transfers into it, and one with neither reports 0.
    for (AtvSzamla &s : k.szamlak)
        s.forrasEgyenleg = vanListaja.contains(s.azon) ? egyenleg.value(s.azon) : tukorEgyenleg.value(s.azon);
    if (hibasOsszeg > 0)
        k.kimaradt[QStringLiteral("olvashatatlan összegű tétel")] += hibasOsszeg;
    o.konyv = k;
    return o;
}

// ---- Export QIF -------------------------------------------------------------------------------

#include <QSqlQuery>

#include "shared/fajliras.h"
#include "shared/mai.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {
// Line breaks inside the value become spaces, since a break would start a new field.
QString QifSor(QChar kod, const QString &ertek) {
    QString e = ertek;
    e.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return kod + e + QLatin1Char('\n');
}
QString QifDatum(const QDate &d) {
    // Month and day are not zero-padded, and the year is padded to four digits.
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year(), 4, 10, QLatin1Char('0'));
}
QDate SorDatum(const QVariant &v) {
    // Accepts a date value, or text whose first ten characters are an ISO date, so date-time text
    // also works. Any other text gives an invalid date.
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}
QString QifOsszeg(double v, int tizedes) {
    // The box's decimal count is clamped to 0..6, so 12.5 with 2 gives "12.50", and a count of 9
    // is used as 6.
    return QString::number(v, 'f', std::clamp(tizedes, 0, 6));
}
// " / " becomes the QIF subcategory colon first, and any other slash then becomes a dash: "Home /
// Rent/Gas" gives "Home:Rent-Gas".
QString QifKategoria(const QString &nev) {
    QString n = nev;
    n.replace(QStringLiteral(" / "), QStringLiteral(":"));
    n.replace(QLatin1Char('/'), QLatin1Char('-')); // "/" would start a class
    return n;
}
} // namespace

// Writes the chosen cash boxes, or every box when the list is empty, as one QIF text. The text
// holds an AutoSwitch account list, the category list, and then for each box an !Account block, an
// opening-balance record and its rows. Returns an empty string on success; otherwise it returns
// the database or file error, or a message when no box was chosen.
QString QifExportIr(const QSqlDatabase &db, const QList<int> &kasszak, const QString &fajl) {
    struct Doboz {
        int kulcs;
        QString nev;
        double nyito;
        int tizedes;
    };
    QList<Doboz> dobozok;
    // Holds every box's name, chosen or not, so a transfer to a box that is not exported still
    // names its account.
    QHash<int, QString> nevek;
    QString ki;
    try {
        QSqlQuery q = SqlFuttat(
            db, QStringLiteral("SELECT kassza, kassza_nev, nyito, tizedesjegy FROM kassza ORDER BY kassza"));
        while (q.next()) {
            const int k = NullInt(q.value(0));
            nevek.insert(k, NullStr(q.value(1)).trimmed());
            if (kasszak.isEmpty() || kasszak.contains(k))
                dobozok.append({k, NullStr(q.value(1)).trimmed(), NullFloat(q.value(2)), NullInt(q.value(3), 2)});
        }
        q.finish();
        if (dobozok.isEmpty())
            return QStringLiteral("Nincs kiírható kassza.");
        // The AutoSwitch block lists the accounts without making any of them current.
        ki += QStringLiteral("!Option:AutoSwitch\n!Account\n");
        for (const Doboz &d : dobozok)
            ki += QifSor(QLatin1Char('N'), d.nev) + QStringLiteral("TBank\n^\n");
        ki += QStringLiteral("!Clear:AutoSwitch\n!Type:Cat\n");
        q = SqlFuttat(db, QStringLiteral("SELECT kasszatip_nev, szorzo FROM kasszatip ORDER BY kasszatip_nev"));
        // The two transfer types stay out of the category list, since transfers are written as
        // "[Account]" instead.
        const QStringList atvezetes = {QStringLiteral("Átvezetés ki"), QStringLiteral("Átvezetés be")};
        while (q.next()) {
            const QString nev = NullStr(q.value(0)).trimmed();
            if (nev.isEmpty() || atvezetes.contains(nev))
                continue;
            // A positive multiplier marks the category as income, and anything else as expense.
            ki += QifSor(QLatin1Char('N'), QifKategoria(nev)) +
                  (NullInt(q.value(1)) > 0 ? QStringLiteral("I\n^\n") : QStringLiteral("E\n^\n"));
        }
        q.finish();
        for (const Doboz &d : dobozok) {
            ki += QStringLiteral("!Account\n") + QifSor(QLatin1Char('N'), d.nev) +
                  QStringLiteral("TBank\n^\n!Type:Bank\n");
            // The self-join finds the row that the transfer link points to. When that row has a
            // box, the exported row becomes a transfer to that box's name.
            QSqlQuery s = SqlFuttat(
                db,
                QStringLiteral("SELECT t.datum, t.osszeg, t.ugyfel_nev, t.szoveg, t.kasszatip_nev, p.kassza, t.nyito "
                               "FROM tallerkert t LEFT JOIN tallerkert p ON p.tallerkert = t.atvezetes "
                               "WHERE t.kassza = ? ORDER BY t.datum, t.tallerkert"),
                {d.kulcs});
            // While elso is true, the opening-balance record is still to be written before the
            // first row, with that row's date.
            bool elso = true;
            while (s.next()) {
                const QDate datum = SorDatum(s.value(0));
                if (elso) {
                    // The chain's start: the first row's opening balance, else the box's.
                    const double nyito = s.value(6).isNull() ? d.nyito : NullFloat(s.value(6));
                    ki += QifSor(QLatin1Char('D'), QifDatum(datum)) +
                          QifSor(QLatin1Char('T'), QifOsszeg(nyito, d.tizedes)) +
                          QStringLiteral("POpening Balance\n") +
                          QifSor(QLatin1Char('L'), QLatin1Char('[') + d.nev + QLatin1Char(']')) + QStringLiteral("^\n");
                    elso = false;
                }
                ki += QifSor(QLatin1Char('D'), QifDatum(datum)) +
                      QifSor(QLatin1Char('T'), QifOsszeg(NullFloat(s.value(1)), d.tizedes));
                if (const QString p = NullStr(s.value(2)).trimmed(); !p.isEmpty())
                    ki += QifSor(QLatin1Char('P'), p);
                if (const QString m = NullStr(s.value(3)).trimmed(); !m.isEmpty())
                    ki += QifSor(QLatin1Char('M'), m);
                // A linked pair's box takes precedence over the row's type name, and a row with
                // neither gets no L line.
                if (!s.value(5).isNull())
                    ki += QifSor(QLatin1Char('L'), QLatin1Char('[') + nevek.value(NullInt(s.value(5))) + QLatin1Char(']'));
                else if (const QString c = NullStr(s.value(4)).trimmed(); !c.isEmpty())
                    ki += QifSor(QLatin1Char('L'), QifKategoria(c));
                ki += QStringLiteral("^\n");
            }
            // A box with no rows still writes a non-zero opening balance, dated today. A zero
            // balance writes nothing.
            if (elso && d.nyito != 0)
                ki += QifSor(QLatin1Char('D'), QifDatum(Ma())) +
                      QifSor(QLatin1Char('T'), QifOsszeg(d.nyito, d.tizedes)) + QStringLiteral("POpening Balance\n") +
                      QifSor(QLatin1Char('L'), QLatin1Char('[') + d.nev + QLatin1Char(']')) + QStringLiteral("^\n");
        }
    } catch (const AdatbazisHiba &e) {
        // A database error ends the export before the file is touched, and its message is
        // returned.
        return e.Uzenet();
    }
    QString hiba;
    // The whole text is written as UTF-8 in one call, only after all of it was built.
    if (!FajlIr(fajl, ki.toUtf8(), false, &hiba))
        return hiba;
    return QString();
}
