// The report renderer without a window or printer: page breaks, the frame, groups and totals, columns.
#include <QtTest>

#include <QBuffer>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/reports/rptRiport.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// Rows given in the test.
class ListaForras : public RiportSorForras {
public:
    // Serves the rows given to the constructor in order. Each row holds its values in the order of
    // the field names, so a field's index in m_mezok is also its index in every row.
    ListaForras(QStringList mezok, QList<QVariantList> sorok)
        : m_mezok(std::move(mezok)), m_sorok(std::move(sorok)) {}
    // Gives -1 for a field the source lacks, and Ertek turns that into an invalid QVariant instead
    // of reading a cell.
    int MezoIndex(const QString &mezo) const override { return int(m_mezok.indexOf(mezo)); }
    // The cursor starts before the first row, so the first call moves to row 0. With no rows it
    // returns false at once, and the renderer sees an empty report.
    bool Kovetkezo() override { return ++m_sor < m_sorok.size(); }
    // Read only after Kovetkezo returned true. A row shorter than the field list gives an invalid
    // QVariant for the missing cell, because QList::value does not read past the end.
    QVariant Ertek(int mezo) const override { return mezo < 0 ? QVariant() : m_sorok[m_sor].value(mezo); }

private:
    QStringList m_mezok;
    QList<QVariantList> m_sorok;
    // -1 until the first Kovetkezo call.
    int m_sor = -1;
};

// A two-column description on a 600-wide band: a name column at 0, 200 wide, and a right-aligned
// amount column at 300, 100 wide, formatted with no decimals, whose values feed one summary line
// labelled "Összesen". The tests only look for the title and owner strings, not their meaning.
RiportLeiras Leiras() {
    RiportLeiras l;
    l.cim = QStringLiteral("Próba riport");
    l.alcimek = {QStringLiteral("Első alcím"), QStringLiteral("Második alcím")};
    l.honlap = QStringLiteral("https://pelda.hu/");
    l.tulajdonos = {QStringLiteral("Kiss Éva"), QStringLiteral("1011 Budapest, Fő utca 1."),
                    QStringLiteral("06-1-234")};
    // Column lefts and widths are in units of this band width. OszlopHelyek scales them to the
    // page width, as the oszlopok test traces with a 1200-wide page.
    l.savSzelesseg = 600;
    l.oszlopok = {{QStringLiteral("nev"), QStringLiteral("Név"), 0, 200},
                  {QStringLiteral("osszeg"), QStringLiteral("Összeg"), 300, 100, Qt::AlignRight,
                   OsszegFormazo(0), QStringLiteral("osszeg")}};
    l.osszesito = {{QStringLiteral("Összesen"), {{QStringLiteral("osszeg"), {QStringLiteral("osszeg")}}}}};
    return l;
}

// What one render leaves behind: the result counts and sums, and the log of every item placed on
// the pages.
struct Kimenet {
    RiportEredmeny e;
    QList<RiportElem> naplo;
};

// Renders into an in-memory PDF at 300 dpi, so no file or printer is needed. The log pointer is
// set before Rajzol, so every item drawn lands in k.naplo.
Kimenet Rajzol(const RiportLeiras &l, RiportSorForras &f) {
    Kimenet k;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QPdfWriter w(&b);
    w.setResolution(300);
    RiportRajzolo r(l);
    r.NaploBeallit(&k.naplo);
    k.e = r.Rajzol(&w, f);
    return k;
}

// Keeps the log items of one band. oldal 0 means every page, any other value only that page; pages
// count from 1, as the loops up to k.e.oldalak show.
QList<RiportElem> Szur(const QList<RiportElem> &n, RiportElem::Sav sav, int oldal = 0) {
    QList<RiportElem> e;
    for (const RiportElem &x : n)
        if (x.sav == sav && (oldal == 0 || x.oldal == oldal))
            e << x;
    return e;
}

} // namespace

class TstRiport : public QObject {
    Q_OBJECT

private slots:
    // Sets today's date for the whole class, and cleanupTestCase clears it again with an invalid
    // date.
    void initTestCase() { MaiDatumBeallit(QDate(2024, 6, 15)); }
    void cleanupTestCase() { MaiDatumBeallit(QDate()); }

