// The running balance recalculation on one cash box of 10 000, 100 000 and 1 000 000 rows, each case
// against one window-function UPDATE through the raw sqlite3 library that recomputes the same stretch
// of the chain on the same connection and data, in one transaction as well:
//   uj      a row added today, at the end of the chain;
//   elso    the amount of the earliest row changed, so every row changes;
//   torol   a row deleted in the middle.
// uj_keresoindex: the same posting as uj into a copy of the data that has the ledger's search index
// and its triggers, against uj without them (ref_ms), alternately; arany = with / without. The posted
// row is moved out to another cash box afterwards (on both copies) instead of deleted, so that it
// stays and the pending rows moved into the index at every KeresoVaroKorlat-th posting's commit are
// real rows; the runs are a whole number of such rounds.
// The data is generated at run time with a fixed seed into a temporary folder.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>

#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/sema.h"

namespace {

const QDate kMa(2025, 7, 1);
const QString kKapcsolat = QStringLiteral("bench_egyenleg");

void Vegrehajt(sqlite3 *db, const std::string &sql) {
    char *hiba = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &hiba) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), hiba ? hiba : "?");
        std::exit(1);
    }
}

sqlite3_stmt *Elokeszit(sqlite3 *db, const char *sql) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

void Lepes(sqlite3 *db, sqlite3_stmt *st) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A data folder with one cash box of n rows, balances right, opened as the application opens it.
struct Adat {
    int n;
    QTemporaryDir mappa;
    QSqlDatabase db;
    sqlite3 *h = nullptr;

    QString kapcsolat;

    explicit Adat(int sorok, bool keresoIndex = false)
        : n(sorok), kapcsolat(kKapcsolat + (keresoIndex ? QStringLiteral("_k") : QString())) {
        const QString fajl = AdatbazisFajl(mappa.path());
        {
            sqlite3 *g = nullptr;
            sqlite3_open(fajl.toUtf8().constData(), &g);
            Vegrehajt(g, "PRAGMA journal_mode=WAL");
            for (const TablaDef &t : Tablak())
                Vegrehajt(g, t.CreateSql().toStdString());
            Vegrehajt(
                g,
                "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES (1, 'Tállérkert', 0, 0)");
            Vegrehajt(g, "BEGIN");
            sqlite3_stmt *st = Elokeszit(
                g,
                "INSERT INTO tallerkert (datum, idoszak, kasszatip, nyito, osszeg, zaro, szoveg, ugyfel, "
                "bevetel, "
                "kiadas, kassza, kasszatip_nev, ugyfel_nev) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)");
            std::mt19937 gen(20250701);
            const QDate elso = kMa.addYears(-15);
            const qint64 napok = elso.daysTo(kMa) - 1;
            double folyo = 0;
            for (int i = 0; i < n; ++i) {
                const QDate d = elso.addDays(qint64(i) * napok / n);
                const std::string datum = d.toString(Qt::ISODate).toStdString();
                const std::string idoszak = d.toString(QStringLiteral("yyyyMM")).toStdString();
                const int tipus = 1 + int(gen() % 12);
                double osszeg = double(1 + gen() % 50000);
                if (tipus > 3)
                    osszeg = -osszeg;
                const std::string szoveg = "tétel " + std::to_string(gen() % 100000);
                const std::string tipusNev = "típus " + std::to_string(tipus);
                const int ugyfel = 1 + int(gen() % 200);
                const std::string ugyfelNev = "ügyfél " + std::to_string(ugyfel);
                sqlite3_bind_text(st, 1, datum.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, idoszak.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 3, tipus);
                sqlite3_bind_double(st, 4, folyo);
                sqlite3_bind_double(st, 5, osszeg);
                sqlite3_bind_double(st, 6, folyo + osszeg);
                sqlite3_bind_text(st, 7, szoveg.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 8, ugyfel);
                sqlite3_bind_double(st, 9, osszeg > 0 ? osszeg : 0.0);
                sqlite3_bind_double(st, 10, osszeg < 0 ? osszeg : 0.0);
                sqlite3_bind_text(st, 11, tipusNev.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 12, ugyfelNev.c_str(), -1, SQLITE_TRANSIENT);
                Lepes(g, st);
                sqlite3_reset(st);
                folyo += osszeg;
            }
            sqlite3_finalize(st);
            Vegrehajt(g, "COMMIT");
            // Indexes after the rows: much faster than keeping them up to date row by row.
            for (const TablaDef &t : Tablak())
                for (const IndexDef &i : t.indexek)
                    Vegrehajt(g, t.CreateIndexSql(i).toStdString());
            for (const QString &s : SegedIndexSql())
                Vegrehajt(g, s.toStdString());
            if (keresoIndex)
                for (const QString &s : KeresoIndexSql() + KeresoIndexToltSql())
                    Vegrehajt(g, s.toStdString());
            Vegrehajt(g, "ANALYZE");
            sqlite3_close(g);
        }
        QString hiba;
        db = AdatbazisMegnyit(mappa.path(), kapcsolat, &hiba);
        if (!db.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(hiba));
            std::exit(1);
        }
        h = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    }

    ~Adat() {
        db = QSqlDatabase();
        AdatbazisBezar(kapcsolat);
    }

    // Key, date and amount of the row at position `hely` of the chain.
    struct Sor {
        sqlite3_int64 kulcs;
        std::string datum;
        double osszeg;
    };
    Sor Hely(int hely) {
        sqlite3_stmt *st = Elokeszit(h, "SELECT tallerkert, datum, osszeg FROM tallerkert WHERE kassza = 1 "
                                        "ORDER BY datum, tallerkert LIMIT 1 OFFSET ?");
        sqlite3_bind_int(st, 1, hely);
        Lepes(h, st);
        Sor s{sqlite3_column_int64(st, 0), reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
              sqlite3_column_double(st, 2)};
        sqlite3_finalize(st);
        return s;
    }
};

