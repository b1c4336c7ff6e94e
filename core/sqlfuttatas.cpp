#include "core/sqlfuttatas.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

#include <QAtomicInt>
#include <QFileInfo>

#include "core/egyenleg.h"
#include "core/sqlszerver.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sema.h"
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

// The engine's message in Hungarian with what to do, where the user can act on it; otherwise as it is.
QString MagyarMotorUzenet(const QString &motor) {
    const QString s = AdatbazisIrasHiba(motor);
    return s.isEmpty() ? motor : s;
}

// What the administrator's SQL may do: every write to the ledger and the cash boxes is noted; transaction
// control is refused, since the series is one transaction of its own; and nothing may change the
// connection beyond the series (pragmas that set something, temporary tables, views and triggers,
// attached databases, extensions), since every later posting of the program runs on it.
struct Figyelo {
    bool fokonyv = false;
    bool kassza = false;
    bool tranzakcio = false;
    QString tiltott; // what was refused, for the message
};

// Pragmas that only read: without an argument, or with the name of a table or index.
bool OlvasoPragma(const char *nev, const char *ertek) {
    static const char *const targyas[] = {"table_info",        "table_xinfo",     "index_list",
                                          "index_info",        "index_xinfo",     "foreign_key_list",
                                          "foreign_key_check", "integrity_check", "quick_check"};
    static const char *const csakOlvas[] = {
        "database_list",   "collation_list",     "function_list",   "module_list",    "pragma_list",
        "compile_options", "encoding",           "journal_mode",    "page_count",     "page_size",
        "freelist_count",  "user_version",       "application_id",  "schema_version", "foreign_keys",
        "query_only",      "secure_delete",      "synchronous",     "data_version",   "cache_size",
        "busy_timeout",    "recursive_triggers", "auto_vacuum",     "locking_mode",   "max_page_count",
        "temp_store",      "mmap_size",          "cell_size_check", "trusted_schema"};
    if (!nev)
        return false;
    for (const char *t : targyas)
        if (sqlite3_stricmp(nev, t) == 0)
            return true;
    if (ertek)
        return false;
    for (const char *t : csakOlvas)
        if (sqlite3_stricmp(nev, t) == 0)
            return true;
    return false;
}

// The ledger's search index, the engine's tables beside it, its pending table and their triggers, all
// named after the index: they are written only by the triggers, and a series neither drops nor renames
// any of them, nor makes anything of that name.
bool KeresoIndexNev(const char *nev) {
    return nev && sqlite3_strnicmp(nev, KeresoIndexTabla, int(std::strlen(KeresoIndexTabla))) == 0;
}

int Engedely(void *adat, int muvelet, const char *a1, const char *a2, const char *adatbazis,
             const char *trigger) {
    auto *f = static_cast<Figyelo *>(adat);
    const auto tilt = [f](const QString &mit) {
        if (f->tiltott.isEmpty())
            f->tiltott = mit;
        return SQLITE_DENY;
    };
    // The temporary schema, however the statement names it ("temp", "TEMP", "sqlite_temp_master"), is
    // "temp" here: a table or view there would stand in for the book's own of the same name.
    if (adatbazis && sqlite3_stricmp(adatbazis, "temp") == 0)
        return tilt(QStringLiteral("ideiglenes (temp) séma"));
    switch (muvelet) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!trigger && KeresoIndexNev(a1))
            return tilt(QStringLiteral("a keresőindex közvetlen írása"));
        if (a1 && sqlite3_stricmp(a1, "tallerkert") == 0)
            f->fokonyv = true;
        if (a1 && sqlite3_stricmp(a1, "kassza") == 0)
            f->kassza = true;
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        f->tranzakcio = true;
        return SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return tilt(QStringLiteral("ATTACH / DETACH"));
    case SQLITE_PRAGMA:
        if (!OlvasoPragma(a1, a2))
            return tilt(QStringLiteral("PRAGMA %1").arg(QString::fromUtf8(a1 ? a1 : "")));
        break;
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TEMP_TRIGGER:
        return tilt(QStringLiteral("ideiglenes tábla, index, nézet vagy trigger"));
    case SQLITE_CREATE_TRIGGER:
        return tilt(QStringLiteral("trigger"));
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_VTABLE:
        if (KeresoIndexNev(a1))
            return tilt(QStringLiteral("a keresőindex törlése"));
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_VTABLE:
        if (KeresoIndexNev(a1))
            return tilt(QStringLiteral("a keresőindex nevével új elem"));
        break;
    case SQLITE_ALTER_TABLE: // a1: the schema, a2: the table
        if (KeresoIndexNev(a2))
            return tilt(QStringLiteral("a keresőindex átnevezése vagy módosítása"));
        break;
    case SQLITE_FUNCTION:
        if (a2 && (sqlite3_stricmp(a2, "load_extension") == 0 || sqlite3_stricmp(a2, "fts3_tokenizer") == 0))
            return tilt(QString::fromUtf8(a2));
        break;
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