    // Many rows, some with a wrapped second line: every page has the frame, no row is split.
    void oldaltores_data() {
        QTest::addColumn<int>("sorok");
        // Every how-manyth row gets the long text. 0 means no row does.
        QTest::addColumn<int>("hosszuMinden");
        // Five rows: rows 0, 2 and 4 get the long text, and all of them fit on one page.
        QTest::newRow("one page") << 5 << 2;
        QTest::newRow("many short rows") << 400 << 0;
        QTest::newRow("long texts every third row") << 250 << 3;
    }
    void oldaltores() {
        QFETCH(int, sorok);
        QFETCH(int, hosszuMinden);
        RiportLeiras l = Leiras();
        l.szovegMezo = QStringLiteral("szoveg");
        l.szovegBal = 50;
        l.szovegSzel = 300;
        QList<QVariantList> adat;
        // 14 characters repeated 40 times, 560 in all, far wider than the 300-wide text area, so
        // it has to wrap over several lines.
        const QString hosszu = QStringLiteral("hosszú szöveg ").repeated(40);
        // Amounts alternate sign and grow: row 0 gets 10, row 1 -20, row 2 30. The hosszuMinden &&
        // guard keeps i % 0 from being evaluated in the short-rows case.
        for (int i = 0; i < sorok; ++i)
            adat << QVariantList{QStringLiteral("sor %1").arg(i), (i % 2 ? -1 : 1) * (i + 1) * 10.0,
                                 hosszuMinden && i % hosszuMinden == 0 ? hosszu : QString()};
        ListaForras f({QStringLiteral("nev"), QStringLiteral("osszeg"), QStringLiteral("szoveg")}, adat);
        const Kimenet k = Rajzol(l, f);
        QCOMPARE(k.e.sorok, qint64(sorok));
        // A page count is only demanded of the large cases; five rows may stay on one page.
        if (sorok > 100)
            QVERIFY(k.e.oldalak > 1);
        // Each page must repeat the frame: the title and the owner's name in the header, both
        // column headings, and "oldal: p" in the footer.
        for (int p = 1; p <= k.e.oldalak; ++p) {
            const QList<RiportElem> fej = Szur(k.naplo, RiportElem::Fejlec, p);
            QVERIFY(std::any_of(fej.cbegin(), fej.cend(),
                                [&](const RiportElem &e) { return e.szoveg == l.cim; }));
            QVERIFY(std::any_of(fej.cbegin(), fej.cend(),
                                [&](const RiportElem &e) { return e.szoveg == l.tulajdonos.nev; }));
            QCOMPARE(Szur(k.naplo, RiportElem::Oszlopfej, p).size(), 2);
            const QList<RiportElem> lab = Szur(k.naplo, RiportElem::Lablec, p);
            QVERIFY(std::any_of(lab.cbegin(), lab.cend(), [&](const RiportElem &e) {
                return e.szoveg == QStringLiteral("oldal: %1").arg(p);
            }));
        }
        // Each row's cells and its text on one page, inside the band area.
        QHash<QString, int> oldala;
        // The check relies on the log listing a row's name cell before its amount cell and wrapped
        // text, so every other detail item belongs to the last name seen.
        int sorIndex = -1;
        for (const RiportElem &e : k.naplo) {
            if (e.sav != RiportElem::Reszlet && e.sav != RiportElem::ReszletSzoveg)
                continue;
            // Half a unit of slack for rounding of positions; the message shows the start of the
            // offending text.
            QVERIFY2(e.hely.top() >= k.e.torzsTeteje - 0.5 && e.hely.bottom() <= k.e.torzsAlja + 0.5,
                     qPrintable(e.szoveg.left(20)));
            if (e.sav == RiportElem::Reszlet && e.szoveg.startsWith(QLatin1String("sor "))) {
                // "sor 12" gives 12, the number after the four-character prefix.
                sorIndex = e.szoveg.mid(4).toInt();
                oldala.insert(e.szoveg, e.oldal);
            } else {
                // Both the amount cell and the long text land here; each must share the page of
                // its row's name cell, so no row is split over a page break.
                QCOMPARE(e.oldal, oldala.value(QStringLiteral("sor %1").arg(sorIndex)));
            }
        }
        // Every row name is a distinct key, so a row lost or drawn twice shows up as a wrong size.
        QCOMPARE(oldala.size(), sorok);
        // The rows come in order, so the page numbers never go back.
        int elozo = 1;
        for (int i = 0; i < sorok; ++i) {
            const int o = oldala.value(QStringLiteral("sor %1").arg(i));
            QVERIFY(o >= elozo);
            elozo = o;
        }
    }

