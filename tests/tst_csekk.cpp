// Cheques and loans: due dates and generation of a period's slips, paying and reversing a slip with
// its ledger row, the overdue reminder, loans in both directions with their repayments; every posting
// command one commit, whole or not at all, with the balances of the cash box it posted into.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <sqlite3.h>

#include "app/cheques/ablakseged.h"
#include "app/cheques/csekkfizet.h"
#include "app/cheques/tartozas.h"
#include "app/cheques/torzscsekk.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/konfig.h"
#include "app/ledger/fokonyv.h"
#include "app/mainwindow/main.h"
#include "core/csekklogika.h"
#include "core/egyenleg.h"
#include "core/tartozaslogika.h"
#include "core/visszavonas.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// Connection name; each case opens a fresh numbered data folder under it and closes it again in
// cleanup.
const QString Kapcsolat = QStringLiteral("tst_csekk");
// The fixed "today", set through MaiDatumBeallit, so due dates, overdue slips and posting dates
// come out the same in every run.
const QDate Mai(2024, 3, 15);

// Keys of the fixture's rows.
enum { Kassza1 = 1, Bank = 2 };
// Cash-box type keys as inserted in init; 1 and 4 have multiplier 1, while 2 and 3 have multiplier
// -1.
enum { Fizetes = 1, Rezsi = 2, KolcsonKi = 3, KolcsonVissza = 4 };
// Partner keys as inserted in init.
enum { Gazmuvek = 1, Kovacs = 2 };

// SQLite commit hook: counts each commit in the int behind the pointer. It returns 0 because a
// nonzero return would turn the commit into a rollback.
int CommitSzamlalo(void *p) {
    ++*static_cast<int *>(p);
    return 0;
}

// A picker step: the row with the key, accepted with Enter.
Modalok::Lepes Valaszt(int kulcs) {
    // Checks that the modal window is a TTorzsLista, moves it to the key, and presses Return on
    // the focused widget, or on the list itself when nothing has focus.
    return [kulcs](QWidget *w) {
        auto *l = qobject_cast<TTorzsLista *>(w);
        QVERIFY2(l, qPrintable(w->metaObject()->className()));
        QVERIFY(l->KulcsraAll(kulcs));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    };
}

// An input dialog step: the text typed into the edit (none: as proposed), then OK.
template <class D> Modalok::Lepes Bevitel(const QString &szoveg = QString()) {
    // A null text leaves the proposed value; any other text replaces the edit's whole content,
    // since everything is selected before typing.
    return [szoveg](QWidget *w) {
        auto *d = qobject_cast<D *>(w);
        QVERIFY2(d, qPrintable(w->metaObject()->className()));
        // The date dialog is never typed into. if constexpr keeps the findChild code out of that
        // instantiation.
        if constexpr (!std::is_same_v<D, Tfrm_Datumbe>) {
            if (!szoveg.isNull()) {
                QLineEdit *e = d->template findChild<QLineEdit *>();
                e->selectAll();
                QTest::keyClicks(e, szoveg);
            }
        }
        // OK is clicked with the mouse, so the dialog's own validation runs as it would for a
        // user.
        QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
    };
}

} // namespace

class TstCsekk : public QObject {
    Q_OBJECT

private:
    // One environment for the whole test case; its message list and answers are reset in init.
    TesztKornyezet m_env;
    // Increased in init so every case gets a new, empty data folder.
    int m_szam = 0;
    QSqlDatabase m_db;
    // Filled by CommitSzamlalo while the hook is installed; cases reset it to 0 before the command
    // they measure.
    int m_commitok = 0;

    void Sql(const QString &sql, const QVariantList &ertekek = {}) { TesztSql(m_db, sql, ertekek); }

    QVariant Ertek(const QString &sql) { return TesztErtek(m_db, sql); }

    // Counts rows of a table; the default condition "1" counts all of them. Table and condition
    // are pasted into the SQL text, so only fixed test strings are passed.
    int Darab(const QString &tabla, const QString &feltetel = QStringLiteral("1")) {
        return Ertek(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, feltetel)).toInt();
    }

    void CommitFigyel(bool be) {
        // Reads the raw sqlite3 pointer out of the driver's handle; this holds for the QSQLITE
        // driver, whose handle carries a sqlite3 pointer.
        sqlite3 *h = *static_cast<sqlite3 *const *>(m_db.driver()->handle().constData());
        m_commitok = 0;
        // Installing resets the count; passing nullptr removes the hook, which cleanup does before
        // the connection is closed.
        sqlite3_commit_hook(h, be ? CommitSzamlalo : nullptr, be ? &m_commitok : nullptr);
    }

    // "B1 5000 5000, X 5000 -7500, B2 -7500 -7600": a cash box's rows in chain order.
    QString Lanc(int kassza) {
        // Lists one box's rows in date then key order, the order in which each row's opening
        // balance follows the previous row's closing one.
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT szoveg, nyito, zaro FROM tallerkert WHERE kassza = %1 "
                              "ORDER BY datum, tallerkert")
                   .arg(kassza));
        QStringList l;
        // Passing the doubles through arg prints whole amounts without decimals, for example 5000
        // and -7500.
        while (q.next())
            l << QStringLiteral("%1 %2 %3")
                     .arg(q.value(0).toString())
                     .arg(q.value(1).toDouble())
                     .arg(q.value(2).toDouble());
        return l.join(QStringLiteral(", "));
    }

    // Joins the fingerprints of the four tables the posting commands write, so a single comparison
    // shows that none of them changed.
    QString Lenyomat() {
        QString s;
        for (const char *t : {"tallerkert", "csekkfizet", "tartozik", "torleszt"})
            s += TablaLenyomat(m_db, QLatin1String(t)) + QLatin1Char('#');
        return s;
    }

    // A template: name, active, day, amount, partner (0: none).
    int Sablon(const QString &nev, bool aktiv, const QVariant &nap, double osszeg = 1000,
               int ugyfel = Gazmuvek) {
        // A partner of 0 is stored as a typed null int rather than 0, so the template has no
        // partner.
        Sql(QStringLiteral(
                "INSERT INTO csekk (csekk_nev, kellgen, nap_hatid, osszeg, ugyfel) VALUES (?, ?, ?, ?, ?)"),
            {nev, aktiv ? QStringLiteral("I") : QStringLiteral("N"), nap, osszeg,
             ugyfel ? QVariant(ugyfel) : QVariant(QMetaType::fromType<int>())});
        // Returns the highest template key, taken as the row just inserted.
        return Ertek(QStringLiteral("SELECT MAX(csekk) FROM csekk")).toInt();
    }

    // A slip: template, due date, amount, paid, partner.
    int Csekk(int sablon, const QDate &hatido, double osszeg, bool fizetve = false, int ugyfel = Gazmuvek) {
        // The period is derived from the due date by Idoszak. A paid slip gets its due date as the
        // paid date; an unpaid one gets a null paid date.
        Sql(QStringLiteral(
                "INSERT INTO csekkfizet (csekk, idoszak, ugyfel, dat_hatid, dat_fizetve, osszeg, fizetve) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {sablon, Idoszak(hatido), ugyfel ? QVariant(ugyfel) : QVariant(QMetaType::fromType<int>()),
             hatido.toString(Qt::ISODate),
             fizetve ? QVariant(hatido.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>()),
             osszeg, fizetve ? QStringLiteral("I") : QStringLiteral("N")});
        return Ertek(QStringLiteral("SELECT MAX(csekkfizet) FROM csekkfizet")).toInt();
    }

    // Records a loan with partner 2, dated today, due one month later per VisszafizetesHatarido,
    // posted into box 1 with type 3 when lending and type 4 when borrowing.
    int Kolcson(bool nekemTartoznak, double osszeg, int *tartozik) {
        UjKolcson k;
        k.ugyfel = Kovacs;
        k.ugyfelNev = QStringLiteral("Kovács Anna");
        k.datum = Mai;
        k.hatido = VisszafizetesHatarido(Mai);
        k.osszeg = osszeg;
        k.szoveg = QStringLiteral("autóra");
        k.nekemTartoznak = nekemTartoznak;
        // Returns the ledger row's key; the new loan's key comes back through tartozik.
        return KolcsonRogzit(m_db, k, nekemTartoznak ? KolcsonKi : KolcsonVissza, Kassza1, Mai, tartozik);
    }

    // "osszeg torlesztve marad megadva dat_megad" of a loan.
    QString Kolcsonallas(int tartozik) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral(
                   "SELECT osszeg, torlesztve, marad, megadva, dat_megad FROM tartozik WHERE tartozik = %1")
                   .arg(tartozik));
        // A missing loan gives a marker text instead of failing.
        if (!q.next())
            return QStringLiteral("<nincs>");
        // The invariant holds after every command.
        [&] { QCOMPARE(q.value(2).toDouble(), q.value(0).toDouble() - q.value(1).toDouble()); }();
        // The invariant check above is a lambda called at once, because QCOMPARE returns from its
        // function on failure and this helper returns a QString. A null settlement date is shown
        // as "-".
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(q.value(0).toDouble())
            .arg(q.value(1).toDouble())
            .arg(q.value(2).toDouble())
            .arg(q.value(3).toString(), q.value(4).isNull() ? QStringLiteral("-") : q.value(4).toString());
    }

    // "osszeg bevetel kiadas kassza szoveg" of a ledger row.
    QString Tetel(int kulcs) {
        // Reads nine columns of a ledger row: the three amounts as numbers, the box, text, date,
        // period, type name and partner name as text, joined by '|'.
        QSqlQuery q(m_db);
        q.exec(
            QStringLiteral("SELECT osszeg, bevetel, kiadas, kassza, szoveg, datum, idoszak, kasszatip_nev, "
                           "ugyfel_nev FROM tallerkert WHERE tallerkert = %1")
                .arg(kulcs));
        if (!q.next())
            return QStringLiteral("<nincs>");
        QStringList l;
        for (int i = 0; i < 9; ++i)
            l << (i < 3 ? QString::number(q.value(i).toDouble()) : q.value(i).toString());
        return l.join(QLatin1Char('|'));
    }

