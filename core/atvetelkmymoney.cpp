// The KMyMoney reader of the book takeover: its XML book read into the double-entry raw book.
#include <QHash>
#include <QXmlStreamReader>

#include "core/atvetelkettos.h"
#include "core/atvetelolvaso.h"

namespace {
// KMyMoney's account types as GnuCash names them.
QString Tipus(int t) {
    // Any number not listed becomes EGYEB, which KettosAtalakit turns into neither a box, a
    // category nor a skip count.
    switch (t) {
    case 1: case 2: case 6: case 8:
        return QStringLiteral("BANK");
    case 3:
        return QStringLiteral("CASH");
    case 4:
        return QStringLiteral("CREDIT");
    case 5: case 10:
        return QStringLiteral("LIABILITY");
    case 9: case 14:
        return QStringLiteral("ASSET");
    case 12:
        return QStringLiteral("INCOME");
    case 13:
        return QStringLiteral("EXPENSE");
    case 16:
        return QStringLiteral("EQUITY");
    case 7: case 15:
        return QStringLiteral("STOCK");
    default:
        return QStringLiteral("EGYEB");
    }
}

// Reads KMyMoney's fraction form: "12345/100" gives 123.45, text without a slash is read as a
// plain number, and a zero denominator gives 0.
double KmyTort(QStringView s) {
    const qsizetype per = s.indexOf(QLatin1Char('/'));
    if (per < 0)
        return s.toDouble();
    const double d = s.mid(per + 1).toDouble();
    return d == 0 ? 0 : s.left(per).toDouble() / d;
}

// Decimal places of a smallest fraction: 100 gives 2, 1 gives 0.
int KmyTizedes(int fraction) {
    int t = 0;
    while (fraction >= 10) {
        fraction /= 10;
        ++t;
    }
    return t;
}
} // namespace

