// The program catalogue: the refresh from a small HTTP server on the loopback address (a table of
// answers, each leaving the table either fully replaced or untouched and every other table unchanged),
// the table's creation, and the window: columns, search, sorting, colours and links.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

#include "app/foundation/akcio.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/online/programok.h"
#include "httpszerver.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/kozos.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Connection name under which the scratch book is opened in initTestCase and closed in
// cleanupTestCase.
const QString Kapcsolat = QStringLiteral("tst_programok");
// Text with a quote, a closing parenthesis and a DROP TABLE statement, put into every field of
// some answers to check that a refresh stores it as plain text and the programok table survives.
const QByteArray Befecskendezes = "'); DROP TABLE programok;--";

// The catalogue the table holds before each case.
const QList<ProgramAdat> Regi{{1, QStringLiteral("Régi program"), QStringLiteral("https://kektoll.hu/regi"),
                               QStringLiteral("https://kektoll.hu/regi.zip"), QStringLiteral("Iroda"),
                               QStringLiteral("N"), QStringLiteral("A korábbi lista")},
                              {2, QStringLiteral("Másik régi"), QString(), QString(), QStringLiteral("Játék"),
                               QStringLiteral("I"), QString()}};

// Seven fields per line separated by '|', lines ended by CRLF, with one empty line between the
// second and third program; the 12th program's description is long enough to be cut in the "Rövid"
// column, and the search in ablak finds a word of it past the cut.
const QByteArray JoLista = "10|Számla Mester|https://kektoll.hu/szamla|https://kektoll.hu/szamla.zip|Iroda|N|"
                           "Számlák és nyugták kezelése kis vállalkozásoknak.\r\n"
                           "11|Árvíztűrő Tükörfúrógép|https://kektoll.hu/tukor|https://kektoll.hu/tukor.zip|"
                           "Játék|I|Egy ingyenes játék.\r\n"
                           "\r\n"
                           "12|Bérkalkulátor|http://kektoll.hu/ber|http://kektoll.hu/ber.zip|Iroda|I|"
                           "Bruttó és nettó bér számítása a legfrissebb adótáblák szerint, járulékokkal, "
                           "kedvezményekkel, és minden egyébbel kocsikázva.\r\n";

// Tables are compared by the text TablaLenyomat gives for them on the scratch database, taken
// before and after an action.
QString Lenyomat(const QString &tabla) {
    return TablaLenyomat(ScratchAdatbazis(), tabla);
}

// Every table but programok, to see that nothing else changed.
QString TobbiTabla() {
    // The names are sorted so the text does not depend on the order the driver lists tables in;
    // each table's name goes before its contents, so a table that disappears or appears also
    // changes the result.
    QString s;
    QStringList tablak = ScratchAdatbazis().tables();
    tablak.sort();
    for (const QString &t : std::as_const(tablak))
        if (t != QLatin1String("programok"))
            s += t + QLatin1Char('\n') + Lenyomat(t);
    return s;
}

// Reads through the view's model, so the list follows the window's current search filter and sort
// order.
QStringList Oszlop(const QTableView *racs, int oszlop) {
    QStringList l;
    for (int i = 0; i < racs->model()->rowCount(); ++i)
        l << racs->model()->index(i, oszlop).data().toString();
    return l;
}

// A refresh of the window, waited for; its outcome (true: the list was replaced).
bool Frissit(Tfrm_Programok &f) {
    QSignalSpy spy(&f, &Tfrm_Programok::FrissitesVege);
    f.Frissit();
    if (!spy.wait(15000))
        return false;
    return spy.constFirst().constFirst().toBool();
}
} // namespace

class TstProgramok : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_k;
    std::unique_ptr<TesztHttpSzerver> m_szerver;
    // The raw bytes the test server sends for every request; left empty, the server gives no
    // answer at all, which the timeout and the hanging-server cases rely on.
    QByteArray m_valasz;

