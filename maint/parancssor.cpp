/*
 * Parses the maintenance tool's command line and runs the chosen operation without a window.
 * UpdParancssor tries the forms in a fixed order: help, version, copy with exactly two operands,
 * then upgrade or reindex with exactly one. Anything else falls through to the usage error with
 * exit code 2. Each operation first prints what it will work on, with any password stripped from
 * server URIs, and warns on stderr when a password was given on the command line. It then writes
 * its report to stdout on success or to stderr on failure.
 */
#include "parancssor.h"

#include <QDir>
#include <QTextStream>

#include "shared/konyv.h"
#include "shared/szerverseged.h"
#include "shared/verzio.h"
#include "updmunka.h"

namespace {
const QString Frissit = QStringLiteral("--upgrade");
const QString Indexel = QStringLiteral("--reindex");
const QString Masol = QStringLiteral("--copy");

QString Hasznalat() {
    return QStringLiteral(
        "Használat:\n"
        "  Tallerkert_Upd                   a karbantartó ablak\n"
        "  Tallerkert_Upd --upgrade MAPPA   verzióváltás (hiányzó táblák és mezők pótlása)\n"
        "  Tallerkert_Upd --reindex MAPPA   az indexek újraépítése\n"
        "                                   (a MAPPA helyén postgresql:// cím is állhat)\n"
        "  Tallerkert_Upd --copy FORRÁS CÉL a könyv átmásolása (mappa vagy postgresql:// cím) egy üres\n"
        "                                   kiszolgálói adatbázisba vagy egy új mappába\n"
        "  Tallerkert_Upd --help            ez a leírás\n"
        "  Tallerkert_Upd --version         a program verziója\n"
        "Kilépési kód: 0 siker, 1 hiba, 2 hibás parancssor.\n");
}
} // namespace

bool UpdParancssorE(const QStringList &a) {
    // Options of the windowing system are written with one dash (-platform, -style).
    return !a.isEmpty() && (a[0].startsWith(QLatin1String("--")) || a[0] == QLatin1String("-h") ||
                            a[0] == QLatin1String("-v"));
}

int UpdParancssor(const QStringList &a, QTextStream &ki, QTextStream &hiba) {
    // Help and version count only as the sole argument; "--help x" ends in the usage error
    // instead.
    if (a.size() == 1 && (a[0] == QLatin1String("--help") || a[0] == QLatin1String("-h"))) {
        ki << Hasznalat();
        ki.flush();
        return 0;
    }
    if (a.size() == 1 && (a[0] == QLatin1String("--version") || a[0] == QLatin1String("-v"))) {
        ki << VerzioSor(QStringLiteral("Tallerkert_Upd"));
        ki.flush();
        return 0;
    }
    // A copy with an empty operand, or with a fourth argument, does not match here and is refused
    // by the usage check below.
    if (a.size() == 3 && a[0] == Masol && !a[1].isEmpty() && !a[2].isEmpty()) {
        // A URI is shown without its password, a folder as it is.
        const auto nev = [](const QString &n) {
            const std::optional<SzerverKonyv> k =
                SzerverCim(n) ? SzerverCimErtelmez(n, nullptr) : std::nullopt;
            // A URI that does not parse has no Megnevezes, so it is shown through JelszoNelkul
            // rather than as typed.
            return k ? k->Megnevezes() : QDir::toNativeSeparators(JelszoNelkul(n));
        };
        ki << QStringLiteral("Könyv másolása: %1 -> %2\n").arg(nev(a[1]), nev(a[2]));
        ki.flush();
        if (JelszotTartalmaz(a[1]) || JelszotTartalmaz(a[2]))
            hiba << ParancssoriJelszoFigyelmeztetes << '\n';
        QString h;
        qint64 sorok = 0;
        // KonyvMasol fills h with the reason and sorok with the number of rows copied; the failure
        // text states that the target was left unchanged.
        if (!KonyvMasol(a[1], a[2], &h, &sorok)) {
            hiba << QStringLiteral("A másolás nem sikerült, a cél változatlan maradt.\n") << h << '\n';
            hiba.flush();
            return 1;
        }
        ki << QStringLiteral("Kész: %1 sor átmásolva.\n").arg(sorok);
        ki.flush();
        return 0;
    }
    if (a.size() != 2 || (a[0] != Frissit && a[0] != Indexel) || a[1].isEmpty()) {
        // The echoed command line also goes through JelszoNelkul, so a URI's password is not
        // printed back.
        hiba << QStringLiteral("Ismeretlen parancssor: %1\n").arg(JelszoNelkul(a.join(QLatin1Char(' '))))
             << Hasznalat();
        hiba.flush();
        return 2;
    }
    // A server book is named without its password, a folder as it is.
    const std::optional<SzerverKonyv> szerver =
        SzerverCim(a[1]) ? SzerverCimErtelmez(a[1], nullptr) : std::nullopt;
    // A URI is passed on trimmed but otherwise as typed; only a folder gets the platform's
    // separators.
    const QString mappa = SzerverCim(a[1]) ? a[1].trimmed() : QDir::toNativeSeparators(a[1]);
    const bool frissit = a[0] == Frissit;
    ki << (frissit ? QStringLiteral("Verzióváltás: %1\n") : QStringLiteral("Indexek újraépítése: %1\n"))
              .arg(szerver ? szerver->Megnevezes() : JelszoNelkul(mappa));
    ki.flush();
    if (JelszotTartalmaz(a[1]))
        hiba << ParancssoriJelszoFigyelmeztetes << '\n';
    const UpdEredmeny e = frissit ? Verziovaltas(mappa) : IndexUjraepites(mappa);
    // The report follows the exit status: stdout when 0 is returned, stderr when 1 is.
    QTextStream &cel = e.ok ? ki : hiba;
    cel << UpdJelentes(e) << '\n';
    cel.flush();
    return e.ok ? 0 : 1;
}
