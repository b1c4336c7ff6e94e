#include "sqlseged.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "kozos.h"
#include "sema.h"

AdatbazisHiba::AdatbazisHiba(const QString &uzenet) : std::runtime_error(uzenet.toStdString()) {}

QString AdatbazisHiba::Uzenet() const {
    return QString::fromStdString(what());
}

const QString KapcsolatMegszakadtUzenet = QStringLiteral(
    "A kapcsolat az adatbázis-kiszolgálóval megszakadt, ezért a módosítás nem menthető: a félbemaradt "
    "műveletből semmi sem került az adatbázisba. A program a következő műveletnél újra kapcsolódik; ha a "
    "kiszolgáló addig sem érhető el, próbáld újra később.");

QString UtasitasHiba(const QSqlDatabase &db, const QString &motor) {
    if (!SqliteKapcsolat(db) && KapcsolatMegszakadt(db) && !motor.startsWith(KapcsolatMegszakadtUzenet))
        return KapcsolatMegszakadtUzenet + QStringLiteral("\r\n") + motor.trimmed();
    return motor;
}

QString AdatbazisIrasHiba(const QString &motor) {
    if (motor.startsWith(KapcsolatMegszakadtUzenet))
        return motor;
    struct Forditas {
        const char *minta;
        const char *uzenet;
    };
    // SQLite's own texts for the codes BUSY/LOCKED, FULL, READONLY and IOERR.
    static const Forditas forditasok[] = {
        {"database is locked",
         "Az adatbázist egy másik felhasználó vagy a program egy másik példánya túl sokáig foglalja, "
         "ezért a módosítás nem menthető. Próbáld újra egy kicsit később."},
        {"database table is locked",
         "Az adatbázist egy másik felhasználó vagy a program egy másik példánya túl sokáig foglalja, "
         "ezért a módosítás nem menthető. Próbáld újra egy kicsit később."},
        {"database or disk is full",
         "Megtelt a lemez, ezért a módosítás nem menthető. Szabadíts fel helyet, majd próbáld újra."},
        {"attempt to write a readonly database",
         "Az adatbázis csak olvasható, ezért a módosítás nem menthető. Ellenőrizd az adatmappa és a fájl "
         "írási jogát."},
        {"disk I/O error", "Lemezhiba történt az adatbázis írása közben, ezért a módosítás nem menthető."},
    };
    // A server's (libpq's) texts of a lost connection.
    for (const char *m : {"server closed the connection unexpectedly", "terminating connection due to",
                          "no connection to the server", "connection to server was lost",
                          "could not receive data from server", "could not send data to server"})
        if (motor.contains(QLatin1String(m), Qt::CaseInsensitive))
            return KapcsolatMegszakadtUzenet + QStringLiteral("\r\n") + motor.trimmed();
    for (const Forditas &f : forditasok)
        if (motor.contains(QLatin1String(f.minta), Qt::CaseInsensitive))
            return QString::fromUtf8(f.uzenet) + QStringLiteral("\r\n") + motor.trimmed();
    return QString();
}

QString MentesiHibaSzoveg(const QString &motor) {
    const QString s = AdatbazisIrasHiba(motor);
    return s.isEmpty() ? QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + motor : s;
}

namespace {
QString &ScratchNev() {
    static QString nev;
    return nev;
}

QSqlQuery Futtat(const QString &sql) {
    QSqlQuery q(ScratchAdatbazis());
    q.setForwardOnly(true);
    if (!q.exec(MotorSql(ScratchAdatbazis(), sql)))
        throw AdatbazisHiba(q.lastError().text());
    return q;
}

QVariant ElsoErtek(const QString &sql) {
    QSqlQuery q = Futtat(sql);
    QVariant v;
    if (q.next())
        v = q.value(0);
    return v;
}
} // namespace

void ScratchAdatbazisBeallit(const QSqlDatabase &db) {
    ScratchNev() = db.connectionName();
}

QSqlDatabase ScratchAdatbazis() {
    if (ScratchNev().isEmpty())
        return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    return QSqlDatabase::database(ScratchNev(), false);
}

bool SqliteKapcsolat(const QSqlDatabase &db) {
    return db.driverName() == QLatin1String("QSQLITE");
}

