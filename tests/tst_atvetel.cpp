// Taking over whole books of other programs, and the QIF export read back.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include "core/atvetel.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/mappak.h"
#include "testsupport.h"

namespace {
QString Adat(const QString &nev) {
    return QStringLiteral(TK_ATVETEL_ADAT "/") + nev;
}

// The book of the data folder, opened for the checks.
class Konyv {
public:
    explicit Konyv(const QString &mappa) : m_nev(QStringLiteral("tst_atvetel_konyv_%1").arg(++s_sorszam)) {
        QString h;
        m_db = AdatbazisMegnyit(mappa, m_nev, &h);
        if (!m_db.isOpen())
            qWarning() << h;
    }
    ~Konyv() {
        m_db = QSqlDatabase();
        AdatbazisBezar(m_nev);
    }
    QVariant Ertek(const QString &sql) const { return TesztErtek(m_db, sql); }
    // The box's balance: its last row's closing balance, or its opening amount.
    double Egyenleg(const QString &kassza) const {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT coalesce((SELECT t.zaro FROM tallerkert t WHERE t.kassza = k.kassza "
                                 "ORDER BY t.datum DESC, t.tallerkert DESC LIMIT 1), k.nyito) FROM kassza k "
                                 "WHERE k.kassza_nev = ?"));
        q.addBindValue(kassza);
        if (!q.exec() || !q.next())
            return qQNaN();
        return q.value(0).toDouble();
    }
    const QSqlDatabase &Db() const { return m_db; }

private:
    QString m_nev;
    QSqlDatabase m_db;
    static inline int s_sorszam = 0;
};

AtvEredmeny Atvesz(const QString &fajl, const QString &mappa, AtvDatumSorrend sorrend = AtvDatumSorrend::Felismer) {
    AtvBeallitas b;
    b.datum = sorrend;
    const AtvOlvasas o = AtvetelBeolvas(fajl, b);
    if (!o.konyv) {
        AtvEredmeny e;
        e.hiba = o.datumKerdes ? QStringLiteral("datumKerdes") : o.hiba;
        return e;
    }
    return AtvetelMappaIr(*o.konyv, mappa);
}
} // namespace

class TestAtvetel : public QObject {
    Q_OBJECT
private slots:
    void konyvek_data();
    void konyvek();
    void mmexKeretekEsKimaradt();
    void qifDatumKetertelmu();
    void qifKodolas();
    void rosszFajl_data();
    void rosszFajl();
    void nemUresMappa();
    void qifExportVissza();
    void parancssor();
};

