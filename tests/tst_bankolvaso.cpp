// The statement readers on files as banks write them: OFX 1.x and 2.x of banks, card issuers and
// brokers (encodings, error answers, several accounts, investment statements, dates and amounts as
// written, cut-off and too deep files), camt.053 of versions 2, 4 and 8 (structured references,
// ultimate parties, pending entries, several statements, balances) and the camt.052/054 refusal, and
// CSV exports (marker columns, account lines, closing lines, line ends, broken quotes). Every field of
// every row is compared.
#include <QtTest>

#include <QStringEncoder>
#include <QTemporaryDir>

#include "core/bankolvaso.h"

namespace {

// Produces the bytes of a text in the named code page, so a test file can hold windows-1250 or
// windows-1252 text the way a bank writes it, and the reader has to decode it from the header or
// by detection.
QByteArray Kodol(const char *kodolas, const QString &s) {
    QStringEncoder e(kodolas);
    return e(s);
}

// ---- OFX in the style of the banks' exports ------------------------------------------------------

QByteArray OfxFej(const QByteArray &charset = "1252", const QByteArray &encoding = "USASCII") {
    // Builds an OFX 1.x SGML header with CRLF lines, ended by an empty line. Rows swap the two
    // parameters to test decoding driven by the header: OfxFej("1250") declares windows-1250
    // bytes, and OfxFej("NONE", "UTF-8") declares UTF-8 through ENCODING instead of CHARSET.
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:" + encoding +
           "\r\nCHARSET:" + charset + "\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";
}

// Builds the sign-on block. Its STATUS can be replaced, so a row can put an ERROR there (code
// 15500, which refuses the whole file) or a WARN (which the expected output shows is read through
// as a normal statement).
QByteArray Bejelentkezes(const QByteArray &status = "<STATUS><CODE>0<SEVERITY>INFO</STATUS>") {
    return "<SIGNONMSGSRSV1><SONRS>" + status +
           "<DTSERVER>20261130120000[+1:CET]<LANGUAGE>HUN</SONRS></SIGNONMSGSRSV1>\r\n";
}

// Builds one STMTTRN in SGML style, where leaf elements are not closed. A null date or amount
// leaves the element out, while "" writes it with no value; rows F1 and F2 show that both end in
// "Hiányzik a dátum.". An empty name or memo is left out, and tobb is inserted just before the
// closing tag.
QByteArray Tetel(const char *tipus, const char *datum, const char *osszeg, const QByteArray &fitid,
                 const QByteArray &nev, const QByteArray &memo, const QByteArray &tobb = {}) {
    QByteArray t = QByteArray("<STMTTRN><TRNTYPE>") + tipus;
    // A null pointer and an empty string are two different cases: only the pointer check removes
    // DTPOSTED, and an empty string still writes the tag.
    if (datum)
        t += QByteArray("<DTPOSTED>") + datum;
    if (osszeg)
        t += QByteArray("<TRNAMT>") + osszeg;
    t += "<FITID>" + fitid;
    if (!nev.isEmpty())
        t += "<NAME>" + nev;
    if (!memo.isEmpty())
        t += "<MEMO>" + memo;
    // The extra elements in tobb, such as a CURRENCY block, sit inside the transaction, so the
    // reader must tie them to this row.
    return t + tobb + "</STMTTRN>\r\n";
}

// Builds one bank statement response with account, currency and transactions. The default
// LEDGERBAL of 1000.00 on 2026-11-30 comes out as the closing balance "záró 1000.00@2026-11-30".
// No opening balance is written, so every OFX row expects "nyitó -".
QByteArray OfxKivonat(const QByteArray &szamla, const QByteArray &penznem, const QByteArray &tetelek,
                       const QByteArray &egyenleg = "<LEDGERBAL><BALAMT>1000.00<DTASOF>20261130</LEDGERBAL>") {
    return "<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>" + penznem +
           "<BANKACCTFROM><BANKID>11773016<ACCTID>" + szamla +
           "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20261101<DTEND>20261130\r\n" + tetelek +
           "</BANKTRANLIST>" + egyenleg + "</STMTRS></STMTTRNRS>\r\n";
}

// Builds a whole OFX 1.x file: header, sign-on, then the statements inside BANKMSGSRSV1. Each part
// can be swapped to test encodings, sign-on errors or a file with no statement at all (Ofx1({})).
QByteArray Ofx1(const QByteArray &kivonatok, const QByteArray &fej = OfxFej(),
                const QByteArray &be = Bejelentkezes()) {
    return fej + "<OFX>\r\n" + be + "<BANKMSGSRSV1>\r\n" + kivonatok + "</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// Builds an OFX 2.x XML credit card statement, with closing tags everywhere. The currency is EUR
// and the card number is the account, which every row repeats. The ledger balance of -250.10 is
// expected as the closing balance.
QByteArray Ofx2(const QByteArray &tetelek) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
           "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
           "<DTSERVER>20261130</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n"
           "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>0</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY>"
           "</STATUS><CCSTMTRS><CURDEF>EUR</CURDEF><CCACCTFROM><ACCTID>4000123412341234</ACCTID></CCACCTFROM>\n"
           "<BANKTRANLIST><DTSTART>20261101</DTSTART><DTEND>20261130</DTEND>\n" +
           tetelek +
           "</BANKTRANLIST><LEDGERBAL><BALAMT>-250.10</BALAMT><DTASOF>20261130</DTASOF></LEDGERBAL>"
           "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n";
}

// Builds an investment statement holding three trades: a buy, a sell and a reinvestment. None of
// them is a cash row, so the expected summary counts them as "kihagyva 3". Cash movements go in
// through kesz; with kesz empty the file is refused as an investment statement. There is no
// LEDGERBAL, so both balances print "-".
QByteArray Befektetes(const QByteArray &kesz) {
    return OfxFej() + "<OFX>\r\n" + Bejelentkezes() +
           "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
           "<INVSTMTRS><DTASOF>20261130<CURDEF>USD<INVACCTFROM><BROKERID>broker.example<ACCTID>X-77"
           "</INVACCTFROM>\r\n<INVTRANLIST><DTSTART>20261101<DTEND>20261130\r\n"
           "<BUYMF><INVBUY><INVTRAN><FITID>T1<DTTRADE>20261103</INVTRAN><SECID><UNIQUEID>123456789"
           "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>10<UNITPRICE>42.123<TOTAL>-421.23<SUBACCTSEC>CASH"
           "<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYMF>\r\n"
           "<SELLMF><INVSELL><INVTRAN><FITID>T2<DTTRADE>20261110</INVTRAN><SECID><UNIQUEID>123456789"
           "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>-100<UNITPRICE>42.123<TOTAL>4212.30<SUBACCTSEC>CASH"
           "<SUBACCTFUND>CASH</INVSELL><SELLTYPE>SELL</SELLMF>\r\n"
           "<REINVEST><INVTRAN><FITID>T3<DTTRADE>20261115</INVTRAN><SECID><UNIQUEID>123456789"
           "<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>-12.5<SUBACCTSEC>CASH<UNITS>0.3"
           "<UNITPRICE>41.66</REINVEST>\r\n" +
           kesz +
           "</INVTRANLIST>\r\n<INVPOSLIST><POSMF><INVPOS><SECID><UNIQUEID>123456789<UNIQUEIDTYPE>CUSIP"
           "</SECID><HELDINACCT>CASH<POSTYPE>LONG<UNITS>90<UNITPRICE>42<MKTVAL>3780<DTPRICEASOF>20261130"
           "</INVPOS></POSMF></INVPOSLIST>\r\n<INVBAL><AVAILCASH>100<MARGINBALANCE>0<SHORTBALANCE>0"
           "</INVBAL></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\r\n</OFX>\r\n";
}

// ---- camt.053 -------------------------------------------------------------------------------------

QByteArray Camt(const char *valtozat, const QString &kivonatok, const char *uzenet = "BkToCstmrStmt") {
    // Wraps statements in an ISO 20022 document. The version goes into the namespace, and uzenet
    // names the message element both where it opens and where it closes (%2 appears twice), so
    // camt.052 and camt.054 files can be built with their own message names.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:%1\">\n<%2><GrpHdr><MsgId>M1</MsgId>"
                          "<CreDtTm>2026-12-01T06:00:00</CreDtTm></GrpHdr>\n%3</%2>\n</Document>\n")
        .arg(QLatin1String(valtozat), QLatin1String(uzenet), kivonatok)
        .toUtf8();
}

