// The export window: collects the options and runs the export routine, keeping itself responsive.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/foundation/akcio.h"
#include "app/foundation/parbeszed.h"
#include "core/exportseged.h"
#include "hatarolt.h"
#include "shared/ablak/ablakhely.h"
#include "shared/adathalmaz.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/mappak.h"
#include "shared/uzenet.h"

namespace {
// One separator for each Hatarolo radio button, in the same order; Beallitas picks the entry by
// the checked button's index.
const QChar Hatarolok[4] = {u';', u'\t', u',', u'|'};
// One entry for each Jelolo button, in order; the third button, "Semmi", maps to a null QChar.
const QChar Jelolok[3] = {u'"', u'\'', QChar()};
} // namespace

Tfrm_Hatarolt::Tfrm_Hatarolt(TkLekerdezes *adat, const QString &javasoltNev,
                             const QHash<QString, QString> &cimkek, QWidget *szulo)
    : QDialog(szulo), m_adat(adat), m_cimkek(cimkek) {
    // The object name is the key under which done() saves the position and AblakHelyBetolt
    // restores it, so changing it loses the saved positions.
    setObjectName(QStringLiteral("frm_Hatarolt"));
    setWindowTitle(QStringLiteral("Határolt szöveg export"));

    // Fields on the left.
    auto *mezoDoboz = new QGroupBox(QStringLiteral("Mezők"), this);
    CheckListBox1 = new QListWidget(mezoDoboz);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // One checkable item per dataset field, all checked at first. The item text is the raw field
    // name, which Beallitas passes on as the field list.
    for (int i = 0; i < adat->MezoSzam(); ++i) {
        auto *elem = new QListWidgetItem(adat->MezoNev(i), CheckListBox1);
        elem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        elem->setCheckState(Qt::Checked);
    }
    Button4 = new QPushButton(QStringLiteral("összes"), mezoDoboz);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(QStringLiteral("Egyik sem"), mezoDoboz);
    Button5->setObjectName(QStringLiteral("Button5"));
    // Without auto-default these buttons do not take over Enter when they have focus, so Enter
    // keeps running the default Button1.
    for (QPushButton *b : {Button4, Button5})
        b->setAutoDefault(false);
    auto *mezoLayout = new QVBoxLayout(mezoDoboz);
    mezoLayout->addWidget(CheckListBox1, 1);
    auto *mezoGombok = new QHBoxLayout;
    mezoGombok->addWidget(Button4);
    mezoGombok->addWidget(Button5);
    mezoLayout->addLayout(mezoGombok);

    // Options on the right.
    auto *RadioGroup2 = new QGroupBox(QStringLiteral("Határoló karakter"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    auto *h2 = new QVBoxLayout(RadioGroup2);
    const char *hatNevek[] = {"Pontosvessző (;)", "Tabulátor", "Vessző (,)", "Cső (|)"};
    for (int i = 0; i < 4; ++i) {
        Hatarolo[i] = new QRadioButton(QString::fromUtf8(hatNevek[i]), RadioGroup2);
        h2->addWidget(Hatarolo[i]);
    }
    // The buttons share the group box as parent, so Qt keeps them mutually exclusive; the
    // semicolon is preset.
    Hatarolo[0]->setChecked(true);
    auto *RadioGroup1 = new QGroupBox(QStringLiteral("Szövegjelölő"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *h1 = new QVBoxLayout(RadioGroup1);
    const char *jelNevek[] = {"Idézőjel (\")", "Aposztróf (')", "Semmi"};
    for (int i = 0; i < 3; ++i) {
        Jelolo[i] = new QRadioButton(QString::fromUtf8(jelNevek[i]), RadioGroup1);
        h1->addWidget(Jelolo[i]);
    }
    // No qualifier is preset.
    Jelolo[2]->setChecked(true);
    h1->addStretch();
    auto *csoportok = new QHBoxLayout;
    csoportok->addWidget(RadioGroup2);
    csoportok->addWidget(RadioGroup1);

    CheckBox1 = new QCheckBox(
        QStringLiteral("Többsoros mezőket is kiírja (egy sorba cső karakter választással)"), this);
    CheckBox2 =
        new QCheckBox(QStringLiteral("Eredeti mezőneveket használja (nem a megjelenített neveket)"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Fejléc nem kell (az első sorban)"), this);
    CheckBox4 = new QCheckBox(QStringLiteral("Export után megnyitás"), this);
    // The check boxes are named CheckBox1 to CheckBox4 in the order listed.
    int n = 1;
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        c->setObjectName(QStringLiteral("CheckBox%1").arg(n++));

    auto *fajlCim = new QLabel(QStringLiteral("Filenév"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    fajlCim->setBuddy(Edit1);
    // With no proposal the box offers File001.csv in the documents folder. A proposal is shown as
    // given, and a bare name is resolved only when the export starts.
    Edit1->setText(javasoltNev.isEmpty() ? Utvonal(DokumentumMappa(), QStringLiteral("File001.csv"))
                                         : javasoltNev);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(Ikon(QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton));
    SpeedButton1->setToolTip(QStringLiteral("Mentés másként..."));
    auto *fajlSor = new QHBoxLayout;
    fajlSor->addWidget(Edit1, 1);
    fajlSor->addWidget(SpeedButton1);

    auto *jobb = new QVBoxLayout;
    jobb->addLayout(csoportok);
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        jobb->addWidget(c);
    jobb->addSpacing(6);
    jobb->addWidget(fajlCim);
    jobb->addLayout(fajlSor);
    jobb->addStretch();

    Button1 = new QPushButton(QStringLiteral("Export indítás"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("Megállít"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Megállít is enabled only while an export runs; Vezerlok switches it.
    Button3->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("Bezár"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {Button3, Button2})
        b->setAutoDefault(false);
    auto *gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button3);
    gombok->addWidget(Button2);
    jobb->addLayout(gombok);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // A 0..1 range with value 0 draws an empty bar, whereas a 0..0 range would make Qt show a busy
    // indicator.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    auto *felso = new QHBoxLayout;
    felso->addWidget(mezoDoboz, 2);
    felso->addLayout(jobb, 3);
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(felso, 1);
    fo->addWidget(ProgressBar1);

    connect(Button4, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Checked);
    });
    connect(Button5, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Hatarolt::Tallooz);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Hatarolt::ExportIndit);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_Hatarolt::Megallit);
    // Bezár goes through reject and so through done(), which during an export only asks it to
    // stop.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    ParbeszedKonvencio(this);
    resize(640, 400);
}

HataroltBeallitas Tfrm_Hatarolt::Beallitas() const {
    HataroltBeallitas b;
    QStringList mezok;
    // The field list keeps list order and holds only the checked items; with none checked it is
    // empty.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            mezok << CheckListBox1->item(i)->text();
    b.mezok = mezok;
    for (int i = 0; i < 4; ++i)
        if (Hatarolo[i]->isChecked())
            b.hatarolo = Hatarolok[i];
    for (int i = 0; i < 3; ++i)
        if (Jelolo[i]->isChecked())
            b.jelolo = Jelolok[i];
    b.tobbsoros = CheckBox1->isChecked();
    b.mezoNevek = CheckBox2->isChecked();
    b.fejlecNelkul = CheckBox3->isChecked();
    b.cimkek = m_cimkek;
    return b;
}

void Tfrm_Hatarolt::Tallooz() {
    // A relative name opens the browser in the documents folder, the same folder ExportIndit would
    // write to.
    const QFileInfo fi(Edit1->text().trimmed());
    FajlDialogusAdat a{FajlDialogusAdat::Mentes,
                       QStringLiteral("Export file"),
                       fi.isRelative() ? DokumentumMappa() : fi.absolutePath(),
                       fi.fileName(),
                       QStringLiteral("CSV állományok (*.csv);;Text állományok (*.txt);;Excel munkafüzet "
                                      "(*.xlsx);;Excel munkalap (*.xls);;Minden állomány (*)"),
                       QStringLiteral("csv")};
    const QString valasztott = FajlDialogus(a, this);
    // An empty result, the dialog cancelled, leaves the box as it was.
    if (!valasztott.isEmpty())
        Edit1->setText(valasztott);
}

void Tfrm_Hatarolt::Vezerlok(bool fut) {
    // Turns every input control except Megállít and the progress bar on or off. Child windows are
    // left alone. Bezár is disabled too, so a close during the run can only come through done().
    for (QWidget *w : findChildren<QWidget *>())
        if (w != Button3 && w != ProgressBar1 && !w->isWindow() &&
            (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w) ||
             qobject_cast<QLineEdit *>(w) || qobject_cast<QListWidget *>(w) || qobject_cast<QCheckBox *>(w) ||
             qobject_cast<QRadioButton *>(w)))
            w->setEnabled(!fut);
    Button3->setEnabled(fut);
}

void Tfrm_Hatarolt::ExportIndit() {
    // The progress callback pumps events, so a second click on the button can arrive while the
    // first export still runs.
    if (m_fut)
        return; // a second export never starts inside the first
    // An empty box opens the browser first; cancelling it abandons the export without a message.
    if (Edit1->text().trimmed().isEmpty()) {
        Tallooz();
        if (Edit1->text().trimmed().isEmpty())
            return;
    }
    QString fajl = Edit1->text().trimmed();
    if (QFileInfo(fajl).isRelative()) {
        // A bare name goes to the documents folder, which a new account may not have yet.
        fajl = Utvonal(DokumentumMappa(), fajl);
    }
    FajlMappajaKeszit(fajl); // a failure is told by the export, which cannot open the file then

    m_fut = true;
    m_megallit = false;
    Vezerlok(true);
    // The row count is the bar's maximum, at least 1, so an empty dataset does not turn the bar
    // into a busy indicator.
    ProgressBar1->setRange(0, qMax(1, m_adat->RecordCount()));
    ProgressBar1->setValue(0);
    QElapsedTimer ora;
    ora.start();
    // Runs on each progress report. It moves the bar only for counts within the total and pumps
    // events at most every 40 ms, so Megállít and close requests get through without slowing every
    // row. It returns false once a stop was asked, which tells Exportal to end.
    const ExportHaladas haladas = [this, &ora](qint64 kesz, qint64 osszes) {
        if (osszes > 0 && kesz <= osszes)
            ProgressBar1->setValue(int(kesz));
        if (ora.elapsed() >= 40) {
            QApplication::processEvents();
            ora.restart();
        }
        return !m_megallit;
    };
    // The export runs synchronously on this thread and returns its result whether it finished, was
    // stopped or failed.
    const ExportEredmeny e = Exportal(*m_adat, fajl, Beallitas(), haladas);
    ProgressBar1->setValue(0);
    // The flag and controls are reset before the message, so the message box and a pending close
    // find the window idle.
    m_fut = false;
    Vezerlok(false);
    if (e.sikeres)
        Tajekoztat(e.Uzenet(), this);
    else
        HibaUzenet(e.Uzenet(), this);
    // A close asked for during the run is carried out here, after the user has seen the result;
    // with m_fut now false, done() goes through.
    if (m_bezar) {
        done(QDialog::Rejected);
        return;
    }
    // When "Export után megnyitás" is checked, a successful file is handed to the desktop and the
    // window closes as Accepted.
    if (e.sikeres && CheckBox4->isChecked()) {
        KulsoMegnyit(e.fajl);
        accept();
    }
}

void Tfrm_Hatarolt::Megallit() {
    // Only sets the flag; the progress callback returns false at its next call.
    m_megallit = true;
}

void Tfrm_Hatarolt::done(int eredmeny) {
    if (m_fut) {
        // Closing during an export stops it; the window closes once the rows so far are saved.
        m_megallit = true;
        m_bezar = true;
        return;
    }
    // The position is saved only when the window really closes, not when a close merely stops a
    // run.
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

void Tfrm_Hatarolt::showEvent(QShowEvent *e) {
    // The window is placed only on its first show, so a later show keeps wherever the user moved
    // it.
    if (!m_mutatva) {
        m_mutatva = true;
        AblakHelyBetolt(this);
    }
    QDialog::showEvent(e);
}

void HataroltExport(TkLekerdezes *adat, const QString &javasoltNev, const QHash<QString, QString> &cimkek,
                    QWidget *szulo) {
    // Without a dataset no window opens.
    if (!adat)
        return;
    Tfrm_Hatarolt ablak(adat, javasoltNev, cimkek, szulo);
    ablak.exec();
}

void AblakHelyBetolt(QWidget *ablak) {
    // AblakElhelyez gets the object name as the key of the saved position.
    AblakElhelyez(ablak, ablak->objectName());
}
