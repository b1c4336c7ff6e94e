// The bank import against what the book holds already, on a folder and on a PostgreSQL server: rows
// typed by hand and both kinds of transfers found as "már a könyvben" within the date gap and tied to
// the bank row when imported, unticked rows remembered as skipped, the proposals in their order (the
// user's rules, the partner's and the text's earlier rows, the built-in table, the box's default) with
// the direction of the amount, the statement's partners matched to the book's, and every row counted on
// the command line. The server rows need TK_PG_URI (CTest's fixture starts a private server); without a
// server they are skipped, under TK_PG_KELL=1 they fail.
#include <QtTest>

#include <QSqlQuery>

#include "core/bankimport.h"
#include "core/egyenleg.h"
#include "core/javaslatszotar.h"
#include "shared/adatbazis.h"
#include "shared/konyv.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_importegyeztetes");

// Every case of a table once per back end: "<back end>: <case>".
template <typename F>
void Motoronkent(F sorok) {
    for (const auto &[nev, motor] : {std::pair{"mappa", "sqlite"}, std::pair{"kiszolgáló", "postgresql"}})
        sorok(QString::fromUtf8(nev), QString::fromLatin1(motor));
}
} // namespace

class TstImportEgyeztetes : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tk_importegy")};
    QSqlDatabase m_db;
    QString m_nev;

    void Sql(const QString &sql, const QVariantList &ertekek = {}) { QVERIFY(TesztSql(m_db, sql, ertekek)); }

    int Ugyfel(const QString &nev) {
        return TesztErtek(m_db, QStringLiteral("SELECT ugyfel FROM ugyfel WHERE ugyfel_nev = '%1'").arg(nev))
            .toInt();
    }

    int Tetel(int kassza, const QString &datum, double osszeg, const QString &szoveg, int tip,
              const QString &ugyfel = QString()) {
        FokonyviTetel t;
        t.datum = QDate::fromString(datum, Qt::ISODate);
        t.kassza = kassza;
        t.kasszatip = tip;
        t.kasszatipNev = TesztErtek(m_db, QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE "
                                                         "kasszatip = %1")
                                              .arg(tip))
                             .toString();
        if (!ugyfel.isEmpty()) {
            t.ugyfel = Ugyfel(ugyfel);
            t.ugyfelNev = ugyfel;
        }
        t.osszeg = osszeg;
        t.szoveg = szoveg;
        return TetelMent(m_db, t);
    }

    // A new book of the back end: a bank box (1) and a purse (2), types of both directions, a few
    // partners (added by name: the server hands out their keys).
    void KonyvNyit(const QString &motor) {
        m_db = m_konyvek.UjKonyv(motor, m_env.Gyoker(), Kapcsolat, &m_nev);
        QVERIFY(m_db.isOpen());
        Sql(QStringLiteral("DELETE FROM kasszatip"));
        Sql(QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES "
                           "(1, 'Élelmiszer', -1), (2, 'Fizetés', 1), (3, 'Rezsi', -1), (4, 'Egyéb bevétel', 1), "
                           "(5, 'Kamat', 1), (6, 'Bankköltség', -1), (7, 'Üzemanyag', -1)"));
        Sql(QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) VALUES "
                           "(2, 'Készpénz', 0, 0, 'HUF')"));
        Sql(QStringLiteral("DELETE FROM ugyfel WHERE ugyfel > 0"));
        for (const char *n : {"Bolt Kft", "Munkahely Zrt", "Tesco", "Spar"})
            Sql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES (?)"), {QString::fromUtf8(n)});
    }

