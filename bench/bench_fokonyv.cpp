// The ledger view on generated ledgers of 10 000, 100 000 and 1 000 000 rows over four cash boxes:
//   a  opening a cash box's ledger and showing its first screen (count + first page)
//   b  one search keystroke with two words (ledger + totals); its reference is one pass of the same
//      statement (the search index narrows it down in both)
//   c  switching the period filter to another month (ledger + totals)
//   d  jumping to the last row
//   KasszaValt  the whole cash box switch as the main window does it (a + decimals + totals)
// Every other figure is also run, in the same iteration, as the same statements straight through the
// sqlite3 C library with no Qt in between: COUNT(*) over the ledger statement, its first (or last) 256 rows
// with LIMIT/OFFSET, and the totals statement. Counters: ms (ours), raw_ms, ratio = ms / raw_ms.
// Memoria: process RSS (/proc/self/statm) after the 10 000-row figures and after the 1 000 000-row ones.
//
// The data folders are generated at start into a temporary folder (fixed seed, removed at exit), in a
// child process so that generating leaves nothing in this process's memory. TK_BENCH_ADAT=<folder>
// generates into that folder instead and reuses what is there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/ledger/fokonyv.h"
#include "bench/benchadat.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"

namespace {
using namespace benchadat;

constexpr int kKepernyo = 30; // rows on one screen of the grid
const char *const kKereses = "tej éle";

std::map<int, std::string> g_mappak; // rows -> data folder
double g_rss10k = 0;

struct Kornyezet {
    QString kapcsolat;
    QSqlDatabase db;
    Fokonyv *f = nullptr;
    Nyers nyers;
    explicit Kornyezet(int sorok)
        : kapcsolat(QStringLiteral("bench_%1").arg(sorok)), nyers(g_mappak.at(sorok)) {
        QString hiba;
        db = AdatbazisMegnyit(QString::fromStdString(g_mappak.at(sorok)), kapcsolat, &hiba);
        if (!db.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            std::_Exit(1);
        }
        f = new Fokonyv(db);
        f->KasszaValt(1, QStringLiteral("Pénztárca"));
    }
    ~Kornyezet() {
        delete f;
        db = QSqlDatabase();
        AdatbazisBezar(kapcsolat);
    }
    std::string Sql() const { return f->Qry()->SqlSzoveg().toStdString(); }
    std::string SumSql() const { return f->QrySum()->SqlSzoveg().toStdString(); }
};

// Reads what the grid shows of the rows from `tol`: every field of one screen.
void KepernyoOlvas(TkLekerdezes *q, int tol) {
    const int ig = std::min(q->RecordCount(), tol + kKepernyo);
    for (int r = tol; r < ig; ++r)
        for (int c = 0; c < q->MezoSzam(); ++c)
            benchmark::DoNotOptimize(q->Ertek(r, c));
}

void Eredmeny(benchmark::State &state, const Meres &m, int sorok) {
    const double n = double(state.iterations());
    state.counters["ms"] = m.sajat / n;
    state.counters["raw_ms"] = m.nyers / n;
    state.counters["ratio"] = m.nyers > 0 ? m.sajat / m.nyers : 0;
    state.counters["cpu_ms"] = m.sajatCpu / n;
    state.counters["raw_cpu_ms"] = m.nyersCpu / n;
    state.counters["cpu_ratio"] = m.nyersCpu > 0 ? m.sajatCpu / m.nyersCpu : 0;
    state.counters["rows"] = sorok;
    state.counters["rss_mb"] = RssMb();
}

void BM_a_Megnyitas(benchmark::State &state) {
    Kornyezet k(int(state.range(0)));
    Meres m;
    int i = 0, sorok = 0;
    for (auto _ : state) {
        const int kassza = 1 + i++ % 4;
        m.Kezd();
        TkLekerdezes *q = k.f->Qry();
        q->Close();
        SqlWhereBeallit(q->SQL, QStringLiteral("(tallerkert.kassza = %1)").arg(kassza));
        q->Open();
        KepernyoOlvas(q, 0);
        sorok = q->RecordCount();
        state.SetIterationTime(m.Sajat());
        k.nyers.Kepernyo(k.Sql(), false);
        m.Nyers();
    }
    Eredmeny(state, m, sorok);
}

void BM_KasszaValt(benchmark::State &state) {
    Kornyezet k(int(state.range(0)));
    Meres m;
    int i = 0, sorok = 0;
    for (auto _ : state) {
        const int kassza = 1 + i++ % 4;
        m.Kezd();
        k.f->KasszaValt(kassza, QStringLiteral("Kassza"));
        KepernyoOlvas(k.f->Qry(), 0);
        sorok = k.f->Qry()->RecordCount();
        state.SetIterationTime(m.Sajat());
        k.nyers.Kepernyo(k.Sql(), false);
        k.nyers.Olvas(k.SumSql());
        m.Nyers();
    }
    Eredmeny(state, m, sorok);
}

void BM_b_Kereses(benchmark::State &state) {
    Kornyezet k(int(state.range(0)));
    Meres m;
    int sorok = 0;
    const QString szavak = QString::fromUtf8(kKereses);
    for (auto _ : state) {
        m.Kezd();
        k.f->Kereses(szavak);
        KepernyoOlvas(k.f->Qry(), 0);
        sorok = k.f->Qry()->RecordCount();
        state.SetIterationTime(m.Sajat());
        // One pass of the same statement: every row it finds, every field of them.
        k.nyers.Olvas(k.Sql(), k.f->Qry()->Parameterek());
        m.Nyers();
    }
    Eredmeny(state, m, sorok);
}

void BM_c_IdoszakSzures(benchmark::State &state) {
    Kornyezet k(int(state.range(0)));
    Meres m;
    int i = 0, sorok = 0;
    for (auto _ : state) {
        const QString idoszak = QStringLiteral("2020.%1").arg(1 + i++ % 12, 2, 10, QLatin1Char('0'));
        m.Kezd();
        k.f->SzuresIdoszak(idoszak);
        KepernyoOlvas(k.f->Qry(), 0);
        sorok = k.f->Qry()->RecordCount();
        state.SetIterationTime(m.Sajat());
        k.nyers.Kepernyo(k.Sql(), false);
        k.nyers.Olvas(k.SumSql());
        m.Nyers();
    }
    Eredmeny(state, m, sorok);
}

void BM_d_UtolsoSor(benchmark::State &state) {
    Kornyezet k(int(state.range(0)));
    Meres m;
    int i = 0, sorok = 0;
    for (auto _ : state) {
        // A freshly opened ledger of another box each time, so no page is in memory yet.
        state.PauseTiming();
        TkLekerdezes *q = k.f->Qry();
        q->Close();
        SqlWhereBeallit(q->SQL, QStringLiteral("(tallerkert.kassza = %1)").arg(1 + i++ % 4));
        q->Open();
        KepernyoOlvas(q, 0);
        state.ResumeTiming();
        m.Kezd();
        q->Last();
        KepernyoOlvas(q, std::max(0, q->RecordCount() - kKepernyo));
        sorok = q->RecordCount();
        state.SetIterationTime(m.Sajat());
        k.nyers.Olvas(k.Sql() + " LIMIT " + std::to_string(kLap) + " OFFSET " +
                      std::to_string(std::max(0, sorok - kLap)));
        m.Nyers();
    }
    Eredmeny(state, m, sorok);
}

// What the ledger view holds: a cash box's ledger opened, searched, scrolled to the end and back.
void BM_Memoria(benchmark::State &state) {
    const int sorok = int(state.range(0));
    for (auto _ : state) {
        Kornyezet k(sorok);
        k.f->Kereses(QString::fromUtf8(kKereses));
        k.f->Kereses(QString());
        TkLekerdezes *q = k.f->Qry();
        for (int r = 0; r < q->RecordCount(); r += std::max(1, q->RecordCount() / 100))
            KepernyoOlvas(q, r);
        q->Last();
        KepernyoOlvas(q, std::max(0, q->RecordCount() - kKepernyo));
        state.counters["rows_in_box"] = q->RecordCount();
    }
    const double rss = RssMb();
    state.counters["rss_mb"] = rss;
    if (sorok == 10000)
        g_rss10k = rss;
    else
        state.counters["rss_growth_mb"] = rss - g_rss10k;
}

void Regisztral() {
    const int meretek[] = {10000, 100000, 1000000};
    for (int n : meretek) {
        const int ism = n >= 1000000 ? 6 : n >= 100000 ? 15 : 40;
        for (auto [nev, fv] :
             {std::pair{"a_Megnyitas", &BM_a_Megnyitas}, std::pair{"b_Kereses", &BM_b_Kereses},
              std::pair{"c_IdoszakSzures", &BM_c_IdoszakSzures}, std::pair{"d_UtolsoSor", &BM_d_UtolsoSor},
              std::pair{"KasszaValt", &BM_KasszaValt}})
            benchmark::RegisterBenchmark(nev, fv)->Arg(n)->Iterations(ism)->UseManualTime()->Unit(
                benchmark::kMillisecond);
        if (n == 10000 || n == 1000000)
            benchmark::RegisterBenchmark("Memoria", &BM_Memoria)
                ->Arg(n)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    g_mappak = AdatMappak({10000, 100000, 1000000}, tmp);
    if (g_mappak.empty())
        return 1;
    QCoreApplication app(argc, argv);
    Regisztral();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
