// The Money Manager Ex reader of the book takeover (.mmb: an SQLite database of its own tables).
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <cmath>

#include "core/atvetelolvaso.h"

// Opens the file as a read-only SQLite connection under a per-call name from the atomic counter,
// so repeated or concurrent calls never share a connection. Every query runs through the single
// QSqlQuery q via futtat, which stops executing after the first failure. The loops of later
// queries then simply do not run, and the book built so far is discarded at the end.
AtvOlvasas MmexOlvas(const QString &fajl) {
    static std::atomic<int> sorszam{0};
    const QString kapcsolat = QStringLiteral("tk_atvetel_mmex_%1").arg(++sorszam);
    AtvOlvasas o;
    AtvKonyv k;
    k.formatum = QStringLiteral("Money Manager Ex");
    QString hiba;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kapcsolat);
        db.setDatabaseName(fajl);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            hiba = QStringLiteral("A Money Manager Ex-könyv nem nyitható meg: ") + db.lastError().text();
        QSqlQuery q(db);
        // True only when no earlier step failed and this query succeeded; a failed open leaves
        // every query unexecuted.
        auto futtat = [&](const QString &sql) {
            if (hiba.isEmpty() && !q.exec(sql))
                hiba = QStringLiteral("A Money Manager Ex-könyv nem olvasható: ") + q.lastError().text();
            return hiba.isEmpty();
        };
        const QStringList tablak = db.tables();
        auto van = [&](const char *t) { return tablak.contains(QLatin1String(t), Qt::CaseInsensitive); };
        // These column checks let one reader serve both older and newer schemas.
        auto oszlop = [&](const char *t, const char *o) { return db.record(QLatin1String(t)).contains(QLatin1String(o)); };
        QHash<QString, double> egyenleg;
        // Investment and share accounts by id, with their names. They become no box, and rows
        // posting to them carry the account name instead.
        QHash<QString, QString> befektetes;
        if (futtat(QStringLiteral("SELECT a.ACCOUNTID, a.ACCOUNTNAME, a.ACCOUNTTYPE, a.INITIALBAL, "
                                  "c.CURRENCY_SYMBOL, c.SCALE FROM ACCOUNTLIST_V1 a LEFT JOIN CURRENCYFORMATS_V1 c "
                                  "ON c.CURRENCYID = a.CURRENCYID ORDER BY a.ACCOUNTID")))
            while (q.next()) {
                const QString tipus = q.value(2).toString();
                if (tipus == QLatin1String("Investment") || tipus == QLatin1String("Shares")) {
                    befektetes.insert(q.value(0).toString(), q.value(1).toString());
                    continue;
                }
                AtvSzamla s;
                s.azon = q.value(0).toString();
                s.nev = q.value(1).toString();
                s.nyito = q.value(3).toDouble();
                s.penznem = q.value(4).toString();
                // Decimals come from the currency scale: 100 gives 2. With no matching currency
                // the LEFT JOIN yields null, which reads as 0, is clamped to 1 and gives 0
                // decimals.
                s.tizedes = int(std::lround(std::log10(std::max(1, q.value(5).toInt()))));
                s.fajta = tipus == QLatin1String("Cash")          ? AtvSzamlaFajta::Keszpenz
                          : tipus == QLatin1String("Credit Card") ? AtvSzamlaFajta::Kartya
                          : tipus == QLatin1String("Loan")        ? AtvSzamlaFajta::Kotelezettseg
                          : tipus == QLatin1String("Asset")       ? AtvSzamlaFajta::Eszkoz
                                                                  : AtvSzamlaFajta::Bank;
                // The source balance starts from the initial balance and then grows by every row
                // posted in the transaction loop.
                egyenleg[s.azon] = s.nyito;
                k.szamlak << s;
            }
        // Categories: one table with parents, or (older books) categories and subcategories apart.
        const bool regi = van("SUBCATEGORY_V1");
        // Without a PARENTID column the constant -1 gives every category no parent; only a
        // positive parent id is kept. The sign field stays 0.
        if (futtat(oszlop("CATEGORY_V1", "PARENTID")
                       ? QStringLiteral("SELECT CATEGID, CATEGNAME, PARENTID FROM CATEGORY_V1 ORDER BY CATEGID")
                       : QStringLiteral("SELECT CATEGID, CATEGNAME, -1 FROM CATEGORY_V1 ORDER BY CATEGID")))
            while (q.next()) {
                const int szulo = q.value(2).toInt();
                k.kategoriak.append({q.value(0).toString(), q.value(1).toString(),
                                     szulo > 0 ? q.value(2).toString() : QString(), 0});
            }
        // Old subcategories get an "s" prefix so their ids cannot clash with category ids:
        // subcategory 5 under category 3 becomes "s5" with parent "3".
        if (regi && futtat(QStringLiteral("SELECT SUBCATEGID, SUBCATEGNAME, CATEGID FROM SUBCATEGORY_V1")))
            while (q.next())
                k.kategoriak.append({QStringLiteral("s") + q.value(0).toString(), q.value(1).toString(),
                                     q.value(2).toString(), 0});
        // Picks the finest category known. In old books a positive subcategory wins, then a
        // positive category, else none. Category 3 with subcategory 7 gives "s7", with -1 it gives
        // "3", and category -1 gives an empty id.
        auto kategoria = [&](const QVariant &c, const QVariant &sub) {
            if (regi && sub.toInt() > 0)
                return QStringLiteral("s") + sub.toString();
            return c.toInt() > 0 ? c.toString() : QString();
        };
        if (futtat(QStringLiteral("SELECT PAYEEID, PAYEENAME FROM PAYEE_V1 ORDER BY PAYEEID")))
            while (q.next())
                k.partnerek.append({q.value(0).toString(), q.value(1).toString()});
        // Splits by transaction.
        QHash<QString, QList<std::pair<QString, double>>> reszek;
        // Splits are grouped by transaction id in split order; the constant -1 replaces SUBCATEGID
        // where that column does not exist.
        if (futtat(QStringLiteral("SELECT TRANSID, CATEGID, %1, SPLITTRANSAMOUNT FROM SPLITTRANSACTIONS_V1 "
                                  "ORDER BY SPLITTRANSID")
                       .arg(regi ? QStringLiteral("SUBCATEGID") : QStringLiteral("-1"))))
            while (q.next())
                reszek[q.value(0).toString()].append({kategoria(q.value(1), q.value(2)), q.value(3).toDouble()});
        int ervenytelen = 0, torolt = 0;
        // Without a DELETEDTIME column the literal '' makes column 13 empty for every row, so
        // nothing counts as deleted.
        const QString toroltMezo = oszlop("CHECKINGACCOUNT_V1", "DELETEDTIME") ? QStringLiteral("DELETEDTIME")
                                                                               : QStringLiteral("''");
        if (futtat(QStringLiteral("SELECT TRANSID, ACCOUNTID, TOACCOUNTID, PAYEEID, TRANSCODE, TRANSAMOUNT, STATUS, "
                                  "TRANSACTIONNUMBER, NOTES, CATEGID, %1, TRANSDATE, TOTRANSAMOUNT, %2 "
                                  "FROM CHECKINGACCOUNT_V1 ORDER BY TRANSDATE, TRANSID")
                       .arg(regi ? QStringLiteral("SUBCATEGID") : QStringLiteral("-1"), toroltMezo)))
            while (q.next()) {
                if (!q.value(13).toString().isEmpty()) {
                    ++torolt;
                    continue;
                }
                const QString allapot = q.value(6).toString();
                if (allapot == QLatin1String("V")) { // void: not in the balance
                    ++ervenytelen;
                    continue;
                }
                const QString szamla = q.value(1).toString(), kod = q.value(4).toString();
                const double osszeg = q.value(5).toDouble();
                AtvTranzakcio t;
                // Only the date part is kept: "2024-03-05 00:00:00" gives 2024-03-05.
                t.datum = QDate::fromString(q.value(11).toString().left(10), Qt::ISODate);
                t.partner = q.value(3).toInt() > 0 ? q.value(3).toString() : QString();
                t.szoveg = q.value(8).toString();
                if (!q.value(7).toString().isEmpty())
                    t.szoveg = t.szoveg.isEmpty() ? q.value(7).toString() : q.value(7).toString() + QLatin1Char(' ') + t.szoveg;
                // Only status "R" becomes reconciled; every other status left after the void check
                // becomes Nincs.
                t.allapot = allapot == QLatin1String("R") ? AtvAllapot::Egyeztetett : AtvAllapot::Nincs;
                // Adds one row and updates the balance by id; an investment account's row carries
                // its name instead of an account id.
                auto resz = [&](const QString &sz, double v) {
                    if (befektetes.contains(sz))
                        t.reszek.append({QString(), QString(), befektetes.value(sz), v, QString()});
                    else
                        t.reszek.append({sz, QString(), QString(), v, QString()});
                    egyenleg[sz] += v;
                };
                // A transfer takes the amount from the source and gives the target TOTRANSAMOUNT
                // when nonzero, else the same amount: 100 sent and 95 received give rows -100 and
                // +95.
                if (kod == QLatin1String("Transfer")) {
                    resz(szamla, -osszeg);
                    const double kapott = q.value(12).toDouble();
                    resz(q.value(2).toString(), kapott != 0 ? kapott : osszeg);
                } else {
                    // Withdrawal makes the account row negative and every other code makes it
                    // positive. Category rows take the same sign, so a withdrawal of 50 gives -50
                    // on the account and -50 on the category. With splits, each split becomes its
                    // own category row; without them, the transaction's own category takes the
                    // full amount.
                    const double elojel = kod == QLatin1String("Withdrawal") ? -1 : 1;
                    resz(szamla, elojel * osszeg);
                    const auto r = reszek.constFind(q.value(0).toString());
                    if (r != reszek.cend() && !r->isEmpty())
                        for (const auto &[c, v] : *r)
                            t.reszek.append({QString(), c, QString(), elojel * v, QString()});
                    else
                        t.reszek.append({QString(), kategoria(q.value(9), q.value(10)), QString(), elojel * osszeg,
                                         QString()});
                }
                k.tranzakciok << t;
            }
        if (ervenytelen > 0)
            k.kimaradt[QStringLiteral("érvénytelenített tétel")] += ervenytelen;
        if (torolt > 0)
            k.kimaradt[QStringLiteral("törölt tétel")] += torolt;
        if (!befektetes.isEmpty())
            k.kimaradt[QStringLiteral("befektetési számla")] += befektetes.size();
        if (van("BILLSDEPOSITS_V1") && futtat(QStringLiteral("SELECT NOTES, ACCOUNTID, NEXTOCCURRENCEDATE, "
                                                             "TRANSAMOUNT FROM BILLSDEPOSITS_V1")))
            while (q.next())
                k.utemezesek.append({q.value(0).toString(), q.value(1).toString(),
                                     QDate::fromString(q.value(2).toString().left(10), Qt::ISODate),
                                     q.value(3).toDouble()});
        // q.next() must succeed before the count is read; the && chain runs each step only if the
        // one before it held.
        if (van("STOCK_V1") && futtat(QStringLiteral("SELECT count(*) FROM STOCK_V1")) && q.next() &&
            q.value(0).toInt() > 0)
            k.kimaradt[QStringLiteral("részvény")] += q.value(0).toInt();
        // Budgets: a year ("2026", every month) or a month ("2026-03") per budget year row.
        if (van("BUDGETTABLE_V1") &&
            futtat(QStringLiteral("SELECT y.BUDGETYEARNAME, b.CATEGID, %1, b.PERIOD, b.AMOUNT FROM BUDGETTABLE_V1 b "
                                  "JOIN BUDGETYEAR_V1 y ON y.BUDGETYEARID = b.BUDGETYEARID")
                       .arg(regi ? QStringLiteral("b.SUBCATEGID") : QStringLiteral("-1"))))
            while (q.next()) {
                const QString ev = q.value(0).toString(), idoszak = q.value(3).toString();
                const QString c = kategoria(q.value(1), q.value(2));
                const double v = q.value(4).toDouble();
                // Non-monthly rows are counted as skipped unless their amount is zero; zero rows
                // are dropped silently.
                if (idoszak != QLatin1String("Monthly") || v == 0) {
                    if (v != 0)
                        k.kimaradt[QStringLiteral("nem havi költségkeret")] += 1;
                    continue;
                }
                // A seven-character name such as "2026-03" becomes the key 202603. Any other name
                // gives its first four characters all twelve months, 202601 to 202612.
                if (ev.size() == 7)
                    k.keretek.append({c, QString(ev).remove(QLatin1Char('-')), v});
                else
                    for (int h = 1; h <= 12; ++h)
                        k.keretek.append({c, ev.left(4) + QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')), v});
            }
        for (AtvSzamla &s : k.szamlak)
            s.forrasEgyenleg = egyenleg.value(s.azon);
    }
    QSqlDatabase::removeDatabase(kapcsolat);
    // A failure anywhere returns only the error, never the partial book.
    if (!hiba.isEmpty()) {
        o.hiba = hiba;
        return o;
    }
    o.konyv = k;
    return o;
}
