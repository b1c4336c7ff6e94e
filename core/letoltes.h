#pragma once
// Downloads for the online services.
#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

// Downloads the URL into the file; true on success. Never throws; the event loop keeps running
// while it waits (at most idoKorlatMs).
bool UrlLetolt(const QString &url, const QString &fajl, int idoKorlatMs = 10000);
// The same, then waits for the file to appear (up to about ten seconds); with torol the file is
// deleted once it is there. hiba receives the error text (empty on success).
bool UrlLetoltVar(const QString &url, const QString &fajl, bool torol, QString *hiba);

// ---- Downloads in the background ----------------------------------------------------------------

struct LetoltesKorlat {
    int idoKorlatMs = 10000;      // the whole transfer, from the request to the last byte
    qint64 meretKorlat = 1 << 20; // bytes; a longer answer fails whole (negative: no limit)
    bool csakWebcim = true;       // only http and https addresses are fetched
};

struct LetoltesEredmeny {
    bool ok = false;
    QByteArray tartalom; // the answer (empty after a failure)
    QString hiba;        // the error text, empty on success
};

// Starts the download and returns at once; `kesz` runs later on this thread, once, with the outcome.
// With a file name the answer is also written there (replacing it whole) after a success. When
// `kontextus` is destroyed first, the transfer is aborted and `kesz` does not run.
void UrlLetoltHatterben(const QString &url, const QString &fajl, QObject *kontextus,
                        std::function<void(const LetoltesEredmeny &)> kesz,
                        const LetoltesKorlat &korlat = LetoltesKorlat());
