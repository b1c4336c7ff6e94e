// The ledger's search index: the search finds exactly the rows the word test alone finds, and the index
// stays in step with the ledger whoever writes it; the maintenance tool makes it.
#include <QtTest>

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "app/admin/adatbazisok.h"
#include "core/archiv.h"
#include "core/egyenleg.h"
#include "core/keresoindex.h"
#include "core/mintaadat.h"
#include "core/sqlfuttatas.h"
#include "maint/updmunka.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "testsupport.h"

namespace {
const QString Mezok = QStringLiteral("tallerkert.kasszatip_nev;tallerkert.ugyfel_nev;tallerkert.szoveg");

// The keys the search finds (in one cash box, or in all of them with 0), by the word test alone or
// narrowed by the index first.
QList<qint64> Talalatok(const QSqlDatabase &db, const QString &keresett, bool indexszel, int kassza = 0) {
    QVariantHash p;
    QString feltetel = KeresoFeltetelParam(Mezok, keresett, true, &p);
    if (indexszel)
        feltetel.prepend(KeresoIndexFeltetel(db, keresett, &p, kassza));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT tallerkert FROM tallerkert WHERE ") +
              (kassza > 0 ? QStringLiteral("(kassza = %1)").arg(kassza) : QStringLiteral("(1=1)")) +
              feltetel + QStringLiteral(" ORDER BY tallerkert"));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        qWarning() << q.lastError().text() << q.lastQuery();
    QList<qint64> k;
    while (q.next())
        k << q.value(0).toLongLong();
    return k;
}

// Rows whose index entry is missing or differs from the ledger, plus index entries without a row (the
// pending rows aside: what the index holds of them may be old); and the index's own check of its
// entries against what it holds.
QString Elteres(const QSqlDatabase &db) {
    const QVariant hibas = TesztErtek(
        db, QStringLiteral(
                "SELECT count(*) FROM tallerkert t LEFT JOIN tallerkert_kereso k ON k.rowid = t.tallerkert "
                "WHERE t.tallerkert NOT IN (SELECT tallerkert FROM tallerkert_kereso_varo) AND ("
                "k.rowid IS NULL OR k.kasszatip_nev IS NOT tk_hajt(t.kasszatip_nev) "
                "OR k.ugyfel_nev IS NOT tk_hajt(t.ugyfel_nev) "
                "OR k.szoveg IS NOT tk_hajt(t.szoveg) OR k.kassza IS NOT '#' || t.kassza || '#')"));
    const QVariant arva = TesztErtek(
        db,
        QStringLiteral("SELECT count(*) FROM tallerkert_kereso WHERE rowid NOT IN (SELECT tallerkert FROM "
                       "tallerkert) AND rowid NOT IN (SELECT tallerkert FROM tallerkert_kereso_varo)"));
    QSqlQuery q(db);
    const bool ep = q.exec(QStringLiteral("INSERT INTO tallerkert_kereso (tallerkert_kereso) VALUES "
                                          "('integrity-check')"));
    if (hibas.toInt() == 0 && arva.toInt() == 0 && ep)
        return QString();
    return QStringLiteral("eltérő: %1, árva: %2, ellenőrzés: %3")
        .arg(hibas.toString(), arva.toString(), ep ? QStringLiteral("ok") : q.lastError().text());
}

int Varo(const QSqlDatabase &db) {
    return TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert_kereso_varo")).toInt();
}

// The pending rows moved into the index, as a writer of many rows does at its end; then every row is in
// the index as it is.
void Atvezet(const QSqlDatabase &db) {
    QVERIFY(QSqlDatabase(db).transaction());
    for (const QString &s : KeresoIndexAtvezetSql())
        TesztSql(db, s);
    QVERIFY(QSqlDatabase(db).commit());
    QCOMPARE(Varo(db), 0);
    QCOMPARE(Elteres(db), QString());
}

