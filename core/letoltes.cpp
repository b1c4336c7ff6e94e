/*
 * Fetches a URL in the background into memory, optionally also into a file, with a size limit, a
 * whole-transfer time limit and a scheme check. UrlLetoltHatterben creates a Letolto owned by the
 * caller's context object. The reply's signals feed its buffer, Megszakit turns a broken limit
 * into an abort, and the reply's finished signal drives Befejez, which builds the outcome and
 * hands it to Atad for a single queued delivery. Letolt runs the same machinery inside a local
 * event loop for the blocking UrlLetolt and UrlLetoltVar.
 */
#include "letoltes.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include "shared/fajliras.h"

namespace {
// One transfer: the answer is collected in memory up to the size limit, the whole transfer has a time
// limit, and the outcome is handed over once. Lives as a child of the caller's context object.
class Letolto : public QObject {
public:
    Letolto(QObject *szulo, QString fajl, std::function<void(const LetoltesEredmeny &)> kesz,
            const LetoltesKorlat &korlat)
        : QObject(szulo), m_fajl(std::move(fajl)), m_kesz(std::move(kesz)), m_korlat(korlat) {}

    // When destroyed mid-transfer, for instance with its parent, the reply is detached first, so
    // the finished signal that abort triggers cannot reach Befejez on a dying object.
    ~Letolto() override {
        if (m_valasz) {
            m_valasz->disconnect(this);
            m_valasz->abort();
        }
    }

    void Indit(const QString &url) {
        const QUrl u(url);
        const QString sema = u.scheme().toLower();
        // Bad addresses fail through Atad as well, so the callback still arrives later from the
        // event loop, never inside UrlLetoltHatterben itself.
        if (!u.isValid() || sema.isEmpty()) {
            KesobbHiba(QStringLiteral("Érvénytelen cím: %1").arg(url));
            return;
        }
        // With csakWebcim, anything but http or https with a host is refused, e.g. file:/tmp/a or
        // an http address without a host.
        if (m_korlat.csakWebcim &&
            ((sema != QLatin1String("http") && sema != QLatin1String("https")) || u.host().isEmpty())) {
            KesobbHiba(QStringLiteral("Csak http vagy https cím tölthető le: %1").arg(url));
            return;
        }
        m_nam = new QNetworkAccessManager(this);
        QNetworkRequest req(u);
        // A redirect from https to http is refused, and at most five redirects are followed.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        req.setMaximumRedirectsAllowed(5);
        // Qt's transfer timeout fires only after that long without any data; the single-shot m_ido
        // below caps the whole transfer, so a slow trickle still ends.
        req.setTransferTimeout(m_korlat.idoKorlatMs);
        m_valasz = m_nam->get(req);
        connect(m_valasz, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant hossz = m_valasz->header(QNetworkRequest::ContentLengthHeader);
            // A declared Content-Length above the limit aborts as soon as the headers arrive,
            // before the body is collected.
            if (m_korlat.meretKorlat >= 0 && hossz.isValid() && hossz.toLongLong() > m_korlat.meretKorlat)
                Megszakit(TulNagy());
        });
        // The reply keeps at most this much unread, and every byte that arrives is counted at once:
        // an endless answer stops at the limit, not at the time limit.
        m_valasz->setReadBufferSize(1 << 16);
        connect(m_valasz, &QNetworkReply::downloadProgress, this, [this](qint64 kapott, qint64) {
            if (m_korlat.meretKorlat >= 0 && kapott > m_korlat.meretKorlat)
                Megszakit(TulNagy());
        });
        // Data is moved out as it arrives, so the size test sees the true total; with the default
        // 1 << 20 limit, the read that passes 1048576 bytes aborts.
        connect(m_valasz, &QIODevice::readyRead, this, [this] {
            m_adat += m_valasz->readAll();
            if (m_korlat.meretKorlat >= 0 && m_adat.size() > m_korlat.meretKorlat)
                Megszakit(TulNagy());
        });
        connect(m_valasz, &QNetworkReply::finished, this, [this] { Befejez(); });
        m_ido.setSingleShot(true);
        connect(&m_ido, &QTimer::timeout, this,
                [this] { Megszakit(QStringLiteral("A letöltés túllépte az időkorlátot.")); });
        m_ido.start(m_korlat.idoKorlatMs);
    }

private:
    QString TulNagy() const {
        return QStringLiteral("A válasz nagyobb a megengedett %1 bájtnál.").arg(m_korlat.meretKorlat);
    }

    void KesobbHiba(const QString &hiba) { Atad({false, {}, hiba}); }

