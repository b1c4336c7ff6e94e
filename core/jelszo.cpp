#include "jelszo.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace {
void SodiumInit() {
    static const bool kesz = sodium_init() >= 0;
    if (!kesz)
        throw std::runtime_error("A titkosító könyvtár nem indítható.");
}
} // namespace

QString JelszoHash(const QString &jelszo) {
    SodiumInit();
    const QByteArray j = jelszo.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, j.constData(), static_cast<unsigned long long>(j.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("A jelszó titkosítása nem sikerült (kevés a memória).");
    return QString::fromLatin1(hash);
}

bool JelszoHashE(const QString &tarolt) {
    return tarolt.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) &&
           tarolt.size() < crypto_pwhash_STRBYTES;
}

bool JelszoHashEllenoriz(const QString &hash, const QString &jelszo) {
    if (!JelszoHashE(hash))
        return false;
    SodiumInit();
    const QByteArray h = hash.toLatin1();
    const QByteArray j = jelszo.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), j.constData(),
                                    static_cast<unsigned long long>(j.size())) == 0;
}
