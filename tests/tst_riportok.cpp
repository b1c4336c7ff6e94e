// Every report rendered to PDF on the sample data and read back with pdftotext; the output dialogs;
// the outputs through the printing and file-dialog seams; the commands that start the reports.
#include <QtTest>

#include "app/export/hatarolt.h"
#include "app/foundation/akcio.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>

#include "app/foundation/konfig.h"
#include "core/mintaadat.h"
#include "app/foundation/nyomtato.h"
#include "app/ledger/fokonyv.h"
#include "app/reports/rptRiportok.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

// The connection name opened in initTestCase and closed in cleanupTestCase.
const QString Kapcsolat = QStringLiteral("tst_riportok");
// Income or spending, written here apart from the program's own definition: neither one row of a
// transfer whose other row is there, nor a row of the loan types the settings name.
const QString Rendes = QStringLiteral(
    "NOT (t.atvezetes IS NOT NULL AND t.atvezetes IN (SELECT tallerkert FROM tallerkert)) AND t.kasszatip "
    "NOT IN (SELECT coalesce(kasszatip_ki, -1) FROM beallit UNION SELECT coalesce(kasszatip_vissza, -1) "
    "FROM beallit)");
// The group of a transfer or loan row; NULL for income and spending.
const QString Fajta = QStringLiteral(
    "(CASE WHEN t.atvezetes IN (SELECT tallerkert FROM tallerkert) THEN 'Átvezetések' WHEN t.kasszatip IN "
    "(SELECT kasszatip_ki FROM beallit UNION SELECT kasszatip_vissza FROM beallit) THEN 'Kölcsönök' END)");
// Today for the sample book and the renderer; the sample data is created with this date.
const QDate MaiNap(2024, 6, 15);

// Every helper query runs on the scratch database that initTestCase sets, with the values bound in
// order.
QSqlQuery Lekerdez(const QString &sql, const QVariantList &ertekek = {}) {
    return SqlFuttat(ScratchAdatbazis(), sql, ertekek);
}

// First column of the first row; an invalid QVariant when the query gives no row, so toInt then
// yields 0 and toString an empty string.
QVariant Ertek(const QString &sql, const QVariantList &ertekek = {}) {
    QSqlQuery q = Lekerdez(sql, ertekek);
    return q.next() ? q.value(0) : QVariant();
}

// Amounts as the reports print them; 0 decimals unless given.
QString Osszeg(double v, int tizedes = 0) {
    return OsszegSzoveg(v, tizedes);
}

// Takes the first ten characters, so a value with a time part still parses: "2024-05-03T00:00:00"
// gives "2024.05.03.".
QString Datum(const QVariant &iso) {
    return QDate::fromString(iso.toString().left(10), Qt::ISODate).toString(QStringLiteral("yyyy.MM.dd."));
}

// The lines of the PDF's text as pdftotext lays them out, with runs of blanks made single.
QStringList PdfSorok(const QString &fajl) {
    // pdftotext must be on the path. The file name "-" makes it write to standard output. If it
    // does not finish within 60 s the list is empty, and every Sorban check on it fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fajl, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    QStringList sorok;
    for (QString s : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Two or more blanks mark a column gap, so "Összesen      1 000,25" becomes "Összesen | 1
        // 000,25", while the single space inside "1 000,25" survives.
        s.replace(QRegularExpression(QStringLiteral("[ \\x{00a0}]{2,}")), QStringLiteral(" | "));
        s = s.normalized(QString::NormalizationForm_KC); // ligatures as their letters
        // Trimming after the replacement leaves an indented line starting with "| ", which
        // kulonCsoportok looks for.
        sorok << s.trimmed();
    }
    return sorok;
}

// True when one line holds the parts in this order.
bool Sorban(const QStringList &sorok, const QStringList &reszek) {
    // Each part is searched from where the previous match ended, so the parts must appear left to
    // right with anything between them. A part may also match inside a longer word or number.
    for (const QString &s : sorok) {
        qsizetype poz = 0;
        bool ok = true;
        for (const QString &r : reszek) {
            poz = s.indexOf(r, poz);
            if (poz < 0) {
                ok = false;
                break;
            }
            poz += r.size();
        }
        if (ok)
            return true;
    }
    // No single line held all parts; parts spread over several lines do not count.
    return false;
}

} // namespace

class TstRiportok : public QObject {
    Q_OBJECT

private:
    // Holds the test's folder and the captured messages and answers; created in initTestCase,
    // reset in cleanupTestCase.
    std::unique_ptr<TesztKornyezet> m_k;

    // Cash box 9 with two decimals, three rows in 2025: an income of 1 000,25 ("Átvezetés be", Ábel Bt.),
    // expenses of 12 345,50 ("Rezsi", Zoltán Kft.) and 73 180 ("Élelmiszer", Ödön és Tsa.).
    void TizedesesKassza() {
        // Box 9 opens at 0 with two decimals.
        Lekerdez(QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES "
                                "(9, 'Tizedes', 0, 2)"));
        Lekerdez(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, tartozik) VALUES "
                                "(901, 'Zoltán Kft.', 0), (902, 'Ábel Bt.', 0), (903, 'Ödön és Tsa.', 0)"));
        struct Sor {
            const char *datum, *tipus;
            int ugyfel;
            double osszeg, nyito;
        };
        // Each row's nyito is the previous closing balance: 0, then 1 000,25, then 1 000,25 - 12
        // 345,50 = -11 345,25. The last closing balance is -84 525,25.
        const Sor sorok[] = {{"2025-01-05", "Átvezetés be", 902, 1000.25, 0},
                             {"2025-01-10", "Rezsi", 901, -12345.5, 1000.25},
                             {"2025-02-20", "Élelmiszer", 903, -73180, -11345.25}};
        // Keys 9001, 9002 and 9003.
        int kulcs = 9001;
        for (const Sor &s : sorok) {
            // The type is found by name. A missing one fails the check and leaves this helper
            // before the insert.
            const QVariant tipus =
                Ertek(QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev=?"),
                      {QString::fromUtf8(s.tipus)});
            QVERIFY(tipus.isValid());
            const QDate d = QDate::fromString(QLatin1String(s.datum), Qt::ISODate);
            // idoszak is the yyyyMM period, such as 202501. bevetel takes the positive part of the
            // amount and kiadas the negative part, so a row fills only one of them.
            Lekerdez(
                QStringLiteral("INSERT INTO tallerkert (tallerkert, datum, idoszak, kassza, kasszatip, "
                               "kasszatip_nev, ugyfel, ugyfel_nev, nyito, osszeg, zaro, bevetel, kiadas) "
                               "VALUES (?, ?, ?, 9, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {kulcs++, d, d.toString(QStringLiteral("yyyyMM")), tipus, QString::fromUtf8(s.tipus),
                 s.ugyfel, Ertek(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=?"), {s.ugyfel}),
                 s.nyito, s.osszeg, s.nyito + s.osszeg, std::max(0.0, s.osszeg), std::min(0.0, s.osszeg)});
        }
    }

    // The reports over cash box 9: 0 cash history, 1 movements, 2 expenses of every box, 3 by type,
    // 4 by partner, 5 period summary, 6 and 7 cash history sorted by type and by partner, 8 partner list.
    RiportFeladat TizedesesRiport(int riport) {
        // The whole year 2025 covers all three rows.
        const QDate tol(2025, 1, 1), ig(2025, 12, 31);
        // The cash-history reports take the ledger's own SQL and parameters, so the report shows
        // what the ledger view holds; 6 and 7 only change its sort field.
        if (riport == 0 || riport == 6 || riport == 7) {
            Fokonyv fk(ScratchAdatbazis());
            fk.KasszaValt(9, QStringLiteral("Tizedes"));
            if (riport != 0)
                fk.RendezesBeallit(riport == 6 ? QStringLiteral("kasszatip_nev")
                                               : QStringLiteral("ugyfel_nev"));
            return KasszaTortenetFeladat(fk.Qry()->SQL, 9, QStringLiteral("Tizedes"),
                                         fk.Qry()->Parameterek());
        }
        switch (riport) {
        case 1:
            return PenzmozgasFeladat(0, 9, QStringLiteral("Tizedes"), tol, ig);
        case 2:
            return PenzmozgasFeladat(2, -1, QString(), tol, ig);
        case 3:
            return TipusTetelFeladat(-1, 9, tol, ig);
        case 4:
            return UgyfelTetelFeladat(-1, 9, tol, ig);
        case 5:
            return IdoszakOsszesitoFeladat(QStringLiteral("202501"), QStringLiteral("202512"), 9,
                                           QStringLiteral("Tizedes"));
        default:
            // Any other number, here 8.
            return UgyfelListaFeladat();
        }
    }
    QString m_tulajdonos;
    // Numbers the PDF files, so no render overwrites another within the run.
    int m_pdfSzam = 0;

    // Renders the report into a new PDF and returns its text lines.
    QStringList Pdf(const RiportFeladat &f, RiportEredmeny *e = nullptr) {
        const QString fajl = m_k->Gyoker() + QStringLiteral("/riport%1.pdf").arg(++m_pdfSzam);
        // A fresh source for each render, freed when Pdf returns.
        const std::unique_ptr<RiportSorForras> forras = f.Forras();
        // A failed render yields no lines, which fails every check that follows.
        if (!RiportPdfbe(RiportRajzolo(f.leiras), *forras, fajl, e))
            return {};
        // TK_PDF_MAPPA=<folder> keeps a copy of every report, to look at the pages.
        if (const QString m = qEnvironmentVariable("TK_PDF_MAPPA"); !m.isEmpty())
            QFile::copy(fajl, m + QStringLiteral("/%1-%2.pdf")
                                      .arg(QString::fromLatin1(QTest::currentTestFunction()))
                                      .arg(m_pdfSzam));
        return PdfSorok(fajl);
    }

    // Checks the frame each report shares: its title, the owner's name and address, the program's
    // name, the first page's number and the web address.
    void Keret(const QStringList &sorok, const QString &cim) {
        QVERIFY2(Sorban(sorok, {cim}), qPrintable(cim));
        QVERIFY(Sorban(sorok, {m_tulajdonos}));
        QVERIFY(Sorban(sorok, {QStringLiteral("6720 Szeged, Kárász utca 9. 3/12.")}));
        QVERIFY(Sorban(sorok, {QStringLiteral("Tállérkert")}));
        QVERIFY(Sorban(sorok, {QStringLiteral("oldal: 1")}));
        QVERIFY(Sorban(sorok, {QStringLiteral("https://kektoll.hu/")}));
    }

