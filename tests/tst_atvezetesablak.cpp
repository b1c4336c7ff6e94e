// The "Átvezetés" dialog and the record commands on a transfer: what the dialog offers, the two rows it
// writes, the refusals that write nothing, and "Szerkeszt"/"Töröl" on either row.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QSqlQuery>

#include "app/ledger/atvezetesablak.h"
#include "app/ledger/egyenlegablak.h"
#include "app/ledger/szuroablak.h"
#include "app/masterdata/koltsegkeretablak.h"
#include "app/ledger/fokonyv.h"
#include "app/ledger/rekordparancs.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testablak.h"
#include "testsupport.h"

namespace {
// Connection name opened in init and closed in cleanup for every test.
const QString Kapcsolat = QStringLiteral("tst_atvezetesablak");
// Fixed today set through MaiDatumBeallit in init, so the dialog's default date can be compared.
const QDate Mai(2024, 3, 15);

// Replaces the field's content the way a user would: select all, Delete, then type; an empty
// szoveg leaves the field empty.
void Beir(QLineEdit *e, const QString &szoveg) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, szoveg);
}

// A dialog step: the checks and input of `tenni`, then OK (or nothing when `ok` is false).
Modalok::Lepes Ablak(std::function<void(Tfrm_Atvezetes *)> tenni, bool ok = true) {
    // The step gets the modal window; a failed cast means some other window opened and is reported
    // with its class name. QVERIFY here returns only from this lambda.
    return [tenni, ok](QWidget *w) {
        auto *d = qobject_cast<Tfrm_Atvezetes *>(w);
        QVERIFY2(d, qPrintable(w->metaObject()->className()));
        if (tenni)
            tenni(d);
        if (ok)
            QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
        // A refused OK leaves the dialog open: close it so the test goes on.
        if (d->isVisible())
            d->reject();
    };
}

// A box not in the list gives findData -1, which leaves the combo with no selection.
void Valaszt(QComboBox *c, int kassza) {
    c->setCurrentIndex(c->findData(kassza));
}
} // namespace

class TstAtvezetesAblak : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    int m_szam = 0;
    QSqlDatabase m_db;

    QVariant Ertek(const QString &sql) { return TesztErtek(m_db, sql); }
    QString Lenyomat() { return TablaLenyomat(m_db, QStringLiteral("tallerkert")); }

    // Modalok is built before the call so its steps answer windows opened during it. The checks
    // sit in an immediately called lambda because QVERIFY returns without a value and cannot stand
    // in this value-returning function; a failure is recorded and the result is still returned.
    template <class F> auto Futtat(QList<Modalok::Lepes> lepesek, F hivas) {
        Modalok m(std::move(lepesek));
        auto eredmeny = hivas();
        [&] {
            QVERIFY2(!m.Beragadt(), "a window was left open");
            QVERIFY2(m.Elfogyott(), "an expected window did not open");
        }();
        return eredmeny;
    }

    // "kassza osszeg" of every row, in key order.
    QString Sorok() {
        // Each row gives box, amount, closing balance and text, joined by spaces; an empty text
        // leaves a trailing space, as in "60000 , 3".
        QStringList s;
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT kassza, osszeg, zaro, szoveg FROM tallerkert ORDER BY tallerkert"));
        while (q.next())
            s << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString());
        return s.join(QStringLiteral(", "));
    }

