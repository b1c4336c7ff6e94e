#pragma once
// Half a transfer: a ledger row linked to a pair that is gone (ParNelkuliAtvezetesSql). It counts as an
// ordinary row of its type; these find it for the ledger's mark and for the maintenance tool's list.
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct ParNelkuliSor {
    qint64 kulcs = 0;
    QString datum;
    QString kassza; // the cash box's name
    QString tipus;  // the cash type's name as the row holds it
    double osszeg = 0;
};

// Whether the row with the key is half a transfer.
bool ParNelkuli(const QSqlDatabase &db, qint64 kulcs);
// Every such row of the ledger, by date and key.
QList<ParNelkuliSor> ParNelkuliSorok(const QSqlDatabase &db);
// The ledger's type column of a row: the type's name, with "párja hiányzik" after it for half a transfer.
QString ParJeloltTipus(const QString &tipus, bool parNelkul);
