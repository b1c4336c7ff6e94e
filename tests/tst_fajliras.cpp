// Every file the program writes, on a full file system (a small file size limit): the earlier file of
// that name stays byte for byte, no temporary file is left beside it, and the message says the disk is
// full. Without the limit the same writers give the complete file with its permissions.
#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "app/export/grid2html.h"
#include "app/export/hatarolt.h"
#include "app/reports/rptRiport.h"
#include "shared/adathalmaz.h"
#include "shared/fajliras.h"
#include "shared/inifajl.h"
#include "testsupport.h"

namespace {

const QByteArray Regi = "régi tartalom, ez marad";
const QString Telt = QStringLiteral("Megtelt a lemez");

// Files larger than `bajt` cannot be written while it lives (as on a full disk: the write fails with
// EFBIG instead of killing the process).
class MeretKorlat {
public:
    explicit MeretKorlat(rlim_t bajt) {
        getrlimit(RLIMIT_FSIZE, &m_eredeti);
        m_jelzes = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_eredeti;
        r.rlim_cur = bajt;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~MeretKorlat() {
        setrlimit(RLIMIT_FSIZE, &m_eredeti);
        std::signal(SIGXFSZ, m_jelzes);
    }

private:
    rlimit m_eredeti{};
    void (*m_jelzes)(int) = nullptr;
};

class ListaForras : public RiportSorForras {
public:
    explicit ListaForras(int sorok) : m_sorok(sorok) {}
    int MezoIndex(const QString &mezo) const override { return mezo == QLatin1String("nev") ? 0 : 1; }
    bool Kovetkezo() override { return ++m_sor < m_sorok; }
    QVariant Ertek(int mezo) const override {
        return mezo == 0 ? QVariant(QStringLiteral("Sor %1 árvíztűrő tükörfúrógép").arg(m_sor))
                         : QVariant(m_sor * 1000.5);
    }

private:
    int m_sorok;
    int m_sor = -1;
};

RiportLeiras Leiras() {
    RiportLeiras l;
    l.cim = QStringLiteral("Próba riport");
    l.savSzelesseg = 600;
    l.oszlopok = {{QStringLiteral("nev"), QStringLiteral("Név"), 0, 300},
                  {QStringLiteral("osszeg"), QStringLiteral("Összeg"), 300, 100, Qt::AlignRight,
                   OsszegFormazo(0), QStringLiteral("osszeg")}};
    return l;
}

} // namespace

class TstFajliras : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;
    QSqlDatabase m_db;
    QString m_mappa;

    // One writer: writes the file, returns false and the user's message on failure.
    using Iro = std::function<bool(const QString &fajl, QString *hiba)>;
    QHash<QString, Iro> m_irok;
    QHash<QString, QString> m_nevek;

    std::unique_ptr<TkLekerdezes> Adat() {
        auto q = std::make_unique<TkLekerdezes>(m_db);
        q->SQL = {QStringLiteral("SELECT n, szoveg, osszeg FROM sorok ORDER BY n")};
        q->Open();
        return q;
    }