    // A report without rows still prints its frame, the headings and a total of 0.
    void uresKeret() {
        // No rows: the first Kovetkezo returns false.
        ListaForras f({QStringLiteral("nev"), QStringLiteral("osszeg")}, {});
        const Kimenet k = Rajzol(Leiras(), f);
        QCOMPARE(k.e.oldalak, 1);
        QCOMPARE(k.e.sorok, qint64(0));
        QVERIFY(!Szur(k.naplo, RiportElem::Fejlec).isEmpty());
        QCOMPARE(Szur(k.naplo, RiportElem::Oszlopfej).size(), 2);
        QVERIFY(!Szur(k.naplo, RiportElem::Lablec).isEmpty());
        const QList<RiportElem> ossz = Szur(k.naplo, RiportElem::Osszesito);
        // The summary is its label and its amount. A total over no rows prints as "0" because the
        // amount column has no decimals.
        QCOMPARE(ossz.size(), 2);
        QCOMPARE(ossz[0].szoveg, QStringLiteral("Összesen"));
        QCOMPARE(ossz[1].szoveg, QStringLiteral("0"));
    }

    // Group footers and the summary equal sums the database computes on its own; rows stream from SQL.
    void csoportOsszegek() {
        // A connection name of its own, so it can be removed at the end without touching any other
        // connection.
        const QString kapcsolat = QStringLiteral("tst_riport_mem");
        {
            // The inner block destroys db and both queries before removeDatabase, which needs no
            // handle on the connection left alive.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kapcsolat);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(
                q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, csop INTEGER, csop_nev TEXT, "
                                      "nev TEXT, bevetel REAL, kiadas REAL)")));
            // One transaction around the 500 inserts.
            db.transaction();
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)")));
            // Rows 1..500. Since 7 and 9 share no factor, (i * 7) % 9 takes all nine values 0..8:
            // i = 1 gives 7, i = 9 gives 0. That is why nine group headers are expected.
            for (int i = 1; i <= 500; ++i) {
                const int c = (i * 7) % 9; // group 0 gets an empty name
                q.addBindValue(i);
                q.addBindValue(c);
                q.addBindValue(c ? QVariant(QStringLiteral("Csoport %1").arg(c)) : QVariant());
                q.addBindValue(QStringLiteral("tétel %1").arg(i));
                // Every third row has a NULL income, which TOTAL and the renderer must both skip,
                // and every fourth an expense of 0. Expenses are negative: i = 2 gives -83.
                q.addBindValue(i % 3 ? QVariant(i * 123.37) : QVariant());
                q.addBindValue(i % 4 ? -i * 41.5 : 0.0);
                QVERIFY(q.exec());
            }
            db.commit();

            RiportLeiras l = Leiras();
            // Three columns; the income and expense columns feed the group footer and both summary
            // lines through e.
            l.oszlopok = {{QStringLiteral("nev"), QStringLiteral("Név"), 0, 200},
                          {QStringLiteral("bevetel"), QStringLiteral("Bevétel"), 300, 100, Qt::AlignRight},
                          {QStringLiteral("kiadas"), QStringLiteral("Kiadás"), 420, 100, Qt::AlignRight}};
            const QList<RiportOsszegSor::Ertek> e{{QStringLiteral("bevetel"), {QStringLiteral("bevetel")}},
                                                  {QStringLiteral("kiadas"), {QStringLiteral("kiadas")}}};
            l.csoportMezo = QStringLiteral("csop");
            l.csoportCimMezo = QStringLiteral("csop_nev");
            l.csoportLab = {{QStringLiteral("Összesen"), e}};
            // The summary: "Mindösszesen" with both column sums, then "Egyenleg", the income
            // column holding income and expense added together. The five items read label, income,
            // expense, label, balance, as the index checks below expect.
            l.osszesito = {
                {QStringLiteral("Mindösszesen"), e},
                {QStringLiteral("Egyenleg"),
                 {{QStringLiteral("bevetel"), {QStringLiteral("bevetel"), QStringLiteral("kiadas")}}}}};
            // Rows stream from SQL in group order. NULL csop_nev sorts first in SQLite, so the
            // nameless group 0 leads.
            RiportSqlForras f(db, QStringLiteral("SELECT * FROM t ORDER BY csop_nev, csop, id"));
            const Kimenet k = Rajzol(l, f);

            QStringList vart;
            QSqlQuery s(db);
            // The same ordering over a GROUP BY gives each group's expected sums in the report's
            // order, two strings per group.
            QVERIFY(s.exec(QStringLiteral("SELECT TOTAL(bevetel), TOTAL(kiadas) FROM t GROUP BY csop "
                                          "ORDER BY csop_nev, csop")));
            while (s.next())
                vart << OsszegSzoveg(s.value(0).toDouble(), 0) << OsszegSzoveg(s.value(1).toDouble(), 0);
            QStringList kapott;
            // Each group footer logs its label and then its two amounts. Dropping the label leaves
            // income, expense pairs in order.
            for (const RiportElem &x : Szur(k.naplo, RiportElem::CsoportLab))
                if (x.szoveg != QStringLiteral("Összesen"))
                    kapott << x.szoveg;
            QCOMPARE(kapott, vart);
            QCOMPARE(Szur(k.naplo, RiportElem::CsoportFej).size(), 9);
            QCOMPARE(Szur(k.naplo, RiportElem::CsoportFej).constFirst().szoveg,
                     QString()); // the nameless group

            QVERIFY(s.exec(QStringLiteral("SELECT TOTAL(bevetel), TOTAL(kiadas) FROM t")));
            QVERIFY(s.next());
            const QList<RiportElem> ossz = Szur(k.naplo, RiportElem::Osszesito);
            QCOMPARE(ossz.size(), 5);
            QCOMPARE(ossz[1].szoveg, OsszegSzoveg(s.value(0).toDouble(), 0));
            QCOMPARE(ossz[2].szoveg, OsszegSzoveg(s.value(1).toDouble(), 0));
            // Expenses are negative, so the balance is the plain sum of the two totals.
            QCOMPARE(ossz[4].szoveg, OsszegSzoveg(s.value(0).toDouble() + s.value(1).toDouble(), 0));
            // Compared as doubles: the renderer's running sum of the streamed rows must equal
            // SQLite's TOTAL.
            QCOMPARE(k.e.osszegek.value(QStringLiteral("bevetel")), s.value(0).toDouble());
        }
        QSqlDatabase::removeDatabase(kapcsolat);
    }

    // Columns stand in proportion to their widths; amounts, their headings and their totals right-aligned;
    // the cell of a negative amount is red.
    void oszlopok() {
        RiportLeiras l = Leiras();
        const RiportRajzolo r(l);
        // A page 1200 wide doubles the 600-wide band: the amount column at 300, 100 wide becomes
        // 600, 200 wide, and the name column 0, 400 wide.
        const QList<QRectF> h = r.OszlopHelyek(1200);
        QCOMPARE(h.size(), 2);
        QCOMPARE(h[0].left(), 0.0);
        QCOMPARE(h[0].width(), 400.0);
        QCOMPARE(h[1].left(), 600.0);
        QCOMPARE(h[1].width(), 200.0);

        ListaForras f({QStringLiteral("nev"), QStringLiteral("osszeg")},
                      {{QStringLiteral("a"), 1234567.0}, {QStringLiteral("b"), -5.0}});
        const Kimenet k = Rajzol(l, f);
        const QList<RiportElem> fej = Szur(k.naplo, RiportElem::Oszlopfej);
        const QList<RiportElem> sor = Szur(k.naplo, RiportElem::Reszlet);
        // Two rows of two cells; items 1 and 3 are the amount cells, by the log order name,
        // amount.
        QCOMPARE(sor.size(), 4);
        // Left over width stays 300 / 100 at any scale, since both are scaled by the same factor.
        const double arany = fej[1].hely.left() / fej[1].hely.width();
        QCOMPARE(arany, 3.0); // 300 / 100 of the band
        QCOMPARE(fej[0].hely.width() / fej[1].hely.width(), 2.0);
        // The heading and both amount cells share the column's exact span and its right alignment.
        for (const RiportElem &e : {fej[1], sor[1], sor[3]}) {
            QCOMPARE(e.igazitas & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            QCOMPARE(e.hely.right(), fej[1].hely.right());
            QCOMPARE(e.hely.left(), fej[1].hely.left());
        }
        QCOMPARE(sor[1].szoveg, OsszegSzoveg(1234567, 0));
        QCOMPARE(sor[1].szin, QColor(Qt::black));
        // Only the -5 cell is red; 1 234 567 stays black.
        QCOMPARE(sor[3].szin, QColor(Qt::red));
        const QList<RiportElem> ossz = Szur(k.naplo, RiportElem::Osszesito);
        QCOMPARE(ossz[1].hely.right(), fej[1].hely.right());
        QCOMPARE(ossz[1].igazitas & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
};

QTEST_MAIN(TstRiport)
#include "tst_riport.moc"
