#pragma once
// The ledger's search through its trigram index: the index names the rows that may match, the search's
// own word test then runs on those rows alone, so the result is the same as without the index.
#include <QSqlDatabase>
#include <QString>
#include <QVariantHash>

#include <optional>
#include <vector>

// The ledger's own text fields the search box's words are tested on (the word test of
// KeresoFeltetelParam). The cash type and the partner tables have fields of the same names, so the
// names are qualified.
extern const QString KeresoSzoMezok;

// The search box's text as a query of the index: one quoted phrase for each word the index can answer,
// joined by AND. A word is left to the word test when it is shorter than three letters or has a
// letter whose case the index may fold otherwise than the search (only the letters of the Latin
// alphabets up to U+017F, digits, blanks and signs are answered). Empty when no word is left.
QString KeresoIndexKerdes(const QString &keresett);

// Whether the index answers every word of the text exactly (and there is at least one): then the rows
// the index names are the search's result, without the word test.
bool KeresoIndexTeljes(const QString &keresett);

// The keys of every ledger row (any cash box) the index names for the text, in ascending order; nullopt
// when the index is missing or cannot answer any word. The rows not yet moved into the index are
// tested by the word test instead, so with KeresoIndexTeljes the keys are the search's result.
std::optional<std::vector<qint64>> KeresoIndexSorok(const QSqlDatabase &db, const QString &keresett);

// Moves the index's pending rows into it (KeresoIndexAtvezetSql) when there are KeresoVaroKorlat of
// them, or with `mind` when there is any; inside the caller's transaction. Nothing on a server or a
// folder without the pending table. False (and *hiba) when a statement fails.
bool KeresoIndexAtvezet(const QSqlDatabase &db, bool mind = false, QString *hiba = nullptr);

// Whether the database has the index, its pending table and their triggers, exactly as the program
// makes them.
bool KeresoIndexVan(const QSqlDatabase &db);

// The condition that narrows the ledger to the rows the index names and the rows not yet moved into
// it (the caller's word test must follow), " AND (...)" with the parameter
// ":keresoindex" put into *parameterek; empty when the index is missing or cannot answer the text.
// With `kassza` the index names only that cash box's rows (the caller's condition must keep to it).
// On a server book the condition names the server's trigram index (PgKeresoIndexSql) for every word of
// three letters or more, with the parameters ":keresoindexN"; the box is left to the caller's condition.
QString KeresoIndexFeltetel(const QSqlDatabase &db, const QString &keresett, QVariantHash *parameterek,
                            int kassza = 0);
