#pragma once
// "Átvétel más programból…" and "Export QIF…": the file and folder choice and the questions; the
// reading, writing and proving are core's (core/atvetel.h).
#include <QSqlDatabase>

#include "app/admin/adatbazisok.h"

class QWidget;

// Takes over another program's book into a new data folder and adds it to the database list; the entry
// to open when the user asks for it, else an empty one.
AdatbazisBejegyzes AtvetelMasProgrambol(QWidget *szulo = nullptr);

// Writes the current cash box, or every box, into a QIF file the user names.
void QifExportAblak(const QSqlDatabase &db, int aktualisKassza, QWidget *szulo = nullptr);
