// Automatic backups: naming, when one is due, rotation, and what a failure leaves.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include "core/automentes.h"
#include "shared/adatbazis.h"
#include "shared/mappak.h"
#include "testsupport.h"

namespace {
const QDateTime Delben(QDate(2026, 12, 13), QTime(12, 0, 0));

void Ir(const QString &fajl, const QByteArray &tartalom) {
    QFile f(fajl);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(tartalom);
}
} // namespace

class TstAutoMentes : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;
    QString adat, cel;

private slots:
    void init() {
        k = std::make_unique<TesztKornyezet>();
        adat = Utvonal(k->Gyoker(), QStringLiteral("Data"));
        cel = Utvonal(k->Gyoker(), QStringLiteral("Archiv"));
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(adat, &hiba), qPrintable(hiba));
    }
    void cleanup() { k.reset(); }

    void nevEsSzoveg() {
        QCOMPARE(AutoArchivNev(QStringLiteral("Tállérkert - Próba"), Delben),
                 QStringLiteral("Tállérkert - Próba-auto-20261213-120000.zip"));
        QCOMPARE(AutoArchivNev(QStringLiteral("a/b:c"), Delben), QStringLiteral("a_b_c-auto-20261213-120000.zip"));
        for (AutoMentesMod m : {AutoMentesMod::Naponta, AutoMentesMod::MindenBezaraskor, AutoMentesMod::Ki})
            QCOMPARE(AutoMentesModSzovegbol(AutoMentesModSzoveg(m)), m);
        QCOMPARE(AutoMentesModSzovegbol(QStringLiteral("valami")), AutoMentesMod::Naponta);
    }

    void esedekes_data() {
        QTest::addColumn<int>("mod");
        QTest::addColumn<QDateTime>("utolso"); // invalid: none yet
        QTest::addColumn<bool>("var");
        const QDateTime reggel(Delben.date(), QTime(8, 0));
        const QDateTime tegnap = Delben.addDays(-1);
        QTest::newRow("naponta, nincs még") << int(AutoMentesMod::Naponta) << QDateTime() << true;
        QTest::newRow("naponta, ma már volt") << int(AutoMentesMod::Naponta) << reggel << false;
        QTest::newRow("naponta, tegnap volt") << int(AutoMentesMod::Naponta) << tegnap << true;
        QTest::newRow("minden bezáráskor") << int(AutoMentesMod::MindenBezaraskor) << reggel << true;
        QTest::newRow("ki") << int(AutoMentesMod::Ki) << QDateTime() << false;
    }
    void esedekes() {
        QFETCH(int, mod);
        QFETCH(QDateTime, utolso);
        QFETCH(bool, var);
        QList<AutoArchiv> l;
        if (utolso.isValid())
            l.append({QStringLiteral("x"), utolso, 1});
        QCOMPARE(AutoMentesEsedekes(AutoMentesMod(mod), l, Delben), var);
    }

    // Keeps exactly N automatic archives of the book; manual archives and other books' are untouched.
    void forgatas() {
        QDir().mkpath(cel);
        const QString kezi = Utvonal(cel, QStringLiteral("20261201.zip"));
        const QString masik = Utvonal(cel, AutoArchivNev(QStringLiteral("Más"), Delben.addDays(-30)));
        Ir(kezi, "kézi");
        Ir(masik, "más könyv");
        for (int i = 0; i < 4; ++i) {
            const AutoMentesEredmeny e = AutoMentes(adat, QStringLiteral("Tállérkert"), cel,
                                                    AutoMentesMod::MindenBezaraskor, 3, Delben.addSecs(i * 60));
            QVERIFY2(e.mentve, qPrintable(e.hiba));
            QCOMPARE(e.toroltek.size(), i < 3 ? 0 : 1);
        }
        const QList<AutoArchiv> l = AutoArchivok(cel, QStringLiteral("Tállérkert"));
        QCOMPARE(l.size(), 3);
        QCOMPARE(l.first().ido, Delben.addSecs(180)); // newest first
        QCOMPARE(l.last().ido, Delben.addSecs(60));
        QVERIFY(l.first().meret > 0);
        QVERIFY(QFileInfo::exists(kezi));
        QVERIFY(QFileInfo::exists(masik));
        // Daily: nothing more on the same day.
        const AutoMentesEredmeny e =
            AutoMentes(adat, QStringLiteral("Tállérkert"), cel, AutoMentesMod::Naponta, 3, Delben.addSecs(600));
        QVERIFY(!e.mentve && e.hiba.isEmpty());
        // Two closes within a second get two archives.
        const AutoMentesEredmeny a =
            AutoMentes(adat, QStringLiteral("Tállérkert"), cel, AutoMentesMod::MindenBezaraskor, 10, Delben);
        const AutoMentesEredmeny b =
            AutoMentes(adat, QStringLiteral("Tállérkert"), cel, AutoMentesMod::MindenBezaraskor, 10, Delben);
        QVERIFY(a.mentve && b.mentve && a.fajl != b.fajl);
    }

    // A snapshot that cannot be taken reports why and deletes none of the older archives.
    void hibasMentesNemTorol() {
        for (int i = 0; i < 3; ++i)
            QVERIFY(AutoMentes(adat, QStringLiteral("T"), cel, AutoMentesMod::MindenBezaraskor, 2, Delben.addSecs(i))
                        .mentve);
        QCOMPARE(AutoArchivok(cel, QStringLiteral("T")).size(), 2);
        QVERIFY(QFile::remove(AdatbazisFajl(adat)));
        const AutoMentesEredmeny e =
            AutoMentes(adat, QStringLiteral("T"), cel, AutoMentesMod::MindenBezaraskor, 1, Delben.addSecs(100));
        QVERIFY(!e.mentve);
        QVERIFY(!e.hiba.isEmpty());
        QVERIFY(e.toroltek.isEmpty());
        QCOMPARE(AutoArchivok(cel, QStringLiteral("T")).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TstAutoMentes)
#include "tst_automentes.moc"
