/*
 * Shared helpers for the list windows: they insert actions and separators into tool bars and
 * menus, hide unused actions and separators, format stored dates for the grid, and pick the
 * colours of a payment list cell.
 */
#include "ablakseged.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "core/csekklogika.h"
#include "app/masterdata/torzslista.h"
#include "shared/kozos.h"

void AkciokBeszur(QWidget *hova, QAction *elotte, const QList<QAction *> &akciok) {
    for (QAction *a : akciok) {
        // Each null entry becomes a separate new separator action owned by `hova`.
        if (!a) {
            a = new QAction(hova);
            a->setSeparator(true);
        }
        // Every action goes in before the same `elotte`, so the list keeps its order; with a null
        // `elotte`, Qt appends the action at the end.
        hova->insertAction(elotte, a);
    }
}

QAction *AkcioUtan(QWidget *w, QAction *a) {
    const QList<QAction *> l = w->actions();
    const int i = l.indexOf(a);
    // Returns null when `a` is absent or is the last action; a caller that inserts before that
    // null then appends.
    return i >= 0 && i + 1 < l.size() ? l[i + 1] : nullptr;
}

void AkciokElrejt(TTorzsLista *lista, const QStringList &nevek) {
    for (const QString &n : nevek)
        if (QAction *a = lista->Akcio(n)) {
            a->setVisible(false);
            a->setEnabled(false);
        }
}

void ElvalasztokElrejt(TTorzsLista *lista) {
    QList<QAction *> akciok = lista->RacsMenu()->actions();
    if (auto *eszkoz = lista->findChild<QToolBar *>(QStringLiteral("ToolBar1")))
        akciok += eszkoz->actions();
    for (QAction *a : akciok)
        if (a->isSeparator())
            a->setVisible(false);
}

QString DatumKijelzes(const QVariant &v) {
    const QDate d = TaroltDatum(v);
    // A value that is no valid date is shown as its plain text.
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd.")) : NullStr(v);
}

CsekkCellaSzin CsekkCellaSzinek(const QVariant &fizetve, const QVariant &hatido, bool kiemelt, bool kijelolt,
                                const QDate &ma) {
    CsekkCellaSzin c;
    // The current row keeps the grid's selection colours, so both colours stay invalid.
    if (kijelolt)
        return c;
    const QString f = NullStr(fizetve);
    const QDate h = TaroltDatum(hatido);
    // A slip is overdue only when it is unpaid, its date is valid and the date is strictly before
    // `ma`, so one due today is not. The marked column gets the red text but keeps its own
    // background.
    if (f == QLatin1String("N") && h.isValid() && h < ma) {
        c.betu = QColor(0x80, 0x00, 0x00);
        if (!kiemelt)
            c.hatter = QColor(0xFF, 0xEC, 0xEC);
    } else if (f == QLatin1String("I") && !kiemelt) {
        c.hatter = QColor(0xD9, 0xFF, 0xEC);
    }
    return c;
}
