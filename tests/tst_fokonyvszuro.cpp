// The ledger filters' SQL condition on the sample book: every combination gives the rows, the count and
// the sums that reading every row and checking it by hand gives; values are bound, never in the text.
#include <QtTest>

#include <QSqlQuery>
#include <cmath>

#include "core/egyenleg.h"
#include "core/fokonyvszuro.h"
#include "core/mintaadat.h"
#include "shared/adatbazis.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_fokonyvszuro");

struct Sor {
    int kassza, ugyfel, tipus;
    QDate datum;
    double osszeg, bevetel, kiadas;
};

struct Eredmeny {
    int db = 0;
    double bevetel = 0, kiadas = 0;
};
} // namespace

class TstFokonyvSzuro : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    QSqlDatabase m_db;
    QList<Sor> m_sorok;

    // Looks a key up by name with one bound parameter and returns the first column of the first
    // row, or -1 when no row matches; the callers' `> 0` checks turn a misspelt name into a
    // failure.
    int Kulcs(const QString &sql, const QString &nev) {
        QSqlQuery q = SqlFuttat(m_db, sql, {nev});
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    // Builds the sample book in a scratch folder and copies every ledger row into m_sorok, so that
    // kombinaciok can recompute each filter's result without SQL. Only the first ten characters of
    // the stored date are parsed, so a value that carries a time part still reads as an ISO date.
    void initTestCase() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/minta");
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT kassza, coalesce(ugyfel, 0), kasszatip, datum, "
                                                     "osszeg, bevetel, kiadas FROM tallerkert"));
        while (q.next())
            m_sorok.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                            QDate::fromString(q.value(3).toString().left(10), Qt::ISODate),
                            q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()});
        // The hand-check only means something on a large sample, where most filter parts drop some
        // rows and keep others.
        QVERIFY(m_sorok.size() > 500);
    }

    void cleanupTestCase() {
        // The member handle is dropped before the connection is closed by name, so this object
        // holds no copy of it at that point.
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    void kombinaciok_data() {
        QTest::addColumn<QString>("kassza"); // cash box name
        QTest::addColumn<QString>("ugyfel"); // partner name; "-": none chosen, "0": rows without one
        QTest::addColumn<QStringList>("tipusok");
        QTest::addColumn<QDate>("tol");
        QTest::addColumn<QDate>("ig");
        QTest::addColumn<double>("osszegTol"); // NaN: open
        QTest::addColumn<double>("osszegIg");
        // A double column cannot be left empty, so NaN marks an open amount bound; kombinaciok
        // leaves osszegTol or osszegIg unset for it.
        const double n = qQNaN();
        const QStringList semmi;
        QTest::newRow("no filter") << "Tállérkert"
                                   << "-" << semmi << QDate() << QDate() << n << n;
        QTest::newRow("one type") << "Tállérkert"
                                  << "-" << QStringList{"Élelmiszer"} << QDate() << QDate() << n << n;
        QTest::newRow("several types")
            << "Bankszámla"
            << "-" << QStringList{"Élelmiszer", "Átvezetés ki", "Fizetés"} << QDate() << QDate() << n << n;
        QTest::newRow("rows without a partner") << "Bankszámla"
                                                << "0" << semmi << QDate() << QDate() << n << n;
        QTest::newRow("partner and type")
            << "Tállérkert"
            << "Mars téri piac" << QStringList{"Élelmiszer"} << QDate() << QDate() << n << n;
        QTest::newRow("date range") << "Bankszámla"
                                    << "-" << semmi << QDate(2024, 2, 1) << QDate(2024, 3, 31) << n << n;
        QTest::newRow("open-ended dates") << "Tállérkert"
                                          << "-" << semmi << QDate(2024, 5, 1) << QDate() << n << n;
        // Both bounds are compared with the absolute amount, so a -20000 expense and a +20000
        // income both fall inside 10000..60000.
        QTest::newRow("amount range, either sign")
            << "Bankszámla"
            << "-" << semmi << QDate() << QDate() << 10000.0 << 60000.0;
        QTest::newRow("everything at once") << "Tállérkert"
                                            << "-" << QStringList{"Élelmiszer", "Szórakozás"}
                                            << QDate(2024, 1, 1) << QDate(2024, 6, 30) << 1000.0 << n;
        // With an upper bound of 0 only rows of zero amount could pass. This is the one case
        // expected to match nothing, and the `e.db > 0` check at the end skips it by its tag.
        QTest::newRow("nothing left") << "Euró számla"
                                      << "-" << QStringList{"Élelmiszer"} << QDate() << QDate() << n << 0.0;
    }

    void kombinaciok() {
        QFETCH(QString, kassza);
        QFETCH(QString, ugyfel);
        QFETCH(QStringList, tipusok);
        QFETCH(QDate, tol);
        QFETCH(QDate, ig);
        QFETCH(double, osszegTol);
        QFETCH(double, osszegIg);
        const int k = Kulcs(QStringLiteral("SELECT kassza FROM kassza WHERE kassza_nev = ?"), kassza);
        QVERIFY(k > 0);
        FokonyvSzuro sz;
        // "0" sets the partner to key 0. That matches rows whose partner is NULL, because
        // initTestCase read them through coalesce(ugyfel, 0). "-" leaves the field unset, so the
        // condition has no partner part at all.
        if (ugyfel == QLatin1String("0"))
            sz.ugyfel = 0;
        else if (ugyfel != QLatin1String("-"))
            sz.ugyfel = Kulcs(QStringLiteral("SELECT ugyfel FROM ugyfel WHERE ugyfel_nev = ?"), ugyfel);
        // Keys and names are kept in the same order. The names only feed the labels, as
        // feliratokEsTorles shows.
        for (const QString &t : tipusok) {
            sz.tipusok << Kulcs(QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev = ?"), t);
            QVERIFY(sz.tipusok.last() > 0);
            sz.tipusNevek << t;
        }
        sz.tol = tol;
        sz.ig = ig;
        if (!std::isnan(osszegTol))
            sz.osszegTol = osszegTol;
        if (!std::isnan(osszegIg))
            sz.osszegIg = osszegIg;
        // A valid filter gives an empty error text; hibasTartomany covers the non-empty case.
        QVERIFY(SzuroHiba(sz).isEmpty());

        QVariantHash p;
        // The condition comes back as a fragment to append after an existing WHERE clause, with
        // its values placed in p under parameter names.
        const QString feltetel = SzuroFeltetel(sz, &p);
        // Values only as bound parameters.
        for (const QString &t : tipusok)
            QVERIFY(!feltetel.contains(t));
        // Every date in the sample falls in 2024, so a "2024" in the text would mean a date
        // written inline instead of bound.
        QVERIFY(!feltetel.contains(QStringLiteral("2024")));
        QSqlQuery q(m_db);
        // The fragment is appended right after the cash box test. It must therefore open with its
        // own connective, or be empty when the filter is empty, for the statement to prepare.
        QVERIFY(
            q.prepare(QStringLiteral("SELECT COUNT(*), coalesce(SUM(bevetel), 0), coalesce(SUM(kiadas), 0) "
                                     "FROM tallerkert WHERE (tallerkert.kassza = :k)") +
                      feltetel));
        // The cash box key and every name from p are bound. A placeholder left unbound would make
        // exec fail and the QVERIFY below catch it.
        q.bindValue(QStringLiteral(":k"), k);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.bindValue(it.key(), it.value());
        QVERIFY(q.exec() && q.next());

        Eredmeny e;
        // The hand-check mirrors each filter part: an unset part lets every row through; amounts
        // are compared by absolute value; both date ends are inclusive. For example, tol
        // 2024-02-01 keeps a row dated 2024-02-01 and drops one dated 2024-01-31.
        for (const Sor &s : std::as_const(m_sorok)) {
            if (s.kassza != k || (sz.ugyfel && s.ugyfel != *sz.ugyfel) ||
                (!sz.tipusok.isEmpty() && !sz.tipusok.contains(s.tipus)) ||
                (tol.isValid() && s.datum < tol) || (ig.isValid() && s.datum > ig) ||
                (sz.osszegTol && std::fabs(s.osszeg) < *sz.osszegTol) ||
                (sz.osszegIg && std::fabs(s.osszeg) > *sz.osszegIg))
                continue;
            ++e.db;
            e.bevetel += s.bevetel;
            e.kiadas += s.kiadas;
        }
        QCOMPARE(q.value(0).toInt(), e.db);
        // The sums are compared within half a cent, because SQL may add the doubles in a different
        // order than this loop.
        QVERIFY(std::fabs(q.value(1).toDouble() - e.bevetel) < 0.005);
        QVERIFY(std::fabs(q.value(2).toDouble() - e.kiadas) < 0.005);
        if (QByteArray(QTest::currentDataTag()) != "nothing left")
            QVERIFY(e.db > 0); // each case leaves rows to compare
    }

    // Labels come in the order partner, type, date, amount. Type names are joined with ", "; an
    // open-ended date reads "legalább" with a dotted date; amounts use a space as thousands
    // separator, so 5000 becomes "5 000".
    void feliratokEsTorles() {
        FokonyvSzuro sz;
        sz.ugyfel = 3;
        sz.ugyfelNev = QStringLiteral("Kovács Ödön");
        sz.tipusok = {1, 2};
        sz.tipusNevek = {QStringLiteral("Élelmiszer"), QStringLiteral("Rezsi")};
        sz.tol = QDate(2024, 1, 1);
        sz.osszegIg = 5000;
        QStringList l;
        for (const SzuroFelirat &f : SzuroFeliratok(sz))
            l << f.szoveg;
        QCOMPARE(
            l, QStringList({QStringLiteral("Ügyfél: Kovács Ödön"), QStringLiteral("Típus: Élelmiszer, Rezsi"),
                            QStringLiteral("Dátum: legalább 2024.01.01"),
                            QStringLiteral("Összeg: legfeljebb 5 000")}));
        // SzuroNelkule returns a copy without one part. Dropping the type leaves three labels and
        // an empty key list, while the partner stays set.
        const FokonyvSzuro tipusNelkul = SzuroNelkule(sz, SzuroResz::Tipus);
        QCOMPARE(SzuroFeliratok(tipusNelkul).size(), 3);
        QVERIFY(tipusNelkul.tipusok.isEmpty());
        QVERIFY(tipusNelkul.ugyfel);
        // Removing all four parts one after another gives an empty filter. Its condition is the
        // empty string and it binds nothing, so appending it leaves the query unchanged.
        FokonyvSzuro ures = sz;
        for (SzuroResz r : {SzuroResz::Ugyfel, SzuroResz::Tipus, SzuroResz::Datum, SzuroResz::Osszeg})
            ures = SzuroNelkule(ures, r);
        QVERIFY(ures.Ures());
        QVariantHash p;
        QCOMPARE(SzuroFeltetel(ures, &p), QString());
        QVERIFY(p.isEmpty());
    }

    void hibasTartomany_data() {
        QTest::addColumn<QDate>("tol");
        QTest::addColumn<QDate>("ig");
        QTest::addColumn<double>("osszegTol");
        QTest::addColumn<double>("osszegIg");
        QTest::newRow("dates reversed") << QDate(2024, 2, 1) << QDate(2024, 1, 1) << 0.0 << 10.0;
        QTest::newRow("amounts reversed") << QDate() << QDate() << 10.0 << 5.0;
        QTest::newRow("negative bound") << QDate() << QDate() << -10.0 << 5.0;
    }

    // All four fields are set, including zero bounds. The range check alone must therefore reject
    // each row's values: from after to, to below from, or a negative bound.
    void hibasTartomany() {
        QFETCH(QDate, tol);
        QFETCH(QDate, ig);
        QFETCH(double, osszegTol);
        QFETCH(double, osszegIg);
        FokonyvSzuro sz;
        sz.tol = tol;
        sz.ig = ig;
        sz.osszegTol = osszegTol;
        sz.osszegIg = osszegIg;
        QVERIFY(!SzuroHiba(sz).isEmpty());
    }

    // A transfer written as such has no cash type: the filter offers it under its stored name, last, once
    // the ledger has one, and choosing it finds exactly the transfer's row in each box. (Writes: runs last.)
    void tipusNelkuliAtvezetes() {
        // Reports whether the type list offers key 0, the key the shown transfer row is filtered
        // by. The sample book must not offer it before any transfer is written.
        const auto vanNulla = [&] {
            const QList<SzurhetoTipus> l = SzurhetoTipusok(m_db);
            return std::any_of(l.cbegin(), l.cend(), [](const SzurhetoTipus &t) { return t.kulcs == 0; });
        };
        QVERIFY(!vanNulla());
        const int bank = Kulcs(QStringLiteral("SELECT kassza FROM kassza WHERE kassza_nev = ?"),
                               QStringLiteral("Bankszámla"));
        const int tarca = Kulcs(QStringLiteral("SELECT kassza FROM kassza WHERE kassza_nev = ?"),
                                QStringLiteral("Tállérkert"));
        Atvezetes a;
        a.datum = QDate(2024, 6, 3);
        a.honnan = bank;
        a.hova = tarca;
        a.osszeg = 1234;
        a.szoveg = QStringLiteral("Zsebpénz");
        // A positive key means the transfer was written. The loop below then expects exactly one
        // row of it in the source box and one in the target box.
        const int ki = AtvezetesIr(m_db, a);
        QVERIFY(ki > 0);

        // Once a transfer exists, key 0 appears at the end under the stored name. The real types
        // before it keep their own order, so "Átvezetés be" comes first.
        const QList<SzurhetoTipus> l = SzurhetoTipusok(m_db);
        QCOMPARE(l.last().kulcs, 0);
        QCOMPARE(l.last().nev, QStringLiteral("Átvezetés"));
        QCOMPARE(l.first().nev, QStringLiteral("Átvezetés be")); // the types themselves in Hungarian order

        FokonyvSzuro sz;
        // Only key 0 is filtered on. For each box the count must be 1 and the smallest absolute
        // amount 1234, which holds whether the row is stored as money out of the bank or into the
        // wallet.
        sz.tipusok = {0};
        for (const int k : {bank, tarca}) {
            QVariantHash p;
            QSqlQuery q(m_db);
            QVERIFY(q.prepare(QStringLiteral("SELECT COUNT(*), MIN(abs(osszeg)) FROM tallerkert "
                                             "WHERE (tallerkert.kassza = :k)") +
                              SzuroFeltetel(sz, &p)));
            q.bindValue(QStringLiteral(":k"), k);
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                q.bindValue(it.key(), it.value());
            QVERIFY(q.exec() && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toDouble(), 1234.0);
        }
    }
};

QTEST_GUILESS_MAIN(TstFokonyvSzuro)
#include "tst_fokonyvszuro.moc"
