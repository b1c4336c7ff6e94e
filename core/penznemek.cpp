/*
 * Builds the SQL that splits cash movements by the currency of their cash box, and runs the
 * per-currency income and expense query. PenznemKif gives the currency expression and
 * PenznemSorrend orders on it with the main currency first. Both are spliced into the query of
 * PenznemMozgasok and into the line list of IdoszakPenznemenkentSql, so every text that uses
 * PenznemSorrend needs :fopenznem bound.
 */
#include "core/penznemek.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/penzmozgas.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

QString PenznemKif(const QString &kasszaAlias) {
    // Blanks are trimmed before the empty check, so ' eur ' gives 'EUR'. An empty, all-blank or
    // NULL code gives 'HUF', as does a ledger row whose LEFT JOIN found no box.
    return QStringLiteral("upper(coalesce(nullif(trim(%1.penznem), ''), 'HUF'))").arg(kasszaAlias);
}

QString PenznemSorrend(const QString &kasszaAlias) {
    const QString p = PenznemKif(kasszaAlias);
    // With main currency 'eur' and rows in HUF and EUR, EUR sorts 0 and HUF sorts 1, so EUR comes
    // first and the rest follow by the expression itself.
    return QStringLiteral("CASE WHEN %1 = upper(:fopenznem) THEN 0 ELSE 1 END, %1").arg(p);
}

QList<PenznemMozgas> PenznemMozgasok(const QSqlDatabase &db, int valtozat, const QDate &tol, const QDate &ig,
                                     const QString &fo) {
    QString szorzo;
    // Any other value adds no condition on kasszatip.szorzo, so every row counts.
    if (valtozat == 1)
        szorzo = QStringLiteral(" AND kasszatip.szorzo = 1");
    else if (valtozat == 2)
        szorzo = QStringLiteral(" AND kasszatip.szorzo = -1");
    QSqlQuery q(db);
    // The multi-argument arg fills %1 to %4 in one pass: the currency, the szorzo condition, the
    // order terms and the normal-movement condition. GROUP BY 1 groups on the currency expression.
    q.prepare(
        QStringLiteral("SELECT %1 AS penznem, MAX(coalesce(kassza.tizedesjegy, 0)), "
                       "SUM(tallerkert.bevetel), SUM(tallerkert.kiadas) FROM tallerkert "
                       "LEFT OUTER JOIN kasszatip ON (tallerkert.kasszatip = kasszatip.kasszatip) "
                       "LEFT OUTER JOIN kassza ON (tallerkert.kassza = kassza.kassza) "
                       "WHERE (tallerkert.datum BETWEEN :d1 AND :d2) AND %4%2 "
                       "GROUP BY 1 ORDER BY %3")
            .arg(PenznemKif(), szorzo, PenznemSorrend(), RendesMozgasFeltetel()));
    q.bindValue(QStringLiteral(":d1"), tol);
    q.bindValue(QStringLiteral(":d2"), ig);
    q.bindValue(QStringLiteral(":fopenznem"), fo);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
    QList<PenznemMozgas> l;
    while (q.next())
        l.append(
            {q.value(0).toString(), NullInt(q.value(1), 0), NullFloat(q.value(2)), NullFloat(q.value(3))});
    return l;
}

QStringList IdoszakPenznemenkentSql() {
    const QString p = PenznemKif();
    // A CASE sum with no ELSE is NULL for a currency and period without matching rows. The caller
    // binds :pido1, :pido2 and :fopenznem.
    return {QStringLiteral("SELECT"),
            p + QStringLiteral(" AS penznem,"),
            QStringLiteral("'Pénznem: ' || ") + p + QStringLiteral(" AS penznem_cim,"),
            QStringLiteral("MAX(coalesce(kassza.tizedesjegy, 0)) AS tizedes,"),
            QStringLiteral("tallerkert.idoszak,"),
            QStringLiteral("SUM(tallerkert.osszeg) AS osszeg,"),
            QStringLiteral("SUM(CASE WHEN %1 THEN tallerkert.bevetel END) AS bevetel,").arg(RendesMozgasFeltetel()),
            QStringLiteral("SUM(CASE WHEN %1 THEN tallerkert.kiadas END) AS kiadas,").arg(RendesMozgasFeltetel()),
            QStringLiteral("SUM(CASE WHEN %1 THEN tallerkert.osszeg END) AS kulon").arg(KulonMozgasFeltetel()),
            QStringLiteral("FROM tallerkert"),
            QStringLiteral("LEFT OUTER JOIN kassza ON (tallerkert.kassza = kassza.kassza)"),
            QStringLiteral("WHERE (tallerkert.idoszak BETWEEN :pido1 AND :pido2)"),
            QStringLiteral("GROUP BY 1, tallerkert.idoszak"),
            QStringLiteral("ORDER BY ") + PenznemSorrend() + QStringLiteral(", tallerkert.idoszak")};
}
