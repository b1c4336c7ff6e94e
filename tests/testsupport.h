#pragma once
// Test fixture helpers: a temporary home and working folder, pre-answered message boxes.
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "shared/uzenet.h"

// Points HOME, XDG_* and the working folder at a fresh temporary folder and calls MappakInit,
// so nothing touches the user's real configuration. Message boxes are recorded and answered
// with `valasz` (Yes/OK = true). Restores the real message boxes when destroyed.
class TesztKornyezet {
public:
    TesztKornyezet();
    ~TesztKornyezet();
    QString Gyoker() const;       // the temporary folder
    QString ProgramMappa() const; // a fake program folder inside it
    QList<UzenetAdat> uzenetek;   // message boxes shown, in order
    QList<bool> valaszok;         // answers given to the next boxes (front first); empty: `valasz`
    bool valasz = true;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
