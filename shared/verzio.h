#pragma once
// The programs' version and the answer to --version.
#include <QString>

// The version the build gives (for example "22.0.0.167").
QString ProgramVerzio();

// One line for --version: "<program> <version>\n".
QString VerzioSor(const QString &program);
