#pragma once
// Automatic backups: a verified archive of the open book when the program closes or another book is
// opened, named "<database name>-<book's identity>-auto-<yyyyMMdd-HHmmss>.zip" in the backup folder, with
// only the newest few kept. The identity comes from where the book is, so two books whose names read
// alike (or map to the same file name) never share or rotate each other's archives. Archives taken by
// hand never match the name and are never deleted.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

enum class AutoMentesMod { Naponta, MindenBezaraskor, Ki };

// The setting's text ("naponta", "minden bezáráskor", "ki") and back; anything else reads as daily.
AutoMentesMod AutoMentesModSzovegbol(const QString &szoveg);
QString AutoMentesModSzoveg(AutoMentesMod mod);

inline constexpr int AutoMentesAlapMegtart = 10;

// Eight hex digits of the book's place (its folder's absolute path, or the server address without a
// password).
QString KonyvAzonosito(const QString &adatMappa);

// The archive's file name for the book (its name and place) at the time. Characters a file name cannot
// hold become "_".
QString AutoArchivNev(const QString &adatbazisNev, const QString &adatMappa, const QDateTime &ido);

struct AutoArchiv {
    QString fajl; // whole path
    QDateTime ido;
    qint64 meret = 0;
};

// The book's automatic archives in the folder, newest first.
QList<AutoArchiv> AutoArchivok(const QString &mappa, const QString &adatbazisNev, const QString &adatMappa);

// Whether an archive is due: never when off, always at every close, once per calendar day when daily.
bool AutoMentesEsedekes(AutoMentesMod mod, const QList<AutoArchiv> &meglevok, const QDateTime &most);

struct AutoMentesEredmeny {
    bool mentve = false;  // a new archive is in place and verified
    QString fajl;         // its path
    QString hiba;         // why the backup failed (empty: success or nothing was due)
    QStringList toroltek; // older automatic archives removed after the new one was verified
};

// Takes the archive of the book (a data folder, or a server's URI with `jelszo` when ~/.pgpass gives no
// password) when due, into the backup folder (made, readable by its owner only, when missing), then keeps the newest `megtart` automatic archives of the book. A failed archive
// deletes nothing. Runs on any thread: it opens its own connection.
// With `archivJelszo` the archive is protected with it (AES-256).
AutoMentesEredmeny AutoMentes(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                              AutoMentesMod mod, int megtart, const QDateTime &most,
                              const QString &jelszo = QString(), const QString &archivJelszo = QString());

// The same on a thread of its own, so a closing window is not held up; AutoMentesVar() waits for it
// (the program calls it before it exits) and gives its result, none when no backup was started.
void AutoMentesHatterben(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                         AutoMentesMod mod, int megtart, const QDateTime &most,
                         const QString &jelszo = QString(), const QString &archivJelszo = QString());
std::optional<AutoMentesEredmeny> AutoMentesVar();

// Whether the automatic backups are protected with a password (the setting "AutoTitkos"; the password
// itself is never in the settings file).
bool AutoMentesTitkos();
void AutoMentesTitkosBeallit(bool titkos);

// Where the password of a book's automatic backups is kept: the desktop keyring (test seam).
struct AutoJelszoTar {
    std::function<std::optional<QString>(const QString &kulcs)> olvas; // none: no password, or no keyring
    std::function<bool(const QString &kulcs, const QString &jelszo)> ir; // false: no keyring
};
AutoJelszoTar &AutoJelszoTarolo();
// The key of the book's password in the keyring.
QString AutoJelszoKulcs(const QString &adatMappa);
// The password of the book's encrypted automatic backups: the keyring's; else the one given earlier in this
// run of the program; else `kerdez` asks it (once a run for a book) and it goes into the keyring when there
// is one. Empty when none is given.
QString AutoMentesJelszo(const QString &adatMappa, const std::function<std::optional<QString>()> &kerdez);
