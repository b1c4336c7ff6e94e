#pragma once
// Automatic backups: a verified archive of the open book when the program closes or another book is
// opened, named "<database name>-auto-<yyyyMMdd-HHmmss>.zip" in the backup folder, with only the newest
// few kept. Archives taken by hand never match the name and are never deleted.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class AutoMentesMod { Naponta, MindenBezaraskor, Ki };

// The setting's text ("naponta", "minden bezáráskor", "ki") and back; anything else reads as daily.
AutoMentesMod AutoMentesModSzovegbol(const QString &szoveg);
QString AutoMentesModSzoveg(AutoMentesMod mod);

inline constexpr int AutoMentesAlapMegtart = 10;

// The archive's file name for the book at the time. Characters a file name cannot hold become "_".
QString AutoArchivNev(const QString &adatbazisNev, const QDateTime &ido);

struct AutoArchiv {
    QString fajl; // whole path
    QDateTime ido;
    qint64 meret = 0;
};

// The book's automatic archives in the folder, newest first.
QList<AutoArchiv> AutoArchivok(const QString &mappa, const QString &adatbazisNev);

// Whether an archive is due: never when off, always at every close, once per calendar day when daily.
bool AutoMentesEsedekes(AutoMentesMod mod, const QList<AutoArchiv> &meglevok, const QDateTime &most);

struct AutoMentesEredmeny {
    bool mentve = false;  // a new archive is in place and verified
    QString fajl;         // its path
    QString hiba;         // why the backup failed (empty: success or nothing was due)
    QStringList toroltek; // older automatic archives removed after the new one was verified
};

// Takes the archive of the book (a data folder, or a server's URI with `jelszo` when ~/.pgpass gives no
// password) when due, then keeps the newest `megtart` automatic archives of the book. A failed archive
// deletes nothing. Runs on any thread: it opens its own connection.
AutoMentesEredmeny AutoMentes(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                              AutoMentesMod mod, int megtart, const QDateTime &most,
                              const QString &jelszo = QString());

// The same on a thread of its own, so a closing window is not held up; AutoMentesVar() waits for it
// (the program calls it before it exits) and gives its result, none when no backup was started.
void AutoMentesHatterben(const QString &adatMappa, const QString &adatbazisNev, const QString &celMappa,
                         AutoMentesMod mod, int megtart, const QDateTime &most,
                         const QString &jelszo = QString());
std::optional<AutoMentesEredmeny> AutoMentesVar();
