// Two computers on one server book: the ledger open on one shows the rows another posts, on the same
// current row, and reopens only for what another connection committed. Needs TK_PG_URI (CTest's fixture
// starts a private server, tests/pgszerver.sh); without a server the suite is skipped, under TK_PG_KELL=1
// it fails.
#include <QtTest>

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include "app/ledger/fokonyv.h"
#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/konyv.h"
#include "testsupport.h"

namespace {
const QString ElsoGep = QStringLiteral("tst_figyel_elso");
const QString MasikGep = QStringLiteral("tst_figyel_masik");
} // namespace

class TstFokonyvFigyel : public QObject {
    Q_OBJECT

    TesztKornyezet m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tk_figyel")};

    // A new server book: its URI.
    QString UjKonyv() { return m_konyvek.Letrehoz(QStringLiteral("postgresql"), QString()); }

private slots:
    void initTestCase() {
        SZERVER_KELL_UZENET(QStringLiteral("postgresql"),
                            "Nincs PostgreSQL-kiszolgáló (TK_PG_URI): a két gépes főkönyv próbája kimarad.");
    }
    void cleanupTestCase() { m_konyvek.Torol(); }
    void cleanup() {
        AdatbazisBezar(ElsoGep);
        AdatbazisBezar(MasikGep);
    }

    // What happens on the book, and whether the first computer's open ledger reopens for it.
    void masikGepSora_data() {
        QTest::addColumn<QString>("ki");
        QTest::addColumn<bool>("frissul");
        QTest::newRow("a másik gép könyvel") << QStringLiteral("masik") << true;
        QTest::newRow("a másik gép törli a sort") << QStringLiteral("masik_torol") << true;
        QTest::newRow("a másik gép visszavonja az írást") << QStringLiteral("visszavont") << false;
        QTest::newRow("a saját gép könyvel") << QStringLiteral("sajat") << false;
        QTest::newRow("régi könyv, értesítő nélkül") << QStringLiteral("regi") << true;
        // Read by the ledger's connection along with the answer to one of its own statements.
        QTest::newRow("saját lekérdezés közben érkezik") << QStringLiteral("elnyelt") << true;
    }
    void masikGepSora() {
        QFETCH(QString, ki);
        QFETCH(bool, frissul);
        const QString uri = UjKonyv();
        QString hiba;
        QSqlDatabase masik = KonyvMegnyit(uri, MasikGep, &hiba);
        QVERIFY2(masik.isValid(), qPrintable(hiba));
        const int a = TetelMent(masik, TesztTetel(QStringLiteral("2024-01-10"), 100, QStringLiteral("a")));
        const int b = TetelMent(masik, TesztTetel(QStringLiteral("2024-02-10"), -20, QStringLiteral("b")));
        TetelMent(masik, TesztTetel(QStringLiteral("2024-03-10"), 5, QStringLiteral("c")));
        if (ki == QLatin1String("regi")) { // a book made before the ledger's writes notified anyone
            QSqlQuery q(masik);
            QVERIFY2(q.exec(QStringLiteral("DROP TRIGGER tallerkert_ertesit ON tallerkert")),
                     qPrintable(q.lastError().text()));
        }

        QSqlDatabase elso = KonyvMegnyit(uri, ElsoGep, &hiba);
        QVERIFY2(elso.isValid(), qPrintable(hiba));
        Fokonyv f(elso);
        QVERIFY(f.FigyeliMasokat());
        f.KasszaValt(1, QStringLiteral("Tállérkert"));
        TkAdatModell modell(f.Qry(), {{QStringLiteral("szoveg"), QStringLiteral("Szöveg")}});
        QTableView racs;
        racs.setModel(&modell);
        racs.resize(300, 200);
        racs.show();
        QCOMPARE(modell.rowCount(), 3);
        QVERIFY(f.Qry()->Locate(QStringLiteral("tallerkert"), b));
        QCOMPARE(f.AktualisKulcs(), b);
        QSignalSpy frissult(&f, &Fokonyv::KulsoFrissitve);

        int vart = 3;
        if (ki == QLatin1String("elnyelt")) {
            TetelMent(masik, TesztTetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
            QThread::msleep(300); // the server hands the notification over meanwhile
            QVERIFY(TesztSql(elso, QStringLiteral("SELECT 1")));
            vart = 4;
        } else if (ki == QLatin1String("masik") || ki == QLatin1String("regi")) {
            // Dated before the current row: the rows shift under it.
            TetelMent(masik, TesztTetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
            vart = 4;
        } else if (ki == QLatin1String("masik_torol")) {
            QVERIFY(TetelTorol(masik, a));
            vart = 2;
        } else if (ki == QLatin1String("visszavont")) {
            QVERIFY(masik.transaction());
            TetelIr(masik, TesztTetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
            QVERIFY(masik.rollback());
        } else {
            // The own connection's posting reopens the ledger where it happens, not again on the
            // notification.
            TetelMent(elso, TesztTetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
        }
        if (frissul) {
            QTRY_COMPARE(modell.rowCount(), vart);
            QCOMPARE(frissult.count(), 1);
            QCOMPARE(f.AktualisKulcs(), b);
            QCOMPARE(modell.data(modell.index(f.Qry()->RecNo(), 0)).toString(), QStringLiteral("b"));
        } else {
            QTest::qWait(500);
            QCOMPARE(frissult.count(), 0);
            QCOMPARE(f.AktualisKulcs(), b);
        }
    }
};

QTEST_MAIN(TstFokonyvFigyel)
#include "tst_fokonyvfigyel.moc"
