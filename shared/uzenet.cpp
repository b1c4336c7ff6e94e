/*
 * Every box goes through Mutat, which asks the handler set by UzenetKezeloBeallit first, then the
 * default from UzenetAlapKezeloBeallit, and answers No when neither is set. The four public
 * routines only fill an UzenetAdat with their type and caption.
 */
#include "uzenet.h"

namespace {
UzenetKezelo &Kezelo() {
    static UzenetKezelo k;
    return k;
}

UzenetKezelo &AlapKezelo() {
    static UzenetKezelo k;
    return k;
}

// The test's handler first, then the program's real boxes; a program without boxes answers No.
bool Mutat(const UzenetAdat &u) {
    if (Kezelo())
        return Kezelo()(u);
    if (AlapKezelo())
        return AlapKezelo()(u);
    return false;
}
} // namespace

void UzenetKezeloBeallit(UzenetKezelo kezelo) {
    Kezelo() = std::move(kezelo);
}

void UzenetAlapKezeloBeallit(UzenetKezelo kezelo) {
    AlapKezelo() = std::move(kezelo);
}

void HibaUzenet(const QString &szoveg, QWidget *tulajdonos) {
    Mutat({UzenetTipus::Hiba, QStringLiteral("Hiba"), szoveg, tulajdonos});
}

void Figyelmeztet(const QString &szoveg, QWidget *tulajdonos) {
    Mutat({UzenetTipus::Figyelmeztetes, QStringLiteral("Figyelmeztetés"), szoveg, tulajdonos});
}

void Tajekoztat(const QString &szoveg, QWidget *tulajdonos) {
    Mutat({UzenetTipus::Tajekoztatas, QStringLiteral("Üzenet"), szoveg, tulajdonos});
}

bool Kerdez(const QString &szoveg, const QString &cim, QWidget *tulajdonos, UzenetTipus ikon) {
    // Only Kerdez passes on the handler's answer; the other three discard it.
    return Mutat({UzenetTipus::Kerdes, cim, szoveg, tulajdonos, ikon});
}
