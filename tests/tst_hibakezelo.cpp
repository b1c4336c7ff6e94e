// The application-wide error handler: its rules, the log file, the report address, and a real action
// whose database error escapes its handler and is caught by the application's notify().
#include <QtTest>

#include <QAction>
#include <QFile>
#include <QSqlDatabase>
#include <QToolButton>
#include <QUrlQuery>

#include "app/foundation/akcio.h"
#include "app/foundation/hibajelentes.h"
#include "app/foundation/hibakezelo.h"
#include "shared/inifajl.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
QStringList NaploSorok() {
    QFile f(HibaNaploFajl());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QString KerdesEleje =
    QStringLiteral("Kérem, az alábbi hibaüzenetet az OK gombra kattintva küldje el nekünk:\r\n");
} // namespace

class TstHibakezelo : public QObject {
    Q_OBJECT

    std::unique_ptr<TesztKornyezet> m_k;
    QStringList m_megnyitott; // addresses handed to the shell

private slots:
    void init() {
        m_k = std::make_unique<TesztKornyezet>();
        QDir().mkpath(MunkaMappa());
        m_megnyitott.clear();
        KulsoMegnyitKezeloBeallit([this](const QString &c) { m_megnyitott << c; });
        UtolsoMuvelet().clear();
    }

    void cleanup() {
        KulsoMegnyitKezeloBeallit({});
        UtolsoMuvelet().clear();
        m_k.reset();
    }

    void szabalyok_data() {
        QTest::addColumn<QString>("hiba");
        QTest::addColumn<QString>("ablak");
        QTest::addColumn<int>("szabaly");
        QTest::newRow("ignored") << "frm_X.aY-List index out of bounds (5)"
                                 << "frm_X" << 1;
        QTest::newRow("ignored before the preview") << "-Cannot focus a disabled window"
                                                    << "QRStandardPreview" << 1;
        QTest::newRow("preview window, any text") << "-Access violation"
                                                  << "QRStandardPreview" << 2;
        QTest::newRow("preview name is exact") << "-Access violation"
                                               << "QRStandardPreview2" << 8;
        QTest::newRow("printer") << "a.b-Printer selected is not valid"
                                 << "frm_Main" << 3;
        QTest::newRow("report component") << "-A component named qrLabel1 already exists"
                                          << "" << 4;
        QTest::newRow("number typing") << "-'12a' is not a valid floating point value for field"
                                       << "" << 5;
        QTest::newRow("lost connection wins over code page") << "-Lost connection (2006) (1267)"
                                                             << "" << 6;
        QTest::newRow("deadlock") << "-Deadlock (1213)"
                                  << "" << 7;
        QTest::newRow("case-sensitive") << "-list index out of bounds"
                                        << "" << 8;
        QTest::newRow("code page: a report") << "-Illegal mix of collations (1267)"
                                             << "" << 8;
    }

    void szabalyok() {
        QFETCH(QString, hiba);
        QFETCH(QString, ablak);
        QFETCH(int, szabaly);
        QCOMPARE(HibaSzabalyKeres(hiba, ablak).szabaly, szabaly);
    }

    // What the user sees and what is sent, for each kind of error; every error is logged first.
    void kezeles_data() {
        QTest::addColumn<QString>("hiba");
        QTest::addColumn<QList<bool>>("valaszok");
        QTest::addColumn<QStringList>("uzenetek");
        QTest::addColumn<bool>("jelentes");
        const QString kapcsolat = QStringLiteral(
            "Internet kapcsolat megszakadt. Ellenőrizze, majd a program újraindítása szükséges.");
        const QString kodlap =
            QStringLiteral("Helytelen adatbázis kódlap beállítás (1267). Jelezze rendszergazdájának.");
        QTest::newRow("ignored: only logged")
            << "-Cannot open clipboard" << QList<bool>{} << QStringList{} << false;
        QTest::newRow("explained, no report")
            << "-gone (2006) (1267)" << QList<bool>{} << QStringList{kapcsolat} << false;
        QTest::newRow("number typing")
            << "-'x' is not a valid floating point value for field 'osszeg'" << QList<bool>{}
            << QStringList{QStringLiteral("Érvénytelen érték, ESC, majd add meg az újat.")} << false;
        QTest::newRow("code page, then the question; yes")
            << "-collation (1267)" << QList<bool>{true, true}
            << QStringList{kodlap, KerdesEleje + "-collation (1267)\r\nNyomja meg az OK gombot!"} << true;
        QTest::newRow("question; no")
            << "frm_A.aB-boom" << QList<bool>{false}
            << QStringList{KerdesEleje + "frm_A.aB-boom\r\nNyomja meg az OK gombot!"} << false;
    }

