// Period summary: one line per period of a cash box, with the lowest and highest closing balance; of every
// cash box: one group per currency, without the transfers between the boxes.
#include "app/foundation/konfig.h"
#include "core/penznemek.h"
#include "rptRiportok.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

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
    l.osszegTizedes = KasszaTizedes(kassza);
    const RiportFormazo osszeg = OsszegFormazo(l.osszegTizedes);
    l.oszlopok = {
        {QStringLiteral("idoszak"), QStringLiteral("Időszak"), 0, 61, Qt::AlignLeft, IdoszakFormazo()},
        {QStringLiteral("kiadas"), QStringLiteral("Kiadás"), 96, 81, jobb, osszeg},
        {QStringLiteral("bevetel"), QStringLiteral("Bevétel"), 180, 81, jobb, osszeg},
        {QStringLiteral("osszeg"), QStringLiteral("Változás"), 264, 81, jobb, osszeg},
        {QStringLiteral("legkevesebb"), QStringLiteral("Legkevesebb"), 348, 81, jobb, osszeg},
        {QStringLiteral("legtobb"), QStringLiteral("Legtöbb"), 432, 81, jobb, osszeg}};
    l.osszesito = {{QStringLiteral("Összesen"),
                    {{QStringLiteral("kiadas"), {QStringLiteral("kiadas")}},
                     {QStringLiteral("bevetel"), {QStringLiteral("bevetel")}},
                     {QStringLiteral("osszeg"), {QStringLiteral("osszeg")}}}}};
    f.db = ScratchAdatbazis();
    f.csvFajl = l.cim + QStringLiteral(".csv");
    f.htmlFajl = HtmlFajl(QStringLiteral("idoszak.htm"));
    f.htmlAlcim = l.alcimek[0];
    if (osszes) {
        // The lowest and highest balance belong to one box: not shown over every box.
        l.oszlopok.resize(4);
        l.csoportMezo = QStringLiteral("penznem");
        l.csoportCimMezo = QStringLiteral("penznem_cim");
        l.csoportLab = l.osszesito;
        l.osszesito.clear();
        f.sql = IdoszakPenznemenkentSql();
        f.param = {{QStringLiteral("pido1"), tol},
                   {QStringLiteral("pido2"), ig},
                   {QStringLiteral("fopenznem"), FoPenznem()}};
        f.htmlOszlopok = {QStringLiteral("penznem;pénznem;16"), QStringLiteral("idoszak;időszak;18"),
                          QStringLiteral("kiadas;kiadás;22"), QStringLiteral("bevetel;bevétel;22"),
                          QStringLiteral("osszeg;változás;22")};
        return f;
    }
    // The cash box is selected before grouping: the same groups as grouping every box and keeping one.
    f.sql = QStringList{QStringLiteral("SELECT"),
                        QStringLiteral("idoszak,"),
                        QStringLiteral("kassza,"),
                        QStringLiteral("SUM(osszeg) AS osszeg,"),
                        QStringLiteral("SUM(bevetel) AS bevetel,"),
                        QStringLiteral("SUM(kiadas) AS kiadas,"),
                        QStringLiteral("MIN(zaro) AS legkevesebb,"),
                        QStringLiteral("MAX(zaro) AS legtobb"),
                        QStringLiteral("FROM tallerkert"),
                        QStringLiteral("WHERE idoszak BETWEEN :pido1 AND :pido2"),
                        QStringLiteral("GROUP BY idoszak,kassza"),
                        QStringLiteral("ORDER BY 1")};
    SqlWhereHozzafuz(f.sql, QStringLiteral(" AND (kassza=%1)").arg(kassza));
    f.param = {{QStringLiteral("pido1"), tol}, {QStringLiteral("pido2"), ig}};
    f.htmlOszlopok = {QStringLiteral("idoszak;időszak;16"),         QStringLiteral("kiadas;kiadás;17"),
                      QStringLiteral("bevetel;bevétel;17"),         QStringLiteral("osszeg;változás;17"),
                      QStringLiteral("legkevesebb;legkevesebb;16"), QStringLiteral("legtobb;legtöbb;16")};
    return f;
}

void IdoszakOsszesitoNyomtat(const QString &tol, const QString &ig, int kassza) {
    const int kod = KimenetValaszt();
    if (kod == KimenetKod::Megsem)
        return;
    RiportKimenet(kod,
                  IdoszakOsszesitoFeladat(tol, ig, kassza, kassza == -1 ? QString() : Beall().kasszaNev));
}
