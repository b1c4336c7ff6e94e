// The GnuCash reader of the book takeover: the XML book and the SQLite book give the same raw lists,
// turned into the neutral book in one place.
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <atomic>
#include <cmath>

#include "core/atvetelkettos.h"
#include "core/atvetelolvaso.h"

namespace {

double Tort(const QString &s) {
    const qsizetype per = s.indexOf(QLatin1Char('/'));
    if (per < 0)
        return s.toDouble();
    const double n = s.left(per).toDouble(), d = s.mid(per + 1).toDouble();
    return d == 0 ? 0 : n / d;
}

} // namespace

namespace {
// Keeps only the first ten characters of the trimmed text and reads them as an ISO date, so any
// time of day and zone offset that follow are dropped. Text not in ISO form gives an invalid
// QDate.
QDate GncDatum(const QString &s) {
    return QDate::fromString(s.trimmed().left(10), Qt::ISODate);
}

} // namespace

// Walks the XML once. The current account, transaction, split and budget are each reset when their
// start element arrives and are stored only at their end element. Splits are gathered into the
// current transaction. Scheduled transactions, prices and invoicing elements are only counted. The
// raw lists then go to KettosAtalakit.
AtvOlvasas GnuCashXmlOlvas(const QByteArray &xml) {
    GncNyers n;
    QXmlStreamReader x(xml);
    GncSzamla sz;
    GncTranzakcio tr;
    GncResz resz;
    GncKeret keret;
    QString keretSzamla;
    // keretIdoszak stays -1 until a period key is read inside a budget. melyseg is the current
    // element depth. keretSlotMelyseg is the depth at which the budget's account-level slot key
    // was found, with 0 meaning none yet.
    int keretIdoszak = -1, melyseg = 0, keretSlotMelyseg = 0;
    bool gyoker = false, keretben = false;
    // Each branch that calls readElementText also consumes that element's end tag, so it must pop
    // `ut` and `melyseg` itself; the end-element branch below never sees that tag.
    QStringList ut; // element path
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString nev = x.qualifiedName().toString();
            ut << nev;
            ++melyseg;
            // The first start element decides the kind: anything but gnc-v2 is refused at once.
            if (!gyoker) {
                if (nev != QLatin1String("gnc-v2")) {
                    AtvOlvasas o;
                    o.hiba = QStringLiteral("A fájl nem GnuCash-könyv.");
                    return o;
                }
                gyoker = true;
                continue;
            }
            // The enclosing element tells same-named elements apart. For example, cmdty:id counts
            // only under act:commodity, and ts:date counts only under trn:date-posted.
            const QString szulo = ut.size() >= 2 ? ut[ut.size() - 2] : QString();
            if (nev == QLatin1String("gnc:account"))
                sz = GncSzamla();
            else if (nev == QLatin1String("gnc:transaction"))
                tr = GncTranzakcio();
            else if (nev == QLatin1String("trn:split"))
                resz = GncResz();
            else if (nev == QLatin1String("gnc:budget")) {
                keret = GncKeret();
                keretben = true;
            }
            else if (nev == QLatin1String("gnc:schedxaction"))
                n.utemezesek << QString();
            else if (nev == QLatin1String("price"))
                ++n.arfolyamok;
            else if (nev == QLatin1String("gnc:GncInvoice") || nev == QLatin1String("gnc:GncCustomer") ||
                     nev == QLatin1String("gnc:GncVendor") || nev == QLatin1String("gnc:GncEntry"))
                ++n.szamlazas;
            else if (nev == QLatin1String("act:name") || nev == QLatin1String("act:id") ||
                     nev == QLatin1String("act:type") || nev == QLatin1String("act:parent") ||
                     nev == QLatin1String("act:commodity-scu") ||
                     (nev == QLatin1String("cmdty:id") && szulo == QLatin1String("act:commodity"))) {
                // Covers the account fields. A cmdty:id under act:commodity becomes the account's
                // currency, and the commodity-scu becomes its smallest unit as an integer.
                const QString t = x.readElementText();
                ut.removeLast();
                --melyseg;
                if (nev == QLatin1String("act:name"))
                    sz.nev = t;
                else if (nev == QLatin1String("act:id"))
                    sz.guid = t;
                else if (nev == QLatin1String("act:type"))
                    sz.tipus = t;
                else if (nev == QLatin1String("act:parent"))
                    sz.szulo = t;
                else if (nev == QLatin1String("act:commodity-scu"))
                    sz.scu = t.toInt();
                else
                    sz.penznem = t;
            } else if (nev == QLatin1String("ts:date") && szulo == QLatin1String("trn:date-posted")) {
                // Only the posted date is taken. Other ts:date elements of a transaction fall
                // through, because their parent element differs.
                tr.datum = GncDatum(x.readElementText());
                ut.removeLast();
                --melyseg;
            } else if (nev == QLatin1String("trn:description") || nev == QLatin1String("trn:num")) {
                (nev == QLatin1String("trn:num") ? tr.szam : tr.leiras) = x.readElementText();
                ut.removeLast();
                --melyseg;
            } else if (szulo == QLatin1String("trn:split") &&
                       (nev == QLatin1String("split:memo") || nev == QLatin1String("split:reconciled-state") ||
                        nev == QLatin1String("split:value") || nev == QLatin1String("split:quantity") ||
                        nev == QLatin1String("split:account"))) {
                // Split fields are read only when they are direct children of trn:split.
                const QString t = x.readElementText();
                ut.removeLast();
                --melyseg;
                if (nev == QLatin1String("split:memo"))
                    resz.memo = t;
                else if (nev == QLatin1String("split:reconciled-state"))
                    resz.allapot = t.isEmpty() ? QChar() : t.at(0);
                else if (nev == QLatin1String("split:value"))
                    resz.ertek = Tort(t);
                else if (nev == QLatin1String("split:quantity"))
                    resz.mennyiseg = Tort(t);
                else
                    resz.szamla = t;
            } else if (keretben) {
                // These elements are looked at only inside a gnc:budget, where they fill the
                // budget's recurrence and amounts.
                if (nev == QLatin1String("recurrence:mult")) {
                    keret.szorzo = x.readElementText().toInt();
                    ut.removeLast();
                    --melyseg;
                } else if (nev == QLatin1String("recurrence:period_type")) {
                    keret.havi = x.readElementText() == QLatin1String("month");
                    ut.removeLast();
                    --melyseg;
                } else if (nev == QLatin1String("gdate") && ut.contains(QLatin1String("recurrence:start"))) {
                    keret.kezdet = QDate::fromString(x.readElementText(), Qt::ISODate);
                    ut.removeLast();
                    --melyseg;
                } else if (nev == QLatin1String("slot:key") && ut.contains(QLatin1String("bgt:slots"))) {
                    const QString t = x.readElementText();
                    ut.removeLast();
                    --melyseg;
                    // Budget slots nest: an outer slot key names the account, and a slot key
                    // inside its value names the period number. The first key, or any key at no
                    // deeper level than the recorded one, is taken as the account and its depth is
                    // recorded. A deeper key is a period: an account key at depth d followed by
                    // one at d+2 sets keretIdoszak.
                    if (keretSlotMelyseg == 0 || melyseg <= keretSlotMelyseg) {
                        keretSzamla = t;
                        keretSlotMelyseg = melyseg;
                    } else {
                        keretIdoszak = t.toInt();
                    }
                } else if (nev == QLatin1String("slot:value") && ut.contains(QLatin1String("bgt:slots")) &&
                           x.attributes().value(QLatin1String("type")) == QLatin1String("numeric")) {
                    keret.osszegek.append({keretSzamla, keretIdoszak, Tort(x.readElementText())});
                    ut.removeLast();
                    --melyseg;
                }
            }
        } else if (x.isEndElement()) {
            // Closing elements store the finished record: an account into the raw accounts, a
            // split into the current transaction, a transaction into the raw transactions.
            const QString nev = x.qualifiedName().toString();
            if (nev == QLatin1String("gnc:account"))
                n.szamlak << sz;
            else if (nev == QLatin1String("trn:split"))
                tr.reszek << resz;
            else if (nev == QLatin1String("gnc:transaction"))
                n.tranzakciok << tr;
            else if (nev == QLatin1String("gnc:budget")) {
                // Leaving a budget clears the recorded slot depth, so the next budget's first key
                // is read as an account again. keretSzamla and keretIdoszak carry over until they
                // are overwritten.
                keretben = false;
                n.keretek << keret;
                keretSlotMelyseg = 0;
            }
            if (!ut.isEmpty())
                ut.removeLast();
            --melyseg;
        }
    }
    // An XML error anywhere, or an input with no start element at all, is refused with the
    // reader's line number and message.
    if (x.hasError() || !gyoker) {
        AtvOlvasas o;
        o.hiba = QStringLiteral("A GnuCash-könyv hibás (%1. sor): %2").arg(x.lineNumber()).arg(x.errorString());
        return o;
    }
    // The same conversion serves the SQLite reader, so both forms of a book give the same neutral
    // book.
    return KettosAtalakit(n);
}

