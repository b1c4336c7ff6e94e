// The grid listing: whatever a list window's grid shows, columns in proportion to their widths on screen.
#include <QHeaderView>
#include <QTableView>
#include <cmath>

#include "rptRiportok.h"
#include "shared/adathalmaz.h"

// Each visible column is placed on the print band (575 points portrait, 838 landscape) with its
// share of the grid's on-screen width, and the next column starts 4 points after it. For example,
// in portrait with a grid 400 wide, widths 100 and 200 give {0,144} and {148,288}, since 575×0.5 =
// 287.5 rounds to 288. A grid width of zero or less gives every column width 0.
QList<std::pair<int, int>> RacsOszlopok(const QList<int> &szelessegek, int racsSzelesseg, bool allo) {
    const int W = allo ? 575 : 838;
    QList<std::pair<int, int>> h;
    int x = 0;
    for (const int sz : szelessegek) {
        const double f = racsSzelesseg > 0 ? double(sz) / racsSzelesseg : 0;
        const int w = int(std::nearbyint(W * f)); // a half goes to the even neighbour
        h.append({x, w});
        x += w + 4;
    }
    return h;
}

// When the grid's model is not a TkAdatModell, the job keeps only its title and page settings,
// with no columns and no row source.
RiportFeladat RacsFeladat(QTableView *racs, bool allo, const QString &cim, int betuMeret,
                          const QString &osszegMezo, const QString &alcim) {
    RiportFeladat f;
    auto *modell = qobject_cast<TkAdatModell *>(racs->model());
    f.leiras = RiportAlap(cim);
    RiportLeiras &l = f.leiras;
    l.tulajdonosBlokk = false;
    if (!alcim.isEmpty())
        l.alcimek = {alcim};
    l.tajolas = allo ? QPageLayout::Portrait : QPageLayout::Landscape;
    l.savSzelesseg = allo ? 575 : 838;
    l.betuMeret = betuMeret;
    l.fejlecBetuMeret = betuMeret;
    l.lablecBetuMeret = 8;
    l.osszegTizedes = -1;
    if (!modell)
        return f;
    // Hidden columns are not printed.
    QList<int> lathato, szelessegek;
    for (int i = 0; i < modell->Oszlopok().size(); ++i)
        if (!racs->isColumnHidden(i)) {
            lathato << i;
            szelessegek << racs->columnWidth(i);
        }
    // helyek runs in step with lathato, so print column j takes the position of the j-th visible
    // model column.
    const QList<std::pair<int, int>> helyek = RacsOszlopok(szelessegek, racs->width(), allo);
    for (int j = 0; j < lathato.size(); ++j) {
        const TkOszlop &o = modell->Oszlopok()[lathato[j]];
        l.oszlopok.append({o.mezo, o.cim, double(helyek[j].first), double(helyek[j].second),
                           o.igazitas & Qt::AlignHorizontal_Mask, o.formazo});
    }
    if (!osszegMezo.isEmpty())
        l.osszesito = {{QStringLiteral("Összesen"), {{osszegMezo, {osszegMezo}}}}};
    TkLekerdezes *adat = modell->Adat();
    f.adathalmaz = adat;
    // Because this factory is set, RiportFeladat::Forras uses it instead of the SQL text, so the
    // print reads the rows the grid's own dataset holds.
    f.forras = [adat]() -> std::unique_ptr<RiportSorForras> {
        return std::make_unique<RiportAdathalmazForras>(adat);
    };
    return f;
}

void RacsNyomtat(QTableView *racs, bool azonnal, bool allo, const QString &cim, int betuMeret,
                 const QString &osszegMezo, const QString &alcim) {
    // The grid's top-level window is the parent of the print or preview.
    RiportKimenet(azonnal ? KimenetKod::Nyomtatas : KimenetKod::Elonezet,
                  RacsFeladat(racs, allo, cim, betuMeret, osszegMezo, alcim), racs->window());
}
