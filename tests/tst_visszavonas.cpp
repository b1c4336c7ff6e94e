// Undo and redo of ledger actions: every action kind undone and redone with the chains right after
// each step, one commit each; undo refused after a change from a second connection; a cheque payment
// undone with its slip; the rights of the action; the history bound to its database.
#include <QtTest>

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

#include "core/beall.h"
#include "core/csekklogika.h"
#include "core/egyenleg.h"
#include "core/jogosultsag.h"
#include "core/tartozaslogika.h"
#include "core/visszavonas.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// Connection name of the database under test. A second name, Masik, opens the same folder beside
// it, so masikKapcsolat can change rows behind the history's back.
const QString Kapcsolat = QStringLiteral("tst_visszavonas");
const QString Masik = QStringLiteral("tst_visszavonas_masik");

// SQLite commit hook: it counts each commit into the int that p points at. Returning 0 lets the
// commit go ahead; a nonzero return would turn it into a rollback.
int CommitSzamlalo(void *p) {
    ++*static_cast<int *>(p);
    return 0;
}

// Parses an ISO date such as "2024-01-05"; a malformed string yields an invalid QDate.
QDate D(const char *s) {
    return QDate::fromString(QLatin1String(s), Qt::ISODate);
}

} // namespace

class TstVisszavonas : public QObject {
    Q_OBJECT

private:
    // m_szam numbers each test's data folder (adat1, adat2, …), so init never reopens a folder an
    // earlier test wrote; masikAdatbazis reuses the current number for its second folder.
    TesztKornyezet m_env;
    int m_szam = 0;
    QString m_mappa;
    QSqlDatabase m_db;

    // A failed statement marks the test failed, but QVERIFY returns only from this helper, not
    // from the test that called it.
    void Sql(const QString &sql, const QVariantList &ertekek = {}) { QVERIFY(TesztSql(m_db, sql, ertekek)); }

