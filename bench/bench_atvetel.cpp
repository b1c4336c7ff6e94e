// A GnuCash book of 100 000 transactions (gzip-compressed XML, generated at run time with a fixed seed:
// three forint boxes and a euro one under "Assets", twenty expense and three income categories with
// subcategories, every tenth transaction a transfer, every twentieth a split) taken over into a new data
// folder: reading, building the book and proving every balance (aim: under 30 s). BM_AtvetelOlvas is the
// reading alone. TK_BENCH_TRANZAKCIO gives another size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <zlib.h>

#include "core/atvetel.h"

namespace {

// Returns the positive value of TK_BENCH_TRANZAKCIO as the transaction count. An unset,
// non-numeric, zero or negative value reads as 0 and gives 100000.
int Meret() {
    const int n = qEnvironmentVariableIntValue("TK_BENCH_TRANZAKCIO");
    return n > 0 ? n : 100000;
}

// The generated book lives inside dir, so destroying a Konyv deletes the file along with the
// folder.
struct Konyv {
    QTemporaryDir dir;
    QString fajl;
};

// Writes n as hexadecimal, left-padded with zeros to 32 characters. For example, 255 becomes
// thirty zeros followed by "ff".
QString Guid(int n) {
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

// Builds one account element with a smallest unit of 100. The parent reference is left out when
// szulo is 0, which only the root account uses.
QString Szamla(int id, const QString &nev, const char *tipus, int szulo, const char *penznem) {
    QString s = QStringLiteral("<gnc:account version=\"2.0.0\">\n<act:name>%1</act:name>\n<act:id type=\"guid\">%2"
                               "</act:id>\n<act:type>%3</act:type>\n<act:commodity>\n<cmdty:space>CURRENCY"
                               "</cmdty:space>\n<cmdty:id>%4</cmdty:id>\n</act:commodity>\n<act:commodity-scu>100"
                               "</act:commodity-scu>\n")
                    .arg(nev, Guid(id), QLatin1String(tipus), QLatin1String(penznem));
    if (szulo > 0)
        s += QStringLiteral("<act:parent type=\"guid\">%1</act:parent>\n").arg(Guid(szulo));
    return s + QStringLiteral("</gnc:account>\n");
}

// Amounts are written as hundredths: an ertek of 10000 is stored as "10000/100", meaning 100.00.
QString Resz(int id, int szamla, qint64 ertek, qint64 mennyiseg) {
    return QStringLiteral("<trn:split>\n<split:id type=\"guid\">%1</split:id>\n<split:reconciled-state>n"
                          "</split:reconciled-state>\n<split:value>%2/100</split:value>\n<split:quantity>%3/100"
                          "</split:quantity>\n<split:account type=\"guid\">%4</split:account>\n</trn:split>\n")
        .arg(Guid(id))
        .arg(ertek)
        .arg(mennyiseg)
        .arg(Guid(szamla));
}

// Accounts 1: root, 2: Assets, 3..5 forint boxes, 6 euro box, 7 Expenses, 8..27 expense categories
// (every second under the one before), 28 Income, 29..31 income categories, 32 Equity, 33 Opening Balances.
std::unique_ptr<Konyv> Keszit(int db) {
    auto k = std::make_unique<Konyv>();
    k->fajl = k->dir.path() + QStringLiteral("/nagy.gnucash");
    // Mode "wb1" opens the file for writing at the fastest gzip compression level.
    gzFile gz = gzopen(k->fajl.toLocal8Bit().constData(), "wb1");
    if (!gz) {
        std::fprintf(stderr, "gzopen\n");
        std::exit(1);
    }
    auto ir = [&](const QString &s) {
        const QByteArray b = s.toUtf8();
        gzwrite(gz, b.constData(), unsigned(b.size()));
    };
    ir(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<gnc-v2 xmlns:gnc=\"http://www.gnucash.org/XML/gnc\" "
                      "xmlns:act=\"http://www.gnucash.org/XML/act\" xmlns:book=\"http://www.gnucash.org/XML/book\" "
                      "xmlns:cmdty=\"http://www.gnucash.org/XML/cmdty\" xmlns:trn=\"http://www.gnucash.org/XML/trn\" "
                      "xmlns:split=\"http://www.gnucash.org/XML/split\" xmlns:ts=\"http://www.gnucash.org/XML/ts\">\n"
                      "<gnc:book version=\"2.0.0\">\n"));
    ir(Szamla(1, QStringLiteral("Root Account"), "ROOT", 0, "HUF"));
    ir(Szamla(2, QStringLiteral("Assets"), "ASSET", 1, "HUF"));
    for (int i = 0; i < 3; ++i)
        ir(Szamla(3 + i, QStringLiteral("Számla %1").arg(i + 1), "BANK", 2, "HUF"));
    ir(Szamla(6, QStringLiteral("Euró"), "BANK", 2, "EUR"));
    ir(Szamla(7, QStringLiteral("Expenses"), "EXPENSE", 1, "HUF"));
    for (int i = 0; i < 20; ++i)
        ir(Szamla(8 + i, QStringLiteral("Kiadás %1").arg(i + 1), "EXPENSE", i % 2 ? 7 + i : 7, "HUF"));
    ir(Szamla(28, QStringLiteral("Income"), "INCOME", 1, "HUF"));
    for (int i = 0; i < 3; ++i)
        ir(Szamla(29 + i, QStringLiteral("Bevétel %1").arg(i + 1), "INCOME", 28, "HUF"));
    ir(Szamla(32, QStringLiteral("Equity"), "EQUITY", 1, "HUF"));
    ir(Szamla(33, QStringLiteral("Opening Balances"), "EQUITY", 32, "HUF"));
    // The fixed seed makes every run with the same count produce the same book.
    std::mt19937 g(20261214u);
    // Split ids start above the 33 account ids, and transaction ids start at 1000000.
    int resz = 1000;
    const QDate kezdet(2016, 1, 1);
    for (int n = 0; n < db; ++n) {
        // Spreads the dates evenly over 3650 days. With db = 100000, transaction 50000 falls 1825
        // days after the start. The qint64 keeps n * 3650 from overflowing int at a million
        // transactions.
        const QDate d = kezdet.addDays(qint64(n) * 3650 / db);
        QString t = QStringLiteral("<gnc:transaction version=\"2.0.0\">\n<trn:id type=\"guid\">%1</trn:id>\n"
                                   "<trn:currency>\n<cmdty:space>CURRENCY</cmdty:space>\n<cmdty:id>HUF</cmdty:id>\n"
                                   "</trn:currency>\n<trn:date-posted>\n<ts:date>%2 10:59:00 +0000</ts:date>\n"
                                   "</trn:date-posted>\n<trn:description>Tétel %3</trn:description>\n<trn:splits>\n")
                        .arg(Guid(1000000 + n), d.toString(Qt::ISODate))
                        .arg(n);
        const int doboz = 3 + int(g() % 3);
        // The amount is in hundredths, between 10000 and 2009900, always a multiple of 100.
        const qint64 osszeg = 100 * qint64(100 + g() % 20000);
        auto r = [&](int szamla, qint64 ertek, qint64 mennyiseg) { t += Resz(++resz, szamla, ertek, mennyiseg); };
        if (n % 10 == 0) { // a transfer, every fifth into euros
            // Every fiftieth transaction goes to the euro box. The others go to the next forint
            // box in turn (3→4, 4→5, 5→3), so source and target always differ.
            const int cel = n % 50 == 0 ? 6 : 3 + (doboz - 2) % 3;
            r(doboz, -osszeg, -osszeg);
            // The euro split keeps its forint value, but its quantity is converted at 400 forints
            // per euro.
            r(cel, osszeg, cel == 6 ? osszeg / 400 : osszeg);
        } else if (n % 20 == 5) { // a split purchase
            r(doboz, -osszeg, -osszeg);
            r(8 + int(g() % 20), osszeg / 2, osszeg / 2);
            // The second half takes the remainder, so the two parts always sum to osszeg. Every
            // split pair or triple therefore balances to zero.
            r(8 + int(g() % 20), osszeg - osszeg / 2, osszeg - osszeg / 2);
        } else if (n % 7 == 0) { // income
            r(doboz, osszeg * 5, osszeg * 5);
            r(29 + int(g() % 3), -osszeg * 5, -osszeg * 5);
        } else {
            r(doboz, -osszeg, -osszeg);
            r(8 + int(g() % 20), osszeg, osszeg);
        }
        ir(t + QStringLiteral("</trn:splits>\n</gnc:transaction>\n"));
    }
    ir(QStringLiteral("</gnc:book>\n</gnc-v2>\n"));
    gzclose(gz);
    return k;
}

std::unique_ptr<Konyv> &Adat() {
    // Function-local static: the book is generated once, on the first benchmark that needs it, and
    // shared by both benchmarks.
    static std::unique_ptr<Konyv> k = Keszit(Meret());
    return k;
}

void BM_AtvetelOlvas(benchmark::State &state) {
    const QString fajl = Adat()->fajl;
    for (auto _ : state) {
        const AtvOlvasas o = AtvetelBeolvas(fajl);
        if (!o.konyv)
            state.SkipWithError(o.hiba.toUtf8().constData());
        // Keeps the transaction count in use so the read is not optimised away.
        benchmark::DoNotOptimize(o.konyv->tranzakciok.size());
    }
}

void BM_Atvetel(benchmark::State &state) {
    const QString fajl = Adat()->fajl;
    int n = 0;
    for (auto _ : state) {
        // Each iteration writes into a new folder that is removed at the iteration's end.
        QTemporaryDir cel;
        const AtvOlvasas o = AtvetelBeolvas(fajl);
        const AtvEredmeny e = AtvetelMappaIr(*o.konyv, cel.path() + QStringLiteral("/uj%1").arg(++n));
        // An iteration fails when the migration did not finish or any balance differs.
        if (!e.kesz || !e.elteresek.isEmpty())
            state.SkipWithError(e.Osszegzes().toUtf8().constData());
        state.counters["tetelek"] = e.tetelek;
    }
}

// Two iterations each, timed on the wall clock and reported in milliseconds.
BENCHMARK(BM_AtvetelOlvas)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Atvetel)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Removes the generated book and its folder before main returns, instead of at static
    // destruction after app is gone.
    Adat().reset();
    return 0;
}
