#pragma once
// The search compares text without letter case and without the accents of the Latin letters; the
// search index holds the fields folded so.
#include <QString>
#include <utility>

// Text as the search compares it: upper case, and the accented letters of the Latin alphabets (Latin-1
// and Latin Extended-A: á, ő, ű, č ...) as their base letters, so "lakber" finds "Lakbér". The SQL
// function TK_HAJT(x) gives the same: on SQLite a function of the program's connections
// (shared/sqlitefuggveny), on a server translate(upper(x), ...) with KeresoHajtasTabla (MotorSql writes
// it so). KeresoFeltetelParam's word test compares the fields and the words folded so.
QString KeresoHajtas(const QString &szoveg);
// The upper-case accented letters and, at the same places, their base letters.
const std::pair<QString, QString> &KeresoHajtasTabla();

// Whether the folder's index table statement (sqlite_master's sql) is the present one, whose index holds
// the fields folded (TK_HAJT); an index of an earlier form is searched without until the upgrade makes
// it anew.
bool KeresoIndexTablaJo(const QString &sql);
// One row when a server book has its search index, valid, over the present form of its function (which
// folds as the search does); none otherwise. PgKeresoIndexSql (shared/sema) makes the function anew and
// drops and makes the index.
QString PgKeresoIndexAllapotSql();
