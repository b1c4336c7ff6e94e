// The double-entry book of GnuCash and KMyMoney turned into the neutral book of the takeover.
#include <QHash>
#include <QSet>
#include <cmath>

#include "core/atvetelkettos.h"

namespace {

// Counts the decimal places of a smallest unit by repeated division by ten: scu 100 gives 2, 1000
// gives 3 and 1 gives 0. A value that is no power of ten gives its digit count less one (250 gives
// 2), and zero or a negative value gives 0.
int Tizedes(int scu) {
    int t = 0;
    while (scu >= 10) {
        scu /= 10;
        ++t;
    }
    return t;
}

} // namespace

// Reads the raw book in passes. It indexes the accounts and finds groups, then sorts each account
// into a box, a category or a skip count. Next it turns every transaction into rows, and last it
// adds budgets, schedules and skip counts. The error return comes only when there is no box, no
// category and no transaction.
AtvOlvasas KettosAtalakit(const GncNyers &n) {
    AtvOlvasas o;
    AtvKonyv k;
    k.formatum = QStringLiteral("GnuCash");
    // Pointers into n.szamlak, valid while n lives; with a repeated guid the later account wins.
    QHash<QString, const GncSzamla *> szerint;
    for (const GncSzamla &s : n.szamlak)
        szerint.insert(s.guid, &s);
    static const QSet<QString> doboz{QStringLiteral("BANK"), QStringLiteral("CASH"), QStringLiteral("CREDIT"),
                                     QStringLiteral("ASSET"), QStringLiteral("LIABILITY")};
    // Groups: an account with subaccounts and no split of its own ("Assets", "Expenses").
    QHash<QString, int> gyerekek;
    QSet<QString> vanResze;
    for (const GncSzamla &s : n.szamlak)
        gyerekek[s.szulo] += 1;
    for (const GncTranzakcio &t : n.tranzakciok)
        for (const GncResz &r : t.reszek)
            vanResze.insert(r.szamla);
    // An account is a group when some account names it as parent and no split posts to it. A
    // box-type group is dropped, while an income or expense group stays a category.
    auto csoport = [&](const GncSzamla &s) { return gyerekek.value(s.guid) > 0 && !vanResze.contains(s.guid); };
    // The one top-level income and the one expense group (GnuCash's "Income" and "Expenses") stay out of
    // the category names.
    QSet<QString> kihagyott;
    // Only a sole top-level account of the type (parent unknown or ROOT) that is also a group is
    // left out. With two top-level income accounts both stay, and the children of a left-out one
    // get no parent category.
    for (const QString &tipus : {QStringLiteral("INCOME"), QStringLiteral("EXPENSE")}) {
        QList<const GncSzamla *> felso;
        for (const GncSzamla &s : n.szamlak) {
            const GncSzamla *sz = szerint.value(s.szulo);
            if (s.tipus == tipus && (!sz || sz->tipus == QLatin1String("ROOT")))
                felso << &s;
        }
        if (felso.size() == 1 && csoport(*felso.first()))
            kihagyott.insert(felso.first()->guid);
    }
    QSet<QString> kategoria;
    int befektetes = 0, vevo = 0;
    for (const GncSzamla &s : n.szamlak) {
        if (kihagyott.contains(s.guid) || (doboz.contains(s.tipus) && csoport(s)))
            continue;
        if (doboz.contains(s.tipus)) {
            AtvSzamla a;
            a.azon = s.guid;
            a.nev = s.nev;
            a.penznem = s.penznem;
            a.tizedes = Tizedes(s.scu);
            // BANK, the one remaining box type, becomes Bank.
            a.fajta = s.tipus == QLatin1String("CASH")        ? AtvSzamlaFajta::Keszpenz
                      : s.tipus == QLatin1String("CREDIT")    ? AtvSzamlaFajta::Kartya
                      : s.tipus == QLatin1String("ASSET")     ? AtvSzamlaFajta::Eszkoz
                      : s.tipus == QLatin1String("LIABILITY") ? AtvSzamlaFajta::Kotelezettseg
                                                              : AtvSzamlaFajta::Bank;
            k.szamlak << a;
        } else if (s.tipus == QLatin1String("INCOME") || s.tipus == QLatin1String("EXPENSE")) {
            kategoria.insert(s.guid);
        } else if (s.tipus == QLatin1String("STOCK") || s.tipus == QLatin1String("MUTUAL")) {
            ++befektetes;
        } else if (s.tipus == QLatin1String("RECEIVABLE") || s.tipus == QLatin1String("PAYABLE")) {
            ++vevo;
        }
    }
    // A second pass, so that a parent is known as a category whatever its place in the list. The
    // parent is kept only if it is a category itself, and the sign is 1 for income and -1 for
    // expense.
    for (const GncSzamla &s : n.szamlak)
        if (kategoria.contains(s.guid))
            k.kategoriak.append({s.guid, s.nev, kategoria.contains(s.szulo) ? s.szulo : QString(),
                                 s.tipus == QLatin1String("INCOME") ? 1 : -1});
    if (k.szamlak.isEmpty() && kategoria.isEmpty() && n.tranzakciok.isEmpty()) {
        o.hiba = QStringLiteral("A GnuCash-könyvben nincs egy számla sem.");
        return o;
    }
    k.partnerek = n.partnerek;
    // Per-account sum of split quantities, so each total is in the account's own money, not the
    // transaction's.
    QHash<QString, double> egyenleg;
    for (const GncTranzakcio &t : n.tranzakciok) {
        AtvTranzakcio a;
        a.datum = t.datum;
        a.partner = t.partner;
        a.szoveg = t.leiras;
        // The number leads the text: number "12" and description "Rent" give "12 Rent".
        if (!t.szam.isEmpty())
            a.szoveg = a.szoveg.isEmpty() ? t.szam : t.szam + QStringLiteral(" ") + a.szoveg;
        bool csakToke = true, vanDoboz = false;
        for (const GncResz &r : t.reszek) {
            const GncSzamla *s = szerint.value(r.szamla);
            const QString tipus = s ? s->tipus : QString();
            egyenleg[r.szamla] += r.mennyiseg;
            if (doboz.contains(tipus)) {
                vanDoboz = true;
                a.reszek.append({r.szamla, QString(), QString(), r.mennyiseg, r.memo});
                // Reconciled wins over cleared whatever the split order, since cleared only sets
                // the state while it is still Nincs.
                if (r.allapot == QLatin1Char('y'))
                    a.allapot = AtvAllapot::Egyeztetett;
                else if (r.allapot == QLatin1Char('c') && a.allapot == AtvAllapot::Nincs)
                    a.allapot = AtvAllapot::Tisztazott;
                // Box splits skip the equity test below, so only non-box splits decide csakToke.
                continue;
            }
            csakToke = csakToke && tipus == QLatin1String("EQUITY");
            // A category's part signed as the box's row would be: the opposite of its own value.
            if (kategoria.contains(r.szamla))
                a.reszek.append({QString(), r.szamla, QString(), -r.ertek, r.memo});
            else
                a.reszek.append({QString(), QString(), s ? s->nev : QString(), -r.ertek, r.memo});
        }
        // An opening balance needs a box split, every non-box split in EQUITY and more than one
        // row: bank +1000 against equity -1000 qualifies.
        a.nyitoEgyenleg = vanDoboz && csakToke && a.reszek.size() > 1;
        k.tranzakciok << a;
    }
    for (AtvSzamla &s : k.szamlak)
        s.forrasEgyenleg = egyenleg.value(s.azon);
    // Budgets that are not monthly or lack a valid start are only counted as skipped; amounts for
    // accounts that are not categories are dropped.
    for (const GncKeret &b : n.keretek) {
        if (!b.havi || !b.kezdet.isValid()) {
            k.kimaradt[QStringLiteral("nem havi költségkeret")] += 1;
            continue;
        }
        // Each period maps to a yyyyMM key counted from the start: start 2024-01-15, period 3 and
        // multiplier 1 give 202404.
        for (const auto &[szamla, idoszak, osszeg] : b.osszegek)
            if (kategoria.contains(szamla))
                k.keretek.append({szamla, b.kezdet.addMonths(idoszak * b.szorzo).toString(QStringLiteral("yyyyMM")),
                                  osszeg});
    }
    // A schedule keeps only its name; its account, date and amount stay empty.
    for (const QString &u : n.utemezesek)
        k.utemezesek.append({u, QString(), QDate(), 0});
    if (befektetes > 0)
        k.kimaradt[QStringLiteral("befektetési számla")] += befektetes;
    if (vevo > 0)
        k.kimaradt[QStringLiteral("vevő- vagy szállítószámla (számlázás)")] += vevo;
    if (n.arfolyamok > 0)
        k.kimaradt[QStringLiteral("árfolyam")] += n.arfolyamok;
    if (n.szamlazas > 0)
        k.kimaradt[QStringLiteral("számlázási tétel (számla, vevő, szállító)")] += n.szamlazas;
    o.konyv = k;
    return o;
}