// Streams the XML once and keeps state across elements: the budget being built, the budget account
// and level now open, and the monthly amounts waiting to be expanded. Transactions and splits fill
// the last element of n.tranzakciok. Scales are set after the scan, once every currency is known,
// and the raw book then goes to KettosAtalakit.
AtvOlvasas KMyMoneyOlvas(const QByteArray &xml) {
    GncNyers n;
    QXmlStreamReader x(xml);
    bool gyoker = false;
    QHash<QString, int> penzTizedes;
    GncKeret keret;
    QString keretSzamla, keretSzint;
    QList<std::pair<QString, double>> havi; // "monthly" budgets: one amount for every month
    while (!x.atEnd()) {
        x.readNext();
        // A transaction still holding the newline marker at its end had no split, so it is left
        // without a payee.
        if (x.isEndElement()) {
            if (x.name() == QLatin1String("TRANSACTION") && !n.tranzakciok.isEmpty() && n.tranzakciok.last().partner == QLatin1String("\n"))
                n.tranzakciok.last().partner.clear();
            // At a budget's end each monthly amount is repeated for periods 0 to 11, and then the
            // budget is stored.
            if (x.name() == QLatin1String("BUDGET")) {
                for (const auto &[szamla, osszeg] : havi)
                    for (int i = 0; i < 12; ++i)
                        keret.osszegek.append({szamla, i, osszeg});
                havi.clear();
                n.keretek << keret;
            }
            continue;
        }
        if (!x.isStartElement())
            continue;
        const QStringView nev = x.name();
        const QXmlStreamAttributes a = x.attributes();
        auto ertek = [&](const char *m) { return a.value(QLatin1String(m)).toString(); };
        if (!gyoker) {
            if (nev != QLatin1String("KMYMONEY-FILE")) {
                AtvOlvasas o;
                o.hiba = QStringLiteral("A fájl nem KMyMoney-könyv.");
                return o;
            }
            gyoker = true;
        } else if (nev == QLatin1String("PAYEE")) {
            n.partnerek.append({ertek("id"), ertek("name")});
        } else if (nev == QLatin1String("CURRENCY") || nev == QLatin1String("SECURITY")) {
            penzTizedes.insert(ertek("id"), KmyTizedes(ertek("saf").toInt()));
        } else if (nev == QLatin1String("ACCOUNT") && keret.kezdet.isNull()) {
            const QString id = ertek("id");
            const QString parent = ertek("parentaccount");
            n.szamlak.append({id, ertek("name"),
                              id.startsWith(QLatin1String("AStd::")) ? QStringLiteral("ROOT") : Tipus(ertek("type").toInt()),
                              parent, ertek("currency"), 100});
        } else if (nev == QLatin1String("TRANSACTION")) {
            GncTranzakcio t;
            t.datum = QDate::fromString(ertek("postdate"), Qt::ISODate);
            t.leiras = ertek("memo");
            // The newline means "no payee yet"; the first split replaces it, even with an empty
            // payee.
            t.partner = QStringLiteral("\n"); // the first split's payee comes
            n.tranzakciok << t;
        } else if (nev == QLatin1String("SPLIT") && !n.tranzakciok.isEmpty()) {
            GncTranzakcio &t = n.tranzakciok.last();
            // Flags 2 and 3 become 'y', 1 becomes 'c', and anything else becomes 'n'.
            const int jel = ertek("reconcileflag").toInt();
            t.reszek.append({ertek("account"), ertek("memo"),
                             jel == 2 || jel == 3 ? QLatin1Char('y') : jel == 1 ? QLatin1Char('c') : QLatin1Char('n'),
                             KmyTort(a.value(QLatin1String("value"))), KmyTort(a.value(QLatin1String("shares")))});
            if (t.partner == QLatin1String("\n"))
                t.partner = ertek("payee");
            // When the transaction lacks its own description or number, each comes from the first
            // split that has one.
            if (t.leiras.isEmpty())
                t.leiras = ertek("memo");
            if (t.szam.isEmpty())
                t.szam = ertek("number");
        } else if (nev == QLatin1String("SCHEDULED_TX")) {
            n.utemezesek << ertek("name");
            x.skipCurrentElement(); // its template transaction is no transaction of the book
        } else if (nev == QLatin1String("PRICEPAIR")) {
            ++n.arfolyamok;
        } else if (nev == QLatin1String("BUDGET")) {
            keret = GncKeret();
            keret.kezdet = QDate::fromString(ertek("start"), Qt::ISODate);
        } else if (nev == QLatin1String("ACCOUNT")) { // an account's amounts inside a budget
            keretSzamla = ertek("id");
            keretSzint = ertek("budgetlevel");
            // A single yearly account makes the whole budget non-monthly, so KettosAtalakit skips
            // all of it.
            if (keretSzint == QLatin1String("yearly"))
                keret.havi = false;
        } else if (nev == QLatin1String("PERIOD")) {
            const double osszeg = KmyTort(a.value(QLatin1String("amount")));
            const QDate d = QDate::fromString(ertek("start"), Qt::ISODate);
            // A monthly level stores one amount to be repeated twelve times later. Otherwise the
            // period's month offset from the budget start is its index: start 2024-01 and period
            // 2024-04 give 3. Periods without a valid start are dropped.
            if (keretSzint == QLatin1String("monthly"))
                havi.append({keretSzamla, osszeg});
            else if (d.isValid())
                keret.osszegek.append({keretSzamla,
                                       (d.year() - keret.kezdet.year()) * 12 + d.month() - keret.kezdet.month(), osszeg});
        }
    }
    // This is also an error when no start element was read, as with empty input.
    if (x.hasError() || !gyoker) {
        AtvOlvasas o;
        o.hiba = QStringLiteral("A KMyMoney-könyv hibás (%1. sor): %2").arg(x.lineNumber()).arg(x.errorString());
        return o;
    }
    // The scale is rebuilt from the currency's decimals, with 2 for an unknown currency: 2
    // decimals give 1 ×10 ×10 = 100, which Tizedes turns back into 2.
    for (GncSzamla &s : n.szamlak)
        s.scu = 1;
    for (GncSzamla &s : n.szamlak)
        for (int i = penzTizedes.value(s.penznem, 2); i > 0; --i)
            s.scu *= 10;
    // Catches any newline marker that the end-element handler did not clear.
    for (GncTranzakcio &t : n.tranzakciok)
        if (t.partner == QLatin1String("\n"))
            t.partner.clear();
    return KettosAtalakit(n);
}