private slots:
    // Today's date and the decimal comma are set first, so the sample data and every formatted
    // amount use them.
    void initTestCase() {
        m_k = std::make_unique<TesztKornyezet>();
        MaiDatumBeallit(MaiNap);
        TizedesJelBeallit(QLatin1Char(','));
        const QString mappa = m_k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, MaiNap, &hiba), qPrintable(hiba));
        QSqlDatabase db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        // From here on Lekerdez and Ertek reach this database.
        ScratchAdatbazisBeallit(db);
        // The owner the frame must show: the first in the order of the tulajdonos column.
        m_tulajdonos =
            Ertek(QStringLiteral("SELECT tulajdonos FROM tulajdonos ORDER BY tulajdonos")).toString();
        QVERIFY(!m_tulajdonos.isEmpty());
        // Cash box 2 has decimals, for the amount format.
        Lekerdez(QStringLiteral("UPDATE kassza SET tizedesjegy=2 WHERE kassza=2"));
        // Box 9 and its three rows, used by the decimal and ordering checks.
        TizedesesKassza();
    }

    void cleanupTestCase() {
        // Each seam is reset with an empty handler. The scratch database is cleared before its
        // connection is closed, so no handle to it remains.
        NyomtatasKezeloBeallit({});
        TelepitettNyomtatokBeallit({});
        FajlDialogusKezeloBeallit({});
        ScratchAdatbazisBeallit(QSqlDatabase());
        AdatbazisBezar(Kapcsolat);
        MaiDatumBeallit(QDate());
        TizedesJelBeallit(QChar());
        m_k.reset();
    }

    void init() {
        // Each test starts with no recorded messages and no stored answers, and questions answered
        // yes.
        m_k->uzenetek.clear();
        m_k->valaszok.clear();
        m_k->valasz = true;
    }

    // ---- The reports --------------------------------------------------------------------------

    // Every total of every report keeps the cash box's decimals (box 9: two; its rows sum to -85 525,50).
    void tizedesOsszegek_data() {
        QTest::addColumn<int>("riport");
        QTest::addColumn<QList<QStringList>>("vart"); // each the parts of one line
        // Box 9's income and expense totals: 1 000,25, and -12 345,50 - 73 180 = -85 525,50.
        const QStringList osszesen{QStringLiteral("Összesen"), QStringLiteral("1 000,25"),
                                   QStringLiteral("-85 525,50")};
        // The change is their sum: 1 000,25 - 85 525,50 = -84 525,25.
        QTest::newRow("kasszatörténet")
            << 0 << QList<QStringList>{osszesen, {QStringLiteral("Változás"), QStringLiteral("-84 525,25")}};
        QTest::newRow("változások időszakra")
            << 1 << QList<QStringList>{osszesen, {QStringLiteral("Változás"), QStringLiteral("-84 525,25")}};
        // Only the expense sum is looked for; the expense report has no income column.
        QTest::newRow("kiadások, összes kassza")
            << 2 << QList<QStringList>{{QStringLiteral("Összesen"), QStringLiteral("-85 525,50")}};
        // By type, the "Rezsi" group has no income, so its footer shows 0,00 beside -12 345,50.
        QTest::newRow("tételek típusonként")
            << 3
            << QList<QStringList>{
                   {QStringLiteral("Összesen"), QStringLiteral("0,00"), QStringLiteral("-12 345,50")},
                   {QStringLiteral("Mindösszesen"), QStringLiteral("1 000,25"),
                    QStringLiteral("-85 525,50")}};
        // By partner, the income row's partner has no expense, so 0,00 follows 1 000,25.
        QTest::newRow("tételek ügyfelenként")
            << 4
            << QList<QStringList>{
                   {QStringLiteral("Összesen"), QStringLiteral("1 000,25"), QStringLiteral("0,00")},
                   {QStringLiteral("Mindösszesen"), QStringLiteral("1 000,25"),
                    QStringLiteral("-85 525,50")}};
        // One line per month: label, expense, income, change, lowest and highest closing balance,
        // other columns allowed between. January closed at 1 000,25 and -11 345,25, so its change
        // and lowest are -11 345,25 and its highest 1 000,25. February's one closing, -84 525,25,
        // is both extremes.
        QTest::newRow("időszak összesítés")
            << 5
            << QList<QStringList>{
                   {QStringLiteral("2025.01."), QStringLiteral("-12 345,50"), QStringLiteral("1 000,25"),
                    QStringLiteral("-11 345,25"), QStringLiteral("-11 345,25"), QStringLiteral("1 000,25")},
                   {QStringLiteral("2025.02."), QStringLiteral("-73 180,00"), QStringLiteral("0,00"),
                    QStringLiteral("-73 180,00"), QStringLiteral("-84 525,25"), QStringLiteral("-84 525,25")},
                   {QStringLiteral("Összesen"), QStringLiteral("-85 525,50"), QStringLiteral("1 000,25"),
                    QStringLiteral("-84 525,25")}};
    }
    void tizedesOsszegek() {
        QFETCH(int, riport);
        QFETCH(QList<QStringList>, vart);
        // On failure the message prints the wanted parts and the whole text.
        const QStringList s = Pdf(TizedesesRiport(riport));
        for (const QStringList &sor : vart)
            QVERIFY2(Sorban(s, sor), qPrintable(sor.join(u'|') + u'\n' + s.join(u'\n')));
    }

    // Names order the Hungarian way in every report: "Átvezetés be", "Élelmiszer", "Rezsi";
    // "Ábel Bt.", "Ödön és Tsa.", "Zoltán Kft.".
    void magyarSorrend_data() {
        QTest::addColumn<int>("riport");
        QTest::addColumn<QStringList>("nevek");
        const QStringList tipusok{QStringLiteral("Átvezetés be"), QStringLiteral("Élelmiszer"),
                                  QStringLiteral("Rezsi")};
        const QStringList ugyfelek{QStringLiteral("Ábel Bt."), QStringLiteral("Ödön és Tsa."),
                                   QStringLiteral("Zoltán Kft.")};
        QTest::newRow("tételek típusonként") << 3 << tipusok;
        QTest::newRow("tételek ügyfelenként") << 4 << ugyfelek;
        QTest::newRow("kasszatörténet típus szerint") << 6 << tipusok;
        QTest::newRow("kasszatörténet ügyfél szerint") << 7 << ugyfelek;
        QTest::newRow("ügyfelek listája") << 8 << ugyfelek;
    }
    void magyarSorrend() {
        QFETCH(int, riport);
        QFETCH(QStringList, nevek);
        const QStringList s = Pdf(TizedesesRiport(riport));
        qsizetype elozo = -1;
        for (const QString &n : nevek) {
            qsizetype hol = -1;
            // The first line containing each name counts, and those lines must strictly rise. A
            // plain code-point order would put the accented initials after "Rezsi" and "Zoltán
            // Kft.", so it would fail.
            for (qsizetype i = 0; i < s.size() && hol < 0; ++i)
                if (s[i].contains(n))
                    hol = i;
            QVERIFY2(hol > elozo, qPrintable(n + u'\n' + s.join(u'\n')));
            elozo = hol;
        }
    }

    // Expense rows leave the income column empty (no red "0,00"), income rows the expense column;
    // "Kölcsönbe adás" stays inside its column.
    void uresOszlopok() {
        // Drawn straight to a file with a log, because the check needs the cells' colours, which
        // the extracted text lacks.
        RiportFeladat f = TizedesesRiport(0);
        QList<RiportElem> naplo;
        RiportRajzolo r(f.leiras);
        r.NaploBeallit(&naplo);
        QPdfWriter pdf(m_k->Gyoker() + QStringLiteral("/naplo.pdf"));
        const std::unique_ptr<RiportSorForras> forras = f.Forras();
        r.Rajzol(&pdf, *forras);
        int nulla = 0, piros = 0;
        for (const RiportElem &e : naplo) {
            if (e.sav != RiportElem::Reszlet)
                continue;
            // Counted in any column; only the first row's opening balance of 0 may print as 0,00.
            nulla += e.szoveg == QStringLiteral("0,00");
            // Every red cell must hold a minus sign.
            if (e.szin == QColor(Qt::red)) {
                ++piros;
                QVERIFY2(e.szoveg.startsWith(u'-'), qPrintable(e.szoveg));
            }
        }
        QCOMPARE(nulla, 1); // the first row's opening balance
        QCOMPARE(piros, 2); // the two expenses
    }

    // The ledger as the view shows it: its filter and order, its rows, the totals of the same rows.
    void kasszaTortenet_data() {
        QTest::addColumn<int>("kassza");
        QTest::addColumn<QString>("idoszak");  // the view's period filter ("yyyy.mm"), empty: none
        QTest::addColumn<QString>("rendezes"); // the view's sort field
        QTest::newRow("cash box 1, May") << 1 << QStringLiteral("2024.05") << QStringLiteral("datum");
        QTest::newRow("cash box 2, whole year") << 2 << QString() << QStringLiteral("datum");
        QTest::newRow("cash box 1, by amount") << 1 << QStringLiteral("2024.03") << QStringLiteral("osszeg");
        // A period without rows: only the zero totals are checked.
        QTest::newRow("empty period") << 1 << QStringLiteral("2030.01") << QStringLiteral("datum");
    }
    void kasszaTortenet() {
        QFETCH(int, kassza);
        QFETCH(QString, idoszak);
        QFETCH(QString, rendezes);
        const QString nev =
            Ertek(QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza=?"), {kassza}).toString();
        Fokonyv fk(ScratchAdatbazis());
        fk.KasszaValt(kassza, nev);
        // An empty period means no period filter.
        if (!idoszak.isEmpty())
            fk.SzuresIdoszak(idoszak);
        fk.RendezesBeallit(rendezes);
        // The box's decimals format every expected amount.
        const int tizedes = KasszaTizedes(kassza);
        RiportEredmeny e;
        const QStringList s = Pdf(KasszaTortenetFeladat(fk.Qry()->SQL, kassza, nev), &e);
        Keret(s, QStringLiteral("Kasszatörténet"));
        QVERIFY(Sorban(s, {nev}));
        QVERIFY(Sorban(s, {QStringLiteral("Dátum"), QStringLiteral("Típus"), QStringLiteral("Kitől/kinek"),
                           QStringLiteral("Nyitó"), QStringLiteral("Bevétel"), QStringLiteral("Kiadás"),
                           QStringLiteral("Záró")}));
        QVERIFY(!Sorban(s, {QStringLiteral("QrNyomtat")})); // no internal names in the footer

        // The same filter written apart from the ledger: "2024.05" becomes the stored period
        // "202405".
        QString where = QStringLiteral("kassza=?");
        QVariantList ertekek{kassza};
        if (!idoszak.isEmpty()) {
            where += QStringLiteral(" AND idoszak=?");
            ertekek << QString(idoszak).remove(QLatin1Char('.'));
        }
        // The row key breaks ties, so rows with equal sort values have one order and the first and
        // last rows are well defined.
        const QString rend = rendezes == QLatin1String("datum") ? QStringLiteral("datum, tallerkert")
                                                                : rendezes + QStringLiteral(", tallerkert");
        QSqlQuery q =
            Lekerdez(QStringLiteral("SELECT datum, nyito, bevetel, kiadas, zaro FROM tallerkert WHERE ") +
                         where + QStringLiteral(" ORDER BY ") + rend,
                     ertekek);
        QList<QStringList> sorok;
        // A row fills one of income and expense; the other prints empty.
        const auto mozgas = [&](double v) {
            return v == 0 ? QStringList() : QStringList{OsszegSzoveg(v, tizedes)};
        };
        // An expected line: date, opening balance, whichever movement is not zero, closing
        // balance.
        while (q.next())
            sorok << QStringList{Datum(q.value(0)), OsszegSzoveg(q.value(1).toDouble(), tizedes)} +
                         mozgas(q.value(2).toDouble()) + mozgas(q.value(3).toDouble()) +
                         QStringList{OsszegSzoveg(q.value(4).toDouble(), tizedes)};
        // e.sorok counts the rows the report printed.
        QCOMPARE(e.sorok, qint64(sorok.size()));
        // Only the first and last expected rows are searched; the empty period has neither.
        if (!sorok.isEmpty()) {
            QVERIFY2(Sorban(s, sorok.constFirst()), qPrintable(sorok.constFirst().join(QLatin1Char('|'))));
            QVERIFY2(Sorban(s, sorok.constLast()), qPrintable(sorok.constLast().join(QLatin1Char('|'))));
        }
        // TOTAL gives 0.0 when no row matches, so the empty period expects zero totals.
        QSqlQuery t = Lekerdez(
            QStringLiteral("SELECT TOTAL(bevetel), TOTAL(kiadas) FROM tallerkert WHERE ") + where, ertekek);
        QVERIFY(t.next());
        const double bev = t.value(0).toDouble(), kiad = t.value(1).toDouble();
        QVERIFY2(Sorban(s, {QStringLiteral("Összesen"), Osszeg(bev, tizedes), Osszeg(kiad, tizedes)}),
                 qPrintable(s.join('\n')));
        // The change adds the two totals, expenses being negative.
        QVERIFY(Sorban(s, {QStringLiteral("Változás"), Osszeg(bev + kiad, tizedes)}));
    }

    // A filtered ledger prints its rows only and names the filter under the title.
    void kasszaTortenetSzurve() {
        Fokonyv fk(ScratchAdatbazis());
        fk.KasszaValt(1, QStringLiteral("Házipénztár"));
        FokonyvSzuro sz;
        // A type filter given by key and by name; the filter's captions become the text under the
        // title.
        sz.tipusok = {Ertek(QStringLiteral("SELECT kasszatip FROM kasszatip WHERE kasszatip_nev='Élelmiszer'")).toInt()};
        sz.tipusNevek = {QStringLiteral("Élelmiszer")};
        fk.SzuroBeallit(sz);
        // The filter must keep some rows, or the row count check below would hold for nothing.
        QVERIFY(fk.Qry()->RecordCount() > 0);
        QStringList szurok;
        for (const SzuroFelirat &f : SzuroFeliratok(sz))
            szurok << f.szoveg;
        RiportEredmeny e;
        const QStringList s = Pdf(KasszaTortenetFeladat(fk.Qry()->SQL, 1, QStringLiteral("Házipénztár"),
                                                        fk.Qry()->Parameterek(), szurok.join(QStringLiteral(" · "))),
                                  &e);
        // The report prints exactly the rows the filtered ledger holds.
        QCOMPARE(e.sorok, qint64(fk.Qry()->RecordCount()));
        QVERIFY2(Sorban(s, {QStringLiteral("Szűrés: Típus: Élelmiszer")}), qPrintable(s.join('\n')));
        // Another type's name must not appear anywhere.
        QVERIFY(!Sorban(s, {QStringLiteral("Rezsi")}));
    }

    // Movements of one or all cash boxes in three variants; the rows of the range both ends included.
    void penzmozgas_data() {
        QTest::addColumn<int>("valtozat");
        QTest::addColumn<int>("kassza");
        // Six cases: variants 0, 1 and 2 (changes, income, expenses), each for box 1 and for every
        // box (-1).
        for (int v = 0; v < 3; ++v)
            for (int k : {1, -1})
                QTest::addRow("variant %d, box %d", v, k) << v << k;
    }
    void penzmozgas() {
        QFETCH(int, valtozat);
        QFETCH(int, kassza);
        const QDate tol(2024, 3, 1), ig(2024, 4, 30);
        RiportEredmeny e;
        const QStringList s =
            Pdf(PenzmozgasFeladat(valtozat, kassza, QStringLiteral("Házipénztár"), tol, ig), &e);
        // The title follows the variant index.
        const QString cim =
            QStringList{QStringLiteral("Változások időszakra"), QStringLiteral("Bevételek időszakra"),
                        QStringLiteral("Kiadások időszakra")}[valtozat];
        Keret(s, cim);
        QVERIFY(Sorban(s, {QStringLiteral("2024.03.01. - 2024.04.30.")}));
        QVERIFY(Sorban(s, {kassza == -1 ? QStringLiteral("Összes kassza") : QStringLiteral("Házipénztár")}));
        // A cash-box column only when every box is listed.
        QCOMPARE(Sorban(s, {QStringLiteral("Dátum"), QStringLiteral("Kassza")}), kassza == -1);
        QCOMPARE(Sorban(s, {QStringLiteral("Bevétel")}), valtozat != 2);
        QCOMPARE(Sorban(s, {QStringLiteral("Kiadás")}), valtozat != 1);
        QCOMPARE(Sorban(s, {QStringLiteral("Változás")}), valtozat == 0);
        const int tizedes = KasszaTizedes(kassza);

        // BETWEEN includes both ends of the range.
        QString where = QStringLiteral("t.datum BETWEEN ? AND ?");
        if (kassza != -1)
            where += QStringLiteral(" AND t.kassza=%1").arg(kassza);
        // Income rows carry multiplier 1 and expense rows -1; variant 0 takes both.
        if (valtozat)
            where += QStringLiteral(" AND k.szorzo=%1").arg(valtozat == 1 ? 1 : -1);
        // Transfers and loans are neither income nor expense; the movements list them in groups.
        if (valtozat)
            where += QStringLiteral(" AND ") + Rendes;
        const QString from =
            QStringLiteral(" FROM tallerkert t LEFT JOIN kasszatip k ON k.kasszatip=t.kasszatip WHERE ") +
            where;
        const QVariantList d{tol, ig};
        // COUNT(*) OVER () puts the row count on every row, so the first row gives the count and
        // the first date, and last() the final date.
        QSqlQuery q = Lekerdez(QStringLiteral("SELECT t.datum, t.szoveg, COUNT(*) OVER ()") + from +
                                   QStringLiteral(" ORDER BY t.datum, t.tallerkert"),
                               d);
        // The range must hold rows for the date checks to mean anything.
        QVERIFY(q.next());
        QCOMPARE(e.sorok, q.value(2).toLongLong());
        QVERIFY(Sorban(s, {Datum(q.value(0))}));
        QVERIFY(q.last());
        QVERIFY(Sorban(s, {Datum(q.value(0))}));
        // The movements: a group per kind (of each currency), checked by kulonCsoportok.
        if (valtozat == 0)
            return;
        // One box: one total. Every box: a group and a total per currency, the main currency first, the
        // groups in the order of the rows (never a total that adds forints and euros).
        const QStringList penznemek =
            kassza == -1 ? QStringList{QStringLiteral("HUF"), QStringLiteral("EUR")} : QStringList{QString()};
        // Each currency heading must stand below the previous one, so the main currency's group
        // leads.
        qsizetype elozoFej = -1;
        for (const QString &p : penznemek) {
            QString felt = from;
            QVariantList ertekek = d;
            // Only the rows of boxes in this currency; a box without a currency counts as HUF.
            if (!p.isEmpty()) {
                felt += QStringLiteral(" AND (SELECT coalesce(penznem, 'HUF') FROM kassza WHERE kassza = "
                                       "t.kassza) = ?");
                ertekek << p;
                // A currency with no rows must have no group heading.
                if (Ertek(QStringLiteral("SELECT COUNT(*)") + felt, ertekek).toInt() == 0) {
                    QVERIFY(!s.contains(QStringLiteral("Pénznem: ") + p));
                    continue;
                }
                const qsizetype fej = s.indexOf(QStringLiteral("Pénznem: ") + p);
                QVERIFY2(fej > elozoFej, qPrintable(p));
                elozoFej = fej;
            }
            // The currency's totals; only the columns the variant prints are looked for.
            QSqlQuery t =
                Lekerdez(QStringLiteral("SELECT TOTAL(t.bevetel), TOTAL(t.kiadas)") + felt, ertekek);
            QVERIFY(t.next());
            QStringList ossz{QStringLiteral("Összesen")};
            if (valtozat != 2)
                ossz << Osszeg(t.value(0).toDouble(), tizedes);
            if (valtozat != 1)
                ossz << Osszeg(t.value(1).toDouble(), tizedes);
            QVERIFY2(Sorban(s, ossz), qPrintable(ossz.join('|')));
            if (valtozat == 0)
                QVERIFY(Sorban(s, {QStringLiteral("Változás"),
                                   Osszeg(t.value(0).toDouble() + t.value(1).toDouble(), tizedes)}));
        }
        // Only rows of the variant's sign: an income-only report has no expense row among them.
        if (valtozat == 1)
            QCOMPARE(e.osszegek.value(QStringLiteral("kiadas")), 0.0);
    }

    // A range whose start is after its end selects no rows; the report still has one page and zero
    // totals.
    void penzmozgasUres() {
        RiportEredmeny e;
        const QStringList s =
            Pdf(PenzmozgasFeladat(0, 1, QStringLiteral("Házipénztár"), QDate(2024, 5, 31), QDate(2024, 5, 1)),
                &e);
        QCOMPARE(e.sorok, qint64(0));
        QCOMPARE(e.oldalak, 1);
        QVERIFY(Sorban(s, {QStringLiteral("Mindösszesen"), QStringLiteral("0"), QStringLiteral("0")}));
    }

    // On a box with transfers and a loan, every report that lists the rows puts those in the groups
    // "Átvezetések" and "Kölcsönök" with their own totals, income and spending leave them out, and the
    // report still adds up to the box's change; every title names the box and the period.
    void kulonCsoportok_data() {
        QTest::addColumn<int>("riport"); // 0 movements, 1 by type, 2 by partner, 3 cash history
        QTest::newRow("Változások időszakra") << 0;
        QTest::newRow("Tételek típusonként") << 1;
        QTest::newRow("Tételek ügyfelenként") << 2;
        QTest::newRow("Kasszatörténet") << 3;
    }
    void kulonCsoportok() {
        QFETCH(int, riport);
        // A range across two calendar years, for the period line.
        const QDate tol(2023, 7, 1), ig(2024, 6, 30);
        // The bank account is looked up by name; the sample book has transfers and a loan on it.
        const int kassza = Ertek(QStringLiteral("SELECT kassza FROM kassza WHERE kassza_nev='Bankszámla'")).toInt();
        QVERIFY(kassza > 0);
        const QString nev = QStringLiteral("Bankszámla");
        // The sums made here: per group, and of the income and spending.
        QSqlQuery g = Lekerdez(QStringLiteral("SELECT %1, TOTAL(t.bevetel), TOTAL(t.kiadas), COUNT(*) FROM "
                                              "tallerkert t WHERE t.kassza=? AND t.datum BETWEEN ? AND ? "
                                              "GROUP BY 1")
                                   .arg(Fajta),
                               {kassza, tol, ig});
        // Group name to income and expense total. Income and spending fall under an empty name,
        // since the CASE gives NULL for them.
        QHash<QString, std::pair<double, double>> csoport;
        while (g.next())
            csoport.insert(g.value(0).toString(), {g.value(1).toDouble(), g.value(2).toDouble()});
        QVERIFY2(csoport.contains(QStringLiteral("Átvezetések")) && csoport.contains(QStringLiteral("Kölcsönök")),
                 "the bank account has transfers and a loan");
        // Summed over every group, the empty-named one included, the totals must give the box's
        // change in the range, to within half a cent.
        double bev = 0, kiad = 0;
        for (const auto &[b, k] : std::as_const(csoport)) {
            bev += b;
            kiad += k;
        }
        const double valtozas =
            Ertek(QStringLiteral("SELECT TOTAL(osszeg) FROM tallerkert WHERE kassza=? AND datum BETWEEN ? AND ?"),
                  {kassza, tol, ig})
                .toDouble();
        QVERIFY(std::fabs(bev + kiad - valtozas) < 0.005);

        RiportFeladat f;
        // The cash history runs on the ledger's SQL, which is not limited to the range, so its
        // check below covers the whole box.
        if (riport == 3) {
            Fokonyv fk(ScratchAdatbazis());
            fk.KasszaValt(kassza, nev);
            f = KasszaTortenetFeladat(fk.Qry()->SQL, kassza, nev, fk.Qry()->Parameterek());
        } else {
            f = riport == 0   ? PenzmozgasFeladat(0, kassza, nev, tol, ig)
                : riport == 1 ? TipusTetelFeladat(-1, kassza, tol, ig)
                              : UgyfelTetelFeladat(-1, kassza, tol, ig);
        }
        RiportEredmeny e;
        const QStringList s = Pdf(f, &e);
        QVERIFY2(Sorban(s, {nev}), qPrintable(s.join('\n')));
        if (riport == 3) {
            // The whole ledger of the box, with what of it is income and spending and what is not.
            QSqlQuery t = Lekerdez(QStringLiteral("SELECT TOTAL(CASE WHEN %1 THEN t.bevetel END), TOTAL(CASE WHEN "
                                                  "%1 THEN t.kiadas END), TOTAL(CASE WHEN NOT (%1) THEN t.bevetel "
                                                  "END), TOTAL(CASE WHEN NOT (%1) THEN t.kiadas END) FROM "
                                                  "tallerkert t WHERE t.kassza=?")
                                       .arg(Rendes),
                                   {kassza});
            QVERIFY(t.next());
            // The ledger's footer splits its totals into income and spending and the rest, each
            // compared with 0 decimals.
            QVERIFY(Sorban(s, {QStringLiteral("Ebből bevétel, kiadás"), Osszeg(t.value(0).toDouble()),
                               Osszeg(t.value(1).toDouble())}));
            QVERIFY(Sorban(s, {QStringLiteral("Ebből átvezetés, kölcsön"), Osszeg(t.value(2).toDouble()),
                               Osszeg(t.value(3).toDouble())}));
            return;
        }
        QVERIFY(Sorban(s, {QStringLiteral("2023.07.01. - 2024.06.30.")}));
        for (const QString &cs : {QStringLiteral("Átvezetések"), QStringLiteral("Kölcsönök")}) {
            // The group's heading (indented in the report by type), then its footer.
            qsizetype fej = -1;
            // An indented heading shows as "| name": its leading blanks became " | " and trimming
            // left "| ".
            for (qsizetype i = 0; i < s.size() && fej < 0; ++i)
                if (s[i] == cs || s[i] == QStringLiteral("| ") + cs)
                    fej = i;
            QVERIFY2(fej >= 0, qPrintable(cs + '\n' + s.join('\n')));
            // The group's footer is the first line from the heading on that holds "Összesen" and
            // the group's two sums.
            const QStringList lab{QStringLiteral("Összesen"), Osszeg(csoport[cs].first), Osszeg(csoport[cs].second)};
            bool megvan = false;
            for (qsizetype i = fej; i < s.size() && !megvan; ++i)
                megvan = Sorban({s[i]}, lab);
            QVERIFY2(megvan, qPrintable(lab.join('|')));
        }
        // The grand total covers every row, transfers and loans included.
        QVERIFY(Sorban(s, {QStringLiteral("Mindösszesen"), Osszeg(bev), Osszeg(kiad)}));
        if (riport == 0) {
            // The movements report labels the income and spending group, and its change equals the
            // box's change.
            QVERIFY(s.contains(QStringLiteral("Bevételek, kiadások")));
            QVERIFY(Sorban(s, {QStringLiteral("Változás"), Osszeg(valtozas)}));
            // The expense report of the same box leaves both kinds out.
            RiportEredmeny k;
            // The expense variant: its expense total must equal the box's rows of multiplier -1
            // that are neither transfer nor loan.
            Pdf(PenzmozgasFeladat(2, kassza, nev, tol, ig), &k);
            QCOMPARE(k.osszegek.value(QStringLiteral("kiadas")),
                     Ertek(QStringLiteral("SELECT TOTAL(t.kiadas) FROM tallerkert t JOIN kasszatip k ON "
                                          "k.kasszatip = t.kasszatip WHERE k.szorzo = -1 AND t.kassza=? AND "
                                          "t.datum BETWEEN ? AND ? AND ") +
                               Rendes,
                           {kassza, tol, ig})
                         .toDouble());
        }
    }

    // One line per period: sums, and the lowest and highest closing balance checked against the chain.
    // One line per period: income and spending without the transfers and loans, those apart, the
    // change, and the lowest and highest closing balance checked against the chain; every box of the
    // sample book (the bank account has transfers and a loan, the purse repayments).
    void idoszakOsszesito_data() {
        // Boxes 1, 2 and 3.
        QTest::addColumn<int>("kassza");
        for (int k = 1; k <= 3; ++k)
            QTest::addRow("box %d", k) << k;
    }
    void idoszakOsszesito() {
        QFETCH(int, kassza);
        const QString nev = Ertek(QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza=?"), {kassza}).toString();
        RiportEredmeny e;
        const QStringList s = Pdf(
            IdoszakOsszesitoFeladat(QStringLiteral("202402"), QStringLiteral("202405"), kassza, nev), &e);
        Keret(s, QStringLiteral("Időszak összesítés"));
        QVERIFY(Sorban(s, {QStringLiteral("2024.02. - 2024.05.")}));
        QVERIFY(Sorban(s, {nev}));
        // Walk the chain in its order, keeping each period's sums and extremes.
        struct Idoszak {
            // min and max start beyond any balance, so the first row of a period sets both.
            double bev = 0, kiad = 0, kulon = 0, min = 1e300, max = -1e300;
        };
        QMap<QString, Idoszak> vart;
        // The chain starts from the opening balance of the box's first row.
        double nyito =
            Ertek(QStringLiteral("SELECT nyito FROM tallerkert WHERE kassza=? ORDER BY datum, tallerkert"),
                  {kassza})
                .toDouble();
        QSqlQuery q = Lekerdez(QStringLiteral("SELECT idoszak, osszeg, bevetel, kiadas, CASE WHEN %1 THEN 1 "
                                              "ELSE 0 END FROM tallerkert t WHERE kassza=? ORDER BY datum, "
                                              "tallerkert")
                                   .arg(Rendes),
                               {kassza});
        // Every row moves the balance, also those before the range, so the balance entering
        // February is right.
        double zaro = nyito;
        while (q.next()) {
            zaro += q.value(1).toDouble();
            const QString p = q.value(0).toString();
            // Periods are fixed-width yyyyMM strings, so string comparison is chronological.
            if (p < QLatin1String("202402") || p > QLatin1String("202405"))
                continue;
            Idoszak &i = vart[p];
            // Income and spending go to their own columns; transfers and loans go by their net
            // amount to kulon.
            if (q.value(4).toInt() == 1) {
                i.bev += q.value(2).toDouble();
                i.kiad += q.value(3).toDouble();
            } else {
                i.kulon += q.value(1).toDouble();
            }
            // Extremes of the closing balance after each row of the period.
            i.min = std::min(i.min, zaro);
            i.max = std::max(i.max, zaro);
        }
        QCOMPARE(e.sorok, qint64(vart.size()));
        // Rows are expected in each of the four months 202402 to 202405.
        QCOMPARE(vart.size(), 4);
        double bev = 0, kiad = 0, kulon = 0;
        for (auto i = vart.cbegin(); i != vart.cend(); ++i) {
            // The expected line: period label, expense, income, the rest, change, lowest, highest.
            const QStringList sor{IdoszakFelirat(i.key()),  Osszeg(i->kiad), Osszeg(i->bev),
                                  Osszeg(i->kulon),         Osszeg(i->bev + i->kiad + i->kulon),
                                  Osszeg(i->min),           Osszeg(i->max)};
            QVERIFY2(Sorban(s, sor), qPrintable(sor.join('|') + '\n' + s.join('\n')));
            bev += i->bev;
            kiad += i->kiad;
            kulon += i->kulon;
        }
        QVERIFY(Sorban(s, {QStringLiteral("Összesen"), Osszeg(kiad), Osszeg(bev), Osszeg(kulon),
                           Osszeg(bev + kiad + kulon)}));
    }

    // Every cash box's period summary: a group per currency (the main currency first, its periods in
    // order), each totalled apart (income and spending without the transfers and loans, those apart, the
    // change), and no lowest/highest balance of one box.
    void idoszakOsszesitoOsszes_data() {
        QTest::addColumn<QString>("fo");
        QTest::newRow("forint first") << "HUF";
        QTest::newRow("euro first") << "EUR";
    }
    void idoszakOsszesitoOsszes() {
        QFETCH(QString, fo);
        // The main currency is a setting. It is restored right after rendering, before any check
        // could leave the test early.
        const QString elozo = Beall().foPenznem;
        Beall().foPenznem = fo;
        RiportEredmeny e;
        const QStringList s = Pdf(
            IdoszakOsszesitoFeladat(QStringLiteral("202402"), QStringLiteral("202405"), -1, QString()), &e);
        Beall().foPenznem = elozo;
        Keret(s, QStringLiteral("Időszak összesítés"));
        QVERIFY(Sorban(s, {QStringLiteral("Összes kassza")}));
        // The lowest-balance column belongs to a single box only.
        QVERIFY(!Sorban(s, {QStringLiteral("Legkevesebb")}));
        const QStringList sorrend =
            fo == QLatin1String("HUF") ? QStringList{"HUF", "EUR"} : QStringList{"EUR", "HUF"};
        // Both headings must exist, the main currency first.
        QVERIFY2(s.indexOf(QStringLiteral("Pénznem: ") + sorrend[0]) >= 0, qPrintable(s.join('\n')));
        QVERIFY(s.indexOf(QStringLiteral("Pénznem: ") + sorrend[0]) <
                s.indexOf(QStringLiteral("Pénznem: ") + sorrend[1]));
        // One line per currency and period with rows.
        QCOMPARE(e.sorok,
                 Ertek(QStringLiteral("SELECT COUNT(DISTINCT (SELECT coalesce(penznem, 'HUF') FROM kassza WHERE "
                                      "kassza = t.kassza) || t.idoszak) FROM tallerkert t WHERE t.idoszak "
                                      "BETWEEN '202402' AND '202405'"))
                     .toLongLong());
        // The most decimals any box has formats the all-box totals.
        const int tizedes = KasszaTizedes(-1);
        for (const QString &p : sorrend) {
            // Per currency: expense and income without transfers and loans, those apart, and the
            // change of all rows.
            QSqlQuery t = Lekerdez(
                QStringLiteral("SELECT TOTAL(CASE WHEN %1 THEN t.kiadas END), TOTAL(CASE WHEN %1 THEN "
                               "t.bevetel END), TOTAL(CASE WHEN NOT (%1) THEN t.osszeg END), TOTAL(t.osszeg) "
                               "FROM tallerkert t WHERE t.idoszak BETWEEN '202402' AND '202405' AND "
                               "(SELECT coalesce(penznem, 'HUF') FROM kassza WHERE kassza = t.kassza) = ?")
                    .arg(Rendes),
                {p});
            QVERIFY(t.next());
            const QStringList ossz{QStringLiteral("Összesen"), Osszeg(t.value(0).toDouble(), tizedes),
                                   Osszeg(t.value(1).toDouble(), tizedes), Osszeg(t.value(2).toDouble(), tizedes),
                                   Osszeg(t.value(3).toDouble(), tizedes)};
            QVERIFY2(Sorban(s, ossz), qPrintable(ossz.join('|') + '\n' + s.join('\n')));
        }
    }

    // Grouped by partner or by type, all or one; only the cash box's rows.
    void tetelek_data() {
        QTest::addColumn<bool>("ugyfelenkent");
        QTest::addColumn<bool>("egy");
        QTest::newRow("by partner") << true << false;
        QTest::newRow("one partner") << true << true;
        QTest::newRow("by type") << false << false;
        QTest::newRow("one type") << false << true;
    }
    void tetelek() {
        QFETCH(bool, ugyfelenkent);
        QFETCH(bool, egy);
        const int kassza = 1;
        const QDate tol(2024, 1, 1), ig(2024, 6, 30);
        // The field naming the group, partner or type.
        const QString mezo = ugyfelenkent ? QStringLiteral("ugyfel") : QStringLiteral("kasszatip");
        // The partner or type with the most rows, for the single one.
        const int kulcs =
            egy ? Ertek(QStringLiteral("SELECT %1 FROM tallerkert WHERE kassza=? AND datum BETWEEN ? AND ? "
                                       "AND %1 > 0 GROUP BY %1 ORDER BY COUNT(*) DESC")
                            .arg(mezo),
                        {kassza, tol, ig})
                      .toInt()
                : -1;
        RiportEredmeny e;
        // kulcs -1 asks for every group; otherwise it is the key with the most rows in the range,
        // keys above 0 only.
        const RiportFeladat f = ugyfelenkent ? UgyfelTetelFeladat(kulcs, kassza, tol, ig)
                                             : TipusTetelFeladat(kulcs, kassza, tol, ig);
        const QStringList s = Pdf(f, &e);
        Keret(s,
              ugyfelenkent ? QStringLiteral("Tételek ügyfelenként") : QStringLiteral("Tételek típusonként"));
        QVERIFY(Sorban(s, {QStringLiteral("2024.01.01. - 2024.06.30.")}));
        // The same rows written apart: box, range and the one group if any.
        QString where = QStringLiteral("t.kassza=? AND t.datum BETWEEN ? AND ?");
        if (egy)
            where += QStringLiteral(" AND t.%1=%2").arg(mezo).arg(kulcs);
        const QVariantList p{kassza, tol, ig};
        const QString nevTabla = ugyfelenkent ? QStringLiteral("ugyfel") : QStringLiteral("kasszatip");
        // The transfers and the loans are groups of their own.
        QSqlQuery g = Lekerdez(
            QStringLiteral("SELECT coalesce(%3, n.%2_nev), TOTAL(t.bevetel), TOTAL(t.kiadas), COUNT(*) FROM "
                           "tallerkert t LEFT JOIN %2 n ON n.%2=t.%1 WHERE ")
                    .arg(mezo, nevTabla, Fajta) +
                where + QStringLiteral(" GROUP BY coalesce(%2, 'k' || t.%1)").arg(mezo, Fajta),
            p);
        // The query groups transfers and loans under their own names and everything else by key;
        // the 'k' prefix makes the key text, so it cannot equal a group name.
        int csoportok = 0;
        qint64 sorok = 0;
        double bev = 0, kiad = 0;
        while (g.next()) {
            ++csoportok;
            sorok += g.value(3).toLongLong();
            bev += g.value(1).toDouble();
            kiad += g.value(2).toDouble();
            // Each group's name and its footer must appear.
            QVERIFY2(Sorban(s, {g.value(0).toString()}),
                     qPrintable(g.value(0).toString() + '\n' + s.join('\n')));
            const QStringList lab{QStringLiteral("Összesen"), Osszeg(g.value(1).toDouble()),
                                  Osszeg(g.value(2).toDouble())};
            QVERIFY2(Sorban(s, lab), qPrintable(lab.join('|')));
        }
        // All groups: more than two, so grouping is exercised. One group: exactly that one.
        QVERIFY(csoportok > (egy ? 0 : 2));
        if (egy)
            QCOMPARE(csoportok, 1);
        QCOMPARE(e.sorok, sorok);
        QVERIFY(Sorban(s, {QStringLiteral("Mindösszesen"), Osszeg(bev), Osszeg(kiad)}));
        // Other cash boxes' rows never appear.
        QCOMPARE(e.osszegek.value(QStringLiteral("bevetel")), bev);
    }

    // The partner list: partners above 0 in name order, and the total debt.
    void ugyfelLista() {
        RiportEredmeny e;
        const QStringList s = Pdf(UgyfelListaFeladat(), &e);
        QVERIFY(Sorban(s, {QStringLiteral("Ügyfelek, tartozások")}));
        QVERIFY(Sorban(s, {m_tulajdonos}));
        QVERIFY(Sorban(s, {QStringLiteral("Ügyfél"), QStringLiteral("Kapcsolat"), QStringLiteral("Telefon"),
                           QStringLiteral("E-mail"), QStringLiteral("Tartozás")}));
        // Internal query names must not leak into the footer.
        QVERIFY(!Sorban(s, {QStringLiteral("qrUgyfelek")}));
        // The expected order uses the HU collation, as the report's own order must.
        QSqlQuery q = Lekerdez(
            QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel>0 ORDER BY ugyfel_nev COLLATE HU"));
        QStringList nevek;
        while (q.next())
            nevek << q.value(0).toString();
        QVERIFY(nevek.size() > 2);
        QCOMPARE(e.sorok, qint64(nevek.size()));
        QVERIFY(Sorban(s, {nevek.constFirst()}));
        QVERIFY(Sorban(s, {nevek.constLast()}));
        const double tartozik =
            Ertek(QStringLiteral("SELECT TOTAL(tartozik) FROM ugyfel WHERE ugyfel>0")).toDouble();
        // The total debt uses the most decimals any box has.
        QVERIFY(Sorban(s, {QStringLiteral("összesen"), Osszeg(tartozik, KasszaTizedes(-1))}));
    }

    // The grid listing: column positions from the widths on screen.
    void racsOszlopok_data() {
        QTest::addColumn<bool>("allo");
        QTest::addColumn<QList<int>>("vart"); // left, width, left, width
        // Portrait: both widths grow by 1.44 (100 to 144, 200 to 288), and a gap of 4 follows the
        // first column (144 + 4 = 148).
        QTest::newRow("portrait") << true << QList<int>{0, 144, 148, 288};
        // Landscape: about 2.1 times, 419 by rounding; again 210 + 4 = 214.
        QTest::newRow("landscape") << false << QList<int>{0, 210, 214, 419};
    }
    void racsOszlopok() {
        QFETCH(bool, allo);
        QFETCH(QList<int>, vart);
        // Two columns 100 and 200 wide on screen in a 400-wide grid.
        const QList<std::pair<int, int>> h = RacsOszlopok({100, 200}, 400, allo);
        QCOMPARE((QList<int>{h[0].first, h[0].second, h[1].first, h[1].second}), vart);
    }

    // The grid listing prints the grid's rows in their order, its captions and the total of a field.
    void racsNyomtat() {
        // Rows sorted by the HU collation; the printout must keep that order.
        TkLekerdezes adat(ScratchAdatbazis());
        adat.SQL =
            QStringList{QStringLiteral("SELECT fix, szoveg, osszeg FROM fix ORDER BY szoveg COLLATE HU")};
        adat.Open();
        QVERIFY(adat.RecordCount() > 1);
        // Two shown columns: the text, and an amount with no decimals, right-aligned.
        TkAdatModell modell(
            &adat, {{QStringLiteral("szoveg"), QStringLiteral("Megnevezés")},
                    {QStringLiteral("osszeg"), QStringLiteral("Összeg"), Qt::AlignRight | Qt::AlignVCenter,
                     [](const QVariant &v) { return OsszegSzoveg(v.toDouble(), 0); }}});
        QTableView racs;
        racs.setModel(&modell);
        racs.resize(400, 300);
        racs.setColumnWidth(0, 200);
        racs.setColumnWidth(1, 100);
        // Portrait, the title, the field to total and the label of that total.
        const RiportFeladat f = RacsFeladat(&racs, true, QStringLiteral("Fix tételek"), 8,
                                            QStringLiteral("osszeg"), QStringLiteral("Összes"));
        QCOMPARE(f.leiras.oszlopok.size(), 2);
        // The 200-wide first column becomes 200 × 1.44 = 288 in portrait, plus the gap of 4.
        QCOMPARE(f.leiras.oszlopok[1].bal, 288.0 + 4);
        RiportEredmeny e;
        const QStringList s = Pdf(f, &e);
        QVERIFY(Sorban(s, {QStringLiteral("Fix tételek")}));
        QVERIFY(Sorban(s, {QStringLiteral("Összes")}));
        QVERIFY(Sorban(s, {QStringLiteral("Megnevezés"), QStringLiteral("Összeg")}));
        QVERIFY(!Sorban(s, {QStringLiteral("QrGridPrint")}));
        QCOMPARE(e.sorok, qint64(adat.RecordCount()));
        // The first grid row prints its text and amount on one line.
        QVERIFY(Sorban(s, {adat.Ertek(0, QStringLiteral("szoveg")).toString(),
                           OsszegSzoveg(adat.Ertek(0, QStringLiteral("osszeg")).toDouble(), 0)}));
        const double ossz = Ertek(QStringLiteral("SELECT TOTAL(osszeg) FROM fix")).toDouble();
        // Two decimals only when the total has a fraction of at least 0.005: 1234.5 prints with
        // two, 1234.0 with none.
        QVERIFY(Sorban(s, {QStringLiteral("Összesen"),
                           OsszegSzoveg(ossz, std::abs(ossz - std::round(ossz)) >= 0.005 ? 2 : 0)}));
    }

    // ---- The output dialogs -------------------------------------------------------------------

    void kimenetValaszt_data() {
        QTest::addColumn<int>("valaszt"); // the item to pick; -1: cancel
        QTest::addColumn<int>("vart");
        QTest::newRow("print") << 0 << 0;
        QTest::newRow("preview") << 1 << 1;
        QTest::newRow("csv") << 2 << 2;
        QTest::newRow("html") << 3 << 3;
        QTest::newRow("pdf") << 4 << 4;
        QTest::newRow("cancel") << -1 << -1;
    }
    void kimenetValaszt() {
        QFETCH(int, valaszt);
        QFETCH(int, vart);
        QStringList feliratok;
        // Modalban handles the next modal dialog: the lambda runs on it, and if it returns without
        // closing the dialog, the dialog is rejected.
        Modalban([&](QDialog *d) {
            auto *w = qobject_cast<Tfrm_NyomtatValaszt *>(d);
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("Nyomtatás"));
            QCOMPARE(w->Kod(), 0); // the first item is checked
            for (QAbstractButton *b : w->RadioGroup1()->buttons())
                feliratok << b->text();
            if (valaszt < 0)
                return; // the driver rejects it
            w->RadioGroup1()->button(valaszt)->click();
            w->OkGomb()->click();
        });
        // The picked button's id is the returned code; cancel gives -1.
        QCOMPARE(KimenetValaszt(), vart);
        QCOMPARE(feliratok, (QStringList{QStringLiteral("Nyomtatás"), QStringLiteral("Nyomtatási kép"),
                                         QStringLiteral("CSV export"), QStringLiteral("PDF fájl"),
                                         QStringLiteral("Html export")}));
    }

    void nyomtatasTipusValaszt() {
        // The installed-printer seam returns two names, the first preselected.
        TelepitettNyomtatokBeallit([] {
            return QStringList{QStringLiteral("Első"), QStringLiteral("Második")};
        });
        // Without the HTML item: never 3; the printer box follows "Nyomtatás".
        QString nyomtato;
        QStringList feliratok;
        Modalban([&](QDialog *d) {
            auto *w = qobject_cast<Tfrm_NyomValaszt *>(d);
            QVERIFY(w);
            QCOMPARE(w->Kod(), 0);
            QVERIFY(!w->ComboBox1()->isEnabled());
            QVERIFY(!w->Label1()->isEnabled());
            QCOMPARE(w->ComboBox1()->count(), 2);
            QCOMPARE(w->ComboBox1()->currentText(), QStringLiteral("Első"));
            for (QAbstractButton *b : w->RadioGroup1()->buttons())
                feliratok << b->text();
            // The HTML button is absent when not asked for.
            QVERIFY(!w->RadioGroup1()->button(3));
            // Button 1, "Nyomtatás", enables the printer box; button 2 disables it again.
            w->RadioGroup1()->button(1)->click();
            QVERIFY(w->ComboBox1()->isEnabled());
            QVERIFY(w->Label1()->isEnabled());
            w->RadioGroup1()->button(2)->click();
            QVERIFY(!w->ComboBox1()->isEnabled());
            w->RadioGroup1()->button(1)->click();
            // The second printer chosen; its name comes back through the reference.
            w->ComboBox1()->setCurrentIndex(1);
            w->OkGomb()->click();
        });
        QCOMPARE(NyomtatasTipusValaszt(nyomtato, false), 1);
        QCOMPARE(nyomtato, QStringLiteral("Második"));
        QCOMPARE(feliratok, (QStringList{QStringLiteral("Nyomtatási kép"), QStringLiteral("Nyomtatás"),
                                         QStringLiteral("Excelbe (CSV)"), QStringLiteral("PDF fájl")}));
        // With it: 3; cancel keeps the name it had.
        Modalban([](QDialog *d) {
            auto *w = qobject_cast<Tfrm_NyomValaszt *>(d);
            w->RadioGroup1()->button(3)->click();
            w->OkGomb()->click();
        });
        // With HTML allowed, button 3 returns 3; nyomtato keeps "Második" from before.
        QCOMPARE(NyomtatasTipusValaszt(nyomtato, true), 3);
        Modalban([](QDialog *d) {
            // Editing the name without clicking OK: the dialog is rejected, the call returns -1,
            // and the name stays as it was.
            qobject_cast<Tfrm_NyomValaszt *>(d)->ComboBox1()->setEditText(QStringLiteral("x"));
        });
        QCOMPARE(NyomtatasTipusValaszt(nyomtato, true), -1);
        QCOMPARE(nyomtato, QStringLiteral("Második"));
        // No printer installed: the box opens empty and the name stays empty.
        TelepitettNyomtatokBeallit([] { return QStringList(); });
        QString ures;
        Modalban([](QDialog *d) {
            QCOMPARE(qobject_cast<Tfrm_NyomValaszt *>(d)->ComboBox1()->count(), 0);
            qobject_cast<Tfrm_NyomValaszt *>(d)->OkGomb()->click();
        });
        // OK on an empty printer list returns the preselected code 0 and leaves the name empty.
        QCOMPARE(NyomtatasTipusValaszt(ures, false), 0);
        QVERIFY(ures.isEmpty());
        // Back to the real printer list.
        TelepitettNyomtatokBeallit({});
    }

    // ---- The outputs through the seams ---------------------------------------------------------

    // The routine asks the output; cancel gives no file and no print; "PDF fájl" proposes the title in the
    // documents folder; printing at once hands the pages to the printer; no printer offers the PDF.
    void kimenetek() {
        int nyomtatasok = 0;
        NyomtatasKeres utolso;
        // Counts print requests and keeps the last one, always reporting success.
        NyomtatasKezeloBeallit([&](const NyomtatasKeres &k) {
            ++nyomtatasok;
            utolso = k;
            return true;
        });
        QList<FajlDialogusAdat> dialogusok;
        QString valasz;
        // The file-dialog seam records each call and answers valasz; an empty answer stands for
        // cancel.
        FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
            dialogusok << a;
            return valasz;
        });
        TelepitettNyomtatokBeallit([] { return QStringList{QStringLiteral("Nyomtató")}; });
        // Queues the output choice for the next dialog; a negative code leaves it to be rejected.
        const auto valaszt = [](int kod) {
            Modalban([kod](QDialog *d) {
                auto *w = qobject_cast<Tfrm_NyomtatValaszt *>(d);
                if (kod >= 0) {
                    w->RadioGroup1()->button(kod)->click();
                    w->OkGomb()->click();
                }
            });
        };
        const QDate tol(2024, 5, 1), ig(2024, 5, 31);

        valaszt(-1);
        // The income report of box 1, whose proposed name below is "Bevételek időszakra.pdf".
        PenzmozgasNyomtat(1, 1, tol, ig);
        QCOMPARE(nyomtatasok, 0);
        QVERIFY(dialogusok.isEmpty());

        // PDF: the proposed name; a cancelled file dialog writes nothing.
        valaszt(KimenetKod::Pdf);
        PenzmozgasNyomtat(1, 1, tol, ig);
        QCOMPARE(dialogusok.size(), 1);
        // The proposed name is the title plus .pdf in the documents folder.
        QCOMPARE(dialogusok[0].fajlNev,
                 Utvonal(DokumentumMappa(), QStringLiteral("Bevételek időszakra.pdf")));
        QCOMPARE(dialogusok[0].kiterjesztes, QStringLiteral("pdf"));
        // Now the dialog answers a path, and the report is written there.
        valasz = m_k->Gyoker() + QStringLiteral("/bevetelek.pdf");
        valaszt(KimenetKod::Pdf);
        PenzmozgasNyomtat(1, 1, tol, ig);
        QVERIFY(QFileInfo::exists(valasz));
        QVERIFY(Sorban(PdfSorok(valasz), {QStringLiteral("Bevételek időszakra")}));

        // Print at once on the printer; the pages the printer gets are the report's.
        valaszt(KimenetKod::Nyomtatas);
        // The print request carries the document name and a callback that draws the pages.
        IdoszakOsszesitoNyomtat(QStringLiteral("202401"), QStringLiteral("202406"), 1);
        QCOMPARE(nyomtatasok, 1);
        QCOMPARE(utolso.fajta, NyomtatasKeres::Nyomtatas);
        QCOMPARE(utolso.dokumentum, QStringLiteral("Időszak összesítés"));
        const QString nyomtatott = m_k->Gyoker() + QStringLiteral("/nyomtatott.pdf");
        {
            // The writer closes at the end of the block, so the file is complete before pdftotext
            // reads it.
            QPdfWriter w(nyomtatott);
            utolso.rajzol(&w);
        }
        QVERIFY(Sorban(PdfSorok(nyomtatott), {QStringLiteral("Időszak összesítés")}));

        // Preview also goes through the print seam; the by-type report is laid out portrait.
        valaszt(KimenetKod::Elonezet);
        TipusTetelNyomtat(-1, 1, tol, ig);
        QCOMPARE(nyomtatasok, 2);
        QCOMPARE(utolso.fajta, NyomtatasKeres::Elonezet);
        QCOMPARE(utolso.oldal.orientation(), QPageLayout::Portrait);

        // No printer: says so and offers the PDF; declined, nothing happens.
        TelepitettNyomtatokBeallit([] { return QStringList(); });
        // No printer and the offer declined: one message, no file dialog, no print.
        m_k->valasz = false;
        dialogusok.clear();
        valaszt(KimenetKod::Nyomtatas);
        UgyfelTetelNyomtat(-1, tol, ig);
        QCOMPARE(nyomtatasok, 2);
        QCOMPARE(m_k->uzenetek.size(), 1);
        QVERIFY(m_k->uzenetek[0].szoveg.startsWith(QStringLiteral("Nincs telepített nyomtató.")));
        QVERIFY(dialogusok.isEmpty());
        // Accepted: the file dialog opens and the PDF is written.
        m_k->valasz = true;
        valasz = m_k->Gyoker() + QStringLiteral("/ugyfelenkent.pdf");
        valaszt(KimenetKod::Nyomtatas);
        UgyfelTetelNyomtat(-1, tol, ig);
        QCOMPARE(dialogusok.size(), 1);
        QVERIFY(QFileInfo::exists(valasz));

        // "CSV export" opens the export window on the report's rows with the proposed name; "Html export"
        // writes the page and opens it.
        m_k->uzenetek.clear();
        QString exportNev;
        {
            // Two handlers in order: the first picks CSV in the output dialog, the second reads
            // the export window's proposed name and rejects it; Elfogyott confirms both were used.
            Modalok modalok({[](QWidget *w) {
                                 auto *v = qobject_cast<Tfrm_NyomtatValaszt *>(w);
                                 v->RadioGroup1()->button(KimenetKod::Csv)->click();
                                 v->OkGomb()->click();
                             },
                             [&](QWidget *w) {
                                 if (auto *h = qobject_cast<Tfrm_Hatarolt *>(w))
                                     exportNev = h->Edit1->text();
                                 qobject_cast<QDialog *>(w)->reject();
                             }});
            // Changes of every box, for the CSV and HTML outputs.
            PenzmozgasNyomtat(0, -1, tol, ig);
            QVERIFY(modalok.Elfogyott());
        }
        QVERIFY2(exportNev.endsWith(QLatin1String(".csv")), qPrintable(exportNev));
        QStringList megnyitva;
        // The external-open seam records the target instead of opening it.
        KulsoMegnyitKezeloBeallit([&](const QString &cel) { megnyitva << cel; });
        valaszt(KimenetKod::Html);
        PenzmozgasNyomtat(0, -1, tol, ig);
        KulsoMegnyitKezeloBeallit({});
        QCOMPARE(megnyitva.size(), 1);
        // The HTML page was written and is not empty.
        QVERIFY(QFileInfo(megnyitva[0]).size() > 0);

        // Every seam back to its default for later tests.
        TelepitettNyomtatokBeallit({});
        NyomtatasKezeloBeallit({});
        FajlDialogusKezeloBeallit({});
    }

    // The CSV output's proposed file lies in the documents folder.
    void csvFajlNev() {
        const RiportFeladat f = IdoszakOsszesitoFeladat(QStringLiteral("202401"), QStringLiteral("202406"), 1,
                                                        QStringLiteral("Házipénztár"));
        // The CSV name is the title plus .csv; RiportCsvFajl puts it in the documents folder.
        QCOMPARE(f.csvFajl, QStringLiteral("Időszak összesítés.csv"));
        QCOMPARE(RiportCsvFajl(f), Utvonal(DokumentumMappa(), QStringLiteral("Időszak összesítés.csv")));
        // A cash history has no CSV name, so no path is proposed.
        QCOMPARE(RiportCsvFajl(KasszaTortenetFeladat({QStringLiteral("SELECT 1")}, 1, QString())), QString());
    }

    // The decimals of a cash box give the amount format; an unknown box gives none.
    void tizedes() {
        // Box 2 was set to two decimals in initTestCase.
        QCOMPARE(KasszaTizedes(2), 2);
        QCOMPARE(KasszaTizedes(999), 0);
        const RiportFeladat f =
            PenzmozgasFeladat(0, 2, QStringLiteral("Bank"), QDate(2024, 1, 1), QDate(2024, 6, 30));
        // The last column's formatter uses the box's decimals.
        QCOMPARE(f.leiras.oszlopok.last().formazo(1234.5), QStringLiteral("1 234,50"));
        // Every cash box: the most decimals any box has (box 2's two).
        QCOMPARE(PenzmozgasFeladat(0, -1, {}, {}, {}).leiras.oszlopok.last().formazo(1234.5),
                 QStringLiteral("1 234,50"));
    }
};

QTEST_MAIN(TstRiportok)
#include "tst_riportok.moc"
