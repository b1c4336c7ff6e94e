#include "testsupport.h"

#include <QDir>
#include <QStandardPaths>

#include "shared/mappak.h"

TesztKornyezet::TesztKornyezet() : m_dir(std::make_unique<QTemporaryDir>()) {
    const QString g = m_dir->path();
    QDir(g).mkpath(QStringLiteral("home/.local/share"));
    QDir(g).mkpath(QStringLiteral("home/.config"));
    QDir(g).mkpath(QStringLiteral("prg"));
    qputenv("HOME", (g + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (g + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (g + QStringLiteral("/home/.config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (g + QStringLiteral("/home/Documents")).toUtf8());
    MappakInit(ProgramMappa());
    UzenetKezeloBeallit([this](const UzenetAdat &u) {
        uzenetek.append(u);
        if (!valaszok.isEmpty())
            return valaszok.takeFirst();
        return valasz;
    });
}

TesztKornyezet::~TesztKornyezet() {
    UzenetKezeloBeallit({});
}

QString TesztKornyezet::Gyoker() const {
    return m_dir->path();
}

QString TesztKornyezet::ProgramMappa() const {
    return m_dir->path() + QStringLiteral("/prg");
}
