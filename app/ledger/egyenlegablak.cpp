/*
 * Fills a read-only grid with each cash box's balance now and at the chosen date and that month's
 * income and expense, followed by the bold currency totals from PenznemOsszegek. The constructor
 * lays out the window and fills the grid once; after that Frissit runs again on every date change
 * and on Enter in the date field, which the event filter catches. A double-click on a box row
 * stores the box's key and accepts the dialog, and EgyenlegekMutat runs the dialog modally and
 * returns that key.
 */
#include "egyenlegablak.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzslista.h"
#include "core/beall.h"
#include "core/koltsegkeret.h"
#include "shared/kozos.h"
#include "shared/mai.h"

namespace {
// The column order of the grid; OszlopSzam stays last because it is the column count, used for the
// table's width and as the loop bound in Frissit.
enum Oszlop { ONev, OPenznem, OMost, ODatumra, OBevetel, OKiadas, OszlopSzam };

// Every cell is enabled and selectable but not editable; numbers are right-aligned, and kiemelt
// makes the text bold for total rows.
QTableWidgetItem *EgyenlegCella(const QString &s, bool szam, bool kiemelt = false) {
    auto *c = new QTableWidgetItem(s);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (szam)
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (kiemelt) {
        QFont f = c->font();
        f.setBold(true);
        c->setFont(f);
    }
    return c;
}
} // namespace

Tfrm_Egyenlegek::Tfrm_Egyenlegek(const QSqlDatabase &db, QWidget *szulo) : QDialog(szulo), m_db(db) {
    setObjectName(QStringLiteral("frm_Egyenlegek"));
    setWindowTitle(QStringLiteral("Egyenlegek"));
    m_datum = new DatumMezo(this);
    m_datum->setObjectName(QStringLiteral("dtpDatum"));
    m_datum->setDate(Ma());
    m_racs = new QTableWidget(0, OszlopSzam, this);
    m_racs->setObjectName(QStringLiteral("grdEgyenlegek"));
    m_racs->setHorizontalHeaderLabels({QStringLiteral("Kassza"), QStringLiteral("Pénznem"),
                                       QStringLiteral("Egyenleg"), QStringLiteral("Egyenleg a napon"),
                                       QStringLiteral("Havi bevétel"), QStringLiteral("Havi kiadás")});
    m_racs->verticalHeader()->hide();
    m_racs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_racs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_racs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_racs->horizontalHeader()->setSectionResizeMode(ONev, QHeaderView::Stretch);

    auto *felso = new QFormLayout;
    felso->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint); // a date needs no full width
    felso->addRow(QStringLiteral("Egyenleg napja"), m_datum);
    auto *bezar = new QPushButton(QStringLiteral("Bezár"), this);
    bezar->setObjectName(QStringLiteral("btnBezar"));
    auto *also = new QHBoxLayout;
    also->addStretch(1);
    also->addWidget(bezar);
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(felso);
    fo->addWidget(m_racs, 1);
    fo->addLayout(also);

    connect(bezar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_datum, &QDateEdit::dateChanged, this, &Tfrm_Egyenlegek::Frissit);
    m_datum->installEventFilter(this);
    // Only box rows carry a key in UserRole, set in Frissit, so a total row's key reads as an
    // invalid QVariant.
    connect(m_racs, &QTableWidget::cellDoubleClicked, this, [this](int sor, int) {
        const QVariant k = m_racs->item(sor, ONev)->data(Qt::UserRole);
        if (!k.isValid())
            return; // a total line
        m_valasztott = k.toInt();
        accept();
    });
    Frissit();
    ParbeszedKonvencio(this, false);
    // The window opens at least 720×360, or larger when the layout's size hint asks for more.
    resize(QSize(720, 360).expandedTo(sizeHint()));
}

bool Tfrm_Egyenlegek::eventFilter(QObject *obj, QEvent *e) {
    if (obj == m_datum && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // interpretText commits the half-typed date before Frissit reads it, so the grid does not
        // show the previous date; returning true keeps Enter from reaching the dialog itself.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            m_datum->interpretText();
            Frissit();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void Tfrm_Egyenlegek::Frissit() {
    // The chosen date's year and month as six digits (yyyyMM) are turned into a period name by
    // KeretIdoszakNev for the income and expense headings.
    const QString honap = KeretIdoszakNev(m_datum->date().toString(QStringLiteral("yyyyMM")));
    m_racs->setHorizontalHeaderItem(OBevetel, new QTableWidgetItem(QStringLiteral("Bevétel, ") + honap));
    m_racs->setHorizontalHeaderItem(OKiadas, new QTableWidgetItem(QStringLiteral("Kiadás, ") + honap));
    const QList<KasszaEgyenleg> l = KasszaEgyenlegek(m_db, m_datum->date(), Ma());
    const QList<PenznemOsszeg> ossz = PenznemOsszegek(l, FoPenznem());
    // One row per box plus one per total, so three boxes in two currencies with two totals give
    // five rows.
    m_racs->setRowCount(int(l.size() + ossz.size()));
    int sor = 0;
    for (const KasszaEgyenleg &k : l) {
        auto *nev = EgyenlegCella(k.nev, false);
        // The box key is what the double-click handler reads back.
        nev->setData(Qt::UserRole, k.kassza);
        m_racs->setItem(sor, ONev, nev);
        m_racs->setItem(sor, OPenznem, EgyenlegCella(k.penznem, false));
        m_racs->setItem(sor, OMost, EgyenlegCella(OsszegSzoveg(k.most, k.tizedes), true));
        m_racs->setItem(sor, ODatumra, EgyenlegCella(OsszegSzoveg(k.datumra, k.tizedes), true));
        m_racs->setItem(sor, OBevetel, EgyenlegCella(OsszegSzoveg(k.bevetel, k.tizedes), true));
        m_racs->setItem(sor, OKiadas, EgyenlegCella(OsszegSzoveg(k.kiadas, k.tizedes), true));
        ++sor;
    }
    // One total per currency: amounts of different money are never added.
    for (const PenznemOsszeg &p : ossz) {
        m_racs->setItem(sor, ONev, EgyenlegCella(QStringLiteral("Összesen"), false, true));
        m_racs->setItem(sor, OPenznem, EgyenlegCella(p.penznem, false, true));
        m_racs->setItem(sor, OMost, EgyenlegCella(OsszegSzoveg(p.most, p.tizedes), true, true));
        m_racs->setItem(sor, ODatumra, EgyenlegCella(OsszegSzoveg(p.datumra, p.tizedes), true, true));
        m_racs->setItem(sor, OBevetel, EgyenlegCella(OsszegSzoveg(p.bevetel, p.tizedes), true, true));
        m_racs->setItem(sor, OKiadas, EgyenlegCella(OsszegSzoveg(p.kiadas, p.tizedes), true, true));
        ++sor;
    }
    // The amounts keep fitting when the window's font size is applied after the rows.
    for (int o = OPenznem; o < OszlopSzam; ++o)
        m_racs->horizontalHeader()->setSectionResizeMode(o, QHeaderView::ResizeToContents);
    // The name column takes whatever width the content-sized columns leave.
    m_racs->horizontalHeader()->setSectionResizeMode(ONev, QHeaderView::Stretch);
}

int EgyenlegekMutat(const QSqlDatabase &db, QWidget *szulo) {
    // Without a given parent, the dialog is centred on AktivSzulo.
    Tfrm_Egyenlegek d(db, szulo ? szulo : AktivSzulo());
    d.exec();
    // This is -1 unless a box row was double-clicked before closing.
    return d.ValasztottKassza();
}
