// The ledger in the main window, on the offscreen platform: typing a search, the period filter through
// its dialog, sorting by a click on a column title, the cell colours, the amounts, the key hand-over
// between grid and search box, the status bar and the column widths.
#include <QtTest>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QDateEdit>
#include <QTableView>
#include <QTableWidget>

#include "app/foundation/parbeszed.h"
#include "app/ledger/egyenlegablak.h"
#include "app/ledger/fokonyv.h"
#include "app/mainwindow/main.h"
#include "core/egyenleg.h"
#include "fokonyvminta.h"
#include "shared/inifajl.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "testsupport.h"

using namespace fokonyvminta;

namespace {
// Runs `tett` on the modal dialog as soon as one is shown (polls, as the dialog opens inside exec()).
void ModalisraVar(std::function<void(QWidget *)> tett, int hatra = 500) {
    QTimer::singleShot(10, [tett, hatra] {
        if (QWidget *d = QApplication::activeModalWidget())
            tett(d);
        else if (hatra > 0)
            ModalisraVar(tett, hatra - 1);
    });
}

// Types the period into the period dialog and confirms it with Enter.
void IdoszakBeir(const QString &gepelt) {
    ModalisraVar([gepelt](QWidget *d) {
        auto *e = d->findChild<QLineEdit *>(QStringLiteral("eSzoveg"));
        QVERIFY(e);
        e->selectAll();
        QTest::keyClicks(e, gepelt);
        QTest::keyClick(e, Qt::Key_Return); // Enter walks to the OK button...
        if (d->isVisible())
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); // ...and presses it
    });
}

void Billentyu(QWidget *w, Qt::Key kod, const QString &szoveg) {
    QKeyEvent le(QEvent::KeyPress, kod, Qt::NoModifier, szoveg);
    QApplication::sendEvent(w, &le);
    QKeyEvent fel(QEvent::KeyRelease, kod, Qt::NoModifier, szoveg);
    QApplication::sendEvent(w, &fel);
}
} // namespace

class TstFokonyvAblak : public QObject {
    Q_OBJECT

    std::unique_ptr<TesztKornyezet> m_kornyezet;
    std::unique_ptr<Tfrm_Main> m_w;

    QTableView *Racs() const { return m_w->Racs(); }
    QAbstractItemModel *Modell() const { return m_w->Racs()->model(); }
    QLineEdit *Kereso() const { return m_w->Keresomezo(); }
    QString Cimke(const char *nev) const {
        return m_w->findChild<QLabel *>(QString::fromLatin1(nev))->text();
    }

