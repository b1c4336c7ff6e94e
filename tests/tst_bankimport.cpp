// Bank statement import: reading CSV (detected encoding, separator, header, dates and amounts), OFX and
// camt.053 files made here; identities and duplicates, learned proposals and rules, transfer pairs,
// faulty rows, the import as one operation and its undo; the command line's exit codes.
#include <QtTest>

#include <QBuffer>
#include <QProcess>
#include <QSqlQuery>
#include <QStringEncoder>

#include "core/bankimport.h"
#include "core/bankolvaso.h"
#include "core/beall.h"
#include "core/egyenleg.h"
#include "core/jogosultsag.h"
#include "core/visszavonas.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {

const QString Kapcsolat = QStringLiteral("tst_bankimport");

QByteArray Cp1250(const QString &s) {
    QStringEncoder e("windows-1250");
    return e(s);
}

// A semicolon CSV in Windows-1250 with debit and credit columns, as Hungarian banks give it.
QByteArray SzamlaCp1250() {
    return Cp1250(
        QStringLiteral("Könyvelés dátuma;Értéknap;Partner neve;Közlemény;Terhelés;Jóváírás;Deviza\r\n"
                       "2026.11.03.;2026.11.03.;Bolt Kft;Élelmiszer vásárlás;12 345,00;;HUF\r\n"
                       "2026.11.05.;2026.11.05.;Munkahely Zrt;Fizetés november;;450 000,00;HUF\r\n"
                       "2026.11.06.;2026.11.06.;Áramszolgáltató;Villanyszámla;9 870,50;;HUF\r\n"));
}

// A comma CSV in UTF-8 with a byte order mark and a quoted text that spans two lines.
QByteArray SzamlaUtf8Bom() {
    return QByteArray("\xEF\xBB\xBF") +
           QStringLiteral("Date,Description,Payee,Amount\n"
                          "2026-11-03,\"Két soros\nközlemény, vesszővel\",Bolt Kft,-12345.00\n"
                          "03.11.2026,\"Idézőjeles \"\"szó\"\"\",Piac,\"1.500\"\n")
               .toUtf8();
}

QString SorokSzoveg(const QList<BankSor> &sorok) {
    QStringList l;
    for (const BankSor &s : sorok)
        l << (s.hiba.isEmpty() ? QStringLiteral("%1 %2 %3 %4|%5|%6")
                                     .arg(s.sor)
                                     .arg(s.datum.toString(Qt::ISODate), QString::number(s.osszeg, 'f', 2),
                                          s.partner, s.szoveg, s.bankAzonosito)
                               : QStringLiteral("%1 HIBA %2").arg(s.sor).arg(s.hiba));
    return l.join(QLatin1Char('\n'));
}

QList<BankSor> CsvSorok(const QByteArray &tartalom, const CsvBeallitas &b, QString *hiba = nullptr) {
    QBuffer buf;
    buf.setData(tartalom);
    buf.open(QIODevice::ReadOnly);
    QList<BankSor> l;
    const QString h = CsvOlvas(buf, b, [&l](const BankSor &s) { l << s; });
    if (hiba)
        *hiba = h;
    return l;
}

const char *Ofx1 = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                   "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
                   "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20261130"
                   "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0"
                   "<SEVERITY>INFO</STATUS><STMTRS><CURDEF>HUF<BANKACCTFROM><BANKID>1<ACCTID>123"
                   "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20261101<DTEND>20261130\r\n"
                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261103<TRNAMT>-12345.00<FITID>A-1<NAME>Bolt Kft"
                   "<MEMO>Vasarlas</STMTTRN>\r\n"
                   "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261105120000<TRNAMT>450000<FITID>A-2"
                   "<NAME>Munkahely Zrt<MEMO>Fizetes</STMTTRN>\r\n"
                   "</BANKTRANLIST><LEDGERBAL><BALAMT>0<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>"
                   "</BANKMSGSRSV1></OFX>\r\n";

const char *Ofx2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
    "NEWFILEUID=\"NONE\"?>\n"
    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<DTSERVER>20261130</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY>"
    "</STATUS><STMTRS><CURDEF>HUF</CURDEF><BANKACCTFROM><BANKID>1</BANKID><ACCTID>123</ACCTID>"
    "<ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM><BANKTRANLIST><DTSTART>20261101</DTSTART>"
    "<DTEND>20261130</DTEND>"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261110</DTPOSTED><TRNAMT>-500.50</TRNAMT>"
    "<FITID>X9</FITID><NAME>Posta</NAME><MEMO>Belyeg</MEMO></STMTTRN>"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>0</BALAMT><DTASOF>20261130</DTASOF></LEDGERBAL>"
    "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";

QByteArray Camt() {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
               "<GrpHdr><MsgId>1</MsgId></GrpHdr><Stmt><Id>S1</Id>"
               "<Ntry><NtryRef>N1</NtryRef><Amt Ccy=\"HUF\">12345.00</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
               "<Sts>BOOK</Sts><BookgDt><Dt>2026-11-03</Dt></BookgDt><ValDt><Dt>2026-11-04</Dt></ValDt>"
               "<AcctSvcrRef>R1</AcctSvcrRef><NtryDtls><TxDtls><Refs><AcctSvcrRef>T1</AcctSvcrRef></Refs>"
               "<RltdPties><Dbtr><Nm>Én</Nm></Dbtr><Cdtr><Nm>Bolt Kft</Nm></Cdtr></RltdPties>"
               "<RmtInf><Ustrd>Élelmiszer</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>"
               "<Ntry><NtryRef>N2</NtryRef><Amt Ccy=\"HUF\">450000</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
               "<Sts><Cd>BOOK</Cd></Sts><BookgDt><DtTm>2026-11-05T10:00:00</DtTm></BookgDt>"
               "<NtryDtls><TxDtls><RltdPties><Dbtr><Pty><Nm>Munkahely Zrt</Nm></Pty></Dbtr></RltdPties>"
               "</TxDtls></NtryDtls><AddtlNtryInf>Fizetés</AddtlNtryInf></Ntry>"
               "<Ntry><NtryRef>N3</NtryRef><Amt Ccy=\"HUF\">99</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
               "<Sts>PDNG</Sts><BookgDt><Dt>2026-11-06</Dt></BookgDt></Ntry>"
               "</Stmt></BkToCstmrStmt></Document>\n")
        .toUtf8();
}

// A bank's OFX of two accounts of one currency that number their rows alike, and a pending entry's
// camt.053.
QByteArray KetSzamla() {
    const auto kivonat = [](const char *szamla, const char *penznem, const char *tetelek) {
        return QByteArray("<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>") + penznem +
               "<BANKACCTFROM><BANKID>1<ACCTID>" + szamla +
               "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20261101<DTEND>20261130\r\n" + tetelek +
               "</BANKTRANLIST><LEDGERBAL><BALAMT>0<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>\r\n";
    };
    return QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                      "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
                      "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20261130"
                      "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1>\r\n") +
           kivonat("9100", "EUR",
                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261103<TRNAMT>-10.00<FITID>1<NAME>Bolt</STMTTRN>\r\n") +
           kivonat("9200", "EUR",
                   "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261104<TRNAMT>25.50<FITID>1<NAME>Kamat</STMTTRN>\r\n"
                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261105<TRNAMT>-1.2345<FITID>2<NAME>Díj</STMTTRN>\r\n") +
           "</BANKMSGSRSV1></OFX>\r\n";
}

QByteArray CamtFuggo() {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.04\"><BkToCstmrStmt>"
                      "<GrpHdr><MsgId>1</MsgId></GrpHdr><Stmt><Id>S1</Id><Acct><Id><IBAN>HU42117730161111101800000000"
                      "</IBAN></Id><Ccy>HUF</Ccy></Acct>"
                      "<Ntry><NtryRef>N1</NtryRef><Amt Ccy=\"HUF\">1000</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
                      "<Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>2026-11-03</Dt></BookgDt></Ntry>"
                      "<Ntry><NtryRef>N2</NtryRef><Amt Ccy=\"HUF\">99</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
                      "<Sts><Cd>PDNG</Cd></Sts><BookgDt><Dt>2026-11-06</Dt></BookgDt></Ntry>"
                      "</Stmt></BkToCstmrStmt></Document>\n");
}

} // namespace

