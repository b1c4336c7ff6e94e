// Transfers between the household's own cash boxes: two linked rows written, changed and deleted
// together with both chains, refused input that writes nothing, and the sample book's transfers left
// out of income and expense.
#include <QtTest>

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

#include "core/atvezetespar.h"
#include "core/egyenleg.h"
#include "core/grafikonadat.h"
#include "core/mintaadat.h"
#include "shared/adatbazis.h"
#include "shared/atvezetessql.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// Connection name that init opens and cleanup closes again, so every test function and data row
// reuses the same name on a fresh folder.
const QString Kapcsolat = QStringLiteral("tst_atvezetes");

// SQLite commit hook: counts each commit into the int behind p; returning 0 lets the commit go
// ahead, since a nonzero return would turn it into a rollback.
int CommitSzamlalo(void *p) {
    ++*static_cast<int *>(p);
    return 0;
}

// A malformed or empty string gives an invalid QDate rather than failing here.
QDate D(const QString &s) {
    return QDate::fromString(s, Qt::ISODate);
}

} // namespace

class TstAtvezetes : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    int m_szam = 0;
    QSqlDatabase m_db;

    // QVERIFY inside this helper returns only from the helper, so a failed statement is reported
    // but the calling test goes on.
    void Sql(const QString &sql, const QVariantList &ertekek = {}) { QVERIFY(TesztSql(m_db, sql, ertekek)); }

    // Returns -999 when the query yields no row, a value no count or key in these tests takes, so
    // a missing row fails the comparison instead of reading as 0.
    int Egesz(const QString &sql, const QVariantList &ertekek = {}) {
        QSqlQuery q = SqlFuttat(m_db, sql, ertekek);
        return q.next() ? q.value(0).toInt() : -999;
    }

    // "kassza|datum|osszeg|nev; ..." as ordinary rows, then every chain made right.
    void Feltolt(const QString &sorok) {
        // SkipEmptyParts makes an empty string add no rows, which the "into empty boxes" case
        // relies on; every entry must have four '|' fields or m[3] is out of range.
        for (const QString &s : sorok.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList m = s.trimmed().split(QLatin1Char('|'));
            FokonyviTetel t;
            t.kassza = m[0].toInt();
            t.datum = D(m[1]);
            t.osszeg = m[2].toDouble();
            t.szoveg = m[3];
            t.kasszatip = 1;
            TetelMent(m_db, t);
        }
    }

    // Assumes the text is unique within the box; with no match it gives Egesz's -999.
    int Kulcs(const QString &szoveg, int kassza) {
        return Egesz(QStringLiteral("SELECT tallerkert FROM tallerkert WHERE szoveg = ? AND kassza = ?"),
                     {szoveg, kassza});
    }

    // "1: A 0 100, T 100 40 | 2: ... | 3: ...": every box's rows in chain order with nyito and zaro.
    QString Lancok() {
        // Covers boxes 1 to 3, the boxes init sets up. An empty box prints as "3: ", so box 1
        // empty in front of " | " shows as "1:  | " with two spaces. Rows on the same date follow
        // key order, and QString::number drops trailing zeros, e.g. 800 not 800.0, 199.75 as is.
        QStringList kasszak;
        for (int k = 1; k <= 3; ++k) {
            QStringList sorok;
            QSqlQuery q =
                SqlFuttat(m_db,
                          QStringLiteral("SELECT szoveg, nyito, zaro FROM tallerkert WHERE kassza = ? "
                                         "ORDER BY datum, tallerkert"),
                          {k});
            while (q.next())
                sorok << QStringLiteral("%1 %2 %3")
                             .arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                                  QString::number(q.value(2).toDouble()));
            kasszak << QStringLiteral("%1: %2").arg(k).arg(sorok.join(QStringLiteral(", ")));
        }
        return kasszak.join(QStringLiteral(" | "));
    }

    // Every chain as a full recomputation would leave it: the incremental writes must agree.
    void LancokHelyesek() {
        // Snapshot first, then recompute every chain and snapshot again: any nyito or zaro the
        // incremental save got wrong is changed by the recomputation and the two strings differ.
        const QString most = Lancok();
        for (int k = 1; k <= 3; ++k)
            EgyenlegUjraszamol(m_db, k);
        QCOMPARE(Lancok(), most);
    }

    // Both rows of the transfer point at each other.
    void Osszekotve(int kulcs) {
        // The link must hold both ways: the pair exists and its own pair is the starting key.
        const std::optional<int> par = AtvezetesPar(m_db, kulcs);
        QVERIFY(par);
        QCOMPARE(AtvezetesPar(m_db, *par), std::optional<int>(kulcs));
    }

    // kapott defaults to 0, the value given for transfers between boxes of the same currency.
    Atvezetes Uj(int honnan, int hova, const QString &datum, double osszeg, const QString &szoveg,
                 double kapott = 0) {
        Atvezetes a;
        a.honnan = honnan;
        a.hova = hova;
        a.datum = D(datum);
        a.osszeg = osszeg;
        a.kapott = kapott;
        a.szoveg = szoveg;
        return a;
    }

    // The raw sqlite3 handle behind the Qt SQLite driver, needed for sqlite3_commit_hook; it is
    // only valid while m_db is open.
    sqlite3 *Nyers() { return *static_cast<sqlite3 *const *>(m_db.driver()->handle().constData()); }

