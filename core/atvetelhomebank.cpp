// The HomeBank reader of the book takeover (.xhb: one XML element per currency, account, payee,
// category, scheduled template and transaction).
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>

#include "core/atvetelolvaso.h"

namespace {
// HomeBank's dates are days counted from January 1st of year 1 (that day is 1).
QDate HbDatum(const QStringView s) {
    // Day 1 is January 1st of year 1, and day 2 the next day. Zero, a negative number or text that
    // is not a number gives an invalid QDate.
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    return ok && n > 0 ? QDate(1, 1, 1).addDays(n - 1) : QDate();
}
} // namespace

// Reads each direct child of the homebank root in one pass, taking its data from attributes and
// then skipping its content. Account balances are summed on the way. The two sides of a transfer
// are joined through their shared kxfer key. Currencies and balances are attached to the accounts
// after the pass, so the order of elements in the file does not matter.
AtvOlvasas HomeBankOlvas(const QByteArray &xml) {
    AtvOlvasas o;
    AtvKonyv k;
    k.formatum = QStringLiteral("HomeBank");
    QXmlStreamReader x(xml);
    struct Penz {
        QString iso;
        int frac = 2;
    };
    // `penzek` maps a currency key to its ISO code and decimals, and `szamlaPenz` maps an account
    // to its currency key. `egyenleg` holds each account's opening amount plus every row that is
    // not void; it becomes the source balance the proof compares with.
    QHash<QString, Penz> penzek;
    QHash<QString, QString> szamlaPenz;
    QHash<QString, double> egyenleg;
    QHash<QString, int> atvezetes; // kxfer -> the transaction holding its first side
    int ervenytelen = 0, parNelkul = 0, keretek = 0, sablonok = 0;
    // A wrong root with no XML error is refused as not HomeBank. A root that failed to parse falls
    // through to the error report after the loop.
    const bool gyoker = x.readNextStartElement() && x.name() == QLatin1String("homebank");
    if (!gyoker && !x.hasError()) {
        o.hiba = QStringLiteral("A fájl nem HomeBank-könyv.");
        return o;
    }
    while (gyoker && x.readNextStartElement()) {
        const QStringView nev = x.name();
        const QXmlStreamAttributes a = x.attributes();
        auto ertek = [&](const char *n) { return a.value(QLatin1String(n)).toString(); };
        if (nev == QLatin1String("cur")) {
            // A missing frac attribute gives 0 decimals. The default of 2 applies only to an
            // account whose currency key is not found.
            penzek.insert(ertek("key"), {ertek("iso"), ertek("frac").toInt()});
        } else if (nev == QLatin1String("account")) {
            AtvSzamla s;
            s.azon = ertek("key");
            s.nev = ertek("name");
            s.nyito = ertek("initial").toDouble();
            const int tipus = ertek("type").toInt();
            // Type codes: 2 cash, 3 asset, 4 card, 5 liability. Any other code, or a missing one,
            // becomes a bank account.
            s.fajta = tipus == 2   ? AtvSzamlaFajta::Keszpenz
                      : tipus == 3 ? AtvSzamlaFajta::Eszkoz
                      : tipus == 4 ? AtvSzamlaFajta::Kartya
                      : tipus == 5 ? AtvSzamlaFajta::Kotelezettseg
                                   : AtvSzamlaFajta::Bank;
            szamlaPenz.insert(s.azon, ertek("curr"));
            egyenleg[s.azon] += s.nyito;
            k.szamlak << s;
        } else if (nev == QLatin1String("pay")) {
            k.partnerek.append({ertek("key"), ertek("name")});
        } else if (nev == QLatin1String("cat")) {
            // flags: 1 a subcategory, 2 income, 8 has a budget
            const int f = ertek("flags").toInt();
            // Flag bit 2 makes a category income (+1); every other category is taken as expense
            // (-1), so the direction is never left 0 here.
            k.kategoriak.append({ertek("key"), ertek("name"), ertek("parent"), (f & 2) ? 1 : -1});
            // Each monthly budget attribute b0 to b12 is counted as a budget amount that is not
            // taken over.
            for (int i = 0; i <= 12; ++i)
                if (a.hasAttribute(QStringLiteral("b%1").arg(i)))
                    ++keretek;
        } else if (nev == QLatin1String("fav")) {
            // A favourite that has a next date and flag 512 becomes a schedule; every other
            // favourite is counted as a template.
            if (a.hasAttribute(QLatin1String("nextdate")) && (ertek("flags").toInt() & 512))
                k.utemezesek.append({ertek("wording"), ertek("account"), HbDatum(a.value(QLatin1String("nextdate"))),
                                     ertek("amount").toDouble()});
            else
                ++sablonok;
        } else if (nev == QLatin1String("ope")) {
            const QString szamla = ertek("account");
            const double osszeg = ertek("amount").toDouble();
            const int st = ertek("st").toInt();
            // A void row is counted and skipped, and it is kept out of the balance. It needs its
            // own skip because `continue` bypasses the one at the end of the loop.
            if (st == 4) { // void: not in the balance
                ++ervenytelen;
                x.skipCurrentElement();
                continue;
            }
            egyenleg[szamla] += osszeg;
            AtvTranzakcio t;
            t.datum = HbDatum(a.value(QLatin1String("date")));
            t.partner = ertek("payee");
            t.szoveg = ertek("wording");
            t.allapot = st == 1 ? AtvAllapot::Tisztazott : st == 2 ? AtvAllapot::Egyeztetett : AtvAllapot::Nincs;
            // The first split is the account's own row, carrying the whole amount.
            t.reszek.append({szamla, QString(), QString(), osszeg, QString()});
            const QString cel = ertek("dst_account");
            const QString kx = ertek("kxfer");
            // A transfer needs both a destination and a kxfer key. The side read first becomes the
            // transaction; the second side adds only its account and amount as another split. For
            // example, A -100 followed by B +100 gives one transaction with splits A -100 and B
            // +100. The second side's text, payee and status are not used.
            if (!cel.isEmpty() && !kx.isEmpty()) {
                if (const auto p = atvezetes.constFind(kx); p != atvezetes.cend()) {
                    // The other side: its amount joins the transfer read first.
                    k.tranzakciok[*p].reszek.append({szamla, QString(), QString(), osszeg, QString()});
                    atvezetes.erase(p);
                } else {
                    atvezetes.insert(kx, int(k.tranzakciok.size()));
                    k.tranzakciok << t;
                }
                x.skipCurrentElement();
                continue;
            }
            if (a.hasAttribute(QLatin1String("scat"))) {
                // Split rows keep parallel "||"-separated lists. "3||0" with "-10||-5" gives
                // category 3 for -10 and no category for -5. Missing amounts or memos give 0 or
                // empty text.
                const QStringList c = ertek("scat").split(QStringLiteral("||"));
                const QStringList s = ertek("samt").split(QStringLiteral("||"));
                const QStringList m = ertek("smem").split(QStringLiteral("||"));
                for (qsizetype i = 0; i < c.size(); ++i)
                    t.reszek.append({QString(), c[i] == QLatin1String("0") ? QString() : c[i], QString(),
                                     s.value(i).toDouble(), m.value(i)});
            } else {
                // A row that is not split gets one category split with its whole amount; the
                // category may be empty.
                t.reszek.append({QString(), ertek("category"), QString(), osszeg, QString()});
            }
            k.tranzakciok << t;
        }
        x.skipCurrentElement();
    }
    if (x.hasError() || !gyoker) {
        o.hiba = QStringLiteral("A HomeBank-könyv hibás (%1. sor): %2").arg(x.lineNumber()).arg(x.errorString());
        return o;
    }
    // A transfer whose other side is missing stays an ordinary row of its account.
    parNelkul = int(atvezetes.size());
    // An account whose currency key is unknown gets an empty ISO code, which means the main
    // currency, and 2 decimals.
    for (AtvSzamla &s : k.szamlak) {
        const Penz p = penzek.value(szamlaPenz.value(s.azon));
        s.penznem = p.iso;
        s.tizedes = p.frac;
        s.forrasEgyenleg = egyenleg.value(s.azon);
    }
    // Everything left out is counted under its name, so the summary can report it.
    if (ervenytelen > 0)
        k.kimaradt[QStringLiteral("érvénytelenített tétel")] += ervenytelen;
    if (parNelkul > 0)
        k.kimaradt[QStringLiteral("párja nélküli átvezetés (egyszerű tételként átvéve)")] += parNelkul;
    if (keretek > 0)
        k.kimaradt[QStringLiteral("évhez nem kötött havi költségkeret")] += keretek;
    if (sablonok > 0)
        k.kimaradt[QStringLiteral("tételsablon")] += sablonok;
    o.konyv = k;
    return o;
}
