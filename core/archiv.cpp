#include "archiv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <zip.h>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "shared/adatbazis.h"
#include "shared/konyv.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"

namespace {

// The engine's message in Hungarian with what to do, where the user can act on it; otherwise as it is.
QString MagyarMotorUzenet(const QString &motor) {
    const QString s = AdatbazisIrasHiba(motor);
    return s.isEmpty() ? motor : s;
}

constexpr QFileDevice::Permissions CsakTulajdonos = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The work files of a backup lie beside the archive, hidden, named after it, the process that writes
// them and their part: ".<archive>.<pid>.tkmentes-<part>". Whatever is left of them when that process is
// gone (killed half-way) is removed by ArchivMaradekTorol.
const QLatin1String MunkaJel(".tkmentes-");

QString MunkaFajl(const QString &zipAbs, const char *resz) {
    const QFileInfo fi(zipAbs);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') +
           QString::number(QCoreApplication::applicationPid()) + MunkaJel + QLatin1String(resz);
}

// Removes the temporary files however the backup ends (libzip's own, "<name>.XXXXXX", too).
struct Takarito {
    QStringList fajlok;
    ~Takarito() {
        for (const QString &f : std::as_const(fajlok)) {
            for (const char *vege : {"", "-wal", "-shm", "-journal"})
                QFile::remove(f + QLatin1String(vege));
            const QFileInfo fi(f);
            for (const QFileInfo &m : QDir(fi.absolutePath())
                                          .entryInfoList({fi.fileName() + QStringLiteral(".*")},
                                                         QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(m.absoluteFilePath());
            if (QFileInfo(f).isDir())
                QDir(f).removeRecursively();
        }
    }
};

// An empty file only its owner may read, for a copy to go into (a kill half-way leaves nothing readable
// by others).
bool PrivatFajl(const QString &fajl, QString *hiba) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(fajl).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *hiba = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") +
                QDir::toNativeSeparators(fajl);
        return false;
    }
    ::close(fd);
    return true;
#else
    QFile f(fajl);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *hiba = f.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(fajl);
        return false;
    }
    return f.setPermissions(CsakTulajdonos);
#endif
}

// Runs SQL on a raw connection; the engine's message on failure.
bool Futtat(sqlite3 *h, const char *sql, QString *hiba) {
    char *uzenet = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &uzenet) == SQLITE_OK)
        return true;
    *hiba = QString::fromUtf8(uzenet ? uzenet : sqlite3_errmsg(h));
    sqlite3_free(uzenet);
    return false;
}

// A consistent copy of the database file `forras` into the new file `cel`, as one plain file
// (rollback journal, so nothing else belongs to it).
bool Pillanatkep(const QString &forras, const QString &cel, QString *hiba) {
    // VACUUM INTO writes into an empty file as it finds it: private from its first byte.
    if (!PrivatFajl(cel, hiba))
        return false;
    sqlite3 *h = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(forras).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK;
    if (ok) {
        // A writer holds the lock only for its commit; a long one is waited for.
        sqlite3_busy_timeout(h, 15000);
        sqlite3_stmt *st = nullptr;
        ok = sqlite3_prepare_v2(h, "VACUUM INTO ?1", -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            const QByteArray c = cel.toUtf8();
            sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        if (!ok)
            *hiba = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
    } else {
        *hiba = QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory");
    }
    sqlite3_close(h);
    if (!ok)
        return false;
    QFile::setPermissions(cel, CsakTulajdonos);
    h = nullptr;
    ok = sqlite3_open_v2(QFile::encodeName(cel).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) ==
             SQLITE_OK &&
         Futtat(h, "PRAGMA journal_mode=DELETE", hiba);
    if (!ok && hiba->isEmpty())
        *hiba = QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory");
    sqlite3_close(h);
    return ok;
}

QString ZipHiba(zip_t *z) {
    return QString::fromUtf8(zip_strerror(z));
}

// Writes the archive: the snapshot under the database's name and the folder's other plain files.
bool ArchivIr(const QString &mappa, const QString &pillanatkep, const QString &zipIdeiglenes,
              const QStringList &kihagy, const QByteArray &archivJelszo, QString *hiba) {
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(zipIdeiglenes).constData(), ZIP_CREATE | ZIP_TRUNCATE, &hk);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, hk);
        *hiba = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    auto hozzaad = [&](const QString &fajl, const QString &nev) {
        zip_source_t *src = zip_source_file(z, QFile::encodeName(fajl).constData(), 0, -1);
        if (!src)
            return false;
        const zip_int64_t i =
            zip_file_add(z, nev.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(src);
            return false;
        }
        if (!archivJelszo.isEmpty() &&
            zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, archivJelszo.constData()) != 0)
            return false;
        return zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9) == 0;
    };
    bool ok = hozzaad(pillanatkep, QString::fromLatin1(AdatbazisFajlNev));
    const QFileInfoList fajlok = QDir(mappa).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : fajlok) {
        if (!ok)
            break;
        if (kihagy.contains(f.absoluteFilePath()) || f.fileName().contains(MunkaJel))
            continue;
        // The maintenance tool's safety copies may hold what was since scrubbed from the database
        // (a password's old text): they never travel in a backup.
        if (f.fileName().startsWith(QLatin1String(AdatbazisFajlNev) + QLatin1String(".bak-")))
            continue;
        ok = hozzaad(f.absoluteFilePath(), f.fileName());
    }
    if (!ok) {
        *hiba = ZipHiba(z);
        zip_discard(z);
        return false;
    }
