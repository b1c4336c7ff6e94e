// The charts' data and windows on a small fixture whose sums are easy to compute by hand.
#include "app/foundation/nyomtato.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QSqlQuery>
#include <QtTest>

#include "app/reports/grafikonablak.h"
#include "shared/adatbazis.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Two cash boxes; income type "Fizetés" (colour), expense types "Élelmiszer" (no colour), "Gyerek'pénz"
// (window colour, an apostrophe in the name). Rows in 2023-12, 2024-01 and 2024-03 (none in 2024-02).
struct Sor {
    // Each fixture row carries its closing balance. initTestCase derives the opening balance as
    // zaro - osszeg, so row 2 (zaro 97500, osszeg -2500) opens at 100000.
    int kulcs;
    const char *datum;
    int kassza;
    int tipus;
    double osszeg;
    double zaro;
};
// Box 1's chain is 100000 → 97500 → 93500 → 92000 → 292000 → 282001, and box 2's is 5000 → 4300.
// Row 8, in 202404, lies outside every range that ends at 202403.
const Sor kSorok[] = {
    {1, "2023-12-05", 1, 1, 100000, 100000}, {2, "2023-12-20", 1, 2, -2500, 97500},
    {3, "2024-01-02", 2, 1, 5000, 5000},     {4, "2024-01-15", 1, 2, -4000, 93500},
    {5, "2024-01-31", 1, 3, -1500, 92000},   {6, "2024-03-01", 2, 3, -700, 4300},
    {7, "2024-03-10", 1, 1, 200000, 292000}, {8, "2024-04-01", 1, 2, -9999, 282001},
};
} // namespace

// One fixture is built in initTestCase and shared by all slots. cimkeTizedesek changes it
// temporarily and restores it before the later slots run.
class TstGrafikon : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_korny;
    QSqlDatabase m_db;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bevKiad();
    void megoszlas_data();
    void megoszlas();
    void csekk();
    void penzforgalom_data();
    void penzforgalom();
    void bongeszoAblak();
    void bevKiadAblak();
    void bongeszoIrany_data();
    void bongeszoIrany();
    void megoszlasAblak_data();
    void megoszlasAblak();
    void szeletSzinek_data();
    void szeletSzinek();
    void cimkeTizedesek();
    void kepMentes_data();
    void kepMentes();
    void nyomtatasPdfbe();
};

void TstGrafikon::initTestCase() {
    m_korny = std::make_unique<TesztKornyezet>();
    const QString mappa = m_korny->Gyoker() + QStringLiteral("/adat");
    QString hiba;
    QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
    m_db = AdatbazisMegnyit(mappa, QStringLiteral("grafikon"), &hiba);
    QVERIFY2(m_db.isOpen(), qPrintable(hiba));
    ScratchAdatbazisBeallit(m_db);
    SqlFuttat(m_db, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES "
                                   "(2, 'Bank', 0, 0)"));
    // Colours are stored as integers. Élelmiszer's NULL is the one type without a colour, which
    // megoszlas expects to come back as a null colour. Ajándék has no rows at all.
    SqlFuttat(m_db, QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES "
                                   "(1, 'Fizetés', 1, 255), (2, 'Élelmiszer', -1, NULL), "
                                   "(3, 'Gyerek''pénz', -1, -16777211), (4, 'Ajándék', 1, 65280)"));
    // The income column takes the positive part and the expense column the negative part, so
    // expenses stay negative. Row 2 gives bevetel 0 and kiadas -2500. The period is the date as
    // yyyyMM, so 2023-12-05 becomes "202312".
    for (const Sor &s : kSorok) {
        const QDate d = QDate::fromString(QLatin1String(s.datum), Qt::ISODate);
        SqlFuttat(
            m_db,
            QStringLiteral("INSERT INTO tallerkert (tallerkert, datum, idoszak, kassza, kasszatip, nyito, "
                           "osszeg, zaro, bevetel, kiadas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.kulcs, d, d.toString(QStringLiteral("yyyyMM")), s.kassza, s.tipus, s.zaro - s.osszeg, s.osszeg,
             s.zaro, std::max(0.0, s.osszeg), std::min(0.0, s.osszeg)});
    }
    SqlFuttat(m_db,
              QStringLiteral("INSERT INTO csekk (csekk, csekk_nev, kellgen, nap_hatid, osszeg) VALUES "
                             "(1, 'Villany', 'I', 10, 8000), (2, 'Víz', 'I', 15, 0), (3, 'Gáz', 'N', 5, 1)"));
    // Villany is paid in 202312 (7900), 202401 (9100) and 202403 (8200); Víz has one payment of 0
    // in 202401; Gáz's only payment (500) falls in 202405.
    SqlFuttat(m_db,
              QStringLiteral("INSERT INTO csekkfizet (csekkfizet, csekk, idoszak, osszeg, fizetve) VALUES "
                             "(1, 1, '202403', 8200, 'I'), (2, 1, '202312', 7900, 'N'), "
                             "(3, 2, '202401', 0, 'N'), (4, 1, '202401', 9100, 'I'), "
                             "(5, 3, '202405', 500, 'N')"));
}

