#pragma once
// What a restore accepts beside the program's own schema.
#include <QString>
#include <QStringList>

// ProgramAdatbazisa with csakSajat, as a restore and a backup's check apply it: a household's own plain
// tables, views and indexes are allowed and named in *haziElemek ("tábla „jegyzet”"); refused are
// triggers, a view under the name of one of the program's with other content, and a unique index on a
// program table that is not the program's own (it would refuse what the program writes).
bool ProgramAdatbazisaHaziElemekkel(const QString &fajl, QString *hiba, QStringList *haziElemek);
