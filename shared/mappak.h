#pragma once
// Folders fixed once at start, before any window: the program folder, the working folder and
// the configuration file's path.
#include <QString>

// programMappa: folder of the executable (empty: QCoreApplication::applicationDirPath()).
// When HordozhatoMappa(programMappa) the installation is portable and that folder is the working
// folder; otherwise the working folder is <generic data location>/Tallerkert.
void MappakInit(const QString &programMappa = QString());

// Portable use: the folder is writable and already holds "Tallerkert.ini" (a file).
bool HordozhatoMappa(const QString &programMappa);

QString ProgramMappa(); // lower case on Windows only (file names are case-sensitive elsewhere)
QString MunkaMappa();
QString IniFajl();        // MunkaMappa + "/Tallerkert.ini"
QString KozosAdatMappa(); // QStandardPaths::GenericDataLocation; empty when unknown
QString DokumentumMappa();

// Joins a folder and a name with the platform's separator.
QString Utvonal(const QString &mappa, const QString &nev);

// Creates the folder the file is to be written into when it is missing (with its parents). Empty on
// success, else the message "A mappa nem hozható létre: <folder>". Every writer of a user's file uses it.
QString FajlMappajaKeszit(const QString &fajl);
