// A bank statement of 100 000 rows (CSV) imported into a cash box of 1 000 000 rows: reading, the
// duplicate and transfer checks, the proposals and the writing with the chain recomputed once, against
// the raw sqlite3 library inserting the same rows and recomputing the same stretch of the chain with
// one window-function UPDATE, in one transaction as well. The growth of the process's memory during the
// import is reported as the counter rss_mb. BM_Import goes the window's way (the whole preview, then the
// write recorded for undo), BM_ImportFolyam the command line's (a portion at a time). The data is generated
// at run time with a fixed seed. BM_ImportCamt imports the same rows from a camt.053 of some 200 MB (every
// entry with the agents' data banks add) the command line's way; BM_OfxMely measures how soon a 1.4 MB OFX
// of nested elements is refused.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/benchadat.h"
#include "core/bankimport.h"
#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/sema.h"

namespace {

// This one connection name is shared by every benchmark. Each iteration closes it before the next
// one opens it again.
const QString kKapcsolat = QStringLiteral("bench_import");
// A fixed reference date, so the generated dates do not depend on the clock.
const QDate kMa(2026, 11, 30);
// TK_BENCH_KONYV and TK_BENCH_KIVONAT give other sizes (a smaller run to profile).
int Meret(const char *valtozo, int alap) {
    const int n = qEnvironmentVariableIntValue(valtozo);
    return n > 0 ? n : alap;
}
const int kKonyv = Meret("TK_BENCH_KONYV", 1000000);
const int kKivonat = Meret("TK_BENCH_KIVONAT", 100000);

// Any failing statement ends the process after printing the statement and SQLite's message.
void Vegre(sqlite3 *db, const char *sql) {
    char *hiba = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &hiba) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, hiba ? hiba : "?");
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

// One statement row kept in memory, so BM_NyersSqlite inserts exactly the rows written to the CSV.
struct KivonatSor {
    std::string datum;
    double osszeg;
    std::string szoveg, partner;
};

// The book (a pristine copy to start every round from) and the statement.
struct Adat {
    // The temporary folder holding the book, its working copy, the CSV and the camt file. It is
    // removed when Adat is destroyed.
    QTemporaryDir mappa;
    QString alap, munka, csv, camt;
    std::vector<KivonatSor> kivonat;