void TestAtvetel::konyvek_data() {
    QTest::addColumn<QString>("fajl");
    QTest::addColumn<QString>("egyenlegek"); // "box=balance;..." for every box
    QTest::addColumn<int>("tetelek");
    QTest::addColumn<int>("atvezetesSorok");
    QTest::addColumn<QString>("felosztott"); // the summary's split count, or empty for none
    QTest::addColumn<QString>("tipus");      // one cash type the categories give
    QTest::addColumn<int>("partnerek");
    // Two lists, transfers seen from both sides (each written once, linked), a split whose part goes to
    // the other box, subcategories, opening balances, cleared and reconciled flags.
    QTest::newRow("kétszámlás") << "haztartas.qif" << "Folyószámla=548000;Pénztárca=29500" << 7 << 4
                                << "1 felosztott" << "Élelmiszer / Zöldség" << 3;
    // GnuCash's XML and SQLite books of the same household (written by GnuCash's own library): "Assets",
    // "Income" and "Expenses" groups, an opening balance from equity, a transfer into euros, a split.
    QTest::newRow("gnucash-xml") << "gnucash.gnucash" << "Folyószámla=540000;Pénztárca=12600;Euró számla=99.75"
                                 << 6 << 4 << "1 felosztott" << "Élelmiszer / Zöldség" << 0;
    QTest::newRow("gnucash-sqlite") << "gnucash.sqlite" << "Folyószámla=540000;Pénztárca=12600;Euró számla=99.75"
                                    << 6 << 4 << "1 felosztott" << "Élelmiszer / Zöldség" << 0;
    // KMyMoney (gzip XML): an opening balance through the equity account, a transfer into euros, a split.
    QTest::newRow("kmymoney") << "kmymoney.kmy" << "Folyószámla=540000;Pénztárca=12600;Euró számla=99.75" << 6 << 4
                              << "1 felosztott" << "Élelmiszer / Zöldség" << 3;
    // Microsoft Money: one list named by its opening balance, transfers into accounts without a list.
    QTest::newRow("ms-money") << "ms-money.qif" << "New Bank=2001.93;Cathy Bank=-7500;School Credit=-2500" << 350
                              << 8 << "" << "Bills / Rent" << 71;
    // French Money 95 in Windows-1252: 27 splits, nine transfers to the savings book.
    QTest::newRow("money95-fr") << "Money95bank_fr.qif" << "Compte courant=8822.40;Livret bleu=19000" << 151 << 18
                                << "27 felosztott" << "Impôts / Impôts sur le revenu" << 23;
    // CBB: no account named anywhere: the file's name is the box's.
    QTest::newRow("cbb") << "cbb-export.qif" << "cbb-export=-507.59" << 9 << 0 << "2 felosztott" << "Textbooks"
                         << 9;
    // HomeBank's sample: euro and yen (no decimals) accounts, opening amounts, 13 transfers by pair key.
    QTest::newRow("homebank") << "homebank-example.xhb"
                              << "Cheque account=458.10;Saving account=1260;Japan account=565" << 214 << 26 << ""
                              << "Bills / Cell Phone" << 14;
    // Money Manager Ex: forint and euro boxes, a transfer between currencies, a split, a void and a
    // deleted row left out.
    QTest::newRow("mmex") << "mmex.mmb" << "Folyószámla=487200;Pénztárca=27600;Euró megtakarítás=200.25" << 7 << 4
                          << "1 felosztott" << "Élelmiszer / Zöldség" << 3;
}

void TestAtvetel::konyvek() {
    QFETCH(QString, fajl);
    QFETCH(QString, egyenlegek);
    QFETCH(int, tetelek);
    QFETCH(int, atvezetesSorok);
    QFETCH(QString, felosztott);
    QFETCH(QString, tipus);
    QFETCH(int, partnerek);
    TesztKornyezet k;
    const QString mappa = k.Gyoker() + QStringLiteral("/Atvett");
    // The household's own file has only days up to 12: its order is given.
    const AtvEredmeny e = Atvesz(Adat(fajl), mappa,
                                 fajl == QLatin1String("haztartas.qif") ? AtvDatumSorrend::NapHonap
                                                                        : AtvDatumSorrend::Felismer);
    QVERIFY2(e.kesz, qPrintable(e.hiba));
    QVERIFY2(e.elteresek.isEmpty(), qPrintable(e.Osszegzes()));
    const QStringList dobozok = egyenlegek.split(QLatin1Char(';'));
    QCOMPARE(e.kasszak, dobozok.size());
    QCOMPARE(e.tetelek, tetelek);
    QVERIFY(e.Osszegzes().startsWith(QStringLiteral("%1 kassza, %2 tétel, 0 hibás – az egyenlegek egyeznek")
                                         .arg(dobozok.size())
                                         .arg(tetelek)));
    QCOMPARE(e.Osszegzes().contains(QStringLiteral("felosztott")), !felosztott.isEmpty());
    if (!felosztott.isEmpty())
        QVERIFY2(e.Osszegzes().contains(felosztott), qPrintable(e.Osszegzes()));
    QVERIFY(!QFileInfo::exists(mappa + QStringLiteral(".keszul")));
    Konyv kv(mappa);
    for (const QString &d : dobozok) {
        const QString nev = d.section(QLatin1Char('='), 0, 0);
        QCOMPARE(kv.Egyenleg(nev), d.section(QLatin1Char('='), 1).toDouble());
    }
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), tetelek);
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM tallerkert WHERE atvezetes IS NOT NULL")).toInt(),
             atvezetesSorok);
    // Linked pairs: each names the other, in another box, with the opposite amount.
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM tallerkert a JOIN tallerkert b ON b.tallerkert = "
                                     "a.atvezetes WHERE b.atvezetes = a.tallerkert AND b.kassza <> a.kassza "
                                     "AND a.osszeg * b.osszeg < 0 AND (abs(a.osszeg + b.osszeg) < 0.001 OR "
                                     "(SELECT count(DISTINCT coalesce(penznem, '')) FROM kassza WHERE kassza IN "
                                     "(a.kassza, b.kassza)) = 2)"))
                 .toInt(),
             atvezetesSorok);
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM kasszatip WHERE kasszatip_nev = '%1'").arg(tipus)).toInt(),
             1);
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM ugyfel")).toInt(), partnerek);
    // Every row's derived fields as the posting routine writes them.
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM tallerkert WHERE idoszak IS NULL OR "
                                     "abs(nyito + osszeg - zaro) > 0.001"))
                 .toInt(),
             0);
}