// Builds one Stmt with an IBAN, a currency, an OPBD balance of 1500.00 CRDT and a CLBD balance of
// 250.75 DBIT. The expected "záró -250.75" shows that the DBIT indicator turns the closing balance
// negative.
QString CamtKivonat(const QString &iban, const QString &penznem, const QString &bejegyzesek) {
    return QStringLiteral(
               "<Stmt><Id>ST-1</Id><CreDtTm>2026-12-01T06:00:00</CreDtTm><Acct><Id><IBAN>%1</IBAN></Id>"
               "<Ccy>%2</Ccy><Svcr><FinInstnId><BIC>OTPVHUHB</BIC></FinInstnId></Svcr></Acct>\n"
               "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"%2\">1500.00</Amt>"
               "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-11-01</Dt></Dt></Bal>\n"
               "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"%2\">250.75</Amt>"
               "<CdtDbtInd>DBIT</CdtDbtInd><Dt><Dt>2026-11-30</Dt></Dt></Bal>\n%3</Stmt>\n")
        .arg(iban, penznem, bejegyzesek);
}

// Builds one Ntry. The status, date and details are inserted as raw XML, so rows can use the v2
// form <Sts>BOOK</Sts> and the v8 form <Sts><Cd>BOOK</Cd></Sts>, and either <Dt> or <DtTm> inside
// BookgDt. The multi-argument arg fills %1 to %7 by number, not by where they stand in the
// template.
QString Bejegyzes(const QString &osszeg, const QString &irany, const QString &allapot, const QString &datum,
                  const QString &ref, const QString &reszletek, const QString &penznem = QStringLiteral("HUF")) {
    return QStringLiteral("<Ntry><NtryRef>%5</NtryRef><Amt Ccy=\"%7\">%1</Amt><CdtDbtInd>%2</CdtDbtInd>"
                          "%3<BookgDt>%4</BookgDt><ValDt><Dt>2026-11-02</Dt></ValDt><BkTxCd/>"
                          "%6</Ntry>\n")
        .arg(osszeg, irany, allapot, datum, ref, reszletek, penznem);
}

// ---- CSV --------------------------------------------------------------------------------------------

// A Hungarian bank's export: account lines before the header, an unsigned amount with a T/J marker,
// "Devizanem", and the closing lines.
QByteArray CsvJelleg() {
    return Kodol("windows-1250",
                 QStringLiteral("Számlatulajdonos:;Kovács Éva;;;;\r\n"
                                "Számlaszám:;11773016-11111018-00000000;;;;\r\n"
                                "Időszak:;2026.11.01.-2026.11.30.;;;;\r\n"
                                "Nyitó egyenleg:;;;;100 000,00;\r\n"
                                "\r\n"
                                "Könyvelés dátuma;Partner neve;Közlemény;Jelleg;Összeg;Devizanem\r\n"
                                "2026.11.03.;Bolt Kft;Élelmiszer;T;12 345,00;HUF\r\n"
                                "2026.11.05.;Munkahely Zrt;Fizetés;J;450 000,00;HUF\r\n"
                                "2026.11.06.;Posta;Csekk;X;1 000,00;HUF\r\n"
                                "Összesen:;;;;437 655,00;\r\n"
                                "Záró egyenleg:;;;;537 655,00;\r\n"));
}