std::unique_ptr<Adat> g_adat;

Adat &Kell(int n) {
    if (!g_adat || g_adat->n != n) {
        g_adat.reset();
        g_adat = std::make_unique<Adat>(n);
    }
    return *g_adat;
}

// The reference: the stretch of the chain from the last row dated before `tol` on (or from the first
// row when there is none) in one statement, writing the rows whose balances change.
void ReferenciaLanc(sqlite3 *h, const std::string &tol) {
    sqlite3_stmt *e =
        Elokeszit(h, "SELECT datum, tallerkert, nyito FROM tallerkert WHERE kassza = 1 AND datum < ? "
                     "ORDER BY datum DESC, tallerkert DESC LIMIT 1");
    sqlite3_bind_text(e, 1, tol.c_str(), -1, SQLITE_TRANSIENT);
    std::string d = tol;
    sqlite3_int64 k = 0;
    bool van = false;
    double kezdo = 0;
    if (sqlite3_step(e) == SQLITE_ROW) {
        van = true;
        d = reinterpret_cast<const char *>(sqlite3_column_text(e, 0));
        k = sqlite3_column_int64(e, 1);
        kezdo = sqlite3_column_double(e, 2);
    }
    sqlite3_finalize(e);
    if (!van) {
        sqlite3_stmt *f = Elokeszit(h, "SELECT nyito FROM tallerkert WHERE kassza = 1 AND datum >= ? "
                                       "ORDER BY datum, tallerkert LIMIT 1");
        sqlite3_bind_text(f, 1, tol.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(f) == SQLITE_ROW)
            kezdo = sqlite3_column_double(f, 0);
        sqlite3_finalize(f);
    }
    sqlite3_stmt *u =
        Elokeszit(h, "UPDATE tallerkert SET nyito = x.nyito, zaro = x.zaro FROM ("
                     "  SELECT tallerkert AS k,"
                     "         ?1 + SUM(COALESCE(osszeg, 0)) OVER w - COALESCE(osszeg, 0) AS nyito,"
                     "         ?1 + SUM(COALESCE(osszeg, 0)) OVER w AS zaro"
                     "  FROM tallerkert WHERE kassza = 1 AND (datum, tallerkert) >= (?2, ?3)"
                     "  WINDOW w AS (ORDER BY datum, tallerkert ROWS UNBOUNDED PRECEDING)) AS x "
                     "WHERE tallerkert.tallerkert = x.k AND (tallerkert.nyito IS NOT x.nyito OR "
                     "tallerkert.zaro IS NOT x.zaro)");
    sqlite3_bind_double(u, 1, kezdo);
    sqlite3_bind_text(u, 2, d.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(u, 3, k);
    Lepes(h, u);
    sqlite3_finalize(u);
}

void Torol(sqlite3 *h, sqlite3_int64 kulcs) {
    sqlite3_stmt *st = Elokeszit(h, "DELETE FROM tallerkert WHERE tallerkert = ?");
    sqlite3_bind_int64(st, 1, kulcs);
    Lepes(h, st);
    sqlite3_finalize(st);
}

// ---- Measuring a case against its reference -----------------------------------------------------

double CpuIdo() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Meres {
    double fal = 0, cpu = 0;
};

// An action returns what its undoing needs (a key, or nothing).
using Muvelet = std::function<sqlite3_int64(Adat &)>;
using Visszaallitas = std::function<void(Adat &, sqlite3_int64)>;

Meres Mer(Adat &a, const Muvelet &m, const Visszaallitas &vissza) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuIdo();
    const sqlite3_int64 k = m(a);
    Meres r{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), CpuIdo() - c0};
    if (vissza)
        vissza(a, k);
    return r;
}

