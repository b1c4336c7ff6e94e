/*
 * Manages loans in one direction over the tartozik table: lending, partial repayment, settling the
 * rest and showing a loan's repayments. It also holds the new-loan dialog and the read-only
 * repayment list. UjSor picks a customer and a cash type, fills an UjKolcson in
 * Tfrm_Tartozas_Szerkeszt and posts it with KolcsonRogzit. Torlesztes and Megadas first load the
 * current loan through KonyvelendoTartozas, then ask for the amount, type and date, and post
 * through Rogzit inside one undo-history action. After every posting Frissit reopens the table on
 * the loan's row. m_eredmeny keeps the last command's result, which TartozasMutat returns.
 */
#include "tartozas.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/cheques/ablakseged.h"
#include "core/csekklogika.h"
#include "core/visszavonas.h"
#include "app/export/grid2html.h"
#include "app/foundation/akcio.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/konfig.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/foundation/parbeszed.h"
#include "core/jogosultsag.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/valasztok.h"
#include "app/reports/rptRiportok.h"
#include "shared/ablak/ablakhely.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

TorzsListaLeiras TartozasLeiras(bool nekemTartoznak) {
    TorzsListaLeiras l;
    l.nev = "frm_Tartozas";
    l.cim = QStringLiteral("Tartozások");
    l.panelCim = nekemTartoznak ? QStringLiteral("Nekem tartoznak") : QStringLiteral("Én tartozom");
    l.panelIgazitas = Qt::AlignCenter;
    l.keresoSzelesseg = 0;
    l.ujFelirat = QStringLiteral("Kölcsönad");
    l.ujTipp = QStringLiteral("Új kölcsön");
    l.torolFelirat = QStringLiteral("Töröl");
    l.torolTipp = QStringLiteral("Tartozás törlése");
    l.kimenet = TorzsListaLeiras::Kimenet::Menu;
    l.meret = QSize(760, 501);
    return l;
}

TorzsListaLeiras TorlesztLeiras() {
    TorzsListaLeiras l;
    l.nev = "frm_Torleszt";
    l.cim = QStringLiteral("Részletek");
    l.panelCim = QStringLiteral("Törlesztések");
    l.panelIgazitas = Qt::AlignCenter;
    l.keresoSzelesseg = 0;
    l.meret = QSize(298, 390);
    return l;
}

// A null value shows as an empty cell rather than 0.
QString Osszeg(const QVariant &v) {
    return v.isNull() ? QString() : EgeszOsszeg(v.toDouble());
}

} // namespace