// Flattens a row into pipe-separated fields so that a whole file can be compared as one string.
// The amount is printed with four decimals, so 115.8331 is compared exactly. The raw text in
// brackets is appended only to rows that carry an error. The row number goes in through its own
// arg first, because the multi-argument overload takes only strings.
QString SorSzoveg(const BankSor &s) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(s.sor)
        .arg(s.datum.toString(Qt::ISODate), QString::number(s.osszeg, 'f', 4), s.partner, s.szoveg, s.penznem,
             s.bankAzonosito, s.szamla, s.hiba.isEmpty() ? QString() : s.hiba + QStringLiteral(" [") + s.nyers + QLatin1Char(']'));
}

// Summarises a statement as account, currency, opening and closing balance, rows and skipped
// entries. A balance prints as amount@date, or "-" if it is absent; an invalid date prints as an
// empty string, which gives the CSV case "nyitó 100000.00@".
QString KivonatSzoveg(const BankKivonat &k) {
    const auto e = [](const std::optional<double> &o, const QDate &d) {
        return o ? QStringLiteral("%1@%2").arg(QString::number(*o, 'f', 2), d.toString(Qt::ISODate))
                 : QStringLiteral("-");
    };
    // The four strings fill %1 to %4. The two integer args that follow then each take the lowest
    // placeholder still left: first %5, then %6.
    return QStringLiteral("%1 %2 nyitó %3 záró %4 sor %5 kihagyva %6")
        .arg(k.szamla, k.penznem, e(k.nyitoEgyenleg, k.nyitoDatum), e(k.zaroEgyenleg, k.zaroDatum))
        .arg(k.sorok)
        .arg(k.kihagyva);
}

} // namespace

// Feeds the statement readers complete files written to a temporary folder. Most tests are
// data-driven: Tablazat declares the columns and Ellenoriz reads the file and compares it.
class TstBankOlvaso : public QObject {
    Q_OBJECT

    QTemporaryDir m_mappa;
    // Gives each Olvas call its own file name (f1, f2, …), so no file written within the test
    // object is ever overwritten.
    int m_szam = 0;

    // Reads the file as the import does: rows, statements and the whole file's error.
    struct Eredmeny {
        QString sorok, kivonatok, hiba;
    };
    // Writes the bytes to a new file and reads it with BankFajlOlvas, as the import does. Rows are
    // collected through the callback in the order they arrive, and statements through adat.
    // szamla, when set, is passed on to restrict the reading to one account.
    Eredmeny Olvas(const QByteArray &tartalom, const std::optional<QString> &szamla = std::nullopt) {
        const QString ut = m_mappa.filePath(QStringLiteral("f%1").arg(++m_szam));
        QFile f(ut);
        // A failed or short write would make the test read some other content, so the run stops
        // with qFatal instead of going on.
        if (!f.open(QIODevice::WriteOnly) || f.write(tartalom) != tartalom.size())
            qFatal("cannot write");
        f.close();
        QStringList sorok, kivonatok;
        BankFajlAdat adat;
        Eredmeny e;
        // The returned string is the error for the whole file; an empty string means the file was
        // accepted.
        e.hiba = BankFajlOlvas(ut, std::nullopt, [&sorok](const BankSor &s) { sorok << SorSzoveg(s); }, &adat,
                               szamla);
        for (const BankKivonat &k : adat.kivonatok)
            kivonatok << KivonatSzoveg(k);
        e.sorok = sorok.join(QLatin1Char('\n'));
        e.kivonatok = kivonatok.join(QLatin1Char('\n'));
        return e;
    }

    // Declares the four columns shared by every data-driven reader test: file bytes, expected
    // rows, expected statements and expected file error.
    void Tablazat() {
        QTest::addColumn<QByteArray>("tartalom");
        QTest::addColumn<QString>("sorok");
        QTest::addColumn<QString>("kivonatok");
        QTest::addColumn<QString>("hiba");
    }
    // Compares the file error first. Rows and statements are compared only when no error is
    // expected.
    void Ellenoriz() {
        QFETCH(QByteArray, tartalom);
        QFETCH(QString, sorok);
        QFETCH(QString, kivonatok);
        QFETCH(QString, hiba);
        const Eredmeny e = Olvas(tartalom);
        QCOMPARE(e.hiba, hiba);
        if (!hiba.isEmpty())
            return; // a refused file's rows are not used
        QCOMPARE(e.sorok, sorok);
        QCOMPARE(e.kivonatok, kivonatok);
    }

private slots:
    // Shows that OfxDatum keeps the calendar day as written. Half past midnight at +1 CET stays on
    // the 5th, though in UTC it would be the 4th, and 23:30 at -5 EST also stays on the 5th,
    // though in UTC it would be the 6th. The time is still checked: hour 25 gives a null date, as
    // do month 20, 31 February, year zero, separators, a short string and an empty one.
    void ofxDatumok_data() {
        QTest::addColumn<QString>("szoveg");
        QTest::addColumn<QDate>("vart");
        QTest::newRow("nap") << "20261103" << QDate(2026, 11, 3);
        QTest::newRow("éjfél után fél órával, budapesti idő") << "20261105003000.000[+1:CET]" << QDate(2026, 11, 5);
        QTest::newRow("késő este, New York-i idő") << "20261105233000[-5:EST]" << QDate(2026, 11, 5);
        QTest::newRow("csak zóna") << "20261105[-5]" << QDate(2026, 11, 5);
        QTest::newRow("február 31.") << "20120231" << QDate();
        QTest::newRow("20. hónap") << "20122001" << QDate();
        QTest::newRow("csupa kilences") << "99999999" << QDate();
        QTest::newRow("25 óra") << "20261105250000" << QDate();
        QTest::newRow("rövid") << "2026110" << QDate();
        QTest::newRow("elválasztóval") << "2026-11-05" << QDate();
        QTest::newRow("nulla év") << "00000101" << QDate();
        QTest::newRow("üres") << "" << QDate();
    }
    void ofxDatumok() {
        QFETCH(QString, szoveg);
        QFETCH(QDate, vart);
        QCOMPARE(OfxDatum(szoveg), vart);
    }

