#pragma once
// What the maintenance tool's operations share between a data folder (updmunka) and a server book
// (updszerver): the steps of an operation and the one runner that carries them out in one transaction
// on either connection, the start values of the fields later versions added, and the steps that make a
// table's indexes anew.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "updmunka.h"

struct MezoDef;
struct TablaDef;

namespace upd {

// One statement of an operation: what the user reads when it fails, and what the log says when done.
struct Lepes {
    QString leiras;
    QString sql;     // empty: nothing to run, only the log line
    QString naplo;   // empty: the step adds no line of its own
    QString allapot; // the status line while it runs
};

// The connection an operation's steps run on: the safety copy of the book made first (its path, or empty
// and *hiba), then a transaction begun, statements run in it, committed or rolled back. Each connection
// says in its own words what went wrong (*hiba).
class LepesKapcsolat {
public:
    virtual ~LepesKapcsolat() = default;
    virtual QString BiztonsagiMentes(QString *hiba) = 0;
    virtual bool Kezd(QString *hiba) = 0;
    virtual bool Futtat(const QString &sql, QString *hiba) = 0;
    virtual bool Veglegesit(QString *hiba) = 0;
    virtual void Visszavon() = 0;
};

// Makes the safety copy (e->mentes) and then runs the steps in one transaction, filling the result. A copy
// that cannot be made stops the operation before it begins ("<muvelet> el sem kezdődött"); on a failed
// step everything is rolled back, the log is emptied and e->uzenet says "<muvelet> nem sikerült, az
// adatbázis nem változott." with the step; on success the steps' log lines are appended and
// e->valtozott is set.
bool LepesekVegrehajt(LepesKapcsolat &k, const QList<Lepes> &lepesek, const UpdHaladas &haladas,
                      const QString &muvelet, UpdEredmeny *e);

// The upgrade's end on either connection: with no steps nothing is written ("már a legújabb változatú");
// else the ANALYZE step is added and the steps run as LepesekVegrehajt does.
UpdEredmeny VerziovaltasVegrehajt(LepesKapcsolat &k, QList<Lepes> lepesek, const UpdHaladas &haladas);

// The steps that add the fields the current layout has and the tables in `mezok` (table -> its fields,
// lower case) lack: first the fields later versions added, with the start value of the rows already
// there, in the order they came; then any other field, empty. `tipus` gives the engine's type of a field.
// `mezok` receives the fields added.
QList<Lepes> UjMezoLepesek(QHash<QString, QSet<QString>> *mezok,
                           const std::function<QString(const MezoDef &)> &tipus);

// The steps that drop the table's indexes named in `regiek` and make the layout's again (`index` gives
// the engine's statement for the layout's CREATE INDEX); one log line for the table, also when there is
// nothing to do.
QList<Lepes> TablaIndexLepesek(const TablaDef &t, const QStringList &regiek,
                               const std::function<QString(const QString &)> &torles,
                               const std::function<QString(const QString &)> &index);

// The steps that make the views of the layout the book lacks (`meglevok`: its views, lower case).
QList<Lepes> NezetLepesek(const QStringList &meglevok);

// What the current layout has and the book lacks ("table" or "table.field"), the tables in `kihagy`
// left out; `mezok` reads a table's fields (lower case). ok false when a table's fields cannot be read.
QStringList Hianyzik(const QSet<QString> &tablak, const QStringList &kihagy,
                     const std::function<QSet<QString>(const QString &tabla, bool *ok)> &mezok, bool *ok);

// The tables of the oldest layout: the upgrade reads their fields, so a database without them is not
// a book of this program.
const QStringList &AlapTablak();

// The name of the view a CREATE VIEW statement makes (lower case).
QString NezetNev(const QString &sql);

// A refused operation: nothing done, the message says why.
UpdEredmeny Hibas(const QString &uzenet);

} // namespace upd
