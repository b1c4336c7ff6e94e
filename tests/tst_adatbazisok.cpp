// The database list in the configuration file and its window, restoring a backup as a new data folder.
#include <QAction>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>
#include <zip.h>

#include "app/admin/adatbazisok.h"
#include "app/foundation/konfig.h"
#include "core/archiv.h"
#include "fokonyvminta.h"
#include "shared/adatbazis.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/inifajl.h"
#include "shared/mappak.h"
#include "shared/sema.h"
#include "testsupport.h"

namespace {
QList<AdatbazisBejegyzes> Bejegyzesek(int n) {
    QList<AdatbazisBejegyzes> l;
    for (int i = 0; i < n; ++i)
        l.append({QStringLiteral("Adat %1").arg(i), QStringLiteral("/tmp/adat%1").arg(i)});
    return l;
}
} // namespace

class TstAdatbazisok : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_korny;

private slots:
    void init() {
        m_korny = std::make_unique<TesztKornyezet>();
        Beall().jogok = Jogok{true, true, true, true}; // changing the list is the administrator's
    }
    void cleanup() {
        Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit({});
        m_korny.reset();
    }
    void listaIras_data();
    void listaIras();
    void ablakSorrend();
    void ablakSzerkesztes();
    void mentes();
    void visszaallitas();
    void visszaallitasElutasitva_data();
    void visszaallitasElutasitva();
};

void TstAdatbazisok::listaIras_data() {
    QTest::addColumn<int>("darab");
    QTest::addColumn<bool>("ok");
    QTest::newRow("üres") << 0 << true;
    QTest::newRow("kettő") << 2 << true;
    QTest::newRow("huszonöt") << 25 << true;
    QTest::newRow("huszonhat") << 26 << false;
}

void TstAdatbazisok::listaIras() {
    QFETCH(int, darab);
    QFETCH(bool, ok);
    // A list that is there before, with a stray key beyond the others.
    QVERIFY(AdatbazisListaIr(Bejegyzesek(3), nullptr));
    IniIr(QStringLiteral("Adatbazis"), QStringLiteral("ConStr7"), QStringLiteral("Régi;/régi;"));
    const QByteArray elotte = IniDokumentum::Betolt(IniFajl()).Tartalom();
    QString hiba;
    QCOMPARE(AdatbazisListaIr(Bejegyzesek(darab), &hiba), ok);
    if (!ok) {
        QVERIFY(hiba.contains(QLatin1String("25")));
        QCOMPARE(IniDokumentum::Betolt(IniFajl()).Tartalom(), elotte);
        return;
    }
    QCOMPARE(AdatbazisListaOlvas(), Bejegyzesek(darab));
    QVERIFY(!IniDokumentum::Betolt(IniFajl()).Van(QStringLiteral("Adatbazis"), QStringLiteral("ConStr7")) ||
            darab >= 7);
}

void TstAdatbazisok::ablakSorrend() {
    // ConStr1 holds B, ConStr2 A: the window lists them by name, and its order is written back.
    const QList<AdatbazisBejegyzes> lista{{QStringLiteral("Bolt"), QStringLiteral("/a/2")},
                                          {QStringLiteral("Ágnes"), QStringLiteral("/a/3")},
                                          {QStringLiteral("Család"), QStringLiteral("/a/1")}};
    Tfrm_AdatbazisokBDE ablak(lista);
    QCOMPARE(ablak.Lista(), (QList<AdatbazisBejegyzes>{lista[1], lista[0], lista[2]}));
    // A click on the folder column orders by folder.
    emit ablak.Racs()->horizontalHeader()->sectionClicked(1);
    QCOMPARE(ablak.Lista(), (QList<AdatbazisBejegyzes>{lista[2], lista[0], lista[1]}));

    // Deleting asks its own question and leaves the folder alone.
    ablak.Racs()->setFocus();
    m_korny->valaszok = {true};
    ablak.Akcio(QStringLiteral("aTorol"))->trigger();
    QCOMPARE(m_korny->uzenetek.last().szoveg, QStringLiteral("Valóban töröljem az adatbázist a listából?"));
    QCOMPARE(ablak.Lista().size(), 2);
}

void TstAdatbazisok::ablakSzerkesztes() {
    Tfrm_AdatbazisokBDE ablak(Bejegyzesek(24));
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([](AdatbazisBejegyzes &b) {
        b = {QStringLiteral("Új könyv"), QStringLiteral("/home/könyv")};
        return true;
    });
    ablak.Akcio(QStringLiteral("aUj"))->trigger();
    QCOMPARE(ablak.Lista().size(), 25);
    QCOMPARE(ablak.Mezo(QStringLiteral("adatbazis_nev")).toString(), QStringLiteral("Új könyv"));
    // A 26th entry cannot be kept by the configuration file: refused, with a message.
    m_korny->uzenetek.clear();
    ablak.Akcio(QStringLiteral("aUj"))->trigger();
    QCOMPARE(ablak.Lista().size(), 25);
    QCOMPARE(m_korny->uzenetek.size(), 1);

    // "Teszt": an existing folder and a missing one.
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([this](AdatbazisBejegyzes &b) {
        b.utvonal = m_korny->Gyoker();
        return true;
    });
    ablak.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
    m_korny->uzenetek.clear();
    ablak.Teszt();
    QCOMPARE(m_korny->uzenetek.last().szoveg, QStringLiteral("Adatbázis mappa elérhető"));
    Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([](AdatbazisBejegyzes &b) {
        b.utvonal.clear();
        return true;
    });
    ablak.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
    ablak.Teszt();
    QCOMPARE(m_korny->uzenetek.last().szoveg, QStringLiteral("Nem létező adatbázis mappa"));
}

