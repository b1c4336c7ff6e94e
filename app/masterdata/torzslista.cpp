/*
 * Three base classes for the master-data windows. TTorzsLista is a modal list dialog over a query;
 * TTablaLista runs it over one whole table and drives insert and edit through an editor;
 * TTorzsSzerkeszto is an edit dialog whose line edits are bound to table fields. The list builds
 * its actions, toolbar, context menu, optional search box, grid and status bar from a
 * TorzsListaLeiras. A subclass then calls RacsBeallit to attach the query and columns, and
 * overrides CellaAdat, HivatkozasSzam and the editor factory. The editor's subclass adds fields,
 * then calls Befejez; on OK the fields are validated, parsed, written, and then Kiir and Ment run
 * in that order.
 */
#include "torzslista.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/jogosultsag.h"
#include "app/export/grid2html.h"
#include "app/export/hatarolt.h"
#include "app/foundation/akcio.h"
#include "app/foundation/nyomtato.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzsadat.h"
#include "app/reports/rptRiportok.h"
#include "shared/ablak/ablakhely.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

// The modal dialog on top comes first, so a picker opened from an edit dialog stacks on it; with
// neither a modal nor an active window the result is null.
QWidget *AktivSzulo() {
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

namespace {
// Takes the icon from the theme name, with the style's standard pixmap as fallback.
void Ikon(QAction *a, const char *tema, QStyle::StandardPixmap tartalek) {
    a->setIcon(::Ikon(QLatin1String(tema), tartalek));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The list window

TTorzsLista::TTorzsLista(const TorzsListaLeiras &leiras, QWidget *szulo) : QDialog(szulo), m_leiras(leiras) {
    setObjectName(QLatin1String(leiras.nev));
    setWindowTitle(leiras.cim);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The actions must exist before FeluletEpit, which looks them up by object name to place them;
    // ValasztoModBeallit then needs aElfogad.
    AkciokEpit();
    FeluletEpit();
    // Enter is left to the actions here: it accepts in picker mode.
    ParbeszedKonvencio(this, false);
    ValasztoModBeallit(false);
}

TTorzsLista::~TTorzsLista() = default;

// azonnal true prints at once (aNyomtat); false opens the preview (aNyomtatKep).
void TTorzsLista::Nyomtatas(bool azonnal) {
    RacsNyomtat(m_racs, azonnal, true, windowTitle(), 8);
}

// The right is looked up as "<window object name>.<action name>", for example
// "frm_TorzsKassza.aUj".
bool TTorzsLista::Engedett(const QString &akcio) {
    return ParancsEngedett(objectName() + QLatin1Char('.') + akcio, this);
}

void TTorzsLista::AkciokEpit() {
    // New, edit and delete ask the rights table first (a list that needs no right is not in it).
    QAction *a = AkcioLetrehoz(this, QStringLiteral("aUj"), m_leiras.ujFelirat, Qt::Key_Insert, [this] {
        if (Engedett(QStringLiteral("aUj")))
            UjSor();
    });
    Ikon(a, "document-new", QStyle::SP_FileIcon);
    // Without its own tooltip, the action uses its caption as the tooltip.
    a->setToolTip(m_leiras.ujTipp.isEmpty() ? m_leiras.ujFelirat : m_leiras.ujTipp);
    a = AkcioLetrehoz(this, QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), Qt::Key_F2, [this] {
        if (Engedett(QStringLiteral("aSzerkeszt")))
            SzerkesztSor();
    });
    Ikon(a, "document-properties", QStyle::SP_FileDialogDetailedView);
    if (!m_leiras.szerkesztTipp.isEmpty())
        a->setToolTip(m_leiras.szerkesztTipp);
    a = AkcioLetrehoz(this, QStringLiteral("aTorol"), m_leiras.torolFelirat,
                      QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
                          if (Engedett(QStringLiteral("aTorol")))
                              Torol();
                      });
    Ikon(a, "edit-delete", QStyle::SP_TrashIcon);
    a->setToolTip(m_leiras.torolTipp.isEmpty() ? m_leiras.torolFelirat : m_leiras.torolTipp);
    // The search action exists only when there is a search box and the descriptor asks for it;
    // otherwise Akcio("aKeres") returns null, which FeluletEpit checks.
    if (m_leiras.keresoSzelesseg > 0 && m_leiras.keresoAkcio) {
        a = AkcioLetrehoz(this, QStringLiteral("aKeres"), QStringLiteral("Kereső"),
                          QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
                              if (m_kereso)
                                  m_kereso->setFocus(Qt::ShortcutFocusReason);
                          });
        Ikon(a, "edit-find", QStyle::SP_FileDialogContentsView);
    }
    // Print, preview and the exports list what the grid shows.
    const struct {
        const char *nev;
        const char *felirat;
        QKeySequence bill;
    } kimenetek[] = {{"aNyomtat", "Nyomtat", QKeySequence(Qt::CTRL | Qt::Key_P)},
                     {"aNyomtatKep", "Nyomtatási kép", QKeySequence(Qt::CTRL | Qt::Key_K)},
                     {"aExcelbe", "Excelbe (CSV export)", QKeySequence(Qt::CTRL | Qt::Key_E)},
                     {"aHtml", "Html export", QKeySequence(Qt::CTRL | Qt::Key_H)}};
    // The four output actions are created without handlers; the connections below give each one
    // its handler.
    for (const auto &k : kimenetek) {
        a = AkcioLetrehoz(this, QLatin1String(k.nev), QString::fromUtf8(k.felirat), k.bill);
        a->setEnabled(false);
    }
    Akcio(QStringLiteral("aNyomtat"))->setEnabled(true);
    connect(Akcio(QStringLiteral("aNyomtat")), &QAction::triggered, this, [this] { Nyomtatas(true); });
    Akcio(QStringLiteral("aNyomtatKep"))->setEnabled(true);
    connect(Akcio(QStringLiteral("aNyomtatKep")), &QAction::triggered, this, [this] { Nyomtatas(false); });
    Akcio(QStringLiteral("aExcelbe"))->setEnabled(true);
    connect(Akcio(QStringLiteral("aExcelbe")), &QAction::triggered, this, [this] { ExcelExport(); });
    Akcio(QStringLiteral("aHtml"))->setEnabled(true);
    connect(Akcio(QStringLiteral("aHtml")), &QAction::triggered, this, [this] { HtmlExport(); });
    Ikon(Akcio(QStringLiteral("aExcelbe")), "x-office-spreadsheet", QStyle::SP_FileIcon);
    Ikon(Akcio(QStringLiteral("aHtml")), "text-html", QStyle::SP_FileIcon);
    Ikon(Akcio(QStringLiteral("aNyomtat")), "document-print", QStyle::SP_DialogSaveButton);
    Ikon(Akcio(QStringLiteral("aNyomtatKep")), "document-print-preview", QStyle::SP_FileDialogContentsView);
    // No shortcut here; ValasztoModBeallit gives it Return and Enter, in picker mode only.
    a = AkcioLetrehoz(this, QStringLiteral("aElfogad"), QStringLiteral("Elfogad"), QKeySequence(),
                      [this] { Elfogad(); });
    Ikon(a, "dialog-ok", QStyle::SP_DialogOkButton);
    a = AkcioLetrehoz(this, QStringLiteral("aBezar"), QStringLiteral("Bezár"), Qt::Key_Escape,
                      [this] { reject(); });
    Ikon(a, "window-close", QStyle::SP_DialogCloseButton);
}

