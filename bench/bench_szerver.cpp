// The book on a PostgreSQL server against the same book in a folder (SQLite), in the same run, on the
// benchmarks' generated ledger (four cash boxes, ten years) copied onto a private local server:
//   Megnyitas   opening the first cash box's ledger and reading its first screen
//   Kereses     one search of two words in that ledger (ledger + totals) and its first screen
//   Konyveles   posting one row half a year before the end of the box, with its chain recomputed, in
//               one transaction (the row is deleted again outside the timing)
//   Riport      the period summary report's query of the box over all ten years, every row read
// Counters: sqlite_ms, pg_ms (both per iteration) and ratio = pg_ms / sqlite_ms; the benchmark's own
// time is the server's. Sizes: 100 000 rows, also 1 000 000 with TK_BENCH_MILLIO=1.
//
// The server is a private cluster in a temporary folder started through tests/pgszerver.sh (its Unix
// socket only) and stopped at the end; without PostgreSQL installed the benchmark says so and ends.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/ledger/fokonyv.h"
#include "app/reports/rptRiportok.h"
#include "bench/benchadat.h"
#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/konyv.h"
#include "shared/sqlseged.h"

namespace {
using namespace benchadat;

constexpr int kKepernyo = 30;
const QString kKereses = QStringLiteral("tej éle");

struct Konyvek {
    QString mappa, uri;
};
std::map<int, Konyvek> g_konyvek; // rows -> the same book in a folder and on the server
QString g_szerverMappa;

// Both connections of one size, opened for one benchmark.
struct Par {
    QSqlDatabase lite, pg;
    QString liteNev, pgNev;
    explicit Par(int sorok)
        : liteNev(QStringLiteral("bench_lite_%1").arg(sorok)),
          pgNev(QStringLiteral("bench_pg_%1").arg(sorok)) {
        QString hiba;
        lite = KonyvMegnyit(g_konyvek.at(sorok).mappa, liteNev, &hiba);
        pg = KonyvMegnyit(g_konyvek.at(sorok).uri, pgNev, &hiba);
        if (!lite.isOpen() || !pg.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            std::_Exit(1);
        }
    }
    ~Par() {
        lite = pg = QSqlDatabase();
        AdatbazisBezar(liteNev);
        AdatbazisBezar(pgNev);
    }
};

void KepernyoOlvas(TkLekerdezes *q) {
    const int ig = std::min(q->RecordCount(), kKepernyo);
    for (int r = 0; r < ig; ++r)
        for (int c = 0; c < q->MezoSzam(); ++c)
            benchmark::DoNotOptimize(q->Ertek(r, c));
}

struct Ido {
    double lite = 0, pg = 0;
};

void Eredmeny(benchmark::State &state, const Ido &ido) {
    const double n = double(state.iterations());
    state.counters["sqlite_ms"] = ido.lite / n;
    state.counters["pg_ms"] = ido.pg / n;
    state.counters["ratio"] = ido.lite > 0 ? ido.pg / ido.lite : 0;
    state.counters["rows"] = double(state.range(0));
}

// Times `mit` on the folder's connection, then on the server's; the server's time is the iteration's.
template <class F> void Mindketto(benchmark::State &state, Par &p, Ido &ido, F mit) {
    auto t0 = Ora::now();
    mit(p.lite);
    ido.lite += Ms(Ora::now() - t0);
    t0 = Ora::now();
    mit(p.pg);
    const double ms = Ms(Ora::now() - t0);
    ido.pg += ms;
    state.SetIterationTime(ms / 1000.0);
}

void BM_Megnyitas(benchmark::State &state) {
    Par p(int(state.range(0)));
    Ido ido;
    for (auto _ : state)
        Mindketto(state, p, ido, [](const QSqlDatabase &db) {
            Fokonyv f(db);
            f.KasszaValt(1, QStringLiteral("Pénztárca"));
            KepernyoOlvas(f.Qry());
        });
    Eredmeny(state, ido);
}

void BM_Kereses(benchmark::State &state) {
    Par p(int(state.range(0)));
    Fokonyv lite(p.lite), pg(p.pg);
    lite.KasszaValt(1, QStringLiteral("Pénztárca"));
    pg.KasszaValt(1, QStringLiteral("Pénztárca"));
    Ido ido;
    for (auto _ : state) {
        Mindketto(state, p, ido, [&](const QSqlDatabase &db) {
            Fokonyv &f = db.connectionName() == p.liteNev ? lite : pg;
            f.Kereses(kKereses);
            KepernyoOlvas(f.Qry());
        });
        if (lite.Qry()->RecordCount() != pg.Qry()->RecordCount())
            state.SkipWithError("the two books found different rows");
        lite.Kereses(QString());
        pg.Kereses(QString());
    }
    Eredmeny(state, ido);
}

void BM_Konyveles(benchmark::State &state) {
    Par p(int(state.range(0)));
    Ido ido;
    FokonyviTetel t;
    t.datum = QDate(2024, 6, 15);
    t.kassza = 1;
    t.kasszatip = 6;
    t.kasszatipNev = QStringLiteral("Élelmiszer");
    t.osszeg = -1234;
    t.szoveg = QStringLiteral("piac tejföl");
    std::map<QString, int> kulcs;
    for (auto _ : state) {
        Mindketto(state, p, ido,
                  [&](const QSqlDatabase &db) { kulcs[db.connectionName()] = TetelMent(db, t); });
        state.PauseTiming();
        TetelTorol(p.lite, kulcs[p.liteNev]);
        TetelTorol(p.pg, kulcs[p.pgNev]);
        state.ResumeTiming();
    }
    Eredmeny(state, ido);
}

void BM_Riport(benchmark::State &state) {
    Par p(int(state.range(0)));
    ScratchAdatbazisBeallit(p.lite); // the report's heading reads the owner's data from there
    const RiportFeladat f = IdoszakOsszesitoFeladat(QStringLiteral("201501"), QStringLiteral("202412"), 1,
                                                    QStringLiteral("Pénztárca"));
    Ido ido;
    std::map<QString, long> sorok;
    for (auto _ : state) {
        Mindketto(state, p, ido, [&](const QSqlDatabase &db) {
            // The report's statement through the dataset layer, every field of every row read.
            TkLekerdezes q(db);
            q.SQL = f.sql;
            for (auto it = f.param.cbegin(); it != f.param.cend(); ++it)
                q.ParamBeallit(it.key(), it.value());
            q.Open();
            for (int r = 0; r < q.RecordCount(); ++r)
                for (int c = 0; c < q.MezoSzam(); ++c)
                    benchmark::DoNotOptimize(q.Ertek(r, c));
            sorok[db.connectionName()] = q.RecordCount();
        });
        if (sorok[p.liteNev] != sorok[p.pgNev] || sorok[p.liteNev] == 0)
            state.SkipWithError("the report's row counts differ");
    }
    ScratchAdatbazisBeallit(QSqlDatabase());
    Eredmeny(state, ido);
}

bool Szerver(const QString &muvelet) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), {QStringLiteral(TK_PGSZERVER), muvelet, g_szerverMappa});
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return false;
    return muvelet != QLatin1String("start") || p.readAllStandardOutput().contains("PostgreSQL fut");
}

