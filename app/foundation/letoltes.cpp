/*
 * Downloads a URL into a file synchronously: a local event loop that ignores user input runs until
 * the reply finishes or a timer aborts it. The body is written through QSaveFile, so the target is
 * replaced only when the whole content was written. The two public wrappers catch every exception
 * and return false instead.
 */
#include "letoltes.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

namespace {
bool Letolt(const QString &url, const QString &fajl, int idoKorlatMs, QString *hiba) {
    const QUrl u(url);
    // A URL that does not parse, or has no scheme, is rejected before any request is made.
    if (!u.isValid() || u.scheme().isEmpty()) {
        if (hiba)
            *hiba = QStringLiteral("Érvénytelen cím: %1").arg(url);
        return false;
    }
    QNetworkAccessManager nam;
    QNetworkRequest req(u);
    // Redirects are followed, but never from HTTPS down to HTTP.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(idoKorlatMs);
    QNetworkReply *r = nam.get(req);
    QEventLoop loop;
    QTimer idozito;
    idozito.setSingleShot(true);
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout only catches stalls; the timer caps the whole wait, and aborting
    // finishes the reply with an error, which also ends the loop.
    QObject::connect(&idozito, &QTimer::timeout, &loop, [r] { r->abort(); });
    idozito.start(idoKorlatMs);
    // A reply that has already finished would never emit finished again, so the loop is skipped.
    if (!r->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    bool ok = r->error() == QNetworkReply::NoError;
    if (!ok && hiba)
        *hiba = r->errorString();
    if (ok) {
        QSaveFile f(fajl);
        ok = f.open(QIODevice::WriteOnly) && f.write(r->readAll()) >= 0 && f.commit();
        if (!ok && hiba)
            *hiba = f.errorString();
    }
    r->deleteLater();
    return ok;
}
} // namespace

bool UrlLetolt(const QString &url, const QString &fajl, int idoKorlatMs) {
    try {
        return Letolt(url, fajl, idoKorlatMs, nullptr);
    } catch (...) {
        return false;
    }
}

bool UrlLetoltVar(const QString &url, const QString &fajl, bool torol, QString *hiba) {
    if (hiba)
        hiba->clear();
    QString h;
    bool ok = false;
    try {
        ok = Letolt(url, fajl, 10000, &h);
    } catch (...) {
        h = QStringLiteral("Ismeretlen hiba a letöltés közben.");
    }
    // Success also requires the file to exist; this wrapper always allows 10000 ms.
    ok = ok && QFileInfo::exists(fajl);
    if (ok && torol)
        QFile::remove(fajl);
    if (hiba)
        *hiba = h;
    return ok;
}