private slots:
    void init() {
        // Decimal comma and a fixed today for every test; recorded messages and queued answers are
        // cleared, and questions answer yes unless valaszok says otherwise.
        MaiDatumBeallit(Mai);
        TizedesJelBeallit(QLatin1Char(','));
        m_env.uzenetek.clear();
        m_env.valaszok.clear();
        m_env.valasz = true;
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        QVERIFY(TesztSql(m_db, QStringLiteral("UPDATE kassza SET nyito = 1000 WHERE kassza = 1")));
        // Box 2 is HUF with 0 decimals and opening 100000, box 3 EUR with 2 decimals and opening
        // 50; box 1 gets opening 1000.
        QVERIFY(TesztSql(
            m_db, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                                 "VALUES (2, 'Bankszámla', 100000, 0, 'HUF'), "
                                 "(3, 'Euró számla', 50, 2, 'EUR')")));
    }

    // Today and the decimal sign are reset to their defaults so later tests do not inherit them.
    void cleanup() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        MaiDatumBeallit(QDate());
        TizedesJelBeallit(QChar());
    }

    // A new transfer from the shown box: the defaults, then both rows; the ledger selects its row.
    void ujAtvezetes() {
        // With box 2 shown, the dialog offers box 2 as source and box 1 as target; the received
        // amount stays hidden because both are HUF.
        Fokonyv f(m_db);
        f.KasszaValt(2, QStringLiteral("Bankszámla"));
        const int k = Futtat({Ablak([](Tfrm_Atvezetes *d) {
                                 QCOMPARE(d->windowTitle(), QStringLiteral("Átvezetés"));
                                 QCOMPARE(d->Honnan()->currentData().toInt(), 2);
                                 QCOMPARE(d->Hova()->currentData().toInt(), 1); // the first other box
                                 QCOMPARE(d->Datum()->date(), Mai);
                                 QVERIFY(!d->Kapott()->isVisibleTo(d));
                                 // The space in "60 000" is accepted: box 2 goes
                                 // 100000-60000=40000, box 1 1000+60000=61000.
                                 Beir(d->Osszeg(), QStringLiteral("60 000"));
                                 Beir(d->Szoveg(), QStringLiteral("ATM"));
                             })},
                             [&] { return Rekordparancs::aAtvezetes(f); });
        QVERIFY(k > 0);
        // The ledger's current row is the one returned, the leaving row.
        QCOMPARE(f.AktualisKulcs(), qint64(k));
        QCOMPARE(Sorok(), QStringLiteral("2 -60000 40000 ATM, 1 60000 61000 ATM"));
        QCOMPARE(m_env.uzenetek.size(), 0);
    }

    // Between boxes of different money the received amount is asked and booked.
    void masikPenznem() {
        // Picking the EUR box shows the received field; "99,75" is read with the decimal comma and
        // booked as 99.75: 50+99.75=149.75.
        const int k = Futtat({Ablak([](Tfrm_Atvezetes *d) {
                                 Valaszt(d->Hova(), 3);
                                 QVERIFY(d->Kapott()->isVisibleTo(d));
                                 Beir(d->Osszeg(), QStringLiteral("40000"));
                                 Beir(d->Kapott(), QStringLiteral("99,75"));
                             })},
                             [&] { return AtvezetesFelvesz(m_db, 2); });
        QVERIFY(k > 0);
        QCOMPARE(Sorok(), QStringLiteral("2 -40000 60000 , 3 99.75 149.75 "));
    }

    // Refused input: one clear message, the dialog stays, nothing written.
    void hibas_data() {
        QTest::addColumn<int>("hova");
        QTest::addColumn<QString>("osszeg");
        QTest::addColumn<QString>("kapott");
        QTest::addColumn<QString>("uzenetben");
        // hova 2 equals the source box 2 that hibas passes to AtvezetesFelvesz.
        QTest::newRow("same box") << 2 << "100"
                                  << ""
                                  << "ugyanaz a kassza";
        QTest::newRow("zero") << 1 << "0"
                              << ""
                              << "nullánál nagyobb";
        QTest::newRow("negative") << 1 << "-5"
                                  << ""
                                  << "nullánál nagyobb";
        QTest::newRow("empty") << 1 << ""
                               << ""
                               << "Összeg";
        QTest::newRow("over the limit") << 1 << "9999999999999"
                                        << ""
                                        << "legfeljebb";
        QTest::newRow("decimals the box has not") << 1 << "10,5"
                                                  << ""
                                                  << "tizedesjegy";
        QTest::newRow("received amount missing") << 3 << "100"
                                                 << ""
                                                 << "Kapott összeg";
        // Box 3 keeps 2 decimals, and "1,234" has three.
        QTest::newRow("received amount with too many decimals") << 3 << "100"
                                                                << "1,234"
                                                                << "tizedesjegy";
    }

    void hibas() {
        QFETCH(int, hova);
        QFETCH(QString, osszeg);
        QFETCH(QString, kapott);
        QFETCH(QString, uzenetben);
        const QString elotte = Lenyomat();
        bool nyitva = false;
        // The step clicks OK itself and records whether the dialog is still open, so Ablak is
        // built with ok false and only closes it.
        const int k = Futtat({Ablak(
                                 [&](Tfrm_Atvezetes *d) {
                                     Valaszt(d->Hova(), hova);
                                     Beir(d->Osszeg(), osszeg);
                                     Beir(d->Kapott(), kapott);
                                     QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
                                     nyitva = d->isVisible();
                                 },
                                 false)},
                             [&] { return AtvezetesFelvesz(m_db, 2); });
        // -1 with the dialog still open, exactly one error message, and an unchanged table.
        QCOMPARE(k, -1);
        QVERIFY(nyitva);
        QCOMPARE(m_env.uzenetek.size(), 1);
        QCOMPARE(m_env.uzenetek[0].tipus, UzenetTipus::Hiba);
        QVERIFY2(m_env.uzenetek[0].szoveg.contains(uzenetben), qPrintable(m_env.uzenetek[0].szoveg));
        QCOMPARE(Lenyomat(), elotte);
    }

    // "Szerkeszt" on either row opens the transfer; a changed amount changes both rows.
    void szerkesztMindketOldalrol_data() {
        QTest::addColumn<int>("kassza");
        QTest::newRow("from the leaving box") << 2;
        QTest::newRow("from the arriving box") << 1;
    }

    void szerkesztMindketOldalrol() {
        QFETCH(int, kassza);
        Atvezetes a;
        a.honnan = 2;
        a.hova = 1;
        a.datum = Mai;
        a.osszeg = 500;
        a.szoveg = QStringLiteral("x");
        // The transfer is written directly, 500 from box 2 to box 1, without the dialog.
        const int ki = AtvezetesMent(m_db, a);
        Fokonyv f(m_db);
        f.KasszaValt(kassza, QString());
        // The ledger shows one box, so the cursor is moved to that box's row: the leaving row in
        // box 2, its pair in box 1.
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), kassza == 2 ? ki : *AtvezetesPar(m_db, ki)));
        const int k = Futtat({Ablak([](Tfrm_Atvezetes *d) {
                                 QCOMPARE(d->Osszeg()->text(), QStringLiteral("500"));
                                 Beir(d->Osszeg(), QStringLiteral("700"));
                             })},
                             [&] { return Rekordparancs::aSzerkeszt(f); });
        QCOMPARE(f.AktualisKulcs(), qint64(k));
        // Both rows follow the new 700: box 2 100000-700=99300, box 1 1000+700=1700.
        QCOMPARE(Sorok(), QStringLiteral("2 -700 99300 x, 1 700 1700 x"));
    }

    // "Töröl" on a transfer row: one question naming the transfer, both rows gone.
    void torol() {
        Atvezetes a;
        a.honnan = 2;
        a.hova = 1;
        a.datum = Mai;
        a.osszeg = 500;
        const int ki = AtvezetesMent(m_db, a);
        Fokonyv f(m_db);
        f.KasszaValt(1, QString());
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), *AtvezetesPar(m_db, ki)));
        // The first question is answered no: aTorol gives -1 and both rows remain; the second call
        // uses the default yes.
        m_env.valaszok = {false};
        QCOMPARE(Rekordparancs::aTorol(f), -1);
        QCOMPARE(Ertek(QStringLiteral("SELECT COUNT(*) FROM tallerkert")).toInt(), 2);
        QVERIFY(Rekordparancs::aTorol(f) > 0);
        // One recorded question per call; the second names the transfer.
        QCOMPARE(m_env.uzenetek.size(), 2);
        QVERIFY(m_env.uzenetek[1].szoveg.contains(QStringLiteral("átvezetés")));
        QCOMPARE(Ertek(QStringLiteral("SELECT COUNT(*) FROM tallerkert")).toInt(), 0);
    }

    // A new folder without rows and with its single cash box: a new transfer is refused with a message and
    // no dialog; the balances, the budget, the filter dialogs and a filtered ledger open on nothing.
    void uresKonyv() {
        // Only box 1 is left, so there is no other box to transfer to.
        QVERIFY(TesztSql(m_db, QStringLiteral("DELETE FROM kassza WHERE kassza <> 1")));
        Fokonyv f(m_db);
        f.KasszaValt(1, QStringLiteral("Tállérkert"));
        // An empty step list makes any dialog that opens fail Futtat; the refusal is a single
        // message.
        QCOMPARE(Futtat({}, [&] { return Rekordparancs::aAtvezetes(f); }), -1);
        QCOMPARE(m_env.uzenetek.size(), 1);
        QCOMPARE(m_env.uzenetek[0].szoveg, EgyKasszaUzenet);
        QCOMPARE(Ertek(QStringLiteral("SELECT COUNT(*) FROM tallerkert")).toInt(), 0);

        Tfrm_Egyenlegek e(m_db);
        e.show();
        // Rows stay 2 for a date a year back as well.
        QCOMPARE(e.Racs()->rowCount(), 2); // the box and its currency's total
        e.Datum()->setDate(Mai.addYears(-1));
        QCOMPARE(e.Racs()->rowCount(), 2);

        Tfrm_Koltsegkeret k(m_db, Mai);
        k.show();
        k.Lapok()->setCurrentIndex(1);

        // Accepts whatever dialog opens, without choosing anything, so both selections come back
        // empty.
        const auto ok = [](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); };
        QList<int> tipusok;
        QStringList nevek;
        QVERIFY(Futtat({ok}, [&] { return TipusokValaszt(m_db, tipusok, nevek); }));
        QVERIFY(tipusok.isEmpty());
        std::optional<double> tol, ig;
        QVERIFY(Futtat({ok}, [&] { return OsszegTartomanyBekeres(tol, ig); }));
        QVERIFY(!tol && !ig);

        // A filter on every field over the empty ledger: no records and no new message beyond the
        // first.
        FokonyvSzuro sz;
        sz.ugyfel = 0;
        sz.tipusok = {1};
        sz.tol = Mai.addMonths(-1);
        sz.ig = Mai;
        sz.osszegTol = 1;
        f.SzuroBeallit(sz);
        QCOMPARE(f.Qry()->RecordCount(), 0);
        QCOMPARE(m_env.uzenetek.size(), 1);
    }
};

QTEST_MAIN(TstAtvezetesAblak)
#include "tst_atvezetesablak.moc"
