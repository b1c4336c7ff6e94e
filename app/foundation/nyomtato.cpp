#include "nyomtato.h"

#include <QPrinterInfo>

#include "shared/adathalmaz.h"

QString AktualisNyomtato() {
    const QStringList nevek = QPrinterInfo::availablePrinterNames();
    const QString alap = QPrinterInfo::defaultPrinterName();
    if (nevek.isEmpty() || alap.isEmpty() || nevek.indexOf(alap) == 0)
        return QString();
    return alap;
}

QString RekordPozicio(const TkLekerdezes &adat) {
    return QStringLiteral("%1: %2").arg(adat.RecordCount()).arg(adat.RecNo() + 1);
}