#ifndef Q_OS_WIN
    // libzip writes its own temporary file with the umask's permissions: not even that one is
    // readable by others for a moment.
    const mode_t umaszk = ::umask(077);
#endif
    const int zarva = zip_close(z);
#ifndef Q_OS_WIN
    ::umask(umaszk);
#endif
    if (zarva != 0) {
        *hiba = ZipHiba(z);
        zip_discard(z);
        return false;
    }
    return true;
}

// Reads the database back out of the archive into `cel` and checks it.
bool ArchivEllenoriz(const QString &zipFajl, const QString &cel, const QByteArray &archivJelszo, QString *hiba) {
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFajl).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &hk);
    if (!z) {
        *hiba = QStringLiteral("Az elkészült archívum nem olvasható.");
        return false;
    }
    if (!archivJelszo.isEmpty())
        zip_set_default_password(z, archivJelszo.constData());
    bool ok = false;
    if (zip_file_t *zf = zip_fopen(z, AdatbazisFajlNev, 0)) {
        QFile ki(cel);
        QString h;
        if (PrivatFajl(cel, &h) && ki.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
            char puffer[65536];
            zip_int64_t n;
            ok = true;
            while (ok && (n = zip_fread(zf, puffer, sizeof puffer)) > 0)
                ok = ki.write(puffer, n) == n;
            ok = ok && n == 0 && ki.flush();
        }
        zip_fclose(zf);
    }
    zip_discard(z);
    if (!ok) {
        *hiba = QStringLiteral("Az archívumban lévő adatbázis nem olvasható vissza.");
        return false;
    }
    sqlite3 *h = nullptr;
    QString eredmeny;
    if (sqlite3_open_v2(QFile::encodeName(cel).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                eredmeny += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) +
                            QLatin1Char('\n');
        }
        if (eredmeny.isEmpty())
            eredmeny = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
    } else {
        eredmeny = QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory");
    }
    sqlite3_close(h);
    if (eredmeny.trimmed() != QLatin1String("ok")) {
        *hiba = QStringLiteral("Az archívumban lévő adatbázis hibás: ") + eredmeny.trimmed();
        return false;
    }
    // The same check a restore applies, so that what is called done can be restored.
    return ProgramAdatbazisa(cel, hiba, true);
}

// Replaces the file `cel` with `uj` in one step where the system allows it.
bool Csere(const QString &uj, const QString &cel) {
#ifdef Q_OS_WIN
    QFile::remove(cel);
    return QFile::rename(uj, cel);
#else
    return std::rename(QFile::encodeName(uj).constData(), QFile::encodeName(cel).constData()) == 0;
#endif
}

} // namespace

