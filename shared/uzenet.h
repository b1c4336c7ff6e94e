#pragma once
// Message boxes, and the one seam through which every message box of both programs goes:
// a test installs a handler that records the box and returns a pre-set answer instead of blocking.
#include <QString>
#include <functional>

class QWidget;

enum class UzenetTipus { Hiba, Figyelmeztetes, Tajekoztatas, Kerdes };

struct UzenetAdat {
    UzenetTipus tipus;
    QString cim;    // caption
    QString szoveg; // text
    QWidget *tulajdonos = nullptr;
    UzenetTipus ikon = UzenetTipus::Kerdes; // the icon of a question
};

// Returns true for Yes / OK. When no handler is installed the program's real boxes are shown
// (UzenetAlapKezeloBeallit, set by each program at start: UzenetAblakokBeallit in shared/ablak/uzenetablak.h).
using UzenetKezelo = std::function<bool(const UzenetAdat &)>;
void UzenetKezeloBeallit(UzenetKezelo kezelo); // empty function restores the real boxes
void UzenetAlapKezeloBeallit(UzenetKezelo kezelo);

void HibaUzenet(const QString &szoveg, QWidget *tulajdonos = nullptr);   // "Hiba"
void Figyelmeztet(const QString &szoveg, QWidget *tulajdonos = nullptr); // "Figyelmeztetés"
void Tajekoztat(const QString &szoveg, QWidget *tulajdonos = nullptr);   // "Üzenet"
bool Kerdez(const QString &szoveg, const QString &cim, QWidget *tulajdonos = nullptr,
            UzenetTipus ikon = UzenetTipus::Kerdes);
