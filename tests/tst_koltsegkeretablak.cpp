// The "Költségkeret" window on the sample data (colours, "Terv" edited in place, the double click, the
// totals), its report read back from the PDF, and its chart.
#include <QtTest>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include "app/masterdata/koltsegkeretablak.h"
#include "app/reports/grafikonablak.h"
#include "app/reports/rptRiport.h"
#include "app/reports/rptRiportok.h"
#include "core/koltsegkeret.h"
#include "core/mintaadat.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// Connection name under which initTestCase opens the sample database; cleanupTestCase closes it by
// the same name.
const QString Kapcsolat = QStringLiteral("tst_koltsegkeretablak");
// Fixed "today" handed both to MaiDatumBeallit and to the sample data builder, so the ledger, its
// periods and the May 2024 figures come out the same on every run.
const QDate MaiNap(2024, 6, 15);

QVariant Ertek(const QString &sql, const QVariantList &ertekek = {}) {
    QSqlQuery q = SqlFuttat(ScratchAdatbazis(), sql, ertekek);
    return q.next() ? q.value(0) : QVariant();
}

// Key of the type with this name; an unknown name reads as 0, because the invalid QVariant
// converts to 0.
int Tipus(const QString &nev) {
    return Ertek(QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev = ?"), {nev}).toInt();
}

// The month's spending of an expense type, straight from the ledger (transfers are their own types).
double Kiadas(const QString &nev, const QString &idoszak) {
    // Spending is stored as negative amounts, so the sign is flipped; coalesce turns a month
    // without rows into 0 instead of NULL. The period is the "YYYYMM" text, for example "202405".
    return -Ertek(QStringLiteral("SELECT coalesce(SUM(osszeg), 0) FROM tallerkert WHERE kasszatip_nev = ? "
                                 "AND idoszak = ?"),
                  {nev, idoszak})
                .toDouble();
}

// The lines of the PDF's text as pdftotext lays them out, with runs of blanks made " | ".
QStringList PdfSorok(const QString &fajl) {
    // pdftotext must be on the PATH; "-layout" keeps each table row on one line and "-" sends the
    // text to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fajl, QStringLiteral("-")});
    // After 60 seconds without an exit the list is empty, so every later PdfSor lookup returns an
    // empty string and the checks fail instead of hanging.
    if (!p.waitForFinished(60000))
        return {};
    QStringList sorok;
    for (QString s : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Only runs of two or more spaces or no-break spaces are replaced, so single blanks inside
        // "2024. május" survive: "Összesen    12    34" becomes "Összesen | 12 | 34". A line
        // indented by such a run starts with "|" after trimming, and a prefix lookup will not find
        // it.
        s.replace(QRegularExpression(QStringLiteral("[ \\x{00a0}]{2,}")), QStringLiteral(" | "));
        sorok << s.trimmed();
    }
    return sorok;
}

// The first line that begins with the prefix wins; with no match the result is empty, so an
// isEmpty or QCOMPARE check fails cleanly.
QString PdfSor(const QStringList &sorok, const QString &kezdet) {
    for (const QString &s : sorok)
        if (s.startsWith(kezdet))
            return s;
    return {};
}

} // namespace

// Opens one sample database in initTestCase and uses it for every test; the tests read and change
// its plans through the same connection.
class TstKoltsegkeretAblak : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and reset last in cleanupTestCase; its uzenetek list collects the
    // messages the window shows, and init clears it before each test.
    std::unique_ptr<TesztKornyezet> m_k;
    QSqlDatabase m_db;

    // Linear search of the month grid's data set by the "nev" field; returns -1 when the type is
    // absent, which callers guard with QVERIFY(sor >= 0).
    int Sor(Tfrm_Koltsegkeret &a, const QString &nev) {
        for (int i = 0; i < a.HonapAdat()->RecordCount(); ++i)
            if (a.HonapAdat()->Ertek(i, QStringLiteral("nev")).toString() == nev)
                return i;
        return -1;
    }