    void kezeles() {
        QFETCH(QString, hiba);
        QFETCH(QList<bool>, valaszok);
        QFETCH(QStringList, uzenetek);
        QFETCH(bool, jelentes);
        m_k->valaszok = valaszok;
        AlkalmazasHiba(hiba);
        QStringList lathato;
        for (const UzenetAdat &u : m_k->uzenetek) {
            QCOMPARE(u.cim, QStringLiteral("Hiba"));
            lathato << u.szoveg;
        }
        QCOMPARE(lathato, uzenetek);
        QCOMPARE(m_megnyitott.size(), jelentes ? 1 : 0);
        QVERIFY(NaploSorok().value(0).endsWith(QStringLiteral(" - ") + hiba));
    }

    // date (short) and time (long) as the system writes them, " : ", window, " - ", text.
    void naploSor() {
        MaiDatumBeallit(QDate(2024, 3, 9));
        AlkalmazasHiba(QStringLiteral("frm_X.aY-első\nmásodik sor"));
        MaiDatumBeallit(QDate());
        const QStringList sorok = NaploSorok();
        QCOMPARE(sorok.size(), 2); // a line break in the message makes two lines
        const QString datum = QLocale().toString(QDate(2024, 3, 9), QLocale::ShortFormat) + QLatin1Char(' ');
        QVERIFY2(sorok[0].startsWith(datum), qPrintable(sorok[0]));
        const QString ido = sorok[0].mid(datum.size()).section(QStringLiteral(" : "), 0, 0);
        QVERIFY2(ido.contains(QRegularExpression(QStringLiteral("^\\d{1,2}\\D\\d{2}\\D\\d{2}"))),
                 qPrintable(ido));
        QVERIFY(sorok[0].endsWith(QStringLiteral(" : ") + QStringLiteral(" - frm_X.aY-első")));
        QCOMPARE(sorok[1], QStringLiteral("második sor"));
        // The file is named after the executable.
        QCOMPARE(QFileInfo(HibaNaploFajl()).fileName(), QStringLiteral("tst_hibakezelo.log"));
        QCOMPARE(QFileInfo(HibaNaploFajl()).absolutePath(), QFileInfo(MunkaMappa()).absoluteFilePath());
    }

    void irhatatlanNaploNemAllitjaMeg() {
        QVERIFY(QDir().mkpath(HibaNaploFajl())); // a folder where the file should be
        m_k->valaszok = {true};
        AlkalmazasHiba(QStringLiteral("-nem naplózható"));
        QCOMPARE(m_k->uzenetek.size(), 1); // the question still comes
        QCOMPARE(m_megnyitott.size(), 1);
    }

    void jelentesCime_data() {
        QTest::addColumn<QString>("hiba");
        QTest::newRow("delimiters") << "frm_X.aY-a&b=c#d?e/f";
        QTest::newRow("line break and plus") << "-1 + 1\r\nmásodik sor 100%";
        QTest::newRow("accented") << "-árvíztűrő tükörfúrógép ŐŰ";
        QTest::newRow("already encoded look") << "-%26%23 %%";
    }