    // Returns -1 when no ledger row has the text. The query names no order, so with two rows
    // sharing a text, as the two sides of transfer X do, either key may come back.
    int Kulcs(const QString &szoveg) {
        QSqlQuery q =
            SqlFuttat(m_db, QStringLiteral("SELECT tallerkert FROM tallerkert WHERE szoveg = ?"), {szoveg});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Every row gets category 1, named "Élelmiszer", which felirat expects in the caption. Amounts
    // are signed: -70 is spending, 300 is income.
    FokonyviTetel Tetel(int kassza, const QDate &datum, double osszeg, const QString &szoveg) {
        FokonyviTetel t;
        t.kassza = kassza;
        t.datum = datum;
        t.osszeg = osszeg;
        t.szoveg = szoveg;
        t.kasszatip = 1;
        t.kasszatipNev = QStringLiteral("Élelmiszer");
        return t;
    }

    // Every table an action may change, with the running balances.
    QString Lenyomat() {
        // The '#' separators keep one table's content from running into the next, so a row moving
        // between tables still changes the fingerprint.
        QString s;
        for (const char *t : {"tallerkert", "csekkfizet", "tartozik", "torleszt"})
            s += TablaLenyomat(m_db, QLatin1String(t)) + QLatin1Char('#');
        return s;
    }

    // The chains as a full recomputation leaves them are the stored ones.
    void LancokHelyesek() {
        // Only boxes 1 and 2 exist in the fixture. Recomputation rewrites the balances, so stored
        // chains that differ from a full recount change the fingerprint and fail the comparison.
        const QString most = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        for (int k = 1; k <= 2; ++k)
            EgyenlegUjraszamol(m_db, k);
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), most);
    }

    // For the QSQLITE driver, handle() holds a sqlite3* in a QVariant; constData points at that
    // pointer, hence the cast to pointer-to-pointer and the dereference.
    sqlite3 *Nyers() { return *static_cast<sqlite3 *const *>(m_db.driver()->handle().constData()); }

    // Runs the step and counts its commits.
    int Commitok(const std::function<void()> &f) {
        // n lives on this stack frame, so the hook is cleared before returning; otherwise a later
        // commit would write through a dangling pointer. Only commits made inside f are counted.
        int n = 0;
        sqlite3_commit_hook(Nyers(), CommitSzamlalo, &n);
        f();
        sqlite3_commit_hook(Nyers(), nullptr, nullptr);
        return n;
    }

    Elozmeny &E() { return ElozmenyAdatbazis(m_db); }

    // The action of the case, recorded as the windows record it.
    void Muvelet(const QString &nev) {
        // The copy names the same connection, so each lambda's captured db and m_db reach one
        // database.
        const QSqlDatabase db = m_db;
        if (nev == QLatin1String("new row")) {
            Rogzitve(db, QStringLiteral("új tétel"), QStringLiteral("aUj"), {},
                     [&] { return TetelMent(db, Tetel(1, D("2024-01-10"), -70, QStringLiteral("U"))); });
        } else if (nev == QLatin1String("new first row")) {
            Rogzitve(db, QStringLiteral("új tétel"), QStringLiteral("aUj"), {},
                     [&] { return TetelMent(db, Tetel(1, D("2023-12-01"), 5, QStringLiteral("U"))); });
        } else if (nev == QLatin1String("edit")) {
            FokonyviTetel t = *TetelBetolt(db, Kulcs(QStringLiteral("B")));
            t.osszeg = -250;
            t.datum = D("2024-01-02");
            Rogzitve(db, QStringLiteral("módosítás"), QStringLiteral("aSzerkeszt"), {t.tallerkert},
                     [&] { return TetelMent(db, t); });
        } else if (nev == QLatin1String("move to another box")) {
            FokonyviTetel t = *TetelBetolt(db, Kulcs(QStringLiteral("A")));
            t.kassza = 2;
            Rogzitve(db, QStringLiteral("áthelyezés másik kasszába"), QStringLiteral("aSzerkeszt"),
                     {t.tallerkert}, [&] { return TetelMent(db, t); });
        } else if (nev == QLatin1String("delete")) {
            const int k = Kulcs(QStringLiteral("B"));
            Rogzitve(db, QStringLiteral("törlés"), QStringLiteral("aTorol"), {k},
                     [&] { return TetelTorol(db, k); });
        } else if (nev == QLatin1String("delete first row")) {
            const int k = Kulcs(QStringLiteral("A"));
            Rogzitve(db, QStringLiteral("törlés"), QStringLiteral("aTorol"), {k},
                     [&] { return TetelTorol(db, k); });
        } else if (nev == QLatin1String("delete several rows")) {
            const QList<qint64> k{Kulcs(QStringLiteral("A")), Kulcs(QStringLiteral("C"))};
            Rogzitve(db, QStringLiteral("törlés"), QStringLiteral("aTorol"), k,
                     [&] { return TetelekTorol(db, k); });
        } else if (nev == QLatin1String("fixed item")) {
            Rogzitve(db, QStringLiteral("fix tétel"), QStringLiteral("aUjFix"), {},
                     [&] { return TetelMent(db, Tetel(2, D("2024-01-03"), -300, QStringLiteral("F"))); });
        } else if (nev == QLatin1String("transfer")) {
            Atvezetes a;
            a.honnan = 2;
            a.hova = 1;
            a.datum = D("2024-01-04");
            a.osszeg = 400;
            a.szoveg = QStringLiteral("T");
            Rogzitve(db, QStringLiteral("átvezetés"), QStringLiteral("aAtvezetes"), {},
                     [&] { return AtvezetesMent(db, a); });
        } else if (nev == QLatin1String("transfer deleted")) {
            const int k = Kulcs(QStringLiteral("X"));
            Rogzitve(db, QStringLiteral("törlés"), QStringLiteral("aTorol"), {k},
                     [&] { return TetelTorol(db, k); });
        } else if (nev == QLatin1String("transfer changed")) {
            Atvezetes a = *AtvezetesBetolt(db, Kulcs(QStringLiteral("X")));
            a.osszeg = 90;
            a.datum = D("2023-12-30");
            Rogzitve(db, QStringLiteral("átvezetés módosítása"), QStringLiteral("aSzerkeszt"),
                     {a.kiKulcs, a.beKulcs}, [&] { return AtvezetesMent(db, a); });
        } else if (nev == QLatin1String("loan")) {
            UjKolcson k;
            k.ugyfelNev = QStringLiteral("Péter");
            k.datum = D("2024-01-06");
            k.osszeg = 1000;
            Rogzitve(db, QStringLiteral("kölcsön"), QStringLiteral("frm_Tartozas.aUj"), {},
                     [&] { return KolcsonRogzit(db, k, 1, 1, D("2024-01-06")); });
        } else if (nev == QLatin1String("repayment")) {
            // These two actions are recorded by hand: Figyel names the loan row 1 (Anna's loan
            // from init), the core call runs, and Lezar closes the record. The data table expects
            // 3 rows for each.
            MuveletRogzito r(db, QStringLiteral("törlesztés"), QStringLiteral("frm_Tartozas.aTorleszt"));
            r.Figyel(QStringLiteral("tartozik"), 1);
            TorlesztesRogzit(db, 1, 200, 1, 2, D("2024-01-07"));
            r.Lezar();
        } else if (nev == QLatin1String("settled")) {
            MuveletRogzito r(db, QStringLiteral("megadás"), QStringLiteral("frm_Tartozas.aMegad"));
            r.Figyel(QStringLiteral("tartozik"), 1);
            MegadasRogzit(db, 1, 1, 1, D("2024-01-08"));
            r.Lezar();
        } else {
            // An unknown name fails the case, so a typo in a data table cannot pass silently.
            QFAIL(qPrintable(nev));
        }
    }