void TstGrafikon::cleanupTestCase() {
    m_db = QSqlDatabase();
    AdatbazisBezar(QStringLiteral("grafikon"));
    m_korny.reset();
}

// Trace for 202401: income is 5000 from row 3, expense is -4000 - 1500 = -5500, balance -500. The
// closing balances in that period are 93500, 92000 and 5000, giving a minimum of 5000 and a
// maximum of 93500. For 202403 the balance is 200000 - 700 = 199300.
void TstGrafikon::bevKiad() {
    const QList<BevKiadSor> sorok = BevKiadAdatok(m_db, QStringLiteral("202312"), QStringLiteral("202403"));
    // Periods with no rows have no bar; both cash boxes count; 202404 lies outside the range.
    QCOMPARE(sorok.size(), 3);
    QCOMPARE(sorok[0].idoszak, QStringLiteral("202312"));
    QCOMPARE(sorok[0].bevetel, 100000.0);
    QCOMPARE(sorok[0].kiadas, -2500.0);
    QCOMPARE(sorok[0].egyenleg, 97500.0);
    QCOMPARE(sorok[1].idoszak, QStringLiteral("202401"));
    QCOMPARE(sorok[1].bevetel, 5000.0);
    QCOMPARE(sorok[1].kiadas, -5500.0);
    QCOMPARE(sorok[1].egyenleg, -500.0);
    QCOMPARE(sorok[1].legkevesebb, 5000.0); // the lowest closing balance of any box in the period
    QCOMPARE(sorok[1].legtobb, 93500.0);
    QCOMPARE(sorok[2].idoszak, QStringLiteral("202403"));
    QCOMPARE(sorok[2].egyenleg, 199300.0);
    // A period with income only: the expense is zero, the balance the income.
    const QList<BevKiadSor> egy = BevKiadAdatok(m_db, QStringLiteral("202403"), QStringLiteral("202403"));
    QCOMPARE(egy.size(), 1);
    // February has no row in either box, so the result is empty, with no zero bar.
    QVERIFY(BevKiadAdatok(m_db, QStringLiteral("202402"), QStringLiteral("202402")).isEmpty());
}

// Sums over 202312..202403: Fizetés, rows 1, 3 and 7, gives 305000; Élelmiszer, rows 2 and 4,
// gives -6500, since row 8 is outside; Gyerek'pénz, rows 5 and 6, gives -2200. Expense sums keep
// their negative sign.
void TstGrafikon::megoszlas_data() {
    QTest::addColumn<int>("szorzo");
    QTest::addColumn<QStringList>("nevek");
    QTest::addColumn<QList<double>>("ertekek");
    QTest::addColumn<QList<bool>>("vanSzin");
    QTest::newRow("bevételek") << 1 << QStringList{QStringLiteral("Fizetés")} << QList<double>{305000}
                               << QList<bool>{true};
    QTest::newRow("kiadások") << -1
                              << QStringList{QStringLiteral("Élelmiszer"), QStringLiteral("Gyerek'pénz")}
                              << QList<double>{-6500, -2200} << QList<bool>{false, true};
}