// Top to bottom: toolbar, title panel with the search box, grid (the only stretching part), status
// bar.
void TTorzsLista::FeluletEpit() {
    auto *fo = new QVBoxLayout(this);
    fo->setContentsMargins(0, 0, 0, 0);
    fo->setSpacing(0);

    auto *eszkoz = new QToolBar(this);
    m_eszkoztar = eszkoz;
    eszkoz->setObjectName(QStringLiteral("ToolBar1"));
    eszkoz->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    eszkoz->setIconSize(QSize(16, 16));
    m_racsMenu = new QMenu(this);
    // Without row operations the three actions are disabled as well as left off the toolbar and
    // menu, so their shortcuts and the double-click edit do nothing.
    if (m_leiras.sorMuveletek) {
        eszkoz->addAction(Akcio(QStringLiteral("aUj")));
        eszkoz->addAction(Akcio(QStringLiteral("aSzerkeszt")));
        eszkoz->addAction(Akcio(QStringLiteral("aTorol")));
        eszkoz->addSeparator();
        m_racsMenu->addAction(Akcio(QStringLiteral("aUj")));
        m_racsMenu->addAction(Akcio(QStringLiteral("aSzerkeszt")));
        m_racsMenu->addAction(Akcio(QStringLiteral("aTorol")));
        m_racsMenu->addSeparator();
    } else {
        for (const char *n : {"aUj", "aSzerkeszt", "aTorol"})
            Akcio(QLatin1String(n))->setEnabled(false);
    }
    if (QAction *k = Akcio(QStringLiteral("aKeres"))) {
        m_racsMenu->addAction(k);
        m_racsMenu->addSeparator();
    }
    using K = TorzsListaLeiras::Kimenet;
    // Nyomtat puts only the print action on the bars; Menu adds a split button whose main part
    // prints and whose menu holds all four outputs. Any other value adds none of them.
    if (m_leiras.kimenet == K::Nyomtat) {
        eszkoz->addAction(Akcio(QStringLiteral("aNyomtat")));
        eszkoz->addSeparator();
        m_racsMenu->addAction(Akcio(QStringLiteral("aNyomtat")));
        m_racsMenu->addSeparator();
    } else if (m_leiras.kimenet == K::Menu) {
        auto *kimenet = new QMenu(QStringLiteral("Kimenet"), this);
        kimenet->addAction(Akcio(QStringLiteral("aNyomtat")));
        kimenet->addAction(Akcio(QStringLiteral("aNyomtatKep")));
        kimenet->addSeparator();
        kimenet->addAction(Akcio(QStringLiteral("aExcelbe")));
        kimenet->addAction(Akcio(QStringLiteral("aHtml")));
        auto *gomb = new QToolButton(eszkoz);
        gomb->setObjectName(QStringLiteral("btnNyomtat"));
        gomb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        gomb->setPopupMode(QToolButton::MenuButtonPopup);
        gomb->setDefaultAction(Akcio(QStringLiteral("aNyomtat")));
        gomb->setMenu(kimenet);
        eszkoz->addWidget(gomb);
        eszkoz->addSeparator();
        m_racsMenu->addMenu(kimenet);
        m_racsMenu->addSeparator();
    }
    eszkoz->addAction(Akcio(QStringLiteral("aElfogad")));
    eszkoz->addAction(Akcio(QStringLiteral("aBezar")));
    m_racsMenu->addAction(Akcio(QStringLiteral("aElfogad")));
    m_racsMenu->addAction(Akcio(QStringLiteral("aBezar")));
    fo->addWidget(eszkoz);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedHeight(33);
    auto *ph = new QHBoxLayout(panel);
    ph->setContentsMargins(4, 2, 8, 2);
    // m_kereso is created only here; every other use of it first checks it for null.
    if (m_leiras.keresoSzelesseg > 0) {
        m_kereso = new QLineEdit(panel);
        m_kereso->setMaxLength(KeresesMaxHossz);
        m_kereso->setObjectName(QStringLiteral("Edit1"));
        m_kereso->setFixedWidth(m_leiras.keresoSzelesseg);
        m_kereso->setPlaceholderText(QStringLiteral("Keresés"));
        // The filter selects the whole text on focus and sends the arrow and page keys back to the
        // grid.
        m_kereso->installEventFilter(this);
        connect(m_kereso, &QLineEdit::textChanged, this, [this](const QString &s) { Kereses(s); });
        ph->addWidget(m_kereso);
    }
    auto *cim = new QLabel(m_leiras.panelCim, panel);
    cim->setObjectName(QStringLiteral("lblCim"));
    cim->setFont(TTorzsSzerkeszto::KiemeltBetu());
    cim->setAlignment(m_leiras.panelIgazitas);
    ph->addWidget(cim, 1);
    fo->addWidget(panel);

    m_racs = new QTableView(this);
    m_racs->setObjectName(QStringLiteral("DBGrid1"));
    m_racs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_racs->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only; all changes go through the edit dialog.
    m_racs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_racs->setTabKeyNavigation(false);
    m_racs->setWordWrap(false);
    m_racs->verticalHeader()->setDefaultSectionSize(m_racs->fontMetrics().height() + 6);
    m_racs->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_racs->verticalHeader()->hide();
    m_racs->horizontalHeader()->setHighlightSections(false);
    m_racs->horizontalHeader()->setSectionsClickable(true);
    m_racs->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid filter turns typing into a search; the viewport filter recomputes the column widths
    // whenever the inner width changes.
    m_racs->installEventFilter(this);
    m_racs->viewport()->installEventFilter(this); // its width changes with the scroll bar too
    connect(m_racs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_racsMenu->exec(m_racs->viewport()->mapToGlobal(p)); });
    connect(m_racs, &QAbstractItemView::doubleClicked, this, [this] { RacsDuplaKattintas(); });
    connect(m_racs->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int o) { CimKattintas(o); });
    fo->addWidget(m_racs, 1);

    auto *statusz = new QStatusBar(this);
    statusz->setObjectName(QStringLiteral("StatusBar1"));
    statusz->setSizeGripEnabled(true);
    // Two status labels with minimum widths of 77 and 50; the first, centred one shows the record
    // position.
    const int szel[] = {77, 50};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(statusz);
        l->setMinimumWidth(szel[i]);
        if (i == 0)
            l->setAlignment(Qt::AlignCenter);
        statusz->addWidget(l);
        m_statusz << l;
    }
    fo->addWidget(statusz);
    if (m_kereso)
        setTabOrder(m_kereso, m_racs);
}