#define KONYV_NYIT()                                                                                         \
    QFETCH(QString, motor);                                                                                  \
    SZERVER_KELL(motor);                                                                                     \
    KonyvNyit(motor);                                                                                        \
    if (QTest::currentTestFailed())                                                                          \
        return;

    static ImportSor Sor(const QString &datum, double osszeg, const QString &szoveg,
                         const QString &partner = QString()) {
        ImportSor s;
        s.bank.datum = QDate::fromString(datum, Qt::ISODate);
        s.bank.osszeg = osszeg;
        s.bank.szoveg = szoveg;
        s.bank.partner = partner;
        return s;
    }

    ImportElonezet Elonezet(QList<ImportSor> sorok, int elteres = ImportAlapDatumElteres) {
        ImportElonezet e;
        e.kassza = 1;
        e.fajl = QStringLiteral("kivonat.csv");
        e.sorok = std::move(sorok);
        ImportOsztalyoz(m_db, 1, e.sorok, elteres);
        return e;
    }

    static QString Allapotok(const ImportElonezet &e) {
        QStringList l;
        for (const ImportSor &s : e.sorok)
            l << AllapotFelirat(s.allapot) + (s.kijelolt ? QStringLiteral("+") : QString());
        return l.join(QLatin1Char(','));
    }

    QString Szoveg(int kulcs) {
        return kulcs > 0 ? TesztErtek(m_db, QStringLiteral("SELECT szoveg FROM tallerkert WHERE tallerkert = %1")
                                                .arg(kulcs))
                               .toString()
                         : QString();
    }

    int Darab(const QString &tabla) {
        return TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM %1").arg(tabla)).toInt();
    }

