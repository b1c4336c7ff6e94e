// The budget window's month and year views on generated ledgers of 100 000 and 1 000 000 rows, each
// against the plain GROUP BY of the actuals stepped through the sqlite3 library in the same iteration
// (counters ms, raw_ms, ratio). Every expense type has a plan for every month of the year.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>

#include "bench/benchadat.h"
#include "core/koltsegkeret.h"
#include "shared/adathalmaz.h"
#include "shared/sqlseged.h"

namespace {
using namespace benchadat;

// Maps each generated ledger's row count to its data folder. main fills it before any benchmark
// runs, and Kornyezet looks sizes up with at(), which throws for a size that was not generated.
std::map<int, std::string> g_mappak;
// The year whose plans Kornyezet sets and whose twelve months the year view reads.
constexpr int kEv = 2020;

// The actuals' statement with its named parameters as literals.
std::string NyersSql(const QString &tol, const QString &ig) {
    // The named parameters are replaced with quoted literals so the raw path gets a complete
    // statement. For example, tol "202006" becomes '202006' wherever :tol appears.
    QString sql = KeretTenySql();
    sql.replace(QStringLiteral(":tol"), QLatin1Char('\'') + tol + QLatin1Char('\''));
    sql.replace(QStringLiteral(":ig"), QLatin1Char('\'') + ig + QLatin1Char('\''));
    sql.replace(QStringLiteral(":atki"), QStringLiteral("'Átvezetés ki'"));
    sql.replace(QStringLiteral(":atbe"), QStringLiteral("'Átvezetés be'"));
    sql.replace(QStringLiteral(":penznem"), QStringLiteral("'HUF'"));
    return sql.toStdString();
}

// Opens one size's data folder under a connection name unique to that size, such as keret_100000,
// and writes the plans before anything is timed.
struct Kornyezet {
    QString kapcsolat;
    QSqlDatabase db;
    Nyers nyers;
    explicit Kornyezet(int sorok)
        : kapcsolat(QStringLiteral("keret_%1").arg(sorok)), nyers(g_mappak.at(sorok)) {
        QString hiba;
        db = AdatbazisMegnyit(QString::fromStdString(g_mappak.at(sorok)), kapcsolat, &hiba);
        if (!db.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            std::_Exit(1);
        }
        // Types with a negative szorzo are treated as expense types here, and each one gets a plan
        // of 50000.0 for kEv.
        QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT kasszatip FROM kasszatip WHERE szorzo < 0"));
        // The ids are read to the end before any KeretEvreBeallit call writes on the same
        // connection.
        QList<int> tipusok;
        while (q.next())
            tipusok << q.value(0).toInt();
        for (int t : tipusok)
            KeretEvreBeallit(db, t, kEv, 50000.0);
    }
    ~Kornyezet() {
        // The handle is dropped first so no copy of the connection is still alive when
        // AdatbazisBezar closes it by name.
        db = QSqlDatabase();
        AdatbazisBezar(kapcsolat);
    }
};

// Runs olvas and then the raw statement in each iteration. Only olvas's time becomes the
// iteration's manual time, while Meres adds up both totals for the per-iteration counters.
template <typename F> void Nezet(benchmark::State &state, F olvas, const std::string &nyersSql) {
    Kornyezet k(int(state.range(0)));
    Meres m;
    for (auto _ : state) {
        m.Kezd();
        benchmark::DoNotOptimize(olvas(k.db));
        state.SetIterationTime(m.Sajat());
        // The raw run comes after SetIterationTime, so it never counts toward the benchmark's own
        // time.
        k.nyers.Olvas(nyersSql);
        m.Nyers();
    }
    const double n = double(state.iterations());
    state.counters["ms"] = m.sajat / n;
    state.counters["raw_ms"] = m.nyers / n;
    // The ratio is 0 when the raw total is zero, which avoids a division by zero.
    state.counters["ratio"] = m.nyers > 0 ? m.sajat / m.nyers : 0;
}

void BM_HonapNezet(benchmark::State &state) {
    // The month view of June 2020. Its raw counterpart uses 202006 as both bounds, a one-month
    // range.
    Nezet(
        state, [](const QSqlDatabase &db) { return KeretHonapSorok(db, QStringLiteral("202006")); },
        NyersSql(QStringLiteral("202006"), QStringLiteral("202006")));
}

void BM_EvNezet(benchmark::State &state) {
    // The raw range 202001..202012 covers the same twelve months of kEv that the year view reads.
    Nezet(
        state, [](const QSqlDatabase &db) { return KeretEvSorok(db, kEv); },
        NyersSql(QStringLiteral("202001"), QStringLiteral("202012")));
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    // Both ledgers are generated under tmp, which lives until main returns. An empty map means
    // generation failed.
    g_mappak = AdatMappak({100000, 1000000}, tmp);
    if (g_mappak.empty())
        return 1;
    QCoreApplication app(argc, argv);
    // Registers four benchmarks, each view at each size, with ten iterations each and manual time
    // in milliseconds.
    for (int n : {100000, 1000000})
        for (auto [nev, fv] : {std::pair{"HonapNezet", &BM_HonapNezet}, std::pair{"EvNezet", &BM_EvNezet}})
            benchmark::RegisterBenchmark(nev, fv)->Arg(n)->Iterations(10)->UseManualTime()->Unit(
                benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
