#pragma once
// The rights check of the logged-in user: the one routine every command and window asks before an
// action that needs a right.
#include <QList>

#include "core/beall.h"

class QWidget;

// True when the logged-in user has every right listed (e.g. {&Jogok::torzsszerkeszt}).
bool VanJog(const QList<bool Jogok::*> &kell);

// The same, but a missing right shows "Nincs jogosultság a művelethez." and returns false.
bool JogEllenoriz(const QList<bool Jogok::*> &kell, QWidget *szulo = nullptr);

extern const QString NincsJogosultsag; // "Nincs jogosultság a művelethez."
