/*
 * Automatic backups of a book into zip archives named by the book, a short hash of its location
 * and a timestamp. AutoMentes lists the existing archives, decides from the mode whether a new one
 * is due, writes it and removes the oldest beyond the keep count. AutoMentesHatterben runs
 * AutoMentes on a worker thread, and AutoMentesVar waits for and collects its result. The archive
 * password comes from the key store, or is asked once per run and then stored.
 */
#include "automentes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <future>

#include "core/archiv.h"
#include "core/kulcstarto/kulcstarto.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"

namespace {
const QString IdoMinta = QStringLiteral("yyyyMMdd-HHmmss");

// Control characters and the characters Windows forbids in file names become underscores. An empty
// name becomes "Tallerkert".
QString BiztosNev(const QString &nev) {
    QString s;
    for (const QChar c : nev.trimmed())
        s += (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    return s.isEmpty() ? QStringLiteral("Tallerkert") : s;
}
} // namespace

AutoMentesMod AutoMentesModSzovegbol(const QString &szoveg) {
    // Only "ki" and "minden bezáráskor" are recognised, ignoring case. Any other text, including
    // an empty one, means daily.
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

// Gives the first 8 hex digits of the SHA-256 of the book's location. A server address is hashed
// without its password and without a password query item, so a changed password keeps the same id.
// A folder is hashed by its clean absolute path.
QString KonyvAzonosito(const QString &adatMappa) {
    QString hely;
    if (SzerverCim(adatMappa)) {
        // Where the book is, without any password the address may carry.
        QUrl u(adatMappa.trimmed());
        u.setPassword(QString());
        QUrlQuery q(u);
        q.removeAllQueryItems(QStringLiteral("password"));
        u.setQuery(q);
        hely = u.toString(QUrl::FullyEncoded);
    } else {
        hely = QDir::cleanPath(QFileInfo(adatMappa).absoluteFilePath());
    }
    return QString::fromLatin1(QCryptographicHash::hash(hely.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

namespace {
QString Elotag(const QString &adatbazisNev, const QString &adatMappa) {
    return BiztosNev(adatbazisNev) + QLatin1Char('-') + KonyvAzonosito(adatMappa) + QStringLiteral("-auto-");
}
} // namespace

QString AutoArchivNev(const QString &adatbazisNev, const QString &adatMappa, const QDateTime &ido) {
    return Elotag(adatbazisNev, adatMappa) + ido.toString(IdoMinta) + QStringLiteral(".zip");
}

// Only files with this book's exact prefix followed by exactly a timestamp and ".zip" count, and
// names with an invalid time are skipped. The list is sorted newest first.
QList<AutoArchiv> AutoArchivok(const QString &mappa, const QString &adatbazisNev, const QString &adatMappa) {
    const QString elotag = Elotag(adatbazisNev, adatMappa);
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
    // In daily mode a backup is due when there is no archive yet, or when the newest one is from
    // another calendar day than most. This relies on the newest-first order.
    return meglevok.isEmpty() || meglevok.first().ido.date() != most.date();
}

AutoMentesEredmeny AutoMentes(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                              AutoMentesMod mod, int megtart, const QDateTime &most, const QString &jelszo,
                              const QString &archivJelszo) {
    AutoMentesEredmeny e;
    const QList<AutoArchiv> regiek = AutoArchivok(celMappa, adatbazisNev, adatMappa);
    if (!AutoMentesEsedekes(mod, regiek, most))
        return e;
    if (!PrivatMappa(celMappa)) {
        e.hiba = QStringLiteral("A mentési mappa nem hozható létre: ") + QDir::toNativeSeparators(celMappa);
        return e;
    }
    QDateTime ido = most;
    e.fajl = QDir(celMappa).filePath(AutoArchivNev(adatbazisNev, adatMappa, ido));
    // When the name is taken, the time moves forward one second at a time until a free name is
    // found.
    while (QFileInfo::exists(e.fajl)) { // two closes within one second
        ido = ido.addSecs(1);
        e.fajl = QDir(celMappa).filePath(AutoArchivNev(adatbazisNev, adatMappa, ido));
    }
    // On failure the path is cleared so that no file is reported. The error text is whatever
    // AdatbazisArchival set.
    if (!AdatbazisArchival(adatMappa, e.fajl, &e.hiba, jelszo, archivJelszo)) {
        e.fajl.clear();
        return e;
    }
    e.mentve = true;
    const QList<AutoArchiv> mind = AutoArchivok(celMappa, adatbazisNev, adatMappa);
    // At least one archive is kept even when megtart is 0 or negative: with megtart 3 and 5
    // archives, the two oldest are removed. Only files actually removed are reported.
    for (qsizetype i = std::max(megtart, 1); i < mind.size(); ++i)
        if (QFile::remove(mind[i].fajl))
            e.toroltek << mind[i].fajl;
    return e;
}

namespace {
// Holds the single pending background job, shared by AutoMentesHatterben and AutoMentesVar.
std::future<AutoMentesEredmeny> &Hatter() {
    static std::future<AutoMentesEredmeny> f;
    return f;
}
} // namespace

void AutoMentesHatterben(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                         AutoMentesMod mod, int megtart, const QDateTime &most, const QString &jelszo,
                         const QString &archivJelszo) {
    // The previous job's result is collected here and discarded.
    AutoMentesVar(); // one at a time
    // The arguments are captured by value, because the caller's references need not outlive the
    // thread.
    Hatter() = std::async(std::launch::async, [=] {
        return AutoMentes(adatMappa, adatbazisNev, celMappa, mod, megtart, most, jelszo, archivJelszo);
    });
}

// Blocks until the job ends. get() leaves the future invalid, so a second call returns nullopt.
std::optional<AutoMentesEredmeny> AutoMentesVar() {
    if (!Hatter().valid())
        return std::nullopt;
    return Hatter().get();
}

bool AutoMentesTitkos() {
    return IniOlvasLogikai(QStringLiteral("Defaults"), QStringLiteral("AutoTitkos"), false);
}

void AutoMentesTitkosBeallit(bool titkos) {
    IniIrLogikai(QStringLiteral("Defaults"), QStringLiteral("AutoTitkos"), titkos);
}

AutoJelszoTar &AutoJelszoTarolo() {
    // The key store is reached through function pointers, which are set to the keychain functions
    // here.
    static AutoJelszoTar t{&KulcstartoOlvas, &KulcstartoIr};
    return t;
}

QString AutoJelszoKulcs(const QString &adatMappa) {
    return QStringLiteral("TallerKert-") + KonyvAzonosito(adatMappa);
}

// Tries the stored password first, then one given earlier in this run, and then asks. Asking
// happens only once per book per run, even if the user cancelled. A new answer is kept in memory
// and also written to the store.
QString AutoMentesJelszo(const QString &adatMappa, const std::function<std::optional<QString>()> &kerdez) {
    // Given once in this run: kept in memory only.
    static QHash<QString, QString> futasban;
    static QSet<QString> kerdezve;
    const QString kulcs = AutoJelszoKulcs(adatMappa);
    if (const std::optional<QString> j = AutoJelszoTarolo().olvas(kulcs); j && !j->isEmpty())
        return *j;
    if (futasban.contains(kulcs))
        return futasban.value(kulcs);
    // After one ask, a cancelled or empty answer is not asked again in this run, and the password
    // stays empty.
    if (kerdezve.contains(kulcs) || !kerdez)
        return QString();
    kerdezve.insert(kulcs);
    const std::optional<QString> uj = kerdez();
    if (!uj || uj->isEmpty())
        return QString();
    futasban.insert(kulcs, *uj);
    AutoJelszoTarolo().ir(kulcs, *uj);
    return *uj;
}
