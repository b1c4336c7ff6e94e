#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/foundation/hibakezelo.h"
#include "app/foundation/konfig.h"
#include "app/foundation/logo.h"
#include "app/mainwindow/main.h"
#include "shared/mappak.h"

int main(int argc, char *argv[]) {
    TkAlkalmazas app(argc, argv);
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
    TkAlkalmazas::setWindowIcon(QIcon(LogoKep(64)));
    Tfrm_Main ablak;
    if (!ablak.IndulasiHiba())
        ablak.show();
    else
        return 0; // the failure was reported while the window was created
    const int eredmeny = app.exec();
    AutoMentesBefejez(); // the automatic backup started at closing
    return eredmeny;
}
