/*
 * Builds the benchmark ledgers and times them against plain sqlite3. AdatMappak forks a child per
 * size that runs Generalas into its folder and exits; the parent only waits and keeps the folder
 * path. A benchmark then opens a folder both through the application and as a Nyers, which reads
 * the same SQL and touches every column. Meres splits each iteration's wall and thread-CPU time:
 * Kezd before the application's part, Sajat between the two parts, and Nyers after the raw part,
 * in that order.
 */
#pragma once
// Generated ledgers for the benchmarks: ten years of rows over four cash boxes, twenty cash types and
// 200 partners (fixed seed), the same statements through the plain sqlite3 library as the reference,
// and the wall and CPU clocks. AdatMappak() generates each size once, in a child process so that
// generating leaves nothing in the benchmark's memory; TK_BENCH_ADAT=<folder> keeps the folders there
// and reuses them on the next run.
#include <QDate>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "shared/adatbazis.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"

namespace benchadat {

constexpr int kLap = 256; // rows of the raw reference's page

// Takes the second field of /proc/self/statm (resident pages) times the page size, in MiB. For
// example, 25600 pages of 4096 bytes give 100. It returns 0 when the file is missing or does not
// parse.
inline double RssMb() {
    long lapok = 0, rezidens = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &lapok, &rezidens) != 2)
            rezidens = 0;
        std::fclose(f);
    }
    return double(rezidens) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ---- Generation -------------------------------------------------------------------------------

inline void Vegrehajt(sqlite3 *db, const std::string &sql) {
    char *hiba = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &hiba) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), hiba);
        // std::_Exit runs no exit handlers or static destructors, which also holds inside the
        // forked generator child.
        std::_Exit(1);
    }
}

inline const char *const kSzavak[] = {
    "tej",     "tejföl",     "kenyér", "kert",    "alma",      "körte",      "szilva",    "őszibarack",
    "számla",  "befizetés",  "csekk",  "villany", "gáz",       "víz",        "lakbér",    "fizetés",
    "ajándék", "élelmiszer", "piac",   "benzin",  "autópálya", "biztosítás", "kölcsön",   "törlesztés",
    "óvoda",   "iskola",     "könyv",  "újság",   "mozi",      "étterem",    "gyógyszer", "orvos",
    "fodrász", "ruha",       "cipő",   "bútor",   "szerszám",  "virág",      "havi",      "heti",
    "éves",    "készpénz",   "bank",   "posta",   "díj",       "nyugta",     "rezsi",     "közös",
    "költség", "kártya",     "utalás", "bérlet",  "tejszín",   "sajt",       "vaj",       "tojás"};

