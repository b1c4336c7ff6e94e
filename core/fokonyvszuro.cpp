/*
 * Turns a ledger filter into SQL, header labels and error texts. SzuroFeltetel appends one bound
 * condition per active part, SzuroFeliratok gives one label per active part, and SzuroNelkule
 * drops the part whose label was cleared. SzuroHiba checks the ranges before use. Each part's keys
 * and display names are set and cleared together, and SzurhetoTipusok reads the choosable cash
 * types from the database.
 */
#include "core/fokonyvszuro.h"

#include <QSqlQuery>

#include "shared/kozos.h"
#include "shared/sqlseged.h"

// Only the keys and bounds are checked; ugyfelNev and tipusNevek alone do not make a filter
// non-empty.
bool FokonyvSzuro::Ures() const {
    return !ugyfel && tipusok.isEmpty() && !tol.isValid() && !ig.isValid() && !osszegTol && !osszegIg;
}

// Every active part writes its value into p under the name used in the text, so p is dereferenced
// whenever any part is set.
QString SzuroFeltetel(const FokonyvSzuro &sz, QVariantHash *p) {
    QString s;
    if (sz.ugyfel) {
        // A row without a partner stores NULL or 0.
        if (*sz.ugyfel == 0) {
            s += QStringLiteral(" AND (coalesce(tallerkert.ugyfel, 0) = 0)");
        } else {
            s += QStringLiteral(" AND (tallerkert.ugyfel = :szuro_ugyfel)");
            p->insert(QStringLiteral(":szuro_ugyfel"), *sz.ugyfel);
        }
    }
    if (!sz.tipusok.isEmpty()) {
        QStringList nevek;
        // Placeholders are numbered by position: keys {3, 7} bind ":szuro_tipus0" to 3 and
        // ":szuro_tipus1" to 7.
        for (qsizetype i = 0; i < sz.tipusok.size(); ++i) {
            const QString n = QStringLiteral(":szuro_tipus%1").arg(i);
            nevek << n;
            p->insert(n, sz.tipusok[i]);
        }
        // A few types are a small part of a cash box: the hint lets SQLite read them from the (cash box,
        // type) index and sort them, instead of walking the whole box in date order.
        s += QStringLiteral(" AND (likelihood(tallerkert.kasszatip IN (%1), 0.05))")
                 .arg(nevek.join(QStringLiteral(", ")));
    }
    if (sz.tol.isValid()) {
        s += QStringLiteral(" AND (tallerkert.datum >= :szuro_tol)");
        p->insert(QStringLiteral(":szuro_tol"), sz.tol.toString(Qt::ISODate));
    }
    if (sz.ig.isValid()) {
        // A stored date may carry a time: the whole last day counts.
        s += QStringLiteral(" AND (tallerkert.datum < :szuro_ig)");
        // The stored date is compared as ISO text, so the bound is the next day and the strict "<"
        // excludes it.
        p->insert(QStringLiteral(":szuro_ig"), sz.ig.addDays(1).toString(Qt::ISODate));
    }
    // Both amount bounds test the absolute value with NULL taken as 0, so a lower bound of 100
    // matches both -150 and 150.
    if (sz.osszegTol) {
        s += QStringLiteral(" AND (abs(coalesce(tallerkert.osszeg, 0)) >= :szuro_osszeg_tol)");
        p->insert(QStringLiteral(":szuro_osszeg_tol"), *sz.osszegTol);
    }
    if (sz.osszegIg) {
        s += QStringLiteral(" AND (abs(coalesce(tallerkert.osszeg, 0)) <= :szuro_osszeg_ig)");
        p->insert(QStringLiteral(":szuro_osszeg_ig"), *sz.osszegIg);
    }
    return s;
}

