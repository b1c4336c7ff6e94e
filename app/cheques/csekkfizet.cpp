/*
 * Holds three windows: the payment slip list on table `csekkfizet` with filter, generate and pay
 * actions, the dialog that edits one slip, and the read-only list of overdue slips. The list
 * reloads its two key-to-name hashes on every Megnyitva, and the grid's lookup lambdas read those
 * hashes to show names in place of keys. A payment and a reversal each run inside a
 * MuveletRogzito, so each is one undo step, and afterwards Frissit reopens the table and returns
 * to the same key. CsekkFizetMutat and LejartCsekkMutat show the two lists modally.
 */
#include "csekkfizet.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>

#include "app/cheques/ablakseged.h"
#include "app/export/hatarolt.h"
#include "app/foundation/akcio.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/valasztok.h"
#include "app/reports/rptRiportok.h"
#include "core/csekklogika.h"
#include "core/jogosultsag.h"
#include "core/visszavonas.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

TorzsListaLeiras FizetLeiras() {
    TorzsListaLeiras l;
    l.nev = "frm_CsekkFizet";
    l.cim = QStringLiteral("Csekk befizetések");
    l.panelCim = QStringLiteral("Csekk befizetések");
    l.panelIgazitas = Qt::AlignCenter;
    l.keresoSzelesseg = 0;
    l.ujFelirat = QStringLiteral("Új");
    l.torolFelirat = QStringLiteral("Töröl");
    l.torolTipp = QStringLiteral("Sor törlése");
    l.kimenet = TorzsListaLeiras::Kimenet::Menu;
    l.meret = QSize(885, 501);
    return l;
}

TorzsListaLeiras LejartLeiras() {
    TorzsListaLeiras l;
    l.nev = "frm_FizetniKell";
    l.cim = QStringLiteral("Lejárt csekkek");
    l.panelCim = QStringLiteral("Lejárt csekkek");
    l.panelIgazitas = Qt::AlignCenter;
    l.keresoSzelesseg = 0;
    l.meret = QSize(455, 453);
    return l;
}

// Key and name of every row, in Hungarian order of the names.
QList<std::pair<int, QString>> NevSorrendben(const QSqlDatabase &db, const QString &tabla) {
    // The table name is spliced into the SQL as the key column, the table, and the prefix of the
    // name column `<tabla>_nev`. Equal names are ordered by key, so their order is stable.
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT %1, %1_nev FROM %1 ORDER BY %1_nev COLLATE HU, %1").arg(tabla));
    QList<std::pair<int, QString>> l;
    while (q.next())
        l.append({q.value(0).toInt(), NullStr(q.value(1))});
    return l;
}

