#include "kapcsolok.h"

#include <QTextStream>
#include <cstdio>

#include "shared/verzio.h"

namespace {
QString Hasznalat() {
    return QStringLiteral(
               "TállérKert %1 - háztartási pénztárkönyv\n"
               "\n"
               "Használat:\n"
               "  TallerKert [Qt kapcsolók]   a program indítása (például -platform, -style)\n"
               "  TallerKert --help           ez a leírás\n"
               "  TallerKert --version        a program verziója\n"
               "  TallerKert --atvetel FÁJL --adat MAPPA [--datum hn|nh] [--kodolas KÓDOLÁS]\n"
               "                              más program könyve (QIF, GnuCash, HomeBank, KMyMoney,\n"
               "                              Money Manager Ex) új adatmappába\n"
               "\n"
               "A beállítófájl (Tallerkert.ini) és az adatmappák helye: ~/.local/share/Tallerkert;\n"
               "a program mappája csak akkor, ha írható, és már van benne Tallerkert.ini.\n"
               "Súgó a programban: F1. Kézikönyv: man TallerKert. Karbantartó: Tallerkert_Upd.\n")
        .arg(ProgramVerzio());
}
} // namespace

int AlkalmazasKapcsolok(const QStringList &a, QTextStream &ki) {
    for (const QString &k : a) {
        if (k == QLatin1String("--help") || k == QLatin1String("-h")) {
            ki << Hasznalat();
            ki.flush();
            return 0;
        }
        if (k == QLatin1String("--version") || k == QLatin1String("-v")) {
            ki << VerzioSor(QStringLiteral("TallerKert"));
            ki.flush();
            return 0;
        }
    }
    return -1;
}

int AlkalmazasKapcsolok(int argc, char *argv[]) {
    QStringList a;
    for (int i = 1; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    QTextStream ki(stdout);
    return AlkalmazasKapcsolok(a, ki);
}
