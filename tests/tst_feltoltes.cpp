// "Feltöltés szerverre" in the database list: the open book copied into an empty database on a
// PostgreSQL server, the password asked for when the server wants one, the server book added to the
// list; a refused address or target changes nothing. The server rows need TK_PG_URI (CTest's fixture
// starts a private server, tests/pgszerver.sh); without one they are skipped, under TK_PG_KELL=1 they fail.
#include <QtTest>

#include <QLabel>

#include "app/admin/adatbazisok.h"
#include "app/foundation/konfig.h"
#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/konyv.h"
#include "testablak.h"
#include "testsupport.h"

class TstFeltoltes : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_korny;
    TesztKonyvek m_konyvek{QStringLiteral("tk_feltolt")};

private slots:
    void init() {
        m_korny = std::make_unique<TesztKornyezet>();
        Beall().jogok = Jogok{true, true, true, true};
    }
    void cleanup() { m_korny.reset(); }
    void cleanupTestCase() { m_konyvek.Torol(); }

    // cel: "ures" an empty database, "jelszavas" the same as a user who must give a password,
    // "teli" a database that already holds a book.
    void feltoltes_data() {
        QTest::addColumn<QString>("cel");
        QTest::addColumn<bool>("sikeres");
        QTest::newRow("üres adatbázisba") << QStringLiteral("ures") << true;
        QTest::newRow("jelszót kér a kiszolgáló") << QStringLiteral("jelszavas") << true;
        QTest::newRow("már van benne könyv") << QStringLiteral("teli") << false;
    }
    void feltoltes() {
        QFETCH(QString, cel);
        QFETCH(bool, sikeres);
        SZERVER_KELL(QStringLiteral("postgresql"));
        // The open book: a folder with two rows.
        const QString mappa = m_korny->Gyoker() + QStringLiteral("/otthon");
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        {
            QSqlDatabase db = KonyvMegnyit(mappa, QStringLiteral("tst_feltoltes_forras"), &hiba);
            QVERIFY2(db.isValid(), qPrintable(hiba));
            for (const auto &[datum, osszeg] :
                 {std::pair{"2024-01-02", 100.0}, std::pair{"2024-01-05", -30.5}}) {
                FokonyviTetel t;
                t.datum = QDate::fromString(QLatin1String(datum), Qt::ISODate);
                t.kassza = 1;
                t.kasszatip = 1;
                t.osszeg = osszeg;
                t.szoveg = QStringLiteral("kenyér");
                TetelMent(db, t);
            }
        }
        AdatbazisBezar(QStringLiteral("tst_feltoltes_forras"));
        Beall().adatMappa = mappa;
        Beall().adatbazisNev = QStringLiteral("Otthon");

        // The target: an empty database, owned by a user who must give a password in the "jelszavas" row.
        const QString uri = m_konyvek.UresAdatbazis(
            cel == QLatin1String("jelszavas") ? QStringLiteral("tk_jelszavas") : QString());
        QVERIFY(!uri.isEmpty());
        if (cel == QLatin1String("teli"))
            QVERIFY2(KonyvLetrehoz(uri, &hiba), qPrintable(hiba));

        Tfrm_AdatbazisokBDE ablak({{QStringLiteral("Régi"), QStringLiteral("/tmp/regi")}});
        QList<Modalok::Lepes> lepesek;
        lepesek << [&](QWidget *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Feltöltés szerverre"));
            // A folder, or an address carrying a password, is refused and the box stays open.
            for (const QString &rossz :
                 {QStringLiteral("/tmp/valami"), QStringLiteral("postgresql://anna:titok@gep/konyv")}) {
                m_korny->uzenetek.clear();
                Valaszol(w, rossz);
                QVERIFY(w->isVisible());
                QCOMPARE(m_korny->uzenetek.size(), 1);
            }
            m_korny->uzenetek.clear();
            Valaszol(w, uri);
        };
        if (cel == QLatin1String("jelszavas")) {
            lepesek << [](QWidget *w) { Valaszol(w, QStringLiteral("rossz")); };
            lepesek << [](QWidget *w) {
                // The box names the server's user and says the last password was wrong.
                bool ujra = false;
                for (const QLabel *l : w->findChildren<QLabel *>())
                    ujra = ujra || (l->text().contains(QStringLiteral("felhasználó: tk_jelszavas\r\nA jelszó "
                                                                      "nem volt jó.")));
                QVERIFY(ujra);
                Valaszol(w, QStringLiteral("titok"));
            };
        }
        Modalok m(lepesek);
        ablak.Akcio(QStringLiteral("aFeltolt"))->trigger();
        QVERIFY(m.Elfogyott());
        QVERIFY(!m.Beragadt());
        QCOMPARE(m_korny->uzenetek.size(), 1);
        const QList<AdatbazisBejegyzes> lista = ablak.Lista();
        if (!sikeres) {
            QCOMPARE(m_korny->uzenetek.first().tipus, UzenetTipus::Hiba);
            QVERIFY(m_korny->uzenetek.first().szoveg.startsWith(QStringLiteral("A feltöltés nem sikerült")));
            QCOMPARE(lista.size(), 1);
            return;
        }
        QVERIFY2(
            m_korny->uzenetek.first().szoveg.startsWith(QStringLiteral("A könyv felkerült a kiszolgálóra (")),
            qPrintable(m_korny->uzenetek.first().szoveg));
        QCOMPARE(lista.size(), 2);
        QVERIFY(lista.contains(AdatbazisBejegyzes{QStringLiteral("Otthon (kiszolgálón)"), uri}));
        // Answered Yes to "Megnyissam most?": the window hands the server book back to be opened.
        QCOMPARE(m_korny->uzenetek.first().tipus, UzenetTipus::Kerdes);
        QVERIFY(ablak.Megnyitando() == (AdatbazisBejegyzes{QStringLiteral("Otthon (kiszolgálón)"), uri}));
        // The rows are on the server, the password in no entry.
        QSqlDatabase db =
            KonyvMegnyit(uri, QStringLiteral("tst_feltoltes_cel"), &hiba, QStringLiteral("titok"));
        QVERIFY2(db.isValid(), qPrintable(hiba));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 2);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT sum(osszeg) FROM tallerkert")).toDouble(), 69.5);
        db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("tst_feltoltes_cel"));
    }
};

QTEST_MAIN(TstFeltoltes)
#include "tst_feltoltes.moc"