bool AdatbazisArchival(const QString &mappa, const QString &zipFajl, QString *hiba, const QString &jelszo,
                       const QString &archivJelszo) {
    QString h;
    auto hibas = [&](const QString &s) {
        if (hiba)
            *hiba = MagyarMotorUzenet(s);
        return false;
    };
    if (SzerverCim(mappa)) {
        // A server book goes into the archive as a folder would: copied (in one read transaction) into
        // a new private folder of its own beside the archive, whose database is then archived and
        // verified the same way.
        const QString pillanatkep = MunkaFajl(QFileInfo(zipFajl).absoluteFilePath(), "konyv");
        Takarito takarito{{pillanatkep}};
        QDir(pillanatkep).removeRecursively();
        if (!QDir().mkdir(pillanatkep) ||
            !QFile::setPermissions(pillanatkep, CsakTulajdonos | QFileDevice::ExeOwner))
            return hibas(QStringLiteral("Ideiglenes mappa nem hozható létre: ") +
                         QDir::toNativeSeparators(pillanatkep));
        if (!KonyvMasol(mappa, pillanatkep, &h, nullptr, QString(), jelszo))
            return hibas(QStringLiteral("A kiszolgáló adatbázisa nem másolható le: ") + h);
        return AdatbazisArchival(pillanatkep, zipFajl, hiba, QString(), archivJelszo);
    }
    const QString adatbazis = QFileInfo(AdatbazisFajl(mappa)).absoluteFilePath();
    if (!QFileInfo(adatbazis).isFile())
        return hibas(QStringLiteral("A mappában nincs adatbázis: ") + QDir::toNativeSeparators(adatbazis));
    const QString zipAbs = QFileInfo(zipFajl).absoluteFilePath();
    const QString pillanatkep = MunkaFajl(zipAbs, "adatbazis");
    const QString ellenorzo = MunkaFajl(zipAbs, "ellenoriz");
    const QString zipIdeiglenes = MunkaFajl(zipAbs, "zip");
    Takarito takarito{{pillanatkep, ellenorzo, zipIdeiglenes}};
    for (const QString &f : takarito.fajlok)
        QFile::remove(f);

    if (!Pillanatkep(adatbazis, pillanatkep, &h))
        return hibas(h);
    // The live database and its journals are in the archive as the snapshot; the archive's own
    // files never go into it.
    QStringList kihagy{adatbazis, zipAbs};
    for (const char *vege : {"-wal", "-shm", "-journal"})
        kihagy << adatbazis + QLatin1String(vege);
    for (const QString &f : std::as_const(takarito.fajlok))
        for (const char *vege : {"", "-wal", "-shm", "-journal"})
            kihagy << f + QLatin1String(vege);
    const QByteArray titok = archivJelszo.toUtf8();
    if (!titok.isEmpty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        return hibas(QStringLiteral("Ez a rendszer nem tud titkosított archívumot írni (AES-256)."));
    if (!ArchivIr(mappa, pillanatkep, zipIdeiglenes, kihagy, titok, &h))
        return hibas(h + QStringLiteral(": ") + QDir::toNativeSeparators(zipFajl));
    QFile::setPermissions(zipIdeiglenes, CsakTulajdonos);
    if (!ArchivEllenoriz(zipIdeiglenes, ellenorzo, titok, &h))
        return hibas(h);
    if (!Csere(zipIdeiglenes, zipAbs))
        return hibas(QStringLiteral("Az archívum nem írható: ") + QDir::toNativeSeparators(zipFajl));
    return true;
}

bool ArchivTitkositott(const QString &zipFajl) {
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFajl).constData(), ZIP_RDONLY, &hk);
    if (!z)
        return false;
    bool titkos = false;
    const zip_int64_t db = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < db && !titkos; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        titkos = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                 st.encryption_method != ZIP_EM_NONE;
    }
    zip_discard(z);
    return titkos;
}

int ArchivMaradekTorol(const QString &mappa) {
    static const QRegularExpression minta(QStringLiteral("^\\..+\\.(\\d+)\\.tkmentes-"));
    int db = 0;
    const QFileInfoList elemek =
        QDir(mappa).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : elemek) {
        const QRegularExpressionMatch m = minta.match(f.fileName());
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
#ifndef Q_OS_WIN
        // A backup still under way in another running copy keeps its files.
        if (pid == QCoreApplication::applicationPid() || (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)))
            continue;
#else
        if (pid == QCoreApplication::applicationPid())
            continue;
#endif
        const bool ok = f.isDir() && !f.isSymLink() ? QDir(f.absoluteFilePath()).removeRecursively()
                                                     : QFile::remove(f.absoluteFilePath());
        db += ok ? 1 : 0;
    }
    return db;
}

bool PrivatMappa(const QString &mappa) {
    // Every folder made here is the owner's only; a folder that was there stays as its owner set it.
    QStringList ujak;
    for (QString m = QDir::cleanPath(QFileInfo(mappa).absoluteFilePath()); !QFileInfo::exists(m);
         m = QFileInfo(m).absolutePath()) {
        ujak.prepend(m);
        if (QFileInfo(m).absolutePath() == m)
            break;
    }
    for (const QString &m : std::as_const(ujak))
        if (!QDir().mkdir(m) || !QFile::setPermissions(m, CsakTulajdonos | QFileDevice::ExeOwner))
            return QFileInfo(mappa).isDir();
    return QFileInfo(mappa).isDir();
}

QString ArchivFajlNev(const QDate &nap) {
    return nap.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}
