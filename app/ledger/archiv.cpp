/*
 * Packs the regular and hidden files that sit directly in a folder into a ZIP archive with libzip.
 * The archive is built under a ".tmp" name next to the target and renamed into place only after
 * libzip has written it, so a failure leaves any earlier archive untouched. Each failure after the
 * archive is opened discards the libzip handle and removes the temporary file. Failures are
 * reported through the optional message string.
 */
#include "archiv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

bool MappaArchival(const QString &mappa, const QString &zipFajl, QString *hiba) {
    // Stores the message only when the caller gave a place for it, and always yields false, so
    // each failure path can return it directly.
    auto hibas = [hiba](const QString &s) {
        if (hiba)
            *hiba = s;
        return false;
    };
    // Directories are not listed, so subfolders are left out; sorting by name makes the order of
    // entries in the archive repeatable.
    const QFileInfoList fajlok = QDir(mappa).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    const QString ideiglenes = zipFajl + QStringLiteral(".tmp");
    // Removes a temporary file left behind by an earlier run before a new one is started.
    QFile::remove(ideiglenes);
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(ideiglenes).constData(), ZIP_CREATE | ZIP_TRUNCATE, &hk);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, hk);
        const QString s = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return hibas(s + QStringLiteral(": ") + zipFajl);
    }
    for (const QFileInfo &f : fajlok) {
        // The target archive and the temporary file may sit in the folder being packed; skipping
        // them keeps the archive from containing itself.
        if (QFileInfo(f.absoluteFilePath()) == QFileInfo(zipFajl) ||
            f.absoluteFilePath() == QFileInfo(ideiglenes).absoluteFilePath())
            continue;
        // Start 0 and length -1 take the whole file; libzip reads the data only when zip_close
        // writes the archive.
        zip_source_t *src = zip_source_file(z, QFile::encodeName(f.absoluteFilePath()).constData(), 0, -1);
        if (!src) {
            const QString s = QString::fromUtf8(zip_strerror(z));
            zip_discard(z);
            QFile::remove(ideiglenes);
            return hibas(s);
        }
        const zip_int64_t i =
            zip_file_add(z, f.fileName().toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // A source that zip_file_add rejected still belongs to the caller, so it is freed
            // here.
            zip_source_free(src);
            const QString s = QString::fromUtf8(zip_strerror(z));
            zip_discard(z);
            QFile::remove(ideiglenes);
            return hibas(s);
        }
        // Deflate at level 9, the strongest.
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
    }
    if (zip_close(z) != 0) {
        const QString s = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        QFile::remove(ideiglenes);
        return hibas(s);
    }
    if (fajlok.isEmpty() && !QFileInfo::exists(ideiglenes)) {
        // libzip writes no file for an empty archive; an empty folder still gets one.
        QFile f(ideiglenes);
        if (!f.open(QIODevice::WriteOnly))
            return hibas(f.errorString());
        static const char ures[22] = {'P', 'K', 5, 6};
        f.write(ures, sizeof ures);
        f.close();
    }
    // QFile::rename does not replace an existing file, so the old archive is removed just before
    // the rename.
    QFile::remove(zipFajl);
    if (!QFile::rename(ideiglenes, zipFajl)) {
        QFile::remove(ideiglenes);
        return hibas(QStringLiteral("Az archívum nem írható: ") + zipFajl);
    }
    return true;
}