    // Dates and amounts as written: a row whose date or amount is not there or cannot be is faulty.
    void ofxErtekek_data() {
        Tablazat();
        // Faulty rows are still delivered and counted ("sor 10"), each carrying FITID and NAME as
        // its raw text. A missing and an empty DTPOSTED give the same message. A dollar sign or
        // letters make the amount unreadable, "+450000" is accepted, and "-0,5" is read as -0.5 in
        // OFX, while camt refuses a comma.
        QTest::newRow("OFX 1.x, rossz dátumok és összegek")
            << Ofx1(OfxKivonat(
                   "9100", "HUF",
                   Tetel("DEBIT", nullptr, "-100.00", "F1", "Nincs dátum", "") +
                       Tetel("DEBIT", "", "-100.00", "F2", "Üres dátum", "") +
                       Tetel("DEBIT", "20120231", "-100.00", "F3", "Február", "") +
                       Tetel("DEBIT", "20122001", "-100.00", "F4", "Húszadik hó", "") +
                       Tetel("DEBIT", "99999999", "-100.00", "F5", "Kilencesek", "") +
                       Tetel("DEBIT", "20261103", "$120", "F6", "Dollárjel", "") +
                       Tetel("DEBIT", "20261103", "abc", "F7", "Betű", "") +
                       Tetel("DEBIT", "20261103", nullptr, "F8", "Nincs összeg", "") +
                       Tetel("CREDIT", "20261105003000.000[+1:CET]", "+450000", "F9", "Munkahely Zrt",
                             "Fizetés") +
                       Tetel("DEBIT", "20261105233000[-5:EST]", "-0,5", "F10", "Posta", "Bélyeg")))
            << "1||0.0000|Nincs dátum||HUF|F1|9100|Hiányzik a dátum. [F1 Nincs dátum]\n"
               "2||0.0000|Üres dátum||HUF|F2|9100|Hiányzik a dátum. [F2 Üres dátum]\n"
               "3||0.0000|Február||HUF|F3|9100|Érvénytelen dátum: 20120231 [F3 Február]\n"
               "4||0.0000|Húszadik hó||HUF|F4|9100|Érvénytelen dátum: 20122001 [F4 Húszadik hó]\n"
               "5||0.0000|Kilencesek||HUF|F5|9100|Érvénytelen dátum: 99999999 [F5 Kilencesek]\n"
               "6|2026-11-03|0.0000|Dollárjel||HUF|F6|9100|Az összeg nem olvasható: $120 [F6 Dollárjel]\n"
               "7|2026-11-03|0.0000|Betű||HUF|F7|9100|Az összeg nem olvasható: abc [F7 Betű]\n"
               "8|2026-11-03|0.0000|Nincs összeg||HUF|F8|9100|Hiányzik az összeg. [F8 Nincs összeg]\n"
               "9|2026-11-05|450000.0000|Munkahely Zrt|Fizetés|HUF|F9|9100|\n"
               "10|2026-11-05|-0.5000|Posta|Bélyeg|HUF|F10|9100|"
            << "9100 HUF nyitó - záró 1000.00@2026-11-30 sor 10 kihagyva 0"
            << "";
        // An empty element with an unknown dotted name sits between TRNTYPE and DTPOSTED, and the
        // fields after it are still read normally.
        QTest::newRow("ismeretlen, üres elem")
            << Ofx1(OfxKivonat("9100", "HUF",
                                "<STMTTRN><TRNTYPE>DEBIT<BANKX.REF><DTPOSTED>20261103<TRNAMT>-7<FITID>U"
                                "<NAME>Ismeretlen</STMTTRN>\r\n"))
            << "1|2026-11-03|-7.0000|Ismeretlen||HUF|U|9100|"
            << "9100 HUF nyitó - záró 1000.00@2026-11-30 sor 1 kihagyva 0" << "";
    }
    void ofxErtekek() { Ellenoriz(); }

    // Texts in the file's encoding: the header's CHARSET, UTF-8 bytes as such, CDATA and entities whole.
    void ofxKodolas_data() {
        Tablazat();
        // The same text with ő and ű is used in several rows, so each encoding path must reproduce
        // it exactly.
        const QString szoveg = QStringLiteral("Őrző Űrhajó Kft");
        // The header declares 1250, and the windows-1250 bytes of both name and memo must decode
        // to the original letters.
        QTest::newRow("CHARSET 1250")
            << Ofx1(OfxKivonat("1", "HUF", Tetel("DEBIT", "20261103", "-1", "A", Kodol("windows-1250", szoveg), Kodol("windows-1250", QStringLiteral("ő ű é")))),
                    OfxFej("1250"))
            << "1|2026-11-03|-1.0000|Őrző Űrhajó Kft|ő ű é|HUF|A|1|"
            << "1 HUF nyitó - záró 1000.00@2026-11-30 sor 1 kihagyva 0" << "";
        // A windows-1252 file with the default header: the ü and é come through, and the SGML
        // entity &amp; in the memo becomes "&".
        QTest::newRow("CHARSET 1252")
            << Ofx1(OfxKivonat("1", "EUR", Tetel("DEBIT", "20261103", "-1", "A", Kodol("windows-1252", QStringLiteral("Café Müller")), Kodol("windows-1252", QStringLiteral("Ä&amp;Ö")))))
            << "1|2026-11-03|-1.0000|Café Müller|Ä&Ö|EUR|A|1|"
            << "1 EUR nyitó - záró 1000.00@2026-11-30 sor 1 kihagyva 0" << "";
        // The header says USASCII and 1252, yet the UTF-8 bytes are still read as UTF-8 and not as
        // 1252 characters.
        QTest::newRow("UTF-8 betűk USASCII fejléccel")
            << Ofx1(OfxKivonat("1", "HUF", Tetel("DEBIT", "20261103", "-1", "A", szoveg.toUtf8(), "Árvíztűrő")))
            << "1|2026-11-03|-1.0000|Őrző Űrhajó Kft|Árvíztűrő|HUF|A|1|"
            << "1 HUF nyitó - záró 1000.00@2026-11-30 sor 1 kihagyva 0" << "";
        // The header gives UTF-8 through ENCODING and CHARSET NONE, and the name must decode from
        // it.
        QTest::newRow("ENCODING UTF-8")
            << Ofx1(OfxKivonat("1", "HUF", Tetel("DEBIT", "20261103", "-1", "A", szoveg.toUtf8(), "")),
                    OfxFej("NONE", "UTF-8"))
            << "1|2026-11-03|-1.0000|Őrző Űrhajó Kft||HUF|A|1|"
            << "1 HUF nyitó - záró 1000.00@2026-11-30 sor 1 kihagyva 0" << "";
        // In OFX 2.x, CDATA is taken whole, including "&" and "<Bytes>", and &#233; becomes é. A
        // CURRENCY block with CURSYM USD gives the first row its own currency, while ORIGCURRENCY
        // leaves the second row in the statement's EUR.
        QTest::newRow("OFX 2.x CDATA, kártya")
            << Ofx2("<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261110</DTPOSTED><TRNAMT>-250.10</TRNAMT>"
                    "<FITID>K-1</FITID><NAME><![CDATA[Bits & <Bytes>]]></NAME><MEMO><![CDATA[.]]></MEMO>"
                    "<CURRENCY><CURRATE>1.08</CURRATE><CURSYM>USD</CURSYM></CURRENCY></STMTTRN>\n"
                    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261111</DTPOSTED><TRNAMT>-10.00</TRNAMT>"
                    "<FITID>K-2</FITID><NAME>Caf&#233; &amp; Bar</NAME>"
                    "<ORIGCURRENCY><CURRATE>0.0026</CURRATE><CURSYM>HUF</CURSYM></ORIGCURRENCY></STMTTRN>\n")
            << "1|2026-11-10|-250.1000|Bits & <Bytes>|.|USD|K-1|4000123412341234|\n"
               "2|2026-11-11|-10.0000|Café & Bar||EUR|K-2|4000123412341234|"
            << "4000123412341234 EUR nyitó - záró -250.10@2026-11-30 sor 2 kihagyva 0" << "";
    }
    void ofxKodolas() { Ellenoriz(); }

