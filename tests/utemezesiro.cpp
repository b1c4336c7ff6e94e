// A second computer for the tests: opens the book named on the command line (a folder or a server URI)
// on the day given, and posts what its automatic templates have due, as the program does at start. Prints
// the number of rows it posted; exit code 0 unless something failed (the error on stderr).
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include "core/beall.h"
#include "core/esedekes.h"
#include "shared/adatbazis.h"
#include "shared/konyv.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        QTextStream(stderr) << "használat: utemezesiro KÖNYV NAP\n";
        return 2;
    }
    QString hiba;
    int eredmeny = 0;
    {
        QSqlDatabase db = KonyvMegnyit(a[1], QStringLiteral("utemezesiro"), &hiba);
        if (!db.isValid()) {
            QTextStream(stderr) << hiba << '\n';
            return 1;
        }
        Beall().jogok = Jogok{true, true, true, true};
        try {
            QTextStream(stdout) << AutomatikusKonyvel(db, QDate::fromString(a[2], Qt::ISODate)).konyvelt << '\n';
        } catch (const AdatbazisHiba &e) {
            QTextStream(stderr) << e.Uzenet() << '\n';
            eredmeny = 1;
        }
    }
    AdatbazisBezar(QStringLiteral("utemezesiro"));
    return eredmeny;
}