// Meant to be called once from a subclass constructor. The search runs on the first column's field
// (empty for an empty list). Each cell's extra roles come from CellaAdat, except the colours of
// the highlighted column.
void TTorzsLista::RacsBeallit(TkLekerdezes *adat, const QList<TkOszlop> &oszlopok,
                              const QList<double> &aranyok) {
    m_adat = adat;
    m_aranyok = aranyok;
    m_keresoMezo = oszlopok.value(0).mezo;
    m_modell = new TkAdatModell(adat, oszlopok, this);
    m_modell->kiegeszito = [this](int sor, int oszlop, int role) -> QVariant {
        // The marked column keeps its colour in every row.
        if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && oszlop == m_modell->kiemeltOszlop)
            return QVariant();
        return CellaAdat(sor, oszlop, role);
    };
    m_racs->setModel(m_modell);
    OszlopKiemel(m_racs, 0);
    connect(m_racs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &uj) {
                // m_igazit is set while RacsraAll moves the grid, so a row change made by the code
                // is not sent back to the query as a new move.
                if (!m_igazit && uj.isValid() && uj.row() != m_adat->RecNo())
                    m_adat->MoveTo(uj.row());
            });
    // The model connects first, so it is reset before the grid is put on the current row.
    connect(m_adat, &TkLekerdezes::Megnyitva, this, [this] {
        RacsraAll();
        StatuszFrissit();
    });
    connect(m_adat, &TkLekerdezes::AktualisValtozott, this, [this] {
        RacsraAll();
        StatuszFrissit();
    });
    OszlopSzelesseg();
    StatuszFrissit();
}

