// The ledger search (UPPER(field) LIKE '%WORD%' over three fields) and the HU collation with the
// Unicode functions, against SQLite's built-in ASCII-only ones on a connection without them.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "shared/sqlitefuggveny.h"

namespace {

// Rows inserted into each database. It is also the per-iteration item count reported by Lekerdez.
constexpr int kSorok = 100000;

// A word pool mixing ASCII words, accented lowercase and capitalised Hungarian words. Generated
// text therefore needs Unicode case mapping as well as plain ASCII.
const char *const kSzavak[] = {
    "kert",      "Kertész",    "árvíztűrő",  "tükörfúrógép", "alma",    "körte",  "szilva",    "őszibarack",
    "Ügyfél",    "számla",     "befizetés",  "csekk",        "villany", "gáz",    "víz",       "lakbér",
    "fizetés",   "ajándék",    "élelmiszer", "Tesco",        "piac",    "benzin", "autópálya", "biztosítás",
    "kölcsön",   "törlesztés", "óvoda",      "iskola",       "könyv",   "újság",  "mozi",      "étterem",
    "gyógyszer", "orvos",      "fodrász",    "ruha",         "cipő",    "bútor",  "szerszám",  "virág",
    "Erzsébet",  "Győző",      "Ödön",       "Zsófia",       "Károly",  "Éva",    "Ágnes",     "Lőrinc",
    "havi",      "heti",       "éves",       "készpénz",     "bank",    "OTP",    "posta",     "díj",
    "nyugta",    "rezsi",      "közös",      "költség",      "Szép",    "kártya", "utalás",    "bérlet"};

// Builds min..max words chosen by modulo. For example, min 2 and max 8 give db = 2 + gen() % 7,
// which is 2 to 8 words. A quarter of the texts, when gen() % 4 is 0, get a number below 100000
// appended.
std::string Szoveg(std::mt19937 &gen, int min, int max) {
    const int db = min + int(gen() % unsigned(max - min + 1));
    std::string s;
    for (int i = 0; i < db; ++i) {
        if (i)
            s += ' ';
        s += kSzavak[gen() % (sizeof kSzavak / sizeof *kSzavak)];
    }
    if (gen() % 4 == 0)
        s += " " + std::to_string(gen() % 100000);
    return s;
}

// Any failing statement prints the SQL with SQLite's message and ends the process.
void Vegrehajt(sqlite3 *db, const char *sql) {
    char *hiba = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &hiba) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, hiba);
        std::exit(1);
    }
}

// Two in-memory databases with the same rows: one with the functions registered, one without.
struct Adatok {
    // The connection that gets the registered functions and collation.
    sqlite3 *sajat = nullptr;
    // The connection that keeps SQLite's built-in UPPER, LIKE and byte-order comparison.
    sqlite3 *nyers = nullptr;

