#include "sqlseged.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <sqlite3.h>

#include "kozos.h"

AdatbazisHiba::AdatbazisHiba(const QString &uzenet) : std::runtime_error(uzenet.toStdString()) {}

QString AdatbazisHiba::Uzenet() const {
    return QString::fromStdString(what());
}

namespace {
QString &ScratchNev() {
    static QString nev;
    return nev;
}

QSqlQuery Futtat(const QString &sql) {
    QSqlQuery q(ScratchAdatbazis());
    q.setForwardOnly(true);
    if (!q.exec(sql))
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

QSqlQuery SqlFuttat(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw AdatbazisHiba(q.lastError().text());
    for (const QVariant &v : ertekek)
        q.addBindValue(v);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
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

void KomboFeltolt(QComboBox *kombo, const QString &lekerdezes, const QString &mezo) {
    QSqlQuery q = Futtat(lekerdezes);
    const int i = q.record().indexOf(mezo);
    while (q.next())
        kombo->addItem(i < 0 ? QString() : NullStr(q.value(i)));
}

sqlite3 *SqliteKezelo(const QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3 *const *>(h.constData()))
        throw AdatbazisHiba(QStringLiteral("Az adatbázis nincs megnyitva."));
    return *static_cast<sqlite3 *const *>(h.constData());
}
