#include "jogosultsag.h"

#include "shared/uzenet.h"

const QString NincsJogosultsag = QStringLiteral("Nincs jogosultság a művelethez.");

bool VanJog(const QList<bool Jogok::*> &kell) {
    const Jogok &j = Beall().jogok;
    // The administrator's label promises every right.
    if (j.rendszergazda)
        return true;
    for (bool Jogok::*r : kell)
        if (!(j.*r))
            return false;
    return true;
}

bool JogEllenoriz(const QList<bool Jogok::*> &kell, QWidget *szulo) {
    if (VanJog(kell))
        return true;
    HibaUzenet(NincsJogosultsag, szulo);
    return false;
}

const QList<ParancsJog> &JogTabla() {
    using J = Jogok;
    const QList<bool Jogok::*> t{&J::torzsszerkeszt};
    const QList<bool Jogok::*> r{&J::rendszergazda};
    static const QList<ParancsJog> tabla = [&] {
        QList<ParancsJog> l{
            // The ledger's record commands.
            {QStringLiteral("aUj"), t},
            {QStringLiteral("aUjFix"), t},
            {QStringLiteral("aAtvezetes"), {&J::torzsszerkeszt, &J::szerkeszthet}},
            {QStringLiteral("aSzerkeszt"), {&J::torzsszerkeszt, &J::szerkeszthet}},
            {QStringLiteral("aTorol"), {&J::torzsszerkeszt, &J::torolhet}},
            // Master data opened for maintenance.
            {QStringLiteral("aTorzsKasszaTipus"), t},
            {QStringLiteral("aTorzsUgyfel"), t},
            {QStringLiteral("aTorzsFix"), t},
            {QStringLiteral("aKoltsegkeret"), t},
            {QStringLiteral("aBankImport"), t},
            // Administration.
            {QStringLiteral("aTulajdonos"), r},
            {QStringLiteral("aFelhasznalo"), r},
            {QStringLiteral("aSQL"), r},
            {QStringLiteral("aBeallit"), r},
        };
        // The master lists change their rows only with the right, whichever command opened them (the
        // cash boxes' list is open to everyone, the others also open as pickers of reports).
        for (const char *lista :
             {"frm_TorzsKassza", "frm_TorzsKasszaTip", "frm_UgyfelValaszt", "frm_Torzsfix"})
            for (const char *akcio : {"aUj", "aSzerkeszt", "aTorol"})
                l.append({QLatin1String(lista) + QLatin1Char('.') + QLatin1String(akcio), t});
        // The database list is open to everyone; changing it is the administrator's.
        for (const char *akcio : {"aUj", "aSzerkeszt", "aTorol", "aVisszaallit", "aFeltolt"})
            l.append({QStringLiteral("frm_AdatbazisokBDE.") + QLatin1String(akcio), r});
        // Commands that post ledger rows from the cheque and loan windows.
        l.append({QStringLiteral("frm_CsekkFizet.Konyveles"), t});
        // Posting, skipping and postponing what is due, and the automatic postings.
        l.append({QStringLiteral("frm_Esedekes.Konyvel"), t});
        for (const char *akcio : {"aUj", "aTorleszt", "aMegad"})
            l.append({QStringLiteral("frm_Tartozas.") + QLatin1String(akcio), t});
        return l;
    }();
    return tabla;
}

QList<bool Jogok::*> ParancsJogai(const QString &parancs) {
    for (const ParancsJog &p : JogTabla())
        if (p.parancs == parancs)
            return p.jogok;
    return {};
}

bool ParancsEngedett(const QString &parancs, QWidget *szulo) {
    return JogEllenoriz(ParancsJogai(parancs), szulo);
}