    // What kind of statement the file is: bank, card, investment; the bank's error answer.
    void ofxFajtak_data() {
        Tablazat();
        // The cash transaction inside INVBANKTRAN is read with the broker account X-77 and USD
        // from the investment statement, and the three trades around it count as skipped.
        QTest::newRow("befektetés pénzmozgással")
            << Befektetes("<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261120<TRNAMT>500.00<FITID>C1"
                          "<NAME>Befizetés</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\r\n")
            << "1|2026-11-20|500.0000|Befizetés||USD|C1|X-77|"
            << "X-77 USD nyitó - záró - sor 1 kihagyva 3" << "";
        // With only trades in the file and no cash row, the whole file is refused.
        QTest::newRow("csak befektetés") << Befektetes({}) << "" << ""
                                         << "A fájl befektetési kivonat, nem bankszámla-kivonat.";
        // A sign-on with SEVERITY ERROR refuses the file, and the message carries both the code
        // and the bank's MESSAGE text.
        QTest::newRow("hibás bejelentkezés")
            << Ofx1({}, OfxFej(),
                    Bejelentkezes("<STATUS><CODE>15500<SEVERITY>ERROR<MESSAGE>Invalid user ID or password"
                                  "</STATUS>"))
            << "" << "" << "A fájl a bank hibaválasza, nem kivonat (kód: 15500): Invalid user ID or password";
        // A statement response with an error status and no MESSAGE gives the code only, followed
        // by a full stop.
        QTest::newRow("kivonat helyett hiba")
            << Ofx1("<STMTTRNRS><TRNUID>1<STATUS><CODE>2000<SEVERITY>ERROR</STATUS></STMTTRNRS>\r\n") << ""
            << "" << "A fájl a bank hibaválasza, nem kivonat (kód: 2000).";
        // A sign-on WARN with the same code 2000 does not refuse the file; the statement is read
        // as usual.
        QTest::newRow("figyelmeztetés nem hiba")
            << Ofx1(OfxKivonat("1", "HUF", Tetel("DEBIT", "20261103", "-5", "A", "Bolt", "")),
                    OfxFej(), Bejelentkezes("<STATUS><CODE>2000<SEVERITY>WARN<MESSAGE>Régi jelszó</STATUS>"))
            << "1|2026-11-03|-5.0000|Bolt||HUF|A|1|"
            << "1 HUF nyitó - záró 1000.00@2026-11-30 sor 1 kihagyva 0" << "";
        // A file holding only a sign-on and an empty BANKMSGSRSV1 is refused for having no
        // statement.
        QTest::newRow("nincs kivonat") << Ofx1({}) << "" << "" << "A fájlban nincs bankszámla-kivonat.";
    }
    void ofxFajtak() { Ellenoriz(); }

