#include "adathalmazqt.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "konyv.h"
#include "kozos.h"
#include "sqlseged.h"
#include "szerverseged.h"

namespace {
QString Belso(const QString &sql) {
    return QStringLiteral("(\n") + sql + QStringLiteral("\n) AS s");
}

// Prepares the statement and binds the parameters it names (a parameter it does not name is left out:
// Qt would add it as an extra value); one it names but the dataset lacks is NULL, as in SQLite.
// egyben: a statement whose rows are few (a page, a count) runs in one round trip on libpq's own handle
// (PgFuttat) and comes back whole; otherwise (every row of a report) the rows stream in through Qt's driver.
QSqlQuery Futtat(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &param,
                 const QHash<QString, QVariant> &sajat, bool ujra, bool egyben) {
    // A server connection lost since the last statement is opened again once (not under a transaction
    // of the posting routine: KapcsolatHelyreallit refuses that), and the statement runs on it.
    const auto hibas = [&](const QString &szoveg) {
        if (ujra && KapcsolatMegszakadt(db)) {
            QString h;
            if (KapcsolatHelyreallit(db, &h))
                return Futtat(db, sql, param, sajat, false, egyben);
            if (h == SzerverUjraproba) // the server cannot be reached: said so, the next action tries again
                throw AdatbazisHiba(h);
        }
        throw AdatbazisHiba(UtasitasHiba(db, szoveg));
    };
    if (egyben) {
        std::optional<QSqlQuery> pg = PgFuttat(db, sql, {}, [&](const QString &nev) {
            const auto s = sajat.constFind(nev);
            return s != sajat.cend() ? *s : param.value(nev);
        });
        if (pg) {
            if (!pg->isActive())
                return hibas(pg->lastError().text());
            return std::move(*pg);
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(MotorSql(db, sql)))
        return hibas(q.lastError().text());
    static const QRegularExpression jel(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QStringList nevek;
    for (auto it = jel.globalMatch(sql); it.hasNext();) {
        const QString nev = QLatin1Char(':') + it.next().captured(1);
        if (nevek.contains(nev))
            continue;
        nevek << nev;
        const auto s = sajat.constFind(nev);
        const QVariant v = s != sajat.cend() ? *s : param.value(nev);
        q.bindValue(nev, v.typeId() == QMetaType::QString && !v.isNull()
                             ? QVariant(ErvenyesSzoveg(v.toString()))
                             : v);
    }
    if (!q.exec())
        return hibas(q.lastError().text());
    return q;
}
} // namespace

QSqlQuery TkQtFuttat(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &param,
                     const QHash<QString, QVariant> &sajat) {
    return Futtat(db, sql, param, sajat, true, false);
}

QVariant TkQtErtek(const QVariant &v) {
    if (v.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QVariant(v.toLongLong());
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v;
    }
}

namespace {
QVector<QVector<QVariant>> Sorok(QSqlQuery &q, int max) {
    QVector<QVector<QVariant>> sorok;
    const int n = q.record().count();
    while ((max < 0 || sorok.size() < max) && q.next()) {
        QVector<QVariant> s(n);
        for (int i = 0; i < n; ++i)
            s[i] = TkQtErtek(q.value(i));
        sorok.append(std::move(s));
    }
    return sorok;
}

QString Idezett(const QString &nev) {
    QString n = nev;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QSqlQuery Egyben(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &param,
                 const QHash<QString, QVariant> &sajat = {}) {
    return Futtat(db, sql, param, sajat, true, true);
}
} // namespace

void TkQtLapozo::Nyit(const QHash<QString, QVariant> &param, int lapMeret, QStringList *mezok, int *darab,
                      QVector<QVector<QVariant>> *elso, const QStringList &osszegzett,
                      QHash<QString, QVariant> *osszegek) const {
    QSqlQuery q =
        Egyben(m_db, QStringLiteral("SELECT * FROM %1 LIMIT %2").arg(Belso(m_sql)).arg(lapMeret), param);
    mezok->clear();
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        *mezok << r.fieldName(i);
    *elso = Sorok(q, lapMeret);
    *darab = int(elso->size());
    if (osszegek)
        osszegek->clear();
    if (*darab < lapMeret)
        return; // every row is in the first page
    // The rows are counted (and summed) without the statement's order, which the count does not need:
    // the server then need not sort every row first.
    // The fields to sum by the names asked for (as the dataset finds a field: exactly, else in any case).
    QStringList nevek;
    QString oszlopok = QStringLiteral("count(*)");
    for (const QString &m : osszegzett) {
        qsizetype i = mezok->indexOf(m);
        for (qsizetype j = 0; i < 0 && j < mezok->size(); ++j)
            if (mezok->at(j).compare(m, Qt::CaseInsensitive) == 0)
                i = j;
        if (i < 0 || nevek.contains(m.toLower()))
            continue;
        nevek << m.toLower();
        oszlopok += QStringLiteral(", sum(s.%1)").arg(Idezett(mezok->at(i)));
    }
    QSqlQuery d =
        Egyben(m_db, QStringLiteral("SELECT %1 FROM ").arg(oszlopok) + Belso(RendezesNelkul(m_sql)), param);
    if (!d.next()) {
        *darab = 0;
        return;
    }
    *darab = d.value(0).toInt();
    if (osszegek)
        for (int i = 0; i < nevek.size(); ++i) {
            const QVariant v = d.value(i + 1);
            osszegek->insert(nevek[i],
                             v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toDouble()));
        }
}

QVector<QVector<QVariant>> TkQtLapozo::Lap(qint64 tol, int db, const QHash<QString, QVariant> &param) const {
    QSqlQuery q =
        Egyben(m_db, QStringLiteral("SELECT * FROM %1 LIMIT %2 OFFSET %3").arg(Belso(m_sql)).arg(db).arg(tol),
               param);
    return Sorok(q, db);
}

int TkQtLapozo::Keres(const QString &mezo, const QVariant &ertek,
                      const QHash<QString, QVariant> &param) const {
    // A text is compared as text, so that a text that is no number matches no row of a number field (as
    // in SQLite) instead of failing and aborting the transaction the caller may be in.
    const bool szoveg = ertek.typeId() == QMetaType::QString;
    QSqlQuery q =
        Egyben(m_db,
               QStringLiteral("SELECT n FROM (SELECT row_number() OVER () - 1 AS n, s.* FROM %1) "
                              "AS t WHERE %2 = :__tk_keresett LIMIT 1")
                   .arg(Belso(m_sql), szoveg ? QStringLiteral("CAST(t.%1 AS text)").arg(Idezett(mezo))
                                             : QStringLiteral("t.") + Idezett(mezo)),
               param, {{QStringLiteral(":__tk_keresett"), ertek}});
    return q.next() ? q.value(0).toInt() : -1;
}
