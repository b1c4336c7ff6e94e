// The configuration file: unknown content survives, values are kept verbatim, old Windows-1250
// files are read, and the working folder rule decides where the file lives.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "shared/inifajl.h"
#include "shared/mappak.h"
#include "testsupport.h"

namespace {
QByteArray FajlTartalom(const QString &fajl) {
    QFile f(fajl);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns true only when the file opens and every byte is written, so a short write fails the
// QVERIFY that wraps each call and stops the test during setup.
bool FajlIr(const QString &fajl, const QByteArray &tartalom) {
    QFile f(fajl);
    return f.open(QIODevice::WriteOnly) && f.write(tartalom) == tartalom.size();
}
} // namespace

// Each slot is independent. The ones that build a TesztKornyezet create it locally, so the folder
// functions see that environment only for the length of the slot. m_dir is shared by the tests
// that need a plain scratch file, and each of those uses its own file name inside it.
class TstIniFajl : public QObject {
    Q_OBJECT

private slots:
    // Parsing followed by Tartalom must give back the input byte for byte: comment lines of both
    // kinds, blank lines, spaces around "=" and CRLF endings. Edits touch only the lines they
    // concern.
    void ismeretlenTartalomMarad() {
        const QByteArray eredeti = "; written by hand\r\n"
                                   "[Sajat]\r\n"
                                   "foo = bar baz\r\n"
                                   "# another comment\r\n"
                                   "\r\n"
                                   "[Adatbazis]\r\n"
                                   "ConStr1=Egy;/a;\r\n"
                                   "\r\n"
                                   "[Screen]\r\n"
                                   "Left=5\r\n";
        IniDokumentum d = IniDokumentum::Elemez(eredeti);
        QCOMPARE(d.Tartalom(), eredeti);

        // ConStr2 is absent, so it is inserted after the last key of [Adatbazis], ahead of the
        // blank line that separates it from [Screen]. The existing Left key is replaced where it
        // stands, as the expected bytes below show.
        d.Beallit(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2"), QStringLiteral("Kettő;/b;"));
        d.Beallit(QStringLiteral("Screen"), QStringLiteral("Left"), QStringLiteral("12"));
        QCOMPARE(d.Tartalom(), QByteArray("; written by hand\r\n"
                                          "[Sajat]\r\n"
                                          "foo = bar baz\r\n"
                                          "# another comment\r\n"
                                          "\r\n"
                                          "[Adatbazis]\r\n"
                                          "ConStr1=Egy;/a;\r\n"
                                          "ConStr2=Kett\xC5\x91;/b;\r\n"
                                          "\r\n"
                                          "[Screen]\r\n"
                                          "Left=12\r\n"));
        // Spaces around "=" are dropped on reading, so "foo = bar baz" reads as "bar baz", while
        // the stored line keeps its spacing.
        QCOMPARE(d.Ertek(QStringLiteral("Sajat"), QStringLiteral("foo")), QStringLiteral("bar baz"));
        // Lines starting with "#" are comments, not keys, even though the whole line is passed as
        // a key name.
        QVERIFY(!d.Van(QStringLiteral("Sajat"), QStringLiteral("# another comment")));
    }

    // A new section goes after all existing content, preceded by one blank line. An empty document
    // gets no leading blank line, as the second case shows.
    void ujSzekcioAVegere() {
        IniDokumentum d = IniDokumentum::Elemez("[A]\r\nx=1\r\n");
        d.Beallit(QStringLiteral("Defaults"), QStringLiteral("FontSize"), QStringLiteral("10"));
        QCOMPARE(d.Tartalom(), QByteArray("[A]\r\nx=1\r\n\r\n[Defaults]\r\nFontSize=10\r\n"));

        IniDokumentum ures;
        ures.Beallit(QStringLiteral("Defaults"), QStringLiteral("Cassa"), QStringLiteral("1"));
        QCOMPARE(ures.Tartalom(), QByteArray("[Defaults]\r\nCassa=1\r\n"));
    }

    // Values are written verbatim, with no quoting or escaping of quotes, "=" or ";". They are
    // written as UTF-8 without a byte order mark, and loading the file back returns the same
    // strings.
    void ertekSzoSzerint() {
        const QString fajl = m_dir.filePath(QStringLiteral("verbatim.ini"));
        IniDokumentum d;
        const QString ertek = QStringLiteral("Tállérkert;/path/Data2;");
        d.Beallit(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), ertek);
        d.Beallit(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2"),
                  QStringLiteral("\"quoted\" = x; y"));
        QVERIFY(d.Ment(fajl));
        const QByteArray bajtok = FajlTartalom(fajl);
        QVERIFY(bajtok.contains("ConStr1=T\xC3\xA1ll\xC3\xA9rkert;/path/Data2;\r\n"));
        QVERIFY(bajtok.contains("ConStr2=\"quoted\" = x; y\r\n"));
        QVERIFY(!bajtok.startsWith("\xEF\xBB\xBF"));

        const IniDokumentum vissza = IniDokumentum::Betolt(fajl);
        QCOMPARE(vissza.Ertek(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")), ertek);
        QCOMPARE(vissza.Ertek(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2")),
                 QStringLiteral("\"quoted\" = x; y"));
    }

    // Section and key lookups ignore letter case. Writing through a different spelling replaces
    // the existing line and keeps the spelling already stored, which is also what Kulcsok reports.
    void kisNagybetu() {
        IniDokumentum d = IniDokumentum::Elemez("[Defaults]\r\nCassaName=Pénztár\r\n");
        QVERIFY(d.Van(QStringLiteral("DEFAULTS"), QStringLiteral("cassaname")));
        QCOMPARE(d.Ertek(QStringLiteral("defaults"), QStringLiteral("CASSANAME")), QStringLiteral("Pénztár"));
        // Writing through another spelling changes the existing key rather than adding one.
        d.Beallit(QStringLiteral("DEFAULTS"), QStringLiteral("cassaname"), QStringLiteral("Bank"));
        QCOMPARE(d.Tartalom(), QByteArray("[Defaults]\r\nCassaName=Bank\r\n"));
        QCOMPARE(d.Kulcsok(QStringLiteral("defaults")), QStringList{QStringLiteral("CassaName")});
    }

    // The default is returned only when the section or the key is absent. A present key with an
    // empty value reads as the empty string.
    void hianyzoKulcs() {
        const IniDokumentum d = IniDokumentum::Elemez("[A]\r\nures=\r\n");
        QVERIFY(!d.Van(QStringLiteral("A"), QStringLiteral("nincs")));
        QCOMPARE(d.Ertek(QStringLiteral("A"), QStringLiteral("nincs"), QStringLiteral("alap")),
                 QStringLiteral("alap"));
        // Lookup is scoped to the section: "ures" exists only in [A], so asking [B] for it falls
        // back to the default.
        QCOMPARE(d.Ertek(QStringLiteral("B"), QStringLiteral("ures"), QStringLiteral("alap")),
                 QStringLiteral("alap"));
        // A key that is present but empty is empty, not the default.
        QVERIFY(d.Van(QStringLiteral("A"), QStringLiteral("ures")));
        QCOMPARE(d.Ertek(QStringLiteral("A"), QStringLiteral("ures"), QStringLiteral("alap")), QString());
    }

    // The bytes are not valid UTF-8, so the whole file is decoded as code page 1250. Tartalom then
    // re-encodes the text as UTF-8.
    void windows1250() {
        // "Tállérkert" and the Hungarian double-acute letters in code page 1250.
        const QByteArray bajtok = "[Adatbazis]\r\n"
                                  "ConStr1=T\xE1ll\xE9rkert;C:\\Adat\\Data2;\r\n"
                                  "[Defaults]\r\n"
                                  "CassaName=\xF5\xFB\xD5\xDB \x8A\x9A\x80\r\n";
        const IniDokumentum d = IniDokumentum::Elemez(bajtok);
        QCOMPARE(d.Ertek(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")),
                 QStringLiteral("Tállérkert;C:\\Adat\\Data2;"));
        QCOMPARE(d.Ertek(QStringLiteral("Defaults"), QStringLiteral("CassaName")),
                 QStringLiteral("őűŐŰ Šš€"));
        // Saved again, it is UTF-8.
        QVERIFY(d.Tartalom().contains("T\xC3\xA1ll\xC3\xA9rkert"));
    }

    // ASCII bytes pass through unchanged. Every other byte is mapped one to one through the
    // decoder's table, including the punctuation range and 0xFF.
    void cp1250Tabla() {
        QCOMPARE(Cp1250Dekodol("abc"), QStringLiteral("abc"));
        QCOMPARE(Cp1250Dekodol("\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB"),
                 QStringLiteral("ÁÉÍÓÖŐÚÜŰáéíóöőúüű"));
        QCOMPARE(Cp1250Dekodol("\x84\x94\x96\xA0\xFF"), QStringLiteral("„”–\u00A0˙"));
    }

    // A leading UTF-8 byte order mark is skipped on reading and not written back. LF and a lone CR
    // are both accepted as line ends. Output always uses CRLF and adds one after an unterminated
    // last line such as "k=2".
    void bomEsSorvegek() {
        const IniDokumentum bom = IniDokumentum::Elemez("\xEF\xBB\xBF[A]\r\nk=\xC3\xA1\r\n");
        QCOMPARE(bom.Ertek(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("á"));
        QCOMPARE(bom.Tartalom(), QByteArray("[A]\r\nk=\xC3\xA1\r\n"));

        const IniDokumentum lf = IniDokumentum::Elemez("[A]\nk=1\n[B]\rk=2");
        QCOMPARE(lf.Ertek(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
        QCOMPARE(lf.Ertek(QStringLiteral("B"), QStringLiteral("k")), QStringLiteral("2"));
        QCOMPARE(lf.Tartalom(), QByteArray("[A]\r\nk=1\r\n[B]\r\nk=2\r\n"));
    }

    void kulcsTorles() {
        // The same key name appears in two sections, so the test can check that deletion is scoped
        // to one section and ignores case.
        IniDokumentum d = IniDokumentum::Elemez("[database]\r\npath=C:\\Old\r\nother=1\r\n[B]\r\npath=x\r\n");
        d.Torol(QStringLiteral("Database"), QStringLiteral("PATH"));
        QVERIFY(!d.Van(QStringLiteral("database"), QStringLiteral("path")));
        QCOMPARE(d.Ertek(QStringLiteral("B"), QStringLiteral("path")), QStringLiteral("x"));
        // The deleted key's whole line is removed and neighbouring lines stay untouched.
        QCOMPARE(d.Tartalom(), QByteArray("[database]\r\nother=1\r\n[B]\r\npath=x\r\n"));
        d.Torol(QStringLiteral("nincs"), QStringLiteral("path")); // no such section: no change
        QCOMPARE(d.Kulcsok(QStringLiteral("database")), QStringList{QStringLiteral("other")});
    }

    // Keys that would break a "key=value" line (a server URI holds "=", a folder may begin with "[" or
    // ";"): written so that they read back as themselves, once, however often they are written; a value
    // keeps its "=" signs.
    void kulcsKulonlegesJelekkel_data() {
        // Each row gives a key that needs escaping and the exact line expected in the file after
        // writing the value 7.
        QTest::addColumn<QString>("kulcs");
        QTest::addColumn<QByteArray>("sor"); // the line as written
        // Only characters that would change how a line parses are percent-encoded: every "="
        // becomes %3D, and "%" itself becomes %25, so a key that already contains "%3D" text reads
        // back unchanged. A leading "[", ";" or "#" and spaces at either edge are encoded too. A
        // "]" or a space inside the key stays as it is, and an ordinary path is written unchanged.
        QTest::newRow("socketes URI") << "postgresql:///haztartas?host=/run/postgresql&port=5433"
                                      << QByteArray("postgresql:///haztartas?host%3D/run/postgresql&port%3D5433=7");
        QTest::newRow("százalékjel") << "C:\\100%=teli" << QByteArray("C:\\100%25%3Dteli=7");
        QTest::newRow("szögletes zárójellel kezdődő") << "[Data]" << QByteArray("%5BData]=7");
        QTest::newRow("pontosvesszővel kezdődő") << ";x" << QByteArray("%3Bx=7");
        QTest::newRow("kettőskereszttel kezdődő") << "#x" << QByteArray("%23x=7");
        QTest::newRow("szóköz a szélén") << " x y " << QByteArray("%20x y%20=7");
        QTest::newRow("közönséges") << "/home/anna/Data" << QByteArray("/home/anna/Data=7");
    }
    // Writing twice checks that the second Beallit finds the encoded line and replaces it instead
    // of adding a duplicate. Reparsing the serialized bytes and serializing again must give the
    // same line. Kulcsok and Ertek work with the decoded key, and Torol given the decoded key
    // removes the encoded line.
    void kulcsKulonlegesJelekkel() {
        QFETCH(QString, kulcs);
        QFETCH(QByteArray, sor);
        IniDokumentum d = IniDokumentum::Elemez("[AktualisKassza]\r\nmas=1\r\n");
        d.Beallit(QStringLiteral("AktualisKassza"), kulcs, QStringLiteral("6"));
        d.Beallit(QStringLiteral("AktualisKassza"), kulcs, QStringLiteral("7"));
        const IniDokumentum vissza = IniDokumentum::Elemez(d.Tartalom());
        QCOMPARE(vissza.Tartalom(), QByteArray("[AktualisKassza]\r\nmas=1\r\n") + sor + "\r\n");
        QCOMPARE(vissza.Ertek(QStringLiteral("AktualisKassza"), kulcs), QStringLiteral("7"));
        QCOMPARE(vissza.Kulcsok(QStringLiteral("AktualisKassza")), (QStringList{QStringLiteral("mas"), kulcs}));
        QCOMPARE(vissza.Ertek(QStringLiteral("AktualisKassza"), QStringLiteral("mas")), QStringLiteral("1"));
        IniDokumentum torolve = vissza;
        torolve.Torol(QStringLiteral("AktualisKassza"), kulcs);
        QCOMPARE(torolve.Tartalom(), QByteArray("[AktualisKassza]\r\nmas=1\r\n"));
    }

    // The parent folder does not exist. Loading gives an empty document whose reads return their
    // defaults, and neither loading nor reading creates the file.
    void hianyzoFajl() {
        const QString fajl = m_dir.filePath(QStringLiteral("nincs/Tallerkert.ini"));
        const IniDokumentum d = IniDokumentum::Betolt(fajl);
        QVERIFY(d.Tartalom().isEmpty());
        QVERIFY(d.Kulcsok(QStringLiteral("Adatbazis")).isEmpty());
        QCOMPARE(d.Ertek(QStringLiteral("Defaults"), QStringLiteral("FontSize"), QStringLiteral("10")),
                 QStringLiteral("10"));
        QVERIFY(!QFile::exists(fajl));
    }

    // Ment reports failure when a file stands where the parent folder must go. The file in the way
    // keeps its content, so a failed save does not overwrite it.
    void mentesHiba() {
        // The folder cannot exist because a file stands in its way.
        const QString akadaly = m_dir.filePath(QStringLiteral("akadaly"));
        QVERIFY(FajlIr(akadaly, "x"));
        IniDokumentum d;
        d.Beallit(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(!d.Ment(akadaly + QStringLiteral("/Tallerkert.ini")));
        QCOMPARE(FajlTartalom(akadaly), QByteArray("x"));
    }

    // Without a portable ini, the working folder lies under the environment's home data path.
    // Reading a missing file does not create it, and the first IniIr does. Each Ini* call reads
    // the file on disk again, so later reads see earlier writes.
    void iniOlvasIr() {
        TesztKornyezet k;
        QCOMPARE(MunkaMappa(),
                 QDir::toNativeSeparators(k.Gyoker() + QStringLiteral("/home/.local/share/Tallerkert")));
        QCOMPARE(IniFajl(), Utvonal(MunkaMappa(), QStringLiteral("Tallerkert.ini")));
        QVERIFY(!QFile::exists(IniFajl()));
        QCOMPARE(
            IniOlvas(QStringLiteral("Defaults"), QStringLiteral("CassaName"), QStringLiteral("Tállérkert")),
            QStringLiteral("Tállérkert"));

        IniIr(QStringLiteral("Defaults"), QStringLiteral("CassaName"), QStringLiteral("Pénztár"));
        QVERIFY(QFile::exists(IniFajl()));
        QCOMPARE(IniOlvas(QStringLiteral("defaults"), QStringLiteral("cassaname")),
                 QStringLiteral("Pénztár"));

        IniIrEgesz(QStringLiteral("Screen"), QStringLiteral("Width"), 777);
        QCOMPARE(IniOlvasEgesz(QStringLiteral("Screen"), QStringLiteral("Width"), 0), 777);
        QCOMPARE(IniOlvasEgesz(QStringLiteral("Screen"), QStringLiteral("Height"), 550), 550);

        IniIrLogikai(QStringLiteral("Screen"), QStringLiteral("FullScreen"), true);
        IniIrLogikai(QStringLiteral("Defaults"), QStringLiteral("LookFor"), false);
        // Booleans are stored as 1 and 0. Sections appear in the order they were first written,
        // and a blank line comes before each section added later.
        QCOMPARE(FajlTartalom(IniFajl()),
                 QByteArray("[Defaults]\r\nCassaName=P\xC3\xA9nzt\xC3\xA1r\r\nLookFor=0\r\n"
                            "\r\n[Screen]\r\nWidth=777\r\nFullScreen=1\r\n"));
        QCOMPARE(IniOlvasLogikai(QStringLiteral("Screen"), QStringLiteral("FullScreen"), false), true);
        QCOMPARE(IniOlvasLogikai(QStringLiteral("Defaults"), QStringLiteral("LookFor"), true), false);
        QCOMPARE(IniOlvasLogikai(QStringLiteral("Defaults"), QStringLiteral("Win7"), true), true);

        // Any non-zero integer is true; a text that is no integer gives the default.
        IniIr(QStringLiteral("Defaults"), QStringLiteral("Win7"), QStringLiteral("-2"));
        // "-2" parses as a non-zero integer, so it is true. "igen" is not an integer, so both the
        // boolean and the integer readers fall back to their defaults.
        QCOMPARE(IniOlvasLogikai(QStringLiteral("Defaults"), QStringLiteral("Win7"), false), true);
        IniIr(QStringLiteral("Defaults"), QStringLiteral("Win7"), QStringLiteral("igen"));
        QCOMPARE(IniOlvasLogikai(QStringLiteral("Defaults"), QStringLiteral("Win7"), false), false);
        QCOMPARE(IniOlvasEgesz(QStringLiteral("Defaults"), QStringLiteral("Win7"), 3), 3);

        // The reload from disk confirms that IniTorol rewrote the file, and that other keys in
        // [Defaults] survive the deletion.
        IniTorol(QStringLiteral("Defaults"), QStringLiteral("Win7"));
        QVERIFY(!IniDokumentum::Betolt(IniFajl()).Van(QStringLiteral("Defaults"), QStringLiteral("Win7")));
        QCOMPARE(IniOlvas(QStringLiteral("Defaults"), QStringLiteral("CassaName")),
                 QStringLiteral("Pénztár"));
    }

    // IniIr goes through the whole document: the hand-written comment and the spaced "X = 1" line
    // are kept as they are, and Y is appended at the end of [Mas].
    void iniIrMegtartjaAKezziIrtSorokat() {
        TesztKornyezet k;
        QVERIFY(QDir().mkpath(MunkaMappa()));
        QVERIFY(FajlIr(IniFajl(), "; kept\r\n[Mas]\r\nX = 1\r\n"));
        IniIr(QStringLiteral("Mas"), QStringLiteral("Y"), QStringLiteral("2"));
        QCOMPARE(FajlTartalom(IniFajl()), QByteArray("; kept\r\n[Mas]\r\nX = 1\r\nY=2\r\n"));
    }

    // The working folder rule: an ini file beside the program switches the working folder and
    // IniFajl to the program folder, and removing that file and re-initialising switches back to
    // the common data location.
    void munkaMappaSzabaly() {
        TesztKornyezet k;
        const QString prg = QDir::toNativeSeparators(k.ProgramMappa());
        const QString kozos = QDir::toNativeSeparators(k.Gyoker() + QStringLiteral("/home/.local/share"));
        QCOMPARE(ProgramMappa(), prg);
        QCOMPARE(KozosAdatMappa(), kozos);
        QCOMPARE(MunkaMappa(), Utvonal(kozos, QStringLiteral("Tallerkert")));
        QVERIFY(!QFileInfo::exists(MunkaMappa())); // start-up creates no folder

        // A Tallerkert.ini in the program folder makes the installation portable.
        QVERIFY(FajlIr(Utvonal(prg, QStringLiteral("Tallerkert.ini")), "[Defaults]\r\nCassa=3\r\n"));
        // The trailing "/" checks that a separator at the end of the argument does not change the
        // program folder that is stored.
        MappakInit(k.ProgramMappa() + QStringLiteral("/"));
        QCOMPARE(ProgramMappa(), prg);
        QCOMPARE(MunkaMappa(), prg);
        QCOMPARE(IniFajl(), Utvonal(prg, QStringLiteral("Tallerkert.ini")));
        QCOMPARE(IniOlvasEgesz(QStringLiteral("Defaults"), QStringLiteral("Cassa"), 1), 3);

        // Without it, the folder under the common data location again.
        QVERIFY(QFile::remove(Utvonal(prg, QStringLiteral("Tallerkert.ini"))));
        MappakInit(k.ProgramMappa());
        QCOMPARE(MunkaMappa(), Utvonal(kozos, QStringLiteral("Tallerkert")));
    }

    // Portable use only where the program may write and the file is already there; an installed
    // program never writes beside its executable.
    void hordozhatoSzabaly_data() {
        QTest::addColumn<QString>("ini"); // "fajl", "nincs" or "mappa" (a folder named Tallerkert.ini)
        QTest::addColumn<bool>("irhato");
        QTest::addColumn<bool>("hordozhato");
        QTest::newRow("írható mappa, van ini") << "fajl" << true << true;
        QTest::newRow("írható mappa, nincs ini") << "nincs" << true << false;
        QTest::newRow("csak olvasható mappa, van ini") << "fajl" << false << false;
        QTest::newRow("csak olvasható mappa, nincs ini") << "nincs" << false << false;
        QTest::newRow("Tallerkert.ini nevű mappa") << "mappa" << true << false;
    }
    // The folder's permissions and the real user id are both restored before any QCOMPARE, because
    // a failing QCOMPARE returns at once and would otherwise leave the folder read-only and the
    // process running under a changed id.
    void hordozhatoSzabaly() {
        QFETCH(QString, ini);
        QFETCH(bool, irhato);
        QFETCH(bool, hordozhato);
        TesztKornyezet k;
        const QString prg = QDir::toNativeSeparators(k.ProgramMappa());
        const QString iniUt = Utvonal(prg, QStringLiteral("Tallerkert.ini"));
        // For the "mappa" row, a folder takes the ini file's name. That row expects no portable
        // mode, so a path that merely exists is not enough.
        if (ini == QLatin1String("fajl"))
            QVERIFY(FajlIr(iniUt, "[Defaults]\r\nCassa=3\r\n"));
        else if (ini == QLatin1String("mappa"))
            QVERIFY(QDir().mkpath(iniUt));
        const QFile::Permissions eredeti = QFile::permissions(prg);
        if (!irhato)
            QVERIFY(QFile::setPermissions(prg, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        // root may write anywhere: the check asks with the real user, so the test runs it as nobody.
        const bool root = ::getuid() == 0;
        // Only the real user id changes and the effective id stays root. The existing comment says
        // the check asks with the real user, so under this id it sees the read-only folder as
        // unwritable.
        if (!irhato && root)
            QVERIFY(::setreuid(65534, 0) == 0);
        // The check and MappakInit both run while the folder is read-only and the id is changed,
        // so the working folder they pick reflects the case under test.
        const bool eredmeny = HordozhatoMappa(prg);
        MappakInit(prg);
        const QString munka = MunkaMappa();
        if (!irhato && root)
            QVERIFY(::setreuid(0, 0) == 0);
        QFile::setPermissions(prg, eredeti);
        QCOMPARE(eredmeny, hordozhato);
        // When the folder is not portable, the working folder falls back to a Tallerkert folder
        // under the common data location.
        QCOMPARE(munka, hordozhato ? prg : Utvonal(KozosAdatMappa(), QStringLiteral("Tallerkert")));
        // Re-initialising for the plain program folder resets the shared folder state. It runs
        // only when both comparisons pass.
        MappakInit(k.ProgramMappa());
    }

    // Utvonal joins with exactly one separator whether or not the folder ends in one, returns
    // native separators, and gives the bare name for an empty folder.
    void utvonal() {
        const QString v = QDir::toNativeSeparators(QStringLiteral("/a/b/c.ini"));
        QCOMPARE(Utvonal(QStringLiteral("/a/b"), QStringLiteral("c.ini")), v);
        QCOMPARE(Utvonal(QStringLiteral("/a/b/"), QStringLiteral("c.ini")), v);
        QCOMPARE(Utvonal(QString(), QStringLiteral("c.ini")), QStringLiteral("c.ini"));
    }

private:
    // The temporary folder is created with the test object and removed when the object is
    // destroyed, after every slot has run.
    QTemporaryDir m_dir;
};

// All the code under test is file and string work, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TstIniFajl)
#include "tst_inifajl.moc"
