// A server's password written into its URI is never shown or stored: one routine takes it out of any
// text, and every message, command line output and settings entry that can hold a URI goes through it.
// Settings keys that are URIs ("[AktualisKassza]") read back and are never written twice.
#include <QtTest>

#include <QTextStream>

#include "app/admin/adatbazisok.h"
#include "app/foundation/konfig.h"
#include "core/bankimport.h"
#include "maint/parancssor.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/mappak.h"
#include "shared/szerverseged.h"
#include "testsupport.h"

class TstUriJelszo : public QObject {
    Q_OBJECT

    TesztKornyezet m_env;

    static QString IniSzoveg() { return QString::fromUtf8(IniDokumentum::Betolt(IniFajl()).Tartalom()); }

private slots:
    void jelszoNelkul_data() {
        QTest::addColumn<QString>("be");
        QTest::addColumn<QString>("ki");
        QTest::newRow("felhasználó és jelszó")
            << "postgresql://anna:titok@szerver.otthon:5432/haztartas?sslmode=require"
            << "postgresql://anna@szerver.otthon:5432/haztartas?sslmode=require";
        QTest::newRow("jelszó paraméterben, középen")
            << "postgresql:///haztartas?host=/run/postgresql&password=titok&port=5433"
            << "postgresql:///haztartas?host=/run/postgresql&port=5433";
        QTest::newRow("jelszó paraméterben, egyedül") << "postgres://h/k?PassWord=titok"
                                                       << "postgres://h/k";
        QTest::newRow("kódolt paraméternév") << "postgresql://h/k?pass%77ord=titok&user=a"
                                              << "postgresql://h/k?user=a";
        QTest::newRow("mindkettő, nagybetűs séma") << "PostgreSQL://anna:titok@h/k?password=titok2"
                                                    << "PostgreSQL://anna@h/k";
        QTest::newRow("@ a jelszóban") << "postgresql://anna:ti@tok@h:5432/k" << "postgresql://anna@h:5432/k";
        QTest::newRow("/ a jelszóban") << "postgresql://anna:ti/tok@h/k" << "postgresql://anna@h/k";
        QTest::newRow("üres jelszó") << "postgresql://anna:@h/k"
                                      << "postgresql://anna@h/k";
        QTest::newRow("port, jelszó nélkül") << "postgresql://h:5432/k" << "postgresql://h:5432/k";
        QTest::newRow("felhasználó, jelszó nélkül") << "postgresql://anna@h/k" << "postgresql://anna@h/k";
        QTest::newRow("több gép") << "postgresql://a:titok@h1:5432,h2:5433/k"
                                  << "postgresql://a@h1:5432,h2:5433/k";
        QTest::newRow("szövegben kettő") << "Könyv másolása: postgresql://a:titok@h/k -> postgres://b:titok2@g/l\n"
                                         << "Könyv másolása: postgresql://a@h/k -> postgres://b@g/l\n";
        QTest::newRow("hibás cím") << "postgresql://a:titok@[::1/k" << "postgresql://a@[::1/k";
        QTest::newRow("mappa") << "/home/anna/TallerKert" << "/home/anna/TallerKert";
        QTest::newRow("mappa kettősponttal és kukaccal") << "/home/a:b@c/Data" << "/home/a:b@c/Data";
    }
    void jelszoNelkul() {
        QFETCH(QString, be);
        QFETCH(QString, ki);
        QCOMPARE(JelszoNelkul(be), ki);
        QCOMPARE(JelszotTartalmaz(be), be != ki);
        QCOMPARE(JelszoNelkul(ki), ki);
    }

