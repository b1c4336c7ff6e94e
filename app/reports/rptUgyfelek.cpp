// The partner list with contacts and debts.
#include "app/foundation/nyomtato.h"
#include "rptRiportok.h"
#include "shared/sqlseged.h"

RiportFeladat UgyfelListaFeladat() {
    RiportFeladat f;
    f.leiras = RiportAlap(QStringLiteral("Ügyfelek, tartozások"), true);
    RiportLeiras &l = f.leiras;
    l.lablecCim = QStringLiteral("Ügyfelek");
    l.betuCsalad = QStringLiteral("Tahoma");
    l.tulajdonosBetu = QStringLiteral("Arial");
    l.betuMeret = 9;
    // The totals and the debt column's formatter both use KasszaTizedes(-1), so the summary prints
    // with the same decimals as the column.
    l.osszegTizedes = KasszaTizedes(-1);
    l.fejlecBetuMeret = 9;
    l.oszlopok = {{QStringLiteral("ugyfel_nev"), QStringLiteral("Ügyfél"), 0, 181},
                  {QStringLiteral("kapcsolat"), QStringLiteral("Kapcsolat"), 186, 163},
                  {QStringLiteral("telefon"), QStringLiteral("Telefon"), 352, 123},
                  {QStringLiteral("emil"), QStringLiteral("E-mail"), 480, 152},
                  {QStringLiteral("tartozik"), QStringLiteral("Tartozás"), 636, 80, Qt::AlignRight,
                   OsszegFormazo(KasszaTizedes(-1))}};
    // There is one summary line: an italic caption with the sum of tartozik under the debt column.
    RiportOsszegSor ossz{QStringLiteral("összesen"),
                         {{QStringLiteral("tartozik"), {QStringLiteral("tartozik")}}}};
    ossz.doltFelirat = true;
    l.osszesito = {ossz};
    f.db = ScratchAdatbazis();
    // Only partners with a key above 0 are listed, in Hungarian alphabetical order of name.
    f.sql = QStringList{QStringLiteral("SELECT * FROM vw_ugyfel"), QStringLiteral("WHERE ugyfel>0"),
                        QStringLiteral("ORDER BY ugyfel_nev COLLATE HU")};
    f.htmlOszlopok = {QStringLiteral("ugyfel_nev;név;25"), QStringLiteral("kapcsolat;kapcsolat;20"),
                      QStringLiteral("telefon;telefon;15"), QStringLiteral("emil;e-mail;25"),
                      QStringLiteral("tartozik;tartozás;15")};
    f.htmlFajl = HtmlFajl(QStringLiteral("ugyfelek.htm"));
    return f;
}

void UgyfelListaNyomtat() {
    // The printer name is checked only after the dialog, against the installed printers.
    QString nyomtato = AktualisNyomtato();
    const int kod = NyomtatasTipusValaszt(nyomtato, false);
    if (kod == NyomTipusKod::Megsem)
        return;
    RiportFeladat f = UgyfelListaFeladat();
    // A name that is not an installed printer leaves the default printer.
    if (!nyomtato.isEmpty() && TelepitettNyomtatok().contains(nyomtato))
        f.nyomtato = nyomtato;
    // The print-type code is turned into an output code. Only preview and print need translating.
    const int kimenet = kod == NyomTipusKod::Elonezet    ? KimenetKod::Elonezet
                        : kod == NyomTipusKod::Nyomtatas ? KimenetKod::Nyomtatas
                                                         : kod; // CSV, Html and PDF have the same codes
    RiportKimenet(kimenet, f);
}