// The current column is kept; nothing happens when there is no current record, the index is out of
// range or the grid already stands on it.
void TTorzsLista::RacsraAll() {
    const int sor = m_adat->RecNo();
    const QModelIndex i = m_modell->index(sor, qMax(0, m_racs->currentIndex().column()));
    if (sor < 0 || !i.isValid() || m_racs->currentIndex() == i)
        return;
    // Guards the currentRowChanged handler set in RacsBeallit from moving the query back while the
    // grid follows it.
    m_igazit = true;
    m_racs->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    m_racs->scrollTo(i);
    m_igazit = false;
}

void TTorzsLista::StatuszFrissit() {
    m_statusz[0]->setText(RekordPozicio(*m_adat));
}

// Example: an inner width of 480 and proportions 0.67 and 0.33 give int(480 × 0.67) = 321 for the
// first and 480 − 321 = 159 for the last. Each column is at least 20 pixels wide, but the
// unclamped width is what is counted as given out.
void TTorzsLista::OszlopSzelesseg() {
    if (!m_modell)
        return;
    // The columns share the grid's whole inner width; the last one takes what rounding leaves.
    const int hasznos = m_racs->viewport()->width();
    // Only as many columns as there are both proportions and model columns get a width; the rest
    // keep theirs.
    const int n = qMin(int(m_aranyok.size()), m_modell->columnCount());
    double ossz = 0;
    for (int i = 0; i < n; ++i)
        ossz += m_aranyok[i];
    int kiosztva = 0;
    for (int i = 0; i < n; ++i) {
        const int w = i == n - 1 ? hasznos - kiosztva : static_cast<int>(hasznos * m_aranyok[i] / ossz);
        m_racs->setColumnWidth(i, qMax(20, w));
        kiosztva += w;
    }
}

