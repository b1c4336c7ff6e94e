// Running balances: the chain per cash box, the writing of ledger rows with their derived fields,
// one commit per action and all-or-nothing on failure.
#include <QtTest>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// Connection name that `init` opens each test's fresh database under and `cleanup` closes again
// with `AdatbazisBezar`.
const QString Kapcsolat = QStringLiteral("tst_egyenleg");

// Unwraps the native handle that Qt's SQLite driver keeps in a QVariant as a `sqlite3` pointer.
// The tests need it to install and remove `sqlite3_commit_hook`, which Qt does not expose.
sqlite3 *Nyers(const QSqlDatabase &db) {
    const QVariant h = db.driver()->handle();
    return *static_cast<sqlite3 *const *>(h.constData());
}

// Commit hook callback that counts each committed transaction in the int passed as context.
// Returning 0 lets the commit go ahead; a nonzero return would turn it into a rollback.
int CommitSzamlalo(void *p) {
    ++*static_cast<int *>(p);
    return 0;
}

// Turns a test field into a bound value: "-" becomes a null QVariant, so the column is stored as
// NULL, and anything else is read as a double.
QVariant Ertek(const QString &s) {
    return s == QLatin1String("-") ? QVariant() : QVariant(s.toDouble());
}

// Inverse of `Ertek` for printing: NULL prints as "-", and `QString::number` drops a zero
// fraction, so a stored 150.0 prints as "150", as the expected chains are written.
QString Szam(const QVariant &v) {
    return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble());
}

} // namespace

class TstEgyenleg : public QObject {
    Q_OBJECT

private:
    // Supplies the root folder under which each test gets its own data folder.
    TesztKornyezet m_env;
    // Grows by one in every `init`, so the folders are adat1, adat2, … and no test sees an earlier
    // test's file.
    int m_szam = 0;
    QSqlDatabase m_db;
    // Bumped by `CommitSzamlalo` only while the hook is installed; `init` sets it back to 0.
    int m_commitok = 0;

    void Sql(const QString &sql, const QVariantList &ertekek = {}) { TesztSql(m_db, sql, ertekek); }

    // Returns the first column of the first row, or -999 when the query fails or yields no row; no
    // real count or key can be negative, so -999 stands out in a comparison.
    int Egesz(const QString &sql) {
        QSqlQuery q(m_db);
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -999;
    }

    // "kassza|datum|osszeg|nyito|nev;..." in key order; "-" is a missing value.
    void Feltolt(const QString &sorok) {
        // Empty parts are skipped, so an empty string inserts nothing and a trailing ';' is
        // harmless. `zaro` is not written, so each row starts without a closing balance until a
        // recompute sets one, and every row gets `kasszatip` 1.
        for (const QString &s : sorok.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Each row needs all five fields, since `m[4]` is read unchecked; only the row as a
            // whole is trimmed, not its fields.
            const QStringList m = s.trimmed().split(QLatin1Char('|'));
            Sql(QStringLiteral("INSERT INTO tallerkert (kassza, datum, osszeg, nyito, szoveg, kasszatip) "
                               "VALUES (?, ?, ?, ?, ?, 1)"),
                {m[0].toInt(), m[1], Ertek(m[2]), Ertek(m[3]), m[4]});
        }
    }

    // Finds a row's key by its `szoveg`, so the names within one data set must be unique and
    // contain no quote, because the name is pasted into the SQL text. It yields -999 when there is
    // no such row.
    int Kulcs(const QString &nev) {
        return Egesz(QStringLiteral("SELECT tallerkert FROM tallerkert WHERE szoveg = '%1'").arg(nev));
    }

