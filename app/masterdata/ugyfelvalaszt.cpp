/*
 * The partner picker list and its edit dialog, with the functions that open them.
 * Tfrm_UgyfelValaszt lists a query on the scratch database. The search box and header clicks
 * rewrite the query's search or order, reopen it and keep or seek the current row.
 * Tfrm_TorzsUgyfel binds text fields to a TkTabla row that the caller has put into insert or edit
 * state, and shows the debt read-only. The free functions run these windows modally and turn their
 * outcome into a key and a name. The "Ügyfél nélkül" button exists only after NelkulGombBeallit,
 * and NelkulrolIndul takes effect on the next show.
 */
#include "ugyfelvalaszt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "app/foundation/akcio.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/valasztok.h"
#include "app/reports/rptRiportok.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {
// The search box stays at 133 pixels wide, but keresoAkcio=false drops the Ctrl+F "Kereső" action,
// and the output button is a plain "Nyomtat".
TorzsListaLeiras Leiras() {
    TorzsListaLeiras l;
    l.nev = "frm_UgyfelValaszt";
    l.cim = QStringLiteral("Ügyfél választása");
    l.panelCim = QStringLiteral("Ügyfelek");
    l.keresoSzelesseg = 133;
    l.keresoAkcio = false;
    l.ujFelirat = QStringLiteral("Új ügyfél");
    l.szerkesztTipp = QStringLiteral("Ügyfél szerkesztése");
    l.torolFelirat = QStringLiteral("Töröl");
    l.torolTipp = QStringLiteral("Ügyfél törlése");
    l.kimenet = TorzsListaLeiras::Kimenet::Nyomtat;
    l.meret = QSize(780, 440);
    return l;
}

// CellaAdat returns this as the background of every cell of a row whose tartozik is below zero.
const QColor TartozasSzin(0xFF, 0xEC, 0xEC); // light red: the partner owes
} // namespace

// The six shares add up to 1.0. ugyfel_nev, the first column, is the marked and searched one until
// a header click changes it. Only the debt column is right-aligned and formatted by ListaOsszeg.
Tfrm_UgyfelValaszt::Tfrm_UgyfelValaszt(QWidget *szulo)
    : TTorzsLista(Leiras(), szulo), m_qry(ScratchAdatbazis()) {
    m_qry.SQL = UgyfelListaSql();
    const Qt::Alignment jobb = Qt::AlignRight | Qt::AlignVCenter;
    RacsBeallit(&m_qry,
                {{QStringLiteral("ugyfel_nev"), QStringLiteral("Név")},
                 {QStringLiteral("kapcsolat"), QStringLiteral("Kapcsolat")},
                 {QStringLiteral("telefon"), QStringLiteral("Telefon")},
                 {QStringLiteral("emil"), QStringLiteral("E-mail")},
                 {QStringLiteral("cimstr"), QStringLiteral("Cím")},
                 {QStringLiteral("tartozik"), QStringLiteral("Tartozás"), jobb,
                  [](const QVariant &v) { return ListaOsszeg(v); }}},
                {0.20, 0.15, 0.15, 0.15, 0.25, 0.10});
}

