#pragma once
// Unicode-aware SQL functions and the Hungarian collation, registered on every connection the
// programs open. The database file never depends on them: the schema uses none of them.
#include <QString>

struct sqlite3;
class QSqlDatabase;

// Overrides UPPER(x), LOWER(x), LIKE (x LIKE y [ESCAPE z]) with versions that fold the case of
// every letter (accented ones too), and adds the collation "HU": Hungarian alphabetical order,
// ignoring letter case, and TK_HAJT(x), the text as the search compares it (KeresoHajtas in
// shared/kozos). Returns false when a registration failed.
bool SqliteFuggvenyekRegisztral(sqlite3 *db);
bool SqliteFuggvenyekRegisztral(const QSqlDatabase &db);

// The same Hungarian order for in-memory sorting: <0, 0, >0.
int MagyarOsszehasonlit(const QString &a, const QString &b);
