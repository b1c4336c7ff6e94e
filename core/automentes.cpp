#include "automentes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <future>

#include "core/archiv.h"

namespace {
const QString IdoMinta = QStringLiteral("yyyyMMdd-HHmmss");

QString BiztosNev(const QString &nev) {
    QString s;
    for (const QChar c : nev.trimmed())
        s += (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    return s.isEmpty() ? QStringLiteral("Tallerkert") : s;
}
} // namespace

AutoMentesMod AutoMentesModSzovegbol(const QString &szoveg) {
    const QString s = szoveg.trimmed().toLower();
    if (s == QLatin1String("ki"))
        return AutoMentesMod::Ki;
    if (s == QStringLiteral("minden bezáráskor"))
        return AutoMentesMod::MindenBezaraskor;
    return AutoMentesMod::Naponta;
}

QString AutoMentesModSzoveg(AutoMentesMod mod) {
    switch (mod) {
    case AutoMentesMod::Ki:
        return QStringLiteral("ki");
    case AutoMentesMod::MindenBezaraskor:
        return QStringLiteral("minden bezáráskor");
    case AutoMentesMod::Naponta:
        break;
    }
    return QStringLiteral("naponta");
}

QString AutoArchivNev(const QString &adatbazisNev, const QDateTime &ido) {
    return BiztosNev(adatbazisNev) + QStringLiteral("-auto-") + ido.toString(IdoMinta) + QStringLiteral(".zip");
}

QList<AutoArchiv> AutoArchivok(const QString &mappa, const QString &adatbazisNev) {
    const QString elotag = BiztosNev(adatbazisNev) + QStringLiteral("-auto-");
    static const QRegularExpression minta(QStringLiteral("^(\\d{8}-\\d{6})\\.zip$"));
    QList<AutoArchiv> l;
    const QFileInfoList fajlok = QDir(mappa).entryInfoList({elotag + QStringLiteral("*.zip")}, QDir::Files);
    for (const QFileInfo &f : fajlok) {
        const QString nev = f.fileName();
        if (!nev.startsWith(elotag))
            continue;
        const QRegularExpressionMatch m = minta.match(nev.mid(elotag.size()));
        if (!m.hasMatch())
            continue;
        const QDateTime ido = QDateTime::fromString(m.captured(1), IdoMinta);
        if (ido.isValid())
            l.append({f.absoluteFilePath(), ido, f.size()});
    }
    std::sort(l.begin(), l.end(), [](const AutoArchiv &a, const AutoArchiv &b) { return a.ido > b.ido; });
    return l;
}

bool AutoMentesEsedekes(AutoMentesMod mod, const QList<AutoArchiv> &meglevok, const QDateTime &most) {
    switch (mod) {
    case AutoMentesMod::Ki:
        return false;
    case AutoMentesMod::MindenBezaraskor:
        return true;
    case AutoMentesMod::Naponta:
        break;
    }
    return meglevok.isEmpty() || meglevok.first().ido.date() != most.date();
}

AutoMentesEredmeny AutoMentes(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                              AutoMentesMod mod, int megtart, const QDateTime &most, const QString &jelszo) {
    AutoMentesEredmeny e;
    const QList<AutoArchiv> regiek = AutoArchivok(celMappa, adatbazisNev);
    if (!AutoMentesEsedekes(mod, regiek, most))
        return e;
    if (!QDir().mkpath(celMappa)) {
        e.hiba = QStringLiteral("A mentési mappa nem hozható létre: ") + celMappa;
        return e;
    }
    QDateTime ido = most;
    e.fajl = QDir(celMappa).filePath(AutoArchivNev(adatbazisNev, ido));
    while (QFileInfo::exists(e.fajl)) { // two closes within one second
        ido = ido.addSecs(1);
        e.fajl = QDir(celMappa).filePath(AutoArchivNev(adatbazisNev, ido));
    }
    if (!AdatbazisArchival(adatMappa, e.fajl, &e.hiba, jelszo)) {
        e.fajl.clear();
        return e;
    }
    e.mentve = true;
    const QList<AutoArchiv> mind = AutoArchivok(celMappa, adatbazisNev);
    for (qsizetype i = std::max(megtart, 1); i < mind.size(); ++i)
        if (QFile::remove(mind[i].fajl))
            e.toroltek << mind[i].fajl;
    return e;
}

namespace {
std::future<AutoMentesEredmeny> &Hatter() {
    static std::future<AutoMentesEredmeny> f;
    return f;
}
} // namespace

void AutoMentesHatterben(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                         AutoMentesMod mod, int megtart, const QDateTime &most, const QString &jelszo) {
    AutoMentesVar(); // one at a time
    Hatter() = std::async(std::launch::async, [=] {
        return AutoMentes(adatMappa, adatbazisNev, celMappa, mod, megtart, most, jelszo);
    });
}

std::optional<AutoMentesEredmeny> AutoMentesVar() {
    if (!Hatter().valid())
        return std::nullopt;
    return Hatter().get();
}
