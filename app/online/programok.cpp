/*
 * Lists the programs of a catalogue kept in a table of the scratch database, and keeps that
 * catalogue current from an online service. The stored rows show at once; 100 ms after the first
 * show a background download starts, and Valasz swaps the new rows into the table and reopens the
 * list on the same key. Search and header clicks rewrite the WHERE and ORDER BY lines of m_qry's
 * SQL and reopen it. The bottom panel shows the current row's homepage, download address and
 * description, refreshed whenever the query opens or the current row changes. Status panel 1
 * carries the refresh notes.
 */
#include "programok.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>

#include "app/foundation/akcio.h"
#include "app/online/webcim.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/foundation/parbeszed.h"
#include "shared/kozos.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
TorzsListaLeiras ProgramokLeiras() {
    TorzsListaLeiras l;
    l.nev = "frm_Programok";
    l.cim = QStringLiteral("További programok");
    l.panelCim = QStringLiteral("Kéktoll programjai  ");
    l.keresoSzelesseg = 133;
    l.keresoAkcio = false;
    l.sorMuveletek = false;
    l.meret = QSize(848, 644);
    return l;
}

const QColor IngyenesSzin(0xD9, 0xFF, 0xEC); // light green: a free program

// Text columns sort in Hungarian order.
QString Rendezes(const QString &mezo) {
    return mezo == QLatin1String("programok") ? mezo : mezo + QStringLiteral(" COLLATE HU");
}

// An address shown as a link: blue, underlined, a hand cursor; a click runs the action.
QLabel *LinkCimke(QWidget *szulo, const char *nev, QAction *akcio) {
    auto *l = new QLabel(szulo);
    l->setObjectName(QLatin1String(nev));
    l->setTextFormat(Qt::PlainText);
    l->setCursor(Qt::PointingHandCursor);
    // An Ignored horizontal policy keeps a long address from widening the panel.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    // The filter is a child of the label and is deleted with it; a left click triggers the action,
    // the same one the toolbar and the keys run.
    class Kattintas : public QObject {
    public:
        Kattintas(QLabel *l, QAction *a) : QObject(l), m_a(a) { l->installEventFilter(this); }
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                m_a->trigger();
                return true;
            }
            return false;
        }

    private:
        QAction *m_a;
    };
    new Kattintas(l, akcio);
    return l;
}
} // namespace

