// A second writer for the tests, as a user of another computer would write: opens the book named on the
// command line (a folder or a server URI) and
//   pgiro KÖNYV DARAB JEL                      posts `darab` rows into cash box 1, each in a transaction
//                                              of its own;
//   pgiro KÖNYV torleszt TARTOZIK ÖSSZEG [LÁTOTT]  repays the loan (LÁTOTT: the remainder the user saw);
//   pgiro KÖNYV megad TARTOZIK [LÁTOTT]        settles the loan;
//   pgiro KÖNYV csekk CSEKKFIZET ÖSSZEG        pays the slip and posts it into cash box 1;
//   pgiro KÖNYV masol CÉL                      copies the book into the folder or server database CÉL.
// Exit code 0 when it was written; the error otherwise on stderr.
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include "core/csekklogika.h"
#include "core/egyenleg.h"
#include "core/tartozaslogika.h"
#include "shared/adatbazis.h"
#include "shared/konyv.h"

namespace {
void Tetelek(const QSqlDatabase &db, int darab, const QString &jel) {
    for (int i = 0; i < darab; ++i) {
        FokonyviTetel t;
        // Both writers walk through the same days: each row lands among the other's.
        t.datum = QDate(2024, 1, 1).addDays(i / 5);
        t.kassza = 1;
        t.kasszatip = 0;
        t.kasszatipNev = jel;
        t.osszeg = (i % 2 ? -1 : 1) * double(100 + i % 37);
        t.szoveg = QStringLiteral("%1 %2").arg(jel).arg(i);
        TetelMent(db, t);
    }
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        QTextStream(stderr) << "használat: pgiro KÖNYV DARAB JEL | KÖNYV torleszt|megad|csekk KULCS ...\n";
        return 2;
    }
    QString hiba;
    int eredmeny = 0;
    {
        QSqlDatabase db = KonyvMegnyit(a[1], QStringLiteral("pgiro"), &hiba);
        if (!db.isValid()) {
            QTextStream(stderr) << hiba << '\n';
            return 1;
        }
        const QString parancs = a[2];
        const auto latott = [&](int i) {
            return a.size() > i ? std::optional<double>(a[i].toDouble()) : std::nullopt;
        };
        const QDate nap(2024, 3, 1);
        try {
            if (parancs == QLatin1String("torleszt"))
                TorlesztesRogzit(db, a[3].toInt(), a.value(4).toDouble(), 0, 1, nap, latott(5));
            else if (parancs == QLatin1String("megad"))
                MegadasRogzit(db, a[3].toInt(), 0, 1, nap, latott(4));
            else if (parancs == QLatin1String("masol")) {
                if (!KonyvMasol(a[1], a[3], &hiba))
                    throw AdatbazisHiba(hiba);
            } else if (parancs == QLatin1String("csekk"))
                CsekkKifizet(db, a[3].toInt(), nap, a.value(4).toDouble(),
                             CsekkKonyveles{1, 0, QStringLiteral("Csekk")});
            else
                Tetelek(db, parancs.toInt(), a[3]);
        } catch (const AdatbazisHiba &e) {
            QTextStream(stderr) << e.Uzenet() << '\n';
            eredmeny = 1;
        }
    }
    AdatbazisBezar(QStringLiteral("pgiro"));
    return eredmeny;
}