QComboBox *NevLista(QWidget *szulo, const char *nev, const QSqlDatabase &db, const QString &tabla,
                    const QVariant &kulcs) {
    auto *c = new QComboBox(szulo);
    c->setObjectName(QLatin1String(nev));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(24);
    for (const auto &[k, n] : NevSorrendben(db, tabla))
        c->addItem(n, k);
    // A null key leaves the combo with no selection, and so does a key that is not in the list,
    // because findData returns -1.
    c->setCurrentIndex(kulcs.isNull() ? -1 : c->findData(NullInt(kulcs)));
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------

const QString Tfrm_CsekkFizet::KonyvelesParancs = QStringLiteral("frm_CsekkFizet.Konyveles");
const QString Tfrm_CsekkFizet::KonyvelesJogNelkul =
    QStringLiteral("A csekket kifizetettnek jelölöm, de a kasszát nem csökkentem vele: a kasszába "
                   "könyveléshez „Szerkesztés (adatrögzítés)” jog kell.");

Tfrm_CsekkFizet::Tfrm_CsekkFizet(QWidget *szulo)
    : TTablaLista(FizetLeiras(), QStringLiteral("csekkfizet"), QString(), szulo) {
    // Qt runs slots in connection order, so the names are reloaded before the status slot
    // connected further down runs.
    connect(Tabla(), &TkLekerdezes::Megnyitva, this, [this] {
        m_csekkNevek.clear();
        m_ugyfelNevek.clear();
        for (const auto &[k, n] : KulcsNevek(QStringLiteral("csekk")))
            m_csekkNevek.insert(k, n);
        for (const auto &[k, n] : KulcsNevek(QStringLiteral("ugyfel")))
            m_ugyfelNevek.insert(k, n);
    });
    const auto nev = [](const QHash<int, QString> &nevek) {
        // The inner lambda holds the member hash by reference, so every reload shows up in the
        // grid; a null key shows as empty.
        return [&nevek](const QVariant &v) { return v.isNull() ? QString() : nevek.value(NullInt(v)); };
    };
    const Qt::Alignment bal = Qt::AlignLeft | Qt::AlignVCenter;
    // Column 0 shows no text; its paid mark comes from CellaAdat as an icon. The seven width
    // fractions add up to 1.00.
    RacsBeallit(Tabla(),
                {{QStringLiteral("fizetve"), QStringLiteral("!"), Qt::AlignCenter,
                  [](const QVariant &) { return QString(); }},
                 {QStringLiteral("csekk"), QStringLiteral("Csekk"), bal, nev(m_csekkNevek)},
                 {QStringLiteral("idoszak"), QStringLiteral("Időszak"), Qt::AlignCenter,
                  [](const QVariant &v) { return IdoszakKijelzes(NullStr(v)); }},
                 {QStringLiteral("ugyfel"), QStringLiteral("Ügyfél"), bal, nev(m_ugyfelNevek)},
                 {QStringLiteral("dat_hatid"), QStringLiteral("Határidő"), bal, DatumKijelzes},
                 {QStringLiteral("dat_fizetve"), QStringLiteral("Befizetés"), bal, DatumKijelzes},
                 {QStringLiteral("osszeg"), QStringLiteral("Összeg"), Qt::AlignRight | Qt::AlignVCenter,
                  [](const QVariant &v) { return v.isNull() ? QString() : EgeszOsszeg(v.toDouble()); }}},
                {0.04, 0.24, 0.10, 0.24, 0.13, 0.13, 0.12});
    // Column 2, the period, is the marked column that CellaAdat compares against `kiemeltOszlop`.
    OszlopKiemel(Racs(), 2);
    connect(Tabla(), &TkLekerdezes::Megnyitva, this, [this] { StatuszIr(); });

    QAction *szur =
        AkcioLetrehoz(this, QStringLiteral("aSzur"), QStringLiteral("Kifizetetlen csekkek szűrése"),
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    szur->setIconText(QStringLiteral("Kifizetetlen"));
    szur->setCheckable(true);
    szur->setIcon(Ikon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    // The check mark changes before the action runs: the filter follows it.
    connect(szur, &QAction::triggered, this, [this](bool be) { SzuresValt(be); });
    QAction *general = AkcioLetrehoz(this, QStringLiteral("aGeneral"), QStringLiteral("Generál"), Qt::Key_F9,
                                     [this] { Generalas(); });
    general->setIcon(Ikon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    general->setToolTip(QStringLiteral("Az időszak csekkjeinek elkészítése az aktív csekk típusokból"));
    QAction *kifizet = AkcioLetrehoz(this, QStringLiteral("aKifizet"), QStringLiteral("Kifizet"), Qt::Key_F3,
                                     [this] { Kifizetes(); });
    kifizet->setIcon(Ikon(QStringLiteral("mail-send"), QStyle::SP_DialogApplyButton));
    kifizet->setToolTip(QStringLiteral("Kifizetés, vagy a kifizetés visszavonása"));

    // The list's own accept action is hidden because this window does not offer it.
    AkciokElrejt(this, {QStringLiteral("aElfogad")});
    if (auto *eszkoz = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        QAction *uj = Akcio(QStringLiteral("aUj"));
        // The filter and a separator go in before "new". The second group goes in before the
        // action that follows "delete", so it lands right after "delete", or at the end when
        // "delete" is last.
        AkciokBeszur(eszkoz, uj, {szur, nullptr});
        AkciokBeszur(eszkoz, AkcioUtan(eszkoz, Akcio(QStringLiteral("aTorol"))),
                     {nullptr, general, nullptr, kifizet});
    }
    QMenu *menu = RacsMenu();
    // The grid menu gets the same two groups in the same places as the tool bar.
    AkciokBeszur(menu, Akcio(QStringLiteral("aUj")), {szur, nullptr});
    AkciokBeszur(menu, AkcioUtan(menu, Akcio(QStringLiteral("aTorol"))),
                 {nullptr, general, nullptr, kifizet});
}

void Tfrm_CsekkFizet::StatuszIr() {
    // The total is read from the database, so it does not depend on the filter.
    StatuszPanel(1)->setText(QStringLiteral("Kifizetésre vár: ") +
                             EgeszOsszeg(KifizetesreVar(Tabla()->Adatbazis())));
}

QVariant Tfrm_CsekkFizet::CellaAdat(int sor, int oszlop, int role) const {
    // Column 0 draws a paid or unpaid icon from the row's `fizetve` value.
    if (oszlop == 0 && role == Qt::DecorationRole)
        return IgenNemJel(NullStr(Adat()->Ertek(sor, QStringLiteral("fizetve"))) == QLatin1String("I"));
    // Roles other than these return null, which leaves them to the model's defaults.
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
        return QVariant();
    const CsekkCellaSzin c = CsekkCellaSzinek(
        Adat()->Ertek(sor, QStringLiteral("fizetve")), Adat()->Ertek(sor, QStringLiteral("dat_hatid")),
        oszlop == Modell()->kiemeltOszlop, sor == Adat()->RecNo(), Ma());
    const QColor &szin = role == Qt::ForegroundRole ? c.betu : c.hatter;
    // An invalid colour becomes a null variant, so the grid uses its own colour.
    return szin.isValid() ? QVariant(szin) : QVariant();
}

void Tfrm_CsekkFizet::Frissit(int kulcs) {
    // Reopening fires Megnyitva, which reloads the names and the status text; KulcsraAll then goes
    // back to the given key.
    Tabla()->Open();
    KulcsraAll(kulcs);
}

void Tfrm_CsekkFizet::Nyomtatas(bool azonnal) {
    const bool szurt = Akcio(QStringLiteral("aSzur"))->isChecked();
    RacsNyomtat(Racs(), azonnal, false, QStringLiteral("Csekk befizetések"), 8, QStringLiteral("osszeg"),
                szurt ? QStringLiteral("Ki nem fizetett") : QStringLiteral("Összes"));
}

void Tfrm_CsekkFizet::ExcelExport() {
    QHash<QString, QString> cimkek;
    for (const TkOszlop &o : Modell()->Oszlopok())
        cimkek.insert(o.mezo, o.cim);
    HataroltExport(Tabla(), QStringLiteral("Csekk befizetések.csv"), cimkek, this);
}

void Tfrm_CsekkFizet::SzuresValt(bool csakKifizetetlen) {
    // When the action itself triggered this, the check mark is already set; the call keeps it in
    // step when the filter is changed some other way.
    Akcio(QStringLiteral("aSzur"))->setChecked(csakKifizetetlen);
    // The key is read before the filter changes, because reopening the table loses the position.
    const int kulcs = AktualisKulcs();
    Tabla()->SzuroBeallit(csakKifizetetlen ? QStringLiteral("fizetve='N'") : QString());
    Frissit(kulcs);
}

void Tfrm_CsekkFizet::UjSor() {
    TCsekk sablon;
    // -1 means the picker was cancelled, and no row is started.
    if (CsekkKivalasztAdatokkal(-1, true, sablon) == -1)
        return;
    // The chosen template is kept for UjAlapertekek, which copies its key, amount and partner into
    // the new row.
    m_ujSablon = sablon;
    // The names of a template or partner added in the picker.
    Tabla()->Refresh();
    TTablaLista::UjSor();
    StatuszIr();
}

void Tfrm_CsekkFizet::UjAlapertekek() {
    const QDate ma = Ma();
    TkTabla *t = Tabla();
    t->SetField(QStringLiteral("csekk"), m_ujSablon.kulcs);
    // A new slip is due today, belongs to today's period and starts unpaid.
    t->SetField(QStringLiteral("idoszak"), Idoszak(ma));
    t->SetField(QStringLiteral("dat_hatid"), ma);
    t->SetField(QStringLiteral("osszeg"), m_ujSablon.osszeg);
    t->SetField(QStringLiteral("ugyfel"), m_ujSablon.ugyfel);
    t->SetField(QStringLiteral("fizetve"), QStringLiteral("N"));
}

void Tfrm_CsekkFizet::SzerkesztSor() {
    // A paid slip cannot be edited. The record number check lets an empty table fall through to
    // the base behaviour.
    if (Tabla()->RecNo() >= 0 && NullStr(Mezo(QStringLiteral("fizetve"))) == QLatin1String("I")) {
        HibaUzenet(CsekkFizetveUzenet, this);
        return;
    }
    TTablaLista::SzerkesztSor();
    StatuszIr();
}

QDialog *Tfrm_CsekkFizet::SzerkesztoLetrehoz() {
    return new Tfrm_CsekkFizet_Szerkeszt(Tabla(), this);
}

void Tfrm_CsekkFizet::Generalas() {
    // The period asked for starts as the current one, taken from today.
    QString idoszak = Idoszak(Ma());
    if (!SzovegBekeres(QStringLiteral("Időszak"), QStringLiteral("Add meg az időszakot!"), idoszak,
                       QStringLiteral("0000.00;0;_")))
        return;
    const GeneralasEredmeny e = CsekkGeneral(Tabla()->Adatbazis(), idoszak);
    // The list is reloaded even when some slips failed, so the ones that were made show up. The
    // message is only informative without errors and a warning with them.
    Frissit(AktualisKulcs());
    if (e.hibak.isEmpty())
        Tajekoztat(GeneralasUzenet(idoszak, e), this);
    else
        Figyelmeztet(GeneralasUzenet(idoszak, e), this);
}

void Tfrm_CsekkFizet::Kifizetes() {
    const int kulcs = AktualisKulcs();
    // -1 means there is no current row.
    if (kulcs == -1)
        return;
    const QSqlDatabase db = Tabla()->Adatbazis();
    // Any value other than "N" counts as paid, so this branch reverses the payment; the reversal
    // leaves the cash box as it is, hence the warning after it.
    if (NullStr(Mezo(QStringLiteral("fizetve"))) != QLatin1String("N")) {
        if (!Kerdez(QStringLiteral("Valóban törlöd a kifizetést?"), QStringLiteral("Megerősítés"), this))
            return;
        try {
            // One action of the undo history: undone, the slip is paid again as it was.
            MuveletRogzito r(db, QStringLiteral("csekk kifizetés törlése"), QString());
            r.Figyel(QStringLiteral("csekkfizet"), kulcs);
            CsekkVisszavon(db, kulcs);
            r.Lezar();
        } catch (const AdatbazisHiba &h) {
            HibaUzenet(h.Uzenet(), this);
            // The list is reloaded on failure too, so it shows what is really stored.
            Frissit(kulcs);
            return;
        }
        Frissit(kulcs);
        Figyelmeztet(QStringLiteral("A kasszából a csekk kifizetés összege nem került eltávolításra."), this);
        return;
    }
    QDate datum = Ma();
    if (!DatumBekeres(datum))
        return;
    // The amount asked for starts as the slip's own amount.
    double osszeg = NullFloat(Mezo(QStringLiteral("osszeg")));
    if (!SzamBekeres(QStringLiteral("Összeg megadás"), QStringLiteral("Add meg az összeget"), osszeg))
        return;
    if (const QString h = CsekkOsszegHiba(osszeg); !h.isEmpty()) {
        HibaUzenet(h, this);
        return;
    }
    // Everything is asked first, so the payment and its ledger row are written in one go. Marking the
    // slip paid needs no right; only posting it into a cash box does.
    std::optional<CsekkKonyveles> konyveles;
    // Without the booking right the payment is still recorded, but with no ledger row.
    if (!VanJog(ParancsJogai(KonyvelesParancs))) {
        Tajekoztat(KonyvelesJogNelkul, this);
    } else if (Kerdez(QStringLiteral("Csökkentsem az összeggel a kasszát?"), QStringLiteral("Kérdés"),
                      this)) {
        // With only one cash box there is nothing to choose.
        const auto egyetlen = EgyetlenKassza(db);
        QString kasszaNev;
        // With more cash boxes the picker starts at the configured default; cancelling it gives
        // -1, and then the payment is recorded without booking.
        const int kassza = egyetlen ? egyetlen->first : KasszaKivalaszt(Beall().kassza, true, kasszaNev);
        if (kassza != -1) {
            QString tipusNev;
            int szorzo = 0;
            const int tipus = KasszaTipKivalasztNevvel(KezdoTipus(db, TipusParancs::CsekkBefizetes, -1), true,
                                                       tipusNev, szorzo, -1);
            // Cancelling the type picker likewise leaves `konyveles` empty.
            if (tipus != -1)
                konyveles = CsekkKonyveles{kassza, tipus, tipusNev};
        }
    }
    try {
        // One action of the undo history: undone, the slip is unpaid again and its ledger row gone.
        MuveletRogzito r(db, QStringLiteral("csekk befizetés"), konyveles ? KonyvelesParancs : QString());
        r.Figyel(QStringLiteral("csekkfizet"), kulcs);
        const int tetel = CsekkKifizet(db, kulcs, datum, osszeg, konyveles);
        r.Lezar();
        // Only a positive item number returned by CsekkKifizet is kept as the window's result.
        if (tetel > 0)
            m_eredmeny = tetel;
    } catch (const AdatbazisHiba &h) {
        // Paid meanwhile by another window or copy: nothing was written.
        HibaUzenet(h.Uzenet(), this);
    }
    Frissit(kulcs);
}

// ---------------------------------------------------------------------------------------------

Tfrm_CsekkFizet_Szerkeszt::Tfrm_CsekkFizet_Szerkeszt(TkTabla *tabla, QWidget *szulo)
    : TTorzsSzerkeszto(tabla, "frm_CsekkFizet_Szerkeszt", QStringLiteral("Csekk fizetés szerkesztés"),
                       szulo) {
    const QSqlDatabase db = tabla->Adatbazis();
    // Both combos list names sorted and select the key stored in the row.
    m_csekk = NevLista(Tartalom(), "DBLookupComboBox2", db, QStringLiteral("csekk"),
                       tabla->FieldByName(QStringLiteral("csekk")));
    Sor(QStringLiteral("Csekk"), m_csekk);

    // The period is always the due date's month: it is shown, and follows the date.
    m_idoszak = new QLineEdit(Tartalom());
    m_idoszak->setObjectName(QStringLiteral("DBEdit2"));
    m_idoszak->setReadOnly(true);
    m_idoszak->setFocusPolicy(Qt::NoFocus);
    Sor(QStringLiteral("Időszak"), m_idoszak);

    m_hatido = new DatumMezo(Tartalom());
    m_hatido->setObjectName(QStringLiteral("DateTimePicker1"));
    m_hatido->setCalendarPopup(false);
    // The slot is connected before setDate, so the initial date also fills the period. The
    // explicit setText below covers a date that equals the editor's current date, which emits no
    // change signal.
    connect(m_hatido, &QDateEdit::dateChanged, this,
            [this](const QDate &d) { m_idoszak->setText(IdoszakKijelzes(Idoszak(d))); });
    const QDate hatido = TaroltDatum(tabla->FieldByName(QStringLiteral("dat_hatid")));
    // A missing or invalid stored due date becomes today.
    m_hatido->setDate(hatido.isValid() ? hatido : Ma());
    m_idoszak->setText(IdoszakKijelzes(Idoszak(m_hatido->date())));
    Sor(QStringLiteral("Határidő"), m_hatido);

    m_ugyfel = NevLista(Tartalom(), "DBLookupComboBox1", db, QStringLiteral("ugyfel"),
                        tabla->FieldByName(QStringLiteral("ugyfel")));
    Sor(QStringLiteral("Ügyfél"), m_ugyfel);

    m_osszeg = SzamMezo(QStringLiteral("Összeg"), QStringLiteral("osszeg"), "DBEdit5", false, 0.0);
    m_osszeg->setFont(KiemeltBetu());

    Befejez(QSize(415, 230), m_csekk);
}

bool Tfrm_CsekkFizet_Szerkeszt::Ellenoriz() {
    // A text that is no number is the field's own check's to report.
    QVariant v;
    // Text that is not a number passes here and is left to the field's own check. Empty text
    // leaves `v` null, and the amount rule is applied to that null value.
    if (!m_osszeg->text().trimmed().isEmpty() && !SzamErtelmez(m_osszeg->text(), false, &v))
        return true;
    const QString h = CsekkOsszegHiba(NullFloat(v));
    if (h.isEmpty())
        return true;
    HibaUzenet(h, this);
    m_osszeg->setFocus(Qt::OtherFocusReason);
    m_osszeg->selectAll();
    return false;
}

void Tfrm_CsekkFizet_Szerkeszt::Kiir() {
    TkTabla *t = Tabla();
    // With no cheque selected, the stored cheque is kept. The partner, by contrast, is cleared to
    // null when none is selected.
    if (m_csekk->currentIndex() >= 0)
        t->SetField(QStringLiteral("csekk"), m_csekk->currentData());
    t->SetField(QStringLiteral("ugyfel"),
                m_ugyfel->currentIndex() < 0 ? QVariant() : m_ugyfel->currentData());
    t->SetField(QStringLiteral("dat_hatid"), m_hatido->date());
    // The period is always recomputed from the due date, so the two cannot differ.
    t->SetField(QStringLiteral("idoszak"), Idoszak(m_hatido->date()));
}

// ---------------------------------------------------------------------------------------------

Tfrm_FizetniKell::Tfrm_FizetniKell(QWidget *szulo)
    : TTorzsLista(LejartLeiras(), szulo), m_qry(ScratchAdatbazis()) {
    // The query runs on the scratch database; its `d1` parameter is set in Megnyit before each
    // Open.
    m_qry.SQL = LejartCsekkSql();
    RacsBeallit(&m_qry,
                {{QStringLiteral("dat_hatid"), QStringLiteral("Határidő"), Qt::AlignLeft | Qt::AlignVCenter,
                  DatumKijelzes},
                 {QStringLiteral("csekk_nev"), QStringLiteral("Csekk")},
                 {QStringLiteral("ugyfel_nev"), QStringLiteral("Ügyfél")},
                 {QStringLiteral("osszeg"), QStringLiteral("Összeg"), Qt::AlignRight | Qt::AlignVCenter,
                  [](const QVariant &v) { return v.isNull() ? QString() : EgeszOsszeg(v.toDouble()); }}},
                {0.2, 0.3, 0.3, 0.2});
    // Every editing, printing and export action is hidden and only closing is left, so the
    // separators are hidden too.
    AkciokElrejt(this, {QStringLiteral("aUj"), QStringLiteral("aSzerkeszt"), QStringLiteral("aTorol"),
                        QStringLiteral("aElfogad"), QStringLiteral("aNyomtat"), QStringLiteral("aNyomtatKep"),
                        QStringLiteral("aExcelbe"), QStringLiteral("aHtml")});
    Akcio(QStringLiteral("aBezar"))->setIconText(QStringLiteral("OK, Bezár"));
    ElvalasztokElrejt(this);
}

QString Tfrm_FizetniKell::KulcsMezo() const {
    return QStringLiteral("csekkfizet");
}

void Tfrm_FizetniKell::Megnyit(const QDate &ma) {
    m_qry.ParamBeallit(QStringLiteral("d1"), LejartDatumParam(ma));
    m_qry.Open();
    const LejartOsszesites l = LejartCsekkek(m_qry.Adatbazis(), ma);
    // The status shows two totals: everything waiting to be paid, and the overdue part of it.
    StatuszPanel(1)->setText(QStringLiteral("Kifizetésre vár: %1 (ebből lejárt: %2)")
                                 .arg(EgeszOsszeg(KifizetesreVar(m_qry.Adatbazis())), EgeszOsszeg(l.osszeg)));
}

// ---------------------------------------------------------------------------------------------

int CsekkFizetMutat() {
    Tfrm_CsekkFizet f(AktivSzulo());
    f.Megnyit(-1);
    f.exec();
    return f.Eredmeny();
}

void LejartCsekkMutat() {
    Tfrm_FizetniKell f(AktivSzulo());
    f.Megnyit(Ma());
    f.exec();
}
