// The windows of the schedules: the schedule in the fixed item's dialog stored and refused, the due list's
// buttons, and the forecast's pages with the marked box.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>

#include "app/cheques/esedekesablak.h"
#include "app/masterdata/torzsfix.h"
#include "app/masterdata/torzskassza.h"
#include "app/masterdata/utemezespanel.h"
#include "app/reports/elorejelzesablak.h"
#include "core/beall.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Connection name for every test's database; cleanup closes it by this name.
const QString Kapcsolat = QStringLiteral("tst_esedekesablak");
// A Monday, the same "today" as in the forecast test.
const QDate MaiNap(2026, 12, 14);
} // namespace

class TstEsedekesAblak : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    QSqlDatabase m_db;
    // init increments it, so each test function opens a new data folder (adat1, adat2, …) and
    // starts from fresh tables.
    int m_szam = 0;

    // Returns the first column of the first row as text. The concatenated SELECTs below pack many
    // fields into that one string.
    QString Ertek(const QString &sql) { return TesztErtek(m_db, sql).toString(); }

private slots:
    void init() {
        MaiDatumBeallit(MaiNap);
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        // cleanup passes an empty handle here, so no database stays set for the next test.
        ScratchAdatbazisBeallit(m_db);
        // All rights are on; lista turns them off for one step and then back on.
        Beall().jogok = Jogok{true, true, true, true};
        TesztSql(m_db, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem, "
                                      "min_egyenleg) VALUES (2, 'Bankszámla', 100000, 0, 'HUF', 20000)"));
        TesztSql(m_db, QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES "
                                      "(1, 'Lakbér', -1, 0), (2, 'Fizetés', 1, 0)"));
        // Messages from setup are cleared, so the checks see only the test's own messages.
        m_env.uzenetek.clear();
    }

    void cleanup() {
        ScratchAdatbazisBeallit(QSqlDatabase());
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        MaiDatumBeallit(QDate());
    }

    // A new template with a schedule: stored field by field; the past before today counts handled.
    void fix_utemezes() {
        TkTabla t(m_db);
        t.TablaNevBeallit(QStringLiteral("fix"));
        // Inserts a new record in the open table; the dialog writes into that record on OK.
        t.Open();
        t.Insert();
        Tfrm_Torzsfix_Szerkeszt d(&t);
        TUtemezesPanel *p = d.Utemezes();
        QVERIFY(!p->isChecked());
        d.TipusLista()->setCurrentIndex(d.TipusLista()->findText(QStringLiteral("Lakbér")));
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted by hand to run the dialog's handler.
        emit d.TipusLista()->activated(d.TipusLista()->currentIndex());
        d.OsszegMezo()->setText(QStringLiteral("150000"));
        p->setChecked(true);
        p->KasszaLista()->setCurrentIndex(p->KasszaLista()->findData(2));
        p->KezdetMezo()->setDate(QDate(2026, 1, 31));
        p->GyakorisagLista()->setCurrentIndex(p->GyakorisagLista()->findData(int(Gyakorisag::Havonta)));
        p->HonapNapLista()->setCurrentIndex(p->HonapNapLista()->findData(0));
        p->HetvegeLista()->setCurrentIndex(p->HetvegeLista()->findData(int(HetvegeSzabaly::Elozo)));
        // With a count of 24 there is no end date, so vege is stored NULL and shows as "-" in the
        // check.
        p->VegeLista()->setCurrentIndex(2);
        p->DarabMezo()->setValue(24);
        p->AutomatikusJelolo()->setChecked(true);
        d.OkGomb()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Expected: hetvege −1 for Elozo, honap_nap 0, becsult N, automatikus I, and utolso the
        // day before today (2026-12-13).
        QCOMPARE(Ertek(QStringLiteral("SELECT kasszatip || '|' || osszeg || '|' || kassza || '|' || kezdet || '|' || "
                                      "gyakorisag || '|' || honap_nap || '|' || hetvege || '|' || coalesce(vege, '-') "
                                      "|| '|' || darab || '|' || becsult || '|' || automatikus || '|' || utolso FROM fix")),
                 QStringLiteral("1|150000.0|2|2026-01-31|4|0|-1|-|24|N|I|2026-12-13"));
        // Read back into a dialog as it was stored.
        t.Edit();
        // A second dialog on the same record, now in edit mode, reads the stored schedule back.
        Tfrm_Torzsfix_Szerkeszt d2(&t);
        QVERIFY(d2.Utemezes()->isChecked());
        QCOMPARE(d2.Utemezes()->Ertek().honapNap, 0);
        QCOMPARE(d2.Utemezes()->Ertek().darab, 24);
        QCOMPARE(d2.Utemezes()->Ertek().hetvege, HetvegeSzabaly::Elozo);
        // An end before the start is refused with its reason and the dialog stays open.
        d2.Utemezes()->VegeLista()->setCurrentIndex(1);
        // Index 1 switches the end to a date, and the date set here is before the 2026-01-31
        // start.
        d2.Utemezes()->VegeMezo()->setDate(QDate(2025, 1, 1));
        d2.OkGomb()->click();
        // Result 0 means neither accepted nor rejected.
        QCOMPARE(d2.result(), 0);
        QVERIFY(!m_env.uzenetek.isEmpty());
        QVERIFY(m_env.uzenetek.last().szoveg.contains(QStringLiteral("Az ütemezés vége nem lehet a kezdete előtt.")));
        // The refused end was not written: vege is still NULL.
        QCOMPARE(Ertek(QStringLiteral("SELECT coalesce(vege, '-') FROM fix")), QStringLiteral("-"));
        t.Cancel();
    }

    // The list: "Könyvel" posts the selected row, "Kihagy" hides a slip, "Mind könyvel" the rest.
    void lista() {
        // Monthly on the 5th and last handled 2026-10-05, so both 2026-11-05 and 2026-12-05 are
        // due. With the slip due 2026-12-01, the list has three rows in date order.
        TesztSql(m_db, QStringLiteral("INSERT INTO fix (fix, kasszatip, osszeg, szoveg, kassza, kezdet, gyakorisag, "
                                      "honap_nap, hetvege, automatikus, utolso) VALUES (1, 1, 150000, 'Lakbér', 2, "
                                      "'2026-01-05', 4, 5, 0, 'N', '2026-10-05')"));
        TesztSql(m_db, QStringLiteral("INSERT INTO csekkfizet (csekk, idoszak, dat_hatid, osszeg, fizetve) VALUES "
                                      "(1, '202612', '2026-12-01', 8000, 'N')"));
        Tfrm_Esedekes f(m_db, {});
        QCOMPARE(f.Racs()->rowCount(), 3);
        QVERIFY(f.AutomatikusFelirat()->isHidden());
        QCOMPARE(f.Racs()->item(0, 0)->text(), QStringLiteral("2026.11.05."));
        f.Racs()->selectRow(0);
        f.findChild<QPushButton *>(QStringLiteral("btnKonyvel"))->click();
        // The row is posted with its due date and with the sign of type 1's multiplier, −1.
        QCOMPARE(Ertek(QStringLiteral("SELECT datum || '|' || osszeg FROM tallerkert")),
                 QStringLiteral("2026-11-05|-150000.0"));
        QCOMPARE(f.Racs()->rowCount(), 2);
        // The slip is the first row now (2026-12-01): skipped, it leaves the list but stays unpaid.
        QCOMPARE(f.Racs()->item(0, 1)->text(), QStringLiteral("Csekk"));
        f.Racs()->selectRow(0);
        f.findChild<QPushButton *>(QStringLiteral("btnKihagy"))->click();
        QCOMPARE(f.Racs()->rowCount(), 1);
        // Kihagy only removes the row from the list; the slip stays unpaid.
        QCOMPARE(Ertek(QStringLiteral("SELECT fizetve FROM csekkfizet")), QStringLiteral("N"));
        f.findChild<QPushButton *>(QStringLiteral("btnMindKonyvel"))->click();
        QCOMPARE(f.Racs()->rowCount(), 0);
        // Only the 2026-12-05 rent was left, so there are two posted rows in all; the skipped slip
        // is not posted.
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert")), QStringLiteral("2"));
        // Without the right nothing is posted.
        TesztSql(m_db, QStringLiteral("UPDATE fix SET utolso = '2026-10-05'"));
        f.Frissit();
        Beall().jogok = Jogok{false, false, false, false};
        f.findChild<QPushButton *>(QStringLiteral("btnMindKonyvel"))->click();
        // Without the rights, no third row is posted.
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert")), QStringLiteral("2"));
        QCOMPARE(m_env.uzenetek.last().szoveg, QStringLiteral("Nincs jogosultság a művelethez."));
        Beall().jogok = Jogok{true, true, true, true};
    }

    // One page per box; the box expected below its minimum is marked; the months change the period.
    void elorejelzes() {
        TesztSql(m_db, QStringLiteral("INSERT INTO fix (fix, kasszatip, osszeg, szoveg, kassza, kezdet, gyakorisag, "
                                      "honap_nap, hetvege, automatikus, utolso) VALUES (1, 1, 150000, 'Lakbér', 2, "
                                      "'2026-01-05', 4, 5, 0, 'I', '2026-12-05')"));
        // Tállérkert is not inserted here; the new data folder provides it, which makes two pages.
        Tfrm_Elorejelzes f(m_db, 2);
        QCOMPARE(f.Lapok()->count(), 2);
        QCOMPARE(f.Lapok()->tabText(0), QStringLiteral("Tállérkert"));
        // The bank holds 100 000, and the rent of 2027-01-05 takes it to −50 000, under its 20 000
        // minimum, so the tab gets "(!)".
        QCOMPARE(f.Lapok()->tabText(1), QStringLiteral("Bankszámla (!)"));
        QCOMPARE(f.Adatok().kasszak[1].alattNap, QDate(2027, 1, 5));
        // The default period is three months from 2026-12-14.
        QCOMPARE(f.Adatok().ig, QDate(2027, 3, 14));
        f.HonapMezo()->setValue(12);
        // Changing the month field recomputes the forecast at once: twelve months give 2027-12-14.
        QCOMPARE(f.Adatok().ig, QDate(2027, 12, 14));
        // The table of the bank page, found by its object name.
        auto *t = f.Lapok()->widget(1)->findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 13);
    }

    // The cash box's dialog keeps the minimum balance (empty: none).
    void kassza_minimum() {
        TkTabla t(m_db);
        t.TablaNevBeallit(QStringLiteral("kassza"));
        t.Open();
        QVERIFY(t.Locate(QStringLiteral("kassza"), 2));
        t.Edit();
        Tfrm_TorzsKassza_Szerkeszt d(&t);
        // Spaces are removed because the field may group thousands, as in "20 000".
        QCOMPARE(d.MinimumMezo()->text().remove(QLatin1Char(' ')), QStringLiteral("20000"));
        // An empty field stores NULL. coalesce turns NULL into −1, so it is told apart from a
        // stored 0.
        d.MinimumMezo()->clear();
        d.OkGomb()->click();
        QCOMPARE(Ertek(QStringLiteral("SELECT coalesce(min_egyenleg, -1) FROM kassza WHERE kassza = 2")).toDouble(), -1.0);
    }
};

// QTEST_MAIN creates a QApplication, which the dialogs and windows need.
QTEST_MAIN(TstEsedekesAblak)
#include "tst_esedekesablak.moc"
