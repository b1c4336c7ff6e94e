// The Unicode UPPER/LOWER/LIKE and the Hungarian collation registered on SQLite connections.
#include <QtTest>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

#include "shared/sqlitefuggveny.h"

namespace {

// Connection name shared by every slot and by Ertek. initTestCase opens it once and
// cleanupTestCase removes it, so all slots run on one in-memory database that already has the
// functions registered.
const QString kKapcsolat = QStringLiteral("tst_sqlitefuggveny");

// Runs `sql` with positional parameters and returns the first column of the first row;
// `hiba` receives the driver's message when the statement fails.
QVariant Ertek(const QString &sql, const QVariantList &parameterek = {}, QString *hiba = nullptr) {
    // Ertek works only between initTestCase and cleanupTestCase, because it looks up the shared
    // connection by name. Values are bound positionally in list order, so they fill the ?
    // placeholders from left to right.
    QSqlQuery q(QSqlDatabase::database(kKapcsolat));
    q.prepare(sql);
    for (const QVariant &p : parameterek)
        q.addBindValue(p);
    // A statement that runs but returns no row also counts as a failure. In that case lastError
    // has no text, so "no row" is substituted so that callers checking hiba.isEmpty() still notice
    // it.
    if (!q.exec() || !q.next()) {
        if (hiba)
            *hiba = q.lastError().text().isEmpty() ? QStringLiteral("no row") : q.lastError().text();
        // An invalid QVariant converts to an empty string, 0 or false. A failing statement checked
        // without hiba therefore shows up as a wrong value in the comparison.
        return {};
    }
    // Cleared on success, so one hiba string can be reused across calls and holds only the latest
    // outcome.
    if (hiba)
        hiba->clear();
    return q.value(0);
}

// Reads column 0 of every remaining row as text, in the order the query delivers them, which
// leaves the query at its end. Used to compare ORDER BY results with an expected list.
QStringList Oszlop(QSqlQuery &q) {
    QStringList l;
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// A null QVariant of string type, which binds as SQL NULL. It serves both as an input and as the
// expected result in the NULL rows.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());

// Hungarian words in their expected order: a/á together, c before cs, o/ó before ö/ő,
// u/ú before ü/ű, z before zs, letter case ignored.
const QStringList kMagyarSorrend = {"ablak",  "acél", "ács",   "alma", "Álom", "cukor", "csiga", "dió",
                                    "dzsem",  "Egér", "égő",   "eper", "gumi", "gyár",  "ima",   "írás",
                                    "lusta",  "lyuk", "nulla", "nyúl", "ok",   "olló",  "óra",   "ország",
                                    "őr",     "Öt",   "ötven", "őz",   "sün",  "szép",  "tükör", "tyúk",
                                    "uborka", "úr",   "Ügy",   "üveg", "zab",  "zebra", "Zsák",  "zsír"};

} // namespace

// QTest runs each private slot as a test in declaration order. Each *_data slot supplies the rows
// for the slot of the same name without the suffix.
class TstSqliteFuggveny : public QObject {
    Q_OBJECT

private slots:
    // The functions are registered right after opening, and every later Ertek call relies on them.
    // A failed QVERIFY here stops the whole test case.
    void initTestCase() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kKapcsolat);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QVERIFY(SqliteFuggvenyekRegisztral(db));
    }

    // The temporary handle returned by database() dies at the end of the statement, so
    // removeDatabase finds no live reference.
    void cleanupTestCase() {
        QSqlDatabase::database(kKapcsolat).close();
        QSqlDatabase::removeDatabase(kKapcsolat);
    }

    // Registration has to return false for a default-constructed QSqlDatabase, for a null sqlite3
    // handle and for a connection that was added but never opened. The inner block destroys the
    // `zart` handle before removeDatabase runs, because Qt warns when a connection that is still
    // referenced is removed.
    void regisztralZartKapcsolatra() {
        QVERIFY(!SqliteFuggvenyekRegisztral(QSqlDatabase()));
        QVERIFY(!SqliteFuggvenyekRegisztral(static_cast<sqlite3 *>(nullptr)));
        {
            QSqlDatabase zart = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "zart");
            QVERIFY(!SqliteFuggvenyekRegisztral(zart));
        }
        QSqlDatabase::removeDatabase("zart");
    }

    // The function name is a column so one slot covers both UPPER and LOWER. The value columns are
    // QVariant so rows can carry NULL and integers.
    void nagyKisbetu_data() {
        QTest::addColumn<QString>("fuggveny");
        QTest::addColumn<QVariant>("bemenet");
        QTest::addColumn<QVariant>("vart");
        const auto sor = [](const char *nev, const char *f, const QVariant &be, const QVariant &ki) {
            QTest::newRow(nev) << QString::fromLatin1(f) << be << ki;
        };
        sor("ascii upper", "UPPER", "Hello, World 42!", "HELLO, WORLD 42!");
        sor("ascii lower", "LOWER", "Hello, World 42!", "hello, world 42!");
        // Thirty characters: the full alphabet plus '@', '[', '`' and '{', which sit right beside
        // the letter ranges in ASCII and must not change. The row name says the string is long
        // enough for eight-byte steps.
        sor("ascii long (8-byte steps)", "UPPER", "abcdefghijklmnopqrstuvwxyz@[`{",
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{");
        sor("ascii long lower", "LOWER", "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{", "abcdefghijklmnopqrstuvwxyz@[`{");
        sor("hungarian upper", "UPPER", "árvíztűrő tükörfúrógép", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
        sor("hungarian lower", "LOWER", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "árvíztűrő tükörfúrógép");
        sor("mixed upper", "UPPER", "Öt őz, 12 kg, ÉS mÉg", "ÖT ŐZ, 12 KG, ÉS MÉG");
        sor("mixed lower", "LOWER", "Öt őz, 12 KG, ÉS mÉg", "öt őz, 12 kg, és még");
        // "abcdefg" puts seven ASCII bytes before 'ő' and "abcdefgh" puts eight, so the first
        // non-ASCII letter lands on either side of an eight-byte boundary.
        sor("accent after 7 ascii", "UPPER", "abcdefgő abcdefghő", "ABCDEFGŐ ABCDEFGHŐ");
        // Greek, Cyrillic, a titlecase digraph and a Latin letter whose uppercase lies in another
        // block. Together they show the mapping is not limited to Latin letters.
        sor("beyond latin", "UPPER", "ωмега ǆ ɐ", "ΩМЕГА Ǆ Ɐ");
        sor("beyond latin lower", "LOWER", "ΩМЕГА Ǆ Ɐ", "ωмега ǆ ɐ");
        // The emoji are four-byte UTF-8 sequences with no case. They must come back byte-identical
        // while the letters next to them change.
        sor("emoji intact", "UPPER", "😀 kész 🍎", "😀 KÉSZ 🍎");
        sor("emoji intact lower", "LOWER", "😀 KÉSZ 🍎", "😀 kész 🍎");
        sor("empty", "UPPER", "", "");
        sor("null upper", "UPPER", kNull, kNull);
        sor("null lower", "LOWER", kNull, kNull);
        // The integer input comes back as the text "12", so the function works on the text form of
        // a number.
        sor("number", "UPPER", 12, "12");
        // One thousand repetitions of a five-character word that contains two-byte letters, giving
        // a 5000-character input.
        sor("long text", "UPPER", QString("tűrő ").repeated(1000), QString("TŰRŐ ").repeated(1000));
        sor("long text lower", "LOWER", QString("TŰRŐ ").repeated(1000), QString("tűrő ").repeated(1000));
    }
    // The SQL text is built from the function name. NULL-ness is compared first, because a null
    // result's toString is empty and would otherwise pass the "empty" row.
    void nagyKisbetu() {
        QFETCH(QString, fuggveny);
        QFETCH(QVariant, bemenet);
        QFETCH(QVariant, vart);
        QString hiba;
        const QVariant v = Ertek("SELECT " + fuggveny + "(?)", {bemenet}, &hiba);
        QVERIFY2(hiba.isEmpty(), qPrintable(hiba));
        QCOMPARE(v.isNull(), vart.isNull());
        if (!vart.isNull())
            QCOMPARE(v.toString(), vart.toString());
    }

    // Every code point of the first two planes maps exactly as Qt maps it, both ways.
    void nagyKisbetuMindenKodpontra() {
        // Surrogates cannot stand alone; SQLite itself reads U+FFFE and U+FFFF back as U+FFFD.
        QList<char32_t> kodpontok;
        // Covers U+0001 up to U+2FFFF and leaves out U+0000 and the surrogate range, as the
        // comment above explains.
        for (char32_t c = 1; c < 0x30000; ++c)
            if ((c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF)
                kodpontok << c;
        // All code points go into one string, so a single UPPER call and a single LOWER call check
        // every one of them. The expected strings use Qt's per-code-point toUpper and toLower,
        // which give exactly one output code point per input.
        QString be, nagy, kis;
        for (char32_t c : kodpontok) {
            be.append(QChar::fromUcs4(c));
            nagy.append(QChar::fromUcs4(QChar::toUpper(c)));
            kis.append(QChar::fromUcs4(QChar::toLower(c)));
        }
        QString hiba;
        const QString kapottNagy = Ertek("SELECT UPPER(?)", {be}, &hiba).toString();
        QVERIFY2(hiba.isEmpty(), qPrintable(hiba));
        const QString kapottKis = Ertek("SELECT LOWER(?)", {be}, &hiba).toString();
        QVERIFY2(hiba.isEmpty(), qPrintable(hiba));
        // The strings are compared as UCS-4 lists, so a surrogate pair is one element and index i
        // lines up with kodpontok[i]. The sizes are checked first so the loop cannot index past
        // the shorter list.
        const QList<uint> vartNagy = nagy.toUcs4(), vartKis = kis.toUcs4();
        const QList<uint> gotNagy = kapottNagy.toUcs4(), gotKis = kapottKis.toUcs4();
        QCOMPARE(gotNagy.size(), vartNagy.size());
        QCOMPARE(gotKis.size(), vartKis.size());
        for (qsizetype i = 0; i < vartNagy.size(); ++i) {
            // Stops at the first mismatch and reports the input and both results as hex code
            // points of at least four digits.
            if (gotNagy[i] != vartNagy[i] || gotKis[i] != vartKis[i])
                QFAIL(qPrintable(QString("U+%1: upper U+%2 (want U+%3), lower U+%4 (want U+%5)")
                                     .arg(uint(kodpontok[i]), 4, 16, QChar('0'))
                                     .arg(gotNagy[i], 4, 16, QChar('0'))
                                     .arg(vartNagy[i], 4, 16, QChar('0'))
                                     .arg(gotKis[i], 4, 16, QChar('0'))
                                     .arg(vartKis[i], 4, 16, QChar('0'))));
        }
    }

    // Bytes that are not valid UTF-8 pass through unchanged; the letters around them still map.
    void hibasUtf8_data() {
        // Bytes are given as hex because invalid UTF-8 cannot be carried in a QString. The
        // expected outputs are read back with hex(), so they bypass decoding too.
        QTest::addColumn<QString>("hexBe");
        QTest::addColumn<QString>("hexNagy");
        QTest::addColumn<QString>("hexKis");
        QTest::addColumn<int>("karakterek"); // as LIKE's '_' counts them
        // The bytes on either side of the stray 80 change case in the expected columns while 80
        // stays as it is. The count of 4 equals the byte count, so the stray byte is one
        // character.
        QTest::newRow("lone continuation") << "61806241"
                                           << "41804241"
                                           << "61806261" << 4;
        // The final C3 starts a two-byte sequence that never finishes. It is kept, and the count
        // of 3 counts it as one character.
        QTest::newRow("truncated at end") << "6162C3"
                                          << "4142C3"
                                          << "6162C3" << 3;
        // E2 82 is a three-byte sequence missing its last byte. The count of 4 equals the byte
        // count, so each leftover byte is a character of its own.
        QTest::newRow("truncated 3-byte") << "E282612E"
                                          << "E282412E"
                                          << "E282612E" << 4;
        // C0 AF is an overlong form. It is not decoded, the next byte still changes case, and the
        // count of 3 counts each byte separately.
        QTest::newRow("overlong slash") << "C0AF61"
                                        << "C0AF41"
                                        << "C0AF61" << 3;
        // ED A0 80 would encode a surrogate. All three bytes are kept unchanged and counted one by
        // one, for 4 characters in total.
        QTest::newRow("surrogate") << "EDA08061"
                                   << "EDA08041"
                                   << "EDA08061" << 4;
        // F4 90 80 80 would decode above U+10FFFF. All four bytes stay unchanged and count
        // separately, giving 5.
        QTest::newRow("past U+10FFFF") << "F490808061"
                                       << "F490808041"
                                       << "F490808061" << 5;
        // Only FF is invalid here. The two-byte letters around it still map (C3A1 to C381, C591 to
        // C590) and each counts as one character, so 5 bytes give 3 characters.
        QTest::newRow("stray FF between letters") << "C3A1FFC591"
                                                  << "C381FFC590"
                                                  << "C3A1FFC591" << 3;
        // FE sits fourth in a ten-byte run that is otherwise ASCII, so an eight-byte ASCII path
        // has to notice it. Every byte counts once, giving 10.
        QTest::newRow("invalid inside 8 ascii") << "616263FE64656667686A"
                                                << "414243FE44454647484A"
                                                << "616263FE64656667686A" << 10;
    }
    // CAST(X'…' AS TEXT) produces a text value holding exactly those bytes, with no validation on
    // the way in.
    void hibasUtf8() {
        QFETCH(QString, hexBe);
        QFETCH(QString, hexNagy);
        QFETCH(QString, hexKis);
        QFETCH(int, karakterek);
        const QString be = "CAST(X'" + hexBe + "' AS TEXT)";
        QCOMPARE(Ertek("SELECT hex(UPPER(" + be + "))").toString(), hexNagy);
        QCOMPARE(Ertek("SELECT hex(LOWER(" + be + "))").toString(), hexKis);
        // The bad byte is one character for LIKE as well and equals only itself.
        QCOMPARE(Ertek("SELECT " + be + " LIKE " + be).toInt(), 1);
        // Matching against the uppercase bytes shows that the invalid bytes are compared byte for
        // byte while the valid letters around them match across case.
        QCOMPARE(Ertek("SELECT " + be + " LIKE CAST(X'" + hexNagy + "' AS TEXT)").toInt(), 1);
        // Patterns made only of '_' in three lengths: exactly karakterek, one fewer and one more.
        // With no '%' in the pattern every character must be consumed, so only the exact length
        // matches.
        QCOMPARE(Ertek("SELECT " + be + " LIKE ?", {QString(karakterek, '_')}).toInt(), 1);
        QCOMPARE(Ertek("SELECT " + be + " LIKE ?", {QString(karakterek - 1, '_')}).toInt(), 0);
        QCOMPARE(Ertek("SELECT " + be + " LIKE ?", {QString(karakterek + 1, '_')}).toInt(), 0);
    }

    // Each row gives a text, a pattern, an optional escape character and the expected truth value.
    void like_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QString>("minta");
        QTest::addColumn<QString>("esc"); // empty: no ESCAPE clause
        QTest::addColumn<bool>("vart");
        const auto sor = [](const char *nev, const QString &sz, const QString &m, const QString &e, bool v) {
            QTest::newRow(nev) << sz << m << e << v;
        };
        sor("accented, pattern upper", "árvíz", "%ÁRVÍZ%", "", true);
        sor("accented, text upper", "ÁRVÍZTŰRŐ", "%árvíztűrő%", "", true);
        sor("accented mismatch", "árviz", "%ÁRVÍZ%", "", false);
        sor("o and ö differ", "ok", "ÖK", "", false);
        sor("ő and ö differ", "őz", "öz", "", false);
        sor("greek", "ΣΟΦΙΑ", "%σοφ%", "", true);
        // U+212A (KELVIN SIGN) case-folds to 'k' and U+017F (LONG S) to 's'. These rows therefore
        // require comparison by case folding, not just by an upper or lower mapping.
        sor("kelvin sign folds to k", "5 \u212A", "%k", "", true);
        sor("long s folds to s", "ma\u017Fa", "%SA", "", true);
        sor("prefix", "Tükörfúrógép", "tükör%", "", true);
        sor("suffix", "Tükörfúrógép", "%GÉP", "", true);
        sor("anchored at start", "xalma", "alma%", "", false);
        sor("anchored at end", "almax", "%alma", "", false);
        sor("middle", "Kertészeti bolt", "%ÉSZ%", "", true);
        sor("middle miss", "Kertészeti bolt", "%ÉSZX%", "", false);
        sor("whole", "Alma", "alma", "", true);
        sor("_ is one accented letter", "Őz", "_z", "", true);
        // "Őz" is two characters but three bytes. "_z" matches it, while "__z" needs three
        // characters and fails.
        sor("_ is not one byte", "Őz", "__z", "", false);
        sor("_ matches emoji", "😀x", "_X", "", true);
        sor("_ then accented", "ŐZ", "ő_", "", true);
        sor("_ count", "ábc", "___", "", true);
        sor("_ count short", "áb", "___", "", false);
        sor("% empty run", "alma", "al%ma", "", true);
        sor("%% collapses", "alma", "%%a%%", "", true);
        sor("only %", "", "%", "", true);
        sor("empty both", "", "", "", true);
        sor("empty pattern", "a", "", "", false);
        sor("_ on empty", "", "_", "", false);
        // A partial "SI" match starting at index 3 fails at the 'p'. The matcher must resume and
        // find "sip" at index 6.
        sor("backtrack", "mississippi", "%SIP%", "", true);
        // Trying the pattern at offset 0 reaches 'a' against 'b' and fails. Trying again at offset
        // 1 succeeds.
        sor("backtrack end", "aaab", "%aab", "", true);
        sor("several %", "a-x-b-x-c", "%X%X%C", "", true);
        sor("several % miss", "a-x-b-c", "%X%X%", "", false);
        sor("% then _", "abcd", "%_d", "", true);
        sor("escape %", "100%", "100\\%", "\\", true);
        sor("escape % literal", "1000", "100\\%", "\\", false);
        sor("escape _", "a_b", "a!_b", "!", true);
        sor("escape _ literal", "axb", "a!_b", "!", false);
        sor("escaped escape", "a!b", "a!!b", "!", true);
        sor("escape letter folds", "XÁ", "x!á", "!", true);
        sor("accented escape", "50%", "50ő%", "ő", true);
        // A pattern that ends in the escape character with nothing after it is expected not to
        // match.
        sor("escape at end", "abc", "abc\\", "\\", false);
        // Without an ESCAPE clause the backslash is an ordinary character that matches itself.
        sor("no escape given", "a\\b", "a\\b", "", true);
    }
    // Text, pattern and escape are bound as parameters, so no SQL quoting is involved.
    void like() {
        QFETCH(QString, szoveg);
        QFETCH(QString, minta);
        QFETCH(QString, esc);
        QFETCH(bool, vart);
        QString hiba;
        const QVariant v = esc.isEmpty() ? Ertek("SELECT ? LIKE ?", {szoveg, minta}, &hiba)
                                         : Ertek("SELECT ? LIKE ? ESCAPE ?", {szoveg, minta, esc}, &hiba);
        QVERIFY2(hiba.isEmpty(), qPrintable(hiba));
        QCOMPARE(v.toBool(), vart);
        // NOT LIKE is the negation, and the search box's form UPPER(x) LIKE gives the same answer.
        if (esc.isEmpty()) {
            QCOMPARE(Ertek("SELECT ? NOT LIKE ?", {szoveg, minta}).toBool(), !vart);
            QCOMPARE(Ertek("SELECT UPPER(?) LIKE ?", {szoveg, minta}).toBool(), vart);
        }
    }

    // The search skips non-ASCII text quickly when the letter it looks for is ASCII; the few
    // code points that fold into ASCII must still be found, after a '%' and in the middle.
    void likeAsciiraHajtottKodpontok() {
        // Walks every non-ASCII code point and keeps only those whose case folding is ASCII,
        // skipping surrogates. An example is U+212A, which folds to 'k'.
        int talalt = 0;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            const char32_t h = QChar::toCaseFolded(c);
            if (h >= 0x80 || (c >= 0xD800 && c <= 0xDFFF))
                continue;
            ++talalt;
            // Early in the text, so that the eight-byte scan meets it too.
            const QString szoveg = "a" + QStringView(QChar::fromUcs4(c)).toString() + "árvíz tükör";
            // h is below 0x80, so the char16_t cast is exact. The pattern matches only if c equals
            // h under folding and the accented word after it also matches case-insensitively.
            const QString minta = "%" + QString(QChar(char16_t(h))).toUpper() + "ÁRVÍZ%";
            QVERIFY2(Ertek("SELECT ? LIKE ?", {szoveg, minta}).toBool(), qPrintable(szoveg + " / " + minta));
        }
        // Makes sure the loop actually tested something.
        QVERIFY(talalt > 0);
    }

    // Random patterns and texts over a small alphabet (accented letters, letters folding from
    // outside ASCII, an emoji, the wildcards) against a plain recursive matcher.
    void likeVeletlenOsszevetes() {
        // The last two entries are the wildcards. Texts draw from abc.size() - 2 entries, so
        // wildcards appear only in patterns.
        const QList<char32_t> abc = {'a',       U'\u00C1', U'\u00E1', U'\u0151',     U'\u0150', 'k',
                                     U'\u212A', 's',       U'\u017F', U'\U0001F600', '%',       '_'};
        // Recursive reference matcher over code points: '%' tries every split point, '_' takes
        // exactly one code point, and other characters compare after case folding. It handles no
        // ESCAPE. The lambda receives itself as its first argument so it can recurse.
        const auto naiv = [](auto &&onmaga, const char32_t *p, const char32_t *pe, const char32_t *s,
                             const char32_t *se) -> bool {
            if (p == pe)
                return s == se;
            if (*p == '%') {
                // Tries t = s, s+1, … up to and including se. The recursion at t == se runs before
                // the exit check, so '%' may also absorb the whole rest of the text.
                for (const char32_t *t = s;; ++t) {
                    if (onmaga(onmaga, p + 1, pe, t, se))
                        return true;
                    if (t == se)
                        return false;
                }
            }
            // An empty text cannot satisfy '_' or a letter. Folding makes pairs such as U+212A and
            // 'k', or U+017F and 's', compare equal.
            if (s == se || (*p != '_' && QChar::toCaseFolded(*p) != QChar::toCaseFolded(*s)))
                return false;
            return onmaga(onmaga, p + 1, pe, s + 1, se);
        };
        // The fixed seed makes any failing pair repeatable. Patterns get 0–6 code points and texts
        // 0–19, across 3000 rounds.
        std::mt19937 gen(777);
        for (int i = 0; i < 3000; ++i) {
            QList<char32_t> minta, szoveg;
            for (int n = int(gen() % 7); n > 0; --n)
                minta << abc[gen() % abc.size()];
            for (int n = int(gen() % 20); n > 0; --n)
                szoveg << abc[gen() % (abc.size() - 2)];
            const bool vart = naiv(naiv, minta.constData(), minta.constData() + minta.size(),
                                   szoveg.constData(), szoveg.constData() + szoveg.size());
            // Empty, not null: a null QString would be bound as NULL.
            QString m = QStringLiteral(""), sz = QStringLiteral("");
            for (char32_t c : minta)
                m += QStringView(QChar::fromUcs4(c));
            for (char32_t c : szoveg)
                sz += QStringView(QChar::fromUcs4(c));
            // The failure message shows the exact text and pattern that disagreed with the
            // reference matcher.
            QVERIFY2(Ertek("SELECT ? LIKE ?", {sz, m}).toBool() == vart, qPrintable(sz + " LIKE " + m));
        }
    }

    void likeNullEsHiba() {
        // A NULL text, pattern or escape each yields NULL.
        QVERIFY(Ertek("SELECT NULL LIKE 'a'").isNull());
        QVERIFY(Ertek("SELECT 'a' LIKE NULL").isNull());
        QVERIFY(Ertek("SELECT 'a' LIKE 'a' ESCAPE NULL").isNull());
        // The number 123 is matched as its text "123".
        QCOMPARE(Ertek("SELECT 123 LIKE '1_3'").toInt(), 1);
        QString hiba;
        // An escape that is not exactly one character, whether two characters or empty, makes the
        // statement fail with a message mentioning ESCAPE.
        Ertek("SELECT 'a' LIKE 'a' ESCAPE 'xy'", {}, &hiba);
        QVERIFY2(hiba.contains("ESCAPE"), qPrintable(hiba));
        Ertek("SELECT 'a' LIKE 'a' ESCAPE ''", {}, &hiba);
        QVERIFY2(hiba.contains("ESCAPE"), qPrintable(hiba));
    }

    // The search box's query over a table: a constant pattern is reused from row to row, and one
    // prepared statement run again with other patterns must not keep the old one.
    void likeTablan() {
        // Column a holds each word as written and b its uppercase form. The empty word stores NULL
        // in b.
        QSqlQuery q(QSqlDatabase::database(kKapcsolat));
        QVERIFY(q.exec("CREATE TEMP TABLE szavak (a TEXT, b TEXT)"));
        const QStringList a = {"Árvíztűrő", "tükörfúrógép", "ŐZIKE", "őzgerinc",
                               "kert",      "Kertész",      "alma",  ""};
        for (const QString &s : a) {
            q.prepare("INSERT INTO szavak VALUES (?, ?)");
            q.addBindValue(s);
            q.addBindValue(s.isEmpty() ? kNull : QVariant(s.toUpper()));
            QVERIFY(q.exec());
        }
        // Only "ŐZIKE" and "őzgerinc" contain ŐZ under case-insensitive matching, which gives 2.
        QCOMPARE(Ertek("SELECT COUNT(*) FROM szavak WHERE UPPER(a) LIKE '%ŐZ%'").toInt(), 2);
        // "kert" and "Kertész" match in both columns, but each row is counted once, so the result
        // is 2.
        QCOMPARE(Ertek("SELECT COUNT(*) FROM szavak WHERE UPPER(a) LIKE '%KERT%' OR UPPER(b) LIKE '%KERT%'")
                     .toInt(),
                 2);
        {
            QSqlQuery p(QSqlDatabase::database(kKapcsolat));
            // One statement is prepared once and run with new patterns. Against b, "%r%" finds 5
            // uppercase words, which shows lowercase patterns still match. "%" gives 7 rather than
            // 8 because the NULL row never matches.
            QVERIFY(p.prepare("SELECT COUNT(*) FROM szavak WHERE b LIKE ?"));
            const QList<QPair<QString, int>> esetek = {{"%ŐZ%", 2},  {"%ÓG%", 1}, {"%r%", 5}, {"%K%", 4},
                                                       {"%ÓGÉP", 1}, {"%", 7},    {"x%", 0}};
            for (const auto &[minta, db] : esetek) {
                p.addBindValue(minta);
                QVERIFY(p.exec() && p.next());
                QCOMPARE(p.value(0).toInt(), db);
            }
        }
        QVERIFY(q.exec("DROP TABLE szavak"));
    }

    void collateHu() {
        QSqlQuery q(QSqlDatabase::database(kKapcsolat));
        QVERIFY(q.exec("CREATE TEMP TABLE nevek (x TEXT)"));
        // Shuffling with a fixed seed means the final order can only come from the collation.
        QStringList kevert = kMagyarSorrend;
        std::shuffle(kevert.begin(), kevert.end(), std::mt19937(20240611));
        for (const QString &s : kevert) {
            q.prepare("INSERT INTO nevek VALUES (?)");
            q.addBindValue(s);
            QVERIFY(q.exec());
        }
        // DESC has to give exactly the reversed list, which holds only because no two of the words
        // compare equal.
        QVERIFY(q.exec("SELECT x FROM nevek ORDER BY x COLLATE HU"));
        QCOMPARE(Oszlop(q), kMagyarSorrend);
        QVERIFY(q.exec("SELECT x FROM nevek ORDER BY x COLLATE HU DESC"));
        QStringList visszafele = kMagyarSorrend;
        std::reverse(visszafele.begin(), visszafele.end());
        QCOMPARE(Oszlop(q), visszafele);
        QVERIFY(q.exec("DROP TABLE nevek"));
    }

    // Texts equal but for letter case still get a fixed order, the same in SQL and in memory.
    void collateHuEgyenloKulcsok() {
        QSqlQuery q(QSqlDatabase::database(kKapcsolat));
        QVERIFY(q.exec("CREATE TEMP TABLE nevek (x TEXT)"));
        // Upper and lower spellings of the same words, plus "alma" twice.
        const QStringList szavak = {"alma", "ALMA", "Alma", "álom", "Álom", "aLMA", "alma"};
        for (const QString &s : szavak) {
            q.prepare("INSERT INTO nevek VALUES (?)");
            q.addBindValue(s);
            QVERIFY(q.exec());
        }
        QVERIFY(q.exec("SELECT x FROM nevek ORDER BY x COLLATE HU"));
        const QStringList sql = Oszlop(q);
        QStringList memoria = szavak;
        std::sort(memoria.begin(), memoria.end(),
                  [](const QString &a, const QString &b) { return MagyarOsszehasonlit(a, b) < 0; });
        QCOMPARE(sql, memoria);
        // All a-forms come before á-forms, and within them the order matches what plain code-point
        // comparison gives: capitals first, position by position.
        const QStringList vart = {"ALMA", "Alma", "aLMA", "alma", "alma", "Álom", "álom"};
        QCOMPARE(sql, vart);
        // Of the seven rows only the duplicate "alma" collapses. The collation reports equality
        // only for identical texts.
        QCOMPARE(Ertek("SELECT COUNT(DISTINCT x COLLATE HU) FROM nevek").toInt(), 6);
        QVERIFY(q.exec("DROP TABLE nevek"));
    }

    void magyarOsszehasonlit_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("elojel");
        QTest::newRow("a/á together") << "alma"
                                      << "Álom" << -1;
        QTest::newRow("o before ö") << "ok"
                                    << "öt" << -1;
        QTest::newRow("ö/ő together") << "őr"
                                      << "Öt" << -1;
        // At the first letter o sorts before the ö/ő group, so the rest of the word does not
        // matter.
        QTest::newRow("ő after o") << "őz"
                                   << "ország" << 1;
        QTest::newRow("u before ü") << "úr"
                                    << "Ügy" << -1;
        QTest::newRow("c before cs") << "cukor"
                                     << "csiga" << -1;
        QTest::newRow("z before zs") << "zebra"
                                     << "Zsák" << -1;
        // The capital B does not decide the order. The comparison goes on to a later letter.
        QTest::newRow("case ignored first") << "Béla"
                                            << "bélyeg" << -1;
        QTest::newRow("identical") << "tűrő"
                                   << "tűrő" << 0;
        QTest::newRow("empty") << ""
                               << "a" << -1;
        QTest::newRow("case tiebreak") << "ALMA"
                                       << "alma" << -1;
        // Ignorable characters alone differ: code point order, U+FEFF before U+E0001.
        QTest::newRow("tiebreak by code point") << "a\uFEFF"
                                                << "a\U000E0001" << -1;
    }
    void magyarOsszehasonlit() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, elojel);
        // Reduces any comparison result to -1, 0 or 1.
        const auto jel = [](int x) { return (x > 0) - (x < 0); };
        const int ab = jel(MagyarOsszehasonlit(a, b));
        // Swapping the arguments must flip the sign, and different texts must never compare as
        // equal.
        QCOMPARE(jel(MagyarOsszehasonlit(b, a)), -ab);
        if (a != b)
            QVERIFY(ab != 0);
        // The SQL collation gives the same answer.
        const int sql = jel(Ertek("SELECT CASE WHEN ? < ? COLLATE HU THEN -1 WHEN ? = ? COLLATE HU THEN 0 "
                                  "ELSE 1 END",
                                  {a, b, a, b})
                                .toInt());
        QCOMPARE(sql, ab);
        QCOMPARE(ab, elojel);
    }

    // A file written with the functions registered stays an ordinary SQLite file: a connection
    // without them opens and queries it, and nothing in the schema refers to them.
    void fajlSimaKapcsolattal() {
        // The temporary directory, and the file inside it, is deleted when dir goes out of scope.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fajl = dir.filePath("adat.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "iro");
            db.setDatabaseName(fajl);
            QVERIFY(db.open());
            QVERIFY(SqliteFuggvenyekRegisztral(db));
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE t (t INTEGER PRIMARY KEY, nev CHAR(40), szoveg TEXT)"));
            QVERIFY(q.exec("CREATE INDEX idx_nev ON t (nev)"));
            QVERIFY(q.exec("INSERT INTO t (nev, szoveg) VALUES ('Őz', 'árvíz'), ('alma', 'KÖRTE'), "
                           "('Zsák', NULL)"));
            // UPDATE relies on the registered LIKE to match 'Őz' against 'ŐZ' and on the
            // registered UPPER. The reader connection later sees 'ÁRVÍZ'.
            QVERIFY(q.exec("UPDATE t SET szoveg = UPPER(szoveg) WHERE nev LIKE 'ŐZ'"));
            QVERIFY(q.exec("SELECT nev FROM t ORDER BY nev COLLATE HU"));
            QCOMPARE(Oszlop(q), QStringList({"alma", "Őz", "Zsák"}));
            // Closed inside the block so the handle is gone before removeDatabase runs.
            db.close();
        }
        QSqlDatabase::removeDatabase("iro");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "olvaso");
            db.setDatabaseName(fajl);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // integrity_check returns the single row "ok" when the file has no problems.
            QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(q.exec("SELECT sql FROM sqlite_master"));
            const QString sema = Oszlop(q).join('\n');
            // The check is case-sensitive, so only an uppercase "HU", such as a collation name in
            // the schema, would fail it.
            QVERIFY2(!sema.contains("HU", Qt::CaseSensitive), qPrintable(sema));
            QVERIFY(q.exec("SELECT szoveg FROM t WHERE nev = 'Őz'") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ÁRVÍZ"));
            // The built-in LIKE ignores case for ASCII letters, so 'z%' still finds "Zsák".
            QVERIFY(q.exec("SELECT nev FROM t WHERE nev LIKE 'z%' ORDER BY nev"));
            QCOMPARE(Oszlop(q), QStringList({"Zsák"}));
            // This connection really has only the built-in ASCII functions.
            QVERIFY(q.exec("SELECT UPPER('árvíz')") && q.next());
            // The built-in UPPER changes only ASCII letters and leaves á and í as they are.
            QCOMPARE(q.value(0).toString(), QStringLiteral("áRVíZ"));
            // HU is an unknown collation on this connection, so the query fails.
            QVERIFY(!q.exec("SELECT nev FROM t ORDER BY nev COLLATE HU"));
            db.close();
        }
        QSqlDatabase::removeDatabase("olvaso");
    }
};

// Generates main() with a QCoreApplication. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstSqliteFuggveny)
#include "tst_sqlitefuggveny.moc"
