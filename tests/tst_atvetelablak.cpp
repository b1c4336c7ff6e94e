// "Átvétel más programból…" and "Export QIF…": the questions the windows ask and what they pass on.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "app/admin/atvetelablak.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/mappak.h"
#include "testsupport.h"

// Tests the two window functions through the test environment: file dialogs go to the handler set
// here, and the queued answers in k.valaszok settle each yes/no question in turn.
class TestAtvetelAblak : public QObject {
    Q_OBJECT
private slots:
    void atvetelDatumKerdessel();
    void atvetelRosszFajl();
    void qifExportEgyKassza();
};

void TestAtvetelAblak::atvetelDatumKerdessel() {
    TesztKornyezet k;
    const QString mappa = k.Gyoker() + QStringLiteral("/Uj");
    QList<FajlDialogusAdat::Fajta> kerdezett;
    // Each dialog's kind is recorded in order; the open dialog gets the household QIF and any
    // other dialog gets the new folder.
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        kerdezett << a.fajta;
        return a.fajta == FajlDialogusAdat::Megnyitas ? QStringLiteral(TK_ATVETEL_ADAT "/haztartas.qif") : mappa;
    });
    // Day first: yes; open the new book: yes.
    k.valaszok = {true, true};
    // As checked below, the file is asked first, then the folder, and two messages appear: the
    // date-order question, then the summary.
    const AdatbazisBejegyzes b = AtvetelMasProgrambol();
    // The handler captures locals by reference, so it is cleared before they go out of scope.
    FajlDialogusKezeloBeallit({});
    QCOMPARE(kerdezett, (QList<FajlDialogusAdat::Fajta>{FajlDialogusAdat::Megnyitas, FajlDialogusAdat::Mappa}));
    QCOMPARE(k.uzenetek.size(), 2);
    QVERIFY(k.uzenetek[0].szoveg.contains(QStringLiteral("kétféleképpen")));
    QVERIFY2(k.uzenetek[1].szoveg.startsWith(QStringLiteral("2 kassza, 7 tétel, 0 hibás – az egyenlegek egyeznek")),
             qPrintable(k.uzenetek[1].szoveg));
    // The entry is named after the folder's last component ("/Uj" gives "Uj"), and its path is
    // absolute.
    QCOMPARE(b.nev, QStringLiteral("Uj"));
    QCOMPARE(b.utvonal, QFileInfo(mappa).absoluteFilePath());
    QVERIFY(QFileInfo::exists(AdatbazisFajl(mappa)));
    // The new book is also written to the database list as "name;path;".
    QVERIFY(IniDokumentum::Betolt(IniFajl()).Tartalom().contains(QStringLiteral("Uj;%1;").arg(mappa).toUtf8()));
}

// A CSV matches no known format, so it is refused at reading, before any folder is chosen.
void TestAtvetelAblak::atvetelRosszFajl() {
    TesztKornyezet k;
    const QString fajl = k.Gyoker() + QStringLiteral("/kivonat.csv");
    QFile f(fajl);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Dátum;Összeg\n2026.01.02;100\n");
    f.close();
    bool mappaKerdes = false;
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        mappaKerdes = mappaKerdes || a.fajta == FajlDialogusAdat::Mappa;
        return a.fajta == FajlDialogusAdat::Megnyitas ? fajl : k.Gyoker() + QStringLiteral("/X");
    });
    QVERIFY(AtvetelMasProgrambol().utvonal.isEmpty());
    FajlDialogusKezeloBeallit({});
    QVERIFY(!mappaKerdes); // refused before a folder is asked
    QCOMPARE(k.uzenetek.size(), 1);
    QCOMPARE(k.uzenetek[0].tipus, UzenetTipus::Hiba);
    QVERIFY(k.uzenetek[0].szoveg.contains(QStringLiteral("egyik ismert formátum sem")));
}

void TestAtvetelAblak::qifExportEgyKassza() {
    TesztKornyezet k;
    const QString mappa = k.Gyoker() + QStringLiteral("/Konyv");
    const QString qif = k.Gyoker() + QStringLiteral("/ki.qif");
    FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &a) {
        return a.fajta == FajlDialogusAdat::Megnyitas ? QStringLiteral(TK_ATVETEL_ADAT "/haztartas.qif")
               : a.fajta == FajlDialogusAdat::Mappa   ? mappa
                                                      : qif;
    });
    // Day first: yes; open the new book: no, so only the export below touches it.
    k.valaszok = {true, false};
    AtvetelMasProgrambol();
    QString h;
    {
        // The scope lets the handle go before AdatbazisBezar removes the connection.
        QSqlDatabase db = AdatbazisMegnyit(mappa, QStringLiteral("tst_atvetelablak"), &h);
        QVERIFY2(db.isOpen(), qPrintable(h));
        k.valaszok = {true}; // the current box alone
        k.uzenetek.clear();
        QifExportAblak(db, 1);
    }
    AdatbazisBezar(QStringLiteral("tst_atvetelablak"));
    FajlDialogusKezeloBeallit({});
    // The export asks its question and then reports; the take-over's messages were cleared above.
    QCOMPARE(k.uzenetek.size(), 2);
    QVERIFY(k.uzenetek[1].szoveg.startsWith(QStringLiteral("A QIF-fájl elkészült")));
    QFile f(qif);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString s = QString::fromUtf8(f.readAll());
    QVERIFY(s.startsWith(QStringLiteral("!Option:AutoSwitch\n!Account\nNFolyószámla\n")));
    // Only one box is written, so there is a single Bank section.
    QCOMPARE(s.count(QStringLiteral("!Type:Bank")), 1);
    // The salary row keeps its payee and category, and its amount has two decimals.
    QVERIFY(s.contains(QStringLiteral("T450000.00\nPIpartechnika Kft.\nLFizetés\n^\n")));
}

// QTEST_MAIN, unlike the GUI-less main of the other test, provides the application object the
// window functions need.
QTEST_MAIN(TestAtvetelAblak)
#include "tst_atvetelablak.moc"
