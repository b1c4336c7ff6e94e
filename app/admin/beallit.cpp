/*
 * Builds the settings dialog from two sources: the configuration values held in memory by Beall()
 * and the first row of the open database's beallit table. The row's original values are remembered
 * so that Ment can tell whether the row needs writing. OkKattint checks the main currency and the
 * login requirement before accepting. BeallitasSzerkeszt runs the dialog and then calls Ment,
 * which always updates the in-memory settings and writes the row only when its controls changed.
 * The window position is stored on every close through done.
 */
#include "beallit.h"

#include "core/automentes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QVBoxLayout>

#include "app/admin/belepes.h"
#include "app/foundation/konfig.h"
#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzslista.h"
#include "shared/ablak/ablakhely.h"
#include "shared/adathalmaz.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

const QString Tfrm_Beallit::NincsRendszergazda = QStringLiteral(
    "Belépéskor csak akkor kérhet jelszót a program, ha van rendszergazda jogú felhasználó.\r\n"
    "Előbb vegyen fel egyet a Felhasználók ablakban.");
const QString Tfrm_Beallit::RosszPenznem =
    QStringLiteral("A fő pénznem három betűs kód legyen, például HUF vagy EUR.");

Tfrm_Beallit::Tfrm_Beallit(const QSqlDatabase &db, QWidget *szulo) : QDialog(szulo), m_db(db) {
    setObjectName(QStringLiteral("frm_Beallit"));
    setWindowTitle(QStringLiteral("Beállítások"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_teljes = new QCheckBox(QStringLiteral("Megnyitáskor teljes képernyő"), this);
    m_teljes->setObjectName(QStringLiteral("cbTeljes"));
    m_belep = new QCheckBox(QStringLiteral("Belépésnél jelszót kér"), this);
    m_belep->setObjectName(QStringLiteral("cbBelep"));
    m_figyel = new QCheckBox(QStringLiteral("Automatikus figyelmeztetés lejáró csekk esetén"), this);
    m_figyel->setObjectName(QStringLiteral("cbFigyel"));

    // Builds one folder row: a label spanning two columns, then the field with its browse button
    // below it, so each call uses grid rows sor and sor+1. The widgets come back through the
    // reference parameters into the members; the click handler copies the field pointer, so it
    // keeps pointing at this row's field.
    auto mappaSor = [this](const QString &felirat, const char *nev, QLineEdit *&mezo, QPushButton *&gomb,
                           QGridLayout *racs, int sor) {
        mezo = new QLineEdit(this);
        mezo->setObjectName(QLatin1String(nev));
        gomb = new QPushButton(this);
        gomb->setObjectName(QLatin1String(nev) + QStringLiteral("Gomb"));
        gomb->setIcon(Ikon(QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon));
        gomb->setToolTip(QStringLiteral("Mappa kiválasztása"));
        gomb->setAutoDefault(false);
        auto *l = new QLabel(felirat, this);
        l->setBuddy(mezo);
        racs->addWidget(l, sor, 0, 1, 2);
        racs->addWidget(mezo, sor + 1, 0);
        racs->addWidget(gomb, sor + 1, 1);
        connect(gomb, &QPushButton::clicked, this, [this, mezo, felirat] { MappaValaszt(mezo, felirat); });
    };
    auto *mappak = new QGridLayout;
    mappaSor(QStringLiteral("Adatbázis archiválás útvonala"), "edtArchiv", m_archiv, m_archivGomb, mappak, 0);
    mappaSor(QStringLiteral("HTML exportok mappája"), "edtHtml", m_html, m_htmlGomb, mappak, 2);

    // Automatic backups into the archive folder when the program closes.
    m_auto = new QComboBox(this);
    m_auto->setObjectName(QStringLiteral("cbAutoMentes"));
    // The modes are offered by their display texts and chosen by matching Beall().autoMentes, so
    // the setting is kept as that text (Ment writes currentText back); a stored text that matches
    // none leaves the first mode selected.
    for (AutoMentesMod m : {AutoMentesMod::Naponta, AutoMentesMod::MindenBezaraskor, AutoMentesMod::Ki})
        m_auto->addItem(AutoMentesModSzoveg(m));
    m_auto->setCurrentText(Beall().autoMentes);
    m_megtart = new QSpinBox(this);
    m_megtart->setObjectName(QStringLiteral("spMegtart"));
    // A stored count outside 1–999 is clamped into this range by the spin box.
    m_megtart->setRange(1, 999);
    m_megtart->setValue(Beall().autoMegtart);
    auto *lAuto = new QLabel(QStringLiteral("Automatikus mentés"), this);
    lAuto->setBuddy(m_auto);
    // The automatic archives protected with a password kept in the desktop keyring (asked once without one).
    m_autoTitkos = new QCheckBox(QStringLiteral("Automatikus mentés jelszóval"), this);
    m_autoTitkos->setObjectName(QStringLiteral("chkAutoTitkos"));
    m_autoTitkos->setChecked(AutoMentesTitkos());
    auto *lMegtart = new QLabel(QStringLiteral("Megtartott automatikus mentések"), this);
    lMegtart->setBuddy(m_megtart);
    // The main currency: its totals come first; the codes of the cash boxes are offered.
    m_foPenznem = new QComboBox(this);
    m_foPenznem->setObjectName(QStringLiteral("cbFoPenznem"));
    // Editable with NoInsert, so a code that is not offered can be typed without being added to
    // the list; three characters fit the code OkKattint checks.
    m_foPenznem->setEditable(true);
    m_foPenznem->setInsertPolicy(QComboBox::NoInsert);
    m_foPenznem->lineEdit()->setMaxLength(3);
    {
        // Blank or empty currencies count as HUF and all are upper-cased; HUF is added first and
        // findText skips repeats, so boxes with "huf" and "" both give a single HUF.
        QSqlQuery p =
            SqlFuttat(m_db, QStringLiteral("SELECT DISTINCT upper(coalesce(nullif(trim(penznem), ''), "
                                           "'HUF')) FROM kassza ORDER BY 1"));
        m_foPenznem->addItem(QStringLiteral("HUF"));
        while (p.next())
            if (m_foPenznem->findText(p.value(0).toString()) < 0)
                m_foPenznem->addItem(p.value(0).toString());
    }
    // The leading :: reaches the free function; unqualified, the name would mean this class's
    // FoPenznem accessor.
    m_foPenznem->setCurrentText(::FoPenznem());
    auto *lFoPenznem = new QLabel(QStringLiteral("Fő pénznem"), this);
    lFoPenznem->setBuddy(m_foPenznem);
    auto *automata = new QGridLayout;
    automata->addWidget(lAuto, 0, 0);
    automata->addWidget(lMegtart, 0, 1);
    automata->addWidget(lFoPenznem, 0, 2);
    automata->addWidget(m_auto, 1, 0);
    automata->addWidget(m_megtart, 1, 1);
    automata->addWidget(m_foPenznem, 1, 2);
    automata->addWidget(m_autoTitkos, 2, 0, 1, 3);

    m_ki = new QComboBox(this);
    m_ki->setObjectName(QStringLiteral("cbKasszatipKi"));
    m_vissza = new QComboBox(this);
    m_vissza->setObjectName(QStringLiteral("cbKasszatipVissza"));
    auto *kombok = new QGridLayout;
    auto *lKi = new QLabel(QStringLiteral("Kölcsönbe adás kasszatípus"), this);
    lKi->setBuddy(m_ki);
    auto *lVissza = new QLabel(QStringLiteral("Kölcsönbe kapok kasszatípus"), this);
    lVissza->setBuddy(m_vissza);
    kombok->addWidget(lKi, 0, 0);
    kombok->addWidget(lVissza, 0, 1);
    kombok->addWidget(m_ki, 1, 0);
    kombok->addWidget(m_vissza, 1, 1);

    // The settings in memory.
    m_teljes->setChecked(Beall().fullScreen);
    m_figyel->setChecked(Beall().lookFor);
    m_archiv->setText(Beall().archived);
    m_html->setText(Beall().htmlPath);

    // The cash types in key order, and the first settings row.
    QSqlQuery q =
        SqlFuttat(m_db, QStringLiteral("SELECT kasszatip, kasszatip_nev FROM kasszatip ORDER BY kasszatip"));
    while (q.next()) {
        m_ki->addItem(NullStr(q.value(1)), q.value(0).toInt());
        m_vissza->addItem(NullStr(q.value(1)), q.value(0).toInt());
    }
    // Only the first row by key is used. A NULL column or a key missing from the list gives -1,
    // that is no selection; with no row, the originals stay false and -1.
    q = SqlFuttat(m_db, QStringLiteral("SELECT vanbelep, kasszatip_ki, kasszatip_vissza FROM beallit "
                                       "ORDER BY beallit LIMIT 1"));
    if (q.next()) {
        m_vanSor = true;
        m_eredetiBelep = Jelzo(q.value(0));
        m_eredetiKi = q.value(1).isNull() ? -1 : m_ki->findData(q.value(1).toInt());
        m_eredetiVissza = q.value(2).isNull() ? -1 : m_vissza->findData(q.value(2).toInt());
    }
    q.finish();
    m_belep->setChecked(m_eredetiBelep);
    m_ki->setCurrentIndex(m_eredetiKi);
    m_vissza->setCurrentIndex(m_eredetiVissza);

    auto *kep = new QLabel(this);
    kep->setObjectName(QStringLiteral("Image1"));
    kep->setPixmap(Ikon(QStringLiteral("preferences-system"), QStyle::SP_ComputerIcon).pixmap(96, 96));
    kep->setFixedSize(96, 96);
    auto *jelolok = new QVBoxLayout;
    jelolok->addWidget(m_teljes);
    jelolok->addWidget(m_belep);
    jelolok->addWidget(m_figyel);
    jelolok->addStretch();
    auto *felso = new QHBoxLayout;
    felso->addLayout(jelolok, 1);
    felso->addWidget(kep, 0, Qt::AlignTop | Qt::AlignRight);

    const OkMegsem okMegsem = OkMegsemGombok(this);
    m_btnOK = okMegsem.ok;
    m_btnMegsem = okMegsem.megsem;
    connect(m_btnOK, &QPushButton::clicked, this, &Tfrm_Beallit::OkKattint);
    auto *gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(m_btnOK);
    gombok->addWidget(m_btnMegsem);

    auto *fo = new QVBoxLayout(this);
    fo->addLayout(felso);
    fo->addLayout(mappak);
    fo->addSpacing(6);
    fo->addLayout(automata);
    fo->addSpacing(6);
    fo->addLayout(kombok);
    fo->addStretch();
    fo->addLayout(gombok);

    ParbeszedKonvencio(this);
    // 505×352 is a floor: expandedTo grows it when the layout needs more room, and the result is
    // then fixed.
    setFixedSize(QSize(505, 352).expandedTo(minimumSizeHint()));
}

void Tfrm_Beallit::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    m_teljes->setFocus(Qt::OtherFocusReason);
}

void Tfrm_Beallit::done(int eredmeny) {
    // Reached on every way the dialog closes (OK, Mégsem or the window's close), so the position
    // is always saved under the object name.
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

void Tfrm_Beallit::MappaValaszt(QLineEdit *mezo, const QString &cim) {
    const QString m =
        FajlDialogus({FajlDialogusAdat::Mappa, cim, mezo->text(), QString(), QString(), QString()}, this);
    if (!m.isEmpty())
        mezo->setText(m);
}

void Tfrm_Beallit::OkKattint() {
    // On a bad code the dialog stays open and the focus returns to the currency field.
    if (!PenznemKodJo(m_foPenznem->currentText().trimmed())) {
        HibaUzenet(RosszPenznem, this);
        m_foPenznem->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A login nobody could pass would lock everyone out of the users window and the settings.
    if (m_belep->isChecked() && !m_eredetiBelep && RendszergazdaSzam(m_db) == 0) {
        HibaUzenet(NincsRendszergazda, this);
        m_belep->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

// Compares only the settings row's controls with the positions read at construction; the
// configuration values play no part.
bool Tfrm_Beallit::SorValtozott() const {
    return m_belep->isChecked() != m_eredetiBelep || m_ki->currentIndex() != m_eredetiKi ||
           m_vissza->currentIndex() != m_eredetiVissza;
}

// The configuration values are stored whatever happens to the row; the result only tells whether
// the row was written. The currency is kept trimmed and upper-cased, so " eur" becomes "EUR".
bool Tfrm_Beallit::Ment() {
    Beall().fullScreen = m_teljes->isChecked();
    Beall().lookFor = m_figyel->isChecked();
    Beall().archived = m_archiv->text();
    Beall().htmlPath = m_html->text();
    Beall().autoMentes = m_auto->currentText();
    Beall().autoMegtart = m_megtart->value();
    AutoMentesTitkosBeallit(m_autoTitkos->isChecked());
    Beall().foPenznem = m_foPenznem->currentText().trimmed().toUpper();
    if (!SorValtozott())
        return false;
    TkTabla t(m_db);
    t.TablaNevBeallit(QStringLiteral("beallit"));
    t.Open();
    // RecNo() below zero is taken as an empty table, so a new row is inserted; otherwise the
    // current record is edited.
    if (t.RecNo() < 0)
        t.Insert();
    else
        t.Edit();
    // Stored as "I" or "N", the form Jelzo reads back.
    t.SetField(QStringLiteral("vanbelep"), m_belep->isChecked() ? QStringLiteral("I") : QStringLiteral("N"));
    // A loan type column is written only for a new row or when its choice moved. A stored key that
    // was not in the list (read as -1) therefore stays as it was unless the user changed it; no
    // selection is written as 0.
    if (!m_vanSor || m_ki->currentIndex() != m_eredetiKi)
        t.SetField(QStringLiteral("kasszatip_ki"),
                   m_ki->currentIndex() < 0 ? QVariant(0) : m_ki->currentData());
    if (!m_vanSor || m_vissza->currentIndex() != m_eredetiVissza)
        t.SetField(QStringLiteral("kasszatip_vissza"),
                   m_vissza->currentIndex() < 0 ? QVariant(0) : m_vissza->currentData());
    t.Post();
    t.Close();
    return true;
}

bool BeallitasSzerkeszt(QWidget *szulo) {
    // Without a parent the active window is used; Ment's result is ignored, so confirming alone
    // makes the answer true.
    Tfrm_Beallit f(ScratchAdatbazis(), szulo ? szulo : AktivSzulo());
    if (f.exec() != QDialog::Accepted)
        return false;
    f.Ment();
    return true;
}
