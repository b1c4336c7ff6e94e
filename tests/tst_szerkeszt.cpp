// The ledger item editor with the real pickers, and the record commands of the main window on a ledger.
#include <QtTest>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <sqlite3.h>

#include "core/mintaadat.h"
#include "app/foundation/parbeszed.h"
#include "app/ledger/fokonyv.h"
#include "app/ledger/rekordparancs.h"
#include "app/ledger/szerkeszt.h"
#include "app/masterdata/torzskassza.h"
#include "app/masterdata/torzslista.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// The connection name is unique to this test, so its database never clashes with another open
// connection.
const QString Kapcsolat = QStringLiteral("tst_szerkeszt");
// A fixed "today" that init passes to MaiDatumBeallit. New rows therefore get 2024-03-15 and
// period 202403 in every expected row.
const QDate Mai(2024, 3, 15);

// Keys of the fixture's master rows.
enum { Fizetes = 1, Elelmiszer = 2, Tipus0 = 3, Kovacs = 1, Nagy = 2 };

// SQLite commit hook: it counts commits in the int passed as user data. Returning 0 lets the
// commit go ahead, while a nonzero return would turn it into a rollback.
int CommitSzamlalo(void *p) {
    ++*static_cast<int *>(p);
    return 0;
}

// Counts the inserted, changed and deleted ledger rows.
void ValtozasSzamlalo(void *p, int, const char *, const char *tabla, sqlite3_int64) {
    // SQLite calls the update hook once per inserted, updated or deleted row. Only rows of table
    // tallerkert are counted, so writes to master tables do not disturb the ledger count.
    if (qstrcmp(tabla, "tallerkert") == 0)
        ++*static_cast<int *>(p);
}

void Billentyu(QWidget *ablak, Qt::Key k) {
    // The key goes to the focused widget, or to the given window when nothing has focus yet.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ablak, k);
}

// A picker step: choose the row with the key and accept it with Enter.
Modalok::Lepes Valaszt(int kulcs) {
    // The modal window must be a picker list, otherwise the step fails and prints the class it
    // got. KulcsraAll must succeed, so the requested key has to exist among the list's rows.
    return [kulcs](QWidget *w) {
        auto *l = qobject_cast<TTorzsLista *>(w);
        QVERIFY2(l, qPrintable(w->metaObject()->className()));
        QVERIFY(l->KulcsraAll(kulcs));
        Billentyu(l, Qt::Key_Return);
    };
}