Tfrm_Programok::Tfrm_Programok(QWidget *szulo)
    : TTorzsLista(ProgramokLeiras(), szulo), m_qry(ScratchAdatbazis()) {
    // Makes sure the table exists before the first Open.
    ProgramokTablaBiztosit(m_qry.Adatbazis());
    // The WHERE and ORDER BY lines are placeholders that Kereses and CimKattintas replace; the
    // next line sets the name order to Hungarian.
    m_qry.SQL = QStringList{QStringLiteral("SELECT * FROM programok"), QStringLiteral("WHERE (1=1)"),
                            QStringLiteral("ORDER BY programok_nev;")};
    SqlOrderBeallit(m_qry.SQL, Rendezes(QStringLiteral("programok_nev")));

    QAction *megnez = AkcioLetrehoz(this, QStringLiteral("aMegnezem"), QStringLiteral("Megnézem..."), {},
                                    [this] { WebcimMegnyit(NullStr(Mezo(QStringLiteral("link"))), this); });
    // Return and Enter open the homepage; a double click on the grid triggers the same action.
    megnez->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    megnez->setIcon(Ikon(QStringLiteral("web-browser"), QStyle::SP_DirLinkIcon));
    megnez->setToolTip(QStringLiteral("A program honlapja a böngészőben"));
    QAction *letolt =
        AkcioLetrehoz(this, QStringLiteral("aLetolt"), QStringLiteral("Letöltöm..."), Qt::Key_F4,
                      [this] { WebcimMegnyit(NullStr(Mezo(QStringLiteral("letoltlink"))), this); });
    letolt->setIcon(Ikon(QStringLiteral("go-down"), QStyle::SP_ArrowDown));
    letolt->setToolTip(QStringLiteral("A program letöltése a böngészőben"));
    EszkoztarElejere({megnez, letolt});

    // Column widths are fractions of the grid that add up to 1.0; the description and free columns
    // show text derived from the stored value.
    RacsBeallit(&m_qry,
                {{QStringLiteral("programok_nev"), QStringLiteral("Program")},
                 {QStringLiteral("leiras"), QStringLiteral("Rövid"), Qt::AlignLeft | Qt::AlignVCenter,
                  [](const QVariant &v) { return ProgramRovid(NullStr(v)); }},
                 {QStringLiteral("kategoria"), QStringLiteral("Kategória")},
                 {QStringLiteral("ingyenes"), QStringLiteral("Ingyenes"), Qt::AlignLeft | Qt::AlignVCenter,
                  [](const QVariant &v) { return IngyenesSzoveg(NullStr(v)); }}},
                {0.18, 0.54, 0.18, 0.10});

    auto *also = new QWidget(this);
    also->setObjectName(QStringLiteral("Panel2"));
    also->setFixedHeight(110);
    auto *ah = new QHBoxLayout(also);
    ah->setContentsMargins(8, 4, 0, 0);
    auto *linkek = new QGridLayout;
    linkek->setVerticalSpacing(2);
    auto *l1 = new QLabel(QStringLiteral("A program honlapja"), also);
    l1->setObjectName(QStringLiteral("Label1"));
    m_link = LinkCimke(also, "lblLink", megnez);
    auto *l2 = new QLabel(QStringLiteral("Letöltés link"), also);
    l2->setObjectName(QStringLiteral("Label2"));
    m_letoltlink = LinkCimke(also, "lblLetoltLink", letolt);
    linkek->addWidget(l1, 0, 0);
    linkek->addWidget(m_link, 1, 0);
    linkek->setRowMinimumHeight(2, 8);
    linkek->addWidget(l2, 3, 0);
    linkek->addWidget(m_letoltlink, 4, 0);
    linkek->setRowStretch(5, 1);
    ah->addLayout(linkek, 1);
    m_leiras = new QPlainTextEdit(also);
    m_leiras->setObjectName(QStringLiteral("Memo1"));
    m_leiras->setReadOnly(true);
    m_leiras->setFrameShape(QFrame::NoFrame);
    m_leiras->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_leiras->setFocusPolicy(Qt::ClickFocus);
    ah->addWidget(m_leiras, 1);
    AlsoPanelBeallit(also);

    connect(&m_qry, &TkLekerdezes::Megnyitva, this, [this] { ReszletFrissit(); });
    connect(&m_qry, &TkLekerdezes::AktualisValtozott, this, [this] { ReszletFrissit(); });
    // Single-shot, so the download starts once, after the window has had time to appear.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(100);
    connect(&m_timer1, &QTimer::timeout, this, [this] { Frissit(); });

    // The stored catalogue shows at once; the refresh replaces it when it arrives.
    m_qry.Open();
}

QString Tfrm_Programok::KulcsMezo() const {
    return QStringLiteral("programok");
}

QString Tfrm_Programok::Megjegyzes() const {
    return StatuszPanel(1)->text();
}

void Tfrm_Programok::Megjegyez(const QString &szoveg) {
    StatuszPanel(1)->setText(szoveg);
}

void Tfrm_Programok::showEvent(QShowEvent *e) {
    TTorzsLista::showEvent(e);
    // Only the first show starts a refresh; later shows keep the list as it is.
    if (m_elsoMutatas) {
        m_elsoMutatas = false;
        m_timer1.start();
        Kereso()->setFocus(Qt::OtherFocusReason);
    }
}

