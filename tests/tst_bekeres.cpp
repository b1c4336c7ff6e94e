/*
 * Exercises the prompt dialogs and their pure helper routines with Qt Test, where each X_data slot
 * supplies named rows that QTest feeds to the slot X one by one. initTestCase creates a
 * TesztKornyezet and opens a named SQLite connection on a file under its root. Before every row,
 * init clears uzenetek and valaszok, sets a comma decimal sign and fixes today as 1 January 2025;
 * cleanupTestCase resets both settings and drops the connection. The dialog tests hand Modalban a
 * lambda and then call the prompt routine: the lambda gets the open dialog, drives it with keys or
 * clicks and closes it, and the test then checks the routine's result and the variables it wrote
 * back. The window-place tests seed Left and Top with IniIrEgesz, then read them back with
 * IniOlvasEgesz after the dialog closes.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/foundation/bekeres.h"
#include "app/foundation/parbeszed.h"
#include "app/reports/rptKimenet.h"
#include "shared/ablak/ablakhely.h"
#include "shared/inifajl.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Matched with contains rather than equality, so any error text that includes this phrase passes.
const QString NemMegfelelo = QStringLiteral("nem érvényes szám");
// The limit in the text is the largest 32-bit signed integer: the rows with 2147483648 and with
// 2147483647,5 both expect this message, while 2147483647 itself is accepted.
const QString TulNagy = QStringLiteral("Túl nagy érték. Maximum 2 147 483 647 lehet.");
// Connection name used by initTestCase, honapBekeres and cleanupTestCase, so the test's SQLite
// file stays apart from the default connection.
const QString DbNev = QStringLiteral("tst_bekeres");

// Keys go to the control that has the focus, as a user's keys would.
void Billentyu(QDialog *d, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // Falls back to the dialog itself when nothing inside it has focus, so an Esc still reaches
    // the dialog.
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, k, m);
}

// Types one character at a time into the widget that has focus when typing starts; focus is read
// only once, so every character goes to that widget.
void Gepel(QDialog *d, const QString &szoveg) {
    QWidget *w = d->focusWidget();
    for (const QChar c : szoveg) {
        // ASCII characters carry a real key code, so masks and validators see them as ordinary
        // keys; the é in "új szöveg" takes the other branch.
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else // accented letters have no key code of their own
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Item texts in index order, so a whole combo box can be compared with one QCOMPARE; an empty
// combo gives an empty list.
QStringList Elemek(const QComboBox *c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}
} // namespace

// QTest runs every private slot of this object in declaration order, and a slot named X_data
// supplies the rows that X is run with.
class TstBekeres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void gyorsTartomany_data();
    void gyorsTartomany();
    void szamErvenyes_data();
    void szamErvenyes();
    void szamSzovegge_data();
    void szamSzovegge();
    void maszk_data();
    void maszk();
    void maszkKezdoSzoveg_data();
    void maszkKezdoSzoveg();

    void datumBekeres_data();
    void datumBekeres();
    void szovegBekeres_data();
    void szovegBekeres();
    void szamBekeres_data();
    void szamBekeres();
    void idoszakBekeres_data();
    void idoszakBekeres();
    void honapBekeres_data();
    void honapBekeres();
    void idoszakHiba_data();
    void idoszakHiba();
    void idoszakSzovegEllenor();
    void beirtDatum_data();
    void beirtDatum();
    void datumMezoGepeles_data();
    void datumMezoGepeles();
    void ctrlEnter_data();
    void ctrlEnter();
    void szulonKozepre();
    void beviteliDoboz_data();
    void beviteliDoboz();
    void ablakHely_data();
    void ablakHely();
    void ablakHelyAllando_data();
    void ablakHelyAllando();

private:
    // Owns the environment for the whole run: created first in initTestCase and released last in
    // cleanupTestCase, after the database connection is gone.
    std::unique_ptr<TesztKornyezet> m_k;
};

// Runs once before every other slot; a failing QVERIFY here stops the whole run, so no row runs
// without an open database.
void TstBekeres::initTestCase() {
    m_k = std::make_unique<TesztKornyezet>();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), DbNev);
    // The database file lives under the environment's root, next to everything else the
    // environment sets up.
    db.setDatabaseName(m_k->Gyoker() + QStringLiteral("/honap.db"));
    QVERIFY(db.open());
    ScratchAdatbazisBeallit(db);
}

// Runs before each data row, so the message counts that szamBekeres, honapBekeres and
// idoszakSzovegEllenor compare start at zero, and number texts and date-relative ranges do not
// depend on the previous row.
void TstBekeres::init() {
    m_k->uzenetek.clear();
    m_k->valaszok.clear();
    TizedesJelBeallit(QLatin1Char(','));
    // Rows that depend on today, such as idoszakBekeres with btnIden giving the whole of 2025,
    // rely on this date; gyorsTartomany sets its own per row.
    MaiDatumBeallit(QDate(2025, 1, 1));
}

// Undoes init's settings with an empty QChar and an invalid QDate; the connection is closed before
// removeDatabase, and the temporary handle is gone by then, so no open handle remains when the
// name is dropped.
void TstBekeres::cleanupTestCase() {
    TizedesJelBeallit(QChar());
    MaiDatumBeallit(QDate());
    QSqlDatabase::database(DbNev).close();
    QSqlDatabase::removeDatabase(DbNev);
    m_k.reset();
}

// ---------------------------------------------------------------------------------------------
// Logic

void TstBekeres::gyorsTartomany_data() {
    // Object name of the quick button to press and also the key into the table of pure routines.
    QTest::addColumn<QString>("gomb");
    QTest::addColumn<QDate>("ma");
    QTest::addColumn<QDate>("tol");
    QTest::addColumn<QDate>("ig");

    // 1 January 2025 is a Wednesday: the week runs from Monday 30 December 2024 to Sunday 5
    // January 2025, crossing the year boundary.
    QTest::newRow("ez a hét, szerda újév")
        << "btnEzAHet" << QDate(2025, 1, 1) << QDate(2024, 12, 30) << QDate(2025, 1, 5);
    QTest::newRow("ez a hét, hétfő") << "btnEzAHet" << QDate(2024, 12, 30) << QDate(2024, 12, 30)
                                     << QDate(2025, 1, 5);
    QTest::newRow("ez a hét, vasárnap")
        << "btnEzAHet" << QDate(2025, 1, 5) << QDate(2024, 12, 30) << QDate(2025, 1, 5);
    // 2024 is a leap year, so its February ends on the 29th; the 2025 row ends on the 28th.
    QTest::newRow("ez a hónap, szökőév február")
        << "btnEzAHonap" << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("ez a hónap, február")
        << "btnEzAHonap" << QDate(2025, 2, 28) << QDate(2025, 2, 1) << QDate(2025, 2, 28);
    QTest::newRow("múlt hónap, január")
        << "btnMultHonap" << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    // From 31 March the previous month is February 2024, which ends on the 29th, so no
    // day-of-month carry-over is allowed.
    QTest::newRow("múlt hónap, március 31")
        << "btnMultHonap" << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("idén") << "btnIden" << QDate(2024, 7, 4) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
}

// The pure routine and the dialog's button give the same range.
void TstBekeres::gyorsTartomany() {
    // Checks the pure routine first, then the button on a live dialog, so both paths must give the
    // same pair.
    QFETCH(QString, gomb);
    QFETCH(QDate, ma);
    QFETCH(QDate, tol);
    QFETCH(QDate, ig);

    // Maps each button's object name to the routine it should agree with.
    const QHash<QString, DatumPar (*)(const QDate &)> rutinok{
        {"btnEzAHet", EzAHet}, {"btnEzAHonap", EzAHonap}, {"btnMultHonap", MultHonap}, {"btnIden", Iden}};
    QCOMPARE(rutinok.value(gomb)(ma), DatumPar(tol, ig));

    // Sets today for the dialog so its button works from the same day the pure routine was given;
    // otherwise init's 1 January 2025 would apply.
    MaiDatumBeallit(ma);
    Tfrm_Idoszak f;
    // Seeds the pickers with dates in 2000, far from any expected range, so a match proves the
    // button rewrote both pickers.
    f.Beallit(QDate(2000, 5, 5), QDate(2000, 6, 6));
    f.show();
    // Waits until the window is exposed so the mouse click reaches a shown button.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto *b = f.findChild<QPushButton *>(gomb);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f.Tol(), tol);
    QCOMPARE(f.Ig(), ig);
    QVERIFY(f.isVisible()); // a quick button only fills the pickers
    // Closes the dialog, which lives on the stack and is destroyed at the end of the row.
    f.reject();
}

void TstBekeres::szamErvenyes_data() {
    // jel is the decimal sign in force, hiba is a substring of the expected error, or empty when
    // no error is expected.
    QTest::addColumn<QChar>("jel");
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<bool>("ervenyes");
    QTest::addColumn<double>("ertek");
    QTest::addColumn<QString>("hiba");

    const QChar v(','), p('.');
    QTest::newRow("tizedesvessző") << v << "12,5" << true << 12.5 << "";
    QTest::newRow("pont vesszős rendszerben") << v << "12.5" << false << 0.0 << NemMegfelelo;
    QTest::newRow("pont pontos rendszerben") << p << "12.5" << true << 12.5 << "";
    QTest::newRow("vessző pontos rendszerben") << p << "12,5" << false << 0.0 << NemMegfelelo;
    // Spaces are taken as thousands separators and dropped: "1 000 000" gives 1e6.
    QTest::newRow("szóközök") << v << "1 000 000" << true << 1e6 << "";
    QTest::newRow("vessző a végén") << v << "12," << true << 12.0 << "";
    QTest::newRow("vessző az elején") << v << ",5" << true << 0.5 << "";
    QTest::newRow("negatív") << v << "-12,5" << true << -12.5 << "";
    // Only the upper bound is refused in these rows: -99999999999 is accepted.
    QTest::newRow("nagy negatív") << v << "-99999999999" << true << -99999999999.0 << "";
    QTest::newRow("pont a határ") << v << "2147483647" << true << 2147483647.0 << "";
    QTest::newRow("túl nagy") << v << "2147483648" << false << 0.0 << TulNagy;
    // The integer part equals the limit, but the fraction takes the value over it, so it is
    // refused.
    QTest::newRow("túl nagy tört") << v << "2147483647,5" << false << 0.0 << TulNagy;
    QTest::newRow("üres") << v << "" << false << 0.0 << "Hiányzó szám.";
    QTest::newRow("csak szóköz") << v << "   " << false << 0.0 << "Hiányzó szám.";
    // Under a comma sign a point counts as grouping: "1.500" reads as 1500, not 1.5.
    QTest::newRow("pont ezres tagolás") << v << "1.500" << true << 1500.0 << "";
    QTest::newRow("csoportos tört") << v << "12 345,50" << true << 12345.5 << "";
    QTest::newRow("csak mínusz") << v << "-" << false << 0.0 << NemMegfelelo;
    QTest::newRow("két vessző") << v << "1,2,3" << false << 0.0 << NemMegfelelo;
    QTest::newRow("mínusz középen") << v << "1-2" << false << 0.0 << NemMegfelelo;
    QTest::newRow("betű") << v << "12a" << false << 0.0 << NemMegfelelo;
    // Exponent notation is refused even though the digits alone would be valid.
    QTest::newRow("kitevő") << v << "1e5" << false << 0.0 << NemMegfelelo;
}

void TstBekeres::szamErvenyes() {
    QFETCH(QChar, jel);
    QFETCH(QString, szoveg);
    QFETCH(bool, ervenyes);
    QFETCH(double, ertek);
    QFETCH(QString, hiba);

    TizedesJelBeallit(jel);
    // Starts at -1, a value no valid row expects, so a routine that leaves the output untouched
    // cannot pass.
    double kapott = -1;
    QString kapottHiba;
    QCOMPARE(SzamErvenyes(szoveg, &kapott, &kapottHiba), ervenyes);
    // With no expected error the routine must leave the error text empty; otherwise the text must
    // contain the expected phrase, and it is printed on failure.
    QVERIFY2(hiba.isEmpty() ? kapottHiba.isEmpty() : kapottHiba.contains(hiba), qPrintable(kapottHiba));
    if (ervenyes) {
        QCOMPARE(kapott, ertek);
        // What the dialog hands back after OK agrees with what was checked.
        Tfrm_Inp f;
        f.SzamMezo()->setText(szoveg);
        QCOMPARE(f.Szam(), ertek);
    }
}

// szam is formatted under the decimal sign jel and must give exactly szoveg.
void TstBekeres::szamSzovegge_data() {
    QTest::addColumn<QChar>("jel");
    QTest::addColumn<double>("szam");
    QTest::addColumn<QString>("szoveg");

    QTest::newRow("tört vesszővel") << QChar(',') << 12.5 << "12,5";
    QTest::newRow("tört ponttal") << QChar('.') << -0.25 << "-0.25";
    // Whole numbers get space grouping: 2147483647 becomes "2 147 483 647".
    QTest::newRow("egész") << QChar(',') << 2147483647.0 << "2 147 483 647";
    QTest::newRow("nulla") << QChar(',') << 0.0 << "0";
    // One third prints with 16 significant digits, enough for the round trip below to give back
    // the same double.
    QTest::newRow("harmad") << QChar(',') << 1.0 / 3 << "0,3333333333333333";
    // A large value is written out in full with grouping, not in exponent form.
    QTest::newRow("nagyon nagy") << QChar(',') << 1e15 << "1 000 000 000 000 000";
    QTest::newRow("nagyon kicsi") << QChar(',') << 0.00001 << "0,00001";
}

void TstBekeres::szamSzovegge() {
    QFETCH(QChar, jel);
    QFETCH(double, szam);
    QFETCH(QString, szoveg);

    TizedesJelBeallit(jel);
    QCOMPARE(SzamSzovegge(szam), szoveg);
    // The edit can read back what it was given.
    double vissza = -1;
    // Round trip: the formatted text must parse back, except for values above SzamFelsoHatar,
    // since SzamErvenyes refuses too-large texts.
    QVERIFY(SzamErvenyes(szoveg, &vissza) || szam > SzamFelsoHatar);
    if (szam <= SzamFelsoHatar)
        QCOMPARE(vissza, szam);
}

// maszk is the source mask, qtMaszk its QLineEdit input mask, beirt the keys typed, szoveg the
// text handed to the caller and teljes whether every position was filled.
void TstBekeres::maszk_data() {
    QTest::addColumn<QString>("maszk");
    QTest::addColumn<QString>("qtMaszk");
    QTest::addColumn<QString>("beirt");
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<bool>("teljes");

    // Each A becomes N, a letter-or-digit position, and the point stays a literal in the returned
    // text: "202401" gives "2024.01".
    QTest::newRow("időszak szűrő") << "AAAA.AA"
                                   << "NNNN.NN;_"
                                   << "202401"
                                   << "2024.01" << true;
    // This mask takes letters too, so "2024ab" fills it and counts as complete.
    QTest::newRow("időszak szűrő, betűk") << "AAAA.AA"
                                          << "NNNN.NN;_"
                                          << "2024ab"
                                          << "2024.ab" << true;
    // Typing the point where the mask has its literal point does not add a second one.
    QTest::newRow("időszak szűrő, ponttal gépelve") << "AAAA.AA"
                                                    << "NNNN.NN;_"
                                                    << "2024.01"
                                                    << "2024.01" << true;
    // Four characters leave the month blank: the text is "2024." and Teljes is false.
    QTest::newRow("időszak szűrő, hiányos") << "AAAA.AA"
                                            << "NNNN.NN;_"
                                            << "2024"
                                            << "2024." << false;
    // A second field of 0 drops literals from the returned text ("202401"), while the row with 1
    // keeps them ("2024.01"); each 0 becomes a 9 in the Qt mask.
    QTest::newRow("csekk időszak") << "0000.00;0;_"
                                   << "9999.99;_"
                                   << "202401"
                                   << "202401" << true;
    // Digit-only positions skip letters, so "20a24x01" still gives "202401".
    QTest::newRow("csekk időszak, betűk kimaradnak") << "0000.00;0;_"
                                                     << "9999.99;_"
                                                     << "20a24x01"
                                                     << "202401" << true;
    QTest::newRow("csekk időszak, hiányos") << "0000.00;0;_"
                                            << "9999.99;_"
                                            << "2024"
                                            << "2024" << false;
    QTest::newRow("literálok megtartva") << "0000.00;1;_"
                                         << "9999.99;_"
                                         << "202401"
                                         << "2024.01" << true;
    // The mask's own blank character is carried into the Qt mask as ";*"; two digits out of four
    // leave it incomplete.
    QTest::newRow("saját üres jel") << "00-00;0;*"
                                    << "99-99;*"
                                    << "12"
                                    << "12" << false;
    // A backslash makes the next character a literal: typing "12" gives "A12".
    QTest::newRow("escape-elt literál") << "\\A00"
                                        << "\\A99;_"
                                        << "12"
                                        << "A12" << true;
    // The ">" switch uppercases what follows, so "ab" gives "AB".
    QTest::newRow("nagybetűre") << ">LL"
                                << ">AA;_"
                                << "ab"
                                << "AB" << true;
    // An underscore in the source mask becomes a space literal in the Qt mask: "1234" gives "12
    // 34".
    QTest::newRow("szóköz literál") << "00_00"
                                    << "99 99;_"
                                    << "1234"
                                    << "12 34" << true;
    // Without a mask the text passes through unchanged and always counts as complete.
    QTest::newRow("nincs maszk") << ""
                                 << ""
                                 << "abc.d"
                                 << "abc.d" << true;
}

// The mask on a real edit: what typing gives to the caller.
void TstBekeres::maszk() {
    // Drives a real QLineEdit so the check covers what the edit accepts while typing, not only the
    // mask translation.
    QFETCH(QString, maszk);
    QFETCH(QString, qtMaszk);
    QFETCH(QString, beirt);
    QFETCH(QString, szoveg);
    QFETCH(bool, teljes);

    const SzerkesztoMaszk m(maszk);
    QCOMPARE(m.QtMaszk(), qtMaszk);
    QLineEdit e;
    // Applied with an empty initial text, so every position starts blank.
    MaszkBeallit(&e, m, QString());
    // Puts the cursor at the first position so the typed keys fill the mask from its start.
    e.setCursorPosition(0);
    QTest::keyClicks(&e, beirt);
    // Szoveg and Teljes read the displayed text, blanks included, just as a caller would.
    QCOMPARE(m.Szoveg(e.displayText()), szoveg);
    QCOMPARE(m.Teljes(e.displayText()), teljes);
}

void TstBekeres::maszkKezdoSzoveg_data() {
    QTest::addColumn<QString>("maszk");
    QTest::addColumn<QString>("kezdo");
    QTest::addColumn<QString>("kijelzett");
    QTest::addColumn<QString>("szoveg");

    // The caller's text has no point, yet the edit shows "2024.01" and Szoveg gives "202401" back
    // unchanged.
    QTest::newRow("csekk időszak") << "0000.00;0;_"
                                   << "202401"
                                   << "2024.01"
                                   << "202401";
    QTest::newRow("időszak szűrő") << "AAAA.AA"
                                   << "2024.01"
                                   << "2024.01"
                                   << "2024.01";
    // An empty initial text shows only blank characters and gives back an empty string.
    QTest::newRow("üres") << "0000.00;0;_"
                          << ""
                          << "____.__"
                          << "";
}

// The caller's text comes back unchanged when the user only presses OK.
void TstBekeres::maszkKezdoSzoveg() {
    QFETCH(QString, maszk);
    QFETCH(QString, kezdo);
    QFETCH(QString, kijelzett);
    QFETCH(QString, szoveg);

    const SzerkesztoMaszk m(maszk);
    QLineEdit e;
    // Unlike maszk, the edit here starts from the caller's text and nothing is typed.
    MaszkBeallit(&e, m, kezdo);
    QCOMPARE(e.displayText(), kijelzett);
    QCOMPARE(m.Szoveg(e.displayText()), szoveg);
}

// ---------------------------------------------------------------------------------------------
// Dialogs driven with keys

void TstBekeres::datumBekeres_data() {
    // cim is passed to DatumBekeres; vartCim is the title the dialog must show.
    QTest::addColumn<QString>("cim");
    QTest::addColumn<QString>("vartCim");
    QTest::addColumn<bool>("megse");
    QTest::addColumn<bool>("vartOk");
    QTest::addColumn<QDate>("vartDatum");

    // An empty title gives the default "Dátum megadása".
    QTest::newRow("ok") << ""
                        << "Dátum megadása" << false << true << QDate(2024, 4, 20);
    QTest::newRow("saját cím, ok") << "Befizetés napja"
                                   << "Befizetés napja" << false << true << QDate(2024, 4, 20);
    // Esc leaves the caller's date at 15 March, although the picker was changed to 20 April.
    QTest::newRow("esc") << ""
                         << "Dátum megadása" << true << false << QDate(2024, 3, 15);
}

void TstBekeres::datumBekeres() {
    QFETCH(QString, cim);
    QFETCH(QString, vartCim);
    QFETCH(bool, megse);
    QFETCH(bool, vartOk);
    QFETCH(QDate, vartDatum);

    // In-out value: it seeds the picker and is overwritten only when the dialog is accepted.
    QDate datum(2024, 3, 15);
    // The lambda is run on the dialog that DatumBekeres opens below.
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<Tfrm_Datumbe *>(d);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), vartCim);
        // A date-only prompt shows no time field.
        QVERIFY(f->IdoMezo()->isHidden());
        QCOMPARE(f->DatumMezo()->date(), QDate(2024, 3, 15));
        // The picker shows the date as "2024.03.15.", with a trailing point.
        QCOMPARE(f->DatumMezo()->text(), QStringLiteral("2024.03.15."));
        QCOMPARE(f->focusWidget(), f->DatumMezo());
        // Changes the date before closing so the two outcomes differ: OK returns 20 April, Esc
        // keeps 15 March.
        f->DatumMezo()->setDate(QDate(2024, 4, 20));
        if (megse) {
            Billentyu(f, Qt::Key_Escape);
            return;
        }
        Billentyu(f, Qt::Key_Return); // the one field of the prompt: Enter accepts at once
        // Not visible means the Enter key closed the dialog instead of being swallowed by the
        // picker.
        QVERIFY(!f->isVisible());
    });
    // Returns true only when accepted, and only then writes the picker's date back.
    QCOMPARE(DatumBekeres(datum, cim), vartOk);
    QCOMPARE(datum, vartDatum);
}

void TstBekeres::szovegBekeres_data() {
    QTest::addColumn<QString>("maszk");
    // kezdo seeds the in-out text; beirt empty means nothing is typed before closing.
    QTest::addColumn<QString>("kezdo");
    QTest::addColumn<QString>("beirt");
    QTest::addColumn<bool>("megse");
    QTest::addColumn<bool>("vartOk");
    QTest::addColumn<QString>("vartSzoveg");
    QTest::addColumn<QStringList>("uzenetek");

    // Compared as the whole message text.
    const QString hianyos = QStringLiteral("Hiányos érték: töltsd ki az összes helyet.");
    QTest::newRow("időszak szűrő") << "AAAA.AA"
                                   << "2025.01"
                                   << "202402" << false << true << "2024.02" << QStringList();
    // Pressing OK without typing returns the proposal unchanged.
    QTest::newRow("időszak szűrő, csak OK") << "AAAA.AA"
                                            << "2025.01"
                                            << "" << false << true << "2025.01" << QStringList();
    QTest::newRow("csekk időszak") << "0000.00;0;_"
                                   << "202501"
                                   << "202403" << false << true << "202403" << QStringList();
    // With a literal-dropping mask the proposal "202501" also comes back without the point.
    QTest::newRow("csekk időszak, csak OK") << "0000.00;0;_"
                                            << "202501"
                                            << "" << false << true << "202501" << QStringList();
    QTest::newRow("maszk nélkül") << ""
                                  << "régi"
                                  << "új szöveg" << false << true << "új szöveg" << QStringList();
    QTest::newRow("esc") << "AAAA.AA"
                         << "2025.01"
                         << "202402" << true << false << "2025.01" << QStringList();
    // An incomplete mask is refused and the dialog stays open; the test then gives up with Esc.
    QTest::newRow("hiányos") << "0000.00;0;_"
                             << "202501"
                             << "2024" << false << false << "202501" << QStringList{hianyos};
}

void TstBekeres::szovegBekeres() {
    QFETCH(QString, maszk);
    QFETCH(QString, kezdo);
    QFETCH(QString, beirt);
    QFETCH(bool, megse);
    QFETCH(bool, vartOk);
    QFETCH(QString, vartSzoveg);
    QFETCH(QStringList, uzenetek);

    // In-out text: it seeds the edit and is overwritten only on acceptance.
    QString szoveg = kezdo;
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<Tfrm_InpStr *>(d);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Időszak"));
        // The first QLabel found is taken as the prompt label.
        QCOMPARE(f->findChild<QLabel *>()->text(), QStringLiteral("Add meg az időszakot!"));
        QCOMPARE(f->focusWidget(), f->SzovegMezo());
        QVERIFY(f->SzovegMezo()->hasSelectedText()); // typing replaces the proposal
        if (!beirt.isEmpty())
            Gepel(f, beirt);
        if (megse) {
            Billentyu(f, Qt::Key_Escape);
            return;
        }
        Billentyu(f, Qt::Key_Return); // the one field of the prompt: Enter accepts at once
        // Still visible after Enter means the value was refused; the focus must be back on the
        // edit, and Esc then closes the dialog so SzovegBekeres returns.
        if (f->isVisible()) { // refused: the edit gets the focus back
            QCOMPARE(f->focusWidget(), f->SzovegMezo());
            Billentyu(f, Qt::Key_Escape);
        }
    });
    // The mask is the last argument here; an empty mask leaves the edit free.
    QCOMPARE(SzovegBekeres(QStringLiteral("Időszak"), QStringLiteral("Add meg az időszakot!"), szoveg, maszk),
             vartOk);
    QCOMPARE(szoveg, vartSzoveg);
    // Collects the message texts in order so the whole list can be compared, with no extra or
    // missing message allowed.
    QStringList kapott;
    for (const UzenetAdat &u : m_k->uzenetek)
        kapott << u.szoveg;
    QCOMPARE(kapott, uzenetek);
}

void TstBekeres::szamBekeres_data() {
    // kijelzett is how kezdo must appear in the edit; enterrel chooses between Enter and a click
    // on OK.
    QTest::addColumn<double>("kezdo");
    QTest::addColumn<QString>("kijelzett");
    QTest::addColumn<QString>("beirt");
    QTest::addColumn<bool>("enterrel");
    QTest::addColumn<bool>("vartOk");
    QTest::addColumn<double>("vartSzam");
    QTest::addColumn<QStringList>("uzenetek");

    // 100.0 is shown as "100", without a decimal part.
    QTest::newRow("tizedesvessző") << 100.0 << "100"
                                   << "12,5" << true << true << 12.5 << QStringList();
    // Pressing OK on the shown "12,5" gives 12.5 back, so display and parse agree.
    QTest::newRow("csak OK gomb") << 12.5 << "12,5"
                                  << "" << false << true << 12.5 << QStringList();
    QTest::newRow("negatív") << 0.0 << "0"
                             << "-7" << true << true << -7.0 << QStringList();
    // Letters and % are not taken by the edit: "1a2b3%" leaves 123.
    QTest::newRow("tiltott billentyűk") << 0.0 << "0"
                                        << "1a2b3%" << true << true << 123.0 << QStringList();
    QTest::newRow("pont ezres tagolás") << 0.0 << "0"
                                        << "1.500" << true << true << 1500.0 << QStringList();
    // Refused values keep the dialog open; the test then leaves with Esc and nothing changes.
    QTest::newRow("pont vesszős rendszerben")
        << 100.0 << "100"
        << "12.5" << true << false << 100.0 << QStringList{NemMegfelelo};
    // Refused through the OK button instead of Enter, so both ways of accepting run the check.
    QTest::newRow("túl nagy") << 100.0 << "100"
                              << "3000000000" << false << false << 100.0 << QStringList{TulNagy};
    // A lone minus sign is refused with the same message as a malformed number.
    QTest::newRow("üres") << 100.0 << "100"
                          << "-" << true << false << 100.0 << QStringList{NemMegfelelo};
}

void TstBekeres::szamBekeres() {
    QFETCH(double, kezdo);
    QFETCH(QString, kijelzett);
    QFETCH(QString, beirt);
    QFETCH(bool, enterrel);
    QFETCH(bool, vartOk);
    QFETCH(double, vartSzam);
    QFETCH(QStringList, uzenetek);

    // In-out value, left at kezdo when the dialog is cancelled.
    double szam = kezdo;
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<Tfrm_Inp *>(d);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Összeg megadás"));
        QCOMPARE(f->SzamMezo()->text(), kijelzett);
        // Only the horizontal part of the alignment is compared, so vertical flags do not matter.
        QCOMPARE(f->SzamMezo()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(f->focusWidget(), f->SzamMezo());
        if (!beirt.isEmpty())
            Gepel(f, beirt);
        if (enterrel)
            Billentyu(f, Qt::Key_Return); // Enter accepts straight from the edit
        else
            QTest::mouseClick(f->OkGomb(), Qt::LeftButton);
        // Still visible means refused: the focus must return to the edit before Esc closes the
        // dialog.
        if (f->isVisible()) {
            QCOMPARE(f->focusWidget(), f->SzamMezo());
            Billentyu(f, Qt::Key_Escape);
        }
    });
    QCOMPARE(SzamBekeres(QStringLiteral("Összeg megadás"), QStringLiteral("Add meg az összeget"), szam),
             vartOk);
    QCOMPARE(szam, vartSzam);
    // Counts must match; then each message must contain its expected phrase and be of type Hiba.
    QCOMPARE(m_k->uzenetek.size(), uzenetek.size());
    for (int i = 0; i < uzenetek.size(); ++i) {
        QVERIFY2(m_k->uzenetek[i].szoveg.contains(uzenetek[i]), qPrintable(m_k->uzenetek[i].szoveg));
        QCOMPARE(m_k->uzenetek[i].tipus, UzenetTipus::Hiba);
    }
}

void TstBekeres::idoszakBekeres_data() {
    QTest::addColumn<QString>("cim");
    QTest::addColumn<QString>("gomb");  // quick button pressed first, or none
    QTest::addColumn<QString>("zaras"); // "ctrl+enter", "ok" (Enter on the button) or "esc"
    QTest::addColumn<bool>("vartOk");
    QTest::addColumn<QDate>("vartTol");
    QTest::addColumn<QDate>("vartIg");

    // Today is Wednesday 1 January 2025; the caller proposes May 2024.
    QTest::newRow("ctrl+enter a javaslattal")
        << ""
        << ""
        << "ctrl+enter" << true << QDate(2024, 5, 1) << QDate(2024, 5, 31);
    QTest::newRow("múlt hónap, ok") << ""
                                    << "btnMultHonap"
                                    << "ok" << true << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    QTest::newRow("idén, ctrl+enter") << "Pénzforgalom"
                                      << "btnIden"
                                      << "ctrl+enter" << true << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    QTest::newRow("ez a hét, esc") << ""
                                   << "btnEzAHet"
                                   << "esc" << false << QDate(2024, 5, 1) << QDate(2024, 5, 31);
}

void TstBekeres::idoszakBekeres() {
    QFETCH(QString, cim);
    QFETCH(QString, gomb);
    QFETCH(QString, zaras);
    QFETCH(bool, vartOk);
    QFETCH(QDate, vartTol);
    QFETCH(QDate, vartIg);

    // In-out range, kept as proposed unless the dialog is accepted.
    QDate tol(2024, 5, 1), ig(2024, 5, 31);
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<Tfrm_Idoszak *>(d);
        QVERIFY(f);
        // An empty title gives the default "Időszak megadása".
        QCOMPARE(f->windowTitle(), cim.isEmpty() ? QStringLiteral("Időszak megadása") : cim);
        QCOMPARE(f->AlsoMezo()->date(), QDate(2024, 5, 1));
        QCOMPARE(f->FelsoMezo()->date(), QDate(2024, 5, 31));
        QCOMPARE(f->focusWidget(), f->AlsoMezo());
        Billentyu(f, Qt::Key_Return); // Enter moves from one picker to the other
        QCOMPARE(f->focusWidget(), f->FelsoMezo());
        // Enter on the first picker moves focus but does not close the dialog.
        QVERIFY(f->isVisible());
        if (!gomb.isEmpty())
            QTest::mouseClick(f->findChild<QPushButton *>(gomb), Qt::LeftButton);
        if (zaras == QLatin1String("ctrl+enter")) {
            // Focuses the upper picker again so the shortcut comes from a picker, whatever focus
            // the button click left.
            f->FelsoMezo()->setFocus();
            Billentyu(f, Qt::Key_Return, Qt::ControlModifier);
        } else if (zaras == QLatin1String("ok")) {
            // Enter on the focused OK button presses it.
            f->OkGomb()->setFocus();
            Billentyu(f, Qt::Key_Return);
        } else {
            Billentyu(f, Qt::Key_Escape);
        }
        // Every way of closing, Esc included, must leave the dialog hidden.
        QVERIFY(!f->isVisible());
    });
    // Returns true only when accepted, and only then writes both dates back.
    QCOMPARE(IdoszakBekeres(tol, ig, cim), vartOk);
    QCOMPARE(tol, vartTol);
    QCOMPARE(ig, vartIg);
}

void TstBekeres::honapBekeres_data() {
    QTest::addColumn<QStringList>("sorok"); // "kassza:idoszak", "-" for a missing period
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QString>("igBeirt"); // typed into "Ig", or nothing
    QTest::addColumn<bool>("megse");
    QTest::addColumn<bool>("vartOk");
    QTest::addColumn<QString>("vartTol");
    QTest::addColumn<QString>("vartIg");

    // Six rows over three cashbox numbers; the distinct periods sorted give the three items in
    // lista, so repeats across cashboxes collapse.
    const QStringList tobbKassza{"1:202401", "2:202401", "2:202312", "1:202403", "3:202401", "3:202403"};
    const QStringList lista{"202312", "202401", "202403"};
    // Tol starts at the first item and Ig at the last, so OK alone gives the widest range.
    QTest::newRow("több kassza, ok") << tobbKassza << lista << "" << false << true << "202312"
                                     << "202403";
    // A period typed into Ig need not be one of the items.
    QTest::newRow("beírt időszak") << tobbKassza << lista << "202402" << false << true << "202312"
                                   << "202402";
    // A period that is not one stays in the dialog with a message: nothing is handed back.
    QTest::newRow("nem időszak") << tobbKassza << lista << "2024xx" << false << false << "régi tól"
                                 << "régi ig";
    // Month 13 is refused like a non-period, with nothing written back.
    QTest::newRow("13. hónap") << tobbKassza << lista << "202413" << false << false << "régi tól"
                               << "régi ig";
    QTest::newRow("0. hónap") << tobbKassza << lista << "202400" << false << false << "régi tól"
                              << "régi ig";
    QTest::newRow("mégse") << tobbKassza << lista << "" << true << false << "régi tól"
                           << "régi ig";
    // With an empty table both lists are empty and OK is refused with one message.
    QTest::newRow("üres főkönyv") << QStringList() << QStringList() << "" << false << false << "régi tól"
                                  << "régi ig";
    // A NULL period shows up as an empty first item; Tol then starts empty and OK is refused.
    QTest::newRow("hiányzó időszak") << QStringList{"1:-", "1:202401"} << QStringList{"", "202401"} << ""
                                     << false << false << "régi tól"
                                     << "régi ig";
}

void TstBekeres::honapBekeres() {
    QFETCH(QStringList, sorok);
    QFETCH(QStringList, lista);
    QFETCH(QString, igBeirt);
    QFETCH(bool, megse);
    QFETCH(bool, vartOk);
    QFETCH(QString, vartTol);
    QFETCH(QString, vartIg);

    {
        QSqlQuery q(QSqlDatabase::database(DbNev));
        // Dropped and rebuilt for each row so rows from the previous data row never show up in the
        // lists.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS tallerkert")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE tallerkert (tallerkert INTEGER PRIMARY KEY, "
                                      "kassza INTEGER, idoszak TEXT, osszeg REAL)")));
        QVERIFY(
            q.prepare(QStringLiteral("INSERT INTO tallerkert (kassza, idoszak, osszeg) VALUES (?, ?, 100)")));
        for (const QString &s : sorok) {
            const QStringList r = s.split(QLatin1Char(':'));
            q.addBindValue(r.at(0).toInt());
            // "-" becomes a null QVariant, which is stored as SQL NULL.
            q.addBindValue(r.at(1) == QLatin1String("-") ? QVariant() : QVariant(r.at(1)));
            QVERIFY(q.exec());
        }
    }

    // Placeholder texts that show whether anything was written back.
    QString tol = QStringLiteral("régi tól"), ig = QStringLiteral("régi ig");
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<Tfrm_Honap *>(d);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Időszak megadása"));
        QCOMPARE(Elemek(f->TolMezo()), lista);
        QCOMPARE(Elemek(f->IgMezo()), lista);
        // value(0) gives an empty string for an empty list, matching an empty combo's current
        // text; the Ig check guards last() the same way.
        QCOMPARE(f->TolMezo()->currentText(), lista.value(0));
        QCOMPARE(f->IgMezo()->currentText(), lista.isEmpty() ? QString() : lista.last());
        QVERIFY(f->TolMezo()->isEditable() && f->IgMezo()->isEditable());
        for (QComboBox *c : {f->TolMezo(), f->IgMezo()}) {
            QVERIFY(!c->lineEdit()->hasSelectedText());
            // No selection, cursor after the first character, or at 0 for empty text: for "202312"
            // the cursor sits at 1.
            QCOMPARE(c->lineEdit()->cursorPosition(), qMin<int>(1, c->currentText().size()));
        }
        QCOMPARE(f->focusWidget(), f->TolMezo());
        Billentyu(f, Qt::Key_Return); // Enter moves on to "Ig"
        QCOMPARE(f->focusWidget(), f->IgMezo());
        if (!igBeirt.isEmpty()) {
            // Selects Ig's text so typing replaces it instead of inserting into it.
            f->IgMezo()->lineEdit()->selectAll();
            Gepel(f, igBeirt);
        }
        if (megse) {
            Billentyu(f, Qt::Key_Escape);
            return;
        }
        // The first Enter moves from Ig to OK, the second presses OK.
        Billentyu(f, Qt::Key_Return);
        QCOMPARE(f->focusWidget(), f->OkGomb());
        Billentyu(f, Qt::Key_Return);
    });
    // Returns true only when accepted; tol and ig are then the two texts.
    QCOMPARE(HonapBekeres(tol, ig), vartOk);
    QCOMPARE(tol, vartTol);
    QCOMPARE(ig, vartIg);
    // Every refusal except cancelling leaves exactly one message, beginning with "Hibás időszak".
    if (!vartOk && !megse) {
        QCOMPARE(m_k->uzenetek.size(), 1);
        QVERIFY(m_k->uzenetek.first().szoveg.startsWith(QStringLiteral("Hibás időszak")));
    }
}

// A typed period: "yyyymm" or "yyyy.mm" with a month of 01..12.
void TstBekeres::idoszakHiba_data() {
    QTest::addColumn<QString>("idoszak");
    QTest::addColumn<bool>("jo");
    QTest::newRow("hat jegy") << "202402" << true;
    QTest::newRow("ponttal") << "2024.12" << true;
    QTest::newRow("január") << "2024.01" << true;
    QTest::newRow("13. hónap") << "2024.13" << false;
    QTest::newRow("0. hónap") << "202400" << false;
    QTest::newRow("betűk") << "2024.ab" << false;
    // A single-digit month is refused even with the point.
    QTest::newRow("rövid") << "2024.1" << false;
    QTest::newRow("üres") << "" << false;
}

void TstBekeres::idoszakHiba() {
    QFETCH(QString, idoszak);
    QFETCH(bool, jo);
    // An empty result means the period is valid; any text is the refusal reason.
    QCOMPARE(IdoszakHiba(idoszak).isEmpty(), jo);
}

// The period filter's text dialog refuses a month outside 01..12 and keeps the input.
void TstBekeres::idoszakSzovegEllenor() {
    // Starts from a valid period; the first attempt is refused and the second accepted, so one
    // message is expected.
    QString szoveg = QStringLiteral("2024.05");
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<Tfrm_InpStr *>(d);
        QVERIFY(f);
        f->SzovegMezo()->selectAll();
        // Through the "AAAA.AA" mask the digits become "2024.13".
        Gepel(f, QStringLiteral("202413"));
        QTest::mouseClick(f->OkGomb(), Qt::LeftButton);
        // Still visible after OK: month 13 is refused and the typed text stays in the edit.
        QVERIFY(f->isVisible());
        QCOMPARE(f->Szoveg(), QStringLiteral("2024.13"));
        f->SzovegMezo()->selectAll();
        Gepel(f, QStringLiteral("202411"));
        QTest::mouseClick(f->OkGomb(), Qt::LeftButton);
    });
    // IdoszakHiba is passed as the check the dialog runs on OK, after the mask.
    QVERIFY(SzovegBekeres(QStringLiteral("Időszak"), QStringLiteral("Add meg az időszakot"), szoveg,
                          QStringLiteral("AAAA.AA"), IdoszakHiba));
    QCOMPARE(szoveg, QStringLiteral("2024.11"));
    // Exactly one message, from the refused first attempt; the accepted second one adds none.
    QCOMPARE(m_k->uzenetek.size(), 1);
}

// Dates typed as text: whole, partial and invalid.
void TstBekeres::beirtDatum_data() {
    QTest::addColumn<QString>("beirt");
    QTest::addColumn<QDate>("vart"); // invalid: refused
    QTest::addColumn<bool>("teljes");
    // Default-constructed QDate is invalid and marks a refused input.
    const QDate nincs;
    QTest::newRow("egész ponttal") << "2026.12.01" << QDate(2026, 12, 1) << true;
    QTest::newRow("záró ponttal") << "2026.12.01." << QDate(2026, 12, 1) << true;
    QTest::newRow("kötőjellel") << "2026-12-01" << QDate(2026, 12, 1) << true;
    QTest::newRow("perjellel") << "2026/2/28" << QDate(2026, 2, 28) << true;
    QTest::newRow("nyolc jegy") << "20261201" << QDate(2026, 12, 1) << true;
    // A two-digit year is taken as 20xx: "26" gives 2026.
    QTest::newRow("kétjegyű év") << "26.12.01" << QDate(2026, 12, 1) << true;
    // Partial inputs take their missing parts from the reference date 15 March 2024: "12.01" gives
    // 1 December 2024, "5" gives 5 March 2024.
    QTest::newRow("hónap és nap") << "12.01" << QDate(2024, 12, 1) << false;
    QTest::newRow("csak nap") << "5" << QDate(2024, 3, 5) << false;
    QTest::newRow("négy jegy: hónap, nap") << "1224" << QDate(2024, 12, 24) << false;
    QTest::newRow("szökőnap") << "2024.02.29" << QDate(2024, 2, 29) << true;
    // 2026 is not a leap year, so 29 February is refused even though the text is complete.
    QTest::newRow("nem szökőév") << "2026.02.29" << nincs << true;
    QTest::newRow("13. hónap") << "2026.13.01" << nincs << true;
    QTest::newRow("32. nap") << "32" << nincs << false;
    QTest::newRow("betű") << "2026.1a.01" << nincs << false;
    // A fourth part makes the text unreadable.
    QTest::newRow("négy rész") << "2026.12.01.5" << nincs << false;
    QTest::newRow("üres") << "" << nincs << false;
}

void TstBekeres::beirtDatum() {
    QFETCH(QString, beirt);
    QFETCH(QDate, vart);
    QFETCH(bool, teljes);
    // Second argument is the reference date that fills missing parts.
    const std::optional<QDate> d = BeirtDatum(beirt, QDate(2024, 3, 15));
    // An empty optional becomes an invalid QDate, so refusals compare equal to the rows' invalid
    // date.
    QCOMPARE(d.value_or(QDate()), vart);
    QCOMPARE(BeirtDatumTeljes(beirt), teljes);
}

// Typing a whole date into a date field gives that date, whatever section was selected; a field
// entered with Tab selects its day.
void TstBekeres::datumMezoGepeles_data() {
    QTest::addColumn<QString>("beirt");
    QTest::addColumn<QDate>("vart");
    QTest::newRow("egész dátum") << "2026.12.01" << QDate(2026, 12, 1);
    QTest::newRow("egész dátum záró ponttal") << "2025.01.31." << QDate(2025, 1, 31);
    QTest::newRow("nyolc jegy") << "20261201" << QDate(2026, 12, 1);
    // Partial input takes year and month from the field's own March 2024 date.
    QTest::newRow("hónap és nap, kilépéskor") << "12.01" << QDate(2024, 12, 1);
    QTest::newRow("csak nap") << "5" << QDate(2024, 3, 5);
}

void TstBekeres::datumMezoGepeles() {
    QFETCH(QString, beirt);
    QFETCH(QDate, vart);
    Tfrm_Idoszak f;
    // Lower picker 15 March, upper 20 March 2024.
    f.Beallit(QDate(2024, 3, 15), QDate(2024, 3, 20));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Activated so the window can hold keyboard focus and receive the typed keys.
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    QDateEdit *mezo = f.FelsoMezo();
    mezo->setFocus(Qt::TabFocusReason); // entered as with Tab
    QVERIFY(mezo->hasFocus());
    // Entering by Tab must select the day section before any typing.
    QCOMPARE(mezo->currentSection(), QDateTimeEdit::DaySection);
    // Keys go to whatever widget has application focus, as real typing would.
    QTest::keyClicks(QApplication::focusWidget(), beirt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter leaves the field
    // The date is read after Enter, once the typed text has been taken as a date.
    QCOMPARE(mezo->date(), vart);
    f.reject();
}

// Ctrl+Enter accepts every dialog from any field.
void TstBekeres::ctrlEnter_data() {
    // Index of the dialog type built in ctrlEnter: 0 date, 1 text, 2 number, 3 period.
    QTest::addColumn<int>("melyik");
    QTest::newRow("dátum") << 0;
    QTest::newRow("szöveg") << 1;
    QTest::newRow("szám") << 2;
    QTest::newRow("időszak") << 3;
}

void TstBekeres::ctrlEnter() {
    QFETCH(int, melyik);
    // Owns whichever dialog is built, so it is deleted at the end of the row.
    std::unique_ptr<QDialog> d;
    QWidget *mezo = nullptr;
    if (melyik == 0) {
        auto *f = new Tfrm_Datumbe;
        mezo = f->DatumMezo();
        d.reset(f);
    } else if (melyik == 1) {
        auto *f = new Tfrm_InpStr;
        mezo = f->SzovegMezo();
        d.reset(f);
    } else if (melyik == 2) {
        auto *f = new Tfrm_Inp;
        // Gives the number field the value 1500 before the shortcut is sent.
        f->Beallit(QStringLiteral("Összeg"), QStringLiteral("Összeg"), 1500);
        mezo = f->SzamMezo();
        d.reset(f);
    } else {
        auto *f = new Tfrm_Idoszak;
        // For the period dialog the shortcut comes from the upper picker, not the one focused at
        // first.
        mezo = f->FelsoMezo();
        d.reset(f);
    }
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    d->activateWindow();
    mezo->setFocus();
    // Falls back to the field itself if no widget has application focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : mezo, Qt::Key_Return,
                    Qt::ControlModifier);
    // Ctrl+Enter must accept, not merely close: result must be Accepted.
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(!d->isVisible());
}

// With no saved place a dialog opens centred on the window that opened it.
void TstBekeres::szulonKozepre() {
    QWidget szulo;
    szulo.setGeometry(150, 60, 500, 400); // inside the offscreen screen's work area
    szulo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&szulo));
    Tfrm_Honap f(&szulo); // keeps no place of its own
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Difference of the two frame centres; up to 4 pixels in Manhattan length are allowed for
    // rounding.
    const QPoint elteres = f.frameGeometry().center() - szulo.frameGeometry().center();
    QVERIFY2(elteres.manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(elteres.x()).arg(elteres.y())));
    f.reject();
}

void TstBekeres::beviteliDoboz_data() {
    QTest::addColumn<QString>("maszk");
    QTest::addColumn<QString>("kezdo");
    QTest::addColumn<QString>("beirt");
    QTest::addColumn<Qt::Key>("billentyu");
    QTest::addColumn<bool>("vartOk");
    QTest::addColumn<QString>("vartSzoveg");

    // beirt replaces the whole initial text, since all of it starts selected.
    QTest::newRow("jelszó, enter") << ""
                                   << ""
                                   << "titok123" << Qt::Key_Return << true << "titok123";
    // The keypad Enter accepts as well as Return.
    QTest::newRow("felülírja a javaslatot") << ""
                                            << "régi"
                                            << "új" << Qt::Key_Enter << true << "új";
    // Esc returns false and leaves the caller's text unchanged.
    QTest::newRow("esc") << ""
                         << "régi"
                         << "új" << Qt::Key_Escape << false << "régi";
    // With a literal-dropping mask, "202405" comes back without the point.
    QTest::newRow("maszkkal") << "0000.00;0;_"
                              << ""
                              << "202405" << Qt::Key_Return << true << "202405";
}

void TstBekeres::beviteliDoboz() {
    QFETCH(QString, maszk);
    QFETCH(QString, kezdo);
    QFETCH(QString, beirt);
    QFETCH(Qt::Key, billentyu);
    QFETCH(bool, vartOk);
    QFETCH(QString, vartSzoveg);

    // In-out text, left unchanged when the box is cancelled.
    QString szoveg = kezdo;
    Modalban([&](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Jelszó megadása"));
        QCOMPARE(d->findChild<QLabel *>()->text(), QStringLiteral("Add meg az új jelszót"));
        // The first QLineEdit found is taken as the box's input field.
        auto *e = d->findChild<QLineEdit *>();
        QCOMPARE(d->focusWidget(), e);
        // Whole text selected, so typing replaces any proposal.
        QCOMPARE(e->selectedText(), e->displayText()); // all of it selected
        Gepel(d, beirt);
        Billentyu(d, billentyu); // Enter presses OK at once in this box
        QVERIFY(!d->isVisible());
    });
    const QString cim = QStringLiteral("Jelszó megadása"), prompt = QStringLiteral("Add meg az új jelszót");
    // Here the mask comes before the in-out text, unlike SzovegBekeres where it is last.
    const bool ok = BeviteliDoboz(cim, prompt, maszk, szoveg);
    QCOMPARE(ok, vartOk);
    QCOMPARE(szoveg, vartSzoveg);
}

// Each dialog keeps its position in its own section; the period range dialog keeps none.
void TstBekeres::ablakHely_data() {
    QTest::addColumn<QString>("szekcio");
    QTest::addColumn<bool>("ment");

    QTest::newRow("dátum") << "frm_Datumbe" << true;
    QTest::newRow("szöveg") << "frm_InpStr" << true;
    QTest::newRow("szám") << "frm_Inp" << true;
    QTest::newRow("időszak") << "frm_Idoszak" << true;
    // This dialog neither reads nor writes its section.
    QTest::newRow("hónapok") << "frm_Honap" << false;
}

void TstBekeres::ablakHely() {
    QFETCH(QString, szekcio);
    QFETCH(bool, ment);

    // Builds a fresh dialog for the row's section; any other name builds a Tfrm_Honap.
    const auto uj = [&]() -> std::unique_ptr<QDialog> {
        if (szekcio == QLatin1String("frm_Datumbe"))
            return std::make_unique<Tfrm_Datumbe>();
        if (szekcio == QLatin1String("frm_InpStr"))
            return std::make_unique<Tfrm_InpStr>();
        if (szekcio == QLatin1String("frm_Inp"))
            return std::make_unique<Tfrm_Inp>();
        if (szekcio == QLatin1String("frm_Idoszak"))
            return std::make_unique<Tfrm_Idoszak>();
        return std::make_unique<Tfrm_Honap>();
    };

    // Seeds a saved place of 40,30 before the dialog is built.
    IniIrEgesz(szekcio, QStringLiteral("Left"), 40);
    IniIrEgesz(szekcio, QStringLiteral("Top"), 30);
    auto f = uj();
    // The object name is the section name the place is kept under.
    QCOMPARE(f->objectName(), szekcio);
    f->show(); // placed when shown
    if (ment)
        QCOMPARE(f->pos(), QPoint(40, 30));
    f->move(123, 77);
    f->reject(); // cancelling keeps the position as well
    // A default of -1 tells a missing key from a stored one; a dialog that keeps no place leaves
    // 40 and 30 as they were.
    QCOMPARE(IniOlvasEgesz(szekcio, QStringLiteral("Left"), -1), ment ? 123 : 40);
    QCOMPARE(IniOlvasEgesz(szekcio, QStringLiteral("Top"), -1), ment ? 77 : 30);
    if (ment) {
        // A second instance must open where the first was left, proving the stored place is read
        // back.
        auto g = uj();
        g->show();
        QCOMPARE(g->pos(), QPoint(123, 77));
        g->reject();
    }
}

// Opened and closed again and again, a dialog stays where it was: the saved place is the frame's
// top-left corner and is restored as the frame's.
void TstBekeres::ablakHelyAllando_data() {
    QTest::addColumn<QString>("szekcio");
    QTest::newRow("dátum") << "frm_Datumbe";
    QTest::newRow("szöveg") << "frm_InpStr";
    QTest::newRow("szám") << "frm_Inp";
    QTest::newRow("időszak") << "frm_Idoszak";
    // A dialog from the reports code is held to the same rule.
    QTest::newRow("kimenet") << "frm_NyomtatValaszt";
}

void TstBekeres::ablakHelyAllando() {
    QFETCH(QString, szekcio);
    const auto uj = [&]() -> std::unique_ptr<QDialog> {
        if (szekcio == QLatin1String("frm_Datumbe"))
            return std::make_unique<Tfrm_Datumbe>();
        if (szekcio == QLatin1String("frm_InpStr"))
            return std::make_unique<Tfrm_InpStr>();
        if (szekcio == QLatin1String("frm_Inp"))
            return std::make_unique<Tfrm_Inp>();
        if (szekcio == QLatin1String("frm_Idoszak"))
            return std::make_unique<Tfrm_Idoszak>();
        return std::make_unique<Tfrm_NyomtatValaszt>();
    };
    // Seeds 200,150 as the saved frame corner.
    IniIrEgesz(szekcio, QStringLiteral("Left"), 200);
    IniIrEgesz(szekcio, QStringLiteral("Top"), 150);
    for (int i = 0; i < 5; ++i) {
        auto f = uj();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // The frame's corner, not the client area's, must land on the saved point.
        QCOMPARE(f->frameGeometry().topLeft(), QPoint(200, 150));
        // Odd rounds accept and even rounds reject, so both ways of closing are checked.
        if (i % 2)
            f->accept();
        else
            f->reject();
        // The stored place must stay 200,150 after every close, so repeated opening does not shift
        // the dialog.
        QCOMPARE(IniOlvasEgesz(szekcio, QStringLiteral("Left"), -1), 200);
        QCOMPARE(IniOlvasEgesz(szekcio, QStringLiteral("Top"), -1), 150);
    }
}

// Generates main: creates the application object and runs every private slot of TstBekeres; the
// moc include below is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TstBekeres)
#include "tst_bekeres.moc"