    // Several accounts: every row keeps its own statement's account and currency; rows of the same
    // FITID in two accounts are two rows; a FITID longer than any column is kept whole.
    void ofxSzamlak() {
        // A FITID of 300 characters followed by a letter. The expected rows must show it whole,
        // with no cut.
        const QByteArray hosszu(300, 'X');
        const QByteArray tartalom =
            Ofx1(OfxKivonat("9100", "USD",
                             Tetel("DEBIT", "20261103", "-10", "1", "Bolt", "") +
                                 Tetel("DEBIT", "20261104", "-11", hosszu + "A", "Bolt", ""),
                             "<LEDGERBAL><BALAMT>-21<DTASOF>20261130120000</LEDGERBAL>") +
                 OfxKivonat("9200", "EUR",
                             Tetel("CREDIT", "20261105", "7.25", "1", "Bank", "Kamat") +
                                 Tetel("DEBIT", "20261106", "-1", hosszu + "B", "Díj", "")));
        // Both statements carry FITID "1", and both rows are kept. Row numbers run on across
        // statements (1–4), and each row keeps its own statement's account and currency. The first
        // ledger balance has a time part, yet its date prints as 2026-11-30.
        Eredmeny e = Olvas(tartalom);
        QCOMPARE(e.hiba, QString());
        QCOMPARE(e.sorok, QStringLiteral("1|2026-11-03|-10.0000|Bolt||USD|1|9100|\n"
                                         "2|2026-11-04|-11.0000|Bolt||USD|%1A|9100|\n"
                                         "3|2026-11-05|7.2500|Bank|Kamat|EUR|1|9200|\n"
                                         "4|2026-11-06|-1.0000|Díj||EUR|%1B|9200|")
                              .arg(QString::fromLatin1(hosszu)));
        QCOMPARE(e.kivonatok, QStringLiteral("9100 USD nyitó - záró -21.00@2026-11-30 sor 2 kihagyva 0\n"
                                             "9200 EUR nyitó - záró 1000.00@2026-11-30 sor 2 kihagyva 0"));
        // One account's rows only.
        e = Olvas(tartalom, QStringLiteral("92 00"));
        // Asking for "92 00" selects account 9200, so spaces do not matter in the match. Rows 3
        // and 4 keep the numbers they have in the whole file.
        QCOMPARE(e.sorok, QStringLiteral("3|2026-11-05|7.2500|Bank|Kamat|EUR|1|9200|\n"
                                         "4|2026-11-06|-1.0000|Díj||EUR|%1B|9200|")
                              .arg(QString::fromLatin1(hosszu)));
        BankFajlAdat adat;
        adat.kivonatok = {BankKivonat{QStringLiteral("9100"), QStringLiteral("USD")},
                          BankKivonat{QStringLiteral("9200"), QStringLiteral("EUR")},
                          BankKivonat{QStringLiteral("9 100"), QStringLiteral("USD")}};
        // "9 100" with USD counts as the same account as "9100", so Szamlak lists two entries,
        // each as "account (currency)".
        QCOMPARE(adat.Szamlak(), (QStringList{QStringLiteral("9100 (USD)"), QStringLiteral("9200 (EUR)")}));
    }

    // A file that is not a whole statement is refused whole, before the parser is busy with it.
    void ofxHatarok_data() {
        Tablazat();
        // A valid two-transaction file, cut in different places by the rows below.
        const QByteArray jo = Ofx1(OfxKivonat("1", "HUF", Tetel("DEBIT", "20261103", "-1", "A", "Bolt", "") +
                                                           Tetel("DEBIT", "20261104", "-2", "B", "Bolt", "")));
        QTest::newRow("csonka a tételek után") << jo.left(jo.indexOf("</BANKTRANLIST>")) << "" << ""
                                               << "A fájl csonka: a(z) <BANKTRANLIST> lezárása hiányzik.";
        // indexOf finds the '<' of "<FITID>B", and +4 keeps "<FIT", so the file ends inside a tag
        // name.
        QTest::newRow("csonka egy elem közepén") << jo.left(jo.indexOf("<FITID>B") + 4) << "" << ""
                                                 << "A fájl csonka: egy elem félbemaradt.";
        const QByteArray ofx2 = Ofx2("<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261110</DTPOSTED>"
                                     "<TRNAMT>-1</TRNAMT><FITID>K</FITID></STMTTRN>");
        // The OFX 2.x card file is cut before </CCSTMTRS>, and the message names that element as
        // the one left unclosed.
        QTest::newRow("csonka OFX 2.x") << ofx2.left(ofx2.indexOf("</CCSTMTRS>")) << "" << ""
                                        << "A fájl csonka: a(z) <CCSTMTRS> lezárása hiányzik.";
        QByteArray mely = OfxFej() + "<OFX>";
        // One hundred thousand nested open tags. The expected message refuses the file once
        // nesting goes past 64 levels, before the statement is parsed.
        for (int i = 0; i < 100000; ++i)
            mely += "<A>";
        QTest::newRow("100 000 szint mély") << mely << "" << ""
                                            << "Az OFX fájl több mint 64 szint mélyen egymásba ágyazott: nem kivonat.";
        // An extra </STMTTRN> after the transaction list closes an element that is not open, so
        // the whole file is refused.
        QTest::newRow("záró elem nyitó nélkül")
            << QByteArray(jo).replace("</BANKTRANLIST>", "</BANKTRANLIST></STMTTRN>") << "" << ""
            << "Az OFX fájl szerkezete hibás: </STMTTRN> nyitó elem nélkül.";
    }
    void ofxHatarok() { Ellenoriz(); }

    void ofxMeret() {
        QByteArray nagy = Ofx1(OfxKivonat("1", "HUF", {}));
        // Inserts 65 × 1024 × 1024 = 68 157 440 spaces before <OFX>. The expected message calls
        // this 65 MB, so the size is counted in units of 1024 × 1024 bytes, against a limit of 64.
        nagy.insert(nagy.indexOf("<OFX>"), QByteArray(65 * 1024 * 1024, ' '));
        QCOMPARE(Olvas(nagy).hiba,
                 QStringLiteral("Az OFX fájl túl nagy (65 MB): legfeljebb 64 MB-os kivonat olvasható be."));
    }