    // "1: A 50 150, B 150 170 | 2: P 0 7": every cash box's rows in chain order with nyito and zaro.
    QString Lancok() {
        QStringList kasszak;
        // Only cash boxes 1 and 2 are listed, the two that `init` makes sure exist.
        for (int k = 1; k <= 2; ++k) {
            QStringList sorok;
            QSqlQuery q(m_db);
            // Ordering by date and then by key is the chain order the expected strings use: rows
            // of the same date follow each other by key.
            q.exec(QStringLiteral("SELECT szoveg, nyito, zaro FROM tallerkert WHERE kassza = %1 "
                                  "ORDER BY datum, tallerkert")
                       .arg(k));
            while (q.next())
                sorok << QStringLiteral("%1 %2 %3")
                             .arg(q.value(0).toString(), Szam(q.value(1)), Szam(q.value(2)));
            // An empty box still prints its label, which is why an empty chain reads "1:  | 2: "
            // with two spaces.
            kasszak << QStringLiteral("%1: %2").arg(k).arg(sorok.join(QStringLiteral(", ")));
        }
        return kasszak.join(QStringLiteral(" | "));
    }

    // Fingerprint of the whole `tallerkert` table, compared before and after a failing action to
    // prove nothing changed.
    QString Lenyomat() { return TablaLenyomat(m_db, QStringLiteral("tallerkert")); }

    // Runs one action given as text:
    //   "ujra K [datum]"            recompute cash box K (from the date)
    //   "uj K datum osszeg nev"     a new row
    //   "mod nev mezo=ertek ..."    change a row (datum, osszeg, kassza)
    //   "torol nev"                 delete a row
    //   "nyito K osszeg"            the opening amount of cash box K changed
    void Muvelet(const QString &muvelet) {
        // Fields are split on spaces, so names and values in an action cannot contain spaces.
        const QStringList m = muvelet.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (m[0] == QLatin1String("ujra")) {
            // With no date a null QDate is passed, which makes the pass go over the whole chain,
            // as `datumtolSzamol` shows.
            EgyenlegUjraszamol(m_db, m[1].toInt(),
                               m.size() > 2 ? QDate::fromString(m[2], Qt::ISODate) : QDate());
        } else if (m[0] == QLatin1String("uj")) {
            // The key is left at its default so that `TetelMent` inserts a new row instead of
            // updating one.
            FokonyviTetel t;
            t.kassza = m[1].toInt();
            t.datum = QDate::fromString(m[2], Qt::ISODate);
            t.osszeg = m[3].toDouble();
            t.szoveg = m[4];
            t.kasszatip = 1;
            TetelMent(m_db, t);
        } else if (m[0] == QLatin1String("mod")) {
            // `TetelBetolt` gives an empty optional for a key that does not exist, and then
            // `QVERIFY` ends the action as a failure.
            std::optional<FokonyviTetel> t = TetelBetolt(m_db, Kulcs(m[1]));
            QVERIFY(t);
            for (int i = 2; i < m.size(); ++i) {
                // `section` splits at the first '=' only, so the value keeps any later '='
                // characters. Field names other than the three below are ignored.
                const QString mezo = m[i].section(QLatin1Char('='), 0, 0),
                              ertek = m[i].section(QLatin1Char('='), 1);
                if (mezo == QLatin1String("datum"))
                    t->datum = QDate::fromString(ertek, Qt::ISODate);
                else if (mezo == QLatin1String("osszeg"))
                    t->osszeg = ertek.toDouble();
                else if (mezo == QLatin1String("kassza"))
                    t->kassza = ertek.toInt();
            }
            // Saves the changed row back under its key; the expected chains require this one call
            // to mend both the old and the new cash box.
            TetelMent(m_db, *t);
        } else if (m[0] == QLatin1String("nyito")) {
            // The cash box's opening amount changed, as its edit dialog saves it.
            Tranzakcio tr(m_db);
            // The old amount has to be read before the UPDATE overwrites it; -1 stands in when the
            // box has no amount. `KasszaNyitoValtozott` uses it to tell whether a chain started
            // from the box, as the "first row equal to the old amount" case shows.
            const double regi = KasszaNyitoOsszeg(m_db, m[1].toInt()).value_or(-1);
            Sql(QStringLiteral("UPDATE kassza SET nyito = ? WHERE kassza = ?"),
                {m[2].toDouble(), m[1].toInt()});
            KasszaNyitoValtozott(m_db, m[1].toInt(), regi);
            tr.Commit();
        } else if (m[0] == QLatin1String("torol")) {
            // `TetelTorol` returns false for a key with no row, which counts as a failed action
            // here.
            QVERIFY(TetelTorol(m_db, Kulcs(m[1])));
        } else {
            QFAIL("unknown action");
        }
    }

private slots:
    void init() {
        // A separate folder per test function and data row, so state never carries over.
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        // Counts the statements that set nyito or zaro, whether or not the values change.
        Sql(QStringLiteral(
            "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES (2, 'Bank', 0, 0)"));
        // TEMP objects live outside the data file; the trigger still watches `main.tallerkert`. It
        // fires once for each updated row.
        Sql(QStringLiteral("CREATE TEMP TABLE irasok (n INTEGER)"));
        Sql(QStringLiteral("INSERT INTO irasok VALUES (0)"));
        Sql(QStringLiteral("CREATE TEMP TRIGGER iras_szamlalo AFTER UPDATE OF nyito, zaro ON main.tallerkert "
                           "BEGIN UPDATE irasok SET n = n + 1; END"));
        m_commitok = 0;
    }