// The order matters: nulls are cleared and the search field is set before the query opens, and
// positioning needs an open query. If the key is not listed, the current row is left unchanged.
void Tfrm_UgyfelValaszt::Megnyit(int kulcs) {
    // Written only when needed: opening a picker should not cost a commit.
    if (SqlEgesz(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE tartozik IS NULL;"), 0) > 0)
        SqlVegrehajt(QStringLiteral("UPDATE ugyfel SET tartozik=0 WHERE tartozik IS NULL;"));
    KeresoMezoBeallit(QStringLiteral("ugyfel_nev"));
    m_qry.Open();
    KulcsraAll(kulcs);
}

// Safe to call twice, because the second call returns early. The button goes before "aElfogad" on
// the toolbar named "ToolBar1"; without that toolbar it is created but placed nowhere. autoDefault
// is off and the event filter is installed so that eventFilter alone decides what Enter does on
// it.
void Tfrm_UgyfelValaszt::NelkulGombBeallit() {
    if (m_nelkul)
        return;
    auto *eszkoz = findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    m_nelkul = new QPushButton(QStringLiteral("Ügyfél &nélkül"), this);
    m_nelkul->setObjectName(QStringLiteral("btnUgyfelNelkul"));
    m_nelkul->setToolTip(QStringLiteral("A tétel ügyfél nélkül kerül rögzítésre"));
    m_nelkul->setAutoDefault(false);
    m_nelkul->setFocusPolicy(Qt::TabFocus);
    connect(m_nelkul, &QPushButton::clicked, this, [this] {
        m_nelkulValasztva = true;
        accept();
    });
    m_nelkul->installEventFilter(this);
    if (eszkoz)
        eszkoz->insertWidget(Akcio(QStringLiteral("aElfogad")), m_nelkul);
}

// Only sets a flag; showEvent consumes it once.
void Tfrm_UgyfelValaszt::NelkulrolIndul() {
    NelkulGombBeallit();
    m_nelkulrolIndul = true;
}

// The base show runs first. The flag is then cleared, so only the first show after NelkulrolIndul
// moves focus to the button and drops the grid's selection.
void Tfrm_UgyfelValaszt::showEvent(QShowEvent *e) {
    TTorzsLista::showEvent(e);
    if (m_nelkulrolIndul && m_nelkul) {
        m_nelkulrolIndul = false;
        // No partner row is marked while the choice stands on "Ügyfél nélkül".
        m_nelkul->setFocus(Qt::OtherFocusReason);
        Racs()->clearSelection();
    }
}

// The grid case re-marks the current row when focus returns with nothing selected.
bool Tfrm_UgyfelValaszt::eventFilter(QObject *obj, QEvent *e) {
    if (obj == Racs() && e->type() == QEvent::FocusIn && Racs()->selectionModel() &&
        !Racs()->selectionModel()->hasSelection() && Racs()->currentIndex().isValid()) {
        // Back in the list from "Ügyfél nélkül": the current partner is marked again.
        Racs()->selectRow(Racs()->currentIndex().row());
    } else if (m_nelkul && obj == m_nelkul) {
        // Returns 0 for any key held with Ctrl, Alt or Meta, so those combinations match none of
        // the tests below and go to the base filter.
        const auto gomb = [](QEvent *e) {
            auto *k = static_cast<QKeyEvent *>(e);
            return k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ? 0 : k->key();
        };
        // Accepting the ShortcutOverride stops the Enter shortcut from firing and lets the
        // KeyPress reach this button.
        if (e->type() == QEvent::ShortcutOverride) {
            // Enter is the picker's "Elfogad" everywhere else; on this button it means this button.
            const int k = gomb(e);
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                e->accept();
                return true;
            }
        } else if (e->type() == QEvent::KeyPress) {
            const int k = gomb(e);
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                m_nelkul->click();
                return true;
            }
            // The navigation key is consumed, not forwarded: the first press only moves focus to
            // the grid.
            if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) {
                Racs()->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // The same event is resent to the grid, so the typed letter starts a search there
            // instead of being lost.
            if (k != 0 && !KeresoBetu(static_cast<QKeyEvent *>(e)->text()).isNull()) {
                // Typing searches the list, as it does from the grid.
                Racs()->setFocus(Qt::OtherFocusReason);
                QCoreApplication::sendEvent(Racs(), e);
                return true;
            }
        }
    }
    return TTorzsLista::eventFilter(obj, e);
}

QString Tfrm_UgyfelValaszt::KulcsMezo() const {
    return QStringLiteral("ugyfel");
}

// Used after a new or edited partner is saved, so that the saved row becomes current.
void Tfrm_UgyfelValaszt::Ujranyit(int kulcs) {
    // The search and the order stay as they are: they live in the query's lines.
    m_qry.Open();
    KulcsraAll(kulcs);
}

// UgyfelSzerkeszt returns -1 when the dialog was cancelled, and then the list is left as it is.
void Tfrm_UgyfelValaszt::UjSor() {
    const int kulcs = UgyfelSzerkeszt(-1);
    if (kulcs != -1)
        Ujranyit(kulcs);
}

void Tfrm_UgyfelValaszt::SzerkesztSor() {
    const int kulcs = UgyfelSzerkeszt(AktualisKulcs());
    if (kulcs != -1)
        Ujranyit(kulcs);
}

// Refresh instead of Open: the current search and order are kept.
void Tfrm_UgyfelValaszt::SorTorles(int kulcs) {
    SqlVegrehajt(QStringLiteral("DELETE FROM ugyfel WHERE ugyfel=") + SqlEgeszErtek(kulcs) +
                 QLatin1Char(';'));
    m_qry.Refresh();
}