// szorzo is +1 for income and -1 for expense types and sets the sign of each generated amount;
// szin is stored as given in kasszatip.
struct Tipus {
    const char *nev;
    int szorzo;
    int szin;
};
inline const Tipus kTipusok[] = {{"Fizetés", 1, 0x00C0FFC0},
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
// Twenty surnames and ten given names together make the 200 distinct partner names built below.
inline const char *const kVezetek[] = {"Kovács",   "Szabó",  "Tóth",   "Nagy", "Horváth", "Kiss",   "Molnár",
                                       "Varga",    "Farkas", "Balogh", "Papp", "Takács",  "Juhász", "Lakatos",
                                       "Mészáros", "Oláh",   "Simon",  "Rácz", "Fekete",  "Szűcs"};
inline const char *const kKereszt[] = {"Anna",  "Éva",  "Ágnes",  "Zsófia", "Erzsébet",
                                       "Győző", "Ödön", "Károly", "Lőrinc", "Ferenc"};

inline void Generalas(const std::string &mappa, int sorok) {
    sqlite3 *db = nullptr;
    const std::string fajl = mappa + "/" + AdatbazisFajlNev;
    if (sqlite3_open(fajl.c_str(), &db) != SQLITE_OK)
        std::_Exit(1);
    // Journal and sync are off only for generation, which runs in one transaction. WAL is set
    // after the COMMIT, since SQLite does not switch journal mode inside an open transaction.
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
    // Each type's key is its array index plus one, the same key each row gets at its kasszatip
    // bind.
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
        // For i = 25 the name is kVezetek[5] with kKereszt[1]. The vector does not grow after this
        // loop, so the pointers later bound with SQLITE_STATIC for ugyfel_nev stay valid.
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
    // The span 2015-01-01 to 2024-12-31 is 3653 days counting both ends. 1 000 000 rows then give
    // about 274 rows a day, and 10 000 rows about 2.7.
    const int napok = int(kezdo.daysTo(QDate(2024, 12, 31))) + 1;
    // The array is indexed by box number 1 to 4; slot 0 is unused.
    double egyenleg[5] = {0, 0, 0, 0, 0};
    const int szoDb = int(sizeof kSzavak / sizeof *kSzavak);
    for (int i = 0; i < sorok; ++i) {
        const QDate d = kezdo.addDays(qint64(i) * napok / sorok);
        const int kassza = 1 + int(gen() % 4);
        const int t = int(gen() % tipusDb);
        // Income is drawn from 1000 to 400999 and expenses from 100 to 40099. Box 2, the one with
        // two decimals, gets a 0.00 to 0.99 fraction added before the sign is applied.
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
        // Three draws in ten give no partner: key 0 with a NULL name. The second draw happens only
        // for the other seven.
        const int ugyfel = gen() % 10 < 3 ? 0 : 1 + int(gen() % 200);
        const std::string datum = d.toString(Qt::ISODate).toStdString();
        const std::string idoszak = d.toString(QStringLiteral("yyyyMM")).toStdString();
        // Keys are i + 1 in date order, and each row's nyito and zaro continue its own box's
        // running balance.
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
    for (const QString &s : SegedIndexSql() + LefedoIndexSql())
        Vegrehajt(db, s.toStdString());
    // The search index last, as the maintenance tool builds it for an existing book: its cost is
    // reported (build time and the pages it adds).
    const auto lapok = [db] {
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &q, nullptr);
        const double n = sqlite3_step(q) == SQLITE_ROW ? double(sqlite3_column_int64(q, 0)) : 0;
        sqlite3_finalize(q);
        return n;
    };
    const double elotte = lapok();
    const auto t0 = std::chrono::steady_clock::now();
    for (const QString &s : KeresoIndexSql() + KeresoIndexToltSql())
        Vegrehajt(db, s.toStdString());
    std::fprintf(stderr, "search index of %d rows: %.1f s, %.1f MB\n", sorok,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                 (lapok() - elotte) * 4096.0 / (1024.0 * 1024.0));
    // The index's pending table one short of full, as just before a commit moves it into the index:
    // the search tests those rows by the word test besides the index (its slowest state).
    Vegrehajt(db, "UPDATE tallerkert SET szoveg = szoveg WHERE tallerkert > (SELECT max(tallerkert) FROM "
                  "tallerkert) - " +
                      std::to_string(KeresoVaroKorlat - 1));
    Vegrehajt(db, "COMMIT");
    Vegrehajt(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
}

// ---- Raw reference ------------------------------------------------------------------------------

struct Nyers {
    sqlite3 *db = nullptr;
    explicit Nyers(const std::string &mappa) {
        const std::string fajl = mappa + "/" + AdatbazisFajlNev;
        // The file is opened read-write without create, so a missing file is not made as a new
        // empty database. The application's SQL functions are registered so statements that call
        // them prepare.
        sqlite3_open_v2(fajl.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        SqliteFuggvenyekRegisztral(db);
    }
    ~Nyers() { sqlite3_close(db); }

    // Steps the statement with its named values bound, touching every column of every row; returns the
    // rows read.
    long Olvas(const std::string &sql, const QHash<QString, QVariant> &ertekek = {}) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
            std::_Exit(1);
        }
        for (auto it = ertekek.cbegin(); it != ertekek.cend(); ++it) {
            // Values are bound as text by their full parameter name. Names the statement lacks get
            // index 0 and are skipped.
            const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
            const QByteArray v = it.value().toString().toUtf8();
            if (i > 0)
                sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        long n = 0;
        // The volatile sum keeps every column read: integers and reals add their value, text adds
        // its byte count, and NULL or blob add nothing.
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
        // The statement is wrapped as a subquery and counted; this yields 0 if nothing steps.
        sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM (" + sql + ")").c_str(), -1, &st, nullptr);
        const long n = sqlite3_step(st) == SQLITE_ROW ? long(sqlite3_column_int64(st, 0)) : 0;
        sqlite3_finalize(st);
        return n;
    }
    // The screen the way a program would get it without the dataset layer.
    long Kepernyo(const std::string &sql, bool utolso) {
        const long n = Darab(sql);
        // For the last page, 1000 rows start at offset 744, while 100 rows start at 0.
        const long tol = utolso ? std::max(0L, n - kLap) : 0;
        Olvas(sql + " LIMIT " + std::to_string(kLap) + " OFFSET " + std::to_string(tol));
        return n;
    }
};

// ---- Harness ------------------------------------------------------------------------------------

using Ora = std::chrono::steady_clock;
inline double Ms(Ora::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double CpuMs() {
    timespec t{};
    // Gives this thread's CPU time in milliseconds, so other threads are not counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Wall and CPU time of our side and of the raw reference over the iterations.
struct Meres {
    // These are totals in milliseconds over all iterations; callers divide them by the iteration
    // count.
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
        // Moving the marks here starts the raw part exactly where ours ended, so the two parts
        // neither overlap nor leave a gap.
        t0 = t;
        c0 = c;
        return ms / 1000.0;
    }
    void Nyers() {
        // Adds the time since Sajat, so each iteration must call Kezd, then Sajat, then this.
        nyers += Ms(Ora::now() - t0);
        nyersCpu += CpuMs() - c0;
    }
};

// The data folder of each size, generated when missing; empty map on failure.
inline std::map<int, std::string> AdatMappak(std::initializer_list<int> meretek, const QTemporaryDir &tmp) {
    std::map<int, std::string> mappak;
    const QString megtartott = qEnvironmentVariable("TK_BENCH_ADAT");
    for (int n : meretek) {
        const std::string mappa =
            ((megtartott.isEmpty() ? tmp.path() : megtartott) + QStringLiteral("/tk%1").arg(n)).toStdString();
        mappak[n] = mappa;
        // Only a kept folder that already holds the database file is reused; folders under the
        // temporary directory are always generated.
        if (!megtartott.isEmpty() && ::access((mappa + "/" + AdatbazisFajlNev).c_str(), F_OK) == 0)
            continue;
        ::mkdir(megtartott.toLocal8Bit().constData(), 0700);
        const auto t0 = Ora::now();
        // The child creates the folder, generates and leaves through _Exit(0), never returning
        // into the benchmark. A failed Generalas exits with 1, and the parent then returns an
        // empty map.
        const pid_t pid = fork();
        if (pid == 0) {
            ::mkdir(mappa.c_str(), 0700);
            Generalas(mappa, n);
            std::_Exit(0);
        }
        int allapot = 0;
        waitpid(pid, &allapot, 0);
        if (!WIFEXITED(allapot) || WEXITSTATUS(allapot) != 0)
            return {};
        std::fprintf(stderr, "generated %d rows in %.1f s\n", n, Ms(Ora::now() - t0) / 1000.0);
    }
    return mappak;
}

} // namespace benchadat
