/*
 * Sorts the program's command-line arguments before any window exists, in three passes over the
 * list. The first pass answers help and version, the second hands the windowless commands back to
 * main(), and the third lets Qt's own options through and refuses anything else. QtKapcsolo
 * classifies one argument against the two Qt option lists. AlkalmazasHasznalat builds the text
 * that both the help answer and the refusal print. Help and version win wherever they stand, so
 * "--bogus --help" still prints the usage with exit code 0.
 */
#include "kapcsolok.h"

#include <QTextStream>
#include <cstdio>

#include "shared/szerverseged.h"
#include "shared/verzio.h"

namespace {
// The commands that run without a window: main() reads their own options.
const QStringList AblakNelkuliParancsok{QStringLiteral("--import"), QStringLiteral("--atvetel")};

// Qt's own options (QGuiApplication and QApplication), with or without a value; "--x" is "-x" too.
const QStringList QtErtekes{QStringLiteral("platform"),   QStringLiteral("platformpluginpath"),
                            QStringLiteral("platformtheme"), QStringLiteral("plugin"),
                            QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
                            QStringLiteral("qwindowtitle"), QStringLiteral("title"),
                            QStringLiteral("qwindowicon"),  QStringLiteral("icon"),
                            QStringLiteral("session"),      QStringLiteral("display"),
                            QStringLiteral("name"),         QStringLiteral("style"),
                            QStringLiteral("stylesheet")};
const QStringList QtErtekNelkul{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                QStringLiteral("sync"),    QStringLiteral("testability")};

// 0: not a Qt option; 1: a Qt option alone; 2: a Qt option followed by its value.
int QtKapcsolo(const QString &a) {
    // An argument without a leading dash is never a Qt option, so a bare word such as a file name
    // ends up refused by the caller.
    if (!a.startsWith(QLatin1Char('-')))
        return 0;
    // One or two leading dashes are stripped, so "-style" and "--style" both give "style".
    QString n = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
    // The QML debugger option carries its value after '=' and is accepted whatever follows.
    if (n.startsWith(QLatin1String("qmljsdebugger=")))
        return 1;
    // A value joined with '=' ("-style=fusion") is a single argument, accepted only when the name
    // before '=' takes a value; e > 0 keeps a bare "=..." from matching an empty name.
    if (const qsizetype e = n.indexOf(QLatin1Char('=')); e > 0)
        return QtErtekes.contains(n.left(e)) ? 1 : 0;
    // A value-taking name alone means its value is the next argument: for "-platform xcb" this
    // returns 2 on "-platform".
    if (QtErtekes.contains(n))
        return 2;
    return QtErtekNelkul.contains(n) ? 1 : 0;
}
} // namespace

QString AlkalmazasHasznalat() {
    const QStringList sorok{
        QStringLiteral("  TallerKert [Qt kapcsolók]   a program indítása (például -platform, -style)"),
        QStringLiteral("  TallerKert --import FÁJL --adat MAPPA --kassza NÉV [--profil NÉV] [--szamla SZÁMLA]\n"
                       "                              bankszámlakivonat importálása ablak nélkül\n"
                       "                              (a MAPPA helyén postgresql:// cím is állhat)"),
        QStringLiteral("  TallerKert --atvetel FÁJL --adat MAPPA [--datum hn|nh] [--kodolas KÓDOLÁS]\n"
                       "                              más program könyve (QIF, GnuCash, HomeBank, KMyMoney,\n"
                       "                              Money Manager Ex) új adatmappába"),
        QStringLiteral("  TallerKert --help           ez a leírás"),
        QStringLiteral("  TallerKert --version        a program verziója"),
    };
    return QStringLiteral("TállérKert %1 - háztartási pénztárkönyv\n"
                          "\n"
                          "Használat:\n"
                          "%2\n"
                          "\n"
                          "A beállítófájl (Tallerkert.ini) és az adatmappák helye: ~/.local/share/Tallerkert;\n"
                          "a program mappája csak akkor, ha írható, és már van benne Tallerkert.ini.\n"
                          "Súgó a programban: F1. Kézikönyv: man TallerKert. Karbantartó: Tallerkert_Upd.\n")
        .arg(ProgramVerzio(), sorok.join(QLatin1Char('\n')));
}

int AlkalmazasKapcsolok(const QStringList &a, QTextStream &ki, QTextStream *hiba) {
    for (const QString &k : a) {
        if (k == QLatin1String("--help") || k == QLatin1String("-h")) {
            ki << AlkalmazasHasznalat();
            ki.flush();
            return 0;
        }
        if (k == QLatin1String("--version") || k == QLatin1String("-v")) {
            ki << VerzioSor(QStringLiteral("TallerKert"));
            ki.flush();
            return 0;
        }
    }
    // Checked only after help and version and before the Qt scan, so the windowless commands' own
    // options (--adat, --kassza ...) are never reported as unknown; main() reads them.
    for (const QString &k : a)
        if (AblakNelkuliParancsok.contains(k))
            return -1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int qt = QtKapcsolo(a[i]);
        // A value-taking Qt option skips its value: for "-style fusion" i moves past "fusion". As
        // the last argument it has no value, so it falls through to the refusal.
        if (qt == 2 && i + 1 < a.size()) {
            ++i;
            continue;
        }
        if (qt == 1)
            continue;
        // The first argument that is neither kind of Qt option stops the scan with exit code 2.
        QTextStream &h = hiba ? *hiba : ki;
        h << QStringLiteral("Ismeretlen kapcsoló: %1\n\n").arg(JelszoNelkul(a[i])) << AlkalmazasHasznalat();
        h.flush();
        return 2;
    }
    return -1;
}

int AlkalmazasKapcsolok(int argc, char *argv[]) {
    QStringList a;
    // argv[0], the program's name, is skipped; the rest is decoded with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    QTextStream ki(stdout), hiba(stderr);
    return AlkalmazasKapcsolok(a, ki, &hiba);
}