int Tfrm_UgyfelValaszt::HivatkozasSzam(int kulcs) const {
    return UgyfelHivatkozas(kulcs);
}

// The search is applied to the query before reopening. ElejeKeres gives a row index, and a
// negative result leaves the first row current.
void Tfrm_UgyfelValaszt::Kereses(const QString &szoveg) {
    UgyfelKeresesBeallit(m_qry, szoveg);
    m_qry.Open();
    try {
        const int sor = ElejeKeres(m_qry, KeresoMezo(), szoveg);
        if (sor >= 0)
            m_qry.MoveTo(sor);
    } catch (const AdatbazisHiba &) {
        // Not finding the typed beginning leaves the first row current.
    }
}

// A column without a field is ignored. For example, a click on "Telefon" (column 2) makes telefon
// the searched field and orders by UgyfelRendezes("telefon"). The key is read before reopening so
// the same partner stays current. Kereso() is never null here because keresoSzelesseg is 133.
void Tfrm_UgyfelValaszt::CimKattintas(int oszlop) {
    const QString mezo = Modell()->Oszlopok().value(oszlop).mezo;
    if (mezo.isEmpty())
        return;
    const int kulcs = AktualisKulcs();
    KeresoMezoBeallit(mezo);
    SqlOrderBeallit(m_qry.SQL, UgyfelRendezes(mezo));
    m_qry.Open();
    KulcsraAll(kulcs);
    OszlopKiemel(Racs(), oszlop);
    Kereso()->setFocus(Qt::OtherFocusReason);
}

// The column is ignored, so a row with tartozik of -1500 is tinted in every cell, while 0 or a
// positive value keeps the default.
QVariant Tfrm_UgyfelValaszt::CellaAdat(int sor, int, int role) const {
    if (role == Qt::BackgroundRole && NullFloat(m_qry.Ertek(sor, QStringLiteral("tartozik"))) < 0)
        return TartozasSzin;
    return QVariant();
}

// ---------------------------------------------------------------------------------------------

Tfrm_TorzsUgyfel::Tfrm_TorzsUgyfel(TkTabla *tabla, QWidget *szulo)
    : TTorzsSzerkeszto(tabla, "frm_TorzsUgyfel", QStringLiteral("Ügyfél adatok szerkesztése"), szulo) {
    // The field name serves as the column, the object name and the key in m_mezok, which Mezo()
    // and eventFilter look up.
    const auto mezo = [this](const QString &felirat, const char *nev, QWidget *gomb = nullptr) {
        QLineEdit *e = SzovegMezo(felirat, QLatin1String(nev), nev, gomb);
        m_mezok.insert(QLatin1String(nev), e);
        return e;
    };
    QLineEdit *nev = mezo(QStringLiteral("Ügyfél"), "ugyfel_nev");
    nev->setFont(KiemeltBetu());
    mezo(QStringLiteral("Kapcsolattartó"), "kapcsolat");
    mezo(QStringLiteral("Telefon"), "telefon");
    mezo(QStringLiteral("Irányítószám"), "cim_irsz")->installEventFilter(this);
    mezo(QStringLiteral("Város"), "cim_varos");
    mezo(QStringLiteral("Cím"), "cim_cim");
    m_level = new QToolButton(Tartalom());
    m_level->setObjectName(QStringLiteral("btnLevel"));
    m_level->setIcon(
        QIcon::fromTheme(QStringLiteral("mail-message-new"), style()->standardIcon(QStyle::SP_ArrowRight)));
    m_level->setToolTip(QStringLiteral("Levél írása"));
    m_level->setFocusPolicy(Qt::NoFocus);
    // The mailto link is built from the field's text at click time, so an unsaved address is used.
    QLineEdit *emil = mezo(QStringLiteral("E-mail"), "emil", m_level);
    connect(m_level, &QToolButton::clicked, this,
            [emil] { KulsoMegnyit(QStringLiteral("mailto:") + emil->text()); });
    mezo(QStringLiteral("Bankszámla"), "bankszamla");

    // The debt is kept by the loans; here it is only shown.
    auto *tartozik = new QLineEdit(SzamSzoveg(tabla->FieldByName(QStringLiteral("tartozik"))), Tartalom());
    tartozik->setObjectName(QStringLiteral("tartozik"));
    tartozik->setReadOnly(true);
    tartozik->setFocusPolicy(Qt::NoFocus);
    QFont f = tartozik->font();
    f.setBold(true);
    tartozik->setFont(f);
    QPalette p = tartozik->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    tartozik->setPalette(p);
    Sor(QStringLiteral("Tartozik"), tartozik);
    m_mezok.insert(QStringLiteral("tartozik"), tartozik);

    Befejez(QSize(514, 373), nev, QStringLiteral("Ügyfél adatok"), true);
}

