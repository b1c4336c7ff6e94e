// The ledger view on generated ledgers of 10 000, 100 000 and 1 000 000 rows over four cash boxes:
//   a  opening a cash box's ledger and showing its first screen (count + first page)
//   b  one search keystroke with two words (ledger + totals)
//   c  switching the period filter to another month (ledger + totals)
//   d  jumping to the last row
//   KasszaValt  the whole cash box switch as the main window does it (a + decimals + totals)
// Every figure is also run, in the same iteration, as the same statements straight through the sqlite3
// C library with no Qt in between: COUNT(*) over the ledger statement, its first (or last) 256 rows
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
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"

namespace {

constexpr int kKepernyo = 30; // rows on one screen of the grid
constexpr int kLap = 256;     // rows of the raw reference's page
const char *const kKereses = "tej éle";

std::map<int, std::string> g_mappak; // rows -> data folder
double g_rss10k = 0;

double RssMb() {
    long lapok = 0, rezidens = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &lapok, &rezidens) != 2)
            rezidens = 0;
        std::fclose(f);
    }
    return double(rezidens) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ---- Generation -------------------------------------------------------------------------------

void Vegrehajt(sqlite3 *db, const std::string &sql) {
    char *hiba = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &hiba) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), hiba);
        std::_Exit(1);
    }
}

const char *const kSzavak[] = {
    "tej",     "tejföl",     "kenyér", "kert",    "alma",      "körte",      "szilva",    "őszibarack",
    "számla",  "befizetés",  "csekk",  "villany", "gáz",       "víz",        "lakbér",    "fizetés",
    "ajándék", "élelmiszer", "piac",   "benzin",  "autópálya", "biztosítás", "kölcsön",   "törlesztés",
    "óvoda",   "iskola",     "könyv",  "újság",   "mozi",      "étterem",    "gyógyszer", "orvos",
    "fodrász", "ruha",       "cipő",   "bútor",   "szerszám",  "virág",      "havi",      "heti",
    "éves",    "készpénz",   "bank",   "posta",   "díj",       "nyugta",     "rezsi",     "közös",
    "költség", "kártya",     "utalás", "bérlet",  "tejszín",   "sajt",       "vaj",       "tojás"};

struct Tipus {
    const char *nev;
    int szorzo;
    int szin;
};
const Tipus kTipusok[] = {{"Fizetés", 1, 0x00C0FFC0},
                          {"Prémium", 1, 0x00C0FFC0},
                          {"Kamat", 1, 0x00E0FFE0},
                          {"Ajándék", 1, 0x00FFE0E0},
                          {"Eladás", 1, -16777211},
                          {"Élelmiszer", -1, 0x00C0E0FF},
                          {"Rezsi", -1, 0x00C0C0FF},
                          {"Lakbér", -1, 0x00A0A0FF},
                          {"Közlekedés", -1, 0x00FFFFC0},
                          {"Ruházat", -1, 0x00FFC0FF},
                          {"Egészség", -1, 0x00E0E0E0},
                          {"Szórakozás", -1, 0x00C0FFFF},
                          {"Oktatás", -1, -16777211},
                          {"Háztartás", -1, 0x00D0D0FF},
                          {"Autó", -1, 0x00B0E0FF},
                          {"Biztosítás", -1, 0x00E0C0C0},
                          {"Hitel törlesztés", -1, 0x00C0C0E0},
                          {"Ajándék vásárlás", -1, 0x00FFD0D0},
                          {"Egyéb kiadás", -1, -16777211},
                          {"Étterem", -1, 0x00A0FFFF}};
const char *const kVezetek[] = {"Kovács",   "Szabó",  "Tóth",   "Nagy", "Horváth", "Kiss",   "Molnár",
                                "Varga",    "Farkas", "Balogh", "Papp", "Takács",  "Juhász", "Lakatos",
                                "Mészáros", "Oláh",   "Simon",  "Rácz", "Fekete",  "Szűcs"};
const char *const kKereszt[] = {"Anna",  "Éva",  "Ágnes",  "Zsófia", "Erzsébet",
                                "Győző", "Ödön", "Károly", "Lőrinc", "Ferenc"};