private slots:
    // The date and the decimal comma are set before the sample data is built. The tervBeiras rows
    // rely on the comma: "12,5" is the fraction and "1.500" the grouped thousand.
    void initTestCase() {
        m_k = std::make_unique<TesztKornyezet>();
        MaiDatumBeallit(MaiNap);
        TizedesJelBeallit(QLatin1Char(','));
        const QString mappa = m_k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, MaiNap, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        // Makes Ertek, Tipus and Kiadas query the same database the windows use.
        ScratchAdatbazisBeallit(m_db);
        // Groceries get 80 000 a month; May's plan is set just under what was spent, housing's well over.
        QCOMPARE(KeretEvreBeallit(m_db, Tipus(QStringLiteral("Élelmiszer")), 2024, 80000.0), QString());
        // May's spending is read before any plan is set, and the plans are derived from it.
        const double elelmiszer = Kiadas(QStringLiteral("Élelmiszer"), QStringLiteral("202405"));
        const double rezsi = Kiadas(QStringLiteral("Rezsi"), QStringLiteral("202405"));
        // Both must be above 1000, so that the groceries plan of spending − 1000 stays positive.
        QVERIFY(elelmiszer > 1000 && rezsi > 1000);
        // An empty QString from the setter means no error message. With spending 95 000 the plan
        // becomes 94 000, so the type is over plan.
        QCOMPARE(KeretBeallit(m_db, Tipus(QStringLiteral("Élelmiszer")), QStringLiteral("202405"),
                              elelmiszer - 1000),
                 QString());
        // Spending becomes 90% of the plan: 45 000 spent gives a 50 000 plan, which is above 80%
        // and still under plan.
        QCOMPARE(KeretBeallit(m_db, Tipus(QStringLiteral("Rezsi")), QStringLiteral("202405"), rezsi / 0.9),
                 QString());
        // Twice the spending plus 10 keeps the share just under 50%; with no spending at all the
        // plan is 10 and the share is 0%.
        QCOMPARE(KeretBeallit(m_db, Tipus(QStringLiteral("Közlekedés")), QStringLiteral("202405"),
                              Kiadas(QStringLiteral("Közlekedés"), QStringLiteral("202405")) * 2 + 10),
                 QString());
    }

    // Undoes initTestCase in reverse order: the database handles are dropped before AdatbazisBezar
    // closes the connection by name, and the date and separator go back to their null defaults.
    void cleanupTestCase() {
        ScratchAdatbazisBeallit(QSqlDatabase());
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        MaiDatumBeallit(QDate());
        TizedesJelBeallit(QChar());
        m_k.reset();
    }

    // Each test then counts only the messages it caused itself.
    void init() { m_k->uzenetek.clear(); }

    // Over plan red, above 80% amber, otherwise no colour; the year grid colours the same month alike.
    void szinek_data() {
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("szin"); // "piros", "sarga", "-"
        QTest::newRow("over plan") << "Élelmiszer"
                                   << "piros";
        QTest::newRow("above 80%") << "Rezsi"
                                   << "sarga";
        QTest::newRow("half spent") << "Közlekedés"
                                    << "-";
        QTest::newRow("no plan") << "Ruházat"
                                 << "-";
    }
    // The window opened on 2024-05-10 shows May 2024, the month whose plans initTestCase set.
    void szinek() {
        QFETCH(QString, tipus);
        QFETCH(QString, szin);
        Tfrm_Koltsegkeret a(m_db, QDate(2024, 5, 10));
        const int sor = Sor(a, tipus);
        QVERIFY(sor >= 0);
        // An invalid background means no colour ("-"). Otherwise only the green channel is read:
        // below 210 counts as red and anything else as amber, so any other colour would be
        // reported as one of these two.
        auto nev = [&](const QVariant &v) {
            if (!v.isValid())
                return QStringLiteral("-");
            const QColor c = v.value<QColor>();
            return c.green() < 210 ? QStringLiteral("piros") : QStringLiteral("sarga");
        };
        // Column 2 of the month grid is the one that carries the colour.
        QCOMPARE(nev(a.HonapRacs()->model()->index(sor, 2).data(Qt::BackgroundRole)), szin);
        // The year grid lists the same types in the same order; May is its fifth month column.
        QCOMPARE(a.EvAdat()->Ertek(sor, QStringLiteral("nev")).toString(), tipus);
        // The row index found in the month grid is reused here, which holds only because the type
        // name at that row was just matched.
        QCOMPARE(nev(a.EvRacs()->model()->index(sor, 5).data(Qt::BackgroundRole)), szin);
        // The grid's actual figure must equal the ledger sum, so the colour is judged against the
        // real spending.
        QCOMPARE(a.HonapAdat()->Ertek(sor, QStringLiteral("teny")).toDouble(),
                 Kiadas(tipus, QStringLiteral("202405")));
    }

    // "Terv" typed in place goes through the number reader; a refused text writes nothing.
    void tervBeiras_data() {
        // The expected plan is compared with QString::number of the stored value, so it is written
        // without grouping, as in "12345".
        QTest::addColumn<QString>("gepelt");
        QTest::addColumn<QString>("elvart"); // the stored plan, "-" none
        // Whether exactly one message is expected; setData must then return the opposite.
        QTest::addColumn<bool>("uzenet");
        QTest::newRow("grouped") << "12 345"
                                 << "12345" << false;
        QTest::newRow("dotted thousands") << "1.500"
                                          << "1500" << false;
        QTest::newRow("empty clears") << ""
                                      << "-" << false;
        // The refused rows expect the 777 that tervBeiras stores before each edit.
        QTest::newRow("fraction refused") << "12,5"
                                          << "777" << true;
        QTest::newRow("text refused") << "sok"
                                      << "777" << true;
        QTest::newRow("negative refused") << "-5"
                                          << "777" << true;
    }
    void tervBeiras() {
        QFETCH(QString, gepelt);
        QFETCH(QString, elvart);
        QFETCH(bool, uzenet);
        const int tipus = Tipus(QStringLiteral("Szórakozás"));
        // Each data row first resets March 2024 to 777, so an earlier row's result cannot leak
        // into the next one, and a refusal has a known value to keep.
        QCOMPARE(KeretBeallit(m_db, tipus, QStringLiteral("202403"), 777.0), QString());
        Tfrm_Koltsegkeret a(m_db, QDate(2024, 3, 1));
        const int sor = Sor(a, QStringLiteral("Szórakozás"));
        QAbstractItemModel *m = a.HonapRacs()->model();
        // Only the plan column is editable; the next check shows that column 2 is not.
        QVERIFY(m->flags(m->index(sor, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(sor, 2)) & Qt::ItemIsEditable));
        // The editor starts from the plain stored number, without grouping.
        QCOMPARE(m->index(sor, 1).data(Qt::EditRole).toString(), QStringLiteral("777"));
        // setData reports acceptance: true for the accepted texts, including the empty one, and
        // false with exactly one message for the refused ones.
        QCOMPARE(m->setData(m->index(sor, 1), gepelt), !uzenet);
        QCOMPARE(m_k->uzenetek.size(), uzenet ? 1 : 0);
        // Read straight from the database; nullopt means no plan row, which is what the "empty
        // clears" row expects.
        const std::optional<double> t = KeretTerv(m_db, tipus, QStringLiteral("202403"));
        QCOMPARE(t ? QString::number(*t) : QStringLiteral("-"), elvart);
        // The grid shows what is stored.
        QCOMPARE(m->index(Sor(a, QStringLiteral("Szórakozás")), 1).data().toString(),
                 t ? OsszegSzoveg(*t, 0) : QString());
    }

    // Dereferencing o.terv needs at least one May plan, which initTestCase provides. The label is
    // checked against KeretOsszesit over the same KeretHonapSorok rows.
    void osszesenEsDuplaKattintas() {
        Tfrm_Koltsegkeret a(m_db, QDate(2024, 5, 10));
        const KeretSor o = KeretOsszesit(KeretHonapSorok(m_db, QStringLiteral("202405")));
        QVERIFY(a.Osszesen()->text().contains(QStringLiteral("Terv %1").arg(OsszegSzoveg(*o.terv, 0))));
        QVERIFY(a.Osszesen()->text().contains(QStringLiteral("Tény %1").arg(OsszegSzoveg(o.teny, 0))));
        // TK_KEP_MAPPA=<folder> keeps pictures of both pages, to look at them.
        if (const QString m = qEnvironmentVariable("TK_KEP_MAPPA"); !m.isEmpty()) {
            a.show();
            a.grab().save(m + QStringLiteral("/koltsegkeret-honap.png"));
            // Index 1 is the year page, captured as the second picture.
            a.Lapok()->setCurrentIndex(1);
            a.grab().save(m + QStringLiteral("/koltsegkeret-ev.png"));
            // The chart window for May is opened only to take its picture.
            Tfrm_chKoltsegkeret g(m_db, QStringLiteral("202405"));
            g.show();
            g.grab().save(m + QStringLiteral("/koltsegkeret-grafikon.png"));
        }
        // In the year grid, column n is month n, as column 5 is May, so column 3 selects March.
        // Valasztott reports the period as "YYYY.MM".
        emit a.EvRacs()->doubleClicked(a.EvRacs()->model()->index(0, 3));
        QCOMPARE(a.Valasztott(), QStringLiteral("2024.03"));
        // A double-click on a plan cell edits it and keeps the window open.
        emit a.HonapRacs()->doubleClicked(a.HonapRacs()->model()->index(0, 1));
        // The editor is a child of the grid's viewport, so finding any child widget there shows
        // that the double-click started an edit.
        QVERIFY(!a.HonapRacs()->viewport()->findChildren<QWidget *>().isEmpty()); // the cell's editor
        QCOMPARE(a.Valasztott(), QStringLiteral("2024.03")); // no drill-down
        // Column 0 of row 0 is the type's name cell, and the double-click on it must drill down to
        // the window's own month.
        a.HonapRacs()->setFocus(); // leaves the editor
        // The drill-down period is the month the window was opened on, "2024.05".
        emit a.HonapRacs()->doubleClicked(a.HonapRacs()->model()->index(0, 0));
        QCOMPARE(a.Valasztott(), QStringLiteral("2024.05"));
        QVERIFY(a.ValasztottTipus() > 0); // the ledger is filtered to the double-clicked type
    }

    // Every caption of the month grid fits its column ("Felhasználva %" was cut).
    void fejlecek() {
        Tfrm_Koltsegkeret a(m_db, QDate(2024, 5, 10));
        // Header sections have real sizes only after the window has been shown and exposed, which
        // is why both steps come before the measuring.
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        const QHeaderView *h = a.HonapRacs()->horizontalHeader();
        for (int o = 0; o < h->count(); ++o) {
            const QString cim = a.HonapRacs()->model()->headerData(o, Qt::Horizontal).toString();
            // The text width must be strictly less than the section; padding and sort indicators
            // are not added, so a caption that only just fits still passes.
            QVERIFY2(h->sectionSize(o) > h->fontMetrics().horizontalAdvance(cim), qPrintable(cim));
        }
    }

    // The report's rows and totals against the database's own sums.
    void riport_data() {
        // A six-character period is a month and a four-character one is a year; alcim is the
        // subtitle expected in the PDF.
        QTest::addColumn<QString>("idoszak");
        QTest::addColumn<QString>("alcim");
        QTest::newRow("month") << "202405"
                               << "2024. május";
        QTest::newRow("year") << "2024"
                              << "2024. év";
    }
    void riport() {
        QFETCH(QString, idoszak);
        QFETCH(QString, alcim);
        // The row source lives in a unique_ptr held for the whole test, so it outlives the
        // RiportPdfbe call that reads it.
        const RiportFeladat f = KoltsegkeretFeladat(idoszak);
        // One file per period, so the month and year rows do not overwrite each other.
        const QString fajl = m_k->Gyoker() + QStringLiteral("/keret%1.pdf").arg(idoszak);
        const std::unique_ptr<RiportSorForras> forras = f.Forras();
        QVERIFY(RiportPdfbe(RiportRajzolo(f.leiras), *forras, fajl));
        const QStringList s = PdfSorok(fajl);
        QVERIFY(!PdfSor(s, QStringLiteral("Költségkeret")).isEmpty());
        QVERIFY(!PdfSor(s, alcim).isEmpty());
        // A year widens to the text range "202401".."202412", while a month keeps the same value
        // at both ends. BETWEEN on these equal-length texts orders them like the months.
        const bool ev = idoszak.size() == 4;
        const QString tol = ev ? idoszak + QStringLiteral("01") : idoszak,
                      ig = ev ? idoszak + QStringLiteral("12") : idoszak;
        // The plan total is every plan row in the range.
        const double terv =
            Ertek(QStringLiteral("SELECT SUM(osszeg) FROM koltsegkeret WHERE idoszak BETWEEN ? "
                                 "AND ?"),
                  {tol, ig})
                .toDouble();
        // The total covers the types with a plan in the period; loans and transfers are no spending.
        const double teny =
            -Ertek(QStringLiteral("SELECT SUM(t.osszeg) FROM tallerkert t JOIN kasszatip k ON k.kasszatip = "
                                  "t.kasszatip WHERE k.szorzo < 0 AND k.kasszatip_nev NOT LIKE 'Átvezetés%' "
                                  "AND t.idoszak BETWEEN ? AND ? AND t.atvezetes IS NULL AND t.kassza IN (SELECT kassza "
                                  "FROM kassza WHERE coalesce(penznem, 'HUF') = 'HUF') AND t.kasszatip NOT IN "
                                  "(SELECT kasszatip_ki FROM beallit UNION SELECT kasszatip_vissza FROM beallit) "
                                  "AND t.kasszatip IN (SELECT kasszatip FROM koltsegkeret WHERE idoszak BETWEEN ? "
                                  "AND ?)"),
                   {tol, ig, tol, ig})
                 .toDouble();
        // Guards against both sides being 0, which would make the total comparison pass without
        // checking anything.
        QVERIFY(teny > 0);
        // The total line must have exactly three columns in this order, separated by blank runs
        // wide enough for PdfSorok to mark them.
        QCOMPARE(PdfSor(s, QStringLiteral("Összesen")),
                 QStringLiteral("Összesen | %1 | %2").arg(OsszegSzoveg(terv, 0), OsszegSzoveg(teny, 0)));
        // For the year, KeretEvreBeallit gave each month 80 000 and May was then overwritten with
        // spending − 1000: 11 × 80 000 + 94 000 = 974 000 when May's spending is 95 000. For the
        // month, only that May plan counts.
        const QString elelmiszer = PdfSor(s, QStringLiteral("Élelmiszer"));
        QVERIFY2(
            elelmiszer.contains(OsszegSzoveg(
                ev ? 80000.0 * 11 + (Kiadas(QStringLiteral("Élelmiszer"), QStringLiteral("202405")) - 1000)
                   : Kiadas(QStringLiteral("Élelmiszer"), idoszak) - 1000,
                0)),
            qPrintable(elelmiszer));
    }

    // Two bars per type that has a plan or an actual: the plan and the actual.
    void grafikon() {
        Tfrm_chKoltsegkeret g(m_db, QStringLiteral("202405"));
        // The chart must hold exactly one series, a bar series.
        const QList<QAbstractSeries *> sorok = g.Grafikon()->series();
        QCOMPARE(sorok.size(), 1);
        auto *oszlopok = qobject_cast<QBarSeries *>(sorok[0]);
        QVERIFY(oszlopok);
        // Set 0 is the plan, checked by its label; set 1 is taken as the actual.
        QCOMPARE(oszlopok->barSets().size(), 2);
        QCOMPARE(oszlopok->barSets()[0]->label(), QStringLiteral("Terv"));
        // The chart is compared with the same rows the window builds from.
        const QList<KeretSor> honap = KeretHonapSorok(m_db, QStringLiteral("202405"));
        int i = 0;
        for (const KeretSor &s : honap) {
            // Types with neither a plan nor any spending get no bar, so i counts only the charted
            // types and indexes the bar sets.
            if (!s.terv && s.teny == 0)
                continue;
            // Bars hold rounded values, and a missing plan is drawn as 0.
            QCOMPARE(oszlopok->barSets()[0]->at(i), std::round(s.terv.value_or(0)));
            QCOMPARE(oszlopok->barSets()[1]->at(i), std::round(s.teny));
            ++i;
        }
        // Rules out extra bars after the last charted type.
        QCOMPARE(oszlopok->barSets()[0]->count(), i);
        // At least the three types planned in initTestCase must appear.
        QVERIFY(i >= 3);
    }
};

// Builds the application object and runs initTestCase, then each test slot with init before it,
// then cleanupTestCase.
QTEST_MAIN(TstKoltsegkeretAblak)
#include "tst_koltsegkeretablak.moc"
