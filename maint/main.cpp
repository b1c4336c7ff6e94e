/*
 * Starts the maintenance tool either as a console command or as a window. When UpdParancssorE
 * accepts the arguments, a QCoreApplication runs the command with no window system at all.
 * Otherwise a QApplication is created first, which removes its own windowing options. Any
 * arguments it leaves over go to UpdParancssor, which answers them with the usage text and exit
 * code 2. Only when nothing is left over is the main dialog shown.
 */
#include <QApplication>
#include <QIcon>
#include <QTextStream>
#include <cstdio>

#include "maint/parancssor.h"
#include "maint/upd_main.h"
#include "shared/ablak/uzenetablak.h"
#include "shared/kozos.h"
#include "shared/mappak.h"

int main(int argc, char *argv[]) {
    QStringList argumentumok;
    for (int i = 1; i < argc; ++i)
        argumentumok << QString::fromLocal8Bit(argv[i]);
    // Decided on the raw arguments before any application object exists, so a console command
    // never needs a display.
    if (UpdParancssorE(argumentumok)) {
        QCoreApplication app(argc, argv);
        CSzamformatumBeallit();
        QCoreApplication::setApplicationName(QStringLiteral("Tallerkert_Upd"));
        MappakInit();
        QTextStream ki(stdout);
        QTextStream hiba(stderr);
        return UpdParancssor(argumentumok, ki, hiba);
    }
    QApplication app(argc, argv);
    CSzamformatumBeallit(); // Qt took the locale from the desktop; C-library writers need the dot
    QApplication::setApplicationName(QStringLiteral("Tallerkert_Upd"));
    UzenetAblakokBeallit();
    // QApplication::arguments() no longer holds the options Qt itself took (such as -platform), so
    // anything remaining is an argument this tool does not understand.
    if (const QStringList maradek = QApplication::arguments().mid(1); !maradek.isEmpty()) {
        QTextStream ki(stdout);
        QTextStream hiba(stderr);
        return UpdParancssor(maradek, ki, hiba); // not understood: the usage text
    }
    // An empty or bare hicolor theme would find no application icons, so Tango is used instead.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
    QApplication::setDesktopFileName(QStringLiteral("tallerkert-upd"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tallerkert")));
    MappakInit();
    Tfrm_Upd_Main ablak;
    ablak.show();
    return app.exec();
}
