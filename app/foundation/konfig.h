#pragma once
// The application's settings record and the reading and writing of the configuration file.
#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/beall.h"
#include "shared/ablak/adatbazisnyit.h"


// Chooses the database: names, entries -> position or -1. The default is the choice dialog.
using AdatbazisValaszto = std::function<int(const QStringList &nevek, const QStringList &bejegyzesek)>;

// Reads and migrates the configuration, writes the defaults at the first start (and then creates the
// two starter data folders when they do not exist), lets the user choose the database and fills Beall().
// False when the choice was cancelled.
bool KonfigBetolt(const AdatbazisValaszto &valaszto = {}, const QDate &ma = QDate());

// A restore in progress is noted in the configuration file (its work folder, and the data folder it
// created, if any); a start after a restore that never finished removes what it left behind.
inline const QString VisszaallitasSzekcio = QStringLiteral("Visszaallitas");
void VisszaallitasKezdete(const QString &munka, const QString &ujMappa);
void VisszaallitasVege();
void VisszaallitasMaradekTorol();

// Writes the settings that the running application keeps in memory. geometria: the main window's bounds.
void KonfigMent(const QRect &geometria);

// AdatbazisBejegyzesek() (the entries of the database list) is shared with the maintenance tool.
// The current cash box remembered for a data folder; `alap` when none is. A database is still opened
// only on a cash box it has (KasszaMegnyitashoz).
int MappaKasszaOlvas(const QString &mappa, int alap);
void MappaKasszaIr(const QString &mappa, int kassza);

// The automatic backup of the open book as the settings say, on a thread of its own (the main window
// calls it once its book is closed); the program waits for it with AutoMentesBefejez() before it exits,
// which keeps a failure for the next start: AutoMentesElozoHiba() gives its message once.
// `jelszo`: the password the open server book was opened with (none for a folder or ~/.pgpass).
void AutoMentesInditas(const QString &jelszo = QString());
void AutoMentesBefejez();
QString AutoMentesElozoHiba();
