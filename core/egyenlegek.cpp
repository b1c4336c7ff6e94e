/*
 * Reads balances from the stored chains instead of summing amounts. KasszaEgyenlegNapra takes the
 * last zaro up to a day. KasszaEgyenlegek lists every box with today's balance, the chosen day's
 * balance and the month's income and expense. PenznemOsszegek folds those per-box figures into
 * totals per currency. Every function here only queries.
 */
#include "core/egyenlegek.h"

#include <QSqlQuery>
#include <algorithm>

#include "core/penzmozgas.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

// Comparing against the next day with < rather than <= the day itself is what makes a row of that
// day that carries a time still count.
double KasszaEgyenlegNapra(const QSqlDatabase &db, int kassza, const QDate &nap) {
    // A stored date may carry a time: every row of the day counts.
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT zaro FROM tallerkert WHERE kassza = ? AND datum < ? "
                                           "ORDER BY datum DESC, tallerkert DESC LIMIT 1"),
                            {kassza, nap.addDays(1).toString(Qt::ISODate)});
    // Every row stores its zaro, so the latest row up to the day is the balance. Ties on datum go
    // to the larger key, the same order the chain is computed in.
    if (q.next())
        return NullFloat(q.value(0));
    q.finish();
    // Before its first row the box holds the chain's starting balance.
    QSqlQuery e =
        SqlFuttat(db,
                  QStringLiteral("SELECT t.nyito, k.nyito FROM kassza k LEFT JOIN tallerkert t ON "
                                 "(t.tallerkert = (SELECT tallerkert FROM tallerkert WHERE kassza = "
                                 "k.kassza ORDER BY datum, tallerkert LIMIT 1)) WHERE k.kassza = ?"),
                  {kassza});
    // There is no cash box with that key, so the result is 0.
    if (!e.next())
        return 0;
    // A stored nyito on the first row wins. Only when it is null does the box's own opening amount
    // count, as in the chain's own start.
    return e.value(0).isNull() ? NullFloat(e.value(1)) : NullFloat(e.value(0));
}

QString EgyenlegSzoveg(double osszeg, int tizedes, const QString &penznem) {
    const QString p = penznem.trimmed().toUpper();
    return OsszegSzoveg(osszeg, tizedes) + QLatin1Char(' ') + (p.isEmpty() ? QStringLiteral("HUF") : p);
}

QList<KasszaEgyenleg> KasszaEgyenlegek(const QSqlDatabase &db, const QDate &datumra, const QDate &ma) {
    QList<KasszaEgyenleg> l;
    {
        // The whole box list is read into `l`, and this query goes out of scope, before the
        // per-box queries run on the same connection.
        QSqlQuery q = SqlFuttat(
            db, QStringLiteral("SELECT kassza, kassza_nev, coalesce(nullif(trim(penznem), ''), 'HUF'), "
                               "tizedesjegy FROM kassza ORDER BY kassza_nev COLLATE HU, kassza"));
        while (q.next()) {
            KasszaEgyenleg k;
            k.kassza = NullInt(q.value(0));
            k.nev = NullStr(q.value(1));
            // SQL has already turned an empty or blank currency into HUF. Upper-casing makes the
            // codes match exactly when PenznemOsszegek groups them.
            k.penznem = q.value(2).toString().toUpper();
            k.tizedes = NullInt(q.value(3), 0);
            l.append(k);
        }
    }
    // The month key in yyyyMM form, compared with the rows' idoszak.
    const QString honap = datumra.toString(QStringLiteral("yyyyMM"));
    for (KasszaEgyenleg &k : l) {
        k.most = KasszaEgyenlegNapra(db, k.kassza, ma);
        k.datumra = KasszaEgyenlegNapra(db, k.kassza, datumra);
        QSqlQuery h =
            SqlFuttat(db,
                      QStringLiteral("SELECT SUM(bevetel), SUM(kiadas) FROM tallerkert WHERE kassza = ? "
                                     "AND idoszak = ? AND ") +
                          RendesMozgasFeltetel(),
                      {k.kassza, honap});
        if (h.next()) {
            k.bevetel = NullFloat(h.value(0));
            k.kiadas = NullFloat(h.value(1));
        }
    }
    return l;
}

QList<PenznemOsszeg> PenznemOsszegek(const QList<KasszaEgyenleg> &kasszak, const QString &fo) {
    QList<PenznemOsszeg> l;
    for (const KasszaEgyenleg &k : kasszak) {
        auto it =
            std::find_if(l.begin(), l.end(), [&](const PenznemOsszeg &p) { return p.penznem == k.penznem; });
        // A new group is appended, so groups keep the order in which their currency first appears
        // until the sort below.
        if (it == l.end()) {
            l.append({k.penznem});
            it = l.end() - 1;
        }
        // A group shows as many decimals as its most precise box: boxes with 0 and 2 decimals give
        // a total with 2.
        it->tizedes = qMax(it->tizedes, k.tizedes);
        it->most += k.most;
        it->datumra += k.datumra;
        it->bevetel += k.bevetel;
        it->kiadas += k.kiadas;
    }
    const QString f = fo.toUpper();
    // With fo "huf" and groups USD, HUF, EUR the result is HUF, EUR, USD: the main currency first,
    // then the others by code.
    std::sort(l.begin(), l.end(), [&](const PenznemOsszeg &a, const PenznemOsszeg &b) {
        if ((a.penznem == f) != (b.penznem == f))
            return a.penznem == f;
        return a.penznem < b.penznem;
    });
    return l;
}