void SorBeszur(const QSqlDatabase &db, int kulcs, const QString &tipus, const QVariant &ugyfel,
               const QString &szoveg) {
    TesztSql(db,
             QStringLiteral(
                 "INSERT INTO tallerkert (tallerkert, datum, idoszak, kasszatip, osszeg, kassza, "
                 "kasszatip_nev, ugyfel_nev, szoveg) VALUES (?, '2024-01-01', '202401', 1, -1, 1, ?, ?, ?)"),
             {kulcs, tipus, ugyfel, szoveg});
}
// The search of every cash box, with the index and without it, the same; and where the index answers
// every word, the keys it names alone (the ledger's narrowing of the keys it holds) the same as well.
void Egyforma(const QSqlDatabase &db, const QString &szavak) {
    const QList<qint64> nelkule = Talalatok(db, szavak, false);
    QCOMPARE(Talalatok(db, szavak, true), nelkule);
    for (int kassza : {1, 2})
        QCOMPARE(Talalatok(db, szavak, true, kassza), Talalatok(db, szavak, false, kassza));
    if (KeresoIndexTeljes(szavak)) {
        const std::optional<std::vector<qint64>> sorok = KeresoIndexSorok(db, szavak);
        QVERIFY(sorok);
        QCOMPARE(QList<qint64>(sorok->cbegin(), sorok->cend()), nelkule);
    }
}
} // namespace

class TstKeresoIndex : public QObject {
    Q_OBJECT