// A partner picker step: "Ügyfél nélkül".
Modalok::Lepes UgyfelNelkul() {
    return [](QWidget *w) {
        // The button is found by object name. Its text carries the '&' mnemonic.
        auto *b = w->findChild<QPushButton *>(QStringLiteral("btnUgyfelNelkul"));
        QVERIFY2(b, "no \"Ügyfél nélkül\" button");
        QCOMPARE(b->text(), QStringLiteral("Ügyfél &nélkül")); // shown as "Ügyfél nélkül", Alt+N
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

// A step that closes the window with Esc.
Modalok::Lepes Kilep() {
    return [](QWidget *w) { Billentyu(w, Qt::Key_Escape); };
}

// An editor step: the checks and input of `tenni`, then a click on the button named `gomb` (none: no click).
Modalok::Lepes Szerkeszto(std::function<void(Tfrm_Szerkeszt *)> tenni,
                          const QString &gomb = QStringLiteral("btnOK")) {
    // tenni and gomb are captured by value because the step runs later, when the editor appears.
    // An empty gomb skips the click, so the dialog stays open for the next step.
    return [tenni, gomb](QWidget *w) {
        auto *d = qobject_cast<Tfrm_Szerkeszt *>(w);
        QVERIFY2(d, qPrintable(w->metaObject()->className()));
        if (tenni)
            tenni(d);
        if (!gomb.isEmpty())
            QTest::mouseClick(d->findChild<QPushButton *>(gomb), Qt::LeftButton);
    };
}

// The control that has the focus (a date picker rather than its inner edit).
QWidget *Fokusz() {
    // The keyboard focus of a QDateEdit sits on its inner line edit, whose parent is the spin box.
    // Returning the parent lets comparisons with d->Datum() succeed.
    QWidget *w = QApplication::focusWidget();
    if (w && qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// Select-all and Delete clear the old text through key events, and the new text is then typed key
// by key. An empty szoveg leaves the field empty.
void Beir(QLineEdit *e, const QString &szoveg) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, szoveg);
}

} // namespace

class TstSzerkeszt : public QObject {
    Q_OBJECT

private:
    // One environment serves the whole class. Its uzenetek list records the messages shown and is
    // cleared in init.
    TesztKornyezet m_env;
    // m_szam numbers the data folders, giving adat1, adat2 and so on, so each test starts on a
    // fresh database.
    int m_szam = 0;
    QSqlDatabase m_db;
    // These counters are written by the SQLite hooks while CommitFigyel(true) is in force.
    int m_commitok = 0;
    int m_valtozasok = 0;

    void Sql(const QString &sql, const QVariantList &ertekek = {}) { TesztSql(m_db, sql, ertekek); }

    QVariant Ertek(const QString &sql) { return TesztErtek(m_db, sql); }

    // A row as the test sees it: every field that the editor and the chain write.
    QString Sor(int kulcs) {
        // The row's 13 fields are read in a fixed order and joined with '|'. A missing key gives
        // "<nincs>", so the comparison fails with a readable value.
        QSqlQuery q(m_db);
        q.exec(QStringLiteral(
                   "SELECT datum, idoszak, kassza, kasszatip, kasszatip_nev, ugyfel, ugyfel_nev, osszeg, "
                   "bevetel, kiadas, nyito, zaro, szoveg FROM tallerkert WHERE tallerkert = %1")
                   .arg(kulcs));
        if (!q.next())
            return QStringLiteral("<nincs>");
        QStringList s;
        for (int i = 0; i < 13; ++i)
            s << q.value(i).toString();
        return s.join(QLatin1Char('|'));
    }

    // A fingerprint of the whole ledger table. Comparing two of them proves that nothing in the
    // table changed.
    QString Lenyomat() { return TablaLenyomat(m_db, QStringLiteral("tallerkert")); }

    // A ledger row is saved straight through TetelMent, without the editor. The type name is
    // copied from kasszatip, partner 1 is used, and the new key is returned.
    int UjSor(const QDate &datum, double osszeg, int tipus = Fizetes, int kassza = 1,
              const QString &szoveg = {}) {
        FokonyviTetel t;
        t.datum = datum;
        t.kassza = kassza;
        t.kasszatip = tipus;
        t.kasszatipNev =
            Ertek(QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip = %1").arg(tipus))
                .toString();
        t.ugyfel = Kovacs;
        t.ugyfelNev = QStringLiteral("Kovács Ödön");
        t.osszeg = osszeg;
        t.szoveg = szoveg;
        return TetelMent(m_db, t);
    }

    void CommitFigyel(bool be) {
        // For the QSQLITE driver, the handle QVariant holds a sqlite3 pointer. Both hooks are
        // installed on it, or removed when be is false.
        sqlite3 *h = *static_cast<sqlite3 *const *>(m_db.driver()->handle().constData());
        sqlite3_commit_hook(h, be ? CommitSzamlalo : nullptr, be ? &m_commitok : nullptr);
        sqlite3_update_hook(h, be ? ValtozasSzamlalo : nullptr, be ? &m_valtozasok : nullptr);
    }

    // Runs `hivas` with the modal windows handled by `lepesek`; every step must have been used.
    template <class F> auto Futtat(QList<Modalok::Lepes> lepesek, F hivas) {
        // m lives for the whole call, so every modal window opened inside hivas meets the next
        // step in order.
        Modalok m(std::move(lepesek));
        auto eredmeny = hivas();
        // The checks sit in an immediately called lambda because QVERIFY2 returns void on failure,
        // and Futtat must return a value.
        [&] {
            QVERIFY2(!m.Beragadt(), "a window was left open");
            QVERIFY2(m.Elfogyott(), "an expected window did not open");
        }();
        return eredmeny;
    }

private slots:
    // The decimal mark is set once for all tests. The amount rows below depend on the comma.
    void initTestCase() { TizedesJelBeallit(QLatin1Char(',')); }

    void init() {
        // Each test function and data row gets its own numbered folder and database.
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        ScratchAdatbazisBeallit(m_db);
        MaiDatumBeallit(Mai);
        // The fixture adds cash box 2 with zero decimals. It adds types 1 (multiplier 1), 2
        // (multiplier -1) and 3 (NULL multiplier), plus partners 1 and 2.
        Sql(QStringLiteral(
            "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES (2, 'Bank', 0, 0)"));
        Sql(QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES "
                           "(1, 'Fizetés', 1, -16777211), (2, 'Élelmiszer', -1, -16777211), "
                           "(3, 'Egyéb', NULL, -16777211)"));
        Sql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, tartozik) VALUES "
                           "(1, 'Kovács Ödön', 0), (2, 'Nagy Éva', 0)"));
        // Messages and counters are reset after the fixture, so the tests see only what they
        // cause.
        m_env.uzenetek.clear();
        m_commitok = 0;
        m_valtozasok = 0;
    }

    void cleanup() {
        // The hooks are removed while the handle is still open, and the database copy is dropped
        // before AdatbazisBezar. A copy still held would keep the connection in use when it is
        // closed.
        CommitFigyel(false);
        MaiDatumBeallit(QDate());
        m_db = QSqlDatabase();
        ScratchAdatbazisBeallit(QSqlDatabase());
        AdatbazisBezar(Kapcsolat);
    }

    // ---- window-free parts -----------------------------------------------------------------------

    void osszegErtelmez_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<bool>("jo");
        QTest::addColumn<double>("ertek");
        QTest::newRow("plain") << "1500" << true << 1500.0;
        QTest::newRow("negative") << "-1500" << true << -1500.0;
        QTest::newRow("decimal comma") << "1234,56" << true << 1234.56;
        // With the comma as the decimal mark, a point followed by two digits is refused.
        QTest::newRow("point is not the decimal mark here") << "1234.56" << false << 0.0;
        // A point followed by three digits groups thousands, so "1.500" reads as 1500.
        QTest::newRow("point groups thousands") << "1.500" << true << 1500.0;
        QTest::newRow("grouped with decimals") << "12 345,50" << true << 12345.5;
        QTest::newRow("grouped with spaces") << "1 234 567" << true << 1234567.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        // A second decimal comma is refused.
        QTest::newRow("two separators") << "1,2,3" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
    }

    void osszegErtelmez() {
        QFETCH(QString, szoveg);
        QFETCH(bool, jo);
        QFETCH(double, ertek);
        // An empty optional means the text was refused.
        const std::optional<double> v = OsszegErtelmez(szoveg);
        QCOMPARE(v.has_value(), jo);
        if (jo)
            QCOMPARE(*v, ertek);
    }

    // Too many decimals for the cash box: the message says where the decimals are set; other refusals
    // do not.
    void tulSokTizedes_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<int>("tizedes");
        QTest::addColumn<bool>("jo");
        QTest::addColumn<bool>("utal"); // the message points to the cash box window
        // Cash box 2 has 0 decimals, so ",50" is refused. The message names the window where
        // decimals are set.
        QTest::newRow("egész dobozban tört") << "12 345,50" << 0 << false << true;
        QTest::newRow("két tizedes helyett három") << "1,125" << 2 << false << true;
        // Trailing zeros add no decimals, so ",00" fits a box with 0 decimals.
        QTest::newRow("záró nulla nem számít") << "12 345,00" << 0 << true << false;
        QTest::newRow("betű") << "12a" << 0 << false << false;
        QTest::newRow("elég tizedes") << "12 345,50" << 2 << true << false;
    }
    void tulSokTizedes() {
        QFETCH(QString, szoveg);
        QFETCH(int, tizedes);
        QFETCH(bool, jo);
        QFETCH(bool, utal);
        QString hiba;
        QCOMPARE(OsszegErtelmez(szoveg, tizedes, &hiba).has_value(), jo);
        QCOMPARE(hiba.contains(QStringLiteral("A tizedesjegyek száma a Kasszák ablakban állítható.")), utal);
        // The error text is empty exactly when the amount is accepted.
        QCOMPARE(hiba.isEmpty(), jo);
    }

    // What the editor shows reads back as exactly the stored amount, so an unchanged save changes nothing.
    void osszegOdaVissza_data() {
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("latszik");
        QTest::newRow("expense") << -1500.0 << "1 500";
        QTest::newRow("fraction") << 1234.56 << "1 234,56";
        // The sum 0.1+0.2 is shown with all its digits, so reading the text back gives the same
        // double rather than 0.3.
        QTest::newRow("sum of tenths") << (0.1 + 0.2) << "0,30000000000000004";
        QTest::newRow("large") << -123456789012.0 << "123 456 789 012";
    }

    void osszegOdaVissza() {
        QFETCH(double, osszeg);
        QFETCH(QString, latszik);
        QCOMPARE(OsszegSzovegbe(osszeg), latszik);
        // The shown text carries no sign, so it reads back as the magnitude. For example, -1500
        // shows "1 500" and reads 1500. value_or(-1) turns a refusal into a failed comparison.
        QCOMPARE(OsszegErtelmez(latszik).value_or(-1), std::fabs(osszeg));
    }

    void tetelOsszeallit_data() {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QString>("osszeg");
        // szorzo is the cash type's multiplier. For -1 the stored amount is negative.
        QTest::addColumn<int>("szorzo");
        QTest::addColumn<QString>("hiba"); // empty: accepted
        QTest::addColumn<double>("elvart");
        QTest::newRow("income") << Mai << "1500" << 1 << "" << 1500.0;
        QTest::newRow("expense typed with sign") << Mai << "-1500" << -1 << "" << -1500.0;
        QTest::newRow("zero") << Mai << "0" << -1 << "" << 0.0;
        QTest::newRow("no amount") << Mai << " " << 1 << "Az összeg hiányzik." << 0.0;
        QTest::newRow("wrong amount")
            << Mai << "1,2,3" << 1
            << "\u201E1,2,3\u201D nem érvényes szám. Tizedesjel: \u201E,\u201D, ezres "
               "tagolás: szóköz vagy pont."
            << 0.0;
        // A typed "1.500" reads as 1500, and the multiplier -1 then makes it -1500.
        QTest::newRow("point groups thousands") << Mai << "1.500" << -1 << "" << -1500.0;
        QTest::newRow("no date") << QDate() << "5" << 1 << "A dátum hiányzik." << 0.0;
    }

    void tetelOsszeallit() {
        QFETCH(QDate, datum);
        QFETCH(QString, osszeg);
        QFETCH(int, szorzo);
        QFETCH(QString, hiba);
        QFETCH(double, elvart);
        FokonyviTetel sor;
        // The key, cash box and type are preset. The result must keep them, while the date, amount
        // and text come from the three inputs.
        sor.tallerkert = 7;
        sor.kassza = 2;
        sor.kasszatip = Elelmiszer;
        QString ok;
        const std::optional<FokonyviTetel> t =
            TetelOsszeallit(sor, szorzo, {datum, osszeg, QStringLiteral("tej")}, &ok);
        // ok receives the refusal text and stays empty when the row is accepted.
        QCOMPARE(ok, hiba);
        QCOMPARE(t.has_value(), hiba.isEmpty());
        if (t) {
            QCOMPARE(t->osszeg, elvart);
            QCOMPARE(t->datum, datum);
            QCOMPARE(t->szoveg, QStringLiteral("tej"));
            QCOMPARE(t->tallerkert, 7);
            QCOMPARE(t->kassza, 2);
        }
    }

    // ---- the editor --------------------------------------------------------------------------------

    void felulet() {
        const int k = UjSor(QDate(2024, 3, 1), -1500, Elelmiszer);
        Futtat({Szerkeszto(
                   [](Tfrm_Szerkeszt *d) {
                       QCOMPARE(d->windowTitle(), QStringLiteral("Kassza tétel szerkesztés"));
                       QCOMPARE(d->KasszaTip()->text(), QStringLiteral("Élelmiszer"));
                       QCOMPARE(d->Ugyfel()->text(), QStringLiteral("Kovács Ödön"));
                       QCOMPARE(d->Datum()->date(), QDate(2024, 3, 1));
                       // The type and partner fields are read-only and take no focus, so they
                       // change only through their buttons and Tab passes over them.
                       QVERIFY(d->KasszaTip()->isReadOnly() && d->KasszaTip()->focusPolicy() == Qt::NoFocus);
                       QVERIFY(d->Ugyfel()->isReadOnly() && d->Ugyfel()->focusPolicy() == Qt::NoFocus);
                       // An existing row opens on the date. Tab order: date, amount, text, OK, Mégsem,
                       // partner button, cash type button.
                       QTRY_COMPARE(Fokusz(), static_cast<QWidget *>(d->Datum()));
                       // The list ends with the date, so the last Tab proves the order wraps
                       // around.
                       const QList<QWidget *> sorrend{d->Osszeg(),     d->Szoveg(),     d->OkGomb(),
                                                      d->MegsemGomb(), d->UgyfelGomb(), d->KasszaTipGomb(),
                                                      d->Datum()};
                       for (QWidget *kovetkezo : sorrend) {
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                           QTRY_COMPARE(Fokusz(), kovetkezo);
                       }
                       // Enter moves on, from the date picker too (not to its next section); the focused edit
                       // is blue.
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                       QTRY_COMPARE(Fokusz(), static_cast<QWidget *>(d->Osszeg()));
                       d->Osszeg()->setFocus();
                       QTRY_VERIFY(d->Osszeg()->hasFocus());
                       // The focused edit gets FokuszSzin as its base colour and loses it when
                       // focus moves on.
                       QCOMPARE(d->Osszeg()->palette().color(QPalette::Base), SzinbolQColor(FokuszSzin));
                       QTest::keyClick(d->Osszeg(), Qt::Key_Return);
                       QTRY_VERIFY(d->Szoveg()->hasFocus());
                       QVERIFY(d->Osszeg()->palette().color(QPalette::Base) != SzinbolQColor(FokuszSzin));
                       // Enter in the fields moves focus but never accepts the dialog.
                       QVERIFY(d->isVisible());
                   },
                   QStringLiteral("btnMegsem"))},
               [&] { return TetelSzerkeszt(k); });
    }

    // A whole date typed after a mouse click anywhere in "Dátum" (or with its text selected) gives that
    // date and never reaches the amount; Tab then goes on to the amount.
    void datumKattintasUtan_data() {
        // hely is where the click lands as a share of the field's width. For example, 0.42 on a
        // 200 px field clicks at x = 84.
        QTest::addColumn<double>("hely"); // where the click lands, as a share of the field's width
        QTest::addColumn<bool>("mindKijelolve");
        QTest::addColumn<QString>("beirt");
        QTest::addColumn<QDate>("vart");
        QTest::newRow("eleje") << 0.02 << false << "2026.12.05" << QDate(2026, 12, 5);
        QTest::newRow("év közepe") << 0.15 << false << "2026.12.05" << QDate(2026, 12, 5);
        QTest::newRow("hónap") << 0.42 << false << "2026.12.05" << QDate(2026, 12, 5);
        QTest::newRow("nap") << 0.6 << false << "2026.12.05" << QDate(2026, 12, 5);
        // A trailing dot, as in the shown format, is accepted.
        QTest::newRow("vége") << 0.75 << false << "2026.12.05." << QDate(2026, 12, 5);
        QTest::newRow("kijelölve") << 0.3 << true << "2026.12.10" << QDate(2026, 12, 10);
        QTest::newRow("nyolc jegy") << 0.5 << false << "20261205" << QDate(2026, 12, 5);
        // A lone day applied with Tab keeps the month and year of the old date, so "7" gives
        // 2024-03-07.
        QTest::newRow("nap, Tab-bal alkalmazva") << 0.02 << false << "7" << QDate(2024, 3, 7);
        // Month 13 makes the date invalid, so the field keeps the row's 2024-03-01.
        QTest::newRow("nem dátum: marad") << 0.5 << false << "2026.13.05" << QDate(2024, 3, 1);
    }
    void datumKattintasUtan() {
        QFETCH(double, hely);
        QFETCH(bool, mindKijelolve);
        QFETCH(QString, beirt);
        QFETCH(QDate, vart);
        const int k = UjSor(QDate(2024, 3, 1), -1500, Elelmiszer);
        Futtat({Szerkeszto(
                   [&](Tfrm_Szerkeszt *d) {
                       QDateEdit *datum = d->Datum();
                       QTRY_COMPARE(Fokusz(), static_cast<QWidget *>(datum));
                       const QString osszeg = d->Osszeg()->text();
                       const QPoint pont(int(datum->width() * hely), datum->height() / 2);
                       QTest::mouseClick(datum, Qt::LeftButton, {}, pont);
                       if (mindKijelolve)
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                       QTest::keyClicks(QApplication::focusWidget(), beirt);
                       // Typing must not push focus or characters into the amount. Its text is
                       // compared before and after.
                       QCOMPARE(Fokusz(), static_cast<QWidget *>(datum));
                       QCOMPARE(d->Osszeg()->text(), osszeg);
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                       QTRY_COMPARE(Fokusz(), static_cast<QWidget *>(d->Osszeg()));
                       QCOMPARE(datum->date(), vart);
                       // The shown text is the date in yyyy.MM.dd. form.
                       QCOMPARE(datum->text(), vart.toString(QStringLiteral("yyyy.MM.dd.")));
                       QCOMPARE(d->Osszeg()->text(), osszeg);
                   },
                   QStringLiteral("btnMegsem"))},
               [&] { return TetelSzerkeszt(k); });
    }

    void ujTetel_data() {
        QTest::addColumn<int>("tipus");
        QTest::addColumn<QString>("beirt");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<double>("bevetel");
        QTest::addColumn<double>("kiadas");
        // The cash type decides the sign, not the typed one. An income typed "-1500" stores 1500
        // and an expense typed "1500" stores -1500. Positive amounts go to bevetel and negative
        // ones to kiadas.
        QTest::newRow("income typed 1500") << int(Fizetes) << "1500" << 1500.0 << 1500.0 << 0.0;
        QTest::newRow("income typed -1500") << int(Fizetes) << "-1500" << 1500.0 << 1500.0 << 0.0;
        QTest::newRow("expense typed 1500") << int(Elelmiszer) << "1500" << -1500.0 << 0.0 << -1500.0;
        QTest::newRow("expense typed -1500") << int(Elelmiszer) << "-1500" << -1500.0 << 0.0 << -1500.0;
        // A type with a NULL multiplier keeps a typed positive amount positive.
        QTest::newRow("type without multiplier") << int(Tipus0) << "1500" << 1500.0 << 1500.0 << 0.0;
    }

    // A new row: cash type and partner first, then the editor on the amount; stored with today's date,
    // the shown cash box, the sign of the type, the split, the copied names and its balances.
    void ujTetel() {
        QFETCH(int, tipus);
        QFETCH(QString, beirt);
        QFETCH(double, osszeg);
        QFETCH(double, bevetel);
        QFETCH(double, kiadas);
        // An earlier row of 10000 in box 2 becomes the new row's opening balance. Its closing
        // balance is then 10000 + osszeg, for example 8500 for an expense of 1500.
        UjSor(QDate(2024, 3, 1), 10000, Fizetes, 2);
        CommitFigyel(true);
        // The steps run in this order: type picker, partner picker choosing partner 2, editor.
        const int k = Futtat({Valaszt(tipus), Valaszt(Nagy), Szerkeszto([&](Tfrm_Szerkeszt *d) {
                                  QTRY_VERIFY(d->Osszeg()->hasFocus());
                                  // A new row opens on the amount field, which shows "0", with
                                  // today's date.
                                  QCOMPARE(d->Osszeg()->text(), QStringLiteral("0"));
                                  QCOMPARE(d->Datum()->date(), Mai);
                                  d->Szoveg()->setText(QStringLiteral("heti bevásárlás"));
                                  Beir(d->Osszeg(), beirt);
                                  // Nothing of the ledger is written before OK.
                                  QCOMPARE(m_valtozasok, 0);
                                  // Commits made before OK are forgotten, so the final count shows
                                  // the save as a single transaction.
                                  m_commitok = 0;
                              })},
                             [&] { return TetelSzerkeszt(m_db, -1, 2); });
        CommitFigyel(false);
        QVERIFY(k > 0);
        QCOMPARE(m_commitok, 1);
        const QString tipusNev =
            Ertek(QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip = %1").arg(tipus))
                .toString();
        // The expected row has today's date and period, box 2, the chosen type and partner with
        // copied names, the signed amount with its split, and the chain balances.
        QCOMPARE(Sor(k),
                 QStringList({QStringLiteral("2024-03-15"), QStringLiteral("202403"), QStringLiteral("2"),
                              QString::number(tipus), tipusNev, QString::number(Nagy),
                              QStringLiteral("Nagy Éva"), QString::number(osszeg), QString::number(bevetel),
                              QString::number(kiadas), QStringLiteral("10000"),
                              QString::number(10000 + osszeg), QStringLiteral("heti bevásárlás")})
                     .join(QLatin1Char('|')));
        QVERIFY(m_env.uzenetek.isEmpty());
    }

    // Editing shows the amount without sign; saving it unchanged stores the same signed amount.
    void meglevoTetel_data() {
        QTest::addColumn<int>("tipus");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("latszik");
        QTest::newRow("expense") << int(Elelmiszer) << -1500.0 << "1 500";
        // The full-digit text of 0.1+0.2 saves back to the same double, so the fingerprint stays
        // the same.
        QTest::newRow("income with a fraction") << int(Fizetes) << 0.1 + 0.2 << "0,30000000000000004";
        QTest::newRow("expense of a type without multiplier") << int(Tipus0) << -40.0 << "40";
    }

    void meglevoTetel() {
        QFETCH(int, tipus);
        QFETCH(double, osszeg);
        QFETCH(QString, latszik);
        const int k = UjSor(QDate(2024, 2, 10), osszeg, tipus);
        const QString elotte = Lenyomat();
        const int e = Futtat({Szerkeszto([&](Tfrm_Szerkeszt *d) { QCOMPARE(d->Osszeg()->text(), latszik); })},
                             [&] { return TetelSzerkeszt(k); });
        QCOMPARE(e, k);
        // An unchanged save must leave the whole table identical, not just this row.
        QCOMPARE(Lenyomat(), elotte);
        QCOMPARE(Ertek(QStringLiteral("SELECT osszeg FROM tallerkert")).toDouble(), osszeg);
    }

    void tipusValtas_data() {
        QTest::addColumn<int>("regi");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<int>("uj");
        QTest::addColumn<QString>("elvart"); // osszeg|bevetel|kiadas|kasszatip_nev
        QTest::newRow("income to expense")
            << int(Fizetes) << 1500.0 << int(Elelmiszer) << "-1500|0|-1500|Élelmiszer";
        QTest::newRow("expense to income")
            << int(Elelmiszer) << -1500.0 << int(Fizetes) << "1500|1500|0|Fizetés";
        QTest::newRow("expense to a type without multiplier")
            << int(Elelmiszer) << -1500.0 << int(Tipus0) << "-1500|0|-1500|Egyéb";
    }

    // The cash type button: the new type's name is copied and its sign applied at the save.
    void tipusValtas() {
        QFETCH(int, regi);
        QFETCH(double, osszeg);
        QFETCH(int, uj);
        QFETCH(QString, elvart);
        // An earlier row of 100 becomes the opening balance of the row under edit.
        UjSor(QDate(2024, 1, 5), 100);
        const int k = UjSor(QDate(2024, 2, 10), osszeg, regi);
        // The first step only clicks the type button, and the picker chooses the new type. The
        // third step meets the editor again, checks the copied name and clicks OK.
        const int e = Futtat(
            {Szerkeszto({}, QStringLiteral("btnKasszaTip")), Valaszt(uj), Szerkeszto([&](Tfrm_Szerkeszt *d) {
                 QCOMPARE(d->KasszaTip()->text(),
                          Ertek(QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE "
                                               "kasszatip = %1")
                                    .arg(uj))
                              .toString());
             })},
            [&] { return TetelSzerkeszt(k); });
        QCOMPARE(e, k);
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral("SELECT osszeg, bevetel, kiadas, kasszatip_nev, kasszatip, nyito, zaro "
                                      "FROM tallerkert WHERE tallerkert = %1")
                           .arg(k)));
        QVERIFY(q.next());
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()})
                     .join(QLatin1Char('|')),
                 elvart);
        QCOMPARE(q.value(4).toInt(), uj);
        QCOMPARE(q.value(5).toDouble(), 100.0);
        // The closing balance is the opening balance plus the new amount. For example, 100 +
        // (-1500) = -1400.
        QCOMPARE(q.value(6).toDouble(), 100.0 + q.value(0).toDouble());
    }

    void partnerValtas() {
        const int k = UjSor(QDate(2024, 2, 10), -300, Elelmiszer);
        // The partner button opens the picker, partner 2 is chosen, and the editor must show the
        // new name before OK.
        Futtat({Szerkeszto({}, QStringLiteral("btnUgyfel")), Valaszt(Nagy), Szerkeszto([](Tfrm_Szerkeszt *d) {
                    QCOMPARE(d->Ugyfel()->text(), QStringLiteral("Nagy Éva"));
                })},
               [&] { return TetelSzerkeszt(k); });
        QCOMPARE(Ertek(QStringLiteral("SELECT ugyfel || '|' || ugyfel_nev FROM tallerkert")).toString(),
                 QStringLiteral("2|Nagy Éva"));
    }

    // The partner is optional: the editor clears it with "Ügyfél nélkül".
    void partnerTorles() {
        const int k = UjSor(QDate(2024, 2, 10), -300, Elelmiszer);
        Futtat({Szerkeszto({}, QStringLiteral("btnUgyfel")), UgyfelNelkul(),
                Szerkeszto([](Tfrm_Szerkeszt *d) { QCOMPARE(d->Ugyfel()->text(), QString()); })},
               [&] { return TetelSzerkeszt(k); });
        // Without a partner the row stores key 0 and an empty name, and the amount is unchanged.
        QCOMPARE(
            Ertek(QStringLiteral(
                      "SELECT ugyfel || '|' || ugyfel_nev || '|' || CAST(osszeg AS INTEGER) FROM tallerkert"))
                .toString(),
            QStringLiteral("0||-300"));
    }

    // A household starting its own book: the empty starter database, an opening amount of 45 000 given
    // to the cash box in its dialog, then "1.500" of groceries with no partner: the balance is 43 500.
    void elsoSorUresKonyvben_data() {
        QTest::addColumn<bool>("uresListaval"); // accept the empty partner list instead of the button
        QTest::newRow("Ügyfél nélkül button") << false;
        QTest::newRow("empty partner list accepted") << true;
    }

    void elsoSorUresKonyvben() {
        QFETCH(bool, uresListaval);
        // cleanup closes the database that init opened, before a new folder is built from the
        // starter data.
        cleanup();
        const QString mappa = m_env.Gyoker() + QStringLiteral("/ures%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, false, Mai, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        ScratchAdatbazisBeallit(m_db);
        MaiDatumBeallit(Mai);
        // The starter database has no partner with a key above zero.
        QCOMPARE(Ertek(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ugyfel > 0")).toInt(), 0);

        {
            // The cash box dialog edits the open kassza table. The block ends before the ledger
            // step, so the table and dialog are gone by then.
            TkTabla kassza(m_db);
            kassza.TablaNevBeallit(QStringLiteral("kassza"));
            kassza.Open();
            kassza.Edit();
            Tfrm_TorzsKassza_Szerkeszt d(&kassza);
            Beir(d.NyitoMezo(), QStringLiteral("45 000"));
            QTest::mouseClick(d.OkGomb(), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // The type key is looked up by name, because the starter data's keys are not fixed in this
        // test.
        const int elelmiszer =
            Ertek(QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev = 'Élelmiszer'"))
                .toInt();
        QVERIFY(elelmiszer > 0);
        // The alternative step accepts the empty partner list. With no rows its current key is -1,
        // and Return accepts it as "no partner".
        const Modalok::Lepes partner = uresListaval ? Modalok::Lepes([](QWidget *w) {
            auto *l = qobject_cast<TTorzsLista *>(w);
            QVERIFY(l);
            QCOMPARE(l->AktualisKulcs(), -1);
            Billentyu(l, Qt::Key_Return);
        })
                                                    : UgyfelNelkul();
        const int k = Futtat({Valaszt(elelmiszer), partner, Szerkeszto([](Tfrm_Szerkeszt *d) {
                                  QCOMPARE(d->Ugyfel()->text(), QString());
                                  Beir(d->Osszeg(), QStringLiteral("1.500"));
                              })},
                             [&] { return TetelSzerkeszt(m_db, -1, 1); });
        QVERIFY(k > 0);
        QVERIFY2(m_env.uzenetek.isEmpty(), qPrintable(m_env.uzenetek.value(0).szoveg));
        // The typed "1.500" becomes an expense of -1500. The opening balance is the cash box's
        // 45000 and the closing balance is 43500. The partner is 0 with an empty name, and the
        // text is empty.
        QCOMPARE(Sor(k), QStringLiteral("2024-03-15|202403|1|%1|Élelmiszer|0||-1500|0|-1500|45000|43500|")
                             .arg(elelmiszer));
    }

    void megszakitas_data() {
        QTest::addColumn<int>("lepes"); // 0: type picker, 1: partner picker, 2: editor, 3: editor of a row,
                                        // 4: type picker from the editor, then the editor
        QTest::newRow("cash type picker cancelled") << 0;
        QTest::newRow("partner picker cancelled") << 1;
        QTest::newRow("new row's editor cancelled") << 2;
        QTest::newRow("changed row's editor cancelled") << 3;
        QTest::newRow("type changed, then the editor cancelled") << 4;
    }

    // Cancelling anywhere writes nothing to the ledger.
    void megszakitas() {
        QFETCH(int, lepes);
        const int k = UjSor(QDate(2024, 2, 10), 700, Fizetes);
        const QString elotte = Lenyomat();
        // The amount, the date and the text are all changed, so a cancel has something to discard.
        auto valtoztat = [](Tfrm_Szerkeszt *d) {
            Beir(d->Osszeg(), QStringLiteral("99"));
            d->Datum()->setDate(QDate(2024, 1, 1));
            QTest::keyClicks(d->Szoveg(), QStringLiteral("x"));
        };
        QList<Modalok::Lepes> lepesek;
        // Each case builds its own step list. In case 4, the final Esc reaches the editor after a
        // new type was chosen.
        if (lepes == 0)
            lepesek = {Kilep()};
        else if (lepes == 1)
            lepesek = {Valaszt(Fizetes), Kilep()};
        else if (lepes == 2)
            lepesek = {Valaszt(Fizetes), Valaszt(Kovacs), Szerkeszto(valtoztat, QStringLiteral("btnMegsem"))};
        else if (lepes == 3)
            lepesek = {Szerkeszto(valtoztat, QStringLiteral("btnMegsem"))};
        else
            lepesek = {Szerkeszto(valtoztat, QStringLiteral("btnKasszaTip")), Valaszt(Elelmiszer), Kilep()};
        CommitFigyel(true);
        // Cases 3 and 4 edit the existing row, and the others start a new row.
        const int e = Futtat(lepesek, [&] { return TetelSzerkeszt(lepes >= 3 ? k : -1); });
        CommitFigyel(false);
        QCOMPARE(e, -1);
        // The update hook counted no ledger row at all, which is stronger than an equal
        // fingerprint.
        QCOMPARE(m_valtozasok, 0);
        QCOMPARE(Lenyomat(), elotte);
    }

    // A wrong amount is refused with the message and the dialog stays for a correction.
    void hibasOsszeg() {
        const int k = UjSor(QDate(2024, 2, 10), 700, Fizetes);
        const int e =
            Futtat({Szerkeszto([this](Tfrm_Szerkeszt *d) {
                       // The emptied amount is refused on OK. The dialog stays open and exactly
                       // one error message is shown.
                       Beir(d->Osszeg(), QString());
                       QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
                       QVERIFY(d->isVisible());
                       QCOMPARE(m_env.uzenetek.size(), 1);
                       QCOMPARE(m_env.uzenetek[0].tipus, UzenetTipus::Hiba);
                       QCOMPARE(m_env.uzenetek[0].szoveg,
                                QStringLiteral("Hiányos, vagy hibás adatmegadás\r\nAz összeg hiányzik."));
                       // The corrected amount is then saved by the step's default OK click.
                       Beir(d->Osszeg(), QStringLiteral("800"));
                   })},
                   [&] { return TetelSzerkeszt(k); });
        QCOMPARE(e, k);
        QCOMPARE(Ertek(QStringLiteral("SELECT osszeg FROM tallerkert")).toDouble(), 800.0);
    }

    // A save the database refuses is reported; nothing is written and the dialog stays open.
    void elutasitottMentes() {
        const int k = UjSor(QDate(2024, 2, 10), 700, Fizetes);
        const QString elotte = Lenyomat();
        // A temporary trigger aborts any update of zaro on the main table, so the save fails
        // inside SQLite. The trigger disappears with the connection.
        Sql(QStringLiteral("CREATE TEMP TRIGGER tilt BEFORE UPDATE OF zaro ON main.tallerkert "
                           "BEGIN SELECT RAISE(ABORT, 'a sor zárolt'); END"));
        const int e =
            Futtat({Szerkeszto(
                       [this, elotte](Tfrm_Szerkeszt *d) {
                           Beir(d->Osszeg(), QStringLiteral("800"));
                           QTest::mouseClick(d->OkGomb(), Qt::LeftButton);
                           QVERIFY(d->isVisible());
                           QCOMPARE(m_env.uzenetek.size(), 1);
                           QVERIFY(m_env.uzenetek[0].szoveg.startsWith(
                               QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")));
                           // The database's error text must be part of the message.
                           QVERIFY(m_env.uzenetek[0].szoveg.contains(QStringLiteral("a sor zárolt")));
                           // The failed save is rolled back even while the dialog is still open.
                           QCOMPARE(Lenyomat(), elotte);
                       },
                       QStringLiteral("btnMegsem"))},
                   [&] { return TetelSzerkeszt(k); });
        QCOMPARE(e, -1);
        QCOMPARE(Lenyomat(), elotte);
    }

    // From 31 January to 1 February: the period follows the date and the row moves in the chain.
    void honapValtas() {
        // The rows are P (Feb 1, 7), X (Jan 31, 50) and Z (Feb 3, 3). Sorting by date gives X,P,Z.
        const int p = UjSor(QDate(2024, 2, 1), 7, Fizetes, 1, QStringLiteral("P"));
        const int x = UjSor(QDate(2024, 1, 31), 50, Fizetes, 1, QStringLiteral("X"));
        const int z = UjSor(QDate(2024, 2, 3), 3, Fizetes, 1, QStringLiteral("Z"));
        QCOMPARE(Ertek(QStringLiteral("SELECT group_concat(szoveg, ',') FROM (SELECT szoveg FROM tallerkert "
                                      "ORDER BY datum, tallerkert)"))
                     .toString(),
                 QStringLiteral("X,P,Z"));
        // X is moved to Feb 1. It ties with P, and the key breaks the tie, so the order becomes
        // P,X,Z.
        QCOMPARE(Futtat({Szerkeszto([](Tfrm_Szerkeszt *d) { d->Datum()->setDate(QDate(2024, 2, 1)); })},
                        [&] { return TetelSzerkeszt(x); }),
                 x);
        QCOMPARE(
            Ertek(QStringLiteral("SELECT idoszak FROM tallerkert WHERE tallerkert = %1").arg(x)).toString(),
            QStringLiteral("202402"));
        QSqlQuery q(m_db);
        QVERIFY(q.exec(
            QStringLiteral("SELECT tallerkert, nyito, zaro FROM tallerkert ORDER BY datum, tallerkert")));
        QList<QList<double>> lanc;
        while (q.next())
            lanc << QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
        // The chain is recomputed in the new order: P 0→7, X 7→57, Z 57→60.
        QCOMPARE(lanc, (QList<QList<double>>{{double(p), 0, 7}, {double(x), 7, 57}, {double(z), 57, 60}}));
    }

    // ---- the record commands -------------------------------------------------------------------

    void parancsUj() {
        const int a = UjSor(QDate(2024, 3, 1), 100);
        UjSor(QDate(2024, 3, 20), 5);
        Fokonyv f(m_db);
        f.KasszaValt(1, QStringLiteral("Tállérkert"));
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), a));
        // A new row goes through the type picker, the partner picker and the editor. Its date is
        // today, Mar 15, which lies between the rows of Mar 1 and Mar 20.
        const int k = Futtat({Valaszt(Elelmiszer), Valaszt(Kovacs),
                              Szerkeszto([](Tfrm_Szerkeszt *d) { Beir(d->Osszeg(), QStringLiteral("40")); })},
                             [&] { return Rekordparancs::aUj(f); });
        QVERIFY(k > 0);
        QCOMPARE(f.AktualisKulcs(), qint64(k));
        // The new row opens with 100 and closes with 60 after the 40 expense. The ledger's current
        // row moves to it.
        QCOMPARE(f.Qry()->FieldByName(QStringLiteral("nyito")).toDouble(), 100.0);
        QCOMPARE(f.Qry()->FieldByName(QStringLiteral("zaro")).toDouble(), 60.0);
        QCOMPARE(f.Kiadas(), QStringLiteral("-40"));
    }

    // A new row that the shown ledger leaves out (here: another period) keeps the ledger on the row
    // that was current.
    void parancsUjSzurtNezetben() {
        UjSor(QDate(2024, 2, 1), 100);
        const int b = UjSor(QDate(2024, 2, 2), 5);
        Fokonyv f(m_db);
        f.KasszaValt(1, QStringLiteral("Tállérkert"));
        // Only the 2024.02 period is shown, while the new row is dated in March.
        f.SzuresIdoszak(QStringLiteral("2024.02"));
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), b));
        const int k = Futtat({Valaszt(Fizetes), Valaszt(Kovacs),
                              Szerkeszto([](Tfrm_Szerkeszt *d) { Beir(d->Osszeg(), QStringLiteral("1")); })},
                             [&] { return Rekordparancs::aUj(f); });
        QVERIFY(k > 0);
        // The new row is outside the filter, so the view still holds two rows and stays on b.
        QCOMPARE(f.Qry()->RecordCount(), 2);
        QCOMPARE(f.AktualisKulcs(), qint64(b));
    }

    void parancsSzerkesztUresen() {
        Fokonyv f(m_db);
        f.KasszaValt(2, QStringLiteral("Bank"));
        QVERIFY(f.Qry()->IsEmpty());
        // On an empty ledger the edit command takes the new-row path, with both pickers, and
        // stores the row in the shown box 2.
        const int k = Futtat({Valaszt(Fizetes), Valaszt(Kovacs),
                              Szerkeszto([](Tfrm_Szerkeszt *d) { Beir(d->Osszeg(), QStringLiteral("12")); })},
                             [&] { return Rekordparancs::aSzerkeszt(f); });
        QVERIFY(k > 0);
        QCOMPARE(f.AktualisKulcs(), qint64(k));
        QCOMPARE(Ertek(QStringLiteral("SELECT kassza FROM tallerkert WHERE tallerkert = %1").arg(k)).toInt(),
                 2);
    }

    void parancsSzerkeszt() {
        UjSor(QDate(2024, 3, 1), 100);
        const int b = UjSor(QDate(2024, 3, 2), 5);
        UjSor(QDate(2024, 3, 3), 1);
        Fokonyv f(m_db);
        f.KasszaValt(1, QStringLiteral("Tállérkert"));
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), b));
        // Row b is moved from Mar 2 to Feb 1, which makes it the first row.
        const int k = Futtat({Szerkeszto([](Tfrm_Szerkeszt *d) { d->Datum()->setDate(QDate(2024, 2, 1)); })},
                             [&] { return Rekordparancs::aSzerkeszt(f); });
        QCOMPARE(k, b);
        QCOMPARE(f.AktualisKulcs(), qint64(b));
        // The ledger stays on b, now at position 0, with closing balance 5.
        QCOMPARE(f.Qry()->RecNo(), 0);
        QCOMPARE(f.Qry()->FieldByName(QStringLiteral("zaro")).toDouble(), 5.0);
    }

    void parancsTorol_data() {
        QTest::addColumn<bool>("igen");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void parancsTorol() {
        QFETCH(bool, igen);
        UjSor(QDate(2024, 3, 1), 100);
        const int b = UjSor(QDate(2024, 3, 2), 5);
        const int c = UjSor(QDate(2024, 3, 3), 1);
        Fokonyv f(m_db);
        f.KasszaValt(1, QStringLiteral("Tállérkert"));
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), b));
        const QString elotte = Lenyomat();
        // The scripted answer to the confirmation question is taken from valaszok.
        m_env.valaszok = {igen};
        CommitFigyel(true);
        // The command returns the deleted key, or -1 when the answer is no.
        QCOMPARE(Rekordparancs::aTorol(f), igen ? b : -1);
        CommitFigyel(false);
        QCOMPARE(m_env.uzenetek.size(), 1);
        QCOMPARE(m_env.uzenetek[0].tipus, UzenetTipus::Kerdes);
        // The question names the row it deletes.
        QVERIFY2(m_env.uzenetek[0].szoveg.startsWith(QStringLiteral("Valóban töröljem a sort?\r\n\r\n2024.03.02.  5")),
                 qPrintable(m_env.uzenetek[0].szoveg));
        QCOMPARE(m_env.uzenetek[0].cim, QStringLiteral("Megerősítés"));
        // Yes commits once and no commits nothing.
        QCOMPARE(m_commitok, igen ? 1 : 0);
        if (!igen) {
            QCOMPARE(Lenyomat(), elotte);
            return;
        }
        QCOMPARE(f.Qry()->RecordCount(), 2);
        QCOMPARE(f.Qry()->RecNo(), 0);
        // After b is deleted, c chains from the first row: 100 → 101. The ".0" appears because
        // SQLite concatenates REAL values that way.
        QCOMPARE(
            Ertek(QStringLiteral("SELECT nyito || '|' || zaro FROM tallerkert WHERE tallerkert = %1").arg(c))
                .toString(),
            QStringLiteral("100.0|101.0"));
    }

    void parancsTorolUresen() {
        Fokonyv f(m_db);
        f.KasszaValt(2, QStringLiteral("Bank"));
        CommitFigyel(true);
        QCOMPARE(Rekordparancs::aTorol(f), -1);
        CommitFigyel(false);
        QCOMPARE(m_commitok, 0);
    }

    void fixTetel_data() {
        QTest::addColumn<int>("tipus");
        QTest::addColumn<double>("tarolt");
        // NaN marks a row that must be refused.
        QTest::addColumn<double>("konyvelt"); // NaN: refused
        QTest::newRow("expense stored positive") << int(Elelmiszer) << 5000.0 << -5000.0;
        QTest::newRow("expense stored negative") << int(Elelmiszer) << -5000.0 << -5000.0;
        // The stored magnitude takes the type's sign: -250.5 under an income type books 250.5.
        QTest::newRow("income stored negative") << int(Fizetes) << -250.5 << 250.5;
        QTest::newRow("type without multiplier keeps the sign") << int(Tipus0) << -70.0 << -70.0;
        // A row of table fix with type 0 is refused.
        QTest::newRow("no cash type") << 0 << 100.0 << qQNaN();
    }

    // "Új fix tétel": today's row in the shown cash box, signed by the cash type as the editor does.
    void fixTetel() {
        QFETCH(int, tipus);
        QFETCH(double, tarolt);
        QFETCH(double, konyvelt);
        UjSor(QDate(2024, 3, 1), 10000, Fizetes, 2);
        // A row of table fix with key 4, partner 2 and text 'lakbér' is added. Its type and amount
        // are bound from the data row.
        Sql(QStringLiteral(
                "INSERT INTO fix (fix, kasszatip, osszeg, szoveg, ugyfel) VALUES (4, ?, ?, 'lakbér', 2)"),
            {tipus, tarolt});
        Fokonyv f(m_db);
        f.KasszaValt(2, QStringLiteral("Bank"));
        const QString elotte = Lenyomat();
        CommitFigyel(true);
        // The only modal window is the picker, which chooses row 4. No editor opens.
        const int k = Futtat({Valaszt(4)}, [&] { return Rekordparancs::aUjFix(f); });
        CommitFigyel(false);
        // A refusal returns -1 and shows one error message. The table and the commit count stay
        // unchanged.
        if (qIsNaN(konyvelt)) {
            QCOMPARE(k, -1);
            QCOMPARE(m_env.uzenetek.size(), 1);
            QCOMPARE(m_env.uzenetek[0].tipus, UzenetTipus::Hiba);
            QCOMPARE(Lenyomat(), elotte);
            QCOMPARE(m_commitok, 0);
            return;
        }
        QVERIFY(k > 0);
        QCOMPARE(m_commitok, 1);
        QCOMPARE(f.AktualisKulcs(), qint64(k));
        const QString tipusNev =
            Ertek(QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip = %1").arg(tipus))
                .toString();
        // The row is dated today in box 2, with partner 2. The booked amount is split by sign, and
        // the balances chain from 10000.
        QCOMPARE(Sor(k), QStringList({QStringLiteral("2024-03-15"), QStringLiteral("202403"),
                                      QStringLiteral("2"), QString::number(tipus), tipusNev,
                                      QStringLiteral("2"), QStringLiteral("Nagy Éva"),
                                      QString::number(konyvelt), QString::number(qMax(konyvelt, 0.0)),
                                      QString::number(qMin(konyvelt, 0.0)), QStringLiteral("10000"),
                                      QString::number(10000 + konyvelt), QStringLiteral("lakbér")})
                             .join(QLatin1Char('|')));
        // Listed under this month's period filter.
        f.SzuresIdoszak(Mai.toString(QStringLiteral("yyyy.MM")));
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), k));
    }

    void fixTetelMegszakitva() {
        Sql(QStringLiteral(
            "INSERT INTO fix (fix, kasszatip, osszeg, szoveg, ugyfel) VALUES (4, 2, 10, 'x', 1)"));
        Fokonyv f(m_db);
        f.KasszaValt(1, QStringLiteral("Tállérkert"));
        // Esc in the picker returns -1 and leaves the ledger empty.
        QCOMPARE(Futtat({Kilep()}, [&] { return Rekordparancs::aUjFix(f); }), -1);
        QCOMPARE(Ertek(QStringLiteral("SELECT COUNT(*) FROM tallerkert")).toInt(), 0);
    }
};

// QTEST_MAIN runs every private slot of TstSzerkeszt. The moc include is needed for the Q_OBJECT
// class defined in this .cpp file.
QTEST_MAIN(TstSzerkeszt)
#include "tst_szerkeszt.moc"
