// Undo of a deleted ledger row against the delete itself, on one cash box of 10 000 and 1 000 000 rows.
// Each iteration deletes a row from the middle of the chain the way the ledger's "Töröl" does (recorded
// for undo, one transaction with the chain), then undoes it (the row back under its key, the chain
// recomputed). The counters give both times and their ratio (visszavonas / torles): the undo should
// cost no more than the delete. The data is generated at run time with a fixed seed.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "core/beall.h"
#include "core/egyenleg.h"
#include "core/visszavonas.h"
#include "shared/adatbazis.h"
#include "shared/sema.h"

namespace {

// Both Adat's constructor and its destructor use this one connection name; this works only because
// Kell destroys the previous Adat before it builds the next.
const QString kKapcsolat = QStringLiteral("bench_visszavonas");

// Any statement that fails prints the SQL with SQLite's message, or "?" when there is none, and
// ends the process, so setup never goes on after a failed step.
void Vegrehajt(sqlite3 *db, const std::string &sql) {
    char *hiba = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &hiba) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), hiba ? hiba : "?");
        std::exit(1);
    }
}

struct Adat {
    int n;
    QTemporaryDir mappa;
    QSqlDatabase db;

    // Loads the rows through the raw sqlite3 handle in one transaction, then builds indexes and
    // statistics. It closes that handle and reopens the file through the application's layer,
    // which the timed calls use.
    explicit Adat(int sorok) : n(sorok) {
        const QString fajl = AdatbazisFajl(mappa.path());
        sqlite3 *g = nullptr;
        sqlite3_open(fajl.toUtf8().constData(), &g);
        Vegrehajt(g, "PRAGMA journal_mode=WAL");
        for (const TablaDef &t : Tablak())
            Vegrehajt(g, t.CreateSql().toStdString());
        // There is a single cash box, with opening balance 0, so the first row's nyito of 0 (folyo
        // starts at 0) fits the box.
        Vegrehajt(g,
                  "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES (1, 'Kassza', 0, 0)");
        Vegrehajt(g, "BEGIN");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(g,
                           "INSERT INTO tallerkert (datum, idoszak, kasszatip, nyito, osszeg, zaro, szoveg, "
                           "bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) "
                           "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 1, 'Élelmiszer', '')",
                           -1, &st, nullptr);
        // A fixed seed gives the same amounts and texts on every run, so timings compare across
        // runs.
        std::mt19937 gen(20261203);
        const QDate elso(2011, 1, 1);
        const qint64 napok = elso.daysTo(QDate(2026, 12, 31));
        double folyo = 0;
        for (int i = 0; i < n; ++i) {
            // This spreads the rows evenly over 5843 days, with dates never decreasing. With n =
            // 10000, row 5000 gets day 5000*5843/10000 = 2921. The qint64 keeps 999999*5843 from
            // overflowing int.
            const QDate d = elso.addDays(qint64(i) * napok / n);
            const std::string datum = d.toString(Qt::ISODate).toStdString();
            const std::string idoszak = d.toString(QStringLiteral("yyyyMM")).toStdString();
            double osszeg = double(1 + gen() % 50000);
            // Three draws in four are non-zero, so about three quarters of the rows are outflows.
            if (gen() % 4)
                osszeg = -osszeg;
            const std::string szoveg = "tétel " + std::to_string(gen() % 100000);
            sqlite3_bind_text(st, 1, datum.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, idoszak.c_str(), -1, SQLITE_TRANSIENT);
            // nyito is the balance before the row and zaro the one after, so the chain is
            // consistent before the first delete.
            sqlite3_bind_double(st, 3, folyo);
            sqlite3_bind_double(st, 4, osszeg);
            sqlite3_bind_double(st, 5, folyo + osszeg);
            sqlite3_bind_text(st, 6, szoveg.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 7, osszeg > 0 ? osszeg : 0.0);
            sqlite3_bind_double(st, 8, osszeg < 0 ? osszeg : 0.0);
            sqlite3_step(st);
            sqlite3_reset(st);
            folyo += osszeg;
        }
        sqlite3_finalize(st);
        Vegrehajt(g, "COMMIT");
        // Indexes are built after the rows, so each is one sort over loaded data, and ANALYZE then
        // gives the planner statistics for them.
        for (const TablaDef &t : Tablak())
            for (const IndexDef &i : t.indexek)
                Vegrehajt(g, t.CreateIndexSql(i).toStdString());
        for (const QString &s : SegedIndexSql())
            Vegrehajt(g, s.toStdString());
        Vegrehajt(g, "ANALYZE");
        sqlite3_close(g);
        QString hiba;
        db = AdatbazisMegnyit(mappa.path(), kKapcsolat, &hiba);
        if (!db.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            std::exit(1);
        }
    }

    ~Adat() {
        ElozmenyTorol(db);
        // The handle is dropped before AdatbazisBezar, so no copy of the connection is still held
        // while it is closed.
        db = QSqlDatabase();
        AdatbazisBezar(kKapcsolat);
    }

    // Returns the key at position n/2 of box 1 in date-then-key order: OFFSET 5000 for 10 000
    // rows. It returns 0 when no such row exists.
    int Kozepso() const {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT tallerkert FROM tallerkert WHERE kassza = 1 "
                                 "ORDER BY datum, tallerkert LIMIT 1 OFFSET ?"));
        q.addBindValue(n / 2);
        q.exec();
        return q.next() ? q.value(0).toInt() : 0;
    }
};

std::unique_ptr<Adat> g_adat;

Adat &Kell(int n) {
    if (!g_adat || g_adat->n != n) {
        // The reset comes first because make_unique would otherwise open the new database under
        // kKapcsolat while the old one still holds that name.
        g_adat.reset();
        g_adat = std::make_unique<Adat>(n);
    }
    return *g_adat;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_TorlesVisszavonas(benchmark::State &state) {
    Adat &a = Kell(int(state.range(0)));
    Beall().jogok = Jogok{true, true, true, true};
    // The same key serves every iteration because the undo puts the row back under its key.
    const int kulcs = a.Kozepso();
    double torles = 0, visszavonas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Rogzitve(a.db, QStringLiteral("törlés"), QStringLiteral("aTorol"), {kulcs},
                 [&] { return TetelTorol(a.db, kulcs); });
        const auto t1 = std::chrono::steady_clock::now();
        ElozmenyAdatbazis(a.db).Visszavon(a.db);
        const auto t2 = std::chrono::steady_clock::now();
        torles += Ms(t0, t1);
        visszavonas += Ms(t1, t2);
        // Only the undo is the reported iteration time; the delete goes to its own counter.
        state.SetIterationTime(Ms(t1, t2) / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["torles_ms"] = torles / n;
    state.counters["visszavonas_ms"] = visszavonas / n;
    // When no delete time was measured, the ratio is 0 rather than a division by zero.
    state.counters["arany"] = torles > 0 ? visszavonas / torles : 0;
}

} // namespace

BENCHMARK(BM_TorlesVisszavonas)
    ->Arg(10000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // The QCoreApplication exists before any Qt SQL use, since Qt loads its database driver
    // plugins through it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The data and its connection are destroyed here while the application object still exists,
    // not later among the static destructors.
    g_adat.reset();
    return 0;
}
