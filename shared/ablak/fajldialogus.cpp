/*
 * Opens file and folder dialogs through one replaceable function. When a handler has been set, it
 * answers in place of any dialog; otherwise a QFileDialog is built from the request. The handler
 * is a single process-wide object kept in a function-local static.
 */
#include "fajldialogus.h"

#include <QDir>
#include <QFileDialog>

namespace {
FajlDialogusKezelo &Kezelo() {
    static FajlDialogusKezelo k;
    return k;
}
} // namespace

void FajlDialogusKezeloBeallit(FajlDialogusKezelo kezelo) {
    // Setting an empty function brings the real dialogs back, since FajlDialogus calls the handler
    // only when one is set.
    Kezelo() = std::move(kezelo);
}

QString FajlDialogus(const FajlDialogusAdat &adat, QWidget *szulo) {
    if (Kezelo())
        return Kezelo()(adat);
    // With a proposed name, the dialog starts on that file inside the folder; otherwise it starts
    // on the folder itself.
    const QString kezdo = adat.fajlNev.isEmpty() ? adat.mappa : QDir(adat.mappa).filePath(adat.fajlNev);
    QFileDialog d(szulo, adat.cim, kezdo, adat.szuro);
    d.setDefaultSuffix(adat.kiterjesztes);
    switch (adat.fajta) {
    case FajlDialogusAdat::Mentes:
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        break;
    case FajlDialogusAdat::Megnyitas:
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        break;
    case FajlDialogusAdat::Mappa:
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!adat.fajlNev.isEmpty())
        d.selectFile(adat.fajlNev);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    // Only the first selection is returned, with the platform's separators.
    return QDir::toNativeSeparators(d.selectedFiles().constFirst());
}
