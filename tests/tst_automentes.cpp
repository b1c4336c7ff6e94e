// Automatic backups: naming, when one is due, rotation, and what a failure leaves.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <sys/stat.h>

#include <memory>

#include "core/archiv.h"
#include "core/automentes.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/mappak.h"
#include "shared/sema.h"
#include "testsupport.h"

namespace {
const QDateTime Delben(QDate(2026, 12, 13), QTime(12, 0, 0));

void Ir(const QString &fajl, const QByteArray &tartalom) {
    QFile f(fajl);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(tartalom);
}

int Jogok(const QString &fajl) {
    struct stat st {};
    return ::stat(QFile::encodeName(fajl).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Why the archive is not a whole, private backup of a book (empty when it is).
QString ArchivHiba(const QString &zip, const QString &munka) {
    if (Jogok(zip) != 0600)
        return QStringLiteral("mode %1").arg(Jogok(zip), 0, 8);
    const QByteArray adatbazis = ZipResz(zip, AdatbazisFajlNev);
    if (adatbazis.isEmpty())
        return QStringLiteral("no database inside");
    const QString fajl = munka + QStringLiteral("/ellenoriz.sqlite");
    QFile::remove(fajl);
    QFile f(fajl);
    if (!f.open(QIODevice::WriteOnly) || f.write(adatbazis) != adatbazis.size())
        return QStringLiteral("cannot write");
    f.close();
    QString hiba;
    if (!ProgramAdatbazisa(fajl, &hiba, true))
        return hiba;
    QString ep;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ell"));
        db.setDatabaseName(fajl);
        db.open();
        ep = TesztErtek(db, QStringLiteral("PRAGMA integrity_check")).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ell"));
    return ep == QLatin1String("ok") ? QString() : ep;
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
        const QString id = KonyvAzonosito(adat);
        QCOMPARE(id.size(), 8);
        QCOMPARE(AutoArchivNev(QStringLiteral("Tállérkert - Próba"), adat, Delben),
                 QStringLiteral("Tállérkert - Próba-%1-auto-20261213-120000.zip").arg(id));
        QCOMPARE(AutoArchivNev(QStringLiteral("a/b:c"), adat, Delben),
                 QStringLiteral("a_b_c-%1-auto-20261213-120000.zip").arg(id));
        // The same place however it is written; a server address without its password.
        QCOMPARE(KonyvAzonosito(adat + QStringLiteral("/")), id);
        QCOMPARE(KonyvAzonosito(QStringLiteral("postgresql://anna:titok@gep/konyv")),
                 KonyvAzonosito(QStringLiteral("postgresql://anna@gep/konyv")));
        QCOMPARE(KonyvAzonosito(QStringLiteral("postgresql://anna@gep/konyv?password=titok")),
                 KonyvAzonosito(QStringLiteral("postgresql://anna@gep/konyv")));
        QVERIFY(KonyvAzonosito(QStringLiteral("postgresql://anna@gep/masik")) !=
                KonyvAzonosito(QStringLiteral("postgresql://anna@gep/konyv")));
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
        const QString masik = Utvonal(cel, AutoArchivNev(QStringLiteral("Más"), adat, Delben.addDays(-30)));
        Ir(kezi, "kézi");
        Ir(masik, "más könyv");
        for (int i = 0; i < 4; ++i) {
            const AutoMentesEredmeny e = AutoMentes(adat, QStringLiteral("Tállérkert"), cel,
                                                    AutoMentesMod::MindenBezaraskor, 3, Delben.addSecs(i * 60));
            QVERIFY2(e.mentve, qPrintable(e.hiba));
            QCOMPARE(e.toroltek.size(), i < 3 ? 0 : 1);
        }
        const QList<AutoArchiv> l = AutoArchivok(cel, QStringLiteral("Tállérkert"), adat);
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
        QCOMPARE(AutoArchivok(cel, QStringLiteral("T"), adat).size(), 2);
        QVERIFY(QFile::remove(AdatbazisFajl(adat)));
        const AutoMentesEredmeny e =
            AutoMentes(adat, QStringLiteral("T"), cel, AutoMentesMod::MindenBezaraskor, 1, Delben.addSecs(100));
        QVERIFY(!e.mentve);
        QVERIFY(!e.hiba.isEmpty());
        QVERIFY(e.toroltek.isEmpty());
        QCOMPARE(AutoArchivok(cel, QStringLiteral("T"), adat).size(), 2);
        // Nothing of the failed one is left in the folder.
        for (const QString &f : QDir(cel).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QVERIFY2(f.startsWith(QLatin1String("T-")) && f.endsWith(QLatin1String(".zip")), qPrintable(f));
    }

    // Books whose names map to the same file name, or read alike, keep their own archives: rotating one
    // never deletes the other's.
    void utkozoNevek_data() {
        QTest::addColumn<QString>("nev1");
        QTest::addColumn<QString>("nev2");
        QTest::newRow("perjel és kettőspont") << "Ház/A" << "Ház:A";
        QTest::newRow("azonos név") << "Otthon" << "Otthon";
        QTest::newRow("szóköz a végén") << "Otthon" << "Otthon ";
    }
    void utkozoNevek() {
        QFETCH(QString, nev1);
        QFETCH(QString, nev2);
        const QString adat2 = Utvonal(k->Gyoker(), QStringLiteral("Data2"));
        QString hiba;
        QVERIFY2(AdatMappaLetrehoz(adat2, &hiba), qPrintable(hiba));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(AutoMentes(adat, nev1, cel, AutoMentesMod::MindenBezaraskor, 2, Delben.addSecs(i * 10)).mentve);
            QVERIFY(AutoMentes(adat2, nev2, cel, AutoMentesMod::MindenBezaraskor, 2, Delben.addSecs(i * 10 + 5))
                        .mentve);
        }
        const QList<AutoArchiv> a = AutoArchivok(cel, nev1, adat), b = AutoArchivok(cel, nev2, adat2);
        QCOMPARE(a.size(), 2);
        QCOMPARE(b.size(), 2);
        QCOMPARE(QDir(cel).entryList(QDir::Files).size(), 4);
        for (const AutoArchiv &x : a)
            for (const AutoArchiv &y : b)
                QVERIFY(x.fajl != y.fajl);
        QCOMPARE(a.first().ido, Delben.addSecs(20));
        QCOMPARE(b.first().ido, Delben.addSecs(25));
    }

    // The backup folder made for the archives is the owner's only, and so is every archive in it.
    void privatMappa() {
        const QString melyen = Utvonal(cel, QStringLiteral("egy/ketto"));
        const AutoMentesEredmeny e = AutoMentes(adat, QStringLiteral("T"), melyen, AutoMentesMod::MindenBezaraskor,
                                                2, Delben);
        QVERIFY2(e.mentve, qPrintable(e.hiba));
        for (const QString &m : {cel, Utvonal(cel, QStringLiteral("egy")), melyen})
            QCOMPARE(Jogok(m), 0700);
        QCOMPARE(ArchivHiba(e.fajl, k->Gyoker()), QString());
        // A folder that was there keeps its owner's choice.
        const QString kozos = Utvonal(k->Gyoker(), QStringLiteral("kozos"));
        QVERIFY(QDir().mkpath(kozos));
        QVERIFY(QFile::setPermissions(kozos, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup));
        QVERIFY(AutoMentes(adat, QStringLiteral("T"), kozos, AutoMentesMod::MindenBezaraskor, 2, Delben).mentve);
        QCOMPARE(Jogok(kozos), 0750);
    }

    // What a backup killed half-way leaves is removed at the next start; a backup under way in a running
    // process keeps its files.
    void maradekTorles() {
        QVERIFY(QDir().mkpath(cel));
        const QString halott = QStringLiteral(".x-auto-20261213-120000.zip.999999999.tkmentes-");
        for (const char *resz : {"adatbazis", "zip", "zip.AbC123", "ellenoriz-journal"})
            Ir(Utvonal(cel, halott + QLatin1String(resz)), "félkész");
        QVERIFY(QDir().mkpath(Utvonal(cel, halott + QStringLiteral("konyv"))));
        Ir(Utvonal(cel, halott + QStringLiteral("konyv/tallerkert.sqlite")), "félkész");
        QProcess elo;
        elo.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(elo.waitForStarted());
        const QString folyamatban =
            QStringLiteral(".y-auto-20261213-120000.zip.%1.tkmentes-zip").arg(elo.processId());
        Ir(Utvonal(cel, folyamatban), "most készül");
        Ir(Utvonal(cel, QStringLiteral("20261201.zip")), "kézi");
        Ir(Utvonal(cel, QStringLiteral(".rejtett")), "a felhasználóé");
        QCOMPARE(ArchivMaradekTorol(cel), 5);
        QStringList maradt = QDir(cel).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        maradt.sort();
        QCOMPARE(maradt, (QStringList{QStringLiteral(".rejtett"), folyamatban, QStringLiteral("20261201.zip")}));
        elo.kill();
        elo.waitForFinished();
        QCOMPARE(ArchivMaradekTorol(cel), 1);
    }

    // Encrypted automatic backups: the password comes from the keyring; without one it is asked once a run
    // and kept in memory only; it never goes into the settings file; the archive is unreadable without it.
    void titkosJelszo() {
        QHash<QString, QString> tar;
        bool vanTarolo = false;
        const AutoJelszoTar eredeti = AutoJelszoTarolo();
        AutoJelszoTarolo() = {[&](const QString &kulcs) -> std::optional<QString> {
                                  if (!vanTarolo || !tar.contains(kulcs))
                                      return std::nullopt;
                                  return tar.value(kulcs);
                              },
                              [&](const QString &kulcs, const QString &j) {
                                  if (vanTarolo)
                                      tar.insert(kulcs, j);
                                  return vanTarolo;
                              }};
        int kerdesek = 0;
        const auto kerdez = [&]() -> std::optional<QString> {
            ++kerdesek;
            return QStringLiteral("Titkos-%1").arg(kerdesek);
        };
        AutoMentesTitkosBeallit(true);
        QVERIFY(AutoMentesTitkos());
        // No keyring: asked once, the same answer for the rest of the run.
        QCOMPARE(AutoMentesJelszo(adat, kerdez), QStringLiteral("Titkos-1"));
        QCOMPARE(AutoMentesJelszo(adat, kerdez), QStringLiteral("Titkos-1"));
        QCOMPARE(kerdesek, 1);
        // A keyring: another book's password is asked once and kept there; the keyring's wins.
        vanTarolo = true;
        const QString masik = Utvonal(k->Gyoker(), QStringLiteral("Masik"));
        QCOMPARE(AutoMentesJelszo(masik, kerdez), QStringLiteral("Titkos-2"));
        QCOMPARE(tar.value(AutoJelszoKulcs(masik)), QStringLiteral("Titkos-2"));
        tar.insert(AutoJelszoKulcs(masik), QStringLiteral("Kulcstartóból"));
        QCOMPARE(AutoMentesJelszo(masik, kerdez), QStringLiteral("Kulcstartóból"));
        QCOMPARE(kerdesek, 2);

        const AutoMentesEredmeny e = AutoMentes(adat, QStringLiteral("T"), cel, AutoMentesMod::MindenBezaraskor, 2,
                                                Delben, QString(), AutoMentesJelszo(adat, kerdez));
        QVERIFY2(e.mentve, qPrintable(e.hiba));
        QVERIFY(ArchivTitkositott(e.fajl));
        QVERIFY(ZipResz(e.fajl, AdatbazisFajlNev).isEmpty());
        QFile ini(IniFajl());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray beallitasok = ini.readAll();
        QVERIFY(beallitasok.contains("AutoTitkos=1"));
        QVERIFY(!beallitasok.contains("Titkos-"));
        AutoJelszoTarolo() = eredeti;
        AutoMentesTitkosBeallit(false);
    }

    // An automatic backup killed (SIGKILL) at many points: the next start leaves no work file behind, and
    // every archive in the folder is whole and private.
    void megszakitottMentes() {
        // A book big enough for a backup to take a little while: 3 000 ledger rows of varied text.
        {
            QString hiba;
            QSqlDatabase db = AdatbazisMegnyit(adat, QStringLiteral("nagy"), &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            QVERIFY(TesztSql(db, QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO tallerkert (datum, kassza, kasszatip, osszeg, szoveg) "
                "SELECT date('2020-01-01', '+' || (i % 1500) || ' days'), 1, 1, (i * 7919) % 100000 - 50000, "
                "hex(randomblob(40)) FROM n")));
        }
        AdatbazisBezar(QStringLiteral("nagy"));
        const QString program = QStringLiteral(TK_AUTOMENTES_SEGITO);
        const QStringList arg{adat, cel, QStringLiteral("Nagy")};
        QElapsedTimer ora;
        ora.start();
        QCOMPARE(QProcess::execute(program, arg), 0);
        const qint64 egesz = std::max<qint64>(ora.elapsed(), 50);
        qInfo("a whole backup took %lld ms", egesz);
        for (int lepes = 0; lepes < 8; ++lepes) {
            QProcess p;
            p.start(program, arg);
            QVERIFY(p.waitForStarted());
            QThread::msleep(egesz * lepes / 8);
            p.kill();
            p.waitForFinished();
            ArchivMaradekTorol(cel);
            const QStringList maradt =
                QDir(cel).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QVERIFY(!maradt.isEmpty());
            for (const QString &f : maradt) {
                QVERIFY2(f.startsWith(QLatin1String("Nagy-")) && f.endsWith(QLatin1String(".zip")),
                         qPrintable(QStringLiteral("step %1: %2").arg(lepes).arg(f)));
                const QString baj = ArchivHiba(Utvonal(cel, f), k->Gyoker());
                QVERIFY2(baj.isEmpty(), qPrintable(QStringLiteral("step %1: %2: %3").arg(lepes).arg(f, baj)));
            }
        }
        QCOMPARE(Jogok(cel), 0700);
    }
};

QTEST_GUILESS_MAIN(TstAutoMentes)
#include "tst_automentes.moc"
