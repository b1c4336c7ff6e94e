// Cash history ("Kasszatörténet"): the ledger exactly as the view shows it.
#include "core/penzmozgas.h"
#include "rptRiportok.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {
// Right alignment shared by the amount columns.
const Qt::Alignment Jobb = Qt::AlignRight;
}

// Prints the ledger view's own statement with its own parameters. This function adds only the page
// layout, four extra summary columns and the export settings.
RiportFeladat KasszaTortenetFeladat(const QStringList &fokonyvSql, int kassza, const QString &kasszaNev,
                                    const QHash<QString, QVariant> &param, const QString &szures) {
    RiportFeladat f;
    const QString cim = QStringLiteral("Kasszatörténet");
    f.leiras = RiportAlap(cim);
    RiportLeiras &l = f.leiras;
    // The box name comes first and the report title is repeated as the second subtitle. The HTML
    // export's subtitle uses the box name alone.
    l.alcimek = {kasszaNev, cim};
    // A filtered ledger says what it was filtered to.
    if (!szures.isEmpty())
        l.alcimek << QStringLiteral("Szűrés: ") + szures;
    l.betuMeret = 9;
    // Decimals follow the cash box's setting. Opening and closing balances print a zero as "0".
    // Income and expense use nullaUres, so a zero there prints blank and the unused side of a row
    // stays empty.
    const int tizedes = KasszaTizedes(kassza);
    const RiportFormazo osszeg = OsszegFormazo(tizedes);
    const RiportFormazo mozgas = OsszegFormazo(tizedes, true);
    // Setting osszegTizedes makes the summary lines use the box's decimals too, instead of
    // choosing 0 or 2 per value.
    l.osszegTizedes = tizedes;
    l.oszlopok = {
        {QStringLiteral("datum"), QStringLiteral("Dátum"), 0, 76, Qt::AlignLeft, DatumFormazo()},
        {QStringLiteral("kasszatip_nev"), QStringLiteral("Típus"), 80, 101},
        {QStringLiteral("ugyfel_nev"), QStringLiteral("Kitől/kinek"), 185, 166},
        {QStringLiteral("nyito"), QStringLiteral("Nyitó"), 355, 81, Jobb, osszeg},
        // A row fills one of income and expense, the other stays empty; expenses print red.
        {QStringLiteral("bevetel"), QStringLiteral("Bevétel"), 440, 81, Jobb, mozgas},
        {QStringLiteral("kiadas"), QStringLiteral("Kiadás"), 525, 81, Jobb, mozgas, QStringLiteral("kiadas")},
        {QStringLiteral("zaro"), QStringLiteral("Záró"), 610, 81, Jobb, osszeg},
    };
    // The row's free text prints wrapped under the row, starting 50 layout units in and 616 wide.
    l.szovegMezo = QStringLiteral("szoveg");
    l.szovegBal = 50;
    l.szovegSzel = 616;
    l.osszesito = {
        {QStringLiteral("Összesen"),
         {{QStringLiteral("bevetel"), {QStringLiteral("bevetel")}},
          {QStringLiteral("kiadas"), {QStringLiteral("kiadas")}}}},
        // The net of the rows shown (income + expense), not a balance.
        {QStringLiteral("Változás"),
         {{QStringLiteral("bevetel"), {QStringLiteral("bevetel"), QStringLiteral("kiadas")}}}},
        // Of which income and spending, and the transfers and loans (core/penzmozgas).
        {QStringLiteral("Ebből bevétel, kiadás"),
         {{QStringLiteral("bevetel"), {QStringLiteral("tk_rendes_bevetel")}},
          {QStringLiteral("kiadas"), {QStringLiteral("tk_rendes_kiadas")}}}},
        {QStringLiteral("Ebből átvezetés, kölcsön"),
         {{QStringLiteral("bevetel"), {QStringLiteral("tk_kulon_bevetel")}},
          {QStringLiteral("kiadas"), {QStringLiteral("tk_kulon_kiadas")}}}},
    };
    f.db = ScratchAdatbazis();
    f.sql = fokonyvSql;
    // The view's parameter keys may come with or without ':'; both ":d1" and "d1" are stored as
    // "d1", the form the row source looks up.
    for (auto i = param.cbegin(); i != param.cend(); ++i)
        f.param.insert(i.key().startsWith(QLatin1Char(':')) ? i.key().mid(1) : i.key(), i.value());
    // The four tk_ columns go in right after a first line that is exactly "SELECT", so they come
    // before the view's own column list and keep the trailing comma valid. Condition %1 marks
    // ordinary income and spending, %2 the transfers and loans. A statement whose first line holds
    // more than the keyword gets no such columns, and the two "Ebből" summary lines then find no
    // fields to sum.
    if (!f.sql.isEmpty() && f.sql.constFirst().trimmed().compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
        f.sql.insert(1, QStringLiteral("  CASE WHEN %1 THEN tallerkert.bevetel END AS tk_rendes_bevetel, "
                                       "CASE WHEN %1 THEN tallerkert.kiadas END AS tk_rendes_kiadas, "
                                       "CASE WHEN %2 THEN tallerkert.bevetel END AS tk_kulon_bevetel, "
                                       "CASE WHEN %2 THEN tallerkert.kiadas END AS tk_kulon_kiadas,")
                            .arg(RendesMozgasFeltetel(), KulonMozgasFeltetel()));
    // Only a ';' at the very end of the last line is removed, and that line is left trimmed.
    if (!f.sql.isEmpty() && f.sql.constLast().trimmed().endsWith(QLatin1Char(';')))
        f.sql.last() = f.sql.constLast().trimmed().chopped(1);
    // The HTML widths add up to 100: 13 + 14 + 18 + 4 × 12 + 7.
    f.htmlOszlopok = {QStringLiteral("datum;dátum;13"),       QStringLiteral("kasszatip_nev;típus;14"),
                      QStringLiteral("ugyfel_nev;ügyfél;18"), QStringLiteral("nyito;nyitó;12"),
                      QStringLiteral("bevetel;bevétel;12"),   QStringLiteral("kiadas;kiadás;12"),
                      QStringLiteral("zaro;záró;12"),         QStringLiteral("szoveg;szöveg;7")};
    f.htmlFajl = HtmlFajl(QStringLiteral("kassza.htm"));
    f.htmlAlcim = kasszaNev;
    return f;
}

// Nothing is built when the output dialog is cancelled.
void KasszaTortenetNyomtat(const QStringList &fokonyvSql, int kassza, const QString &kasszaNev,
                           const QHash<QString, QVariant> &param, const QString &szures) {
    const int kod = KimenetValaszt();
    if (kod == KimenetKod::Megsem)
        return;
    RiportKimenet(kod, KasszaTortenetFeladat(fokonyvSql, kassza, kasszaNev, param, szures));
}
