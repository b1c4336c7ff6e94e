#pragma once
// Test fixture helpers: a temporary home and working folder, pre-answered message boxes.
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "shared/uzenet.h"

#include <functional>

class QDialog;
class QSqlDatabase;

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

// Runs the steps on the modal dialog once its event loop is running (call it just before the code
// that opens the dialog). A dialog the steps left open is rejected, so a failed check never hangs.
void Modalban(std::function<void(QDialog *)> lepesek);

// Every field of every row of the table in key order, to see that a failed action changed nothing.
QString TablaLenyomat(const QSqlDatabase &db, const QString &tabla);
