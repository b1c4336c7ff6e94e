// Schedules of the fixed items: every frequency and day rule across month ends, leap years and weekends;
// the due list after a long absence with a frozen date; posting, skipping and postponing as one undoable
// action; automatic posting exactly once, also by two processes at once on one book.
#include <QtTest>

#include <QProcess>
#include <QSqlQuery>

#include "core/beall.h"
#include "core/csekklogika.h"
#include "core/esedekes.h"
#include "core/utemezes.h"
#include "core/visszavonas.h"
#include "shared/adatbazis.h"
#include "shared/mai.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_utemezes");

QDate D(const char *s) {
    return QDate::fromString(QLatin1String(s), Qt::ISODate);
}

QString Iso(const QDate &d) {
    return d.toString(Qt::ISODate);
}

// "2026-01-31>2026-01-30" for a moved occurrence, "2026-03-31" for one on its day.
QString AlkalomSzoveg(const QList<Alkalom> &l) {
    QStringList s;
    for (const Alkalom &a : l)
        s << (a.nevleges == a.esedekes ? Iso(a.nevleges) : Iso(a.nevleges) + QLatin1Char('>') + Iso(a.esedekes));
    return s.join(QLatin1Char(' '));
}

// "Utemezett 2026-10-05 -150000 A" (A: automatic), one per item.
QString ListaSzoveg(const QList<EsedekesTetel> &l) {
    QStringList s;
    for (const EsedekesTetel &e : l) {
        static const char *fajta[] = {"Utemezett", "Csekk", "Tartozas"};
        s << QStringLiteral("%1 %2 %3%4")
                 .arg(QLatin1String(fajta[int(e.fajta)]), Iso(e.datum), QString::number(e.osszeg, 'f', 0),
                      e.automatikus ? QStringLiteral(" A") : QString());
    }
    return s.join(QStringLiteral(" | "));
}
} // namespace

class TstUtemezes : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tst_utemezes")};
    QSqlDatabase m_db;
    QString m_nev;

    QString Ertek(const QString &sql) { return TesztErtek(m_db, sql).toString(); }

    // A book of the back end with box 2 "Bank" (500 000), the types Lakbér (-) and Fizetés (+), and the
    // templates, slips and loan of a household that was away from 2026-09-14 to 2026-12-14.
    bool Konyv(const QString &motor) {
        m_db = m_konyvek.UjKonyv(motor, m_env.Gyoker(), Kapcsolat, &m_nev);
        if (!m_db.isValid())
            return false;
        Beall().jogok = Jogok{true, true, true, true};
        bool ok = TesztSql(m_db, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, "
                                                "penznem) VALUES (2, 'Bank', 500000, 0, 'HUF')")) &&
                  TesztSql(m_db, QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) "
                                                "VALUES (1, 'Lakbér', -1, 0), (2, 'Fizetés', 1, 0), "
                                                "(3, 'Piac', -1, 0), (4, 'Csekk', -1, 0)"));
        // fix 1: rent on the 5th, posted automatically; handled up to September.
        // fix 2: salary on the 10th, a weekend moved back, estimated, only reminded.
        // fix 3: market every week from 2026-12-01, only reminded.
        // fix 4: a template without a schedule; fix 5 begins next year; fix 6 was postponed to 2026-12-20.
        const QString ins = QStringLiteral(
            "INSERT INTO fix (fix, kasszatip, osszeg, szoveg, ugyfel, kassza, kezdet, gyakorisag, nap_szam, "
            "honap_nap, hetvege, vege, darab, becsult, automatikus, utolso, halasztva) VALUES ");
        ok = ok && TesztSql(m_db, ins + QStringLiteral(
                                      "(1, 1, 150000, 'Lakbér', NULL, 2, '2026-01-05', 4, NULL, 5, 0, NULL, NULL, 'N', "
                                      "'I', '2026-09-05', NULL), "
                                      "(2, 2, 400000, 'Fizetés', NULL, 2, '2026-01-10', 4, NULL, 10, -1, NULL, NULL, "
                                      "'I', 'N', '2026-09-10', NULL), "
                                      "(3, 3, 5000, 'Piac', NULL, 1, '2026-12-01', 2, NULL, NULL, 0, NULL, NULL, 'N', "
                                      "'N', NULL, NULL), "
                                      "(4, 3, 999, 'Sablon', NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                      "NULL, NULL, NULL), "
                                      "(5, 1, 20000, 'Biztosítás', NULL, 2, '2027-01-01', 7, NULL, NULL, 0, NULL, NULL, "
                                      "'N', 'I', NULL, NULL), "
                                      "(6, 1, 7000, 'Internet', NULL, 2, '2026-01-01', 4, NULL, 1, 0, NULL, NULL, 'N', "
                                      "'N', '2026-09-01', '2026-12-20')"));
        ok = ok && TesztSql(m_db, QStringLiteral("INSERT INTO csekk (csekk, csekk_nev, kellgen, nap_hatid, osszeg) "
                                                 "VALUES (1, 'Gáz', 'I', 20, 8000)")) &&
             TesztSql(m_db, QStringLiteral("INSERT INTO csekkfizet (csekk, idoszak, dat_hatid, osszeg, fizetve) VALUES "
                                           "(1, '202611', '2026-11-20', 8000, 'N'), "
                                           "(1, '202612', '2026-12-20', 8000, 'N'), "
                                           "(1, '202610', '2026-10-20', 8000, 'I')")) &&
             TesztSql(m_db, QStringLiteral("INSERT INTO tartozik (ugyfel_nev, datum, dat_megad_kell, osszeg, torlesztve, "
                                           "marad, szoveg, megadva, tartozas) VALUES "
                                           "('Anna', '2026-09-01', '2026-10-01', 50000, 20000, 30000, 'Kölcsön', 'N', "
                                           "'I'), "
                                           "('Béla', '2026-09-01', '2027-02-01', 10000, 0, 10000, 'Kölcsön', 'N', 'N')"));
        ElozmenyTorol(m_db);
        return ok;
    }