namespace {

// The series runs on this connection, its own.
SqlSorozatEredmeny SorozatKapcsolaton(const QSqlDatabase &db, const QString &szoveg,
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
            // VACUUM (INTO a file, too) would write outside the series' transaction.
            if (QByteArray(sqlite3_sql(st)).trimmed().left(6).toUpper() == "VACUUM") {
                figyelo.tiltott = QStringLiteral("VACUUM");
                hiba = QStringLiteral("not authorized");
                hibaHely = hely;
                return false;
            }
            const bool ir = !sqlite3_stmt_readonly(st);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                hiba = QString::fromUtf8(sqlite3_errmsg(h));
                hibaHely = hely;
                return false;
            }
            ++e.utasitasok;
            e.futott.append({UtasitasSzoveg(utf8, hely), ir ? int(sqlite3_changes64(h)) : -1});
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
        e.hiba =
            figyelo.tranzakcio
                ? QStringLiteral("A sorozat egy tranzakcióban fut: tranzakciót nyitó vagy záró utasítás "
                                 "nem lehet benne.")
            : !figyelo.tiltott.isEmpty()
                ? QStringLiteral("A szabad lekérdezésben nem engedélyezett: %1 (a kapcsolat beállításait, "
                                 "más adatbázist vagy bővítményt nem módosíthat).")
                      .arg(figyelo.tiltott)
                : MagyarMotorUzenet(hiba);
        e.utasitasok = 0;
        e.futott.clear();
        return e; // the transaction rolls back
    }
    // Amounts the series stored must be numbers the balances can carry.
    const auto hibasOsszeg = [&](const QString &sql, const QString &mi) {
        QSqlQuery q = SqlFuttat(db, sql, {MaxOsszeg});
        if (!q.next())
            return false;
        e.ok = false;
        e.hiba = QStringLiteral("%1 (kulcs: %2) összege nem szám vagy túl nagy: %3. Az összeg legfeljebb "
                                "999 999 999 999 lehet; a sorozat visszavonva.")
                     .arg(mi, q.value(0).toString(), q.value(1).toString().left(40));
        e.utasitasok = 0;
        e.futott.clear();
        return true;
    };
    if (figyelo.fokonyv &&
        hibasOsszeg(
            QStringLiteral("SELECT tallerkert, quote(osszeg) FROM tallerkert WHERE osszeg IS NOT NULL "
                           "AND (typeof(osszeg) NOT IN ('integer', 'real') OR abs(osszeg) > ?) "
                           "ORDER BY tallerkert LIMIT 1"),
            QStringLiteral("A főkönyv egy tétele")))
        return e;
    if (figyelo.kassza &&
        hibasOsszeg(QStringLiteral("SELECT kassza, quote(nyito) FROM kassza WHERE nyito IS NOT NULL "
                                   "AND (typeof(nyito) NOT IN ('integer', 'real') OR abs(nyito) > ?) "
                                   "ORDER BY kassza LIMIT 1"),
                    QStringLiteral("Egy kassza nyitó összege")))
        return e;
    if (figyelo.fokonyv || figyelo.kassza) {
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

// A connection of the series' own to the book `konyv` is connected to, opened as the program opens its
// books (functions, collation, journal), closed and removed when it goes.
class SajatKapcsolat {
public:
    explicit SajatKapcsolat(const QSqlDatabase &konyv) {
        static QAtomicInt sorszam;
        m_nev = QStringLiteral("tk_sqlsorozat_%1").arg(sorszam.fetchAndAddRelaxed(1));
        if (konyv.driverName() == QLatin1String("QSQLITE")) {
            const QString mappa = QFileInfo(konyv.databaseName()).absolutePath();
            m_db = AdatbazisMegnyit(mappa, m_nev, &m_hiba);
        } else {
            m_hiba = QStringLiteral("A szabad SQL ezen a kapcsolaton nem futtatható.");
        }
    }
    ~SajatKapcsolat() {
        m_db = QSqlDatabase();
        AdatbazisBezar(m_nev);
    }
    SajatKapcsolat(const SajatKapcsolat &) = delete;
    SajatKapcsolat &operator=(const SajatKapcsolat &) = delete;
    bool Nyitva() const { return m_db.isOpen(); }
    const QSqlDatabase &Db() const { return m_db; }
    QString Hiba() const { return m_hiba; }

private:
    QString m_nev;
    QSqlDatabase m_db;
    QString m_hiba;
};

} // namespace

