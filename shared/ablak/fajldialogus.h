#pragma once
// File and folder dialogs go through one seam, so a test can pre-answer them.
#include <QString>
#include <functional>

class QWidget;

struct FajlDialogusAdat {
    enum Fajta { Mentes, Megnyitas, Mappa } fajta;
    QString cim;          // title
    QString mappa;        // folder to open in
    QString fajlNev;      // proposed file name
    QString szuro;        // Qt filter, e.g. "ZIP archívumok (*.zip)"
    QString kiterjesztes; // default suffix without dot
};

// Returns the chosen path, or empty text when cancelled.
using FajlDialogusKezelo = std::function<QString(const FajlDialogusAdat &)>;
void FajlDialogusKezeloBeallit(FajlDialogusKezelo kezelo);
QString FajlDialogus(const FajlDialogusAdat &adat, QWidget *szulo = nullptr);
