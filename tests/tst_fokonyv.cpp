// The ledger view's logic without a window: the ledger and totals statements as they are rewritten
// by the cash box, the period filter, the search and the sort order; amounts, colours and the keys.
#include <QtTest>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <numeric>

#include "app/ledger/fokonyv.h"
#include "core/egyenleg.h"
#include "fokonyvminta.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

using namespace fokonyvminta;

namespace {
const QString Kapcsolat = QStringLiteral("tst_fokonyv");

QString Sor(const QStringList &sql, const char *kezdet) {
    for (const QString &s : sql)
        if (s.startsWith(QLatin1String(kezdet)))
            return s;
    return QString();
}

// The keys of the rows the ledger's statement itself gives, with its totals as shown below the grid.
struct UtasitasSzerint {
    QList<qint64> kulcsok;
    QString bevetel, kiadas;
};
UtasitasSzerint Utasitasbol(const QSqlDatabase &db, TkLekerdezes *q, int tizedes) {
    UtasitasSzerint u;
    QSqlQuery s(db);
    s.setForwardOnly(true);
    if (!s.prepare(q->SqlSzoveg()))
        qFatal("%s", qPrintable(s.lastError().text()));
    for (auto it = q->Parameterek().cbegin(); it != q->Parameterek().cend(); ++it)
        if (q->SqlSzoveg().contains(it.key()))
            s.bindValue(it.key(), it.value());
    if (!s.exec())
        qFatal("%s", qPrintable(s.lastError().text()));
    double be = 0, ki = 0;
    while (s.next()) {
        u.kulcsok << s.value(QStringLiteral("tallerkert")).toLongLong();
        be += s.value(QStringLiteral("bevetel")).toDouble();
        ki += s.value(QStringLiteral("kiadas")).toDouble();
    }
    if (!u.kulcsok.isEmpty()) {
        u.bevetel = Fokonyv::OsszegFormaz(be, tizedes);
        u.kiadas = Fokonyv::OsszegFormaz(ki, tizedes);
    }
    return u;
}

// The keys of the rows shown, in order.
QList<qint64> Kulcsok(TkLekerdezes *q) {
    QList<qint64> k;
    for (int i = 0; i < q->RecordCount(); ++i)
        k << q->Ertek(i, QStringLiteral("tallerkert")).toLongLong();
    return k;
}
} // namespace

class TstFokonyv : public QObject {
    Q_OBJECT