    // The keys of the rows the grid shows, in order.
    QList<qint64> Sorok() const {
        QList<qint64> k;
        for (int i = 0; i < Modell()->rowCount(); ++i)
            k << m_w->Fokonyvek()->Qry()->Ertek(i, QStringLiteral("tallerkert")).toLongLong();
        return k;
    }
    int SorHelye(qint64 kulcs) const { return int(Sorok().indexOf(kulcs)); }
    QVariant Adat(qint64 kulcs, int oszlop, int role) const {
        return Modell()->data(Modell()->index(SorHelye(kulcs), oszlop), role);
    }

private slots:
    void init() {
        m_kornyezet = std::make_unique<TesztKornyezet>();
        const QString mappa = m_kornyezet->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(fokonyvminta::Letrehoz(mappa, &hiba), qPrintable(hiba));
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"),
              QStringLiteral("Másik;") + mappa + QStringLiteral("x;"));
        IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2"),
              QStringLiteral("Teszt;") + mappa + QStringLiteral(";"));
        MaiDatumBeallit(MaiNap);
        TizedesJelBeallit(QLatin1Char(','));
        m_w = std::make_unique<Tfrm_Main>(
            Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 1; }, true});
        QVERIFY(!m_w->IndulasiHiba());
        m_w->show();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        QCOMPARE(Modell()->rowCount(), 7);
    }

    void cleanup() {
        m_w.reset();
        m_kornyezet.reset();
        TizedesJelBeallit(QChar());
        MaiDatumBeallit(QDate());
    }

    void ketSzoKeresesAKeresomezoben() {
        Kereso()->setFocus();
        QTest::keyClicks(Kereso(), QStringLiteral("tej 2007"));
        QCOMPARE(Sorok(), (QList<qint64>{TejAkcio}));
        QCOMPARE(Cimke("Label5"), QStringLiteral("0"));
        QCOMPARE(Cimke("Label8"), QStringLiteral("-12 500"));
        QCOMPARE(m_w->StatuszPanel(0)->text(), QStringLiteral("1: 1"));
        // Deleting the second word widens the result again.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(Kereso(), Qt::Key_Backspace);
        QCOMPARE(Sorok(), (QList<qint64>{TejAkcio, Tejfol, TejSajt}));
        QCOMPARE(Cimke("Label8"), QStringLiteral("-21 500"));
    }

    // A ledger of many rows searches after a pause in typing, with the whole text typed by then.
    void nagyFokonyvKeresesSzunetben() {
        QSqlQuery q(m_w->Fokonyvek()->Qry()->Adatbazis());
        QVERIFY(q.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20001) "
            "INSERT INTO tallerkert (datum, idoszak, kassza, kasszatip, osszeg, szoveg) "
            "SELECT '2007-01-01', '200701', 1, (SELECT min(kasszatip) FROM kasszatip), -1, 'kitöltés' FROM n")));
        m_w->Fokonyvek()->Ujranyit();
        QVERIFY(Modell()->rowCount() > 20000);
        Kereso()->setFocus();
        QTest::keyClicks(Kereso(), QStringLiteral("tej 2007"));
        QVERIFY(Modell()->rowCount() > 20000); // not yet searched
        QTRY_COMPARE(Sorok(), (QList<qint64>{TejAkcio}));
    }

    void gepelesARacsbanKeresestIndit() {
        Racs()->setFocus();
        QTest::keyClick(Racs(), Qt::Key_T, Qt::ShiftModifier, 0); // "T"
        QCOMPARE(QApplication::focusWidget(), Kereso());
        QCOMPARE(Kereso()->text(), QStringLiteral("t"));
        QCOMPARE(Kereso()->cursorPosition(), 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("esco tej"));
        QCOMPARE(Kereso()->text(), QStringLiteral("tesco tej"));
        QCOMPARE(Sorok(), (QList<qint64>{TejAkcio, Tejfol}));
        QCOMPARE(Cimke("Label8"), QStringLiteral("-15 900"));
        // Down goes back to the grid.
        QTest::keyClick(Kereso(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), Racs());
    }

    void ekezetesBetuARacsban() {
        Racs()->setFocus();
        Billentyu(Racs(), Qt::Key_Aacute, QStringLiteral("Á"));
        QCOMPARE(QApplication::focusWidget(), Kereso());
        QCOMPARE(Kereso()->text(), QStringLiteral("á"));
        // Accents are folded: "á" finds every row with an "a" in its type, partner or text.
        const QList<qint64> aBetus{Piac, Fizetes, TejAkcio, Villany, TejSajt, Jovobeli};
        QCOMPARE(Sorok(), aBetus);
        // The same letter again still searches (after a cash box switch the text was left unapplied).
        m_w->KasszaValt(1, QStringLiteral("Tállérkert"));
        QCOMPARE(Modell()->rowCount(), 7);
        Racs()->setFocus();
        Billentyu(Racs(), Qt::Key_Aacute, QStringLiteral("á"));
        QCOMPARE(Sorok(), aBetus);
    }

    void nemKeresoBillentyuMaradARacsban() {
        Racs()->setFocus();
        // Standing in the amount column, where the expenses start with "-".
        Racs()->setCurrentIndex(Modell()->index(SorHelye(Fizetes), 4));
        Billentyu(Racs(), Qt::Key_Minus, QStringLiteral("-"));
        QCOMPARE(QApplication::focusWidget(), Racs());
        QVERIFY(Kereso()->text().isEmpty());
        QCOMPARE(Modell()->rowCount(), 7);
        QCOMPARE(m_w->Fokonyvek()->AktualisKulcs(), qint64(Fizetes));
        Racs()->setCurrentIndex(Modell()->index(0, 0));
        // Keys the grid uses itself still move in it.
        QTest::keyClick(Racs(), Qt::Key_Down);
        QCOMPARE(m_w->Fokonyvek()->Qry()->RecNo(), 1);
        QCOMPARE(m_w->StatuszPanel(0)->text(), QStringLiteral("7: 2"));
    }

    void idoszakSzuresEgyHonapotMutat() {
        QAction *nincs = m_w->Akcio(QStringLiteral("aSzur0"));
        QAction *idoszak = m_w->Akcio(QStringLiteral("aSzur1"));
        QVERIFY(nincs->isChecked());
        IdoszakBeir(QStringLiteral("202405"));
        idoszak->trigger();
        QCOMPARE(Sorok(), (QList<qint64>{Fizetes, TejAkcio, Tejfol}));
        QCOMPARE(m_w->StatuszPanel(2)->text(), QStringLiteral("Időszak: 2024.05."));
        QCOMPARE(Cimke("Label5"), QStringLiteral("250 000"));
        QCOMPARE(Cimke("Label8"), QStringLiteral("-15 900"));
        QVERIFY(idoszak->isChecked() && !nincs->isChecked());

        // Cancelling the dialog keeps the filter, and the radio pair shows it.
        ModalisraVar([](QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("btnMegsem"))->click(); });
        idoszak->trigger();
        QCOMPARE(Modell()->rowCount(), 3);
        QVERIFY(idoszak->isChecked());

        // "Nincs szűrés" brings every row back.
        nincs->trigger();
        QCOMPARE(Modell()->rowCount(), 7);
        QVERIFY(m_w->StatuszPanel(2)->text().isEmpty());
        QVERIFY(nincs->isChecked() && !idoszak->isChecked());
        QCOMPARE(Cimke("Label8"), QStringLiteral("-40 700"));
    }

    void megszakitottIdoszakNemSzur() {
        ModalisraVar([](QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("btnMegsem"))->click(); });
        m_w->Akcio(QStringLiteral("aSzur1"))->trigger();
        QCOMPARE(Modell()->rowCount(), 7);
        QVERIFY(m_w->Akcio(QStringLiteral("aSzur0"))->isChecked());
    }

    void oszlopcimreKattintvaRendez() {
        QHeaderView *fej = Racs()->horizontalHeader();
        QCOMPARE(Modell()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Összeg"));
        const QColor kiemelo = SzinbolQColor(KiemeloSzin);
        const QColor elelmiszer = SzinbolQColor(ElelmiszerSzin);
        QCOMPARE(Adat(TejAkcio, 0, Qt::BackgroundRole).value<QColor>(), kiemelo); // the date column at start
        QTest::mouseClick(
            fej->viewport(), Qt::LeftButton, {},
            QPoint(fej->sectionViewportPosition(4) + fej->sectionSize(4) / 2, fej->height() / 2));
        QCOMPARE(Sorok(), (QList<qint64>{Villany, TejAkcio, TejSajt, Tejfol, Piac, Jovobeli, Fizetes}));
        QCOMPARE(QApplication::focusWidget(), Kereso());
        // The amount column is marked in every row; the date column shows the type colours again.
        for (qint64 k : {TejAkcio, Piac, TejSajt})
            QCOMPARE(Adat(k, 4, Qt::BackgroundRole).value<QColor>(), kiemelo);
        QCOMPARE(Adat(TejAkcio, 0, Qt::BackgroundRole).value<QColor>(), elelmiszer);
        // The order stays through a search.
        QTest::keyClicks(Kereso(), QStringLiteral("tej"));
        QCOMPARE(Sorok(), (QList<qint64>{TejAkcio, TejSajt, Tejfol}));
    }

    void sorokSzinei() {
        const QColor maroon(0x80, 0, 0), szurke(0x80, 0x80, 0x80), ezust(0xC0, 0xC0, 0xC0);
        Racs()->setCurrentIndex(Modell()->index(SorHelye(Fizetes), 0));
        // An expense of the past: maroon on its type's colour.
        QCOMPARE(Adat(TejAkcio, 2, Qt::ForegroundRole).value<QColor>(), maroon);
        QCOMPARE(Adat(TejAkcio, 2, Qt::BackgroundRole).value<QColor>(), SzinbolQColor(ElelmiszerSzin));
        // A type without colour: the window colour.
        QCOMPARE(Adat(Villany, 2, Qt::BackgroundRole).value<QColor>(),
                 Racs()->palette().color(QPalette::Base));
        // A future row: grey, silver once selected.
        QCOMPARE(Adat(Jovobeli, 1, Qt::ForegroundRole).value<QColor>(), szurke);
        Racs()->setCurrentIndex(Modell()->index(SorHelye(Jovobeli), 0));
        QCOMPARE(Adat(Jovobeli, 1, Qt::ForegroundRole).value<QColor>(), ezust);
        QVERIFY(!Adat(Jovobeli, 1, Qt::BackgroundRole).isValid()); // selection colours
        // A selected expense keeps the standard colours.
        Racs()->setCurrentIndex(Modell()->index(SorHelye(TejAkcio), 0));
        QVERIFY(!Adat(TejAkcio, 2, Qt::ForegroundRole).isValid());
        QCOMPARE(m_w->StatuszPanel(0)->text(), QStringLiteral("7: %1").arg(SorHelye(TejAkcio) + 1));
    }

    void osszegekATizedesjegyekkel() {
        QCOMPARE(Adat(TejAkcio, 4, Qt::DisplayRole).toString(), QStringLiteral("-12 500"));
        QCOMPARE(Adat(Fizetes, 5, Qt::DisplayRole).toString(), QStringLiteral("248 800"));
        QCOMPARE(Adat(TejAkcio, 0, Qt::DisplayRole).toString(), QStringLiteral("2024.05.03."));
        QCOMPARE(m_w->StatuszPanel(3)->text(), QStringLiteral("Kassza: Tállérkert"));
        // The search text stays in the box but is not applied to the other cash box.
        QTest::keyClicks(Kereso(), QStringLiteral("kamat"));
        QCOMPARE(Modell()->rowCount(), 0);
        QVERIFY(Cimke("Label5").isEmpty() && Cimke("Label8").isEmpty());
        m_w->KasszaValt(2, QStringLiteral("Bankszámla"));
        QCOMPARE(Kereso()->text(), QStringLiteral("kamat"));
        QCOMPARE(Sorok(), (QList<qint64>{Kamat, Teja}));
        QCOMPARE(Adat(Kamat, 4, Qt::DisplayRole).toString(), QStringLiteral("1 234,50"));
        QCOMPARE(Adat(Teja, 4, Qt::DisplayRole).toString(), QStringLiteral("-0,50"));
        QCOMPARE(Cimke("Label5"), QStringLiteral("1 234,50"));
        QCOMPARE(Cimke("Label8"), QStringLiteral("-0,50"));
        QCOMPARE(m_w->StatuszPanel(3)->text(), QStringLiteral("Kassza: Bankszámla"));
    }

    // The title names the open book; the footer keeps transfers (whose pair exists) and loans (the
    // settings' loan types) out of income and spending, on a line of their own.
    void cimEsLablec_data() {
        QTest::addColumn<bool>("atvezetes");   // 5 000 moved to the bank account
        QTest::addColumn<bool>("kolcson");     // "Rezsi" named as the lending type
        QTest::addColumn<bool>("felAtvezetes"); // the transfer's other row deleted outside the program
        QTest::addColumn<QString>("bevetel");
        QTest::addColumn<QString>("kiadas");
        QTest::addColumn<QString>("kulon");
        QTest::newRow("plain") << false << false << false << "260 000" << "-40 700" << "0";
        QTest::newRow("transfer") << true << false << false << "260 000" << "-40 700" << "-5 000";
        QTest::newRow("transfer and loan") << true << true << false << "260 000" << "-22 700" << "-23 000";
        QTest::newRow("half a transfer") << true << false << true << "260 000" << "-45 700" << "0";
    }
    void cimEsLablec() {
        QFETCH(bool, atvezetes);
        QFETCH(bool, kolcson);
        QFETCH(bool, felAtvezetes);
        QCOMPARE(m_w->windowTitle(), QStringLiteral("Teszt – TállérKert"));
        const QSqlDatabase db = m_w->Fokonyvek()->Qry()->Adatbazis();
        if (atvezetes) {
            Atvezetes a;
            a.honnan = 1;
            a.hova = 2;
            a.datum = QDate(2024, 6, 2);
            a.osszeg = 5000;
            a.kapott = 5000; // the bank account keeps two decimals
            AtvezetesMent(db, a);
            if (felAtvezetes)
                QVERIFY(TesztSql(db, QStringLiteral("DELETE FROM tallerkert WHERE kassza = 2 AND atvezetes IS NOT NULL")));
        }
        if (kolcson) {
            QVERIFY(TesztSql(db, QStringLiteral("INSERT INTO beallit (kasszatip_ki) SELECT 3 WHERE NOT EXISTS "
                                                "(SELECT 1 FROM beallit)")));
            QVERIFY(TesztSql(db, QStringLiteral("UPDATE beallit SET kasszatip_ki = 3")));
        }
        m_w->Fokonyvek()->Ujranyit();
        m_w->Fokonyvek()->OsszesitoFrissit();
        QFETCH(QString, bevetel);
        QFETCH(QString, kiadas);
        QFETCH(QString, kulon);
        QCOMPARE(Cimke("Label5"), bevetel);
        QCOMPARE(Cimke("Label8"), kiadas);
        QCOMPARE(Cimke("lblKulon"), kulon);
        if (const QString m = qEnvironmentVariable("TK_KEP_MAPPA"); !m.isEmpty())
            m_w->grab().save(m + QStringLiteral("/foablak-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // "Egyenlegek" for a past date: the month's columns follow the date and name it; Enter in the date
    // recomputes instead of closing the window.
    void egyenlegekMultbeli() {
        Tfrm_Egyenlegek e(m_w->Fokonyvek()->Qry()->Adatbazis(), m_w.get());
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.Datum()->setFocus();
        e.Datum()->setDate(QDate(2024, 5, 15));
        QTest::keyClick(e.Datum(), Qt::Key_Return);
        QVERIFY(e.isVisible());
        QCOMPARE(e.Racs()->horizontalHeaderItem(4)->text(), QStringLiteral("Bevétel, 2024. május"));
        QCOMPARE(e.Racs()->horizontalHeaderItem(5)->text(), QStringLiteral("Kiadás, 2024. május"));
        int sor = -1;
        for (int i = 0; i < e.Racs()->rowCount(); ++i)
            if (e.Racs()->item(i, 0)->data(Qt::UserRole).toInt() == 1)
                sor = i;
        QVERIFY(sor >= 0);
        QCOMPARE(e.Racs()->item(sor, 4)->text(), QStringLiteral("250 000"));
        QCOMPARE(e.Racs()->item(sor, 5)->text(), QStringLiteral("-15 900"));
        if (const QString m = qEnvironmentVariable("TK_KEP_MAPPA"); !m.isEmpty())
            e.grab().save(m + QStringLiteral("/egyenlegek.png"));
    }

    void oszlopszelessegAtmeretezeskor() {
        for (const QSize &meret : {QSize(1100, 700), QSize(800, 500)}) {
            m_w->resize(meret);
            QTRY_COMPARE(Racs()->width(), Racs()->parentWidget()->width());
            const QList<int> vart =
                FokonyvOszlopSzelessegek(Racs()->viewport()->width(), DatumOszlopMin(Racs()));
            int ossz = 0;
            for (int i = 0; i < 7; ++i) {
                QCOMPARE(Racs()->columnWidth(i), vart[i]);
                ossz += vart[i];
            }
            // No dead strip at the right; a whole date fits.
            QCOMPARE(ossz, Racs()->viewport()->width());
            QVERIFY(Racs()->columnWidth(0) >=
                    Racs()->fontMetrics().horizontalAdvance(QStringLiteral("2026.12.31.")));
        }
    }

    // The partner, type, date and amount filters: combined with each other, the period and the search
    // words; the grid, the totals and the record count show what they leave; each named above the grid
    // with a link that clears it.
    void szurokKombinalva_data() {
        QTest::addColumn<QString>("idoszak"); // "" : no period filter
        QTest::addColumn<int>("ugyfel");      // -1: none
        QTest::addColumn<QList<int>>("tipusok");
        QTest::addColumn<QDate>("tol");
        QTest::addColumn<QDate>("ig");
        QTest::addColumn<double>("osszegIg"); // NaN: open
        QTest::addColumn<QString>("kereses");
        QTest::addColumn<QList<qint64>>("sorok");
        QTest::addColumn<QString>("kiadas");
        const double n = qQNaN();
        QTest::newRow("partner and type") << "" << 1 << QList<int>{2} << QDate() << QDate() << n << ""
                                          << QList<qint64>{TejAkcio, Tejfol} << "-15 900";
        QTest::newRow("two types") << "" << -1 << QList<int>{2, 3} << QDate() << QDate() << n << ""
                                   << QList<qint64>{Piac, TejAkcio, Tejfol, Villany, TejSajt} << "-40 700";
        QTest::newRow("type and search words")
            << "" << -1 << QList<int>{2} << QDate() << QDate() << n << "tej"
            << QList<qint64>{TejAkcio, Tejfol, TejSajt} << "-21 500";
        QTest::newRow("period, type and amount range")
            << "2024.05" << -1 << QList<int>{2} << QDate() << QDate() << 5000.0 << "" << QList<qint64>{Tejfol}
            << "-3 400";
        QTest::newRow("date range") << "" << -1 << QList<int>{} << QDate(2024, 5, 3) << QDate(2024, 6, 1) << n
                                    << "" << QList<qint64>{TejAkcio, Tejfol, Villany} << "-33 900";
        QTest::newRow("rows without a partner") << "" << 0 << QList<int>{} << QDate() << QDate() << n << ""
                                                << QList<qint64>{Villany} << "-18 000";
    }

    void szurokKombinalva() {
        QFETCH(QString, idoszak);
        QFETCH(int, ugyfel);
        QFETCH(QList<int>, tipusok);
        QFETCH(QDate, tol);
        QFETCH(QDate, ig);
        QFETCH(double, osszegIg);
        QFETCH(QString, kereses);
        QFETCH(QList<qint64>, sorok);
        QFETCH(QString, kiadas);
        Fokonyv *f = m_w->Fokonyvek();
        if (!idoszak.isEmpty())
            f->SzuresIdoszak(idoszak);
        FokonyvSzuro sz;
        if (ugyfel >= 0) {
            sz.ugyfel = ugyfel;
            sz.ugyfelNev = QStringLiteral("Tesco");
        }
        sz.tipusok = tipusok;
        for (int t : tipusok)
            sz.tipusNevek << QString::number(t);
        sz.tol = tol;
        sz.ig = ig;
        if (!qIsNaN(osszegIg))
            sz.osszegIg = osszegIg;
        f->SzuroBeallit(sz);
        if (!kereses.isEmpty()) {
            Kereso()->setFocus();
            QTest::keyClicks(Kereso(), kereses);
        }
        QCOMPARE(Sorok(), sorok);
        QCOMPARE(Cimke("Label8"), kiadas);
        QVERIFY(m_w->StatuszPanel(0)->text().startsWith(QString::number(sorok.size()) + QLatin1Char(':')));
        QVERIFY(m_w->SzuroSor()->isVisible());
        // Every bound value reaches the query as a parameter, never in its text.
        QVERIFY(!f->Qry()->SQL.join(QLatin1Char(' ')).contains(QStringLiteral("2024-05-03")));

        // Clearing each named filter by its link leaves the period and the search words.
        for (const SzuroFelirat &r : SzuroFeliratok(sz))
            emit m_w->SzuroSor()->linkActivated(QString::number(int(r.resz)));
        QVERIFY(f->Szuro().Ures());
        QVERIFY(!m_w->SzuroSor()->isVisible());
        QCOMPARE(f->SzurtIdoszak(), idoszak.isEmpty() ? QString() : idoszak.remove(4, 1));
        QCOMPARE(Kereso()->text(), kereses);
    }

    void szuresTorlese() {
        Fokonyv *f = m_w->Fokonyvek();
        FokonyvSzuro sz;
        sz.tipusok = {2};
        sz.tipusNevek = {QStringLiteral("Élelmiszer")};
        f->SzuroBeallit(sz);
        QCOMPARE(Modell()->rowCount(), 4);
        QVERIFY(m_w->SzuroSor()->text().contains(QStringLiteral("Típus: Élelmiszer")));
        m_w->Akcio(QStringLiteral("aSzurTorol"))->trigger();
        QCOMPARE(Modell()->rowCount(), 7);
        QVERIFY(f->Szuro().Ures());
    }
};

QTEST_MAIN(TstFokonyvAblak)
#include "tst_fokonyvablak.moc"
