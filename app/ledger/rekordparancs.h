#pragma once
// The record commands of the main window on the ledger of the shown cash box. Every change is written
// together with the balances of the cash boxes it touches (one commit); the ledger is then reopened on
// the changed row. The rights are checked by the caller.
#include <QDate>
#include <QList>
#include <optional>

#include "core/egyenleg.h"

class Fokonyv;
class QWidget;
struct FixAdatok;

namespace Rekordparancs {

// "Új": a new row through the editor. The new row's key, or -1 when nothing was saved.
int aUj(Fokonyv &fokonyv, QWidget *szulo = nullptr);
// "Szerkeszt": the current row through the editor (a new row on an empty ledger); a row of a transfer
// through the "Átvezetés" dialog. Key or -1.
int aSzerkeszt(Fokonyv &fokonyv, QWidget *szulo = nullptr);
// "Töröl": deletes the current row after asking (a transfer's two rows after one question). The deleted
// key, or -1 when nothing was deleted. With more than one row selected (`kijeloltek`) it deletes them all
// after one question, as one action (one undo brings them all back).
int aTorol(Fokonyv &fokonyv, QWidget *szulo = nullptr, const QList<qint64> &kijeloltek = {});
// "Új fix tétel": a row of today from a fixed item chosen in its picker. Key or -1.
int aUjFix(Fokonyv &fokonyv, QWidget *szulo = nullptr);
// "Átvezetés": a new transfer from the shown cash box; the ledger selects its row there. Key or -1.
int aAtvezetes(Fokonyv &fokonyv, QWidget *szulo = nullptr);

} // namespace Rekordparancs

// The ledger row a fixed item gives in cash box `kassza` on day `nap`: its amount carries the sign of
// the cash type, as in the editor (`szorzo` of the type; 0 keeps the sign the item has).
FokonyviTetel FixTetel(const FixAdatok &fix, int kassza, int szorzo, const QDate &nap);
