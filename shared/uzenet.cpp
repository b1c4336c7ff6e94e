#include "uzenet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {
UzenetKezelo &Kezelo() {
    static UzenetKezelo k;
    return k;
}

bool Mutat(const UzenetAdat &u, QWidget *tulajdonos) {
    if (Kezelo())
        return Kezelo()(u);
    QPointer<QWidget> aktiv = QApplication::activeWindow();
    QMessageBox box(tulajdonos);
    box.setWindowTitle(u.cim);
    box.setText(u.szoveg);
    switch (u.tipus) {
    case UzenetTipus::Hiba:
        box.setIcon(QMessageBox::Critical);
        break;
    case UzenetTipus::Figyelmeztetes:
        box.setIcon(QMessageBox::Warning);
        break;
    case UzenetTipus::Tajekoztatas:
        box.setIcon(QMessageBox::Information);
        break;
    case UzenetTipus::Kerdes:
        box.setIcon(QMessageBox::Question);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    if (aktiv)
        aktiv->activateWindow();
    return true;
}
} // namespace

void UzenetKezeloBeallit(UzenetKezelo kezelo) {
    Kezelo() = std::move(kezelo);
}

void HibaUzenet(const QString &szoveg, QWidget *tulajdonos) {
    Mutat({UzenetTipus::Hiba, QStringLiteral("Hiba"), szoveg}, tulajdonos);
}

void Figyelmeztet(const QString &szoveg, QWidget *tulajdonos) {
    Mutat({UzenetTipus::Figyelmeztetes, QStringLiteral("Figyelmeztetés"), szoveg}, tulajdonos);
}

void Tajekoztat(const QString &szoveg, QWidget *tulajdonos) {
    Mutat({UzenetTipus::Tajekoztatas, QStringLiteral("Üzenet"), szoveg}, tulajdonos);
}

bool Kerdez(const QString &szoveg, const QString &cim, QWidget *tulajdonos, UzenetTipus ikon) {
    if (Kezelo())
        return Kezelo()({UzenetTipus::Kerdes, cim, szoveg});
    QPointer<QWidget> aktiv = QApplication::activeWindow();
    QMessageBox box(tulajdonos);
    box.setWindowTitle(cim);
    box.setText(szoveg);
    box.setIcon(ikon == UzenetTipus::Hiba             ? QMessageBox::Critical
                : ikon == UzenetTipus::Figyelmeztetes ? QMessageBox::Warning
                                                      : QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
    const bool igen = box.exec() == QMessageBox::Yes;
    if (aktiv)
        aktiv->activateWindow();
    return igen;
}