private slots:
    // Box 1 opens at 1000, and its rows run A -100 on 01-01, X -150 on 01-03, B -200 on 01-05 and
    // C +300 on 01-09. The balances go 900, 750, 550 and 850. Box 2 opens at 5000 and has P +50 on
    // 01-02 and X +150 on 01-03.
    void init() {
        m_mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(m_mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(m_mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        // All rights are granted before the fixture is written; jogok narrows them later.
        Beall().jogok = Jogok{true, true, true, true};
        Sql(QStringLiteral("UPDATE kassza SET nyito = 1000 WHERE kassza = 1"));
        Sql(QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                           "VALUES (2, 'Bank', 5000, 0, 'HUF')"));
        TetelMent(m_db, Tetel(1, D("2024-01-01"), -100, QStringLiteral("A")));
        TetelMent(m_db, Tetel(1, D("2024-01-05"), -200, QStringLiteral("B")));
        TetelMent(m_db, Tetel(1, D("2024-01-09"), 300, QStringLiteral("C")));
        TetelMent(m_db, Tetel(2, D("2024-01-02"), 50, QStringLiteral("P")));
        Atvezetes a;
        a.honnan = 1;
        a.hova = 2;
        a.datum = D("2024-01-03");
        a.osszeg = 150;
        a.szoveg = QStringLiteral("X");
        AtvezetesMent(m_db, a);
        // Anna's loan has 500 lent, 100 repaid and 400 left, not yet settled. The slip is 4200,
        // due 2024-01-15 and unpaid.
        Sql(QStringLiteral("INSERT INTO tartozik (ugyfel_nev, datum, osszeg, torlesztve, marad, megadva, "
                           "tartozas) VALUES ('Anna', '2024-01-01', 500, 100, 400, 'N', 'I')"));
        Sql(QStringLiteral("INSERT INTO csekkfizet (csekk, idoszak, dat_hatid, osszeg, fizetve) "
                           "VALUES (1, '202401', '2024-01-15', 4200, 'N')"));
        // Whatever the setup left in the history is dropped, so each test starts with nothing to
        // undo.
        E().Torol();
    }

    // m_db is released before the connection is closed, so no handle stays open on it. Masik is
    // closed too, in case a failed test left that connection open.
    void cleanup() {
        ElozmenyTorol(m_db);
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        AdatbazisBezar(Masik);
    }

    // Undo puts back exactly what was there, redo exactly what the action left, both with right
    // chains and in one commit; undo, redo and undo again come round to the start.
    void undoRedo_data() {
        QTest::addColumn<QString>("muvelet");
        QTest::addColumn<int>("sorok"); // rows the action changed
        for (const auto &[n, s] :
             std::initializer_list<std::pair<const char *, int>>{{"new row", 1},
                                                                 {"new first row", 1},
                                                                 {"edit", 1},
                                                                 {"move to another box", 1},
                                                                 {"delete", 1},
                                                                 {"delete first row", 1},
                                                                 {"delete several rows", 2},
                                                                 {"fixed item", 1},
                                                                 {"transfer", 2},
                                                                 {"transfer deleted", 2},
                                                                 {"transfer changed", 2},
                                                                 {"loan", 2},
                                                                 {"repayment", 3},
                                                                 {"settled", 3}})
            QTest::newRow(n) << QString::fromLatin1(n) << s;
    }

    // Fingerprints taken before and after the action let undo and redo be checked for exact
    // equality, not just for some change.
    void undoRedo() {
        QFETCH(QString, muvelet);
        QFETCH(int, sorok);
        const QString elotte = Lenyomat();
        // Exactly one commit shows the action is written as one transaction.
        QCOMPARE(Commitok([&] { Muvelet(muvelet); }), 1);
        const QString utana = Lenyomat();
        QVERIFY(utana != elotte);
        LancokHelyesek();
        // Checked before dereferencing on the next line.
        QVERIFY(E().KovetkezoVisszavonas());
        QCOMPARE(E().KovetkezoVisszavonas()->SorSzam(), sorok);

        QCOMPARE(Commitok([&] { E().Visszavon(m_db); }), 1);
        QCOMPARE(Lenyomat(), elotte);
        LancokHelyesek();
        QVERIFY(!E().VanVisszavonhato());
        QVERIFY(E().VanUjra());

        QCOMPARE(Commitok([&] { E().Ujra(m_db); }), 1);
        QCOMPARE(Lenyomat(), utana);
        LancokHelyesek();

        // Undoing after a redo proves the redone action is undoable again and returns to the
        // start.
        E().Visszavon(m_db);
        QCOMPARE(Lenyomat(), elotte);
    }

    // Several actions are undone last first, and a new action drops what could be redone.
    void sorrend() {
        // After delete, delete first row and new row, two undos leave only the first delete (s1).
        // The new fixed item then drops both redoable steps, and two more undos, fixed item then
        // delete, reach s0.
        const QString s0 = Lenyomat();
        Muvelet(QStringLiteral("delete"));
        const QString s1 = Lenyomat();
        Muvelet(QStringLiteral("delete first row"));
        Muvelet(QStringLiteral("new row"));
        QCOMPARE(E().Meret(), 3);
        E().Visszavon(m_db);
        E().Visszavon(m_db);
        QCOMPARE(Lenyomat(), s1);
        LancokHelyesek();
        Muvelet(QStringLiteral("fixed item"));
        QVERIFY(!E().VanUjra());
        E().Visszavon(m_db);
        E().Visszavon(m_db);
        QCOMPARE(Lenyomat(), s0);
        QVERIFY(!E().VanVisszavonhato());
        // With an empty history, undo returns 0 and changes nothing.
        QCOMPARE(E().Visszavon(m_db), 0); // nothing left: nothing happens
    }

    // A row of the action changed from another connection refuses the undo; changes elsewhere, also
    // the running balances they move, do not.
    void masikKapcsolat_data() {
        // elutasit is true exactly where the foreign change hits a row the action wrote. Changes
        // to other rows, and to the nyito/zaro balance columns, are expected not to block undo.
        QTest::addColumn<QString>("muvelet");
        QTest::addColumn<QString>("valtozas");
        QTest::addColumn<bool>("elutasit");
        QTest::newRow("edited row changed again")
            << "edit"
            << "UPDATE tallerkert SET osszeg = -1, bevetel = 0, kiadas = -1 WHERE szoveg = 'B'" << true;
        QTest::newRow("edited row deleted") << "edit"
                                            << "DELETE FROM tallerkert WHERE szoveg = 'B'" << true;
        QTest::newRow("a new row after the deleted one")
            << "delete"
            << "INSERT INTO tallerkert (datum, kassza, osszeg) VALUES ('2024-01-06', 1, 1)" << false;
        QTest::newRow("new row's text changed")
            << "new row"
            << "UPDATE tallerkert SET szoveg = 'másik' WHERE szoveg = 'U'" << true;
        QTest::newRow("new row's amount changed")
            << "new row"
            << "UPDATE tallerkert SET osszeg = -71, kiadas = -71 WHERE szoveg = 'U'" << true;
        // The CASE has no ELSE, so NULL becomes '' and '' becomes NULL. The row counts as changed
        // even though neither value shows any text.
        QTest::newRow("new row's partner between none and empty")
            << "new row"
            << "UPDATE tallerkert SET ugyfel_nev = CASE WHEN ugyfel_nev IS NULL THEN '' END WHERE szoveg = "
               "'U'"
            << true;
        QTest::newRow("new row deleted") << "new row"
                                         << "DELETE FROM tallerkert WHERE szoveg = 'U'" << true;
        QTest::newRow("new row's own balances moved")
            << "new row"
            << "UPDATE tallerkert SET nyito = 1, zaro = -69 WHERE szoveg = 'U'" << false;
        // The transfer's box 1 side (kassza = 1) is a new row, yet changing it alone refuses the
        // undo of the whole transfer.
        QTest::newRow("transfer's new other row changed")
            << "transfer"
            << "UPDATE tallerkert SET datum = '2024-01-05' WHERE kassza = 1 AND szoveg = 'T'" << true;
        QTest::newRow("transfer's other row changed")
            << "transfer changed"
            << "UPDATE tallerkert SET szoveg = 'x' WHERE kassza = 2 AND szoveg = 'X'" << true;
        // Repayment watched loan row 1, the only tartozik row, so this update hits it.
        QTest::newRow("loan changed") << "repayment"
                                      << "UPDATE tartozik SET szoveg = 'x'" << true;
        QTest::newRow("another row of the box, moving the balances")
            << "edit"
            << "UPDATE tallerkert SET osszeg = 7, nyito = 1, zaro = 8 WHERE szoveg = 'A'" << false;
        QTest::newRow("a row of another box") << "delete"
                                              << "DELETE FROM tallerkert WHERE szoveg = 'P'" << false;
    }

    // The second connection lives in its own scope, so its QSqlDatabase is destroyed before
    // AdatbazisBezar removes the connection.
    void masikKapcsolat() {
        QFETCH(QString, muvelet);
        QFETCH(QString, valtozas);
        QFETCH(bool, elutasit);
        Muvelet(muvelet);
        {
            QString hiba;
            QSqlDatabase m = AdatbazisMegnyit(m_mappa, Masik, &hiba);
            QVERIFY2(m.isOpen(), qPrintable(hiba));
            QVERIFY(TesztSql(m, valtozas));
        }
        AdatbazisBezar(Masik);
        // Taken after the foreign change, so a refused undo must leave exactly this state.
        const QString most = Lenyomat();
        if (!elutasit) {
            E().Visszavon(m_db);
            QVERIFY(!E().VanVisszavonhato());
            LancokHelyesek();
            return;
        }
        try {
            E().Visszavon(m_db);
            QFAIL("the undo was not refused");
        } catch (const AdatbazisHiba &h) {
            QCOMPARE(h.Uzenet(), VisszavonasModosultHiba);
        }
        QCOMPARE(Lenyomat(), most);
        // A refused undo keeps its entry and makes nothing redoable.
        QVERIFY(E().VanVisszavonhato()); // kept: nothing happened
        QVERIFY(!E().VanUjra());
    }

    // Undoing a cheque payment makes the slip unpaid again and takes its ledger row out; redoing
    // pays it again with the same ledger row.
    void csekkBefizetes_data() {
        // Posting into a cash box writes the slip and one ledger row (2). Marking it paid writes
        // the slip only (1).
        QTest::addColumn<bool>("konyvel");
        QTest::addColumn<int>("sorok");
        QTest::newRow("posted into a cash box") << true << 2;
        QTest::newRow("only marked paid") << false << 1;
    }

    void csekkBefizetes() {
        QFETCH(bool, konyvel);
        QFETCH(int, sorok);
        const QString elotte = Lenyomat();
        {
            MuveletRogzito r(m_db, QStringLiteral("csekk befizetés"),
                             konyvel ? QStringLiteral("frm_CsekkFizet.Konyveles") : QString());
            r.Figyel(QStringLiteral("csekkfizet"), 1);
            // The test expects a positive return only when the payment was posted to the ledger.
            const int k = CsekkKifizet(
                m_db, 1, D("2024-01-04"), 4200,
                konyvel ? std::optional<CsekkKonyveles>(CsekkKonyveles{1, 1, QStringLiteral("Csekk")})
                        : std::nullopt);
            r.Lezar();
            QCOMPARE(k > 0, konyvel);
        }
        const QString utana = Lenyomat();
        QCOMPARE(E().KovetkezoVisszavonas()->SorSzam(), sorok);
        E().Visszavon(m_db);
        // The undo clears both the paid flag and the payment date, and no payment row stays in the
        // ledger.
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT fizetve FROM csekkfizet")).toString(),
                 QStringLiteral("N"));
        QVERIFY(TesztErtek(m_db, QStringLiteral("SELECT dat_fizetve FROM csekkfizet")).isNull());
        QCOMPARE(TesztErtek(
                     m_db, QStringLiteral("SELECT COUNT(*) FROM tallerkert WHERE szoveg = 'Csekk befizetés'"))
                     .toInt(),
                 0);
        QCOMPARE(Lenyomat(), elotte);
        LancokHelyesek();
        E().Ujra(m_db);
        QCOMPARE(Lenyomat(), utana);
        LancokHelyesek();
    }

    // A failed writer records nothing and leaves nothing written.
    void hibasIro() {
        const QString elotte = Lenyomat();
        try {
            Rogzitve(m_db, QStringLiteral("új tétel"), QStringLiteral("aUj"), {}, [&] {
                TetelMent(m_db, Tetel(1, D("2024-01-10"), -70, QStringLiteral("U")));
                return TetelMent(m_db, Tetel(99, D("2024-01-10"), -70, QStringLiteral("V"))); // no such box
            });
            QFAIL("no error");
        } catch (const AdatbazisHiba &) {
        }
        QCOMPARE(Lenyomat(), elotte);
        QVERIFY(!E().VanVisszavonhato());
        // An action that changed nothing is not recorded either.
        Rogzitve(m_db, QStringLiteral("törlés"), QStringLiteral("aTorol"), {9999},
                 [&] { return TetelTorol(m_db, 9999); });
        QVERIFY(!E().VanVisszavonhato());
    }

    // Undoing and redoing needs the rights the action needed.
    void jogok_data() {
        // Only the fourth flag of Jogok varies here; the first is turned off in every case.
        QTest::addColumn<QString>("muvelet");
        QTest::addColumn<bool>("torolhet");
        QTest::addColumn<bool>("engedett");
        QTest::newRow("delete with the right") << "delete" << true << true;
        QTest::newRow("delete without the right") << "delete" << false << false;
        // Undoing a new row removes it, yet the data expects it to need no delete right, since the
        // action itself needed none.
        QTest::newRow("new row needs no delete right") << "new row" << false << true;
    }

    void jogok() {
        QFETCH(QString, muvelet);
        QFETCH(bool, torolhet);
        QFETCH(bool, engedett);
        Muvelet(muvelet);
        const QString most = Lenyomat();
        Beall().jogok = Jogok{false, true, true, torolhet};
        try {
            E().Visszavon(m_db);
            QVERIFY(engedett);
        } catch (const AdatbazisHiba &h) {
            QVERIFY(!engedett);
            QCOMPARE(h.Uzenet(), NincsJogosultsag);
            // A refused undo writes nothing.
            QCOMPARE(Lenyomat(), most);
        }
    }

    // The command's caption names the action and its row in the one amount format.
    void felirat_data() {
        // A caption joins the action name, an en dash, the category, the date as yyyy.MM.dd. and
        // the amount formatted with 0 decimals.
        QTest::addColumn<QString>("muvelet");
        QTest::addColumn<QString>("elvart");
        QTest::newRow("delete") << "delete"
                                << QStringLiteral("törlés – Élelmiszer, 2024.01.05., ") +
                                       OsszegSzoveg(-200, 0);
        // The transfer is named by its outgoing side, box 2's -400, under the category
        // "Átvezetés".
        QTest::newRow("transfer") << "transfer"
                                  << QStringLiteral("átvezetés – Átvezetés, 2024.01.04., ") +
                                         OsszegSzoveg(-400, 0);
        QTest::newRow("several rows") << "delete several rows" << QStringLiteral("törlés – 2 tétel");
        // An empty action name selects the slip-only path in felirat; with no ledger row, the
        // caption is the bare action name.
        QTest::newRow("slip only") << "" << QStringLiteral("csekk befizetés");
    }

    void felirat() {
        QFETCH(QString, muvelet);
        QFETCH(QString, elvart);
        if (muvelet.isEmpty()) {
            MuveletRogzito r(m_db, QStringLiteral("csekk befizetés"), QString());
            r.Figyel(QStringLiteral("csekkfizet"), 1);
            CsekkKifizet(m_db, 1, D("2024-01-04"), 4200, std::nullopt);
            r.Lezar();
        } else {
            Muvelet(muvelet);
        }
        QCOMPARE(E().KovetkezoVisszavonas()->Felirat(), elvart);
    }

    // The history belongs to the database: another file on the connection starts an empty one.
    void masikAdatbazis() {
        Muvelet(QStringLiteral("delete"));
        QVERIFY(E().VanVisszavonhato());
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        const QString masik = m_env.Gyoker() + QStringLiteral("/masik%1").arg(m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(masik, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(masik, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        QVERIFY(!E().VanVisszavonhato());
        QVERIFY(!E().VanUjra());
        // Forgotten explicitly too.
        Sql(QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito) VALUES (2, 'Bank', 0)"));
        Rogzitve(m_db, QStringLiteral("új tétel"), QStringLiteral("aUj"), {},
                 [&] { return TetelMent(m_db, Tetel(2, D("2024-01-10"), -70, QStringLiteral("U"))); });
        QVERIFY(E().VanVisszavonhato());
        // Forgetting is also possible without closing the database.
        ElozmenyTorol(m_db);
        QVERIFY(!E().VanVisszavonhato());
    }
};

// No widgets are used, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TstVisszavonas)
#include "tst_visszavonas.moc"