    std::unique_ptr<TesztKornyezet> m_env;
    QString m_mappa;
    QSqlDatabase m_db;

private slots:
    void initTestCase() {
        m_env = std::make_unique<TesztKornyezet>();
        m_mappa = m_env->Gyoker() + QStringLiteral("/minta");
        QString hiba;
        QVERIFY2(MintaAdatMappaLetrehoz(m_mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(m_mappa, QStringLiteral("tst_keresoindex"), &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        QVERIFY(KeresoIndexVan(m_db));
        // Beside the sample book: rows with the characters the two ways of folding could disagree on.
        const QStringList szovegek{QStringLiteral("Árvíztűrő TÜKÖRFÚRÓGÉP"),
                                   QStringLiteral("arvizturo tukorfurogep"),
                                   QStringLiteral("ıstanbul ISTANBUL"),
                                   QStringLiteral("Straße STRASSE"),
                                   QStringLiteral("ſok \u212Aelvin"),
                                   QStringLiteral("50% kedvezmény, a_b"),
                                   QStringLiteral("50 százalék, aXb"),
                                   QStringLiteral("\"idézet\" és \\perjel\\"),
                                   QStringLiteral("ΣΟΦΊΑ σοφία"),
                                   QStringLiteral("😀 mosoly 😀"),
                                   QStringLiteral("ŐSZIBARACK őszibarack Öszi")};
        int kulcs = 100000;
        for (const QString &s : szovegek)
            SorBeszur(m_db, ++kulcs, QStringLiteral("Élelmiszer"), QStringLiteral("Kovács Ödön"), s);
        SorBeszur(m_db, ++kulcs, QStringLiteral("Rezsi"), QVariant(), QStringLiteral("áram"));
        SorBeszur(m_db, ++kulcs, QString(), QVariant(), QString());
        QCOMPARE(Elteres(m_db), QString());
    }

    void cleanupTestCase() {
        m_db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("tst_keresoindex"));
    }

    // The same rows with and without the index; `indexel`: the index answers at least one word.
    void Egyezik_data() {
        QTest::addColumn<QString>("szavak");
        QTest::addColumn<bool>("indexel");
        QTest::newRow("kisbetű") << "tej" << true;
        QTest::newRow("nagybetű") << "TEJ" << true;
        QTest::newRow("ékezet kicsi-nagy") << "árvíztűrő" << true;
        QTest::newRow("ékezet nagy") << "ŐSZIBARACK" << true;
        QTest::newRow("ékezet nélkül") << "arviz" << true;
        QTest::newRow("ékezet nélkül, kisbetű: lakbér") << "lakber" << true;
        QTest::newRow("ékezet nélkül, két szó") << "tukorfurogep oszibarack" << true;
        QTest::newRow("ékezettel, ékezet nélküli sorra is") << "árvíztűrő tükörfúrógép" << true;
        QTest::newRow("ő, ö és o egyformán") << "OSZI" << true;
        QTest::newRow("ő és ö más") << "ősz" << true;
        QTest::newRow("pont nélküli ı") << "istanbul" << true;
        QTest::newRow("ı a keresésben") << "ıstan" << true;
        QTest::newRow("ß") << "straße" << true;
        QTest::newRow("ss") << "strass" << true;
        QTest::newRow("hosszú s") << "sok" << true;
        QTest::newRow("kelvin") << "kelvin" << true;
        QTest::newRow("egy betű") << "t" << false;
        QTest::newRow("két betű") << "ár" << false;
        QTest::newRow("százalék") << "%" << false;
        QTest::newRow("százalék szóban") << "50%" << true;
        QTest::newRow("aláhúzás") << "_" << false;
        QTest::newRow("aláhúzás szóban") << "a_b" << true;
        QTest::newRow("idézőjel") << "\"idézet\"" << true;
        QTest::newRow("perjel") << "\\perjel" << true;
        QTest::newRow("görög") << "σοφία" << false;
        QTest::newRow("emoji") << "😀 mosoly" << true;
        QTest::newRow("több szó") << "tej kenyér" << true;
        QTest::newRow("rövid és hosszú") << "ab tej" << true;
        QTest::newRow("vessző pontosvessző") << "tej,kenyér;Tesco" << true;
        QTest::newRow("partner és típus") << "ödön élelm" << true;
        QTest::newRow("nyolcadik szó nem számít") << "a b c d e f g xyzq" << false;
        QTest::newRow("nincs ilyen") << "qqqzzz" << true;
        QTest::newRow("üres") << "   " << false;
    }
    void Egyezik() {
        QFETCH(QString, szavak);
        QFETCH(bool, indexel);
        QVariantHash p;
        QCOMPARE(!KeresoIndexFeltetel(m_db, szavak, &p).isEmpty(), indexel);
        Egyforma(m_db, szavak);
    }

    // Every code point the word test folds onto a letter the index answers for is found through the
    // index as well: a row of it thrice, searched by the folded letter thrice.
    void MindenKodpont() {
        int kulcs = 200000;
        QSet<char32_t> betuk;
        QVERIFY(m_db.transaction());
        for (char32_t x = 1; x < 0x110000; ++x) {
            if (x >= 0xD800 && x < 0xE000)
                continue;
            const char32_t p = QChar::toCaseFolded(QChar::toUpper(x));
            if (!KeresoIndexKerdes(QString::fromUcs4(&p, 1).repeated(3)).isEmpty()) {
                SorBeszur(m_db, ++kulcs, QString(), QVariant(), QString::fromUcs4(&x, 1).repeated(3));
                betuk.insert(p);
            }
        }
        QVERIFY(m_db.commit());
        QVERIFY(betuk.size() > 150);
        for (char32_t p : betuk) {
            const QString szo = QString::fromUcs4(&p, 1).repeated(3);
            const QList<qint64> nelkule = Talalatok(m_db, szo, false);
            // (A letter whose upper case is two letters, like ß, is searched as those two.)
            if (szo.toUpper().size() == szo.size())
                QVERIFY(!nelkule.isEmpty());
            QCOMPARE(Talalatok(m_db, szo, true), nelkule);
        }
        TesztSql(m_db, QStringLiteral("DELETE FROM tallerkert WHERE tallerkert > 200000"));
        QCOMPARE(Elteres(m_db), QString());
    }

    // The other way round: every row the index names for a word it answers passes the word test too
    // (rows of each code point of the basic plane and the next one, thrice, kept as the triggers keep
    // them), so the index's rows alone are the search's result.
    void IndexNemTalalTobbet() {
        QSqlQuery q(m_db);
        QString sql =
            TesztErtek(m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tallerkert_kereso'"))
                .toString();
        sql.replace(QStringLiteral("TABLE tallerkert_kereso"), QStringLiteral("TABLE temp.kereso_proba"));
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("CREATE TEMP TABLE forras (kulcs INTEGER PRIMARY KEY, szoveg TEXT)")));
        QVERIFY(m_db.transaction());
        QSqlQuery f(m_db), k(m_db);
        QVERIFY(f.prepare(QStringLiteral("INSERT INTO forras VALUES (?, ?)")));
        QVERIFY(k.prepare(
            QStringLiteral("INSERT INTO kereso_proba (rowid, szoveg) VALUES (?, tk_hajt(?))")));
        for (char32_t x = 1; x < 0x20000; ++x) {
            if (x >= 0xD800 && x < 0xE000)
                continue;
            const QString szoveg = QString::fromUcs4(&x, 1).repeated(3);
            for (QSqlQuery *b : {&f, &k}) {
                b->bindValue(0, qint64(x));
                b->bindValue(1, szoveg);
                QVERIFY(b->exec());
            }
        }
        QVERIFY(m_db.commit());
        QSet<char32_t> betuk;
        for (char32_t x = 1; x < 0x110000; ++x) {
            if (x >= 0xD800 && x < 0xE000)
                continue;
            const char32_t p = QChar::toCaseFolded(QChar::toUpper(x));
            if (KeresoIndexTeljes(QString::fromUcs4(&p, 1).repeated(3)))
                betuk.insert(p);
        }
        QVERIFY(betuk.size() > 150);
        QVERIFY(q.prepare(QStringLiteral(
            "SELECT count(*), count(CASE WHEN NOT (TK_HAJT(f.szoveg) LIKE :minta ESCAPE '\\') THEN 1 END) "
            "FROM kereso_proba k JOIN forras f ON f.kulcs = k.rowid WHERE kereso_proba MATCH :kerdes")));
        int talalt = 0;
        for (char32_t p : betuk) {
            const QString szo = QString::fromUcs4(&p, 1).repeated(3);
            QVariantHash minta;
            KeresoFeltetelParam(QStringLiteral("szoveg"), szo, false, &minta);
            q.bindValue(QStringLiteral(":minta"), minta.value(QStringLiteral(":kereso1")));
            q.bindValue(QStringLiteral(":kerdes"), KeresoIndexKerdes(szo));
            QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
            QVERIFY2(q.value(1).toInt() == 0, qPrintable(szo));
            talalt += q.value(0).toInt() > 0 ? 1 : 0;
        }
        QVERIFY(talalt > 150);
        QVERIFY(q.exec(QStringLiteral("DROP TABLE temp.kereso_proba")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE temp.forras")));
    }

    // Every way the ledger is written keeps the index in step in the same transaction.
    void Lepesben() {
        FokonyviTetel t;
        t.datum = QDate(2024, 6, 1);
        t.kassza = 1;
        t.kasszatip = 1;
        t.kasszatipNev = QStringLiteral("Élelmiszer");
        t.osszeg = -100;
        t.szoveg = QStringLiteral("gránátalma");
        const int kulcs = TetelMent(m_db, t);
        QCOMPARE(Elteres(m_db), QString());
        QCOMPARE(Talalatok(m_db, QStringLiteral("GRÁNÁT"), true), QList<qint64>{kulcs});

        t.tallerkert = kulcs;
        t.szoveg = QStringLiteral("datolya");
        t.ugyfelNev = QStringLiteral("Piaci Pál");
        TetelMent(m_db, t);
        QCOMPARE(Elteres(m_db), QString());
        QVERIFY(Talalatok(m_db, QStringLiteral("gránát"), true).isEmpty());
        QCOMPARE(Talalatok(m_db, QStringLiteral("datoly piaci"), true), QList<qint64>{kulcs});

        // Moved to another cash box, and given another key by hand.
        const QVariant masik = TesztErtek(m_db, QStringLiteral("SELECT max(kassza) FROM kassza"));
        t.kassza = masik.toInt();
        TetelMent(m_db, t);
        QCOMPARE(Elteres(m_db), QString());
        QCOMPARE(Talalatok(m_db, QStringLiteral("datolya"), true, t.kassza), QList<qint64>{kulcs});
        if (t.kassza != 1)
            QVERIFY(Talalatok(m_db, QStringLiteral("datolya"), true, 1).isEmpty());
        TesztSql(m_db, QStringLiteral("UPDATE tallerkert SET tallerkert = 300001 WHERE tallerkert = ?"),
                 {kulcs});
        QCOMPARE(Elteres(m_db), QString());
        QCOMPARE(Talalatok(m_db, QStringLiteral("datolya"), true), QList<qint64>{300001});

        QVERIFY(TetelTorol(m_db, 300001));
        QCOMPARE(Elteres(m_db), QString());
        QVERIFY(Talalatok(m_db, QStringLiteral("datolya"), true).isEmpty());

        // A series of the SQL window: a failing one leaves ledger and index as they were.
        SqlSorozatEredmeny e = SqlSorozatFuttat(
            m_db,
            QStringLiteral("UPDATE tallerkert SET szoveg = 'birsalma' WHERE tallerkert = 1;\n"
                           "INSERT OR REPLACE INTO tallerkert (tallerkert, datum, kassza, osszeg, szoveg) "
                           "VALUES (2, '2024-02-02', 1, -5, 'naspolya');\n"
                           "DELETE FROM tallerkert WHERE tallerkert = 3;"));
        QVERIFY2(e.ok, qPrintable(e.hiba));
        QCOMPARE(Elteres(m_db), QString());
        QCOMPARE(Talalatok(m_db, QStringLiteral("birsalm"), true), QList<qint64>{1});
        QCOMPARE(Talalatok(m_db, QStringLiteral("naspoly"), true), QList<qint64>{2});
        e = SqlSorozatFuttat(
            m_db, QStringLiteral("UPDATE tallerkert SET szoveg = 'berkenye';\nSELECT * FROM nincs;"));
        QVERIFY(!e.ok);
        QCOMPARE(Elteres(m_db), QString());
        QVERIFY(Talalatok(m_db, QStringLiteral("berkenye"), true).isEmpty());
        // A series neither writes the index past its triggers nor drops it.
        for (const char *tiltott :
             {"DELETE FROM tallerkert_kereso;", "DROP TRIGGER tallerkert_kereso_torol;",
              "DROP TABLE tallerkert_kereso;",
              "INSERT INTO tallerkert_kereso (tallerkert_kereso) VALUES ('delete-all');",
              "DELETE FROM tallerkert_kereso_varo;", "INSERT INTO tallerkert_kereso_varo VALUES (1);",
              "DROP TRIGGER tallerkert_kereso_beszur;", "DROP TABLE tallerkert_kereso_varo;"}) {
            e = SqlSorozatFuttat(m_db, QString::fromUtf8(tiltott));
            QVERIFY2(!e.ok, tiltott);
        }
        QVERIFY(KeresoIndexVan(m_db));
        QCOMPARE(Elteres(m_db), QString());
    }

    // Rows written since the last move into the index: the search finds them as they are now, not as the
    // index holds them, whatever happened to them while pending.
    void Fuggoben() {
        const QStringList szavak{QStringLiteral("fügel"),       QStringLiteral("kókusz"),
                                 QStringLiteral("papaj"),       QStringLiteral("ananász"),
                                 QStringLiteral("élelm fügel"), QStringLiteral("ananász ab")};
        const auto mind = [&](const char *eset) {
            for (const QString &sz : szavak) {
                Egyforma(m_db, sz);
                if (QTest::currentTestFailed())
                    qWarning() << eset << sz;
            }
            QCOMPARE(Elteres(m_db), QString());
        };
        Atvezet(m_db);
        FokonyviTetel t;
        t.datum = QDate(2024, 6, 2);
        t.kassza = 1;
        t.kasszatip = 1;
        t.kasszatipNev = QStringLiteral("Élelmiszer");
        t.osszeg = -100;
        t.szoveg = QStringLiteral("fügelekvár");
        t.tallerkert = TetelMent(m_db, t);
        QVERIFY(t.tallerkert > 0);
        QCOMPARE(Varo(m_db), 1);
        mind("új");
        QCOMPARE(Talalatok(m_db, QStringLiteral("fügel"), true), QList<qint64>{t.tallerkert});
        t.szoveg = QStringLiteral("kókuszreszelék");
        TetelMent(m_db, t);
        mind("módosított");
        QVERIFY(Talalatok(m_db, QStringLiteral("fügel"), true).isEmpty());
        // In the index now; then written twice while pending: the index's "kókuszreszelék" no longer counts.
        Atvezet(m_db);
        mind("átvezetve");
        QCOMPARE(Talalatok(m_db, QStringLiteral("kókusz"), true), QList<qint64>{t.tallerkert});
        t.szoveg = QStringLiteral("papajalé");
        TetelMent(m_db, t);
        t.szoveg = QStringLiteral("ananászkocka");
        TetelMent(m_db, t);
        QCOMPARE(Varo(m_db), 1);
        mind("kétszer módosított");
        QVERIFY(Talalatok(m_db, QStringLiteral("kókusz"), true).isEmpty());
        QVERIFY(Talalatok(m_db, QStringLiteral("papaj"), true).isEmpty());
        QCOMPARE(Talalatok(m_db, QStringLiteral("ananász"), true), QList<qint64>{t.tallerkert});
        // Moved to another cash box: the index still names the first one.
        t.kassza = 2;
        TetelMent(m_db, t);
        mind("áthelyezett");
        QCOMPARE(Talalatok(m_db, QStringLiteral("ananász"), true, 2), QList<qint64>{t.tallerkert});
        QVERIFY(Talalatok(m_db, QStringLiteral("ananász"), true, 1).isEmpty());
        // Deleted while pending: the index's entry goes with the next move.
        QVERIFY(TetelTorol(m_db, t.tallerkert));
        mind("törölt");
        QVERIFY(Talalatok(m_db, QStringLiteral("ananász"), true).isEmpty());
        Atvezet(m_db);
        mind("törölt, átvezetve");
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert_kereso WHERE rowid = %1")
                                      .arg(t.tallerkert))
                     .toInt(),
                 0);
    }

    // The program's writers move the pending rows into the index at their commit once there are
    // KeresoVaroKorlat of them (a posting, an SQL series), whoever wrote them; fewer stay pending. A
    // failed statement leaves the pending table as it was.
    void KorlatnalAtvezet() {
        Atvezet(m_db);
        // Another program's writes: noted, not moved.
        const int sorok = KeresoVaroKorlat + 44;
        TesztSql(
            m_db,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO tallerkert (tallerkert, datum, idoszak, kasszatip, osszeg, kassza, "
                           "szoveg) SELECT 600000 + i, '2024-01-02', '202401', 1, -1, 1 + i % 2, "
                           "'parketta ' || i FROM n"),
            {sorok});
        QCOMPARE(Varo(m_db), sorok);
        QCOMPARE(Elteres(m_db), QString());
        Egyforma(m_db, QStringLiteral("parketta"));
        QCOMPARE(int(Talalatok(m_db, QStringLiteral("parketta"), true).size()), sorok);
        QSqlQuery q(m_db);
        QVERIFY(!q.exec(QStringLiteral("UPDATE tallerkert SET szoveg = 'lambéria', tallerkert = CASE WHEN "
                                       "tallerkert = 600300 THEN 1 ELSE tallerkert END WHERE tallerkert "
                                       ">= 600000")));
        QCOMPARE(Varo(m_db), sorok);
        QVERIFY(Talalatok(m_db, QStringLiteral("lambéria"), true).isEmpty());

        // A posting's commit moves them all, its own row too.
        FokonyviTetel t;
        t.datum = QDate(2024, 6, 3);
        t.kassza = 1;
        t.kasszatip = 1;
        t.osszeg = -10;
        t.szoveg = QStringLiteral("csempe");
        t.tallerkert = TetelMent(m_db, t);
        QVERIFY(t.tallerkert > 0);
        QCOMPARE(Varo(m_db), 0);
        QCOMPARE(Elteres(m_db), QString());
        Egyforma(m_db, QStringLiteral("parketta"));
        Egyforma(m_db, QStringLiteral("csempe"));
        // Below the batch a posting leaves its row pending.
        t.szoveg = QStringLiteral("csemperagasztó");
        TetelMent(m_db, t);
        QCOMPARE(Varo(m_db), 1);
        Egyforma(m_db, QStringLiteral("csempe"));

        // An SQL series that fills the batch moves it at its commit.
        const SqlSorozatEredmeny e = SqlSorozatFuttat(
            m_db, QStringLiteral("UPDATE tallerkert SET szoveg = 'laminált ' || tallerkert WHERE tallerkert "
                                 ">= 600000;"));
        QVERIFY2(e.ok, qPrintable(e.hiba));
        QCOMPARE(Varo(m_db), 0);
        QCOMPARE(Elteres(m_db), QString());
        Egyforma(m_db, QStringLiteral("laminált"));
        QVERIFY(TetelTorol(m_db, t.tallerkert));
        TesztSql(m_db, QStringLiteral("DELETE FROM tallerkert WHERE tallerkert >= 600000"));
        Egyforma(m_db, QStringLiteral("laminált"));
        Atvezet(m_db);
    }

    // A backup restored into a new folder brings its index along, in step and searchable.
    void Visszaallitas() {
        QString hiba;
        const QString zip = m_env->Gyoker() + QStringLiteral("/mentes.zip");
        QVERIFY2(AdatbazisArchival(m_mappa, zip, &hiba), qPrintable(hiba));
        const QString cel = m_env->Gyoker() + QStringLiteral("/visszaallitott");
        QVERIFY2(AdatbazisVisszaallit(zip, cel, &hiba), qPrintable(hiba));
        {
            QSqlDatabase db = AdatbazisMegnyit(cel, QStringLiteral("tst_keresoindex_v"), &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            QVERIFY(KeresoIndexVan(db));
            QCOMPARE(Elteres(db), QString());
            QCOMPARE(Talalatok(db, QStringLiteral("birsalm"), true), QList<qint64>{1});
            SorBeszur(db, 400001, QStringLiteral("Rezsi"), QVariant(), QStringLiteral("kéményseprő"));
            QCOMPARE(Talalatok(db, QStringLiteral("kémény"), true), QList<qint64>{400001});
        }
        AdatbazisBezar(QStringLiteral("tst_keresoindex_v"));
    }

    // A folder without the index (an older one) searches by the word test alone; the upgrade adds the
    // index and the index rebuild makes it anew, both in step with the ledger.
    void KarbantartoKeszit() {
        QString hiba;
        const QString mappa = m_env->Gyoker() + QStringLiteral("/regi");
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        const QString kapcsolat = QStringLiteral("tst_keresoindex_r");
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            for (const QString &s : KeresoIndexEldobSql())
                TesztSql(db, s);
            QVERIFY(!KeresoIndexVan(db));
            QVariantHash p;
            QVERIFY(KeresoIndexFeltetel(db, QStringLiteral("tej"), &p).isEmpty());
            QVERIFY(!Talalatok(db, QStringLiteral("tej"), false).isEmpty());
        }
        AdatbazisBezar(kapcsolat);

        UpdEredmeny e = Verziovaltas(mappa);
        QVERIFY2(e.ok && e.valtozott, qPrintable(UpdJelentes(e)));
        QVERIFY(e.naplo.contains(QStringLiteral("ANALYZE kész")));
        QVERIFY(e.naplo.contains(QStringLiteral("A főkönyv keresőindexe elkészült")));
        auto ellenoriz = [&] {
            QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            QVERIFY(KeresoIndexVan(db));
            QCOMPARE(Elteres(db), QString());
            QCOMPARE(Talalatok(db, QStringLiteral("tej"), true), Talalatok(db, QStringLiteral("tej"), false));
            QVERIFY(TesztErtek(db, QStringLiteral("SELECT count(*) FROM sqlite_stat1")).toInt() > 0);
        };
        ellenoriz();
        AdatbazisBezar(kapcsolat);
        // Nothing left to do the second time.
        e = Verziovaltas(mappa);
        QVERIFY(e.ok && !e.valtozott);

        {
            // A stale index (written past its triggers) is put right by the rebuild.
            QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &hiba);
            TesztSql(db, QStringLiteral(
                             "DELETE FROM tallerkert_kereso WHERE rowid IN (SELECT min(tallerkert) FROM "
                             "tallerkert)"));
            QVERIFY(!Elteres(db).isEmpty());
        }
        AdatbazisBezar(kapcsolat);
        e = IndexUjraepites(mappa);
        QVERIFY2(e.ok, qPrintable(UpdJelentes(e)));
        ellenoriz();
        QCOMPARE(Varo(QSqlDatabase::database(kapcsolat)), 0);
        AdatbazisBezar(kapcsolat);
    }