namespace {
QString Tartomany(const QString &tol, const QString &ig) {
    if (!tol.isEmpty() && !ig.isEmpty())
        return tol + QStringLiteral(" – ") + ig;
    // Reached only with one side empty, because SzuroFeliratok calls it only when at least one end
    // is set.
    return tol.isEmpty() ? QStringLiteral("legfeljebb ") + ig : QStringLiteral("legalább ") + tol;
}

QString Datum(const QDate &d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QString Osszeg(const std::optional<double> &o) {
    return o ? SzamSzerkesztve(*o) : QString();
}
} // namespace

QList<SzuroFelirat> SzuroFeliratok(const FokonyvSzuro &sz) {
    QList<SzuroFelirat> l;
    if (sz.ugyfel)
        l.append({SzuroResz::Ugyfel, QStringLiteral("Ügyfél: ") +
                                         (*sz.ugyfel == 0 ? QStringLiteral("ügyfél nélkül") : sz.ugyfelNev)});
    if (!sz.tipusok.isEmpty())
        l.append({SzuroResz::Tipus, QStringLiteral("Típus: ") + sz.tipusNevek.join(QStringLiteral(", "))});
    if (sz.tol.isValid() || sz.ig.isValid())
        l.append({SzuroResz::Datum, QStringLiteral("Dátum: ") + Tartomany(Datum(sz.tol), Datum(sz.ig))});
    if (sz.osszegTol || sz.osszegIg)
        l.append({SzuroResz::Osszeg,
                  QStringLiteral("Összeg: ") + Tartomany(Osszeg(sz.osszegTol), Osszeg(sz.osszegIg))});
    return l;
}

// The filter is taken by value, and the changed copy is returned.
FokonyvSzuro SzuroNelkule(FokonyvSzuro sz, SzuroResz resz) {
    switch (resz) {
    case SzuroResz::Ugyfel:
        sz.ugyfel.reset();
        sz.ugyfelNev.clear();
        break;
    case SzuroResz::Tipus:
        sz.tipusok.clear();
        sz.tipusNevek.clear();
        break;
    case SzuroResz::Datum:
        sz.tol = sz.ig = QDate();
        break;
    case SzuroResz::Osszeg:
        sz.osszegTol.reset();
        sz.osszegIg.reset();
        break;
    }
    return sz;
}

// Only the first failing check is reported: amounts 5 and -1 give the order message, not the sign
// message.
QString SzuroHiba(const FokonyvSzuro &sz) {
    if (sz.tol.isValid() && sz.ig.isValid() && sz.tol > sz.ig)
        return QStringLiteral("A kezdő dátum a záró dátum utánra esik.");
    if (sz.osszegTol && sz.osszegIg && *sz.osszegTol > *sz.osszegIg)
        return QStringLiteral("A legkisebb összeg nagyobb a legnagyobbnál.");
    if ((sz.osszegTol && *sz.osszegTol < 0) || (sz.osszegIg && *sz.osszegIg < 0))
        return QStringLiteral("Az összeghatár előjel nélkül adandó meg (nulla vagy több).");
    return {};
}

// Besides the named types, one LIMIT 1 probe of the ledger adds a key 0 entry, labelled with a
// fixed text when its stored name is empty.
QList<SzurhetoTipus> SzurhetoTipusok(const QSqlDatabase &db) {
    QList<SzurhetoTipus> l;
    QSqlQuery q = SqlFuttat(
        db,
        QStringLiteral("SELECT kasszatip, kasszatip_nev FROM kasszatip ORDER BY kasszatip_nev COLLATE HU"));
    while (q.next())
        l.append({NullInt(q.value(0)), NullStr(q.value(1))});
    // The type index answers this without reading the ledger.
    QSqlQuery t =
        SqlFuttat(db, QStringLiteral("SELECT kasszatip_nev FROM tallerkert WHERE kasszatip = 0 LIMIT 1"));
    if (t.next()) {
        const QString nev = NullStr(t.value(0));
        l.append({0, nev.isEmpty() ? QStringLiteral("(típus nélkül)") : nev});
    }
    return l;
}