class TstBankImport : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    int m_szam = 0;
    QString m_mappa;
    QSqlDatabase m_db;

    void Sql(const QString &sql, const QVariantList &ertekek = {}) { QVERIFY(TesztSql(m_db, sql, ertekek)); }

    QString Fajl(const QString &nev, const QByteArray &tartalom) {
        const QString ut = m_env.Gyoker() + QLatin1Char('/') + nev;
        QFile f(ut);
        if (!f.open(QIODevice::WriteOnly) || f.write(tartalom) != tartalom.size())
            qFatal("cannot write %s", qPrintable(ut));
        return ut;
    }

    // "datum osszeg szoveg tipus ugyfel | ..." of the box in chain order, with the balances checked
    // against a full recomputation.
    QString Konyv(int kassza = 1) {
        QStringList l;
        QSqlQuery q =
            SqlFuttat(m_db,
                      QStringLiteral("SELECT datum, osszeg, szoveg, kasszatip_nev, ugyfel_nev, zaro FROM "
                                     "tallerkert WHERE kassza = ? ORDER BY datum, tallerkert"),
                      {kassza});
        while (q.next())
            l << QStringLiteral("%1 %2 %3/%4/%5 =%6")
                     .arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                          q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                          QString::number(q.value(5).toDouble(), 'g', 12));
        return l.join(QStringLiteral(" | "));
    }

    void LancHelyes(int kassza) {
        const QString elotte = Konyv(kassza);
        EgyenlegUjraszamol(m_db, kassza);
        QCOMPARE(Konyv(kassza), elotte);
    }

    ImportSor Sor(const QString &datum, double osszeg, const QString &szoveg,
                  const QString &partner = QString(), const QString &id = QString()) {
        ImportSor s;
        s.bank.datum = QDate::fromString(datum, Qt::ISODate);
        s.bank.osszeg = osszeg;
        s.bank.szoveg = szoveg;
        s.bank.partner = partner;
        s.bank.bankAzonosito = id;
        return s;
    }

    ImportElonezet Elonezet(QList<ImportSor> sorok, int kassza = 1) {
        ImportElonezet e;
        e.kassza = kassza;
        e.fajl = QStringLiteral("kivonat.csv");
        e.sorok = std::move(sorok);
        ImportOsztalyoz(m_db, kassza, e.sorok);
        return e;
    }

    QString Allapotok(const ImportElonezet &e) {
        QStringList l;
        for (const ImportSor &s : e.sorok)
            l << AllapotFelirat(s.allapot) + (s.kijelolt ? QStringLiteral("+") : QString());
        return l.join(QLatin1Char(','));
    }