    Adat() {
        alap = mappa.path() + QStringLiteral("/alap.sqlite");
        munka = mappa.path() + QStringLiteral("/munka");
        csv = mappa.path() + QStringLiteral("/kivonat.csv");
        sqlite3 *g = nullptr;
        sqlite3_open(alap.toUtf8().constData(), &g);
        // Only the tables are made first. Indexes are built after the bulk insert, so the insert
        // does not maintain them row by row.
        for (const TablaDef &t : Tablak())
            Vegre(g, t.CreateSql().toUtf8().constData());
        Vegre(g, "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) VALUES "
                 "(1, 'Bank', 0, 0, 'HUF'), (2, 'Készpénz', 0, 0, 'HUF')");
        Vegre(g, "INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES (1, 'Kiadás', -1), "
                 "(2, 'Bevétel', 1)");
        Vegre(g, "BEGIN");
        sqlite3_stmt *st =
            Elokeszit(g, "INSERT INTO tallerkert (datum, idoszak, kasszatip, nyito, osszeg, zaro, "
                         "szoveg, bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, '')");
        // A fixed seed, and the same generator goes on into the statement below. Changing
        // TK_BENCH_KONYV therefore changes the statement's amounts as well.
        std::mt19937 gen(20261130);
        const QDate elso = kMa.addYears(-15);
        // The book's dates run from 15 years before kMa up to 3 months before it, so they end
        // where the statement's three months begin.
        const qint64 napok = elso.daysTo(kMa.addMonths(-3));
        double folyo = 0;
        for (int i = 0; i < kKonyv; ++i) {
            // The product is taken in 64 bits because i times napok overflows int: 999 999 × about
            // 5 400 is about 5.4e9. Integer division keeps the dates non-decreasing, with about
            // 185 rows per day for a million rows.
            const QDate d = elso.addDays(qint64(i) * napok / kKonyv);
            const std::string datum = d.toString(Qt::ISODate).toStdString();
            const std::string idoszak = d.toString(QStringLiteral("yyyyMM")).toStdString();
            // One row in five is income (type 2, positive amount); the rest are expenses (type 1,
            // negative), with magnitudes 1..50 000.
            const bool be = gen() % 5 == 0;
            const double osszeg = (be ? 1.0 : -1.0) * double(1 + gen() % 50000);
            const std::string szoveg = "tétel " + std::to_string(gen() % 100000);
            sqlite3_bind_text(st, 1, datum.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, idoszak.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, be ? 2 : 1);
            // nyito is the running balance before the row and zaro the balance after it, so the
            // stored chain is consistent from an opening of 0.
            sqlite3_bind_double(st, 4, folyo);
            sqlite3_bind_double(st, 5, osszeg);
            sqlite3_bind_double(st, 6, folyo + osszeg);
            sqlite3_bind_text(st, 7, szoveg.c_str(), -1, SQLITE_TRANSIENT);
            // bevetel holds positive amounts and kiadas negative ones, each 0 otherwise.
            sqlite3_bind_double(st, 8, osszeg > 0 ? osszeg : 0.0);
            sqlite3_bind_double(st, 9, osszeg < 0 ? osszeg : 0.0);
            sqlite3_bind_text(st, 10, be ? "Bevétel" : "Kiadás", -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::exit(1);
            sqlite3_reset(st);
            folyo += osszeg;
        }
        sqlite3_finalize(st);
        Vegre(g, "COMMIT");
        for (const TablaDef &t : Tablak())
            for (const IndexDef &i : t.indexek)
                Vegre(g, t.CreateIndexSql(i).toUtf8().constData());
        for (const QString &s : SegedIndexSql())
            Vegre(g, s.toUtf8().constData());
        // ANALYZE gives the query planner statistics on the finished book before it is copied for
        // each round.
        Vegre(g, "ANALYZE");
        sqlite3_close(g);

        // The statement: the last three months, 200 partners, a text per row.
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            std::exit(1);
        f.write("Könyvelés dátuma;Partner neve;Közlemény;Összeg\n");
        // The statement starts 3 months before kMa, right after the book's last generated date.
        const QDate tol = kMa.addMonths(-3);
        for (int i = 0; i < kKivonat; ++i) {
            KivonatSor s;
            // The offsets are 0..88 days: i*89/kKivonat stays below 89 for every i < kKivonat.
            const QDate d = tol.addDays(qint64(i) * 89 / kKivonat);
            s.datum = d.toString(Qt::ISODate).toStdString();
            s.osszeg = (gen() % 5 == 0 ? 1.0 : -1.0) * double(1 + gen() % 50000);
            s.partner = "partner " + std::to_string(gen() % 200);
            s.szoveg = "vásárlás " + std::to_string(i);
            // The CSV date is yyyy.MM.dd. with a trailing dot and the amount has two decimals.
            // kivonat keeps the ISO date for the raw insert.
            f.write(QStringLiteral("%1;%2;%3;%4\n")
                        .arg(d.toString(QStringLiteral("yyyy.MM.dd.")), QString::fromStdString(s.partner),
                             QString::fromStdString(s.szoveg), QString::number(s.osszeg, 'f', 2))
                        .toUtf8());
            kivonat.push_back(s);
        }
    }

    // The same rows as a camt.053 statement, made at the first call.
    const QString &Camt() {
        // The camt file is written on the first call only and its path cached; later calls return
        // it at once.
        if (!camt.isEmpty())
            return camt;
        camt = mappa.path() + QStringLiteral("/kivonat.xml");
        QFile f(camt);
        if (!f.open(QIODevice::WriteOnly))
            std::exit(1);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:"
                "xsd:camt.053.001.08\"><BkToCstmrStmt><GrpHdr><MsgId>B</MsgId></GrpHdr><Stmt><Id>1</Id><Acct><Id>"
                "<IBAN>HU42117730161111101800000000</IBAN></Id><Ccy>HUF</Ccy></Acct>\n");
        // A 1900-character agent name in every entry makes each entry about 2 KB, so 100 000
        // entries come to roughly 200 MB.
        const std::string toltelek(1900, 'x');
        int i = 0;
        for (const KivonatSor &s : kivonat) {
            // A negative amount becomes a DBIT with the partner as creditor, a positive one a CRDT
            // with the partner as debtor. Amt always holds the absolute value.
            const bool terhel = s.osszeg < 0;
            const std::string fel = terhel ? "Cdtr" : "Dbtr";
            const std::string e =
                "<Ntry><NtryRef>E" + std::to_string(++i) + "</NtryRef><Amt Ccy=\"HUF\">" +
                QString::number(std::abs(s.osszeg), 'f', 2).toStdString() + "</Amt><CdtDbtInd>" +
                (terhel ? "DBIT" : "CRDT") + "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>" + s.datum +
                "</Dt></BookgDt><NtryDtls><TxDtls><RltdPties><" + fel + "><Pty><Nm>" + s.partner + "</Nm></Pty></" +
                fel + "></RltdPties><RltdAgts><DbtrAgt><FinInstnId><Nm>" + toltelek +
                "</Nm></FinInstnId></DbtrAgt></RltdAgts><RmtInf><Ustrd>" + s.szoveg +
                "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
            f.write(e.data(), qint64(e.size()));
        }
        f.write("</Stmt></BkToCstmrStmt></Document>\n");
        return camt;
    }