QString MotorSql(const QSqlDatabase &db, const QString &sql) {
    if (SqliteKapcsolat(db) || !sql.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive))
        return sql;
    static const QRegularExpression hu(QStringLiteral("\\bCOLLATE\\s+HU\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    // SQLite's case-blind equality ("a = ? COLLATE NOCASE") compares the lower-case forms; elsewhere
    // (an order) the server's collation stands for it.
    static const QRegularExpression egyenlo(
        QStringLiteral("([\\w.]+)\\s*=\\s*(\\?\\d*|:\\w+|[\\w.]+)\\s+COLLATE\\s+NOCASE\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nocase(QStringLiteral("\\s+COLLATE\\s+NOCASE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString s = sql;
    s.replace(egyenlo, QStringLiteral("lower(\\1) = lower(\\2)"));
    s.replace(nocase, QString());
    return s.replace(hu, QStringLiteral("COLLATE ") + QLatin1String(PgRendezes));
}

QString SqliteNullSorrend(const QString &sql) {
    // Where each character stands: inside a quoted text or name, and at which parenthesis depth.
    const qsizetype n = sql.size();
    QVector<bool> idezett(n, false);
    QChar jel;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!jel.isNull()) {
            idezett[i] = true;
            if (c == jel)
                jel = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            jel = c;
            idezett[i] = true;
        }
    }
    const auto szo = [&](qsizetype i, QLatin1String w) {
        return sql.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
               (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'))) &&
               (i + w.size() >= n ||
                !(sql[i + w.size()].isLetterOrNumber() || sql[i + w.size()] == QLatin1Char('_')));
    };
    static const QRegularExpression rendez(QStringLiteral("\\bORDER\\s+BY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression csokkeno(QStringLiteral("\\bDESC\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nulls(QStringLiteral("\\bNULLS\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<qsizetype, QString>> betoldas; // after which character, what
    const auto tag = [&](qsizetype tol, qsizetype ig) {
        const QString t = sql.mid(tol, ig - tol);
        if (t.trimmed().isEmpty() || t.contains(nulls))
            return;
        qsizetype vege = ig;
        while (vege > tol && sql[vege - 1].isSpace())
            --vege;
        betoldas.append({vege, t.trimmed().contains(csokkeno) ? QStringLiteral(" NULLS LAST")
                                                              : QStringLiteral(" NULLS FIRST")});
    };
    for (auto it = rendez.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (idezett[m.capturedStart()])
            continue;
        qsizetype tol = m.capturedEnd();
        int melyseg = 0;
        qsizetype i = tol;
        for (; i < n; ++i) {
            if (idezett[i])
                continue;
            const QChar c = sql[i];
            if (c == QLatin1Char('(')) {
                ++melyseg;
            } else if (c == QLatin1Char(')')) {
                if (melyseg == 0)
                    break;
                --melyseg;
            } else if (melyseg == 0 && c == QLatin1Char(',')) {
                tag(tol, i);
                tol = i + 1;
            } else if (melyseg == 0 &&
                       (c == QLatin1Char(';') || szo(i, QLatin1String("LIMIT")) ||
                        szo(i, QLatin1String("OFFSET")) || szo(i, QLatin1String("UNION")) ||
                        szo(i, QLatin1String("EXCEPT")) || szo(i, QLatin1String("INTERSECT")) ||
                        szo(i, QLatin1String("FETCH")) || szo(i, QLatin1String("FOR")))) {
                break;
            }
        }
        tag(tol, i);
    }
    QString ki = sql;
    for (qsizetype j = betoldas.size() - 1; j >= 0; --j)
        ki.insert(betoldas[j].first, betoldas[j].second);
    return ki;
}

QSqlQuery SqlFuttat(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(MotorSql(db, sql)))
        throw AdatbazisHiba(UtasitasHiba(db, q.lastError().text()));
    for (const QVariant &v : ertekek)
        q.addBindValue(
            v.typeId() == QMetaType::QString && !v.isNull() ? QVariant(ErvenyesSzoveg(v.toString())) : v);
    if (!q.exec())
        throw AdatbazisHiba(UtasitasHiba(db, q.lastError().text()));
    return q;
}

void SqlVegrehajt(const QString &utasitas) {
    Futtat(utasitas);
}

int SqlEgesz(const QString &lekerdezes, int alap) {
    return NullInt(ElsoErtek(lekerdezes), alap);
}

double SqlSzam(const QString &lekerdezes, double alap) {
    return NullFloat(ElsoErtek(lekerdezes), alap);
}

QString SqlSzoveg(const QString &lekerdezes, const QString &alap) {
    return NullStr(ElsoErtek(lekerdezes), alap);
}

QStringList SqlOszlop(const QString &lekerdezes, const QString &mezo) {
    QStringList l;
    QSqlQuery q = Futtat(lekerdezes);
    const int i = q.record().indexOf(mezo);
    while (q.next())
        l << (i < 0 ? QString() : NullStr(q.value(i)));
    return l;
}

sqlite3 *SqliteKezelo(const QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 ||
        !*static_cast<sqlite3 *const *>(h.constData()))
        throw AdatbazisHiba(QStringLiteral("Az adatbázis nincs megnyitva."));
    return *static_cast<sqlite3 *const *>(h.constData());
}

PGconn *PgKezelo(const QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // Qt's driver names the handle's type by libpq's struct: "pg_conn*".
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

bool KapcsolatMegszakadt(const QSqlDatabase &db) {
    // (Qt's driver calls such a connection closed: isOpen() is false then.)
    PGconn *k = PgKezelo(db);
    return k && PQstatus(k) == CONNECTION_BAD;
}
