#pragma once
// The maintenance tool's two operations on a data folder, without a window: the version upgrade and
// the index rebuild. A PostgreSQL connection URI may stand for the folder (updszerver.h). Each holds the
// database exclusively for its whole run (a folder the application has open is refused), copies the database
// file beside itself before the first write, and does all of its work in one transaction: it completes, or
// the database stays exactly as it was.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

struct UpdEredmeny {
    bool ok = false;
    bool valtozott = false; // the database was written
    QString uzenet;         // the completion message, or what went wrong and at which step
    QStringList naplo;      // what was done, one line each
    QString mentes;         // the backup copy made before the work; empty when none was made
};

// lepes counts from 1 up to osszes; szoveg is the status line of the step.
using UpdHaladas = std::function<void(int lepes, int osszes, const QString &szoveg)>;

// Creates the missing tables and adds the missing fields with their start values for the rows already
// there; nothing is removed or renamed. A current folder is not written at all.
// `jelszo`: a server book's password instead of ~/.pgpass (nothing for a folder).
UpdEredmeny Verziovaltas(const QString &mappa, const UpdHaladas &haladas = {},
                         const QString &jelszo = QString());

// Drops every secondary index of the data tables and creates the layout's indexes (and the program's
// own extra indexes) again, then REINDEX and ANALYZE. The primary keys stay.
UpdEredmeny IndexUjraepites(const QString &mappa, const UpdHaladas &haladas = {},
                            const QString &jelszo = QString());

// The message of an operation for the user: its outcome, what it did, and where the backup copy is.
QString UpdJelentes(const UpdEredmeny &e);

// The folder as typed, without one trailing separator.
QString UpdMunkaMappa(const QString &beirt);

// Path of the backup copy made on the given day: tallerkert.sqlite.bak-yyyyMMdd beside the database,
// with "-2", "-3", ... appended when that name is taken, so an earlier copy is never overwritten.
QString BiztonsagiMentesUtvonal(const QString &mappa, const QDate &nap);
// Keeps only the newest `marad` safety copies (tallerkert.sqlite.bak-*) in the data folder. Each copy is
// readable by its owner only and is left out of the program's backups.
void BiztonsagiMentesekRitkit(const QString &mappa, int marad = 3);
