// A second writer for the tests: opens the book named on the command line (a folder or a server URI)
// and posts `darab` rows into cash box 1, each in a transaction of its own, as a user of another
// computer would. Exit code 0 when every row was posted; the error otherwise on stderr.
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/konyv.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        QTextStream(stderr) << "használat: pgiro KÖNYV DARAB JEL\n";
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
        const int darab = a[2].toInt();
        try {
            for (int i = 0; i < darab; ++i) {
                FokonyviTetel t;
                // Both writers walk through the same days: each row lands among the other's.
                t.datum = QDate(2024, 1, 1).addDays(i / 5);
                t.kassza = 1;
                t.kasszatip = 0;
                t.kasszatipNev = a[3];
                t.osszeg = (i % 2 ? -1 : 1) * double(100 + i % 37);
                t.szoveg = QStringLiteral("%1 %2").arg(a[3]).arg(i);
                TetelMent(db, t);
            }
        } catch (const AdatbazisHiba &e) {
            QTextStream(stderr) << e.Uzenet() << '\n';
            eredmeny = 1;
        }
    }
    AdatbazisBezar(QStringLiteral("pgiro"));
    return eredmeny;
}
