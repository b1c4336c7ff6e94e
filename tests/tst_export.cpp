// Export of datasets: the delimited text read back by a CSV reader gives the values written, whatever they
// hold; the workbook is a ZIP whose sheet holds numbers as numbers; HTML pages escape what they show; a
// failed export leaves an earlier file untouched; "Megállít" keeps the rows so far and says so; the mail
// hand-over passes its arguments to xdg-email.
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include <QXmlStreamReader>

#include <clocale>
#include <cstdio>
#include <unistd.h>

#include "app/export/grid2html.h"
#include "app/export/hatarolt.h"
#include "app/export/mapimail.h"
#include "app/foundation/akcio.h"
#include "app/foundation/konfig.h"
#include "app/masterdata/torzsfix.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlitefuggveny.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_export");

// A standard CSV reader (quote character q, doubled inside a quoted value); every line of the export
// ends with a separator, so the empty field after it is dropped.
QList<QStringList> CsvOlvas(const QString &szoveg, QChar sep, QChar q) {
    QList<QStringList> sorok;
    QStringList sor;
    QString mezo;
    // idezett means the reader is inside a qualified value. voltIdezet means the current field
    // began with the qualifier, so an empty qualified field is kept and text after the closing
    // qualifier joins the field.
    bool idezett = false, voltIdezet = false;
    for (qsizetype i = 0; i < szoveg.size(); ++i) {
        const QChar c = szoveg[i];
        if (idezett) {
            if (c == q) {
                // Inside a qualified value, a doubled qualifier stands for one qualifier
                // character, and a single one closes the value.
                if (i + 1 < szoveg.size() && szoveg[i + 1] == q) {
                    mezo += q;
                    ++i;
                } else {
                    idezett = false;
                }
            } else {
                mezo += c;
            }
        } else if (c == q && mezo.isEmpty() && !voltIdezet) {
            idezett = voltIdezet = true;
        } else if (c == sep) {
            sor << mezo;
            mezo.clear();
            voltIdezet = false;
        } else if (c == u'\r' && i + 1 < szoveg.size() && szoveg[i + 1] == u'\n') {
            ++i;
            sor << mezo;
            // An empty last field is dropped unless it was qualified.
            if (!sor.isEmpty() && sor.last().isEmpty() && !voltIdezet)
                sor.removeLast();
            sorok << sor;
            sor.clear();
            mezo.clear();
            voltIdezet = false;
        } else {
            mezo += c;
        }
    }
    // Text after the last CR LF is never returned, so every row the export writes must end with CR
    // LF.
    return sorok;
}

