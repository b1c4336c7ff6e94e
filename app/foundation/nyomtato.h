#pragma once
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QWidget;
class TkLekerdezes;

// Name of the selected printer; empty when it is the first of the system's printers or there is none.
QString AktualisNyomtato();
// "count: current" of a dataset, e.g. "125: 3".
QString RekordPozicio(const TkLekerdezes &adat);

// ---- Printing seam ----------------------------------------------------------------------------
// Every print and preview goes through here, so a test can catch it (and draw the pages into a PDF of
// its own) instead of reaching a real printer or opening the preview window.

struct NyomtatasKeres {
    enum Fajta { Nyomtatas, Elonezet } fajta = Nyomtatas;
    QString nyomtato;   // printer name; empty or unknown: the system's default printer
    QString dokumentum; // document name (the report's title)
    QPageLayout oldal;  // page size, orientation and margins
    // Lays the pages out on the device; may be called more than once (the preview redraws).
    std::function<void(QPagedPaintDevice *)> rajzol;
};

// Returns true when the pages were handed to a printer or the preview was shown.
using NyomtatasKezelo = std::function<bool(const NyomtatasKeres &)>;
void NyomtatasKezeloBeallit(NyomtatasKezelo kezelo); // empty function: the real printer and preview
bool Nyomtatas(const NyomtatasKeres &keres, QWidget *szulo = nullptr);

// The names of the installed printers; a test may replace the list.
QStringList TelepitettNyomtatok();
void TelepitettNyomtatokBeallit(std::function<QStringList()> lista); // empty function: the system's
