#pragma once
// The maintenance tool's two operations on a book on a PostgreSQL server (named by a connection URI):
// the upgrade adds what an older server layout lacks (tables, fields, views, indexes, the ledger's
// notifying trigger), the index rebuild makes the layout's indexes anew, then REINDEX and ANALYZE. Each
// runs in one transaction of the server: it completes, or the book stays exactly as it was (the server's
// own rollback takes the place of the folder's safety copy).
#include "updmunka.h"

UpdEredmeny SzerverVerziovaltas(const QString &uri, const UpdHaladas &haladas);
UpdEredmeny SzerverIndexUjraepites(const QString &uri, const UpdHaladas &haladas);
