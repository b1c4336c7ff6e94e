// Period movements: the ledger rows of a date range, of one cash box or of all, all or one sign.
#include "app/foundation/konfig.h"
#include "core/penzmozgas.h"
#include "core/penznemek.h"
#include "rptRiportok.h"
#include "shared/atvezetessql.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {
// Right alignment shared by the amount columns.
const Qt::Alignment Jobb = Qt::AlignRight;

// Subtitle of the date range, both ends in the reports' dotted form "yyyy.MM.dd. - yyyy.MM.dd.".
QString Tartomany(const QDate &tol, const QDate &ig) {
    return tol.toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral(" - ") +
           ig.toString(QStringLiteral("yyyy.MM.dd."));
}
} // namespace

// valtozat picks the report: 0 is every movement, 1 income only, 2 expense only. A kassza of -1
// means every cash box.
RiportFeladat PenzmozgasFeladat(int valtozat, int kassza, const QString &kasszaNev, const QDate &tol,
                                const QDate &ig) {
    static const QString cimek[] = {QStringLiteral("Változások időszakra"),
                                    QStringLiteral("Bevételek időszakra"),
                                    QStringLiteral("Kiadások időszakra")};
    // An out-of-range variant is clamped before it indexes cimek: 5 becomes 2 (expenses) and -3
    // becomes 0.
    valtozat = qBound(0, valtozat, 2);
    RiportFeladat f;
    f.leiras = RiportAlap(cimek[valtozat]);
    RiportLeiras &l = f.leiras;
    const bool osszes = kassza == -1;
    l.alcimek = {osszes ? QStringLiteral("Összes kassza") : kasszaNev, Tartomany(tol, ig)};
    l.savSzelesseg = 575;
    l.betuCsalad = QStringLiteral("Arial");
    l.betuMeret = 8;
    l.lablecBetuMeret = 8;
    // With -1, KasszaTizedes gives the most decimals any box has, so no box's amounts lose digits
    // in the combined list.
    l.osszegTizedes = KasszaTizedes(kassza);
    // Zero amounts print blank, so a row shows only the side it fills.
    const RiportFormazo osszeg = OsszegFormazo(l.osszegTizedes, true);
    l.oszlopok = {{QStringLiteral("datum"), QStringLiteral("Dátum"), 0, 61, Qt::AlignLeft, DatumFormazo()},
                  {QStringLiteral("kasszatip_nev"), QStringLiteral("Típus"), 64, 81},
                  {QStringLiteral("ugyfel_nev"), QStringLiteral("Kitől/kinek"), 148, 133}};
    // Column positions are fixed, so income starts at 412 whether or not the 125-wide cash box
    // column is present; a single box leaves that space empty.
    if (osszes)
        l.oszlopok.append({QStringLiteral("kassza_nev"), QStringLiteral("Kassza"), 284, 125});
    // Variant 2 drops the income column and variant 1 the expense column. The total row below
    // makes the same choice, so each total has a column to print in.
    if (valtozat != 2)
        l.oszlopok.append({QStringLiteral("bevetel"), QStringLiteral("Bevétel"), 412, 77, Jobb, osszeg});
    if (valtozat != 1)
        l.oszlopok.append({QStringLiteral("kiadas"), QStringLiteral("Kiadás"), 492, 77, Jobb, osszeg});
    l.szovegMezo = QStringLiteral("szoveg");
    l.szovegBal = 40;
    l.szovegSzel = 493;
    // The values of the "Összesen" line, chosen the same way as the columns.
    RiportOsszegSor ossz{QStringLiteral("Összesen"), {}};
    if (valtozat != 2)
        ossz.ertekek.append({QStringLiteral("bevetel"), {QStringLiteral("bevetel")}});
    if (valtozat != 1)
        ossz.ertekek.append({QStringLiteral("kiadas"), {QStringLiteral("kiadas")}});
    QList<RiportOsszegSor> osszegek{ossz};
    // "Változás" sums income and expense into one value printed under the expense column;
    // OsszegSorok adds every listed field.
    if (valtozat == 0)
        osszegek.append({QStringLiteral("Változás"),
                         {{QStringLiteral("kiadas"), {QStringLiteral("bevetel"), QStringLiteral("kiadas")}}}});
    // The movements list the transfers and the loans in groups of their own ("Átvezetések",
    // "Kölcsönök") after the income and spending, so the groups add up to the change of the box. Every
    // cash box: the groups of each currency apart, and no grand total over currencies.
    if (valtozat == 0) {
        // Movements are grouped by currency plus movement kind, and the csoport_cim text heads
        // each group. Every group closes with its own "Összesen" line. For one box the grand total
        // lines follow, the first renamed "Mindösszesen". For every box osszesito stays empty, so
        // there is no total across currencies.
        l.csoportMezo = QStringLiteral("csoport");
        l.csoportCimMezo = QStringLiteral("csoport_cim");
        l.csoportLab = {ossz};
        if (!osszes) {
            osszegek[0].felirat = QStringLiteral("Mindösszesen");
            l.osszesito = osszegek;
        }
    } else if (osszes) {
        // Income or expense of every box is grouped by currency alone. Each currency ends with the
        // total lines, and no grand total follows.
        l.csoportMezo = QStringLiteral("penznem");
        l.csoportCimMezo = QStringLiteral("penznem_cim");
        l.csoportLab = osszegek;
    } else {
        // One box and one sign: a single set of totals at the end of the report.
        l.osszesito = osszegek;
    }

    f.db = ScratchAdatbazis();
    // Every variant selects the same columns, and l.oszlopok decides which print. egyenleg is the
    // signed net of a row, as coalesce turns a missing side into 0.
    f.sql = QStringList{
        QStringLiteral("SELECT"),
        QStringLiteral("tallerkert.*,"),
        QStringLiteral("kasszatip.kasszatip_nev,"),
        QStringLiteral("ugyfel.ugyfel_nev,"),
        QStringLiteral("kassza_nev,"),
        QStringLiteral("kasszatip.szorzo,"),
        QStringLiteral("coalesce(tallerkert.bevetel,0)+coalesce(tallerkert.kiadas,0) AS egyenleg,"),
        PenznemKif() + QStringLiteral(" AS penznem,"),
        QStringLiteral("'Pénznem: ' || ") + PenznemKif() + QStringLiteral(" AS penznem_cim,"),
        PenznemKif() + QStringLiteral(" || '-' || ") + MozgasFajtaKif() + QStringLiteral(" AS csoport,"),
        (osszes ? QStringLiteral("'Pénznem: ' || ") + PenznemKif() + QStringLiteral(" || ' – ' || ")
                : QString()) +
            MozgasCsoportKif(QStringLiteral("'Bevételek, kiadások'")) + QStringLiteral(" AS csoport_cim,"),
        MozgasFajtaKif() + QStringLiteral(" AS mozgas_fajta"),
        QStringLiteral("FROM tallerkert"),
        QStringLiteral("LEFT OUTER JOIN kasszatip ON (tallerkert.kasszatip = kasszatip.kasszatip)"),
        QStringLiteral("LEFT OUTER JOIN ugyfel ON (tallerkert.ugyfel = ugyfel.ugyfel)"),
        QStringLiteral("LEFT OUTER JOIN kassza ON (tallerkert.kassza = kassza.kassza)"),
        QStringLiteral("WHERE (datum BETWEEN :d1 AND :d2)"),
        QStringLiteral("ORDER BY datum, tallerkert")};
    // The cash box and sign conditions select the rows right in the statement.
    if (!osszes)
        SqlWhereHozzafuz(f.sql, QStringLiteral(" AND (tallerkert.kassza=%1)").arg(kassza));
    // Income and expense leave out the transfers and the loans (core/penzmozgas); the movements show
    // them in their own groups.
    if (valtozat != 0)
        SqlWhereHozzafuz(f.sql, QStringLiteral(" AND ") + RendesMozgasFeltetel());
    // The sign is read from the cash type's szorzo: 1 marks income types, -1 expense types.
    if (valtozat == 1)
        SqlWhereHozzafuz(f.sql, QStringLiteral(" AND (kasszatip.szorzo=1)"));
    else if (valtozat == 2)
        SqlWhereHozzafuz(f.sql, QStringLiteral(" AND (kasszatip.szorzo=-1)"));
    // Dates are bound as QDate. Both row sources turn them into ISO text.
    f.param = {{QStringLiteral("d1"), tol}, {QStringLiteral("d2"), ig}};
    // The renderer starts a new group whenever the group field changes, so rows must come sorted
    // by it. For every box the order is currency first (PenznemSorrend, with the main currency
    // bound as fopenznem), then, in variant 0, the movement kind, then date and row id.
    if (osszes) {
        f.sql.last() = QStringLiteral("ORDER BY ") + PenznemSorrend() +
                       (valtozat == 0 ? QStringLiteral(", mozgas_fajta") : QString()) +
                       QStringLiteral(", datum, tallerkert");
        f.param.insert(QStringLiteral("fopenznem"), FoPenznem());
    } else if (valtozat == 0) {
        // One box's movements group by movement kind alone, so the order starts with it.
        f.sql.last() = QStringLiteral("ORDER BY mozgas_fajta, datum, tallerkert");
    }
    f.csvFajl = l.cim + QStringLiteral(".csv");
    f.htmlOszlopok = {QStringLiteral("datum;dátum;15"),       QStringLiteral("kasszatip_nev;típus;15"),
                      QStringLiteral("ugyfel_nev;ügyfél;20"), QStringLiteral("kassza_nev;kassza;18"),
                      QStringLiteral("bevetel;bevétel;16"),   QStringLiteral("kiadas;kiadás;16")};
    f.htmlFajl = HtmlFajl(QStringLiteral("ossz.htm"));
    // The HTML subtitle joins box and range, "<box or Összes kassza>: <range>".
    f.htmlAlcim = l.alcimek[0] + QStringLiteral(": ") + l.alcimek[1];
    return f;
}

// The box name comes from the settings. The task does not print it when kassza is -1.
void PenzmozgasNyomtat(int valtozat, int kassza, const QDate &tol, const QDate &ig) {
    const int kod = KimenetValaszt();
    if (kod == KimenetKod::Megsem)
        return;
    RiportKimenet(kod, PenzmozgasFeladat(valtozat, kassza, Beall().kasszaNev, tol, ig));
}