void TstGrafikon::megoszlas() {
    QFETCH(int, szorzo);
    QFETCH(QStringList, nevek);
    QFETCH(QList<double>, ertekek);
    QFETCH(QList<bool>, vanSzin);
    // "Ajándék" has no rows in the range and gets no slice.
    const QList<MegoszlasSor> sorok =
        MegoszlasAdatok(m_db, QStringLiteral("202312"), QStringLiteral("202403"), szorzo);
    // Entries are compared index by index, so the expected lists also fix the order that
    // MegoszlasAdatok returns.
    QCOMPARE(sorok.size(), nevek.size());
    for (int i = 0; i < sorok.size(); ++i) {
        QCOMPARE(sorok[i].nev, nevek[i]);
        QCOMPARE(sorok[i].ertek, ertekek[i]);
        QCOMPARE(!sorok[i].szin.isNull(), vanSzin[i]);
    }
}

// Villany gives 7900 + 9100 + 8200 = 25200 whether each payment was paid or not. Gáz has no
// payment in the range and gets no entry.
void TstGrafikon::csekk() {
    // Paid or not, every payment counts; a type whose payments sum to 0 keeps its (zero) slice.
    const QList<MegoszlasSor> tipusok =
        CsekkMegoszlasAdatok(m_db, QStringLiteral("202312"), QStringLiteral("202403"));
    QCOMPARE(tipusok.size(), 2);
    QCOMPARE(tipusok[0].nev, QStringLiteral("Villany"));
    QCOMPARE(tipusok[0].ertek, 25200.0);
    QCOMPARE(tipusok[1].nev, QStringLiteral("Víz"));
    QCOMPARE(tipusok[1].ertek, 0.0);
    // Per period, in period order (not in order of the totals).
    const QList<IdoszakOsszeg> idoszakok =
        CsekkIdoszakAdatok(m_db, QStringLiteral("202312"), QStringLiteral("202412"));
    QStringList kapott;
    for (const IdoszakOsszeg &o : idoszakok)
        kapott << QStringLiteral("%1=%2").arg(o.idoszak).arg(o.osszeg);
    QCOMPARE(kapott, (QStringList{QStringLiteral("202312=7900"), QStringLiteral("202401=9100"),
                                  QStringLiteral("202403=8200"), QStringLiteral("202405=500")}));
}

// Direction 0 is income, 1 expense and 2 balance. The range cuts by date, not by period: row 1
// (12-05) and row 7 (03-10) fall outside it, while row 2 (12-20) and row 6 (03-01) fall inside. A
// period with rows but no income still appears, with 0.
void TstGrafikon::penzforgalom_data() {
    QTest::addColumn<int>("irany");
    QTest::addColumn<QString>("tipus");
    QTest::addColumn<QDate>("tol");
    QTest::addColumn<QDate>("ig");
    QTest::addColumn<QStringList>("vart");         // period=sum
    const QDate tol(2023, 12, 20), ig(2024, 3, 1); // across the year boundary, both ends included
    QTest::newRow("bevételek") << 0 << QString() << tol << ig
                               << QStringList{QStringLiteral("202312=0"), QStringLiteral("202401=5000"),
                                              QStringLiteral("202403=0")};
    QTest::newRow("kiadások") << 1 << QString() << tol << ig
                              << QStringList{QStringLiteral("202312=-2500"), QStringLiteral("202401=-5500"),
                                             QStringLiteral("202403=-700")};
    QTest::newRow("egyenleg") << 2 << QString() << tol << ig
                              << QStringList{QStringLiteral("202312=-2500"), QStringLiteral("202401=-500"),
                                             QStringLiteral("202403=-700")};
    // Filtering by a type name that contains an apostrophe must match rows 5 and 6 only; rows of
    // the other types drop out.
    QTest::newRow("aposztróf a típusban")
        << 1 << QStringLiteral("Gyerek'pénz") << tol << ig
        << QStringList{QStringLiteral("202401=-1500"), QStringLiteral("202403=-700")};
    QTest::newRow("üres tartomány") << 0 << QString() << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                    << QStringList{};
}

// Each entry is written as "period=sum" with QString::arg on the double, so -2500.0 prints as
// "-2500".
void TstGrafikon::penzforgalom() {
    QFETCH(int, irany);
    QFETCH(QString, tipus);
    QFETCH(QDate, tol);
    QFETCH(QDate, ig);
    QFETCH(QStringList, vart);
    QStringList kapott;
    for (const IdoszakOsszeg &o : PenzforgalomAdatok(m_db, tol, ig, PenzforgalomIrany(irany), tipus))
        kapott << QStringLiteral("%1=%2").arg(o.idoszak).arg(o.osszeg);
    QCOMPARE(kapott, vart);
}

