/*
 * Sets the grid model's highlight colour and column and repaints the view; the by-name variant
 * finds the column first. Anything that is not a TkAdatModell is ignored.
 */
#include "oszlopkiemel.h"

#include <QTableView>

#include "app/foundation/parbeszed.h"
#include "shared/adathalmaz.h"

void OszlopKiemel(QTableView *racs, int oszlop) {
    auto *modell = racs ? qobject_cast<TkAdatModell *>(racs->model()) : nullptr;
    if (!modell)
        return;
    modell->kiemeloSzin = SzinbolQColor(KiemeloSzin);
    // An index outside the model's columns becomes -1, which marks no column.
    modell->kiemeltOszlop = oszlop >= 0 && oszlop < modell->columnCount() ? oszlop : -1;
    racs->viewport()->update();
}

void OszlopKiemelNev(QTableView *racs, const QString &mezo) {
    auto *modell = racs ? qobject_cast<TkAdatModell *>(racs->model()) : nullptr;
    if (!modell)
        return;
    int oszlop = -1;
    const QList<TkOszlop> &oszlopok = modell->Oszlopok();
    // The first column showing the field wins; with no match, -1 clears the mark.
    for (int i = 0; i < oszlopok.size() && oszlop < 0; ++i)
        if (oszlopok[i].mezo == mezo)
            oszlop = i;
    OszlopKiemel(racs, oszlop);
}
