/*
 * Edits the single owner row of table `tulajdonos` in a fixed-size dialog with five line edits.
 * The constructor opens the table and puts it into edit or insert state before it builds the
 * edits, so each edit's text comes from the current row. OkKattint writes every edit back and
 * posts, while done and the destructor cancel whatever is still pending. Each edit is named
 * "DBEdit_" plus its field name; Mezo looks edits up by that name and OkKattint strips it back to
 * the field, so the prefix must stay the same in all three places. TulajdonosSzerkeszt runs the
 * dialog modally on the scratch database.
 */
#include "tulajdonos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzslista.h"
#include "shared/ablak/ablakhely.h"
#include "shared/adathalmaz.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

const QString Tfrm_Tulajdonos::MentesiHiba = QStringLiteral("Hiba az adatok mentése során");

Tfrm_Tulajdonos::Tfrm_Tulajdonos(const QSqlDatabase &db, QWidget *szulo)
    : QDialog(szulo), m_tabla(std::make_unique<TkTabla>(db)) {
    setObjectName(QStringLiteral("frm_Tulajdonos"));
    setWindowTitle(QStringLiteral("Program használója"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_tabla->TablaNevBeallit(QStringLiteral("tulajdonos"));
    m_tabla->Open();
    // A negative record number means there is no current row, so the table is empty and a new row
    // is started; otherwise the current row after Open is edited.
    if (m_tabla->RecNo() < 0)
        m_tabla->Insert();
    else
        m_tabla->Edit();

    auto *lap = new QWidget;
    // The schema lookup may return null, and then no edit gets a length limit.
    const TablaDef *t = TablaKeres(QStringLiteral("tulajdonos"));
    const struct {
        const char *mezo;
        const char *felirat;
    } mezok[] = {{"tulajdonos", "Program használója"},
                 {"telefon", "Telefon"},
                 {"irsz", "Irsz"},
                 {"varos", "Város"},
                 {"cim", "Cím"}};
    QList<QLabel *> cimkek;
    for (const auto &m : mezok) {
        auto *e = new QLineEdit(lap);
        const QString mezo = QLatin1String(m.mezo);
        e->setObjectName(QStringLiteral("DBEdit_") + mezo);
        // A limit is set only for a field the schema knows with a positive length; a zero or
        // missing length leaves QLineEdit's default limit.
        if (const MezoDef *d = t ? t->Mezo(mezo) : nullptr; d && d->hossz > 0)
            e->setMaxLength(d->hossz);
        e->setText(NullStr(m_tabla->FieldByName(mezo)));
        // Puts the cursor at the start so that a long stored value shows its beginning, not its
        // end.
        e->setCursorPosition(0);
        auto *l = new QLabel(QString::fromUtf8(m.felirat), lap);
        l->setBuddy(e);
        m_mezok << e;
        cimkek << l;
    }
    // The indexes follow the order of `mezok`: 0 name, 1 phone, 2 postcode, 3 town, 4 street.
    m_mezok[0]->setFont(TTorzsSzerkeszto::KiemeltBetu());
    // The postcode box is as wide as eight '0' digits plus 12 pixels for the frame and margins.
    m_mezok[2]->setMaximumWidth(m_mezok[2]->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 12);
    // Name across the top, the phone under it, then postcode, town and street in one row.
    auto *racs = new QGridLayout(lap);
    racs->addWidget(cimkek[0], 0, 0, 1, 3);
    racs->addWidget(m_mezok[0], 1, 0, 1, 3);
    racs->addWidget(cimkek[1], 2, 0, 1, 3);
    racs->addWidget(m_mezok[1], 3, 0, 1, 2);
    // For i = 2, 3, 4 each label goes to row 4 and its edit to row 5, in columns 0, 1 and 2.
    for (int i = 2; i < 5; ++i) {
        racs->addWidget(cimkek[i], 4, i - 2);
        racs->addWidget(m_mezok[i], 5, i - 2);
    }
    racs->setColumnStretch(1, 1);
    racs->setColumnStretch(2, 2);
    // The empty row 6 takes the spare height, so the fields stay at the top of the page.
    racs->setRowStretch(6, 1);
    auto *lapok = new QTabWidget(this);
    lapok->setObjectName(QStringLiteral("PageControl1"));
    lapok->addTab(lap, QStringLiteral("Program használója"));

    auto *kep = new QLabel(this);
    kep->setObjectName(QStringLiteral("Image1"));
    kep->setPixmap(
        Ikon(QStringLiteral("x-office-address-book"), QStyle::SP_FileDialogInfoView).pixmap(96, 96));
    kep->setFixedSize(96, 96);
    const OkMegsem okMegsem = OkMegsemGombok(this);
    m_btnOK = okMegsem.ok;
    m_btnMegsem = okMegsem.megsem;
    connect(m_btnOK, &QPushButton::clicked, this, &Tfrm_Tulajdonos::OkKattint);
    auto *also = new QHBoxLayout;
    also->addWidget(kep, 0, Qt::AlignBottom);
    also->addStretch();
    also->addWidget(m_btnOK, 0, Qt::AlignBottom);
    also->addWidget(m_btnMegsem, 0, Qt::AlignBottom);
    auto *fo = new QVBoxLayout(this);
    fo->addWidget(lapok, 1);
    fo->addLayout(also);

    ParbeszedKonvencio(this);
    // The window is 477 by 334 unless the layout needs more, and it cannot be resized.
    setFixedSize(QSize(477, 334).expandedTo(minimumSizeHint()));
}

Tfrm_Tulajdonos::~Tfrm_Tulajdonos() {
    // An insert or edit that was never posted is cancelled before the table closes, even when the
    // dialog is destroyed without going through done.
    if (m_tabla->State() != TkTabla::Allapot::Bongesz)
        m_tabla->Cancel();
    m_tabla->Close();
}

QLineEdit *Tfrm_Tulajdonos::Mezo(const QString &mezo) const {
    for (QLineEdit *e : m_mezok)
        if (e->objectName() == QStringLiteral("DBEdit_") + mezo)
            return e;
    return nullptr;
}

void Tfrm_Tulajdonos::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    m_mezok[0]->setFocus(Qt::OtherFocusReason);
}

void Tfrm_Tulajdonos::done(int eredmeny) {
    // An accepted result has already been posted by OkKattint; any other result throws away the
    // pending edit.
    if (eredmeny != QDialog::Accepted && m_tabla->State() != TkTabla::Allapot::Bongesz)
        m_tabla->Cancel();
    // The window position is saved on every close, whatever the result.
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

void Tfrm_Tulajdonos::OkKattint() {
    // The name is the row's key: without it the row could not be found again.
    if (m_mezok[0]->text().trimmed().isEmpty()) {
        HibaUzenet(MentesiHiba + QStringLiteral("\r\nA program használójának nevét meg kell adni."), this);
        m_mezok[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // When the table is already browsing, nothing is pending and OK only closes the dialog.
    if (m_tabla->State() != TkTabla::Allapot::Bongesz) {
        for (QLineEdit *e : std::as_const(m_mezok)) {
            // mid(7) drops the 7 characters of "DBEdit_" and leaves the field name, e.g.
            // "DBEdit_varos" gives "varos".
            const QString mezo = e->objectName().mid(7);
            // An empty edit is stored as null, not as an empty string.
            m_tabla->SetField(mezo, e->text().isEmpty() ? QVariant() : QVariant(e->text()));
        }
        try {
            // If Post throws, the dialog stays open and the row stays in edit state, so the user
            // can correct it and press OK again.
            m_tabla->Post();
        } catch (const AdatbazisHiba &h) {
            HibaUzenet(MentesiHiba + QStringLiteral("\r\n") + h.Uzenet(), this);
            return;
        }
    }
    accept();
}

bool TulajdonosSzerkeszt(QWidget *szulo) {
    // The dialog lives on the stack, so its destructor closes the table as soon as exec returns.
    Tfrm_Tulajdonos f(ScratchAdatbazis(), szulo ? szulo : AktivSzulo());
    return f.exec() == QDialog::Accepted;
}
