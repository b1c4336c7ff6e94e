// The ledger's filters on generated ledgers of 10 000, 100 000 and 1 000 000 rows over four cash boxes:
//   Tipus     a filter by two cash types: the first screen with its totals
//   Ugyfel    a filter by one partner: the first screen with its totals
// Each figure is run, in the same iteration, as the same statements straight through the sqlite3 C
// library with the filter's values written in: COUNT(*) over the ledger statement, its first 256 rows,
// and the totals statement. Counters: ms (ours), raw_ms, ratio = ms / raw_ms.
//
// The data folders are generated as bench_fokonyv does (TK_BENCH_ADAT=<folder> keeps and reuses them).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "app/ledger/fokonyv.h"
#include "bench/benchadat.h"
#include "shared/adatbazis.h"
#include "shared/sqlseged.h"

namespace {
using namespace benchadat;

constexpr int kKepernyo = 30;
std::map<int, std::string> g_mappak;

// The statement with its named values written in, for the raw reference.
std::string Kitolt(QString sql, const QHash<QString, QVariant> &p) {
    QStringList nevek = p.keys();
    std::sort(nevek.begin(), nevek.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &n : nevek)
        sql.replace(n, p.value(n).toString());
    return sql.toStdString();
}

void Meres_(benchmark::State &state, const FokonyvSzuro &szuro) {
    const int sorok = int(state.range(0));
    const QString kapcsolat = QStringLiteral("bench_szures_%1").arg(sorok);
    QString hiba;
    QSqlDatabase db = AdatbazisMegnyit(QString::fromStdString(g_mappak.at(sorok)), kapcsolat, &hiba);
    if (!db.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(hiba));
        std::_Exit(1);
    }
    {
        Fokonyv f(db);
        f.KasszaValt(1, QStringLiteral("Pénztárca"));
        Nyers nyers(g_mappak.at(sorok));
        Meres m;
        int talalat = 0;
        for (auto _ : state) {
            m.Kezd();
            f.SzuroBeallit(szuro);
            TkLekerdezes *q = f.Qry();
            const int ig = std::min(q->RecordCount(), kKepernyo);
            for (int r = 0; r < ig; ++r)
                for (int c = 0; c < q->MezoSzam(); ++c)
                    benchmark::DoNotOptimize(q->Ertek(r, c));
            benchmark::DoNotOptimize(f.Kiadas());
            talalat = q->RecordCount();
            state.SetIterationTime(m.Sajat());
            nyers.Kepernyo(Kitolt(q->SqlSzoveg(), q->Parameterek()), false);
            nyers.Olvas(Kitolt(f.QrySum()->SqlSzoveg(), f.QrySum()->Parameterek()));
            m.Nyers();
            f.SzuroBeallit(FokonyvSzuro()); // the next round filters the whole box again
        }
        const double n = double(state.iterations());
        state.counters["ms"] = m.sajat / n;
        state.counters["raw_ms"] = m.nyers / n;
        state.counters["ratio"] = m.nyers > 0 ? m.sajat / m.nyers : 0;
        state.counters["rows"] = sorok;
        state.counters["found"] = talalat;
    }
    db = QSqlDatabase();
    AdatbazisBezar(kapcsolat);
}

void BM_Tipus(benchmark::State &state) {
    FokonyvSzuro sz;
    sz.tipusok = {2, 3};
    sz.tipusNevek = {QStringLiteral("2"), QStringLiteral("3")};
    Meres_(state, sz);
}

void BM_Ugyfel(benchmark::State &state) {
    FokonyvSzuro sz;
    sz.ugyfel = 7;
    sz.ugyfelNev = QStringLiteral("7");
    Meres_(state, sz);
}

void Regisztral() {
    for (int n : {10000, 100000, 1000000}) {
        const int ism = n >= 1000000 ? 6 : n >= 100000 ? 15 : 40;
        for (auto [nev, fv] : {std::pair{"Szures_Tipus", &BM_Tipus}, std::pair{"Szures_Ugyfel", &BM_Ugyfel}})
            benchmark::RegisterBenchmark(nev, fv)->Arg(n)->Iterations(ism)->UseManualTime()->Unit(
                benchmark::kMillisecond);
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
