#pragma once
#include <QString>

class TkLekerdezes;

// Name of the selected printer; empty when it is the first of the system's printers or there is none.
QString AktualisNyomtato();
// "count: current" of a dataset, e.g. "125: 3".
QString RekordPozicio(const TkLekerdezes &adat);
