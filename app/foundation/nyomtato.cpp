/*
 * Routes every print and preview through one function. A handler or printer list installed by a
 * test replaces the real printer or the system's list. Without a handler, Nyomtatas chooses a
 * printer and either draws the pages straight to it or opens a preview that calls the drawing
 * function on demand.
 */
#include "nyomtato.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>

#include "shared/adathalmaz.h"

namespace {
// Function-local statics, created on first use and empty until something sets them.
NyomtatasKezelo &Kezelo() {
    static NyomtatasKezelo k;
    return k;
}
std::function<QStringList()> &NyomtatoLista() {
    static std::function<QStringList()> f;
    return f;
}
} // namespace

QString AktualisNyomtato() {
    const QStringList nevek = TelepitettNyomtatok();
    const QString alap = QPrinterInfo::defaultPrinterName();
    // Returns empty when there are no printers, no default printer, or the default is the first
    // listed; with the list {A, B}, a default of B gives "B" and a default of A gives "".
    if (nevek.isEmpty() || alap.isEmpty() || nevek.indexOf(alap) == 0)
        return QString();
    return alap;
}

QString RekordPozicio(const TkLekerdezes &adat) {
    return QStringLiteral("%1: %2").arg(adat.RecordCount()).arg(adat.RecNo() + 1);
}

void NyomtatasKezeloBeallit(NyomtatasKezelo kezelo) {
    Kezelo() = std::move(kezelo);
}

QStringList TelepitettNyomtatok() {
    return NyomtatoLista() ? NyomtatoLista()() : QPrinterInfo::availablePrinterNames();
}

void TelepitettNyomtatokBeallit(std::function<QStringList()> lista) {
    NyomtatoLista() = std::move(lista);
}

bool Nyomtatas(const NyomtatasKeres &keres, QWidget *szulo) {
    if (Kezelo())
        return Kezelo()(keres);
    // Printer choice: the named one, then the system default, then the first installed printer.
    QPrinterInfo info = keres.nyomtato.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(keres.nyomtato);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull() && !TelepitettNyomtatok().isEmpty())
        info = QPrinterInfo::printerInfo(TelepitettNyomtatok().constFirst());
    QPrinter nyomtato(QPrinter::HighResolution);
    if (!info.isNull())
        nyomtato.setPrinterName(info.printerName());
    nyomtato.setDocName(keres.dokumentum);
    nyomtato.setPageLayout(keres.oldal);
    if (keres.fajta == NyomtatasKeres::Nyomtatas) {
        // A direct print with no printer at all returns false without drawing; the preview still
        // opens.
        if (info.isNull())
            return false;
        keres.rajzol(&nyomtato);
        return true;
    }
    QPrintPreviewDialog elonezet(&nyomtato, szulo);
    elonezet.setObjectName(QStringLiteral("frm_Elonezet"));
    elonezet.setWindowTitle(QStringLiteral("Nyomtatási kép - ") + keres.dokumentum);
    // Nearly the whole work area, maximised where the desktop allows it.
    const QScreen *kepernyo = szulo && szulo->screen() ? szulo->screen() : QGuiApplication::primaryScreen();
    if (kepernyo) {
        const QRect t = kepernyo->availableGeometry();
        // The dialog is inset by a twentieth on each side: a 1920×1040 work area gives a 1728×936
        // dialog offset by 96, 52.
        elonezet.setGeometry(t.adjusted(t.width() / 20, t.height() / 20, -t.width() / 20, -t.height() / 20));
    }
    elonezet.setWindowState(elonezet.windowState() | Qt::WindowMaximized);
    QObject::connect(&elonezet, &QPrintPreviewDialog::paintRequested, &elonezet,
                     [&keres](QPrinter *p) { keres.rajzol(p); });
    elonezet.exec();
    return true;
}