private slots:
    void cleanup() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }
    void cleanupTestCase() { m_konyvek.Torol(); }

    // A statement row against the typed rows, the salary, the bank side of a Ctrl+T cash withdrawal
    // and a transfer typed as two unlinked rows: matched within the gap, tied when imported (no new
    // row), "már importálva" next time; the import taken back unties it and leaves the row.
    void konyvben_data() {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<int>("elteres");
        QTest::addColumn<QString>("vart"); // the ledger row's text, or "" for a new row
        Motoronkent([](const QString &n, const QString &m) {
            const auto sor = [&](const char *eset, const char *d, double o, int e, const char *v) {
                QTest::newRow(qPrintable(n + QStringLiteral(": ") + QString::fromUtf8(eset)))
                    << m << QString::fromLatin1(d) << o << e << QString::fromUtf8(v);
            };
            sor("ugyanaz a nap", "2026-11-03", -5000, 3, "Spar bevásárlás");
            sor("egy nappal később", "2026-11-04", -5000, 3, "Spar bevásárlás");
            sor("három nappal később", "2026-11-06", -5000, 3, "Spar bevásárlás");
            sor("négy nappal később", "2026-11-07", -5000, 3, "");
            sor("három nappal előtte", "2026-10-31", -5000, 3, "Spar bevásárlás");
            sor("más összeg", "2026-11-03", -5001, 3, "");
            sor("ellentétes előjel", "2026-11-03", 5000, 3, "");
            sor("eltérés nélkül, másnap", "2026-11-04", -5000, 0, "");
            sor("eltérés nélkül, aznap", "2026-11-03", -5000, 0, "Spar bevásárlás");
            sor("fizetés", "2026-11-11", 450000, 3, "Fizetés");
            sor("Ctrl+T átvezetés bank oldala", "2026-11-12", -20000, 3, "Készpénzfelvétel");
            sor("két sorban gépelt átvezetés", "2026-11-16", -15000, 3, "Megtakarítás");
        });
    }
    void konyvben() {
        KONYV_NYIT();
        QFETCH(QString, datum);
        QFETCH(double, osszeg);
        QFETCH(int, elteres);
        QFETCH(QString, vart);
        Tetel(1, QStringLiteral("2026-11-03"), -5000, QStringLiteral("Spar bevásárlás"), 1, QStringLiteral("Spar"));
        Tetel(1, QStringLiteral("2026-11-10"), 450000, QStringLiteral("Fizetés"), 2,
              QStringLiteral("Munkahely Zrt"));
        Atvezetes a;
        a.datum = QDate(2026, 11, 12);
        a.honnan = 1;
        a.hova = 2;
        a.osszeg = 20000;
        a.szoveg = QStringLiteral("Készpénzfelvétel");
        AtvezetesMent(m_db, a);
        Tetel(1, QStringLiteral("2026-11-15"), -15000, QStringLiteral("Megtakarítás"), 3);
        Tetel(2, QStringLiteral("2026-11-15"), 15000, QStringLiteral("Megtakarítás"), 4);
        const int sorok = Darab(QStringLiteral("tallerkert"));

        const QList<ImportSor> kivonat{
            Sor(datum, osszeg, QStringLiteral("Kártyás vásárlás"), QStringLiteral("SPAR Magyarország Kft."))};
        ImportElonezet e = Elonezet(kivonat, elteres);
        QCOMPARE(Allapotok(e), vart.isEmpty() ? QStringLiteral("új+") : QStringLiteral("már a könyvben"));
        QCOMPARE(Szoveg(e.sorok[0].konyvKulcs), vart);
        if (vart.isEmpty())
            return;
        const ImportEredmeny r = ImportIr(m_db, e);
        QCOMPARE(ImportOsszegzes(r),
                 QStringLiteral("0 új, 0 már importálva, 1 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva"));
        QCOMPARE(Darab(QStringLiteral("tallerkert")), sorok);
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT tallerkert FROM importtetel")).toInt(), e.sorok[0].konyvKulcs);
        QCOMPARE(Allapotok(Elonezet(kivonat, elteres)), QStringLiteral("már importálva"));
        QCOMPARE(ImportVisszavon(m_db, r.bankimport), QString());
        QCOMPARE(Darab(QStringLiteral("tallerkert")), sorok);
        QCOMPARE(Allapotok(Elonezet(kivonat, elteres)), QStringLiteral("már a könyvben"));
    }

    // Two equal purchases of one day against one typed row: one is in the book, the other is new. Of
    // two rows as near, the one whose text is more alike; a row tied once is not matched again.
    void ketAzonos_data() { MotorokAdat(); }
    void ketAzonos() {
        KONYV_NYIT();
        const int pek = Tetel(1, QStringLiteral("2026-11-03"), -700, QStringLiteral("Pék"), 1);
        const int posta = Tetel(1, QStringLiteral("2026-11-02"), -300, QStringLiteral("Posta"), 1);
        const int piac = Tetel(1, QStringLiteral("2026-11-04"), -300, QStringLiteral("Piac"), 1);
        ImportElonezet e = Elonezet({Sor(QStringLiteral("2026-11-03"), -700, QStringLiteral("Pék")),
                                     Sor(QStringLiteral("2026-11-03"), -700, QStringLiteral("Pék")),
                                     Sor(QStringLiteral("2026-11-03"), -300, QStringLiteral("Piac csarnok")),
                                     Sor(QStringLiteral("2026-11-03"), -300, QStringLiteral("Kártya"))});
        QCOMPARE(Allapotok(e), QStringLiteral("már a könyvben,új+,már a könyvben,már a könyvben"));
        QCOMPARE(e.sorok[0].konyvKulcs, pek);
        QCOMPARE(e.sorok[2].konyvKulcs, piac);
        QCOMPARE(e.sorok[3].konyvKulcs, posta);
        const ImportEredmeny r = ImportIr(m_db, e);
        QCOMPARE(r.uj, 1);
        QCOMPARE(r.konyvben, 3);
        QCOMPARE(Darab(QStringLiteral("tallerkert")), 4);
        QCOMPARE(Allapotok(Elonezet({Sor(QStringLiteral("2026-11-03"), -700, QStringLiteral("Pék sütemény"))})),
                 QStringLiteral("új+"));
        // Ticked by the user, a row in the book is written as a new row after all.
        const int kezi = Tetel(1, QStringLiteral("2026-11-20"), -1, QStringLiteral("b"), 1);
        ImportElonezet e2 = Elonezet({Sor(QStringLiteral("2026-11-20"), -1, QStringLiteral("a"))});
        QCOMPARE(e2.sorok[0].konyvKulcs, kezi);
        e2.sorok[0].kijelolt = true;
        QCOMPARE(ImportIr(m_db, e2).uj, 1);
        QCOMPARE(Darab(QStringLiteral("tallerkert")), 6);
    }

    // A row left unticked is remembered: an overlapping statement shows it skipped and unticked; ticked
    // there, it is imported. Taking the first import back forgets it.
    void kihagyott_data() { MotorokAdat(); }
    void kihagyott() {
        KONYV_NYIT();
        ImportElonezet a = Elonezet({Sor(QStringLiteral("2026-11-03"), -100, QStringLiteral("Bolt")),
                                     Sor(QStringLiteral("2026-11-04"), -200, QStringLiteral("Piac"))});
        a.sorok[1].kijelolt = false;
        const ImportEredmeny ra = ImportIr(m_db, a);
        QCOMPARE(ImportOsszegzes(ra),
                 QStringLiteral("1 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 1 kihagyva"));
        const QList<ImportSor> b{Sor(QStringLiteral("2026-11-03"), -100, QStringLiteral("Bolt")),
                                 Sor(QStringLiteral("2026-11-04"), -200, QStringLiteral("Piac")),
                                 Sor(QStringLiteral("2026-11-05"), -300, QStringLiteral("Posta"))};
        ImportElonezet e = Elonezet(b);
        QCOMPARE(Allapotok(e), QStringLiteral("már importálva,korábban kihagyva,új+"));
        QCOMPARE(ImportOsszegzes(ImportElonezetSzamok(e)),
                 QStringLiteral("1 új, 1 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 1 kihagyva"));
        QCOMPARE(Darab(QStringLiteral("importkihagyott")), 1);
        QCOMPARE(ImportVisszavon(m_db, ra.bankimport), QString());
        QCOMPARE(Darab(QStringLiteral("importkihagyott")), 0);
        QCOMPARE(Allapotok(Elonezet(b)), QStringLiteral("új+,új+,új+"));
        // Ticked in the later statement, a skipped row is imported.
        ImportIr(m_db, a);
        e = Elonezet(b);
        e.sorok[1].kijelolt = true;
        QCOMPARE(ImportIr(m_db, e).uj, 2);
        QCOMPARE(Darab(QStringLiteral("tallerkert")), 3);
        QCOMPARE(Darab(QStringLiteral("importkihagyott")), 1);
    }

    // Select all leaves the rows in the book alone; none and invert; the totals of the ticked rows.
    void kijeloles() {
        ImportElonezet e;
        const auto sor = [](ImportAllapot a, double o, bool k) {
            ImportSor s;
            s.allapot = a;
            s.bank.osszeg = o;
            s.kijelolt = k;
            return s;
        };
        e.sorok = {sor(ImportAllapot::Uj, -100, true), sor(ImportAllapot::Konyvben, -200, false),
                   sor(ImportAllapot::KorabbanKihagyva, 50, false), sor(ImportAllapot::Hibas, -1, false),
                   sor(ImportAllapot::MarImportalt, -1, false), sor(ImportAllapot::AtvezetesPar, 300, false)};
        const auto jelek = [&e] {
            QString s;
            for (const ImportSor &r : e.sorok)
                s += r.kijelolt ? QLatin1Char('x') : QLatin1Char('.');
            return s;
        };
        ImportJelol(e, ImportJeloles::Mind);
        QCOMPARE(jelek(), QStringLiteral("x.x..x"));
        const ImportKijeloles k = ImportKijeloltek(e);
        QCOMPARE(k.db, 3);
        QCOMPARE(k.bevetel, 350.0);
        QCOMPARE(k.kiadas, -100.0);
        ImportJelol(e, ImportJeloles::Fordit);
        QCOMPARE(jelek(), QStringLiteral(".x...."));
        ImportJelol(e, ImportJeloles::Semmi);
        QCOMPARE(jelek(), QStringLiteral("......"));
        QCOMPARE(ImportKijeloltek(e).db, 0);
    }

    // The proposals in order: the user's rules, the partner's earlier rows, rows of the same text, the
    // built-in table onto the book's own types, the box's default; a type always of the amount's
    // direction, a rule or table entry of the other direction passed over.
    void javaslatok_data() {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("vart"); // "type/partner/source"
        Motoronkent([](const QString &n, const QString &m) {
            const auto sor = [&](const char *eset, const char *sz, const char *p, double o, const char *v) {
                QTest::newRow(qPrintable(n + QStringLiteral(": ") + QString::fromUtf8(eset)))
                    << m << QString::fromUtf8(sz) << QString::fromUtf8(p) << o << QString::fromUtf8(v);
            };
            sor("szabály a tábla előtt", "TESCO 123 BUDAPEST", "", -100, "Rezsi/Tesco/szabály");
            sor("partner korábbi tételei a tábla előtt", "Kártyás vásárlás", "SPAR Magyarország Kft.", -3000,
                "Bankköltség/Spar/korábbi tételek");
            sor("azonos szöveg a tábla előtt", "LIDL 0042", "", -50, "Üzemanyag//korábbi tételek");
            sor("tábla: villany", "MVM Next áramszámla", "", -8000, "Rezsi//beépített szótár");
            sor("tábla: tankolás partnerből", "Kártyás vásárlás", "MOL Nyrt.", -15000,
                "Üzemanyag/MOL Nyrt./beépített szótár");
            sor("tábla: élelmiszer", "ALDI 112 ÉRD", "", -2500, "Élelmiszer//beépített szótár");
            sor("tábla: kamat", "Kamatjóváírás", "", 12, "Kamat//beépített szótár");
            sor("tábla: számlavezetési díj", "Számlavezetési díj", "", -990, "Bankköltség//beépített szótár");
            sor("tábla: készpénzfelvétel a pénztárcába", "ATM készpénzfelvétel", "", -20000,
                "Átvezetés: Készpénz//beépített szótár");
            sor("tábla iránya ellentétes", "Hitel kamat", "", -500, "Élelmiszer//alapértelmezett");
            sor("szabály iránya ellentétes", "Tesco visszatérítés", "", 300, "Egyéb bevétel//alapértelmezett");
            sor("semmi", "ismeretlen", "", -1, "Élelmiszer//alapértelmezett");
        });
    }
    void javaslatok() {
        KONYV_NYIT();
        QFETCH(QString, szoveg);
        QFETCH(QString, partner);
        QFETCH(double, osszeg);
        QFETCH(QString, vart);
        ImportSzabalyMent(m_db, {0, QStringLiteral("tesco"), 3, Ugyfel(QStringLiteral("Tesco"))});
        // Spar's earlier rows as bank fees (the table would say food), a text as fuel.
        Tetel(1, QStringLiteral("2026-10-01"), -1000, QStringLiteral("bolt"), 6, QStringLiteral("Spar"));
        Tetel(1, QStringLiteral("2026-10-02"), -40, QStringLiteral("LIDL 0042"), 7);
        ImportAlapTipusMent(m_db, 1, {1, 4});
        const ImportElonezet e = Elonezet({Sor(QStringLiteral("2026-11-20"), osszeg, szoveg, partner)});
        const ImportSor &s = e.sorok.first();
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(s.kasszatipNev, s.ugyfelNev, s.javaslat), vart);
        QVERIFY(s.kasszatip <= 0 || ImportIranyEgyezik(m_db, s.kasszatip, osszeg));
        // Imported as proposed: a cash withdrawal is a transfer into the purse; a new partner is added.
        const ImportEredmeny r = ImportIr(m_db, e);
        QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT t.kasszatip_nev, t.ugyfel_nev, p.kassza FROM importtetel i "
                                                     "JOIN tallerkert t ON t.tallerkert = i.tallerkert LEFT JOIN "
                                                     "tallerkert p ON p.tallerkert = t.atvezetes WHERE i.kassza = 1"));
        QVERIFY(q.next());
        const QString vartTipus = vart.section(QLatin1Char('/'), 0, 0);
        QCOMPARE(q.value(0).toString(), vartTipus.startsWith(QStringLiteral("Átvezetés")) ? QStringLiteral("Átvezetés")
                                                                                         : vartTipus);
        QCOMPARE(q.value(1).toString(), vart.section(QLatin1Char('/'), 1, 1));
        QCOMPARE(q.value(2).toInt(), vartTipus.startsWith(QStringLiteral("Átvezetés")) ? 2 : 0);
        q.finish();
        // Taken back, the import leaves the rows typed before, the purse's row of a withdrawal gone too.
        QCOMPARE(ImportVisszavon(m_db, r.bankimport), QString());
        QCOMPARE(Darab(QStringLiteral("tallerkert")), 2);
    }

    // The statement's partner against the book's: letter case, accents, punctuation and the legal
    // form aside; a name imported with a partner once keeps it; else a new partner of that name.
    void partnerek_data() {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("vart");
        QTest::addColumn<bool>("uj");
        Motoronkent([](const QString &n, const QString &m) {
            const auto sor = [&](const char *eset, const char *p, const char *v, bool uj) {
                QTest::newRow(qPrintable(n + QStringLiteral(": ") + QString::fromUtf8(eset)))
                    << m << QString::fromUtf8(p) << QString::fromUtf8(v) << uj;
            };
            sor("cégforma és ország", "SPAR Magyarország Kft.", "Spar", false);
            sor("kisbetű, zrt", "tesco zrt.", "Tesco", false);
            sor("ékezet és írásjel", "Bólt, KFT", "Bolt Kft", false);
            sor("más cégforma", "MUNKAHELY NYRT", "Munkahely Zrt", false);
            sor("korábban megerősítve", "ACME HU 1234 BUDAPEST", "Tesco", false);
            sor("új partner", "Kovács és Társa Bt.", "Kovács és Társa Bt.", true);
        });
    }
    void partnerek() {
        KONYV_NYIT();
        QFETCH(QString, partner);
        QFETCH(QString, vart);
        QFETCH(bool, uj);
        ImportElonezet elozo = Elonezet({Sor(QStringLiteral("2026-10-01"), -5, QStringLiteral("x"),
                                             QStringLiteral("ACME HU 1234 BUDAPEST"))});
        elozo.sorok[0].ugyfel = Ugyfel(QStringLiteral("Tesco"));
        ImportIr(m_db, elozo);
        const ImportElonezet e =
            Elonezet({Sor(QStringLiteral("2026-11-20"), -10, QStringLiteral("vásárlás"), partner)});
        QCOMPARE(e.sorok[0].ugyfelNev, vart);
        QCOMPARE(e.sorok[0].ugyfel, uj ? 0 : Ugyfel(vart));
        const int partnerek = Darab(QStringLiteral("ugyfel"));
        ImportIr(m_db, e);
        QCOMPARE(Darab(QStringLiteral("ugyfel")), partnerek + (uj ? 1 : 0));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT ugyfel_nev FROM tallerkert WHERE osszeg = -10")).toString(),
                 vart);
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT ugyfel FROM tallerkert WHERE osszeg = -10")).toInt(),
                 Ugyfel(vart));
    }

    void partnerKulcs_data() {
        QTest::addColumn<QString>("nev");
        QTest::addColumn<QString>("vart");
        QTest::newRow("cégforma") << "SPAR Magyarország Kft." << "spar";
        QTest::newRow("ékezet, írásjel") << "Főgáz Zrt., Budapest" << "fogaz budapest";
        QTest::newRow("csak cégforma") << "Kft." << "kft";
        QTest::newRow("nyrt") << "MOL Nyrt" << "mol";
    }
    void partnerKulcs() {
        QFETCH(QString, nev);
        QFETCH(QString, vart);
        QCOMPARE(PartnerKulcs(nev), vart);
    }

    // The command line counts every row: new, imported before, in the book, the other side of a
    // transfer (left out, counted) and faulty.
    void parancssor_data() { MotorokAdat(); }
    void parancssor() {
        KONYV_NYIT();
        Tetel(1, QStringLiteral("2026-11-02"), -5000, QStringLiteral("Spar"), 1, QStringLiteral("Spar"));
        Tetel(2, QStringLiteral("2026-11-05"), 20000, QStringLiteral("Készpénz"), 4);
        const QString f = m_env.Gyoker() + QStringLiteral("/cli_%1.csv").arg(motor);
        QFile fajl(f);
        QVERIFY(fajl.open(QIODevice::WriteOnly));
        fajl.write(QStringLiteral("Dátum;Összeg;Közlemény;Partner\n"
                                  "2026.11.03.;-5000;Vásárlás;SPAR Magyarország Kft.\n"
                                  "2026.11.05.;-20000;ATM;\n"
                                  "2026.11.06.;x;rossz;\n"
                                  "2026.11.07.;-700;Pék;Kovács Pékség Bt.\n")
                       .toUtf8());
        fajl.close();
        const QStringList a{"--import", f, "--adat", m_nev, "--kassza", "Tállérkert"};
        QString ki, hiba;
        QTextStream kis(&ki), hibas(&hiba);
        QCOMPARE(ParancssoriImport(a, kis, hibas), 0);
        QCOMPARE(ki, QStringLiteral("1 új, 0 már importálva, 1 már a könyvben, 1 átvezetés párja, 1 hibás, 0 kihagyva\n"));
        ki.clear();
        QCOMPARE(ParancssoriImport(a, kis, hibas), 0);
        QCOMPARE(ki, QStringLiteral("0 új, 2 már importálva, 0 már a könyvben, 1 átvezetés párja, 1 hibás, 0 kihagyva\n"));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT ugyfel_nev FROM tallerkert WHERE osszeg = -700")).toString(),
                 QStringLiteral("Kovács Pékség Bt."));
        QCOMPARE(Darab(QStringLiteral("tallerkert")), 3);
    }
};

QTEST_GUILESS_MAIN(TstImportEgyeztetes)
#include "tst_importegyeztetes.moc"