void TestAtvetel::mmexKeretekEsKimaradt() {
    TesztKornyezet k;
    const QString mappa = k.Gyoker() + QStringLiteral("/M");
    const AtvEredmeny e = Atvesz(Adat(QStringLiteral("mmex.mmb")), mappa);
    QVERIFY2(e.kesz, qPrintable(e.hiba));
    const QString s = e.Osszegzes();
    for (const char *resz : {"1 befektetési számla", "1 részvény", "1 érvénytelenített tétel", "1 törölt tétel",
                             "1 ütemezett tétel", "2 tisztázott vagy egyeztetett jelölés"})
        QVERIFY2(s.contains(QString::fromUtf8(resz)), qPrintable(s));
    Konyv kv(mappa);
    // The monthly budget of the year, for every month, as a plan of the expense type.
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) || ' ' || min(idoszak) || ' ' || max(idoszak) || ' ' || "
                                     "sum(osszeg) FROM koltsegkeret k JOIN kasszatip t ON t.kasszatip = k.kasszatip "
                                     "WHERE t.kasszatip_nev = 'Élelmiszer' AND t.szorzo = -1"))
                 .toString(),
             QStringLiteral("12 202601 202612 720000.0"));
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT penznem || tizedesjegy FROM kassza WHERE kassza_nev = 'Euró megtakarítás'"))
                 .toString(),
             QStringLiteral("EUR2"));
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT szorzo FROM kasszatip WHERE kasszatip_nev = 'Fizetés'")).toInt(), 1);
}

void TestAtvetel::qifDatumKetertelmu() {
    TesztKornyezet k;
    // Every day of the file is 12 or less: the order is asked, nothing is written.
    const AtvOlvasas o = AtvetelBeolvas(Adat(QStringLiteral("haztartas.qif")));
    QVERIFY(o.datumKerdes);
    QVERIFY(!o.konyv);
    for (const auto &[sorrend, elso] : {std::pair{AtvDatumSorrend::NapHonap, QDate(2026, 2, 3)},
                                        std::pair{AtvDatumSorrend::HonapNap, QDate(2026, 3, 2)}}) {
        const QString mappa = k.Gyoker() + QStringLiteral("/D%1").arg(int(sorrend));
        const AtvEredmeny e = Atvesz(Adat(QStringLiteral("haztartas.qif")), mappa, sorrend);
        QVERIFY2(e.kesz, qPrintable(e.hiba));
        Konyv kv(mappa);
        QCOMPARE(kv.Ertek(QStringLiteral("SELECT min(datum) FROM tallerkert")).toString(), elso.toString(Qt::ISODate));
    }
    // A day above 12 decides: 1/17/95 is January 17th.
    const AtvOlvasas fr = AtvetelBeolvas(Adat(QStringLiteral("Money95bank_fr.qif")));
    QVERIFY(fr.konyv);
    bool van = false;
    for (const AtvTranzakcio &t : fr.konyv->tranzakciok)
        van = van || t.datum == QDate(1995, 1, 17);
    QVERIFY(van);
}