// Null for a name that has no field in m_mezok.
QLineEdit *Tfrm_TorzsUgyfel::Mezo(const QString &mezo) const {
    return m_mezok.value(mezo);
}

// Runs only for the postcode edit, the one edit this filter is installed on.
bool Tfrm_TorzsUgyfel::eventFilter(QObject *obj, QEvent *e) {
    // Leaving the postcode fills an empty town from the postcode list; a typed town is kept.
    if (e->type() == QEvent::FocusOut && obj == m_mezok.value(QStringLiteral("cim_irsz"))) {
        QLineEdit *varos = m_mezok.value(QStringLiteral("cim_varos"));
        if (varos->text().isEmpty())
            varos->setText(IrszVaros(m_mezok.value(QStringLiteral("cim_irsz"))->text()));
    }
    return TTorzsSzerkeszto::eventFilter(obj, e);
}

// ---------------------------------------------------------------------------------------------

int UgyfelKivalaszt(int kulcs, bool valaszt) {
    // The same picker, with the name discarded.
    QString nev;
    return UgyfelKivalasztNevvel(kulcs, valaszt, nev);
}

// Futtat gives -1 unless the window was accepted on a row. The name is read from the current row
// only then.
int UgyfelKivalasztNevvel(int kulcs, bool valaszt, QString &nev) {
    Tfrm_UgyfelValaszt f(AktivSzulo());
    f.Megnyit(kulcs);
    f.ValasztoModBeallit(valaszt);
    const int eredmeny = f.Futtat();
    if (eredmeny != -1)
        nev = NullStr(f.Mezo(QStringLiteral("ugyfel_nev")));
    return eredmeny;
}

// Returns -1 when cancelled, and 0 with an empty name for "Ügyfél nélkül". Otherwise it returns
// the key, with the partner's name in nev. A key of 0 marks an item without a partner, so the
// window opens with the button focused.
int TetelUgyfelKivalaszt(int kulcs, QString &nev) {
    Tfrm_UgyfelValaszt f(AktivSzulo());
    f.Megnyit(kulcs);
    f.ValasztoModBeallit(true);
    f.NelkulGombBeallit();
    if (kulcs == 0)
        f.NelkulrolIndul();
    const int eredmeny = f.Futtat();
    // Checked before the key: an accepted window with no row (the button, or an empty list) must
    // give 0, not -1.
    if (f.result() != QDialog::Accepted)
        return -1;
    if (f.NelkulValasztva() || eredmeny == -1) {
        nev.clear();
        return 0;
    }
    nev = NullStr(f.Mezo(QStringLiteral("ugyfel_nev")));
    return eredmeny;
}

// A table filtered to the one key is opened. A new row (-1) starts with a debt of 0.0. The result
// is the posted row's key, or -1 when the partner is gone or the dialog was cancelled.
int UgyfelSzerkeszt(int kulcs) {
    TkTabla tabla(ScratchAdatbazis());
    tabla.TablaNevBeallit(QStringLiteral("ugyfel"));
    tabla.SzuroBeallit(QStringLiteral("ugyfel=") + SqlEgeszErtek(kulcs));
    tabla.Open();
    if (kulcs == -1) {
        tabla.Insert();
        tabla.SetField(QStringLiteral("tartozik"), 0.0);
    } else if (tabla.RecNo() < 0) {
        return -1; // the partner is gone: there is nothing to edit
    } else {
        tabla.Edit();
    }
    Tfrm_TorzsUgyfel d(&tabla, AktivSzulo());
    if (d.exec() != QDialog::Accepted) {
        // The row is cancelled on every way out except acceptance, which has already posted it.
        tabla.Cancel();
        return -1;
    }
    return NullInt(tabla.UtolsoKulcs(), -1);
}

// `azonnal` is ignored: print and preview both run UgyfelListaNyomtat.
void Tfrm_UgyfelValaszt::Nyomtatas(bool) {
    UgyfelListaNyomtat();
}
