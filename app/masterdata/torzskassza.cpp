/*
 * The list window over the "kassza" table in the order of its name index, and the dialog that
 * edits one of its rows. The grid shows the name, the opening amount, the currency and the balance
 * for today, and CellaAdat formats the amount columns with each row's own decimals. A new row
 * starts with a zero opening amount, zero decimals and HUF before the editor opens. On save, Ment
 * posts the row and, when the opening amount of an existing box changed, calls
 * KasszaNyitoValtozott inside the same transaction. KasszaKivalaszt runs the list as a modal
 * picker.
 */
#include "torzskassza.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "core/beall.h"
#include "core/egyenleg.h"
#include "core/egyenlegek.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/valasztok.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/uzenet.h"

namespace {
// Only the name, titles, delete caption and tooltip, and first-show size are set; every other
// descriptor field keeps its default.
TorzsListaLeiras Leiras() {
    TorzsListaLeiras l;
    l.nev = "frm_TorzsKassza";
    l.cim = QStringLiteral("Kasszák");
    l.panelCim = QStringLiteral("Kasszák");
    l.torolFelirat = QStringLiteral("Töröl");
    l.torolTipp = QStringLiteral("Sor törlése");
    l.meret = QSize(560, 360);
    return l;
}
} // namespace

// The four proportions share the grid's inner width; OszlopSzelesseg divides by their sum, so they
// need not add up to 1.
Tfrm_TorzsKassza::Tfrm_TorzsKassza(QWidget *szulo)
    : TTablaLista(Leiras(), QStringLiteral("kassza"), QStringLiteral("idx_kassza_nev"), szulo) {
    RacsBeallit(Tabla(),
                {{QStringLiteral("kassza_nev"), QStringLiteral("Kassza")},
                 {QStringLiteral("nyito"), QStringLiteral("Nyitó összeg"), Qt::AlignRight | Qt::AlignVCenter,
                  [](const QVariant &v) { return ListaOsszeg(v); }},
                 {QStringLiteral("penznem"), QStringLiteral("Pénznem")},
                 {QStringLiteral("kassza"), QStringLiteral("Egyenleg"), Qt::AlignRight | Qt::AlignVCenter}},
                {0.36, 0.23, 0.13, 0.28});
}

// Only the display text of column indexes 1 and 3 is replaced; every other column and role goes to
// the base.
QVariant Tfrm_TorzsKassza::CellaAdat(int sor, int oszlop, int role) const {
    // The opening amount with the box's own decimals, as its ledger shows amounts.
    if (role == Qt::DisplayRole && oszlop == 1)
        return ListaOsszeg(Tabla()->Ertek(sor, QStringLiteral("nyito")),
                           NullInt(Tabla()->Ertek(sor, QStringLiteral("tizedesjegy")), 0));
    // The box's balance today, with its decimals and currency.
    if (role == Qt::DisplayRole && oszlop == 3) {
        // A null key gives -1, which is passed on to the balance lookup as it is.
        const int kassza = NullInt(Tabla()->Ertek(sor, QStringLiteral("kassza")), -1);
        return EgyenlegSzoveg(KasszaEgyenlegNapra(Tabla()->Adatbazis(), kassza, Ma()),
                              NullInt(Tabla()->Ertek(sor, QStringLiteral("tizedesjegy")), 0),
                              NullStr(Tabla()->Ertek(sor, QStringLiteral("penznem"))));
    }
    return TTablaLista::CellaAdat(sor, oszlop, role);
}

// UjSor calls this right after Insert and before the editor is built, so the editor fields show
// these values.
void Tfrm_TorzsKassza::UjAlapertekek() {
    Tabla()->SetField(QStringLiteral("nyito"), 0.0);
    Tabla()->SetField(QStringLiteral("tizedesjegy"), 0);
    Tabla()->SetField(QStringLiteral("penznem"), QStringLiteral("HUF"));
}

QDialog *Tfrm_TorzsKassza::SzerkesztoLetrehoz() {
    return new Tfrm_TorzsKassza_Szerkeszt(Tabla(), this);
}

int Tfrm_TorzsKassza::HivatkozasSzam(int kulcs) const {
    return KasszaHivatkozas(kulcs);
}

// ---------------------------------------------------------------------------------------------

const QString Tfrm_TorzsKassza_Szerkeszt::NevKotelezo = QStringLiteral("Név megadása kötelező.");

