/*
 * Implements the fixed-items list over table "fix" and its edit dialog. The list grid shows type
 * and partner names through key-to-name hashes. NevekBetolt refills those hashes each time the
 * table is opened and after every edit. The dialog holds the chosen type and partner keys in its
 * own members, which change through the combo boxes or the picker buttons; Ellenoriz checks the
 * text length and the schedule, and Kiir writes the row. FixKivalasztAdatokkal runs the list and,
 * when a row is returned, copies its fields and names into FixAdatok.
 */
#include "torzsfix.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/utemezespanel.h"
#include "app/masterdata/valasztok.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/uzenet.h"

namespace {
TorzsListaLeiras Leiras() {
    TorzsListaLeiras l;
    l.nev = "frm_Torzsfix";
    l.cim = QStringLiteral("Fix tételek");
    l.panelCim = QStringLiteral("Fix tételek");
    l.panelIgazitas = Qt::AlignCenter;
    l.keresoSzelesseg = 0;
    l.torolFelirat = QStringLiteral("Töröl");
    l.torolTipp = QStringLiteral("Sor törlése");
    l.kimenet = TorzsListaLeiras::Kimenet::Menu;
    l.meret = QSize(560, 400);
    return l;
}

// Built from KulcsNevek in key order; should a key repeat, the later name wins.
QHash<int, QString> NevHash(const QString &tabla) {
    QHash<int, QString> h;
    for (const auto &[kulcs, nev] : KulcsNevek(tabla))
        h.insert(kulcs, nev);
    return h;
}
} // namespace

Tfrm_Torzsfix::Tfrm_Torzsfix(QWidget *szulo)
    : TTablaLista(Leiras(), QStringLiteral("fix"), QString(), szulo) {
    // The names are looked up afresh whenever the rows are read again, so a renamed type shows its new name.
    connect(Tabla(), &TkLekerdezes::Megnyitva, this, [this] { NevekBetolt(); });
    // Each formatter keeps a reference to the member hash, not a copy, so it sees every refill by
    // NevekBetolt. A null key, or a key missing from the hash, shows empty.
    const auto nev = [](const QHash<int, QString> &nevek) {
        return [&nevek](const QVariant &v) { return v.isNull() ? QString() : nevek.value(NullInt(v)); };
    };
    RacsBeallit(Tabla(),
                {{QStringLiteral("kasszatip"), QStringLiteral("Kasszatípus"),
                  Qt::AlignLeft | Qt::AlignVCenter, nev(m_tipusNevek)},
                 {QStringLiteral("ugyfel"), QStringLiteral("Kitől/kinek"), Qt::AlignLeft | Qt::AlignVCenter,
                  nev(m_ugyfelNevek)},
                 {QStringLiteral("osszeg"), QStringLiteral("összeg"), Qt::AlignRight | Qt::AlignVCenter,
                  [](const QVariant &v) { return v.isNull() ? QString() : EgeszOsszeg(v.toDouble()); }}},
                {0.4, 0.4, 0.2});
}

void Tfrm_Torzsfix::NevekBetolt() {
    m_tipusNevek = NevHash(QStringLiteral("kasszatip"));
    m_ugyfelNevek = NevHash(QStringLiteral("ugyfel"));
}

QDialog *Tfrm_Torzsfix::SzerkesztoLetrehoz() {
    // The dialog works on the list's own table and therefore edits its current row.
    return new Tfrm_Torzsfix_Szerkeszt(Tabla(), this);
}

void Tfrm_Torzsfix::SzerkesztesVege() {
    // The pickers of the dialog may have renamed a type or a partner.
    NevekBetolt();
    // Repaints the cells with the new names without reading the rows again.
    Racs()->viewport()->update();
}

// ---------------------------------------------------------------------------------------------

