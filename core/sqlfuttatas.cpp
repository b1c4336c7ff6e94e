#include "core/sqlfuttatas.h"

#include <QSqlQuery>
#include <cstring>
#include <sqlite3.h>

#include "core/egyenleg.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

SqlSzovegFajta SqlSzovegFajtaja(const QString &szoveg) {
    const QString t = szoveg.trimmed().toUpper();
    if (t.startsWith(QLatin1String("TABLE")))
        return SqlSzovegFajta::Tabla;
    if (t.startsWith(QLatin1String("SELECT")))
        return SqlSzovegFajta::Lekerdezes;
    return SqlSzovegFajta::Sorozat;
}

QString SqlTablaNev(const QString &szoveg) {
    const QString elso = szoveg.trimmed().section(QLatin1Char('\n'), 0, 0);
    return ReszSzoveg(QStringLiteral(":"), elso, 2).trimmed();
}

QString SqlLekerdezesSzoveg(const QString &szoveg) {
    QString t = szoveg.trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.chopped(1).trimmed();
    return t;
}

namespace {

// What the series may do: every write to the ledger is noted; transaction control is refused, since
// the series is one transaction of its own.
struct Figyelo {
    bool fokonyv = false;
    bool tranzakcio = false;
};

int Engedely(void *adat, int muvelet, const char *a1, const char *, const char *, const char *) {
    auto *f = static_cast<Figyelo *>(adat);
    switch (muvelet) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (a1 && sqlite3_stricmp(a1, "tallerkert") == 0)
            f->fokonyv = true;
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        f->tranzakcio = true;
        return SQLITE_DENY;
    default:
        break;
    }
    return SQLITE_OK;
}

// Walks the statements of the UTF-8 text with SQLite's own parser; `tett` gets each prepared statement
// and its byte offset, and returns false to stop. Whitespace and comments alone make no statement.
template <typename F> bool Bejar(sqlite3 *h, const QByteArray &utf8, F tett, QString *hiba, int *hibaHely) {
    const char *eleje = utf8.constData();
    const char *p = eleje;
    const char *vege = eleje + utf8.size();
    while (p < vege) {
        sqlite3_stmt *st = nullptr;
        const char *maradek = nullptr;
        // Blanks and comments before a statement, so that a failing statement is found by its own line.
        for (;;) {
            while (p < vege && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
                ++p;
            if (vege - p >= 2 && p[0] == '-' && p[1] == '-') {
                while (p < vege && *p != '\n')
                    ++p;
            } else if (vege - p >= 2 && p[0] == '/' && p[1] == '*') {
                const char *z = static_cast<const char *>(memmem(p + 2, size_t(vege - p - 2), "*/", 2));
                p = z ? z + 2 : vege;
            } else {
                break;
            }
        }
        if (p >= vege)
            break;
        if (sqlite3_prepare_v2(h, p, int(vege - p), &st, &maradek) != SQLITE_OK) {
            *hiba = QString::fromUtf8(sqlite3_errmsg(h));
            *hibaHely = int(p - eleje);
            return false;
        }
        if (st) {
            const bool tovabb = tett(st, int(p - eleje));
            sqlite3_finalize(st);
            if (!tovabb)
                return false;
        }
        if (!maradek || maradek <= p)
            break;
        p = maradek;
    }
    return true;
}

int SorSzam(const QByteArray &utf8, int hely) {
    return 1 + int(std::count(utf8.constBegin(), utf8.constBegin() + std::min<qsizetype>(hely, utf8.size()),
                              '\n'));
}

QString UtasitasSzoveg(const QByteArray &utf8, int hely) {
    const QByteArray resz = utf8.mid(hely);
    const int pv = resz.indexOf(';');
    return QString::fromUtf8(pv >= 0 ? resz.left(pv + 1) : resz).trimmed();
}

} // namespace

int SqlUtasitasSzam(const QString &szoveg) {
    // sqlite3_complete() tells where a statement ends, string literals and comments included.
    const QByteArray utf8 = szoveg.toUtf8();
    int db = 0;
    QByteArray gyujto;
    bool vanTartalom = false;
    for (char c : utf8) {
        gyujto.append(c);
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != ';')
            vanTartalom = true;
        if (c == ';' && sqlite3_complete(gyujto.constData())) {
            db += vanTartalom ? 1 : 0;
            gyujto.clear();
            vanTartalom = false;
        }
    }
    return db + (vanTartalom ? 1 : 0);
}

SqlSorozatEredmeny SqlSorozatFuttat(const QSqlDatabase &db, const QString &szoveg,
                                    const std::function<void(int, int)> &halad) {
    SqlSorozatEredmeny e;
    sqlite3 *h = SqliteKezelo(db);
    const QByteArray utf8 = szoveg.toUtf8();
    const int osszes = SqlUtasitasSzam(szoveg);
    Figyelo figyelo;
    Tranzakcio tr(db);
    sqlite3_set_authorizer(h, &Engedely, &figyelo);
    QString hiba;
    int hibaHely = -1;
    const bool ok = Bejar(
        h, utf8,
        [&](sqlite3_stmt *st, int hely) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                hiba = QString::fromUtf8(sqlite3_errmsg(h));
                hibaHely = hely;
                return false;
            }
            ++e.utasitasok;
            if (halad)
                halad(e.utasitasok, std::max(osszes, e.utasitasok));
            return true;
        },
        &hiba, &hibaHely);
    sqlite3_set_authorizer(h, nullptr, nullptr);
    e.fokonyvIrva = figyelo.fokonyv;
    if (!ok) {
        e.ok = false;
        e.hibasSor = SorSzam(utf8, hibaHely);
        e.hibasUtasitas = UtasitasSzoveg(utf8, hibaHely);
        e.hiba = figyelo.tranzakcio
                     ? QStringLiteral("A sorozat egy tranzakcióban fut: tranzakciót nyitó vagy záró utasítás "
                                      "nem lehet benne.")
                     : hiba;
        e.utasitasok = 0;
        return e; // the transaction rolls back
    }
    if (figyelo.fokonyv) {
        // Whatever the statements did to the ledger, its derived fields and chains stay right.
        SqlFuttat(
            db, QStringLiteral("UPDATE tallerkert SET "
                               "idoszak = COALESCE(strftime('%Y%m', datum), idoszak), "
                               "bevetel = MAX(COALESCE(osszeg, 0), 0), kiadas = MIN(COALESCE(osszeg, 0), 0) "
                               "WHERE idoszak IS NOT COALESCE(strftime('%Y%m', datum), idoszak) "
                               "OR bevetel IS NOT MAX(COALESCE(osszeg, 0), 0) "
                               "OR kiadas IS NOT MIN(COALESCE(osszeg, 0), 0)"));
        QSqlQuery q =
            SqlFuttat(db, QStringLiteral("SELECT DISTINCT kassza FROM tallerkert WHERE kassza IS NOT NULL"));
        QList<int> kasszak;
        while (q.next())
            kasszak << q.value(0).toInt();
        q.finish();
        for (int k : kasszak)
            LancSzamol(db, k);
    }
    tr.Commit();
    return e;
}
