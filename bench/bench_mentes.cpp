// The backup of a data folder with a generated ledger (snapshot, archive, check) against VACUUM INTO plus
// the zip command-line tool on the same folder in the same iteration, and the free SQL window's
// "SELECT * FROM tallerkert" to its first screen against the raw statement's first step.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "core/archiv.h"
#include "bench/benchadat.h"
#include "shared/adathalmaz.h"

namespace {
using namespace benchadat;

// Row count to generated data folder, filled once in main.
std::map<int, std::string> g_mappak;
// The temporary directory's path. Each iteration overwrites the same output files inside it.
QString g_munka;

void BM_Mentes(benchmark::State &state) {
    const QString mappa = QString::fromStdString(g_mappak.at(int(state.range(0))));
    const QString zip = g_munka + QStringLiteral("/mentes.zip");
    const QString nyersDb = g_munka + QStringLiteral("/tallerkert.sqlite");
    const QString nyersZip = g_munka + QStringLiteral("/nyers.zip");
    // The zip tool is looked up once, before the loop; without it the benchmark is skipped instead
    // of timing only one side.
    const QString zipProgram = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zipProgram.isEmpty()) {
        state.SkipWithError("the zip command-line tool is missing");
        return;
    }
    Meres m;
    for (auto _ : state) {
        m.Kezd();
        QString hiba;
        // An archiving failure ends the whole benchmark with its message. Only AdatbazisArchival
        // falls inside the manual iteration time.
        if (!AdatbazisArchival(mappa, zip, &hiba)) {
            state.SkipWithError(qPrintable(hiba));
            return;
        }
        state.SetIterationTime(m.Sajat());
        // Last iteration's outputs are removed because VACUUM INTO fails on an existing non-empty
        // file, and zip would update an existing archive instead of building a new one.
        QFile::remove(nyersDb);
        QFile::remove(nyersZip);
        sqlite3 *db = nullptr;
        // The live database is opened read-only for the baseline. None of the return codes on this
        // path are checked.
        sqlite3_open_v2((mappa + QStringLiteral("/tallerkert.sqlite")).toUtf8().constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
        // VACUUM INTO writes a compacted copy of the database into the work folder.
        sqlite3_exec(db, ("VACUUM INTO '" + nyersDb.toStdString() + "'").c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // -9 is maximum compression, -q is quiet and -j stores only the file name.
        // QProcess::execute blocks until zip exits, so the raw timing includes the whole
        // compression.
        QProcess::execute(zipProgram, {QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("-j"),
                                       nyersZip, nyersDb});
        m.Nyers();
    }
    const double n = double(state.iterations());
    state.counters["ms"] = m.sajat / n;
    state.counters["raw_ms"] = m.nyers / n;
    state.counters["ratio"] = m.nyers > 0 ? m.sajat / m.nyers : 0;
}

// Compares opening the free SQL window's query to its first screen with a single raw step of the
// same statement.
void BM_SqlElsoLap(benchmark::State &state) {
    const std::string mappa = g_mappak.at(int(state.range(0)));
    QString hiba;
    // The fixed connection name "sql" is released and closed after the loop.
    QSqlDatabase db = AdatbazisMegnyit(QString::fromStdString(mappa), QStringLiteral("sql"), &hiba);
    Nyers nyers(mappa);
    Meres m;
    for (auto _ : state) {
        m.Kezd();
        {
            TkLekerdezes q(db);
            q.SQL = {QStringLiteral("SELECT * FROM tallerkert")};
            q.Open();
            // At most 30 rows, every field of each. A table of 12 rows reads only 12.
            for (int r = 0; r < std::min(30, q.RecordCount()); ++r)
                for (int c = 0; c < q.MezoSzam(); ++c)
                    benchmark::DoNotOptimize(q.Ertek(r, c));
        }
        state.SetIterationTime(m.Sajat());
        sqlite3_stmt *st = nullptr;
        // The raw baseline is prepare plus one step, which produces only the first row.
        sqlite3_prepare_v2(nyers.db, "SELECT * FROM tallerkert", -1, &st, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(st));
        sqlite3_finalize(st);
        m.Nyers();
    }
    const double n = double(state.iterations());
    state.counters["ms"] = m.sajat / n;
    // No ratio is reported here; the counter name marks that the baseline is a first step only.
    state.counters["raw_first_step_ms"] = m.nyers / n;
    db = QSqlDatabase();
    AdatbazisBezar(QStringLiteral("sql"));
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    g_munka = tmp.path();
    g_mappak = AdatMappak({100000, 1000000}, tmp);
    if (g_mappak.empty())
        return 1;
    QCoreApplication app(argc, argv);
    for (int n : {100000, 1000000}) {
        benchmark::RegisterBenchmark("Mentes", &BM_Mentes)
            ->Arg(n)
            ->Iterations(n >= 1000000 ? 2 : 5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SqlElsoLap", &BM_SqlElsoLap)
            ->Arg(n)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