    // A fresh working folder with the pristine book.
    QString Friss() {
        // The folder is removed first because QFile::copy does not overwrite an existing file.
        // Every round thus starts from the unimported pristine book.
        QDir(munka).removeRecursively();
        QDir().mkpath(munka);
        QFile::copy(alap, AdatbazisFajl(munka));
        return munka;
    }
};

std::unique_ptr<Adat> g_adat;
// The book and statement are generated on first use only. BM_OfxMely, which never calls this, does
// not trigger the generation.
Adat &Kell() {
    if (!g_adat)
        g_adat = std::make_unique<Adat>();
    return *g_adat;
}

void BM_Import(benchmark::State &state) {
    Adat &a = Kell();
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString hiba;
        QSqlDatabase db = AdatbazisMegnyit(a.Friss(), kKapcsolat, &hiba);
        if (!db.isOpen()) {
            state.SkipWithError(qPrintable(hiba));
            return;
        }
        const double elotte = benchadat::RssMb();
        state.ResumeTiming();
        ImportEredmeny r;
        {
            // The preview lives in its own block, so it is destroyed before RSS is read again.
            const ImportElonezet e = ImportElokeszit(db, 1, a.csv);
            r = ImportIr(db, e);
        }
        state.PauseTiming();
        // The counter keeps the largest growth over the iterations, not their average.
        rss = std::max(rss, benchadat::RssMb() - elotte);
        // Every statement row is expected to be new; the book ends before the statement begins.
        if (r.uj != kKivonat)
            state.SkipWithError("not every row was imported");
        db = QSqlDatabase();
        AdatbazisBezar(kKapcsolat);
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = rss;
}

// The command line's way: read, classified and written a portion at a time, without a preview.
void BM_ImportFolyam(benchmark::State &state) {
    Adat &a = Kell();
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString hiba;
        QSqlDatabase db = AdatbazisMegnyit(a.Friss(), kKapcsolat, &hiba);
        if (!db.isOpen()) {
            state.SkipWithError(qPrintable(hiba));
            return;
        }
        const double elotte = benchadat::RssMb();
        state.ResumeTiming();
        // Reading, classifying and writing all happen inside this one timed call.
        const ImportEredmeny r = ImportFolyam(db, 1, a.csv);
        state.PauseTiming();
        rss = std::max(rss, benchadat::RssMb() - elotte);
        if (r.uj != kKivonat)
            state.SkipWithError("not every row was imported");
        db = QSqlDatabase();
        AdatbazisBezar(kKapcsolat);
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = rss;
}

