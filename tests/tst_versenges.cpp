// Two copies of the program on one book and bad input: a row changed by someone else meanwhile,
// write errors that are not the user's fault, the amount limit, search texts and invalid text.
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include "core/csekklogika.h"
#include "core/tartozaslogika.h"
#include "app/foundation/hibakezelo.h"
#include "core/egyenleg.h"
#include "app/ledger/fokonyv.h"
#include "app/ledger/szerkeszt.h"
#include "app/masterdata/torzsadat.h"
#include "fokonyvminta.h"
#include "shared/adathalmaz.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

using namespace fokonyvminta;

namespace {
// Connection names for the two copies; cleanup closes the connections by these same names.
const QString EgyikNev = QStringLiteral("egyik");
const QString MasikNev = QStringLiteral("masik");
// Compared verbatim against the thrown message, so any change to the wording of the limit message
// must be made here too.
const QString HatarUzenet = QStringLiteral("Az összeg legfeljebb 999 999 999 999 lehet.");

// Rows of cash box 1 added to the fixture for the search: characters LIKE and SQL treat specially.
const QStringList KulonlegesSzovegek{QStringLiteral("100% kész"), QStringLiteral("a_b kód"),
                                     QStringLiteral("O'Brien \"idézet\""), QStringLiteral("c:\\mappa")};
} // namespace

// Each test function opens two connections, egyik and masik, on one freshly created database file,
// lets one of them write and then checks what the other sees or is refused. init and cleanup run
// around every data row, so no row inherits writes from another. Messages shown to the user are
// collected in k->uzenetek, and k->valasz answers any question asked. TablaLenyomat of tallerkert
// is taken before a write that must fail and compared after it, to prove that nothing changed.
class TstVersenges : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;
    // Folder of the database file that both connections, and the short-timeout one in
    // szerkesztoIrasHiba, open.
    QString m_mappa;
    // Both connections point at the same file, so a commit through one is seen by the other.
    QSqlDatabase egyik, masik; // two copies of the program

    // Returns the first column of the first row, or an invalid QVariant when the query fails or
    // returns no rows. Callers then get 0 from toInt or an empty string from toString, so a broken
    // query shows up as a failed comparison rather than a crash.
    static QVariant Ertek(const QSqlDatabase &db, const char *sql) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromUtf8(sql)) || !q.next())
            return QVariant();
        return q.value(0);
    }

    // A missing row, for example one deleted by the other copy, gives a default-constructed
    // FokonyviTetel instead of an empty optional.
    FokonyviTetel Betolt(const QSqlDatabase &db, int kulcs) {
        const std::optional<FokonyviTetel> t = TetelBetolt(db, kulcs);
        return t.value_or(FokonyviTetel{});
    }

