/*
 * Builds the transfer dialog for moving money from one cash box to another. Both combo boxes list
 * every box with its key as item data, and a received-amount field appears only when the two boxes
 * keep different money. On OK, the amounts are parsed by each box's decimals, the transfer is
 * validated and it is saved through Rogzitve. AtvezetesFelvesz opens the dialog: a new transfer
 * needs at least two boxes, and a change needs a row that belongs to a transfer. The key it
 * returns is the row that the caller's ledger shows.
 */
#include "atvezetesablak.h"

#include "core/visszavonas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "app/foundation/parbeszed.h"
#include "app/ledger/szerkeszt.h"
#include "app/masterdata/torzslista.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
// Every cash box into the combo box in key order: its name and money shown, its key as the item data.
void KasszakFeltolt(const QSqlDatabase &db, QComboBox *kombo) {
    // A box with no money code, or one made only of spaces, is shown as HUF; the code is
    // upper-cased for display.
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral(
                          "SELECT kassza, kassza_nev, coalesce(nullif(trim(penznem), ''), 'HUF') FROM kassza "
                          "ORDER BY kassza"));
    while (q.next())
        kombo->addItem(QStringLiteral("%1 (%2)").arg(NullStr(q.value(1)), q.value(2).toString().toUpper()),
                       NullInt(q.value(0)));
}

// Gives 0 when nothing is selected, which KapottMutat and the validation treat as no box.
int Kulcs(const QComboBox *kombo) {
    return kombo->currentIndex() >= 0 ? kombo->currentData().toInt() : 0;
}
} // namespace