    // Only the first reason is kept; abort makes finished fire, and Befejez then reports this
    // reason instead of the reply's cancellation error.
    void Megszakit(const QString &ok) {
        if (m_sajatHiba.isEmpty())
            m_sajatHiba = ok;
        m_valasz->abort(); // emits finished
    }

    void Befejez() {
        m_ido.stop();
        LetoltesEredmeny e;
        // The reply is detached and only scheduled for deletion, so r stays readable below, while
        // the null m_valasz keeps the destructor from aborting it again.
        QNetworkReply *r = m_valasz;
        m_valasz = nullptr;
        r->disconnect(this);
        r->deleteLater();
        if (!m_sajatHiba.isEmpty()) {
            e.hiba = m_sajatHiba;
        } else if (r->error() != QNetworkReply::NoError) {
            e.hiba = r->errorString();
        } else {
            // Bytes still buffered after the last readyRead are collected, and the limit is
            // checked once more.
            m_adat += r->readAll();
            if (m_korlat.meretKorlat >= 0 && m_adat.size() > m_korlat.meretKorlat) {
                e.hiba = TulNagy();
            } else {
                e.ok = true;
                e.tartalom = std::move(m_adat);
            }
        }
        // The file is written only after a success and only with a file name; a write failure
        // turns the outcome into a failure with FajlIr's message and no content.
        if (e.ok && !m_fajl.isEmpty()) {
            if (!FajlIr(m_fajl, e.tartalom, false, &e.hiba)) {
                e.ok = false;
                e.tartalom.clear();
            }
        }
        Atad(e);
    }

    // The outcome is handed over from the event loop, not from inside the reply's signals, so the
    // caller may open windows or message boxes; a context destroyed meanwhile takes it with it.
    void Atad(const LetoltesEredmeny &e) {
        // m_atadva ensures a single delivery, even when both an early error and a finish reach
        // Atad.
        if (m_atadva)
            return;
        m_atadva = true;
        // Queued with this object as context: if the parent destroys it before the event loop gets
        // there, the call is dropped and kesz never runs. Deletion is scheduled before the
        // callback, which runs from a local copy.
        QMetaObject::invokeMethod(
            this,
            [this, e] {
                auto kesz = std::move(m_kesz);
                m_kesz = nullptr;
                deleteLater();
                if (kesz)
                    kesz(e);
            },
            Qt::QueuedConnection);
    }

    QString m_fajl;
    std::function<void(const LetoltesEredmeny &)> m_kesz;
    LetoltesKorlat m_korlat;
    QNetworkAccessManager *m_nam = nullptr;
    QNetworkReply *m_valasz = nullptr;
    QByteArray m_adat;
    QString m_sajatHiba;
    QTimer m_ido;
    bool m_atadva = false;
};

// Blocking form with no size limit and any scheme QNetworkAccessManager handles; the loop is the
// context object, so a transfer still running ends with this function's scope.
bool Letolt(const QString &url, const QString &fajl, int idoKorlatMs, QString *hiba) {
    QEventLoop loop;
    LetoltesEredmeny eredmeny;
    bool kesz = false;
    LetoltesKorlat korlat;
    korlat.idoKorlatMs = idoKorlatMs;
    korlat.meretKorlat = -1;
    korlat.csakWebcim = false;
    UrlLetoltHatterben(
        url, fajl, &loop,
        [&](const LetoltesEredmeny &e) {
            eredmeny = e;
            kesz = true;
            loop.quit();
        },
        korlat);
    // kesz is set only by the queued callback, which also quits the loop; user input is held back
    // while waiting.
    if (!kesz)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (hiba)
        *hiba = eredmeny.hiba;
    return eredmeny.ok;
}
} // namespace

void UrlLetoltHatterben(const QString &url, const QString &fajl, QObject *kontextus,
                        std::function<void(const LetoltesEredmeny &)> kesz, const LetoltesKorlat &korlat) {
    auto *l = new Letolto(kontextus, fajl, std::move(kesz), korlat);
    l->Indit(url);
}

// Any exception escaping the wait becomes false.
bool UrlLetolt(const QString &url, const QString &fajl, int idoKorlatMs) {
    try {
        return Letolt(url, fajl, idoKorlatMs, nullptr);
    } catch (...) {
        return false;
    }
}

// Uses a fixed ten-second limit; success also requires the file to exist afterwards, so an empty
// file name always gives false. With torol the file is removed after that check.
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
    ok = ok && QFileInfo::exists(fajl);
    if (ok && torol)
        QFile::remove(fajl);
    if (hiba)
        *hiba = h;
    return ok;
}