private slots:
    void init() {
        m_mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(m_mappa, &hiba), qPrintable(hiba));
        m_db = AdatbazisMegnyit(m_mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        Sql(QStringLiteral("DELETE FROM kasszatip"));
        Sql(QStringLiteral(
            "INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES "
            "(1, 'Élelmiszer', -1), (2, 'Fizetés', 1), (3, 'Rezsi', -1), (4, 'Egyéb bevétel', 1)"));
        // The bank accounts' boxes keep fillér; the purse does not.
        Sql(QStringLiteral("UPDATE kassza SET tizedesjegy = 2 WHERE kassza = 1"));
        Sql(QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) VALUES "
                           "(2, 'Készpénz', 0, 2, 'HUF'), (3, 'Euró', 0, 2, 'EUR'), (4, 'Pénztárca', 0, 0, 'HUF')"));
        Sql(QStringLiteral("DELETE FROM ugyfel"));
        Sql(QStringLiteral(
            "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Bolt Kft'), (2, 'Munkahely Zrt'), "
            "(3, 'Tesco')"));
    }
    void cleanup() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    void datumok_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QDate>("vart");
        QTest::newRow("pont, záró pont") << "2026.11.03." << QDate(2026, 11, 3);
        QTest::newRow("pont") << "2026.11.03" << QDate(2026, 11, 3);
        QTest::newRow("ISO") << "2026-11-03" << QDate(2026, 11, 3);
        QTest::newRow("nap elöl") << "03.11.2026" << QDate(2026, 11, 3);
        QTest::newRow("időponttal") << "2026-11-03T10:00:00" << QDate(2026, 11, 3);
        QTest::newRow("nincs ilyen nap") << "2026.02.30." << QDate();
        QTest::newRow("szöveg") << "tegnap" << QDate();
        QTest::newRow("üres") << "" << QDate();
    }
    void datumok() {
        QFETCH(QString, szoveg);
        QFETCH(QDate, vart);
        QCOMPARE(BankDatum(szoveg), vart);
    }

    void osszegek_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("vart");
        QTest::newRow("magyar") << "-12 345,00" << true << -12345.0;
        QTest::newRow("pont tizedes") << "-12345.00" << true << -12345.0;
        QTest::newRow("ezres pont") << "1.500" << true << 1500.0;
        QTest::newRow("angol") << "1,234.56" << true << 1234.56;
        QTest::newRow("német") << "1.234,56" << true << 1234.56;
        QTest::newRow("előjel és pénznem") << "+450 000,00 HUF" << true << 450000.0;
        QTest::newRow("nem szám") << "12a" << false << 0.0;
        QTest::newRow("két tizedes jel") << "1,2,3.4.5" << false << 0.0;
        QTest::newRow("üres") << "" << false << 0.0;
    }
    void osszegek() {
        QFETCH(QString, szoveg);
        QFETCH(bool, ok);
        QFETCH(double, vart);
        double e = 0;
        QString hiba;
        QCOMPARE(BankOsszeg(szoveg, &e, &hiba), ok);
        if (ok)
            QCOMPARE(e, vart);
        else
            QVERIFY(!hiba.isEmpty());
    }

    // Encoding, separator, header and column roles of the beginning of a file.
    void felismeres_data() {
        QTest::addColumn<QByteArray>("tartalom");
        QTest::addColumn<QString>("kodolas");
        QTest::addColumn<QString>("elvalaszto");
        QTest::addColumn<bool>("fejlec");
        QTest::addColumn<QString>("oszlopok");
        QTest::newRow("1250, pontosvessző, terhelés/jóváírás")
            << SzamlaCp1250() << "windows-1250"
            << ";" << true << "datum;;partner;szoveg;terheles;jovairas;penznem";
        QTest::newRow("UTF-8 BOM, vessző") << SzamlaUtf8Bom() << "UTF-8"
                                           << "," << true << "datum;szoveg;partner;osszeg";
        QTest::newRow("tabulátor, fejléc nélkül")
            << QByteArray("2026-11-03\tBolt\t-100\n2026-11-04\tPiac\t-200\n") << "UTF-8"
            << "\t" << false << ";;";
        QTest::newRow("ismeretlen fejléc") << QByteArray("Nap;Mi;Mennyi\n2026-11-03;Bolt;-100\n") << "UTF-8"
                                           << ";" << false << ";;";
    }
    void felismeres() {
        QFETCH(QByteArray, tartalom);
        QFETCH(QString, kodolas);
        QFETCH(QString, elvalaszto);
        QFETCH(bool, fejlec);
        QFETCH(QString, oszlopok);
        CsvFelismeres f = CsvFelismer(tartalom);
        QCOMPARE(f.beallitas.kodolas, kodolas);
        QCOMPARE(QString(f.beallitas.elvalaszto), elvalaszto);
        if (QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("ismeretlen fejléc")) {
            // A header whose names are unknown is a header all the same, mapped by the user.
            QVERIFY(f.beallitas.fejlec);
            QVERIFY(!f.beallitas.Hiany().isEmpty());
            return;
        }
        QCOMPARE(f.beallitas.fejlec, fejlec);
        QCOMPARE(f.beallitas.OszlopokSzoveg(), oszlopok);
        QCOMPARE(f.beallitas.Hiany().isEmpty(), fejlec);
    }

    // Whole files through the readers, faulty records with their reasons.
    void csvOlvasas_data() {
        QTest::addColumn<QByteArray>("tartalom");
        QTest::addColumn<QString>("vart");
        QTest::newRow("1250") << SzamlaCp1250()
                              << "2 2026-11-03 -12345.00 Bolt Kft|Élelmiszer vásárlás|\n"
                                 "3 2026-11-05 450000.00 Munkahely Zrt|Fizetés november|\n"
                                 "4 2026-11-06 -9870.50 Áramszolgáltató|Villanyszámla|";
        QTest::newRow("UTF-8 BOM, többsoros")
            << SzamlaUtf8Bom()
            << "2 2026-11-03 -12345.00 Bolt Kft|Két soros\nközlemény, vesszővel|\n"
               "4 2026-11-03 1500.00 Piac|Idézőjeles \"szó\"|";
        QTest::newRow("hibás sorok")
            << QByteArray(
                   "Dátum;Összeg;Közlemény\n2026.13.01.;-100;rossz nap\n2026.11.02.;száz;rossz összeg\n"
                   "2026.11.03.;-100\n2026.11.04.;-100;jó;\n\n2026.11.05.;;nincs összeg\n")
            << "2 HIBA Érvénytelen dátum: 2026.13.01.\n"
               "3 HIBA Az összeg nem olvasható: száz\n"
               "4 HIBA A mezők száma (2) eltér a fejlécétől (3).\n"
               "5 2026-11-04 -100.00 |jó|\n"
               "7 HIBA Hiányzik az összeg.";
    }
    void csvOlvasas() {
        QFETCH(QByteArray, tartalom);
        QFETCH(QString, vart);
        const CsvFelismeres f = CsvFelismer(tartalom);
        QString hiba;
        QCOMPARE(SorokSzoveg(CsvSorok(tartalom, f.beallitas, &hiba)), vart);
        QVERIFY(hiba.isEmpty());
    }

    // A file without a known header is read with the user's mapping, saved and found again by name.
    void profil() {
        const QByteArray t = Cp1250(QStringLiteral("2026-11-03;Bolt;-100;x\n2026-11-04;Pék;-200,5;y\n"));
        const QString ut = Fajl(QStringLiteral("p.csv"), t);
        QVERIFY(!ImportElokeszit(m_db, 1, ut).hiba.isEmpty());
        CsvBeallitas b = CsvFelismer(t).beallitas;
        QVERIFY(!b.fejlec);
        b.oszlopok = {OszlopSzerep::Datum, OszlopSzerep::Partner, OszlopSzerep::Osszeg, OszlopSzerep::Nincs};
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, ImportProfilMent(m_db, QStringLiteral(" "), b));
        ImportProfilMent(m_db, QStringLiteral("Saját bank"), b);
        const std::optional<CsvBeallitas> p = ImportProfilBetolt(m_db, QStringLiteral("saját BANK"));
        QVERIFY(p);
        QCOMPARE(p->OszlopokSzoveg(), b.OszlopokSzoveg());
        QCOMPARE(p->kodolas, QStringLiteral("windows-1250"));
        const ImportElonezet e = ImportElokeszit(m_db, 1, ut, p);
        QVERIFY2(e.hiba.isEmpty(), qPrintable(e.hiba));
        QCOMPARE(e.sorok.size(), 2);
        QCOMPARE(e.sorok[1].bank.osszeg, -200.5);
        QCOMPARE(e.sorok[1].bank.partner, QStringLiteral("Pék"));
    }

    void ofxEsCamt_data() {
        QTest::addColumn<QByteArray>("tartalom");
        QTest::addColumn<QString>("vart");
        QTest::newRow("OFX 1.x") << QByteArray(Ofx1)
                                 << "1 2026-11-03 -12345.00 Bolt Kft|Vasarlas|A-1\n"
                                    "2 2026-11-05 450000.00 Munkahely Zrt|Fizetes|A-2";
        QTest::newRow("OFX 2.x") << QByteArray(Ofx2) << "1 2026-11-10 -500.50 Posta|Belyeg|X9";
        QTest::newRow("camt.053") << Camt()
                                  << "1 2026-11-03 -12345.00 Bolt Kft|Élelmiszer|R1\n"
                                     "2 2026-11-05 450000.00 Munkahely Zrt|Fizetés|N2";
    }
    void ofxEsCamt() {
        QFETCH(QByteArray, tartalom);
        QFETCH(QString, vart);
        const QString ut =
            Fajl(QStringLiteral("k%1.dat").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')), tartalom);
        QList<BankSor> sorok;
        const QString hiba = BankFajlOlvas(ut, std::nullopt, [&sorok](const BankSor &s) { sorok << s; });
        QVERIFY2(hiba.isEmpty(), qPrintable(hiba));
        QCOMPARE(SorokSzoveg(sorok), vart);
        QCOMPARE(sorok.first().penznem, QStringLiteral("HUF"));
    }

    void hibasFajl() {
        QList<BankSor> sorok;
        const auto fogado = [&sorok](const BankSor &s) { sorok << s; };
        QVERIFY(
            !BankFajlOlvas(m_env.Gyoker() + QStringLiteral("/nincs.csv"), std::nullopt, fogado).isEmpty());
        const QString camt = Fajl(QStringLiteral("torott.xml"), Camt().left(700));
        // A camt.053 is read as a stream: the rows before the break are handed over, and the error says
        // they are not to be used. The preview and the command line use none of them.
        QCOMPARE(BankFajlOlvas(camt, std::nullopt, fogado),
                 QStringLiteral("A fájl csonka: a(z) <BookgDt> lezárása hiányzik."));
        const ImportElonezet e = ImportElokeszit(m_db, 1, camt);
        QCOMPARE(e.hiba, QStringLiteral("A fájl csonka: a(z) <BookgDt> lezárása hiányzik."));
        QVERIFY(e.sorok.isEmpty());
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, ImportFolyam(m_db, 1, camt));
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, ImportIr(m_db, e));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 0);
    }

    // Identities: the same file twice, an overlapping file, identical rows within one file.
    void azonossag_data() {
        QTest::addColumn<QString>("elso"); // rows "datum osszeg szoveg [id]" separated by ';'
        QTest::addColumn<QString>("masodik");
        QTest::addColumn<QString>("allapotok"); // of the second file
        QTest::addColumn<int>("sorok");         // ledger rows at the end
        QTest::newRow("ugyanaz a fájl kétszer") << "2026-11-03 -100 Bolt;2026-11-04 -200 Piac"
                                                << "2026-11-03 -100 Bolt;2026-11-04 -200 Piac"
                                                << "már importálva,már importálva" << 2;
        QTest::newRow("átfedő kivonat") << "2026-11-03 -100 Bolt;2026-11-04 -200 Piac"
                                        << "2026-11-04 -200 Piac;2026-11-05 -300 Posta"
                                        << "már importálva,új+" << 3;
        QTest::newRow("két azonos sor egy fájlban")
            << "2026-11-03 -100 Bolt;2026-11-03 -100 Bolt"
            << "2026-11-03 -100 Bolt;2026-11-03 -100 Bolt;2026-11-03 -100 Bolt"
            << "már importálva,már importálva,új+" << 3;
        QTest::newRow("banki azonosító") << "2026-11-03 -100 Bolt A1;2026-11-04 -200 Piac A2"
                                         << "2026-11-03 -100 Bolt-javítva A1;2026-11-04 -200 Piac A3"
                                         << "már importálva,új+" << 3;
        QTest::newRow("ismétlődő banki azonosító") << "2026-11-03 -100 Bolt A1"
                                                   << "2026-11-04 -200 Piac A2;2026-11-04 -200 Piac A2"
                                                   << "új+,már importálva" << 2;
    }
    void azonossag() {
        QFETCH(QString, elso);
        QFETCH(QString, masodik);
        QFETCH(QString, allapotok);
        QFETCH(int, sorok);
        const auto sorokbol = [this](const QString &s) {
            QList<ImportSor> l;
            for (const QString &r : s.split(QLatin1Char(';'))) {
                const QStringList m = r.split(QLatin1Char(' '));
                l << Sor(m[0], m[1].toDouble(), m[2], QString(), m.value(3));
            }
            return l;
        };
        const ImportElonezet e1 = Elonezet(sorokbol(elso));
        for (const ImportSor &s : e1.sorok)
            QCOMPARE(s.allapot, ImportAllapot::Uj);
        QCOMPARE(ImportIr(m_db, e1).uj, int(e1.sorok.size()));
        const ImportElonezet e2 = Elonezet(sorokbol(masodik));
        QCOMPARE(Allapotok(e2), allapotok);
        ImportIr(m_db, e2);
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), sorok);
        LancHelyes(1);
    }

    // The fingerprint takes the box, date, amount, text and partner; the occurrence number counts
    // identical rows in the file.
    void ujjlenyomat() {
        const ImportSor a =
            Sor(QStringLiteral("2026-11-03"), -100, QStringLiteral("Bolt"), QStringLiteral("X"));
        const QString u = BankUjjlenyomat(1, a.bank);
        QCOMPARE(
            BankUjjlenyomat(
                1,
                Sor(QStringLiteral("2026-11-03"), -100, QStringLiteral(" bolt "), QStringLiteral("x")).bank),
            u);
        QVERIFY(BankUjjlenyomat(2, a.bank) != u);
        QVERIFY(
            BankUjjlenyomat(
                1,
                Sor(QStringLiteral("2026-11-04"), -100, QStringLiteral("Bolt"), QStringLiteral("X")).bank) !=
            u);
        QVERIFY(
            BankUjjlenyomat(
                1,
                Sor(QStringLiteral("2026-11-03"), -101, QStringLiteral("Bolt"), QStringLiteral("X")).bank) !=
            u);
        QVERIFY(
            BankUjjlenyomat(
                1,
                Sor(QStringLiteral("2026-11-03"), -100, QStringLiteral("Bolt"), QStringLiteral("Y")).bank) !=
            u);
        const ImportElonezet e = Elonezet({a, a});
        QCOMPARE(e.sorok[0].Azonosito(), QStringLiteral("F:%1#1").arg(u));
        QCOMPARE(e.sorok[1].Azonosito(), QStringLiteral("F:%1#2").arg(u));
        // The same rows imported into another box are new there.
        ImportIr(m_db, e);
        QCOMPARE(Allapotok(Elonezet({a}, 2)), QStringLiteral("új+"));
    }

    // Proposals: a rule first, then the most frequent choice of earlier rows of the partner or text,
    // then the box's default type of the direction.
    void javaslatok_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("vart"); // "tipus/ugyfel/forras"
        QTest::newRow("szabály a szövegre") << "TESCO 123 BUDAPEST"
                                            << "" << -100.0 << "Élelmiszer/Tesco/szabály";
        QTest::newRow("tanult partnerből")
            << "valami"
            << "Munkahely Zrt" << 1000.0 << "Fizetés/Munkahely Zrt/korábbi tételek";
        QTest::newRow("tanult szövegből") << "Villanyszámla"
                                          << "" << -50.0 << "Rezsi//korábbi tételek";
        QTest::newRow("tanult, de más irány") << "Villanyszámla"
                                              << "" << 50.0 << "Egyéb bevétel//alapértelmezett";
        QTest::newRow("alapértelmezett kiadás") << "ismeretlen"
                                                << "" << -1.0 << "Rezsi//alapértelmezett";
        QTest::newRow("partner név szerint") << "ismeretlen"
                                             << "bolt kft" << -1.0 << "Rezsi/Bolt Kft/alapértelmezett";
    }
    void javaslatok() {
        QFETCH(QString, szoveg);
        QFETCH(QString, partner);
        QFETCH(double, osszeg);
        QFETCH(QString, vart);
        // Earlier rows: the salary from the employer twice as salary, once as other income; the
        // electricity bill as utilities.
        for (const auto &[tip, nev, ugyfel, o, sz] :
             {std::tuple{2, "Fizetés", 2, 1000.0, "okt"}, std::tuple{2, "Fizetés", 2, 1000.0, "szept"},
              std::tuple{4, "Egyéb bevétel", 2, 10.0, "jutalom"},
              std::tuple{3, "Rezsi", 0, -40.0, "Villanyszámla"},
              std::tuple{3, "Rezsi", 0, -45.0, "Villanyszámla"},
              std::tuple{1, "Élelmiszer", 0, -45.0, "Villanyszámla"}}) {
            FokonyviTetel t;
            t.datum = QDate(2026, 10, 1);
            t.kassza = 1;
            t.kasszatip = tip;
            t.kasszatipNev = QString::fromUtf8(nev);
            if (ugyfel > 0) {
                t.ugyfel = ugyfel;
                t.ugyfelNev = QStringLiteral("Munkahely Zrt");
            }
            t.osszeg = o;
            t.szoveg = QString::fromUtf8(sz);
            TetelMent(m_db, t);
        }
        ImportSzabalyMent(m_db, {0, QStringLiteral("tesco"), 1, 3});
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, ImportSzabalyMent(m_db, {0, QStringLiteral("  "), 1, 0}));
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, ImportSzabalyMent(m_db, {0, QStringLiteral("x"), 0, 0}));
        ImportAlapTipusMent(m_db, 1, {3, 4});
        const ImportElonezet e = Elonezet({Sor(QStringLiteral("2026-11-03"), osszeg, szoveg, partner)});
        const ImportSor &s = e.sorok.first();
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(s.kasszatipNev, s.ugyfelNev, s.javaslat), vart);
    }

    // A box without default types: a row with no proposal gets the type the box used most in its
    // direction; transfers and the other boxes' rows do not count, a tie goes to the smaller key.
    void alapTipusLeggyakoribb_data() {
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("vart");
        QTest::newRow("kiadás") << -1.0 << "Élelmiszer//alapértelmezett";
        QTest::newRow("bevétel") << 1.0 << "Egyéb bevétel//alapértelmezett";
    }
    void alapTipusLeggyakoribb() {
        QFETCH(double, osszeg);
        QFETCH(QString, vart);
        const auto tetel = [this](int kassza, int tip, double o) {
            FokonyviTetel t;
            t.datum = QDate(2026, 10, 1);
            t.kassza = kassza;
            t.kasszatip = tip;
            t.osszeg = o;
            t.szoveg = QStringLiteral("régi");
            return TetelMent(m_db, t);
        };
        // Box 1: food twice, utilities once, other income once.
        tetel(1, 1, -10);
        tetel(1, 1, -10);
        tetel(1, 3, -10);
        tetel(1, 4, 10);
        // Transfers in box 1 as utilities and salary (more than the others, but transfers).
        for (int i = 0; i < 2; ++i) {
            AtvezetesOsszekot(m_db, tetel(1, 3, -20), tetel(2, 2, 20));
            AtvezetesOsszekot(m_db, tetel(2, 1, -30), tetel(1, 2, 30));
        }
        // Utilities most of all, but in box 2.
        for (int i = 0; i < 5; ++i)
            tetel(2, 3, -5);
        // A tie between food and utilities goes to food, the smaller key.
        tetel(1, 3, -10);
        const ImportElonezet e =
            Elonezet({Sor(QStringLiteral("2026-11-03"), osszeg, QStringLiteral("ismeretlen"), QString())});
        const ImportSor &s = e.sorok.first();
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(s.kasszatipNev, s.ugyfelNev, s.javaslat), vart);
    }

    // What the user corrected in an import is what the next import of the partner proposes.
    void javitasTanul() {
        ImportElonezet e =
            Elonezet({Sor(QStringLiteral("2026-11-03"), -100, QStringLiteral("Kártyás vásárlás"),
                          QStringLiteral("TESCO ÁRUHÁZ 42"))});
        e.sorok[0].kasszatip = 1;
        e.sorok[0].ugyfel = 3;
        ImportIr(m_db, e);
        const ImportElonezet e2 =
            Elonezet({Sor(QStringLiteral("2026-11-20"), -300, QStringLiteral("Kártyás vásárlás"),
                          QStringLiteral("tesco áruház 42"))});
        QCOMPARE(e2.sorok[0].kasszatipNev, QStringLiteral("Élelmiszer"));
        QCOMPARE(e2.sorok[0].ugyfelNev, QStringLiteral("Tesco"));
        QCOMPARE(Konyv(1).section(QLatin1Char('|'), 0, 0).trimmed(),
                 QStringLiteral("2026-11-03 -100 Kártyás vásárlás/Élelmiszer/Tesco =-100"));
    }

    // The other side of a transfer in another own box: same amount, opposite sign, within 3 days.
    void atvezetes_data() {
        QTest::addColumn<int>("kassza");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("allapot");
        QTest::newRow("két nap múlva") << 2 << "2026-11-07" << 20000.0 << "átvezetés párja";
        QTest::newRow("három nappal előtte") << 2 << "2026-11-02" << 20000.0 << "átvezetés párja";
        QTest::newRow("négy nap") << 2 << "2026-11-09" << 20000.0 << "új+";
        QTest::newRow("más összeg") << 2 << "2026-11-05" << 20001.0 << "új+";
        QTest::newRow("azonos előjel") << 2 << "2026-11-05" << -20000.0 << "új+";
        QTest::newRow("más pénznemű kassza") << 3 << "2026-11-05" << 20000.0 << "új+";
    }
    void atvezetes() {
        QFETCH(int, kassza);
        QFETCH(QString, datum);
        QFETCH(double, osszeg);
        QFETCH(QString, allapot);
        FokonyviTetel t;
        t.datum = QDate::fromString(datum, Qt::ISODate);
        t.kassza = kassza;
        t.kasszatip = 4;
        t.osszeg = osszeg;
        t.szoveg = QStringLiteral("Készpénzfelvétel");
        const int kulcs = TetelMent(m_db, t);
        ImportElonezet e = Elonezet({Sor(QStringLiteral("2026-11-05"), -20000, QStringLiteral("ATM"))});
        QCOMPARE(Allapotok(e), allapot);
        if (e.sorok[0].allapot != ImportAllapot::AtvezetesPar)
            return;
        QCOMPARE(e.sorok[0].parKulcs, kulcs);
        e.sorok[0].kijelolt = true;
        const ImportEredmeny r = ImportIr(m_db, e);
        QCOMPARE(r.uj, 0);
        QCOMPARE(r.atvezetesPar, 1);
        const std::optional<int> par = AtvezetesPar(m_db, kulcs);
        QVERIFY(par);
        QCOMPARE(
            TesztErtek(m_db, QStringLiteral("SELECT kassza FROM tallerkert WHERE tallerkert = %1").arg(*par))
                .toInt(),
            1);
        // Paired once: the same amount again is a new row, and the undo leaves the cash row ordinary.
        QCOMPARE(Allapotok(Elonezet({Sor(QStringLiteral("2026-11-06"), -20000, QStringLiteral("ATM2"))})),
                 QStringLiteral("új+"));
        QCOMPARE(ImportVisszavon(m_db, r.bankimport), QString());
        QVERIFY(!AtvezetesPar(m_db, kulcs));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 1);
    }

    // A faulty row and a row of another currency are shown and never imported, the rest is.
    void hibasSorok() {
        const QString ut = Fajl(QStringLiteral("h.csv"), QByteArray("Dátum;Összeg;Közlemény;Pénznem\n"
                                                                    "2026.11.01.;-100;jó;HUF\n"
                                                                    "2026.11.02.;x;rossz;HUF\n"
                                                                    "2026.11.03.;-5;euró;EUR\n"));
        ImportElonezet e = ImportElokeszit(m_db, 1, ut);
        QCOMPARE(Allapotok(e), QStringLiteral("új+,hibás,hibás"));
        QVERIFY(e.sorok[2].ok.contains(QLatin1String("EUR")));
        e.sorok[1].kijelolt = true; // ticked by hand: still not imported
        const ImportEredmeny r = ImportIr(m_db, e);
        QCOMPARE(r.uj, 1);
        QCOMPARE(r.hibas, 2);
        QCOMPARE(Konyv(1), QStringLiteral("2026-11-01 -100 jó/Élelmiszer/ =-100"));
    }

    // The encoding is the whole file's: a Windows-1250 letter after 64 KB of plain ASCII still makes
    // the file Windows-1250; the device is left where it stood.
    void fajlKodolas_data() {
        QTest::addColumn<QByteArray>("tartalom");
        QTest::addColumn<QString>("kodolas");
        const QByteArray ascii = QByteArray(70000, 'a') + '\n';
        QTest::newRow("csak ASCII") << ascii << "UTF-8";
        QTest::newRow("UTF-8 a 64 KB után")
            << ascii + QStringLiteral("Élelmiszer őszi tűzifa\n").toUtf8() << "UTF-8";
        QTest::newRow("1250 a 64 KB után")
            << ascii + Cp1250(QStringLiteral("Élelmiszer\n")) << "windows-1250";
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF") + ascii + QByteArray("\xC9") << "UTF-8";
        QTest::newRow("csonka betű a végén") << ascii + QByteArray("\xC3") << "windows-1250";
        QTest::newRow("túl hosszú alak") << ascii + QByteArray("\xE0\x80\xAF") << "windows-1250";
        QTest::newRow("helyettesítő pár") << ascii + QByteArray("\xED\xA0\x80") << "windows-1250";
        QTest::newRow("négy bájtos betű") << ascii + QByteArray("\xF0\x9F\x98\x80") << "UTF-8";
    }
    void fajlKodolas() {
        QFETCH(QByteArray, tartalom);
        QFETCH(QString, kodolas);
        QFile f(Fajl(QStringLiteral("k.csv"), tartalom));
        QVERIFY(f.open(QIODevice::ReadOnly));
        f.seek(3);
        QCOMPARE(FajlKodolas(f),
                 tartalom.startsWith("\xEF\xBB\xBF") ? QStringLiteral("windows-1250") : kodolas);
        QCOMPARE(f.pos(), 3);
        f.seek(0);
        QCOMPARE(FajlKodolas(f), kodolas);
        QCOMPARE(f.pos(), 0);
    }

    // A statement whose first 64 KB are plain ASCII and whose later rows are Windows-1250 is read with
    // its letters, by the preview and by the command line's way alike.
    void keson1250() {
        QByteArray t("Date;Amount;Description;Payee\n");
        for (int i = 0; t.size() < 70000; ++i)
            t += QStringLiteral("2026-11-03;-%1;bolt %1;Tesco\n").arg(i + 1).toLatin1();
        t += Cp1250(QStringLiteral("2026-11-30;-2500;Élelmiszer;Őszi Tűzifa Kft\n"));
        const QString ut = Fajl(QStringLiteral("kesoi.csv"), t);
        const ImportElonezet e = ImportElokeszit(m_db, 1, ut);
        QVERIFY2(e.hiba.isEmpty(), qPrintable(e.hiba));
        QCOMPARE(e.sorok.last().bank.szoveg, QStringLiteral("Élelmiszer"));
        QCOMPARE(e.sorok.last().bank.partner, QStringLiteral("Őszi Tűzifa Kft"));
        const ImportEredmeny r = ImportFolyam(m_db, 1, ut);
        QCOMPARE(r.uj, int(e.sorok.size()));
        QCOMPARE(
            TesztErtek(m_db, QStringLiteral("SELECT szoveg FROM tallerkert WHERE osszeg = -2500")).toString(),
            QStringLiteral("Élelmiszer"));
    }

    // The command line's way (read, classified and written a portion at a time) writes exactly what the
    // preview ticks, with the same identities, types and partners: identical rows three portions apart,
    // faulty rows, a rule, and a partner first seen in the file, whose later rows must not learn from
    // its earlier rows of the same import.
    void folyam() {
        ImportSzabalyMent(m_db, {0, QStringLiteral("villany"), 3, 0});
        QByteArray t("Dátum;Összeg;Közlemény;Partner\n");
        for (int i = 0; i < 4500; ++i) {
            const int k = i % 1500;
            const QString osszeg = i % 700 == 699 ? QStringLiteral("x") : QString::number(-(k + 1));
            const QString szoveg = i < 1000 && k % 5 == 0 ? QStringLiteral("villany %1").arg(k)
                                                          : QStringLiteral("tétel %1").arg(k);
            const QString partner = k % 5 == 0   ? QStringLiteral("Áramszolgáltató")
                                    : k % 3 == 0 ? QStringLiteral("Tesco")
                                                 : QString();
            t += QStringLiteral("%1;%2;%3;%4\n")
                     .arg(QDate(2026, 9, 1).addDays(k % 60).toString(Qt::ISODate), osszeg, szoveg, partner)
                     .toUtf8();
        }
        const QString ut = Fajl(QStringLiteral("folyam.csv"), t);
        const ImportElonezet e = ImportElokeszit(m_db, 1, ut);
        QVERIFY2(e.hiba.isEmpty(), qPrintable(e.hiba));
        QMap<QString, QString> vart;
        for (const ImportSor &s : e.sorok)
            if (s.kijelolt)
                vart.insert(s.Azonosito(),
                            QStringLiteral("%1/%2/%3").arg(s.kasszatip).arg(s.ugyfelNev).arg(s.bank.osszeg));
        QCOMPARE(vart.size(), 4500 - 6);
        const auto irt = [this] {
            QMap<QString, QString> m;
            QSqlQuery q =
                SqlFuttat(m_db, QStringLiteral("SELECT i.azonosito, t.kasszatip, coalesce(t.ugyfel_nev, ''), "
                                               "t.osszeg FROM importtetel i JOIN tallerkert t ON "
                                               "t.tallerkert = i.tallerkert"));
            while (q.next())
                m.insert(q.value(0).toString(), QStringLiteral("%1/%2/%3")
                                                    .arg(q.value(1).toInt())
                                                    .arg(q.value(2).toString())
                                                    .arg(q.value(3).toDouble()));
            return m;
        };
        const ImportEredmeny r = ImportFolyam(m_db, 1, ut);
        QCOMPARE(r.uj, int(vart.size()));
        QCOMPARE(r.hibas, e.Szam(ImportAllapot::Hibas));
        QCOMPARE(r.marVolt, 0);
        QCOMPARE(irt(), vart);
        QSqlQuery naplo = SqlFuttat(
            m_db,
            QStringLiteral(
                "SELECT uj || '/' || mar_volt || '/' || hibas FROM bankimport WHERE bankimport = ?"),
            {r.bankimport});
        QVERIFY(naplo.next());
        QCOMPARE(naplo.value(0).toString(), QStringLiteral("%1/0/6").arg(r.uj));
        LancHelyes(1);
        const ImportEredmeny masodszor = ImportFolyam(m_db, 1, ut);
        QCOMPARE(masodszor.uj, 0);
        QCOMPARE(masodszor.marVolt, r.uj);
        QCOMPARE(masodszor.bankimport, 0);
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), r.uj);
        // A file that cannot be read writes nothing.
        QVERIFY_THROWS_EXCEPTION(AdatbazisHiba, ImportFolyam(m_db, 1, ut + QStringLiteral(".nincs")));
    }

    // An import is taken back as a whole; one edited row refuses it, with the reason, changing nothing.
    void visszavonas() {
        FokonyviTetel t;
        t.datum = QDate(2026, 10, 1);
        t.kassza = 1;
        t.kasszatip = 2;
        t.osszeg = 1000;
        t.szoveg = QStringLiteral("nyitó");
        TetelMent(m_db, t);
        const QString elotte = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        const QString ut = Fajl(QStringLiteral("v.csv"), SzamlaCp1250());
        const ImportElonezet e = ImportElokeszit(m_db, 1, ut);
        const ImportEredmeny r = ImportIr(m_db, e, QStringLiteral("teszt"));
        QCOMPARE(r.uj, 3);
        LancHelyes(1);
        const QList<ImportNaplo> naplo = Importok(m_db);
        QCOMPARE(naplo.size(), 1);
        QCOMPARE(naplo[0].fajl, QStringLiteral("v.csv"));
        QCOMPARE(naplo[0].kasszaNev, QStringLiteral("Tállérkert"));
        QCOMPARE(naplo[0].uj, 3);

        // An edited row refuses the undo.
        const int kulcs =
            TesztErtek(m_db,
                       QStringLiteral("SELECT tallerkert FROM tallerkert WHERE szoveg = 'Villanyszámla'"))
                .toInt();
        std::optional<FokonyviTetel> sz = TetelBetolt(m_db, kulcs);
        sz->szoveg = QStringLiteral("Villany, javítva");
        TetelMent(m_db, *sz);
        const QString kozben = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        const QString ok = ImportVisszavon(m_db, r.bankimport);
        QVERIFY(ok.contains(QStringLiteral("1 tételét azóta módosították")));
        QVERIFY(ok.contains(QStringLiteral("Villany, javítva")));
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), kozben);
        QCOMPARE(Importok(m_db).size(), 1);

        // Changed back, the undo goes through; a row deleted since does not stop it.
        sz->szoveg = QStringLiteral("Villanyszámla");
        TetelMent(m_db, *sz);
        TetelTorol(
            m_db, TesztErtek(m_db, QStringLiteral(
                                       "SELECT tallerkert FROM tallerkert WHERE szoveg = 'Fizetés november'"))
                      .toInt());
        QCOMPARE(ImportVisszavon(m_db, r.bankimport), QString());
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), elotte);
        QVERIFY(Importok(m_db).isEmpty());
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM importtetel")).toInt(), 0);
        QVERIFY(!ImportVisszavon(m_db, r.bankimport).isEmpty());
        // Undone, the same file imports again.
        QCOMPARE(ImportElokeszit(m_db, 1, ut).Szam(ImportAllapot::Uj), 3);
    }

    // An import is one action of the session's history: undone, its rows, identities, record and transfer
    // link are gone and the statement imports again; redone, all of it is back.
    void elozmeny() {
        Beall().jogok = Jogok{true, true, true, true};
        FokonyviTetel t;
        t.datum = QDate(2026, 11, 4);
        t.kassza = 2;
        t.kasszatip = 4;
        t.osszeg = 20000;
        t.szoveg = QStringLiteral("Készpénzfelvétel");
        const int kp = TetelMent(m_db, t);
        ElozmenyTorol(m_db);
        const QString elotte = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        ImportElonezet e = Elonezet({Sor(QStringLiteral("2026-11-05"), -20000, QStringLiteral("ATM")),
                                     Sor(QStringLiteral("2026-11-06"), -700, QStringLiteral("Pék"))});
        QCOMPARE(Allapotok(e), QStringLiteral("átvezetés párja,új+"));
        e.sorok[0].kijelolt = true;
        const ImportEredmeny r = ImportIr(m_db, e);
        QCOMPARE(r.uj, 1);
        QCOMPARE(r.atvezetesPar, 1);
        const QString utana = TablaLenyomat(m_db, QStringLiteral("tallerkert"));
        Elozmeny &h = ElozmenyAdatbazis(m_db);
        QVERIFY(h.KovetkezoVisszavonas());
        QCOMPARE(h.KovetkezoVisszavonas()->nev, QStringLiteral("import"));

        h.Visszavon(m_db);
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), elotte);
        QVERIFY(!AtvezetesPar(m_db, kp));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM importtetel")).toInt(), 0);
        QVERIFY(Importok(m_db).isEmpty());
        LancHelyes(1);
        LancHelyes(2);
        QCOMPARE(Allapotok(Elonezet({Sor(QStringLiteral("2026-11-06"), -700, QStringLiteral("Pék"))})),
                 QStringLiteral("új+"));

        h.Ujra(m_db);
        QCOMPARE(TablaLenyomat(m_db, QStringLiteral("tallerkert")), utana);
        QVERIFY(AtvezetesPar(m_db, kp));
        QCOMPARE(Importok(m_db).size(), 1);
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM importtetel")).toInt(), 2);
    }

    // Imported rows placed before the box's first row: the starting balance stays, every balance right.
    void lanc() {
        Sql(QStringLiteral("UPDATE kassza SET nyito = 500 WHERE kassza = 1"));
        FokonyviTetel t;
        t.datum = QDate(2026, 11, 4);
        t.kassza = 1;
        t.kasszatip = 2;
        t.osszeg = 1000;
        t.szoveg = QStringLiteral("kézi");
        TetelMent(m_db, t);
        ImportIr(m_db, ImportElokeszit(m_db, 1, Fajl(QStringLiteral("l.csv"), SzamlaCp1250())));
        QCOMPARE(Konyv(1),
                 QStringLiteral("2026-11-03 -12345 Élelmiszer vásárlás/Élelmiszer/Bolt Kft =-11845 | "
                                "2026-11-04 1000 kézi// =-10845 | "
                                "2026-11-05 450000 Fizetés november/Fizetés/Munkahely Zrt =439155 | "
                                "2026-11-06 -9870.5 Villanyszámla/Rezsi/Áramszolgáltató =429284.5"));
        LancHelyes(1);
    }

    // More decimals than the box has are refused with the message typing them gets.
    void tizedesek_data() {
        QTest::addColumn<int>("kassza");
        QTest::addColumn<double>("osszeg");
        QTest::addColumn<QString>("ok");
        const QString j(TizedesJel());
        QTest::newRow("forint, egész") << 4 << -9870.0 << "";
        QTest::newRow("forint, fillérrel")
            << 4 << -9870.5 << QStringLiteral("„-9 870%1”: csak egész szám adható meg, tizedesjegy nélkül.").arg(j + QLatin1Char('5'));
        QTest::newRow("euró, két tizedes") << 3 << 115.83 << "";
        QTest::newRow("euró, négy tizedes")
            << 3 << 115.8331 << QStringLiteral("„115%1”: legfeljebb 2 tizedesjegy adható meg.").arg(j + QStringLiteral("8331"));
    }
    void tizedesek() {
        QFETCH(int, kassza);
        QFETCH(double, osszeg);
        QFETCH(QString, ok);
        const ImportElonezet e = Elonezet({Sor(QStringLiteral("2026-11-03"), osszeg, QStringLiteral("x"))}, kassza);
        QCOMPARE(e.sorok.first().ok, ok);
        QCOMPARE(e.sorok.first().allapot, ok.isEmpty() ? ImportAllapot::Uj : ImportAllapot::Hibas);
    }

    // Which statement of a file goes into the box.
    void szamlaValasztas_data() {
        QTest::addColumn<QStringList>("fajlSzamlai");
        QTest::addColumn<QString>("kasszaSzamla");
        QTest::addColumn<QString>("kert");
        QTest::addColumn<QString>("vart"); // the account chosen, "-" for none, or the refusal
        const QStringList ket{"9100", "9200"};
        QTest::newRow("egy számla") << QStringList{"9100"} << "" << "" << "9100";
        QTest::newRow("számla nélküli fájl") << QStringList{""} << "HU42 1177" << "" << "-";
        QTest::newRow("két számla, egyik a kasszáé") << ket << "92-00" << "" << "9200";
        QTest::newRow("két számla, választva") << ket << "" << "9100" << "9100";
        QTest::newRow("két számla, a választás felülírja a kasszáét") << ket << "9200" << "9100" << "9100";
        QTest::newRow("két számla, választás nélkül")
            << ket << "" << "" << "A fájl több számla kivonatát tartalmazza: 9100 (EUR), 9200 (EUR).";
        QTest::newRow("két számla, a kasszáé egyik sem")
            << ket << "9300" << "" << "A fájl több számla kivonatát tartalmazza: 9100 (EUR), 9200 (EUR).";
        QTest::newRow("nincs ilyen számla")
            << ket << "" << "9300" << "A fájlban nincs a(z) 9300 számla kivonata. A fájl számlái: 9100 (EUR), 9200 (EUR).";
        QTest::newRow("egy számla, de nem a kasszáé")
            << QStringList{"9100"} << "9200" << "" << "A fájl a(z) 9100 (EUR) számla kivonata, a kassza számlaszáma pedig 9200.";
    }
    void szamlaValasztas() {
        QFETCH(QStringList, fajlSzamlai);
        QFETCH(QString, kasszaSzamla);
        QFETCH(QString, kert);
        QFETCH(QString, vart);
        Sql(QStringLiteral("UPDATE kassza SET szamlaszam = ? WHERE kassza = 3"), {kasszaSzamla});
        BankFajlAdat adat;
        for (const QString &sz : fajlSzamlai)
            adat.kivonatok << BankKivonat{sz, QStringLiteral("EUR")};
        const ImportSzamlaValasztas v = ImportSzamlaValaszt(m_db, 3, adat, kert);
        QCOMPARE(v.hiba.isEmpty() ? v.szamla.value_or(QStringLiteral("-")) : v.hiba, vart);
        QCOMPARE(v.lehetosegek, fajlSzamlai.first().isEmpty() ? QStringList() : fajlSzamlai);
    }

    // A file of two accounts: the box's statement only, the rows of the two accounts never one
    // another's, an identity of before the account was part of it still known.
    void ketSzamla() {
        const QString f = Fajl(QStringLiteral("ket.ofx"), KetSzamla());
        ImportElonezet e = ImportElokeszit(m_db, 3, f);
        QCOMPARE(e.hiba, QStringLiteral("A fájl több számla kivonatát tartalmazza: 9100 (EUR), 9200 (EUR)."));
        QCOMPARE(e.szamlak, (QStringList{QStringLiteral("9100"), QStringLiteral("9200")}));
        QVERIFY(e.sorok.isEmpty());
        e = ImportElokeszit(m_db, 3, f, std::nullopt, QStringLiteral("9100"));
        QCOMPARE(e.hiba, QString());
        QCOMPARE(Allapotok(e), QStringLiteral("új+"));
        QCOMPARE(e.sorok.first().Azonosito(), QStringLiteral("B:9100/1"));
        QCOMPARE(ImportIr(m_db, e).uj, 1);
        // The box's own account needs no choosing; its FITID 1 is not the other account's.
        Sql(QStringLiteral("UPDATE kassza SET szamlaszam = '92 00' WHERE kassza = 3"));
        e = ImportElokeszit(m_db, 3, f);
        QCOMPARE(e.hiba, QString());
        QCOMPARE(e.szamla, QStringLiteral("9200"));
        QCOMPARE(Allapotok(e), QStringLiteral("új+,hibás"));
        QCOMPARE(e.sorok[1].ok, QStringLiteral("„-1%1”: legfeljebb 2 tizedesjegy adható meg.").arg(TizedesJel() + QStringLiteral("2345")));
        const ImportEredmeny r = ImportIr(m_db, e);
        QCOMPARE(ImportOsszegzes(r),
                 QStringLiteral("1 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 1 hibás, 0 kihagyva"));
        // Rows imported under the bank's ID alone are known by it still.
        Sql(QStringLiteral("DELETE FROM importtetel WHERE azonosito = 'B:9200/1'"));
        Sql(QStringLiteral("INSERT INTO importtetel (kassza, azonosito) VALUES (3, 'B:1')"));
        e = ImportElokeszit(m_db, 3, f);
        QCOMPARE(Allapotok(e), QStringLiteral("már importálva,hibás"));
        // A bank ID too long for the column is kept as its hash, whole.
        ImportSor hosszu;
        hosszu.bank.bankAzonosito = QString(300, QLatin1Char('X'));
        hosszu.bank.szamla = QStringLiteral("9100");
        QCOMPARE(hosszu.Azonosito().size(), 42);
        ImportSor masik = hosszu;
        masik.bank.bankAzonosito += QLatin1Char('Y');
        QVERIFY(hosszu.Azonosito().startsWith(QLatin1String("H:")));
        QVERIFY(hosszu.Azonosito() != masik.Azonosito());
    }

    // The summary counts the entries left out; the command line names the accounts to choose from.
    void parancssorSzamlak() {
        const QString ofx = Fajl(QStringLiteral("ket.ofx"), KetSzamla());
        const QString camt = Fajl(QStringLiteral("fuggo.xml"), CamtFuggo());
        cleanup();
        QString ki, hiba;
        QTextStream kis(&ki), hibas(&hiba);
        QCOMPARE(ParancssoriImport({"--import", ofx, "--adat", m_mappa, "--kassza", "Euró"}, kis, hibas), 1);
        QCOMPARE(hiba, QStringLiteral("A fájl több számla kivonatát tartalmazza: 9100 (EUR), 9200 (EUR). "
                                      "Válassza ki a --szamla kapcsolóval.\n"));
        QCOMPARE(ki, QString());
        QCOMPARE(ParancssoriImport({"--import", ofx, "--adat", m_mappa, "--kassza", "Euró", "--szamla", "9100"},
                                   kis, hibas),
                 0);
        QCOMPARE(ki, QStringLiteral("1 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n"));
        ki.clear();
        QCOMPARE(ParancssoriImport({"--import", camt, "--adat", m_mappa, "--kassza", "Készpénz"}, kis, hibas), 0);
        QCOMPARE(ki, QStringLiteral("1 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 1 kihagyva\n"));
    }

    void parancssor_data() {
        QTest::addColumn<QStringList>("argumentumok"); // {F}: the statement, {D}: the data folder
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("kimenet");
        QTest::newRow("import") << QStringList{"--import", "{F}", "--adat", "{D}", "--kassza", "tállérkert"}
                                << 0 << "3 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n";
        QTest::newRow("profillal") << QStringList{"--import", "{F}",        "--adat",   "{D}",
                                                  "--kassza", "Tállérkert", "--profil", "Bank"}
                                   << 0 << "3 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n";
        QTest::newRow("nincs ilyen kassza")
            << QStringList{"--import", "{F}", "--adat", "{D}", "--kassza", "Nincs"} << 1 << "";
        QTest::newRow("nincs ilyen profil")
            << QStringList{"--import", "{F}", "--adat", "{D}", "--kassza", "Készpénz", "--profil", "Más"} << 1
            << "";
        QTest::newRow("nincs ilyen fájl")
            << QStringList{"--import", "{D}/nincs.csv", "--adat", "{D}", "--kassza", "Készpénz"} << 1 << "";
        QTest::newRow("nincs ilyen mappa")
            << QStringList{"--import", "{F}", "--adat", "{D}/nincs", "--kassza", "Készpénz"} << 1 << "";
        QTest::newRow("hiányzó kassza") << QStringList{"--import", "{F}", "--adat", "{D}"} << 2 << "";
        QTest::newRow("hiányzó érték") << QStringList{"--import", "{F}", "--adat"} << 2 << "";
        QTest::newRow("ismeretlen kapcsoló") << QStringList{"--import", "{F}", "--x", "1"} << 2 << "";
    }
    void parancssor() {
        QFETCH(QStringList, argumentumok);
        QFETCH(int, kod);
        QFETCH(QString, kimenet);
        const QString f = Fajl(QStringLiteral("cli.csv"), SzamlaCp1250());
        CsvBeallitas b = CsvFelismer(SzamlaCp1250()).beallitas;
        ImportProfilMent(m_db, QStringLiteral("Bank"), b);
        cleanup(); // the command line opens the folder itself
        for (QString &a : argumentumok)
            a.replace(QStringLiteral("{F}"), f).replace(QStringLiteral("{D}"), m_mappa);
        QString ki, hiba;
        QTextStream kis(&ki), hibas(&hiba);
        QCOMPARE(ParancssoriImport(argumentumok, kis, hibas), kod);
        QCOMPARE(ki, kimenet);
        QCOMPARE(hiba.isEmpty(), kod == 0);
        if (kod != 0)
            return;
        // Again: nothing new.
        ki.clear();
        QCOMPARE(ParancssoriImport(argumentumok, kis, hibas), 0);
        QCOMPARE(ki, QStringLiteral("0 új, 3 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n"));
        QString h;
        m_db = AdatbazisMegnyit(m_mappa, Kapcsolat, &h);
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 3);
    }

