/*
 * Edits one ledger row in a modal dialog and saves it. TetelSzerkeszt prepares the row. For a new
 * one it first runs the cash type and partner pickers and starts on the last new row's date; for
 * an existing one it loads the row and derives the sign multiplier from its type and amount. The
 * dialog shows the amount unsigned and lets the pickers change type and partner. On OK,
 * TetelOsszeallit checks the input and builds the signed row, which Rogzitve saves as one undoable
 * action; a conflicting change made elsewhere reloads the row into the dialog instead of being
 * overwritten.
 */
#include "szerkeszt.h"

#include "core/visszavonas.h"

#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "app/foundation/konfig.h"
#include "app/foundation/parbeszed.h"
#include "app/foundation/logo.h"
#include "core/jogosultsag.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/torzslista.h"
#include "app/masterdata/valasztok.h"
#include "shared/ablak/ablakhely.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

// Heads every refusal message of the dialog; accept adds the specific reason on the next line.
const QString HibasAdatmegadas = QStringLiteral("Hiányos, vagy hibás adatmegadás");

namespace {
// Object name of the dialog and the key under which done stores its position.
const QString AblakNev = QStringLiteral("frm_Szerkeszt");

QIcon GombKep(const QWidget *, const QString &tema, QStyle::StandardPixmap tartalek) {
    return Ikon(tema, tartalek);
}
} // namespace

// The amount field never shows a sign, because the sign comes from the multiplier when saving:
// -5000 and 5000 both appear as the formatted 5000.
QString OsszegSzovegbe(double osszeg) {
    return SzamSzerkesztve(std::fabs(osszeg));
}

// The hint is added only when a decimal count was given and the same text parses without one, so
// the refusal can only have come from its decimals.
std::optional<double> OsszegErtelmez(const QString &szoveg, int tizedes, QString *hiba) {
    double d = 0.0;
    if (!SzamOlvas(szoveg, &d, hiba, tizedes)) {
        // Refused only for its decimals: say where the box's decimals are set.
        if (hiba && tizedes >= 0 && SzamOlvas(szoveg, &d))
            *hiba += QLatin1Char(' ') + TizedesHelye;
        return std::nullopt;
    }
    return d;
}

// Checks in order the date, a non-empty amount, a readable amount, the amount limit and then the
// box's decimals; the first failure's reason goes into hiba. Only the date, the signed amount and
// the text come from the input, while type, partner, box and key stay as in sor.
std::optional<FokonyviTetel> TetelOsszeallit(const FokonyviTetel &sor, int szorzo,
                                             const TetelBevitel &bevitel, QString *hiba) {
    auto hibas = [hiba](const QString &ok) -> std::optional<FokonyviTetel> {
        if (hiba)
            *hiba = ok;
        return std::nullopt;
    };
    if (!bevitel.datum.isValid())
        return hibas(QStringLiteral("A dátum hiányzik."));
    if (bevitel.osszeg.trimmed().isEmpty())
        return hibas(QStringLiteral("Az összeg hiányzik."));
    QString ok;
    std::optional<double> osszeg = OsszegErtelmez(bevitel.osszeg, -1, &ok);
    if (!osszeg)
        return hibas(ok);
    if (const QString h = OsszegHatarHiba(*osszeg); !h.isEmpty())
        return hibas(h);
    // The stored amount saved unchanged is kept whatever its decimals; a typed one must fit the box.
    if (std::fabs(*osszeg) != std::fabs(sor.osszeg) && !OsszegErtelmez(bevitel.osszeg, bevitel.tizedes, &ok))
        return hibas(ok);
    FokonyviTetel t = sor;
    t.datum = bevitel.datum;
    // The sign comes from szorzo, not from the typed text, which the field shows unsigned.
    t.osszeg = ElojelesOsszeg(*osszeg, szorzo);
    t.szoveg = bevitel.szoveg;
    return t;
}

// ---------------------------------------------------------------------------------------------

