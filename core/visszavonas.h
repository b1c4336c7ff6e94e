#pragma once
// Undo and redo of the ledger actions of the running session.
//
// An action is recorded as the images of every row it changed, BEFORE and AFTER: ledger rows and the
// slip, loan and repayment rows the same action wrote. Undoing checks, in one transaction, that every
// such row is still stored exactly as the action left it (a row changed since by another window, copy
// of the program or the SQL window refuses the undo and nothing changes), puts the BEFORE images back
// with their own keys (so transfer links and a later redo keep working) and recomputes the chains of
// every cash box involved. Redo is the mirror image. The running balances (nyito, zaro) belong to the
// chain, not to the row: they are neither compared nor trusted, the chain routine sets them.
//
// The rows an action added (an import adds a hundred thousand) are kept small on the undo list: only
// each row's key and a 64-bit hash of its stored values. Undoing reads them again, refuses when a hash
// differs, and takes their full images then, for the redo; a redo makes them small again.
//
// The history belongs to one database: it is kept per connection and starts empty when the
// connection points at another file.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/egyenleg.h"
#include "shared/ujkulcs.h"

// "A tétel azóta módosult, nem vonható vissza."
extern const QString VisszavonasModosultHiba;

// The stored values of one row, column by column; nullopt: no such row.
using SorErtekek = std::optional<QList<std::pair<QString, QVariant>>>;

struct SorKep {
    QString tabla; // its key column has the table's name (tallerkert.tallerkert, csekkfizet.csekkfizet)
    qint64 kulcs = 0;
    SorErtekek elotte;
    SorErtekek utana;
};

// Rows of one table an action added, each by its key and the hash of its values (running balances
// left out).
struct UjSorok {
    QString tabla;
    QList<std::pair<qint64, quint64>> sorok;
};

struct Muvelet {
    QString nev;     // what the user did, e.g. "törlés"
    QString leiras;  // the row it did it to: "Élelmiszer, 2026.12.03., -1 500"; empty for none
    QString parancs; // the command in the rights table whose rights undoing and redoing need
    QList<SorKep> kepek;
    QList<UjSorok> ujak; // the rows it added, while it is on the undo list
    // The number of rows the action changed, added or deleted.
    qsizetype SorSzam() const;
    // "törlés – Élelmiszer, 2026.12.03., -1 500"
    QString Felirat() const;
};

// Records one action: begins its transaction (the writers' own transactions run inside it), takes
// the BEFORE images of the rows named with Figyel and listens for the keys of the rows the action's own
// statements insert (UjKulcs, shared/ujkulcs); Lezar takes the AFTER images of the watched rows and the
// hashes of the rows added to a ledger, slip, loan or import table by those keys, commits and puts the
// action on top of the database's history. Rows other connections (other computers) insert meanwhile
// are never the action's. Destroyed without Lezar (the writer threw), everything is rolled back and
// nothing is recorded. A writer that changes rows of its own (an import) names them with Figyel before
// it writes; the rows it adds it tells with UjKulcs as it inserts them.
class MuveletRogzito {
public:
    MuveletRogzito(const QSqlDatabase &db, const QString &nev, const QString &parancs);
    ~MuveletRogzito();
    MuveletRogzito(const MuveletRogzito &) = delete;
    MuveletRogzito &operator=(const MuveletRogzito &) = delete;
    // A row the action may change or delete; a ledger row brings the other row of its transfer.
    void Figyel(const QString &tabla, qint64 kulcs);
    void FigyelTetel(qint64 kulcs) { Figyel(QStringLiteral("tallerkert"), kulcs); }
    // Commits; an action that changed no row is not recorded.
    void Lezar();

private:
    QSqlDatabase m_db;
    std::unique_ptr<Tranzakcio> m_tr;
    Muvelet m_muvelet;
    std::unique_ptr<UjKulcsGyujto> m_ujKulcsok; // the keys the action's statements inserted
};

// Runs `iro` (a writer with its own transaction) as one recorded action and returns what it returns.
template <class F>
auto Rogzitve(const QSqlDatabase &db, const QString &nev, const QString &parancs,
              const QList<qint64> &tetelek, F &&iro) {
    MuveletRogzito r(db, nev, parancs);
    for (qint64 k : tetelek)
        if (k > 0)
            r.FigyelTetel(k);
    auto eredmeny = iro();
    r.Lezar();
    return eredmeny;
}

// The history of the database the connection has open.
class Elozmeny {
public:
    bool VanVisszavonhato() const { return !m_vissza.isEmpty(); }
    bool VanUjra() const { return !m_ujra.isEmpty(); }
    // The action the next undo or redo concerns; nullptr when there is none.
    const Muvelet *KovetkezoVisszavonas() const { return m_vissza.isEmpty() ? nullptr : &m_vissza.last(); }
    const Muvelet *KovetkezoUjra() const { return m_ujra.isEmpty() ? nullptr : &m_ujra.last(); }
    int Meret() const { return int(m_vissza.size() + m_ujra.size()); }
    void Torol();

    // A new action: on top of the undo list; what was undone can no longer be redone.
    void Hozzaad(const Muvelet &m);

    // Undoes the last action (one transaction, one commit) and returns the key of a ledger row it put
    // back (0 when it put none back). Refused with AdatbazisHiba (VisszavonasModosultHiba, or
    // "Nincs jogosultság a művelethez." without the action's rights, or the engine's error): nothing
    // changes and the action stays where it was.
    qint64 Visszavon(const QSqlDatabase &db);
    qint64 Ujra(const QSqlDatabase &db);

    static constexpr int MaxHossz = 100; // the oldest actions beyond it are forgotten

private:
    QList<Muvelet> m_vissza;
    QList<Muvelet> m_ujra;
};

// The history of the connection's database (a new, empty one after another file was opened on it).
Elozmeny &ElozmenyAdatbazis(const QSqlDatabase &db);
// Forgets the connection's history (another database is opened, the connection is closed).
void ElozmenyTorol(const QSqlDatabase &db);

// Called after any history changed (an action recorded, undone, redone, a history forgotten), e.g. to
// update the commands' captions; `gazda` identifies the listener for ElozmenyValtozasElenged.
void ElozmenyValtozasFigyel(const void *gazda, std::function<void()> f);
void ElozmenyValtozasElenged(const void *gazda);
