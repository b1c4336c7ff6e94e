/*
 * The list window over the "kasszatip" table in the order of its name index, showing the name and
 * the multiplier, and the dialog that edits a cash type. CellaAdat paints each grid row in its
 * type's stored colour, and picks white text on dark colours. In the dialog, two radio buttons
 * give the sign and a link opens a colour dialog. Kiir writes the multiplier as +1 or -1, together
 * with the chosen colour, after the bound name field. The two picker functions open the list
 * modally, filtered by sign through SzorzoSzuro.
 */
#include "torzskasszatip.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/valasztok.h"
#include "shared/kozos.h"
#include "shared/uzenet.h"

namespace {
// The descriptor sets only the name, titles and first-show size; delete captions and all other
// fields keep their defaults.
TorzsListaLeiras Leiras() {
    TorzsListaLeiras l;
    l.nev = "frm_TorzsKasszaTip";
    l.cim = QStringLiteral("Kassza típusok");
    l.panelCim = QStringLiteral("Kassza típusok");
    l.meret = QSize(480, 420);
    return l;
}
} // namespace

Tfrm_TorzsKasszaTip::Tfrm_TorzsKasszaTip(QWidget *szulo)
    : TTablaLista(Leiras(), QStringLiteral("kasszatip"), QStringLiteral("idx_kasszatip_nev"), szulo) {
    RacsBeallit(Tabla(),
                {{QStringLiteral("kasszatip_nev"), QStringLiteral("Kassza típus")},
                 {QStringLiteral("szorzo"), QStringLiteral("Szorzó"), Qt::AlignRight | Qt::AlignVCenter}},
                {0.67, 0.33});
}

// A new type starts with the window background colour, so until it is changed its rows look like
// uncoloured ones.
void Tfrm_TorzsKasszaTip::UjAlapertekek() {
    Tabla()->SetField(QStringLiteral("szin"), AblakHatterSzin);
}

QDialog *Tfrm_TorzsKasszaTip::SzerkesztoLetrehoz() {
    return new Tfrm_TorzsKasszaTip_Szerkeszt(Tabla(), this);
}

int Tfrm_TorzsKasszaTip::HivatkozasSzam(int kulcs) const {
    return KasszaTipHivatkozas(kulcs);
}

// Only background and foreground are supplied; any other role returns an empty value, so the base
// text is shown. The colour is read from the grid's query (Adat()). For the highlighted column the
// model's kiegeszito never calls this for these roles.
QVariant Tfrm_TorzsKasszaTip::CellaAdat(int sor, int, int role) const {
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
        return QVariant();
    // A type without a colour is shown as the ledger shows it: on the window colour.
    const QVariant szin = Adat()->Ertek(sor, QStringLiteral("szin"));
    if (szin.isNull())
        return QVariant();
    // QColor lightness runs from 0 to 255. Below 110 the text becomes white; otherwise the default
    // text colour stays.
    const QColor hatter = SzinbolQColor(NullInt(szin));
    if (role == Qt::BackgroundRole)
        return hatter;
    // Dark colours get light letters, so the text stays readable.
    return hatter.lightness() < 110 ? QVariant(QColor(Qt::white)) : QVariant();
}

// ---------------------------------------------------------------------------------------------

const QString Tfrm_TorzsKasszaTip_Szerkeszt::IranyKotelezo =
    QStringLiteral("Válassza ki, hogy a típus kiadás vagy bevétel.");

Tfrm_TorzsKasszaTip_Szerkeszt::Tfrm_TorzsKasszaTip_Szerkeszt(TkTabla *tabla, QWidget *szulo)
    : TTorzsSzerkeszto(tabla, "frm_TorzsKasszaTip_Szerkeszt", QStringLiteral("Kassza típus szerkesztés"),
                       szulo) {
    m_nev = SzovegMezo(QStringLiteral("Kassza típus"), QStringLiteral("kasszatip_nev"), "DBEdit1");

    // Both buttons have the group box as their parent, which makes them exclusive to each other.
    auto *csoport = new QGroupBox(QStringLiteral("Szorzó"), Tartalom());
    csoport->setObjectName(QStringLiteral("RadioGroup1"));
    m_kiadas = new QRadioButton(QStringLiteral("Kiadás"), csoport);
    m_kiadas->setObjectName(QStringLiteral("rbKiadas"));
    m_bevetel = new QRadioButton(QStringLiteral("Bevétel"), csoport);
    m_bevetel->setObjectName(QStringLiteral("rbBevetel"));
    auto *cv = new QVBoxLayout(csoport);
    cv->addWidget(m_kiadas);
    cv->addWidget(m_bevetel);
    // A new type (no sign yet) has no direction until the user chooses one: an untouched default never
    // makes an expense type an income type. The arrow keys choose as in every radio group.
    const QVariant szorzo = tabla->FieldByName(QStringLiteral("szorzo"));
    // A null or zero multiplier leaves both buttons unchecked, and Ellenoriz then refuses to save.
    // A negative value checks Kiadás, a positive one Bevétel.
    if (!szorzo.isNull() && NullInt(szorzo) != 0)
        (NullInt(szorzo) < 0 ? m_kiadas : m_bevetel)->setChecked(true);
    // The filter gives the arrow keys a fixed meaning: Up/Left choose Kiadás, Down/Right choose
    // Bevétel.
    for (QRadioButton *r : {m_kiadas, m_bevetel})
        r->installEventFilter(this);

    m_minta = new QFrame(Tartalom());
    m_minta->setObjectName(QStringLiteral("Shape1"));
    m_minta->setFrameShape(QFrame::Box);
    m_minta->setAutoFillBackground(true);
    m_minta->setMinimumSize(150, 60);
    // Any activated link opens the colour dialog; the href itself is never read.
    m_szinValaszto = new QLabel(QStringLiteral("<a href=\"szin\">Szín választás</a>"), m_minta);
    m_szinValaszto->setObjectName(QStringLiteral("Label2"));
    m_szinValaszto->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_szinValaszto->setCursor(Qt::PointingHandCursor);
    connect(m_szinValaszto, &QLabel::linkActivated, this, [this] { SzinValasztas(); });
    auto *mv = new QVBoxLayout(m_minta);
    mv->addWidget(m_szinValaszto, 0, Qt::AlignCenter);

    auto *sor = new QHBoxLayout;
    sor->addWidget(csoport, 1);
    sor->addWidget(m_minta, 1);
    Urlap()->addRow(sor);

    // The swatch and m_szin start from the row's stored colour; Kiir writes m_szin back.
    SzinBeallit(NullInt(tabla->FieldByName(QStringLiteral("szin"))));
    Befejez(QSize(368, 208), m_nev);
}