// Reads the same raw lists from a GnuCash SQLite book, which is opened read-only.
AtvOlvasas GnuCashSqliteOlvas(const QString &fajl) {
    // The counter gives every call its own connection name, so repeated or parallel reads never
    // share or replace one named Qt connection.
    static std::atomic<int> sorszam{0};
    const QString kapcsolat = QStringLiteral("tk_atvetel_gnc_%1").arg(++sorszam);
    GncNyers n;
    QString hiba;
    {
        // The inner block ends the lives of `db` and the queries before removeDatabase. Qt expects
        // no QSqlDatabase or QSqlQuery still using a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kapcsolat);
        db.setDatabaseName(fajl);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            hiba = QStringLiteral("A GnuCash-könyv nem nyitható meg: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            // Every query is still executed, but only the first failure's message is kept. Once
            // any query has failed, futtat returns false, so later results are not read. Any error
            // then discards everything read.
            auto futtat = [&](const QString &sql) {
                if (!q.exec(sql) && hiba.isEmpty())
                    hiba = QStringLiteral("A GnuCash-könyv nem olvasható: ") + q.lastError().text();
                return hiba.isEmpty();
            };
            // LEFT JOIN keeps accounts that have no commodity; their currency comes through empty.
            if (futtat(QStringLiteral("SELECT a.guid, a.name, a.account_type, a.parent_guid, c.mnemonic, "
                                      "a.commodity_scu FROM accounts a LEFT JOIN commodities c "
                                      "ON c.guid = a.commodity_guid")))
                while (q.next())
                    n.szamlak.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), q.value(4).toString(), q.value(5).toInt()});
            // `hol` maps each transaction's guid to its index, so that splits can be attached to
            // it.
            QHash<QString, int> hol;
            // Transactions are ordered by posting date, with guid as the tie-breaker, so the order
            // is the same on every read.
            if (futtat(QStringLiteral("SELECT guid, post_date, description, num FROM transactions "
                                      "ORDER BY post_date, guid")))
                while (q.next()) {
                    hol.insert(q.value(0).toString(), int(n.tranzakciok.size()));
                    n.tranzakciok.append({GncDatum(q.value(1).toString()), q.value(2).toString(),
                                          q.value(3).toString(), QString(), {}});
                }
            if (futtat(QStringLiteral("SELECT tx_guid, account_guid, memo, reconcile_state, value_num, value_denom, "
                                      "quantity_num, quantity_denom FROM splits ORDER BY tx_guid, rowid")))
                while (q.next()) {
                    // A split whose transaction was not read is skipped.
                    const auto t = hol.constFind(q.value(0).toString());
                    if (t == hol.cend())
                        continue;
                    const QString allapot = q.value(3).toString();
                    // Value and quantity are stored as numerator and denominator columns; a
                    // numerator of -2500 over 100 gives -25. A zero denominator gives 0.
                    const double vd = q.value(5).toDouble(), qd = q.value(7).toDouble();
                    n.tranzakciok[*t].reszek.append({q.value(1).toString(), q.value(2).toString(),
                                                     allapot.isEmpty() ? QChar() : allapot.at(0),
                                                     vd == 0 ? 0 : q.value(4).toDouble() / vd,
                                                     qd == 0 ? 0 : q.value(6).toDouble() / qd});
                }
            // Only the names of scheduled transactions and the number of prices are read.
            if (futtat(QStringLiteral("SELECT name FROM schedxactions")))
                while (q.next())
                    n.utemezesek << q.value(0).toString();
            if (futtat(QStringLiteral("SELECT count(*) FROM prices")) && q.next())
                n.arfolyamok = q.value(0).toInt();
            // Budgets: their recurrence and their amounts per account and period.
            if (futtat(QStringLiteral("SELECT b.guid, r.recurrence_mult, r.recurrence_period_type, "
                                      "r.recurrence_period_start FROM budgets b JOIN recurrences r "
                                      "ON r.obj_guid = b.guid"))) {
                // All budget rows are gathered before any amount query runs, so `q` is read to its
                // end first.
                QList<std::pair<QString, GncKeret>> kk;
                while (q.next()) {
                    GncKeret g;
                    g.szorzo = q.value(1).toInt();
                    g.havi = q.value(2).toString() == QLatin1String("month");
                    // The period start is tried as an ISO date from the first ten characters, then
                    // as compact yyyyMMdd from the first eight.
                    g.kezdet = QDate::fromString(q.value(3).toString().left(10), Qt::ISODate);
                    if (!g.kezdet.isValid())
                        g.kezdet = QDate::fromString(q.value(3).toString().left(8), QStringLiteral("yyyyMMdd"));
                    kk.append({q.value(0).toString(), g});
                }
                for (auto &[guid, g] : kk) {
                    QSqlQuery a(db);
                    a.prepare(QStringLiteral("SELECT account_guid, period_num, amount_num, amount_denom FROM "
                                             "budget_amounts WHERE budget_guid = ?"));
                    a.addBindValue(guid);
                    // If the amount query fails, the budget is still added with no amounts, and no
                    // error is set.
                    if (a.exec())
                        while (a.next())
                            g.osszegek.append({a.value(0).toString(), a.value(1).toInt(),
                                               a.value(3).toDouble() == 0
                                                   ? 0
                                                   : a.value(2).toDouble() / a.value(3).toDouble()});
                    n.keretek << g;
                }
            }
        }
    }
    // This runs on success and on failure alike, once nothing uses the connection any more.
    QSqlDatabase::removeDatabase(kapcsolat);
    if (!hiba.isEmpty()) {
        AtvOlvasas o;
        o.hiba = hiba;
        return o;
    }
    return KettosAtalakit(n);
}
