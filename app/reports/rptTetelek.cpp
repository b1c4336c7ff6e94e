// Items of a cash box grouped by partner ("Tételek ügyfelenként") or by cash type ("Tételek típusonként").
// The transfers and the loans stand in groups of their own after the others ("Átvezetések", "Kölcsönök",
// core/penzmozgas), so the grand total is the change of the box.
#include "app/foundation/konfig.h"
#include "core/penzmozgas.h"
#include "rptRiportok.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {

// csoport: "ugyfel" or "kasszatip"; kulcs -1: every partner or type.
RiportFeladat TetelFeladat(bool ugyfelenkent, int kulcs, int kassza, const QDate &tol, const QDate &ig) {
    RiportFeladat f;
    const QString cim =
        ugyfelenkent ? QStringLiteral("Tételek ügyfelenként") : QStringLiteral("Tételek típusonként");
    f.leiras = RiportAlap(cim);
    RiportLeiras &l = f.leiras;
    // The first subtitle is the cash box's name, read with the box number written into the query
    // text; the second is the date range, so 2026-01-01 to 2026-03-31 prints "2026.01.01. -
    // 2026.03.31.".
    l.alcimek = {SqlSzoveg(QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza = %1").arg(kassza),
                           QString()),
                 tol.toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral(" - ") +
                 ig.toString(QStringLiteral("yyyy.MM.dd."))};
    // The column positions below are in units of this 575-wide band; the last column ends at 388 +
    // 77 = 465.
    l.savSzelesseg = 575;
    l.betuMeret = 8;
    const Qt::Alignment jobb = Qt::AlignRight;
    l.osszegTizedes = KasszaTizedes(kassza);
    // With nullaUres set, a zero amount prints empty, so an expense row shows nothing under
    // Bevétel and an income row nothing under Kiadás.
    const RiportFormazo osszeg = OsszegFormazo(l.osszegTizedes, true);
    l.oszlopok = {{QStringLiteral("datum"), QStringLiteral("Dátum"), 0, 61, Qt::AlignLeft, DatumFormazo()}};
    // The second column shows the key the report is not grouped by: the type when grouping by
    // partner, the partner when grouping by type. The Kassza column moves to make room (64 + 109 =
    // 173 before 176, 64 + 133 = 197 before 200).
    if (ugyfelenkent)
        l.oszlopok.append({QStringLiteral("kasszatip_nev"), QStringLiteral("Típus"), 64, 109});
    else
        l.oszlopok.append({QStringLiteral("ugyfel_nev"), QStringLiteral("ügyfél"), 64, 133});
    l.oszlopok.append({QStringLiteral("kassza_nev"), QStringLiteral("Kassza"), ugyfelenkent ? 176.0 : 200.0,
                       ugyfelenkent ? 109.0 : 105.0});
    l.oszlopok.append({QStringLiteral("bevetel"), QStringLiteral("Bevétel"), 308, 77, jobb, osszeg});
    l.oszlopok.append({QStringLiteral("kiadas"), QStringLiteral("Kiadás"), 388, 77, jobb, osszeg});
    // A group ends whenever csoport changes. The query builds it as 'k' plus the partner or type
    // key for rows of movement kind 0, and 'f' plus the kind otherwise. Partner 17 gives 'k17',
    // kind 2 gives 'f2', and rows without a key all fall into 'k0'.
    l.csoportMezo = QStringLiteral("csoport");
    l.csoportCimMezo = QStringLiteral("csoport_nev");
    l.csoportBehuzas = ugyfelenkent ? 0 : 12;
    // The group footer and the summary use the same list: each amount column gets the total of its
    // own field.
    const QList<RiportOsszegSor::Ertek> ertekek{{QStringLiteral("bevetel"), {QStringLiteral("bevetel")}},
                                                {QStringLiteral("kiadas"), {QStringLiteral("kiadas")}}};
    l.csoportLab = {{QStringLiteral("Összesen"), ertekek}};
    l.osszesito = {{QStringLiteral("Mindösszesen"), ertekek}};

    f.db = ScratchAdatbazis();
    f.sql = QStringList{
        QStringLiteral("SELECT"),
        QStringLiteral("tallerkert.*,"),
        QStringLiteral("kasszatip.kasszatip_nev,"),
        QStringLiteral("ugyfel.ugyfel_nev,"),
        QStringLiteral("kassza.kassza_nev,"),
        MozgasFajtaKif() + QStringLiteral(" AS mozgas_fajta,"),
        QStringLiteral("CASE WHEN %1 = 0 THEN 'k' || coalesce(tallerkert.%2, 0) ELSE 'f' || %1 END AS csoport,")
            .arg(MozgasFajtaKif(), ugyfelenkent ? QStringLiteral("ugyfel") : QStringLiteral("kasszatip")),
        MozgasCsoportKif(ugyfelenkent ? QStringLiteral("ugyfel.ugyfel_nev") : QStringLiteral("kasszatip.kasszatip_nev")) +
            QStringLiteral(" AS csoport_nev"),
        QStringLiteral("FROM tallerkert"),
        QStringLiteral("LEFT OUTER JOIN kasszatip ON (tallerkert.kasszatip = kasszatip.kasszatip)"),
        QStringLiteral("LEFT OUTER JOIN ugyfel ON (tallerkert.ugyfel = ugyfel.ugyfel)"),
        QStringLiteral("LEFT OUTER JOIN kassza ON (tallerkert.kassza = kassza.kassza)"),
        QStringLiteral("WHERE (datum BETWEEN :d1 AND :d2)"),
        // Hungarian alphabetical order of the groups; two partners of the same name are two groups: the
        // key orders them apart.
        ugyfelenkent
            ? QStringLiteral("ORDER BY mozgas_fajta, ugyfel.ugyfel_nev COLLATE HU, tallerkert.ugyfel, datum, "
                             "tallerkert")
            : QStringLiteral("ORDER BY mozgas_fajta, kasszatip.kasszatip_nev COLLATE HU, tallerkert.kasszatip, "
                             "datum, tallerkert")};
    // The cash box filter is always added. A kulcs of -1 adds no partner or type filter; any other
    // key is written into the text as a number.
    SqlWhereHozzafuz(f.sql, QStringLiteral(" AND (tallerkert.kassza=%1)").arg(kassza));
    if (kulcs != -1)
        SqlWhereHozzafuz(f.sql, ugyfelenkent ? QStringLiteral(" AND (tallerkert.ugyfel=%1)").arg(kulcs)
                                             : QStringLiteral(" AND (tallerkert.kasszatip=%1)").arg(kulcs));
    // The parameter names carry no ':', matching the d1 and d2 placeholders in the WHERE clause.
    f.param = {{QStringLiteral("d1"), tol}, {QStringLiteral("d2"), ig}};
    f.csvFajl = cim + QStringLiteral(".csv");
    // Each HTML column is given as field, caption and a third number. The grouping key's column
    // comes first, then the date, then the other key, and these three shared columns come last.
    const QStringList kozos{QStringLiteral("kassza_nev;kassza;18"), QStringLiteral("bevetel;bevétel;16"),
                            QStringLiteral("kiadas;kiadás;16")};
    f.htmlOszlopok =
        ugyfelenkent ? QStringList{QStringLiteral("ugyfel_nev;ügyfél;20"), QStringLiteral("datum;dátum;15"),
                                   QStringLiteral("kasszatip_nev;típus;15")}
                     : QStringList{QStringLiteral("kasszatip_nev;típus;15"), QStringLiteral("datum;dátum;15"),
                                   QStringLiteral("ugyfel_nev;ügyfél;20")};
    f.htmlOszlopok += kozos;
    f.htmlFajl =
        HtmlFajl(ugyfelenkent ? QStringLiteral("ugyfkassza.htm") : QStringLiteral("tipuskassza.htm"));
    // The HTML subtitle is the cash box name and the date range joined by ": ".
    f.htmlAlcim = l.alcimek.join(QStringLiteral(": "));
    return f;
}

} // namespace

RiportFeladat UgyfelTetelFeladat(int ugyfel, int kassza, const QDate &tol, const QDate &ig) {
    return TetelFeladat(true, ugyfel, kassza, tol, ig);
}

RiportFeladat TipusTetelFeladat(int tipus, int kassza, const QDate &tol, const QDate &ig) {
    return TetelFeladat(false, tipus, kassza, tol, ig);
}

void UgyfelTetelNyomtat(int ugyfel, const QDate &tol, const QDate &ig) {
    // Cancelling the output choice returns before any SQL is built. This routine takes the current
    // cash box from the settings record; TipusTetelNyomtat takes the box as an argument.
    const int kod = KimenetValaszt();
    if (kod != KimenetKod::Megsem)
        RiportKimenet(kod, UgyfelTetelFeladat(ugyfel, Beall().kassza, tol, ig));
}

void TipusTetelNyomtat(int tipus, int kassza, const QDate &tol, const QDate &ig) {
    const int kod = KimenetValaszt();
    if (kod != KimenetKod::Megsem)
        RiportKimenet(kod, TipusTetelFeladat(tipus, kassza, tol, ig));
}