// The income types are Ajándék and Fizetés behind the no-filter entry, three items in all, and
// Fizetés sits at index 2. The first status panel shows the range as dotted dates.
void TstGrafikon::bongeszoAblak() {
    Tfrm_chElemzes ablak(m_db, QDate(2023, 12, 1), QDate(2024, 1, 31));
    // Opens on income types, with no filter.
    QCOMPARE(ablak.TipusLista()->count(), 3);
    QCOMPARE(ablak.TipusLista()->itemText(0), QStringLiteral("<nincs szűrés>"));
    QCOMPARE(ablak.StatuszPanel(0)->text(), QStringLiteral("2023.12.01. - 2024.01.31."));
    // The status bar shows the earliest period's highest and lowest closing balance, as the chain has them.
    const double legtobb =
        SqlSzam(QStringLiteral("SELECT MAX(zaro) FROM tallerkert WHERE idoszak='202312'"), -1);
    const double legkevesebb =
        SqlSzam(QStringLiteral("SELECT MIN(zaro) FROM tallerkert WHERE idoszak='202312'"), -1);
    QCOMPARE(ablak.StatuszPanel(1)->text(), QStringLiteral("Maximum ") + GrafikonOsszeg(legtobb, 0));
    QCOMPARE(ablak.StatuszPanel(2)->text(), QStringLiteral("Minimum ") + GrafikonOsszeg(legkevesebb, 0));

    // A chosen type is dropped when the direction changes; expense types only.
    ablak.TipusLista()->setCurrentIndex(2); // Fizetés
    // Between 2023-12-01 and 2024-01-31 Fizetés has rows 1 and 3, one in each period, so there are
    // two bars.
    QCOMPARE(ablak.Sorok().size(), 2);
    ablak.IranyValt(PenzforgalomIrany::Kiadas);
    QCOMPARE(ablak.TipusLista()->currentIndex(), 0);
    QStringList tipusok;
    for (int i = 1; i < ablak.TipusLista()->count(); ++i)
        tipusok << ablak.TipusLista()->itemText(i);
    QCOMPARE(tipusok, (QStringList{QStringLiteral("Élelmiszer"), QStringLiteral("Gyerek'pénz")}));
    ablak.TipusLista()->setCurrentIndex(2); // Gyerek'pénz: only 2024-01-31 in the range
    QCOMPARE(ablak.Sorok().size(), 1);
    QCOMPARE(ablak.Sorok().at(0).osszeg, -1500.0);
    ablak.IranyValt(PenzforgalomIrany::Egyenleg);
    // The balance direction offers all four types plus the no-filter entry.
    QCOMPARE(ablak.TipusLista()->count(), 5);

    // An empty range: an empty chart and zeros in the status bar.
    Tfrm_chElemzes ures(m_db, QDate(2024, 2, 1), QDate(2024, 2, 29));
    QVERIFY(ures.Sorok().isEmpty());
    QCOMPARE(ures.StatuszPanel(1)->text(), QStringLiteral("Maximum 0"));
    QCOMPARE(ures.StatuszPanel(2)->text(), QStringLiteral("Minimum 0"));
}

namespace {
// Collects the bar sets of every bar series in the chart, in series order; series of other kinds
// are skipped.
QList<QBarSet *> Oszlopok(QChart *g) {
    QList<QBarSet *> s;
    for (QAbstractSeries *sor : g->series())
        if (auto *b = qobject_cast<QBarSeries *>(sor))
            s += b->barSets();
    return s;
}
} // namespace