private slots:
    void cleanup() {
        MaiDatumBeallit(QDate());
        if (m_db.isValid())
            ElozmenyTorol(m_db);
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
        m_konyvek.Torol();
    }

    void alkalmak_data() {
        QTest::addColumn<int>("gyakorisag");
        QTest::addColumn<QDate>("kezdet");
        QTest::addColumn<int>("napSzam");
        QTest::addColumn<int>("honapNap");
        QTest::addColumn<int>("hetvege");
        QTest::addColumn<QDate>("vege");
        QTest::addColumn<int>("darab");
        QTest::addColumn<QDate>("utan");
        QTest::addColumn<QDate>("ig");
        QTest::addColumn<QString>("vart");
        using G = Gyakorisag;
        const QDate x;
        QTest::newRow("havi 31., szökőév") << int(G::Havonta) << D("2024-01-31") << 0 << -1 << 0 << x << 0 << x
                                           << D("2024-05-31")
                                           << "2024-01-31 2024-02-29 2024-03-31 2024-04-30 2024-05-31";
        QTest::newRow("havi utolsó nap") << int(G::Havonta) << D("2023-01-15") << 0 << 0 << 0 << x << 0 << x
                                         << D("2023-04-30") << "2023-01-31 2023-02-28 2023-03-31 2023-04-30";
        QTest::newRow("havi 30., február") << int(G::Havonta) << D("2024-01-01") << 0 << 30 << 0 << x << 0 << x
                                           << D("2024-03-31") << "2024-01-30 2024-02-29 2024-03-30";
        QTest::newRow("utolsó nap, hétvége előre")
            << int(G::Havonta) << D("2026-01-01") << 0 << 0 << -1 << x << 0 << x << D("2026-03-31")
            << "2026-01-31>2026-01-30 2026-02-28>2026-02-27 2026-03-31";
        QTest::newRow("vasárnap elsején, a péntek még benne")
            << int(G::Havonta) << D("2026-01-15") << 0 << 1 << -1 << x << 0 << x << D("2026-01-30")
            << "2026-02-01>2026-01-30";
        QTest::newRow("naponta, hétvége hétfőre") << int(G::Naponta) << D("2026-01-02") << 0 << -1 << 1 << x << 0
                                                 << x << D("2026-01-05")
                                                 << "2026-01-02 2026-01-03>2026-01-05 2026-01-04>2026-01-05 2026-01-05";
        QTest::newRow("hetente szombat, hétfőre") << int(G::Hetente) << D("2026-01-03") << 0 << -1 << 1 << x << 0
                                                  << x << D("2026-01-20")
                                                  << "2026-01-03>2026-01-05 2026-01-10>2026-01-12 2026-01-17>2026-01-19";
        QTest::newRow("hetente, 3 alkalom") << int(G::Hetente) << D("2026-01-05") << 0 << -1 << 0 << x << 3 << x
                                            << D("2026-03-01") << "2026-01-05 2026-01-12 2026-01-19";
        QTest::newRow("kéthetente, záró dátum") << int(G::Kethetente) << D("2026-01-05") << 0 << -1 << 0
                                               << D("2026-02-10") << 0 << x << D("2026-12-31")
                                               << "2026-01-05 2026-01-19 2026-02-02";
        QTest::newRow("10 naponta, február 29.") << int(G::NNaponta) << D("2024-02-20") << 10 << -1 << 0 << x << 0
                                                 << x << D("2024-03-31")
                                                 << "2024-02-20 2024-03-01 2024-03-11 2024-03-21 2024-03-31";
        QTest::newRow("negyedévente, a nap a kezdet előtt")
            << int(G::Negyedevente) << D("2026-01-20") << 0 << 5 << 0 << x << 0 << x << D("2026-12-31")
            << "2026-04-05 2026-07-05 2026-10-05";
        QTest::newRow("félévente 31.") << int(G::Felevente) << D("2025-08-31") << 0 << -1 << 0 << x << 0 << x
                                       << D("2026-09-01") << "2025-08-31 2026-02-28 2026-08-31";
        QTest::newRow("évente február 29.") << int(G::Evente) << D("2024-02-29") << 0 << -1 << 0 << x << 0 << x
                                            << D("2028-03-01")
                                            << "2024-02-29 2025-02-28 2026-02-28 2027-02-28 2028-02-29";
        QTest::newRow("folytatás az utolsó után") << int(G::Havonta) << D("2020-01-05") << 0 << 5 << 1 << x << 0
                                                  << D("2026-10-05") << D("2026-12-31")
                                                  << "2026-11-05 2026-12-05>2026-12-07";
        QTest::newRow("darabszám a kezdettől, folytatva")
            << int(G::Hetente) << D("2026-01-05") << 0 << -1 << 0 << x << 3 << D("2026-01-12") << D("2026-12-31")
            << "2026-01-19";
        QTest::newRow("évváltás, december 31.") << int(G::Havonta) << D("2026-11-30") << 0 << 31 << 1 << x << 0
                                                << x << D("2027-02-01")
                                                << "2026-11-30 2026-12-31 2027-01-31>2027-02-01";
    }

    void alkalmak() {
        QFETCH(int, gyakorisag);
        QFETCH(QDate, kezdet);
        QFETCH(int, napSzam);
        QFETCH(int, honapNap);
        QFETCH(int, hetvege);
        QFETCH(QDate, vege);
        QFETCH(int, darab);
        QFETCH(QDate, utan);
        QFETCH(QDate, ig);
        QFETCH(QString, vart);
        Utemezes u;
        u.kezdet = kezdet;
        u.gyakorisag = Gyakorisag(gyakorisag);
        u.napSzam = napSzam;
        u.honapNap = honapNap;
        u.hetvege = HetvegeSzabaly(hetvege);
        u.vege = vege;
        u.darab = darab;
        QCOMPARE(UtemezesHiba(u), QString());
        QCOMPARE(AlkalomSzoveg(Alkalmak(u, utan, ig)), vart);
        // Resuming after any occurrence gives the rest of the same list.
        const QList<Alkalom> mind = Alkalmak(u, QDate(), ig);
        if (!utan.isValid() && mind.size() > 1)
            QCOMPARE(AlkalomSzoveg(Alkalmak(u, mind.first().nevleges, ig)), AlkalomSzoveg(mind.mid(1)));
    }

    void hibas_data() {
        QTest::addColumn<int>("gyakorisag");
        QTest::addColumn<int>("napSzam");
        QTest::addColumn<int>("honapNap");
        QTest::addColumn<QDate>("vege");
        QTest::addColumn<QString>("hiba");
        QTest::newRow("nincs gyakoriság") << 0 << 0 << -1 << QDate() << "Az ütemezésnek nincs gyakorisága.";
        QTest::newRow("N nap nélkül") << int(Gyakorisag::NNaponta) << 0 << -1 << QDate()
                                      << "Az „N naponta” ütemezés napjainak száma 1 és 3660 között lehet.";
        QTest::newRow("32. nap") << int(Gyakorisag::Havonta) << 0 << 32 << QDate()
                                 << "A hónap napja 1 és 31 között lehet (0: a hónap utolsó napja).";
        QTest::newRow("vége a kezdet előtt") << int(Gyakorisag::Havonta) << 0 << 1 << D("2025-12-31")
                                             << "Az ütemezés vége nem lehet a kezdete előtt.";
    }

    void hibas() {
        QFETCH(int, gyakorisag);
        QFETCH(int, napSzam);
        QFETCH(int, honapNap);
        QFETCH(QDate, vege);
        QFETCH(QString, hiba);
        Utemezes u;
        u.kezdet = D("2026-01-01");
        u.gyakorisag = Gyakorisag(gyakorisag);
        u.napSzam = napSzam;
        u.honapNap = honapNap;
        u.vege = vege;
        QCOMPARE(UtemezesHiba(u), hiba);
        QVERIFY(Alkalmak(u, QDate(), D("2030-01-01")).isEmpty());
    }

    // Three months away: what is due, automatic posting once, the rest by the user, all undoable.
    void tavollet_data() { MotorokAdat(); }
    void tavollet() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QVERIFY(Konyv(motor));
        MaiDatumBeallit(D("2026-12-14"));
        const QString vart =
            "Tartozas 2026-10-01 30000 | Utemezett 2026-10-05 -150000 A | Utemezett 2026-10-09 400000 | "
            "Utemezett 2026-11-05 -150000 A | Utemezett 2026-11-10 400000 | Csekk 2026-11-20 -8000 | "
            "Utemezett 2026-12-01 -5000 | Utemezett 2026-12-05 -150000 A | Utemezett 2026-12-08 -5000 | "
            "Utemezett 2026-12-10 400000";
        QCOMPARE(ListaSzoveg(EsedekesTetelek(m_db, Ma())), vart);

        // The automatic rent: three rows on their due dates, once.
        const EsedekesEredmeny a = AutomatikusKonyvel(m_db, Ma());
        QCOMPARE(a.konyvelt, 3);
        QCOMPARE(AutomatikusKonyvel(m_db, Ma()).konyvelt, 0);
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 2 AND osszeg = -150000")),
                 QStringLiteral("3"));
        QCOMPARE(TaroltDatum(TesztErtek(m_db, QStringLiteral("SELECT utolso FROM fix WHERE fix = 1"))),
                 D("2026-12-05"));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT zaro FROM tallerkert WHERE kassza = 2 ORDER BY datum DESC "
                                                 "LIMIT 1"))
                     .toDouble(),
                 50000.0);
        QList<EsedekesTetel> l = EsedekesTetelek(m_db, Ma());
        QCOMPARE(l.size(), 7);
        QVERIFY(std::none_of(l.cbegin(), l.cend(), [](const EsedekesTetel &e) { return e.automatikus; }));

        // One undo takes the whole automatic posting back, with the template's last occurrence.
        Elozmeny &el = ElozmenyAdatbazis(m_db);
        QCOMPARE(el.KovetkezoVisszavonas()->nev, QStringLiteral("automatikus könyvelés"));
        el.Visszavon(m_db);
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert")), QStringLiteral("0"));
        QCOMPARE(TaroltDatum(TesztErtek(m_db, QStringLiteral("SELECT utolso FROM fix WHERE fix = 1"))),
                 D("2026-09-05"));
        el.Ujra(m_db);
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert")), QStringLiteral("3"));

        // The user: the first salary posted with its real amount, the second skipped, the slip postponed,
        // the loan paid into box 1, the market skipped twice; one action.
        QList<EsedekesLepes> lepesek;
        for (const EsedekesTetel &e : l) {
            EsedekesLepes s;
            s.tetel = e;
            if (e.fajta == EsedekesFajta::Utemezett && e.kulcs == 2 && e.datum == D("2026-10-09")) {
                s.osszeg = 410000;
            } else if (e.fajta == EsedekesFajta::Utemezett && e.kulcs == 2 && e.datum == D("2026-11-10")) {
                s.muvelet = EsedekesMuvelet::Kihagy;
            } else if (e.fajta == EsedekesFajta::Csekk) {
                s.muvelet = EsedekesMuvelet::Elhalaszt;
                s.halasztas = D("2026-12-31");
            } else if (e.fajta == EsedekesFajta::Tartozas) {
                s.kassza = 1;
                s.kasszatip = 2;
                s.kasszatipNev = QStringLiteral("Fizetés");
            } else if (e.kulcs == 3) {
                s.muvelet = EsedekesMuvelet::Kihagy;
            } else {
                continue; // the December salary stays due
            }
            lepesek << s;
        }
        const QString elotte = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        const EsedekesEredmeny e = EsedekesVegrehajt(m_db, lepesek, Ma());
        QCOMPARE(EsedekesEredmenySzoveg(e), QStringLiteral("Könyvelve: 2, kihagyva: 3, elhalasztva: 1."));
        QCOMPARE(Ertek(QStringLiteral("SELECT osszeg FROM tallerkert WHERE datum = '2026-10-09'")).toDouble(),
                 410000.0);
        QCOMPARE(TaroltDatum(TesztErtek(m_db, QStringLiteral("SELECT utolso FROM fix WHERE fix = 2"))),
                 D("2026-11-10"));
        QCOMPARE(Ertek(QStringLiteral("SELECT megadva FROM tartozik WHERE ugyfel_nev = 'Anna'")), QStringLiteral("I"));
        QCOMPARE(Ertek(QStringLiteral("SELECT osszeg FROM tallerkert WHERE kassza = 1")).toDouble(), 30000.0);
        QCOMPARE(ListaSzoveg(EsedekesTetelek(m_db, Ma())), QStringLiteral("Utemezett 2026-12-10 400000"));
        // The postponed slip and template come back on their day.
        QCOMPARE(ListaSzoveg(EsedekesTetelek(m_db, D("2026-12-31"))),
                 QStringLiteral("Utemezett 2026-10-01 -7000 | Utemezett 2026-11-01 -7000 | Utemezett 2026-12-01 -7000 | "
                                "Utemezett 2026-12-10 400000 | Utemezett 2026-12-15 -5000 | Csekk 2026-12-20 -8000 | "
                                "Utemezett 2026-12-22 -5000 | Utemezett 2026-12-29 -5000 | Csekk 2026-12-31 -8000"));

        // Undone as one: the rows, the loan, the slip and the templates as they were.
        el.Visszavon(m_db);
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), elotte);
        QCOMPARE(Ertek(QStringLiteral("SELECT megadva FROM tartozik WHERE ugyfel_nev = 'Anna'")), QStringLiteral("N"));
        QCOMPARE(TaroltDatum(TesztErtek(m_db, QStringLiteral("SELECT dat_hatid FROM csekkfizet WHERE idoszak = '202611'"))),
                 D("2026-11-20"));
        QCOMPARE(EsedekesTetelek(m_db, Ma()).size(), 7);
    }

    // Without the right to post, nothing is posted automatically: the items stay on the list.
    void jog_nelkul() {
        QVERIFY(Konyv(QStringLiteral("sqlite")));
        Beall().jogok = Jogok{false, false, true, true};
        QCOMPARE(AutomatikusKonyvel(m_db, D("2026-12-14")).konyvelt, 0);
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert")), QStringLiteral("0"));
        Beall().jogok = Jogok{true, true, true, true};
    }

    // A template whose box is gone is not posted automatically and says why; the others are.
    void kassza_nelkul() {
        QVERIFY(Konyv(QStringLiteral("sqlite")));
        TesztSql(m_db, QStringLiteral("UPDATE fix SET kassza = 9, automatikus = 'I' WHERE fix = 3"));
        QStringList hibak;
        QCOMPARE(AutomatikusKonyvel(m_db, D("2026-12-14"), &hibak).konyvelt, 3);
        QCOMPARE(hibak, QStringList{QStringLiteral("Piac: ") + UtemezesNincsKassza});
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, [&] {
            EsedekesLepes s;
            for (const EsedekesTetel &e : EsedekesTetelek(m_db, D("2026-12-14")))
                if (e.kulcs == 3 && e.fajta == EsedekesFajta::Utemezett)
                    s.tetel = e;
            EsedekesVegrehajt(m_db, {s}, D("2026-12-14"));
        }());
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert")), QStringLiteral("3"));
    }

    // Two computers start at once on one book after three months: every occurrence of a daily automatic
    // template is posted once.
    void ket_szamitogep_data() { MotorokAdat(); }
    void ket_szamitogep() {
        QFETCH(QString, motor);
        SZERVER_KELL(motor);
        QVERIFY(Konyv(motor));
        TesztSql(m_db, QStringLiteral("UPDATE fix SET automatikus = 'N'"));
        TesztSql(m_db, QStringLiteral("UPDATE fix SET gyakorisag = 1, automatikus = 'I', utolso = NULL, kezdet = "
                                      "'2026-09-15' WHERE fix = 3"));
        QProcess p1, p2;
        for (QProcess *p : {&p1, &p2})
            p->start(QStringLiteral(TK_UTEMEZESIRO_PROGRAM), {m_nev, QStringLiteral("2026-12-14")});
        int osszesen = 0;
        for (QProcess *p : {&p1, &p2}) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            osszesen += p->readAllStandardOutput().trimmed().toInt();
        }
        // 2026-09-15 .. 2026-12-14
        QCOMPARE(osszesen, 91);
        QCOMPARE(Ertek(QStringLiteral("SELECT count(*) FROM tallerkert WHERE kassza = 1")), QStringLiteral("91"));
        QCOMPARE(Ertek(QStringLiteral("SELECT count(DISTINCT datum) FROM tallerkert WHERE kassza = 1")),
                 QStringLiteral("91"));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT zaro FROM tallerkert WHERE kassza = 1 ORDER BY datum DESC "
                                                 "LIMIT 1"))
                     .toDouble(),
                 -91 * 5000.0);
    }

    // A folder made before the schedules: opening it adds the fields, its templates stay as they were.
    void regi_mappa() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/regi");
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(mappa, &hiba), qPrintable(hiba));
        {
            QSqlDatabase db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
            TesztSql(db, QStringLiteral("DROP TABLE fix"));
            TesztSql(db, QStringLiteral("CREATE TABLE fix (fix INTEGER PRIMARY KEY AUTOINCREMENT, kasszatip INTEGER, "
                                        "osszeg REAL, szoveg VARCHAR(255), ugyfel INTEGER)"));
            TesztSql(db, QStringLiteral("INSERT INTO fix (kasszatip, osszeg, szoveg) VALUES (1, 100, 'Régi')"));
            TesztSql(db, QStringLiteral("ALTER TABLE kassza DROP COLUMN min_egyenleg"));
        }
        AdatbazisBezar(Kapcsolat);
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        QCOMPARE(Ertek(QStringLiteral("SELECT szoveg || '/' || coalesce(kezdet, '-') FROM fix")),
                 QStringLiteral("Régi/-"));
        QVERIFY(TesztSql(m_db, QStringLiteral("SELECT min_egyenleg FROM kassza")));
        QVERIFY(UtemezettTetelek(m_db).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstUtemezes)
#include "tst_utemezes.moc"
