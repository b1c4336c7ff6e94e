/*
 * Builds the chart SQL and reads its rows: income and expense per period, a split by cash type or
 * by cheque, cheque totals per period, and cash flow over a date range with an optional type. The
 * ledger statements keep only ordinary movements (RendesMozgasFeltetel) in boxes of the main
 * currency, where a box with a blank currency counts as HUF. Placeholders are positional, so each
 * reader binds its values in statement order and appends FoPenznem() last. Period values are cut
 * to their first six characters by Ido.
 */
#include "core/grafikonadat.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "core/beall.h"
#include "core/penzmozgas.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {
// Amounts of different currencies never add up: the charts count the boxes of the main currency (the
// last bound value of each statement below).
const QString PenznemFeltetel =
    QStringLiteral(" AND (tallerkert.kassza IN (SELECT kassza FROM kassza "
                   "WHERE upper(coalesce(nullif(trim(penznem), ''), 'HUF')) = upper(?)))");
} // namespace

// Transfers between the cash boxes and loans are neither income nor expense: the sums leave them out.
QString BevKiadSql() {
    // The same condition fills all three %1 slots, so only the sums skip transfers; MIN and MAX of
    // zaro still take every row of the period.
    return QStringLiteral("SELECT idoszak, SUM(CASE WHEN %1 THEN osszeg END) AS osszeg, "
                          "SUM(CASE WHEN %1 THEN bevetel END) AS bevetel, "
                          "SUM(CASE WHEN %1 THEN kiadas END) AS kiadas, "
                          "MIN(zaro) AS legkevesebb, MAX(zaro) AS legtobb "
                          "FROM tallerkert WHERE idoszak BETWEEN ? AND ?")
               .arg(RendesMozgasFeltetel()) +
           PenznemFeltetel + QStringLiteral(" GROUP BY idoszak ORDER BY 1");
}

// Only types whose szorzo equals the bound value are summed; the values bind as period start,
// period end, szorzo and currency.
QString MegoszlasSql() {
    return QStringLiteral(
               "SELECT tallerkert.kasszatip, kasszatip.kasszatip_nev, kasszatip.szin, "
               "SUM(tallerkert.bevetel) AS bevetel, SUM(tallerkert.kiadas) AS kiadas "
               "FROM tallerkert INNER JOIN kasszatip ON (tallerkert.kasszatip = kasszatip.kasszatip) "
               "WHERE (idoszak BETWEEN ? AND ?) AND (kasszatip.szorzo = ?) AND (%1)")
               .arg(RendesMozgasFeltetel()) +
           PenznemFeltetel +
           QStringLiteral(" GROUP BY tallerkert.kasszatip, kasszatip.kasszatip_nev ORDER BY 1");
}

// Cheque statements have no currency or movement filter and bind just the two period bounds.
QString CsekkMegoszlasSql() {
    return QStringLiteral("SELECT csekkfizet.csekk, csekk.csekk_nev, SUM(csekkfizet.osszeg) AS kiadas "
                          "FROM csekkfizet INNER JOIN csekk ON (csekkfizet.csekk = csekk.csekk) "
                          "WHERE (csekkfizet.idoszak BETWEEN ? AND ?) "
                          "GROUP BY csekkfizet.csekk, csekk.csekk_nev ORDER BY 1");
}

QString CsekkIdoszakSql() {
    return QStringLiteral("SELECT idoszak, SUM(osszeg) AS osszeg FROM csekkfizet "
                          "WHERE idoszak BETWEEN ? AND ? GROUP BY idoszak ORDER BY 1");
}

namespace {
const char *OsszegzettMezo(PenzforgalomIrany irany) {
    switch (irany) {
    case PenzforgalomIrany::Bevetel:
        return "bevetel";
    case PenzforgalomIrany::Kiadas:
        return "kiadas";
    case PenzforgalomIrany::Egyenleg:
        break;
    }
    return "osszeg";
}

// Any characters after the first six are dropped.
QString Ido(const QVariant &v) {
    return v.toString().left(6);
}
} // namespace

// Unlike the period charts, this filters on datum. The placeholder order is two dates, one per
// type key, then the currency. The multi-argument arg() fills %1 to %4 in one pass, so text
// inserted from tipus or PenznemFeltetel is not rescanned.
QString PenzforgalomSql(PenzforgalomIrany irany, int tipusok) {
    // A type is given by its keys (looked up by name beforehand), so an index led by the type serves it.
    QString tipus;
    // tipusok = 3 gives " AND (tallerkert.kasszatip IN (?, ?, ?))"; 0 or less adds nothing.
    if (tipusok > 0) {
        QStringList jelek;
        for (int i = 0; i < tipusok; ++i)
            jelek << QStringLiteral("?");
        tipus = QStringLiteral(" AND (tallerkert.kasszatip IN (%1))").arg(jelek.join(QStringLiteral(", ")));
    }
    return QStringLiteral(
               "SELECT idoszak, SUM(CASE WHEN %4 THEN tallerkert.%1 END) "
               "AS osszeg, MIN(zaro) AS legkevesebb, "
               "MAX(zaro) AS legtobb FROM tallerkert "
               "WHERE (datum BETWEEN ? AND ?)%2%3 GROUP BY idoszak ORDER BY 1")
        .arg(QLatin1String(OsszegzettMezo(irany)), tipus, PenznemFeltetel, RendesMozgasFeltetel());
}