// Returns null for an index outside the two labels.
QLabel *TTorzsLista::StatuszPanel(int i) const {
    return m_statusz.value(i);
}

// Linear search by object name among the actions added to the dialog; null when none matches.
QAction *TTorzsLista::Akcio(const QString &nev) const {
    const QList<QAction *> akciok = actions();
    for (QAction *a : akciok)
        if (a->objectName() == nev)
            return a;
    return nullptr;
}

// Outside picker mode aElfogad is hidden, disabled and without shortcut, so Enter goes to the
// focused control and Elfogad does nothing.
void TTorzsLista::ValasztoModBeallit(bool valaszt) {
    m_valaszt = valaszt;
    QAction *a = Akcio(QStringLiteral("aElfogad"));
    a->setVisible(valaszt);
    a->setEnabled(valaszt);
    // Without the shortcut Enter stays with the control that has the focus.
    a->setShortcuts(valaszt ? QList<QKeySequence>{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}
                            : QList<QKeySequence>{});
}

// Returns false without a query, when it is not open or when the key is -1; otherwise it returns
// Locate's result on the key field.
bool TTorzsLista::KulcsraAll(int kulcs) {
    if (!m_adat || !m_adat->Aktiv() || kulcs == -1)
        return false;
    return m_adat->Locate(KulcsMezo(), kulcs);
}

// -1 when there is no current row or its key is null.
int TTorzsLista::AktualisKulcs() const {
    if (!m_adat || m_adat->RecNo() < 0)
        return -1;
    return NullInt(m_adat->Ertek(m_adat->RecNo(), KulcsMezo()), -1);
}

QVariant TTorzsLista::Mezo(const QString &mezo) const {
    return m_adat && m_adat->RecNo() >= 0 ? m_adat->Ertek(m_adat->RecNo(), mezo) : QVariant();
}

// Accepting an empty list also yields -1, the same as cancelling.
int TTorzsLista::Futtat() {
    return exec() == QDialog::Accepted ? AktualisKulcs() : -1;
}

void TTorzsLista::Elfogad() {
    if (m_valaszt)
        accept();
}

// Nothing happens without a current row; the question text names how many rows refer to it, and
// SorTorles runs only when the user says yes.
void TTorzsLista::Torol() {
    const int kulcs = AktualisKulcs();
    if (kulcs == -1)
        return;
    if (Kerdez(TorlesKerdesSzoveg(kulcs), TorlesCim, this))
        SorTorles(kulcs);
}

QString TTorzsLista::TorlesKerdesSzoveg(int kulcs) const {
    return TorlesKerdes(HivatkozasSzam(kulcs));
}

// By default a row is treated as having no references.
int TTorzsLista::HivatkozasSzam(int) const {
    return 0;
}

// A negative result (no match) leaves the current row where it is.
void TTorzsLista::Kereses(const QString &szoveg) {
    const int sor = ElejeKeres(*m_adat, m_keresoMezo, szoveg);
    if (sor >= 0)
        m_adat->MoveTo(sor);
}

void TTorzsLista::CimKattintas(int) {}

// Goes through the actions, so picker mode accepts, and otherwise editing is still checked against
// the rights and the disabled state.
void TTorzsLista::RacsDuplaKattintas() {
    if (m_valaszt)
        Akcio(QStringLiteral("aElfogad"))->trigger();
    else
        Akcio(QStringLiteral("aSzerkeszt"))->trigger();
}

