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
//   back out of it and must pass PRAGMA integrity_check and hold the program's tables;
// - the archive is readable by its owner only.
// False and the reason in *hiba on failure; an existing archive of that name then stays as it was and
// no temporary file is left behind.
// A book on a server (`mappa` a connection URI, `jelszo` its password when ~/.pgpass gives none) is
// archived the same way: its tables are read in one read transaction into an SQLite database in a
// temporary folder, which then goes into the archive as a folder's database, so the archive restores
// into a folder anywhere.
bool AdatbazisArchival(const QString &mappa, const QString &zipFajl, QString *hiba,
                       const QString &jelszo = QString());

// The proposed name of a backup archive taken on the day: "yyyyMMdd.zip".
QString ArchivFajlNev(const QDate &nap);
