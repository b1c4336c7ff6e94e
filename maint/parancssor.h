#pragma once
// The maintenance tool's command line, for scripts and tests:
//   Tallerkert_Upd --upgrade DIR    version upgrade of the data folder DIR
//   Tallerkert_Upd --reindex DIR    index rebuild of the data folder DIR (DIR may be a postgresql:// URI)
//   Tallerkert_Upd --copy SRC DST   a book (folder or postgresql:// URI) copied into an empty server
//                                   database or a new folder, in one transaction
// Both work without a window, print what they did, and return 0 on success, 1 on failure,
// 2 when the command line is not understood.
#include <QStringList>

class QTextStream;

// True when the arguments (without the program's name) ask for work without a window: the first one starts
// with "--". Any other argument that the windowing system does not take is refused by UpdParancssor, so
// a script never hangs on a window.
bool UpdParancssorE(const QStringList &argumentumok);

// Runs the command; ki receives the report, hiba the failures and the usage text.
int UpdParancssor(const QStringList &argumentumok, QTextStream &ki, QTextStream &hiba);
