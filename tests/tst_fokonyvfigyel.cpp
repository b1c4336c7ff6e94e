// Two computers on one server book: the ledger open on one shows the rows another posts, on the same
// current row, and reopens only for what another connection committed. Needs TK_PG_URI (CTest's fixture
// starts a private server, tests/pgszerver.sh); without a server the suite is skipped, under TK_PG_KELL=1
// it fails.
#include <QtTest>

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QUrlQuery>

#include "app/ledger/fokonyv.h"
#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/konyv.h"
#include "testsupport.h"

namespace {
const QString Admin = QStringLiteral("tst_figyel_admin");
const QString ElsoGep = QStringLiteral("tst_figyel_elso");
const QString MasikGep = QStringLiteral("tst_figyel_masik");

FokonyviTetel Tetel(const QString &datum, double osszeg, const QString &szoveg) {
    FokonyviTetel t;
    t.datum = QDate::fromString(datum, Qt::ISODate);
    t.kassza = 1;
    t.kasszatip = 1;
    t.kasszatipNev = szoveg.left(1);
    t.osszeg = osszeg;
    t.szoveg = szoveg;
    return t;
}
} // namespace

class TstFokonyvFigyel : public QObject {
    Q_OBJECT

    TesztKornyezet m_env;
    QStringList m_adatbazisok;

    // A new server book with three rows; its URI.
    QString UjKonyv() {
        const QString nev = QStringLiteral("tk_figyel_%1_%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(m_adatbazisok.size() + 1);
        QSqlQuery q(TesztSzerverAdmin(Admin));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(nev)))
            qWarning() << q.lastError().text();
        m_adatbazisok << nev;
        const QString uri = SzerverUri(nev);
        QString hiba;
        if (!KonyvLetrehoz(uri, &hiba))
            qWarning() << "KonyvLetrehoz:" << hiba;
        return uri;
    }

private slots:
    void initTestCase() {
        if (!TesztSzerver() || !TesztSzerverAdmin(Admin).isOpen()) {
            if (qEnvironmentVariable("TK_PG_KELL") == QLatin1String("1"))
                QFAIL("A PostgreSQL-kiszolgáló nem érhető el (TK_PG_URI), pedig a TK_PG_KELL=1 kéri.");
            QSKIP("Nincs PostgreSQL-kiszolgáló (TK_PG_URI): a két gépes főkönyv próbája kimarad.");
        }
    }
    void cleanupTestCase() {
        if (QSqlDatabase::contains(Admin)) {
            QSqlQuery q(TesztSzerverAdmin(Admin));
            for (const QString &a : std::as_const(m_adatbazisok))
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(a));
        }
        AdatbazisBezar(Admin);
    }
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
        const int a = TetelMent(masik, Tetel(QStringLiteral("2024-01-10"), 100, QStringLiteral("a")));
        const int b = TetelMent(masik, Tetel(QStringLiteral("2024-02-10"), -20, QStringLiteral("b")));
        TetelMent(masik, Tetel(QStringLiteral("2024-03-10"), 5, QStringLiteral("c")));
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
            TetelMent(masik, Tetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
            QThread::msleep(300); // the server hands the notification over meanwhile
            QVERIFY(TesztSql(elso, QStringLiteral("SELECT 1")));
            vart = 4;
        } else if (ki == QLatin1String("masik") || ki == QLatin1String("regi")) {
            // Dated before the current row: the rows shift under it.
            TetelMent(masik, Tetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
            vart = 4;
        } else if (ki == QLatin1String("masik_torol")) {
            QVERIFY(TetelTorol(masik, a));
            vart = 2;
        } else if (ki == QLatin1String("visszavont")) {
            QVERIFY(masik.transaction());
            TetelIr(masik, Tetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
            QVERIFY(masik.rollback());
        } else {
            // The own connection's posting reopens the ledger where it happens, not again on the
            // notification.
            TetelMent(elso, Tetel(QStringLiteral("2024-01-01"), 7, QStringLiteral("új")));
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
