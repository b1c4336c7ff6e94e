// The forecast of every cash box for 12 months over 50 schedules of every frequency, on generated ledgers
// of 100 000 and 1 000 000 rows, "today" being the ledger's last day (counter ms; the goal on the larger
// book is below 150 ms). The counter mozgas is the number of expected movements summed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>

#include "bench/benchadat.h"
#include "core/elorejelzes.h"
#include "shared/sqlseged.h"

namespace {
using namespace benchadat;

std::map<int, std::string> g_mappak;
const QDate kMa(2024, 12, 31);

struct Kornyezet {
    QString kapcsolat;
    QSqlDatabase db;
    explicit Kornyezet(int sorok) : kapcsolat(QStringLiteral("elorejelzes_%1").arg(sorok)) {
        QString hiba;
        db = AdatbazisMegnyit(QString::fromStdString(g_mappak.at(sorok)), kapcsolat, &hiba);
        if (!db.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            std::_Exit(1);
        }
        // 50 schedules over the four boxes, every frequency and day rule, some handled up to a month ago.
        SqlFuttat(db, QStringLiteral("DELETE FROM fix"));
        for (int i = 0; i < 50; ++i) {
            const int gyakorisag = 1 + i % 8;
            SqlFuttat(db,
                      QStringLiteral("INSERT INTO fix (kasszatip, osszeg, szoveg, kassza, kezdet, gyakorisag, "
                                     "nap_szam, honap_nap, hetvege, automatikus, utolso) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, 'N', ?)"),
                      {1 + i % 20, 1000.0 * (1 + i), QStringLiteral("Ütemezett %1").arg(i), 1 + i % 4,
                       QDate(2020, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate), gyakorisag,
                       gyakorisag == 8 ? QVariant(3 + i % 11) : QVariant(QMetaType::fromType<int>()),
                       i % 3 == 0 ? QVariant(0) : QVariant(1 + i % 31), (i % 3) - 1,
                       i % 2 ? QVariant(kMa.addMonths(-1).toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>())});
        }
    }
    ~Kornyezet() {
        db = QSqlDatabase();
        AdatbazisBezar(kapcsolat);
    }
};

void BM_Elorejelzes(benchmark::State &state) {
    Kornyezet k(int(state.range(0)));
    ElorejelzesBeallitas b;
    b.ma = kMa;
    b.honapok = 12;
    double ms = 0;
    qsizetype mozgas = 0;
    for (auto _ : state) {
        const auto t0 = Ora::now();
        const Elorejelzes e = ElorejelzesKeszit(k.db, b);
        const double s = Ms(Ora::now() - t0);
        ms += s;
        state.SetIterationTime(s / 1000.0);
        mozgas = 0;
        for (const KasszaElorejelzes &kassza : e.kasszak)
            mozgas += kassza.mozgasok.size();
        benchmark::DoNotOptimize(e);
    }
    state.counters["ms"] = ms / double(state.iterations());
    state.counters["mozgas"] = double(mozgas);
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
    QCoreApplication app(argc, argv);
    for (int n : {100000, 1000000})
        benchmark::RegisterBenchmark("Elorejelzes", &BM_Elorejelzes)
            ->Arg(n)
            ->Iterations(10)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
