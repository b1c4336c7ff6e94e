#pragma once
// Opening a data folder's database, and creating a new, complete data folder.
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Path of the database file inside a data folder.
QString AdatbazisFajl(const QString &mappa);

// "A mappában lévő adatbázis nem a program adatbázisa."
extern const QString NemProgramAdatbazisa;

// "Az adatbázist most egy másik program ... zárolja.": the file is locked by another program.
extern const QString AdatbazisZarolva;

// Reads (only reads) the database file: true when it is an SQLite database holding every table of the
// program and no trigger (a trigger would change what the program writes). With csakSajat (a restore, and
// a backup before it is done) nothing either that stands in for the program's own or changes what its
// tables take (ProgramAdatbazisaHaziElemekkel). Otherwise false and the reason in *hiba, naming what is
// foreign; a locked or unreadable file gets a message of its own. The file is left as it was.
bool ProgramAdatbazisa(const QString &fajl, QString *hiba, bool csakSajat = false);

// True when the folder lies on a network share (NFS, SMB/CIFS and the like), where SQLite's WAL
// journal, which needs memory shared on one computer, is not safe.
bool HalozatiMappa(const QString &mappa);
// Test seam: decides HalozatiMappa instead of the file system; an empty function restores it.
void HalozatiMappaFelulir(std::function<bool(const QString &)> dontes);

// Opens the data folder's database under the given connection name: WAL journal with FULL
// synchronous commits, secure_delete on, the Unicode functions and the Hungarian collation registered.
// A folder on a network share gets the rollback journal instead of WAL, and the user is told once that
// only one computer may write at a time. A file that is not the program's database is refused before
// anything in it changes.
// Returns an invalid (closed) database and sets *hiba when the folder or its database cannot be opened.
QSqlDatabase AdatbazisMegnyit(const QString &mappa, const QString &kapcsolat, QString *hiba);
void AdatbazisBezar(const QString &kapcsolat);
// Adds the fields of KesobbiMezok that the open book (a folder or a server book) lacks, empty; a book
// that cannot be written goes without them (its templates then have no schedule).
void KesobbiMezokPotol(const QSqlDatabase &db);

// Creates the folder (when missing) and a new database in it with every table, index and view,
// one row in kassza ("Tállérkert", key 1) and one row in beallit (vanbelep "N").
// Fails without touching anything when the folder already holds a database. A folder it creates is
// readable by its owner only (0700), and so is the database file (0600).
bool AdatMappaLetrehoz(const QString &mappa, QString *hiba);

// Runs statements in one transaction on the connection; false and *hiba on the first failure (rolled back).
bool SqlTranzakcio(const QSqlDatabase &db, const QStringList &utasitasok, QString *hiba);