// Income bars green, expense bars red; the values on the bars and the periods as "2024.01.".
void TstGrafikon::bevKiadAblak() {
    Tfrm_chBevKiad ablak(m_db, QStringLiteral("202312"), QStringLiteral("202401"));
    const QList<QBarSet *> s = Oszlopok(ablak.Grafikon());
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0]->label(), QStringLiteral("Bevételek"));
    QCOMPARE(s[0]->color(), QColor(0, 170, 0));
    QCOMPARE(s[1]->label(), QStringLiteral("Kiadások"));
    QCOMPARE(s[1]->color(), QColor(255, 0, 0));
    // Labels are listed set by set: the income values for both periods first, then the expense
    // values, with a space as thousands separator.
    QCOMPARE(OszlopCimkeSzovegek(ablak.Grafikon()),
             (QStringList{QStringLiteral("100 000"), QStringLiteral("5 000"), QStringLiteral("-2 500"),
                          QStringLiteral("-5 500")}));
    // The first horizontal axis must be a category axis, and each period yyyyMM is shown as
    // yyyy.MM., with a trailing dot.
    auto *x = qobject_cast<QBarCategoryAxis *>(ablak.Grafikon()->axes(Qt::Horizontal).value(0));
    QVERIFY(x);
    QCOMPARE(x->categories(), (QStringList{QStringLiteral("2023.12."), QStringLiteral("2024.01.")}));
}

// The browser's bars are named and coloured for the direction shown.
void TstGrafikon::bongeszoIrany_data() {
    QTest::addColumn<int>("irany");
    QTest::addColumn<QString>("nev");
    QTest::addColumn<QColor>("szin");
    QTest::newRow("bevételek") << 0 << "Bevételek" << QColor(0, 170, 0);
    QTest::newRow("kiadások") << 1 << "Kiadások" << QColor(255, 0, 0);
    QTest::newRow("egyenleg") << 2 << "Egyenleg" << QColor(0, 128, 255);
}
void TstGrafikon::bongeszoIrany() {
    QFETCH(int, irany);
    QFETCH(QString, nev);
    QFETCH(QColor, szin);
    // Switching to expenses first and then to the wanted direction rebuilds the chart twice.
    // Afterwards exactly one set and one legend marker must remain, named for the last direction.
    Tfrm_chElemzes ablak(m_db, QDate(2023, 12, 1), QDate(2024, 1, 31));
    ablak.IranyValt(PenzforgalomIrany::Kiadas); // away and back again
    ablak.IranyValt(PenzforgalomIrany(irany));
    const QList<QBarSet *> s = Oszlopok(ablak.Grafikon());
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0]->label(), nev);
    QCOMPARE(s[0]->color(), szin);
    const QList<QLegendMarker *> jelek = ablak.Grafikon()->legend()->markers();
    QCOMPARE(jelek.size(), 1);
    QCOMPARE(jelek[0]->label(), nev);
}

void TstGrafikon::megoszlasAblak_data() {
    QTest::addColumn<int>("szorzo");
    QTest::addColumn<QString>("cim");
    QTest::newRow("bevételek") << 1 << "Bevételek elemzése";
    QTest::newRow("kiadások") << -1 << "Kiadások elemzése";
}
void TstGrafikon::megoszlasAblak() {
    QFETCH(int, szorzo);
    QFETCH(QString, cim);
    Tfrm_chMegoszlas ablak(m_db, QStringLiteral("202312"), QStringLiteral("202403"), szorzo);
    QCOMPARE(ablak.windowTitle(), cim);
    // The window must be exposed and pending events processed, so the legend has laid out its text
    // items before they are read.
    ablak.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ablak));
    QCoreApplication::processEvents();
    // Every legend entry is drawn whole, not shortened with "...".
    QStringList rajzolt;
    // Walks every descendant of the legend breadth-first and collects the text drawn. A marker
    // label passes only if it appears there unchanged, so an elided label fails.
    QList<QGraphicsItem *> elemek = ablak.Grafikon()->legend()->childItems();
    while (!elemek.isEmpty()) {
        QGraphicsItem *e = elemek.takeFirst();
        elemek += e->childItems();
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(e))
            rajzolt << t->toPlainText();
    }
    const QList<QLegendMarker *> jelek = ablak.Grafikon()->legend()->markers();
    QVERIFY(!jelek.isEmpty());
    for (QLegendMarker *m : jelek)
        QVERIFY2(rajzolt.contains(m->label()),
                 qPrintable(m->label() + QStringLiteral(" | ") + rajzolt.join(u'|')));
}