QByteArray Beolvas(const QString &fajl) {
    QFile f(fajl);
    // An unreadable file gives an empty array, which no expected content matches.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList MappaTartalom(const QString &mappa) {
    // Hidden files are listed too, so a temporary file left by a failed export would show up.
    return QDir(mappa).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

class TstExport : public QObject {
    Q_OBJECT

    QSqlDatabase m_db;
    // Created in initTestCase and destroyed last in cleanupTestCase, after the connection is gone.
    std::unique_ptr<TesztKornyezet> m_k;
    QString m_mappa;

    // A dataset over the statement, open.
    std::unique_ptr<TkLekerdezes> Adat(const QString &sql) {
        // The caller owns the dataset and must keep it open for as long as an export reads it.
        auto q = std::make_unique<TkLekerdezes>(m_db);
        q->SQL = QStringList{sql};
        q->Open();
        return q;
    }
    void Sorok(const QStringList &beszur) {
        QSqlQuery q(m_db);
        // The table is emptied first, so each test sees only its own rows; an empty list leaves
        // the table empty.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM t")));
        for (const QString &s : beszur)
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO t VALUES ") + s), qPrintable(s));
    }
    QString Fajl(const QString &nev) const { return m_mappa + QLatin1Char('/') + nev; }

private slots:
    void initTestCase() {
        m_k = std::make_unique<TesztKornyezet>();
        m_mappa = m_k->Gyoker() + QStringLiteral("/ki");
        QVERIFY(QDir().mkpath(m_mappa));
        // One in-memory SQLite database serves all tests. Table t has a key, text, real, date,
        // long-text and binary column.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Kapcsolat);
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_db.open());
        // Registers the program's SQL functions on this connection, since the datasets run on it.
        QVERIFY(SqliteFuggvenyekRegisztral(m_db));
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, nev VARCHAR(50), szam REAL, "
                                      "datum DATE, jegyzet TEXT, kep BLOB)")));
        // Sets the decimal comma for every test, so numbers come out as "-1234,5". cleanupTestCase
        // sets it back to an empty QChar.
        TizedesJelBeallit(u',');
    }
    void cleanupTestCase() {
        TizedesJelBeallit(QChar());
        // The handle is dropped before removeDatabase, so the connection is no longer in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Kapcsolat);
        m_k.reset();
    }
    void init() {
        m_k->uzenetek.clear();
        // Installs a no-op opener by default, so no export starts an outside program. Tests that
        // check opening install their own opener, which records the path.
        KulsoMegnyitKezeloBeallit([](const QString &) {});
    }

    // ---- Delimited text: the exact lines --------------------------------------------------------

    void szoveg_data() {
        QTest::addColumn<QString>("sor"); // the row inserted
        QTest::addColumn<QStringList>("mezok");
        QTest::addColumn<QString>("hatarolo");
        QTest::addColumn<QString>("jelolo"); // empty: none
        QTest::addColumn<int>("kapcsolok");  // 1 multi-line, 2 field names, 4 no header
        QTest::addColumn<QString>("vart");   // the file after its byte order mark

        const QStringList ketMezo{"nev", "szam"};
        const QString a12 = QStringLiteral("(1, 'A', 12, NULL, NULL, NULL)");
        // The header uses the labels from cimkek, the row holds the values, and every line ends in
        // CR LF.
        QTest::newRow("két mező, alapbeállítás") << a12 << ketMezo << ";"
                                                 << "" << 0 << "Név;Szám\r\nA;12\r\n";
        QTest::newRow("idézőjel és tabulátor") << a12 << ketMezo << "\t"
                                               << "\"" << 0 << "\"Név\"\t\"Szám\"\r\n\"A\"\t\"12\"\r\n";
        // Without a header the first line is empty but still ends in CR LF.
        QTest::newRow("fejléc nélkül") << a12 << ketMezo << ";"
                                       << "" << 4 << "\r\nA;12\r\n";
        // Option 2 writes the field names instead of the labels.
        QTest::newRow("eredeti mezőnevek") << a12 << ketMezo << ","
                                           << "" << 2 << "nev,szam\r\nA,12\r\n";
        // Multi-line text is flattened: a separator inside becomes a comma and CR LF becomes "|".
        // So "x;y", CR LF, "z" reads "x,y|z".
        QTest::newRow("memó egy sorba")
            << "(1, 'A', 1, NULL, 'x;y' || char(13,10) || 'z', NULL)" << QStringList{"jegyzet"} << ";"
            << "\"" << 1 << "\"jegyzet\"\r\n\"x,y|z\"\r\n";
        // Without option 1, the long-text column is written as the word BLOB.
        QTest::newRow("memó kikapcsolva") << "(1, 'A', 1, NULL, 'x;y', NULL)" << QStringList{"jegyzet"} << ";"
                                          << "" << 0 << "jegyzet\r\nBLOB\r\n";
        // A binary column is written as BLOB even with option 1.
        QTest::newRow("BLOB") << "(1, 'A', 1, NULL, NULL, x'00ff')" << QStringList{"kep"} << ";"
                              << "" << 1 << "kep\r\nBLOB\r\n";
        // With no field chosen, both the header and the row are empty lines.
        QTest::newRow("egy mező sincs kijelölve") << a12 << QStringList{} << ";"
                                                  << "" << 0 << "\r\n\r\n";
        // NULL text gives an empty field. −1234.5 is written with the decimal comma, and the date
        // as yyyy.MM.dd. with a trailing dot.
        QTest::newRow("szám, dátum, üres érték")
            << "(1, NULL, -1234.5, '2026-03-05', NULL, NULL)" << QStringList{"nev", "szam", "datum"} << ";"
            << "" << 2 << "nev;szam;datum\r\n;-1234,5;2026.03.05.\r\n";
        // No separator after a line's last value; an empty last value keeps its separator before it.
        QTest::newRow("üres utolsó érték") << a12 << QStringList{"nev", "datum"} << ";"
                                           << "" << 2 << "nev;datum\r\nA;\r\n";
        // Standard quoting of the values that broke the file before.
        QTest::newRow("jelölő az értékben") << "(1, 'a\"b', 1, NULL, NULL, NULL)" << QStringList{"nev"} << ";"
                                            << "\"" << 2 << "\"nev\"\r\n\"a\"\"b\"\r\n";
        // With an apostrophe as qualifier, an apostrophe inside the value is doubled, just as a
        // double quote is with a double-quote qualifier.
        QTest::newRow("aposztróf az értékben")
            << "(1, 'it''s', 1, NULL, NULL, NULL)" << QStringList{"nev"} << ";"
            << "'" << 2 << "'nev'\r\n'it''s'\r\n";
        // Without a qualifier, a value that holds the separator is enclosed in double quotes.
        QTest::newRow("határoló az értékben, jelölő nélkül")
            << "(1, 'a;b', 1, NULL, NULL, NULL)" << QStringList{"nev"} << ";"
            << "" << 2 << "nev\r\n\"a;b\"\r\n";
        // Without a qualifier, a value that holds a double quote is also enclosed, with each quote
        // doubled.
        QTest::newRow("idézőjel az értékben, jelölő nélkül")
            << "(1, 'say \"hi\"', 1, NULL, NULL, NULL)" << QStringList{"nev"} << "|"
            << "" << 2 << "nev\r\n\"say \"\"hi\"\"\"\r\n";
        // A line feed inside a value also makes it enclosed; the LF itself is kept.
        QTest::newRow("sortörés az értékben")
            << "(1, 'a' || char(10) || 'b', 1, NULL, NULL, NULL)" << QStringList{"nev"} << ";"
            << "" << 2 << "nev\r\n\"a\nb\"\r\n";
        // Accented text is written as UTF-8, unchanged.
        QTest::newRow("ékezetek") << "(1, 'Árvíztűrő tükörfúrógép', 1, NULL, NULL, NULL)"
                                  << QStringList{"nev"} << ";"
                                  << "" << 2 << "nev\r\nÁrvíztűrő tükörfúrógép\r\n";
    }
    void szoveg() {
        QFETCH(QString, sor);
        QFETCH(QStringList, mezok);
        QFETCH(QString, hatarolo);
        QFETCH(QString, jelolo);
        QFETCH(int, kapcsolok);
        QFETCH(QString, vart);
        Sorok({sor});
        auto adat = Adat(QStringLiteral("SELECT * FROM t ORDER BY k"));
        HataroltBeallitas b;
        b.mezok = mezok;
        // Only the first character of the separator text is used.
        b.hatarolo = hatarolo.at(0);
        // An empty column value means no qualifier, passed as a null QChar.
        b.jelolo = jelolo.isEmpty() ? QChar() : jelolo.at(0);
        b.tobbsoros = kapcsolok & 1;
        b.mezoNevek = kapcsolok & 2;
        b.fejlecNelkul = kapcsolok & 4;
        // The key "NEV" still labels the column nev, so the label lookup ignores case.
        b.cimkek = {{QStringLiteral("NEV"), QStringLiteral("Név")},
                    {QStringLiteral("szam"), QStringLiteral("Szám")}};
        const QString fajl = Fajl(QStringLiteral("szoveg.csv"));
        const ExportEredmeny e = HataroltIr(*adat, fajl, b);
        QVERIFY2(e.sikeres, qPrintable(e.hiba));
        // One row was inserted, so one data row is written.
        QCOMPARE(e.sorok, 1);
        QCOMPARE(e.Uzenet(), fajl + QStringLiteral(" file kész."));
        const QByteArray tartalom = Beolvas(fajl);
        // The file starts with the UTF-8 byte order mark; the rest is compared as text.
        QVERIFY(tartalom.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(tartalom.mid(3)), vart);
    }

    // A text a spreadsheet would run as a formula gets a leading apostrophe in the delimited file; numbers
    // stay numbers; the workbook keeps the text as text (a string cell, never a formula).
    void keplet_data() {
        QTest::addColumn<QString>("ertek");
        QTest::addColumn<QString>("csv"); // the text's cell in the file, its separator included
        // A leading "=" gets an apostrophe. The value holds neither ";" nor a double quote, so it
        // is not enclosed.
        QTest::newRow("= cmd") << "=cmd|' /C calc'!A0" << "'=cmd|' /C calc'!A0;";
        // This value holds double quotes, so after the apostrophe the whole value is enclosed and
        // its quotes are doubled.
        QTest::newRow("= HYPERLINK") << "=HYPERLINK(\"http://x.hu\",\"Kattints\")"
                                     << "\"'=HYPERLINK(\"\"http://x.hu\"\",\"\"Kattints\"\")\";";
        QTest::newRow("+") << "+36 1 234 5678" << "'+36 1 234 5678;";
        QTest::newRow("-") << "-2+3" << "'-2+3;";
        QTest::newRow("@") << "@SUM(A1:A9)" << "'@SUM(A1:A9);";
        // A leading tab gets the apostrophe like "=". Tab is not the separator here, so the value
        // is not enclosed.
        QTest::newRow("tabulátor") << "\t=1+1" << "'\t=1+1;";
        // A leading CR gets the apostrophe and also makes the value enclosed.
        QTest::newRow("kocsivissza") << "\r=1+1" << "\"'\r=1+1\";";
        // An "=" later in the text changes nothing.
        QTest::newRow("közönséges") << "Tesco =1" << "Tesco =1;";
        // An empty value is written as only its separator.
        QTest::newRow("üres") << "" << ";";
    }
    void keplet() {
        QFETCH(QString, ertek);
        QFETCH(QString, csv);
        // SqlSzovegErtek turns the text into an SQL literal for the INSERT.
        Sorok({QStringLiteral("(1, %1, -5, NULL, NULL, NULL)").arg(SqlSzovegErtek(ertek))});
        auto adat = Adat(QStringLiteral("SELECT nev, szam FROM t ORDER BY k"));
        HataroltBeallitas b;
        // The header is off, so the file starts with an empty line followed by the single row.
        b.fejlecNelkul = true;
        const QString fajl = Fajl(QStringLiteral("keplet.csv"));
        QVERIFY(HataroltIr(*adat, fajl, b).sikeres);
        // −5 is written as it is, with no apostrophe, even though it starts with "-".
        QCOMPARE(QString::fromUtf8(Beolvas(fajl).mid(3)), QStringLiteral("\r\n") + csv + QStringLiteral("-5\r\n"));
        const ExportEredmeny e = MunkafuzetIr(*adat, Fajl(QStringLiteral("keplet.xlsx")), b);
        QVERIFY2(e.sikeres, qPrintable(e.hiba));
        const QString lap = QString::fromUtf8(ZipResz(e.fajl, "xl/worksheets/sheet1.xml"));
        // No cell in the sheet is a formula.
        QVERIFY(!lap.contains(QStringLiteral("<f>")));
        // The number is a plain number cell at B2, so the data start on row 2 of the sheet.
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"B2\"[^>]*><v>-5</v></c>")).match(lap).hasMatch());
        // The text is looked up only for non-empty values that do not start with a tab or CR.
        if (!ertek.isEmpty() && ertek.at(0) != u'\t' && ertek.at(0) != u'\r') {
            QString xml = ertek.toHtmlEscaped();
            // toHtmlEscaped also turns quotes into &quot;, but the sheet text holds plain quotes,
            // so they are put back before the search.
            xml.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            QVERIFY2(lap.contains(QStringLiteral("t=\"inlineStr\"><is><t>%1</t>").arg(xml)) ||
                         lap.contains(QStringLiteral("<t>%1</t>").arg(xml)),
                     qPrintable(lap));
        }
    }

    // Whatever a value holds, a CSV reader gets it back whole, with every separator and qualifier.
    void visszaolvasas_data() {
        // Four separators by three qualifiers gives twelve rows; the tab is named TAB and no
        // qualifier is named "semmi".
        QTest::addColumn<QString>("hatarolo");
        QTest::addColumn<QString>("jelolo");
        for (const char *h : {";", "\t", ",", "|"})
            for (const char *j : {"\"", "'", ""})
                QTest::addRow("%s %s", h[0] == '\t' ? "TAB" : h, *j ? j : "semmi") << h << j;
    }
    void visszaolvasas() {
        QFETCH(QString, hatarolo);
        QFETCH(QString, jelolo);
        // The values hold every separator, both qualifiers, CR LF, a lone LF, a lone quote,
        // accented letters and a NULL.
        const QStringList ertekek{
            QStringLiteral("egyszerű"), QStringLiteral("a;b,c|d\te"),   QStringLiteral("\"idézett\""),
            QStringLiteral("it's 'x'"), QStringLiteral("két\r\nsor"),   QStringLiteral("új\nsor"),
            QStringLiteral("\""),       QStringLiteral("Őszi ÁRVÍZ ű"), QString()};
        QStringList be;
        for (int i = 0; i < ertekek.size(); ++i) {
            QString v = ertekek[i];
            // Row i gets key i+1 and number i × 1.5; for example, i = 2 gives key 3 and number 3.
            be << QStringLiteral("(%1, %2, %3, NULL, NULL, NULL)")
                      .arg(i + 1)
                      .arg(v.isNull() ? QStringLiteral("NULL") : SqlSzovegErtek(v))
                      .arg(i * 1.5);
        }
        Sorok(be);
        // With no field list and no labels, all three columns are written with their field names
        // as the header.
        auto adat = Adat(QStringLiteral("SELECT k, nev, szam FROM t ORDER BY k"));
        HataroltBeallitas b;
        b.hatarolo = hatarolo.at(0);
        b.jelolo = jelolo.isEmpty() ? QChar() : jelolo.at(0);
        const QString fajl = Fajl(QStringLiteral("vissza.csv"));
        QVERIFY(HataroltIr(*adat, fajl, b).sikeres);
        const QList<QStringList> sorok =
            CsvOlvas(QString::fromUtf8(Beolvas(fajl).mid(3)), b.hatarolo, jelolo.isEmpty() ? u'"' : b.jelolo);
        // The header plus one row per value.
        QCOMPARE(sorok.size(), ertekek.size() + 1);
        QCOMPARE(sorok[0], (QStringList{"k", "nev", "szam"}));
        for (int i = 0; i < ertekek.size(); ++i) {
            // The expected number uses the decimal comma: i = 3 gives 4.5, written "4,5", and
            // whole numbers have no decimals.
            const QString szam = QString::number(i * 1.5).replace(u'.', u',');
            // The NULL comes back as an empty field, which compares equal to a null QString.
            QCOMPARE(sorok[i + 1], (QStringList{QString::number(i + 1), ertekek[i], szam}));
        }
    }

    // ---- Workbook --------------------------------------------------------------------------------

    void munkafuzet_data() {
        QTest::addColumn<QString>("nev");
        QTest::addColumn<QString>("irt");
        QTest::newRow(".xlsx") << "mf.xlsx"
                               << "mf.xlsx";
        // An .xls name is written as .xlsx whatever the case of its extension: "MF.XLS" keeps its
        // base name and becomes "MF.xlsx".
        QTest::newRow(".xls kisbetű") << "mf.xls"
                                      << "mf.xlsx";
        QTest::newRow(".XLS nagybetű") << "MF.XLS"
                                       << "MF.xlsx";
    }
    void munkafuzet() {
        QFETCH(QString, nev);
        QFETCH(QString, irt);
        // The angle brackets and the ampersand check XML escaping; the second row's NULL date
        // checks empty cells.
        Sorok({QStringLiteral("(1, 'Árvíz <&>', 12.5, '2026-03-05', NULL, NULL)"),
               QStringLiteral("(2, 'B', -3, NULL, NULL, NULL)")});
        auto adat = Adat(QStringLiteral("SELECT k, nev, szam, datum FROM t ORDER BY k"));
        HataroltBeallitas b;
        // The key column is left out of the export.
        b.mezok = QStringList{"nev", "szam", "datum"};
        // Only nev has a label, so the szam header shows its field name.
        b.cimkek = {{QStringLiteral("nev"), QStringLiteral("Név")}};
        // Every one of these names counts as a workbook name.
        QVERIFY(MunkafuzetNev(nev));
        const ExportEredmeny e = Exportal(*adat, Fajl(nev), b);
        QVERIFY2(e.sikeres, qPrintable(e.hiba));
        QCOMPARE(e.fajl, Fajl(irt));
        // atnevezve is true only when the extension was changed, and only then does the message
        // mention .xlsx.
        QCOMPARE(e.atnevezve, nev != irt);
        QCOMPARE(e.Uzenet().contains(QStringLiteral(".xlsx kiterjesztéssel")), nev != irt);
        const QString lap = QString::fromUtf8(ZipResz(e.fajl, "xl/worksheets/sheet1.xml"));
        QVERIFY2(!lap.isEmpty(), "no sheet in the workbook");
        // Header row (inline strings in constant-memory mode), frozen; numbers as numbers; a date as a
        // date serial with a number format; column widths.
        QVERIFY(lap.contains(QStringLiteral("<t>Név</t>")));
        QVERIFY(lap.contains(QStringLiteral("<t>szam</t>")));
        QVERIFY(lap.contains(QStringLiteral("ySplit=\"1\"")));
        QVERIFY(lap.contains(QStringLiteral("<t>Árvíz &lt;&amp;&gt;</t>")));
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"B2\"[^>]*><v>12.5</v></c>")).match(lap).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"B3\"[^>]*><v>-3</v></c>")).match(lap).hasMatch());
        // 2026-03-05 is written as the serial day number 46086, with a style index for the date
        // format.
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"C2\" s=\"\\d+\"><v>46086</v></c>"))
                    .match(lap)
                    .hasMatch());
        // The second row's NULL date leaves no cell at all.
        QVERIFY(!lap.contains(QStringLiteral("r=\"C3\"")));
        QVERIFY(lap.contains(QStringLiteral("<cols>")));
        const QString stilus = QString::fromUtf8(ZipResz(e.fajl, "xl/styles.xml"));
        // The date format and the bold header both live in the styles part.
        QVERIFY(stilus.contains(QStringLiteral("yyyy.mm.dd.")));
        QVERIFY(stilus.contains(QStringLiteral("<b/>")));
        // A renamed export creates no file under the name given.
        QVERIFY(!QFileInfo::exists(Fajl(nev)) || nev == irt);
    }

    // Under the Hungarian locale the C library writes "12345,5"; the workbook must hold the dot anyway:
    // the sheet parses as XML and every number and width reads back with the C locale.
    void munkafuzet_magyar_locale_data() {
        QTest::addColumn<double>("szam");
        QTest::newRow("negatív tört") << -12345.5;
        QTest::newRow("kis tört") << 0.25;
        QTest::newRow("egész") << 1000000.0;
        QTest::newRow("sok tizedes") << 3.141592653589793;
    }
    void munkafuzet_magyar_locale() {
        QFETCH(double, szam);
        // Saves the current C locale so it can be put back after the export.
        const QByteArray regi = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "hu_HU.UTF-8"))
            QSKIP("the hu_HU.UTF-8 locale is not installed (scripts/deps.sh generates it)");
        char proba[32];
        // Checks whether the C library now writes a decimal comma; the result is checked only
        // after the locale is restored.
        std::snprintf(proba, sizeof proba, "%.1f", 1.5);
        const bool vesszos = QByteArray(proba) == "1,5";
        // Seventeen significant digits, so the double reaches the table exactly.
        Sorok({QStringLiteral("(1, 'A', %1, NULL, NULL, NULL)").arg(szam, 0, 'g', 17)});
        auto adat = Adat(QStringLiteral("SELECT nev, szam FROM t ORDER BY k"));
        const ExportEredmeny e = Exportal(*adat, Fajl(QStringLiteral("magyar.xlsx")), {});
        // Restored before any check, because a failing QVERIFY returns at once and would leave the
        // process in the Hungarian locale.
        std::setlocale(LC_ALL, regi.constData());
        QVERIFY(vesszos); // the locale really formats with a comma
        QVERIFY2(e.sikeres, qPrintable(e.hiba));
        QXmlStreamReader xml(ZipResz(e.fajl, "xl/worksheets/sheet1.xml"));
        QList<double> szamok;
        int szelessegek = 0;
        // Every <v> text must parse with the C locale, and every <col> width must be a positive
        // C-locale number.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("v")) {
                bool jo = false;
                const QString t = xml.readElementText();
                szamok << QLocale::c().toDouble(t, &jo);
                QVERIFY2(jo, qPrintable(t));
            } else if (xml.name() == QLatin1String("col")) {
                bool jo = false;
                const QString t = xml.attributes().value(QLatin1String("width")).toString();
                QVERIFY2(QLocale::c().toDouble(t, &jo) > 0 && jo, qPrintable(t));
                ++szelessegek;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The text "A" and the header are strings, so the number is the only value element.
        QCOMPARE(szamok, QList<double>{szam});
        // One width per exported column.
        QCOMPARE(szelessegek, 2);
    }

    void ures_munkafuzet() {
        // With an empty table the sheet still has its header but no row 2, and zero rows are
        // reported.
        Sorok({});
        auto adat = Adat(QStringLiteral("SELECT nev, szam FROM t"));
        const ExportEredmeny e = Exportal(*adat, Fajl(QStringLiteral("ures.xlsx")), {});
        QVERIFY2(e.sikeres, qPrintable(e.hiba));
        QCOMPARE(e.sorok, 0);
        const QString lap = QString::fromUtf8(ZipResz(e.fajl, "xl/worksheets/sheet1.xml"));
        QVERIFY(lap.contains(QStringLiteral("<t>nev</t>")));
        QVERIFY(!lap.contains(QStringLiteral("r=\"A2\"")));
    }

    // ---- Failures and stopping ----------------------------------------------------------------------

    // An error mid-way (here a row SQLite cannot compute) leaves the earlier file and no other file.
    void hiba_kozben_data() {
        QTest::addColumn<QString>("nev");
        QTest::newRow("csv") << "meglevo.csv";
        QTest::newRow("xlsx") << "meglevo.xlsx";
    }
    void hiba_kozben() {
        QFETCH(QString, nev);
        // Each row gets a folder of its own, so the listing sees only this file.
        const QString mappa = m_k->Gyoker() + QStringLiteral("/hiba_") + nev;
        QVERIFY(QDir().mkpath(mappa));
        const QString fajl = mappa + QLatin1Char('/') + nev;
        QFile regi(fajl);
        QVERIFY(regi.open(QIODevice::WriteOnly));
        regi.write("régi tartalom");
        regi.close();
        // Row 4000 computes abs of the smallest 64-bit integer, which SQLite reports as integer
        // overflow, so the failure comes after 3 999 rows were read.
        auto adat =
            Adat(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                                "5000) SELECT x, CASE WHEN x = 4000 THEN abs(-9223372036854775807 - 1) "
                                "ELSE x END AS y FROM c"));
        const ExportEredmeny e = Exportal(*adat, fajl, {});
        QVERIFY(!e.sikeres);
        // The message starts with "Hiba: ", and the detail names the overflow.
        QVERIFY(e.Uzenet().startsWith(QStringLiteral("Hiba: ")));
        QVERIFY2(e.hiba.contains(QStringLiteral("overflow")), qPrintable(e.hiba));
        // The earlier content is kept byte for byte.
        QCOMPARE(Beolvas(fajl), QByteArray("régi tartalom"));
        // No temporary or partial file is left beside it.
        QCOMPARE(MappaTartalom(mappa), QStringList{nev});
    }

    void irasvedett_mappa() {
        // root can write into the folder despite its permissions, so the test would prove nothing.
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        const QString mappa = m_k->Gyoker() + QStringLiteral("/vedett");
        QVERIFY(QDir().mkpath(mappa));
        const QString fajl = mappa + QStringLiteral("/x.csv");
        QFile regi(fajl);
        QVERIFY(regi.open(QIODevice::WriteOnly));
        regi.write("régi");
        regi.close();
        // Read and enter only, so nothing can be created in the folder.
        QFile::setPermissions(mappa, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Sorok({QStringLiteral("(1, 'A', 1, NULL, NULL, NULL)")});
        auto adat = Adat(QStringLiteral("SELECT * FROM t"));
        const ExportEredmeny csv = Exportal(*adat, fajl, {});
        const ExportEredmeny xlsx = Exportal(*adat, mappa + QStringLiteral("/x.xlsx"), {});
        // Write permission is given back before any check, so the temporary root can still be
        // removed if a check fails.
        QFile::setPermissions(mappa,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!csv.sikeres);
        QVERIFY(!xlsx.sikeres);
        QVERIFY(csv.Uzenet().startsWith(QStringLiteral("Hiba: ")));
        QCOMPARE(Beolvas(fajl), QByteArray("régi"));
        // Neither export left a file beside x.csv.
        QCOMPARE(MappaTartalom(mappa), QStringList{QStringLiteral("x.csv")});
    }

    // A stop keeps the header and the rows written so far, and the message says so.
    void megallitas_data() {
        QTest::addColumn<QString>("nev");
        QTest::newRow("csv") << "stop.csv";
        QTest::newRow("xlsx") << "stop.xlsx";
    }
    void megallitas() {
        QFETCH(QString, nev);
        auto adat =
            Adat(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                                "5000) SELECT x FROM c"));
        int hivas = 0;
        // The callback gets the rows so far and the total, and returns whether to go on: the first
        // call returns true, the second false.
        const ExportEredmeny e = Exportal(*adat, Fajl(nev), {}, [&](qint64, qint64 osszes) {
            // QCOMPARE returns from the function it is in. Wrapping it in its own void lambda lets
            // it run inside a callback that must return bool.
            [&] { QCOMPARE(osszes, 5000); }();
            return ++hivas < 2;
        });
        QVERIFY(e.sikeres);
        QVERIFY(e.megallitva);
        // With one call allowed to continue, 2048 rows are kept.
        QCOMPARE(e.sorok, 2048);
        QVERIFY(e.Uzenet().contains(QStringLiteral("2048 sor után megállt")));
        if (nev.endsWith(QLatin1String(".csv"))) {
            const QList<QByteArray> sorok = Beolvas(Fajl(nev)).split('\n');
            // Splitting on LF gives the header, 2048 rows, and one empty piece after the last CR
            // LF.
            QCOMPARE(sorok.size(), 1 + 2048 + 1); // the header, the rows, nothing after the last CRLF
            // Index 0 is the header, so index 2048 is the 2048th row, holding 2048 and its CR.
            QCOMPARE(sorok[2048], QByteArray("2048\r"));
        } else {
            const QString lap = QString::fromUtf8(ZipResz(Fajl(nev), "xl/worksheets/sheet1.xml"));
            // Row 1 is the header, so the 2048 rows fill rows 2 to 2049.
            QVERIFY(lap.contains(QStringLiteral("r=\"A2049\"")));
            QVERIFY(!lap.contains(QStringLiteral("r=\"A2050\"")));
        }
    }

    // The window: "Megállít" during a long export stops it, the window stays usable meanwhile, and a
    // second start inside the first does nothing.
    void ablak_megallit() {
        // Three million rows keep the export running long enough to stop it from inside.
        auto adat =
            Adat(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                                "3000000) SELECT x, 'sor ' || x AS nev FROM c"));
        Tfrm_Hatarolt ablak(adat.get(), Fajl(QStringLiteral("ablak.csv")), {});
        ablak.show();
        // The query has two columns, so there are two entries.
        QCOMPARE(ablak.CheckListBox1->count(), 2);
        bool futott = false;
        // The zero timer fires while ExportIndit is still running, as futott shows, so the window
        // handles events during the export.
        QTimer::singleShot(0, &ablak, [&] {
            // While the export runs, the start button is off and the stop button is on.
            futott = ablak.Fut();
            QVERIFY(!ablak.Button1->isEnabled());
            QVERIFY(ablak.Button3->isEnabled());
            ablak.ExportIndit(); // ignored
            ablak.Button3->click();
        });
        // Returns only after the stop.
        ablak.ExportIndit();
        QVERIFY(futott);
        QVERIFY(!ablak.Fut());
        QVERIFY(ablak.Button1->isEnabled());
        QVERIFY(!ablak.Button3->isEnabled());
        // Exactly one informational message, about the stop, and no error.
        QCOMPARE(m_k->uzenetek.size(), 1);
        QCOMPARE(m_k->uzenetek[0].tipus, UzenetTipus::Tajekoztatas);
        QVERIFY2(m_k->uzenetek[0].szoveg.contains(QStringLiteral("sor után megállt")),
                 qPrintable(m_k->uzenetek[0].szoveg));
        // Stopping leaves the window open.
        QVERIFY(ablak.isVisible());
    }

    // The window's options reach the routine; an empty name asks for one; "Export után megnyitás" opens
    // the file and closes the window.
    void ablak_beallitasok() {
        Sorok({QStringLiteral("(1, 'A', 12, NULL, NULL, NULL)")});
        auto adat = Adat(QStringLiteral("SELECT nev, szam FROM t"));
        // With no file name, the window proposes File001.csv.
        Tfrm_Hatarolt ablak(adat.get(), QString(), {{QStringLiteral("nev"), QStringLiteral("Név")}});
        QVERIFY(ablak.Edit1->text().endsWith(QStringLiteral("File001.csv")));
        // The name is cleared, so starting asks for one through the file dialog.
        ablak.Edit1->clear();
        ablak.Hatarolo[1]->setChecked(true);
        ablak.Jelolo[0]->setChecked(true);
        // Only the first field stays ticked.
        ablak.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
        ablak.CheckBox4->setChecked(true);
        const QString cel = Fajl(QStringLiteral("valasztott.csv"));
        FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
            // The filter must offer the workbook format. The nested void lambda lets QVERIFY run
            // inside a handler that returns a QString.
            [&] { QVERIFY(a.szuro.contains(QStringLiteral("Excel munkafüzet (*.xlsx)"))); }();
            return cel;
        });
        QString megnyitott;
        KulsoMegnyitKezeloBeallit([&](const QString &c) { megnyitott = c; });
        ablak.show();
        ablak.ExportIndit();
        // The handler is cleared so later tests get no chosen name.
        FajlDialogusKezeloBeallit({});
        QCOMPARE(megnyitott, cel);
        QVERIFY(!ablak.isVisible());
        // One field, enclosed in double quotes, under its label "Név".
        QCOMPARE(QString::fromUtf8(Beolvas(cel).mid(3)), QStringLiteral("\"Név\"\r\n\"A\"\r\n"));
    }

    // ---- HTML ------------------------------------------------------------------------------------

    void szazalek_data() {
        QTest::addColumn<int>("oszlop");
        QTest::addColumn<int>("racs");
        QTest::addColumn<int>("vart");
        // Column width as a share of the grid in whole percent: 100/700 = 14.29 gives 14, and
        // 200/700 = 28.57 gives 29.
        QTest::newRow("100/700") << 100 << 700 << 14;
        QTest::newRow("200/700") << 200 << 700 << 29;
        QTest::newRow("300/700") << 300 << 700 << 43;
        // Exact halves go to the even number: 1/8 = 12.5 gives 12, and 3/8 = 37.5 gives 38.
        QTest::newRow("fél lefelé párosra") << 1 << 8 << 12;
        QTest::newRow("fél felfelé párosra") << 3 << 8 << 38;
    }
    void szazalek() {
        QFETCH(int, oszlop);
        QFETCH(int, racs);
        QFETCH(int, vart);
        QCOMPARE(HtmlSzazalek(oszlop, racs), vart);
    }

    void racs_html() {
        Sorok({QStringLiteral("(1, '<b>', 10, '2026-01-02', NULL, NULL)"),
               QStringLiteral("(2, 'Tom & \"Jerry\" Árvíztűrő', 2.5, NULL, NULL, NULL)")});
        auto adat = Adat(QStringLiteral("SELECT * FROM t ORDER BY k"));
        // Three columns: nev with a label holding "<", szam right-aligned and shown by a
        // two-decimal formatter, and one with no field.
        TkAdatModell modell(adat.get(), {{QStringLiteral("nev"), QStringLiteral("Név <1>")},
                                         {QStringLiteral("szam"), QStringLiteral("Összeg"), Qt::AlignRight,
                                          [](const QVariant &v) { return OsszegSzoveg(v.toDouble(), 2); }},
                                         {QString(), QStringLiteral("mező nélkül")}});
        QTableView racs;
        racs.setModel(&modell);
        // Widths of 100 and 200 in a 700-wide grid give the 14% and 29% cells.
        racs.resize(700, 300);
        racs.setColumnWidth(0, 100);
        racs.setColumnWidth(1, 200);
        // Today is pinned for the date printed under the table and cleared right after.
        MaiDatumBeallit(QDate(2026, 5, 6));
        const QString lap =
            QString::fromUtf8(RacsHtmlLap(racs, QStringLiteral("Fix <tételek>"), QStringLiteral("SZAM")));
        MaiDatumBeallit(QDate());
        QVERIFY(lap.startsWith(QStringLiteral("<html>\r\n\r\n<head>\r\n<meta charset=\"utf-8\">\r\n")));
        QVERIFY(lap.contains(QStringLiteral("<title>Fix &lt;tételek&gt;</title>")));
        // Header cells are grey and bold, with their text escaped.
        QVERIFY(lap.contains(QStringLiteral("<td width=\"14%\" bgcolor=\"#C0C0C0\"><font face=\"Verdana\" "
                                            "size=\"1\"><strong>Név &lt;1&gt;</strong></font></td>")));
        // 10 goes through the formatter and the decimal comma to become "10,00", right-aligned.
        QVERIFY(lap.contains(QStringLiteral("<td width=\"29%\"><font face=\"Verdana\" size=\"1\">"
                                            "<p align=\"right\">10,00</font></td>")));
        QVERIFY(lap.contains(QStringLiteral("<font face=\"Verdana\" size=\"1\">&lt;b&gt;</font>")));
        QVERIFY(lap.contains(QStringLiteral("Tom &amp; &quot;Jerry&quot; Árvíztűrő")));
        // The <b> from the data never reaches the page unescaped.
        QVERIFY(!lap.contains(QStringLiteral("<b>")));
        // A column without a field is not written.
        QVERIFY(!lap.contains(QStringLiteral("mező nélkül")));
        // The total of the formatted column: 10 + 2.5 = 12,50.
        QVERIFY(lap.contains(QStringLiteral("<strong><p align=\"right\">12,50</strong>"))); // the totals row
        QVERIFY(lap.contains(QStringLiteral("Összesen 2 sor.")));
        QVERIFY(lap.contains(QStringLiteral("2026.05.06 ")));
        QVERIFY(lap.endsWith(QStringLiteral("</body>\r\n</html>\r\n")));
    }

    void ures_racs_html() {
        Sorok({});
        auto adat = Adat(QStringLiteral("SELECT * FROM t"));
        TkAdatModell modell(adat.get(), {{QStringLiteral("nev"), QStringLiteral("Név")}});
        QTableView racs;
        racs.setModel(&modell);
        const QString lap = QString::fromUtf8(RacsHtmlLap(racs, QStringLiteral("Üres"), QString()));
        // Only the header row remains: no data rows and no totals row.
        QCOMPARE(lap.count(QStringLiteral("<tr>")), 1);
        QVERIFY(lap.contains(QStringLiteral("Összesen 0 sor.")));
    }

    void lekerdezes_html() {
        Sorok({QStringLiteral("(1, 'a < b & c', 1500, '2026-02-03', NULL, NULL)")});
        auto adat = Adat(QStringLiteral("SELECT nev, szam, datum, szam * 2 AS ketszer FROM t"));
        // Each column is given as "field;label;width", and "NEV" matching nev shows that the field
        // lookup ignores case.
        const QString lap = QString::fromUtf8(
            LekerdezesHtmlLap(*adat, {"datum;Dátum;15", "NEV;Név;55", "szam;Összeg;15", "ketszer;Kétszer;15"},
                              QStringLiteral("Cím"), QStringLiteral("Alcím & más")));
        QVERIFY(lap.startsWith(
            QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">")));
        QVERIFY(lap.contains(QStringLiteral("size=\"1\">Alcím &amp; más</font>")));
        // The date has a trailing dot, and the cell takes the 15% width given.
        QVERIFY(lap.contains(
            QStringLiteral("<td width=\"15%\"><font face=\"Verdana\" size=\"1\">2026.02.03.</font>")));
        QVERIFY(lap.contains(QStringLiteral("size=\"1\">a &lt; b &amp; c</font>")));
        // Numbers are right-aligned without grouping or decimals, and the computed column ketszer
        // is handled like the others.
        QVERIFY(lap.contains(QStringLiteral("<p align=\"right\">1500</font>")));
        QVERIFY(lap.contains(QStringLiteral("<p align=\"right\">3000</font>")));
        // This page has no totals line.
        QVERIFY(!lap.contains(QStringLiteral("Összesen")));
        // An unknown field, or a width that is not a number, throws AdatbazisHiba.
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, LekerdezesHtmlLap(*adat, {"nincs;X;10"}, {}, {}));
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, LekerdezesHtmlLap(*adat, {"nev;X;tíz"}, {}, {}));
    }

    // The dialog: "OK" writes (creating the folder), opens when ticked, and the folder becomes the HTML
    // folder setting; "E-Mail" writes without opening and hands the page to the mail program.
    void grid2html_ablak_data() {
        QTest::addColumn<bool>("megnyit");
        QTest::newRow("megnyitással") << true;
        QTest::newRow("megnyitás nélkül") << false;
    }
    void grid2html_ablak() {
        QFETCH(bool, megnyit);
        QStandardItemModel modell(1, 1);
        modell.setHorizontalHeaderLabels({QStringLiteral("Név")});
        modell.setItem(0, 0, new QStandardItem(QStringLiteral("x & y")));
        QTableView racs;
        racs.setModel(&modell);
        // A nested folder that does not exist yet.
        Beall().htmlPath = m_k->Gyoker() + QStringLiteral("/html/uj/mappa");
        QString megnyitott;
        KulsoMegnyitKezeloBeallit([&](const QString &c) { megnyitott = c; });
        // The file name comes from the title: "Fix tételek" gives fix-tetelek.htm in the HTML
        // folder.
        const QString vart = Beall().htmlPath + QStringLiteral("/fix-tetelek.htm");
        // Modalban handles the next modal dialog with this lambda.
        Modalban([&](QDialog *d) {
            auto *g = qobject_cast<Tfrm_Grid2Html *>(d);
            QVERIFY(g);
            QCOMPARE(g->Edit1->text(), vart);
            // Opening is ticked by default.
            QVERIFY(g->CheckBox1->isChecked());
            g->CheckBox1->setChecked(megnyit);
            g->Button1->click();
        });
        RacsHtml(&racs, QStringLiteral("Fix tételek"));
        QVERIFY(Beolvas(vart).contains("x &amp; y"));
        // The page is opened only when the box was ticked.
        QCOMPARE(megnyitott, megnyit ? vart : QString());

        QStringList argumentumok;
        // Records the mail program's arguments and returns 0 as its result.
        LevelProgramKezeloBeallit([&](const QStringList &a) {
            argumentumok = a;
            return 0;
        });
        // The file is removed, so the next check shows that E-Mail writes it itself.
        QFile::remove(vart);
        megnyitott.clear();
        Modalban([&](QDialog *d) {
            auto *g = qobject_cast<Tfrm_Grid2Html *>(d);
            g->Button3->click();
            // After E-Mail the open box is cleared and the dialog is still shown at that point.
            QVERIFY(!g->CheckBox1->isChecked());
            QVERIFY(g->isVisible());
        });
        RacsHtml(&racs, QStringLiteral("Fix tételek"));
        LevelProgramKezeloBeallit({});
        QVERIFY(QFile::exists(vart));
        QVERIFY(megnyitott.isEmpty());
        // Subject and body are both "Html küldés", and the page goes as the attachment.
        QCOMPARE(argumentumok, (QStringList{"--utf8", "--subject", "Html küldés", "--body", "Html küldés",
                                            "--attach", vart}));
    }

    // ---- Wiring: every list window exports its table and its grid ----------------------------------

    void lista_ablakbol() {
        const QString mappa = m_k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("tst_export_lista"), &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            ScratchAdatbazisBeallit(db);
            QSqlQuery q(db);
            // Markup-like text and an ampersand check that the CSV keeps them as they are while
            // the HTML escapes them.
            QVERIFY(q.exec(
                QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (777, '<b>Kiss & Tsa</b>')")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO fix (kasszatip, osszeg, szoveg, ugyfel) VALUES "
                                          "(1, 2500, '<b>Lakbér & közös</b>', 777)")));
            Tfrm_Torzsfix lista;
            lista.Megnyit(-1);
            lista.show();
            QVERIFY(lista.Akcio(QStringLiteral("aExcelbe"))->isEnabled());
            // Ctrl+E exports and Ctrl+H makes the HTML page.
            QCOMPARE(lista.Akcio(QStringLiteral("aExcelbe"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
            QCOMPARE(lista.Akcio(QStringLiteral("aHtml"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
            const QString csv = Fajl(QStringLiteral("fix.csv"));
            Modalban([&](QDialog *d) {
                auto *e = qobject_cast<Tfrm_Hatarolt *>(d);
                QVERIFY(e);
                QVERIFY(e->Edit1->text().endsWith(QStringLiteral("File001.csv")));
                // One entry per field of the list's dataset.
                QCOMPARE(e->CheckListBox1->count(), lista.Adat()->MezoSzam());
                e->Edit1->setText(csv);
                e->Button1->click();
            });
            lista.Akcio(QStringLiteral("aExcelbe"))->trigger();
            const QString tartalom = QString::fromUtf8(Beolvas(csv).mid(3));
            // In the CSV the text is raw and 2500 is not grouped.
            QVERIFY2(tartalom.contains(QStringLiteral(";2500;<b>Lakbér & közös</b>;777")),
                     qPrintable(tartalom));

            Beall().htmlPath = m_k->Gyoker() + QStringLiteral("/html");
            QString htm;
            Modalban([&](QDialog *d) {
                auto *g = qobject_cast<Tfrm_Grid2Html *>(d);
                QVERIFY(g);
                htm = g->Edit1->text();
                g->CheckBox1->setChecked(false);
                g->Button1->click();
            });
            lista.Akcio(QStringLiteral("aHtml"))->trigger();
            const QString lap = QString::fromUtf8(Beolvas(htm));
            QVERIFY(lap.contains(QStringLiteral("&lt;b&gt;Kiss &amp; Tsa&lt;/b&gt;")));
            // In the HTML the amount is grouped as "2 500".
            QVERIFY(lap.contains(QStringLiteral("<p align=\"right\">2 500</font>")));
            QVERIFY(
                lap.contains(QStringLiteral("<title>") + lista.windowTitle() + QStringLiteral("</title>")));
            // Cleared before the database handle goes out of scope.
            ScratchAdatbazisBeallit(QSqlDatabase());
        }
        AdatbazisBezar(QStringLiteral("tst_export_lista"));
    }

    // ---- Mail --------------------------------------------------------------------------------------

    void level_argumentumok_data() {
        QTest::addColumn<QStringList>("be"); // subject, body, attachment, recipient address
        QTest::addColumn<QStringList>("vart");
        // Empty arguments are left out, and the attachment path with a space stays one argument.
        QTest::newRow("címzett nélkül")
            << QStringList{"Tárgy", "Szöveg", "/tmp/a b.htm", ""}
            << QStringList{"--utf8", "--subject", "Tárgy", "--body", "Szöveg", "--attach", "/tmp/a b.htm"};
        // The recipient address is passed on its own, with no option before it.
        QTest::newRow("csak címzett")
            << QStringList{"", "", "", "kiss@pelda.hu"} << QStringList{"--utf8", "kiss@pelda.hu"};
        // A subject that looks like an option still follows --subject, so it is read as the
        // subject.
        QTest::newRow("kapcsolónak látszó tárgy")
            << QStringList{"--body", "", "", ""} << QStringList{"--utf8", "--subject", "--body"};
    }
    void level_argumentumok() {
        QFETCH(QStringList, be);
        QFETCH(QStringList, vart);
        QStringList kapott;
        LevelProgramKezeloBeallit([&](const QStringList &a) {
            kapott = a;
            return 0;
        });
        // The sender and recipient names do not appear among the arguments, and the call returns
        // what the handler returned.
        QCOMPARE(MapiLevel(be[0], be[1], be[2], QStringLiteral("Feladó"), QStringLiteral("en@pelda.hu"),
                           QStringLiteral("Kiss Anna"), be[3]),
                 0);
        LevelProgramKezeloBeallit({});
        QCOMPARE(kapott, vart);
    }

    void levelprogram_nelkul() {
        const QByteArray ut = qgetenv("PATH");
        // PATH points at the empty temporary root, so xdg-email cannot be found.
        qputenv("PATH", m_k->Gyoker().toLocal8Bit());
        QString link;
        KulsoMegnyitKezeloBeallit([&](const QString &c) { link = c; });
        const int r = MapiLevel(QStringLiteral("Html küldés"), QStringLiteral("a&b"),
                                QStringLiteral("/tmp/x.htm"), {}, {}, {}, QStringLiteral("kiss@pelda.hu"));
        // PATH is restored before the checks.
        qputenv("PATH", ut);
        // Returns −1 when the program cannot run; the one message names xdg-email and the
        // attachment's path.
        QCOMPARE(r, -1);
        QCOMPARE(m_k->uzenetek.size(), 1);
        QVERIFY(m_k->uzenetek[0].szoveg.contains(QStringLiteral("xdg-email")));
        QVERIFY(m_k->uzenetek[0].szoveg.contains(QStringLiteral("/tmp/x.htm")));
        // The fallback opens a mailto link with the subject and body percent-encoded as UTF-8, "ü"
        // as %C3%BC and "&" as %26; the attachment is not part of it.
        QCOMPARE(link, QStringLiteral("mailto:kiss@pelda.hu?subject=Html%20k%C3%BCld%C3%A9s&body=a%26b"));
    }
};

// QTEST_MAIN creates a QApplication, which the export windows and dialogs need.
QTEST_MAIN(TstExport)
#include "tst_export.moc"