Tfrm_Torzsfix_Szerkeszt::Tfrm_Torzsfix_Szerkeszt(TkTabla *tabla, QWidget *szulo)
    : TTorzsSzerkeszto(tabla, "frm_Torzsfix_Szerkeszt", QStringLiteral("Fix tétel szerkesztés"), szulo),
      m_tipusKulcs(tabla->FieldByName(QStringLiteral("kasszatip"))),
      m_ugyfelKulcs(tabla->FieldByName(QStringLiteral("ugyfel"))) {
    // Makes a combo and its "..." button; the button comes back through `gomb`. NoFocus keeps Tab
    // moving between the fields only.
    const auto lista = [this](const char *nev, QToolButton **gomb, const char *gombNev) {
        auto *c = new QComboBox(Tartalom());
        c->setObjectName(QLatin1String(nev));
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(20);
        *gomb = new QToolButton(Tartalom());
        (*gomb)->setObjectName(QLatin1String(gombNev));
        (*gomb)->setText(QStringLiteral("..."));
        (*gomb)->setFocusPolicy(Qt::NoFocus);
        return c;
    };
    m_tipus = lista("cbKasszatip", &m_tipusGomb, "btnKasszatip");
    m_tipusGomb->setToolTip(QStringLiteral("Kasszatípus választás"));
    // Filled before the row is added, so the combo opens on the row's stored type.
    ListaFeltolt(m_tipus, QStringLiteral("kasszatip"), m_tipusKulcs);
    Sor(QStringLiteral("Kasszatípus"), m_tipus, m_tipusGomb);

    m_osszeg = TTorzsSzerkeszto::SzamMezo(QStringLiteral("Összeg"), QStringLiteral("osszeg"), "DBEdit1");
    m_osszeg->setFont(KiemeltBetu());

    m_ugyfel = lista("cbUgyfel", &m_ugyfelGomb, "btnUgyfel");
    m_ugyfelGomb->setToolTip(QStringLiteral("Ügyfél választás"));
    ListaFeltolt(m_ugyfel, QStringLiteral("ugyfel"), m_ugyfelKulcs);
    Sor(QStringLiteral("Ügyfél"), m_ugyfel, m_ugyfelGomb);

    m_szoveg = new QPlainTextEdit(NullStr(tabla->FieldByName(QStringLiteral("szoveg"))), Tartalom());
    m_szoveg->setObjectName(QStringLiteral("DBMemo1"));
    m_szoveg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_szoveg->setTabChangesFocus(true);
    // The filter below recolours the text on focus changes.
    m_szoveg->installEventFilter(this);
    Sor(QStringLiteral("Szöveg"), m_szoveg);

    m_utemezes = new TUtemezesPanel(Tartalom());
    m_utemezes->Betolt(tabla);
    Urlap()->addRow(m_utemezes);

    // activated fires only on a user choice, so the setCurrentIndex calls inside ListaFeltolt
    // never overwrite the held key.
    connect(m_tipus, &QComboBox::activated, this, [this](int i) { m_tipusKulcs = m_tipus->itemData(i); });
    connect(m_ugyfel, &QComboBox::activated, this, [this](int i) { m_ugyfelKulcs = m_ugyfel->itemData(i); });
    connect(m_tipusGomb, &QToolButton::clicked, this, [this] {
        // A null key opens the picker on 0. A result of -1 means nothing was chosen and the held
        // key stays.
        const int k = KasszaTipKivalaszt(NullInt(m_tipusKulcs, 0), true);
        if (k != -1)
            m_tipusKulcs = k;
        // Refilled in any case: the picker can add and rename types.
        ListaFeltolt(m_tipus, QStringLiteral("kasszatip"), m_tipusKulcs);
    });
    connect(m_ugyfelGomb, &QToolButton::clicked, this, [this] {
        const int k = UgyfelKivalaszt(NullInt(m_ugyfelKulcs, 0), true);
        if (k != -1)
            m_ugyfelKulcs = k;
        ListaFeltolt(m_ugyfel, QStringLiteral("ugyfel"), m_ugyfelKulcs);
    });

    Befejez(QSize(377, 272), m_tipus);
}

