// The reports over a generated ledger of 1 000 000 rows (four cash boxes, ten years, about 100 000 rows
// a year):
//   Penzmozgas  the period movements report of all cash boxes for one year, written to a PDF file.
//               ms: the report's query as the renderer reads it (every row, the fields it prints and
//               sums); raw_ms: the same SQL stepped straight through the sqlite3 library, every column
//               read; ratio = ms / raw_ms. pdf_ms: the whole report into the PDF file; pages; rss_growth_mb:
//               the peak resident memory while writing the PDF above what the process held before.
//   Idoszak     the period summary of one cash box over all ten years. ms: the report's query;
//               raw_ms: one GROUP BY idoszak statement giving the same lines; ratio; pdf_ms.
// The data folder is generated at start into a temporary folder (fixed seed, removed at exit).
// TK_BENCH_ADAT=<folder> generates into that folder instead and reuses what is there.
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
#include "shared/adatbazis.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"
#include "shared/sqlseged.h"

namespace {

using Ora = std::chrono::steady_clock;
double Ms(Ora::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int kSorok = 1000000;
std::string g_mappa;
QString g_tmp;

void Vegrehajt(sqlite3 *db, const std::string &sql) {
    char *hiba = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &hiba) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), hiba);
        std::_Exit(1);
    }
}

void Generalas(const std::string &mappa) {
    sqlite3 *db = nullptr;
    if (sqlite3_open((mappa + "/" + AdatbazisFajlNev).c_str(), &db) != SQLITE_OK)
        std::_Exit(1);
    Vegrehajt(db, "PRAGMA journal_mode=OFF");
    Vegrehajt(db, "PRAGMA synchronous=OFF");
    Vegrehajt(db, "BEGIN");
    for (const TablaDef &t : Tablak())
        Vegrehajt(db, t.CreateSql().toStdString());
    for (const QString &v : NezetSql())
        Vegrehajt(db, v.toStdString());
    Vegrehajt(db,
              "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES (1, 'Pénztárca', 0, 0), "
              "(2, 'Bankszámla', 0, 2), (3, 'Megtakarítás', 0, 0), (4, 'Szép kártya', 0, 0)");
    Vegrehajt(db, "INSERT INTO tulajdonos (tulajdonos, telefon, irsz, varos, cim) VALUES "
                  "('Szabó Gábor', '+36 62 555 0123', '6720', 'Szeged', 'Kárász utca 9.')");
    const char *tipusok[] = {"Fizetés",    "Kamat",   "Élelmiszer", "Rezsi",
                             "Közlekedés", "Ruházat", "Étterem",    "Egyéb"};
    for (int i = 0; i < 8; ++i)
        Vegrehajt(db, "INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES (" +
                          std::to_string(i + 1) + ", '" + tipusok[i] + "', " + (i < 2 ? "1" : "-1") + ")");
    for (int i = 1; i <= 200; ++i)
        Vegrehajt(db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (" + std::to_string(i) + ", 'Partner " +
                          std::to_string(i) + " Kft.')");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO tallerkert (tallerkert, datum, idoszak, kasszatip, nyito, osszeg, zaro, szoveg, "
        "ugyfel, bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &st, nullptr);
    std::mt19937 gen(20240601);
    const QDate kezdo(2015, 1, 1);
    const int napok = int(kezdo.daysTo(QDate(2024, 12, 31))) + 1;
    double egyenleg[5] = {};
    for (int i = 0; i < kSorok; ++i) {
        const QDate d = kezdo.addDays(qint64(i) * napok / kSorok);
        const int kassza = 1 + int(gen() % 4);
        const int t = int(gen() % 8);
        double osszeg = t < 2 ? 1000 + gen() % 400000 : -(100.0 + gen() % 40000);
        if (kassza == 2)
            osszeg += (gen() % 100) / 100.0;
        const int ugyfel = gen() % 10 < 3 ? 0 : 1 + int(gen() % 200);
        const std::string datum = d.toString(Qt::ISODate).toStdString();
        const std::string idoszak = d.toString(QStringLiteral("yyyyMM")).toStdString();
        const std::string szoveg = gen() % 3 ? "" : "Tétel " + std::to_string(i) + " szövege";
        const std::string unev = "Partner " + std::to_string(ugyfel) + " Kft.";
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, datum.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, idoszak.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, t + 1);
        sqlite3_bind_double(st, 5, egyenleg[kassza]);
        sqlite3_bind_double(st, 6, osszeg);
        egyenleg[kassza] += osszeg;
        sqlite3_bind_double(st, 7, egyenleg[kassza]);
        if (szoveg.empty())
            sqlite3_bind_null(st, 8);
        else
            sqlite3_bind_text(st, 8, szoveg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 9, ugyfel);
        sqlite3_bind_double(st, 10, osszeg > 0 ? osszeg : 0.0);
        sqlite3_bind_double(st, 11, osszeg < 0 ? osszeg : 0.0);
        sqlite3_bind_int(st, 12, kassza);
        sqlite3_bind_text(st, 13, tipusok[t], -1, SQLITE_STATIC);
        if (ugyfel)
            sqlite3_bind_text(st, 14, unev.c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, 14);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::_Exit(1);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    for (const TablaDef &t : Tablak())
        for (const IndexDef &i : t.indexek)
            Vegrehajt(db, t.CreateIndexSql(i).toStdString());
    for (const QString &s : SegedIndexSql())
        Vegrehajt(db, s.toStdString());
    Vegrehajt(db, "COMMIT");
    Vegrehajt(db, "ANALYZE");
    Vegrehajt(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
}

// Steps the statement through the sqlite3 library, reading every column of every row.
long Nyers(const std::string &sql, const std::vector<std::pair<std::string, std::string>> &param) {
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
        if (Nyers(nyers, param) != sorok)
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
    const QString megtartott = qEnvironmentVariable("TK_BENCH_ADAT");
    g_mappa = ((megtartott.isEmpty() ? tmp.path() : megtartott) + QStringLiteral("/riport1m")).toStdString();
    if (megtartott.isEmpty() || ::access((g_mappa + "/" + AdatbazisFajlNev).c_str(), F_OK) != 0) {
        ::mkdir(megtartott.toLocal8Bit().constData(), 0700);
        ::mkdir(g_mappa.c_str(), 0700);
        const auto t0 = Ora::now();
        Generalas(g_mappa);
        std::fprintf(stderr, "generated %d rows in %.1f s\n", kSorok, Ms(Ora::now() - t0) / 1000.0);
    }
    QGuiApplication app(argc, argv);
    QString hiba;
    const QSqlDatabase db = AdatbazisMegnyit(QString::fromStdString(g_mappa), QStringLiteral("bench"), &hiba);
    if (!db.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(hiba));
        return 1;
    }
    ScratchAdatbazisBeallit(db);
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
