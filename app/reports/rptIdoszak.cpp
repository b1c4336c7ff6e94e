// Period summary: one line per period of a cash box, with the lowest and highest closing balance; of every
// cash box: one group per currency. Income and spending leave the transfers and the loans out
// (core/penzmozgas); those have a column of their own, so each line adds up to the change.
#include "app/foundation/konfig.h"
#include "core/penzmozgas.h"
#include "core/penznemek.h"
#include "rptRiportok.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

// A kassza of -1 means every box and switches the job to the per-currency query, grouped by
// currency with the balance columns dropped. Any other value filters tallerkert down to that box
// and keeps all seven columns. kasszaNev is used only as the subtitle for a single box.
RiportFeladat IdoszakOsszesitoFeladat(const QString &tol, const QString &ig, int kassza,
                                      const QString &kasszaNev) {
    RiportFeladat f;
    f.leiras = RiportAlap(QStringLiteral("Időszak összesítés"));
    RiportLeiras &l = f.leiras;
    const bool osszes = kassza == -1;
    l.alcimek = {osszes ? QStringLiteral("Összes kassza") : kasszaNev,
                 IdoszakFelirat(tol) + QStringLiteral(" - ") + IdoszakFelirat(ig)};
    l.savSzelesseg = 575;
    l.betuMeret = 10;
    const Qt::Alignment jobb = Qt::AlignRight;
    // For every box, KasszaTizedes gives the largest number of decimals among the boxes, so no
    // box's amounts are shown with fewer digits than it keeps.
    l.osszegTizedes = KasszaTizedes(kassza);
    const RiportFormazo osszeg = OsszegFormazo(l.osszegTizedes);
    // Each column starts 3 points after the previous one ends: 0+61+3 = 64, 64+80+3 = 147, and so
    // on up to 479+80 = 559, inside the 575-point band.
    l.oszlopok = {
        {QStringLiteral("idoszak"), QStringLiteral("Időszak"), 0, 61, Qt::AlignLeft, IdoszakFormazo()},
        {QStringLiteral("kiadas"), QStringLiteral("Kiadás"), 64, 80, jobb, osszeg},
        {QStringLiteral("bevetel"), QStringLiteral("Bevétel"), 147, 80, jobb, osszeg},
        {QStringLiteral("kulon"), QStringLiteral("Átv., kölcsön"), 230, 80, jobb, osszeg},
        {QStringLiteral("osszeg"), QStringLiteral("Változás"), 313, 80, jobb, osszeg},
        {QStringLiteral("legkevesebb"), QStringLiteral("Legkevesebb"), 396, 80, jobb, osszeg},
        {QStringLiteral("legtobb"), QStringLiteral("Legtöbb"), 479, 80, jobb, osszeg}};
    // Only the four flows are totalled, because the lowest and highest balances of separate
    // periods do not add up.
    l.osszesito = {{QStringLiteral("Összesen"),
                    {{QStringLiteral("kiadas"), {QStringLiteral("kiadas")}},
                     {QStringLiteral("bevetel"), {QStringLiteral("bevetel")}},
                     {QStringLiteral("kulon"), {QStringLiteral("kulon")}},
                     {QStringLiteral("osszeg"), {QStringLiteral("osszeg")}}}}};
    f.db = ScratchAdatbazis();
    // The CSV name is relative; RiportCsvFajl later puts it in the documents folder.
    f.csvFajl = l.cim + QStringLiteral(".csv");
    f.htmlFajl = HtmlFajl(QStringLiteral("idoszak.htm"));
    f.htmlAlcim = l.alcimek[0];
    if (osszes) {
        // The lowest and highest balance belong to one box: not shown over every box.
        l.oszlopok.resize(5);
        l.csoportMezo = QStringLiteral("penznem");
        l.csoportCimMezo = QStringLiteral("penznem_cim");
        // The totals move into the group footer, so each currency gets its own sums and no grand
        // total adds different currencies together.
        l.csoportLab = l.osszesito;
        l.osszesito.clear();
        f.sql = IdoszakPenznemenkentSql();
        f.param = {{QStringLiteral("pido1"), tol},
                   {QStringLiteral("pido2"), ig},
                   {QStringLiteral("fopenznem"), FoPenznem()}};
        f.htmlOszlopok = {QStringLiteral("penznem;pénznem;16"), QStringLiteral("idoszak;időszak;18"),
                          QStringLiteral("kiadas;kiadás;16"), QStringLiteral("bevetel;bevétel;16"),
                          QStringLiteral("kulon;átvezetés, kölcsön;16"), QStringLiteral("osszeg;változás;18")};
        return f;
    }
    // The cash box is selected before grouping: the same groups as grouping every box and keeping one.
    f.sql = QStringList{QStringLiteral("SELECT"),
                        QStringLiteral("idoszak,"),
                        QStringLiteral("kassza,"),
                        QStringLiteral("SUM(osszeg) AS osszeg,"),
                        QStringLiteral("SUM(CASE WHEN %1 THEN bevetel END) AS bevetel,").arg(RendesMozgasFeltetel()),
                        QStringLiteral("SUM(CASE WHEN %1 THEN kiadas END) AS kiadas,").arg(RendesMozgasFeltetel()),
                        QStringLiteral("SUM(CASE WHEN %1 THEN osszeg END) AS kulon,").arg(KulonMozgasFeltetel()),
                        QStringLiteral("MIN(zaro) AS legkevesebb,"),
                        QStringLiteral("MAX(zaro) AS legtobb"),
                        QStringLiteral("FROM tallerkert"),
                        QStringLiteral("WHERE idoszak BETWEEN :pido1 AND :pido2"),
                        QStringLiteral("GROUP BY idoszak,kassza"),
                        QStringLiteral("ORDER BY 1")};
    // The box number is written into the SQL text as an integer rather than bound as a parameter.
    SqlWhereHozzafuz(f.sql, QStringLiteral(" AND (kassza=%1)").arg(kassza));
    f.param = {{QStringLiteral("pido1"), tol}, {QStringLiteral("pido2"), ig}};
    f.htmlOszlopok = {QStringLiteral("idoszak;időszak;12"),         QStringLiteral("kiadas;kiadás;14"),
                      QStringLiteral("bevetel;bevétel;14"),         QStringLiteral("kulon;átvezetés, kölcsön;15"),
                      QStringLiteral("osszeg;változás;15"),         QStringLiteral("legkevesebb;legkevesebb;15"),
                      QStringLiteral("legtobb;legtöbb;15")};
    return f;
}

void IdoszakOsszesitoNyomtat(const QString &tol, const QString &ig, int kassza) {
    // Choosing Mégsem returns before any job is built.
    const int kod = KimenetValaszt();
    if (kod == KimenetKod::Megsem)
        return;
    RiportKimenet(kod,
                  IdoszakOsszesitoFeladat(tol, ig, kassza, kassza == -1 ? QString() : Beall().kasszaNev));
}
