#include "archiv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <zip.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "shared/adatbazis.h"
#include "shared/konyv.h"
#include "shared/sema.h"

namespace {

constexpr QFileDevice::Permissions CsakTulajdonos = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Removes the temporary files however the backup ends.
struct Takarito {
    QStringList fajlok;
    ~Takarito() {
        for (const QString &f : std::as_const(fajlok))
            for (const char *vege : {"", "-wal", "-shm", "-journal"})
                QFile::remove(f + QLatin1String(vege));
    }
};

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
              const QStringList &kihagy, QString *hiba) {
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
        return zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9) == 0;
    };
    bool ok = hozzaad(pillanatkep, QString::fromLatin1(AdatbazisFajlNev));
    const QFileInfoList fajlok = QDir(mappa).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : fajlok) {
        if (!ok)
            break;
        if (kihagy.contains(f.absoluteFilePath()))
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
bool ArchivEllenoriz(const QString &zipFajl, const QString &cel, QString *hiba) {
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFajl).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &hk);
    if (!z) {
        *hiba = QStringLiteral("Az elkészült archívum nem olvasható.");
        return false;
    }
    bool ok = false;
    if (zip_file_t *zf = zip_fopen(z, AdatbazisFajlNev, 0)) {
        QFile ki(cel);
        if (ki.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            ki.setPermissions(CsakTulajdonos);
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
    return ProgramAdatbazisa(cel, hiba);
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

bool AdatbazisArchival(const QString &mappa, const QString &zipFajl, QString *hiba, const QString &jelszo) {
    QString h;
    auto hibas = [&](const QString &s) {
        if (hiba)
            *hiba = s;
        return false;
    };
    if (SzerverCim(mappa)) {
        // A server book goes into the archive as a folder would: copied (in one read transaction) into
        // a new folder of its own, whose database is then archived and verified the same way.
        QTemporaryDir ideiglenes;
        if (!ideiglenes.isValid())
            return hibas(QStringLiteral("Ideiglenes mappa nem hozható létre: ") + ideiglenes.errorString());
        const QString pillanatkep = ideiglenes.filePath(QStringLiteral("konyv"));
        if (!KonyvMasol(mappa, pillanatkep, &h, nullptr, QString(), jelszo))
            return hibas(QStringLiteral("A kiszolgáló adatbázisa nem másolható le: ") + h);
        return AdatbazisArchival(pillanatkep, zipFajl, hiba);
    }
    const QString adatbazis = QFileInfo(AdatbazisFajl(mappa)).absoluteFilePath();
    if (!QFileInfo(adatbazis).isFile())
        return hibas(QStringLiteral("A mappában nincs adatbázis: ") + QDir::toNativeSeparators(adatbazis));
    const QString zipAbs = QFileInfo(zipFajl).absoluteFilePath();
    const QString pillanatkep = zipAbs + QStringLiteral(".adatbazis.tmp");
    const QString ellenorzo = zipAbs + QStringLiteral(".ellenoriz.tmp");
    const QString zipIdeiglenes = zipAbs + QStringLiteral(".tmp");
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
    if (!ArchivIr(mappa, pillanatkep, zipIdeiglenes, kihagy, &h))
        return hibas(h + QStringLiteral(": ") + QDir::toNativeSeparators(zipFajl));
    QFile::setPermissions(zipIdeiglenes, CsakTulajdonos);
    if (!ArchivEllenoriz(zipIdeiglenes, ellenorzo, &h))
        return hibas(h);
    if (!Csere(zipIdeiglenes, zipAbs))
        return hibas(QStringLiteral("Az archívum nem írható: ") + QDir::toNativeSeparators(zipFajl));
    return true;
}

QString ArchivFajlNev(const QDate &nap) {
    return nap.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}
