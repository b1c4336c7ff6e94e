/*
 * Finds ledger rows whose transfer pair is gone, applying the condition from
 * ParNelkuliAtvezetesSql to the alias "t", and labels such a row's type for display. One row is
 * tested by its key. The full list adds the box name through a left join, so a row whose box is
 * missing still appears, with an empty name.
 */
#include "core/atvezetespar.h"

#include <QSqlQuery>

#include "shared/atvezetessql.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

bool ParNelkuli(const QSqlDatabase &db, qint64 kulcs) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT 1 FROM tallerkert t WHERE t.tallerkert = ? AND %1")
                                .arg(ParNelkuliAtvezetesSql(QStringLiteral("t"))),
                            {kulcs});
    // True when the query returns a row, that is, when the key exists and meets the condition.
    return q.next();
}

QList<ParNelkuliSor> ParNelkuliSorok(const QSqlDatabase &db) {
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT t.tallerkert, t.datum, k.kassza_nev, t.kasszatip_nev, t.osszeg "
                                               "FROM tallerkert t LEFT JOIN kassza k ON k.kassza = t.kassza "
                                               "WHERE %1 ORDER BY t.datum, t.tallerkert")
                                    .arg(ParNelkuliAtvezetesSql(QStringLiteral("t"))));
    QList<ParNelkuliSor> l;
    while (q.next())
        l.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  NullFloat(q.value(4))});
    return l;
}

QString ParJeloltTipus(const QString &tipus, bool parNelkul) {
    if (!parNelkul)
        return tipus;
    // An empty type shows the mark alone; otherwise the mark follows the type in parentheses.
    return tipus.isEmpty() ? QString::fromUtf8(ParHianyzikJel)
                           : tipus + QStringLiteral(" (") + QString::fromUtf8(ParHianyzikJel) + QLatin1Char(')');
}