    // camt.053 of the versions banks send: texts from every remittance form, ultimate parties, pending
    // and information entries left out but counted, several statements, dates as written.
    void camt_data() {
        Tablazat();
        // N1 takes its bank identifier from AcctSvcrRef (R1) and not from NtryRef, and its text
        // joins the structured reference with the additional remittance text. The PDNG and INFO
        // entries (N2, N4) are left out, but numbered and counted as "kihagyva 2". N3's DtTm at
        // 23:30+01:00 stays on the 5th, and its partner comes from the ultimate debtor. "12,50"
        // and 30 February are faulty rows. N7 keeps EUR inside a HUF statement and joins its two
        // Ustrd parts with a space.
        QTest::newRow("v2, strukturált közlemény, függő tétel")
            << Camt("camt.053.001.02",
                    CamtKivonat(
                        QStringLiteral("HU42117730161111101800000000"), QStringLiteral("HUF"),
                        Bejegyzes("12345.00", "DBIT", "<Sts>BOOK</Sts>", "<Dt>2026-11-03</Dt>", "N1",
                                  "<AcctSvcrRef>R1</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Bolt Kft"
                                  "</Nm></Cdtr></RltdPties><RmtInf><Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR"
                                  "</Cd></CdOrPrtry></Tp><Ref>RF18539007547034</Ref></CdtrRefInf>"
                                  "<AddtlRmtInf>Számla 2026/118</AddtlRmtInf></Strd></RmtInf></TxDtls></NtryDtls>") +
                            Bejegyzes("99", "DBIT", "<Sts>PDNG</Sts>", "<Dt>2026-11-06</Dt>", "N2", "") +
                            Bejegyzes("450000", "CRDT", "<Sts>BOOK</Sts>", "<DtTm>2026-11-05T23:30:00+01:00</DtTm>",
                                      "N3",
                                      "<NtryDtls><TxDtls><RltdPties><UltmtDbtr><Nm>Munkahely Zrt</Nm></UltmtDbtr>"
                                      "</RltdPties></TxDtls></NtryDtls><AddtlNtryInf>Átutalás</AddtlNtryInf>") +
                            Bejegyzes("1.00", "DBIT", "<Sts>INFO</Sts>", "<Dt>2026-11-07</Dt>", "N4", "") +
                            Bejegyzes("12,50", "DBIT", "<Sts>BOOK</Sts>", "<Dt>2026-11-08</Dt>", "N5", "") +
                            Bejegyzes("10", "DBIT", "<Sts>BOOK</Sts>", "<Dt>2026-02-30</Dt>", "N6", "") +
                            Bejegyzes("115.8331", "CRDT", "<Sts>BOOK</Sts>", "<Dt>2026-11-09</Dt>", "N7",
                                      "<NtryDtls><TxDtls><RmtInf><Ustrd>Első</Ustrd><Ustrd>második</Ustrd>"
                                      "</RmtInf></TxDtls></NtryDtls>", QStringLiteral("EUR"))))
            << "1|2026-11-03|-12345.0000|Bolt Kft|RF18539007547034 Számla 2026/118|HUF|R1|HU42117730161111101800000000|\n"
               "3|2026-11-05|450000.0000|Munkahely Zrt|Átutalás|HUF|N3|HU42117730161111101800000000|\n"
               "5|2026-11-08|0.0000|||HUF|N5|HU42117730161111101800000000|Az összeg nem olvasható: 12,50 [N5]\n"
               "6||0.0000|||HUF|N6|HU42117730161111101800000000|Érvénytelen dátum: 2026-02-30 [N6]\n"
               "7|2026-11-09|115.8331||Első második|EUR|N7|HU42117730161111101800000000|"
            << "HU42117730161111101800000000 HUF nyitó 1500.00@2026-11-01 záró -250.75@2026-11-30 sor 5 kihagyva 2"
            << "";
        // In v8 the names sit under Pty. In this row the creditor's name is taken and not the
        // ultimate creditor's, and AddtlTxInf becomes the text. Each of the two statements keeps
        // its own IBAN and currency, and the row numbers continue from 1 to 2.
        QTest::newRow("v8, két számla")
            << Camt("camt.053.001.08",
                    CamtKivonat(QStringLiteral("DE89370400440532013000"), QStringLiteral("EUR"),
                                Bejegyzes("20.00", "DBIT", "<Sts><Cd>BOOK</Cd></Sts>", "<Dt>2026-11-03</Dt>", "E1",
                                          "<NtryDtls><TxDtls><RltdPties><Cdtr><Pty><Nm>Stadtwerke</Nm></Pty></Cdtr>"
                                          "<UltmtCdtr><Pty><Nm>Nem ez</Nm></Pty></UltmtCdtr></RltdPties>"
                                          "<AddtlTxInf>Strom</AddtlTxInf></TxDtls></NtryDtls>",
                                          QStringLiteral("EUR"))) +
                        CamtKivonat(QStringLiteral("HU42117730161111101800000000"), QStringLiteral("HUF"),
                                    Bejegyzes("300", "CRDT", "<Sts><Cd>BOOK</Cd></Sts>", "<Dt>2026-11-04</Dt>",
                                              "H1",
                                              "<NtryDtls><TxDtls><RltdPties><Dbtr><Pty><Nm>Kiss Péter</Nm></Pty>"
                                              "</Dbtr></RltdPties></TxDtls></NtryDtls>")))
            << "1|2026-11-03|-20.0000|Stadtwerke|Strom|EUR|E1|DE89370400440532013000|\n"
               "2|2026-11-04|300.0000|Kiss Péter||HUF|H1|HU42117730161111101800000000|"
            << "DE89370400440532013000 EUR nyitó 1500.00@2026-11-01 záró -250.75@2026-11-30 sor 1 kihagyva 0\n"
               "HU42117730161111101800000000 HUF nyitó 1500.00@2026-11-01 záró -250.75@2026-11-30 sor 1 kihagyva 0"
            << "";
        // camt.052 and camt.054 are refused by their message type, even when they hold no
        // statement.
        QTest::newRow("camt.052") << Camt("camt.052.001.02", {}, "BkToCstmrAcctRpt") << "" << ""
                                  << "A fájl camt.052 számlajelentés: csak camt.053 kivonat importálható.";
        QTest::newRow("camt.054") << Camt("camt.054.001.04", {}, "BkToCstmrDbtCdtNtfctn") << "" << ""
                                  << "A fájl camt.054 terhelési/jóváírási értesítő: csak camt.053 kivonat "
                                     "importálható.";
        const QByteArray teljes =
            Camt("camt.053.001.04", CamtKivonat(QStringLiteral("HU1"), QStringLiteral("HUF"),
                                                Bejegyzes("1", "DBIT", "<Sts>BOOK</Sts>", "<Dt>2026-11-03</Dt>",
                                                          "A", "")));
        // The camt file is cut before </Stmt>, and the message names the unclosed Stmt.
        QTest::newRow("csonka camt") << teljes.left(teljes.indexOf("</Stmt>")) << "" << ""
                                     << "A fájl csonka: a(z) <Stmt> lezárása hiányzik.";
    }
    void camt() { Ellenoriz(); }

