#pragma once
// The rights check of the logged-in user, and the one table of which command needs which right: every
// command and window asks here before an action that needs a right.
#include <QList>
#include <QString>

#include "core/beall.h"

class QWidget;

// True when the logged-in user has every right listed (e.g. {&Jogok::torzsszerkeszt}). The
// "Rendszergazda (teljes jog)" flag stands for all four rights, also in rows that have only it.
bool VanJog(const QList<bool Jogok::*> &kell);

// The same, but a missing right shows "Nincs jogosultság a művelethez." and returns false.
bool JogEllenoriz(const QList<bool Jogok::*> &kell, QWidget *szulo = nullptr);

extern const QString NincsJogosultsag; // "Nincs jogosultság a művelethez."

// A command and the rights it needs. The main window's commands go by their action name ("aUj"), a
// window's own commands by the window's name, a full stop and the action's name
// ("frm_TorzsKassza.aUj"), as they are recorded as the last action.
struct ParancsJog {
    QString parancs;
    QList<bool Jogok::*> jogok;
};
// The whole table, in the order of the menus.
const QList<ParancsJog> &JogTabla();
// The rights the command needs; empty for a command that is not in the table (it needs none).
QList<bool Jogok::*> ParancsJogai(const QString &parancs);
// JogEllenoriz with the command's rights from the table.
bool ParancsEngedett(const QString &parancs, QWidget *szulo = nullptr);
