#pragma once
// Small pieces the cheque and loan windows share: extra actions in a list window's tool bar and menu,
// hiding the list actions a window does not offer, and the date shown in a grid.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QWidget;
class TTorzsLista;

// Inserts the actions (nullptr: a separator) into the tool bar or menu before `elotte`.
void AkciokBeszur(QWidget *hova, QAction *elotte, const QList<QAction *> &akciok);
// The action that follows `a` in the widget's list (usually a separator), or nullptr.
QAction *AkcioUtan(QWidget *w, QAction *a);
// Hides and disables the list actions a window does not offer (new, edit, delete...).
void AkciokElrejt(TTorzsLista *lista, const QStringList &nevek);
// Hides the separators of the window's tool bar and grid menu (for a window with one command left).
void ElvalasztokElrejt(TTorzsLista *lista);
// A stored date as the grids show it: "2024.05.31."
QString DatumKijelzes(const QVariant &v);

// The colours of a cell of the payment list (invalid: the grid's own). kiemelt: the marked column;
// kijelolt: the current row. Unpaid and due before today: dark red on light pink; paid: light green.
struct CsekkCellaSzin {
    QColor betu;
    QColor hatter;
};
CsekkCellaSzin CsekkCellaSzinek(const QVariant &fizetve, const QVariant &hatido, bool kiemelt, bool kijelolt,
                                const QDate &ma);
