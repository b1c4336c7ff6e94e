/*
 * Makes and checks libsodium Argon2id password hash strings, and rewrites a plain-text password as
 * its hash in the backup copies beside a database. Every libsodium call is preceded by SodiumInit,
 * which runs sodium_init once and throws whenever that single attempt failed.
 */
#include "jelszo.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {
void SodiumInit() {
    // The static is evaluated once, so a failed start is remembered and every later call throws.
    static const bool kesz = sodium_init() >= 0;
    if (!kesz)
        throw std::runtime_error("A titkosító könyvtár nem indítható.");
}
} // namespace

QString JelszoHash(const QString &jelszo) {
    SodiumInit();
    const QByteArray j = jelszo.toUtf8();
    // libsodium writes a NUL-terminated ASCII string into this buffer, and fromLatin1 reads it up
    // to the NUL.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, j.constData(), static_cast<unsigned long long>(j.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("A jelszó titkosítása nem sikerült (kevés a memória).");
    return QString::fromLatin1(hash);
}

// A format check only: the Argon2id prefix, and a length below the buffer size, which includes the
// terminator. The parameters are not parsed.
bool JelszoHashE(const QString &tarolt) {
    return tarolt.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) &&
           tarolt.size() < crypto_pwhash_STRBYTES;
}

bool JelszoHashEllenoriz(const QString &hash, const QString &jelszo) {
    // A stored plain-text password fails here, so it can never verify as if it were a hash.
    if (!JelszoHashE(hash))
        return false;
    SodiumInit();
    const QByteArray h = hash.toLatin1();
    const QByteArray j = jelszo.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), j.constData(),
                                    static_cast<unsigned long long>(j.size())) == 0;
}

int JelszoMasolatokbolTorol(const QString &adatbazisFajl, const QString &nev, const QString &regi,
                            const QString &hash) {
    const QFileInfo fi(adatbazisFajl);
    int db = 0;
    // Hidden files are listed too; the pattern is the database's file name followed by ".bak-*".
    const QFileInfoList masolatok =
        QDir(fi.absolutePath())
            .entryInfoList({fi.fileName() + QStringLiteral(".bak-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &m : masolatok) {
        if (m.fileName().endsWith(QLatin1String(".keszul")))
            continue; // being written by the maintenance tool just now
        // The copies are rotated by their time: it stays as it was.
        const QDateTime ido = m.lastModified();
        sqlite3 *h = nullptr;
        bool irt = false;
        // Opened without SQLITE_OPEN_CREATE, so a copy that has vanished meanwhile is not
        // recreated as an empty database.
        if (sqlite3_open_v2(QFile::encodeName(m.absoluteFilePath()).constData(), &h, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(h, 2000);
            // With secure_delete on, SQLite overwrites deleted content, so the old text does not
            // survive in free pages.
            sqlite3_exec(h, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
            sqlite3_stmt *st = nullptr;
            // Binary comparison on both the name and the old text means only a row still holding
            // exactly that plain text changes. A copy that already has the hash reports no change
            // and is not counted.
            if (sqlite3_prepare_v2(h,
                                   "UPDATE felhasznalo SET jelszo = ?1 WHERE felhasznalo = ?2 COLLATE BINARY "
                                   "AND jelszo = ?3 COLLATE BINARY",
                                   -1, &st, nullptr) == SQLITE_OK) {
                const QByteArray u1 = hash.toUtf8(), u2 = nev.toUtf8(), u3 = regi.toUtf8();
                sqlite3_bind_text(st, 1, u1.constData(), int(u1.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, u2.constData(), int(u2.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, u3.constData(), int(u3.size()), SQLITE_TRANSIENT);
                irt = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(h) > 0;
            }
            sqlite3_finalize(st);
            // A copy in WAL mode folds its journal back, so no page keeps the old text.
            if (irt)
                sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        }
        sqlite3_close(h);
        if (irt) {
            ++db;
            // The time is restored after the handle is closed, because the update and the
            // checkpoint changed it; setFileTime needs the file open.
            QFile f(m.absoluteFilePath());
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(ido, QFileDevice::FileModificationTime);
        }
    }
    return db;
}
