// The places that name or use a book, on a book on a PostgreSQL server as in a folder: the command line's
// bank import (also several processes importing into one cash box at once), the maintenance tool's upgrade
// and index rebuild, the backup of a server book (restored into a folder), reports and exports through the
// book's own connection, and the password asked once when the program switches to a server book. The
// server rows need TK_PG_URI (CTest's fixture starts a private server, tests/pgszerver.sh); without a
// server they are skipped, under TK_PG_KELL=1 they fail.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "app/admin/adatbazisok.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/konfig.h"
#include "app/mainwindow/main.h"
#include "app/reports/rptRiport.h"
#include "app/reports/rptRiportok.h"
#include "core/archiv.h"
#include "core/automentes.h"
#include "core/bankimport.h"
#include "core/egyenleg.h"
#include "core/exportiro.h"
#include "maint/parancssor.h"
#include "maint/upd_main.h"
#include "maint/updszerver.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/konyv.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_szerverkonyv");

// A value as text the same way on both engines (a server gives dates as dates, numbers as numbers).
QString Szoveg(const QVariant &v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

// Every ledger row with its chain, in the boxes' balance order.
QString FokonyvSorok(const QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(
            QStringLiteral("SELECT kassza, datum, osszeg, bevetel, kiadas, zaro, szoveg, kasszatip, ugyfel "
                           "FROM tallerkert ORDER BY kassza, datum, tallerkert")))
        return q.lastError().text();
    QStringList sorok;
    while (q.next()) {
        QStringList s;
        for (int i = 0; i < q.record().count(); ++i)
            s << Szoveg(q.value(i));
        sorok << s.join(QLatin1Char('|'));
    }
    return sorok.join(QLatin1Char('\n'));
}

// Whether each box's chain is right: every closing balance is the previous one plus the amount.
QString LancHiba(const QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(
            QStringLiteral("SELECT t.kassza, t.osszeg, t.zaro, k.nyito FROM tallerkert t JOIN kassza k ON "
                           "k.kassza = t.kassza ORDER BY t.kassza, t.datum, t.tallerkert")))
        return q.lastError().text();
    int kassza = -1;
    double egyenleg = 0;
    int sor = 0;
    while (q.next()) {
        ++sor;
        if (q.value(0).toInt() != kassza) {
            kassza = q.value(0).toInt();
            egyenleg = q.value(3).toDouble();
        }
        egyenleg += q.value(1).toDouble();
        if (std::abs(egyenleg - q.value(2).toDouble()) > 0.005)
            return QStringLiteral("a(z) %1. sornál a lánc hibás: %2 helyett %3")
                .arg(sor)
                .arg(egyenleg)
                .arg(q.value(2).toDouble());
    }
    return QString();
}

FokonyviTetel Tetel(const char *datum, double osszeg, const QString &szoveg, int kassza = 1, int tip = 1) {
    FokonyviTetel t;
    t.datum = QDate::fromString(QLatin1String(datum), Qt::ISODate);
    t.kassza = kassza;
    t.kasszatip = tip;
    t.kasszatipNev = tip == 1 ? QStringLiteral("Élelmiszer") : QStringLiteral("Fizetés");
    t.osszeg = osszeg;
    t.szoveg = szoveg;
    return t;
}
} // namespace

class TstSzerverKonyv : public QObject {
    Q_OBJECT

    std::unique_ptr<TesztKornyezet> m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tk_szk")};

    // An empty database on the server (owned by `felhasznalo` when given): its URI.
    QString UresAdatbazis(const QString &felhasznalo = QString()) {
        return m_konyvek.UresAdatbazis(felhasznalo);
    }

    // A new book of the back end ("sqlite": a folder) with a second cash box "Bank", opened under the
    // connection name.
    QSqlDatabase UjKonyv(const QString &motor, QString *nev, const QString &kapcsolat = Kapcsolat) {
        QSqlDatabase db = m_konyvek.UjKonyv(motor, m_env->Gyoker(), kapcsolat, nev);
        TesztSql(db, QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) VALUES "
                                    "('Bank', 1000, 0, 'HUF')"));
        TesztSql(db, QStringLiteral("DELETE FROM kasszatip"));
        TesztSql(db, QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES "
                                    "(1, 'Élelmiszer', -1), (2, 'Fizetés', 1)"));
        return db;
    }

    QString Fajl(const QString &nev, const QByteArray &tartalom) {
        const QString ut = m_env->Gyoker() + QLatin1Char('/') + nev;
        QFile f(ut);
        if (f.open(QIODevice::WriteOnly))
            f.write(tartalom);
        return ut;
    }

    // A bank statement of n rows (the text carries the prefix, so two files have different rows).
    QString Kivonat(const QString &nev, int n, const QString &elotag) {
        QByteArray t("Dátum;Összeg;Közlemény;Partner\n");
        for (int i = 0; i < n; ++i)
            t += QStringLiteral("%1;%2;%3 %4;%5\n")
                     .arg(QDate(2025, 3, 1).addDays(i % 40).toString(Qt::ISODate))
                     .arg(i % 7 == 0 ? 5000 + i : -(i + 1))
                     .arg(elotag)
                     .arg(i)
                     .arg(i % 3 == 0 ? QStringLiteral("Közért") : QString())
                     .toUtf8();
        return Fajl(nev, t);
    }