    Adatok() {
        sqlite3_open(":memory:", &sajat);
        sqlite3_open(":memory:", &nyers);
        // Registration happens only on sajat, so nyers stays the built-in baseline.
        if (!SqliteFuggvenyekRegisztral(sajat)) {
            std::fprintf(stderr, "registration failed\n");
            std::exit(1);
        }
        for (sqlite3 *db : {sajat, nyers}) {
            Vegrehajt(db, "CREATE TABLE t (t INTEGER PRIMARY KEY, a TEXT, b TEXT, c TEXT)");
            // Wrapping the 100000 inserts in one transaction avoids a commit per row.
            Vegrehajt(db, "BEGIN");
            // The same seed for each database makes both hold identical rows.
            std::mt19937 gen(1234567);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO t (a, b, c) VALUES (?, ?, ?)", -1, &st, nullptr);
            for (int i = 0; i < kSorok; ++i) {
                const std::string a = Szoveg(gen, 1, 3), b = Szoveg(gen, 1, 2), c = Szoveg(gen, 2, 8);
                // SQLITE_TRANSIENT makes SQLite copy the text, because a, b and c are destroyed at
                // the end of each pass.
                sqlite3_bind_text(st, 1, a.c_str(), int(a.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, b.c_str(), int(b.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, c.c_str(), int(c.size()), SQLITE_TRANSIENT);
                sqlite3_step(st);
                // The reset lets the prepared insert run again with the next row's bindings.
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            Vegrehajt(db, "COMMIT");
        }
    }
    ~Adatok() {
        sqlite3_close(sajat);
        sqlite3_close(nyers);
    }
};

// The function-local static builds both databases once, on first use, and every benchmark shares
// them. Construction happens before a benchmark's timed loop.
Adatok &Db() {
    static Adatok adatok;
    return adatok;
}

// Steps through every row of `sql` once per iteration; the counter is the last first column.
void Lekerdez(benchmark::State &state, sqlite3 *db, const std::string &sql) {
    // The statement is prepared once. Each iteration steps it to the end and resets it, so
    // preparation is not timed.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    long long utolso = 0;
    for (auto _ : state) {
        while (sqlite3_step(st) == SQLITE_ROW)
            utolso = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The result lets runs on the two connections be compared. With the accented word, ASCII-only
    // UPPER leaves the accented letters lowercase, so the two counts can differ.
    state.counters["result"] = double(utolso);
    // Each iteration counts as kSorok rows processed, so throughput is rows per second.
    state.SetItemsProcessed(state.iterations() * kSorok);
}

// The word is spliced in as a literal. For example, "KERT" gives UPPER(a) LIKE '%KERT%' OR
// UPPER(b) LIKE '%KERT%' OR UPPER(c) LIKE '%KERT%'.
std::string Kereses(const char *szo) {
    const std::string m = std::string("'%") + szo + "%'";
    return "SELECT COUNT(*) FROM t WHERE UPPER(a) LIKE " + m + " OR UPPER(b) LIKE " + m +
           " OR UPPER(c) LIKE " + m;
}

void BM_Kereses_Sajat(benchmark::State &state, const char *szo) {
    Lekerdez(state, Db().sajat, Kereses(szo));
}
void BM_Kereses_Beepitett(benchmark::State &state, const char *szo) {
    Lekerdez(state, Db().nyers, Kereses(szo));
}

// Each case runs on both connections: an ASCII word, an accented word and a word found nowhere.
BENCHMARK_CAPTURE(BM_Kereses_Sajat, ascii_KERT, "KERT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kereses_Beepitett, ascii_KERT, "KERT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kereses_Sajat, accented_TURO, "TŰRŐ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kereses_Beepitett, accented_TURO, "TŰRŐ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kereses_Sajat, no_match_XQW, "XQW")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kereses_Beepitett, no_match_XQW, "XQW")->Unit(benchmark::kMillisecond);

// Upper-cases every c and sums the lengths, so the whole cost is in UPPER plus one aggregate row.
const char *const kUpper = "SELECT SUM(LENGTH(UPPER(c))) FROM t";
void BM_Upper_Sajat(benchmark::State &state) {
    Lekerdez(state, Db().sajat, kUpper);
}
void BM_Upper_Beepitett(benchmark::State &state) {
    Lekerdez(state, Db().nyers, kUpper);
}
BENCHMARK(BM_Upper_Sajat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upper_Beepitett)->Unit(benchmark::kMillisecond);

// Sorting every row by a text field: Hungarian order vs. plain byte order.
void BM_Rendezes_Hu(benchmark::State &state) {
    // The secondary key t gives rows with equal a a fixed order in both sorts.
    Lekerdez(state, Db().sajat, "SELECT t FROM t ORDER BY a COLLATE HU, t");
}
void BM_Rendezes_Binary(benchmark::State &state) {
    Lekerdez(state, Db().nyers, "SELECT t FROM t ORDER BY a, t");
}
BENCHMARK(BM_Rendezes_Hu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rendezes_Binary)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK_MAIN supplies main for the statically registered benchmarks above.
BENCHMARK_MAIN();
