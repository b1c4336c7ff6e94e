/*
 * Creates window actions that store the window and action name in a process-wide string before
 * running their work. Opens targets through the desktop, or through a handler a test installs.
 */
#include "akcio.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

QString &UtolsoMuvelet() {
    static QString s;
    return s;
}

QAction *AkcioLetrehoz(QWidget *ablak, const QString &nev, const QString &felirat,
                       const QKeySequence &billentyu, std::function<void()> tett) {
    auto *a = new QAction(felirat, ablak);
    a->setObjectName(nev);
    if (!billentyu.isEmpty()) {
        a->setShortcut(billentyu);
        // With WindowShortcut, the key fires only while this action's window is the active one.
        a->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(a, &QAction::triggered, ablak, [ablak, nev, tett] {
        UtolsoMuvelet() = ablak->objectName() + QLatin1Char('.') + nev;
        if (tett)
            tett();
    });
    ablak->addAction(a);
    return a;
}

namespace {
std::function<void(const QString &)> &Kezelo() {
    static std::function<void(const QString &)> k;
    return k;
}
} // namespace

void KulsoMegnyitKezeloBeallit(std::function<void(const QString &)> kezelo) {
    Kezelo() = std::move(kezelo);
}

void KulsoMegnyit(const QString &cel) {
    if (Kezelo()) {
        Kezelo()(cel);
        return;
    }
    // A path that exists becomes a file URL; anything else, such as a mailto: link, is parsed as a
    // URL.
    const QUrl url = QFileInfo::exists(cel) ? QUrl::fromLocalFile(cel) : QUrl(cel);
    QDesktopServices::openUrl(url);
}