    std::unique_ptr<TesztKornyezet> m_kornyezet;
    QSqlDatabase m_db;
    std::unique_ptr<Fokonyv> m_f;

private slots:
    void initTestCase() {
        m_kornyezet = std::make_unique<TesztKornyezet>();
        const QString mappa = m_kornyezet->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        QVERIFY2(fokonyvminta::Letrehoz(mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
    }

    void init() {
        MaiDatumBeallit(MaiNap);
        TizedesJelBeallit(QLatin1Char(','));
        m_f = std::make_unique<Fokonyv>(m_db);
        m_f->KasszaValt(1, QStringLiteral("Tállérkert"));
    }

    void cleanup() {
        m_f.reset();
        TizedesJelBeallit(QChar());
        MaiDatumBeallit(QDate());
    }

    void cleanupTestCase() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        m_kornyezet.reset();
    }

    void kasszaValtUjrairjaAFeltetelt() {
        QCOMPARE(m_f->Qry()->RecordCount(), 7);
        QCOMPARE(Kulcsok(m_f->Qry()),
                 (QList<qint64>{Piac, Fizetes, TejAkcio, Tejfol, Villany, TejSajt, Jovobeli}));
        QCOMPARE(m_f->Tizedesjegy(), 0);
        // A search and a period filter do not survive the switch.
        m_f->SzuresIdoszak(QStringLiteral("2024.05"));
        m_f->Kereses(QStringLiteral("tej"));
        QSignalSpy kassza(m_f.get(), &Fokonyv::KasszaValtozott);
        m_f->KasszaValt(2, QStringLiteral("Bankszámla"));
        QCOMPARE(kassza.count(), 1);
        QCOMPARE(m_f->SzuroFeltetel(), QStringLiteral("(tallerkert.kassza = 2)"));
        QCOMPARE(Sor(m_f->Qry()->SQL, "WHERE"), QStringLiteral("WHERE (tallerkert.kassza = 2)"));
        QCOMPARE(Sor(m_f->QrySum()->SQL, "WHERE"), QStringLiteral("WHERE  (tallerkert.kassza = 2)"));
        QVERIFY(m_f->SzurtIdoszak().isEmpty());
        QCOMPARE(m_f->Tizedesjegy(), 2);
        QCOMPARE(Kulcsok(m_f->Qry()), (QList<qint64>{Kamat, Teja}));
        QCOMPARE(m_f->Bevetel(), QStringLiteral("1 234,50"));
        QCOMPARE(m_f->Kiadas(), QStringLiteral("-0,50"));
    }

    void idoszakSzuresEgyHonap() {
        m_f->Qry()->Locate(QStringLiteral("tallerkert"), Tejfol);
        m_f->SzuresIdoszak(QStringLiteral("2024.05"));
        QCOMPARE(m_f->SzurtIdoszak(), QStringLiteral("202405"));
        QCOMPARE(Sor(m_f->Qry()->SQL, "WHERE"),
                 QStringLiteral("WHERE (+tallerkert.kassza = 1) AND (idoszak = '202405')"));
        QCOMPARE(Kulcsok(m_f->Qry()), (QList<qint64>{Fizetes, TejAkcio, Tejfol}));
        QCOMPARE(m_f->AktualisKulcs(), qint64(Tejfol)); // the current row stays where it was
        QCOMPARE(m_f->Bevetel(), QStringLiteral("250 000"));
        QCOMPARE(m_f->Kiadas(), QStringLiteral("-15 900"));

        // Back to every row, still on the same row.
        m_f->SzuresTorol();
        QCOMPARE(m_f->Qry()->RecordCount(), 7);
        QVERIFY(m_f->SzurtIdoszak().isEmpty());
        QCOMPARE(m_f->AktualisKulcs(), qint64(Tejfol));
        QCOMPARE(m_f->Kiadas(), QStringLiteral("-40 700"));
    }

    void idoszakSorNelkulUresOsszesito() {
        // The mask lets letters through; a period that matches nothing empties the grid and the totals.
        m_f->SzuresIdoszak(QStringLiteral("ab'c.d)"));
        QCOMPARE(m_f->Qry()->RecordCount(), 0);
        QCOMPARE(m_f->Qry()->RecNo(), -1);
        QCOMPARE(m_f->Bevetel(), QString());
        QCOMPARE(m_f->Kiadas(), QString());
    }

    void kereses_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QList<qint64>>("sorok");
        QTest::addColumn<QString>("bevetel");
        QTest::addColumn<QString>("kiadas");
        using L = QList<qint64>;
        QTest::newRow("two words, some field each") << "tej 2007" << L{TejAkcio} << "0"
                                                    << "-12 500";
        QTest::newRow("any letter case") << "TEJ 2007" << L{TejAkcio} << "0"
                                         << "-12 500";
        QTest::newRow("one word") << "Tej" << L{TejAkcio, Tejfol, TejSajt} << "0"
                                  << "-21 500";
        QTest::newRow("partner and text") << "tesco tej" << L{TejAkcio, Tejfol} << "0"
                                          << "-15 900";
        QTest::newRow("type name, accented") << "ÉLELMI" << L{Piac, TejAkcio, Tejfol, TejSajt} << "0"
                                             << "-22 700";
        QTest::newRow("accented lower case") << "árvíz tűrő" << L{Piac} << "0"
                                             << "-1 200";
        QTest::newRow("accented partner") << "ödön" << L{TejSajt, Piac} << "0"
                                          << "-6 800";
        QTest::newRow("comma and semicolon split") << "tej,2007;akció" << L{TejAkcio} << "0"
                                                   << "-12 500";
        QTest::newRow("quote in a word") << "d'x" << L{} << ""
                                         << "";
        QTest::newRow("nothing matches") << "tej xyz" << L{} << ""
                                         << "";
        QTest::newRow("empty text: every row")
            << "  " << L{Piac, Fizetes, TejAkcio, Tejfol, Villany, TejSajt, Jovobeli} << "260 000"
            << "-40 700";
    }