Tfrm_Szerkeszt::Tfrm_Szerkeszt(const QSqlDatabase &db, const FokonyviTetel &tetel, int szorzo, bool uj,
                               QWidget *szulo)
    : QDialog(szulo), m_db(db), m_tetel(tetel), m_betoltott(tetel), m_szorzo(szorzo), m_uj(uj) {
    setObjectName(AblakNev);
    setWindowTitle(QStringLiteral("Kassza tétel szerkesztés"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // A row without a valid date opens on today.
    m_datum = new DatumMezo(this);
    m_datum->setObjectName(QStringLiteral("dtpDatum"));
    m_datum->setDate(tetel.datum.isValid() ? tetel.datum : Ma());

    m_kasszaTip = new QLineEdit(tetel.kasszatipNev, this);
    m_kasszaTip->setObjectName(QStringLiteral("edKasszaTip"));
    m_ugyfel = new QLineEdit(tetel.ugyfelNev, this);
    m_ugyfel->setObjectName(QStringLiteral("edUgyfel"));
    // Type and partner change only through their buttons, so the shown names stay matched to the
    // keys in m_tetel.
    for (QLineEdit *e : {m_kasszaTip, m_ugyfel}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    m_btnKasszaTip = new QPushButton(this);
    m_btnKasszaTip->setObjectName(QStringLiteral("btnKasszaTip"));
    m_btnKasszaTip->setIcon(
        GombKep(this, QStringLiteral("view-list-details"), QStyle::SP_FileDialogDetailedView));
    m_btnKasszaTip->setToolTip(QStringLiteral("Kasszatípus választás"));
    m_btnUgyfel = new QPushButton(this);
    m_btnUgyfel->setObjectName(QStringLiteral("btnUgyfel"));
    m_btnUgyfel->setIcon(GombKep(this, QStringLiteral("system-users"), QStyle::SP_DirHomeIcon));
    m_btnUgyfel->setToolTip(QStringLiteral("Ügyfél választás"));
    for (QPushButton *b : {m_btnKasszaTip, m_btnUgyfel}) {
        b->setFixedSize(33, 33);
        b->setIconSize(QSize(20, 20));
        b->setAutoDefault(false);
    }

    m_osszeg = new QLineEdit(OsszegSzovegbe(tetel.osszeg), this);
    m_osszeg->setObjectName(QStringLiteral("edOsszeg"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    f.setBold(true);
    m_osszeg->setFont(f);
    m_osszeg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Accepts only an optional leading sign, digits, dots, commas and ordinary or no-break spaces,
    // so grouped numbers can be typed or pasted; whether the number is valid is decided on OK.
    m_osszeg->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[-+]?[0-9\\s.,\\x{00A0}\\x{202F}]*$")), m_osszeg));

    m_szoveg = new QLineEdit(tetel.szoveg, this);
    m_szoveg->setObjectName(QStringLiteral("edSzoveg"));
    m_szoveg->setMaxLength(255);

    auto *kep = new QLabel(this);
    kep->setPixmap(LogoKep(96));
    kep->setFixedSize(96, 96);
    kep->setAlignment(Qt::AlignCenter);

    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    m_btnMegsem->setObjectName(QStringLiteral("btnMegsem"));

    auto *racs = new QGridLayout;
    racs->setColumnStretch(1, 1);
    racs->setVerticalSpacing(8);
    auto cimke = [this](const QString &s, QWidget *tarsa) {
        auto *l = new QLabel(s, this);
        l->setBuddy(tarsa);
        return l;
    };
    racs->addWidget(cimke(QStringLiteral("Dátum"), m_datum), 0, 0);
    racs->addWidget(m_datum, 0, 1, Qt::AlignLeft);
    racs->addWidget(cimke(QStringLiteral("Kasszatípus"), m_kasszaTip), 1, 0);
    racs->addWidget(m_kasszaTip, 1, 1);
    racs->addWidget(m_btnKasszaTip, 1, 2);
    racs->addWidget(cimke(QStringLiteral("Kitől/kinek"), m_ugyfel), 2, 0);
    racs->addWidget(m_ugyfel, 2, 1);
    racs->addWidget(m_btnUgyfel, 2, 2);
    racs->addWidget(cimke(QStringLiteral("Összeg"), m_osszeg), 3, 0);
    racs->addWidget(m_osszeg, 3, 1);
    racs->addWidget(cimke(QStringLiteral("Szöveg"), m_szoveg), 4, 0);
    racs->addWidget(m_szoveg, 4, 1, 1, 2);

    auto *gombok = new QHBoxLayout;
    gombok->addWidget(kep, 0, Qt::AlignBottom);
    gombok->addStretch(1);
    gombok->addWidget(m_btnOK, 0, Qt::AlignBottom);
    gombok->addWidget(m_btnMegsem, 0, Qt::AlignBottom);

    auto *fo = new QVBoxLayout(this);
    fo->setContentsMargins(12, 12, 12, 12);
    fo->addLayout(racs);
    fo->addStretch(1);
    fo->addLayout(gombok);

    // Tab runs date, amount, text, OK, Mégsem, then the partner and type buttons; the read-only
    // name fields take no focus.
    setTabOrder(m_datum, m_osszeg);
    setTabOrder(m_osszeg, m_szoveg);
    setTabOrder(m_szoveg, m_btnOK);
    setTabOrder(m_btnOK, m_btnMegsem);
    setTabOrder(m_btnMegsem, m_btnUgyfel);
    setTabOrder(m_btnUgyfel, m_btnKasszaTip);

    connect(m_btnOK, &QPushButton::clicked, this, &Tfrm_Szerkeszt::accept);
    connect(m_btnMegsem, &QPushButton::clicked, this, &Tfrm_Szerkeszt::reject);
    connect(m_btnKasszaTip, &QPushButton::clicked, this, &Tfrm_Szerkeszt::KasszaTipValaszt);
    connect(m_btnUgyfel, &QPushButton::clicked, this, &Tfrm_Szerkeszt::UgyfelValaszt);

    ParbeszedKonvencio(this);
    // A new row, whose type and partner are already chosen, opens with focus on the amount; an
    // existing one opens on the date.
    resize(QSize(477, 350).expandedTo(sizeHint()));
    (m_uj ? static_cast<QWidget *>(m_osszeg) : m_datum)->setFocus();
}

// Closing the picker (-1) changes nothing. Otherwise key and name are replaced, and the sign
// multiplier only when the new type has one.
void Tfrm_Szerkeszt::KasszaTipValaszt() {
    QString nev;
    int szorzo = 0;
    const int k = KasszaTipKivalasztNevvel(m_tetel.kasszatip, true, nev, szorzo, 0);
    if (k == -1)
        return;
    m_tetel.kasszatip = k;
    m_tetel.kasszatipNev = nev;
    // A type without a multiplier leaves the sign as it was.
    if (szorzo != 0)
        m_szorzo = ElojelSzorzo(szorzo, 0);
    m_kasszaTip->setText(nev);
}

void Tfrm_Szerkeszt::UgyfelValaszt() {
    QString nev;
    // A row without a partner opens the picker on "Ügyfél nélkül".
    const int k = TetelUgyfelKivalaszt(NullInt(m_tetel.ugyfel, 0), nev);
    if (k == -1)
        return; // closed: the partner stays; "Ügyfél nélkül" (0) clears it
    m_tetel.ugyfel = k;
    m_tetel.ugyfelNev = nev;
    m_ugyfel->setText(nev);
}

// The box's decimals are read at OK time. When they cannot be read (-1), the decimal check repeats
// the first parse exactly, so it never refuses.
void Tfrm_Szerkeszt::accept() {
    QString hiba;
    const std::optional<FokonyviTetel> t =
        TetelOsszeallit(m_tetel, m_szorzo,
                        {m_datum->date(), m_osszeg->text(), m_szoveg->text(),
                         KasszaTizedesjegy(m_db, m_tetel.kassza).value_or(-1)},
                        &hiba);
    if (!t) {
        HibaUzenet(HibasAdatmegadas + QStringLiteral("\r\n") + hiba, this);
        return;
    }
    try {
        // One action of the undo history: a new row, a change, or a row moved to another cash box.
        const QString nev = m_uj                              ? QStringLiteral("új tétel")
                            : t->kassza != m_betoltott.kassza ? QStringLiteral("áthelyezés másik kasszába")
                                                              : QStringLiteral("módosítás");
        // A new row is recorded with key 0 because it has none yet, an edited one with its own
        // key. An edit passes the loaded row along with the new one; a TetelValtozottHiba is shown
        // below and the row is reloaded.
        m_kulcs = Rogzitve(m_db, nev, m_uj ? QStringLiteral("aUj") : QStringLiteral("aSzerkeszt"),
                           {m_uj ? 0 : qint64(t->tallerkert)},
                           [&] { return m_uj ? TetelMent(m_db, *t) : TetelMent(m_db, *t, m_betoltott); });
    } catch (const TetelValtozottHiba &e) {
        // Someone else's change is not overwritten: the editor shows the row as it is now.
        HibaUzenet(e.Uzenet(), this);
        // When the row no longer exists, the dialog keeps the input as it was.
        if (const std::optional<FokonyviTetel> most = TetelBetolt(m_db, m_tetel.tallerkert))
            TetelMutat(*most);
        return;
    } catch (const AdatbazisHiba &e) {
        // Nothing was written (the save is one transaction); the input stays for another try.
        HibaUzenet(MentesiHibaSzoveg(e.Uzenet()), this);
        return;
    }
    // Only after a successful save does m_tetel take the new values and the key saved in m_kulcs.
    m_tetel = *t;
    m_tetel.tallerkert = m_kulcs;
    QDialog::accept();
}

// Replaces both the working and the loaded copy, so the next save compares against the row as it
// now is. The multiplier is derived again from the type's multiplier (0 when the type is gone) and
// the amount.
void Tfrm_Szerkeszt::TetelMutat(const FokonyviTetel &t) {
    m_tetel = t;
    m_betoltott = t;
    m_szorzo = ElojelSzorzo(KasszaTipSzorzo(m_db, t.kasszatip).value_or(0), t.osszeg);
    m_datum->setDate(t.datum);
    m_kasszaTip->setText(t.kasszatipNev);
    m_ugyfel->setText(t.ugyfelNev);
    m_osszeg->setText(OsszegSzovegbe(t.osszeg));
    m_szoveg->setText(t.szoveg);
}

// Runs for OK, Mégsem and every other way of closing, so the position is always stored.
void Tfrm_Szerkeszt::done(int eredmeny) {
    FormHelyMent(AblakNev, pos());
    QDialog::done(eredmeny);
}

// ---------------------------------------------------------------------------------------------

int TetelSzerkeszt(const QSqlDatabase &db, int kulcs, int kassza, QWidget *szulo) {
    // kulcs -1 asks for a new row; any other key is loaded, and an unknown one reports "A tétel
    // nem található.". Returns the saved key, or -1 when a picker or the dialog was closed.
    FokonyviTetel tetel;
    int szorzo = 1;
    const bool uj = kulcs == -1;
    if (uj) {
        QString tipusNev;
        int tipusSzorzo = 0;
        // The type last booked with "Új", and the partner last booked with that type (or none).
        const int tipus = KasszaTipKivalasztNevvel(KezdoTipus(db, TipusParancs::UjTetel, 0), true, tipusNev,
                                                   tipusSzorzo, 0);
        if (tipus == -1)
            return -1;
        QString ugyfelNev;
        // The partner is optional: "Ügyfél nélkül" or an empty list gives 0; closing abandons the row.
        const int ugyfel = TetelUgyfelKivalaszt(KezdoUgyfel(db, tipus), ugyfelNev);
        if (ugyfel == -1)
            return -1;
        // Back-filling a month: a new row starts on the date of the row entered last in this session.
        tetel.datum = UtolsoUjDatum().isValid() ? UtolsoUjDatum() : Ma();
        tetel.kassza = kassza;
        tetel.kasszatip = tipus;
        tetel.kasszatipNev = tipusNev;
        tetel.ugyfel = ugyfel;
        tetel.ugyfelNev = ugyfelNev;
        tetel.osszeg = 0;
        // With an amount of 0, the sign is decided by the type's multiplier alone.
        szorzo = ElojelSzorzo(tipusSzorzo, 0);
    } else {
        const std::optional<FokonyviTetel> t = TetelBetolt(db, kulcs);
        if (!t) {
            HibaUzenet(QStringLiteral("A tétel nem található."), szulo);
            return -1;
        }
        tetel = *t;
        // For a loaded row the stored amount also goes in, so a type without a multiplier
        // (value_or(0)) leaves the row's own sign.
        szorzo = ElojelSzorzo(KasszaTipSzorzo(db, tetel.kasszatip).value_or(0), tetel.osszeg);
    }
    // Without a given parent the dialog takes AktivSzulo() as its parent.
    Tfrm_Szerkeszt d(db, tetel, szorzo, uj, szulo ? szulo : AktivSzulo());
    if (d.exec() != QDialog::Accepted)
        return -1;
    // Only a saved new row updates the remembered date; edits and cancelled dialogs leave it as it
    // was.
    if (uj)
        UtolsoUjDatum() = d.Datum()->date();
    return d.MentettKulcs();
}

// Invalid until the first new row is saved, then shared by every later call for the rest of the
// run.
QDate &UtolsoUjDatum() {
    static QDate d;
    return d;
}

// The short form edits in ScratchAdatbazis on the cash box set in Beall().
int TetelSzerkeszt(int kulcs) {
    return TetelSzerkeszt(ScratchAdatbazis(), kulcs, Beall().kassza);
}
