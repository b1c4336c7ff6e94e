#pragma once
// The maintenance tool's two operations on a book on a PostgreSQL server (named by a connection URI):
// the upgrade adds what an older server layout lacks (tables, fields, views, indexes, the ledger's
// notifying trigger), the index rebuild makes the layout's indexes anew, then REINDEX and ANALYZE and the
// server's own check of the indexes (amcheck). Before its first step each copies the book into a folder
// of its own (KonyvPillanatkep) among the working folder's safety copies, and a book that cannot be copied
// is not touched; then it runs in one transaction of the server: it completes, or the book stays exactly
// as it was. `jelszo` (may be empty) stands instead of ~/.pgpass, for the copy too.
#include <QDateTime>

#include "updmunka.h"

struct SzerverKonyv;

UpdEredmeny SzerverVerziovaltas(const QString &uri, const UpdHaladas &haladas,
                                const QString &jelszo = QString());
UpdEredmeny SzerverIndexUjraepites(const QString &uri, const UpdHaladas &haladas,
                                   const QString &jelszo = QString());

// Where the safety copies of server books are kept: "Biztonsági másolatok" in the working folder.
QString SzerverMentesekMappa();
// The name a server book's copies go under: its database's name, with only letters, digits, '_', '-'
// and '.' kept (anything else becomes '_').
QString SzerverMentesNev(const SzerverKonyv &k);
// The folder of a copy made at `ido`: "<name>-yyyyMMdd-HHmmss", with "-2", "-3", ... appended when that
// name is taken, so an earlier copy is never overwritten.
QString SzerverMentesUtvonal(const QString &nev, const QDateTime &ido);
// Keeps only the newest `marad` copies of the book of that name.
void SzerverMentesekRitkit(const QString &nev, int marad = 3);
