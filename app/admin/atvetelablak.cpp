/*
 * Runs the two import and export dialogs. Taking over another program's book asks for a source
 * file and reads it; when the read finds the dates ambiguous, it asks their order and reads again.
 * It then asks for a target folder, writes the book there and adds the folder to the database
 * list. The QIF export asks whether to write only the current cash box, then asks for a file name
 * and writes it. The reading, writing and listing are done by core calls; this code only picks
 * files, asks questions and shows their results.
 */
#include "app/admin/atvetelablak.h"

#include <QDir>
#include <QFileInfo>

#include "core/atvetel.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/uzenet.h"

AdatbazisBejegyzes AtvetelMasProgrambol(QWidget *szulo) {
    const QString fajl = FajlDialogus(
        {FajlDialogusAdat::Megnyitas, QStringLiteral("Átvétel más programból"), QDir::homePath(), QString(),
         QStringLiteral("Pénzügyi könyvek (*.qif *.gnucash *.xhb *.kmy *.mmb *.sqlite *.xml);;Minden fájl (*)"),
         QString()},
        szulo);
    if (fajl.isEmpty())
        return {};
    AtvBeallitas b;
    AtvOlvasas o = AtvetelBeolvas(fajl, b);
    // When the first read reports that the dates could be read either way, the answer sets b.datum
    // and the file is read a second time; that second result replaces the first, so only it
    // decides success.
    if (o.datumKerdes) {
        b.datum = Kerdez(QStringLiteral("A fájl dátumai kétféleképpen is olvashatók.\n\nNap/hónap sorrendben "
                                        "olvassam (3.2. = február 3.)?\nNem: hónap/nap (3/2 = március 2.)."),
                         QStringLiteral("Dátumok sorrendje"), szulo)
                      ? AtvDatumSorrend::NapHonap
                      : AtvDatumSorrend::HonapNap;
        o = AtvetelBeolvas(fajl, b);
    }
    if (!o.konyv) {
        HibaUzenet(o.hiba, szulo);
        return {};
    }
    const QString mappa = FajlDialogus({FajlDialogusAdat::Mappa,
                                        QStringLiteral("Az új adatmappa (üres vagy új mappa)"),
                                        QFileInfo(fajl).absolutePath(), QString(), QString(), QString()},
                                       szulo);
    if (mappa.isEmpty())
        return {};
    const AtvEredmeny e = AtvetelMappaIr(*o.konyv, mappa);
    if (!e.kesz) {
        HibaUzenet(e.hiba, szulo);
        return {};
    }
    // The display name is the last folder name; cleanPath drops a trailing separator first, so
    // "/home/x/konyv/" gives "konyv" rather than an empty name.
    const QString nev = QFileInfo(QDir::cleanPath(mappa)).fileName();
    QString h;
    if (!AtvetelListabaVesz(nev, QFileInfo(mappa).absoluteFilePath(), &h)) {
        Figyelmeztet(e.Osszegzes() + QStringLiteral("\n\n") + h, szulo);
        return {};
    }
    // A takeover that reported differences was still written and listed, but only its summary is
    // shown, and nothing is offered for opening.
    if (!e.elteresek.isEmpty()) {
        Figyelmeztet(e.Osszegzes(), szulo);
        return {};
    }
    if (Kerdez(e.Osszegzes() + QStringLiteral("\n\nMegnyissam az új könyvet?"), QStringLiteral("Átvétel"), szulo))
        return {nev, QFileInfo(mappa).absoluteFilePath()};
    return {};
}

void QifExportAblak(const QSqlDatabase &db, int aktualisKassza, QWidget *szulo) {
    const bool egy = Kerdez(QStringLiteral("Csak az aktuális kassza kerüljön a QIF-fájlba?\nNem: mindegyik kassza."),
                            QStringLiteral("Export QIF"), szulo);
    const QString fajl = FajlDialogus({FajlDialogusAdat::Mentes, QStringLiteral("Export QIF"), QDir::homePath(),
                                       QStringLiteral("tallerkert.qif"), QStringLiteral("QIF-fájlok (*.qif)"),
                                       QStringLiteral("qif")},
                                      szulo);
    if (fajl.isEmpty())
        return;
    // An empty list asks for every cash box; an empty returned text means success, anything else
    // is the error shown.
    const QString h = QifExportIr(db, egy ? QList<int>{aktualisKassza} : QList<int>{}, fajl);
    if (!h.isEmpty())
        HibaUzenet(h, szulo);
    else
        Tajekoztat(QStringLiteral("A QIF-fájl elkészült: ") + QDir::toNativeSeparators(fajl), szulo);
}
