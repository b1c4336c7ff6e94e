// The budget report: plan against actual per cash type for a month or a whole year.
#include "core/koltsegkeret.h"
#include "rptRiportok.h"
#include "shared/adathalmaz.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

// Builds the budget report's task from a period string. A four-character period is read as a year
// (toInt) and fed to the yearly query with the subtitle "<year>. év". Any other period goes to the
// monthly query and is named by KeretIdoszakNev.
RiportFeladat KoltsegkeretFeladat(const QString &idoszak, bool bevetelekkel) {
    RiportFeladat f;
    f.leiras = RiportAlap(QStringLiteral("Költségkeret"));
    RiportLeiras &l = f.leiras;
    const bool ev = idoszak.size() == 4;
    l.alcimek = {ev ? idoszak + QStringLiteral(". év") : KeretIdoszakNev(idoszak)};
    l.savSzelesseg = 575;
    l.betuMeret = 10;
    const Qt::Alignment jobb = Qt::AlignRight;
    // Amounts print with no decimals. The percentage column prints a null value as blank instead
    // of "0 %".
    const RiportFormazo osszeg = OsszegFormazo(0);
    const RiportFormazo szazalek = [](const QVariant &v) {
        return v.isNull() ? QString() : OsszegSzoveg(v.toDouble(), 0) + QStringLiteral(" %");
    };
    l.oszlopok = {{QStringLiteral("nev"), QStringLiteral("Típus"), 0, 170},
                  {QStringLiteral("terv"), QStringLiteral("Terv"), 180, 90, jobb, osszeg},
                  {QStringLiteral("teny"), QStringLiteral("Tény"), 275, 90, jobb, osszeg},
                  {QStringLiteral("maradek"), QStringLiteral("Maradék"), 370, 90, jobb, osszeg,
                   QStringLiteral("maradek")},
                  {QStringLiteral("felhasznalva"), QStringLiteral("Felhasználva"), 465, 100, jobb, szazalek}};
    // The total compares the plans with the spending of the planned types; the spending of the types
    // without a plan is a line of its own.
    l.osszesito = {{QStringLiteral("Összesen"),
                    {{QStringLiteral("terv"), {QStringLiteral("terv")}},
                     {QStringLiteral("teny"), {QStringLiteral("teny_tervvel")}}}},
                   {QStringLiteral("Terv nélkül"), {{QStringLiteral("teny"), {QStringLiteral("teny_terv_nelkul")}}}}};
    // The query helpers fill a throwaway query on the scratch database only to obtain its text and
    // parameters. RiportKimenet later reads the rows anew through f.sql and f.param.
    f.db = ScratchAdatbazis();
    TkLekerdezes q(f.db);
    if (ev)
        KeretEvLekerdezes(q, idoszak.toInt(), bevetelekkel);
    else
        KeretHonapLekerdezes(q, idoszak, bevetelekkel);
    f.sql = q.SQL;
    // The helper's parameter names carry a leading ':' and mid(1) drops it, because RiportFeladat
    // keeps names without it; a key ":x" is stored as "x".
    for (auto i = q.Parameterek().cbegin(); i != q.Parameterek().cend(); ++i)
        f.param.insert(i.key().mid(1), i.value());
    // The proposed CSV file is named after the report title held in l.cim.
    f.csvFajl = l.cim + QStringLiteral(".csv");
    // Each item is "field;heading;width"; the widths 32 + 4 × 17 add up to 100.
    f.htmlOszlopok = {QStringLiteral("nev;típus;32"), QStringLiteral("terv;terv;17"),
                      QStringLiteral("teny;tény;17"), QStringLiteral("maradek;maradék;17"),
                      QStringLiteral("felhasznalva;felhasználva %;17")};
    f.htmlFajl = HtmlFajl(QStringLiteral("koltsegkeret.htm"));
    // alcimek holds exactly the period name here, so the HTML subtitle is that name.
    f.htmlAlcim = l.alcimek.value(0);
    return f;
}

// The output is asked for first, so a cancelled dialog builds no task and runs no query.
// RiportKimenet's result is not checked.
void KoltsegkeretNyomtat(const QString &idoszak, bool bevetelekkel) {
    const int kod = KimenetValaszt();
    if (kod == KimenetKod::Megsem)
        return;
    RiportKimenet(kod, KoltsegkeretFeladat(idoszak, bevetelekkel));
}
