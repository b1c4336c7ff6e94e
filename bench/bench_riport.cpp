// The reports over the generated ledger of 1 000 000 rows (four cash boxes, ten years, about 100 000
// rows a year):
//   Penzmozgas  the period movements report of all cash boxes for one year, written to a PDF file.
//               ms: the report's query as the renderer reads it (every row, the fields it prints and
//               sums); raw_ms: the same SQL stepped straight through the sqlite3 library, every column
//               read; ratio = ms / raw_ms. pdf_ms: the whole report into the PDF file; pages; rss_growth_mb:
//               the peak resident memory while writing the PDF above what the process held before.
//   Idoszak     the period summary of one cash box over all ten years. ms: the report's query;
//               raw_ms: one GROUP BY idoszak statement giving the same lines; ratio; pdf_ms.
// The data folder is the benchmarks' shared generated ledger (bench/benchadat.h).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "app/reports/rptRiportok.h"
#include "bench/benchadat.h"
#include "shared/adatbazis.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"
#include "shared/sqlseged.h"

namespace {

using namespace benchadat;

std::string g_mappa;
QString g_tmp;

// Steps the statement through the sqlite3 library, reading every column of every row.
long NyersLepes(const std::string &sql, const std::vector<std::pair<std::string, std::string>> &param) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2((g_mappa + "/" + AdatbazisFajlNev).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    SqliteFuggvenyekRegisztral(db);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::_Exit(1);
    }
    for (const auto &[nev, ertek] : param)
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, nev.c_str()), ertek.c_str(), -1,
                          SQLITE_TRANSIENT);
    long n = 0;
    volatile long h = 0;
    const int oszlopok = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int i = 0; i < oszlopok; ++i)
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                h = h + long(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                h = h + long(sqlite3_column_double(st, i));
                break;
            case SQLITE_TEXT:
                h = h + sqlite3_column_bytes(st, i);
                break;
            default:
                break;
            }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// The report's rows as the renderer reads them: every row, the printed and summed fields.
long Sajat(const RiportFeladat &f) {
    const std::unique_ptr<RiportSorForras> forras = f.Forras();
    QList<int> idx;
    for (const RiportOszlop &o : f.leiras.oszlopok)
        idx << forras->MezoIndex(o.mezo);
    if (!f.leiras.szovegMezo.isEmpty())
        idx << forras->MezoIndex(f.leiras.szovegMezo);
    long n = 0;
    volatile long h = 0;
    while (forras->Kovetkezo()) {
        ++n;
        for (int i : idx)
            h = h + long(forras->Ertek(i).isValid());
    }
    return n;
}

double RssCsucsMb() {
    std::ifstream f("/proc/self/status");
    std::string sor;
    while (std::getline(f, sor))
        if (sor.rfind("VmHWM:", 0) == 0)
            return std::stod(sor.substr(6)) / 1024.0;
    return 0;
}
double RssMb() {
    std::ifstream f("/proc/self/status");
    std::string sor;
    while (std::getline(f, sor))
        if (sor.rfind("VmRSS:", 0) == 0)
            return std::stod(sor.substr(6)) / 1024.0;
    return 0;
}
void CsucsTorles() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string Sql(const RiportFeladat &f) {
    return f.sql.join(QLatin1Char('\n')).toStdString();
}

void Meres(benchmark::State &state, const RiportFeladat &f, const std::string &nyers,
           const std::vector<std::pair<std::string, std::string>> &param) {
    double sajat = 0, nyersMs = 0, pdfMs = 0, novekedes = 0;
    long sorok = 0;
    int oldalak = 0;
    for (auto _ : state) {
        auto t0 = Ora::now();
        sorok = Sajat(f);
        sajat += Ms(Ora::now() - t0);
        t0 = Ora::now();
        if (NyersLepes(nyers, param) != sorok)
            state.SkipWithError("row counts differ");
        nyersMs += Ms(Ora::now() - t0);
        const QString fajl = g_tmp + QStringLiteral("/riport.pdf");
        const double elotte = RssMb();
        CsucsTorles();
        t0 = Ora::now();
        RiportEredmeny e;
        const std::unique_ptr<RiportSorForras> forras = f.Forras();
        RiportPdfbe(RiportRajzolo(f.leiras), *forras, fajl, &e);
        pdfMs += Ms(Ora::now() - t0);
        novekedes = std::max(novekedes, RssCsucsMb() - elotte);
        oldalak = e.oldalak;
    }
    const double n = double(state.iterations());
    state.counters["rows"] = double(sorok);
    state.counters["ms"] = sajat / n;
    state.counters["raw_ms"] = nyersMs / n;
    state.counters["ratio"] = sajat / nyersMs;
    state.counters["pdf_ms"] = pdfMs / n;
    state.counters["pages"] = oldalak;
    state.counters["rss_growth_mb"] = novekedes;
}

void BM_Penzmozgas(benchmark::State &state) {
    const RiportFeladat f = PenzmozgasFeladat(0, -1, QString(), QDate(2020, 1, 1), QDate(2020, 12, 31));
    Meres(state, f, Sql(f), {{":d1", "2020-01-01"}, {":d2", "2020-12-31"}});
}

void BM_Idoszak(benchmark::State &state) {
    const RiportFeladat f = IdoszakOsszesitoFeladat(QStringLiteral("201501"), QStringLiteral("202412"), 1,
                                                    QStringLiteral("Pénztárca"));
    Meres(state, f,
          "SELECT idoszak, SUM(osszeg), SUM(bevetel), SUM(kiadas), MIN(zaro), MAX(zaro) FROM tallerkert "
          "WHERE kassza=1 AND idoszak BETWEEN :pido1 AND :pido2 GROUP BY idoszak",
          {{":pido1", "201501"}, {":pido2", "202412"}});
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    g_tmp = tmp.path();
    const std::map<int, std::string> mappak = AdatMappak({1000000}, tmp);
    if (mappak.empty())
        return 1;
    g_mappa = mappak.at(1000000);
    QGuiApplication app(argc, argv);
    QString hiba;
    const QSqlDatabase db = AdatbazisMegnyit(QString::fromStdString(g_mappa), QStringLiteral("bench"), &hiba);
    if (!db.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(hiba));
        return 1;
    }
    ScratchAdatbazisBeallit(db);
    // The owner block of the page header.
    if (SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM tulajdonos"), 0) == 0)
        SqlVegrehajt(
            QStringLiteral("INSERT INTO tulajdonos (tulajdonos, telefon, irsz, varos, cim) VALUES "
                           "('Szabó Gábor', '+36 62 555 0123', '6720', 'Szeged', 'Kárász utca 9.')"));
    benchmark::RegisterBenchmark("Penzmozgas/all_boxes_one_year", BM_Penzmozgas)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("Idoszak/one_box_ten_years", BM_Idoszak)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
