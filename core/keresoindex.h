#pragma once
// The ledger's search through its trigram index: the index names the rows that may match, the search's
// own word test then runs on those rows alone, so the result is the same as without the index.
#include <QSqlDatabase>
#include <QString>
#include <QVariantHash>

#include <optional>
#include <vector>

// The search box's text as a query of the index: one quoted phrase for each word the index can answer,
// joined by AND. A word is left to the word test when it is shorter than three letters or has a
// letter whose case the index may fold otherwise than the search (only the letters of the Latin
// alphabets up to U+017F, digits, blanks and signs are answered). Empty when no word is left.
QString KeresoIndexKerdes(const QString &keresett);

// Whether the index answers every word of the text exactly (and there is at least one): then the rows
// the index names are the search's result, without the word test.
bool KeresoIndexTeljes(const QString &keresett);

// The keys of every ledger row (any cash box) the index names for the text, in ascending order; nullopt
// when the index is missing or cannot answer any word.
std::optional<std::vector<qint64>> KeresoIndexSorok(const QSqlDatabase &db, const QString &keresett);

// Whether the database has the index and all three of its triggers, exactly as the program makes them.
bool KeresoIndexVan(const QSqlDatabase &db);

// The condition that narrows the ledger to the rows the index names, " AND (...)" with the parameter
// ":keresoindex" put into *parameterek; empty when the index is missing or cannot answer the text.
// With `kassza` the index names only that cash box's rows (the caller's condition must keep to it).
// On a server book the condition names the server's trigram index (PgKeresoIndexSql) for every word of
// three letters or more, with the parameters ":keresoindexN"; the box is left to the caller's condition.
QString KeresoIndexFeltetel(const QSqlDatabase &db, const QString &keresett, QVariantHash *parameterek,
                            int kassza = 0);