    // Every message and output line that can show a URI, given one with a password.
    void uzenetek_data() {
        QTest::addColumn<QString>("eset");
        QTest::addColumn<QString>("vart"); // what the text must hold instead
        QTest::addColumn<bool>("figyelmeztet");
        QTest::newRow("Hibás kiszolgáló-cím") << "ertelmez" << "Hibás kiszolgáló-cím: postgresql://anna@[::1/k"
                                              << false;
        QTest::newRow("Hibás kiszolgáló-cím, pontosvessző")
            << "megnyit" << "Hibás kiszolgáló-cím: postgresql://anna@h/k;x" << false;
        QTest::newRow("Tallerkert_Upd --copy") << "masol" << "Könyv másolása: " << true;
        QTest::newRow("Tallerkert_Upd --copy, hibás cím")
            << "masolHibas" << "Könyv másolása: postgresql://anna@[::1/k" << true;
        QTest::newRow("Tallerkert_Upd --upgrade") << "frissit" << "Verzióváltás: " << true;
        QTest::newRow("Tallerkert_Upd, ismeretlen parancssor")
            << "ismeretlen" << "Ismeretlen parancssor: --valami postgresql://anna@h/k" << false;
        QTest::newRow("TallerKert --import, ismeretlen kapcsoló")
            << "importKapcsolo" << "Ismeretlen kapcsoló: postgresql://anna@h/k" << false;
        QTest::newRow("TallerKert --import --adat") << "importAdat" << "" << true;
    }
    void uzenetek() {
        QFETCH(QString, eset);
        QFETCH(QString, vart);
        QFETCH(bool, figyelmeztet);
        const QString titkos = QStringLiteral("postgresql://anna:titok@h/k?connect_timeout=1&host=%1/nincs")
                                   .arg(m_env.Gyoker());
        QString kiSzoveg, hibaSzoveg;
        {
            QTextStream ki(&kiSzoveg), hiba(&hibaSzoveg);
            if (eset == QLatin1String("ertelmez")) {
                QVERIFY(!SzerverCimErtelmez(QStringLiteral("postgresql://anna:titok@[::1/k"), &hibaSzoveg));
            } else if (eset == QLatin1String("megnyit")) {
                QVERIFY(!KonyvMegnyit(QStringLiteral("postgresql://anna:titok@h/k;x"), QStringLiteral("tst_uri"),
                                      &hibaSzoveg)
                             .isValid());
            } else if (eset == QLatin1String("masol")) {
                QCOMPARE(UpdParancssor({QStringLiteral("--copy"), titkos, m_env.Gyoker() + QStringLiteral("/cel")},
                                       ki, hiba),
                         1);
            } else if (eset == QLatin1String("masolHibas")) {
                QCOMPARE(UpdParancssor({QStringLiteral("--copy"), QStringLiteral("postgresql://anna:titok@[::1/k"),
                                        m_env.Gyoker() + QStringLiteral("/cel")},
                                       ki, hiba),
                         1);
            } else if (eset == QLatin1String("frissit")) {
                QCOMPARE(UpdParancssor({QStringLiteral("--upgrade"), titkos}, ki, hiba), 1);
            } else if (eset == QLatin1String("ismeretlen")) {
                QCOMPARE(UpdParancssor({QStringLiteral("--valami"), QStringLiteral("postgresql://anna:titok@h/k")},
                                       ki, hiba),
                         2);
            } else if (eset == QLatin1String("importKapcsolo")) {
                QCOMPARE(ParancssoriImport({QStringLiteral("postgresql://anna:titok@h/k"), QStringLiteral("x")},
                                           ki, hiba),
                         2);
            } else {
                QCOMPARE(ParancssoriImport({QStringLiteral("--import"), QStringLiteral("x.csv"),
                                            QStringLiteral("--adat"), titkos, QStringLiteral("--kassza"),
                                            QStringLiteral("Tállérkert")},
                                           ki, hiba),
                         1);
            }
        }
        const QString minden = kiSzoveg + hibaSzoveg;
        QVERIFY2(!minden.contains(QLatin1String("titok")), qPrintable(minden));
        QVERIFY2(minden.contains(vart), qPrintable(minden));
        QCOMPARE(minden.contains(ParancssoriJelszoFigyelmeztetes), figyelmeztet);
    }

    // The settings file: the database list and the current cash box of a server book keep the URI
    // without its password; the box is read back under the URI with or without the password, and the
    // key is written once however often the book is closed.
    void beallitasok() {
        const QString titkos = QStringLiteral("postgresql:///haztartas?host=/run/postgresql&port=5433&"
                                              "password=titok");
        const QString cim = JelszoNelkul(titkos);
        QString hiba;
        QVERIFY2(AdatbazisListaIr({{QStringLiteral("Otthon"), titkos}, {QStringLiteral("Mappa"), QStringLiteral("/a=b")}},
                                  &hiba),
                 qPrintable(hiba));
        MappaKasszaIr(titkos, 3);
        MappaKasszaIr(titkos, 4);
        MappaKasszaIr(cim, 5);
        MappaKasszaIr(QStringLiteral("/a=b"), 6);
        const QString ini = IniSzoveg();
        QVERIFY2(!ini.contains(QLatin1String("titok")), qPrintable(ini));
        QCOMPARE(ini.count(QLatin1String("haztartas")), 2); // one list entry, one current box
        QCOMPARE(MappaKasszaOlvas(titkos, -1), 5);
        QCOMPARE(MappaKasszaOlvas(cim, -1), 5);
        QCOMPARE(MappaKasszaOlvas(QStringLiteral("/a=b"), -1), 6);
        const QList<AdatbazisBejegyzes> lista = AdatbazisListaOlvas();
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista[0].utvonal, cim);
        QCOMPARE(lista[1].utvonal, QStringLiteral("/a=b"));
    }
};

QTEST_MAIN(TstUriJelszo)
#include "tst_urijelszo.moc"