// The swatch fills itself with the palette's Window colour (autoFillBackground), so changing the
// palette recolours it.
void Tfrm_TorzsKasszaTip_Szerkeszt::SzinBeallit(int szin) {
    m_szin = szin;
    QPalette p = m_minta->palette();
    p.setColor(QPalette::Window, SzinbolQColor(szin));
    m_minta->setPalette(p);
}

// A cancelled colour dialog returns an invalid colour, and the previous choice stays.
void Tfrm_TorzsKasszaTip_Szerkeszt::SzinValasztas() {
    const QColor c = QColorDialog::getColor(SzinbolQColor(m_szin), this, QStringLiteral("Szín választás"));
    if (c.isValid())
        SzinBeallit(QColorbolSzin(c));
}

// Arrow keys on either radio button check and focus the chosen button and are consumed. Every
// other key and object goes to the base filter.
bool Tfrm_TorzsKasszaTip_Szerkeszt::eventFilter(QObject *obj, QEvent *e) {
    if ((obj == m_kiadas || obj == m_bevetel) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        QRadioButton *cel = nullptr;
        if (k == Qt::Key_Up || k == Qt::Key_Left)
            cel = m_kiadas;
        else if (k == Qt::Key_Down || k == Qt::Key_Right)
            cel = m_bevetel;
        if (cel) {
            cel->setChecked(true);
            cel->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return TTorzsSzerkeszto::eventFilter(obj, e);
}

// Runs before the bound fields are written; it only requires a direction, and the name is not
// checked here.
bool Tfrm_TorzsKasszaTip_Szerkeszt::Ellenoriz() {
    if (!m_kiadas->isChecked() && !m_bevetel->isChecked()) {
        HibaUzenet(IranyKotelezo, this);
        m_kiadas->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Runs after the bound fields are written and before Ment. Ellenoriz has made sure one button is
// checked, so an unchecked Bevétel means Kiadás, stored as -1.
void Tfrm_TorzsKasszaTip_Szerkeszt::Kiir() {
    Tabla()->SetField(QStringLiteral("szorzo"), m_bevetel->isChecked() ? 1 : -1);
    Tabla()->SetField(QStringLiteral("szin"), m_szin);
}

// ---------------------------------------------------------------------------------------------
// Pickers

int KasszaTipKivalaszt(int kulcs, bool valaszt, int szuro) {
    // The filter value goes to SzorzoSzuro unchanged, and the return value is Futtat's: the
    // accepted key or -1.
    Tfrm_TorzsKasszaTip f(AktivSzulo());
    f.ValasztoModBeallit(valaszt);
    f.Megnyit(kulcs, SzorzoSzuro(szuro));
    return f.Futtat();
}

// The outputs are cleared first, so on cancel the caller gets an empty name and a multiplier of 0.
// Any filter value other than 1 or -1 becomes 0.
int KasszaTipKivalasztNevvel(int kulcs, bool valaszt, QString &nev, int &szorzo, int szuro) {
    nev.clear();
    szorzo = 0;
    Tfrm_TorzsKasszaTip f(AktivSzulo());
    f.ValasztoModBeallit(valaszt);
    f.Megnyit(kulcs, SzorzoSzuro(szuro == 1 || szuro == -1 ? szuro : 0));
    const int eredmeny = f.Futtat();
    if (eredmeny != -1) {
        nev = NullStr(f.Mezo(QStringLiteral("kasszatip_nev")));
        szorzo = NullInt(f.Mezo(QStringLiteral("szorzo")));
    }
    return eredmeny;
}