void TstAdatbazisok::mentes() {
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    QString hiba;
    QVERIFY2(fokonyvminta::Letrehoz(forras, &hiba), qPrintable(hiba));
    // A backup folder that is gone: the default folder, said once and kept in the setting.
    Beall().archived = m_korny->Gyoker() + QStringLiteral("/nincs");
    QString cel = m_korny->Gyoker() + QStringLiteral("/mentes.zip");
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        return a.mappa == Utvonal(MunkaMappa(), QStringLiteral("Archiv")) ? cel : QString();
    });
    QVERIFY(AdatbazisMentes(forras));
    QVERIFY(QFileInfo(cel).size() > 0);
    QCOMPARE(m_korny->uzenetek.first().szoveg,
             QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva."));
    QCOMPARE(Beall().archived, Utvonal(MunkaMappa(), QStringLiteral("Archiv")));
    QVERIFY(!IniOlvas(QStringLiteral("Archive"), QStringLiteral("LastArchive")).isEmpty());
    // A target that cannot be written: the message, and no archive under that name.
    m_korny->uzenetek.clear();
    QFile akadaly(m_korny->Gyoker() + QStringLiteral("/fajl"));
    QVERIFY(akadaly.open(QIODevice::WriteOnly));
    akadaly.close();
    cel = akadaly.fileName() + QStringLiteral("/mentes.zip");
    QVERIFY(!AdatbazisMentes(forras));
    FajlDialogusKezeloBeallit({});
    QVERIFY2(m_korny->uzenetek.last().szoveg.startsWith(QStringLiteral("Hiba az archiválás közben\r\n")),
             qPrintable(m_korny->uzenetek.last().szoveg));
    QVERIFY(!QFileInfo::exists(cel));
}

void TstAdatbazisok::visszaallitas() {
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    QString hiba;
    QVERIFY2(fokonyvminta::Letrehoz(forras, &hiba), qPrintable(hiba));
    const QString zip = m_korny->Gyoker() + QStringLiteral("/mentes.zip");
    QVERIFY2(AdatbazisArchival(forras, zip, &hiba), qPrintable(hiba));
    const QString cel = m_korny->Gyoker() + QStringLiteral("/új mappa");
    QVERIFY2(AdatbazisVisszaallit(zip, cel, &hiba), qPrintable(hiba));
    QStringList lenyomatok[2];
    const QString mappak[2] = {forras, cel};
    for (int i = 0; i < 2; ++i) {
        QSqlDatabase db = AdatbazisMegnyit(mappak[i], QStringLiteral("v%1").arg(i), &hiba);
        QVERIFY2(db.isOpen(), qPrintable(hiba));
        for (const char *t : {"tallerkert", "kassza", "kasszatip", "ugyfel"})
            lenyomatok[i] << TablaLenyomat(db, QLatin1String(t));
        db = QSqlDatabase();
        AdatbazisBezar(QStringLiteral("v%1").arg(i));
    }
    QCOMPARE(lenyomatok[1], lenyomatok[0]);
    // Nothing of the unpacking stays behind.
    QCOMPARE(QDir(cel)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .filter(QStringLiteral("visszaallit")),
             QStringList());
}

void TstAdatbazisok::visszaallitasElutasitva_data() {
    QTest::addColumn<QString>("eset");
    QTest::newRow("a mappában már van adatbázis") << "van";
    QTest::newRow("nem ZIP") << "szemet";
    QTest::newRow("idegen archívum") << "idegen";
}

void TstAdatbazisok::visszaallitasElutasitva() {
    QFETCH(QString, eset);
    QString hiba;
    const QString cel = m_korny->Gyoker() + QStringLiteral("/cel");
    const QString forras = m_korny->Gyoker() + QStringLiteral("/forras");
    const QString zip = m_korny->Gyoker() + QStringLiteral("/mentes.zip");
    if (eset == QLatin1String("van")) {
        QVERIFY(fokonyvminta::Letrehoz(forras, &hiba));
        QVERIFY(AdatbazisArchival(forras, zip, &hiba));
        QVERIFY(AdatMappaLetrehoz(cel, &hiba));
    } else if (eset == QLatin1String("szemet")) {
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nem archívum");
    } else {
        // An archive whose "database" is some other file.
        int hk = 0;
        zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &hk);
        QVERIFY(z);
        static const char tartalom[] = "nem adatbázis";
        zip_source_t *src = zip_source_buffer(z, tartalom, sizeof tartalom, 0);
        QVERIFY(zip_file_add(z, AdatbazisFajlNev, src, 0) >= 0);
        QCOMPARE(zip_close(z), 0);
    }
    const QByteArray elotte = [&] {
        QFile f(AdatbazisFajl(cel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!AdatbazisVisszaallit(zip, cel, &hiba));
    QVERIFY(!hiba.isEmpty());
    QFile f(AdatbazisFajl(cel));
    QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), elotte);
}

QTEST_MAIN(TstAdatbazisok)
#include "tst_adatbazisok.moc"