    // CSV as banks write it.
    void csv_data() {
        Tablazat();
        // T makes the unsigned "12 345,00" negative and J keeps it positive; the unknown X becomes
        // a faulty row holding the raw line. The statement takes its account, opening and closing
        // balance from the lines around the table, with no dates and no currency, and the rows'
        // account field stays empty. "Összesen" produces no row.
        QTest::newRow("számlaadatok, Jelleg T/J, záró sorok")
            << CsvJelleg()
            << "7|2026-11-03|-12345.0000|Bolt Kft|Élelmiszer|HUF|||\n"
               "8|2026-11-05|450000.0000|Munkahely Zrt|Fizetés|HUF|||\n"
               "9|2026-11-06|0.0000|Posta|Csekk|HUF|||Ismeretlen terhelés/jóváírás jelzés: X "
               "[2026.11.06.;Posta;Csekk;X;1 000,00;HUF]"
            << "11773016-11111018-00000000  nyitó 100000.00@ záró 537655.00@ sor 3 kihagyva 0" << "";
        // With CR-only line ends and a D/C marker column, D makes 12.50 negative and C keeps
        // 2000.00 positive.
        QTest::newRow("D/C jelző, csak CR sorvég")
            << QByteArray("Booking date,Payee,Description,Amount,D/C,Currency\r"
                          "2026-11-03,Shop,Groceries,12.50,D,EUR\r"
                          "2026-11-04,Employer,Salary,2000.00,C,EUR\r")
            << "2|2026-11-03|-12.5000|Shop|Groceries|EUR|||\n"
               "3|2026-11-04|2000.0000|Employer|Salary|EUR|||"
            << "  nyitó - záró - sor 2 kihagyva 0" << "";
        QTest::newRow("lezáratlan idézőjel")
            << QByteArray("Dátum;Összeg;Közlemény\n"
                          "2026.11.01.;-1;jó\n"
                          "2026.11.02.;-2;\"rossz\n"
                          "2026.11.03.;-3;jó\n"
                          "2026.11.04.;-4;\"két\nsoros\"\n"
                          "2026.11.05.;-5;jó\n")
            << "2|2026-11-01|-1.0000||jó||||\n"
               "3||0.0000||||||Lezáratlan idézőjel a(z) 3. sorban. [2026.11.02.;-2;\"rossz]\n"
               "4|2026-11-03|-3.0000||jó||||\n"
               "5|2026-11-04|-4.0000||két\nsoros||||\n"
               "7|2026-11-05|-5.0000||jó||||"
            << "  nyitó - záró - sor 4 kihagyva 0" << "";
        // The same unclosed quote on the last line, with CRLF line ends. The raw text in the
        // message carries no CR, and the statement counts one row.
        QTest::newRow("lezáratlan idézőjel az utolsó sorban")
            << QByteArray("Dátum;Összeg;Közlemény\r\n2026.11.01.;-1;jó\r\n2026.11.02.;-2;\"rossz\r\n")
            << "2|2026-11-01|-1.0000||jó||||\n"
               "3||0.0000||||||Lezáratlan idézőjel a(z) 3. sorban. [2026.11.02.;-2;\"rossz]"
            << "  nyitó - záró - sor 1 kihagyva 0" << "";
        // The marker decides the sign, whatever the amount shows: "Terhelés" turns 5 000 into
        // -5000 and "Jóváírás" turns -7 000 into 7000. An empty marker is a faulty row, and the
        // "Valuta" column gives the currency.
        QTest::newRow("Terhelés/Jóváírás szöveggel, Valuta")
            << Kodol("windows-1250", QStringLiteral("Dátum;Összeg;Terhelés/Jóváírás;Valuta;Közlemény\n"
                                                   "2026.11.03.;5 000;Terhelés;HUF;Bolt\n"
                                                   "2026.11.04.;-7 000;Jóváírás;HUF;Visszatérítés\n"
                                                   "2026.11.05.;1;;HUF;Üres jelzés\n"))
            << "2|2026-11-03|-5000.0000||Bolt|HUF|||\n"
               "3|2026-11-04|7000.0000||Visszatérítés|HUF|||\n"
               "4|2026-11-05|0.0000||Üres jelzés|HUF|||Hiányzik a terhelés/jóváírás jelzése. "
               "[2026.11.05.;1;;HUF;Üres jelzés]"
            << "  nyitó - záró - sor 3 kihagyva 0" << "";
    }
    void csv() { Ellenoriz(); }

    void csvFelismeres() {
        // Detection over the same export finds four lines before the header, gives each column its
        // role, and joins each account line's non-empty fields into "label value".
        const CsvFelismeres f = CsvFelismer(CsvJelleg());
        QCOMPARE(f.beallitas.fejlecElott, 4);
        QCOMPARE(f.beallitas.OszlopokSzoveg(), QStringLiteral("datum;partner;szoveg;jelleg;osszeg;penznem"));
        QCOMPARE(f.informacio, (QStringList{QStringLiteral("Számlatulajdonos: Kovács Éva"),
                                            QStringLiteral("Számlaszám: 11773016-11111018-00000000"),
                                            QStringLiteral("Időszak: 2026.11.01.-2026.11.30."),
                                            QStringLiteral("Nyitó egyenleg: 100 000,00")}));
        QCOMPARE(f.minta.size(), 5);
        // A saved mapping finds the header after the account lines by its number of fields.
        CsvBeallitas b = f.beallitas;
        b.fejlecElott = 0;
        QCOMPARE(CsvFejlecHelye(CsvJelleg(), b), 4);
    }
};

QTEST_GUILESS_MAIN(TstBankOlvaso)
#include "tst_bankolvaso.moc"