    void jelentesCime() {
        QFETCH(QString, hiba);
        IniIr(QStringLiteral("Hibajelentes"), QStringLiteral("Host"),
              QStringLiteral("http://pelda.hu/szolgaltatas"));
        const QUrl url = HibajelentesCim(QStringLiteral("frm_Szerkeszt"), hiba);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("pelda.hu"));
        QCOMPARE(url.path(), QStringLiteral("/szolgaltatas/apperr.php"));
        // The keys in their order, every value whole after decoding.
        const QString nyers = url.toString(QUrl::FullyEncoded);
        const QString query = nyers.section(QLatin1Char('?'), 1);
        QVERIFY2(query.startsWith(QStringLiteral("app=7&appnev=Tallerkert-tst_hibakezelo&ver=22.0.0.167"
                                                 "&form=frm_Szerkeszt&database=local&client=free&err=")),
                 qPrintable(query));
        QCOMPARE(query.count(QLatin1Char('&')), 6);
        QVERIFY(!nyers.contains(QLatin1Char('#')) && !nyers.contains(QLatin1Char(' ')) &&
                !nyers.contains(QLatin1Char('+')));
        const QUrlQuery q{QUrl(nyers)};
        QCOMPARE(q.queryItemValue(QStringLiteral("err"), QUrl::FullyDecoded), hiba);
        QCOMPARE(q.queryItemValue(QStringLiteral("form"), QUrl::FullyDecoded),
                 QStringLiteral("frm_Szerkeszt"));
    }

    void titokNemMegyKi() {
        IniIr(QStringLiteral("Hibajelentes"), QStringLiteral("Host"),
              QStringLiteral("https://gyuri:Titok1@pelda.hu/"));
        m_k->valaszok = {true};
        AlkalmazasHiba(QStringLiteral("frm_Felhasznalo.aUj-UPDATE felhasznalo SET jelszo = 'Titok2' WHERE x; "
                                      "mentés: ftp://gyuri:Titok3@tar.hu/a"));
        QCOMPARE(m_megnyitott.size(), 1);
        const QString cim = QUrl::fromPercentEncoding(m_megnyitott[0].toUtf8());
        const QString naplo = NaploSorok().join(QLatin1Char('\n'));
        for (const QString &titok :
             {QStringLiteral("Titok1"), QStringLiteral("Titok2"), QStringLiteral("Titok3")}) {
            QVERIFY2(!cim.contains(titok), qPrintable(cim));
            QVERIFY2(!naplo.contains(titok), qPrintable(naplo));
        }
        QVERIFY(naplo.contains(QStringLiteral("jelszo = ***")));
    }

    // An action created the usual way whose handler runs bad SQL: the error escapes the handler, the
    // application's notify() catches it and the log gets the window, the action and the message.
    void valodiHibasAkcio() {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_hibakezelo"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        ScratchAdatbazisBeallit(db);
        {
            QWidget ablak;
            ablak.setObjectName(QStringLiteral("frm_X"));
            QAction *a = AkcioLetrehoz(&ablak, QStringLiteral("aY"), QStringLiteral("Y"), {},
                                       [] { SqlVegrehajt(QStringLiteral("DELETE FROM nincs_ilyen_tabla")); });
            auto *gomb = new QToolButton(&ablak);
            gomb->setDefaultAction(a);
            gomb->resize(60, 30);
            ablak.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ablak));
            m_k->valaszok = {false};
            // The release that threw counts as not handled.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not accepted")));
            QTest::mouseClick(gomb, Qt::LeftButton);
            QCOMPARE(UtolsoMuvelet(), QStringLiteral("frm_X.aY"));
            const QString sor = NaploSorok().value(0);
            QVERIFY2(sor.contains(QStringLiteral(" - frm_X.aY-")) &&
                         sor.contains(QStringLiteral("nincs_ilyen_tabla")),
                     qPrintable(sor));
            QCOMPARE(m_k->uzenetek.size(), 1);
            QVERIFY(m_k->uzenetek[0].szoveg.startsWith(KerdesEleje + QStringLiteral("frm_X.aY-")));
        }
        ScratchAdatbazisBeallit(QSqlDatabase());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tst_hibakezelo"));
    }

    // Before any action the error text begins with "-"; a plain exception of a timer is caught as well.
    void hibaAzElsoAkcioElott() {
        m_k->valaszok = {false};
        QTimer::singleShot(0, [] { throw std::runtime_error("időzítő hiba"); });
        QTRY_COMPARE(m_k->uzenetek.size(), 1);
        QCOMPARE(m_k->uzenetek[0].szoveg,
                 KerdesEleje + QStringLiteral("-időzítő hiba\r\nNyomja meg az OK gombot!"));
        QVERIFY(NaploSorok().value(0).endsWith(QStringLiteral(" - -időzítő hiba")));
    }

    // An error inside the handler's own box (a view repainting behind it) is logged, not shown again.
    void hibaAHibaUzenetAlatt() {
        int hivas = 0;
        UzenetKezeloBeallit([&hivas](const UzenetAdat &) {
            if (++hivas == 1)
                AlkalmazasHiba(QStringLiteral("-második"));
            return false;
        });
        AlkalmazasHiba(QStringLiteral("-első"));
        QCOMPARE(hivas, 1);
        const QStringList sorok = NaploSorok();
        QCOMPARE(sorok.size(), 2);
        QVERIFY(sorok[0].endsWith(QStringLiteral("-első")) && sorok[1].endsWith(QStringLiteral("-második")));
        AlkalmazasHiba(QStringLiteral("-harmadik")); // the next error shows again
        QCOMPARE(hivas, 2);
    }
};

int main(int argc, char **argv) {
    TkAlkalmazas app(argc, argv);
    TstHibakezelo t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hibakezelo.moc"
