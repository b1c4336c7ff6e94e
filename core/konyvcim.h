#pragma once
// What the main window's title says.
#include <QString>

// "<book name> – TállérKert", so that a restored copy is never taken for the original; without a name
// "TállérKert".
QString FoablakCim(const QString &konyvNev);
