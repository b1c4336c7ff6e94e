#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

#include "app/foundation/hibakezelo.h"
#include "app/foundation/konfig.h"
#include "app/foundation/logo.h"
#include "app/help/kapcsolok.h"
#include "app/mainwindow/main.h"
#include "core/atvetel.h"
#include "core/bankimport.h"
#include "shared/kozos.h"
#include "shared/mappak.h"

int main(int argc, char *argv[]) {
    if (const int kod = AlkalmazasKapcsolok(argc, argv); kod >= 0)
        return kod; // --help, --version: no display needed
    {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        if (ParancssoriImportKell(a)) {
            // A bank statement imported without a window (and without a display).
            QCoreApplication app(argc, argv);
            QTextStream ki(stdout), hiba(stderr);
            return ParancssoriImport(a, ki, hiba);
        }
        if (ParancssoriAtvetelKell(a)) {
            // Another program's book taken over into a new data folder, without a window.
            QCoreApplication app(argc, argv);
            QTextStream ki(stdout), hiba(stderr);
            return ParancssoriAtvetel(a, ki, hiba);
        }
    }
    TkAlkalmazas app(argc, argv);
    CSzamformatumBeallit(); // Qt took the locale from the desktop; C-library writers need the dot
    TkAlkalmazas::setApplicationName(QStringLiteral("TállérKert"));
    // No display name: Qt would append it to every window caption.
    // Qt's own dialogs, edit menus and buttons in Hungarian.
    QTranslator qtForditas;
    if (qtForditas.load(QLocale(QLocale::Hungarian, QLocale::Hungary), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        TkAlkalmazas::installTranslator(&qtForditas);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
    MappakInit();
    TkAlkalmazas::setDesktopFileName(QStringLiteral("tallerkert"));
    TkAlkalmazas::setWindowIcon(QIcon::fromTheme(QStringLiteral("tallerkert"), QIcon(LogoKep(64))));
    Tfrm_Main ablak;
    if (!ablak.IndulasiHiba())
        ablak.show();
    else
        return 0; // the failure was reported while the window was created
    const int eredmeny = app.exec();
    AutoMentesBefejez(); // the automatic backup started at closing
    return eredmeny;
}
