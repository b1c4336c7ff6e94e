#include "adathalmazqt.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "konyv.h"
#include "kozos.h"
#include "sqlseged.h"

namespace {
QString Belso(const QString &sql) {
    return QStringLiteral("(\n") + sql + QStringLiteral("\n) AS s");
}

// Prepares the statement and binds the parameters it names (a parameter it does not name is left out:
// Qt would add it as an extra value); one it names but the dataset lacks is NULL, as in SQLite.
QSqlQuery Futtat(const QSqlDatabase &db, const QString &sql, const QHash<QString, QVariant> &param,
                 const QHash<QString, QVariant> &sajat, bool ujra) {
    // A server connection lost since the last statement is opened again once (not under a transaction
    // of the posting routine: KapcsolatHelyreallit refuses that), and the statement runs on it.
    const auto hibas = [&](const QString &szoveg) {
        if (ujra && KapcsolatMegszakadt(db) && KapcsolatHelyreallit(db, nullptr))
            return Futtat(db, sql, param, sajat, false);
        throw AdatbazisHiba(UtasitasHiba(db, szoveg));
    };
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
    return Futtat(db, sql, param, sajat, true);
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
} // namespace

void TkQtLapozo::Nyit(const QHash<QString, QVariant> &param, int lapMeret, QStringList *mezok, int *darab,
                      QVector<QVector<QVariant>> *elso) const {
    QSqlQuery q =
        TkQtFuttat(m_db, QStringLiteral("SELECT * FROM %1 LIMIT %2").arg(Belso(m_sql)).arg(lapMeret), param);
    mezok->clear();
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        *mezok << r.fieldName(i);
    *elso = Sorok(q, lapMeret);
    *darab = int(elso->size());
    if (*darab == lapMeret) {
        QSqlQuery d = TkQtFuttat(m_db, QStringLiteral("SELECT count(*) FROM ") + Belso(m_sql), param);
        *darab = d.next() ? d.value(0).toInt() : 0;
    }
}

QVector<QVector<QVariant>> TkQtLapozo::Lap(qint64 tol, int db, const QHash<QString, QVariant> &param) const {
    QSqlQuery q = TkQtFuttat(
        m_db, QStringLiteral("SELECT * FROM %1 LIMIT %2 OFFSET %3").arg(Belso(m_sql)).arg(db).arg(tol),
        param);
    return Sorok(q, db);
}

int TkQtLapozo::Keres(const QString &mezo, const QVariant &ertek,
                      const QHash<QString, QVariant> &param) const {
    // A text is compared as text, so that a text that is no number matches no row of a number field (as
    // in SQLite) instead of failing and aborting the transaction the caller may be in.
    const bool szoveg = ertek.typeId() == QMetaType::QString;
    QSqlQuery q =
        TkQtFuttat(m_db,
                   QStringLiteral("SELECT n FROM (SELECT row_number() OVER () - 1 AS n, s.* FROM %1) "
                                  "AS t WHERE %2 = :__tk_keresett LIMIT 1")
                       .arg(Belso(m_sql), szoveg ? QStringLiteral("CAST(t.%1 AS text)").arg(Idezett(mezo))
                                                 : QStringLiteral("t.") + Idezett(mezo)),
                   param, {{QStringLiteral(":__tk_keresett"), ertek}});
    return q.next() ? q.value(0).toInt() : -1;
}