private slots:
    // Each test function and data row gets its own folder (adat1, adat2, ...) through the counter,
    // so no rows carry over. Box 1 already exists in a new folder; boxes 2 (HUF, 0 decimals,
    // opening 5000) and 3 (EUR, 2 decimals, opening 100) are added.
    void init() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        Sql(QStringLiteral("UPDATE kassza SET nyito = 1000 WHERE kassza = 1"));
        Sql(QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                           "VALUES (2, 'Bank', 5000, 0, 'HUF'), (3, 'Euró', 100, 2, 'EUR')"));
    }

    // m_db is reset before closing so this copy does not keep the named connection in use while it
    // is removed.
    void cleanup() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    // A new transfer: two linked rows, both chains right, one commit.
    void uj_data() {
        // elvart is in the form Lancok prints: for each box, text, opening and closing balance in
        // chain order.
        QTest::addColumn<QString>("sorok");
        QTest::addColumn<int>("honnan");
        QTest::addColumn<int>("hova");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<double>("kapott");
        QTest::addColumn<QString>("elvart");

        // Traced: box 1 A 1000-200=800, T 800+600=1400, B 1400-100=1300; box 2 P 5000+300=5300, T
        // 5300-600=4700. The transfer lands inside both chains and moves the opening balance of
        // the rows after it.
        QTest::newRow("bank to purse between other rows")
            << "1|2024-01-01|-200|A; 1|2024-01-20|-100|B; 2|2024-01-05|300|P" << 2 << 1 << "2024-01-10"
            << 600.0 << 0.0 << "1: A 1000 800, T 800 1400, B 1400 1300 | 2: P 5000 5300, T 5300 4700 | 3: ";
        // The transfer's date is earlier than every row, so it becomes first in both chains and
        // every later row's opening shifts by 50.
        QTest::newRow("before every other row of both boxes")
            << "1|2024-01-05|-200|A; 2|2024-01-05|300|P" << 1 << 2 << "2024-01-01" << 50.0 << 0.0
            << "1: T 1000 950, A 950 750 | 2: T 5000 5050, P 5050 5350 | 3: ";
        QTest::newRow("into empty boxes")
            << "" << 1 << 2 << "2024-03-01" << 1.0 << 0.0 << "1: T 1000 999 | 2: T 5000 5001 | 3: ";
        // The leaving box loses 40000 (5000 to -35000, a negative balance is accepted); the euro
        // box gains 99.75, not 40000: 100 to 199.75, then E -10.5 gives 189.25. Box 1 stays empty.
        QTest::newRow("into another currency with the received amount")
            << "3|2024-02-01|-10.5|E" << 2 << 3 << "2024-01-15" << 40000.0 << 99.75
            << "1:  | 2: T 5000 -35000 | 3: T 100 199.75, E 199.75 189.25";
        // Both boxes are HUF, so box 2 gains the full 70 and the kapott of 5 has no effect.
        QTest::newRow("same currency: a received amount given is not used")
            << "" << 1 << 2 << "2024-03-01" << 70.0 << 5.0 << "1: T 1000 930 | 2: T 5000 5070 | 3: ";
    }

    void uj() {
        QFETCH(QString, sorok);
        QFETCH(int, honnan);
        QFETCH(int, hova);
        QFETCH(QString, datum);
        QFETCH(double, osszeg);
        QFETCH(double, kapott);
        QFETCH(QString, elvart);
        Feltolt(sorok);
        // The hook is set after Feltolt so only commits made by AtvezetesMent are counted; exactly
        // one means both rows and both chain updates go in a single transaction.
        int commitok = 0;
        sqlite3_commit_hook(Nyers(), CommitSzamlalo, &commitok);
        const int kulcs = AtvezetesMent(m_db, Uj(honnan, hova, datum, osszeg, QStringLiteral("T"), kapott));
        // Removed right after the save: commitok is a local, and a hook left in place would write
        // through a dangling pointer on later commits.
        sqlite3_commit_hook(Nyers(), nullptr, nullptr);
        QCOMPARE(commitok, 1);
        // The returned key is that of the row in the honnan box.
        QCOMPARE(kulcs, Kulcs(QStringLiteral("T"), honnan)); // the key of the row the money leaves
        QCOMPARE(Lancok(), elvart);
        Osszekotve(kulcs);
        // Loaded through the arriving row's key, yet kiKulcs must give the leaving row: the
        // transfer reads the same from either side.
        const std::optional<Atvezetes> a = AtvezetesBetolt(m_db, *AtvezetesPar(m_db, kulcs));
        QVERIFY(a);
        QCOMPARE(a->kiKulcs, kulcs);
        QCOMPARE(a->honnan, honnan);
        QCOMPARE(a->hova, hova);
        QCOMPARE(a->osszeg, osszeg);
        LancokHelyesek();
    }

    // Changing either row changes both, through the ordinary row save and through the transfer.
    void szerkeszt_data() {
        // "ki" edits the returned key itself (box 2, the money leaves it); "be" edits its pair in
        // box 1.
        QTest::addColumn<QString>("oldal"); // "ki": the row in box 2, "be": in box 1
        QTest::addColumn<QString>("mezo");
        QTest::addColumn<QString>("ertek");
        QTest::addColumn<QString>("elvart");

        // Setting the leaving row to -250 makes the arriving row +250: box 1 A 1000-100=900, T
        // 900+250=1150; box 2 P 5300, T 5300-250=5050.
        QTest::newRow("amount from the leaving side")
            << "ki"
            << "osszeg"
            << "-250"
            << "1: A 1000 900, T 900 1150 | 2: P 5000 5300, T 5300 5050 | 3: ";
        QTest::newRow("amount from the arriving side")
            << "be"
            << "osszeg"
            << "250"
            << "1: A 1000 900, T 900 1150 | 2: P 5000 5300, T 5300 5050 | 3: ";
        // 2024-01-01 is before A (01-05) and P (01-07), so T moves to the head of both chains: box
        // 1 1000+600=1600 then A 1500; box 2 5000-600=4400 then P 4700.
        QTest::newRow("date from the leaving side, in front of both boxes")
            << "ki"
            << "datum"
            << "2024-01-01"
            << "1: T 1000 1600, A 1600 1500 | 2: T 5000 4400, P 4400 4700 | 3: ";
        // 2024-01-06 falls after A (01-05) in box 1 but before P (01-07) in box 2, so the row
        // moves differently in each chain.
        QTest::newRow("date from the arriving side")
            << "be"
            << "datum"
            << "2024-01-06"
            << "1: A 1000 900, T 900 1500 | 2: T 5000 4400, P 4400 4700 | 3: ";
        // The text is shared: renaming the arriving row renames the leaving one too.
        QTest::newRow("text from the arriving side")
            << "be"
            << "szoveg"
            << "U"
            << "1: A 1000 900, U 900 1500 | 2: P 5000 5300, U 5300 4700 | 3: ";
    }

    void szerkeszt() {
        QFETCH(QString, oldal);
        QFETCH(QString, mezo);
        QFETCH(QString, ertek);
        QFETCH(QString, elvart);
        Feltolt(QStringLiteral("1|2024-01-05|-100|A; 2|2024-01-07|300|P"));
        const int ki = AtvezetesMent(m_db, Uj(2, 1, QStringLiteral("2024-01-10"), 600, QStringLiteral("T")));
        // The dereference assumes the transfer has a pair, which AtvezetesMent has just written.
        const int kulcs = oldal == QLatin1String("ki") ? ki : *AtvezetesPar(m_db, ki);
        std::optional<FokonyviTetel> t = TetelBetolt(m_db, kulcs);
        QVERIFY(t);
        // A copy taken before any field changes; TetelMent gets it together with the edited row.
        const FokonyviTetel betoltott = *t;
        if (mezo == QLatin1String("osszeg"))
            t->osszeg = ertek.toDouble();
        else if (mezo == QLatin1String("datum"))
            t->datum = D(ertek);
        else
            t->szoveg = ertek;
        TetelMent(m_db, *t, betoltott);
        QCOMPARE(Lancok(), elvart);
        // After the edit the returned key is still linked both ways.
        Osszekotve(ki);
        LancokHelyesek();
    }

    // Editing the transfer itself may change both boxes and the amount.
    void atvezetesSzerkeszt() {
        Feltolt(QStringLiteral("1|2024-01-05|-100|A; 2|2024-01-07|300|P"));
        // The transfer starts as box 2 to box 1, 600, giving box 1 A 900, T 1500 and box 2 P 5300,
        // T 4700 before the edit.
        const int ki = AtvezetesMent(m_db, Uj(2, 1, QStringLiteral("2024-01-10"), 600, QStringLiteral("T")));
        std::optional<Atvezetes> a = AtvezetesBetolt(m_db, ki);
        QVERIFY(a);
        // Both ends change: the source becomes box 1 (the old target) and the target becomes the
        // euro box, so box 2 loses its row entirely.
        a->honnan = 1;
        a->hova = 3;
        a->osszeg = 500;
        a->kapott = 1.25;
        // Saving the edited transfer keeps the leaving row's key.
        QCOMPARE(AtvezetesMent(m_db, *a), ki);
        // Box 1 now sends 500: 900-500=400; the euro box receives the 1.25: 100+1.25=101.25; box 2
        // is back to P alone.
        QCOMPARE(Lancok(), QStringLiteral("1: A 1000 900, T 900 400 | 2: P 5000 5300 | 3: T 100 101.25"));
        Osszekotve(ki);
        LancokHelyesek();
    }

    // Deleting either row deletes both and mends both chains.
    void torles_data() {
        QTest::addColumn<bool>("kiOldal");
        QTest::newRow("leaving side") << true;
        QTest::newRow("arriving side") << false;
    }

    void torles() {
        QFETCH(bool, kiOldal);
        // The transfer is dated before every row, so deleting it must lower the opening of each
        // later row; Q checks the row after P too: 5300-1=5299.
        Feltolt(QStringLiteral("1|2024-01-05|-100|A; 2|2024-01-07|300|P; 2|2024-01-20|-1|Q"));
        const int ki = AtvezetesMent(m_db, Uj(2, 1, QStringLiteral("2024-01-01"), 600, QStringLiteral("T")));
        QVERIFY(TetelTorol(m_db, kiOldal ? ki : *AtvezetesPar(m_db, ki)));
        QCOMPARE(Lancok(), QStringLiteral("1: A 1000 900 | 2: P 5000 5300, Q 5300 5299 | 3: "));
        // No row with the transfer's text remains: deleting one side removed both.
        QCOMPARE(Egesz(QStringLiteral("SELECT COUNT(*) FROM tallerkert WHERE szoveg = 'T'")), 0);
    }

    // A transfer row keeps its cash box: moving it is refused and nothing changes.
    void masikKasszabaNem() {
        const int ki = AtvezetesMent(m_db, Uj(1, 2, QStringLiteral("2024-01-01"), 10, QStringLiteral("T")));
        // TablaLenyomat snapshot of the whole table, compared after the refusal to show nothing
        // was written.
        const QString elotte = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        std::optional<FokonyviTetel> t = TetelBetolt(m_db, ki);
        t->kassza = 3;
        try {
            TetelMent(m_db, *t);
            // Reached only when TetelMent returns normally instead of throwing AdatbazisHiba.
            QFAIL("the move was not refused");
        } catch (const AdatbazisHiba &e) {
            QCOMPARE(e.Uzenet(), AtvezetesKasszaValtasHiba);
        }
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), elotte);
    }

    // Refused input: a clear message and nothing written.
    void hibas_data() {
        QTest::addColumn<int>("honnan");
        QTest::addColumn<int>("hova");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<double>("kapott");
        QTest::addColumn<QString>("uzenetben");

        // In each row the message must contain uzenetben; an empty uzenetben is contained in every
        // string, so those rows only check that some message is given.
        QTest::newRow("same box") << 1 << 1 << 10.0 << 0.0 << "ugyanaz a kassza";
        QTest::newRow("zero") << 1 << 2 << 0.0 << 0.0 << "nullánál nagyobb";
        QTest::newRow("negative") << 1 << 2 << -5.0 << 0.0 << "nullánál nagyobb";
        QTest::newRow("over the limit") << 1 << 2 << 1e16 << 0.0 << "";
        // Neither box 9 nor box 0 exists in the folder.
        QTest::newRow("missing source box") << 9 << 2 << 10.0 << 0.0 << "Honnan";
        QTest::newRow("missing target box") << 1 << 0 << 10.0 << 0.0 << "Hová";
        // Box 1 is HUF and box 3 EUR, so a received amount is required.
        QTest::newRow("other currency without received amount") << 1 << 3 << 10.0 << 0.0 << "érkező összeget";
        QTest::newRow("other currency, received amount over the limit") << 1 << 3 << 10.0 << 1e16 << "";
    }

    void hibas() {
        QFETCH(int, honnan);
        QFETCH(int, hova);
        QFETCH(double, osszeg);
        QFETCH(double, kapott);
        QFETCH(QString, uzenetben);
        // One row exists so the snapshot compared afterwards is not of an empty table.
        Feltolt(QStringLiteral("1|2024-01-05|-100|A"));
        const QString elotte = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        const Atvezetes a =
            Uj(honnan, hova, QStringLiteral("2024-01-01"), osszeg, QStringLiteral("T"), kapott);
        // AtvezetesHiba checks without writing; AtvezetesMent must then throw for the same input
        // and leave the table as it was.
        const QString hiba = AtvezetesHiba(m_db, a);
        QVERIFY(!hiba.isEmpty());
        QVERIFY2(hiba.contains(uzenetben), qPrintable(hiba));
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, AtvezetesMent(m_db, a));
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), elotte);
    }

    // Rows of an older folder are not linked: they stay ordinary rows.
    void osszekotetlenSorok() {
        // A and B are ordinary rows in different boxes; the update makes A point at B while B
        // points nowhere.
        Feltolt(QStringLiteral("1|2024-01-05|-100|A; 2|2024-01-05|100|B"));
        // Only one side points at the other: not a transfer.
        Sql(QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ?"),
            {Kulcs(QStringLiteral("B"), 2), Kulcs(QStringLiteral("A"), 1)});
        // A one-way link does not load as a transfer.
        QVERIFY(!AtvezetesBetolt(m_db, Kulcs(QStringLiteral("A"), 1)));
        std::optional<FokonyviTetel> t = TetelBetolt(m_db, Kulcs(QStringLiteral("A"), 1));
        // Unlike a linked transfer row, A may move to box 3, and deleting it there removes only A:
        // B stays in box 2 and boxes 1 and 3 end empty.
        t->kassza = 3;
        TetelMent(m_db, *t);
        QVERIFY(TetelTorol(m_db, Kulcs(QStringLiteral("A"), 3)));
        QCOMPARE(Lancok(), QStringLiteral("1:  | 2: B 5000 5100 | 3: "));
    }

    // Half a transfer (its pair deleted by hand, or a link that is not returned) is an ordinary row: found,
    // marked, listed; a whole transfer is none of these.
    void felAtvezetes() {
        // Two whole transfers first; neither side of either is half, and the half list is empty.
        const int ki = AtvezetesMent(m_db, Uj(2, 1, QStringLiteral("2024-01-10"), 600, QStringLiteral("T")));
        const int be = *AtvezetesPar(m_db, ki);
        const int masik = AtvezetesMent(m_db, Uj(1, 2, QStringLiteral("2024-01-12"), 50, QStringLiteral("U")));
        QVERIFY(!ParNelkuli(m_db, ki) && !ParNelkuli(m_db, be));
        QVERIFY(ParNelkuliSorok(m_db).isEmpty());
        // The pair goes through the SQL window (no routine of the program does this).
        Sql(QStringLiteral("DELETE FROM tallerkert WHERE tallerkert = ?"), {be});
        // A link one way only: the other row names someone else.
        Feltolt(QStringLiteral("1|2024-01-05|-100|A; 2|2024-01-05|100|B"));
        Sql(QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ?"),
            {Kulcs(QStringLiteral("B"), 2), Kulcs(QStringLiteral("A"), 1)});
        // ki lost its pair to the raw DELETE; A points at B, which does not point back, so A is
        // half too; B has no link at all and the untouched transfer masik stays whole.
        QVERIFY(ParNelkuli(m_db, ki));
        QVERIFY(ParNelkuli(m_db, Kulcs(QStringLiteral("A"), 1)));
        QVERIFY(!ParNelkuli(m_db, Kulcs(QStringLiteral("B"), 2)));
        QVERIFY(!ParNelkuli(m_db, masik));
        // The expected order puts A (dated 2024-01-05) before ki (2024-01-10); the entry carries
        // the box name and the signed amount of the leaving row.
        const QList<ParNelkuliSor> l = ParNelkuliSorok(m_db);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].kulcs, qint64(Kulcs(QStringLiteral("A"), 1)));
        QCOMPARE(l[1].kulcs, qint64(ki));
        QCOMPARE(l[1].kassza, QStringLiteral("Bank"));
        QCOMPARE(l[1].osszeg, -600.0);
        // The marker is added to the type name only when the flag is true.
        QCOMPARE(ParJeloltTipus(QStringLiteral("Átvezetés ki"), true), QStringLiteral("Átvezetés ki (párja hiányzik)"));
        QCOMPARE(ParJeloltTipus(QStringLiteral("Élelmiszer"), false), QStringLiteral("Élelmiszer"));
        // The same rows by the SQL condition the counting uses.
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert t WHERE %1")
                                      .arg(AtvezetesParralSql(QStringLiteral("t"))))
                     .toInt(),
                 2);
    }

    // The sample book's transfers are real transfers and stay out of income and expense.
    void mintaKonyv() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/minta");
        QString hiba;
        // The sample folder is built for 2024-06-30 with its own connection name, separate from
        // the one init opened.
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        const QString kapcsolat = QStringLiteral("tst_atvezetes_minta");
        {
            // The block ends before AdatbazisBezar so this QSqlDatabase copy is gone when the
            // connection is closed.
            QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            const auto szam = [&](const QString &sql) {
                QSqlQuery q = SqlFuttat(db, sql);
                return q.next() ? q.value(0).toDouble() : -1.0;
            };
            QVERIFY(szam(QStringLiteral("SELECT COUNT(*) FROM tallerkert WHERE atvezetes IS NOT NULL")) > 10);
            // Every row of the two transfer types is linked to a row of another box, and back.
            QCOMPARE(szam(QStringLiteral(
                         "SELECT COUNT(*) FROM tallerkert t LEFT JOIN tallerkert p ON (p.tallerkert = "
                         "t.atvezetes) "
                         "WHERE t.kasszatip_nev LIKE 'Átvezetés%' AND (p.atvezetes IS NOT t.tallerkert "
                         "OR p.kassza = t.kassza OR p.kasszatip_nev NOT LIKE 'Átvezetés%')")),
                     0.0);
            QCOMPARE(
                TesztErtek(db, QStringLiteral("SELECT penznem FROM kassza WHERE kassza_nev = 'Euró számla'"))
                    .toString(),
                QStringLiteral("EUR"));

            // 200001 to 209912 as year-month bounds take in every row of the sample book.
            double bev = 0, kiad = 0;
            for (const BevKiadSor &s :
                 BevKiadAdatok(db, QStringLiteral("200001"), QStringLiteral("209912"))) {
                bev += s.bevetel;
                kiad += s.kiadas;
            }
            // The forint boxes only: the euro box's amounts are not added to forints.
            const QString forint =
                QStringLiteral(" AND kassza IN (SELECT kassza FROM kassza WHERE penznem = 'HUF')");
            // Every forint income, transfers in included; "WHERE 1" lets the conditions be
            // appended with AND.
            const double osszesBev =
                szam(QStringLiteral("SELECT SUM(bevetel) FROM tallerkert WHERE 1") + forint);
            // Neither transfers nor the loan types of the settings are income or expense.
            const QString rendes = QStringLiteral(
                " AND atvezetes IS NULL AND kasszatip NOT IN (SELECT kasszatip_ki FROM beallit UNION SELECT "
                "kasszatip_vissza FROM beallit)");
            // The report's income must equal forint income without transfers and without the
            // settings' loan types; 0.005 allows for floating-point summing.
            QVERIFY(qAbs(bev - szam(QStringLiteral("SELECT SUM(bevetel) FROM tallerkert WHERE 1") + rendes +
                                    forint)) < 0.005);
            QVERIFY(qAbs(kiad - szam(QStringLiteral("SELECT SUM(kiadas) FROM tallerkert WHERE 1") + rendes +
                                     forint)) < 0.005);
            // Income with transfers must exceed income without them by more than 100000.
            QVERIFY(bev < osszesBev - 100000); // the transfers in were many
            QVERIFY(szam(QStringLiteral("SELECT COUNT(*) FROM kassza WHERE penznem = 'EUR'")) == 1);
            // szorzo 1 and -1 give both breakdowns; no group in either may carry a transfer type's
            // name.
            for (int szorzo : {1, -1})
                for (const MegoszlasSor &s :
                     MegoszlasAdatok(db, QStringLiteral("200001"), QStringLiteral("209912"), szorzo))
                    QVERIFY2(!s.nev.startsWith(QStringLiteral("Átvezetés")), qPrintable(s.nev));
            double forgalom = 0;
            for (const IdoszakOsszeg &s : PenzforgalomAdatok(db, QDate(2000, 1, 1), QDate(2099, 12, 31),
                                                             PenzforgalomIrany::Bevetel, QString()))
                forgalom += s.osszeg;
            // Cash-flow income over the same span must match the report's income.
            QVERIFY(qAbs(forgalom - bev) < 0.005);
        }
        AdatbazisBezar(kapcsolat);
    }
};

QTEST_GUILESS_MAIN(TstAtvezetes)
#include "tst_atvezetes.moc"