    void kereses() {
        QFETCH(QString, szoveg);
        QFETCH(QList<qint64>, sorok);
        QFETCH(QString, bevetel);
        QFETCH(QString, kiadas);
        std::sort(sorok.begin(), sorok.end(),
                  [](qint64 a, qint64 b) { return a == Piac || (b != Piac && a < b); });
        m_f->Kereses(szoveg);
        QCOMPARE(Kulcsok(m_f->Qry()), sorok);
        QCOMPARE(m_f->Qry()->RecNo(), sorok.isEmpty() ? -1 : 0);
        QCOMPARE(m_f->Bevetel(), bevetel);
        QCOMPARE(m_f->Kiadas(), kiadas);
    }

    void keresesAzIdoszakonBelul() {
        m_f->SzuresIdoszak(QStringLiteral("2024.06"));
        m_f->Kereses(QStringLiteral("tej"));
        QCOMPARE(Kulcsok(m_f->Qry()), (QList<qint64>{TejSajt}));
        QCOMPARE(m_f->Kiadas(), QStringLiteral("-5 600"));
        // The totals of a search are those of the statement that QrySum would run.
        QCOMPARE(SqlWhereKiolvas(m_f->QrySum()->SQL).trimmed(), SqlWhereKiolvas(m_f->Qry()->SQL).trimmed());
    }