private slots:
    void initTestCase() {
        m_env = std::make_unique<TesztKornyezet>();
        MaiDatumBeallit(QDate(2025, 6, 1));
    }
    void cleanupTestCase() {
        MaiDatumBeallit(QDate());
        m_konyvek.Torol();
        m_env.reset();
    }
    void init() {
        m_env->uzenetek.clear();
        m_env->valaszok.clear();
        m_env->valasz = true;
    }
    void cleanup() {
        ScratchAdatbazisBeallit(QSqlDatabase());
        AdatbazisBezar(Kapcsolat);
        AdatbazisBezar(Kapcsolat + QStringLiteral("_2"));
    }

    // The orderings of a full pass on a server put NULLs where SQLite does; what already says, and
    // everything outside ORDER BY, stays.
    void nullSorrend_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("vart");
        QTest::newRow("egy mező") << QStringLiteral("SELECT a FROM t ORDER BY a")
                                  << QStringLiteral("SELECT a FROM t ORDER BY a NULLS FIRST");
        QTest::newRow("több, csökkenő, rendezéssel")
            << QStringLiteral("SELECT * FROM t ORDER BY u.nev COLLATE HU, t.u DESC, 3 LIMIT 5")
            << QStringLiteral("SELECT * FROM t ORDER BY u.nev COLLATE HU NULLS FIRST, t.u DESC NULLS LAST, 3 "
                              "NULLS FIRST LIMIT 5");
        QTest::newRow("függvény és allekérdezés")
            << QStringLiteral("SELECT (SELECT x FROM s ORDER BY coalesce(y, 0), z) AS v FROM t ORDER BY 1")
            << QStringLiteral(
                   "SELECT (SELECT x FROM s ORDER BY coalesce(y, 0) NULLS FIRST, z NULLS FIRST) AS v "
                   "FROM t ORDER BY 1 NULLS FIRST");
        QTest::newRow("már mondja") << QStringLiteral("SELECT a FROM t ORDER BY a NULLS LAST")
                                    << QStringLiteral("SELECT a FROM t ORDER BY a NULLS LAST");
        QTest::newRow("szövegben nem")
            << QStringLiteral("SELECT 'ORDER BY a' FROM t") << QStringLiteral("SELECT 'ORDER BY a' FROM t");
        QTest::newRow("nincs rendezés") << QStringLiteral("SELECT a FROM t WHERE b = 'x, y'")
                                        << QStringLiteral("SELECT a FROM t WHERE b = 'x, y'");
    }
    void nullSorrend() {
        QFETCH(QString, sql);
        QFETCH(QString, vart);
        QCOMPARE(SqliteNullSorrend(sql), vart);
    }

    // A count or a sum of a statement's rows leaves out its outermost order, unless what follows it (a
    // limit, a lock) depends on it; orders inside parentheses or text stay.
    void rendezesNelkul_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("vart");
        QTest::newRow("sorok végén") << QStringLiteral("SELECT a FROM t\nWHERE b = 1\nORDER BY a, b DESC")
                                     << QStringLiteral("SELECT a FROM t\nWHERE b = 1\n");
        QTest::newRow("ablak és allekérdezés marad")
            << QStringLiteral(
                   "SELECT row_number() OVER (ORDER BY a) AS n, (SELECT x FROM s ORDER BY x LIMIT 1) "
                   "FROM t order  by n")
            << QStringLiteral(
                   "SELECT row_number() OVER (ORDER BY a) AS n, (SELECT x FROM s ORDER BY x LIMIT 1) "
                   "FROM t ");
        QTest::newRow("korlát után") << QStringLiteral("SELECT a FROM t ORDER BY a LIMIT 5")
                                     << QStringLiteral("SELECT a FROM t ORDER BY a LIMIT 5");
        QTest::newRow("eltolás után") << QStringLiteral("SELECT a FROM t ORDER BY a OFFSET 5")
                                      << QStringLiteral("SELECT a FROM t ORDER BY a OFFSET 5");
        QTest::newRow("zárolás") << QStringLiteral("SELECT a FROM t ORDER BY a FOR UPDATE")
                                 << QStringLiteral("SELECT a FROM t ORDER BY a FOR UPDATE");
        QTest::newRow("szövegben") << QStringLiteral("SELECT 'ORDER BY a' FROM t")
                                   << QStringLiteral("SELECT 'ORDER BY a' FROM t");
        QTest::newRow("névben") << QStringLiteral("SELECT \"x ORDER BY y\" FROM t ORDER BY 1")
                                << QStringLiteral("SELECT \"x ORDER BY y\" FROM t ");
        QTest::newRow("szó része") << QStringLiteral("SELECT reorder_by FROM t")
                                   << QStringLiteral("SELECT reorder_by FROM t");
    }
    void rendezesNelkul() {
        QFETCH(QString, sql);
        QFETCH(QString, vart);
        QCOMPARE(RendezesNelkul(sql), vart);
    }

    void motorok_data() { MotorokAdat(); }

    // "TallerKert --import FILE --adat URI --kassza NAME": the same counts, the rows once, the chain right.
    void parancssoriImport_data() { motorok_data(); }
    void parancssoriImport() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QString nev;
        QSqlDatabase db = UjKonyv(motor, &nev);
        QVERIFY(db.isOpen());
        TetelMent(db, Tetel("2025-02-01", -300, QStringLiteral("régi bolt")));
        TetelMent(db, Tetel("2025-03-02", 700, QStringLiteral("átvezetés"), 1, 2));
        const QString f =
            Kivonat(QStringLiteral("kivonat_%1.csv").arg(motor), 30, QStringLiteral("vásárlás"));
        const auto futtat = [&](const QStringList &a, QString *ki, QString *hiba) {
            ki->clear();
            hiba->clear();
            QTextStream k(ki), h(hiba);
            return ParancssoriImport(a, k, h);
        };
        QString ki, hiba;
        // The box's name compares without regard to case.
        QCOMPARE(futtat({"--import", f, "--adat", nev, "--kassza", "bank"}, &ki, &hiba), 0);
        QCOMPARE(ki, QStringLiteral("30 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n"));
        QCOMPARE(futtat({"--import", f, "--adat", nev, "--kassza", "Bank"}, &ki, &hiba), 0);
        QCOMPARE(ki, QStringLiteral("0 új, 30 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n"));
        QCOMPARE(futtat({"--import", f, "--adat", nev, "--kassza", "Nincs"}, &ki, &hiba), 1);
        QVERIFY(hiba.startsWith(QStringLiteral("Nincs ilyen kassza")));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 2")).toInt(),
                 30);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM importtetel")).toInt(), 30);
        QCOMPARE(LancHiba(db), QString());
        // The window's way: the preview (the rows of the first statement known, proposals learned from
        // them) and the ticked rows written as one action.
        const QString f2 =
            Kivonat(QStringLiteral("kivonat2_%1.csv").arg(motor), 40, QStringLiteral("vásárlás"));
        const ImportElonezet e = ImportElokeszit(db, 2, f2);
        QVERIFY2(e.hiba.isEmpty(), qPrintable(e.hiba));
        QCOMPARE(e.Szam(ImportAllapot::MarImportalt), 30);
        QCOMPARE(e.Szam(ImportAllapot::Uj), 10);
        const ImportEredmeny r = ImportIr(db, e);
        QCOMPARE(r.uj, 10);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 2")).toInt(),
                 40);
        QCOMPARE(LancHiba(db), QString());
        // A server that cannot be reached is a clear message and exit code 1.
        if (motor == QLatin1String("postgresql")) {
            QCOMPARE(futtat({"--import", f, "--adat", SzerverUri(QStringLiteral("nincs_ilyen_konyv")),
                             "--kassza", "Bank"},
                            &ki, &hiba),
                     1);
            QVERIFY2(hiba.startsWith(SzerverNincsAdatbazis), qPrintable(hiba));
        }
    }

    // Three programs import into one cash box of a server book at the same time, two of them the same
    // statement: its rows go in once, the other statement's too, and the chain is right.
    void ketImportalo() {
        SZERVER_KELL(QStringLiteral("postgresql"));
#ifndef TK_TALLERKERT_PROGRAM
        QSKIP("A program nincs megépítve.");
#else
        QString nev;
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"), &nev);
        QVERIFY(db.isOpen());
        const QString a = Kivonat(QStringLiteral("egyik.csv"), 400, QStringLiteral("egyik"));
        const QString b = Kivonat(QStringLiteral("masik.csv"), 400, QStringLiteral("masik"));
        QList<QProcess *> p;
        for (const QString &f : {a, a, b}) {
            auto *pr = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            pr->setProcessEnvironment(env);
            pr->start(QStringLiteral(TK_TALLERKERT_PROGRAM),
                      {"--import", f, "--adat", nev, "--kassza", "Bank"});
            p << pr;
        }
        QStringList kimenetek;
        for (QProcess *pr : std::as_const(p)) {
            QVERIFY(pr->waitForFinished(120000));
            QVERIFY2(pr->exitCode() == 0, pr->readAllStandardError().constData());
            kimenetek << QString::fromUtf8(pr->readAllStandardOutput());
            delete pr;
        }
        const QStringList ugyanaz{kimenetek[0], kimenetek[1]};
        QVERIFY2(ugyanaz.contains(QStringLiteral("400 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n")) &&
                     ugyanaz.contains(QStringLiteral("0 új, 400 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n")),
                 qPrintable(kimenetek.join(QLatin1Char('/'))));
        QCOMPARE(kimenetek[2], QStringLiteral("400 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n"));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 2")).toInt(),
                 800);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM bankimport")).toInt(), 2);
        QCOMPARE(LancHiba(db), QString());