QList<BevKiadSor> BevKiadAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2) {
    QList<BevKiadSor> sorok;
    QSqlQuery q = SqlFuttat(db, BevKiadSql(), {pido1, pido2, FoPenznem()});
    while (q.next()) {
        BevKiadSor s;
        s.idoszak = Ido(q.value(0));
        s.osszeg = NullFloat(q.value(1));
        s.bevetel = NullFloat(q.value(2));
        s.kiadas = NullFloat(q.value(3));
        s.legkevesebb = NullFloat(q.value(4));
        s.legtobb = NullFloat(q.value(5));
        // The balance is computed here from the two sums rather than taken from the filtered
        // osszeg column.
        s.egyenleg = s.bevetel + s.kiadas;
        sorok.append(s);
    }
    return sorok;
}

QList<MegoszlasSor> MegoszlasAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                                    int szorzo) {
    QList<MegoszlasSor> sorok;
    QSqlQuery q = SqlFuttat(db, MegoszlasSql(), {pido1, pido2, szorzo, FoPenznem()});
    while (q.next()) {
        MegoszlasSor s;
        s.kulcs = NullInt(q.value(0));
        s.nev = NullStr(q.value(1));
        s.szin = q.value(2);
        // szorzo -1 reads the kiadas column (index 4), and any other value reads the bevetel
        // column (index 3).
        s.ertek = NullFloat(q.value(szorzo == -1 ? 4 : 3));
        sorok.append(s);
    }
    return sorok;
}

QList<MegoszlasSor> CsekkMegoszlasAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2) {
    QList<MegoszlasSor> sorok;
    QSqlQuery q = SqlFuttat(db, CsekkMegoszlasSql(), {pido1, pido2});
    while (q.next()) {
        MegoszlasSor s;
        s.kulcs = NullInt(q.value(0));
        s.nev = NullStr(q.value(1));
        s.ertek = NullFloat(q.value(2));
        sorok.append(s);
    }
    return sorok;
}

QList<IdoszakOsszeg> CsekkIdoszakAdatok(const QSqlDatabase &db, const QString &pido1, const QString &pido2) {
    QList<IdoszakOsszeg> sorok;
    QSqlQuery q = SqlFuttat(db, CsekkIdoszakSql(), {pido1, pido2});
    while (q.next())
        sorok.append({Ido(q.value(0)), NullFloat(q.value(1)), 0, 0});
    return sorok;
}

// Bevetel lists types with szorzo 1, Kiadas those with -1, and Egyenleg every type; names are
// sorted by the HU collation.
QStringList PenzforgalomTipusok(const QSqlDatabase &db, PenzforgalomIrany irany) {
    QString sql = QStringLiteral("SELECT kasszatip_nev FROM kasszatip");
    if (irany == PenzforgalomIrany::Bevetel)
        sql += QStringLiteral(" WHERE szorzo=1");
    else if (irany == PenzforgalomIrany::Kiadas)
        sql += QStringLiteral(" WHERE szorzo=-1");
    sql += QStringLiteral(" ORDER BY 1 COLLATE HU");
    QStringList nevek;
    QSqlQuery q = SqlFuttat(db, sql);
    while (q.next())
        nevek.append(NullStr(q.value(0)));
    return nevek;
}

QList<IdoszakOsszeg> PenzforgalomAdatok(const QSqlDatabase &db, const QDate &tol, const QDate &ig,
                                        PenzforgalomIrany irany, const QString &tipusNev) {
    QVariantList ertekek{tol.toString(Qt::ISODate), ig.toString(Qt::ISODate)};
    QList<IdoszakOsszeg> sorok;
    int tipusok = 0;
    // Several types may share a name, so every matching key is bound. A name without a key returns
    // an empty list without running the chart query.
    if (!tipusNev.isEmpty()) {
        // The type name is compared with the type table's name as it stands, like the type list shows it.
        QSqlQuery t = SqlFuttat(db, QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev = ?"),
                                {tipusNev});
        while (t.next()) {
            ertekek.append(t.value(0));
            ++tipusok;
        }
        if (tipusok == 0)
            return sorok;
    }
    // The currency comes after the type keys, matching the last placeholder of PenzforgalomSql.
    ertekek.append(FoPenznem());
    QSqlQuery q = SqlFuttat(db, PenzforgalomSql(irany, tipusok), ertekek);
    while (q.next())
        sorok.append({Ido(q.value(0)), NullFloat(q.value(1)), NullFloat(q.value(2)), NullFloat(q.value(3))});
    return sorok;
}

// The largest decimals setting over all boxes, clamped to 0–15; the result is 0 when the query
// yields no row.
int GrafikonTizedes(const QSqlDatabase &db) {
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT max(tizedesjegy) FROM kassza"));
    return q.next() ? qBound(0, NullInt(q.value(0), 0), 15) : 0;
}
