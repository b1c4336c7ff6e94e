#include <QIcon>

#include "app/foundation/hibakezelo.h"
#include "app/ledger/main.h"
#include "shared/mappak.h"

int main(int argc, char *argv[]) {
    TkAlkalmazas app(argc, argv);
    TkAlkalmazas::setApplicationName(QStringLiteral("TállérKert"));
    TkAlkalmazas::setApplicationDisplayName(QStringLiteral("TállérKert"));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
    MappakInit();
    TkAlkalmazas::setWindowIcon(QIcon(LogoKep(64)));
    Tfrm_Main ablak;
    if (!ablak.IndulasiHiba())
        ablak.show();
    else
        return 0; // the failure was reported while the window was created
    return app.exec();
}
