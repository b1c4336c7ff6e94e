#include "adatbazis.h"
#include "hazielemek.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "mappak.h"
#include "sema.h"
#include "sqlitefuggveny.h"
#include "sqlseged.h"
#include "uzenet.h"

#include <QSet>
#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <sqlite3.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

const QString NemProgramAdatbazisa = QStringLiteral("A mappában lévő adatbázis nem a program adatbázisa.");

namespace {
std::function<bool(const QString &)> &HalozatiDontes() {
    static std::function<bool(const QString &)> f;
    return f;
}

constexpr QFileDevice::Permissions CsakTulajdonos = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

namespace {
// The name an index or view statement of the program gives ("CREATE [UNIQUE] INDEX [IF NOT EXISTS] x ON",
// "CREATE VIEW x AS"), in lower case.
QString SemaElemNev(const QString &sql) {
    static const QRegularExpression minta(
        QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?(?:INDEX|VIEW)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    return minta.match(sql).captured(1).toLower();
}

// What the schema holds beside the program's own. Triggers are refused always (they would change what
// every posting writes). With `szigoru` (a restore, or a backup checked as restore will check it) so is
// whatever stands in for the program's own or changes what its tables take: a view under the name of
// the program's with other content, and a unique index on a program table that is not the program's
// own; a household's own plain tables, views and indexes go into `hazi`.
QStringList IdegenElemekKeres(const QList<std::array<QString, 4>> &elemek, bool szigoru, QStringList *hazi) {
    QSet<QString> tablak;
    for (const TablaDef &t : Tablak())
        tablak.insert(t.nev.toLower());
    QSet<QString> nezetSql, nezetNevek, indexNevek;
    for (const QString &n : NezetSql()) {
        nezetSql.insert(n.simplified().toLower());
        nezetNevek.insert(SemaElemNev(n));
    }
    for (const TablaDef &t : Tablak())
        for (const IndexDef &i : t.indexek)
            indexNevek.insert(t.IndexSqlNev(i).toLower());
    for (const QString &i : SegedIndexSql() + LefedoIndexSql())
        indexNevek.insert(SemaElemNev(i));
    QStringList idegen;
    for (const auto &[tipus, nev, tabla, sql] : elemek) {
        if (nev.startsWith(QLatin1String("sqlite_")))
            continue; // the engine's own (sequence, statistics, automatic indexes)
        if (KeresoIndexEleme(tipus, nev, sql) || KeresoIndexKozvetlenTrigger(tipus, sql))
            continue; // the ledger's search index and the triggers that keep it in step
        if (tipus == QLatin1String("trigger")) {
            idegen << QStringLiteral("trigger „%1”").arg(nev);
            continue;
        }
        if (!szigoru)
            continue;
        if (tipus == QLatin1String("table") && !tablak.contains(nev)) {
            if (hazi)
                *hazi << QStringLiteral("tábla „%1”").arg(nev);
        } else if (tipus == QLatin1String("view") && !nezetSql.contains(sql.simplified().toLower())) {
            if (nezetNevek.contains(nev))
                idegen << QStringLiteral("nézet „%1”").arg(nev);
            else if (hazi)
                *hazi << QStringLiteral("nézet „%1”").arg(nev);
        } else if (tipus == QLatin1String("index") && !indexNevek.contains(nev)) {
            const bool egyedi = sql.simplified().startsWith(QLatin1String("create unique"), Qt::CaseInsensitive);
            if (tablak.contains(tabla) && egyedi)
                idegen << QStringLiteral("egyedi index „%1” a program „%2” tábláján").arg(nev, tabla);
            else if (hazi)
                *hazi << QStringLiteral("index „%1”").arg(nev);
        }
    }
    return idegen;
}

bool Zarolt(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}
} // namespace

static bool ProgramAdatbazisaEllenoriz(const QString &fajl, QString *hiba, bool csakSajat,
                                       QStringList *haziElemek);

const QString AdatbazisZarolva =
    QStringLiteral("Az adatbázist most egy másik program (például a karbantartó eszköz) zárolja. "
                   "Próbáld újra, ha az végzett.");

bool ProgramAdatbazisa(const QString &fajl, QString *hiba, bool csakSajat) {
    return ProgramAdatbazisaEllenoriz(fajl, hiba, csakSajat, nullptr);
}

bool ProgramAdatbazisaHaziElemekkel(const QString &fajl, QString *hiba, QStringList *haziElemek) {
    return ProgramAdatbazisaEllenoriz(fajl, hiba, true, haziElemek);
}

static bool ProgramAdatbazisaEllenoriz(const QString &fajl, QString *hiba, bool csakSajat,
                                       QStringList *haziElemek) {
    auto hibas = [hiba](const QString &ok) {
        if (hiba)
            *hiba = NemProgramAdatbazisa + QStringLiteral("\r\n") + ok;
        return false;
    };
    auto sajatHiba = [hiba](const QString &ok) {
        if (hiba)
            *hiba = ok;
        return false;
    };
    {
        // An empty file would pass as an empty database, and a text file fails only later.
        QFile f(fajl);
        if (!f.open(QIODevice::ReadOnly)) {
            if (f.error() == QFileDevice::OpenError && QFileInfo::exists(fajl) &&
                !QFileInfo(fajl).isReadable())
                return sajatHiba(QStringLiteral("Az adatbázis nem olvasható (nincs jogosultság): ") +
                                 QDir::toNativeSeparators(fajl));
            return hibas(f.errorString() + QStringLiteral(": ") + fajl);
        }
        if (f.read(16) != QByteArray("SQLite format 3\0", 16))
            return hibas(QStringLiteral("A fájl nem SQLite adatbázis: ") + fajl);
    }
    // Without a "-wal" beside it the file is complete on its own and is read as immutable, so not even
    // a journal appears next to a file that is not ours; with one, its rows count too.
    const bool walMellette = QFileInfo::exists(fajl + QStringLiteral("-wal"));
    QSet<QString> tablak;
    QList<std::array<QString, 4>> elemek;
    QString motor;
    int motorKod = SQLITE_OK;
    for (const bool valtozatlan : {true, false}) {
        if (valtozatlan && walMellette)
            continue;
        const QByteArray nev =
            valtozatlan ? QUrl::fromLocalFile(QFileInfo(fajl).absoluteFilePath()).toEncoded() + "?immutable=1"
                        : QFile::encodeName(fajl);
        tablak.clear();
        elemek.clear();
        motor.clear();
        sqlite3 *h = nullptr;
        const int rc = sqlite3_open_v2(nev.constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        motorKod = rc;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(h, 5000);
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(h, "SELECT type, lower(name), lower(tbl_name), sql FROM sqlite_master", -1,
                                   &st, nullptr) == SQLITE_OK) {
                int lepes;
                const auto oszlop = [&st](int i) {
                    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
                };
                while ((lepes = sqlite3_step(st)) == SQLITE_ROW) {
                    elemek.append({oszlop(0), oszlop(1), oszlop(2), oszlop(3)});
                    if (oszlop(0) == QLatin1String("table"))
                        tablak.insert(oszlop(1));
                }
                if (lepes != SQLITE_DONE) {
                    motor = QString::fromUtf8(sqlite3_errmsg(h));
                    motorKod = sqlite3_extended_errcode(h);
                }
            } else {
                motor = QString::fromUtf8(sqlite3_errmsg(h));
                motorKod = sqlite3_extended_errcode(h);
            }
            sqlite3_finalize(st);
        } else {
            motor = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        }
        sqlite3_close(h);
        // An immutable read that failed (a writer busy in rollback mode) is tried again the usual way.
        if (motor.isEmpty())
            break;
    }
    if (!motor.isEmpty() && Zarolt(motorKod))
        return sajatHiba(AdatbazisZarolva + QStringLiteral("\r\n") + QDir::toNativeSeparators(fajl));
    if (!motor.isEmpty())
        return hibas(motor + QStringLiteral(": ") + fajl);
    QStringList hianyzik;
    for (const TablaDef &t : Tablak())
        if (!tablak.contains(t.nev.toLower()) && t.nev != QLatin1String(KoltsegkeretTabla) &&
            !ImportTabla(t.nev))
            hianyzik << t.nev;
    if (!hianyzik.isEmpty())
        return hibas(QStringLiteral("Hiányzó táblák: ") + hianyzik.join(QStringLiteral(", ")));
    QStringList hazi;
    const QStringList idegen = IdegenElemekKeres(elemek, csakSajat, &hazi);
    if (!idegen.isEmpty())
        return hibas(QStringLiteral("Idegen elemek vannak benne: ") + idegen.join(QStringLiteral(", ")));
    if (haziElemek)
        *haziElemek = hazi;
    return true;
}

void HalozatiMappaFelulir(std::function<bool(const QString &)> dontes) {
    HalozatiDontes() = std::move(dontes);
}

bool HalozatiMappa(const QString &mappa) {
    if (HalozatiDontes())
        return HalozatiDontes()(mappa);
#ifdef Q_OS_LINUX
    struct statfs sf {};
    if (statfs(QFile::encodeName(mappa).constData(), &sf) != 0)
        return false;
    switch (static_cast<unsigned long>(sf.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x564C0000UL: // NCP (NetWare)
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
    case 0x01021997UL: // 9P
    case 0x47504653UL: // GPFS
    case 0x0BD00BD0UL: // Lustre
    case 0x6B414653UL: // kAFS
        return true;
    default:
        return false;
    }
#else
    return false;
#endif
}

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
    // A folder that cannot be read does not show its files: that is not an empty folder.
    if (!QFileInfo(mappa).isReadable() || !QFileInfo(mappa).isExecutable())
        return hibas(QStringLiteral("A mappa nem olvasható (nincs jogosultság): %1")
                         .arg(QDir::toNativeSeparators(mappa)));
    if (!QFileInfo::exists(fajl))
        return hibas(QStringLiteral("A mappában nincs adatbázis: %1").arg(fajl));
    // Nothing may change in a file that is not ours (not even its journal mode).
    QString idegen;
    if (!ProgramAdatbazisa(fajl, &idegen))
        return hibas(idegen);
    const bool halozati = HalozatiMappa(mappa);
    if (QSqlDatabase::contains(kapcsolat))
        AdatbazisBezar(kapcsolat);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kapcsolat);
    db.setDatabaseName(fajl);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return hibas(db.lastError().text());
    if (sqlite3 *h = SqliteKezelo(db)) {
        // The two-argument fts3_tokenizer() takes a pointer from SQL (a crash or worse), and extensions
        // are never loaded: neither on any connection of the program.
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    }
    QSqlQuery q(db);
    // A file that is not a database fails here, not at the first read.
    // WAL keeps its index in memory shared on one computer: over a network share two computers
    // writing would corrupt the book, so there the rollback journal serialises the writers.
    if (!q.exec(halozati ? QStringLiteral("PRAGMA journal_mode=DELETE")
                         : QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !q.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        // Deleted and overwritten content (a user's old password) is zeroed, not left in free space.
        !q.exec(QStringLiteral("PRAGMA secure_delete=ON")) ||
        !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString kod = q.lastError().nativeErrorCode();
        const QString e = kod.toInt() % 256 == SQLITE_BUSY || kod.toInt() % 256 == SQLITE_LOCKED
                              ? AdatbazisZarolva + QStringLiteral("\r\n") + QDir::toNativeSeparators(fajl)
                              : q.lastError().text();
        q = QSqlQuery();
        db = QSqlDatabase();
        return hibas(e);
    }
    // A password rehashed while another copy was reading may still have its old text in the database
    // file (the page with it scrubbed waits in the journal): copying the journal back completes the
    // scrub. Passive, so a start never waits for another copy.
    if (!halozati)
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    // Folders made by an older version get the plans table and the program's own indexes; a read-only
    // folder goes without (the plans then read as none).
    q.exec(TablaKeres(QLatin1String(KoltsegkeretTabla))->CreateSql());
    for (const TablaDef &t : Tablak())
        if (ImportTabla(t.nev))
            q.exec(t.CreateSql());
    for (const QString &s : SegedIndexSql())
        q.exec(s);
    q.finish();
    KesobbiMezokPotol(db);
    if (!SqliteFuggvenyekRegisztral(db)) {
        q = QSqlQuery();
        db = QSqlDatabase();
        return hibas(QStringLiteral("Az adatbázis függvényei nem regisztrálhatók."));
    }
    static QSet<QString> figyelmeztetve;
    if (halozati && !figyelmeztetve.contains(QFileInfo(mappa).absoluteFilePath())) {
        figyelmeztetve.insert(QFileInfo(mappa).absoluteFilePath());
        Figyelmeztet(QStringLiteral("Az adatmappa hálózati meghajtón van:\r\n%1\r\n\r\n"
                                    "Egyszerre csak egy számítógépről szabad írni az adatokat. Ha egy másik "
                                    "számítógépen is fut a program ezzel az adatmappával, ott ne módosíts, "
                                    "amíg itt dolgozol.")
                         .arg(QDir::toNativeSeparators(mappa)));
    }
    return db;
}

void KesobbiMezokPotol(const QSqlDatabase &db) {
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    for (const auto &[tabla, mezok] : KesobbiMezok()) {
        const QSqlRecord van = db.record(tabla);
        const TablaDef *t = TablaKeres(tabla);
        if (van.isEmpty() || !t)
            continue;
        for (const QString &nev : mezok) {
            const MezoDef *m = t->Mezo(nev);
            if (!m || van.contains(nev))
                continue;
            QSqlQuery q(db);
            q.exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                       .arg(t->nev, m->nev, sqlite ? MezoSqlTipus(*m) : PgMezoTipus(*m)));
        }
    }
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
    const bool ujMappa = !QFileInfo::exists(mappa);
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
    // A household's books are private: the folder and the file (and so its journals, which SQLite
    // creates with the file's permissions) are the owner's only.
    if (ujMappa)
        QFile::setPermissions(mappa, CsakTulajdonos | QFileDevice::ExeOwner);
    {
        QFile f(fajl);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !f.setPermissions(CsakTulajdonos)) {
            if (hiba)
                *hiba = f.errorString() + QStringLiteral(": ") + fajl;
            f.remove();
            return false;
        }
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
            s << SegedIndexSql() << LefedoIndexSql() << NezetSql() << KeresoIndexSql();
            s << QStringLiteral(
                "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                "VALUES (1, 'Tállérkert', 0, 0, 'HUF')");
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