private slots:
    // A comma decimal separator and the fixed today for every case.
    void initTestCase() {
        TizedesJelBeallit(QLatin1Char(','));
        MaiDatumBeallit(Mai);
    }
    // Both settings go back to their defaults, the null date and the null character, before the
    // last connection is closed.
    void cleanupTestCase() {
        MaiDatumBeallit(QDate());
        TizedesJelBeallit(QChar());
        ScratchAdatbazisBeallit(QSqlDatabase());
        AdatbazisBezar(Kapcsolat);
    }

    void init() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        // The database is reopened for every case, so each starts from a fresh folder's contents.
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        ScratchAdatbazisBeallit(m_db);
        m_env.uzenetek.clear();
        m_env.valaszok.clear();
        m_env.valasz = true;
        Beall().jogok = Jogok{true, true, true, true};
        Beall().kassza = Kassza1;
        // The folder's own types are replaced by the four known ones. Box 1 is not inserted here:
        // the cases rely on it already being in a new folder.
        Sql(QStringLiteral("DELETE FROM kasszatip"));
        Sql(QStringLiteral(
            "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES (2, 'Bank', 0, 0)"));
        Sql(QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES "
                           "(1, 'Fizetés', 1, -16777211), (2, 'Rezsi', -1, -16777211), "
                           "(3, 'Kölcsön ki', -1, -16777211), (4, 'Kölcsön vissza', 1, -16777211)"));
        Sql(QStringLiteral(
            "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Gázművek'), (2, 'Kovács Anna')"));
        // Three ledger rows: 1000 into box 1, and in box 2 a 5000 early in the month and a -100
        // later. A box-2 payment dated between them lands in the middle of that chain.
        for (const auto &[kassza, datum, osszeg, szoveg] :
             {std::tuple{Kassza1, QDate(2024, 3, 1), 1000.0, "A1"},
              std::tuple{Bank, QDate(2024, 3, 1), 5000.0, "B1"},
              std::tuple{Bank, QDate(2024, 3, 20), -100.0, "B2"}}) {
            FokonyviTetel t;
            t.kassza = kassza;
            t.datum = datum;
            t.osszeg = osszeg;
            t.szoveg = QLatin1String(szoveg);
            // Income rows get type 1 and expense rows type 2, matching the sign of the amount.
            t.kasszatip = osszeg > 0 ? Fizetes : Rezsi;
            TetelMent(m_db, t);
        }
    }
    // The hook is removed before the connection closes, and the scratch setting is cleared before
    // AdatbazisBezar.
    void cleanup() {
        CommitFigyel(false);
        ScratchAdatbazisBeallit(QSqlDatabase());
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    // ---- due dates and generation ----------------------------------------------------------

    void hatarido_data() {
        QTest::addColumn<QString>("idoszak");
        QTest::addColumn<int>("nap");
        QTest::addColumn<QDate>("hatido"); // invalid: refused
        // For days 28 to 31, the leap-year February clamps to day 29 and the common-year February
        // to day 28.
        for (const int nap : {28, 29, 30, 31}) {
            QTest::addRow("szökőév február %d", nap) << "202402" << nap << QDate(2024, 2, qMin(nap, 29));
            QTest::addRow("közönséges február %d", nap) << "202302" << nap << QDate(2023, 2, 28);
        }
        QTest::newRow("április 30") << "202404" << 30 << QDate(2024, 4, 30);
        // Day 31 in a 30-day month falls on day 30.
        QTest::newRow("április 31") << "202404" << 31 << QDate(2024, 4, 30);
        QTest::newRow("december 31") << "202412" << 31 << QDate(2024, 12, 31);
        QTest::newRow("január 1") << "202401" << 1 << QDate(2024, 1, 1);
        // A day outside 1..31, month 0 or 13, a five-character period or a letter all give an
        // invalid QDate.
        QTest::newRow("0. nap") << "202402" << 0 << QDate();
        QTest::newRow("32. nap") << "202402" << 32 << QDate();
        QTest::newRow("negatív nap") << "202402" << -1 << QDate();
        QTest::newRow("13. hónap") << "202413" << 10 << QDate();
        QTest::newRow("0. hónap") << "202400" << 10 << QDate();
        QTest::newRow("rövid időszak") << "20242" << 10 << QDate();
        QTest::newRow("betű") << "2024a2" << 10 << QDate();
    }
    void hatarido() {
        QFETCH(QString, idoszak);
        QFETCH(int, nap);
        QFETCH(QDate, hatido);
        QCOMPARE(CsekkHatarido(idoszak, nap), hatido);
    }

    // Each run is one commit; a template with a slip in the period is skipped, so running it again
    // bills nobody twice. Inactive templates get nothing; a bad day is named and left out.
    void generalas_data() {
        QTest::addColumn<QStringList>("futasok"); // periods, run in order
        QTest::addColumn<QList<int>>("ujak");     // slips made by each run
        QTest::addColumn<QList<int>>("meglevok"); // skipped as existing in each run
        QTest::addColumn<QString>(
            "darabok"); // slips per template at the end: aktiv,harminc,ures,inaktiv,rossz
        // One run makes slips for the three active templates with a valid day; the inactive
        // template and the one with day 32 get none.
        QTest::newRow("egyszer") << QStringList{"202402"} << QList<int>{3} << QList<int>{0} << "1,1,1,0,0";
        // The same period run twice: the second run makes nothing and reports all three as
        // existing.
        QTest::newRow("kétszer ugyanaz")
            << QStringList{"202402", "202402"} << QList<int>{3, 0} << QList<int>{0, 3} << "1,1,1,0,0";
        // Going back to a period after another has run still finds its three slips and makes none.
        QTest::newRow("két időszak") << QStringList{"202402", "202403", "202402"} << QList<int>{3, 3, 0}
                                     << QList<int>{0, 0, 3} << "2,2,2,0,0";
        // An invalid period makes nothing at all.
        QTest::newRow("hibás hónap") << QStringList{"202413"} << QList<int>{0} << QList<int>{0}
                                     << "0,0,0,0,0";
    }
    // Five templates are made fresh in each row's new folder, and the periods are generated in
    // order.
    void generalas() {
        QFETCH(QStringList, futasok);
        QFETCH(QList<int>, ujak);
        QFETCH(QList<int>, meglevok);
        QFETCH(QString, darabok);
        const int aktiv = Sablon(QStringLiteral("Villany"), true, 10, 8000);
        const int harminc = Sablon(QStringLiteral("Víz"), true, 30, 3500);
        // A template with a partner of 0, whose slip must carry no partner.
        const int ures = Sablon(QStringLiteral("Újság"), true, 31, 990, 0);
        const int inaktiv = Sablon(QStringLiteral("Régi"), false, 5);
        // Active but with day 32, so every valid run reports it by name.
        const int rossz = Sablon(QStringLiteral("Rossz nap"), true, 32);
        CommitFigyel(true);
        for (int i = 0; i < futasok.size(); ++i) {
            m_commitok = 0;
            const GeneralasEredmeny e = CsekkGeneral(m_db, futasok[i]);
            QCOMPARE(e.uj, ujak[i]);
            QCOMPARE(e.meglevo, meglevok[i]);
            // Every run reports exactly one error: the bad template for a valid period, the period
            // itself, shown as 2024.13, for an invalid one.
            QCOMPARE(e.hibak.size(), 1);
            if (IdoszakErvenyes(futasok[i])) {
                QVERIFY2(e.hibak[0].contains(QStringLiteral("Rossz nap")), qPrintable(e.hibak[0]));
                // A valid run commits once, even though it writes several slips; an invalid period
                // commits nothing.
                QCOMPARE(m_commitok, 1);
            } else {
                QVERIFY2(e.hibak[0].contains(QStringLiteral("2024.13")), qPrintable(e.hibak[0]));
                QCOMPARE(m_commitok, 0);
            }
            // The summary always states how many slips were made, and includes the "már megvolt"
            // part only when some already existed.
            const QString uzenet = GeneralasUzenet(futasok[i], e);
            QVERIFY2(uzenet.contains(QStringLiteral("%1 csekk készült").arg(ujak[i])), qPrintable(uzenet));
            QCOMPARE(uzenet.contains(QStringLiteral("már megvolt")), meglevok[i] > 0);
        }
        QStringList d;
        for (int s : {aktiv, harminc, ures, inaktiv, rossz})
            d << QString::number(Darab(QStringLiteral("csekkfizet"), QStringLiteral("csekk = %1").arg(s)));
        QCOMPARE(d.join(QLatin1Char(',')), darabok);
        // In rows that start with the February period, the day-30 slip has a clamped due date and
        // copies the template's amount, the unpaid mark and partner 1.
        if (futasok.first() == QLatin1String("202402")) {
            // Day 30 in February 2024 falls on its last day; the slip carries the template's values.
            QCOMPARE(Ertek(QStringLiteral(
                               "SELECT dat_hatid || '|' || idoszak || '|' || osszeg || '|' || fizetve || '|' "
                               "|| ugyfel FROM csekkfizet WHERE csekk = %1 AND idoszak = '202402'")
                               .arg(harminc))
                         .toString(),
                     QStringLiteral("2024-02-29|202402|3500.0|N|1"));
            // The slip of the template with no partner has a null partner too.
            QVERIFY(
                Ertek(QStringLiteral("SELECT ugyfel FROM csekkfizet WHERE csekk = %1").arg(ures)).isNull());
        }
    }

    // ---- paying ---------------------------------------------------------------------------

    // No to the posting question: the slip is paid, the ledger unchanged, one commit.
    void kifizetesKonyvelesNelkul() {
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        const int cs = Csekk(s, QDate(2024, 3, 10), 12000);
        const QString fokonyv = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        CommitFigyel(true);
        // With no posting (std::nullopt) no ledger row is written and the result is -1. The paid
        // amount 12500 replaces the slip's 12000.
        QCOMPARE(CsekkKifizet(m_db, cs, QDate(2024, 3, 12), 12500, std::nullopt), -1);
        QCOMPARE(m_commitok, 1);
        QCOMPARE(
            Ertek(QStringLiteral("SELECT fizetve || '|' || dat_fizetve || '|' || osszeg FROM csekkfizet"))
                .toString(),
            QStringLiteral("I|2024-03-12|12500.0"));
        // The ledger is exactly as before the payment.
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), fokonyv);
    }

    // Posted into a cash box other than the one shown: both chains right, one commit.
    void kifizetesMasikKasszaba() {
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        const int cs = Csekk(s, QDate(2024, 3, 10), 12000);
        const QString lanc1 = Lanc(Kassza1);
        CommitFigyel(true);
        // Posted into box 2 with type 2, while the shown box in the settings stays box 1.
        const int k = CsekkKifizet(m_db, cs, QDate(2024, 3, 12), 12500,
                                   CsekkKonyveles{Bank, Rezsi, QStringLiteral("Rezsi")});
        QCOMPARE(m_commitok, 1);
        QVERIFY(k > 0);
        // The row's amount and expense are -12500 and its income 0; the text is fixed, while the
        // period follows the payment date and the names come from the type and the partner.
        QCOMPARE(Tetel(k),
                 QStringLiteral("-12500|0|-12500|2|Csekk befizetés|2024-03-12|202403|Rezsi|Gázművek"));
        // Box 2 opens at 0; B1 closes at 5000, the payment closes at 5000 - 12500 = -7500, and B2
        // is chained after it, -7500 to -7600.
        QCOMPARE(Lanc(Bank), QStringLiteral("B1 0 5000, Csekk befizetés 5000 -7500, B2 -7500 -7600"));
        // Box 1's chain is untouched.
        QCOMPARE(Lanc(Kassza1), lanc1);
        QCOMPARE(Ertek(QStringLiteral("SELECT fizetve || '|' || osszeg FROM csekkfizet")).toString(),
                 QStringLiteral("I|12500.0"));
    }

    // A failure after the ledger row was written leaves neither the row nor the paid mark.
    void kifizetesHibaEseten() {
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        const int cs = Csekk(s, QDate(2024, 3, 10), 12000);
        // A temporary trigger aborts every update of the slip table, so the paid-mark step fails
        // after the ledger row is written.
        Sql(QStringLiteral("CREATE TEMP TRIGGER tilt BEFORE UPDATE ON main.csekkfizet "
                           "BEGIN SELECT RAISE(ABORT, 'zárolt csekk'); END"));
        const QString elotte = Lenyomat();
        // The failure reaches the caller as an AdatbazisHiba exception.
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba,
                                 CsekkKifizet(m_db, cs, Mai, 1, CsekkKonyveles{Bank, Rezsi, {}}));
        // All four tables are as before, so the ledger row was rolled back along with the failed
        // update.
        QCOMPARE(Lenyomat(), elotte);
        Sql(QStringLiteral("DROP TRIGGER tilt"));
    }

    // CsekkVisszavon clears the paid mark and the paid date but keeps the paid amount.
    void visszavonas() {
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        const int cs = Csekk(s, QDate(2024, 3, 10), 12000);
        const int k = CsekkKifizet(m_db, cs, QDate(2024, 3, 12), 12500, CsekkKonyveles{Kassza1, Rezsi, {}});
        const QString fokonyv = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        CsekkVisszavon(m_db, cs);
        QCOMPARE(
            Ertek(QStringLiteral(
                      "SELECT fizetve || '|' || COALESCE(dat_fizetve, '-') || '|' || osszeg FROM csekkfizet"))
                .toString(),
            QStringLiteral("N|-|12500.0"));
        // The ledger row stays: the user is warned to correct the cash box.
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), fokonyv);
        QVERIFY(Tetel(k) != QLatin1String("<nincs>"));
    }

    void cellaSzinek_data() {
        QTest::addColumn<QString>("fizetve");
        QTest::addColumn<QDate>("hatido");
        QTest::addColumn<bool>("kiemelt");
        QTest::addColumn<bool>("kijelolt");
        QTest::addColumn<QColor>("betu");
        QTest::addColumn<QColor>("hatter");
        // An invalid QColor, nincs, stands for no color at all.
        const QColor piros(0x80, 0, 0), rozsa(0xFF, 0xEC, 0xEC), zold(0xD9, 0xFF, 0xEC), nincs;
        // An unpaid slip due before today gets the piros text on the rozsa background.
        QTest::newRow("lejárt") << "N" << Mai.addDays(-1) << false << false << piros << rozsa;
        // In the highlighted column the overdue text color stays and the background is dropped.
        QTest::newRow("lejárt, kiemelt oszlop") << "N" << Mai.addDays(-1) << true << false << piros << nincs;
        // A selected cell gets neither color.
        QTest::newRow("lejárt, kijelölve") << "N" << Mai.addDays(-1) << false << true << nincs << nincs;
        // Due today does not count as overdue.
        QTest::newRow("ma esedékes") << "N" << Mai << false << false << nincs << nincs;
        // A paid slip only gets the zold background, which the highlighted column drops as well.
        QTest::newRow("fizetve") << "I" << Mai.addDays(-9) << false << false << nincs << zold;
        QTest::newRow("fizetve, kiemelt") << "I" << Mai.addDays(-9) << true << false << nincs << nincs;
    }
    void cellaSzinek() {
        QFETCH(QString, fizetve);
        QFETCH(QDate, hatido);
        QFETCH(bool, kiemelt);
        QFETCH(bool, kijelolt);
        QFETCH(QColor, betu);
        QFETCH(QColor, hatter);
        const CsekkCellaSzin c =
            CsekkCellaSzinek(fizetve, hatido.toString(Qt::ISODate), kiemelt, kijelolt, Mai);
        QCOMPARE(c.betu, betu);
        QCOMPARE(c.hatter, hatter);
    }

    // ---- the reminder ---------------------------------------------------------------------

    // Exactly the unpaid slips due today or earlier, with a partner, without one or with a deleted one,
    // earliest first, each with its own name, and their total.
    void emlekezteto() {
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        // No partner row has this key; it stands for a partner that was deleted.
        const int torolt = 777;
        Csekk(s, Mai, 300);                           // due today: listed
        Csekk(s, Mai.addDays(-40), 100);              // overdue: listed
        Csekk(s, Mai.addDays(1), 5000);               // not yet due
        Csekk(s, Mai.addDays(-3), 7000, true);        // paid
        Csekk(s, Mai.addDays(-2), 9000, false, 0);    // no partner: listed
        Csekk(s, Mai.addDays(-5), 20, false, Kovacs); // listed
        Csekk(s, Mai.addDays(-1), 4, false, torolt);  // partner deleted: listed
        // Five slips listed: 300 + 100 + 9000 + 20 + 4 = 9424. The slip due tomorrow and the paid
        // one are left out.
        const LejartOsszesites l = LejartCsekkek(m_db, Mai);
        QCOMPARE(l.darab, 5);
        QCOMPARE(l.osszeg, 9424.0);
        // The amount waiting for payment adds the slip not yet due: 9424 + 5000 = 14424. The paid
        // slip stays out.
        QCOMPARE(KifizetesreVar(m_db), 14424.0);
        // The step checks the reminder window that LejartCsekkMutat opens below.
        Modalban([](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("frm_FizetniKell"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Lejárt csekkek"));
            auto *f = qobject_cast<TTorzsLista *>(d);
            QStringList sorok;
            // Reads the first four columns: due date, template name, partner name (empty when
            // there is none or it was deleted) and amount with a space as thousands separator.
            const QAbstractItemModel *m = f->Racs()->model();
            for (int i = 0; i < m->rowCount(); ++i) {
                QStringList sor;
                for (int o = 0; o < 4; ++o)
                    sor << m->index(i, o).data().toString();
                sorok << sor.join(QLatin1Char('|'));
            }
            // Rows come earliest due date first.
            QCOMPARE(sorok, QStringList({"2024.02.04.|Gáz|Gázművek|100", "2024.03.10.|Gáz|Kovács Anna|20",
                                         "2024.03.13.|Gáz||9 000", "2024.03.14.|Gáz||4",
                                         "2024.03.15.|Gáz|Gázművek|300"}));
            // The status panel shows both totals: everything waiting for payment, and within it
            // the overdue part.
            QCOMPARE(f->StatuszPanel(1)->text(),
                     QStringLiteral("Kifizetésre vár: 14 424 (ebből lejárt: 9 424)"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        LejartCsekkMutat();
    }

    // ---- loans ----------------------------------------------------------------------------

    void iranySzorzo_data() {
        // Sign of the cash movement: lending out -1, getting it back +1, borrowing +1, paying back
        // -1.
        QTest::addColumn<bool>("nekemTartoznak");
        QTest::addColumn<bool>("kolcson");
        QTest::addColumn<int>("szorzo");
        QTest::newRow("kölcsönadok") << true << true << -1;
        QTest::newRow("visszakapom") << true << false << 1;
        QTest::newRow("kölcsönkérek") << false << true << 1;
        QTest::newRow("visszaadom") << false << false << -1;
    }
    void iranySzorzo() {
        QFETCH(bool, nekemTartoznak);
        QFETCH(bool, kolcson);
        QFETCH(int, szorzo);
        QCOMPARE(IranySzorzo(nekemTartoznak, kolcson), szorzo);
    }

    // One month later, clamped to the end of a shorter month, across a year end too.
    void visszafizetesHatarido_data() {
        QTest::addColumn<QDate>("nap");
        QTest::addColumn<QDate>("hatido");
        QTest::newRow("január 31, szökőév") << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        QTest::newRow("január 31") << QDate(2023, 1, 31) << QDate(2023, 2, 28);
        QTest::newRow("december 15") << QDate(2023, 12, 15) << QDate(2024, 1, 15);
    }
    void visszafizetesHatarido() {
        QFETCH(QDate, nap);
        QFETCH(QDate, hatido);
        QCOMPARE(VisszafizetesHatarido(nap), hatido);
    }

    // Lend (or borrow) 10 000, repay 4 000, then the exact remainder: signs by direction, one commit
    // each, the balances of the cash box, and the loan settled today.
    void kolcsonReszletekben_data() {
        QTest::addColumn<bool>("nekemTartoznak");
        QTest::newRow("nekem tartoznak") << true;
        QTest::newRow("én tartozom") << false;
    }
    void kolcsonReszletekben() {
        QFETCH(bool, nekemTartoznak);
        // For lending e is -1, so the loan's row is -10000 with 0 income and -10000 expense; for
        // borrowing it is +10000, 10000 and 0.
        const int e = nekemTartoznak ? -1 : 1; // the sign of the loan's money movement
        CommitFigyel(true);
        int t = 0;
        const int k1 = Kolcson(nekemTartoznak, 10000, &t);
        QCOMPARE(m_commitok, 1);
        // The row's text names the partner; the type name follows the direction.
        QCOMPARE(Tetel(k1), QStringLiteral("%1|%2|%3|1|Kölcsön: Kovács Anna|2024-03-15|202403|%4|Kovács Anna")
                                .arg(e * 10000)
                                .arg(e > 0 ? 10000 : 0)
                                .arg(e < 0 ? -10000 : 0)
                                .arg(nekemTartoznak ? "Kölcsön ki" : "Kölcsön vissza"));
        // Amount 10000, repaid 0, remaining 10000, not settled, no settlement date.
        QCOMPARE(Kolcsonallas(t), QStringLiteral("10000 0 10000 N -"));
        QCOMPARE(
            Ertek(QStringLiteral("SELECT tartozas || '|' || dat_megad_kell || '|' || szoveg FROM tartozik"))
                .toString(),
            QStringLiteral("%1|2024-04-15|autóra").arg(nekemTartoznak ? "I" : "N"));

        m_commitok = 0;
        // A repayment moves money the other way from the loan: -e * 4000.
        const int k2 = TorlesztesRogzit(m_db, t, 4000, Fizetes, Kassza1, Mai);
        QCOMPARE(m_commitok, 1);
        QVERIFY(Tetel(k2).startsWith(QStringLiteral("%1|").arg(-e * 4000)));
        QVERIFY(Tetel(k2).contains(QStringLiteral("|Törlesztés: Kovács Anna|")));
        QCOMPARE(Kolcsonallas(t), QStringLiteral("10000 4000 6000 N -"));

        m_commitok = 0;
        // Repaying exactly the remainder settles the loan, and the settlement date is today.
        TorlesztesRogzit(m_db, t, 6000, Fizetes, Kassza1, Mai);
        QCOMPARE(m_commitok, 1);
        QCOMPARE(Kolcsonallas(t), QStringLiteral("10000 10000 0 I 2024-03-15"));
        // Both repayments are recorded, in order.
        QCOMPARE(
            Ertek(QStringLiteral("SELECT group_concat(osszeg, ',') FROM torleszt WHERE tartozik = %1").arg(t))
                .toString(),
            QStringLiteral("4000.0,6000.0"));
        // For lending: 1000, then -9000, then -5000, then back to 1000; for borrowing: 1000,
        // 11000, 7000 and again 1000.
        QCOMPARE(Lanc(Kassza1),
                 QStringLiteral("A1 0 1000, Kölcsön: Kovács Anna 1000 %1, Törlesztés: Kovács Anna %1 %2, "
                                "Törlesztés: Kovács Anna %2 1000")
                     .arg(1000 + e * 10000)
                     .arg(1000 + e * 6000));
    }

    // The loan's ledger row carries the loan's date, a repayment's row and record the repayment's date,
    // and the settlement date is the day of the repayment that settled it.
    void kolcsonDatumok_data() {
        QTest::addColumn<QDate>("kolcsonNap");
        QTest::addColumn<QDate>("torlesztesNap");
        QTest::addColumn<bool>("megad");
        // Each row gives a loan date, a repayment date and whether the repayment is a full
        // settlement.
        QTest::newRow("régebbi kölcsön, törlesztés") << QDate(2024, 2, 20) << QDate(2024, 3, 1) << false;
        QTest::newRow("régebbi kölcsön, megadás") << QDate(2024, 1, 5) << QDate(2024, 3, 10) << true;
        QTest::newRow("mai kölcsön, holnapi megadás") << Mai << Mai.addDays(1) << true;
    }
    void kolcsonDatumok() {
        QFETCH(QDate, kolcsonNap);
        QFETCH(QDate, torlesztesNap);
        QFETCH(bool, megad);
        UjKolcson k;
        k.ugyfel = Kovacs;
        k.ugyfelNev = QStringLiteral("Kovács Anna");
        k.datum = kolcsonNap;
        k.hatido = VisszafizetesHatarido(kolcsonNap);
        k.osszeg = 1000;
        int t = 0;
        // The call gets today as its date argument while the loan carries its own date; the ledger
        // row and the loan row must both take the loan's date.
        const int k1 = KolcsonRogzit(m_db, k, KolcsonKi, Kassza1, Mai, &t);
        QCOMPARE(
            Ertek(QStringLiteral("SELECT datum FROM tallerkert WHERE tallerkert = %1").arg(k1)).toString(),
            kolcsonNap.toString(Qt::ISODate));
        QCOMPARE(Ertek(QStringLiteral("SELECT datum FROM tartozik WHERE tartozik = %1").arg(t)).toString(),
                 kolcsonNap.toString(Qt::ISODate));
        // The repayment day is passed explicitly to both forms, partial repayment and settlement.
        const int k2 = megad ? MegadasRogzit(m_db, t, Fizetes, Kassza1, torlesztesNap, 1000.0)
                             : TorlesztesRogzit(m_db, t, 400, Fizetes, Kassza1, torlesztesNap, 1000.0);
        const QString nap = torlesztesNap.toString(Qt::ISODate);
        QCOMPARE(Ertek(QStringLiteral("SELECT datum || '|' || idoszak FROM tallerkert WHERE tallerkert = %1")
                           .arg(k2))
                     .toString(),
                 nap + QLatin1Char('|') + Idoszak(torlesztesNap));
        QCOMPARE(Ertek(QStringLiteral("SELECT datum FROM torleszt WHERE tartozik = %1").arg(t)).toString(),
                 nap);
        // Only a settlement sets the settlement date, and it is the day of that repayment.
        QCOMPARE(
            Ertek(QStringLiteral("SELECT COALESCE(dat_megad, '-') FROM tartozik WHERE tartozik = %1").arg(t))
                .toString(),
            megad ? nap : QStringLiteral("-"));
    }

    // "Megad" repays what remains and settles; a settled loan has nothing left to repay.
    void megadas_data() {
        QTest::addColumn<bool>("nekemTartoznak");
        QTest::newRow("nekem tartoznak") << true;
        QTest::newRow("én tartozom") << false;
    }
    void megadas() {
        QFETCH(bool, nekemTartoznak);
        int t = 0;
        Kolcson(nekemTartoznak, 10000, &t);
        TorlesztesRogzit(m_db, t, 4000, Fizetes, Kassza1, Mai);
        const int k = MegadasRogzit(m_db, t, Fizetes, Kassza1, Mai);
        QVERIFY(Tetel(k).startsWith(QStringLiteral("%1|").arg(nekemTartoznak ? 6000 : -6000)));
        QCOMPARE(Kolcsonallas(t), QStringLiteral("10000 10000 0 I 2024-03-15"));
        const QString elotte = Lenyomat();
        // A second settlement of a settled loan throws and changes none of the four tables.
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, MegadasRogzit(m_db, t, Fizetes, Kassza1, Mai));
        QCOMPARE(Lenyomat(), elotte);
    }

    // Refused repayments change nothing and say why.
    void elutasitottTorlesztes_data() {
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("uzenet");
        QTest::newRow("nulla") << 0.0 << "nulla vagy negatív";
        QTest::newRow("negatív") << -500.0 << "nulla vagy negatív";
        // 6000.5 is just above the 6000 remaining after the 4000 repayment.
        QTest::newRow("több a hátralévőnél") << 6000.5 << "több a hátralévő összegnél";
    }
    void elutasitottTorlesztes() {
        QFETCH(double, osszeg);
        QFETCH(QString, uzenet);
        int t = 0;
        Kolcson(true, 10000, &t);
        TorlesztesRogzit(m_db, t, 4000, Fizetes, Kassza1, Mai);
        // The pure check gives the same reason as the recording command, tested against the same
        // remaining 6000.
        QVERIFY2(TorlesztesHiba(osszeg, 6000).contains(uzenet), qPrintable(TorlesztesHiba(osszeg, 6000)));
        const QString elotte = Lenyomat();
        CommitFigyel(true);
        try {
            // The refusal must come as an exception; reaching the next line fails the test.
            TorlesztesRogzit(m_db, t, osszeg, Fizetes, Kassza1, Mai);
            QFAIL("the repayment was not refused");
        } catch (const AdatbazisHiba &h) {
            QVERIFY(h.Uzenet().contains(uzenet));
        }
        // A refused repayment commits nothing.
        QCOMPARE(m_commitok, 0);
        QCOMPARE(Lenyomat(), elotte);
        // Exactly the remaining amount gives no error.
        QVERIFY(TorlesztesHiba(6000, 6000).isEmpty());
    }

    // A failure injected after the ledger row was written: no row, no repayment, no loan change,
    // the chain as it was.
    void torlesztesHibaEseten_data() {
        QTest::addColumn<QString>("trigger");
        // Each row fails a different later step: inserting the repayment, or updating the loan.
        QTest::newRow("a törlesztés sora") << "BEFORE INSERT ON main.torleszt";
        QTest::newRow("a tartozás módosítása") << "BEFORE UPDATE ON main.tartozik";
    }
    void torlesztesHibaEseten() {
        QFETCH(QString, trigger);
        int t = 0;
        Kolcson(true, 10000, &t);
        const QString lanc = Lanc(Kassza1);
        Sql(QStringLiteral("CREATE TEMP TRIGGER tilt %1 BEGIN SELECT RAISE(ABORT, 'beinjektált hiba'); END")
                .arg(trigger));
        const QString elotte = Lenyomat();
        // Repayment and settlement both fail under the same trigger.
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, TorlesztesRogzit(m_db, t, 4000, Fizetes, Kassza1, Mai));
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, MegadasRogzit(m_db, t, Fizetes, Kassza1, Mai));
        // Nothing of either failed command remains, and box 1's balances are as before.
        QCOMPARE(Lenyomat(), elotte);
        QCOMPARE(Lanc(Kassza1), lanc);
        Sql(QStringLiteral("DROP TRIGGER tilt"));
    }

    void kolcsonHibaEseten() {
        // The trigger fails the loan insert after the ledger row has been written.
        Sql(QStringLiteral("CREATE TEMP TRIGGER tilt BEFORE INSERT ON main.tartozik "
                           "BEGIN SELECT RAISE(ABORT, 'beinjektált hiba'); END"));
        const QString elotte = Lenyomat();
        int t = 0;
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, Kolcson(true, 10000, &t));
        QCOMPARE(Lenyomat(), elotte);
        Sql(QStringLiteral("DROP TRIGGER tilt"));
        // Zero and negative loan amounts are rejected by the pure check.
        for (const double osszeg : {0.0, -10.0})
            QVERIFY(!KolcsonOsszegHiba(osszeg).isEmpty());
        // Recording a negative loan throws even without the trigger, and writes nothing.
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, Kolcson(true, -10, &t));
        QCOMPARE(Lenyomat(), elotte);
    }

    // ---- the windows ----------------------------------------------------------------------

    void csekkValaszto() {
        // An inactive template with amount 0 and no partner; its fields must still be copied
        // exactly.
        const int s = Sablon(QStringLiteral("Gáz"), false, 12, 0, 0);
        Sablon(QStringLiteral("Villany"), true, 5, 8000);
        // Return accepts the current row; the list starts on the key passed in.
        Modalban([](QDialog *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
        TCsekk c;
        // On acceptance the result is the key, and every field of the template is copied into c.
        QCOMPARE(CsekkKivalasztAdatokkal(s, true, c), s);
        QCOMPARE(c.kulcs, s);
        QCOMPARE(c.nev, QStringLiteral("Gáz"));
        QCOMPARE(c.aktiv, false);
        QCOMPARE(c.nap, 12);
        QCOMPARE(c.osszeg, 0.0);
        QCOMPARE(c.ugyfel, 0);
        // Escape cancels: the result is -1, and the passed structure keeps what it held.
        Modalban([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
        TCsekk d;
        d.nev = QStringLiteral("marad");
        QCOMPARE(CsekkKivalasztAdatokkal(s, true, d), -1);
        QCOMPARE(d.nev, QStringLiteral("marad"));
    }

    // A new template is proposed active, due on day 1, with no partner; a day outside 1..31 and an
    // amount of 0 are refused with the dialog kept open, and Enter on the check box moves on instead of
    // saving.
    void ujSablon() {
        Tfrm_TorzsCsekk f;
        // A key of -1 opens the window on no particular template.
        f.Megnyit(-1);
        Modalok m({[](QWidget *w) {
            auto *d = qobject_cast<Tfrm_TorzsCsekk_Szerkeszt *>(w);
            QVERIFY(d);
            // A new template is proposed active.
            QVERIFY(d->AktivJelolo()->isChecked());
            d->AktivJelolo()->setFocus();
            // Return on the check box must neither save nor untick it, as the next two checks
            // show.
            QTest::keyClick(d->AktivJelolo(), Qt::Key_Return);
            QVERIFY(d->isVisible());
            QVERIFY(d->AktivJelolo()->isChecked());
            // Day 32 is refused with a message and the dialog stays open.
            d->NapMezo()->setText(QStringLiteral("32"));
            QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
            QVERIFY(d->isVisible());
            d->NapMezo()->setText(QStringLiteral("1"));
            QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
            QVERIFY(d->isVisible()); // the amount is still 0
            // Only with a nonzero amount does OK close the dialog and save.
            d->OsszegMezo()->setText(QStringLiteral("2500"));
            QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
        }});
        f.Akcio(QStringLiteral("aUj"))->trigger();
        QVERIFY(m.Elfogyott());
        // Two messages: first the 1 to 31 range, then the zero amount.
        QCOMPARE(m_env.uzenetek.size(), 2);
        QVERIFY(m_env.uzenetek[0].szoveg.contains(QStringLiteral("1 és 31")));
        QCOMPARE(m_env.uzenetek[1].szoveg, CsekkNullaOsszeg);
        // Saved active, with day 1, amount 2500 and no partner.
        QCOMPARE(Ertek(QStringLiteral("SELECT kellgen || '|' || nap_hatid || '|' || osszeg || '|' || "
                                      "COALESCE(ugyfel, '-') FROM csekk"))
                     .toString(),
                 QStringLiteral("I|1|2500.0|-"));
        // A template that payments use asks with their count before it goes.
        const int s = Ertek(QStringLiteral("SELECT csekk FROM csekk")).toInt();
        // A slip that refers to the new template, so deleting asks with the count.
        Csekk(s, Mai, 10);
        f.Tabla()->Refresh();
        // Answering No to the delete question keeps the template.
        m_env.valasz = false;
        f.Akcio(QStringLiteral("aTorol"))->trigger();
        QCOMPARE(m_env.uzenetek.last().szoveg, QStringLiteral("1 tétel hivatkozik rá. Valóban törlöd?"));
        QCOMPARE(Darab(QStringLiteral("csekk")), 1);
    }

    // Paying through the window: date, amount, Yes, cash box and expense type; the window's result
    // is the ledger row, which is in the chosen box with the right balances.
    void kifizetesAblakban() {
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        const int cs = Csekk(s, QDate(2024, 3, 10), 12000);
        Tfrm_CsekkFizet f;
        f.Megnyit(cs);
        QCOMPARE(f.StatuszPanel(1)->text(), QStringLiteral("Kifizetésre vár: 12 000"));
        // Steps in order: the date as proposed, amount 12500, box 2, type 2. The posting question
        // is answered yes by the environment.
        Modalok m({Bevitel<Tfrm_Datumbe>(), Bevitel<Tfrm_Inp>(QStringLiteral("12500")), Valaszt(Bank),
                   Valaszt(Rezsi)});
        f.Akcio(QStringLiteral("aKifizet"))->trigger();
        QVERIFY(m.Elfogyott());
        // No dialog is left waiting after the last step.
        QVERIFY(!m.Beragadt());
        QCOMPARE(m_env.uzenetek.size(), 1);
        QCOMPARE(m_env.uzenetek[0].szoveg, QStringLiteral("Csökkentsem az összeggel a kasszát?"));
        QVERIFY(f.Eredmeny() > 0);
        // The row is dated today because the date dialog was accepted as proposed; box 2 gives the
        // same chain as the direct payment above.
        QCOMPARE(Tetel(f.Eredmeny()),
                 QStringLiteral("-12500|0|-12500|2|Csekk befizetés|2024-03-15|202403|Rezsi|Gázművek"));
        QCOMPARE(Lanc(Bank), QStringLiteral("B1 0 5000, Csekk befizetés 5000 -7500, B2 -7500 -7600"));
        // After the payment nothing is left waiting for payment.
        QCOMPARE(f.StatuszPanel(1)->text(), QStringLiteral("Kifizetésre vár: 0"));

        // A paid slip cannot be edited.
        m_env.uzenetek.clear();
        f.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
        QCOMPARE(m_env.uzenetek.size(), 1);
        QCOMPARE(m_env.uzenetek[0].szoveg, CsekkFizetveUzenet);

        // Reversing it asks, keeps the amount and the ledger row, and warns.
        const QString fokonyv = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        m_env.uzenetek.clear();
        // The same action on a paid slip reverses it: one question and then the warning that the
        // cash box was not corrected.
        f.Akcio(QStringLiteral("aKifizet"))->trigger();
        QCOMPARE(m_env.uzenetek.size(), 2);
        QCOMPARE(m_env.uzenetek[1].szoveg,
                 QStringLiteral("A kasszából a csekk kifizetés összege nem került eltávolításra."));
        QCOMPARE(Ertek(QStringLiteral("SELECT fizetve || '|' || osszeg FROM csekkfizet")).toString(),
                 QStringLiteral("N|12500.0"));
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), fokonyv);

        // Making it unpaid is one action of the undo history: undone, the slip is paid again as it was.
        Elozmeny &e = ElozmenyAdatbazis(m_db);
        QVERIFY(e.KovetkezoVisszavonas());
        QCOMPARE(e.KovetkezoVisszavonas()->nev, QStringLiteral("csekk kifizetés törlése"));
        // Undoing restores the paid mark and paid date without touching the ledger.
        e.Visszavon(m_db);
        QCOMPARE(Ertek(QStringLiteral("SELECT fizetve || '|' || osszeg FROM csekkfizet")).toString(),
                 QStringLiteral("I|12500.0"));
        QVERIFY(!Ertek(QStringLiteral("SELECT dat_fizetve FROM csekkfizet")).isNull());
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), fokonyv);
        // Redoing makes the slip unpaid again.
        e.Ujra(m_db);
        QCOMPARE(Ertek(QStringLiteral("SELECT fizetve FROM csekkfizet")).toString(), QStringLiteral("N"));
    }

    // Without the right to post, the slip is still marked paid: the user is told that the cash box is not
    // reduced (no question about it), and the ledger stays as it was.
    void kifizetesJogNelkul() {
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        const int cs = Csekk(s, QDate(2024, 3, 10), 12000);
        int tartozik = 0;
        // A loan made while all rights are on, so the loan window has a row to repay and settle.
        Kolcson(true, 10000, &tartozik);
        // The first two rights are off, while editing and deleting stay on.
        Beall().jogok = Jogok{false, false, true, true};
        Tfrm_CsekkFizet f;
        f.Megnyit(cs);
        const QString fokonyv = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        // Only the date and amount dialogs open; no box or type picker is reached.
        Modalok m({Bevitel<Tfrm_Datumbe>(), Bevitel<Tfrm_Inp>()});
        f.Kifizetes();
        QVERIFY(m.Elfogyott());
        QCOMPARE(m_env.uzenetek.size(), 1);
        QCOMPARE(m_env.uzenetek[0].szoveg, Tfrm_CsekkFizet::KonyvelesJogNelkul);
        QCOMPARE(Ertek(QStringLiteral("SELECT fizetve || '|' || dat_fizetve FROM csekkfizet")).toString(),
                 QStringLiteral("I|2024-03-15"));
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), fokonyv);
        // No ledger row, so the window's result is -1.
        QCOMPARE(f.Eredmeny(), -1);

        const QString elotte = Lenyomat();
        Tfrm_Tartozas t(true);
        t.Megnyit();
        m_env.uzenetek.clear();
        // New, repay and settle each show one message and change nothing in the four tables.
        for (const char *a : {"aUj", "aTorleszt", "aMegad"}) {
            t.Akcio(QLatin1String(a))->trigger();
            QCOMPARE(m_env.uzenetek.size(), 1);
            m_env.uzenetek.clear();
        }
        QCOMPARE(Lenyomat(), elotte);
    }

    // With one cash box the payment does not ask which; the type list starts on the type the last slip
    // payment used (not on the first expense type), a repayment's on the last repayment's.
    void kifizetesEgyKasszaval() {
        // Box 2 and its rows are removed, so only box 1 remains.
        Sql(QStringLiteral("DELETE FROM tallerkert WHERE kassza = 2"));
        Sql(QStringLiteral("DELETE FROM kassza WHERE kassza = 2"));
        const int s = Sablon(QStringLiteral("Gáz"), true, 10);
        const int elso = Csekk(s, QDate(2024, 3, 10), 12000);
        const int masodik = Csekk(s, QDate(2024, 4, 10), 13000);
        Tfrm_CsekkFizet f;
        f.Megnyit(elso);
        QList<int> kezdoTipusok;
        // The step records the key the type picker starts on, then selects the given type.
        const auto tipus = [&](int valaszt) -> Modalok::Lepes {
            return [&kezdoTipusok, valaszt](QWidget *w) {
                auto *l = qobject_cast<TTorzsLista *>(w);
                QVERIFY2(l && l->objectName() == QLatin1String("frm_TorzsKasszaTip"),
                         qPrintable(w->objectName()));
                kezdoTipusok << l->AktualisKulcs();
                QVERIFY(l->KulcsraAll(valaszt));
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                                Qt::Key_Return);
            };
        };
        {
            Modalok m({Bevitel<Tfrm_Datumbe>(), Bevitel<Tfrm_Inp>(), tipus(Rezsi)});
            f.Kifizetes();
            QVERIFY(m.Elfogyott());
            QVERIFY(!m.Beragadt());
        }
        QVERIFY(f.Eredmeny() > 0);
        // Columns 3 and 4 give the box and the text: box 1, picked without asking.
        QCOMPARE(Tetel(f.Eredmeny()).section(QLatin1Char('|'), 3, 4), QStringLiteral("1|Csekk befizetés"));
        // The second slip is made current for the next payment.
        f.KulcsraAll(masodik);
        {
            Modalok m({Bevitel<Tfrm_Datumbe>(), Bevitel<Tfrm_Inp>(), tipus(Rezsi)});
            f.Kifizetes();
            QVERIFY(m.Elfogyott());
        }
        // "Kölcsön ki" is the first expense type by name; the second payment starts on "Rezsi".
        QCOMPARE(kezdoTipusok, (QList<int>{KolcsonKi, Rezsi}));
        QCOMPARE(m_env.uzenetek.size(), 2); // only the two posting questions

        // Repayments: the first starts on the settings' type for money coming in, the next on the last.
        Beall().kasszatipVissza = KolcsonVissza;
        // An extra income type named Átvezetés be, added before the repayments.
        Sql(QStringLiteral(
            "INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES (5, 'Átvezetés be', 1)"));
        int tartozik = 0;
        Kolcson(true, 10000, &tartozik);
        Tfrm_Tartozas t(true);
        t.Megnyit(tartozik);
        kezdoTipusok.clear();
        for (int i = 0; i < 2; ++i) {
            // A repayment asks for the amount, then the type, then the date.
            Modalok m({Bevitel<Tfrm_Inp>(QStringLiteral("1000")), tipus(i == 0 ? Fizetes : KolcsonVissza),
                       Bevitel<Tfrm_Datumbe>()});
            t.Torlesztes();
            QVERIFY(m.Elfogyott());
        }
        // The first repayment starts on the settings' incoming type (4), the second on the type
        // picked in the first (1).
        QCOMPARE(kezdoTipusok, (QList<int>{KolcsonVissza, Fizetes}));
    }

    // Generating from the window tells how many slips were made and how many existed.
    void generalasAblakban() {
        // A template due on day 31, generated for February twice.
        Sablon(QStringLiteral("Gáz"), true, 31);
        Tfrm_CsekkFizet f;
        f.Megnyit(-1);
        for (const char *vart :
             {"2024.02. időszak: 1 csekk készült.", "2024.02. időszak: 0 csekk készült, 1 már megvolt."}) {
            m_env.uzenetek.clear();
            Modalok m({Bevitel<Tfrm_InpStr>(QStringLiteral("202402"))});
            f.Akcio(QStringLiteral("aGeneral"))->trigger();
            QVERIFY(m.Elfogyott());
            QCOMPARE(m_env.uzenetek.size(), 1);
            QCOMPARE(m_env.uzenetek[0].szoveg, QString::fromUtf8(vart));
        }
        // The second run adds no slip, so the window shows one row.
        QCOMPARE(f.Tabla()->RecordCount(), 1);
        // Column 4 shows the due date clamped to the last day of February.
        QCOMPARE(f.Racs()->model()->index(0, 4).data().toString(), QStringLiteral("2024.02.29."));
    }

    // Lending through the window: partner, type, the dialog; the new loan's ledger row is the result.
    // The loan dialog opens on its date; a whole date typed after a click anywhere in a date field gives
    // that date and changes no other field; Tab walks the fields, not the date's sections.
    void kolcsonDatumGepeles_data() {
        QTest::addColumn<int>("mezo");    // 0: "Dátum", 1: "Hat.idő"
        QTest::addColumn<double>("hely"); // share of the field's width; negative: no click
        QTest::addColumn<QString>("beirt");
        QTest::addColumn<QDate>("vart");
        QTest::newRow("nyitáskor") << 0 << -1.0 << "2026.12.10" << QDate(2026, 12, 10);
        QTest::newRow("dátum eleje") << 0 << 0.02 << "2026.12.05" << QDate(2026, 12, 5);
        QTest::newRow("dátum napja") << 0 << 0.6 << "2026.12.05" << QDate(2026, 12, 5);
        QTest::newRow("határidő hónapja") << 1 << 0.42 << "2027.01.31." << QDate(2027, 1, 31);
        QTest::newRow("határidő vége") << 1 << 0.8 << "2027-01-31" << QDate(2027, 1, 31);
    }
    // Types a whole date into one of the loan dialog's two date fields, after a click at the given
    // place or none, then leaves with Tab.
    void kolcsonDatumGepeles() {
        QFETCH(int, mezo);
        QFETCH(double, hely);
        QFETCH(QString, beirt);
        QFETCH(QDate, vart);
        UjKolcson k;
        k.ugyfelNev = QStringLiteral("Kovács Anna");
        k.datum = QDate(2024, 3, 15);
        k.hatido = QDate(2024, 4, 15);
        k.osszeg = 1000;
        Tfrm_Tartozas_Szerkeszt d(k);
        d.show();
        // The window is exposed and made active, so the click and the keys reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QDateEdit *cel = mezo == 0 ? d.Datum() : d.Hatarido();
        QDateEdit *masik = mezo == 0 ? d.Hatarido() : d.Datum();
        const QDate masikDatum = masik->date();
        const QString osszeg = d.Osszeg()->text();
        // The dialog opens with the focus on its date field.
        QTRY_VERIFY(d.Datum()->hasFocus());
        // The click lands at that share of the width, halfway down the field.
        if (hely >= 0)
            QTest::mouseClick(cel, Qt::LeftButton, {}, QPoint(int(cel->width() * hely), cel->height() / 2));
        QTRY_VERIFY(cel->hasFocus());
        // Keys go to whichever widget has the focus, as they would for a user.
        QTest::keyClicks(QApplication::focusWidget(), beirt);
        QVERIFY(cel->hasFocus());
        // The typed text gives exactly that date, while the other date and the amount stay as they
        // were.
        QCOMPARE(cel->date(), vart);
        QCOMPARE(masik->date(), masikDatum);
        QCOMPARE(d.Osszeg()->text(), osszeg);
        // Tab leaves the date field at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab from the date moves to the deadline, and Tab from the deadline moves to the amount.
        QWidget *kovetkezo = mezo == 0 ? static_cast<QWidget *>(d.Hatarido()) : d.Osszeg();
        QTRY_VERIFY(kovetkezo->hasFocus());
        QCOMPARE(cel->date(), vart);
        // The dialog is rejected, so nothing is recorded.
        d.reject();
    }

    void kolcsonadasAblakban() {
        // The settings' lending type, which the type picker must propose.
        Beall().kasszatipKi = KolcsonKi;
        Tfrm_Tartozas f(true);
        f.Megnyit();
        Modalok m(
            {Valaszt(Kovacs),
             [](QWidget *w) {
                 auto *l = qobject_cast<TTorzsLista *>(w);
                 // The proposed type of lending is current; only expense types are offered.
                 QCOMPARE(l->AktualisKulcs(), int(KolcsonKi));
                 // Only the two expense types, 2 and 3, are offered.
                 QCOMPARE(l->Adat()->RecordCount(), 2);
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             },
             [](QWidget *w) {
                 auto *d = qobject_cast<Tfrm_Tartozas_Szerkeszt *>(w);
                 QVERIFY(d);
                 QCOMPARE(d->Hatarido()->date(), QDate(2024, 4, 15));
                 // The first OK with no amount shows NincsOsszeg and keeps the dialog open.
                 QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
                 QVERIFY(d->isVisible()); // no amount yet
                 d->Osszeg()->setText(QStringLiteral("10000"));
                 QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
             }});
        f.Akcio(QStringLiteral("aUj"))->trigger();
        QVERIFY(m.Elfogyott());
        QCOMPARE(m_env.uzenetek.size(), 1);
        QCOMPARE(m_env.uzenetek[0].szoveg, NincsOsszeg);
        QVERIFY(f.Eredmeny() > 0);
        // The loan's row in box 1 is the window's result: -10000, income 0, expense -10000.
        QVERIFY(Tetel(f.Eredmeny()).startsWith(QStringLiteral("-10000|0|-10000|1|Kölcsön: Kovács Anna|")));
        QCOMPARE(f.Tabla()->RecordCount(), 1);
        // Column 6 shows the amount with a space as thousands separator.
        QCOMPARE(f.Racs()->model()->index(0, 6).data().toString(), QStringLiteral("10 000"));

        // A repayment larger than the remainder is refused before anything is asked further.
        m_env.uzenetek.clear();
        // 20000 against 10000 remaining is refused right after the amount dialog.
        Modalok m2({Bevitel<Tfrm_Inp>(QStringLiteral("20000"))});
        f.Torlesztes();
        QVERIFY(m2.Elfogyott());
        QCOMPARE(m_env.uzenetek.size(), 1);
        QVERIFY(m_env.uzenetek[0].szoveg.contains(QStringLiteral("több a hátralévő összegnél")));
        // Settled with "Megad", it leaves the list of open loans, and shows again unfiltered.
        Modalok m3({Valaszt(Fizetes), Bevitel<Tfrm_Datumbe>()}); // the type, then the day of the repayment
        f.Megadas();
        QVERIFY(m3.Elfogyott());
        // A settled loan drops out of the list of open loans.
        QCOMPARE(f.Tabla()->RecordCount(), 0);
        // The filter action shows all loans again, with the settlement date in column 3.
        f.Akcio(QStringLiteral("aSzur"))->trigger();
        QCOMPARE(f.Tabla()->RecordCount(), 1);
        QCOMPARE(f.Racs()->model()->index(0, 3).data().toString(), QStringLiteral("2024.03.15."));
    }

    // The main window: the commands are there, Timer1 shows the reminder once, and after a window
    // that posted, the ledger stands on the row it posted.
    void foablak() {
        // Built with an Inditas whose callback always returns 1.
        Tfrm_Main m(Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 1; }, true});
        QVERIFY(!m.IndulasiHiba());
        for (const char *a : {"aCsekkFizet", "aCsekkTipus", "aTartozik", "aKovetel"})
            QVERIFY2(m.Akcio(QLatin1String(a))->isEnabled(), a);
        // F5 opens the slip payments.
        QCOMPARE(m.Akcio(QStringLiteral("aCsekkFizet"))->shortcut(), QKeySequence(Qt::Key_F5));
        bool emlekeztet = false;
        {
            // The single step records whether the modal window is the reminder, then rejects it.
            Modalok lepes({[&](QWidget *w) {
                emlekeztet = w->objectName() == QLatin1String("frm_FizetniKell");
                qobject_cast<QDialog *>(w)->reject();
            }});
            // A 1 ms interval makes the timer fire at once; QTRY waits for the step to run and the
            // modal to close.
            m.Timer1()->setInterval(1);
            m.Timer1()->start();
            QTRY_VERIFY(lepes.Elfogyott());
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QVERIFY(emlekeztet);
        // The timer stopped after showing the reminder once.
        QVERIFY(!m.Timer1()->isActive());

        FokonyviTetel t;
        t.kassza = Beall().kassza;
        t.datum = Mai;
        t.osszeg = -10;
        t.kasszatip = 1;
        t.szoveg = QStringLiteral("posted");
        // A row posted directly into the main window's database.
        const int k = TetelMent(m.Adatbazis(), t);
        // After a posting, the ledger view moves to the posted row's key.
        m.PostolasUtan(k);
        QCOMPARE(m.Fokonyvek()->AktualisKulcs(), qint64(k));
        // -1: the ledger stays on its row.
        m.PostolasUtan(-1);
        QCOMPARE(m.Fokonyvek()->AktualisKulcs(), qint64(k));
    }
};

// QTEST_MAIN builds the QApplication that the widget cases need.
QTEST_MAIN(TstCsekk)
#include "tst_csekk.moc"