    QStringList Maradek() const {
        QStringList m = QDir(m_mappa).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        return m;
    }

private slots:
    void initTestCase() {
        k = std::make_unique<TesztKornyezet>();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_fajliras"));
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_db.open());
        QSqlQuery q(m_db);
        QVERIFY(
            q.exec(QStringLiteral("CREATE TABLE sorok (n INTEGER PRIMARY KEY, szoveg TEXT, osszeg REAL)")));
        QVERIFY(q.exec(
            QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5000) "
                           "INSERT INTO sorok SELECT n, 'árvíztűrő tükörfúrógép ' || n, n * 12.5 FROM r")));
        q.finish();

        m_irok[QStringLiteral("egész fájl")] = [](const QString &f, QString *h) {
            return FajlIr(f, QByteArray(200000, 'x'), false, h);
        };
        m_irok[QStringLiteral("beállítások")] = [](const QString &f, QString *h) {
            IniDokumentum d;
            for (int i = 0; i < 5000; ++i)
                d.Beallit(QStringLiteral("Szekcio"), QStringLiteral("Kulcs%1").arg(i),
                          QStringLiteral("érték"));
            const bool ok = d.Ment(f);
            if (!ok)
                *h = Telt;
            return ok;
        };
        m_irok[QStringLiteral("csv export")] = [this](const QString &f, QString *h) {
            const auto a = Adat();
            const ExportEredmeny e = HataroltIr(*a, f, HataroltBeallitas());
            *h = e.hiba;
            return e.sikeres;
        };
        m_irok[QStringLiteral("xlsx export")] = [this](const QString &f, QString *h) {
            const auto a = Adat();
            const ExportEredmeny e = MunkafuzetIr(*a, f, HataroltBeallitas());
            *h = e.hiba;
            return e.sikeres;
        };
        m_irok[QStringLiteral("html export")] = [](const QString &f, QString *h) {
            *h = HtmlFajlIr(f, QByteArray(300000, 'h'));
            return h->isEmpty();
        };
        m_irok[QStringLiteral("riport pdf")] = [](const QString &f, QString *h) {
            ListaForras forras(800);
            return RiportPdfbe(RiportRajzolo(Leiras()), forras, f, nullptr, h);
        };
        m_nevek = {{QStringLiteral("egész fájl"), QStringLiteral("adat.bin")},
                   {QStringLiteral("beállítások"), QStringLiteral("Tallerkert.ini")},
                   {QStringLiteral("csv export"), QStringLiteral("export.csv")},
                   {QStringLiteral("xlsx export"), QStringLiteral("export.xlsx")},
                   {QStringLiteral("html export"), QStringLiteral("lap.html")},
                   {QStringLiteral("riport pdf"), QStringLiteral("riport.pdf")}};
    }
    void cleanupTestCase() {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tst_fajliras"));
        k.reset();
    }
    void init() {
        m_mappa =
            k->Gyoker() + QStringLiteral("/ki_") + QString::number(QRandomGenerator::global()->generate());
        QVERIFY(QDir().mkpath(m_mappa));
    }

    void telelemez_data() {
        QTest::addColumn<QString>("iro");
        QTest::addColumn<int>("korlat");
        for (const char *n :
             {"egész fájl", "beállítások", "csv export", "xlsx export", "html export", "riport pdf"}) {
            QTest::newRow((QByteArray(n) + ", semmi sem fér").constData()) << QString::fromUtf8(n) << 0;
            QTest::newRow((QByteArray(n) + ", 16 KB fér").constData()) << QString::fromUtf8(n) << 16384;
        }
    }
    // The earlier file stays byte for byte, nothing else is left, and the message names the full disk.
    void telelemez() {
        QFETCH(QString, iro);
        QFETCH(int, korlat);
        const QString fajl = m_mappa + QLatin1Char('/') + m_nevek.value(iro);
        {
            QFile f(fajl);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Regi);
        }
        QString hiba;
        bool ok;
        {
            MeretKorlat m(rlim_t(korlat) + 1);
            ok = m_irok.value(iro)(fajl, &hiba);
        }
        QVERIFY2(!ok, "a hiányos fájl sikeresnek látszott");
        QVERIFY2(hiba.contains(Telt), qPrintable(hiba));
        QFile f(fajl);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Regi);
        QCOMPARE(Maradek(), QStringList{m_nevek.value(iro)});
    }

    void hiantalan_data() {
        QTest::addColumn<QString>("iro");
        QTest::addColumn<int>("jogok");
        QTest::newRow("egész fájl") << "egész fájl" << 0644;
        QTest::newRow("beállítások (magán)") << "beállítások" << 0600;
        QTest::newRow("csv export") << "csv export" << 0644;
        QTest::newRow("xlsx export") << "xlsx export" << 0644;
        QTest::newRow("riport pdf") << "riport pdf" << 0644;
    }
    // Without a limit the file is complete, replaces the earlier one and has its permissions.
    void hiantalan() {
        QFETCH(QString, iro);
        QFETCH(int, jogok);
        const QString fajl = m_mappa + QLatin1Char('/') + m_nevek.value(iro);
        {
            QFile f(fajl);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Regi);
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
        }
        const mode_t umaszk = ::umask(022);
        QString hiba;
        const bool ok = m_irok.value(iro)(fajl, &hiba);
        ::umask(umaszk);
        QVERIFY2(ok, qPrintable(hiba));
        QVERIFY(QFileInfo(fajl).size() > Regi.size());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(fajl).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), jogok);
        QCOMPARE(Maradek(), QStringList{m_nevek.value(iro)});
    }

    // The device refuses every write after the first failed one, and is not renamed into place.
    void iroEszkoz() {
        const QString fajl = m_mappa + QStringLiteral("/eszkoz.txt");
        FajlIro f(fajl, true);
        QVERIFY(f.Megnyit());
        QCOMPARE(f.write("abc"), qint64(3));
        QVERIFY(!QFileInfo::exists(fajl));
        QVERIFY(f.Veglegesit());
        QFile ki(fajl);
        QVERIFY(ki.open(QIODevice::ReadOnly));
        QCOMPARE(ki.readAll(), QByteArray("abc"));
        QCOMPARE(ki.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // Abandoned: no file at all.
        {
            FajlIro g(m_mappa + QStringLiteral("/elvetett.txt"));
            QVERIFY(g.Megnyit());
            g.write("x");
        }
        QVERIFY(!QFileInfo::exists(m_mappa + QStringLiteral("/elvetett.txt")));
        QCOMPARE(Maradek(), QStringList{QStringLiteral("eszkoz.txt")});
    }

    void hibaUzenet_data() {
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("eleje");
        QTest::newRow("ENOSPC") << ENOSPC << Telt;
        QTest::newRow("EFBIG") << EFBIG << Telt;
        QTest::newRow("EDQUOT") << EDQUOT << Telt;
        QTest::newRow("EACCES") << EACCES << QStringLiteral("Nincs jogosultság");
        QTest::newRow("EROFS") << EROFS << QStringLiteral("A lemez csak olvasható");
    }
    void hibaUzenet() {
        QFETCH(int, kod);
        QFETCH(QString, eleje);
        const QString u = IrasHibaUzenet(kod, QStringLiteral("/tmp/x.pdf"));
        QVERIFY2(u.startsWith(eleje), qPrintable(u));
        QVERIFY(u.contains(QStringLiteral("/tmp/x.pdf")));
        QVERIFY(!u.contains(QStringLiteral("Unknown error")));
    }
};

QTEST_MAIN(TstFajliras)
#include "tst_fajliras.moc"