Tfrm_Tartozas::Tfrm_Tartozas(bool nekemTartoznak, QWidget *szulo)
    : TTablaLista(TartozasLeiras(nekemTartoznak), QStringLiteral("tartozik"), QStringLiteral("idx_datum"),
                  szulo),
      m_nekemTartoznak(nekemTartoznak) {
    const Qt::Alignment jobb = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment bal = Qt::AlignLeft | Qt::AlignVCenter;
    // The width fractions add up to 1.0, because 0.22 plus six times 0.13 is 1.00.
    RacsBeallit(Tabla(),
                {{QStringLiteral("ugyfel_nev"), QStringLiteral("Ügyfél")},
                 {QStringLiteral("datum"), QStringLiteral("Dátum"), bal, DatumKijelzes},
                 {QStringLiteral("dat_megad_kell"), QStringLiteral("Hat.idő"), bal, DatumKijelzes},
                 {QStringLiteral("dat_megad"), QStringLiteral("Megadva"), bal, DatumKijelzes},
                 {QStringLiteral("osszeg"), QStringLiteral("Összeg"), jobb, Osszeg},
                 {QStringLiteral("torlesztve"), QStringLiteral("Ebből törl."), jobb, Osszeg},
                 {QStringLiteral("marad"), QStringLiteral("Marad"), jobb, Osszeg}},
                {0.22, 0.13, 0.13, 0.13, 0.13, 0.13, 0.13});
    // Column 1 is the date column, which matches the idx_datum order the table opens with.
    OszlopKiemel(Racs(), 1);
    // The status panel shows the current loan's note, so it is rewritten on open and on every row
    // change.
    connect(Tabla(), &TkLekerdezes::Megnyitva, this, [this] { StatuszIr(); });
    connect(Tabla(), &TkLekerdezes::AktualisValtozott, this, [this] { StatuszIr(); });

    // There is no editing of a loan once made; "Kölcsönad" makes a new one.
    AkciokElrejt(this, {QStringLiteral("aSzerkeszt"), QStringLiteral("aElfogad")});
    QAction *szur = AkcioLetrehoz(this, QStringLiteral("aSzur"), QStringLiteral("Függő"),
                                  QKeySequence(Qt::CTRL | Qt::Key_S));
    szur->setCheckable(true);
    // The filter starts on, showing only unsettled loans; Megnyit reads this check state when
    // building the filter.
    szur->setChecked(true);
    szur->setToolTip(QStringLiteral("Csak a rendezetlen tartozások"));
    szur->setIcon(Ikon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    connect(szur, &QAction::triggered, this, [this](bool be) { FuggoValt(be); });
    QAction *torleszt = AkcioLetrehoz(this, QStringLiteral("aTorleszt"), QStringLiteral("Törleszt"),
                                      Qt::Key_F7, [this] { Torlesztes(); });
    torleszt->setIcon(Ikon(QStringLiteral("go-jump"), QStyle::SP_ArrowRight));
    QAction *megad = AkcioLetrehoz(this, QStringLiteral("aMegad"), QStringLiteral("Megad"), Qt::Key_F8,
                                   [this] { Megadas(); });
    megad->setIcon(Ikon(QStringLiteral("dialog-ok-apply"), QStyle::SP_DialogApplyButton));
    megad->setToolTip(QStringLiteral("A hátralévő összeg rendezése"));
    QAction *reszlet = AkcioLetrehoz(this, QStringLiteral("aReszletek"), QStringLiteral("Részletek"),
                                     QKeySequence(Qt::CTRL | Qt::Key_R),
                                     [this] { TorlesztMutat(qMax(0, AktualisKulcs())); });
    reszlet->setIcon(Ikon(QStringLiteral("document-open"), QStyle::SP_FileDialogDetailedView));

    QAction *uj = Akcio(QStringLiteral("aUj"));
    QAction *torol = Akcio(QStringLiteral("aTorol"));
    if (auto *eszkoz = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        AkciokBeszur(eszkoz, uj, {szur, nullptr});
        AkciokBeszur(eszkoz, AkcioUtan(eszkoz, torol), {nullptr, torleszt, megad, nullptr, reszlet});
    }
    AkciokBeszur(RacsMenu(), AkcioUtan(RacsMenu(), torol), {nullptr, torleszt, megad, nullptr, reszlet});
}

void Tfrm_Tartozas::Megnyit(int kulcs) {
    // The filter combines the direction with the state of the Függő check.
    TTablaLista::Megnyit(kulcs, TartozasSzuro(m_nekemTartoznak, Akcio(QStringLiteral("aSzur"))->isChecked()));
}

int Tfrm_Tartozas::Kassza() const {
    return Beall().kassza;
}

void Tfrm_Tartozas::StatuszIr() {
    // NullStr keeps a null note from breaking the text.
    StatuszPanel(1)->setText(QStringLiteral("Megjegyzés: ") + NullStr(Mezo(QStringLiteral("szoveg"))));
}

void Tfrm_Tartozas::Frissit(int kulcs) {
    // The table is reopened first, then KulcsraAll moves to the given key.
    Tabla()->Open();
    KulcsraAll(kulcs);
}

void Tfrm_Tartozas::FuggoValt(bool fuggo) {
    // The check is set here as well, so a direct call keeps the action in step with the filter.
    Akcio(QStringLiteral("aSzur"))->setChecked(fuggo);
    // The key is read before the filter changes, so the same loan can be selected again if it
    // still passes.
    const int kulcs = AktualisKulcs();
    Tabla()->SzuroBeallit(TartozasSzuro(m_nekemTartoznak, fuggo));
    Frissit(kulcs);
}

QString Tfrm_Tartozas::TorlesKerdesSzoveg(int) const {
    return QStringLiteral("Valóban töröljem a tartozást?");
}

void Tfrm_Tartozas::CimKattintas(int oszlop) {
    // An out-of-range column gives an empty field name, and a click on it is ignored.
    const QString mezo = Modell()->Oszlopok().value(oszlop).mezo;
    if (mezo.isEmpty())
        return;
    const int kulcs = AktualisKulcs();
    // Each column has an index of its own; ordering by it keeps text in Hungarian order.
    const TablaDef *t = TablaKeres(QStringLiteral("tartozik"));
    const QString index = QStringLiteral("idx_") + mezo;
    // Without a table definition, or without an index named after the field, the order falls back
    // to the field itself. For example, ugyfel_nev uses idx_ugyfel_nev only when that index
    // exists.
    Tabla()->IndexNevBeallit(t && t->Index(index) ? index : mezo);
    Frissit(kulcs);
    OszlopKiemel(Racs(), oszlop);
}

void Tfrm_Tartozas::UjSor() {
    // "Kölcsönad" (aUj) asked the rights table before it came here.
    UjKolcson k;
    k.nekemTartoznak = m_nekemTartoznak;
    QString nev;
    // A result of -1 means the choice was cancelled; nothing is created.
    const int ugyfel = UgyfelKivalasztNevvel(-1, true, nev);
    if (ugyfel == -1)
        return;
    k.ugyfel = ugyfel;
    k.ugyfelNev = nev;
    // The direction sign for lending chooses the suggested type through JavasoltTipus.
    const int irany = IranySzorzo(m_nekemTartoznak, true);
    const int tipus = KasszaTipKivalaszt(
        KezdoTipus(Tabla()->Adatbazis(), TipusParancs::Kolcsonad, irany, JavasoltTipus(irany)), true, irany);
    if (tipus == -1)
        return;
    k.datum = Ma();
    // The due date offered is derived from today's date, and the dialog can change it.
    k.hatido = VisszafizetesHatarido(k.datum);
    {
        Tfrm_Tartozas_Szerkeszt d(k, this);
        if (d.exec() != QDialog::Accepted)
            return;
    }
    int tartozik = 0;
    const QSqlDatabase db = Tabla()->Adatbazis();
    // KolcsonRogzit hands back the new loan's key in tartozik, so Frissit lands on the new row.
    m_eredmeny = Rogzitve(db, QStringLiteral("kölcsön"), objectName() + QStringLiteral(".aUj"), {},
                          [&] { return KolcsonRogzit(db, k, tipus, Kassza(), Ma(), &tartozik); });
    Frissit(tartozik);
}

int Tfrm_Tartozas::JavasoltTipus(int irany) {
    // The settings' loan types by the way the money moves: "Kölcsönbe adás kasszatípus" for money
    // going out, "Kölcsönbe kapok kasszatípus" for money coming in.
    return irany < 0 ? Beall().kasszatipKi : Beall().kasszatipVissza;
}

int Tfrm_Tartozas::TorlesztesTipus() {
    // The sign for repaying differs from the one for lending, so the suggested type follows the
    // money's way back. A return of -1 means cancelled.
    const int irany = IranySzorzo(m_nekemTartoznak, false);
    return KasszaTipKivalaszt(
        KezdoTipus(Tabla()->Adatbazis(), TipusParancs::Torlesztes, irany, JavasoltTipus(irany)), true, irany);
}

std::optional<TartozasAllas> Tfrm_Tartozas::KonyvelendoTartozas(int kulcs, const QString &akcio) {
    // Posting needs the right; a row gone meanwhile has nothing to post.
    if (kulcs == -1 || !Engedett(akcio))
        return std::nullopt;
    return TartozasBetolt(Tabla()->Adatbazis(), kulcs);
}

void Tfrm_Tartozas::Torlesztes() {
    const int kulcs = AktualisKulcs();
    const std::optional<TartozasAllas> t = KonyvelendoTartozas(kulcs, QStringLiteral("aTorleszt"));
    if (!t)
        return;
    const QSqlDatabase db = Tabla()->Adatbazis();
    // The amount offered is the whole remaining balance.
    double osszeg = t->marad;
    if (!SzamBekeres(QStringLiteral("Törlesztés"), QStringLiteral("Add meg a törlesztett összeget"), osszeg))
        return;
    // The amount is checked against the remaining balance before the type and date are asked for.
    const QString hiba = TorlesztesHiba(osszeg, t->marad);
    if (!hiba.isEmpty()) {
        HibaUzenet(hiba, this);
        return;
    }
    const int tipus = TorlesztesTipus();
    if (tipus == -1)
        return;
    QDate datum = Ma();
    if (!DatumBekeres(datum, QStringLiteral("Törlesztés dátuma")))
        return;
    Rogzit(
        QStringLiteral("törlesztés"), QStringLiteral("aTorleszt"),
        [&] { return TorlesztesRogzit(db, kulcs, osszeg, tipus, Kassza(), datum, t->marad); }, kulcs);
}

void Tfrm_Tartozas::Megadas() {
    const int kulcs = AktualisKulcs();
    const std::optional<TartozasAllas> t = KonyvelendoTartozas(kulcs, QStringLiteral("aMegad"));
    if (!t)
        return;
    const QSqlDatabase db = Tabla()->Adatbazis();
    // The full remaining balance is checked as if it were the repayment; any error means there is
    // nothing left to settle, and MarRendezve is shown instead.
    if (!TorlesztesHiba(t->marad, t->marad).isEmpty()) {
        HibaUzenet(MarRendezve, this);
        return;
    }
    const int tipus = TorlesztesTipus();
    if (tipus == -1)
        return;
    QDate datum = Ma();
    if (!DatumBekeres(datum, QStringLiteral("Törlesztés dátuma")))
        return;
    Rogzit(
        QStringLiteral("megadás"), QStringLiteral("aMegad"),
        [&] { return MegadasRogzit(db, kulcs, tipus, Kassza(), datum, t->marad); }, kulcs);
}

void Tfrm_Tartozas::Rogzit(const QString &nev, const QString &akcio, const std::function<int()> &parancs,
                           int kulcs) {
    // A loan changed by another window or copy meanwhile is refused with a message; nothing is posted.
    try {
        // One action of the undo history, with the loan's change.
        MuveletRogzito r(Tabla()->Adatbazis(), nev, objectName() + QLatin1Char('.') + akcio);
        r.Figyel(QStringLiteral("tartozik"), kulcs);
        // Lezar is reached only when the command returns. If it throws AdatbazisHiba, m_eredmeny
        // keeps its old value and only the message is shown.
        m_eredmeny = parancs();
        r.Lezar();
    } catch (const AdatbazisHiba &h) {
        HibaUzenet(h.Uzenet(), this);
    }
    // The refresh runs after success and after failure alike, so the grid matches the database.
    Frissit(kulcs);
}

// ---------------------------------------------------------------------------------------------

Tfrm_Tartozas_Szerkeszt::Tfrm_Tartozas_Szerkeszt(UjKolcson &kolcson, QWidget *szulo)
    : QDialog(szulo), m_kolcson(kolcson) {
    setObjectName(QStringLiteral("frm_Tartozas_Szerkeszt"));
    setWindowTitle(QStringLiteral("Tartozás"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *urlap = new QFormLayout;
    // Read-only fields take no focus and use the window's background color, which sets them apart
    // from the editable ones.
    const auto csakOlvas = [this](const QString &szoveg, const char *nev) {
        auto *e = new QLineEdit(szoveg, this);
        e->setObjectName(QLatin1String(nev));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        e->setPalette(p);
        return e;
    };
    urlap->addRow(QStringLiteral("Ügyfél"), csakOlvas(kolcson.ugyfelNev, "DBEdit1"));
    const auto datum = [this](const QDate &d, const char *nev) {
        auto *e = new DatumMezo(this);
        e->setObjectName(QLatin1String(nev));
        e->setDate(d);
        return e;
    };
    m_datum = datum(kolcson.datum, "DateTimePicker1");
    m_hatido = datum(kolcson.hatido, "DateTimePicker2");
    urlap->addRow(QStringLiteral("Dátum"), m_datum);
    urlap->addRow(QStringLiteral("Hat.idő"), m_hatido);
    // A zero amount leaves the field empty instead of showing 0.
    m_osszeg = new QLineEdit(kolcson.osszeg == 0 ? QString() : SzamSzoveg(kolcson.osszeg), this);
    m_osszeg->setObjectName(QStringLiteral("DBEdit5"));
    m_osszeg->setFont(TTorzsSzerkeszto::KiemeltBetu());
    urlap->addRow(QStringLiteral("Összeg"), m_osszeg);
    urlap->addRow(QStringLiteral("Ebből törl."), csakOlvas(QStringLiteral("0"), "DBEdit6"));
    auto *marad = csakOlvas(SzamSzoveg(kolcson.osszeg), "DBEdit7");
    // Marad mirrors the typed amount, because a new loan has nothing repaid yet. Text that cannot
    // be read as a number empties it.
    connect(m_osszeg, &QLineEdit::textChanged, marad, [marad](const QString &s) {
        QVariant v;
        marad->setText(SzamErtelmez(s, false, &v) ? SzamSzoveg(v) : QString());
    });
    urlap->addRow(QStringLiteral("Marad"), marad);
    m_szoveg = new QLineEdit(kolcson.szoveg, this);
    m_szoveg->setObjectName(QStringLiteral("DBEdit8"));
    // The note's length is capped by the schema's szoveg field when the definition exists.
    if (const TablaDef *t = TablaKeres(QStringLiteral("tartozik")))
        if (const MezoDef *m = t->Mezo(QStringLiteral("szoveg")))
            m_szoveg->setMaxLength(m->hossz);
    urlap->addRow(QStringLiteral("Szöveg"), m_szoveg);
    urlap->addRow(QStringLiteral("Megadva"), csakOlvas(QString(), "DBEdit4"));

    auto *kep = new QLabel(this);
    kep->setObjectName(QStringLiteral("Image2"));
    kep->setPixmap(
        Ikon(QStringLiteral("x-office-address-book"), QStyle::SP_FileDialogInfoView).pixmap(48, 48));
    kep->setFixedSize(48, 48);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto *megsem = new QPushButton(QStringLiteral("Mégsem"), this);
    megsem->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &Tfrm_Tartozas_Szerkeszt::OkKattint);
    connect(megsem, &QPushButton::clicked, this, &QDialog::reject);

    auto *fo = new QVBoxLayout(this);
    auto *felso = new QHBoxLayout;
    felso->addWidget(kep, 0, Qt::AlignTop);
    felso->addSpacing(8);
    felso->addLayout(urlap, 1);
    fo->addLayout(felso);
    fo->addStretch();
    auto *also = new QHBoxLayout;
    also->addStretch();
    also->addWidget(ok);
    also->addWidget(megsem);
    fo->addLayout(also);
    // The tab order covers only the editable fields and the two buttons.
    setTabOrder(m_datum, m_hatido);
    setTabOrder(m_hatido, m_osszeg);
    setTabOrder(m_osszeg, m_szoveg);
    setTabOrder(m_szoveg, ok);
    setTabOrder(ok, megsem);
    ParbeszedKonvencio(this);
    // The dialog is fixed at 501×238, or larger when its contents need more room.
    setFixedSize(QSize(501, 238).expandedTo(minimumSizeHint()));
}

void Tfrm_Tartozas_Szerkeszt::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Each time the dialog is shown, typing starts in the date field.
    m_datum->setFocus(Qt::OtherFocusReason);
}

void Tfrm_Tartozas_Szerkeszt::OkKattint() {
    QVariant v;
    QString hiba;
    // Empty text is not parsed and leaves v null; KolcsonOsszegHiba then judges the resulting
    // amount.
    if (!m_osszeg->text().trimmed().isEmpty() && !SzamErtelmez(m_osszeg->text(), false, &v, &hiba)) {
        HibaUzenet(TTorzsSzerkeszto::HibasAdat + QStringLiteral("\r\n") + hiba, this);
        m_osszeg->setFocus(Qt::OtherFocusReason);
        return;
    }
    const double osszeg = NullFloat(v);
    hiba = KolcsonOsszegHiba(osszeg);
    if (!hiba.isEmpty()) {
        HibaUzenet(hiba, this);
        m_osszeg->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Amount and text are written back only on a valid OK; the dates are written back in done.
    m_kolcson.osszeg = osszeg;
    m_kolcson.szoveg = m_szoveg->text().trimmed();
    accept();
}

void Tfrm_Tartozas_Szerkeszt::done(int eredmeny) {
    // The dates are written back however the dialog closed.
    m_kolcson.datum = m_datum->date();
    m_kolcson.hatido = m_hatido->date();
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

// ---------------------------------------------------------------------------------------------

Tfrm_Torleszt::Tfrm_Torleszt(int tartozik, QWidget *szulo)
    : TTablaLista(TorlesztLeiras(), QStringLiteral("torleszt"), QString(), szulo) {
    // A tool window with only a title and a close button.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RacsBeallit(
        Tabla(),
        {{QStringLiteral("datum"), QStringLiteral("Dátum"), Qt::AlignLeft | Qt::AlignVCenter, DatumKijelzes},
         {QStringLiteral("osszeg"), QStringLiteral("Törlesztés"), Qt::AlignRight | Qt::AlignVCenter, Osszeg}},
        {0.5, 0.5});
    AkciokElrejt(this, {QStringLiteral("aUj"), QStringLiteral("aSzerkeszt"), QStringLiteral("aTorol"),
                        QStringLiteral("aElfogad"), QStringLiteral("aNyomtat"), QStringLiteral("aNyomtatKep"),
                        QStringLiteral("aExcelbe"), QStringLiteral("aHtml")});
    Akcio(QStringLiteral("aBezar"))->setIconText(QStringLiteral("OK"));
    ElvalasztokElrejt(this);
    // Only the repayments of the given loan are listed, through a filter on its key.
    TTablaLista::Megnyit(-1, QStringLiteral("tartozik=") + SqlEgeszErtek(tartozik));
}

QString Tfrm_Tartozas::PanelCim() const {
    // The same titles as the list's panel, for printing and HTML export.
    return m_nekemTartoznak ? QStringLiteral("Nekem tartoznak") : QStringLiteral("Én tartozom");
}

void Tfrm_Tartozas::Nyomtatas(bool azonnal) {
    // Prints the grid under the panel title, with marad passed as the column given to the printer.
    RacsNyomtat(Racs(), azonnal, true, PanelCim(), 8, QStringLiteral("marad"));
}

void Tfrm_Tartozas::HtmlExport() {
    RacsHtml(Racs(), PanelCim(), QStringLiteral("marad"), this);
}

// ---------------------------------------------------------------------------------------------

int TartozasMutat(bool nekemTartoznak) {
    Tfrm_Tartozas f(nekemTartoznak, AktivSzulo());
    f.Megnyit();
    f.exec();
    // Returns the result of the last posting, or the initial value when nothing was posted.
    return f.Eredmeny();
}

void TorlesztMutat(int tartozik) {
    Tfrm_Torleszt f(tartozik, AktivSzulo());
    f.exec();
}