SqlSorozatEredmeny SqlSorozatFuttat(const QSqlDatabase &db, const QString &szoveg,
                                    const std::function<void(int, int)> &halad) {
    if (db.isOpen() && !SqliteKapcsolat(db))
        return SzerverSqlSorozatFuttat(db, szoveg, halad);
    SajatKapcsolat sajat(db);
    if (!sajat.Nyitva()) {
        SqlSorozatEredmeny e;
        e.ok = false;
        e.hiba = QStringLiteral("A sorozat kapcsolata nem nyitható meg: ") + sajat.Hiba();
        return e;
    }
    return SorozatKapcsolaton(sajat.Db(), szoveg, halad);
}

SqlKorlat::SqlKorlat(const QSqlDatabase &db) : m_figyelo(new Figyelo) {
    if (db.isOpen() && !SqliteKapcsolat(db)) {
        // A server book: the query is opened in read-only transactions (SzerverSqlSorozatFuttat has the
        // series' limits).
        m_szerver = db;
        SqlFuttat(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        return;
    }
    m_h = SqliteKezelo(db);
    sqlite3_set_authorizer(m_h, &Engedely, m_figyelo);
}

SqlKorlat::~SqlKorlat() {
    if (m_h)
        sqlite3_set_authorizer(m_h, nullptr, nullptr);
    if (m_szerver.isOpen()) {
        QSqlQuery q(m_szerver);
        q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
    }
    delete static_cast<Figyelo *>(m_figyelo);
}

QString SqlKorlat::Tiltott() const {
    return static_cast<Figyelo *>(m_figyelo)->tiltott;
}

QString SqlSorozatUzenet(const SqlSorozatEredmeny &e) {
    QString s = QStringLiteral("SQL futtatás kész.");
    for (int i = 0; i < e.futott.size(); ++i) {
        const SqlFutottUtasitas &u = e.futott[i];
        QString szoveg = u.szoveg.simplified();
        if (szoveg.size() > 80)
            szoveg = szoveg.left(77) + QStringLiteral("...");
        s += QStringLiteral("\r\n%1. %2").arg(i + 1).arg(szoveg);
        if (u.valtozott >= 0)
            s += QStringLiteral(" – %1 sor változott").arg(u.valtozott);
    }
    return s;
}
