// The common free routines: text, number and date utilities, SQL literals and SQL text editing.
#include <QtTest>

#include "shared/kozos.h"
#include "shared/mai.h"

// Checks the shared free routines through Qt Test, where each *_data slot declares columns and
// rows and the matching slot of the same name reads one row at a time with QFETCH and compares
// against the expected column. The decimal mark set by TizedesJelBeallit and the date frozen by
// MaiDatumBeallit are shared state that outlives a single call. The cleanup slot resets both, so a
// locale or date chosen in one test cannot change the results of the next. The test slots take no
// part in one another, so their order does not matter.
class TstKozos : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function. A null QChar and a null QDate restore the
    // defaults: tizedesJelVisszaall shows the mark returning to the system locale's, and maiDatum
    // shows Ma() returning to the clock.
    void cleanup() {
        TizedesJelBeallit(QChar());
        MaiDatumBeallit(QDate());
    }

    // An invalid QVariant and a typed but null QVariant both count as missing, so NullInt gives
    // the fallback 7 for either. A string that holds digits converts, so "42" gives 42 rather than
    // the fallback.
    void nullErtekek() {
        QCOMPARE(NullStr(QVariant(), QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(NullStr(QVariant(QMetaType::fromType<QString>())), QString());
        QCOMPARE(NullStr(QVariant(12)), QStringLiteral("12"));
        QCOMPARE(NullInt(QVariant(), 7), 7);
        QCOMPARE(NullInt(QVariant(QMetaType::fromType<int>()), 7), 7);
        QCOMPARE(NullInt(QVariant(QStringLiteral("42")), 7), 42);
        QCOMPARE(NullFloat(QVariant(), 1.5), 1.5);
        QCOMPARE(NullFloat(QVariant(2.25), 1.5), 2.25);
    }

    // The condition is a QVariant, so an int 1 and an invalid QVariant both fall through to the
    // second value.
    void feltetelesErtek() {
        QCOMPARE(FeltetelesErtek(true, 1, 2), QVariant(1));
        QCOMPARE(FeltetelesErtek(false, 1, 2), QVariant(2));
        // Only a boolean true counts.
        QCOMPARE(FeltetelesErtek(1, 1, 2), QVariant(2));
        QCOMPARE(FeltetelesErtek(QVariant(), 1, 2), QVariant(2));
    }

    // clang-format off
    void reszSzoveg_data() {
        // ReszSzoveg numbers fields from 1. Field 0 and any field past the last give an empty
        // string rather than failing.
        QTest::addColumn<QString>("elvalasztok");
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("vart");
        QTest::newRow("first") << ";" << "a;b;c" << 1 << "a";
        QTest::newRow("middle") << ";" << "a;b;c" << 2 << "b";
        QTest::newRow("last") << ";" << "a;b;c" << 3 << "c";
        QTest::newRow("past the end") << ";" << "a;b;c" << 4 << "";
        QTest::newRow("zero") << ";" << "a;b;c" << 0 << "";
        // With two adjacent separators, "a  b" has three fields, "a", "" and "b", so field 2 is
        // empty and "b" is field 3.
        QTest::newRow("two spaces 1") << " " << "a  b" << 1 << "a";
        QTest::newRow("two spaces 2") << " " << "a  b" << 2 << "";
        QTest::newRow("two spaces 3") << " " << "a  b" << 3 << "b";
        QTest::newRow("two spaces 4") << " " << "a  b" << 4 << "";
        // Every character of the separator string splits, so ";," cuts "a;b,c" into three fields.
        QTest::newRow("several separators") << ";," << "a;b,c" << 3 << "c";
        QTest::newRow("empty text") << ";" << "" << 1 << "";
        // These rows use entries of the form name;folder;. The closing separator makes an empty
        // third field, not an error.
        QTest::newRow("entry name") << ";" << "Tállérkert;/path/Data2;" << 1 << "Tállérkert";
        QTest::newRow("entry folder") << ";" << "Tállérkert;/path/Data2;" << 2 << "/path/Data2";
        QTest::newRow("entry after closing ;") << ";" << "Tállérkert;/path/Data2;" << 3 << "";
    }
    // clang-format on
    void reszSzoveg() {
        QFETCH(QString, elvalasztok);
        QFETCH(QString, szoveg);
        QFETCH(int, n);
        QFETCH(QString, vart);
        QCOMPARE(ReszSzoveg(elvalasztok, szoveg, n), vart);
    }

    // KarakterCsere gives an empty string for an invalid QVariant, and its replacement may be
    // longer than the replaced character. SzokozTorles removes inner spaces as well as outer ones.
    // KarakterSzam counts each occurrence, so the adjacent ";;" adds two to the count of 3.
    void kisSzovegRutinok() {
        QCOMPARE(KarakterCsere(QVariant(), QLatin1Char('.'), QStringLiteral(",")), QString());
        QCOMPARE(KarakterCsere(QStringLiteral("1.2.3"), QLatin1Char('.'), QStringLiteral(", ")),
                 QStringLiteral("1, 2, 3"));
        QCOMPARE(SzokozTorles(QStringLiteral(" 1 234 5 ")), QStringLiteral("12345"));
        QCOMPARE(KarakterSzam(QLatin1Char(';'), QStringLiteral("a;b;;c")), 3);
        QCOMPARE(KarakterSzam(QLatin1Char(';'), QString()), 0);
    }

    // clang-format off
    void sorokOsszefuz_data() {
        // SorokOsszefuz puts the separator between lines and keeps empty middle lines, so "a\n\nb"
        // becomes "a;;b".
        QTest::addColumn<QString>("sorok");
        QTest::addColumn<QString>("elvalaszto");
        QTest::addColumn<QString>("vart");
        QTest::newRow("two lines") << "a\nb" << ";" << "a;b";
        // Neither the CR of a CR LF pair nor a final line break leaves a stray character or a
        // trailing separator.
        QTest::newRow("CR LF, closing line end") << "a\r\nb\r\n" << ";" << "a;b";
        QTest::newRow("one line") << "a" << ";" << "a";
        QTest::newRow("empty line kept") << "a\n\nb" << ";" << "a;;b";
        QTest::newRow("empty text") << "" << ";" << "";
        // Only the last single character of the separator is removed.
        QTest::newRow("two-character separator") << "a\nb" << ", " << "a, b,";
    }
    // clang-format on
    void sorokOsszefuz() {
        QFETCH(QString, sorok);
        QFETCH(QString, elvalaszto);
        QFETCH(QString, vart);
        QCOMPARE(SorokOsszefuz(sorok, elvalaszto), vart);
    }

    // clang-format off
    void fajlNevTisztit_data() {
        // FajlNevTisztit lowercases the text and strips accents down to the base letter. Each
        // listed punctuation mark and each space becomes one '-'. Underscore, dash, dot and
        // parentheses are kept.
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QString>("vart");
        // ": " turns into "--" because the colon and the space are each replaced by their own
        // dash.
        QTest::newRow("title") << "Havi Kimutatás: 2024/01?" << "havi-kimutatas--2024-01-";
        QTest::newRow("a cash box's name") << "Bankszámla" << "bankszamla";
        QTest::newRow("every listed character") << "a b@c!d\"e#f%g&h'i*j+k/l:m?n\\o" << "a-b-c-d-e-f-g-h-i-j-k-l-m-n-o";
        QTest::newRow("kept punctuation") << "Report_2024-01.(v2)" << "report_2024-01.(v2)";
        QTest::newRow("accented letters") << "ÁRVÍZTŰRŐ" << "arvizturo";
        // Letters with no base letter to fall back to, such as Ø and ß, become '_'.
        QTest::newRow("letters without a base letter") << "Øre ß" << "_re-_";
        // The emoji is two UTF-16 units, yet it yields a single '_', so the pair is handled as one
        // character.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("a\xF0\x9F\x98\x80" "b") << "a_b";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on
    void fajlNevTisztit() {
        QFETCH(QString, szoveg);
        QFETCH(QString, vart);
        QCOMPARE(FajlNevTisztit(szoveg), vart);
    }

    // clang-format off
    void utf8Atalakit_data() {
        // Utf8Atalakit decodes UTF-8 and composes a base letter followed by a combining accent
        // into the single precomposed letter.
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("vart");
        QTest::newRow("precomposed") << QByteArray("\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91") << "árvíztűrő";
        QTest::newRow("capitals") << QByteArray("\xC3\x81RV\xC3\x8DZT\xC5\xB0R\xC5\x90") << "ÁRVÍZTŰRŐ";
        // The decomposed input must give exactly the same string as the precomposed row above, so
        // later comparisons see no difference between the two forms.
        QTest::newRow("combining accents") << QByteArray("a\xCC\x81rvi\xCC\x81zt\xC5\xB1r\xC5\x91") << "árvíztűrő";
        QTest::newRow("combining e") << QByteArray("e\xCC\x81let") << "élet";
        // The input carries look-alike letters where the expected text has the double-acute
        // letters, so Utf8Atalakit also replaces those look-alikes.
        QTest::newRow("Latin-1 look-alikes") << QByteArray("t\xC3\xBBz\xC5\x91 \xC3\xB5sz") << "tűző ősz";
        QTest::newRow("sentence") << QByteArray("T\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p, \xC3\x89s \xC3\x96T")
                                  << "Tükörfúrógép, És ÖT";
        QTest::newRow("plain") << QByteArray("abc 123") << "abc 123";
    }
    // clang-format on
    void utf8Atalakit() {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, vart);
        QCOMPARE(Utf8Atalakit(utf8), vart);
    }

    // clang-format off
    // Texts are stored without what cannot be seen but changes how they show or compare.
    void ervenyesSzoveg_data() {
        // Tab, CR LF, accented letters and a valid surrogate pair (the emoji) are kept unchanged.
        // NUL, the directional embedding, override and isolate controls, the zero-width characters
        // and the byte order mark are all dropped.
        QTest::addColumn<QString>("be");
        QTest::addColumn<QString>("ki");
        QTest::newRow("tiszta") << QStringLiteral("Árvíztűrő\ttükör\r\nfúrógép 😀") << QStringLiteral("Árvíztűrő\ttükör\r\nfúrógép 😀");
        QTest::newRow("NUL") << QString(QStringLiteral("Tes") + QChar(0) + QStringLiteral("co")) << QStringLiteral("Tesco");
        // Removing the right-to-left override leaves the characters in their stored order, so the
        // text shows as it is actually spelled.
        QTest::newRow("jobbról balra felülírás") << QStringLiteral("Számla\u202Efdp.exe") << QStringLiteral("Számlafdp.exe");
        // addRow names each generated row from the code point in hex, giving one row per control
        // character. Each row checks that "a", the character and "b" reduce to "ab".
        for (char16_t c : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069, 0x200B, 0x200C,
                           0x200D, 0x2060, 0xFEFF})
            QTest::addRow("U+%04X", unsigned(c)) << (QStringLiteral("a") + QChar(c) + QStringLiteral("b"))
                                                 << QStringLiteral("ab");
        // A high surrogate with no low surrogate after it is dropped, while the complete pair in
        // the first row survives.
        QTest::newRow("magányos helyettesítő") << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"))
                                               << QStringLiteral("xy");
        // A text made only of removable characters comes back as an empty QString.
        QTest::newRow("csupa láthatatlan") << QStringLiteral("\u200B\u2066\uFEFF") << QString();
    }
    void ervenyesSzoveg() {
        QFETCH(QString, be);
        QFETCH(QString, ki);
        QCOMPARE(ErvenyesSzoveg(be), ki);
    }

    // SzovegbolSzam is the lenient reader. It removes spaces and letters, accepts the other mark
    // as the decimal mark when it stands alone, and returns 0 instead of an error for anything it
    // cannot read.
    void szovegbolSzam_data() {
        QTest::addColumn<QString>("jel");
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<double>("vart");
        QTest::newRow(", grouped") << "," << "1 234,5" << 1234.5;
        QTest::newRow(", with point") << "," << "12.5" << 12.5;
        // Under a comma locale, "1.234,5" gives 0 here, while the strict SzamOlvas reads the same
        // text as 1234.5 (row ", dots and comma").
        QTest::newRow(", both") << "," << "1.234,5" << 0.0;
        QTest::newRow(", negative") << "," << "-3,25" << -3.25;
        QTest::newRow(", currency") << "," << " 1 000 Ft " << 1000.0;
        QTest::newRow(", empty") << "," << "" << 0.0;
        QTest::newRow(", spaces") << "," << "   " << 0.0;
        QTest::newRow(", letters") << "," << "abc" << 0.0;
        QTest::newRow(". grouped") << "." << "1 234.5" << 1234.5;
        QTest::newRow(". with comma") << "." << "12,5" << 12.5;
        QTest::newRow(". both") << "." << "1,234.5" << 0.0;
        QTest::newRow(". integer") << "." << "42" << 42.0;
        // A doubled sign is not read as a number, so the result is the failure value 0.
        QTest::newRow(". two minus") << "." << "--1" << 0.0;
    }
    // clang-format on
    void szovegbolSzam() {
        QFETCH(QString, jel);
        QFETCH(QString, szoveg);
        QFETCH(double, vart);
        // Only the first character of the column is used as the mark, and TizedesJel must read
        // back exactly what was set.
        TizedesJelBeallit(jel.at(0));
        QCOMPARE(TizedesJel(), jel.at(0));
        QCOMPARE(SzovegbolSzam(szoveg), vart);
    }

    // The one number reader of every number field: the forms under a comma and a dot locale.
    // clang-format off
    void szamOlvas_data() {
        // SzamOlvas is strict. Under a comma locale, a dot is only a group separator: the first
        // group has one to three digits and every later group exactly three. Space, no-break space
        // and narrow no-break space also group. Exponents, letters and currency are refused.
        QTest::addColumn<QString>("jel");
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<int>("tizedes"); // allowed decimals; -1 any
        QTest::addColumn<bool>("jo");
        QTest::addColumn<double>("ertek");
        QTest::addColumn<QString>("hibaResz"); // part of the message of a refusal
        const QString nem = QStringLiteral("nem érvényes szám");
        // The same "1.500" means 1500 under a comma locale but 1.5 under a dot locale (row ". dot
        // is the decimal mark").
        QTest::newRow(", dot groups thousands") << "," << "1.500" << -1 << true << 1500.0 << "";
        QTest::newRow(", dot groups millions") << "," << "1.234.567" << -1 << true << 1234567.0 << "";
        QTest::newRow(", space groups") << "," << "1 500" << -1 << true << 1500.0 << "";
        QTest::newRow(", no-break space groups") << "," << "12\u00A0345,50" << -1 << true << 12345.5 << "";
        QTest::newRow(", narrow no-break space") << "," << "12\u202F345" << -1 << true << 12345.0 << "";
        QTest::newRow(", grouped with decimals") << "," << "12 345,50" << -1 << true << 12345.5 << "";
        QTest::newRow(", dots and comma") << "," << "1.234,5" << -1 << true << 1234.5 << "";
        QTest::newRow(", plain") << "," << "45000" << -1 << true << 45000.0 << "";
        QTest::newRow(", signs") << "," << "-1 500,25" << -1 << true << -1500.25 << "";
        QTest::newRow(", plus sign") << "," << "+7" << -1 << true << 7.0 << "";
        // A decimal mark with no digits before it, or none after it (next row), is still accepted.
        QTest::newRow(", leading comma") << "," << ",5" << -1 << true << 0.5 << "";
        QTest::newRow(", trailing comma") << "," << "12," << -1 << true << 12.0 << "";
        QTest::newRow(", blanks around") << "," << "  1 500  " << -1 << true << 1500.0 << "";
        // A single dot followed by fewer than three digits cannot be a group separator, and under
        // a comma locale it cannot be the decimal mark either.
        QTest::newRow(", dot as decimal mark refused") << "," << "1.5" << -1 << false << 0.0 << nem;
        QTest::newRow(", dot in a wrong place") << "," << "12.34" << -1 << false << 0.0 << nem;
        QTest::newRow(", group of four refused") << "," << "1.5000" << -1 << false << 0.0 << nem;
        QTest::newRow(", big first group refused") << "," << "1234.567" << -1 << false << 0.0 << nem;
        QTest::newRow(", separator at the end") << "," << "1.500." << -1 << false << 0.0 << nem;
        // A dot followed by a space puts two separators side by side, which no grouping rule
        // accepts.
        QTest::newRow(", two separators together") << "," << "1. 500" << -1 << false << 0.0 << nem;
        QTest::newRow(", dot after the decimal mark") << "," << "1,500.000" << -1 << false << 0.0 << nem;
        QTest::newRow(", two commas") << "," << "1,2,3" << -1 << false << 0.0 << nem;
        QTest::newRow(", exponent") << "," << "1e5" << -1 << false << 0.0 << nem;
        QTest::newRow(", letters") << "," << "12a" << -1 << false << 0.0 << nem;
        QTest::newRow(", currency") << "," << "1000 Ft" << -1 << false << 0.0 << nem;
        QTest::newRow(", sign alone") << "," << "-" << -1 << false << 0.0 << nem;
        QTest::newRow(", minus inside") << "," << "1-2" << -1 << false << 0.0 << nem;
        QTest::newRow(", empty") << "," << "" << -1 << false << 0.0 << "Hiányzó";
        // The tizedes column caps the digits after the mark. Grouping dots are not decimals, so
        // "1.500" fits a box that allows none.
        QTest::newRow(", whole number for a box without decimals") << "," << "1.500" << 0 << true << 1500.0 << "";
        // Trailing zeros after the mark do not count against the limit, so "1 500,00" still passes
        // with 0 allowed.
        QTest::newRow(", zeros after the mark fit any box") << "," << "1 500,00" << 0 << true << 1500.0 << "";
        QTest::newRow(", decimals in a box without them") << "," << "1,5" << 0 << false << 0.0 << "egész szám";
        // Three decimals against a limit of 2 gives a message that contains the limit.
        QTest::newRow(", too many decimals") << "," << "1,505" << 2 << false << 0.0 << "legfeljebb 2 tizedesjegy";
        QTest::newRow(", as many decimals as allowed") << "," << "1,55" << 2 << true << 1.55 << "";
        QTest::newRow(". dot is the decimal mark") << "." << "1.500" << -1 << true << 1.5 << "";
        QTest::newRow(". space groups") << "." << "12 345.50" << -1 << true << 12345.5 << "";
        QTest::newRow(". comma refused") << "." << "1,5" << -1 << false << 0.0 << nem;
        QTest::newRow(". comma grouping refused") << "." << "1,500" << -1 << false << 0.0 << nem;
        QTest::newRow(". two dots") << "." << "1.2.3" << -1 << false << 0.0 << nem;
        QTest::newRow(". exponent") << "." << "1e5" << -1 << false << 0.0 << nem;
    }
    // clang-format on
    void szamOlvas() {
        QFETCH(QString, jel);
        QFETCH(QString, szoveg);
        QFETCH(int, tizedes);
        QFETCH(bool, jo);
        QFETCH(double, ertek);
        QFETCH(QString, hibaResz);
        TizedesJelBeallit(jel.at(0));
        // The -999 start value shows whether a refusal writes anything through the value pointer.
        double kapott = -999;
        QString hiba;
        // SzamOlvas returns success as a bool and hands the value and the message back through the
        // two pointers.
        QCOMPARE(SzamOlvas(szoveg, &kapott, &hiba, tizedes), jo);
        if (jo) {
            QCOMPARE(kapott, ertek);
            // A successful read leaves the message empty.
            QVERIFY(hiba.isEmpty());
        } else {
            QCOMPARE(kapott, -999.0); // nothing handed back
            QVERIFY2(hiba.contains(hibaResz), qPrintable(hiba));
        }
    }

    // What an edit shows reads back as the same value, grouped by three.
    void szamSzerkesztve_data() {
        // SzamSzerkesztve groups the integer part by three with ordinary spaces under either
        // locale. It uses the set decimal mark and prints no decimals for a whole value.
        QTest::addColumn<QString>("jel");
        QTest::addColumn<double>("ertek");
        QTest::addColumn<QString>("szoveg");
        QTest::newRow("grouped") << "," << 12345.0 << "12 345";
        QTest::newRow("millions with decimals") << "," << -1234567.25 << "-1 234 567,25";
        QTest::newRow("small") << "," << 999.0 << "999";
        QTest::newRow("zero") << "," << 0.0 << "0";
        // Negative zero is printed as "0" with no sign.
        QTest::newRow("negative zero") << "," << -0.0 << "0";
        // 0.1 + 0.2 is printed with every digit needed to give back the same double, so the round
        // trip below is exact.
        QTest::newRow("sum of tenths") << "," << 0.1 + 0.2 << "0,30000000000000004";
        QTest::newRow("dot locale") << "." << 1500.5 << "1 500.5";
        QTest::newRow("large") << "," << 123456789012.0 << "123 456 789 012";
    }

    void szamSzerkesztve() {
        QFETCH(QString, jel);
        QFETCH(double, ertek);
        QFETCH(QString, szoveg);
        TizedesJelBeallit(jel.at(0));
        QCOMPARE(SzamSzerkesztve(ertek), szoveg);
        double vissza = -1;
        // Called with only two arguments, SzamOlvas uses its default for the message and for the
        // decimal limit. The limit must accept the printed decimals here.
        QVERIFY(SzamOlvas(szoveg, &vissza));
        // The expected value is written as positive zero for both zero rows, because the printed
        // "0" has lost the sign.
        QCOMPARE(vissza, ertek == 0 ? 0.0 : ertek);
    }

    void tizedesJelVisszaall() {
        TizedesJelBeallit(QLatin1Char(','));
        TizedesJelBeallit(QChar());
        // Under Qt 6, decimalPoint() returns a string, so its first character is the mark that a
        // null QChar restores.
        QCOMPARE(TizedesJel(), QLocale::system().decimalPoint().at(0));
    }

    // clang-format off
    void szovegbolEgesz_data() {
        // SzovegbolEgesz keeps only digits. "12 db" gives 12 and "-5" loses its minus, but any
        // decimal mark makes the whole result 0.
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<int>("vart");
        QTest::newRow("digits") << "123" << 123;
        QTest::newRow("spaces") << " 1 234 " << 1234;
        QTest::newRow("letters dropped") << "12 db" << 12;
        QTest::newRow("decimal comma") << "12,5" << 0;
        QTest::newRow("decimal point") << "12.5" << 0;
        QTest::newRow("minus is dropped") << "-5" << 5;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters only") << "abc" << 0;
    }
    // clang-format on
    void szovegbolEgesz() {
        QFETCH(QString, szoveg);
        QFETCH(int, vart);
        QCOMPARE(SzovegbolEgesz(szoveg), vart);
    }

    // clang-format off
    void datumHet_data() {
        // DatumHet gives ISO 8601 week numbers, where weeks start on Monday and week 1 holds the
        // year's first Thursday. Friday 2021-01-01 therefore still belongs to week 53 of 2020.
        // Monday 2019-12-30 already starts week 1 of 2020. An invalid date gives 0.
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<int>("vart");
        QTest::newRow("2021-01-01 Fri") << QDate(2021, 1, 1) << 53;
        QTest::newRow("2021-01-03 Sun") << QDate(2021, 1, 3) << 53;
        QTest::newRow("2021-01-04 Mon") << QDate(2021, 1, 4) << 1;
        QTest::newRow("2020-12-31 Thu") << QDate(2020, 12, 31) << 53;
        QTest::newRow("2019-12-30 Mon") << QDate(2019, 12, 30) << 1;
        QTest::newRow("2018-12-31 Mon") << QDate(2018, 12, 31) << 1;
        QTest::newRow("2024-12-29 Sun") << QDate(2024, 12, 29) << 52;
        QTest::newRow("2024-12-30 Mon") << QDate(2024, 12, 30) << 1;
        QTest::newRow("2026-01-01 Thu") << QDate(2026, 1, 1) << 1;
        QTest::newRow("2027-01-01 Fri") << QDate(2027, 1, 1) << 53;
        QTest::newRow("2023-01-01 Sun") << QDate(2023, 1, 1) << 52;
        QTest::newRow("2023-01-02 Mon") << QDate(2023, 1, 2) << 1;
        QTest::newRow("invalid") << QDate() << 0;
    }
    // clang-format on
    void datumHet() {
        QFETCH(QDate, datum);
        QFETCH(int, vart);
        QCOMPARE(DatumHet(datum), vart);
    }

    void datumReszek() {
        QCOMPARE(DatumEv(QDate(2007, 2, 15)), 2007);
        QCOMPARE(DatumHonap(QDate(2007, 2, 15)), 2);
        // Idoszak gives the year and the zero-padded month with nothing between them, so February
        // 2007 becomes "200702".
        QCOMPARE(Idoszak(QDate(2007, 2, 15)), QStringLiteral("200702"));
        QCOMPARE(Idoszak(QDate(2024, 11, 30)), QStringLiteral("202411"));
    }

    void maiDatum() {
        // While a date is set, Ma() and the date part of Most() both report it.
        MaiDatumBeallit(QDate(2007, 2, 15));
        QCOMPARE(Ma(), QDate(2007, 2, 15));
        QCOMPARE(Most().date(), QDate(2007, 2, 15));
        MaiDatumBeallit(QDate());
        // With the date cleared, the tolerances of one day and five seconds let the checks pass if
        // midnight passes or the run is slow.
        QVERIFY(qAbs(Ma().daysTo(QDate::currentDate())) <= 1);
        QVERIFY(qAbs(Most().secsTo(QDateTime::currentDateTime())) < 5);
    }

    void sqlLiteralok() {
        // A missing or null integer becomes the literal 0, so the SQL text always has a number in
        // that place.
        QCOMPARE(SqlEgeszErtek(QVariant()), QStringLiteral("0"));
        QCOMPARE(SqlEgeszErtek(QVariant(QMetaType::fromType<int>())), QStringLiteral("0"));
        QCOMPARE(SqlEgeszErtek(-15), QStringLiteral("-15"));
        QCOMPARE(SqlSzovegErtek(QVariant()), QStringLiteral("''"));
        QCOMPARE(SqlSzovegErtek(QStringLiteral("Tállérkert")), QStringLiteral("'Tállérkert'"));
        // Each single quote is doubled before the whole text is wrapped in quotes, so "O'Neil 'x'"
        // ends with three quotes.
        QCOMPARE(SqlSzovegErtek(QStringLiteral("O'Neil 'x'")), QStringLiteral("'O''Neil ''x'''"));
        // The flag chooses between month/day/year and ISO year-month-day. Both forms are quoted.
        QCOMPARE(SqlDatumErtek(true, QDate(2007, 2, 15)), QStringLiteral("'02/15/2007'"));
        QCOMPARE(SqlDatumErtek(false, QDate(2007, 2, 15)), QStringLiteral("'2007-02-15'"));
    }

    void sqlWhereBeallit() {
        QStringList sql{QStringLiteral("SELECT * FROM kassza"), QStringLiteral("where 1=1"),
                        QStringLiteral("ORDER BY kassza_nev")};
        // SqlWhereBeallit finds the line that starts with "where" in any case, replaces the whole
        // line with "WHERE " plus the condition, and returns the list joined with newlines.
        const QString szoveg = SqlWhereBeallit(sql, QStringLiteral("(kassza = 1)"));
        QCOMPARE(sql.at(1), QStringLiteral("WHERE (kassza = 1)"));
        QCOMPARE(szoveg, sql.join(QLatin1Char('\n')));
        // Only the keyword is cut off, so the space that followed it stays at the front of the
        // result.
        QCOMPARE(SqlWhereKiolvas(sql), QStringLiteral(" (kassza = 1)"));

        // SqlWhereHozzafuz appends the given text unchanged to the end of the WHERE line, so the
        // caller supplies the leading " AND ".
        SqlWhereHozzafuz(sql, QStringLiteral(" AND (x = 2)"));
        QCOMPARE(sql.at(1), QStringLiteral("WHERE (kassza = 1) AND (x = 2)"));
    }

    void sqlWhereBehuzott() {
        // An indented WHERE line does not start with the keyword: nothing changes ...
        const QStringList eredeti{QStringLiteral("SELECT * FROM kassza"),
                                  QStringLiteral("  WHERE (kassza = 1)"),
                                  QStringLiteral("ORDER BY kassza_nev")};
        QStringList sql = eredeti;
        // When no line starts with the keyword, the joined text is still returned and the list is
        // left as it was.
        const QString szoveg = SqlWhereBeallit(sql, QStringLiteral("(kassza = 2)"));
        QCOMPARE(sql, eredeti);
        QCOMPARE(szoveg, eredeti.join(QLatin1Char('\n')));
        // Appending also needs a line that begins with the keyword, so this call changes nothing
        // either.
        SqlWhereHozzafuz(sql, QStringLiteral(" AND 1=1"));
        QCOMPARE(sql, eredeti);
        // ... while reading it trims the line first and finds it.
        QCOMPARE(SqlWhereKiolvas(sql), QStringLiteral("   (kassza = 1)"));
    }

    void sqlWhereKiolvas() {
        // A query without a WHERE line and an empty list both give an empty QString.
        QCOMPARE(SqlWhereKiolvas({QStringLiteral("SELECT 1")}), QString());
        QCOMPARE(SqlWhereKiolvas({}), QString());
        // Every occurrence of the keyword in any case is removed, including the one in the
        // subquery. That turns "d wHeRe e=1" into "d  e=1" with two spaces.
        QCOMPARE(SqlWhereKiolvas({QStringLiteral("Where a=1 AND b IN (SELECT c FROM d wHeRe e=1)")}),
                 QStringLiteral(" a=1 AND b IN (SELECT c FROM d  e=1)"));
    }

    void sqlOrderBeallit() {
        QStringList sql{QStringLiteral("SELECT * FROM kassza"), QStringLiteral("WHERE 1=1"),
                        QStringLiteral("order by kassza")};
        // SqlOrderBeallit replaces the line that starts with "order by" in any case with "ORDER
        // BY", the fields and a closing semicolon. It leaves the other lines alone and returns the
        // joined text.
        const QString szoveg = SqlOrderBeallit(sql, QStringLiteral("kassza_nev, kassza"));
        QCOMPARE(sql.at(2), QStringLiteral("ORDER BY kassza_nev, kassza;"));
        QCOMPARE(sql.at(1), QStringLiteral("WHERE 1=1"));
        QCOMPARE(szoveg, QStringLiteral("SELECT * FROM kassza\nWHERE 1=1\nORDER BY kassza_nev, kassza;"));

        QStringList nincs{QStringLiteral("SELECT 1")};
        // With no ORDER BY line, the list stays as it was and the plain joined text comes back.
        QCOMPARE(SqlOrderBeallit(nincs, QStringLiteral("a")), QStringLiteral("SELECT 1"));
        QCOMPARE(nincs, QStringList{QStringLiteral("SELECT 1")});
    }

    // clang-format off
    void keresoFeltetel_data() {
        // KeresoFeltetel splits the search text on spaces, commas and semicolons. It uppercases
        // each word and doubles its quotes, then matches it with LIKE '%WORD%' against UPPER of
        // every field. Fields are ORed within a word, words are ANDed, and the whole is wrapped in
        // parentheses. es adds a leading " AND ".
        QTest::addColumn<QString>("mezok");
        QTest::addColumn<QString>("keresett");
        QTest::addColumn<bool>("es");
        QTest::addColumn<QString>("vart");
        const QString annaTej = QStringLiteral(
            "((UPPER(a) LIKE '%ANNA%') OR (UPPER(b) LIKE '%ANNA%')) AND ((UPPER(a) LIKE '%TEJ%') OR (UPPER(b) LIKE '%TEJ%'))");
        QTest::newRow("empty") << "a;b" << "" << false << "";
        // Blank input gives an empty string even when es asks for the AND prefix, so callers can
        // append the result without a check.
        QTest::newRow("spaces") << "a;b" << "    " << true << "";
        QTest::newRow("separators only") << "a;b" << " ,;, ; " << false << "";
        QTest::newRow("anna tej") << "a;b" << "anna tej" << false << "(" + annaTej + ")";
        QTest::newRow("anna tej with AND") << "a;b" << "anna tej" << true << " AND (" + annaTej + ")";
        // The empty fields from ",," and the trailing ";" here still fall within the seven-word
        // limit, so the result matches plain "anna tej".
        QTest::newRow("commas and extra spaces") << "a;b" << " anna,,  tej; " << false << "(" + annaTej + ")";
        // With one field, each word still gets its own OR group, which is why a single term sits
        // inside two pairs of parentheses.
        QTest::newRow("one field") << "szoveg" << "Tej" << false << "(((UPPER(szoveg) LIKE '%TEJ%')))";
        QTest::newRow("single quote") << "nev" << "o'neil" << false << "(((UPPER(nev) LIKE '%O''NEIL%')))";
        QTest::newRow("accented")
            << "nev" << "árvíz tűrő" << false
            << "(((UPPER(nev) LIKE '%ÁRVÍZ%')) AND ((UPPER(nev) LIKE '%TŰRŐ%')))";
        // Only the first seven words are used, so "h" never reaches the condition.
        QTest::newRow("eight words")
            << "x" << "a b c d e f g h" << false
            << "(((UPPER(x) LIKE '%A%')) AND ((UPPER(x) LIKE '%B%')) AND ((UPPER(x) LIKE '%C%')) AND "
               "((UPPER(x) LIKE '%D%')) AND ((UPPER(x) LIKE '%E%')) AND ((UPPER(x) LIKE '%F%')) AND "
               "((UPPER(x) LIKE '%G%')))";
        // The word count goes by fields, so empty fields between spaces use up word numbers.
        QTest::newRow("seventh field empty") << "x" << "a b c d e f  h" << false
            << "(((UPPER(x) LIKE '%A%')) AND ((UPPER(x) LIKE '%B%')) AND ((UPPER(x) LIKE '%C%')) AND "
               "((UPPER(x) LIKE '%D%')) AND ((UPPER(x) LIKE '%E%')) AND ((UPPER(x) LIKE '%F%')))";
        // The field list is read only up to its first empty entry, so field b is ignored.
        QTest::newRow("fields stop at the first empty") << "a;;b" << "x" << false << "(((UPPER(a) LIKE '%X%')))";
    }
    // clang-format on
    void keresoFeltetel() {
        QFETCH(QString, mezok);
        QFETCH(QString, keresett);
        QFETCH(bool, es);
        QFETCH(QString, vart);
        QCOMPARE(KeresoFeltetel(mezok, keresett, es), vart);
    }

    // With sixteen field names and one word, exactly fifteen UPPER terms appear, m1 through m15.
    // The field list is cut after fifteen entries.
    void keresoFeltetelTizenotMezo() {
        QStringList mezok;
        for (int i = 1; i <= 16; ++i)
            mezok << QStringLiteral("m%1").arg(i);
        const QString f = KeresoFeltetel(mezok.join(QLatin1Char(';')), QStringLiteral("x"), false);
        QCOMPARE(f.count(QStringLiteral("UPPER(")), 15);
        QVERIFY(f.contains(QStringLiteral("UPPER(m15)")));
        QVERIFY(!f.contains(QStringLiteral("UPPER(m16)")));
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication with no GUI and runs every private slot of
// TstKozos.
QTEST_GUILESS_MAIN(TstKozos)
#include "tst_kozos.moc"