#endif
    }

    // The maintenance tool on a server book: the upgrade adds what an older layout lacks, in one
    // transaction, and then has nothing to do; the index rebuild makes the layout's indexes again.
    void karbantartas() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QString uri, sorok;
        {
            QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"), &uri);
            TetelMent(db, Tetel("2025-01-05", -120, QStringLiteral("kenyér")));
            TetelMent(db, Tetel("2025-01-03", -40.5, QStringLiteral("tej"), 2));
            sorok = FokonyvSorok(db);
            // An older layout: no plans, no covering index, no currency, no notification.
            QSqlQuery q(db);
            for (const char *s :
                 {"DROP TABLE koltsegkeret", "DROP INDEX tallerkert_kassza_osszeg",
                  "ALTER TABLE kassza DROP COLUMN penznem", "DROP TRIGGER tallerkert_ertesit ON tallerkert"})
                QVERIFY2(q.exec(QLatin1String(s)), qPrintable(q.lastError().text()));
        }
        AdatbazisBezar(Kapcsolat);
        const auto futtat = [](const QStringList &a, QString *ki, QString *hiba) {
            ki->clear();
            hiba->clear();
            QTextStream k(ki), h(hiba);
            return UpdParancssor(a, k, h);
        };
        QString ki, hiba;
        // The index rebuild refuses the older layout first.
        QCOMPARE(futtat({"--reindex", uri}, &ki, &hiba), 1);
        QVERIFY2(hiba.contains(QStringLiteral("régebbi változatú")), qPrintable(hiba));
        QVERIFY(!ki.contains(QStringLiteral("titok")));

        // Where the safety copy cannot be made the upgrade does not begin (the upgrade below still
        // finds everything to do).
        const QString mentesek = SzerverMentesekMappa();
        QDir(mentesek).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(mentesek).absolutePath()));
        QVERIFY(QFile(mentesek).open(QIODevice::WriteOnly));
        QCOMPARE(futtat({"--upgrade", uri}, &ki, &hiba), 1);
        QVERIFY2(
            hiba.contains(QStringLiteral("A biztonsági másolat nem készíthető el")) &&
                hiba.contains(QStringLiteral("A verzióváltás el sem kezdődött, az adatbázis nem változott.")),
            qPrintable(hiba));
        QVERIFY(QFile::remove(mentesek));

        // The copy's folder, from the report's last line.
        const auto mentes = [](const QString &ki) {
            const qsizetype i = ki.lastIndexOf(QStringLiteral("Biztonsági másolat: "));
            return i < 0 ? QString() : ki.mid(i + 20).trimmed();
        };
        QCOMPARE(futtat({"--upgrade", uri}, &ki, &hiba), 0);
        QVERIFY2(ki.contains(QStringLiteral("Verzióváltás kész")), qPrintable(ki));
        for (const char *sor : {"Új tábla: koltsegkeret", "Új index: tallerkert_kassza_osszeg",
                                "Új mező: kassza.penznem, kezdőértéke 'HUF'",
                                "Új eseményindító: a főkönyv értesítője", "ANALYZE kész"})
            QVERIFY2(ki.contains(QString::fromUtf8(sor)), qPrintable(ki));
        // The copy is the book as it was, older layout and all, in a folder of the owner's only.
        const QString elso = mentes(ki);
        QVERIFY2(QFileInfo(elso).isDir() && elso.startsWith(mentesek), qPrintable(ki));
        QCOMPARE(QFileInfo(elso).permissions() &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            QString h;
            QSqlDatabase v = KonyvMegnyit(elso, Kapcsolat + QStringLiteral("_2"), &h);
            QVERIFY2(v.isValid(), qPrintable(h));
            QCOMPARE(FokonyvSorok(v), sorok);
            QCOMPARE(LancHiba(v), QString());
            QCOMPARE(
                TesztErtek(v, QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza = 2")).toString(),
                QStringLiteral("Bank"));
            QVERIFY(TesztErtek(v, QStringLiteral("SELECT penznem FROM kassza WHERE kassza = 1")).isNull());
        }
        AdatbazisBezar(Kapcsolat + QStringLiteral("_2"));
        QCOMPARE(futtat({"--upgrade", uri}, &ki, &hiba), 0);
        QVERIFY2(ki.contains(QStringLiteral("már a legújabb változatú")), qPrintable(ki));
        QVERIFY2(mentes(ki).isEmpty(), qPrintable(ki)); // nothing written, nothing copied

        QCOMPARE(futtat({"--reindex", uri}, &ki, &hiba), 0);
        QVERIFY2(ki.contains(QStringLiteral("Indexek újraépítése kész.")), qPrintable(ki + hiba));
        QVERIFY(ki.contains(QStringLiteral("REINDEX kész")));
        QVERIFY(ki.contains(QStringLiteral("tallerkert: ")));
        QVERIFY2(ki.contains(QStringLiteral("Integritás-ellenőrzés: ok (")), qPrintable(ki));
        const QString masodik = mentes(ki);
        QVERIFY2(QFileInfo(masodik).isDir() && masodik != elso, qPrintable(ki));

        // The book is whole and works as a new one: the same indexes and the trigger, the row kept.
        QString h;
        QSqlDatabase db = KonyvMegnyit(uri, Kapcsolat, &h);
        QVERIFY2(db.isValid(), qPrintable(h));
        QString friss;
        QSqlDatabase uj = UjKonyv(QStringLiteral("postgresql"), &friss, Kapcsolat + QStringLiteral("_2"));
        const QString indexek = QStringLiteral(
            "SELECT string_agg(indexname::text, ',' ORDER BY indexname) FROM pg_indexes WHERE schemaname = "
            "current_schema()");
        QCOMPARE(TesztErtek(db, indexek).toString(), TesztErtek(uj, indexek).toString());
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = "
                                               "'tallerkert_ertesit'"))
                     .toInt(),
                 1);
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT penznem FROM kassza WHERE kassza = 1")).toString(),
                 QStringLiteral("HUF"));
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 2);
        QCOMPARE(FokonyvSorok(db), sorok);
        // The check's amcheck was made in a transaction rolled back: nothing of it stays.
        QCOMPARE(TesztErtek(db, QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'amcheck'"))
                     .toInt(),
                 0);
    }

    // The index rebuild's check of the indexes (amcheck) runs where the user may run it, else the report
    // says in one line that it did not run; either way the book is copied first, with the password the
    // rebuild was given. An amcheck the server's administrator made stays, none is left behind.
    void karbantartasEllenorzes_data() {
        QTest::addColumn<QString>("felhasznalo");
        QTest::addColumn<QString>("jelszo");
        QTest::addColumn<bool>("bovitmeny"); // amcheck made beforehand by the administrator
        QTest::addColumn<bool>("fut");
        QTest::newRow("rendszergazda") << QString() << QString() << false << true;
        QTest::newRow("rendszergazda, van amcheck") << QString() << QString() << true << true;
        QTest::newRow("felhasználó") << QStringLiteral("tk_karbantarto") << QString() << false << false;
        QTest::newRow("felhasználó, van amcheck")
            << QStringLiteral("tk_karbantarto") << QString() << true << false;
        QTest::newRow("jelszavas felhasználó")
            << QStringLiteral("tk_jelszavas") << QStringLiteral("titok") << false << false;
    }
    void karbantartasEllenorzes() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QFETCH(QString, felhasznalo);
        QFETCH(QString, jelszo);
        QFETCH(bool, bovitmeny);
        QFETCH(bool, fut);
        const QString uri = UresAdatbazis(felhasznalo);
        QString hiba;
        QVERIFY2(KonyvLetrehoz(uri, &hiba, jelszo), qPrintable(hiba));
        const QString adatbazis = SzerverCimErtelmez(uri, nullptr)->adatbazis;
        {
            QSqlDatabase admin = SzerverAdatbazisNyit(SzerverUri(adatbazis), Kapcsolat, &hiba);
            QVERIFY2(admin.isValid(), qPrintable(hiba));
            QVERIFY(TetelMent(admin, Tetel("2025-01-05", -120, QStringLiteral("kenyér"))) > 0);
            if (bovitmeny)
                QVERIFY(QSqlQuery(admin).exec(QStringLiteral("CREATE EXTENSION amcheck")));
        }
        AdatbazisBezar(Kapcsolat);

        const UpdEredmeny e = IndexUjraepites(uri, {}, jelszo);
        QVERIFY2(e.ok, qPrintable(UpdJelentes(e)));
        const QString vart = fut ? QStringLiteral("Integritás-ellenőrzés: ok (")
                                 : QStringLiteral("Integritás-ellenőrzés: nem futott, mert a felhasználónak "
                                                  "nincs joga az amcheck bővítményhez");
        QCOMPARE(e.naplo.filter(QStringLiteral("Integritás-ellenőrzés")).size(), 1);
        QVERIFY2(e.naplo.filter(QStringLiteral("Integritás-ellenőrzés")).first().startsWith(vart),
                 qPrintable(UpdJelentes(e)));
        QVERIFY2(UpdJelentes(e).contains(QStringLiteral("Biztonsági másolat: ") + e.mentes),
                 qPrintable(UpdJelentes(e)));
        {
            QSqlDatabase v = KonyvMegnyit(e.mentes, Kapcsolat + QStringLiteral("_2"), &hiba);
            QVERIFY2(v.isValid(), qPrintable(hiba));
            QCOMPARE(TesztErtek(v, QStringLiteral("SELECT szoveg FROM tallerkert")).toString(),
                     QStringLiteral("kenyér"));
        }
        QSqlDatabase admin = SzerverAdatbazisNyit(SzerverUri(adatbazis), Kapcsolat, &hiba);
        QCOMPARE(
            TesztErtek(admin, QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'amcheck'"))
                .toInt(),
            bovitmeny ? 1 : 0);
    }

    // A database on the server without the program's tables is refused and stays empty.
    void karbantartasIdegen() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        const QString uri = UresAdatbazis();
        for (const char *parancs : {"--upgrade", "--reindex"}) {
            QString ki, hiba;
            QTextStream k(&ki), h(&hiba);
            QCOMPARE(UpdParancssor({QLatin1String(parancs), uri}, k, h), 1);
            QVERIFY2(hiba.contains(SzerverNemProgramAdatbazisa), qPrintable(hiba));
            QVERIFY(!hiba.contains(QStringLiteral("Biztonsági másolat"))); // refused before any copy
        }
        QString h;
        QSqlDatabase db = SzerverAdatbazisNyit(uri, Kapcsolat, &h);
        QVERIFY2(db.isValid(), qPrintable(h));
        QCOMPARE(
            TesztErtek(db, QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                          "c.relnamespace WHERE n.nspname = current_schema()"))
                .toInt(),
            0);
    }

    // The maintenance window asks for the password the server wants (again after a wrong one), naming
    // the book's user, and runs the rebuild with it; the report is shown as for a folder.
    void karbantartasAblakJelszo() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        const QString uri = UresAdatbazis(QStringLiteral("tk_jelszavas"));
        QString hiba;
        QVERIFY2(KonyvLetrehoz(uri, &hiba, QStringLiteral("titok")), qPrintable(hiba));
        Tfrm_Upd_Main w;
        w.Edit1()->setText(uri);
        QStringList kerdesek;
        auto valasz = [&](const QString &jelszo) {
            return [&kerdesek, jelszo](QWidget *d) {
                for (const QLabel *l : d->findChildren<QLabel *>())
                    kerdesek << l->text();
                Valaszol(d, jelszo);
            };
        };
        Modalok modal({valasz(QStringLiteral("rossz")), valasz(QStringLiteral("titok"))});
        m_env->uzenetek.clear();
        w.KarbantartasInditas();
        QVERIFY(modal.Elfogyott());
        QVERIFY(!modal.Beragadt());
        QCOMPARE(kerdesek.size(), 2);
        QVERIFY2(kerdesek[0].contains(QStringLiteral("felhasználó: tk_jelszavas\r\nAz adatbázis-kiszolgáló "
                                                     "jelszava:")),
                 qPrintable(kerdesek[0]));
        QVERIFY2(kerdesek[1].contains(QStringLiteral("A jelszó nem volt jó.")), qPrintable(kerdesek[1]));
        QCOMPARE(m_env->uzenetek.size(), 1);
        QCOMPARE(m_env->uzenetek.first().tipus, UzenetTipus::Tajekoztatas);
        QVERIFY2(m_env->uzenetek.first().szoveg.contains(QStringLiteral("Biztonsági másolat: ")),
                 qPrintable(m_env->uzenetek.first().szoveg));
    }

    // The backup of a server book is the verified ZIP of its SQLite snapshot: it restores into a folder
    // with the same rows and chains. The automatic backup takes it too; a password the server wants and
    // is not given is a clear message and no archive.
    void mentes() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QString uri;
        QSqlDatabase db = UjKonyv(QStringLiteral("postgresql"), &uri);
        TetelekIr(db, {Tetel("2025-01-05", -120, QStringLiteral("kenyér")),
                       Tetel("2025-01-02", 5000, QStringLiteral("fizetés"), 1, 2),
                       Tetel("2025-01-03", -40.5, QStringLiteral("tej"), 2),
                       Tetel("2025-01-01", 300, QStringLiteral("kamat"), 2, 2)});
        const QString zip = m_env->Gyoker() + QStringLiteral("/szerver.zip");
        QString hiba;
        QVERIFY2(AdatbazisArchival(uri, zip, &hiba), qPrintable(hiba));
        const QString mappa = m_env->Gyoker() + QStringLiteral("/visszaallitott");
        QVERIFY2(AdatbazisVisszaallit(zip, mappa, &hiba), qPrintable(hiba));
        {
            QSqlDatabase v = KonyvMegnyit(mappa, Kapcsolat + QStringLiteral("_2"), &hiba);
            QVERIFY2(v.isValid(), qPrintable(hiba));
            QCOMPARE(FokonyvSorok(v), FokonyvSorok(db));
            QCOMPARE(LancHiba(v), QString());
            QCOMPARE(
                TesztErtek(v, QStringLiteral("SELECT kassza_nev FROM kassza WHERE kassza = 2")).toString(),
                QStringLiteral("Bank"));
        }
        AdatbazisBezar(Kapcsolat + QStringLiteral("_2"));

        const QString celMappa = m_env->Gyoker() + QStringLiteral("/automentes");
        const AutoMentesEredmeny e =
            AutoMentes(uri, QStringLiteral("Szerver"), celMappa, AutoMentesMod::MindenBezaraskor, 3, Most());
        QVERIFY2(e.mentve, qPrintable(e.hiba));
        QCOMPARE(AutoArchivok(celMappa, QStringLiteral("Szerver"), uri).size(), 1);
        // An older server book without the plans is backed up all the same.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE koltsegkeret")));
        QVERIFY2(AdatbazisArchival(uri, m_env->Gyoker() + QStringLiteral("/regi.zip"), &hiba),
                 qPrintable(hiba));

        // A book whose server wants a password: refused without it, archived with it.
        const QString jelszavas = UresAdatbazis(QStringLiteral("tk_jelszavas"));
        QVERIFY2(KonyvLetrehoz(jelszavas, &hiba, QStringLiteral("titok")), qPrintable(hiba));
        const QString zip2 = m_env->Gyoker() + QStringLiteral("/jelszavas.zip");
        QVERIFY(!AdatbazisArchival(jelszavas, zip2, &hiba));
        QVERIFY2(hiba.contains(SzerverJelszoKell), qPrintable(hiba));
        QVERIFY(!QFileInfo::exists(zip2));
        QVERIFY2(AdatbazisArchival(jelszavas, zip2, &hiba, QStringLiteral("titok")), qPrintable(hiba));
        QVERIFY(QFileInfo::exists(zip2));
    }

    // A report and a CSV export of the same book give the same output on both engines.
    void riportEsExport() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        QStringList riportok, exportok, htmlek;
        for (const QString &motor : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            QString nev;
            QSqlDatabase db = UjKonyv(motor, &nev);
            QVERIFY(db.isOpen());
            TesztSql(db,
                     QStringLiteral("INSERT INTO tulajdonos (tulajdonos, telefon, irsz, varos, cim) VALUES "
                                    "('Kovács Éva', '+36 1 234 5678', '1111', 'Budapest', 'Fő utca 1.')"));
            TesztSql(db, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Zöldséges'), "
                                        "(2, 'Ábel pék')"));
            QList<FokonyviTetel> t{Tetel("2025-01-05", -120, QStringLiteral("kenyér")),
                                   Tetel("2025-01-02", 5000.5, QStringLiteral("fizetés; január"), 1, 2),
                                   Tetel("2025-02-03", -40.25, QStringLiteral("tej \"friss\""), 1),
                                   Tetel("2025-02-01", 300, QStringLiteral("kamat"), 2, 2)};
            t[0].ugyfel = 2;
            t[0].ugyfelNev = QStringLiteral("Ábel pék");
            t[2].ugyfel = 1;
            t[2].ugyfelNev = QStringLiteral("Zöldséges");
            TetelekIr(db, t);
            ScratchAdatbazisBeallit(db);

            // The period summary of box 1 with its owner block, drawn as the PDF would be.
            for (const RiportFeladat &f :
                 {IdoszakOsszesitoFeladat(QStringLiteral("202501"), QStringLiteral("202512"), 1,
                                          QStringLiteral("Tállérkert")),
                  UgyfelTetelFeladat(-1, 1, QDate(2025, 1, 1), QDate(2025, 12, 31))}) {
                RiportRajzolo r(f.leiras);
                QList<RiportElem> naplo;
                r.NaploBeallit(&naplo);
                QTemporaryDir d;
                QPdfWriter pdf(d.filePath(QStringLiteral("r.pdf")));
                std::unique_ptr<RiportSorForras> forras = f.Forras();
                const RiportEredmeny e = r.Rajzol(&pdf, *forras);
                QStringList szoveg{QString::number(e.sorok)};
                for (const RiportElem &el : std::as_const(naplo))
                    if (el.sav != RiportElem::Lablec)
                        szoveg << QStringLiteral("%1:%2").arg(int(el.sav)).arg(el.szoveg);
                riportok << szoveg.join(QLatin1Char('\n'));
            }

            // The streamed CSV export of a dataset.
            auto q = std::make_unique<TkLekerdezes>(db);
            q->SQL = QStringList{QStringLiteral(
                "SELECT t.tallerkert, t.datum, t.kassza, k.kassza_nev, t.osszeg, t.zaro, t.szoveg, t.ugyfel, "
                "t.osszeg * 2 AS ketszeres FROM tallerkert t JOIN kassza k ON k.kassza = t.kassza "
                "WHERE t.datum >= :tol ORDER BY t.tallerkert")};
            q->ParamBeallit(QStringLiteral("tol"), QStringLiteral("2025-01-01"));
            const QString csv = m_env->Gyoker() + QStringLiteral("/%1.csv").arg(motor);
            const ExportEredmeny e = HataroltIr(*q, csv, HataroltBeallitas{});
            QVERIFY2(e.sikeres, qPrintable(e.hiba));
            QCOMPARE(e.sorok, 4);
            QFile f(csv);
            QVERIFY(f.open(QIODevice::ReadOnly));
            exportok << QString::fromUtf8(f.readAll());
            q.reset();
            ScratchAdatbazisBeallit(QSqlDatabase());
            db = QSqlDatabase();
            AdatbazisBezar(Kapcsolat);
        }
        QCOMPARE(riportok.size(), 4);
        QVERIFY(riportok[0].contains(QStringLiteral("Kovács Éva")));
        QCOMPARE(riportok[2], riportok[0]);
        QCOMPARE(riportok[3], riportok[1]);
        QVERIFY(exportok[0].contains(QStringLiteral("2025.01.05.")));
        QCOMPARE(exportok[1], exportok[0]);
    }

    // Switching to a server book that wants a password asks for it once: the password the try took
    // opens the book for good.
    void jelszoEgyszer() {
        SZERVER_KELL(QStringLiteral("postgresql"));
        const QString uri = UresAdatbazis(QStringLiteral("tk_jelszavas"));
        QString hiba;
        QVERIFY2(KonyvLetrehoz(uri, &hiba, QStringLiteral("titok")), qPrintable(hiba));
        Beall() = TBeall();
        auto m = std::make_unique<Tfrm_Main>(
            Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 1; }, true});
        QVERIFY(!m->IndulasiHiba());
        int kerdesek = 0;
        Modalok modal({[&](QWidget *w) {
            ++kerdesek;
            bool jelszo = false;
            for (const QLabel *l : w->findChildren<QLabel *>())
                jelszo = jelszo || l->text().contains(QStringLiteral("jelszava"));
            QVERIFY(jelszo);
            Valaszol(w, QStringLiteral("titok"));
        }});
        QVERIFY(m->AdatbazisValt(uri, QStringLiteral("Szerver")));
        QVERIFY(modal.Elfogyott());
        QVERIFY(!modal.Beragadt());
        QCOMPARE(kerdesek, 1);
        QCOMPARE(Beall().adatMappa, uri);
        QVERIFY(m->Adatbazis().isOpen());
        QVERIFY(!SqliteKapcsolat(m->Adatbazis()));
        QVERIFY2(m_env->uzenetek.isEmpty(), qPrintable(m_env->uzenetek.value(0).szoveg));
        m.reset();
        AutoMentesVar();
    }
};

QTEST_MAIN(TstSzerverKonyv)
#include "tst_szerverkonyv.moc"
