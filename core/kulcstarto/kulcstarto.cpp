// GLib's headers first: they name things "signals", which Qt's headers make a keyword.
#include <libsecret/secret.h>

#include "core/kulcstarto/kulcstarto.h"

namespace {
// The schema matches entries by a single string attribute, konyv; being static, it outlives every
// call.
const SecretSchema *Sema() {
    static const SecretSchema sema = {"hu.tallerkert.AutoMentes",
                                      SECRET_SCHEMA_NONE,
                                      {{"konyv", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &sema;
}
} // namespace

std::optional<QString> KulcstartoOlvas(const QString &kulcs) {
    GError *hiba = nullptr;
    const QByteArray k = kulcs.toUtf8();
    // Synchronous lookup with konyv set to the key's UTF-8 text; the trailing nullptr ends the
    // attribute list.
    gchar *jelszo = secret_password_lookup_sync(Sema(), nullptr, &hiba, "konyv", k.constData(), nullptr);
    // Any keyring error yields no value; the GError is the caller's to free.
    if (hiba) {
        g_error_free(hiba);
        return std::nullopt;
    }
    // Null without an error means nothing is stored under this key.
    if (!jelszo)
        return std::nullopt;
    const QString s = QString::fromUtf8(jelszo);
    secret_password_free(jelszo);
    return s;
}

bool KulcstartoIr(const QString &kulcs, const QString &jelszo) {
    GError *hiba = nullptr;
    const QByteArray k = kulcs.toUtf8(), j = jelszo.toUtf8();
    // Synchronous store into the default collection; an entry with the same konyv value is updated
    // rather than duplicated.
    const gboolean ok = secret_password_store_sync(Sema(), SECRET_COLLECTION_DEFAULT, "Tállérkert automatikus mentés",
                                                   j.constData(), nullptr, &hiba, "konyv", k.constData(), nullptr);
    if (hiba) {
        g_error_free(hiba);
        return false;
    }
    return ok;
}
