// The charts' queries on generated ledgers of 100 000 and 1 000 000 rows, each against the same GROUP BY
// statement stepped through the plain sqlite3 library in the same iteration (counters ms, raw_ms, ratio),
// and the cash-flow browser's refresh after a change: its query alone (query_ms) and the whole rebuild
// with the chart drawn once (ms; redraw_ms is the difference).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QSqlQuery>

#include "app/reports/grafikonablak.h"
#include "bench/benchadat.h"
#include "shared/sqlseged.h"

namespace {
using namespace benchadat;

// Maps row count to data folder. main fills it before registering anything, so each Kornyezet
// finds its size with .at(); a size that was not generated would throw.
std::map<int, std::string> g_mappak;
// These period bounds in yyyyMM cover exactly the ten years of cheque payments inserted below.
// They are passed both to the Qt-side functions and, through Kitolt, to the raw statements.
const QString kTol = QStringLiteral("201501"), kIg = QStringLiteral("202412");

// The statement with its ? placeholders filled in as literals, for the raw reference.
std::string Kitolt(QString sql, const QVariantList &ertekek) {
    // Each value replaces the first '?' still left, so values must come in placeholder order. For
    // example, Kitolt("a >= ? AND b = ?", {"201501", -1}) gives "a >= '201501' AND b = -1".
    for (const QVariant &v : ertekek) {
        const int i = sql.indexOf(QLatin1Char('?'));
        // Only Int values go in bare. Every other type, strings included, is wrapped in single
        // quotes as its toString() text.
        const QString lit = v.typeId() == QMetaType::Int
                                ? QString::number(v.toInt())
                                : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        sql.replace(i, 1, lit);
    }
    return sql.toStdString();
}

struct Kornyezet {
    QString kapcsolat;
    QSqlDatabase db;
    Nyers nyers;
    explicit Kornyezet(int sorok)
        : kapcsolat(QStringLiteral("grafikon_%1").arg(sorok)), nyers(g_mappak.at(sorok)) {
        QString hiba;
        db = AdatbazisMegnyit(QString::fromStdString(g_mappak.at(sorok)), kapcsolat, &hiba);
        if (!db.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            std::_Exit(1);
        }
        ScratchAdatbazisBeallit(db);
        // Cheque templates and ten years of monthly payments, once per folder.
        if (SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM csekkfizet"), 0) == 0) {
            // The 20 cheques and 2400 payments go in one transaction. The COUNT check above skips
            // all of it when the folder already has payments, since every benchmark builds its own
            // Kornyezet on the same folders.
            db.transaction();
            for (int c = 1; c <= 20; ++c) {
                SqlFuttat(db,
                          QStringLiteral("INSERT INTO csekk (csekk, csekk_nev, kellgen, nap_hatid, osszeg) "
                                         "VALUES (?, ?, 'I', 10, ?)"),
                          {c, QStringLiteral("Csekk %1").arg(c), 1000 * c});
                // The month offsets 0..119 from 2015-01-10 give the periods 201501..202412. For c
                // = 3 and h = 0 the row is period 201501, amount 3000.0; for h = 119 it is
                // 2024-12-10, amount 3119.0.
                for (int h = 0; h < 120; ++h) {
                    const QDate d = QDate(2015, 1, 10).addMonths(h);
                    SqlFuttat(db,
                              QStringLiteral("INSERT INTO csekkfizet (csekk, idoszak, dat_hatid, osszeg, "
                                             "fizetve) VALUES (?, ?, ?, ?, 'I')"),
                              {c, d.toString(QStringLiteral("yyyyMM")), d, 1000.0 * c + h});
                }
            }
            db.commit();
        }
    }
    ~Kornyezet() {
        // The handle is dropped first so the named connection is no longer referenced when
        // AdatbazisBezar closes it.
        db = QSqlDatabase();
        AdatbazisBezar(kapcsolat);
    }
};

// These are per-iteration averages. ratio is 0 rather than a division by zero when no raw time was
// recorded.
void Eredmeny(benchmark::State &state, const Meres &m) {
    const double n = double(state.iterations());
    state.counters["ms"] = m.sajat / n;
    state.counters["raw_ms"] = m.nyers / n;
    state.counters["ratio"] = m.nyers > 0 ? m.sajat / m.nyers : 0;
}

// Only the Qt-side call adatok(k.db) becomes the iteration time. The raw statement runs after
// SetIterationTime, in the same iteration, and only Meres accumulates it for raw_ms.
template <typename F> void Grafikon(benchmark::State &state, F adatok, const std::string &nyersSql) {
    Kornyezet k(int(state.range(0)));
    Meres m;
    for (auto _ : state) {
        m.Kezd();
        // DoNotOptimize keeps the returned data from being discarded unused.
        benchmark::DoNotOptimize(adatok(k.db));
        state.SetIterationTime(m.Sajat());
        k.nyers.Olvas(nyersSql);
        m.Nyers();
    }
    Eredmeny(state, m);
}

void BM_BevKiad(benchmark::State &state) {
    // The raw statement's placeholders are filled in the order kTol, kIg, currency.
    Grafikon(
        state, [](const QSqlDatabase &db) { return BevKiadAdatok(db, kTol, kIg); },
        Kitolt(BevKiadSql(), {kTol, kIg, QStringLiteral("HUF")}));
}

void BM_KiadMegoszlas(benchmark::State &state) {
    // -1 is an Int, so Kitolt writes it unquoted, the same value MegoszlasAdatok receives.
    Grafikon(
        state, [](const QSqlDatabase &db) { return MegoszlasAdatok(db, kTol, kIg, -1); },
        Kitolt(MegoszlasSql(), {kTol, kIg, -1, QStringLiteral("HUF")}));
}

void BM_CsekkMegoszlas(benchmark::State &state) {
    Grafikon(
        state, [](const QSqlDatabase &db) { return CsekkMegoszlasAdatok(db, kTol, kIg); },
        Kitolt(CsekkMegoszlasSql(), {kTol, kIg}));
}

void BM_CsekkIdoszak(benchmark::State &state) {
    Grafikon(
        state, [](const QSqlDatabase &db) { return CsekkIdoszakAdatok(db, kTol, kIg); },
        Kitolt(CsekkIdoszakSql(), {kTol, kIg}));
}

void BM_Penzforgalom(benchmark::State &state) {
    const QDate tol(2015, 1, 1), ig(2024, 12, 31);
    // The Qt side takes QDate bounds and the raw side ISO date strings, both for
    // 2015-01-01..2024-12-31.
    Grafikon(
        state,
        [&](const QSqlDatabase &db) { return PenzforgalomAdatok(db, tol, ig, PenzforgalomIrany::Kiadas); },
        Kitolt(PenzforgalomSql(PenzforgalomIrany::Kiadas, false),
               {tol.toString(Qt::ISODate), ig.toString(Qt::ISODate), QStringLiteral("HUF")}));
}

// The browser after a change of type: the query, then the whole refresh with the chart drawn.
void BM_BongeszoValtas(benchmark::State &state) {
    Kornyezet k(int(state.range(0)));
    const QDate tol(2015, 1, 1), ig(2024, 12, 31);
    // The window is built and sized once, outside the timing, so every grab draws the same area.
    Tfrm_chElemzes ablak(k.db, tol, ig);
    ablak.resize(747, 662);
    ablak.IranyValt(PenzforgalomIrany::Kiadas);
    double lekerdezes = 0, egesz = 0;
    int i = 0;
    for (auto _ : state) {
        // The index cycles 1..count-1 and never lands on 0. With 5 entries it runs 1, 2, 3, 4, 1;
        // the list needs at least 2 entries, or the modulo is by zero.
        const int tipus = 1 + (i++ % (ablak.TipusLista()->count() - 1));
        const auto t0 = Ora::now();
        // The query alone runs with the same arguments the refresh uses, timed from t0 to t1.
        benchmark::DoNotOptimize(PenzforgalomAdatok(k.db, tol, ig, PenzforgalomIrany::Kiadas,
                                                    ablak.TipusLista()->itemText(tipus)));
        const auto t1 = Ora::now();
        // The refresh and the forced paint by grab() together make the timed span t1..t2.
        // redraw_ms subtracts the separately timed query from it.
        ablak.TipusLista()->setCurrentIndex(tipus); // refreshes
        benchmark::DoNotOptimize(ablak.Nezet()->grab());
        const auto t2 = Ora::now();
        lekerdezes += Ms(t1 - t0);
        egesz += Ms(t2 - t1);
        // The manual time is the whole refresh only, in seconds. The standalone query in t0..t1 is
        // kept out of it.
        state.SetIterationTime(Ms(t2 - t1) / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["ms"] = egesz / n;
    state.counters["query_ms"] = lekerdezes / n;
    state.counters["redraw_ms"] = (egesz - lekerdezes) / n;
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    g_mappak = AdatMappak({100000, 1000000}, tmp);
    if (g_mappak.empty())
        return 1;
    // This must be set before QApplication is constructed, so widgets and charts can be made and
    // grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int n : {100000, 1000000}) {
        // The larger book gets fewer iterations: 5 against 15.
        const int ism = n >= 1000000 ? 5 : 15;
        for (auto [nev, fv] :
             {std::pair{"BevKiad", &BM_BevKiad}, std::pair{"KiadMegoszlas", &BM_KiadMegoszlas},
              std::pair{"CsekkMegoszlas", &BM_CsekkMegoszlas}, std::pair{"CsekkIdoszak", &BM_CsekkIdoszak},
              std::pair{"Penzforgalom", &BM_Penzforgalom}, std::pair{"BongeszoValtas", &BM_BongeszoValtas}})
            benchmark::RegisterBenchmark(nev, fv)->Arg(n)->Iterations(ism)->UseManualTime()->Unit(
                benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