// Each iteration runs the program's own code and the reference once each, in alternating order so
// that neither always finds the caches the other left, restoring the data after each. The time shown
// is the program's; the counters give the reference's and the ratios (wall clock and CPU).
void Eset(benchmark::State &state, const Muvelet &sajat, const Muvelet &referencia,
          const Visszaallitas &vissza) {
    Adat &a = Kell(int(state.range(0)));
    Meres s, r;
    long i = 0;
    for (auto _ : state) {
        Meres ms, mr;
        if (i % 2 == 0) {
            ms = Mer(a, sajat, vissza);
            mr = Mer(a, referencia, vissza);
        } else {
            mr = Mer(a, referencia, vissza);
            ms = Mer(a, sajat, vissza);
        }
        state.SetIterationTime(ms.fal);
        s.fal += ms.fal;
        s.cpu += ms.cpu;
        r.fal += mr.fal;
        r.cpu += mr.cpu;
        ++i;
    }
    state.counters["ref_ms"] = r.fal / double(i) * 1000;
    state.counters["arany"] = s.fal / r.fal;
    state.counters["arany_cpu"] = s.cpu / r.cpu;
}

// ---- (a) a row added today ----------------------------------------------------------------------

sqlite3_int64 UjTetel(Adat &a) {
    FokonyviTetel t;
    t.datum = kMa;
    t.kassza = 1;
    t.kasszatip = 2;
    t.kasszatipNev = QStringLiteral("típus 2");
    t.ugyfel = 7;
    t.ugyfelNev = QStringLiteral("ügyfél 7");
    t.osszeg = 1234;
    t.szoveg = QStringLiteral("mai tétel");
    return TetelMent(a.db, t);
}

void BM_Uj(benchmark::State &state) {
    const std::string ma = kMa.toString(Qt::ISODate).toStdString();
    Eset(
        state, &UjTetel,
        [&ma](Adat &a) -> sqlite3_int64 {
            Vegrehajt(a.h, "BEGIN IMMEDIATE");
            sqlite3_stmt *st = Elokeszit(a.h, "INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, "
                                              "szoveg, ugyfel, bevetel, kiadas, kassza, "
                                              "kasszatip_nev, ugyfel_nev) VALUES (?, '202507', 2, 1234, 'mai "
                                              "tétel', 7, 1234, 0, 1, 'típus 2', "
                                              "'ügyfél 7')");
            sqlite3_bind_text(st, 1, ma.c_str(), -1, SQLITE_TRANSIENT);
            Lepes(a.h, st);
            sqlite3_finalize(st);
            const sqlite3_int64 k = sqlite3_last_insert_rowid(a.h);
            ReferenciaLanc(a.h, ma);
            Vegrehajt(a.h, "COMMIT");
            return k;
        },
        // The last row of the chain goes without changing any other.
        [](Adat &a, sqlite3_int64 k) { Torol(a.h, k); });
}

// ---- the same posting with the search index's triggers ------------------------------------------

std::unique_ptr<Adat> g_keresoIndexszel;

void BM_UjKeresoIndex(benchmark::State &state) {
    const int n = int(state.range(0));
    Adat &alap = Kell(n);
    if (!g_keresoIndexszel || g_keresoIndexszel->n != n) {
        g_keresoIndexszel.reset();
        g_keresoIndexszel = std::make_unique<Adat>(n, true);
    }
    Adat &indexes = *g_keresoIndexszel;
    const Visszaallitas vissza = [](Adat &a, sqlite3_int64 k) {
        sqlite3_stmt *st = Elokeszit(a.h, "UPDATE tallerkert SET kassza = 2 WHERE tallerkert = ?");
        sqlite3_bind_int64(st, 1, k);
        Lepes(a.h, st);
        sqlite3_finalize(st);
    };
    Meres s, r;
    long i = 0;
    for (auto _ : state) {
        Meres ms, mr;
        if (i % 2 == 0) {
            ms = Mer(indexes, &UjTetel, vissza);
            mr = Mer(alap, &UjTetel, vissza);
        } else {
            mr = Mer(alap, &UjTetel, vissza);
            ms = Mer(indexes, &UjTetel, vissza);
        }
        state.SetIterationTime(ms.fal);
        s.fal += ms.fal;
        s.cpu += ms.cpu;
        r.fal += mr.fal;
        r.cpu += mr.cpu;
        ++i;
    }
    state.counters["ref_ms"] = r.fal / double(i) * 1000;
    state.counters["arany"] = s.fal / r.fal;
    state.counters["arany_cpu"] = s.cpu / r.cpu;
}

// ---- (b) the amount of the earliest row changed ---------------------------------------------------

