// Takes one automatic backup of a book, as the program does when it closes: the automatic backup suite
// runs it as a process of its own and kills it half-way.
// automentes_segito <data folder> <backup folder> <book name>
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

#include "core/automentes.h"

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4)
        return 2;
    const AutoMentesEredmeny e =
        AutoMentes(a[1], a[3], a[2], AutoMentesMod::MindenBezaraskor, 100, QDateTime::currentDateTime());
    std::fputs(qPrintable(e.mentve ? e.fajl : e.hiba), e.mentve ? stdout : stderr);
    return e.mentve ? 0 : 1;
}