// Copies each folder onto the server into a database of its own; the server's statistics are made as
// its autovacuum would.
bool SzerverreMasol() {
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
    admin.setConnectOptions(QStringLiteral("host='%1';user='postgres'").arg(g_szerverMappa));
    admin.setDatabaseName(QStringLiteral("postgres"));
    if (!admin.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(admin.lastError().text()));
        return false;
    }
    for (auto &[n, k] : g_konyvek) {
        const QString nev = QStringLiteral("tk_bench_%1").arg(n);
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nev));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(nev)))
            return false;
        QUrlQuery u;
        u.addQueryItem(QStringLiteral("host"), g_szerverMappa);
        u.addQueryItem(QStringLiteral("user"), QStringLiteral("postgres"));
        k.uri = QStringLiteral("postgresql:///%1?%2").arg(nev, u.toString(QUrl::FullyEncoded));
        const auto t0 = Ora::now();
        QString hiba;
        qint64 masolt = 0;
        if (!KonyvMasol(k.mappa, k.uri, &hiba, &masolt)) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            return false;
        }
        {
            QString h;
            QSqlDatabase db = KonyvMegnyit(k.uri, QStringLiteral("bench_analyze"), &h);
            QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
        }
        AdatbazisBezar(QStringLiteral("bench_analyze"));
        std::fprintf(stderr, "%d sor a kiszolgálón (%lld sor másolva, %.1f s)\n", n, qlonglong(masolt),
                     Ms(Ora::now() - t0) / 1000.0);
    }
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    const bool millio = qEnvironmentVariable("TK_BENCH_MILLIO") == QLatin1String("1");
    const auto mappak = millio ? AdatMappak({100000, 1000000}, tmp) : AdatMappak({100000}, tmp);
    if (mappak.empty())
        return 1;
    for (const auto &[n, m] : mappak)
        g_konyvek[n].mappa = QString::fromStdString(m);
    g_szerverMappa = QStringLiteral("/tmp/tkpg-bench-%1").arg(QCoreApplication::applicationPid());
    if (!Szerver(QStringLiteral("start"))) {
        std::fprintf(stderr, "Nincs PostgreSQL-kiszolgáló: a kiszolgálós mérések kimaradnak.\n");
        Szerver(QStringLiteral("stop"));
        return 0;
    }
    int eredmeny = 0;
    if (SzerverreMasol()) {
        for (const auto &[n, k] : g_konyvek) {
            const int ism = n >= 1000000 ? 3 : 10;
            for (const auto &[nev, fv] :
                 {std::pair{"Megnyitas", &BM_Megnyitas}, std::pair{"Kereses", &BM_Kereses},
                  std::pair{"Konyveles", &BM_Konyveles}, std::pair{"Riport", &BM_Riport}})
                benchmark::RegisterBenchmark(nev, fv)->Arg(n)->Iterations(ism)->UseManualTime()->Unit(
                    benchmark::kMillisecond);
        }
        try {
            benchmark::RunSpecifiedBenchmarks();
        } catch (const std::exception &h) { // the server is stopped all the same
            std::fprintf(stderr, "%s\n", h.what());
            eredmeny = 1;
        }
    } else {
        eredmeny = 1;
    }
    benchmark::Shutdown();
    // TK_BENCH_NAPLO=FILE keeps the server's log (e.g. with PGOPTIONS="-c log_min_duration_statement=0"
    // every statement with its time) before the cluster goes.
    if (const QString naplo = qEnvironmentVariable("TK_BENCH_NAPLO"); !naplo.isEmpty()) {
        QFile::remove(naplo);
        QFile::copy(g_szerverMappa + QStringLiteral("/szerver.log"), naplo);
    }
    Szerver(QStringLiteral("stop"));
    return eredmeny;
}