// The actions go before the first existing item, followed by a separator; on an empty bar or menu
// the null "before" action makes them appended.
void TTorzsLista::EszkoztarElejere(const QList<QAction *> &akciok) {
    QAction *elso = m_eszkoztar->actions().value(0);
    m_eszkoztar->insertActions(elso, akciok);
    m_eszkoztar->insertSeparator(elso);
    elso = m_racsMenu->actions().value(0);
    m_racsMenu->insertActions(elso, akciok);
    m_racsMenu->insertSeparator(elso);
}

// Assumes the layout is the QVBoxLayout from FeluletEpit; the panel lands right under the grid,
// above the status bar.
void TTorzsLista::AlsoPanelBeallit(QWidget *panel) {
    auto *fo = static_cast<QVBoxLayout *>(layout());
    fo->insertWidget(fo->indexOf(m_racs) + 1, panel);
}

QVariant TTorzsLista::CellaAdat(int, int, int) const {
    return QVariant();
}

// Size, placement and focus are set only on the first show; later shows keep what the user left.
void TTorzsLista::showEvent(QShowEvent *e) {
    if (!m_mutatva) {
        m_mutatva = true;
        resize(m_leiras.meret);
        AblakElhelyez(this, objectName(), true);
        m_racs->setFocus();
    }
    QDialog::showEvent(e);
}

// The placement is saved only if the window was ever shown, so a list closed unseen overwrites
// nothing.
void TTorzsLista::done(int eredmeny) {
    if (m_mutatva)
        AblakHelyMent(this, objectName(), true);
    QDialog::done(eredmeny);
}

