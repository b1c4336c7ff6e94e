#pragma once
// TallerKert's own command-line options, answered before any window or display exists:
//   TallerKert --help | -h       the usage text
//   TallerKert --version | -v    the name and version
// The commands that run without a window (--import ...) are left to main(); Qt's own options
// (-platform, -style, ...) go on to Qt. Anything else is refused: the usage text on the error output and
// exit code 2.
#include <QStringList>

class QTextStream;

// Answers the options above (the arguments without the program's name); returns the exit code, or -1
// when the program goes on (its window, or a command without a window). The usage after a refused
// argument goes to `hiba` (null: to `ki`).
int AlkalmazasKapcsolok(const QStringList &argumentumok, QTextStream &ki, QTextStream *hiba = nullptr);

// The same for main(): reads argv and writes to the standard output and error.
int AlkalmazasKapcsolok(int argc, char *argv[]);

// The usage text: one line per option.
QString AlkalmazasHasznalat();
