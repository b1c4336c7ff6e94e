// Export of the ledger view's query, as "Excelbe..." runs it:
//   Csv/1000000   delimited text of a 1 000 000-row cash box; in the same iteration the sqlite3 command-line
//                 tool writes the same statement with ".mode csv" to a file (raw_ms; ratio = ms / raw_ms)
//   Xlsx/100000   the workbook of a 100 000-row cash box (libxlsxwriter, constant memory)
// rss_growth_mb: the most the process's resident memory rose above its level before the export, sampled
// at every progress call (each 1024 rows) and at the end.
//
// The data folder is generated at start into a temporary folder (fixed seed), in a child process so that
// generating leaves nothing in this process's memory.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/export/hatarolt.h"
#include "app/ledger/fokonyv.h"
#include "bench/benchadat.h"
#include "shared/adatbazis.h"
#include "shared/kozos.h"
#include "shared/sema.h"

namespace {
using namespace benchadat;
std::string g_mappa;

// Words with a quote and a separator in them, so the export's quoting is part of the work.
const char *const kExportSzavak[] = {"tej",       "kenyér",  "villany",     "gáz",         "lakbér",
                                     "fizetés",   "ajándék", "piac",        "benzin",      "óvoda",
                                     "könyv",     "mozi",    "étterem",     "gyógyszer",   "számla",
                                     "befizetés", "csekk",   "\"idézett\"", "pont;vessző", "őszi"};
const char *const kNevek[] = {"Kovács Anna", "Szabó Éva",   "Tóth Győző",
                              "Nagy Ödön",   "Kiss Lőrinc", "Varga Ferenc"};

// Cash box 1 gets 1 000 000 rows, cash box 2 100 000.
void ExportGeneralas(const std::string &mappa) {
    sqlite3 *db = nullptr;
    if (sqlite3_open((mappa + "/" + AdatbazisFajlNev).c_str(), &db) != SQLITE_OK)
        std::_Exit(1);
    Vegrehajt(db, "PRAGMA journal_mode=OFF");
    Vegrehajt(db, "PRAGMA synchronous=OFF");
    Vegrehajt(db, "BEGIN");
    for (const TablaDef &t : Tablak())
        Vegrehajt(db, t.CreateSql().toStdString());
    Vegrehajt(db, "INSERT INTO kassza VALUES (1, 'Pénztárca', 0, 0), (2, 'Bankszámla', 0, 2)");
    Vegrehajt(db,
              "INSERT INTO kasszatip VALUES (1, 'Fizetés', 1, 12648384), (2, 'Élelmiszer', -1, 12640511)");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO tallerkert (datum, idoszak, kasszatip, nyito, osszeg, zaro, szoveg, ugyfel, "
        "bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &st, nullptr);
    std::mt19937 r(20261213);
    for (int kassza : {1, 2}) {
        const int n = kassza == 1 ? 1000000 : 100000;
        double egyenleg = 0;
        const QDate kezdo(2000, 1, 1);
        for (int i = 0; i < n; ++i) {
            const QDate d = kezdo.addDays(i * 9000LL / n);
            const bool bevetel = r() % 4 == 0;
            const double osszeg = (bevetel ? 1 : -1) * double(r() % 200000) / (kassza == 2 ? 100.0 : 1.0);
            const std::string datum = d.toString(Qt::ISODate).toStdString();
            const std::string idoszak = d.toString(QStringLiteral("yyyyMM")).toStdString();
            const std::string szoveg = std::string(kExportSzavak[r() % 20]) + " " + kExportSzavak[r() % 20];
            const int ugyfel = int(r() % 6);
            sqlite3_bind_text(st, 1, datum.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, idoszak.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, bevetel ? 1 : 2);
            sqlite3_bind_double(st, 4, egyenleg);
            sqlite3_bind_double(st, 5, osszeg);
            egyenleg += osszeg;
            sqlite3_bind_double(st, 6, egyenleg);
            sqlite3_bind_text(st, 7, szoveg.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 8, ugyfel + 1);
            sqlite3_bind_double(st, 9, bevetel ? osszeg : 0);
            sqlite3_bind_double(st, 10, bevetel ? 0 : osszeg);
            sqlite3_bind_int(st, 11, kassza);
            sqlite3_bind_text(st, 12, bevetel ? "Fizetés" : "Élelmiszer", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 13, kNevek[ugyfel], -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    for (const TablaDef &t : Tablak())
        for (const IndexDef &i : t.indexek)
            Vegrehajt(db, t.CreateIndexSql(i).toStdString());
    for (const QString &s : SegedIndexSql())
        Vegrehajt(db, s.toStdString());
    Vegrehajt(db, "COMMIT");
    sqlite3_close(db);
}

// Opens the ledger of the cash box as the main window does, exports it and reports the figures.
void Futtat(benchmark::State &state, int kassza, const QString &kiterjesztes, bool referencia) {
    QString hiba;
    const QString kapcsolat = QStringLiteral("bench_export");
    {
        QSqlDatabase db = AdatbazisMegnyit(QString::fromStdString(g_mappa), kapcsolat, &hiba);
        if (!db.isOpen()) {
            state.SkipWithError(hiba.toStdString().c_str());
            return;
        }
        Fokonyv f(db);
        f.KasszaValt(kassza, QStringLiteral("Kassza"));
        const QString cel = QString::fromStdString(g_mappa) + QStringLiteral("/ki") + kiterjesztes;
        const std::string refCel = g_mappa + "/ref.csv";
        const std::string sql = f.Qry()->SqlSzoveg().toStdString();
        double novekedes = 0, ref = 0, sajat = 0;
        qint64 sorok = 0;
        for (auto _ : state) {
            const double alap = RssMb();
            double csucs = alap;
            const auto t0 = Ora::now();
            const ExportEredmeny e = Exportal(*f.Qry(), cel, {}, [&](qint64, qint64) {
                csucs = std::max(csucs, RssMb());
                return true;
            });
            const auto t1 = Ora::now();
            csucs = std::max(csucs, RssMb());
            if (!e.sikeres) {
                state.SkipWithError(e.hiba.toStdString().c_str());
                break;
            }
            sorok = e.sorok;
            sajat = Ms(t1 - t0);
            novekedes = std::max(novekedes, csucs - alap);
            state.SetIterationTime(sajat / 1000.0);
            if (referencia) {
                // The sqlite3 command-line tool, same statement, same database, to a file.
                const std::string parancs = "sqlite3 -batch '" + g_mappa + "/" + AdatbazisFajlNev +
                                            "' -cmd '.mode csv' -cmd '.headers on' -cmd '.output " + refCel +
                                            "' \"" + sql + "\"";
                const auto r0 = Ora::now();
                if (std::system(parancs.c_str()) != 0) {
                    state.SkipWithError("sqlite3 failed");
                    break;
                }
                ref = Ms(Ora::now() - r0);
            }
        }
        state.counters["rows"] = double(sorok);
        state.counters["ms"] = sajat;
        state.counters["rss_growth_mb"] = novekedes;
        if (referencia) {
            state.counters["raw_ms"] = ref;
            state.counters["ratio"] = sajat / ref;
        }
        QFile::remove(cel);
        QFile::remove(QString::fromStdString(refCel));
    }
    AdatbazisBezar(kapcsolat);
}

void BM_Csv(benchmark::State &state) {
    Futtat(state, 1, QStringLiteral(".csv"), true);
}
void BM_Xlsx(benchmark::State &state) {
    Futtat(state, 2, QStringLiteral(".xlsx"), false);
}
} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    g_mappa = tmp.path().toStdString();
    const auto t0 = Ora::now();
    const pid_t pid = fork();
    if (pid == 0) {
        ExportGeneralas(g_mappa);
        std::_Exit(0);
    }
    int allapot = 0;
    waitpid(pid, &allapot, 0);
    if (!WIFEXITED(allapot) || WEXITSTATUS(allapot) != 0)
        return 1;
    std::fprintf(stderr, "generated 1 100 000 rows in %.1f s\n", Ms(Ora::now() - t0) / 1000.0);
    QCoreApplication app(argc, argv);
    TizedesJelBeallit(u',');
    benchmark::RegisterBenchmark("Csv", &BM_Csv)
        ->Arg(1000000)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Xlsx", &BM_Xlsx)
        ->Arg(100000)
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