#ifdef TK_TALLERKERT_PROGRAM
    // The real program answers the command line without a display or a window.
    void program() {
        const QString f = Fajl(QStringLiteral("prg.csv"), SzamlaCp1250());
        cleanup();
        const auto futtat = [](const QStringList &a, QString *ki) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TK_TALLERKERT_PROGRAM), a);
            if (!p.waitForFinished(60000))
                return -1;
            *ki = QString::fromUtf8(p.readAllStandardOutput());
            return p.exitCode();
        };
        QString ki;
        QCOMPARE(futtat({"--import", f, "--adat", m_mappa, "--kassza", "Tállérkert"}, &ki), 0);
        QCOMPARE(ki, QStringLiteral("3 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n"));
        QCOMPARE(futtat({"--import", f, "--adat", m_mappa, "--kassza", "Tállérkert"}, &ki), 0);
        QCOMPARE(ki, QStringLiteral("0 új, 3 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva\n"));
        QCOMPARE(futtat({"--import", f, "--adat", m_mappa, "--kassza", "Nincs"}, &ki), 1);
        QCOMPARE(futtat({"--import", f, "--adat"}, &ki), 2);
    }
#endif

    // A folder that asks for a login is not written from the command line.
    void parancssorBelepes() {
        Sql(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
        if (TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM beallit")).toInt() == 0)
            Sql(QStringLiteral("INSERT INTO beallit (vanbelep) VALUES ('I')"));
        const QString f = Fajl(QStringLiteral("cli.csv"), SzamlaCp1250());
        cleanup();
        QString ki, hiba;
        QTextStream kis(&ki), hibas(&hiba);
        QCOMPARE(ParancssoriImport({"--import", f, "--adat", m_mappa, "--kassza", "Tállérkert"}, kis, hibas),
                 1);
        QVERIFY(hiba.contains(QStringLiteral("bejelentkezés")));
    }
};

QTEST_GUILESS_MAIN(TstBankImport)
#include "tst_bankimport.moc"
