#pragma once
// Backup of a book (a data folder, or a server book as its SQLite snapshot) into a ZIP archive.
#include <QDate>
#include <QString>

// Backs up the data folder `mappa` into the ZIP archive `zipFajl`. Other connections to the database,
// this program's own or another running copy's, may stay open and keep writing meanwhile:
// - the database is copied as one consistent snapshot taken with SQLite's own means (VACUUM INTO, in
//   one read transaction), so the archive holds exactly the transactions committed before it began;
// - the snapshot goes in under the database's own name with no "-wal" or "-shm" beside it, together
//   with the folder's other files (not its subfolders), at maximum compression;
// - the archive is written under a temporary name; before it replaces `zipFajl` its database is read
//   back out of it and must pass PRAGMA integrity_check and the check a restore applies;
// - the archive, and every work file on the way (hidden, beside it, ".<name>.<pid>.tkmentes-<part>"), is
//   readable by its owner only.
// False and the reason in *hiba on failure; an existing archive of that name then stays as it was and
// no temporary file is left behind (a process killed half-way leaves them to ArchivMaradekTorol).
// A book on a server (`mappa` a connection URI, `jelszo` its password when ~/.pgpass gives none) is
// archived the same way: its tables are read in one read transaction into an SQLite database in a
// temporary folder, which then goes into the archive as a folder's database, so the archive restores
// into a folder anywhere.
// With `archivJelszo` every member of the archive is encrypted with it (AES-256), and the check reads it
// back with that password.
bool AdatbazisArchival(const QString &mappa, const QString &zipFajl, QString *hiba,
                       const QString &jelszo = QString(), const QString &archivJelszo = QString());

// True when a member of the archive is encrypted (a restore then needs its password).
bool ArchivTitkositott(const QString &zipFajl);

// Removes from the folder what backups killed half-way left there (their work files, the partial
// snapshot); a backup still under way in another running process keeps its files. The number removed.
int ArchivMaradekTorol(const QString &mappa);

// Makes the folder with whatever is missing above it, each folder made readable by its owner only (0700);
// true when the folder is there.
bool PrivatMappa(const QString &mappa);

// The proposed name of a backup archive taken on the day: "yyyyMMdd.zip".
QString ArchivFajlNev(const QDate &nap);
