#pragma once
// TallerKert's own command-line options, answered before any window or display exists:
//   TallerKert --help | -h       the usage text
//   TallerKert --version | -v    the name and version
// Any other argument goes on to Qt (-platform, -style, ...).
#include <QStringList>

class QTextStream;

// Answers the options above (the arguments without the program's name); returns the exit code, or -1
// when the program starts its window.
int AlkalmazasKapcsolok(const QStringList &argumentumok, QTextStream &ki);

// The same for main(): reads argv and writes to the standard output.
int AlkalmazasKapcsolok(int argc, char *argv[]);