void Tfrm_Programok::Frissit() {
    // The timer is stopped in case Frissit is called directly; m_frissit blocks a second download
    // until Valasz clears it.
    m_timer1.stop();
    if (m_frissit)
        return;
    m_frissit = true;
    Megjegyez(QStringLiteral("Frissítés..."));
    UrlLetoltHatterben(
        ProgramokCim(), Utvonal(MunkaMappa(), QStringLiteral("programok.txt")), this,
        [this](const LetoltesEredmeny &e) { Valasz(e); }, SzolgaltatasKorlat());
}

void Tfrm_Programok::Valasz(const LetoltesEredmeny &e) {
    // Clears the busy flag first, so a refresh can start again after any outcome; FrissitesVege is
    // true only when the rows were replaced.
    m_frissit = false;
    const QString regi = QStringLiteral("A korábbi lista látható.");
    if (!e.ok) {
        Megjegyez(regi);
        HibaUzenet(QStringLiteral("Nem sikerült a programok listájának frissítése:\n") + e.hiba, this);
        emit FrissitesVege(false);
        return;
    }
    const ProgramLista lista = ProgramokErtelmez(e.tartalom);
    if (!lista.ervenyes) {
        Megjegyez(lista.megjegyzes + QLatin1Char(' ') + regi);
        emit FrissitesVege(false);
        return;
    }
    const int kulcs = AktualisKulcs();
    // The query stays closed while ProgramokCserel replaces the rows; reopening it reads the new
    // rows, and KulcsraAll puts the cursor back on the program that was current.
    m_qry.Close();
    QString hiba;
    const bool csere = ProgramokCserel(m_qry.Adatbazis(), lista.programok, &hiba);
    m_qry.Open();
    KulcsraAll(kulcs);
    // One note at most: a save failure keeps the old list, skipped rows are counted (2 gives "2
    // sor kimaradt…"), otherwise the note is cleared.
    if (!csere)
        Megjegyez(QStringLiteral("A letöltött lista nem menthető (%1). ").arg(hiba) + regi);
    else if (lista.kihagyott > 0)
        Megjegyez(QStringLiteral("%1 sor kimaradt, mert az azonosítója nem szám.").arg(lista.kihagyott));
    else
        Megjegyez(QString());
    emit FrissitesVege(csere);
}

void Tfrm_Programok::ReszletFrissit() {
    // Reads the current row, so it follows both opening the query and moving between rows.
    m_link->setText(NullStr(Mezo(QStringLiteral("link"))));
    m_letoltlink->setText(NullStr(Mezo(QStringLiteral("letoltlink"))));
    m_leiras->setPlainText(NullStr(Mezo(QStringLiteral("leiras"))));
}

void Tfrm_Programok::Kereses(const QString &szoveg) {
    SqlWhereBeallit(m_qry.SQL,
                    QStringLiteral("(1 = 1)") +
                        KeresoFeltetel(QStringLiteral("programok_nev;kategoria;leiras"), szoveg, true));
    m_qry.Open();
}

void Tfrm_Programok::CimKattintas(int oszlop) {
    // A column with no field name leaves the order unchanged.
    const QString mezo = Modell()->Oszlopok().value(oszlop).mezo;
    if (mezo.isEmpty())
        return;
    OszlopKiemel(Racs(), oszlop);
    const int kulcs = AktualisKulcs();
    SqlOrderBeallit(m_qry.SQL, Rendezes(mezo));
    m_qry.Open();
    KulcsraAll(kulcs);
    Kereso()->setFocus(Qt::OtherFocusReason);
}

QVariant Tfrm_Programok::CellaAdat(int sor, int, int role) const {
    // A free program colours its whole row; every other role and row returns null, leaving the
    // grid's default.
    if (role == Qt::BackgroundRole &&
        NullStr(m_qry.Ertek(sor, QStringLiteral("ingyenes"))) == QLatin1String("I"))
        return IngyenesSzin;
    return QVariant();
}

void Tfrm_Programok::RacsDuplaKattintas() {
    Akcio(QStringLiteral("aMegnezem"))->trigger();
}

// The window lives on the stack, so Futtat has to keep control until the window is closed.
void ProgramokMutat() {
    Tfrm_Programok f(AktivSzulo());
    f.Futtat();
}
