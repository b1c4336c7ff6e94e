#include "adatbazis.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "mappak.h"
#include "sema.h"
#include "sqlitefuggveny.h"

QString AdatbazisFajl(const QString &mappa) {
    return Utvonal(mappa, QString::fromLatin1(AdatbazisFajlNev));
}

QSqlDatabase AdatbazisMegnyit(const QString &mappa, const QString &kapcsolat, QString *hiba) {
    auto hibas = [&](const QString &uzenet) {
        if (hiba)
            *hiba = uzenet;
        AdatbazisBezar(kapcsolat);
        return QSqlDatabase();
    };
    if (mappa.isEmpty() || !QFileInfo(mappa).isDir())
        return hibas(QStringLiteral("Nem létező adatbázis mappa: %1").arg(mappa));
    const QString fajl = AdatbazisFajl(mappa);
    if (!QFileInfo::exists(fajl))
        return hibas(QStringLiteral("A mappában nincs adatbázis: %1").arg(fajl));
    if (QSqlDatabase::contains(kapcsolat))
        AdatbazisBezar(kapcsolat);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kapcsolat);
    db.setDatabaseName(fajl);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return hibas(db.lastError().text());
    QSqlQuery q(db);
    // A file that is not a database fails here, not at the first read.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !q.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        // Deleted and overwritten content (a user's old password) is zeroed, not left in free space.
        !q.exec(QStringLiteral("PRAGMA secure_delete=ON")) ||
        !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString e = q.lastError().text();
        q = QSqlQuery();
        db = QSqlDatabase();
        return hibas(e);
    }
    // Folders made by an older version get the program's own indexes; a read-only folder goes without.
    for (const QString &s : SegedIndexSql())
        q.exec(s);
    q.finish();
    if (!SqliteFuggvenyekRegisztral(db)) {
        q = QSqlQuery();
        db = QSqlDatabase();
        return hibas(QStringLiteral("Az adatbázis függvényei nem regisztrálhatók."));
    }
    return db;
}

void AdatbazisBezar(const QString &kapcsolat) {
    if (!QSqlDatabase::contains(kapcsolat))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(kapcsolat, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(kapcsolat);
}

bool SqlTranzakcio(const QSqlDatabase &dbc, const QStringList &utasitasok, QString *hiba) {
    QSqlDatabase db = dbc;
    if (!db.transaction()) {
        if (hiba)
            *hiba = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    for (const QString &s : utasitasok) {
        if (!q.exec(s)) {
            if (hiba)
                *hiba = q.lastError().text() + QStringLiteral("\n") + s;
            q.finish();
            db.rollback();
            return false;
        }
    }
    q.finish();
    if (!db.commit()) {
        if (hiba)
            *hiba = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

bool AdatMappaLetrehoz(const QString &mappa, QString *hiba) {
    if (!QDir().mkpath(mappa)) {
        if (hiba)
            *hiba = QStringLiteral("A mappa nem hozható létre: %1").arg(mappa);
        return false;
    }
    const QString fajl = AdatbazisFajl(mappa);
    if (QFileInfo::exists(fajl)) {
        if (hiba)
            *hiba = QStringLiteral("A mappában már van adatbázis: %1").arg(fajl);
        return false;
    }
    const QString kapcsolat = QStringLiteral("tk_letrehoz_%1").arg(quintptr(&mappa));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kapcsolat);
        db.setDatabaseName(fajl);
        if (!db.open()) {
            if (hiba)
                *hiba = db.lastError().text();
        } else {
            QStringList s;
            for (const TablaDef &t : Tablak()) {
                s << t.CreateSql();
                for (const IndexDef &i : t.indexek)
                    s << t.CreateIndexSql(i);
            }
            s << SegedIndexSql() << NezetSql();
            s << QStringLiteral(
                "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES (1, 'Tállérkert', 0, 0)");
            s << QStringLiteral(
                "INSERT INTO beallit (vanbelep, kasszatip_ki, kasszatip_vissza) VALUES ('N', 0, 0)");
            ok = SqlTranzakcio(db, s, hiba);
            if (ok) {
                QSqlQuery q(db);
                ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(kapcsolat);
    if (!ok)
        QFile::remove(fajl);
    return ok;
}