// A statement of 10 000 rows over the box's last three months (its amounts drawn like the box's, so a
// few hundred are in the book already) classified and written: with the matching against the rows
// typed by hand (state.range(0) == 1) and without it (0, a negative date gap). The matching must cost
// at most half again as much.
void BM_ImportKonyvben(benchmark::State &state) {
    Adat &a = Kell();
    // Built once on the first call and shared by both the Arg(0) and Arg(1) runs, so both classify
    // identical rows. It uses a different seed from the book.
    static const QList<ImportSor> kivonat = [] {
        QList<ImportSor> l;
        std::mt19937 gen(20261214);
        // The rows span 89 days from 6 months before kMa. That is the book's last three months,
        // since the book ends 3 months before kMa.
        const QDate tol = kMa.addMonths(-6);
        const int n = Meret("TK_BENCH_KONYVBEN", 10000);
        for (int i = 0; i < n; ++i) {
            ImportSor s;
            s.bank.sor = i + 2;
            s.bank.datum = tol.addDays(qint64(i) * 89 / n);
            s.bank.osszeg = (gen() % 5 == 0 ? 1.0 : -1.0) * double(1 + gen() % 50000);
            s.bank.partner = QStringLiteral("partner %1").arg(gen() % 200);
            s.bank.szoveg = QStringLiteral("vásárlás %1").arg(i);
            l << s;
        }
        return l;
    }();
    // With a nonzero argument the default date gap enables the matching; -1 disables it.
    const int elteres = state.range(0) ? ImportAlapDatumElteres : -1;
    int konyvben = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString hiba;
        QSqlDatabase db = AdatbazisMegnyit(a.Friss(), kKapcsolat, &hiba);
        if (!db.isOpen()) {
            state.SkipWithError(qPrintable(hiba));
            return;
        }
        state.ResumeTiming();
        {
            ImportElonezet e;
            e.kassza = 1;
            e.fajl = QStringLiteral("kivonat.csv");
            e.sorok = kivonat;
            // Classification marks the rows in place before ImportIr writes them. konyvben reports
            // the figure from the last iteration.
            ImportOsztalyoz(db, 1, e.sorok, elteres);
            const ImportEredmeny r = ImportIr(db, e);
            konyvben = r.konyvben;
        }
        state.PauseTiming();
        db = QSqlDatabase();
        AdatbazisBezar(kKapcsolat);
        state.ResumeTiming();
    }
    state.counters["konyvben"] = konyvben;
}

// A camt.053 of the same rows, of some 200 MB, the command line's way.
void BM_ImportCamt(benchmark::State &state) {
    Adat &a = Kell();
    // Generating the camt file here keeps it out of the timed iterations.
    const QString camt = a.Camt();
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString hiba;
        QSqlDatabase db = AdatbazisMegnyit(a.Friss(), kKapcsolat, &hiba);
        if (!db.isOpen()) {
            state.SkipWithError(qPrintable(hiba));
            return;
        }
        const double elotte = benchadat::RssMb();
        state.ResumeTiming();
        const ImportEredmeny r = ImportFolyam(db, 1, camt);
        state.PauseTiming();
        rss = std::max(rss, benchadat::RssMb() - elotte);
        if (r.uj != kKivonat)
            state.SkipWithError("not every row was imported");
        db = QSqlDatabase();
        AdatbazisBezar(kKapcsolat);
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = rss;
    // The file's size in MiB.
    state.counters["file_mb"] = double(QFileInfo(camt).size()) / (1024 * 1024);
}

// An OFX of 1.4 MB of nested elements is refused before it is parsed.
void BM_OfxMely(benchmark::State &state) {
    // The file is built once per benchmark run, outside the loop; only the refusal is timed.
    QTemporaryDir mappa;
    const QString fajl = mappa.path() + QStringLiteral("/mely.ofx");
    {
        QFile f(fajl);
        if (!f.open(QIODevice::WriteOnly))
            std::exit(1);
        QByteArray b("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>");
        // Only opening tags are appended, 9 bytes each, until at least 1400 KiB. That is roughly
        // 159 000 nested levels with no closing tags.
        while (b.size() < 1400 * 1024)
            b += "<STMTTRN>";
        f.write(b);
    }
    for (auto _ : state) {
        // Rows are ignored. An empty returned message means the file was read, which is reported
        // as an error.
        const QString hiba = BankFajlOlvas(fajl, std::nullopt, [](const BankSor &) {});
        if (hiba.isEmpty())
            state.SkipWithError("the nested file was read");
    }
}

