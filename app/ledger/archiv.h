#pragma once
#include <QString>

// Writes every file of the folder (not its subfolders) under its bare name into a new ZIP archive
// at maximum compression; an existing archive of that name is replaced only once the new one is
// complete. False and *hiba on failure.
bool MappaArchival(const QString &mappa, const QString &zipFajl, QString *hiba);