// Viewport resizes recompute the column widths; the grid and search box get their key handling
// here; every other event goes to QDialog.
bool TTorzsLista::eventFilter(QObject *obj, QEvent *e) {
    if (m_racs && obj == m_racs->viewport() && e->type() == QEvent::Resize) {
        OszlopSzelesseg();
    } else if (obj == m_racs) {
        if (e->type() == QEvent::KeyPress && m_kereso) {
            // Typing in the grid starts a new search with the typed letter.
            auto *k = static_cast<QKeyEvent *>(e);
            // Keys held with Ctrl, Alt or Meta are never taken as search letters, so shortcuts
            // still reach their actions.
            const QChar c = (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                                ? QChar()
                                : KeresoBetu(k->text());
            if (!c.isNull()) {
                m_kereso->setFocus(Qt::OtherFocusReason);
                // The letter replaces the old search text, and textChanged runs Kereses with it.
                m_kereso->setText(QString(c));
                m_kereso->setCursorPosition(1);
                return true;
            }
        }
    } else if (obj == m_kereso) {
        if (e->type() == QEvent::FocusIn) {
            m_kereso->selectAll();
        } else if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
            // These keys only move the focus to the grid and are consumed, so the grid row does
            // not move on that press. Enter does the same only outside picker mode; in picker mode
            // it is left for the accept shortcut.
            if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown ||
                (enter && !Akcio(QStringLiteral("aElfogad"))->isEnabled())) {
                m_racs->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(obj, e);
}

// ---------------------------------------------------------------------------------------------
// A list over a whole table

TTablaLista::TTablaLista(const TorzsListaLeiras &leiras, const QString &tabla, const QString &index,
                         QWidget *szulo)
    : TTorzsLista(leiras, szulo), m_tabla(std::make_unique<TkTabla>(ScratchAdatbazis())) {
    m_tabla->TablaNevBeallit(tabla);
    m_tabla->IndexNevBeallit(index);
}

// The filter must be set before Open; with key -1 or a key that is not found, the position Open
// leaves stays.
void TTablaLista::Megnyit(int kulcs, const QString &szuro) {
    m_tabla->SzuroBeallit(szuro);
    m_tabla->Open();
    KulcsraAll(kulcs);
}

QString TTablaLista::KulcsMezo() const {
    return m_tabla->KulcsMezo();
}

// Defaults go in after Insert, so the editor built next shows them.
void TTablaLista::UjSor() {
    m_tabla->Insert();
    UjAlapertekek();
    SzerkesztoFuttat();
}

void TTablaLista::SzerkesztSor() {
    // Editing an empty list becomes adding a new row.
    if (m_tabla->RecNo() < 0) {
        UjSor();
        return;
    }
    m_tabla->Edit();
    SzerkesztoFuttat();
}

// The editor is deleted before Cancel. The row is cancelled when the dialog was rejected or the
// table did not return to browse state, for example when Ment did not post. On any exception the
// row is cancelled and SzerkesztesVege runs before the rethrow; SzerkesztesVege runs on every
// path.
void TTablaLista::SzerkesztoFuttat() {
    try {
        std::unique_ptr<QDialog> d(SzerkesztoLetrehoz());
        const bool elfogadva = d->exec() == QDialog::Accepted;
        d.reset();
        if (!elfogadva || m_tabla->State() != TkTabla::Allapot::Bongesz)
            m_tabla->Cancel();
    } catch (...) {
        m_tabla->Cancel();
        SzerkesztesVege();
        throw;
    }
    SzerkesztesVege();
}

// Deletes the table's current row; the key is not used, so the current row must still be the one
// AktualisKulcs reported.
void TTablaLista::SorTorles(int) {
    m_tabla->Delete();
}

// ---------------------------------------------------------------------------------------------
// The edit dialog

const QString TTorzsSzerkeszto::HibasAdat = QStringLiteral("Hiányos, vagy hibás adatmegadás");

// Arial, 15 pixels, bold: the list title and selected editor fields use it.
QFont TTorzsSzerkeszto::KiemeltBetu() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}

// Fields go into m_tartalom's form layout through Sor; the dialog's own layout is made only in
// Befejez.
TTorzsSzerkeszto::TTorzsSzerkeszto(TkTabla *tabla, const char *nev, const QString &cim, QWidget *szulo)
    : QDialog(szulo), m_tabla(tabla) {
    setObjectName(QLatin1String(nev));
    setWindowTitle(cim);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ParbeszedKonvencio(this);
    m_tartalom = new QWidget(this);
    m_urlap = new QFormLayout(m_tartalom);
    m_urlap->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// The label is the field's buddy, so its mnemonic moves focus to the field; a button, if any, sits
// right of the field, which takes the spare width.
void TTorzsSzerkeszto::Sor(const QString &felirat, QWidget *w, QWidget *gomb) {
    auto *l = new QLabel(felirat, m_tartalom);
    l->setBuddy(w);
    if (!gomb) {
        m_urlap->addRow(l, w);
        return;
    }
    auto *h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(w, 1);
    h->addWidget(gomb);
    m_urlap->addRow(l, h);
}

// The maximum length comes from the schema when the field is defined there with a positive length.
// The binding is appended, so the fields are written in the order they were created.
QLineEdit *TTorzsSzerkeszto::SzovegMezo(const QString &felirat, const QString &mezo, const char *nev,
                                        QWidget *gomb) {
    auto *e = new QLineEdit(m_tartalom);
    e->setObjectName(QLatin1String(nev));
    if (const TablaDef *t = TablaKeres(m_tabla->TablaNev()))
        if (const MezoDef *m = t->Mezo(mezo); m && m->hossz > 0)
            e->setMaxLength(m->hossz);
    e->setText(NullStr(m_tabla->FieldByName(mezo)));
    e->setCursorPosition(0);
    Sor(felirat, e, gomb);
    m_kotesek.append({e, mezo, Tipus::Szoveg, QVariant()});
    return e;
}

// Integer fields show a whole number; others, and nulls, go through SzamSzoveg. ures is what an
// empty field stores on OK.
QLineEdit *TTorzsSzerkeszto::SzamMezo(const QString &felirat, const QString &mezo, const char *nev,
                                      bool egesz, const QVariant &ures) {
    auto *e = new QLineEdit(m_tartalom);
    e->setObjectName(QLatin1String(nev));
    const QVariant v = m_tabla->FieldByName(mezo);
    e->setText(egesz && !v.isNull() ? QString::number(NullInt(v)) : SzamSzoveg(v));
    Sor(felirat, e);
    m_kotesek.append({e, mezo, egesz ? Tipus::Egesz : Tipus::Valos, ures});
    return e;
}

// Must run after all fields are added. A non-empty lapCim puts the form on a single tab; kep adds
// a 64-pixel icon at the bottom left. The size is fixed, at least the layout's minimum.
void TTorzsSzerkeszto::Befejez(const QSize &meret, QWidget *elso, const QString &lapCim, bool kep) {
    m_elso = elso;
    auto *fo = new QVBoxLayout(this);
    if (lapCim.isEmpty()) {
        fo->addWidget(m_tartalom);
    } else {
        auto *lapok = new QTabWidget(this);
        lapok->setObjectName(QStringLiteral("PageControl1"));
        lapok->addTab(m_tartalom, lapCim);
        fo->addWidget(lapok);
    }
    fo->addStretch();
    auto *also = new QHBoxLayout;
    if (kep) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Image1"));
        const QIcon ikon = QIcon::fromTheme(QStringLiteral("x-office-address-book"),
                                            style()->standardIcon(QStyle::SP_FileDialogInfoView));
        l->setPixmap(ikon.pixmap(64, 64));
        l->setFixedSize(64, 64);
        also->addWidget(l, 0, Qt::AlignBottom);
    }
    also->addStretch();
    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    m_btnMegsem->setObjectName(QStringLiteral("btnMegsem"));
    connect(m_btnOK, &QPushButton::clicked, this, &TTorzsSzerkeszto::OkKattint);
    connect(m_btnMegsem, &QPushButton::clicked, this, &QDialog::reject);
    also->addWidget(m_btnOK, 0, Qt::AlignBottom);
    also->addWidget(m_btnMegsem, 0, Qt::AlignBottom);
    fo->addLayout(also);
    setFixedSize(meret.expandedTo(minimumSizeHint()));
}

void TTorzsSzerkeszto::showEvent(QShowEvent *e) {
    // The focus is set after the base show so that it lands on the chosen first field.
    QDialog::showEvent(e);
    if (m_elso)
        m_elso->setFocus(Qt::OtherFocusReason);
}

void TTorzsSzerkeszto::done(int eredmeny) {
    // The position is saved on every close, accepted or not.
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

void TTorzsSzerkeszto::Ment() {
    m_tabla->Post();
}

void TTorzsSzerkeszto::OkKattint() {
    // All fields are parsed before any is written: one bad field writes nothing and puts the focus
    // on that field with its text selected.
    if (!Ellenoriz())
        return;
    QList<QVariant> ertekek;
    for (const Kotes &k : std::as_const(m_kotesek)) {
        const QString szoveg = k.edit->text();
        if (k.tipus == Tipus::Szoveg) {
            // An empty text field becomes null; text made only of spaces is kept as it is.
            ertekek << (szoveg.isEmpty() ? QVariant() : QVariant(szoveg));
            continue;
        }
        QVariant v = k.ures;
        QString hiba;
        // Empty or space-only numbers take the binding's ures value. A parse failure is expected
        // to leave the error in hiba; a parsed real number is also checked against the amount
        // limits.
        if (!szoveg.trimmed().isEmpty() && SzamErtelmez(szoveg, k.tipus == Tipus::Egesz, &v, &hiba) &&
            k.tipus == Tipus::Valos)
            hiba = OsszegHatarHiba(v.toDouble());
        if (!hiba.isEmpty()) {
            HibaUzenet(HibasAdat + QStringLiteral("\r\n") + hiba, this);
            k.edit->setFocus(Qt::OtherFocusReason);
            k.edit->selectAll();
            return;
        }
        ertekek << v;
    }
    for (int i = 0; i < m_kotesek.size(); ++i)
        m_tabla->SetField(m_kotesek[i].mezo, ertekek[i]);
    // Kiir runs after the bound fields, so a subclass can write derived fields or overwrite bound
    // ones.
    Kiir();
    try {
        Ment();
    } catch (const AdatbazisHiba &h) {
        HibaUzenet(MentesiHibaSzoveg(h.Uzenet()), this);
        return;
    }
    accept();
}

void TTorzsLista::ExcelExport() {
    if (!m_adat || !m_modell)
        return;
    // The export gets the grid's column captions, keyed by field name.
    QHash<QString, QString> cimkek;
    for (const TkOszlop &o : m_modell->Oszlopok())
        cimkek.insert(o.mezo, o.cim);
    HataroltExport(m_adat, QString(), cimkek, this);
}

void TTorzsLista::HtmlExport() {
    // The HTML is built from the grid itself, so it shows the cells as the grid displays them.
    if (m_racs && m_modell)
        RacsHtml(m_racs, windowTitle(), QString(), this);
}