void BM_NyersSqlite(benchmark::State &state) {
    Adat &a = Kell();
    for (auto _ : state) {
        state.PauseTiming();
        const QString fajl = AdatbazisFajl(a.Friss());
        sqlite3 *h = nullptr;
        sqlite3_open(fajl.toUtf8().constData(), &h);
        // The journal settings are made before timing starts.
        Vegre(h, "PRAGMA journal_mode=WAL");
        Vegre(h, "PRAGMA synchronous=FULL");
        state.ResumeTiming();
        // IMMEDIATE takes the write lock when the transaction begins.
        Vegre(h, "BEGIN IMMEDIATE");
        sqlite3_stmt *st =
            Elokeszit(h, "INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, szoveg, ugyfel, "
                         "bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) "
                         "VALUES (?, ?, ?, ?, ?, NULL, ?, ?, 1, ?, ?)");
        std::string tol = a.kivonat.front().datum;
        for (const KivonatSor &s : a.kivonat) {
            // The period is built from the ISO date: "2026-08-30" gives "202608".
            const std::string idoszak = s.datum.substr(0, 4) + s.datum.substr(5, 2);
            // SQLITE_STATIC suffices for strings owned by a.kivonat, which outlive the step. The
            // per-row idoszak needs SQLITE_TRANSIENT.
            sqlite3_bind_text(st, 1, s.datum.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, idoszak.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, s.osszeg < 0 ? 1 : 2);
            sqlite3_bind_double(st, 4, s.osszeg);
            sqlite3_bind_text(st, 5, s.szoveg.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 6, s.osszeg > 0 ? s.osszeg : 0.0);
            sqlite3_bind_double(st, 7, s.osszeg < 0 ? s.osszeg : 0.0);
            sqlite3_bind_text(st, 8, s.osszeg < 0 ? "Kiadás" : "Bevétel", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 9, s.partner.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::exit(1);
            sqlite3_reset(st);
            tol = std::min(tol, s.datum);
        }
        sqlite3_finalize(st);
        // The chain from the last row before the statement on.
        sqlite3_stmt *e = Elokeszit(h, "SELECT datum, tallerkert, nyito FROM tallerkert WHERE kassza = 1 AND "
                                       "datum < ? ORDER BY datum DESC, tallerkert DESC LIMIT 1");
        // This finds the book's last row before the statement's earliest date, ordered by date
        // then id. The book must have such a row, or the column text read next is null.
        sqlite3_bind_text(e, 1, tol.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(e);
        const std::string d = reinterpret_cast<const char *>(sqlite3_column_text(e, 0));
        const sqlite3_int64 k = sqlite3_column_int64(e, 1);
        const double kezdo = sqlite3_column_double(e, 2);
        sqlite3_finalize(e);
        // From the anchor row on, zaro is kezdo plus the running sum and nyito is zaro minus the
        // row's own amount. With kezdo 100 and amounts -30, +50 the rows get 100/70 and 70/120. IS
        // NOT also rewrites the new rows' null nyito/zaro, and only changed rows are written.
        sqlite3_stmt *u = Elokeszit(
            h,
            "UPDATE tallerkert SET nyito = x.nyito, zaro = x.zaro FROM ("
            "  SELECT tallerkert AS k, ?1 + SUM(COALESCE(osszeg, 0)) OVER w - COALESCE(osszeg, 0) AS nyito,"
            "         ?1 + SUM(COALESCE(osszeg, 0)) OVER w AS zaro"
            "  FROM tallerkert WHERE kassza = 1 AND (datum, tallerkert) >= (?2, ?3)"
            "  WINDOW w AS (ORDER BY datum, tallerkert ROWS UNBOUNDED PRECEDING)) AS x "
            "WHERE tallerkert.tallerkert = x.k AND (tallerkert.nyito IS NOT x.nyito OR tallerkert.zaro IS "
            "NOT "
            "x.zaro)");
        sqlite3_bind_double(u, 1, kezdo);
        sqlite3_bind_text(u, 2, d.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(u, 3, k);
        if (sqlite3_step(u) != SQLITE_DONE)
            std::exit(1);
        sqlite3_finalize(u);
        Vegre(h, "COMMIT");
        // Closing the handle is kept out of the timing.
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
}

// Each import runs exactly twice and is timed by wall clock.
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ImportFolyam)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ImportKonyvben)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ImportCamt)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// No fixed count here, so the library chooses how many refusals to time.
BENCHMARK(BM_OfxMely)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NyersSqlite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The reset deletes the generated files at the end of main, while the QCoreApplication still
    // exists.
    g_adat.reset();
    return 0;
}