Tfrm_TorzsKassza_Szerkeszt::Tfrm_TorzsKassza_Szerkeszt(TkTabla *tabla, QWidget *szulo)
    : TTorzsSzerkeszto(tabla, "frm_TorzsKassza_Szerkeszt", QStringLiteral("Kassza szerkesztés"), szulo) {
    m_nev = SzovegMezo(QStringLiteral("Kassza"), QStringLiteral("kassza_nev"), "DBEdit1");
    // A cleared amount or number of decimals is stored as 0, never as null.
    m_nyito = SzamMezo(QStringLiteral("Nyitó összeg"), QStringLiteral("nyito"), "DBEdit2", false, 0.0);
    m_nyito->setFont(KiemeltBetu());
    // Integer field: it is shown without decimals and parsed as an integer on OK; an empty field
    // stores 0.
    m_tizedes =
        SzamMezo(QStringLiteral("Tizedesjegyek száma"), QStringLiteral("tizedesjegy"), "DBEdit3", true, 0);
    m_penznem = SzovegMezo(QStringLiteral("Pénznem"), QStringLiteral("penznem"), "DBEdit4");
    // Three characters, matching the code check in Ellenoriz.
    m_penznem->setMaxLength(3);
    // The forecast warns when the box is expected below it; empty: below zero.
    m_minimum = SzamMezo(QStringLiteral("Minimum egyenleg"), QStringLiteral("min_egyenleg"), "DBEdit5");
    // The bank account whose statements are imported into the box: IBAN or the OFX account id.
    m_szamlaszam = SzovegMezo(QStringLiteral("Számlaszám"), QStringLiteral("szamlaszam"), "DBEdit6");
    m_szamlaszam->setMaxLength(40);
    // Fixed size at least 300×334; the name field gets the focus when the dialog is shown.
    Befejez(QSize(300, 334), m_nev);
}

// OkKattint calls this before any field is parsed or written, so a false result leaves the row
// untouched and the dialog open.
bool Tfrm_TorzsKassza_Szerkeszt::Ellenoriz() {
    if (m_nev->text().trimmed().isEmpty()) {
        HibaUzenet(NevKotelezo, this);
        m_nev->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A currency code of three letters (HUF, EUR, ...); empty counts as HUF.
    const QString p = m_penznem->text().trimmed();
    // An empty field passes here; only a non-empty code has to pass PenznemKodJo.
    if (!p.isEmpty() && !PenznemKodJo(p)) {
        HibaUzenet(QStringLiteral("A pénznem három betűs kód legyen, például HUF vagy EUR."), this);
        m_penznem->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// The key and the old opening amount are read from the database before Post. For a new row the key
// is -1 and regi is empty, so no change is reported. Example: an opening of 1000 changed to 1200
// gives regi 1000, 1200 after Post, so KasszaNyitoValtozott gets 1000.
void Tfrm_TorzsKassza_Szerkeszt::Ment() {
    TkTabla *t = Tabla();
    const QSqlDatabase db = t->Adatbazis();
    const bool uj = t->State() == TkTabla::Allapot::Beszur;
    const int kulcs = uj ? -1 : NullInt(t->FieldByName(QStringLiteral("kassza")), -1);
    Tranzakcio tr(db);
    // Read before Post, because after Post the database only holds the new amount.
    const std::optional<double> regi = uj ? std::nullopt : KasszaNyitoOsszeg(db, kulcs);
    t->Post();
    if (regi.has_value()) {
        const double elozo = regi.value();
        // A row no longer found after Post falls back to the old amount, so it counts as
        // unchanged. The compare is exact, so any difference in the stored double counts as a
        // change.
        if (KasszaNyitoOsszeg(db, kulcs).value_or(elozo) != elozo)
            KasszaNyitoValtozott(db, kulcs, elozo);
    }
    // Commit is reached only when Post and the chain update return normally.
    tr.Commit();
}

// ---------------------------------------------------------------------------------------------

int KasszaKivalaszt(int kulcs, bool valaszt, QString &nev) {
    // The name is filled in only when a row was accepted; when the picker is cancelled the
    // function returns -1 and leaves nev as it was.
    Tfrm_TorzsKassza f(AktivSzulo());
    f.ValasztoModBeallit(valaszt);
    f.Megnyit(kulcs);
    const int eredmeny = f.Futtat();
    if (eredmeny != -1)
        nev = NullStr(f.Mezo(QStringLiteral("kassza_nev")));
    return eredmeny;
}