    // A folder of an earlier form: its index holds the fields as they are (no accent folding), and with
    // `kozvetlen` its triggers wrote the index directly. It opens (its triggers are the index's own),
    // searches by the word test meanwhile (accent-free all the same), and the upgrade makes the index anew.
    void KozvetlenTriggerekbol_data() {
        QTest::addColumn<bool>("kozvetlen");
        QTest::newRow("index of unfolded text") << false;
        QTest::newRow("and triggers writing it directly") << true;
    }
    void KozvetlenTriggerekbol() {
        QFETCH(bool, kozvetlen);
        QString hiba;
        const QString mappa = m_env->Gyoker() + QStringLiteral("/kozvetlen%1").arg(kozvetlen);
        QVERIFY2(MintaAdatMappaLetrehoz(mappa, true, QDate(2024, 6, 30), &hiba), qPrintable(hiba));
        const QString kapcsolat = QStringLiteral("tst_keresoindex_k");
        const QString ertekek =
            QStringLiteral("(rowid, kasszatip_nev, ugyfel_nev, szoveg, kassza) VALUES (new.tallerkert, "
                           "replace(new.kasszatip_nev, 'ı', 'i'), replace(new.ugyfel_nev, 'ı', 'i'), "
                           "replace(new.szoveg, 'ı', 'i'), '#' || new.kassza || '#');");
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            Atvezet(db);
            // The index as the earlier form made and filled it.
            TesztSql(db, QStringLiteral("DROP TABLE tallerkert_kereso"));
            TesztSql(db, QStringLiteral("CREATE VIRTUAL TABLE tallerkert_kereso USING fts5(kasszatip_nev, "
                                        "ugyfel_nev, szoveg, kassza, tokenize = 'trigram case_sensitive 0')"));
            TesztSql(db, QStringLiteral("INSERT INTO tallerkert_kereso (rowid, kasszatip_nev, ugyfel_nev, "
                                        "szoveg, kassza) SELECT tallerkert, replace(kasszatip_nev, 'ı', 'i'), "
                                        "replace(ugyfel_nev, 'ı', 'i'), replace(szoveg, 'ı', 'i'), '#' || "
                                        "kassza || '#' FROM tallerkert"));
            for (const char *s :
                 {"DROP TRIGGER tallerkert_kereso_beszur", "DROP TRIGGER tallerkert_kereso_modosit",
                  "DROP TRIGGER tallerkert_kereso_torol", "DROP TABLE tallerkert_kereso_varo"}) {
                if (!kozvetlen)
                    break;
                TesztSql(db, QString::fromUtf8(s));
            }
            if (kozvetlen) {
            TesztSql(db, QStringLiteral("CREATE TRIGGER tallerkert_kereso_beszur AFTER INSERT ON tallerkert "
                                        "BEGIN INSERT OR REPLACE INTO tallerkert_kereso ") +
                             ertekek + QStringLiteral(" END"));
            TesztSql(db,
                     QStringLiteral("CREATE TRIGGER tallerkert_kereso_modosit AFTER UPDATE OF tallerkert, "
                                    "kasszatip_nev, ugyfel_nev, szoveg, kassza ON tallerkert BEGIN DELETE "
                                    "FROM tallerkert_kereso WHERE rowid = old.tallerkert; INSERT OR "
                                    "REPLACE INTO tallerkert_kereso ") +
                         ertekek + QStringLiteral(" END"));
            TesztSql(db,
                     QStringLiteral("CREATE TRIGGER tallerkert_kereso_torol AFTER DELETE ON tallerkert "
                                    "BEGIN DELETE FROM tallerkert_kereso WHERE rowid = old.tallerkert; END"));
            }
        }
        AdatbazisBezar(kapcsolat);
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            QVERIFY(!KeresoIndexVan(db));
            QVariantHash p;
            QVERIFY(KeresoIndexFeltetel(db, QStringLiteral("tej"), &p).isEmpty());
            SorBeszur(db, 700001, QStringLiteral("Rezsi"), QVariant(), QStringLiteral("kéménybélés"));
            QCOMPARE(Talalatok(db, QStringLiteral("kemeny"), false), QList<qint64>{700001});
        }
        AdatbazisBezar(kapcsolat);
        const UpdEredmeny e = Verziovaltas(mappa);
        QVERIFY2(e.ok && e.valtozott, qPrintable(UpdJelentes(e)));
        QVERIFY(e.naplo.contains(QStringLiteral("A főkönyv keresőindexe elkészült")));
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            QVERIFY(KeresoIndexVan(db));
            QCOMPARE(Varo(db), 0);
            QCOMPARE(Elteres(db), QString());
            Egyforma(db, QStringLiteral("kémény"));
            QCOMPARE(Talalatok(db, QStringLiteral("kémény"), true), QList<qint64>{700001});
            QCOMPARE(Talalatok(db, QStringLiteral("kemeny"), true), QList<qint64>{700001});
            SorBeszur(db, 700002, QStringLiteral("Rezsi"), QVariant(), QStringLiteral("kéményseprő"));
            QCOMPARE(Varo(db), 1);
            QCOMPARE(Talalatok(db, QStringLiteral("kémény"), true), (QList<qint64>{700001, 700002}));
        }
        AdatbazisBezar(kapcsolat);
    }
};

QTEST_MAIN(TstKeresoIndex)
#include "tst_keresoindex.moc"