void Tfrm_Torzsfix_Szerkeszt::ListaFeltolt(QComboBox *lista, const QString &tabla, const QVariant &kulcs) {
    // findData gives -1 for a key that is no longer listed, and a null key also leaves no
    // selection.
    lista->clear();
    for (const auto &[k, nev] : KulcsNevek(tabla))
        lista->addItem(nev, k);
    lista->setCurrentIndex(kulcs.isNull() ? -1 : lista->findData(NullInt(kulcs)));
}

bool Tfrm_Torzsfix_Szerkeszt::Ellenoriz() {
    // The text length is checked against the schema length of fix.szoveg, and only when that field
    // is defined. The schedule panel's own error text is checked next.
    const MezoDef *m = TablaKeres(QStringLiteral("fix"))->Mezo(QStringLiteral("szoveg"));
    if (m && m_szoveg->toPlainText().size() > m->hossz) {
        HibaUzenet(HibasAdat + QStringLiteral("\r\nA szöveg legfeljebb %1 karakter lehet.").arg(m->hossz),
                   this);
        m_szoveg->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (const QString h = m_utemezes->Hiba(); !h.isEmpty()) {
        HibaUzenet(HibasAdat + QStringLiteral("\r\n") + h, this);
        m_utemezes->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void Tfrm_Torzsfix_Szerkeszt::Kiir() {
    Tabla()->SetField(QStringLiteral("kasszatip"), m_tipusKulcs);
    Tabla()->SetField(QStringLiteral("ugyfel"), m_ugyfelKulcs);
    const QString szoveg = m_szoveg->toPlainText();
    // The keys are written as held, possibly null. An empty text is stored as NULL, not as an
    // empty string.
    Tabla()->SetField(QStringLiteral("szoveg"), szoveg.isEmpty() ? QVariant() : QVariant(szoveg));
    m_utemezes->Kiir(Tabla());
}

bool Tfrm_Torzsfix_Szerkeszt::eventFilter(QObject *obj, QEvent *e) {
    // The multi-line text is coloured like the one-line edits when it has the focus.
    if (obj == m_szoveg && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        QPalette p = m_szoveg->palette();
        // Focus-out restores the application's base colour; the event always goes on to the base
        // filter.
        p.setColor(QPalette::Base, e->type() == QEvent::FocusIn
                                       ? SzinbolQColor(FokuszSzin)
                                       : QApplication::palette(m_szoveg).color(QPalette::Base));
        m_szoveg->setPalette(p);
    }
    return TTorzsSzerkeszto::eventFilter(obj, e);
}

// ---------------------------------------------------------------------------------------------

int FixKivalaszt(int kulcs, bool valaszt) {
    FixAdatok adat;
    // Same as the detailed call, with the copied fields thrown away.
    return FixKivalasztAdatokkal(kulcs, valaszt, adat);
}

int FixKivalasztAdatokkal(int kulcs, bool valaszt, FixAdatok &adat) {
    Tfrm_Torzsfix f(AktivSzulo());
    f.ValasztoModBeallit(valaszt);
    f.Megnyit(kulcs);
    const int eredmeny = f.Futtat();
    // -1 means no row was returned. Otherwise the fields are read from the window after Futtat,
    // and the names come through its lookups.
    if (eredmeny != -1) {
        adat.kasszatip = NullInt(f.Mezo(QStringLiteral("kasszatip")));
        adat.kasszatipNev = f.TipusNev(adat.kasszatip);
        adat.ugyfel = NullInt(f.Mezo(QStringLiteral("ugyfel")));
        adat.ugyfelNev = f.UgyfelNev(adat.ugyfel);
        adat.osszeg = NullFloat(f.Mezo(QStringLiteral("osszeg")));
        adat.szoveg = NullStr(f.Mezo(QStringLiteral("szoveg")));
    }
    return eredmeny;
}