private slots:
    // The book is created once for all cases; the kasszatip and ugyfel rows give TobbiTabla
    // non-empty tables whose contents must survive every refresh.
    void initTestCase() {
        m_k = std::make_unique<TesztKornyezet>();
        const QString mappa = m_k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        QSqlDatabase db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        ScratchAdatbazisBeallit(db);
        QStringList sql{QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES "
                                       "(1, 'Élelmiszer', -1)"),
                        QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Kovács Anna')")};
        QVERIFY2(SqlTranzakcio(db, sql, &hiba), qPrintable(hiba));
    }

    // Each case starts from the same state: no messages, a fresh server whose address and time
    // limit are written to the Vegpontok section, no external-open handler, and the two programs
    // of Regi in the table.
    void init() {
        m_k->uzenetek.clear();
        m_k->valasz = true;
        // A server of its own for every case, so that nothing of the previous case reaches it.
        m_szerver = std::make_unique<TesztHttpSzerver>();
        QVERIFY(m_szerver->Fut());
        m_szerver->valaszolo = [this](const QByteArray &) { return m_valasz; };
        KulsoMegnyitKezeloBeallit({});
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Programok"), m_szerver->Cim());
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Idokorlat"), QStringLiteral("2"));
        ProgramokTablaBiztosit(ScratchAdatbazis());
        // ProgramokCserel replaces the whole table, so whatever an earlier case stored is gone
        // before this case starts.
        QVERIFY(ProgramokCserel(ScratchAdatbazis(), Regi));
    }

    void cleanup() { m_szerver.reset(); }

    // The external-open handler and the scratch book are cleared before the connection is closed
    // and the environment is destroyed.
    void cleanupTestCase() {
        KulsoMegnyitKezeloBeallit({});
        ScratchAdatbazisBeallit(QSqlDatabase());
        AdatbazisBezar(Kapcsolat);
        m_k.reset();
    }

    // Dropping the table and then building the window shows that the window recreates it with
    // exactly this schema and an empty grid.
    void tablaLetrehozasa() {
        SqlVegrehajt(QStringLiteral("DROP TABLE programok;"));
        Tfrm_Programok f;
        QCOMPARE(SqlSzoveg(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='programok'"), QString()),
                 QStringLiteral("CREATE TABLE programok(programok INT,programok_nev CHAR(50),link CHAR(255),"
                                "letoltlink CHAR(255),kategoria CHAR(50),ingyenes CHAR(1),leiras CHAR(255),"
                                "PRIMARY KEY (programok))"));
        QCOMPARE(f.Racs()->model()->rowCount(), 0);
        // Called again on a table that already exists, to exercise that branch.
        ProgramokTablaBiztosit(ScratchAdatbazis()); // an existing table is left alone
    }

    void frissites_data() {
        QTest::addColumn<QByteArray>("valasz");
        QTest::addColumn<bool>("csere");
        QTest::addColumn<QStringList>("nevek");  // the names listed afterwards, in name order
        QTest::addColumn<QString>("megjegyzes"); // the start of the window's note
        const QStringList regi{QStringLiteral("Másik régi"), QStringLiteral("Régi program")};
        QTest::newRow("jó lista") << TesztHttpSzerver::Ok(JoLista) << true
                                  << QStringList{"Árvíztűrő Tükörfúrógép", "Bérkalkulátor", "Számla Mester"}
                                  << QString();
        QTest::newRow("egyetlen program") << TesztHttpSzerver::Ok("5|Egyke|https://a.hu|https://a.hu/z|X|I|Y")
                                          << true << QStringList{"Egyke"} << QString();
        const QByteArray b = Befecskendezes;
        // The first line carries the quoted text in all seven fields; the second line's identifier
        // is that text, not a number, so it is skipped, giving the note "1 sor kimaradt"; the
        // third line has seven empty-ish fields and is kept.
        QTest::newRow("idézőjelek és SQL minden mezőben")
            << TesztHttpSzerver::Ok("7|O'Brien \"" + b + "|http://a.hu/" + b + "|" + b + "|" + b + "|" + b +
                                    "|" + b + "\n" + b + "|x|x|x|x|I|x\n8|Rendes|||||")
            << true << QStringList{QString::fromUtf8("O'Brien \"" + b), QStringLiteral("Rendes")}
            << QStringLiteral("1 sor kimaradt");
        // "x1" and "4.5" are not whole numbers, so two lines are dropped and only "Jó" is stored.
        QTest::newRow("nem szám azonosító") << TesztHttpSzerver::Ok("x1|Hibás|||||\n3|Jó|||||\n4.5|Tört|||||")
                                            << true << QStringList{"Jó"} << QStringLiteral("2 sor kimaradt");
        // A repeated identifier refuses the whole list instead of dropping a line, so the old two
        // programs stay.
        QTest::newRow("ismétlődő azonosító")
            << TesztHttpSzerver::Ok("3|Egy|||||\n4|Kettő|||||\n3|Három|||||") << false << regi
            << QStringLiteral("A letöltött lista hibás: egy program kétszer");
        // When every line is dropped for its identifier, nothing is left and the list is reported
        // empty rather than replaced.
        QTest::newRow("csak hibás azonosítók") << TesztHttpSzerver::Ok("a|Egy|||||\nb|Kettő|||||") << false
                                               << regi << QStringLiteral("A letöltött lista üres.");
        QTest::newRow("üres válasz") << TesztHttpSzerver::Ok({}) << false << regi
                                     << QStringLiteral("A letöltött lista üres.");
        // "4|Kettő|||" has five fields, short of seven, and that refuses the whole list.
        QTest::newRow("kevés mező") << TesztHttpSzerver::Ok("3|Egy|||||\n4|Kettő|||") << false << regi
                                    << QStringLiteral("A letöltött lista hibás: egy sorában kevés");
        QTest::newRow("html hibaoldal") << TesztHttpSzerver::Ok("<html><body><h1>Hiba</h1></body></html>")
                                        << false << regi << QStringLiteral("A letöltött lista hibás");
        QByteArray szemet;
        for (int i = 0; i < 4096; ++i)
            szemet += char((i * 7919 + 13) % 256);
        QTest::newRow("bináris szemét") << TesztHttpSzerver::Ok(szemet) << false << regi
                                        << QStringLiteral("A letöltött lista nem olvasható");
        QTest::newRow("latin-2 szöveg") << TesztHttpSzerver::Ok("3|\xE1rv\xEDz|||||") << false << regi
                                        << QStringLiteral("A letöltött lista nem olvasható");
        QByteArray nagy;
        // Grows until at least 2 << 20 = 2 097 152 bytes; with a length header and without one, an
        // answer this large counts as a failed download.
        for (int i = 1; nagy.size() < (2 << 20); ++i)
            nagy += QByteArray::number(i) + "|Program " + QByteArray::number(i) + "|||Iroda|N|" +
                    QByteArray(60, 'x') + "\n";
        QTest::newRow("2 MB hosszal")
            << TesztHttpSzerver::Ok(nagy) << false << regi << QStringLiteral("A korábbi lista látható.");
        QTest::newRow("2 MB hossz nélkül") << TesztHttpSzerver::HosszNelkul(nagy) << false << regi
                                           << QStringLiteral("A korábbi lista látható.");
        QTest::newRow("404") << TesztHttpSzerver::Statusz(404, "Not Found") << false << regi
                             << QStringLiteral("A korábbi lista látható.");
        // No answer is sent, so the refresh ends by the time limit set in init.
        QTest::newRow("időtúllépés") << QByteArray() << false << regi
                                     << QStringLiteral("A korábbi lista látható.");
    }
    void frissites() {
        QFETCH(QByteArray, valasz);
        QFETCH(bool, csere);
        QFETCH(QStringList, nevek);
        QFETCH(QString, megjegyzes);
        m_valasz = valasz;
        // Both prints are taken before the window exists, so changes made by the window's own
        // start are caught as well.
        const QString tobbi = TobbiTabla();
        const QString regi = Lenyomat(QStringLiteral("programok"));
        Tfrm_Programok f;
        // The stored list is shown as soon as the window is built, before the refresh has
        // finished.
        QCOMPARE(Oszlop(f.Racs(), 0), (QStringList{"Másik régi", "Régi program"})); // shown at once
        QCOMPARE(Frissit(f), csere);
        // Qt's network layer may send a request again when the server cut the connection mid-answer.
        QVERIFY(!m_szerver->keresek.isEmpty());
        for (const QByteArray &k : m_szerver->keresek)
            QCOMPARE(k, QByteArray("/eszkozok/programok.php"));
        QCOMPARE(Oszlop(f.Racs(), 0), nevek);
        QCOMPARE(TobbiTabla(), tobbi);
        if (!csere)
            QCOMPARE(Lenyomat(QStringLiteral("programok")), regi);
        QVERIFY2(f.Megjegyzes().startsWith(megjegyzes), qPrintable(f.Megjegyzes()));
        // Only a failed download is a message box; a bad answer is a note, never an error.
        const bool letoltesHiba = !csere && megjegyzes == QStringLiteral("A korábbi lista látható.");
        QCOMPARE(m_k->uzenetek.size(), letoltesHiba ? 1 : 0);
        if (letoltesHiba)
            QVERIFY(m_k->uzenetek[0].szoveg.startsWith(
                QStringLiteral("Nem sikerült a programok listájának frissítése:\n")));
    }

    // After the refresh, the table's print is the seven fields joined by '|' with a trailing
    // "|\n", which shows every field was stored unchanged, quotes and SQL text included.
    void tartalomEpen() {
        m_valasz = TesztHttpSzerver::Ok("7|O'Brien \"" + Befecskendezes + "|http://a.hu/?q='x'|" +
                                        Befecskendezes + "|" + Befecskendezes + "|I|" + Befecskendezes);
        Tfrm_Programok f;
        QVERIFY(Frissit(f));
        QCOMPARE(Lenyomat(QStringLiteral("programok")),
                 QString::fromUtf8("7|O'Brien \"" + Befecskendezes + "|http://a.hu/?q='x'|" + Befecskendezes +
                                   "|" + Befecskendezes + "|I|" + Befecskendezes + "|\n"));
        // The downloaded file programok.txt stays in the work folder after the refresh.
        QVERIFY(QFile::exists(Utvonal(MunkaMappa(), QStringLiteral("programok.txt")))); // left in place
    }

    // A failure half-way (here a key the list repeats) leaves the stored list as it was.
    void csereEgyTranzakcio() {
        const QString regi = Lenyomat(QStringLiteral("programok"));
        QList<ProgramAdat> l{{5, QStringLiteral("A")}, {6, QStringLiteral("B")}, {5, QStringLiteral("C")}};
        QString hiba;
        QVERIFY(!ProgramokCserel(ScratchAdatbazis(), l, &hiba));
        QVERIFY(!hiba.isEmpty());
        QCOMPARE(Lenyomat(QStringLiteral("programok")), regi);
        l.removeLast();
        QVERIFY(ProgramokCserel(ScratchAdatbazis(), l, &hiba));
        QCOMPARE(SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM programok"), -1), 2);
    }

    // The limits follow the CHAR widths of the schema: a 60-character name and category are cut to
    // 50 and the description to 255, but the 312-character link is emptied instead of cut; the
    // lowercase "i" flag is stored as "N".
    void mezoHosszak() {
        const QByteArray hosszu(300, 'a');
        const ProgramLista l = ProgramokErtelmez("1|" + QByteArray(60, 'n') + "|http://a.hu/" + hosszu +
                                                 "|https://b.hu/|" + QByteArray(60, 'k') + "|i|" + hosszu);
        QVERIFY(l.ervenyes);
        const ProgramAdat &p = l.programok.constFirst();
        QCOMPARE(p.programok_nev.size(), 50);
        QVERIFY(p.link.isEmpty()); // a cut address would lead elsewhere
        QCOMPARE(p.letoltlink, QStringLiteral("https://b.hu/"));
        QCOMPARE(p.kategoria.size(), 50);
        QCOMPARE(p.ingyenes, QStringLiteral("N"));
        QCOMPARE(p.leiras.size(), 255);
    }

    // het67 is 67 characters. A text of exactly 67 is kept whole; 80 characters give the first 67
    // plus "..."; 60 letters and 7 spaces reach the 67th character inside the spaces, which are
    // dropped, leaving 60 letters plus "...".
    void rovidEsIngyenes_data() {
        QTest::addColumn<QString>("leiras");
        QTest::addColumn<QString>("rovid");
        const QString het67 = QString(66, QLatin1Char('a')) + QLatin1Char('b');
        QTest::newRow("rövid") << "Rövid leírás"
                               << "Rövid leírás";
        QTest::newRow("pont 67") << het67 << het67;
        QTest::newRow("80 karakter") << het67 + QString(13, QLatin1Char('c')) << het67 + "...";
        QTest::newRow("szóköz a vágásnál") << QString(60, QLatin1Char('a')) + "       " + QString(13, 'c')
                                           << QString(60, QLatin1Char('a')) + "...";
    }
    void rovidEsIngyenes() {
        QFETCH(QString, leiras);
        QTEST(ProgramRovid(leiras), "rovid");
        // Only "I" reads as "Igen"; "N" and an empty flag both read as "Nem".
        QCOMPARE(IngyenesSzoveg(QStringLiteral("I")), QStringLiteral("Igen"));
        QCOMPARE(IngyenesSzoveg(QStringLiteral("N")), QStringLiteral("Nem"));
        QCOMPARE(IngyenesSzoveg(QString()), QStringLiteral("Nem"));
    }

    // A 13th program is added whose home page is a file: address and whose download link is a
    // javascript: address, to check that such links are never opened.
    void ablak() {
        m_valasz =
            TesztHttpSzerver::Ok(JoLista + "13|Veszélyes|file:///etc/passwd|javascript:alert(1)|Iroda|N|"
                                           "Helyi fájl\r\n");
        Tfrm_Programok f;
        QSignalSpy spy(&f, &Tfrm_Programok::FrissitesVege);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The refresh is started by showing the window; nothing in the test calls Frissit here.
        QVERIFY(spy.wait(5000)); // started by itself after showing
        QVERIFY(spy.constFirst().constFirst().toBool());
        QCOMPARE(f.windowTitle(), QStringLiteral("További programok"));
        QCOMPARE(QApplication::focusWidget(), f.Kereso());
        QTableView *racs = f.Racs();
        QAbstractItemModel *m = racs->model();
        QCOMPARE(m->columnCount(), 4);
        QStringList cimek;
        for (int i = 0; i < 4; ++i)
            cimek << m->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(cimek, (QStringList{"Program", "Rövid", "Kategória", "Ingyenes"}));
        QCOMPARE(Oszlop(racs, 0),
                 (QStringList{"Árvíztűrő Tükörfúrógép", "Bérkalkulátor", "Számla Mester", "Veszélyes"}));
        QCOMPARE(Oszlop(racs, 3), (QStringList{"Igen", "Igen", "Nem", "Nem"}));
        QCOMPARE(m->index(1, 1).data().toString(),
                 QStringLiteral("Bruttó és nettó bér számítása a legfrissebb adótáblák szerint, járu..."));
        // Free programs are light green, apart from the marked first column.
        QCOMPARE(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0xD9, 0xFF, 0xEC));
        QVERIFY(m->index(2, 2).data(Qt::BackgroundRole).value<QColor>() != QColor(0xD9, 0xFF, 0xEC));
        QVERIFY(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>() != QColor(0xD9, 0xFF, 0xEC));
        QCOMPARE(f.StatuszPanel(0)->text(), QStringLiteral("4: 1"));

        // The toolbar: the window's own actions, no new/edit/delete.
        QStringList eszkozok;
        for (QAction *a : f.findChild<QToolBar *>()->actions())
            if (a->isVisible() && !a->isSeparator())
                eszkozok << a->text();
        QCOMPARE(eszkozok, (QStringList{"Megnézem...", "Letöltöm...", "Bezár"}));

        // The current row's details and links.
        racs->setFocus();
        racs->setCurrentIndex(m->index(1, 0));
        QCOMPARE(f.HonlapCimke()->text(), QStringLiteral("http://kektoll.hu/ber"));
        QCOMPARE(f.LetoltCimke()->text(), QStringLiteral("http://kektoll.hu/ber.zip"));
        QVERIFY(f.Leiras()->toPlainText().endsWith(QStringLiteral("kocsikázva.")));
        QStringList megnyitott;
        KulsoMegnyitKezeloBeallit([&](const QString &c) { megnyitott << c; });
        // Return opens the home page, F4 the download link, and a click on the home-page label the
        // home page again, giving three opened addresses in this order.
        QTest::keyClick(racs, Qt::Key_Return);
        QTest::keyClick(racs, Qt::Key_F4);
        QTest::mouseClick(f.HonlapCimke(), Qt::LeftButton);
        QCOMPARE(megnyitott, (QStringList{"http://kektoll.hu/ber", "http://kektoll.hu/ber.zip",
                                          "http://kektoll.hu/ber"}));
        QVERIFY(m_k->uzenetek.isEmpty());

        // Links that are not web addresses are not opened.
        megnyitott.clear();
        racs->setCurrentIndex(m->index(3, 0));
        QCOMPARE(f.HonlapCimke()->text(), QStringLiteral("file:///etc/passwd"));
        // Both actions and the label click each produce a message instead of opening anything,
        // three in all.
        f.Akcio(QStringLiteral("aMegnezem"))->trigger();
        f.Akcio(QStringLiteral("aLetolt"))->trigger();
        QTest::mouseClick(f.LetoltCimke(), Qt::LeftButton);
        QVERIFY(megnyitott.isEmpty());
        QCOMPARE(m_k->uzenetek.size(), 3);
        QCOMPARE(UtolsoMuvelet(), QStringLiteral("frm_Programok.aLetolt"));

        // Search: a word of the description beyond the 67 characters shown.
        f.Kereso()->setFocus();
        QTest::keyClicks(f.Kereso(), QStringLiteral("kocsik"));
        QCOMPARE(Oszlop(racs, 0), QStringList{"Bérkalkulátor"});
        QCOMPARE(f.StatuszPanel(0)->text(), QStringLiteral("1: 1"));
        f.Kereso()->clear();
        // "iroda" matches the category and "NYUGT" the description of Számla Mester, so the search
        // ANDs its words over all fields, ignoring case.
        QTest::keyClicks(f.Kereso(), QStringLiteral("iroda NYUGT")); // every word, any field, any case
        QCOMPARE(Oszlop(racs, 0), QStringList{"Számla Mester"});
        f.Kereso()->clear();
        QCOMPARE(m->rowCount(), 4);

        // Sorting by "Ingyenes" orders by the flag, by "Rövid" by the whole description; the row stays.
        racs->setCurrentIndex(m->index(2, 0)); // Számla Mester
        // After sorting by the flag, the current row is still Számla Mester and focus goes back to
        // the search field.
        racs->horizontalHeader()->sectionClicked(3);
        QCOMPARE(Oszlop(racs, 3), (QStringList{"Igen", "Igen", "Nem", "Nem"}));
        QCOMPARE(f.Mezo(QStringLiteral("programok_nev")).toString(), QStringLiteral("Számla Mester"));
        QCOMPARE(QApplication::focusWidget(), f.Kereso());
        // The "Rövid" column sorts by the whole description, whose starts are listed below, not by
        // the shortened text.
        racs->horizontalHeader()->sectionClicked(1);
        // "Bruttó...", "Egy...", "Helyi...", "Számlák..."
        QCOMPARE(Oszlop(racs, 0),
                 (QStringList{"Bérkalkulátor", "Árvíztűrő Tükörfúrógép", "Veszélyes", "Számla Mester"}));
        // The first cell of the sorted "Rövid" column is expected in this colour.
        QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xB9));

        // A double click opens the home page.
        megnyitott.clear();
        racs->setCurrentIndex(m->index(0, 0));
        // The signal is emitted directly; after the sort, row 0 is Bérkalkulátor, so its home page
        // is opened.
        racs->doubleClicked(m->index(0, 0));
        QCOMPARE(megnyitott, QStringList{"http://kektoll.hu/ber"});
        f.close();
    }

    // Offline: the stored catalogue is listed, and the failure is told once.
    void kapcsolatNelkul() {
        // With the endpoint set to TesztHttpSzerver::ZartCim(), the refresh fails, the stored list
        // stays on screen, and a single error message is shown.
        IniIr(QStringLiteral("Vegpontok"), QStringLiteral("Programok"), TesztHttpSzerver::ZartCim());
        Tfrm_Programok f;
        QVERIFY(!Frissit(f));
        QCOMPARE(Oszlop(f.Racs(), 0), (QStringList{"Másik régi", "Régi program"}));
        QCOMPARE(m_k->uzenetek.size(), 1);
        QCOMPARE(m_k->uzenetek[0].tipus, UzenetTipus::Hiba);
    }

    // The window can be used while the server is silent, and closing it ends the download.
    void nemBlokkolEsBezarhato() {
        // The server gets the request but never answers, so the download stays pending.
        m_valasz.clear(); // the server hangs
        auto f = std::make_unique<Tfrm_Programok>();
        QSignalSpy spy(f.get(), &Tfrm_Programok::FrissitesVege);
        f->Frissit();
        // Waits until the request has reached the server before using the window.
        QTRY_COMPARE(m_szerver->keresek.size(), 1);
        QTest::keyClicks(f->Kereso(), QStringLiteral("program"));
        // Searching works on the stored list while the download is pending, and no FrissitesVege
        // has been emitted.
        QCOMPARE(Oszlop(f->Racs(), 0), QStringList{"Régi program"});
        QVERIFY(spy.isEmpty());
        // Destroying the window during the download must not end in a message, even after 100 ms
        // of event processing.
        f.reset();
        QTest::qWait(100);
        QVERIFY(m_k->uzenetek.isEmpty());
    }
};

// QTEST_MAIN creates a full application object, which the window, focus and mouse tests need.
QTEST_MAIN(TstProgramok)
#include "tst_programok.moc"