// Each run flips the amount between two values, so every run rewrites the whole chain; nothing to undo.
void BM_Elso(benchmark::State &state) {
    Adat &a = Kell(int(state.range(0)));
    const Adat::Sor elso = a.Hely(0);
    bool mas = false;
    auto kovetkezo = [&] {
        mas = !mas;
        return mas ? elso.osszeg + 1000 : elso.osszeg;
    };
    Eset(
        state,
        [&](Adat &a) -> sqlite3_int64 {
            std::optional<FokonyviTetel> t = TetelBetolt(a.db, int(elso.kulcs));
            t->osszeg = kovetkezo();
            return TetelMent(a.db, *t);
        },
        [&](Adat &a) -> sqlite3_int64 {
            Vegrehajt(a.h, "BEGIN IMMEDIATE");
            sqlite3_stmt *st = Elokeszit(a.h, "UPDATE tallerkert SET osszeg = ?1, bevetel = MAX(?1, 0), "
                                              "kiadas = MIN(?1, 0) WHERE tallerkert = ?2");
            sqlite3_bind_double(st, 1, kovetkezo());
            sqlite3_bind_int64(st, 2, elso.kulcs);
            Lepes(a.h, st);
            sqlite3_finalize(st);
            ReferenciaLanc(a.h, elso.datum);
            Vegrehajt(a.h, "COMMIT");
            return 0;
        },
        {});
}

// ---- (c) a row deleted in the middle --------------------------------------------------------------

// Puts the deleted row back with its balances and moves the rest of the chain back by its amount.
void Visszatesz(Adat &a, const Adat::Sor &s, double nyito) {
    Vegrehajt(a.h, "BEGIN");
    sqlite3_stmt *st = Elokeszit(
        a.h, "INSERT INTO tallerkert (tallerkert, datum, idoszak, kasszatip, nyito, osszeg, zaro, szoveg, "
             "kassza, bevetel, "
             "kiadas) VALUES (?1, ?2, substr(?2, 1, 4) || substr(?2, 6, 2), 1, ?3, ?4, ?3 + ?4, 'közép', 1, "
             "MAX(?4, 0), MIN(?4, 0))");
    sqlite3_bind_int64(st, 1, s.kulcs);
    sqlite3_bind_text(st, 2, s.datum.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 3, nyito);
    sqlite3_bind_double(st, 4, s.osszeg);
    Lepes(a.h, st);
    sqlite3_finalize(st);
    st = Elokeszit(a.h, "UPDATE tallerkert SET nyito = nyito + ?1, zaro = zaro + ?1 "
                        "WHERE kassza = 1 AND (datum, tallerkert) > (?2, ?3)");
    sqlite3_bind_double(st, 1, s.osszeg);
    sqlite3_bind_text(st, 2, s.datum.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 3, s.kulcs);
    Lepes(a.h, st);
    sqlite3_finalize(st);
    Vegrehajt(a.h, "COMMIT");
}

void BM_Torol(benchmark::State &state) {
    Adat &a = Kell(int(state.range(0)));
    const Adat::Sor kozep = a.Hely(a.n / 2);
    sqlite3_stmt *st = Elokeszit(a.h, "SELECT nyito FROM tallerkert WHERE tallerkert = ?");
    sqlite3_bind_int64(st, 1, kozep.kulcs);
    Lepes(a.h, st);
    const double nyito = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    Eset(
        state, [&](Adat &a) -> sqlite3_int64 { return TetelTorol(a.db, int(kozep.kulcs)) ? 1 : 0; },
        [&](Adat &a) -> sqlite3_int64 {
            Vegrehajt(a.h, "BEGIN IMMEDIATE");
            Torol(a.h, kozep.kulcs);
            ReferenciaLanc(a.h, kozep.datum);
            Vegrehajt(a.h, "COMMIT");
            return 1;
        },
        [&](Adat &a, sqlite3_int64) { Visszatesz(a, kozep, nyito); });
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv); // the SQL drivers are plugins
    // Grouped by size, so each data set is generated once.
    for (const int n : {10000, 100000, 1000000}) {
        // The cases that rewrite most of a big chain take seconds: a few rounds of those.
        const int nagy = n >= 1000000 ? 3 : n >= 100000 ? 5 : 20;
        for (auto [nev, fv, kor] : {std::tuple{"uj", &BM_Uj, 200}, std::tuple{"elso", &BM_Elso, nagy},
                                    std::tuple{"torol", &BM_Torol, nagy},
                                    std::tuple{"uj_keresoindex", &BM_UjKeresoIndex, 3 * KeresoVaroKorlat}})
            benchmark::RegisterBenchmark(nev, fv)->Arg(n)->Iterations(kor)->UseManualTime()->Unit(
                benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_adat.reset(); // before the application object goes
    g_keresoIndexszel.reset();
    return 0;
}