void Generalas(const std::string &mappa, int sorok) {
    sqlite3 *db = nullptr;
    const std::string fajl = mappa + "/" + AdatbazisFajlNev;
    if (sqlite3_open(fajl.c_str(), &db) != SQLITE_OK)
        std::_Exit(1);
    Vegrehajt(db, "PRAGMA journal_mode=OFF");
    Vegrehajt(db, "PRAGMA synchronous=OFF");
    Vegrehajt(db, "BEGIN");
    for (const TablaDef &t : Tablak())
        Vegrehajt(db, t.CreateSql().toStdString());
    for (const QString &v : NezetSql())
        Vegrehajt(db, v.toStdString());
    Vegrehajt(db, "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES "
                  "(1, 'Pénztárca', 0, 0), (2, 'Bankszámla', 0, 2), (3, 'Megtakarítás', 0, 0), (4, 'Szép "
                  "kártya', 0, 0)");
    Vegrehajt(db, "INSERT INTO beallit (vanbelep, kasszatip_ki, kasszatip_vissza) VALUES ('N', 0, 0)");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES (?, ?, ?, ?)",
                       -1, &st, nullptr);
    const int tipusDb = int(sizeof kTipusok / sizeof *kTipusok);
    for (int i = 0; i < tipusDb; ++i) {
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, kTipusok[i].nev, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, kTipusok[i].szorzo);
        sqlite3_bind_int(st, 4, kTipusok[i].szin);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    std::vector<std::string> ugyfelek;
    sqlite3_prepare_v2(db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (?, ?)", -1, &st, nullptr);
    for (int i = 0; i < 200; ++i) {
        ugyfelek.push_back(std::string(kVezetek[i % 20]) + " " + kKereszt[(i / 20) % 10]);
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, ugyfelek.back().c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    // Ten years of rows in date order (so keys follow the balance order), cash boxes interleaved.
    sqlite3_prepare_v2(
        db,
        "INSERT INTO tallerkert (tallerkert, datum, idoszak, kasszatip, nyito, osszeg, zaro, szoveg, "
        "ugyfel, bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &st, nullptr);
    std::mt19937 gen(20240601);
    const QDate kezdo(2015, 1, 1);
    const int napok = int(kezdo.daysTo(QDate(2024, 12, 31))) + 1;
    double egyenleg[5] = {0, 0, 0, 0, 0};
    const int szoDb = int(sizeof kSzavak / sizeof *kSzavak);
    for (int i = 0; i < sorok; ++i) {
        const QDate d = kezdo.addDays(qint64(i) * napok / sorok);
        const int kassza = 1 + int(gen() % 4);
        const int t = int(gen() % tipusDb);
        double osszeg = kTipusok[t].szorzo > 0 ? 1000 + gen() % 400000 : 100 + gen() % 40000;
        if (kassza == 2)
            osszeg += (gen() % 100) / 100.0;
        osszeg *= kTipusok[t].szorzo;
        std::string szoveg;
        const int n = 2 + int(gen() % 5);
        for (int w = 0; w < n; ++w)
            szoveg += (w ? " " : "") + std::string(kSzavak[gen() % szoDb]);
        if (gen() % 4 == 0)
            szoveg += " " + std::to_string(gen() % 100000);
        const int ugyfel = gen() % 10 < 3 ? 0 : 1 + int(gen() % 200);
        const std::string datum = d.toString(Qt::ISODate).toStdString();
        const std::string idoszak = d.toString(QStringLiteral("yyyyMM")).toStdString();
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, datum.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, idoszak.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, t + 1);
        sqlite3_bind_double(st, 5, egyenleg[kassza]);
        sqlite3_bind_double(st, 6, osszeg);
        egyenleg[kassza] += osszeg;
        sqlite3_bind_double(st, 7, egyenleg[kassza]);
        sqlite3_bind_text(st, 8, szoveg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 9, ugyfel);
        sqlite3_bind_double(st, 10, osszeg > 0 ? osszeg : 0.0);
        sqlite3_bind_double(st, 11, osszeg < 0 ? osszeg : 0.0);
        sqlite3_bind_int(st, 12, kassza);
        sqlite3_bind_text(st, 13, kTipusok[t].nev, -1, SQLITE_STATIC);
        if (ugyfel)
            sqlite3_bind_text(st, 14, ugyfelek[size_t(ugyfel - 1)].c_str(), -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(st, 14);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
            std::_Exit(1);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Indexes after the rows: one sort each instead of a million random inserts.
    for (const TablaDef &t : Tablak())
        for (const IndexDef &i : t.indexek)
            Vegrehajt(db, t.CreateIndexSql(i).toStdString());
    for (const QString &s : SegedIndexSql())
        Vegrehajt(db, s.toStdString());
    Vegrehajt(db, "COMMIT");
    Vegrehajt(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
}

// ---- Raw reference ------------------------------------------------------------------------------

struct Nyers {
    sqlite3 *db = nullptr;
    explicit Nyers(const std::string &mappa) {
        const std::string fajl = mappa + "/" + AdatbazisFajlNev;
        sqlite3_open_v2(fajl.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        SqliteFuggvenyekRegisztral(db);
    }
    ~Nyers() { sqlite3_close(db); }

    // Steps the statement, touching every column of every row; returns the rows read.
    long Olvas(const std::string &sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
            std::_Exit(1);
        }
        long n = 0;
        volatile long hossz = 0;
        const int oszlopok = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int i = 0; i < oszlopok; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    hossz = hossz + sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    hossz = hossz + long(sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    hossz = hossz + sqlite3_column_bytes(st, i);
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(st);
        return n;
    }
    long Darab(const std::string &sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM (" + sql + ")").c_str(), -1, &st, nullptr);
        const long n = sqlite3_step(st) == SQLITE_ROW ? long(sqlite3_column_int64(st, 0)) : 0;
        sqlite3_finalize(st);
        return n;
    }
    // The screen the way a program would get it without the dataset layer.
    long Kepernyo(const std::string &sql, bool utolso) {
        const long n = Darab(sql);
        const long tol = utolso ? std::max(0L, n - kLap) : 0;
        Olvas(sql + " LIMIT " + std::to_string(kLap) + " OFFSET " + std::to_string(tol));
        return n;
    }
};

// ---- Harness ------------------------------------------------------------------------------------

using Ora = std::chrono::steady_clock;
double Ms(Ora::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Wall and CPU time of our side and of the raw reference over the iterations.
struct Meres {
    double sajat = 0, nyers = 0, sajatCpu = 0, nyersCpu = 0;
    Ora::time_point t0;
    double c0 = 0;
    void Kezd() {
        t0 = Ora::now();
        c0 = CpuMs();
    }
    double Sajat() // ends our part, starts the raw one; returns our wall seconds
    {
        const Ora::time_point t = Ora::now();
        const double c = CpuMs();
        const double ms = Ms(t - t0);
        sajat += ms;
        sajatCpu += c - c0;
        t0 = t;
        c0 = c;
        return ms / 1000.0;
    }
    void Nyers() {
        nyers += Ms(Ora::now() - t0);
        nyersCpu += CpuMs() - c0;
    }
};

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
        k.nyers.Kepernyo(k.Sql(), false);
        k.nyers.Olvas(k.SumSql());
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
    // TK_BENCH_ADAT=<folder> keeps the generated data there and reuses it on the next run.
    const QString megtartott = qEnvironmentVariable("TK_BENCH_ADAT");
    for (int n : {10000, 100000, 1000000}) {
        const std::string mappa =
            ((megtartott.isEmpty() ? tmp.path() : megtartott) + QStringLiteral("/tk%1").arg(n)).toStdString();
        g_mappak[n] = mappa;
        if (!megtartott.isEmpty() && ::access((mappa + "/" + AdatbazisFajlNev).c_str(), F_OK) == 0)
            continue;
        ::mkdir(megtartott.toLocal8Bit().constData(), 0700);
        const auto t0 = Ora::now();
        const pid_t pid = fork();
        if (pid == 0) {
            ::mkdir(mappa.c_str(), 0700);
            Generalas(mappa, n);
            std::_Exit(0);
        }
        int allapot = 0;
        waitpid(pid, &allapot, 0);
        if (!WIFEXITED(allapot) || WEXITSTATUS(allapot) != 0)
            return 1;
        std::fprintf(stderr, "generated %d rows in %.1f s\n", n, Ms(Ora::now() - t0) / 1000.0);
    }
    QCoreApplication app(argc, argv);
    Regisztral();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