    // A search the index answers narrows the box's keys read before; the rows and totals are still
    // exactly those of the ledger's statement, with filters, in another order, with words the index
    // leaves to the word test, and after the ledger was written by this or another connection.
    void keresesAzUtasitasSzerint_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::newRow("one word") << "tej";
        QTest::newRow("two words, two fields") << "TESCO tej";
        QTest::newRow("type and partner, accented") << "élelmi ödön";
        QTest::newRow("a short word for the word test") << "tej t";
        QTest::newRow("no row") << "xyzq";
        QTest::newRow("no word") << " ";
    }
    void keresesAzUtasitasSzerint() {
        QFETCH(QString, szoveg);
        auto ellenoriz = [&](const char *eset) {
            m_f->Kereses(szoveg);
            const UtasitasSzerint u = Utasitasbol(m_db, m_f->Qry(), m_f->Tizedesjegy());
            QVERIFY2(Kulcsok(m_f->Qry()) == u.kulcsok, eset);
            QVERIFY2(m_f->Bevetel() == u.bevetel && m_f->Kiadas() == u.kiadas, eset);
        };
        ellenoriz("first");
        ellenoriz("again");
        // Only a word left to the word test runs the statement over the box again; no word at all shows
        // the box's keys held (which stay the base of the next search).
        QCOMPARE(m_f->Qry()->Kulcslista() != nullptr,
                 szoveg == QLatin1String("tej t") || szoveg.trimmed().isEmpty());
        m_f->RendezesBeallit(QStringLiteral("szoveg"));
        ellenoriz("sorted by text");
        m_f->RendezesBeallit(QStringLiteral("datum"));
        FokonyvSzuro sz;
        sz.osszegTol = 3000;
        m_f->SzuroBeallit(sz);
        ellenoriz("amount filter");
        sz.osszegTol = 10000;
        m_f->SzuroBeallit(sz);
        ellenoriz("another amount");
        m_f->SzuroBeallit(FokonyvSzuro());

        // A row matching every word, written and deleted by another connection, then by this one.
        const QString masik = QStringLiteral("tst_fokonyv_masik");
        {
            QString hiba;
            QSqlDatabase db = AdatbazisMegnyit(m_kornyezet->Gyoker() + QStringLiteral("/adat"), masik, &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            for (const QSqlDatabase &iro : {db, m_db}) {
                FokonyviTetel t;
                t.datum = QDate(2024, 5, 20);
                t.kassza = 1;
                t.kasszatip = 2;
                t.kasszatipNev = QStringLiteral("Élelmiszer");
                t.ugyfel = 3;
                t.ugyfelNev = QStringLiteral("Ödön bácsi");
                t.osszeg = -777;
                t.szoveg = szoveg + QStringLiteral(" tesco");
                const int kulcs = TetelMent(iro, t);
                QVERIFY(kulcs > 0);
                ellenoriz("written");
                QVERIFY(Kulcsok(m_f->Qry()).contains(kulcs));
                QVERIFY(TetelTorol(iro, kulcs));
                ellenoriz("deleted");
                QVERIFY(!Kulcsok(m_f->Qry()).contains(kulcs));
            }
        }
        AdatbazisBezar(masik);

        // The rows above were pending (not yet in the search index); now moved into it, and then a row
        // written twice, moved to another cash box and deleted while pending again.
        const auto atvezet = [this] {
            QVERIFY(m_db.transaction());
            for (const QString &s : KeresoIndexAtvezetSql())
                QVERIFY(TesztSql(m_db, s));
            QVERIFY(m_db.commit());
        };
        atvezet();
        ellenoriz("moved into the index");
        FokonyviTetel t;
        t.datum = QDate(2024, 5, 21);
        t.kassza = 1;
        t.kasszatip = 2;
        t.kasszatipNev = QStringLiteral("Élelmiszer");
        t.osszeg = -321;
        t.szoveg = QStringLiteral("semmi");
        t.tallerkert = TetelMent(m_db, t);
        QVERIFY(t.tallerkert > 0);
        atvezet();
        ellenoriz("a row in the index");
        t.szoveg = QStringLiteral("qqq");
        QVERIFY(TetelMent(m_db, t) > 0);
        t.szoveg = szoveg + QStringLiteral(" tesco ödön");
        QVERIFY(TetelMent(m_db, t) > 0);
        ellenoriz("written twice while pending");
        QVERIFY(Kulcsok(m_f->Qry()).contains(t.tallerkert));
        t.kassza = 2;
        QVERIFY(TetelMent(m_db, t) > 0);
        ellenoriz("moved to another cash box while pending");
        QVERIFY(!Kulcsok(m_f->Qry()).contains(t.tallerkert));
        QVERIFY(TetelTorol(m_db, t.tallerkert));
        ellenoriz("deleted while pending");
        atvezet();
        ellenoriz("moved into the index again");
    }

    void rendezes_data() {
        QTest::addColumn<QString>("mezo");
        QTest::addColumn<QString>("orderSor");
        QTest::addColumn<QList<qint64>>("sorok");
        using L = QList<qint64>;
        QTest::newRow("amount") << "osszeg"
                                << "ORDER BY osszeg;"
                                << L{Villany, TejAkcio, TejSajt, Tejfol, Piac, Jovobeli, Fizetes};
        QTest::newRow("date with key")
            << "datum"
            << "ORDER BY datum,tallerkert;" << L{Piac, Fizetes, TejAkcio, Tejfol, Villany, TejSajt, Jovobeli};
        QTest::newRow("closing balance")
            << "zaro"
            << "ORDER BY zaro;" << L{Piac, TejSajt, Villany, Jovobeli, Tejfol, TejAkcio, Fizetes};
    }

    void rendezes() {
        QFETCH(QString, mezo);
        QFETCH(QString, orderSor);
        QFETCH(QList<qint64>, sorok);
        m_f->RendezesBeallit(mezo);
        QCOMPARE(Sor(m_f->Qry()->SQL, "ORDER"), orderSor);
        QCOMPARE(Kulcsok(m_f->Qry()), sorok);
        // The order stays through a search and a filter change.
        m_f->Kereses(QStringLiteral("tej"));
        m_f->SzuresTorol();
        QCOMPARE(Kulcsok(m_f->Qry()), sorok);
    }

    void rendezesSzovegMagyarAbcSzerint() {
        m_f->RendezesBeallit(QStringLiteral("kasszatip_nev"));
        QStringList tipusok;
        for (int i = 0; i < m_f->Qry()->RecordCount(); ++i) {
            const QString t = m_f->Qry()->Ertek(i, QStringLiteral("kasszatip_nev")).toString();
            if (tipusok.isEmpty() || tipusok.last() != t)
                tipusok << t;
        }
        // É between A and F, not after every unaccented letter.
        QCOMPARE(tipusok, (QStringList{QStringLiteral("Ajándék"), QStringLiteral("Élelmiszer"),
                                       QStringLiteral("Fizetés"), QStringLiteral("Rezsi")}));
    }

    void ujranyitKulcsra() {
        m_f->RendezesBeallit(QStringLiteral("osszeg"));
        m_f->Ujranyit(Villany);
        QCOMPARE(m_f->AktualisKulcs(), qint64(Villany));
        m_f->Ujranyit(12345); // not among the rows: the first row
        QCOMPARE(m_f->Qry()->RecNo(), 0);
    }

    // A change of the box's "Tizedesjegyek" shows in the ledger at the next reopening (after the cash box
    // window), not only when the box is chosen again.
    void tizedesValtozasUtan() {
        const int regi = m_f->Tizedesjegy();
        SqlFuttat(m_db, QStringLiteral("UPDATE kassza SET tizedesjegy = ? WHERE kassza = 1"), {regi + 2});
        m_f->Ujranyit();
        const int uj = m_f->Tizedesjegy();
        const QString bevetel = m_f->Bevetel();
        SqlFuttat(m_db, QStringLiteral("UPDATE kassza SET tizedesjegy = ? WHERE kassza = 1"), {regi});
        QCOMPARE(uj, regi + 2);
        QVERIFY2(bevetel.contains(QLatin1Char(',')) &&
                     bevetel.section(QLatin1Char(','), -1).size() == regi + 2,
                 qPrintable(bevetel));
        m_f->Ujranyit();
        QCOMPARE(m_f->Tizedesjegy(), regi);
    }

    void osszegFormaz_data() {
        QTest::addColumn<double>("ertek");
        QTest::addColumn<int>("tizedes");
        QTest::addColumn<QString>("jel");
        QTest::addColumn<QString>("vart");
        QTest::newRow("grouping") << 1234567.0 << 0 << ","
                                  << "1 234 567";
        QTest::newRow("negative") << -12500.0 << 0 << ","
                                  << "-12 500";
        QTest::newRow("three digits") << 500.0 << 0 << ","
                                      << "500";
        QTest::newRow("zero") << 0.0 << 0 << ","
                              << "0";
        QTest::newRow("zero, 2 decimals") << 0.0 << 2 << ","
                                          << "0,00";
        QTest::newRow("half, 2 decimals") << 0.5 << 2 << ","
                                          << "0,50";
        QTest::newRow("2 decimals grouped") << 1234.5 << 2 << ","
                                            << "1 234,50";
        QTest::newRow("point separator") << 1234.5 << 2 << "."
                                         << "1 234.50";
        QTest::newRow("rounded") << 1234.567 << 0 << ","
                                 << "1 235";
        QTest::newRow("negative decimals") << -0.5 << 2 << ","
                                           << "-0,50";
        QTest::newRow("rounds to zero: no sign") << -0.4 << 0 << ","
                                                 << "0";
        QTest::newRow("nine digits") << 123456789.0 << 0 << ","
                                     << "123 456 789";
        QTest::newRow("beyond the pattern") << 1234567890.0 << 0 << ","
                                            << "1234 567 890";
        QTest::newRow("negative decimals setting") << 12.0 << -1 << ","
                                                   << "12";
    }

    void osszegFormaz() {
        QFETCH(double, ertek);
        QFETCH(int, tizedes);
        QFETCH(QString, jel);
        QFETCH(QString, vart);
        TizedesJelBeallit(jel.at(0));
        QCOMPARE(Fokonyv::OsszegFormaz(ertek, tizedes), vart);
    }

    // The configured cash box is used only when the database has it; else its first one.
    void kasszaMegnyitashoz_data() {
        QTest::addColumn<int>("beallitott");
        QTest::addColumn<int>("kulcs");
        QTest::addColumn<QString>("nev");
        QTest::newRow("present") << 2 << 2 << "Bankszámla";
        QTest::newRow("missing in this database") << 99 << 1 << "Tállérkert";
        QTest::newRow("none configured") << -1 << 1 << "Tállérkert";
    }

    void kasszaMegnyitashoz() {
        QFETCH(int, beallitott);
        QFETCH(int, kulcs);
        QFETCH(QString, nev);
        const auto k = KasszaMegnyitashoz(m_db, beallitott);
        QVERIFY(k);
        QCOMPARE(k->first, kulcs);
        QCOMPARE(k->second, nev);
    }

    // A row whose cash box was deleted is shown (with an empty box name) and counted once: the grid,
    // the record count and the totals agree.
    void toroltKasszaSora() {
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, bevetel, kiadas, kassza, szoveg) "
            "VALUES ('2024-05-02', '202405', 1, -700, 0, -700, 77, 'árva')")));
        const qint64 kulcs = q.lastInsertId().toLongLong();
        m_f->KasszaValt(77, QString());
        const int db = m_f->Qry()->RecordCount();
        const QString kiadas = m_f->Kiadas();
        const QString nev = NullStr(m_f->Qry()->Ertek(0, QStringLiteral("kassza_nev")));
        QVERIFY(q.exec(QStringLiteral("DELETE FROM tallerkert WHERE tallerkert = %1").arg(kulcs)));
        QCOMPARE(db, 1);
        QCOMPARE(kiadas, QStringLiteral("-700"));
        QCOMPARE(nev, QString());
    }

    // The columns fill the grid's inner width exactly; the date column never narrower than a date.
    void oszlopokKitoltik_data() {
        QTest::addColumn<int>("hasznos");
        QTest::addColumn<int>("datumMin");
        QTest::newRow("wide grid") << 1200 << 90;
        QTest::newRow("narrow grid, date kept whole") << 500 << 90;
        QTest::newRow("odd width") << 777 << 60;
        QTest::newRow("tiny") << 50 << 90;
    }

    void oszlopokKitoltik() {
        QFETCH(int, hasznos);
        QFETCH(int, datumMin);
        const QList<int> w = FokonyvOszlopSzelessegek(hasznos, datumMin);
        QCOMPARE(w.size(), 7);
        QCOMPARE(std::accumulate(w.cbegin(), w.cend(), 0), hasznos);
        QVERIFY(w[0] >= qMin(datumMin, hasznos));
        for (int x : w)
            QVERIFY(x >= 0);
    }

    void altalanosSzam_data() {
        QTest::addColumn<double>("ertek");
        QTest::addColumn<QString>("vart");
        QTest::newRow("integer") << 250000.0 << "250000";
        QTest::newRow("decimals as needed") << 1234.5 << "1234,5";
        QTest::newRow("negative") << -12500.0 << "-12500";
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0,3";
        QTest::newRow("negative zero") << -0.0 << "0";
    }

    void altalanosSzam() {
        QFETCH(double, ertek);
        QFETCH(QString, vart);
        QCOMPARE(Fokonyv::AltalanosSzam(ertek), vart);
    }

    void cellaSzinek_data() {
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QVariant>("szin");
        QTest::addColumn<bool>("kiemelt");
        QTest::addColumn<bool>("kijelolt");
        QTest::addColumn<QColor>("betu");
        QTest::addColumn<QColor>("hatter");
        const QColor maroon(0x80, 0, 0), szurke(0x80, 0x80, 0x80), ezust(0xC0, 0xC0, 0xC0), nincs;
        const QColor tipus(0xFF, 0xE0, 0xC0);
        const QColor ablak = QGuiApplication::palette().color(QPalette::Base);
        const QVariant szin(ElelmiszerSzin);
        const QDate ma = MaiNap, holnap = MaiNap.addDays(1);
        QTest::newRow("expense today: maroon on the type colour")
            << -1.0 << ma << szin << false << false << maroon << tipus;
        QTest::newRow("expense selected: standard colours")
            << -1.0 << ma << szin << false << true << nincs << nincs;
        QTest::newRow("income: type colour only") << 1.0 << ma << szin << false << false << nincs << tipus;
        QTest::newRow("marked column keeps its colour")
            << -1.0 << ma << szin << true << false << maroon << nincs;
        QTest::newRow("no colour: window colour")
            << 1.0 << ma << QVariant(QMetaType::fromType<QString>()) << false << false << nincs << ablak;
        QTest::newRow("tomorrow: grey whatever the amount")
            << -1.0 << holnap << szin << false << false << szurke << tipus;
        QTest::newRow("tomorrow selected: silver")
            << 1.0 << holnap << szin << false << true << ezust << nincs;
        // A dark type colour (0x00BBGGRR: dark navy) gets light text, expenses and future rows included.
        const QVariant sotet(0x00500000);
        const QColor navy(0, 0, 0x50);
        QTest::newRow("dark colour, income: white")
            << 1.0 << ma << sotet << false << false << QColor(Qt::white) << navy;
        QTest::newRow("dark colour, expense: light red")
            << -1.0 << ma << sotet << false << false << QColor(0xFF, 0xC8, 0xC8) << navy;
        QTest::newRow("dark colour, tomorrow: light grey")
            << -1.0 << holnap << sotet << false << false << QColor(0xC8, 0xC8, 0xC8) << navy;
    }

    void cellaSzinek() {
        QFETCH(double, osszeg);
        QFETCH(QDate, datum);
        QFETCH(QVariant, szin);
        QFETCH(bool, kiemelt);
        QFETCH(bool, kijelolt);
        QFETCH(QColor, betu);
        QFETCH(QColor, hatter);
        // Dates come from the database as ISO text.
        const FokonyvCellaSzin c =
            FokonyvCellaSzinek(osszeg, datum.toString(Qt::ISODate), szin, kiemelt, kijelolt, MaiNap);
        QCOMPARE(c.betu, betu);
        QCOMPARE(c.hatter, hatter);
    }

    void oszlopSzelessegek_data() {
        QTest::addColumn<int>("szelesseg");
        QTest::addColumn<QList<int>>("vart");
        QTest::newRow("round shares") << 1033 << QList<int>{100, 200, 150, 100, 100, 100, 235};
        // 30 * 0.15 = 4.5 and 30 * 0.235 = 7.05: a half goes to the even neighbour.
        QTest::newRow("halves to even") << 63 << QList<int>{3, 6, 4, 3, 3, 3, 7};
    }

    void oszlopSzelessegek() {
        QFETCH(int, szelesseg);
        QFETCH(QList<int>, vart);
        QCOMPARE(FokonyvOszlopSzelessegek(szelesseg), vart);
    }

    void keresoKarakter_data() {
        QTest::addColumn<QString>("gepelt");
        QTest::addColumn<QString>("vart");
        QTest::newRow("letter") << "k"
                                << "k";
        QTest::newRow("capital") << "K"
                                 << "k";
        QTest::newRow("digit") << "7"
                               << "7";
        QTest::newRow("capital accented") << "Á"
                                          << "á";
        QTest::newRow("double acute") << "Ű"
                                      << "ű";
        QTest::newRow("o umlaut") << "ö"
                                  << "ö";
        QTest::newRow("minus") << "-"
                               << "";
        QTest::newRow("space") << " "
                               << "";
        QTest::newRow("other accented letter") << "ä"
                                               << "";
        QTest::newRow("control character") << "\x10"
                                           << "";
        QTest::newRow("no text") << ""
                                 << "";
    }

    void keresoKarakter() {
        QFETCH(QString, gepelt);
        QFETCH(QString, vart);
        const QChar c = KeresoKarakter(gepelt);
        QCOMPARE(c.isNull() ? QString() : QString(c), vart);
    }
};

QTEST_MAIN(TstFokonyv)
#include "tst_fokonyv.moc"
