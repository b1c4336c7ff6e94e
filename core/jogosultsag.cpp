#include "jogosultsag.h"

#include "shared/uzenet.h"

const QString NincsJogosultsag = QStringLiteral("Nincs jogosultság a művelethez.");

bool VanJog(const QList<bool Jogok::*> &kell) {
    for (bool Jogok::*j : kell)
        if (!(Beall().jogok.*j))
            return false;
    return true;
}

bool JogEllenoriz(const QList<bool Jogok::*> &kell, QWidget *szulo) {
    if (VanJog(kell))
        return true;
    HibaUzenet(NincsJogosultsag, szulo);
    return false;
}
