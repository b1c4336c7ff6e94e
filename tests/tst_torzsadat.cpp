/*
 * Qt Test suite for the kasszatip, kassza, ugyfel and fix master lists, their pickers, edit
 * dialogs and the helper functions behind them, run against a scratch database. initTestCase opens
 * the database once and sets the decimal comma; init then clears the recorded messages, grants
 * every right and reloads all eight tables with the same rows before each test function and each
 * data row, so no test depends on another. Windows are driven by real key and mouse events. A
 * modal dialog's loop blocks the call that opens it, so the callback that operates the dialog is
 * queued with Modalban before that call. Results are checked both on the widgets and directly in
 * the tables through SQL helpers.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/jogosultsag.h"
#include "app/foundation/akcio.h"
#include "app/foundation/konfig.h"
#include "app/foundation/nyomtato.h"
#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/torzsfix.h"
#include "app/masterdata/torzskassza.h"
#include "app/masterdata/torzskasszatip.h"
#include "app/masterdata/ugyfelvalaszt.h"
#include "app/masterdata/valasztok.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Connection name opened in initTestCase and closed by the same name in cleanupTestCase.
const QString Kapcsolat = QStringLiteral("tst_torzsadat");

// Shows and activates a window and fails unless it becomes active, so later key clicks and
// focusWidget() refer to it. QVERIFY returns only from this helper, so the calling test goes on
// after a failure here.
void Aktival(QWidget *w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Keys go to the control that has the focus, as a user's keys would.
void Billentyu(QWidget *ablak, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // With no focus widget the window itself gets the key.
    QTest::keyClick(ablak->focusWidget() ? ablak->focusWidget() : ablak, k, m);
}

// Types a string one character at a time into one widget, as separate key clicks.
void Gepel(QWidget *w, const QString &szoveg) {
    for (const QChar c : szoveg) {
        // ASCII characters go through toLatin1 as key codes, which also drives shortcuts and grid
        // keyboard search; anything else, such as "ö", arrives only as event text.
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else // accented letters have no key code of their own
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Acts on the current cell, so the row that is current is the one the grid activates.
void DuplaKattintas(QTableView *racs) {
    // As the window system delivers it: a click, then the double-click and its release.
    const QPoint p = racs->visualRect(racs->currentIndex()).center();
    QTest::mouseClick(racs->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(racs->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(racs->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// Reads display texts of one column in model row order, that is, in the order the grid shows after
// any sorting or filtering.
QStringList Oszlop(const QTableView *racs, int oszlop = 0) {
    QStringList l;
    for (int i = 0; i < racs->model()->rowCount(); ++i)
        l << racs->model()->index(i, oszlop).data().toString();
    return l;
}

// Name column of the grid's current row.
QString AktualisNev(const TTorzsLista *f) {
    return f->Racs()->model()->index(f->Racs()->currentIndex().row(), 0).data().toString();
}

// Runs one statement on the scratch database and fails with the statement text as the message.
void Futtat(const QString &sql) {
    QSqlQuery q(ScratchAdatbazis());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// Row count of a table; the -1 passed to SqlEgesz is what comes back if the query gives nothing.
int Darab(const QString &tabla) {
    return SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM ") + tabla, -1);
}

// A whole table as text, to show that a cancelled dialog wrote nothing.
QString Tartalom(const QString &tabla) {
    QSqlQuery q(ScratchAdatbazis());
    // Unlike Futtat, a failed query here is not reported; it just yields an empty string.
    q.exec(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" ORDER BY 1"));
    QStringList sorok;
    while (q.next()) {
        QStringList s;
        for (int i = 0; i < q.record().count(); ++i)
            s << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        sorok << s.join(QLatin1Char('|'));
    }
    return sorok.join(QLatin1Char('\n'));
}

// The list windows by the name of their table, opened on the key for maintenance.
std::unique_ptr<TTorzsLista> Lista(const QString &tabla, int kulcs = -1) {
    // The partner window is returned through the TTorzsLista base; the others go through
    // TTablaLista first.
    if (tabla == QLatin1String("ugyfel")) {
        auto f = std::make_unique<Tfrm_UgyfelValaszt>();
        f->Megnyit(kulcs);
        return f;
    }
    std::unique_ptr<TTablaLista> f;
    if (tabla == QLatin1String("kasszatip"))
        f = std::make_unique<Tfrm_TorzsKasszaTip>();
    else if (tabla == QLatin1String("kassza"))
        f = std::make_unique<Tfrm_TorzsKassza>();
    else
        f = std::make_unique<Tfrm_Torzsfix>();
    // Megnyit with the key positions the list on that row before the window is shown.
    f->Megnyit(kulcs);
    return f;
}

// The picker of a list: the key and, for the lists that give it, the name.
int Valaszto(const QString &tabla, int kulcs, bool valaszt, QString *nev = nullptr) {
    // Starts as "előző", so a test can see whether the picker overwrote the name or left it; the
    // kasszatip case also receives a multiplier that is discarded here.
    QString n = QStringLiteral("előző");
    int eredmeny = -1;
    if (tabla == QLatin1String("kasszatip")) {
        int szorzo = 0;
        eredmeny = KasszaTipKivalasztNevvel(kulcs, valaszt, n, szorzo);
    } else if (tabla == QLatin1String("kassza")) {
        eredmeny = KasszaKivalaszt(kulcs, valaszt, n);
    } else if (tabla == QLatin1String("ugyfel")) {
        eredmeny = UgyfelKivalasztNevvel(kulcs, valaszt, n);
    } else {
        // A fresh FixAdatok each time; after Esc the reported name is its default szoveg, which
        // the valaszto data expects to be empty.
        FixAdatok adat;
        eredmeny = FixKivalasztAdatokkal(kulcs, valaszt, adat);
        // For templates the reported name is the template's szoveg field.
        n = adat.szoveg;
    }
    if (nev)
        *nev = n;
    return eredmeny;
}
} // namespace

// Each test function with a matching _data slot runs once for each row that slot adds, with init()
// before every row.
class TstTorzsadat : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test: creates the environment and the database.
    void initTestCase();
    // Runs before every test function and every data row.
    void init();
    // Runs once after the last test and undoes the global settings initTestCase made.
    void cleanupTestCase();

    // Logic
    void keresoBetu_data();
    void keresoBetu();
    void szamErtelmez_data();
    void szamErtelmez();
    void egeszOsszeg_data();
    void egeszOsszeg();
    void hivatkozas_data();
    void hivatkozas();
    void elejeKeres_data();
    void elejeKeres();
    void ugyfelCim_data();
    void ugyfelCim();
    void irszVaros_data();
    void irszVaros();

    // Windows
    void valaszto_data();
    void valaszto();
    void kasszaTipNevvel_data();
    void kasszaTipNevvel();
    void fixAdatokkal();
    void karbantartas_data();
    void karbantartas();
    void uresLista_data();
    void uresLista();
    void megsem_data();
    void megsem();
    void ujKasszaTip_data();
    void ujKasszaTip();
    void kasszaSzerkeszt_data();
    void kasszaSzerkeszt();
    void ujFixValasztokkal();
    void torles_data();
    void torles();
    void magyarSorrend_data();
    void magyarSorrend();
    void gepelesKeres_data();
    void gepelesKeres();
    void ugyfelKereses_data();
    void ugyfelKereses();
    void ugyfelRendezes();
    void ugyfelSzinek();
    void irszKitoltes_data();
    void irszKitoltes();
    void levelGomb();
    void ablakHely();
    void kezdoTipus_data();
    void kezdoTipus();
    void kezdoUgyfel_data();
    void kezdoUgyfel();
    void egyetlenKassza();
    void kasszaEgyenleg();
    void ugyfelNelkul_data();
    void ugyfelNelkul();
    void listaJogok_data();
    void listaJogok();

private:
    // Ledger rows in key order: "szöveg|típus|ügyfél;..." (ügyfél 0: none, -: null).
    void Sorok(const QString &sorok);
    // Test environment owned by the suite, created in initTestCase and destroyed in
    // cleanupTestCase; it records shown messages in uzenetek and supplies answers from valaszok
    // and valasz.
    std::unique_ptr<TesztKornyezet> m_k;
};

// The data folder sits under the environment's root, and the opened database becomes the scratch
// database every helper here uses.
void TstTorzsadat::initTestCase() {
    m_k = std::make_unique<TesztKornyezet>();
    const QString mappa = m_k->Gyoker() + QStringLiteral("/adat");
    QString hiba;
    QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
    QSqlDatabase db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
    QVERIFY2(db.isOpen(), qPrintable(hiba));
    ScratchAdatbazisBeallit(db);
    // The decimal comma is what lets SzamErtelmez accept "1 234,5" and makes the balance column
    // show "1 200,50"; cleanupTestCase resets it with a null QChar.
    TizedesJelBeallit(QLatin1Char(','));
}

// Each test starts with no recorded messages, no queued answers and Yes as the answer to any
// further question.
void TstTorzsadat::init() {
    m_k->uzenetek.clear();
    m_k->valaszok.clear();
    m_k->valasz = true;
    // An empty handler removes the one levelGomb installs, so opening a target elsewhere is never
    // recorded.
    KulsoMegnyitKezeloBeallit({});
    // The lists change rows with the master data right; the administrator has it.
    Beall().jogok = Jogok{true, true, true, true};
    QStringList sql;
    // Every table is emptied first, so the key numbers the tests rely on are always the ones
    // inserted below.
    for (const char *t : {"kasszatip", "kassza", "ugyfel", "fix", "tallerkert", "csekk", "tartozik", "irsz"})
        sql << QStringLiteral("DELETE FROM ") + QLatin1String(t);
    // Names chosen for the Hungarian order: Á sorts with A, Cs after C, Ö after O.
    sql << QStringLiteral(
        "INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES "
        "(1, 'Élelmiszer', -1, 12632256), (2, 'Fizetés', 1, -16777211), (3, 'Ábra', 1, NULL), "
        "(4, 'Alma', -1, 255), (5, 'Öntözés', -1, 0), (6, 'Olaj', -1, 0), (7, 'Csoki', -1, 0), "
        "(8, 'Cukor', -1, 0), (9, 'Zab', -1, 0)");
    // Box 2 has an opening amount of 1500.5 with 2 decimals; the refused edits in kasszaSzerkeszt
    // must leave exactly these values.
    sql << QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES "
                          "(1, 'Tállérkert', 0, 0), (2, 'Bank', 1500.5, 2), (3, 'Ékszerdoboz', 0, 0)");
    // Partner 0 exists only as the "no partner" row the lists hide. Partner 2 owes -500, partner 3
    // has NULL debt and partner 4 has 250, which the colour, sort and NULL-to-0 tests use.
    sql << QStringLiteral(
        "INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat, telefon, emil, cim_irsz, cim_varos, cim_cim, "
        "tartozik) "
        "VALUES (0, 'Nincs ügyfél', NULL, NULL, NULL, NULL, NULL, NULL, 0), "
        "(1, 'Kovács Anna', NULL, '06-1-111', 'anna@pelda.hu', '1011', 'Budapest', 'Fő utca 1.', 0), "
        "(2, 'Árvíztűrő Kft.', 'Tükörfúró Péter', '06-30-222', 'info@arviz.hu', NULL, NULL, 'Fő utca 2.', "
        "-500), "
        "(3, 'Szabó Ödön', 'Ödön', '06-20-333', NULL, '6720', 'Szeged', NULL, NULL), "
        "(4, 'Zöld Ág Bt.', 'Anna néni', '111-222', 'zold@ag.hu', NULL, NULL, NULL, 250)");
    // Template 2 points to partner 99, which does not exist, for the missing-partner case in
    // fixAdatokkal.
    sql << QStringLiteral("INSERT INTO fix (fix, kasszatip, ugyfel, osszeg, szoveg) VALUES "
                          "(1, 1, 1, 12000, 'Lakbér'), (2, 2, 99, 1234567.4, 'Fizetés')");
    // Both ledger rows use type 1, box 2 and partner 1. This is where the reference counts come
    // from: type 1 has 2 rows plus template 1, giving 3; box 2 has 2; partner 1 has 2 rows plus
    // template 1 plus the csekk row, giving 4.
    sql << QStringLiteral("INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, kassza, ugyfel) VALUES "
                          "('2025-01-02', '202501', 1, -100, 2, 1), ('2025-01-03', '202501', 1, -200, 2, 1)");
    sql << QStringLiteral("INSERT INTO csekk (csekk, csekk_nev, ugyfel, kellgen) VALUES (1, 'Gáz', 1, 'I')");
    sql << QStringLiteral("INSERT INTO irsz (irsz, varos) VALUES ('1011', 'Budapest'), ('6720', 'Szeged')");
    QString hiba;
    // All deletes and inserts run in one transaction; a failure reports the error text.
    QVERIFY2(SqlTranzakcio(ScratchAdatbazis(), sql, &hiba), qPrintable(hiba));
}

// Undoes the settings in reverse: decimal sign, external open handler, then the scratch handle is
// dropped before the connection is closed by name.
void TstTorzsadat::cleanupTestCase() {
    TizedesJelBeallit(QChar());
    KulsoMegnyitKezeloBeallit({});
    ScratchAdatbazisBeallit(QSqlDatabase());
    AdatbazisBezar(Kapcsolat);
    m_k.reset();
}

// ---------------------------------------------------------------------------------------------
// Logic

void TstTorzsadat::keresoBetu_data() {
    // Rows: one letter comes back lowered; Hungarian accented letters count, while German ä,
    // punctuation, space, the empty text of a non-character key and two letters give none, written
    // as an empty expected string.
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<QString>("betu");
    QTest::newRow("kisbetű") << "a"
                             << "a";
    QTest::newRow("nagybetű") << "K"
                              << "k";
    QTest::newRow("számjegy") << "7"
                              << "7";
    QTest::newRow("É") << "É"
                       << "é";
    QTest::newRow("Ő") << "Ő"
                       << "ő";
    QTest::newRow("ű") << "ű"
                       << "ű";
    QTest::newRow("német ä nem") << "ä"
                                 << "";
    QTest::newRow("kötőjel nem") << "-"
                                 << "";
    QTest::newRow("szóköz nem") << " "
                                << "";
    QTest::newRow("üres (nyíl, F2)") << ""
                                     << "";
    QTest::newRow("két betű nem") << "ab"
                                  << "";
}

void TstTorzsadat::keresoBetu() {
    QFETCH(QString, szoveg);
    QFETCH(QString, betu);
    const QChar c = KeresoBetu(szoveg);
    // A null QChar means no search letter and is compared as an empty string.
    QCOMPARE(c.isNull() ? QString() : QString(c), betu);
}

// egesz asks for an integer field, jo says whether the text is accepted, ertek is the value on
// success.
void TstTorzsadat::szamErtelmez_data() {
    QTest::addColumn<QString>("szoveg");
    QTest::addColumn<bool>("egesz");
    QTest::addColumn<bool>("jo");
    QTest::addColumn<double>("ertek");
    QTest::newRow("tizedesvessző, ezres szóköz") << "1 234,5" << false << true << 1234.5;
    // With a decimal comma, a dot is only thousands grouping, so "1.500" is 1500 and "12.5" is
    // refused.
    QTest::newRow("pont ezres tagolás") << "1.500" << false << true << 1500.0;
    QTest::newRow("tizedespont nem") << "12.5" << false << false << 0.0;
    QTest::newRow("negatív") << "-300" << false << true << -300.0;
    QTest::newRow("előjel +") << "+2" << true << true << 2.0;
    QTest::newRow("betű") << "12a" << false << false << 0.0;
    QTest::newRow("pont és vessző") << "1.234,5" << false << true << 1234.5;
    QTest::newRow("két vessző") << "1,2,3" << false << false << 0.0;
    QTest::newRow("kitevő nem") << "1e5" << false << false << 0.0;
    QTest::newRow("egész mezőbe tört") << "2,5" << true << false << 0.0;
    // Eleven digits do not fit an int, so the integer field refuses it.
    QTest::newRow("egész túlcsordul") << "99999999999" << true << false << 0.0;
}

void TstTorzsadat::szamErtelmez() {
    QFETCH(QString, szoveg);
    QFETCH(bool, egesz);
    QFETCH(bool, jo);
    QFETCH(double, ertek);
    QVariant v;
    QString hiba;
    // On success the value must be an Int exactly when an integer field was asked; on failure the
    // error message must quote the trimmed input.
    QCOMPARE(SzamErtelmez(szoveg, egesz, &v, &hiba), jo);
    if (jo) {
        QCOMPARE(v.toDouble(), ertek);
        QCOMPARE(v.typeId() == QMetaType::Int, egesz);
    } else {
        QVERIFY(hiba.contains(szoveg.trimmed()));
    }
}

void TstTorzsadat::egeszOsszeg_data() {
    QTest::addColumn<double>("ertek");
    QTest::addColumn<QString>("szoveg");
    QTest::newRow("nulla") << 0.0 << "0";
    QTest::newRow("három jegy") << 999.0 << "999";
    QTest::newRow("fél felfelé") << 1234.5 << "1 235";
    QTest::newRow("negatív fél") << -1234.5 << "-1 235";
    QTest::newRow("millió") << 1234567.4 << "1 234 567";
    QTest::newRow("kis negatív nullára") << -0.4 << "0";
}

void TstTorzsadat::egeszOsszeg() {
    QFETCH(double, ertek);
    QFETCH(QString, szoveg);
    QCOMPARE(EgeszOsszeg(ertek), szoveg);
}

// The counts follow from the rows init inserts: type 1 has 2 ledger rows and 1 template, type 2
// only template 2, and partner 1 has ledger rows, a template and a csekk row.
void TstTorzsadat::hivatkozas_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("kulcs");
    QTest::addColumn<int>("darab");
    QTest::newRow("típus: 2 tétel + 1 fix") << "kasszatip" << 1 << 3;
    QTest::newRow("típus: csak fix") << "kasszatip" << 2 << 1;
    QTest::newRow("típus: nem használt") << "kasszatip" << 9 << 0;
    QTest::newRow("kassza: 2 tétel") << "kassza" << 2 << 2;
    QTest::newRow("kassza: üres") << "kassza" << 1 << 0;
    QTest::newRow("ügyfél: tétel, fix, csekk") << "ugyfel" << 1 << 4;
    QTest::newRow("ügyfél: nem használt") << "ugyfel" << 3 << 0;
}

void TstTorzsadat::hivatkozas() {
    QFETCH(QString, tabla);
    QFETCH(int, kulcs);
    QFETCH(int, darab);
    // Any table other than kasszatip or kassza is counted with UgyfelHivatkozas.
    const int n = tabla == QLatin1String("kasszatip") ? KasszaTipHivatkozas(kulcs)
                  : tabla == QLatin1String("kassza")  ? KasszaHivatkozas(kulcs)
                                                      : UgyfelHivatkozas(kulcs);
    QCOMPARE(n, darab);
    // A non-zero count gives the question that names the count; zero gives the plain delete
    // question.
    QCOMPARE(TorlesKerdes(n), darab ? QStringLiteral("%1 tétel hivatkozik rá. Valóban törlöd?").arg(darab)
                                    : QStringLiteral("Valóban töröljem a sort?"));
}

// The expected value is the row index of the first name starting with the prefix, ignoring case;
// -1 means no match.
void TstTorzsadat::elejeKeres_data() {
    QTest::addColumn<QString>("eleje");
    QTest::addColumn<int>("sor");
    // Rows in name order: Ábra, Alma, Cukor, Csoki, Élelmiszer, Fizetés, Olaj, Öntözés, Zab.
    QTest::newRow("üres: első sor") << "" << 0;
    // "a" matches Alma at index 1 but not Ábra, so the prefix compare treats Á as a letter of its
    // own even though the sort puts it with A.
    QTest::newRow("a nem Á") << "a" << 1;
    QTest::newRow("á kisbetűvel") << "á" << 0;
    QTest::newRow("ÉL nagybetűvel") << "ÉL" << 4;
    QTest::newRow("ön") << "ön" << 7;
    QTest::newRow("cs") << "cs" << 3;
    QTest::newRow("nincs ilyen") << "x" << -1;
    // A quote in the prefix only fails to match and causes no error.
    QTest::newRow("idézőjel") << "a'b" << -1;
}

void TstTorzsadat::elejeKeres() {
    QFETCH(QString, eleje);
    QFETCH(int, sor);
    // Opened on the name index, so the returned row numbers follow the name order in the comment
    // above.
    TkTabla t(ScratchAdatbazis());
    t.TablaNevBeallit(QStringLiteral("kasszatip"));
    t.IndexNevBeallit(QStringLiteral("idx_kasszatip_nev"));
    t.Open();
    QCOMPARE(ElejeKeres(t, QStringLiteral("kasszatip_nev"), eleje), sor);
}

// The address text joins postcode and city with a space, then adds the street after a comma;
// missing parts and their separators are left out, so a partner with none gives an empty text.
void TstTorzsadat::ugyfelCim_data() {
    QTest::addColumn<int>("kulcs");
    QTest::addColumn<QString>("cim");
    QTest::newRow("minden rész") << 1 << "1011 Budapest, Fő utca 1.";
    QTest::newRow("csak utca") << 2 << "Fő utca 2.";
    QTest::newRow("utca nélkül") << 3 << "6720 Szeged";
    QTest::newRow("semmi") << 4 << "";
}

void TstTorzsadat::ugyfelCim() {
    QFETCH(int, kulcs);
    QFETCH(QString, cim);
    TkLekerdezes q(ScratchAdatbazis());
    q.SQL = UgyfelListaSql();
    q.Open();
    // The key must exist in the list query; cimstr is its computed address column.
    QVERIFY(q.Locate(QStringLiteral("ugyfel"), kulcs));
    QCOMPARE(NullStr(q.FieldByName(QStringLiteral("cimstr"))), cim);
}

// An unknown or empty postcode gives an empty city, and a quoted injection attempt must not match
// any row.
void TstTorzsadat::irszVaros_data() {
    QTest::addColumn<QString>("irsz");
    QTest::addColumn<QString>("varos");
    QTest::newRow("ismert") << "6720"
                            << "Szeged";
    QTest::newRow("ismeretlen") << "9999"
                                << "";
    QTest::newRow("üres") << ""
                          << "";
    QTest::newRow("idézőjel nem tör SQL-t") << "1011' OR '1'='1"
                                            << "";
}

void TstTorzsadat::irszVaros() {
    QFETCH(QString, irsz);
    QFETCH(QString, varos);
    QCOMPARE(IrszVaros(irsz), varos);
}

// ---------------------------------------------------------------------------------------------
// Pickers

void TstTorzsadat::valaszto_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("kulcs");
    QTest::addColumn<QString>("mod"); // enter, esc, dupla, kereso
    QTest::addColumn<int>("eredmeny");
    QTest::addColumn<QString>("nev");

    QTest::newRow("típus Enter") << "kasszatip" << 2 << "enter" << 2 << "Fizetés";
    // For kasszatip and fix, Esc gives an empty name, while kassza and ugyfel leave the caller's
    // "előző" untouched.
    QTest::newRow("típus Esc") << "kasszatip" << 2 << "esc" << -1 << "";
    QTest::newRow("típus dupla kattintás") << "kasszatip" << 7 << "dupla" << 7 << "Csoki";
    // An unknown key falls back to the first row in name order, type 3.
    QTest::newRow("típus nem létező kulcs: első sor") << "kasszatip" << 42 << "enter" << 3 << "Ábra";
    // "cs" finds type 7 by name; for partners "Ödön" finds partner 3, whose name and contact both
    // contain it.
    QTest::newRow("típus keresőben Enter") << "kasszatip" << -1 << "kereso" << 7 << "Csoki";
    QTest::newRow("kassza Enter") << "kassza" << 3 << "enter" << 3 << "Ékszerdoboz";
    QTest::newRow("kassza Esc: név marad") << "kassza" << 3 << "esc" << -1 << "előző";
    QTest::newRow("kassza dupla kattintás") << "kassza" << 2 << "dupla" << 2 << "Bank";
    QTest::newRow("ügyfél Enter") << "ugyfel" << 2 << "enter" << 2 << "Árvíztűrő Kft.";
    QTest::newRow("ügyfél Esc") << "ugyfel" << 2 << "esc" << -1 << "előző";
    QTest::newRow("ügyfél dupla kattintás") << "ugyfel" << 3 << "dupla" << 3 << "Szabó Ödön";
    QTest::newRow("ügyfél keresőben Enter") << "ugyfel" << -1 << "kereso" << 3 << "Szabó Ödön";
    QTest::newRow("fix Enter") << "fix" << 2 << "enter" << 2 << "Fizetés";
    QTest::newRow("fix Esc") << "fix" << 2 << "esc" << -1 << "";
    QTest::newRow("fix dupla kattintás") << "fix" << 1 << "dupla" << 1 << "Lakbér";
}

void TstTorzsadat::valaszto() {
    QFETCH(QString, tabla);
    QFETCH(int, kulcs);
    QFETCH(QString, mod);
    QFETCH(int, eredmeny);
    QFETCH(QString, nev);
    // Queued before Valaszto opens the modal picker; it runs inside that dialog's loop.
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<TTorzsLista *>(d);
        QVERIFY(f);
        // In picking mode the accept command is shown; karbantartas checks the opposite in
        // maintenance mode.
        QVERIFY(f->Akcio(QStringLiteral("aElfogad"))->isVisible());
        if (mod == QLatin1String("enter")) {
            Billentyu(d, Qt::Key_Return);
        } else if (mod == QLatin1String("esc")) {
            Billentyu(d, Qt::Key_Escape);
        } else if (mod == QLatin1String("dupla")) {
            DuplaKattintas(f->Racs());
        } else {
            // Enter in the search box accepts the row the search found.
            f->Kereso()->setFocus();
            Gepel(f->Kereso(),
                  tabla == QLatin1String("ugyfel") ? QStringLiteral("Ödön") : QStringLiteral("cs"));
            QTest::keyClick(f->Kereso(), Qt::Key_Return);
        }
        // Every closing method must have closed the dialog before control returns to the picker
        // function.
        QVERIFY(!d->isVisible());
    });
    QString kapott;
    // true asks for picking mode.
    QCOMPARE(Valaszto(tabla, kulcs, true, &kapott), eredmeny);
    QCOMPARE(kapott, nev);
}

// szuro -1 keeps only the types with multiplier -1 (7 of them), 1 only the types with +1 (2 of
// them), and any other number keeps all 9; the multiplier of the chosen type is also returned.
void TstTorzsadat::kasszaTipNevvel_data() {
    QTest::addColumn<int>("kulcs");
    QTest::addColumn<int>("szuro");
    QTest::addColumn<bool>("elfogad");
    QTest::addColumn<int>("eredmeny");
    QTest::addColumn<QString>("nev");
    QTest::addColumn<int>("szorzo");
    QTest::addColumn<int>("sorok");
    QTest::newRow("bevétel") << 2 << 0 << true << 2 << "Fizetés" << 1 << 9;
    QTest::newRow("kiadás") << 4 << 0 << true << 4 << "Alma" << -1 << 9;
    // Esc clears the output: the name becomes empty and the multiplier 0, instead of keeping
    // "régi" and 99.
    QTest::newRow("Esc törli a kimenetet") << 4 << 0 << false << -1 << "" << 0 << 9;
    // A preselected income type is hidden by the expense filter: the first expense type is current.
    QTest::newRow("kiadás szűrő") << 2 << -1 << true << 4 << "Alma" << -1 << 7;
    QTest::newRow("bevétel szűrő") << -1 << 1 << true << 3 << "Ábra" << 1 << 2;
    QTest::newRow("más szám: nincs szűrő") << -1 << 5 << true << 3 << "Ábra" << 1 << 9;
}

void TstTorzsadat::kasszaTipNevvel() {
    QFETCH(int, kulcs);
    QFETCH(int, szuro);
    QFETCH(bool, elfogad);
    QFETCH(int, eredmeny);
    QFETCH(QString, nev);
    QFETCH(int, szorzo);
    QFETCH(int, sorok);
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<TTorzsLista *>(d);
        QCOMPARE(f->Adat()->RecordCount(), sorok);
        // The first status panel reads "count: position", where RecNo is zero-based, so the first
        // row shows as 1.
        QCOMPARE(f->StatuszPanel(0)->text(), QStringLiteral("%1: %2").arg(sorok).arg(f->Adat()->RecNo() + 1));
        Billentyu(d, elfogad ? Qt::Key_Return : Qt::Key_Escape);
    });
    // Sentinels that show whether the picker overwrote its outputs.
    QString n = QStringLiteral("régi");
    int sz = 99;
    QCOMPARE(KasszaTipKivalasztNevvel(kulcs, true, n, sz, szuro), eredmeny);
    QCOMPARE(n, nev);
    QCOMPARE(sz, szorzo);
}

void TstTorzsadat::fixAdatokkal() {
    // A template whose partner is gone hands back the key with an empty name.
    Modalban([](QDialog *d) { Billentyu(d, Qt::Key_Return); });
    FixAdatok a;
    // The missing partner 99 still comes back as a key, but with an empty name; the amount keeps
    // its fraction.
    QCOMPARE(FixKivalasztAdatokkal(2, true, a), 2);
    QCOMPARE(a.kasszatip, 2);
    QCOMPARE(a.kasszatipNev, QStringLiteral("Fizetés"));
    QCOMPARE(a.ugyfel, 99);
    QCOMPARE(a.ugyfelNev, QString());
    QCOMPARE(a.osszeg, 1234567.4);
    QCOMPARE(a.szoveg, QStringLiteral("Fizetés"));

    // Esc leaves the caller's values alone.
    Modalban([](QDialog *d) { Billentyu(d, Qt::Key_Escape); });
    FixAdatok b;
    b.szoveg = QStringLiteral("marad");
    b.kasszatip = 7;
    // Esc returns -1 and leaves every field of the caller's struct as it was.
    QCOMPARE(FixKivalasztAdatokkal(1, true, b), -1);
    QCOMPARE(b.szoveg, QStringLiteral("marad"));
    QCOMPARE(b.kasszatip, 7);
}

// The object name of the edit dialog each maintenance list opens.
void TstTorzsadat::karbantartas_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("szerkeszto");
    QTest::newRow("típus") << "kasszatip"
                           << "frm_TorzsKasszaTip_Szerkeszt";
    QTest::newRow("kassza") << "kassza"
                            << "frm_TorzsKassza_Szerkeszt";
    QTest::newRow("ügyfél") << "ugyfel"
                            << "frm_TorzsUgyfel";
    QTest::newRow("fix") << "fix"
                         << "frm_Torzsfix_Szerkeszt";
}

// With valaszt false the list is opened for maintenance: there is no accept command, Enter does
// not close, a double-click edits instead of choosing, and Esc closes with -1.
void TstTorzsadat::karbantartas() {
    QFETCH(QString, tabla);
    QFETCH(QString, szerkeszto);
    QString megnyilt;
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<TTorzsLista *>(d);
        QAction *elfogad = f->Akcio(QStringLiteral("aElfogad"));
        QVERIFY(!elfogad->isVisible());
        QVERIFY(!elfogad->isEnabled());
        const QList<QToolBar *> eszkoztarak = d->findChildren<QToolBar *>();
        QCOMPARE(eszkoztarak.size(), 1);
        // widgetForAction gives null when the action is not on the toolbar, so either no button or
        // a hidden one passes.
        QWidget *gomb = eszkoztarak.first()->widgetForAction(elfogad);
        QVERIFY(!gomb || !gomb->isVisible());
        // Enter in the grid does not close the window.
        f->Racs()->setFocus();
        QTest::keyClick(f->Racs(), Qt::Key_Return);
        QVERIFY(d->isVisible());
        // A double-click opens the edit dialog.
        Modalban([&](QDialog *sz) {
            megnyilt = sz->objectName();
            Billentyu(sz, Qt::Key_Escape);
        });
        DuplaKattintas(f->Racs());
        QVERIFY(d->isVisible());
        Billentyu(d, Qt::Key_Escape);
    });
    QString nev;
    QCOMPARE(Valaszto(tabla, 1, false, &nev), -1);
    QCOMPARE(megnyilt, szerkeszto);
}

// For ugyfel only partner 0 remains, and the list must still show it as empty.
void TstTorzsadat::uresLista_data() {
    QTest::addColumn<QString>("tabla");
    QTest::newRow("típus") << "kasszatip";
    QTest::newRow("kassza") << "kassza";
    QTest::newRow("ügyfél (a 0. ügyfél nem látszik)") << "ugyfel";
    QTest::newRow("fix") << "fix";
}

void TstTorzsadat::uresLista() {
    QFETCH(QString, tabla);
    // Deletes every row except key 0; only ugyfel has such a row, so the other tables are emptied.
    Futtat(QStringLiteral("DELETE FROM %1 WHERE %1 <> 0").arg(tabla));
    Modalban([](QDialog *d) {
        auto *f = qobject_cast<TTorzsLista *>(d);
        // An empty list shows "0: 0" in the status panel.
        QCOMPARE(f->StatuszPanel(0)->text(), QStringLiteral("0: 0"));
        Billentyu(d, Qt::Key_Return);
        QVERIFY(!d->isVisible());
    });
    QString nev;
    // Enter on an empty list returns -1.
    QCOMPARE(Valaszto(tabla, -1, true, &nev), -1);
}

// ---------------------------------------------------------------------------------------------
// Edit dialogs

void TstTorzsadat::megsem_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("akcio");
    QTest::addColumn<bool>("gombbal"); // "Mégsem" instead of Esc
    for (const char *t : {"kasszatip", "kassza", "ugyfel", "fix"}) {
        QTest::addRow("%s új, Esc", t) << t << "aUj" << false;
        QTest::addRow("%s szerkeszt, Mégsem", t) << t << "aSzerkeszt" << true;
    }
}

void TstTorzsadat::megsem() {
    QFETCH(QString, tabla);
    QFETCH(QString, akcio);
    QFETCH(bool, gombbal);
    // Opened on key 1, so the edit command has a current row to work on.
    auto f = Lista(tabla, 1);
    const QString elotte = Tartalom(tabla);
    Aktival(f.get());
    // The current row before the dialog; cancelling must not move it.
    const int sor = f->Adat()->RecNo();
    bool volt = false;
    // volt shows that the command opened a dialog at all, so an unchanged table cannot pass just
    // because nothing happened.
    Modalban([&](QDialog *d) {
        volt = true;
        // Whatever is typed into the first editor is dropped.
        for (QLineEdit *e : d->findChildren<QLineEdit *>())
            if (!e->isReadOnly())
                e->setText(QStringLiteral("12"));
        if (gombbal)
            QTest::mouseClick(qobject_cast<TTorzsSzerkeszto *>(d)->MegsemGomb(), Qt::LeftButton);
        else
            Billentyu(d, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    });
    f->Akcio(akcio)->trigger();
    QVERIFY(volt);
    // After the cancel the table, the current row and, for table-backed lists, the browse state
    // are all as before, so no insert or edit is left pending.
    QCOMPARE(Tartalom(tabla), elotte);
    QCOMPARE(f->Adat()->RecNo(), sor);
    if (auto *t = qobject_cast<TTablaLista *>(f.get()))
        QCOMPARE(t->Tabla()->State(), TkTabla::Allapot::Bongesz);
}

// Position expected in the name order of the 10 types after the insert: "Bolt" goes right after
// Alma at index 2, "Ételfutár" right after Élelmiszer at index 5.
void TstTorzsadat::ujKasszaTip_data() {
    QTest::addColumn<QString>("nev");
    QTest::addColumn<QString>("valasztas"); // "": untouched, "eger": a click on "Kiadás", else arrow keys
    QTest::addColumn<int>("szorzo");        // 0: refused, nothing saved
    QTest::addColumn<int>("sor");           // its place in the name order
    QTest::newRow("érintetlen szorzó: elutasítva") << "Ételfutár" << "" << 0 << -1;
    QTest::newRow("kiadás egérrel") << "Bolt" << "eger" << -1 << 2;
    QTest::newRow("nyíl le: bevétel") << "Ételfutár" << "le" << 1 << 5;
    QTest::newRow("nyíl le, majd fel: kiadás") << "Bolt" << "lefel" << -1 << 2;
}

// The new type must have a direction; with none chosen OK is refused with IranyKotelezo and the
// dialog stays open until Mégsem.
void TstTorzsadat::ujKasszaTip() {
    QFETCH(QString, nev);
    QFETCH(QString, valasztas);
    QFETCH(int, szorzo);
    QFETCH(int, sor);
    m_k->uzenetek.clear();
    Tfrm_TorzsKasszaTip f;
    f.Megnyit(-1);
    Aktival(&f);
    Modalban([&](QDialog *d) {
        auto *sz = qobject_cast<Tfrm_TorzsKasszaTip_Szerkeszt *>(d);
        QVERIFY(sz);
        QCOMPARE(d->windowTitle(), QStringLiteral("Kassza típus szerkesztés"));
        // Focus starts on the name field, and neither radio button is checked.
        QCOMPARE(d->focusWidget(), sz->NevMezo());
        // No direction until one is chosen.
        QVERIFY(!sz->BevetelGomb()->isChecked());
        QVERIFY(!sz->KiadasGomb()->isChecked());
        // A new type's colour starts as AblakHatterSzin and is saved with that value.
        QCOMPARE(sz->Szin(), AblakHatterSzin);
        Gepel(sz->NevMezo(), nev);
        // Enter moves on instead of pressing OK.
        Billentyu(d, Qt::Key_Return);
        QVERIFY(d->isVisible());
        // Clicks at x=6, halfway down the button.
        if (valasztas == QLatin1String("eger")) { // on the round indicator
            QTest::mouseClick(sz->KiadasGomb(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(6, sz->KiadasGomb()->height() / 2));
        } else if (!valasztas.isEmpty()) {
            // Down from Kiadás moves focus to Bevétel and checks it, as arrow keys do in a radio
            // group; Up then goes back to Kiadás, so the multiplier is -1 again.
            sz->KiadasGomb()->setFocus();
            QTest::keyClick(sz->KiadasGomb(), Qt::Key_Down);
            QVERIFY(sz->BevetelGomb()->isChecked());
            QCOMPARE(d->focusWidget(), sz->BevetelGomb());
            if (valasztas == QLatin1String("lefel"))
                QTest::keyClick(sz->BevetelGomb(), Qt::Key_Up);
        }
        QTest::mouseClick(sz->OkGomb(), Qt::LeftButton);
        if (szorzo == 0) {
            QVERIFY(d->isVisible());
            QCOMPARE(m_k->uzenetek.size(), 1);
            QCOMPARE(m_k->uzenetek.first().szoveg, Tfrm_TorzsKasszaTip_Szerkeszt::IranyKotelezo);
            QTest::mouseClick(sz->MegsemGomb(), Qt::LeftButton);
        }
        QVERIFY(!d->isVisible());
    });
    f.Racs()->setFocus();
    // Insert in the grid triggers the aUj command, which UtolsoMuvelet reports as "form.action".
    QTest::keyClick(f.Racs(), Qt::Key_Insert);
    QCOMPARE(UtolsoMuvelet(), QStringLiteral("frm_TorzsKasszaTip.aUj"));
    // arg() fills the lowest-numbered placeholder, so the single %2 is replaced below.
    const QString sql = QStringLiteral("SELECT %2 FROM kasszatip WHERE kasszatip_nev=") + SqlSzovegErtek(nev);
    if (szorzo == 0) {
        // A refused save leaves no row with that name.
        QCOMPARE(SqlEgesz(sql.arg(QStringLiteral("COUNT(*)")), -1), 0);
        return;
    }
    QCOMPARE(Oszlop(f.Racs()).value(sor), nev);
    QCOMPARE(AktualisNev(&f), nev);
    // The new row becomes current, and the list now counts 10 rows.
    QCOMPARE(f.StatuszPanel(0)->text(), QStringLiteral("10: %1").arg(sor + 1));
    QCOMPARE(SqlEgesz(sql.arg(QStringLiteral("szorzo")), 0), szorzo);
    QCOMPARE(SqlEgesz(sql.arg(QStringLiteral("szin")), 0), AblakHatterSzin);
    SqlVegrehajt(QStringLiteral("DELETE FROM kasszatip WHERE kasszatip_nev=") + SqlSzovegErtek(nev));
}

// kulcs -1 opens a new box. Stored values are checked after the save or refusal: a cleared opening
// amount is stored as 0, and a refused edit keeps box 2's 1500.5 and 2.
void TstTorzsadat::kasszaSzerkeszt_data() {
    QTest::addColumn<int>("kulcs"); // -1: new box
    QTest::addColumn<QString>("nev");
    QTest::addColumn<QString>("nyito");
    QTest::addColumn<QString>("tizedes");
    QTest::addColumn<QString>("uzenet"); // empty: saved
    QTest::addColumn<double>("nyitoTarolt");
    QTest::addColumn<int>("tizedesTarolt");
    QTest::newRow("új, csak név") << -1 << "Zseb"
                                  << ""
                                  << ""
                                  << "" << 0.0 << 0;
    QTest::newRow("nyitó törölve: 0") << 2 << "Bank"
                                      << ""
                                      << "2"
                                      << "" << 0.0 << 2;
    QTest::newRow("tizedesvesszővel") << 2 << "Bank"
                                      << "1 234,5"
                                      << "1"
                                      << "" << 1234.5 << 1;
    QTest::newRow("üres név") << 2 << "  "
                              << "1"
                              << "0"
                              << "Név megadása kötelező." << 1500.5 << 2;
    QTest::newRow("nem szám")
        << 2 << "Bank"
        << "sok"
        << "0"
        << "Hiányos, vagy hibás adatmegadás\r\n\u201Esok\u201D nem érvényes szám. Tizedesjel: \u201E,\u201D, "
           "ezres tagolás: szóköz vagy pont."
        << 1500.5 << 2;
    QTest::newRow("tört tizedesjegy") << 2 << "Bank"
                                      << "1"
                                      << "1,5"
                                      << "Hiányos, vagy hibás adatmegadás\r\n\u201E1,5\u201D: csak egész "
                                         "szám adható meg, tizedesjegy nélkül."
                                      << 1500.5 << 2;
}

void TstTorzsadat::kasszaSzerkeszt() {
    QFETCH(int, kulcs);
    QFETCH(QString, nev);
    QFETCH(QString, nyito);
    QFETCH(QString, tizedes);
    QFETCH(QString, uzenet);
    QFETCH(double, nyitoTarolt);
    QFETCH(int, tizedesTarolt);
    Tfrm_TorzsKassza f;
    f.Megnyit(kulcs);
    Aktival(&f);
    Modalban([&](QDialog *d) {
        auto *sz = qobject_cast<Tfrm_TorzsKassza_Szerkeszt *>(d);
        QVERIFY(sz);
        sz->NevMezo()->setText(nev);
        // A new box leaves empty fields untouched, so their defaults are tested; an existing box
        // always gets the text, even an empty one.
        if (kulcs != -1 || !nyito.isEmpty())
            sz->NyitoMezo()->setText(nyito);
        if (kulcs != -1 || !tizedes.isEmpty())
            sz->TizedesMezo()->setText(tizedes);
        sz->SzamlaszamMezo()->setText(QStringLiteral("HU42 1177 3016"));
        QTest::mouseClick(sz->OkGomb(), Qt::LeftButton);
        // A refused input keeps the dialog open.
        QCOMPARE(d->isVisible(), !uzenet.isEmpty());
    });
    f.Akcio(kulcs == -1 ? QStringLiteral("aUj") : QStringLiteral("aSzerkeszt"))->trigger();
    // The first recorded message, or an empty string when none was shown.
    QCOMPARE(m_k->uzenetek.isEmpty() ? QString() : m_k->uzenetek.first().szoveg, uzenet);
    // A new box is found by the name typed.
    const int k = kulcs == -1
                      ? SqlEgesz(QStringLiteral("SELECT kassza FROM kassza WHERE kassza_nev='Zseb'"), -1)
                      : kulcs;
    QVERIFY(k > 0);
    const QString sql = QStringLiteral("SELECT %1 FROM kassza WHERE kassza=") + SqlEgeszErtek(k);
    QCOMPARE(SqlSzam(sql.arg(QStringLiteral("nyito")), -1), nyitoTarolt);
    QCOMPARE(SqlEgesz(sql.arg(QStringLiteral("tizedesjegy")), -1), tizedesTarolt);
    // Neither column may be left NULL, whichever path was taken.
    QCOMPARE(SqlEgesz(sql.arg(QStringLiteral("nyito IS NULL OR tizedesjegy IS NULL")), -1), 0);
    // The bank account the box's statements are imported from.
    if (uzenet.isEmpty())
        QCOMPARE(SqlEgesz(sql.arg(QStringLiteral("szamlaszam = 'HU42 1177 3016'")), -1), 1);
}

void TstTorzsadat::ujFixValasztokkal() {
    // A new template: the type and the partner come from their pickers, opened from the dialog.
    Tfrm_Torzsfix f;
    f.Megnyit(-1);
    Aktival(&f);
    QString tipusLista, ugyfelLista;
    Modalban([&](QDialog *d) {
        auto *sz = qobject_cast<Tfrm_Torzsfix_Szerkeszt *>(d);
        QVERIFY(sz);
        // The type combo starts with nothing chosen and lists types in key order, not name order.
        QCOMPARE(sz->TipusLista()->currentIndex(), -1);
        QCOMPARE(sz->TipusLista()->itemText(0), QStringLiteral("Élelmiszer")); // key order
        Modalban([&](QDialog *valaszto) {
            auto *l = qobject_cast<TTorzsLista *>(valaszto);
            // A letter typed into the picker's grid finds type 5 by name.
            Gepel(l->Racs(), QStringLiteral("ö")); // Öntözés
            Billentyu(valaszto, Qt::Key_Return);
        });
        QTest::mouseClick(sz->TipusGomb(), Qt::LeftButton);
        tipusLista = sz->TipusLista()->currentText();
        Modalban([&](QDialog *valaszto) {
            auto *l = qobject_cast<TTorzsLista *>(valaszto);
            // Setting the search text finds partner 4, whose name contains it.
            l->Kereso()->setText(QStringLiteral("zöld"));
            Billentyu(valaszto, Qt::Key_Return);
        });
        QTest::mouseClick(sz->UgyfelGomb(), Qt::LeftButton);
        ugyfelLista = sz->UgyfelLista()->currentText();
        sz->OsszegMezo()->setText(QStringLiteral("-4500"));
        sz->SzovegMezo()->setFocus();
        Gepel(sz->SzovegMezo(), QStringLiteral("Víz"));
        QTest::keyClick(sz->SzovegMezo(), Qt::Key_Return); // a new line, not the next control
        Gepel(sz->SzovegMezo(), QStringLiteral("díj"));
        QCOMPARE(d->focusWidget(), sz->SzovegMezo());
        QTest::mouseClick(sz->OkGomb(), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    f.Akcio(QStringLiteral("aUj"))->trigger();
    QCOMPARE(tipusLista, QStringLiteral("Öntözés"));
    QCOMPARE(ugyfelLista, QStringLiteral("Zöld Ág Bt."));
    QCOMPARE(f.Adat()->RecordCount(), 3);
    QCOMPARE(Oszlop(f.Racs(), 0).value(2), QStringLiteral("Öntözés"));
    QCOMPARE(Oszlop(f.Racs(), 1).value(2), QStringLiteral("Zöld Ág Bt."));
    // The grid shows amounts grouped with a space.
    QCOMPARE(Oszlop(f.Racs(), 2).value(2), QStringLiteral("-4 500"));
    // The amount is stored as a real value, so SQLite's concatenation shows it as "-4500.0", and
    // the line break typed with Enter is kept in szoveg.
    QCOMPARE(SqlSzoveg(QStringLiteral(
                           "SELECT kasszatip || '|' || ugyfel || '|' || osszeg || '|' || szoveg FROM fix "
                           "WHERE fix=3"),
                       QString()),
             QStringLiteral("5|4|-4500.0|Víz\ndíj"));

    // Saved without choosing anything, the template hands back zeros and empty texts.
    Modalban(
        [](QDialog *d) { QTest::mouseClick(qobject_cast<TTorzsSzerkeszto *>(d)->OkGomb(), Qt::LeftButton); });
    // Saving without touching anything stores NULL in every field of the new template 4.
    f.Akcio(QStringLiteral("aUj"))->trigger();
    QCOMPARE(Darab(QStringLiteral("fix")), 4);
    QCOMPARE(SqlEgesz(QStringLiteral(
                          "SELECT COUNT(*) FROM fix WHERE fix=4 AND kasszatip IS NULL AND ugyfel IS NULL "
                          "AND osszeg IS NULL AND szoveg IS NULL"),
                      0),
             1);
    Modalban([](QDialog *d) { Billentyu(d, Qt::Key_Return); });
    // "x" shows that the picker overwrites szoveg with an empty string for a NULL text, and NULL
    // keys and amount come back as zeros.
    FixAdatok a;
    a.szoveg = QStringLiteral("x");
    QCOMPARE(FixKivalasztAdatokkal(4, true, a), 4);
    QCOMPARE(a.kasszatip, 0);
    QCOMPARE(a.ugyfel, 0);
    QCOMPARE(a.osszeg, 0.0);
    QCOMPARE(a.szoveg, QString());
    QCOMPARE(a.kasszatipNev, QString());
}

// ---------------------------------------------------------------------------------------------
// Deleting

void TstTorzsadat::torles_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("kulcs");
    QTest::addColumn<bool>("valasz");
    QTest::addColumn<QString>("kerdes");
    QTest::addColumn<bool>("marad");
    QTest::newRow("használt típus, Nem")
        << "kasszatip" << 1 << false << "3 tétel hivatkozik rá. Valóban törlöd?" << true;
    QTest::newRow("használt típus, Igen")
        << "kasszatip" << 1 << true << "3 tétel hivatkozik rá. Valóban törlöd?" << false;
    QTest::newRow("szabad típus, Igen") << "kasszatip" << 9 << true << "Valóban töröljem a sort?" << false;
    QTest::newRow("használt kassza, Nem")
        << "kassza" << 2 << false << "2 tétel hivatkozik rá. Valóban törlöd?" << true;
    QTest::newRow("szabad kassza, Nem") << "kassza" << 3 << false << "Valóban töröljem a sort?" << true;
    QTest::newRow("használt ügyfél, Nem")
        << "ugyfel" << 1 << false << "4 tétel hivatkozik rá. Valóban törlöd?" << true;
    QTest::newRow("szabad ügyfél, Igen") << "ugyfel" << 3 << true << "Valóban töröljem a sort?" << false;
    QTest::newRow("fix, Igen") << "fix" << 1 << true << "Valóban töröljem a sort?" << false;
}

void TstTorzsadat::torles() {
    QFETCH(QString, tabla);
    QFETCH(int, kulcs);
    QFETCH(bool, valasz);
    QFETCH(QString, kerdes);
    QFETCH(bool, marad);
    // Opened on the row to delete, which must be current.
    auto f = Lista(tabla, kulcs);
    Aktival(f.get());
    QCOMPARE(f->AktualisKulcs(), kulcs);
    const int sorok = f->Adat()->RecordCount();
    // One queued answer for the one question expected.
    m_k->valaszok = {valasz};
    f->Racs()->setFocus();
    // Ctrl+Delete in the grid deletes after a confirmation titled "Megerősítés"; exactly one
    // question is expected.
    QTest::keyClick(f->Racs(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_k->uzenetek.size(), 1);
    QCOMPARE(m_k->uzenetek.first().szoveg, kerdes);
    QCOMPARE(m_k->uzenetek.first().cim, QStringLiteral("Megerősítés"));
    QCOMPARE(m_k->uzenetek.first().tipus, UzenetTipus::Kerdes);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %1=%2").arg(tabla).arg(kulcs);
    QCOMPARE(SqlEgesz(sql, -1), marad ? 1 : 0);
    // The list count drops by one only when the row is gone, and the status panel agrees with
    // RekordPozicio.
    QCOMPARE(f->Adat()->RecordCount(), marad ? sorok : sorok - 1);
    QCOMPARE(f->StatuszPanel(0)->text(), RekordPozicio(*f->Adat()));
}

// ---------------------------------------------------------------------------------------------
// The grids

void TstTorzsadat::magyarSorrend_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QStringList>("nevek");
    QTest::newRow("típusok") << "kasszatip"
                             << QStringList{"Ábra",    "Alma", "Cukor",   "Csoki", "Élelmiszer",
                                            "Fizetés", "Olaj", "Öntözés", "Zab"};
    QTest::newRow("kasszák") << "kassza" << QStringList{"Bank", "Ékszerdoboz", "Tállérkert"};
    QTest::newRow("ügyfelek") << "ugyfel"
                              << QStringList{"Árvíztűrő Kft.", "Kovács Anna", "Szabó Ödön", "Zöld Ág Bt."};
}

void TstTorzsadat::magyarSorrend() {
    QFETCH(QString, tabla);
    QFETCH(QStringList, nevek);
    auto f = Lista(tabla);
    QCOMPARE(Oszlop(f->Racs()), nevek);
    // The name column is marked as the sort column.
    QCOMPARE(f->Modell()->kiemeltOszlop, 0);
}

// Lists opened on key 2: type Fizetés, box Bank, partner 2. kereso is the search box text and
// aktualis the current row afterwards.
void TstTorzsadat::gepelesKeres_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("gepelt");
    QTest::addColumn<QString>("kereso");
    QTest::addColumn<QString>("aktualis");
    QTest::newRow("É nagybetű") << "kasszatip"
                                << "É"
                                << "é"
                                << "Élelmiszer";
    QTest::newRow("tovább gépelve") << "kasszatip"
                                    << "Cs"
                                    << "cs"
                                    << "Csoki";
    // With no match the current row stays where it was.
    QTest::newRow("nincs találat: marad") << "kasszatip"
                                          << "x"
                                          << "x"
                                          << "Fizetés";
    QTest::newRow("kassza") << "kassza"
                            << "t"
                            << "t"
                            << "Tállérkert";
    // For partners, typing also filters the list.
    QTest::newRow("ügyfél szűr is") << "ugyfel"
                                    << "Sz"
                                    << "sz"
                                    << "Szabó Ödön";
}

void TstTorzsadat::gepelesKeres() {
    QFETCH(QString, tabla);
    QFETCH(QString, gepelt);
    QFETCH(QString, kereso);
    QFETCH(QString, aktualis);
    auto f = Lista(tabla, 2);
    Aktival(f.get());
    f->Racs()->setFocus();
    // The first key jumps into the search box lowered, the rest is typed there.
    Gepel(f->Racs(), gepelt.left(1));
    QCOMPARE(QApplication::focusWidget(), f->Kereso());
    Gepel(f->Kereso(), gepelt.mid(1));
    QCOMPARE(f->Kereso()->text(), kereso);
    QCOMPARE(AktualisNev(f.get()), aktualis);
    QCOMPARE(f->StatuszPanel(0)->text(), RekordPozicio(*f->Adat()));
    // Down goes back to the grid.
    QTest::keyClick(f->Kereso(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f->Racs());
}

// Every space-separated word must match at least one of name, contact, phone or e-mail, ignoring
// case and accented capitals; partner 0 never shows, and a quote only fails to match.
void TstTorzsadat::ugyfelKereses_data() {
    QTest::addColumn<QString>("keresett");
    QTest::addColumn<QStringList>("nevek");
    QTest::newRow("névben és kapcsolatban") << "anna" << QStringList{"Kovács Anna", "Zöld Ág Bt."};
    QTest::newRow("ékezetes nagybetűvel") << "ÁRVÍZ" << QStringList{"Árvíztűrő Kft."};
    QTest::newRow("ékezetes kisbetűvel kapcsolatban") << "tükörfúró" << QStringList{"Árvíztűrő Kft."};
    QTest::newRow("telefon") << "333" << QStringList{"Szabó Ödön"};
    QTest::newRow("e-mail") << "PELDA.HU" << QStringList{"Kovács Anna"};
    // Both partner 1 (phone) and partner 4 (phone and contact) contain both words; with "06" only
    // partner 1 keeps matching, since partner 4's phone has no "06".
    QTest::newRow("két szó: mindkettő kell") << "anna 111" << QStringList{"Kovács Anna", "Zöld Ág Bt."};
    QTest::newRow("két szó, egy találat") << "anna 06" << QStringList{"Kovács Anna"};
    QTest::newRow("a 0. ügyfél sosem") << "nincs" << QStringList{};
    QTest::newRow("idézőjel") << "o'b" << QStringList{};
    QTest::newRow("üres: mind") << ""
                                << QStringList{"Árvíztűrő Kft.", "Kovács Anna", "Szabó Ödön", "Zöld Ág Bt."};
}

void TstTorzsadat::ugyfelKereses() {
    QFETCH(QString, keresett);
    QFETCH(QStringList, nevek);
    Tfrm_UgyfelValaszt f;
    f.Megnyit(-1);
    // A different text first, so the next setText always changes the text and emits textChanged,
    // even when the wanted text is empty.
    f.Kereso()->setText(QStringLiteral("x"));
    f.Kereso()->setText(keresett);
    QCOMPARE(Oszlop(f.Racs()), nevek);
    // An empty result leaves no current key.
    QCOMPARE(f.AktualisKulcs() == -1, nevek.isEmpty());
}

// Clicks 5 pixels into a header section to sort by that column.
void TstTorzsadat::ugyfelRendezes() {
    Tfrm_UgyfelValaszt f;
    f.Megnyit(4);
    Aktival(&f);
    QCOMPARE(f.AktualisKulcs(), 4);
    // "Telefon": ordered by phone, the column marked, the partner stays current, typing finds phones.
    QTest::mouseClick(f.Racs()->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(f.Racs()->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    // Phones sort as text, and the current partner stays 4 after the sort.
    QCOMPARE(Oszlop(f.Racs(), 2), (QStringList{"06-1-111", "06-20-333", "06-30-222", "111-222"}));
    QCOMPARE(f.Modell()->kiemeltOszlop, 2);
    QCOMPARE(f.AktualisKulcs(), 4);
    // After the header click focus is in the search box, and the search now goes by phone: "06-2"
    // makes partner 3 current.
    QCOMPARE(QApplication::focusWidget(), f.Kereso());
    f.Kereso()->setText(QStringLiteral("06-2"));
    QCOMPARE(f.AktualisKulcs(), 3);
    // "Cím" orders by the address text.
    f.Kereso()->clear();
    QTest::mouseClick(f.Racs()->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(f.Racs()->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    // An empty address sorts first.
    QCOMPARE(Oszlop(f.Racs(), 4),
             (QStringList{"", "1011 Budapest, Fő utca 1.", "6720 Szeged", "Fő utca 2."}));
    QCOMPARE(f.Modell()->kiemeltOszlop, 4);
    // "Tartozás" orders by number, not by text.
    QTest::mouseClick(f.Racs()->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(f.Racs()->horizontalHeader()->sectionViewportPosition(5) + 5, 5));
    // Reads the names, as the debts are checked by which partner ends up first and last.
    const QStringList tartozasSzerint = Oszlop(f.Racs(), 0);
    QCOMPARE(tartozasSzerint.first(), QStringLiteral("Árvíztűrő Kft.")); // -500
    QCOMPARE(tartozasSzerint.last(), QStringLiteral("Zöld Ág Bt."));     // 250
}

// A partner with negative debt has its name cell in KiemeloSzin and every other cell in a pale
// red; a partner with positive debt has no background at all.
void TstTorzsadat::ugyfelSzinek() {
    Tfrm_UgyfelValaszt f;
    f.Megnyit(-1);
    // Opening turned the missing debt into 0.
    QCOMPARE(SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE tartozik IS NULL"), -1), 0);
    const QStringList nevek = Oszlop(f.Racs());
    const int tartozo = nevek.indexOf(QStringLiteral("Árvíztűrő Kft."));
    const int rendes = nevek.indexOf(QStringLiteral("Zöld Ág Bt."));
    const QColor halvanyPiros(0xFF, 0xEC, 0xEC);
    QAbstractItemModel *m = f.Racs()->model();
    QCOMPARE(m->index(tartozo, 0).data(Qt::BackgroundRole).value<QColor>(), SzinbolQColor(KiemeloSzin));
    for (int o = 1; o < m->columnCount(); ++o)
        QCOMPARE(m->index(tartozo, o).data(Qt::BackgroundRole).value<QColor>(), halvanyPiros);
    QVERIFY(!m->index(rendes, 3).data(Qt::BackgroundRole).isValid());
    // The debt column shows the number without a fraction.
    QCOMPARE(m->index(tartozo, 5).data().toString(), QStringLiteral("-500"));
}

// Leaving a known postcode fills an empty city; a city already typed is kept, and an unknown
// postcode leaves it empty.
void TstTorzsadat::irszKitoltes_data() {
    QTest::addColumn<QString>("irsz");
    QTest::addColumn<QString>("varos");
    QTest::addColumn<QString>("lett");
    QTest::newRow("ismert, üres város") << "6720"
                                        << ""
                                        << "Szeged";
    QTest::newRow("beírt város marad") << "6720"
                                       << "Algyő"
                                       << "Algyő";
    QTest::newRow("ismeretlen") << "9999"
                                << ""
                                << "";
}

void TstTorzsadat::irszKitoltes() {
    QFETCH(QString, irsz);
    QFETCH(QString, varos);
    QFETCH(QString, lett);
    QString kapott;
    Modalban([&](QDialog *d) {
        auto *sz = qobject_cast<Tfrm_TorzsUgyfel *>(d);
        QVERIFY(sz);
        // Focus starts on the name field of the new partner.
        QCOMPARE(d->focusWidget(), sz->Mezo(QStringLiteral("ugyfel_nev")));
        Gepel(sz->Mezo(QStringLiteral("ugyfel_nev")), QStringLiteral("Új Ügyfél"));
        sz->Mezo(QStringLiteral("cim_varos"))->setText(varos);
        sz->Mezo(QStringLiteral("cim_irsz"))->setFocus();
        Gepel(sz->Mezo(QStringLiteral("cim_irsz")), irsz);
        Billentyu(d, Qt::Key_Return); // leaves the postcode
        QCOMPARE(d->focusWidget(), sz->Mezo(QStringLiteral("cim_varos")));
        kapott = sz->Mezo(QStringLiteral("cim_varos"))->text();
        QTest::mouseClick(sz->OkGomb(), Qt::LeftButton);
    });
    // -1 creates a partner; the returned key must be a new one above the four inserted partners.
    const int kulcs = UgyfelSzerkeszt(-1);
    QCOMPARE(kapott, lett);
    QVERIFY(kulcs > 4);
    const QString sql = QStringLiteral("SELECT %1 FROM ugyfel WHERE ugyfel=") + SqlEgeszErtek(kulcs);
    QCOMPARE(SqlSzoveg(sql.arg(QStringLiteral("ugyfel_nev")), QString()), QStringLiteral("Új Ügyfél"));
    // COALESCE reads NULL and empty alike as ""; "?" only appears if the row is missing.
    QCOMPARE(SqlSzoveg(sql.arg(QStringLiteral("COALESCE(cim_varos, '')")), QStringLiteral("?")), lett);
    QCOMPARE(SqlSzoveg(sql.arg(QStringLiteral("cim_irsz")), QString()), irsz);
}

// The mail button opens a mailto: target built from the e-mail field and leaves the dialog open;
// the debt field can neither get focus nor be edited.
void TstTorzsadat::levelGomb() {
    QStringList megnyitott;
    KulsoMegnyitKezeloBeallit([&](const QString &cel) { megnyitott << cel; });
    Modalban([&](QDialog *d) {
        auto *sz = qobject_cast<Tfrm_TorzsUgyfel *>(d);
        QCOMPARE(sz->Mezo(QStringLiteral("emil"))->text(), QStringLiteral("anna@pelda.hu"));
        QCOMPARE(sz->Mezo(QStringLiteral("tartozik"))->focusPolicy(), Qt::NoFocus);
        QVERIFY(sz->Mezo(QStringLiteral("tartozik"))->isReadOnly());
        QTest::mouseClick(sz->LevelGomb(), Qt::LeftButton);
        QVERIFY(d->isVisible());
        Billentyu(d, Qt::Key_Escape);
    });
    // Esc returns -1 even though the mail button was used.
    QCOMPARE(UgyfelSzerkeszt(1), -1);
    QCOMPARE(megnyitott, QStringList{QStringLiteral("mailto:anna@pelda.hu")});
    // A partner that is gone opens nothing.
    QCOMPARE(UgyfelSzerkeszt(77), -1);
}

// Closing the first window with aBezar keeps its size, and a second window of the same class opens
// at that size.
void TstTorzsadat::ablakHely() {
    {
        Tfrm_TorzsKassza f;
        f.Megnyit(-1);
        Aktival(&f);
        f.setGeometry(QRect(30, 40, 450, 330));
        f.Akcio(QStringLiteral("aBezar"))->trigger();
        QVERIFY(!f.isVisible());
    }
    Tfrm_TorzsKassza g;
    g.Megnyit(-1);
    Aktival(&g);
    QCOMPARE(g.size(), QSize(450, 330));
    // Column widths follow the grid: its whole inner width, 0.36, 0.23, 0.13 and the rest (no dead strip).
    const int w = g.Racs()->viewport()->width();
    QCOMPARE(g.Racs()->columnWidth(0), int(w * 0.36));
    QCOMPARE(g.Racs()->columnWidth(0) + g.Racs()->columnWidth(1) + g.Racs()->columnWidth(2) +
                 g.Racs()->columnWidth(3),
             w);
    // Closes the dialog, which the test shows without running a modal loop.
    g.reject();
}

// ---------------------------------------------------------------------------------------------
// Where the pickers start

void TstTorzsadat::Sorok(const QString &sorok) {
    Futtat(QStringLiteral("DELETE FROM tallerkert"));
    int nap = 28;
    // SkipEmptyParts makes an empty string leave the ledger empty, and drops a trailing ';'.
    for (const QString &sor : sorok.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList r = sor.split(QLatin1Char('|'));
        QSqlQuery q(ScratchAdatbazis());
        // Each row a day earlier than the one before: "last" goes by the key, not by the date.
        q.prepare(QStringLiteral("INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, kassza, ugyfel, "
                                 "szoveg) VALUES (?, '202501', ?, -1, 1, ?, ?)"));
        // Post-decrement: the first row gets day 28, the next day 27, and so on.
        q.addBindValue(QDate(2025, 1, nap--).toString(Qt::ISODate));
        q.addBindValue(r.value(1).toInt());
        // Typed null variants, so the driver binds SQL NULL.
        q.addBindValue(r.value(2) == QLatin1String("-") ? QVariant(QMetaType::fromType<int>())
                                                        : QVariant(r.value(2).toInt()));
        q.addBindValue(r.value(0).isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                            : QVariant(r.value(0)));
        QVERIFY2(q.exec(), qPrintable(sor));
    }
}

// parancs selects the command the type is suggested for, szuro the required multiplier sign,
// tartalek a fallback suggestion; vart -1 means the first row.
void TstTorzsadat::kezdoTipus_data() {
    QTest::addColumn<QString>("sorok");
    QTest::addColumn<int>("parancs");
    QTest::addColumn<int>("szuro");
    QTest::addColumn<int>("tartalek");
    QTest::addColumn<int>("vart");
    const int uj = int(TipusParancs::UjTetel), csekk = int(TipusParancs::CsekkBefizetes),
              kolcson = int(TipusParancs::Kolcsonad), torleszt = int(TipusParancs::Torlesztes);
    // Types: 1 Élelmiszer -1, 2 Fizetés +1, 4 Alma -1, 5 Öntözés -1, 10 Csekk befizetés -1.
    QTest::newRow("üres könyv: első sor") << "" << uj << 0 << -1 << -1;
    QTest::newRow("Új: a legutóbbi sor típusa") << "Bolt|1|1;Piac|4|0" << uj << 0 << -1 << 4;
    QTest::newRow("Új: szöveg nélküli sor is az övé") << "Bolt|1|1;|5|0" << uj << 0 << -1 << 5;
    // For a new row, rows whose text starts like a csekk payment, a loan or a repayment are
    // skipped, so the last ordinary row, type 4, is chosen.
    QTest::newRow("Új: a csekk és a kölcsön sora nem") << "Bolt|4|1;Csekk befizetés|10|0;Kölcsön: Anna|1|1;"
                                                          "Törlesztés: Anna|2|1"
                                                       << uj << 0 << -1 << 4;
    QTest::newRow("csekk: a saját legutóbbi sora, nem az utolsó sor")
        << "Csekk befizetés|5|1;Bolt|1|0" << csekk << -1 << -1 << 5;
    // Without an earlier payment the type whose name is "Csekk befizetés" (10) is used, but a
    // given fallback comes first, and an income type from an earlier payment is not offered.
    QTest::newRow("csekk: korábbi befizetés nélkül a nevéről") << "Bolt|1|0" << csekk << -1 << -1 << 10;
    QTest::newRow("csekk: a megadott javaslat a név előtt") << "" << csekk << -1 << 4 << 4;
    QTest::newRow("csekk: bevételi típus nem kínálható") << "Csekk befizetés|2|0" << csekk << -1 << -1 << 10;
    QTest::newRow("kölcsönadás: a legutóbbi kölcsön")
        << "Kölcsön: Anna|4|1;Bolt|1|0" << kolcson << -1 << 1 << 4;
    QTest::newRow("kölcsönadás: a beállítás, ha még nem volt") << "Bolt|5|0" << kolcson << -1 << 1 << 1;
    // A fallback whose multiplier has the wrong sign is refused, giving -1.
    QTest::newRow("kölcsönadás: előjelében hibás javaslat nem") << "" << kolcson << -1 << 2 << -1;
    QTest::newRow("törlesztés: a legújabb törlesztés")
        << "Törlesztés: Anna|2|1;Kölcsön: Anna|4|1;Törlesztés: Bea|3|2" << torleszt << 1 << -1 << 3;
    QTest::newRow("törlesztés: a másik irány sora nem számít")
        << "Törlesztés: Anna|2|1" << torleszt << -1 << 5 << 5;
    // A row with a type that no longer exists is passed over for the row before it.
    QTest::newRow("törölt típus: az előző sor típusa") << "Bolt|4|0;Piac|99|0" << uj << 0 << -1 << 4;
}

void TstTorzsadat::kezdoTipus() {
    QFETCH(QString, sorok);
    QFETCH(int, parancs);
    QFETCH(int, szuro);
    QFETCH(int, tartalek);
    QFETCH(int, vart);
    // init removed type 10, so it is added again for every row.
    Futtat(QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES "
                          "(10, 'Csekk befizetés', -1)"));
    Sorok(sorok);
    QCOMPARE(KezdoTipus(ScratchAdatbazis(), TipusParancs(parancs), szuro, tartalek), vart);
}

// vart 0 means no partner and -1 the first partner in the list.
void TstTorzsadat::kezdoUgyfel_data() {
    QTest::addColumn<QString>("sorok");
    QTest::addColumn<int>("tipus");
    QTest::addColumn<int>("vart"); // 0: "Ügyfél nélkül", -1: the first partner
    QTest::newRow("a típus még nem volt") << "Bolt|4|1" << 1 << -1;
    // The last row of the type decides, here partner 3; a 0 or NULL partner, or one that no longer
    // exists, gives no partner.
    QTest::newRow("a típus legutóbbi ügyfele") << "Bolt|1|1;Piac|1|3;Gáz|4|2" << 1 << 3;
    QTest::newRow("legutóbb ügyfél nélkül") << "Bolt|1|1;Piac|1|0" << 1 << 0;
    QTest::newRow("legutóbb üres ügyféllel") << "Bolt|1|1;Piac|1|-" << 1 << 0;
    QTest::newRow("törölt ügyfél: ügyfél nélkül") << "Bolt|1|77" << 1 << 0;
    // Of two rows with type 5, the later key wins although it has the earlier date.
    QTest::newRow("a sorrend a kulcsé, nem a dátumé") << "Bolt|5|4;Piac|5|2" << 5 << 2;
}

void TstTorzsadat::kezdoUgyfel() {
    QFETCH(QString, sorok);
    QFETCH(int, tipus);
    QFETCH(int, vart);
    Sorok(sorok);
    QCOMPARE(KezdoUgyfel(ScratchAdatbazis(), tipus), vart);
}

// Gives a key and name only when exactly one box exists: none for three boxes, box 2 when it is
// alone, and none again with no box.
void TstTorzsadat::egyetlenKassza() {
    QVERIFY(!EgyetlenKassza(ScratchAdatbazis()));
    Futtat(QStringLiteral("DELETE FROM kassza WHERE kassza <> 2"));
    const auto k = EgyetlenKassza(ScratchAdatbazis());
    QVERIFY(k);
    QCOMPARE(k->first, 2);
    QCOMPARE(k->second, QStringLiteral("Bank"));
    Futtat(QStringLiteral("DELETE FROM kassza"));
    QVERIFY(!EgyetlenKassza(ScratchAdatbazis()));
}

// The cash box list shows each box's balance today: the chain's last row up to today, the opening
// amount of a box without rows; with the box's decimals and currency (none counts as HUF).
void TstTorzsadat::kasszaEgyenleg() {
    // Box 2 in EUR, and box 3 with an opening amount and a lower-case currency, which the list
    // shows in capitals.
    Futtat(QStringLiteral("UPDATE kassza SET penznem = 'EUR' WHERE kassza = 2"));
    Futtat(QStringLiteral("UPDATE kassza SET nyito = 250, penznem = 'huf' WHERE kassza = 3"));
    Futtat(QStringLiteral("UPDATE tallerkert SET nyito = 1500.5, zaro = 1400.5 WHERE datum = '2025-01-02'"));
    Futtat(QStringLiteral("UPDATE tallerkert SET nyito = 1400.5, zaro = 1200.5 WHERE datum = '2025-01-03'"));
    // A row dated far in the future ends box 2's chain at 200.5; it is past today, so the shown
    // balance is the previous row's closing 1200.5.
    Futtat(QStringLiteral("INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, kassza, nyito, zaro) "
                          "VALUES ('2999-01-01', '299901', 1, -1000, 2, 1200.5, 200.5)"));
    Tfrm_TorzsKassza f;
    f.Megnyit(-1);
    QCOMPARE(f.Modell()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Egyenleg"));
    QCOMPARE(Oszlop(f.Racs()), QStringList({"Bank", "Ékszerdoboz", "Tállérkert"}));
    // Box 2 shows two decimals and its currency, box 3 its opening amount, box 1 with no rows and
    // no currency "0 HUF".
    QCOMPARE(Oszlop(f.Racs(), 3), QStringList({"1 200,50 EUR", "250 HUF", "0 HUF"}));
    // The balance column is right-aligned.
    QCOMPARE(f.Modell()->index(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
}

// The partner picker of a ledger row from the keyboard: opened on "Ügyfél nélkül" Enter takes no
// partner, the arrows go to the list, typing searches; Alt+N takes no partner from anywhere.
void TstTorzsadat::ugyfelNelkul_data() {
    // kulcs is where the picker opens (0 is no partner); billentyuk lists space-separated steps;
    // vart and nev are the expected key and name.
    QTest::addColumn<int>("kulcs");
    QTest::addColumn<QString>("billentyuk");
    QTest::addColumn<int>("vart");
    QTest::addColumn<QString>("nev");
    QTest::newRow("ügyfél nélkül, Enter") << 0 << "enter" << 0 << "";
    QTest::newRow("ügyfél nélkül, Szóköz") << 0 << "szokoz" << 0 << "";
    // Down from the no-partner button goes to the grid's first row in name order, partner 2.
    QTest::newRow("ügyfél nélkül, le, Enter: az első ügyfél") << 0 << "le enter" << 2 << "Árvíztűrő Kft.";
    QTest::newRow("ügyfél nélkül, gépelés keres") << 0 << "sz enter" << 3 << "Szabó Ödön";
    QTest::newRow("ügyfélen, Enter") << 1 << "enter" << 1 << "Kovács Anna";
    QTest::newRow("ügyfélen, Alt+N") << 1 << "altn" << 0 << "";
    QTest::newRow("ügyfél nélkül, Esc") << 0 << "esc" << -1 << "előző";
}

void TstTorzsadat::ugyfelNelkul() {
    QFETCH(int, kulcs);
    QFETCH(QString, billentyuk);
    QFETCH(int, vart);
    QFETCH(QString, nev);
    Modalban([&](QDialog *d) {
        auto *f = qobject_cast<Tfrm_UgyfelValaszt *>(d);
        QVERIFY(f && f->NelkulGomb());
        // Opened on no partner, focus is on the no-partner button and no grid row is selected.
        if (kulcs == 0) {
            QCOMPARE(QApplication::focusWidget(), f->NelkulGomb());
            QVERIFY(!f->Racs()->selectionModel()->hasSelection()); // no partner is marked
        } else {
            QCOMPARE(f->AktualisKulcs(), kulcs);
        }
        // Steps run in order; any unrecognised word is typed one character at a time into whatever
        // has the focus at that moment.
        for (const QString &b : billentyuk.split(QLatin1Char(' '))) {
            if (b == QLatin1String("enter"))
                Billentyu(d, Qt::Key_Return);
            else if (b == QLatin1String("szokoz"))
                Billentyu(d, Qt::Key_Space);
            else if (b == QLatin1String("le"))
                Billentyu(d, Qt::Key_Down);
            else if (b == QLatin1String("esc"))
                Billentyu(d, Qt::Key_Escape);
            else if (b == QLatin1String("altn"))
                Billentyu(d, Qt::Key_N, Qt::AltModifier); // the button's mnemonic clicks it a moment later
            else
                for (const QChar c : b) // each key to the control that has the focus by then
                    Gepel(QApplication::focusWidget(), QString(c));
            // Down must move focus into the grid and select a row there.
            if (b == QLatin1String("le")) {
                QCOMPARE(QApplication::focusWidget(), f->Racs());
                QVERIFY(f->Racs()->selectionModel()->hasSelection());
            }
        }
        // QTRY_VERIFY keeps processing events until the dialog closes, which the delayed Alt+N
        // click needs.
        QTRY_VERIFY(!d->isVisible());
    });
    QString kapott = QStringLiteral("előző");
    // Esc returns -1 and leaves "előző" as the name.
    QCOMPARE(TetelUgyfelKivalaszt(kulcs, kapott), vart);
    QCOMPARE(kapott, nev);
}

// Rows of the master lists change only with the master data right, whichever command opened the list.
void TstTorzsadat::listaJogok_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("akcio");
    for (const char *t : {"kassza", "kasszatip", "ugyfel", "fix"})
        for (const char *a : {"aUj", "aSzerkeszt", "aTorol"})
            QTest::addRow("%s %s", t, a) << QString::fromLatin1(t) << QString::fromLatin1(a);
}

void TstTorzsadat::listaJogok() {
    QFETCH(QString, tabla);
    QFETCH(QString, akcio);
    // The window is discarded at once; only its NULL-debt update matters, so it happens before the
    // snapshot.
    Lista(tabla, 1); // opening the partner list gives a missing debt 0
    const QString elotte = Tartalom(tabla);
    for (const bool joggal : {false, true}) {
        // The pass without the right still grants the other three flags; the pass with it grants
        // only the second.
        Beall().jogok = joggal ? Jogok{false, true, false, false} : Jogok{false, false, true, true};
        m_k->uzenetek.clear();
        // A delete's question answered No, and the opened dialogs rejected, keep the table
        // unchanged in both passes.
        m_k->valasz = false; // a delete's question is answered No
        auto f = Lista(tabla, 1);
        QString nyitott;
        // A zero timer fires inside the modal loop the command starts, records the dialog's class
        // and rejects it; if no dialog opens, it fires during processEvents below.
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                nyitott = QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
        f->Akcio(akcio)->trigger();
        QCoreApplication::processEvents();
        if (joggal) {
            // The command ran: its dialog opened, or the delete asked first.
            QVERIFY2(!nyitott.isEmpty() ||
                         (m_k->uzenetek.size() == 1 && m_k->uzenetek[0].szoveg != NincsJogosultsag),
                     qPrintable(nyitott));
        } else {
            // Without the right, no dialog opens and exactly the no-right message is shown.
            QVERIFY(nyitott.isEmpty());
            QCOMPARE(m_k->uzenetek.size(), 1);
            QCOMPARE(m_k->uzenetek[0].szoveg, QStringLiteral("Nincs jogosultság a művelethez."));
        }
        QCOMPARE(Tartalom(tabla), elotte);
    }
}

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TstTorzsadat)
#include "tst_torzsadat.moc"