void TestAtvetel::qifKodolas() {
    // The same book in Windows-1250 reads to the same names.
    TesztKornyezet k;
    QFile f(Adat(QStringLiteral("haztartas.qif")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringEncoder enc("windows-1250");
    const QByteArray cp = enc(QString::fromUtf8(f.readAll()));
    QVERIFY(!enc.hasError());
    const QString fajl = k.Gyoker() + QStringLiteral("/cp1250.qif");
    QFile g(fajl);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(cp);
    g.close();
    const AtvEredmeny e = Atvesz(fajl, k.Gyoker() + QStringLiteral("/K"), AtvDatumSorrend::NapHonap);
    QVERIFY2(e.kesz, qPrintable(e.hiba));
    Konyv kv(k.Gyoker() + QStringLiteral("/K"));
    QCOMPARE(kv.Egyenleg(QStringLiteral("Pénztárca")), 29500.0);
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM kasszatip WHERE kasszatip_nev = 'Élelmiszer / Zöldség'"))
                 .toInt(),
             1);
}

void TestAtvetel::rosszFajl_data() {
    QTest::addColumn<QByteArray>("tartalom");
    QTest::addColumn<QString>("ok");
    QTest::newRow("ofx") << QByteArray("OFXHEADER:100\nDATA:OFXSGML\n<OFX><BANKMSGSRSV1>") << "banki kivonat (OFX)";
    QTest::newRow("csv") << QByteArray("Dátum;Összeg\n2026.01.02;100\n") << "egyik ismert formátum sem";
    QTest::newRow("idegen xml") << QByteArray("<?xml version=\"1.0\"?>\n<rss><channel/></rss>") << "„rss”";
    QTest::newRow("sérült gzip") << QByteArray("\x1f\x8b\x08\x00garbage", 12) << "sérült";
    // The program's own database is an SQLite file of neither program.
    QTest::newRow("más SQLite") << QByteArray() << "sem GnuCash-, sem Money Manager Ex-könyv";
    QTest::newRow("csonka GnuCash") << QByteArray("<?xml version=\"1.0\"?>\n<gnc-v2><gnc:book>") << "GnuCash-könyv hibás";
}

void TestAtvetel::rosszFajl() {
    QFETCH(QByteArray, tartalom);
    QFETCH(QString, ok);
    TesztKornyezet k;
    QString fajl = k.Gyoker() + QStringLiteral("/rossz.dat");
    if (tartalom.isEmpty()) {
        QString h;
        QVERIFY2(AdatMappaLetrehoz(k.Gyoker() + QStringLiteral("/Sajat"), &h), qPrintable(h));
        fajl = AdatbazisFajl(k.Gyoker() + QStringLiteral("/Sajat"));
    } else {
        QFile f(fajl);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(tartalom);
        f.close();
    }
    const AtvOlvasas o = AtvetelBeolvas(fajl);
    QVERIFY(!o.konyv);
    QVERIFY2(o.hiba.contains(ok), qPrintable(o.hiba));
}

void TestAtvetel::nemUresMappa() {
    TesztKornyezet k;
    const QString mappa = k.Gyoker() + QStringLiteral("/Foglalt");
    QVERIFY(QDir().mkpath(mappa));
    QFile f(mappa + QStringLiteral("/jegyzet.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const AtvEredmeny e = Atvesz(Adat(QStringLiteral("cbb-export.qif")), mappa);
    QVERIFY(!e.kesz);
    QVERIFY2(e.hiba.contains(QStringLiteral("nem üres")), qPrintable(e.hiba));
    QCOMPARE(QDir(mappa).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"jegyzet.txt"});
    QVERIFY(!QFileInfo::exists(mappa + QStringLiteral(".keszul")));
}

void TestAtvetel::qifExportVissza() {
    // A book taken over, written out as QIF and taken over again: the same boxes, balances and links.
    TesztKornyezet k;
    const QString elso = k.Gyoker() + QStringLiteral("/Elso");
    QVERIFY(Atvesz(Adat(QStringLiteral("haztartas.qif")), elso, AtvDatumSorrend::NapHonap).kesz);
    const QString qif = k.Gyoker() + QStringLiteral("/ki.qif");
    {
        Konyv kv(elso);
        QCOMPARE(QifExportIr(kv.Db(), {}, qif), QString());
    }
    const AtvEredmeny e = Atvesz(qif, k.Gyoker() + QStringLiteral("/Masodik"), AtvDatumSorrend::HonapNap);
    QVERIFY2(e.kesz && e.elteresek.isEmpty(), qPrintable(e.hiba + e.Osszegzes()));
    Konyv kv(k.Gyoker() + QStringLiteral("/Masodik"));
    QCOMPARE(kv.Egyenleg(QStringLiteral("Folyószámla")), 548000.0);
    QCOMPARE(kv.Egyenleg(QStringLiteral("Pénztárca")), 29500.0);
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT count(*) FROM tallerkert WHERE atvezetes IS NOT NULL")).toInt(), 4);
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT kasszatip_nev FROM tallerkert WHERE osszeg = -3500")).toString(),
             QStringLiteral("Élelmiszer / Zöldség"));
    QCOMPARE(kv.Ertek(QStringLiteral("SELECT ugyfel_nev FROM tallerkert WHERE osszeg = 450000")).toString(),
             QStringLiteral("Ipartechnika Kft."));
    // One box alone: its transfers name the other box, which comes over holding only them.
    const QString egy = k.Gyoker() + QStringLiteral("/egy.qif");
    {
        Konyv kv1(elso);
        QCOMPARE(QifExportIr(kv1.Db(), {2}, egy), QString());
    }
    QFile f(egy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString s = QString::fromUtf8(f.readAll());
    QVERIFY(s.contains(QStringLiteral("NPénztárca\nTBank\n^\n!Type:Bank\n")));
    QVERIFY(!s.contains(QStringLiteral("NFolyószámla\nTBank\n^\n!Type:Bank")));
    QVERIFY(s.contains(QStringLiteral("L[Folyószámla]")));
}

void TestAtvetel::parancssor() {
    TesztKornyezet k;
    auto futtat = [](const QStringList &a, QString *kimenet = nullptr, QString *hibaKi = nullptr) {
        QString ki, hiba;
        QTextStream k1(&ki), k2(&hiba);
        const int r = ParancssoriAtvetel(a, k1, k2);
        if (kimenet)
            *kimenet = ki;
        if (hibaKi)
            *hibaKi = hiba;
        return r;
    };
    const QString fajl = Adat(QStringLiteral("haztartas.qif"));
    const QString mappa = k.Gyoker() + QStringLiteral("/Parancs");
    QString ki, hiba;
    QCOMPARE(futtat({"--atvetel", fajl}, &ki, &hiba), 2);
    QCOMPARE(futtat({"--atvetel", fajl, "--adat", mappa, "--ismeretlen", "x"}), 2);
    QCOMPARE(futtat({"--atvetel", fajl, "--adat", mappa}, &ki, &hiba), 2); // the dates are asked
    QVERIFY(hiba.contains(QStringLiteral("--datum hn")));
    QVERIFY(!QFileInfo::exists(mappa));
    QCOMPARE(futtat({"--atvetel", fajl, "--adat", mappa, "--datum", "nh"}, &ki, &hiba), 0);
    QCOMPARE(ki.trimmed().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("2 kassza, 7 tétel, 0 hibás – az egyenlegek egyeznek"));
    QVERIFY(ki.contains(QStringLiteral("2 tisztázott vagy egyeztetett jelölés")));
    // In the database list.
    QVERIFY(IniDokumentum::Betolt(IniFajl()).Tartalom().contains(QStringLiteral("Parancs;%1;").arg(mappa).toUtf8()));
    // A server book is no target: the book goes to a folder first.
    QCOMPARE(futtat({"--atvetel", fajl, "--adat", "postgresql://anna@szerver/haztartas", "--datum", "nh"}, &ki, &hiba),
             1);
    QCOMPARE(hiba.trimmed(), AtvSzerverHiba);
    // Now it holds a book: refused.
    QCOMPARE(futtat({"--atvetel", fajl, "--adat", mappa, "--datum", "nh"}, &ki, &hiba), 1);
    QVERIFY(hiba.contains(QStringLiteral("nem üres")));
}

QTEST_GUILESS_MAIN(TestAtvetel)
#include "tst_atvetel.moc"