// Neighbouring slices never look alike; own colours stay where they do not clash.
void TstGrafikon::szeletSzinek_data() {
    QTest::addColumn<QList<QColor>>("sajat");
    QTest::addColumn<QList<int>>("megtartott"); // indexes whose own colour stays
    // An invalid QColor means the slice has no colour of its own.
    const QColor nincs;
    QTest::newRow("színek nélkül") << QList<QColor>{nincs, nincs, nincs, nincs} << QList<int>{};
    QTest::newRow("eltérő saját színek")
        << QList<QColor>{QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 170, 0)} << QList<int>{0, 1, 2};
    // The two pale colours are alike, so the second one is replaced. The dark blue differs from
    // both its neighbours and is kept.
    QTest::newRow("két halvány szomszéd")
        << QList<QColor>{QColor(255, 250, 240), QColor(250, 250, 250), QColor(0, 0, 128)} << QList<int>{0, 2};
    // Slices form a ring, so the last is also next to the first. Because they are alike, the last
    // one is replaced.
    QTest::newRow("utolsó az elsőhöz hasonló")
        << QList<QColor>{QColor(255, 255, 204), QColor(0, 0, 128), QColor(255, 255, 210)} << QList<int>{0, 1};
    // With four equal colours every other slice keeps its own and the ones between are replaced.
    QTest::newRow("egyforma saját színek")
        << QList<QColor>{QColor(200, 0, 0), QColor(200, 0, 0), QColor(200, 0, 0), QColor(200, 0, 0)}
        << QList<int>{0, 2};
    // A colour close to a palette colour is kept, and the slices without a colour get palette
    // colours that differ from it.
    QTest::newRow("saját szín a palettáéhoz közel")
        << QList<QColor>{nincs, QColor(0x1f, 0x77, 0xb0), nincs} << QList<int>{1};
    QTest::newRow("egy szelet") << QList<QColor>{nincs} << QList<int>{};
}
// Neighbours are checked cyclically, since (i + 1) % size wraps from the last slice to the first.
// A single slice has no neighbour to compare against.
void TstGrafikon::szeletSzinek() {
    QFETCH(QList<QColor>, sajat);
    QFETCH(QList<int>, megtartott);
    const QList<QColor> szinek = SzeletSzinek(sajat);
    QCOMPARE(szinek.size(), sajat.size());
    for (qsizetype i = 0; i < szinek.size(); ++i) {
        QVERIFY(szinek[i].isValid());
        if (szinek.size() > 1) {
            const QColor &kov = szinek[(i + 1) % szinek.size()];
            QVERIFY2(!SzinekHasonlok(szinek[i], kov),
                     qPrintable(QStringLiteral("%1: %2 ~ %3").arg(i).arg(szinek[i].name(), kov.name())));
        }
        if (megtartott.contains(int(i)))
            QCOMPARE(szinek[i], sajat[i]);
    }
}

// With a cash box of two decimals the charts print amounts with them: bar values, the status bar.
void TstGrafikon::cimkeTizedesek() {
    // Sets a comma decimal separator and two decimals for box 2, then adds row 99 in 202402, a
    // period with no other rows. The chart therefore shows only that row: income 0,00 and expense
    // -1 234,50, with 3765.5 as the highest closing balance. The windows live in an inner block so
    // they are destroyed before the fixture and separator are put back for the later slots.
    TizedesJelBeallit(u',');
    SqlFuttat(m_db, QStringLiteral("UPDATE kassza SET tizedesjegy = 2 WHERE kassza = 2"));
    SqlFuttat(m_db, QStringLiteral("INSERT INTO tallerkert (tallerkert, datum, idoszak, kassza, kasszatip, "
                                   "nyito, osszeg, zaro, bevetel, kiadas) VALUES "
                                   "(99, '2024-02-10', '202402', 2, 2, 5000, -1234.5, 3765.5, 0, -1234.5)"));
    {
        Tfrm_chBevKiad ablak(m_db, QStringLiteral("202402"), QStringLiteral("202402"));
        QCOMPARE(OszlopCimkeSzovegek(ablak.Grafikon()),
                 (QStringList{QStringLiteral("0,00"), QStringLiteral("-1 234,50")}));
        Tfrm_chElemzes b(m_db, QDate(2024, 2, 1), QDate(2024, 2, 29));
        QCOMPARE(b.StatuszPanel(1)->text(), QStringLiteral("Maximum 3 765,50"));
    }
    SqlFuttat(m_db, QStringLiteral("DELETE FROM tallerkert WHERE tallerkert = 99"));
    SqlFuttat(m_db, QStringLiteral("UPDATE kassza SET tizedesjegy = 0 WHERE kassza = 2"));
    TizedesJelBeallit(QChar());
}