Tfrm_Atvezetes::Tfrm_Atvezetes(const QSqlDatabase &db, int kassza, const std::optional<Atvezetes> &meglevo,
                               QWidget *szulo)
    : QDialog(szulo), m_db(db), m_kassza(kassza) {
    setObjectName(QStringLiteral("frm_Atvezetes"));
    setWindowTitle(QStringLiteral("Átvezetés"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_honnan = new QComboBox(this);
    m_honnan->setObjectName(QStringLiteral("cbHonnan"));
    m_hova = new QComboBox(this);
    m_hova->setObjectName(QStringLiteral("cbHova"));
    KasszakFeltolt(db, m_honnan);
    KasszakFeltolt(db, m_hova);
    m_datum = new DatumMezo(this);
    m_datum->setObjectName(QStringLiteral("dtpDatum"));
    m_osszeg = new QLineEdit(this);
    m_osszeg->setObjectName(QStringLiteral("edOsszeg"));
    m_kapott = new QLineEdit(this);
    m_kapott->setObjectName(QStringLiteral("edKapott"));
    for (QLineEdit *e : {m_osszeg, m_kapott})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_szoveg = new QLineEdit(this);
    m_szoveg->setObjectName(QStringLiteral("edSzoveg"));
    m_szoveg->setMaxLength(255);

    if (meglevo) {
        m_atvezetes = *meglevo;
        // findData gives -1 for a box that no longer exists, which leaves the combo with no
        // selection and Kulcs at 0.
        m_honnan->setCurrentIndex(m_honnan->findData(meglevo->honnan));
        m_hova->setCurrentIndex(m_hova->findData(meglevo->hova));
        m_datum->setDate(meglevo->datum);
        m_osszeg->setText(OsszegSzovegbe(meglevo->osszeg));
        m_kapott->setText(OsszegSzovegbe(meglevo->kapott));
        m_szoveg->setText(meglevo->szoveg);
    } else {
        // From the box shown into the first other box.
        m_honnan->setCurrentIndex(m_honnan->findData(kassza));
        // Example: with boxes 1, 2 and 3 and `kassza` 1, the target becomes box 2; with only box
        // 1, the target stays at the combo's first entry.
        for (int i = 0; i < m_hova->count(); ++i)
            if (m_hova->itemData(i).toInt() != kassza) {
                m_hova->setCurrentIndex(i);
                break;
            }
        m_datum->setDate(Ma());
    }

    auto *urlap = new QFormLayout;
    urlap->addRow(QStringLiteral("Honnan"), m_honnan);
    urlap->addRow(QStringLiteral("Hová"), m_hova);
    urlap->addRow(QStringLiteral("Dátum"), m_datum);
    urlap->addRow(QStringLiteral("Összeg"), m_osszeg);
    m_kapottCimke = new QLabel(QStringLiteral("Kapott összeg"), this);
    m_kapottCimke->setBuddy(m_kapott);
    urlap->addRow(m_kapottCimke, m_kapott);
    urlap->addRow(QStringLiteral("Szöveg"), m_szoveg);

    const OkMegsem gombok = OkMegsemGombok(this);
    m_btnOK = gombok.ok;
    auto *sor = new QHBoxLayout;
    sor->addStretch(1);
    sor->addWidget(gombok.ok);
    sor->addWidget(gombok.megsem);
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(urlap);
    fo->addStretch(1);
    fo->addLayout(sor);

    connect(m_btnOK, &QPushButton::clicked, this, &Tfrm_Atvezetes::accept);
    connect(m_honnan, &QComboBox::currentIndexChanged, this, &Tfrm_Atvezetes::KapottMutat);
    connect(m_hova, &QComboBox::currentIndexChanged, this, &Tfrm_Atvezetes::KapottMutat);
    // Called once here so the received field starts hidden or shown to match the initial pair of
    // boxes.
    KapottMutat();

    ParbeszedKonvencio(this);
    resize(QSize(420, 0).expandedTo(sizeHint()));
    m_osszeg->setFocus();
}

void Tfrm_Atvezetes::KapottMutat() {
    // Both keys must be positive before the database is asked, so an empty selection never reaches
    // KulonPenznem.
    const bool kell =
        Kulcs(m_honnan) > 0 && Kulcs(m_hova) > 0 && KulonPenznem(m_db, Kulcs(m_honnan), Kulcs(m_hova));
    m_kapottCimke->setVisible(kell);
    m_kapott->setVisible(kell);
}

void Tfrm_Atvezetes::accept() {
    // Starts from the loaded transfer so its row keys carry over and a change updates the same
    // rows.
    Atvezetes a = m_atvezetes;
    a.honnan = Kulcs(m_honnan);
    a.hova = Kulcs(m_hova);
    a.datum = m_datum->date();
    a.szoveg = m_szoveg->text();
    const auto hibas = [this](const QString &szoveg) {
        HibaUzenet(HibasAdatmegadas + QStringLiteral("\r\n") + szoveg, this);
    };
    // Each amount must fit the decimals of the box it is booked in.
    QString hiba;
    const std::optional<double> osszeg =
        OsszegErtelmez(m_osszeg->text(), KasszaTizedesjegy(m_db, a.honnan).value_or(-1), &hiba);
    if (!osszeg)
        return hibas(QStringLiteral("Összeg: ") + hiba);
    a.osszeg = *osszeg;
    // A hidden received field means both boxes keep the same money, so any text left in it is
    // ignored. isVisibleTo measures against the dialog itself, so the check holds even before the
    // dialog is first shown.
    a.kapott = 0;
    if (m_kapott->isVisibleTo(this)) {
        const std::optional<double> kapott =
            OsszegErtelmez(m_kapott->text(), KasszaTizedesjegy(m_db, a.hova).value_or(-1), &hiba);
        if (!kapott)
            return hibas(QStringLiteral("Kapott összeg: ") + hiba);
        a.kapott = *kapott;
    }
    if (const QString h = AtvezetesHiba(m_db, a); !h.isEmpty())
        return hibas(h);
    try {
        // A transfer without an outgoing row key is new; the action name and label passed to
        // Rogzitve differ by that.
        const bool uj = a.kiKulcs <= 0;
        const int ki =
            Rogzitve(m_db, uj ? QStringLiteral("átvezetés") : QStringLiteral("átvezetés módosítása"),
                     uj ? QStringLiteral("aAtvezetes") : QStringLiteral("aSzerkeszt"), {a.kiKulcs, a.beKulcs},
                     [&] { return AtvezetesMent(m_db, a); });
        m_kulcs = ki;
        // Rogzitve returns the outgoing row; when the ledger shows the target box, the paired
        // incoming row is returned instead. Example: with the ledger on box 2 and a transfer from
        // 1 to 2, ki is in box 1, so its pair in box 2 is taken, or ki if no pair is found.
        if (a.hova == m_kassza && a.honnan != m_kassza)
            m_kulcs = AtvezetesPar(m_db, ki).value_or(ki);
    } catch (const AdatbazisHiba &e) {
        HibaUzenet(MentesiHibaSzoveg(e.Uzenet()), this); // nothing was written
        return;
    }
    // Reached only after a successful save, so MentettKulcs is set whenever the dialog ends
    // accepted.
    QDialog::accept();
}

const QString EgyKasszaUzenet = QStringLiteral(
    "Átvezetéshez legalább két kassza kell.\r\nVegyen fel egy másik kasszát a Kasszák ablakban.");

int AtvezetesFelvesz(const QSqlDatabase &db, int kassza, int kulcs, QWidget *szulo) {
    // With a single cash box there is nowhere to move money to.
    if (kulcs <= 0) {
        QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT COUNT(*) FROM kassza"));
        if (!q.next() || q.value(0).toInt() < 2) {
            HibaUzenet(EgyKasszaUzenet, szulo);
            return -1;
        }
    }
    std::optional<Atvezetes> meglevo;
    if (kulcs > 0) {
        meglevo = AtvezetesBetolt(db, kulcs);
        if (!meglevo) {
            HibaUzenet(QStringLiteral("A sor nem átvezetés része."), szulo);
            return -1;
        }
    }
    // Without a given parent, the active window becomes the parent.
    Tfrm_Atvezetes d(db, kassza, meglevo, szulo ? szulo : AktivSzulo());
    return d.exec() == QDialog::Accepted ? d.MentettKulcs() : -1;
}