private slots:
    // A new environment for every test and every data row: the fixture database is created again,
    // so each row starts from the same state.
    void init() {
        k = std::make_unique<TesztKornyezet>();
        // Fixes the current date to MaiNap, so dates written by KolcsonRogzit and the payments
        // stay the same from run to run.
        MaiDatumBeallit(MaiNap);
        m_mappa = k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(Letrehoz(m_mappa, &hiba), qPrintable(hiba));
        // Both connections open the file just created; if either open fails, hiba holds the reason
        // shown by the check below.
        egyik = AdatbazisMegnyit(m_mappa, EgyikNev, &hiba);
        masik = AdatbazisMegnyit(m_mappa, MasikNev, &hiba);
        QVERIFY2(egyik.isOpen() && masik.isOpen(), qPrintable(hiba));
        ScratchAdatbazisBeallit(egyik);
    }
    // The QSqlDatabase handles are cleared before AdatbazisBezar, so that no copy of a connection
    // is still held while the named connections are closed.
    void cleanup() {
        ScratchAdatbazisBeallit(QSqlDatabase());
        egyik = QSqlDatabase();
        masik = QSqlDatabase();
        AdatbazisBezar(EgyikNev);
        AdatbazisBezar(MasikNev);
        // Also closes the connection that szerkesztoIrasHiba opens, in case a failed check left
        // that test early before it closed it.
        AdatbazisBezar(QStringLiteral("rovid"));
        k.reset();
    }

    // ---- Two copies paying one slip or one loan --------------------------------------------------

    // Both copies saw the same state; the first posts, the second is refused with the message and
    // changes nothing: one ledger row, one repayment, the loan's totals right.
    void ketFizetes_data() {
        // The action of the first copy, which must succeed, and of the second, which must be
        // refused with uzenet.
        QTest::addColumn<QString>("egyikTesz");
        QTest::addColumn<QString>("masikTesz");
        QTest::addColumn<QString>("uzenet");
        const QString csekk = QStringLiteral("A csekket közben máshol kifizették.");
        const QString tartozas = QStringLiteral("A tartozás közben megváltozott.");
        // Each row names the first copy's action, then the second's, then the message the second
        // must get.
        QTest::newRow("csekk könyveléssel") << "csekk"
                                            << "csekk" << csekk;
        // The first payment posts no ledger row, yet the second payment of the same slip is still
        // refused.
        QTest::newRow("csekk könyvelés nélkül") << "csekkKonyvelesNelkul"
                                                << "csekk" << csekk;
        QTest::newRow("törlesztés, törlesztés") << "torleszt"
                                                << "torleszt" << tartozas;
        QTest::newRow("megadás, megadás") << "megad"
                                          << "megad" << tartozas;
        // Mixed pairs: a repayment and a settlement of one loan conflict with each other, not just
        // with themselves.
        QTest::newRow("törlesztés, megadás") << "torleszt"
                                             << "megad" << tartozas;
        QTest::newRow("megadás, törlesztés") << "megad"
                                             << "torleszt" << tartozas;
    }
    // Both copies act on a state they saw before either wrote; only the first write may land.
    void ketFizetes() {
        QFETCH(QString, egyikTesz);
        QFETCH(QString, masikTesz);
        QFETCH(QString, uzenet);
        // Slip 1 with one unpaid instalment (csekkfizet 1, 5000, fizetve 'N') that both copies
        // will try to pay in full.
        QSqlQuery q(egyik);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO csekk (csekk, csekk_nev, nap_hatid, osszeg, kellgen) "
                                      "VALUES (1, 'Gáz', 10, 5000, 'I')")));
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO csekkfizet (csekkfizet, csekk, idoszak, ugyfel, dat_hatid, "
                                  "osszeg, fizetve) VALUES (1, 1, '202406', 1, '2024-06-10', 5000, 'N')")));
        // Ends the insert's statement before the connection is used for the loan.
        q.finish();
        // This local k hides the member k for the rest of the function; it only carries the loan
        // data to KolcsonRogzit.
        UjKolcson k;
        k.ugyfel = 2;
        k.ugyfelNev = QStringLiteral("Kovács Anna");
        k.datum = MaiNap;
        k.osszeg = 1000;
        int tartozik = 0;
        // Records a 1000 loan; its key comes back in tartozik, which both copies then use.
        KolcsonRogzit(egyik, k, 2, 1, MaiNap, &tartozik);
        // What both copies saw before either wrote.
        const double latott = TartozasBetolt(masik, tartozik)->marad;
        // Runs the named action on the given connection: paying the 5000 slip with or without a
        // ledger posting, a 300 repayment, or settling the loan.
        const auto tesz = [&](const QSqlDatabase &db, const QString &mit) {
            if (mit == QLatin1String("csekk"))
                CsekkKifizet(db, 1, MaiNap, 5000, CsekkKonyveles{1, 3, QStringLiteral("Rezsi")});
            else if (mit == QLatin1String("csekkKonyvelesNelkul"))
                CsekkKifizet(db, 1, MaiNap, 5000, std::nullopt);
            else if (mit == QLatin1String("torleszt"))
                TorlesztesRogzit(db, tartozik, 300, 1, 1, MaiNap, latott);
            else
                MegadasRogzit(db, tartozik, 1, 1, MaiNap, latott);
        };
        const auto sorok = [&] { return Ertek(egyik, "SELECT COUNT(*) FROM tallerkert").toInt(); };
        // One text that joins the loan's totals, the number of repayments and the slip's paid
        // flag, so a single comparison catches a change in any of them.
        const auto allapot = [&] {
            return Ertek(egyik, "SELECT torlesztve || '/' || marad || '/' || megadva || '/' || "
                                "(SELECT COUNT(*) FROM torleszt) || '/' || "
                                "(SELECT fizetve FROM csekkfizet WHERE csekkfizet = 1) FROM tartozik")
                .toString();
        };
        // Snapshots are taken after the first action, so they show the state that the refused
        // second action must leave untouched.
        tesz(egyik, egyikTesz);
        const int sorokUtana = sorok();
        const QString allapotUtana = allapot();
        // The second action must throw AdatbazisHiba; returning normally fails the row at QFAIL.
        try {
            tesz(masik, masikTesz);
            QFAIL("a második fizetés átment");
        } catch (const AdatbazisHiba &h) {
            QCOMPARE(h.Uzenet(), uzenet);
        }
        // The refusal left no extra ledger row and no change to the loan or the slip.
        QCOMPARE(sorok(), sorokUtana);
        QCOMPARE(allapot(), allapotUtana);
        // The ledger's balances still add up after the refusal.
        QCOMPARE(Ertek(egyik, "SELECT COUNT(*) FROM tallerkert t WHERE zaro <> nyito + osszeg").toInt(), 0);
    }

    // ---- Two editors of one row -----------------------------------------------------------------

    void ketSzerkeszto_data() {
        // What masik changes in the row before egyik saves; an empty value means masik writes
        // nothing.
        QTest::addColumn<QString>("masikValtoztat");
        QTest::newRow("semmi (a mentés megy)") << QString();
        QTest::newRow("összeg") << QStringLiteral("osszeg");
        QTest::newRow("szöveg") << QStringLiteral("szoveg");
        QTest::newRow("dátum") << QStringLiteral("datum");
        QTest::newRow("ügyfél törölve a sorból") << QStringLiteral("ugyfel");
        QTest::newRow("a sor törölve") << QStringLiteral("torol");
    }
    // Both copies load TejAkcio before either writes. Then masik changes or deletes the row, and
    // egyik's save, made over its older copy, must be refused.
    void ketSzerkeszto() {
        QFETCH(QString, masikValtoztat);
        const FokonyviTetel egyikBetolt = Betolt(egyik, TejAkcio);
        const FokonyviTetel masikBetolt = Betolt(masik, TejAkcio);
        QCOMPARE(egyikBetolt.szoveg, QStringLiteral("tej, kenyér 2007-es akció"));

        // Only one field differs per data row, so each field on its own must be enough to detect
        // the conflict.
        FokonyviTetel m = masikBetolt;
        if (masikValtoztat == QLatin1String("osszeg"))
            m.osszeg = -13000;
        else if (masikValtoztat == QLatin1String("szoveg"))
            m.szoveg = QStringLiteral("A másik gépen írva");
        else if (masikValtoztat == QLatin1String("datum"))
            m.datum = m.datum.addDays(1);
        else if (masikValtoztat == QLatin1String("ugyfel"))
            m.ugyfel = QVariant();
        // masikBetolt is passed as the state that was seen; since no one has written yet, masik's
        // save must go through and return the key.
        if (masikValtoztat == QLatin1String("torol"))
            QVERIFY(TetelTorol(masik, TejAkcio));
        else if (!masikValtoztat.isEmpty())
            QCOMPARE(TetelMent(masik, m, masikBetolt), int(TejAkcio));

        // Fingerprint of the whole ledger table after masik's change, which the refused save must
        // leave as it is.
        const QString elotte = TablaLenyomat(egyik, QStringLiteral("tallerkert"));
        FokonyviTetel e = egyikBetolt;
        e.szoveg = QStringLiteral("Az egyik gépen írva");
        QString hiba;
        // egyikBetolt is now stale for every data row except the empty one.
        try {
            TetelMent(egyik, e, egyikBetolt);
        } catch (const AdatbazisHiba &h) {
            hiba = h.Uzenet();
        }
        // With no competing change, the save goes through and masik, reading the shared file, sees
        // the new text.
        if (masikValtoztat.isEmpty()) {
            QCOMPARE(hiba, QString());
            QCOMPARE(Betolt(masik, TejAkcio).szoveg, QStringLiteral("Az egyik gépen írva"));
            return;
        }
        // A deleted row gives its own message with the key; every other change gives the general
        // modified-elsewhere message.
        QCOMPARE(hiba, masikValtoztat == QLatin1String("torol")
                           ? QStringLiteral("A tétel már nem létezik (kulcs: %1).").arg(int(TejAkcio))
                           : QStringLiteral("A tételt közben máshol módosították."));
        QCOMPARE(TablaLenyomat(egyik, QStringLiteral("tallerkert")), elotte);
    }

    // The editor is opened on Tejfol before masik rewrites the row, so its loaded copy is out of
    // date when the user presses OK.
    void szerkesztoAJelenlegitMutatja() {
        const FokonyviTetel t = Betolt(egyik, Tejfol);
        Tfrm_Szerkeszt d(egyik, t, -1, false);
        const FokonyviTetel mt = Betolt(masik, Tejfol);
        FokonyviTetel m = mt;
        m.szoveg = QStringLiteral("Tejföl és túró");
        m.osszeg = -4100;
        TetelMent(masik, m, mt);
        const QString elotte = TablaLenyomat(egyik, QStringLiteral("tallerkert"));

        // A save over the stale copy fails: no key is returned, exactly one message is shown and
        // the table stays as it was.
        d.Szoveg()->setText(QStringLiteral("Saját javítás"));
        d.accept();
        QCOMPARE(d.MentettKulcs(), -1);
        QCOMPARE(k->uzenetek.size(), 1);
        QCOMPARE(k->uzenetek[0].szoveg, QStringLiteral("A tételt közben máshol módosították."));
        QCOMPARE(TablaLenyomat(egyik, QStringLiteral("tallerkert")), elotte);
        // The editor now shows the row as it is.
        QCOMPARE(d.Szoveg()->text(), QStringLiteral("Tejföl és túró"));
        // The editor has reloaded the row: masik's -4100 is shown as 4 100, without its sign and
        // with grouped digits.
        QCOMPARE(d.Osszeg()->text(), QStringLiteral("4 100"));
        // Saving again, over what the user now sees, goes through.
        d.Szoveg()->setText(QStringLiteral("Tejföl, túró"));
        // The editor now holds the reloaded row as the seen state, so this save is not treated as
        // a conflict.
        d.accept();
        QCOMPARE(d.MentettKulcs(), int(Tejfol));
        QCOMPARE(Betolt(masik, Tejfol).szoveg, QStringLiteral("Tejföl, túró"));
        // masik's amount survives, because the second save kept every field that the user did not
        // touch.
        QCOMPARE(Betolt(masik, Tejfol).osszeg, -4100.0);
    }

    // ---- Write errors that are not the input's fault --------------------------------------------

    void irasHibaSzoveg_data() {
        // motor is the raw engine text; eleje is how the user-facing first line must begin.
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("eleje");
        QTest::newRow("zárolva") << QStringLiteral("database is locked Unable to fetch row")
                                 << QStringLiteral("Az adatbázist egy másik felhasználó");
        QTest::newRow("tábla zárolva") << QStringLiteral("database table is locked")
                                       << QStringLiteral("Az adatbázist egy másik felhasználó");
        QTest::newRow("tele lemez") << QStringLiteral("database or disk is full")
                                    << QStringLiteral("Megtelt a lemez");
        QTest::newRow("csak olvasható") << QStringLiteral("attempt to write a readonly database")
                                        << QStringLiteral("Az adatbázis csak olvasható");
        QTest::newRow("lemezhiba") << QStringLiteral("disk I/O error") << QStringLiteral("Lemezhiba");
        // The only case that is the input's fault: a constraint failure.
        QTest::newRow("hibás adat") << QStringLiteral("NOT NULL constraint failed: kassza.kassza_nev")
                                    << QStringLiteral("Hiányos, vagy hibás adatmegadás");
    }
    void irasHibaSzoveg() {
        QFETCH(QString, motor);
        QFETCH(QString, eleje);
        // The message must have exactly two lines separated by CRLF: the user-facing explanation,
        // then the engine text unchanged.
        const QStringList sorok = MentesiHibaSzoveg(motor).split(QStringLiteral("\r\n"));
        QCOMPARE(sorok.size(), 2);
        QVERIFY2(sorok[0].startsWith(eleje), qPrintable(sorok[0]));
        QCOMPARE(sorok[1], motor);
        // AdatbazisIrasHiba returns a non-empty text only for environment problems (lock, full
        // disk, read-only, I/O) and an empty one for bad input, as in the constraint row.
        QCOMPARE(AdatbazisIrasHiba(motor).isEmpty(), eleje.startsWith(QStringLiteral("Hiányos")));
    }

    // The text before the hyphen names the operation; the engine's text follows it.
    void hibakezeloIrasHiba_data() {
        QTest::addColumn<QString>("hiba");
        QTest::addColumn<bool>("jelentes"); // the offer to send an error report
        QTest::newRow("zárolva") << QStringLiteral("Törlés-database is locked") << false;
        QTest::newRow("tele lemez") << QStringLiteral("Új fix tétel-database or disk is full") << false;
        QTest::newRow("csak olvasható")
            << QStringLiteral("Törlés-attempt to write a readonly database") << false;
        // An unknown engine error counts as a fault in the program and must offer an error report.
        QTest::newRow("programhiba") << QStringLiteral("Törlés-no such column: xyz") << true;
    }
    void hibakezeloIrasHiba() {
        QFETCH(QString, hiba);
        QFETCH(bool, jelentes);
        // Answers no to any question, so the test never goes on to send a report.
        k->valasz = false; // no report is sent
        AlkalmazasHiba(hiba);
        QCOMPARE(k->uzenetek.size(), 1);
        // The report offer may come as a question or as text asking the user to send it;
        // environment errors must not offer it.
        QCOMPARE(k->uzenetek[0].tipus == UzenetTipus::Kerdes ||
                     k->uzenetek[0].szoveg.contains(QStringLiteral("küldje el")),
                 jelentes);
        // No case here may be called incomplete or wrong input, not even the program fault.
        QCOMPARE(k->uzenetek[0].szoveg.contains(QStringLiteral("Hiányos")), false);
    }

    void szerkesztoIrasHiba_data() {
        QTest::addColumn<QString>("eset");
        QTest::addColumn<QString>("eleje");
        QTest::newRow("a másik példány fogja")
            << QStringLiteral("zar") << QStringLiteral("Az adatbázist egy másik");
        QTest::newRow("csak olvasható adatbázis")
            << QStringLiteral("olvas") << QStringLiteral("Az adatbázis csak olvasható");
    }
    // A save from the editor that fails for reasons outside the input must show the matching
    // explanation, not the bad-input message, and must leave the table unchanged.
    void szerkesztoIrasHiba() {
        QFETCH(QString, eset);
        QFETCH(QString, eleje);
        // A copy of the program with a short wait, so the test does not wait long.
        QSqlDatabase rovid = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rovid"));
        rovid.setDatabaseName(AdatbazisFajl(m_mappa));
        rovid.setConnectOptions(eset == QLatin1String("zar") ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=50")
                                                             : QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(rovid.open());
        // In the zar case masik takes the write lock with BEGIN IMMEDIATE, so rovid's write gives
        // up after its short timeout with a locked-database error.
        QSqlQuery tart(masik);
        if (eset == QLatin1String("zar"))
            QVERIFY(tart.exec(QStringLiteral("BEGIN IMMEDIATE")));
        const QString elotte = TablaLenyomat(egyik, QStringLiteral("tallerkert"));
        {
            // The dialog lives in its own block, so it is destroyed before rovid is closed below.
            Tfrm_Szerkeszt d(rovid, Betolt(rovid, Villany), -1, false);
            d.Osszeg()->setText(QStringLiteral("19000"));
            d.accept();
            QCOMPARE(d.MentettKulcs(), -1);
        }
        // Releases masik's lock before the table is fingerprinted and before cleanup.
        if (eset == QLatin1String("zar"))
            QVERIFY(tart.exec(QStringLiteral("ROLLBACK")));
        // The query, then the handle, are dropped before the named connection is closed, so
        // nothing still uses it.
        tart = QSqlQuery();
        rovid = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("rovid"));
        QCOMPARE(k->uzenetek.size(), 1);
        QVERIFY2(k->uzenetek[0].szoveg.startsWith(eleje), qPrintable(k->uzenetek[0].szoveg));
        QVERIFY(!k->uzenetek[0].szoveg.contains(QStringLiteral("Hiányos")));
        QCOMPARE(TablaLenyomat(egyik, QStringLiteral("tallerkert")), elotte);
    }

    // ---- The amount limit -----------------------------------------------------------------------

    void osszegHatar_data() {
        // Amounts on both sides of the limit, plus values that would make running balances
        // overflow or become undefined.
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<bool>("mehet");
        // The largest allowed magnitudes in each direction must both pass.
        QTest::newRow("a legnagyobb bevétel") << 999999999999.0 << true;
        QTest::newRow("a legnagyobb kiadás") << -999999999999.0 << true;
        QTest::newRow("egy billió") << 1e12 << false;
        QTest::newRow("mínusz egy billió") << -1e12 << false;
        QTest::newRow("1e300") << 1e300 << false;
        QTest::newRow("végtelen") << std::numeric_limits<double>::infinity() << false;
        // NaN fails every comparison, so the limit check has to reject it on its own terms.
        QTest::newRow("nem szám") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void osszegHatar() {
        QFETCH(double, osszeg);
        QFETCH(bool, mehet);
        // An empty text from OsszegHatarHiba means the amount is allowed.
        QCOMPARE(OsszegHatarHiba(osszeg).isEmpty(), mehet);
        // The plain save path, which every writer of ledger rows takes.
        FokonyviTetel t = Betolt(egyik, Fizetes);
        t.tallerkert = 0;
        t.osszeg = osszeg;
        const QString elotte = TablaLenyomat(egyik, QStringLiteral("tallerkert"));
        QString hiba;
        int kulcs = -1;
        try {
            kulcs = TetelMent(egyik, t);
        } catch (const AdatbazisHiba &h) {
            hiba = h.Uzenet();
        }
        if (mehet) {
            // An allowed amount gives a new positive key, and no closing balance in the table
            // becomes NULL or huge.
            QVERIFY(kulcs > 0);
            // Balances stay finite.
            QSqlQuery q(egyik);
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM tallerkert WHERE zaro IS NULL OR "
                                          "abs(zaro) > 1e300")) &&
                    q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        } else {
            // A refused amount gives exactly the limit message and writes nothing.
            QCOMPARE(hiba, HatarUzenet);
            QCOMPARE(TablaLenyomat(egyik, QStringLiteral("tallerkert")), elotte);
        }
    }

    // gepelt is the amount as typed in the editor; mehet is whether it may be saved.
    void osszegHatarSzerkeszto_data() {
        QTest::addColumn<QString>("gepelt");
        QTest::addColumn<bool>("mehet");
        QTest::newRow("999 999 999 999") << QStringLiteral("999 999 999 999") << true;
        QTest::newRow("1 000 000 000 000") << QStringLiteral("1 000 000 000 000") << false;
        // TizedesJel supplies the separator that the program uses for decimals, so this text is
        // read as 999999999999.5, just over the limit.
        QTest::newRow("999999999999,5")
            << QStringLiteral("999999999999") + TizedesJel() + QLatin1Char('5') << false;
        QTest::newRow("400 számjegy") << QStringLiteral("9").repeated(400) << false;
    }
    void osszegHatarSzerkeszto() {
        QFETCH(QString, gepelt);
        QFETCH(bool, mehet);
        const FokonyviTetel t = Betolt(egyik, Tejfol);
        QString hiba;
        // TetelOsszeallit builds a row from the typed date, amount and text; on failure it returns
        // an empty optional and fills hiba.
        const std::optional<FokonyviTetel> kesz = TetelOsszeallit(t, -1, {t.datum, gepelt, t.szoveg}, &hiba);
        QCOMPARE(kesz.has_value(), mehet);
        if (!mehet) {
            // Depending on the input, the refusal is either the limit message or a message that
            // starts as a bad amount.
            QVERIFY2(hiba == HatarUzenet || hiba.startsWith(QStringLiteral("Hibás összeg")),
                     qPrintable(hiba));
            // The editor says so and keeps the input.
            Tfrm_Szerkeszt d(egyik, t, -1, false);
            d.Osszeg()->setText(gepelt);
            d.accept();
            QCOMPARE(d.MentettKulcs(), -1);
            QCOMPARE(k->uzenetek.size(), 1);
            // The editor shows the bad-input heading, then CRLF, then the details, and keeps the
            // typed amount in its field.
            QVERIFY(k->uzenetek[0].szoveg.startsWith(HibasAdatmegadas + QStringLiteral("\r\n")));
            QCOMPARE(d.Osszeg()->text(), gepelt);
        }
    }

    // ---- Search texts ---------------------------------------------------------------------------

    void kereses_data() {
        QTest::addColumn<QString>("keresett");
        QTest::addColumn<int>("sorok");
        // An empty search shows every row of cash box 1, the four added ones included.
        QTest::newRow("üres") << QString() << 11;
        QTest::newRow("tej") << QStringLiteral("tej") << 3;
        // The search text is matched literally: % and _ find only the rows that contain them, not
        // every row.
        QTest::newRow("%") << QStringLiteral("%") << 1;
        QTest::newRow("100%") << QStringLiteral("100%") << 1;
        QTest::newRow("_") << QStringLiteral("_") << 1;
        QTest::newRow("a_b") << QStringLiteral("a_b") << 1;
        QTest::newRow("aposztróf") << QStringLiteral("'") << 1;
        QTest::newRow("idézőjel") << QStringLiteral("\"") << 1;
        QTest::newRow("visszaper") << QStringLiteral("\\") << 1;
        // NUL is dropped from the search text, so this finds the same rows as tej.
        QTest::newRow("NUL a szóban") << (QStringLiteral("te") + QChar(0) + QStringLiteral("j")) << 3;
        // A search of only NUL is empty once NUL is removed, so it shows every row.
        QTest::newRow("csak NUL") << QString(QChar(0)) << 11;
        QTest::newRow("magányos surrogate")
            << (QStringLiteral("te") + QChar(0xD800) + QStringLiteral("j")) << 3;
        // A very long text must neither raise an error nor match anything.
        QTest::newRow("25 000 betű") << QStringLiteral("a").repeated(25000) << 0;
        // Quotes and statements in the search text are only text: they match nothing and the table
        // survives.
        QTest::newRow("SQL a keresőben") << QStringLiteral("x' OR '1'='1") << 0;
        QTest::newRow("utasítás a keresőben") << QStringLiteral("'); DROP TABLE tallerkert; --") << 0;
    }
    void kereses() {
        QFETCH(QString, keresett);
        QFETCH(int, sorok);
        // Adds the four special texts as new rows copied from Villany.
        for (const QString &s : KulonlegesSzovegek) {
            FokonyviTetel t = Betolt(egyik, Villany);
            t.tallerkert = 0;
            t.szoveg = s;
            TetelMent(egyik, t);
        }
        Fokonyv f(egyik);
        // Shows cash box 1, which the row counts in the data refer to.
        f.KasszaValt(1, QStringLiteral("Pénztár"));
        try {
            // Any database error counts as a failure of the search, not as an expected outcome.
            f.Kereses(keresett);
        } catch (const AdatbazisHiba &h) {
            QFAIL(qPrintable(h.Uzenet()));
        }
        QCOMPARE(f.Qry()->RecordCount(), sorok);
        QVERIFY(k->uzenetek.isEmpty());
        // A single hit must be the row that literally contains what was typed.
        if (sorok == 1) {
            const QString s = NullStr(f.Qry()->Ertek(0, QStringLiteral("szoveg")));
            QVERIFY2(s.contains(keresett), qPrintable(s));
        }
        // Still the fixture's rows plus the four added ones, so no search text changed the table.
        QCOMPARE(SqlEgesz(QStringLiteral("SELECT count(*) FROM tallerkert"), -1), 13);
        // The same words again (and then none) give the same answer: no stale parameters.
        f.Kereses(keresett);
        QCOMPARE(f.Qry()->RecordCount(), sorok);
        f.Kereses(QString());
        QCOMPARE(f.Qry()->RecordCount(), 11);
    }

    void ugyfelKereses_data() {
        QTest::addColumn<QString>("keresett");
        QTest::addColumn<int>("sorok");
        // An empty search lists every partner with a key above 0.
        QTest::newRow("üres") << QString() << 3;
        QTest::newRow("ödön") << QStringLiteral("ödön") << 1;
        QTest::newRow("%") << QStringLiteral("%") << 0;
        QTest::newRow("_") << QStringLiteral("_") << 0;
        QTest::newRow("aposztróf") << QStringLiteral("'") << 0;
        // After NUL is removed, the search text tesco must find one partner.
        QTest::newRow("NUL") << (QStringLiteral("tes") + QChar(0) + QStringLiteral("co")) << 1;
        QTest::newRow("25 000 betű") << QStringLiteral("b").repeated(25000) << 0;
    }
    void ugyfelKereses() {
        QFETCH(QString, keresett);
        QFETCH(int, sorok);
        // The partner list's query; UgyfelKeresesBeallit adds the search condition for keresett.
        TkLekerdezes q(egyik);
        q.SQL = QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ugyfel"),
                            QStringLiteral("WHERE (ugyfel>0)"), QStringLiteral("ORDER BY ugyfel_nev;")};
        UgyfelKeresesBeallit(q, keresett);
        try {
            q.Open();
        } catch (const AdatbazisHiba &h) {
            QFAIL(qPrintable(h.Uzenet()));
        }
        QCOMPARE(q.RecordCount(), sorok);
        // Typing the beginning of a name finds its row among the search's rows.
        if (sorok > 0) {
            // Taking the first three letters of the last listed name, the prefix lookup must land
            // on that same row, at index sorok - 1.
            const QString nev = NullStr(q.Ertek(sorok - 1, QStringLiteral("ugyfel_nev")));
            QCOMPARE(ElejeKeres(q, QStringLiteral("ugyfel_nev"), nev.left(3)), sorok - 1);
        }
    }

    void keresettSzoveg_data() {
        QTest::addColumn<QString>("gepelt");
        QTest::addColumn<QString>("vart");
        // Two UTF-16 units for one character, which must never be split.
        const QString par = QStringLiteral("\U0001F600"); // a surrogate pair
        QTest::newRow("rövid") << QStringLiteral("tej kenyér") << QStringLiteral("tej kenyér");
        // NUL, tab and the other control character are removed, leaving abc.
        QTest::newRow("vezérlőkarakterek")
            << (QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\x01")) << QStringLiteral("abc");
        // Cut to 200 UTF-16 units.
        QTest::newRow("200 fölött") << QStringLiteral("x").repeated(250) << QStringLiteral("x").repeated(200);
        // 199 x plus the pair is 201 units; cutting at 200 would split the pair, so the whole pair
        // is dropped and 199 units remain.
        QTest::newRow("pár a határon")
            << (QStringLiteral("x").repeated(199) + par) << QStringLiteral("x").repeated(199);
        // 198 x plus the pair is exactly 200 units, so the pair is kept and only the y is cut.
        QTest::newRow("pár a határ előtt") << (QStringLiteral("x").repeated(198) + par + QStringLiteral("y"))
                                           << (QStringLiteral("x").repeated(198) + par);
        // A lone low surrogate is removed, not kept and not replaced.
        QTest::newRow("magányos surrogate")
            << (QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b")) << QStringLiteral("ab");
    }
    void keresettSzoveg() {
        QFETCH(QString, gepelt);
        QFETCH(QString, vart);
        QCOMPARE(KeresettSzoveg(gepelt), vart);
    }

    // ---- Invalid text and the postcode lookup ---------------------------------------------------

    void ervenytelenSzoveg_data() {
        // szoveg is the input; tarolt is what must be stored and read back.
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QString>("tarolt");
        // Valid text, accents and a full surrogate pair included, passes unchanged.
        QTest::newRow("ép szöveg") << QStringLiteral("Árvíztűrő \U0001F600")
                                   << QStringLiteral("Árvíztűrő \U0001F600");
        // A high surrogate with no low one after it is removed.
        QTest::newRow("magányos felső")
            << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")) << QStringLiteral("ab");
        QTest::newRow("magányos alsó")
            << (QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("é")) << QStringLiteral("aé");
        QTest::newRow("a végén") << (QStringLiteral("ab") + QChar(0xD83D)) << QStringLiteral("ab");
        // What cannot be seen but changes how a text shows or compares (a bank's text, a pasted name).
        QTest::newRow("NUL") << (QStringLiteral("Tes") + QChar(0) + QStringLiteral("co")) << QStringLiteral("Tesco");
        // The right-to-left override (U+202E) is removed, so the stored text reads in its real
        // order.
        QTest::newRow("jobbról balra felülírás")
            << QStringLiteral("Számla \u202Efdp.exe") << QStringLiteral("Számla fdp.exe");
        // The direction isolate characters U+2066 to U+2069 are removed.
        QTest::newRow("elkülönítők") << QStringLiteral("\u2066Tesco\u2069 \u2067Aldi\u2068")
                                     << QStringLiteral("Tesco Aldi");
        // Zero-width characters and U+FEFF are removed, so the name compares equal to the plain
        // Tesco.
        QTest::newRow("nulla szélességű") << QStringLiteral("Te\u200Bsco\u200C\u200D\u2060\uFEFF")
                                          << QStringLiteral("Tesco");
    }
    void ervenytelenSzoveg() {
        QFETCH(QString, szoveg);
        QFETCH(QString, tarolt);
        // ErvenyesSzoveg is checked directly first; the two writes below must give the same
        // result.
        QCOMPARE(ErvenyesSzoveg(szoveg), tarolt);
        // A ledger row (bound through Qt) and a partner (bound by the dataset layer).
        FokonyviTetel t = Betolt(egyik, Villany);
        t.szoveg = szoveg;
        TetelMent(egyik, t);
        // Read back through the other connection, so the check shows what is in the file, not what
        // a single connection holds.
        QCOMPARE(Betolt(masik, Villany).szoveg, tarolt);
        // The second write path: partner 1's name edited through TkTabla.
        TkTabla u(egyik);
        u.TablaNevBeallit(QStringLiteral("ugyfel"));
        u.Open();
        QVERIFY(u.Locate(QStringLiteral("ugyfel"), 1));
        u.Edit();
        u.SetField(QStringLiteral("ugyfel_nev"), szoveg);
        u.Post();
        // The stored partner name must match the cleaned text exactly.
        QCOMPARE(SqlSzoveg(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = 1"), QString()),
                 tarolt);
    }

    void iranyitoszam_data() {
        QTest::addColumn<QString>("irsz");
        QTest::addColumn<QString>("varos");
        QTest::newRow("létező") << QStringLiteral("1011") << QStringLiteral("Budapest");
        // An unknown code gives an empty city rather than an error.
        QTest::newRow("nincs ilyen") << QStringLiteral("9999") << QString();
        QTest::newRow("aposztróf") << QStringLiteral("10'11") << QString();
        QTest::newRow("SQL") << QStringLiteral("' OR '1'='1") << QString();
        // Texts are bound without NUL (as they are stored): the code typed is found.
        QTest::newRow("NUL") << (QStringLiteral("1011") + QChar(0)) << QStringLiteral("Budapest");
    }
    void iranyitoszam() {
        QFETCH(QString, irsz);
        QFETCH(QString, varos);
        // The single known postcode for this test.
        SqlFuttat(egyik, QStringLiteral("INSERT INTO irsz (irsz, varos) VALUES ('1011', 'Budapest')"));
        try {
            // A database error here fails the row, so quotes in the code must not break the query.
            QCOMPARE(IrszVaros(irsz), varos);
        } catch (const AdatbazisHiba &h) {
            QFAIL(qPrintable(h.Uzenet()));
        }
    }
};

// The application object it creates lets the editor dialogs be built in the tests.
QTEST_MAIN(TstVersenges)
#include "tst_versenges.moc"