    void cleanup() {
        // The hook is removed here as well, because a failed QCOMPARE returns from the test before
        // the test itself removes it.
        sqlite3_commit_hook(Nyers(m_db), nullptr, nullptr);
        // The handle is released before `AdatbazisBezar`, so no copy of the connection is still in
        // use when it is closed.
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    void lanc_data() {
        QTest::addColumn<QString>("sorok");   // the rows, key order
        QTest::addColumn<QString>("muvelet"); // the action, after the chains were made right
        QTest::addColumn<QString>("elvart");  // the chains afterwards
        QTest::addColumn<int>("irasok");      // nyito/zaro writes the action made

        // Keys C=1, A=2, B=3, E=4; E is the only February row and comes first, then the three
        // March rows by key. The chain is already right after the setup pass, so the action writes
        // 0 rows.
        QTest::newRow("same date chains by key, whatever the order of entry")
            << "1|2024-03-01|100|-|C; 1|2024-03-01|20|-|A; 1|2024-03-01|3|-|B; 1|2024-02-01|1000|-|E"
            << "ujra 1"
            << "1: E 0 1000, C 1000 1100, A 1100 1120, B 1120 1123 | 2: " << 0;
        QTest::newRow("empty cash box, rows of another one untouched") << "2|2024-01-01|5|-|P"
                                                                       << "ujra 1"
                                                                       << "1:  | 2: P 0 5" << 0;
        // B has no amount, so its closing balance stays 150. A's stored opening 50 is kept rather
        // than replaced by the box's amount.
        QTest::newRow("missing osszeg adds nothing, stored starting balance kept")
            << "1|2024-01-01|100|50|A; 1|2024-01-02|-|-|B; 1|2024-01-03|10|-|C"
            << "ujra 1"
            << "1: A 50 150, B 150 150, C 150 160 | 2: " << 0;
        QTest::newRow("earliest row deleted: the next takes over the starting balance")
            << "1|2024-01-01|100|50|A; 1|2024-01-02|20|-|B; 1|2024-01-03|-30|-|C"
            << "torol A"
            << "1: B 50 70, C 70 40 | 2: " << 3;
        QTest::newRow("row deleted in the middle")
            << "1|2024-01-01|100|50|A; 1|2024-01-02|20|-|B; 1|2024-01-03|-30|-|C"
            << "torol B"
            << "1: A 50 150, C 150 120 | 2: " << 1;
        QTest::newRow("only row deleted") << "1|2024-01-01|100|50|A"
                                          << "torol A"
                                          << "1:  | 2: " << 0;
        QTest::newRow("new earliest row takes over the starting balance")
            << "1|2024-01-10|100|50|A; 1|2024-01-11|20|-|B"
            << "uj 1 2024-01-01 10 X"
            << "1: X 50 60, A 60 160, B 160 180 | 2: " << 4;
        QTest::newRow("new row at the end writes that row only")
            << "1|2024-01-10|100|50|A; 1|2024-01-11|20|-|B"
            << "uj 1 2024-01-12 5 X"
            << "1: A 50 150, B 150 170, X 170 175 | 2: " << 1;
        // X gets the largest key, so it sorts after A and B of the same date. Only X and C, which
        // follows it, are written: 2 writes.
        QTest::newRow("new row of a date goes after that date's rows")
            << "1|2024-01-10|100|-|A; 1|2024-01-10|20|-|B; 1|2024-01-11|1|-|C"
            << "uj 1 2024-01-10 5 X"
            << "1: A 0 100, B 100 120, X 120 125, C 125 126 | 2: " << 2;
        QTest::newRow("new row into the empty cash box") << "1|2024-01-10|100|-|A"
                                                         << "uj 2 2024-01-01 7 X"
                                                         << "1: A 0 100 | 2: X 0 7" << 1;
        QTest::newRow("change in the cash box not shown recomputes that one")
            << "1|2024-01-01|100|-|A; 1|2024-01-02|20|-|B; 2|2024-01-01|7|-|P; 2|2024-01-03|3|-|Q"
            << "mod P osszeg=10"
            << "1: A 0 100, B 100 120 | 2: P 0 10, Q 10 13" << 2;
        QTest::newRow("row moved to another cash box mends both chains")
            << "1|2024-01-01|100|-|A; 1|2024-01-02|20|-|B; 1|2024-01-03|-30|-|C; 2|2024-01-01|7|-|P"
            << "mod B kassza=2"
            << "1: A 0 100, C 100 70 | 2: P 0 7, B 7 27" << 3;
        // A leaves box 1, so B becomes box 1's first row and starts from 0. In box 2, A is now the
        // earliest row and P follows it.
        QTest::newRow("earliest row moved to another cash box: both starting balances stay")
            << "1|2024-01-01|100|-|A; 1|2024-01-02|20|-|B; 2|2024-01-05|7|-|P"
            << "mod A kassza=2"
            << "1: B 0 20 | 2: A 0 100, P 100 107" << 5;
        QTest::newRow("date moved earlier changes the rows between only")
            << "1|2024-01-01|100|-|A; 1|2024-01-05|20|-|B; 1|2024-01-10|-30|-|C; 1|2024-01-15|5|-|D"
            << "mod C datum=2024-01-03"
            << "1: A 0 100, C 100 70, B 70 90, D 90 95 | 2: " << 2;
        QTest::newRow("date moved later")
            << "1|2024-01-01|100|-|A; 1|2024-01-05|20|-|B; 1|2024-01-10|-30|-|C; 1|2024-01-15|5|-|D"
            << "mod B datum=2024-01-12"
            << "1: A 0 100, C 100 70, B 70 90, D 90 95 | 2: " << 2;
        QTest::newRow("first row moved back: the starting balance stays")
            << "1|2024-01-01|100|50|A; 1|2024-01-05|20|-|B; 1|2024-01-10|-30|-|C"
            << "mod A datum=2024-01-07"
            << "1: B 50 70, A 70 170, C 170 140 | 2: " << 3;
        QTest::newRow("row moved in front: the starting balance stays")
            << "1|2024-01-05|100|50|A; 1|2024-01-06|20|-|B; 1|2024-01-10|-30|-|C"
            << "mod C datum=2024-01-01"
            << "1: C 50 20, A 20 120, B 120 140 | 2: " << 4;
        QTest::newRow("amount of the earliest row changed")
            << "1|2024-01-01|100|50|A; 1|2024-01-05|20|-|B; 1|2024-01-10|-30|-|C"
            << "mod A osszeg=-100"
            << "1: A 50 -50, B -50 -30, C -30 -60 | 2: " << 3;
    }

    void lanc() {
        // Each row fills the table, makes both chains right, and only then counts what the action
        // alone writes and commits.
        QFETCH(QString, sorok);
        QFETCH(QString, muvelet);
        QFETCH(QString, elvart);
        QFETCH(int, irasok);
        Feltolt(sorok);
        EgyenlegUjraszamol(m_db, 1);
        EgyenlegUjraszamol(m_db, 2);
        // Clears the writes made by the setup passes, so `irasok` counts the action's writes only.
        Sql(QStringLiteral("UPDATE irasok SET n = 0"));
        // The hook is installed after the setup, so that only commits made by the action are
        // counted.
        sqlite3_commit_hook(Nyers(m_db), CommitSzamlalo, &m_commitok);

        Muvelet(muvelet);

        // Removed before the checking queries, so reading the chains cannot add to the count.
        sqlite3_commit_hook(Nyers(m_db), nullptr, nullptr);
        QCOMPARE(Lancok(), elvart);
        // Exactly one commit: the whole action, with every chain it touches, is a single
        // transaction.
        QCOMPARE(m_commitok, 1);
        QCOMPARE(Egesz(QStringLiteral("SELECT n FROM irasok")), irasok);
    }

    // The chain's starting balance: the first row's stored nyito, else the cash box's opening amount; a
    // row that becomes first takes it over; a changed opening amount moves a chain that started from it.
    void nyitoEgyenleg_data() {
        QTest::addColumn<double>("kasszaNyito"); // cash box 1's "Nyitó összeg"
        QTest::addColumn<QString>("sorok");
        QTest::addColumn<QString>("muveletek"); // separated by ","
        QTest::addColumn<QString>("elvart");

        QTest::newRow("first row of a new cash box starts from its opening amount")
            << 45000.0 << ""
            << "uj 1 2026-03-01 -1500 X"
            << "1: X 45000 43500 | 2: ";
        QTest::newRow("new earliest row in a chain that started from the box")
            << 45000.0 << "1|2026-03-05|-1500|-|A"
            << "uj 1 2026-03-01 -500 X"
            << "1: X 45000 44500, A 44500 43000 | 2: ";
        // The box's amount is 0, but A stores 45000 as its opening balance. X, which comes before
        // A, takes that 45000 over, and Y at the end simply continues the chain.
        QTest::newRow("folder whose first row carries the opening balance keeps it")
            << 0.0 << "1|2026-03-05|-1500|45000|A"
            << "uj 1 2026-03-01 -500 X, uj 1 2026-03-09 100 Y"
            << "1: X 45000 44500, A 44500 43000, Y 43000 43100 | 2: ";
        QTest::newRow("stored first nyito wins over the box's amount")
            << 100.0 << "1|2026-03-05|-1500|45000|A"
            << "ujra 1"
            << "1: A 45000 43500 | 2: ";
        QTest::newRow("first row deleted and the next row added: the amount stays")
            << 45000.0 << "1|2026-03-05|-1500|-|A"
            << "torol A, uj 1 2026-03-06 -10 X"
            << "1: X 45000 44990 | 2: ";
        QTest::newRow("opening amount changed: the chain from the box moves")
            << 45000.0 << "1|2026-03-05|-1500|-|A; 1|2026-03-06|-500|-|B"
            << "nyito 1 50000"
            << "1: A 50000 48500, B 48500 48000 | 2: ";
        // A's stored 45000 equals the old amount, so the first change moves it to 50000. The
        // second change again finds it equal to the old amount, now 50000, and moves it to 40000.
        QTest::newRow("opening amount changed: a first row equal to the old amount moves")
            << 45000.0 << "1|2026-03-05|-1500|45000|A"
            << "nyito 1 50000, nyito 1 40000"
            << "1: A 40000 38500 | 2: ";
        QTest::newRow("opening amount changed: a chain with its own balance stays")
            << 45000.0 << "1|2026-03-05|-1500|30000|A"
            << "nyito 1 50000"
            << "1: A 30000 28500 | 2: ";
        QTest::newRow("row moved into an empty cash box starts from that box's amount")
            << 45000.0 << "2|2026-03-05|-1500|-|P"
            << "mod P kassza=1"
            << "1: P 45000 43500 | 2: ";
    }

    void nyitoEgyenleg() {
        QFETCH(double, kasszaNyito);
        QFETCH(QString, sorok);
        QFETCH(QString, muveletek);
        QFETCH(QString, elvart);
        // Box 1's amount is set before the rows go in, so that the first pass can start a chain
        // from it.
        Sql(QStringLiteral("UPDATE kassza SET nyito = ? WHERE kassza = 1"), {kasszaNyito});
        Feltolt(sorok);
        EgyenlegUjraszamol(m_db, 1);
        EgyenlegUjraszamol(m_db, 2);
        // The actions are separated by commas and trimmed; commits are not counted in this test.
        for (const QString &m : muveletek.split(QLatin1Char(',')))
            Muvelet(m.trimmed());
        QCOMPARE(Lancok(), elvart);
    }

    // A row is never posted into a cash box that does not exist: refused, nothing written.
    void nemLetezoKassza() {
        Feltolt(QStringLiteral("1|2024-01-01|100|-|A"));
        EgyenlegUjraszamol(m_db, 1);
        // Taken after the chain is computed, so it also covers A's opening and closing balances.
        const QString elotte = Lenyomat();
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, Muvelet(QStringLiteral("uj 3 2024-01-02 5 X")));
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, Muvelet(QStringLiteral("mod A kassza=3")));
        // Both refusals left the table exactly as it was, chain included.
        QCOMPARE(Lenyomat(), elotte);
    }

    // The first pass over rows stored without balances writes every row, later passes nothing.
    void csakValtozoSorokIrodnak() {
        Feltolt(QStringLiteral("1|2024-01-01|100|-|A; 1|2024-01-02|-|-|B; 1|2024-01-03|10|-|C"));
        // The return value is the number of rows written: all three on the first pass, because
        // none has stored balances yet.
        QCOMPARE(EgyenlegUjraszamol(m_db, 1), 3);
        QCOMPARE(EgyenlegUjraszamol(m_db, 1), 0);
        // Still 3 after the second pass, so the pass that found nothing to change issued no UPDATE
        // at all.
        QCOMPARE(Egesz(QStringLiteral("SELECT n FROM irasok")), 3);
    }

    // From a date on, the pass builds on the last row before it and leaves the earlier ones alone;
    // without a date it goes over the whole chain.
    void datumtolSzamol() {
        Feltolt(QStringLiteral("1|2024-01-01|100|-|A; 1|2024-01-05|20|-|B; 1|2024-01-10|-30|-|C"));
        EgyenlegUjraszamol(m_db, 1);
        // Spoils A's closing balance, which lies before the date, and clears C's, which lies on
        // the date.
        Sql(QStringLiteral("UPDATE tallerkert SET zaro = 999 WHERE szoveg = 'A'"));
        Sql(QStringLiteral("UPDATE tallerkert SET zaro = NULL WHERE szoveg = 'C'"));
        // Counted from 2024-01-10, only C is written. C opens at 120, taken from B's stored
        // closing balance, and A's bad 999 stays untouched.
        QCOMPARE(EgyenlegUjraszamol(m_db, 1, QDate(2024, 1, 10)), 1);
        QCOMPARE(Lancok(), QStringLiteral("1: A 0 999, B 100 120, C 120 90 | 2: "));
        // A full pass finds A alone wrong and writes it back to 100: one write.
        QCOMPARE(EgyenlegUjraszamol(m_db, 1), 1);
        QCOMPARE(Lancok(), QStringLiteral("1: A 0 100, B 100 120, C 120 90 | 2: "));
    }

    void hibaEseten_data() {
        QTest::addColumn<QString>("muvelet");
        // 1-based: the write with this number fails. Both move cases run the same action, so the
        // two numbers stop it at different points.
        QTest::addColumn<int>("hanyadik"); // the nyito/zaro write that fails
        QTest::newRow("recompute") << "ujra 1" << 3;
        QTest::newRow("amount of the earliest row") << "mod A osszeg=1" << 2;
        QTest::newRow("new earliest row") << "uj 1 2023-12-01 5 X" << 4;
        QTest::newRow("delete") << "torol B" << 1;
        QTest::newRow("move to another cash box, first chain") << "mod B kassza=2" << 3;
        QTest::newRow("move to another cash box, second chain") << "mod B kassza=2" << 5;
    }

    // A failure on the Nth write rolls the whole action back: row and chains as they were.
    void hibaEseten() {
        QFETCH(QString, muvelet);
        QFETCH(int, hanyadik);
        // Six rows in box 1 plus one in box 2, so a failure can strike in the middle of a long
        // chain or in the second box.
        Feltolt(QStringLiteral("1|2024-01-01|100|50|A; 1|2024-01-02|20|-|B; 1|2024-01-03|-30|-|C; "
                               "1|2024-01-04|7|-|D; 1|2024-01-05|1|-|E; 2|2024-01-01|9|-|P"));
        EgyenlegUjraszamol(m_db, 1);
        EgyenlegUjraszamol(m_db, 2);
        // Break the stored chain so that a full recompute has every row to write.
        if (muvelet.startsWith(QLatin1String("ujra")))
            Sql(QStringLiteral("UPDATE tallerkert SET zaro = NULL"));
        // Taken after the chain was broken and before the failing trigger exists, so it is the
        // state the rollback must bring back.
        const QString elotte = Lenyomat();
        Sql(QStringLiteral("UPDATE irasok SET n = 0"));
        // The BEFORE trigger reads the count of writes already done, which the AFTER trigger
        // keeps. With hanyadik 3, two writes leave n=2, and the third write sees 2 >= 2 and
        // aborts.
        Sql(QStringLiteral("CREATE TEMP TRIGGER hibas BEFORE UPDATE OF nyito, zaro ON main.tallerkert "
                           "WHEN (SELECT n FROM irasok) >= %1 BEGIN SELECT RAISE(ABORT, 'zarolt sor'); END")
                .arg(hanyadik - 1));
        sqlite3_commit_hook(Nyers(m_db), CommitSzamlalo, &m_commitok);

        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, Muvelet(muvelet));

        sqlite3_commit_hook(Nyers(m_db), nullptr, nullptr);
        // No commit at all, so none of the partial writes reached the file.
        QCOMPARE(m_commitok, 0);
        QCOMPARE(Lenyomat(), elotte);
        // The connection is usable again: the next action goes through.
        Sql(QStringLiteral("DROP TRIGGER hibas"));
        // Running the same action again must now succeed, so the failed attempt left no
        // transaction open.
        Muvelet(muvelet);
    }

    void szarmaztatottMezok_data() {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("idoszak");
        QTest::addColumn<double>("bevetel");
        QTest::addColumn<double>("kiadas");
        QTest::newRow("income in January") << QDate(2024, 1, 31) << 1500.0 << "202401" << 1500.0 << 0.0;
        QTest::newRow("expense on the last day of a year")
            << QDate(2023, 12, 31) << -1500.0 << "202312" << 0.0 << -1500.0;
        QTest::newRow("zero on a leap day") << QDate(2024, 2, 29) << 0.0 << "202402" << 0.0 << 0.0;
        // -0.125 is exactly representable as a double, so the exact comparisons below hold.
        QTest::newRow("fraction kept unrounded") << QDate(2025, 10, 1) << -0.125 << "202510" << 0.0 << -0.125;
    }

    // Derived fields are set on insert and set again on update, from the values written.
    void szarmaztatottMezok() {
        QFETCH(QDate, datum);
        QFETCH(double, osszeg);
        QFETCH(QString, idoszak);
        QFETCH(double, bevetel);
        QFETCH(double, kiadas);
        FokonyviTetel t;
        t.kassza = 1;
        t.kasszatip = 3;
        t.kasszatipNev = QStringLiteral("Fizetés");
        t.ugyfel = 4;
        t.ugyfelNev = QStringLiteral("Kovács Ödön");
        t.szoveg = QStringLiteral("első");
        // The first save uses a date one month earlier and an amount of -osszeg+1, so every
        // derived field must change on the update. For 1500 in January: first -1499 in 202312,
        // then 1500 in 202401.
        t.datum = datum.addMonths(-1);
        t.osszeg = -osszeg + 1;
        t.tallerkert = TetelMent(m_db, t);
        QVERIFY(t.tallerkert > 0);
        t.datum = datum;
        t.osszeg = osszeg;
        t.szoveg = QStringLiteral("második");
        // An update returns the same key it was given.
        QCOMPARE(TetelMent(m_db, t), t.tallerkert);

        QSqlQuery q(m_db);
        QVERIFY(
            q.exec(QStringLiteral("SELECT datum, idoszak, osszeg, bevetel, kiadas, kasszatip, kasszatip_nev, "
                                  "ugyfel, ugyfel_nev, szoveg, kassza, nyito, zaro FROM tallerkert")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), datum.toString(Qt::ISODate));
        QCOMPARE(q.value(1).toString(), idoszak);
        // The derived fields are checked: `idoszak` is year and month as yyyyMM, `bevetel` holds a
        // positive amount and `kiadas` a negative one with its sign kept, and the two add up to
        // `osszeg`.
        QCOMPARE(q.value(2).toDouble(), osszeg);
        QCOMPARE(q.value(3).toDouble(), bevetel);
        QCOMPARE(q.value(4).toDouble(), kiadas);
        QCOMPARE(q.value(3).toDouble() + q.value(4).toDouble(), osszeg);
        QCOMPARE(q.value(5).toInt(), 3);
        QCOMPARE(q.value(6).toString(), QStringLiteral("Fizetés"));
        QCOMPARE(q.value(7).toInt(), 4);
        QCOMPARE(q.value(8).toString(), QStringLiteral("Kovács Ödön"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("második"));
        QCOMPARE(q.value(10).toInt(), 1);
        // The only row of box 1, whose amount here is 0, so the chain opens at 0 and closes at the
        // amount.
        QCOMPARE(q.value(11).toDouble(), 0.0);
        QCOMPARE(q.value(12).toDouble(), osszeg);
        // A single row proves the update did not insert a second one.
        QVERIFY(!q.next());
    }

    void hianyzoSor() {
        // The table is empty, so key 42 exists nowhere: loading gives nothing and deleting reports
        // false.
        QVERIFY(!TetelBetolt(m_db, 42));
        QVERIFY(!TetelTorol(m_db, 42));
        FokonyviTetel t;
        t.tallerkert = 42;
        t.datum = QDate(2024, 1, 1);
        t.kassza = 1;
        // Saving with a set key that matches no row throws, and does not fall back to inserting a
        // row.
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, TetelMent(m_db, t));
        QCOMPARE(Egesz(QStringLiteral("SELECT COUNT(*) FROM tallerkert")), 0);
    }

    void elojel_data() {
        QTest::addColumn<double>("beirt");
        // The type's multiplier; 0 means the sign follows `eddigi`, the amount the row had before.
        QTest::addColumn<int>("szorzo");
        QTest::addColumn<double>("eddigi");
        QTest::addColumn<double>("elvart");
        QTest::newRow("income typed plain") << 1500.0 << 1 << 0.0 << 1500.0;
        QTest::newRow("income typed negative") << -1500.0 << 1 << 0.0 << 1500.0;
        QTest::newRow("expense typed plain") << 1500.0 << -1 << 0.0 << -1500.0;
        QTest::newRow("expense typed negative") << -1500.0 << -1 << 0.0 << -1500.0;
        QTest::newRow("type without multiplier keeps an expense") << 1500.0 << 0 << -20.0 << -1500.0;
        QTest::newRow("type without multiplier keeps an income") << 1500.0 << 0 << 20.0 << 1500.0;
    }

    void elojel() {
        QFETCH(double, beirt);
        QFETCH(int, szorzo);
        QFETCH(double, eddigi);
        QFETCH(double, elvart);
        // The sign comes from the multiplier, so the typed sign is ignored: -1500 typed for an
        // income becomes 1500. The result is then split into an income part and an expense part.
        const double osszeg = ElojelesOsszeg(beirt, ElojelSzorzo(szorzo, eddigi));
        QCOMPARE(osszeg, elvart);
        const OsszegReszek r = OsszegMegoszt(osszeg);
        QCOMPARE(r.bevetel, elvart > 0 ? elvart : 0.0);
        QCOMPARE(r.kiadas, elvart < 0 ? elvart : 0.0);
    }
};

QTEST_MAIN(TstEgyenleg)
#include "tst_egyenleg.moc"
