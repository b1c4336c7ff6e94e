#pragma once
// Window actions that record the last action before they run, and the shell opener.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class QObject;

// The last action started: the window's object name, "." and the action's name (frm_Main.aUj).
QString &UtolsoMuvelet();

// An action named `nev` on the window; when triggered it first records UtolsoMuvelet, then runs `tett`.
QAction *AkcioLetrehoz(QWidget *ablak, const QString &nev, const QString &felirat,
                       const QKeySequence &billentyu = QKeySequence(), std::function<void()> tett = {});

// Hands a URL, a mailto: link or a document path to the desktop to open; returns at once.
// A test can install a handler instead.
void KulsoMegnyit(const QString &cel);
void KulsoMegnyitKezeloBeallit(std::function<void(const QString &)> kezelo);