void TstGrafikon::kepMentes_data() {
    QTest::addColumn<QString>("nev");
    QTest::newRow("png") << QStringLiteral("grafikon.png");
    QTest::newRow("bmp") << QStringLiteral("grafikon.bmp");
    QTest::newRow("svg") << QStringLiteral("grafikon.svg");
}

// The window is shown and exposed so the saved image has the chart view's real size. The dialog
// stub returns the target path only when PNG is proposed and both BMP and SVG are offered;
// otherwise it cancels, nothing is written, and the size check fails.
void TstGrafikon::kepMentes() {
    QFETCH(QString, nev);
    Tfrm_chBevKiad ablak(m_db, QStringLiteral("202312"), QStringLiteral("202403"));
    ablak.resize(700, 500);
    ablak.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ablak));
    const QString fajl = m_korny->Gyoker() + QLatin1Char('/') + nev;
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        // PNG is proposed; BMP and SVG are offered.
        return a.fajlNev.endsWith(QLatin1String(".png")) && a.szuro.contains(QLatin1String("*.bmp")) &&
                       a.szuro.contains(QLatin1String("*.svg"))
                   ? fajl
                   : QString();
    });
    ablak.Mentes();
    FajlDialogusKezeloBeallit({});
    QVERIFY(QFileInfo(fajl).size() > 0);
    // No ".tmp" file may remain beside the target after saving.
    QVERIFY(!QFile::exists(fajl + QStringLiteral(".tmp")));
    if (nev.endsWith(QLatin1String(".svg"))) {
        QFile f(fajl);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("<svg"));
        return;
    }
    // The image must be exactly the chart view's size. Every second pixel is scanned for the pure
    // red of the expense bars.
    QImage kep(fajl);
    QCOMPARE(kep.size(), ablak.Nezet()->size());
    // Not a blank picture: the bars are drawn in red and green.
    bool piros = false;
    for (int y = 0; y < kep.height() && !piros; y += 2)
        for (int x = 0; x < kep.width() && !piros; x += 2)
            piros = kep.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(piros);
}

void TstGrafikon::nyomtatasPdfbe() {
    // Multiplier -1 makes this the expense chart, whose title "Kiadások elemzése" becomes the
    // proposed PDF name below.
    Tfrm_chMegoszlas ablak(m_db, QStringLiteral("202312"), QStringLiteral("202403"), -1);
    ablak.resize(600, 400);
    // The printer gets one landscape page.
    NyomtatasKeres kapott;
    // The stub records the print request and reports success, so no real printer is involved.
    NyomtatasKezeloBeallit([&](const NyomtatasKeres &k) {
        kapott = k;
        return true;
    });
    QVERIFY(ablak.NyomtatoraKuld());
    NyomtatasKezeloBeallit({});
    QCOMPARE(kapott.fajta, NyomtatasKeres::Nyomtatas);
    QCOMPARE(kapott.oldal.orientation(), QPageLayout::Landscape);
    QVERIFY(kapott.rajzol);
    // "PDF fájl": the title proposed as the name; cancelling writes nothing.
    const QString fajl = m_korny->Gyoker() + QStringLiteral("/grafikon.pdf");
    QString javasolt;
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        javasolt = a.fajlNev;
        return fajl;
    });
    // The first save goes to the returned path. The second stub cancels, so PdfbeMent returns
    // false, and the file read afterwards is still the one from the first save.
    QVERIFY(ablak.PdfbeMent());
    FajlDialogusKezeloBeallit([](const FajlDialogusAdat &) { return QString(); });
    QVERIFY(!ablak.PdfbeMent());
    FajlDialogusKezeloBeallit({});
    QCOMPARE(javasolt, QStringLiteral("Kiadások elemzése.pdf"));
    QFile f(fajl);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));
}

// A full application object is created because the slots show windows and wait for them to be
// exposed.
QTEST_MAIN(TstGrafikon)
#include "tst_grafikon.moc"
