/*
 * Modal input dialogs for a date, a text, a number, a date range, a period range, and a prompt box
 * built at run time. Each free function (DatumBekeres, SzovegBekeres, SzamBekeres, IdoszakBekeres,
 * HonapBekeres, BeviteliDoboz) creates its dialog on the stack with the active window as parent,
 * fills it, and runs exec(). It writes the by-reference output and returns true only when the
 * dialog was accepted, so a cancel leaves the caller's value untouched. The anonymous-namespace
 * helpers give the dialogs a shared title setup, icon, OK/Mégsem row, fixed size and mask check.
 * The date, text, number and date range forms save their position in done(), keyed by their object
 * name.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/foundation/parbeszed.h"
#include "bekeres.h"
#include "shared/ablak/ablakhely.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
// Shown by MaszkosElfogad when a masked edit still has required positions left unfilled.
const QString HianyosMaszk = QStringLiteral("Hiányos érték: töltsd ki az összes helyet.");

QWidget *Szulo() {
    // May be null when no window of the application is active; the dialog is then a top-level
    // window of its own.
    return QApplication::activeWindow();
}

// The object name is also the key under which the done() overrides save the window position; the
// title-bar help button is removed.
void AblakAlap(QDialog *d, const char *nev, const QString &cim) {
    d->setObjectName(QLatin1String(nev));
    d->setWindowTitle(cim);
    d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// A dialog border: the size does not change. The given size is the least the window gets;
// a larger font may need more.
void MeretRogzit(QDialog *d, int szelesseg, int magassag) {
    // Each dimension is taken separately: requesting 314 x 127 with a size hint of 330 x 120 gives
    // a fixed 330 x 127.
    d->setFixedSize(QSize(szelesseg, magassag).expandedTo(d->sizeHint()));
}

// A 64 x 64 picture from Ikon(temaNev, tartalek), centred in a label fixed to that size, so the
// layouts around it do not depend on the image.
QLabel *Kep(QWidget *szulo, const QString &temaNev, QStyle::StandardPixmap tartalek) {
    auto *l = new QLabel(szulo);
    const QIcon ikon = Ikon(temaNev, tartalek);
    l->setPixmap(ikon.pixmap(64, 64));
    l->setFixedSize(64, 64);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Starts at today (Ma()), so a dialog that is given no date still shows a usable value.
QDateEdit *UjDatumMezo(QWidget *szulo, const char *nev) {
    auto *e = new DatumMezo(szulo);
    e->setObjectName(QLatin1String(nev));
    e->setDate(Ma());
    return e;
}

// "OK" (default) and "Mégsem" (cancel, Esc), right-aligned. OK is wired by the caller.
QHBoxLayout *GombSor(QDialog *d, QPushButton **ok) {
    // The OK button is handed back through ok because each dialog connects it to a different slot:
    // plain accept or its own validating OkKattint.
    auto *sor = new QHBoxLayout;
    sor->addStretch();
    *ok = new QPushButton(QStringLiteral("OK"), d);
    (*ok)->setObjectName(QStringLiteral("btnOK"));
    (*ok)->setDefault(true);
    auto *megsem = new QPushButton(QStringLiteral("Mégsem"), d);
    megsem->setObjectName(QStringLiteral("btnMegsem"));
    QObject::connect(megsem, &QPushButton::clicked, d, &QDialog::reject);
    sor->addWidget(*ok);
    sor->addWidget(megsem);
    return sor;
}

// Whether a masked edit may be accepted: required positions left empty are refused with a message.
bool MaszkosElfogad(QWidget *ablak, QLineEdit *edit, const SzerkesztoMaszk &maszk) {
    // An empty mask accepts anything. Otherwise Teljes checks the displayed text, and the focus
    // goes back to the edit so the user can finish it.
    if (!maszk.Ures() && !maszk.Teljes(edit->displayText())) {
        HibaUzenet(HianyosMaszk, ablak);
        edit->setFocus();
        return false;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Date

Tfrm_Datumbe::Tfrm_Datumbe(QWidget *szulo) : QDialog(szulo) {
    // Layout: the icon sits on the left, and the date and time fields sit at the top of the right
    // column with the buttons at its bottom. The stretch keeps the buttons at the bottom edge when
    // the fixed size is larger than needed.
    AblakAlap(this, "frm_Datumbe", QStringLiteral("Dátum megadása"));
    m_eDatum = UjDatumMezo(this, "eDatum");
    m_eDatum->setMinimumWidth(186);
    m_eIdo = new QTimeEdit(this);
    m_eIdo->setObjectName(QStringLiteral("eIdo"));
    m_eIdo->setDisplayFormat(QStringLiteral("HH:mm"));

    auto *mezok = new QHBoxLayout;
    mezok->addWidget(m_eDatum);
    mezok->addWidget(m_eIdo);
    mezok->addStretch();
    auto *jobb = new QVBoxLayout;
    jobb->addLayout(mezok);
    jobb->addStretch();
    jobb->addLayout(GombSor(this, &m_btnOK));
    auto *fo = new QHBoxLayout(this);
    fo->addWidget(Kep(this, QStringLiteral("x-office-calendar"), QStyle::SP_FileDialogInfoView), 0,
                  Qt::AlignTop);
    fo->addLayout(jobb, 1);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    ParbeszedKonvencio(this);
    // Called last, after every widget is in place, because the fixed size is taken from the
    // current size hint.
    MeretRogzit(this, 314, 127);
    m_eDatum->setFocus();
}

void Tfrm_Datumbe::DatumBeallit(const QDate &datum) {
    // An invalid date, such as a default-constructed QDate from a caller with no value, is
    // replaced by today.
    m_eDatum->setDate(datum.isValid() ? datum : Ma());
}

QDate Tfrm_Datumbe::Datum() const {
    return m_eDatum->date();
}

void Tfrm_Datumbe::done(int eredmeny) {
    // accept, reject and Esc all end in done(), so the position is saved whichever way the dialog
    // closes.
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

bool DatumBekeres(QDate &datum, const QString &cim) {
    Tfrm_Datumbe f(Szulo());
    if (!cim.isEmpty())
        f.setWindowTitle(cim);
    // Only the date is asked for here: the time field is hidden and its value is never read.
    f.IdoMezo()->hide();
    f.DatumBeallit(datum);
    if (f.exec() != QDialog::Accepted)
        return false;
    datum = f.Datum();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text

Tfrm_InpStr::Tfrm_InpStr(QWidget *szulo) : QDialog(szulo) {
    // The title is left empty here; Beallit supplies it together with the prompt text.
    AblakAlap(this, "frm_InpStr", QString());
    m_lPrompt = new QLabel(this);
    m_lPrompt->setWordWrap(true);
    m_eSzoveg = new QLineEdit(this);
    m_eSzoveg->setObjectName(QStringLiteral("eSzoveg"));
    m_eSzoveg->setMinimumWidth(281);
    // The buddy lets a mnemonic in the prompt text move the focus to the edit.
    m_lPrompt->setBuddy(m_eSzoveg);

    auto *felso = new QHBoxLayout;
    felso->addWidget(m_lPrompt, 1, Qt::AlignBottom);
    felso->addWidget(Kep(this, QStringLiteral("accessories-text-editor"), QStyle::SP_FileDialogContentsView));
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(felso);
    fo->addWidget(m_eSzoveg);
    fo->addStretch();
    fo->addLayout(GombSor(this, &m_btnOK));
    connect(m_btnOK, &QPushButton::clicked, this, &Tfrm_InpStr::OkKattint);

    ParbeszedKonvencio(this);
    MeretRogzit(this, 308, 153);
    m_eSzoveg->setFocus();
}

void Tfrm_InpStr::Beallit(const QString &cim, const QString &prompt, const QString &szoveg,
                          const QString &maszk) {
    setWindowTitle(cim);
    m_lPrompt->setText(prompt);
    // The mask object is kept so that Szoveg and OkKattint read the edit with the same mask that
    // MaszkBeallit applied to it.
    m_maszk = SzerkesztoMaszk(maszk);
    MaszkBeallit(m_eSzoveg, m_maszk, szoveg);
    m_eSzoveg->selectAll();
    // The size is fixed again because the new prompt can wrap onto more lines and raise the size
    // hint above the one used in the constructor.
    MeretRogzit(this, 308, 153);
}

void Tfrm_InpStr::setVisible(bool lathato) {
    QDialog::setVisible(lathato);
    // Showing gives the edit the focus as if tabbed to it, which moves the caret of a masked edit;
    // the proposal stays selected so that typing replaces it.
    if (lathato)
        m_eSzoveg->selectAll();
}

QString Tfrm_InpStr::Szoveg() const {
    // The result comes from the display text passed through the mask, not from text().
    return m_maszk.Szoveg(m_eSzoveg->displayText());
}

// There are two checks, in order. First the mask must be complete; then the optional validator
// from EllenorBeallit receives the masked result. A non-empty string from the validator is the
// error shown, and the dialog stays open.
void Tfrm_InpStr::OkKattint() {
    if (!MaszkosElfogad(this, m_eSzoveg, m_maszk))
        return;
    if (m_ellenor) {
        const QString hiba = m_ellenor(Szoveg());
        if (!hiba.isEmpty()) {
            HibaUzenet(hiba, this);
            m_eSzoveg->setFocus();
            return;
        }
    }
    accept();
}

void Tfrm_InpStr::done(int eredmeny) {
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

bool SzovegBekeres(const QString &cim, const QString &prompt, QString &szoveg, const QString &maszk,
                   const std::function<QString(const QString &)> &ellenor) {
    Tfrm_InpStr f(Szulo());
    f.Beallit(cim, prompt, szoveg, maszk);
    // An empty std::function leaves only the mask check in OkKattint.
    f.EllenorBeallit(ellenor);
    if (f.exec() != QDialog::Accepted)
        return false;
    szoveg = f.Szoveg();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Number

Tfrm_Inp::Tfrm_Inp(QWidget *szulo) : QDialog(szulo) {
    AblakAlap(this, "frm_Inp", QString());
    m_lPrompt = new QLabel(this);
    m_lPrompt->setWordWrap(true);
    m_eSzam = new QLineEdit(this);
    m_eSzam->setObjectName(QStringLiteral("eSzam"));
    m_eSzam->setAlignment(Qt::AlignRight);
    m_eSzam->setMinimumWidth(221);
    // The dialog filters the edit's key presses in eventFilter, dropping printable characters that
    // SzamKarakterEngedett refuses.
    m_eSzam->installEventFilter(this);
    m_lPrompt->setBuddy(m_eSzam);

    auto *fo = new QVBoxLayout(this);
    fo->addWidget(m_lPrompt);
    fo->addWidget(m_eSzam);
    fo->addStretch();
    fo->addLayout(GombSor(this, &m_btnOK));
    connect(m_btnOK, &QPushButton::clicked, this, &Tfrm_Inp::OkKattint);

    // Enter in the edit presses OK here instead of moving on.
    ParbeszedKonvencio(this, false);
    MeretRogzit(this, 253, 118);
    m_eSzam->setFocus();
}

void Tfrm_Inp::Beallit(const QString &cim, const QString &prompt, double szam) {
    setWindowTitle(cim);
    m_lPrompt->setText(prompt);
    // The starting value is shown as SzamSzovegge formats it and is fully selected, so typing
    // replaces it.
    m_eSzam->setText(SzamSzovegge(szam));
    m_eSzam->selectAll();
    MeretRogzit(this, 253, 118);
}

double Tfrm_Inp::Szam() const {
    double d = 0.0;
    // Unparseable text gives 0.0. After acceptance, the text has already passed the same
    // SzamErvenyes check in OkKattint.
    return SzamErvenyes(m_eSzam->text(), &d) ? d : 0.0;
}

bool Tfrm_Inp::eventFilter(QObject *obj, QEvent *e) {
    if (obj == m_eSzam && e->type() == QEvent::KeyPress) {
        // Printable characters other than digits and separators never reach the edit; control
        // characters (Backspace, Enter, Esc, clipboard shortcuts) and non-character keys pass.
        const QString t = static_cast<QKeyEvent *>(e)->text();
        for (const QChar c : t)
            if (c.isPrint() && !SzamKarakterEngedett(c))
                return true;
    }
    return QDialog::eventFilter(obj, e);
}

void Tfrm_Inp::OkKattint() {
    QString hiba;
    // Only the error message is wanted here, so no output number is requested (nullptr).
    if (!SzamErvenyes(m_eSzam->text(), nullptr, &hiba)) {
        HibaUzenet(hiba, this);
        m_eSzam->setFocus();
        return;
    }
    accept();
}

void Tfrm_Inp::done(int eredmeny) {
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

bool SzamBekeres(const QString &cim, const QString &prompt, double &szam) {
    Tfrm_Inp f(Szulo());
    f.Beallit(cim, prompt, szam);
    if (f.exec() != QDialog::Accepted)
        return false;
    szam = f.Szam();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Date range

Tfrm_Idoszak::Tfrm_Idoszak(QWidget *szulo) : QDialog(szulo) {
    AblakAlap(this, "frm_Idoszak", QStringLiteral("Időszak megadása"));

    // The "Tól" and "Ig" labels sit in column 0 of the grid, and column 1, holding the date
    // fields, takes the extra width.
    auto *gIdoszak = new QGroupBox(QStringLiteral("Időszak"), this);
    m_eAlso = UjDatumMezo(gIdoszak, "eAlso");
    m_eFelso = UjDatumMezo(gIdoszak, "eFelso");
    auto *racs = new QGridLayout(gIdoszak);
    racs->addWidget(new QLabel(QStringLiteral("Tól"), gIdoszak), 0, 0);
    racs->addWidget(m_eAlso, 0, 1);
    racs->addWidget(new QLabel(QStringLiteral("Ig"), gIdoszak), 1, 0);
    racs->addWidget(m_eFelso, 1, 1);
    racs->setColumnStretch(1, 1);

    auto *gIntervallum = new QGroupBox(QStringLiteral("Intervallum"), this);
    auto *gombok = new QGridLayout(gIntervallum);
    // Each quick button pairs an object name and a UTF-8 caption with a function that turns a
    // reference day into a DatumPar.
    struct Gyors {
        const char *nev;
        const char *felirat;
        DatumPar (*tartomany)(const QDate &);
    };
    const Gyors gyorsak[] = {{"btnEzAHet", "Ez a hét", EzAHet},
                             {"btnEzAHonap", "Ez a hónap", EzAHonap},
                             {"btnMultHonap", "Múlt hónap", MultHonap},
                             {"btnIden", "Idén", Iden}};
    int i = 0;
    for (const Gyors &g : gyorsak) {
        auto *b = new QPushButton(QString::fromUtf8(g.felirat), gIntervallum);
        b->setObjectName(QLatin1String(g.nev));
        // Not auto-default, so Enter presses OK even while a quick button has the focus.
        b->setAutoDefault(false);
        // Ma() is evaluated at each click, not when the dialog is built, and Kitolt replaces both
        // dates at once.
        connect(b, &QPushButton::clicked, this, [this, f = g.tartomany] { Kitolt(f(Ma())); });
        // Two columns: i = 0..3 fills the cells (0,0), (0,1), (1,0) and (1,1).
        gombok->addWidget(b, i / 2, i % 2);
        ++i;
    }

    auto *fo = new QVBoxLayout(this);
    fo->addWidget(gIdoszak);
    fo->addWidget(gIntervallum);
    fo->addStretch();
    fo->addLayout(GombSor(this, &m_btnOK));
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    ParbeszedKonvencio(this);
    MeretRogzit(this, 258, 296);
    m_eAlso->setFocus();
}

void Tfrm_Idoszak::Beallit(const QDate &tol, const QDate &ig) {
    // Each bound is checked separately, so an invalid bound becomes today while the other is kept.
    m_eAlso->setDate(tol.isValid() ? tol : Ma());
    m_eFelso->setDate(ig.isValid() ? ig : Ma());
}

QDate Tfrm_Idoszak::Tol() const {
    return m_eAlso->date();
}

QDate Tfrm_Idoszak::Ig() const {
    return m_eFelso->date();
}

void Tfrm_Idoszak::Kitolt(const DatumPar &par) {
    // first goes to the lower field and second to the upper.
    m_eAlso->setDate(par.first);
    m_eFelso->setDate(par.second);
}

void Tfrm_Idoszak::done(int eredmeny) {
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

bool IdoszakBekeres(QDate &tol, QDate &ig, const QString &cim) {
    Tfrm_Idoszak f(Szulo());
    if (!cim.isEmpty())
        f.setWindowTitle(cim);
    f.Beallit(tol, ig);
    if (f.exec() != QDialog::Accepted)
        return false;
    tol = f.Tol();
    ig = f.Ig();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Period range

Tfrm_Honap::Tfrm_Honap(QWidget *szulo) : QDialog(szulo) {
    AblakAlap(this, "frm_Honap", QStringLiteral("Időszak megadása"));
    // The combos are editable with NoInsert, so the user may type a period that is not in the
    // list, but typing never adds an item.
    auto kombo = [this](const char *nev) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(nev));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(90);
        return c;
    };
    m_cbTol = kombo("cbTol");
    m_cbIg = kombo("cbIg");
    auto *lTol = new QLabel(QStringLiteral("Tól"), this);
    auto *lIg = new QLabel(QStringLiteral("Ig"), this);
    lTol->setBuddy(m_cbTol);
    lIg->setBuddy(m_cbIg);

    auto *mezok = new QHBoxLayout;
    mezok->addWidget(lTol);
    mezok->addWidget(m_cbTol, 1);
    mezok->addSpacing(12);
    mezok->addWidget(lIg);
    mezok->addWidget(m_cbIg, 1);
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(mezok);
    fo->addStretch();
    fo->addLayout(GombSor(this, &m_btnOK));
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    ParbeszedKonvencio(this);
    MeretRogzit(this, 296, 120);
    m_cbTol->setFocus();
}

void Tfrm_Honap::Feltolt() {
    // Clearing first keeps repeated calls from duplicating entries. Only cbTol is filled from the
    // query; cbIg receives a copy of its items.
    m_cbTol->clear();
    m_cbIg->clear();
    KomboFeltolt(m_cbTol, QStringLiteral("SELECT DISTINCT idoszak FROM tallerkert ORDER BY 1;"),
                 QStringLiteral("idoszak"));
    for (int i = 0; i < m_cbTol->count(); ++i)
        m_cbIg->addItem(m_cbTol->itemText(i));
    // With three periods, utolso = 2, so Tól shows the first and Ig the last. With no rows, utolso
    // is -1, both indexes become -1 and the edit texts are emptied.
    const int utolso = m_cbIg->count() - 1;
    m_cbTol->setCurrentIndex(utolso >= 0 ? 0 : -1);
    m_cbIg->setCurrentIndex(utolso);
    for (QComboBox *c : {m_cbTol, m_cbIg})
        if (c->currentIndex() < 0)
            c->setEditText(QString());
    // The cursor is placed after the texts are set, because setting them moves it.
    KurzorBeallit();
}

void Tfrm_Honap::setVisible(bool lathato) {
    QDialog::setVisible(lathato);
    // Showing gives "Tól" the focus as if tabbed to it, which selects its text.
    if (lathato)
        KurzorBeallit();
}

void Tfrm_Honap::KurzorBeallit() {
    for (QComboBox *c : {m_cbTol, m_cbIg})
        c->lineEdit()->setCursorPosition(qMin(1, int(c->currentText().size())));
}

void Tfrm_Honap::accept() {
    // Every accept path, including OK and Enter on the default button, runs through this override.
    // IdoszakHiba checks the combos in order, and the first non-empty message stops the close and
    // focuses that combo.
    for (QComboBox *c : {m_cbTol, m_cbIg}) {
        const QString hiba = IdoszakHiba(c->currentText());
        if (!hiba.isEmpty()) {
            HibaUzenet(hiba, this);
            c->setFocus();
            return;
        }
    }
    QDialog::accept();
}

QString Tfrm_Honap::Tol() const {
    // This is the edit text, which may be a typed value not present in the list.
    return m_cbTol->currentText();
}

QString Tfrm_Honap::Ig() const {
    return m_cbIg->currentText();
}

bool HonapBekeres(QString &tol, QString &ig) {
    // Centred on the main window; the position is not kept.
    Tfrm_Honap f(Szulo());
    // Feltolt runs on each call, so the lists are re-read from the database every time the dialog
    // opens.
    f.Feltolt();
    if (f.exec() != QDialog::Accepted)
        return false;
    tol = f.Tol();
    ig = f.Ig();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Input box built at run time

namespace {
class BeviteliDobozAblak : public QDialog {
public:
    BeviteliDobozAblak(const QString &cim, const QString &prompt, const QString &maszk, const QString &szoveg,
                       int rejtettHossz)
        : QDialog(Szulo()), m_maszk(maszk), m_rejtett(rejtettHossz > 0) {
        setObjectName(QStringLiteral("BeviteliDoboz"));
        setWindowTitle(cim);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        // The font is applied before the metrics below are read; in the other order, the box would
        // be sized for the old font.
        BetuMeretAlkalmaz(this);

        // Sizes in dialog units of the font: a quarter of the average character width and an eighth
        // of the character height.
        const QFontMetrics fm(font());
        // If the 52 letters measure 364 pixels, then cx = 7.
        const double cx =
            fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
            52.0;
        const double cy = fm.height();
        // x(n) and y(n) turn dialog units into pixels. With cx = 7 and cy = 16, x(164) = 287 and
        // y(14) = 28.
        auto x = [cx](int n) { return qRound(n * cx / 4); };
        auto y = [cy](int n) { return qRound(n * cy / 8); };

        auto *lPrompt = new QLabel(prompt, this);
        lPrompt->setWordWrap(true);
        lPrompt->setFixedWidth(x(164));
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("eSzoveg"));
        m_edit->setFixedWidth(x(164));
        m_edit->setMaxLength(255);
        MaszkBeallit(m_edit, m_maszk, szoveg);
        // With rejtettHossz > 0, the text is echoed as password characters and its length is
        // capped at rejtettHossz, replacing the 255 limit.
        if (m_rejtett) {
            m_edit->setEchoMode(QLineEdit::Password);
            m_edit->setMaxLength(rejtettHossz);
        }
        m_edit->selectAll();
        lPrompt->setBuddy(m_edit);

        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("btnOK"));
        ok->setDefault(true);
        auto *megsem = new QPushButton(QStringLiteral("Mégsem"), this);
        megsem->setObjectName(QStringLiteral("btnMegsem"));
        for (QPushButton *b : {ok, megsem})
            b->setFixedSize(x(50), y(14));
        connect(ok, &QPushButton::clicked, this, &BeviteliDobozAblak::OkKattint);
        connect(megsem, &QPushButton::clicked, this, &QDialog::reject);

        auto *gombok = new QHBoxLayout;
        // Absolute positions are rounded first and then subtracted, so OK starts at x(38) and
        // Mégsem at x(92) from the left edge. With cx = 7 this gives 67 - 14 = 53 of spacing
        // before OK, then 161 - 67 - 88 = 6 between the buttons.
        gombok->addSpacing(x(38) - x(8));
        gombok->addWidget(ok);
        gombok->addSpacing(x(92) - x(38) - x(50));
        gombok->addWidget(megsem);
        gombok->addStretch();
        auto *fo = new QVBoxLayout(this);
        // The right margin makes the total width x(180): with cx = 7 it is 315 - 14 - 287 = 14.
        // The bottom margin is a fixed 13 pixels.
        fo->setContentsMargins(x(8), y(8), x(180) - x(8) - x(164), 13);
        fo->setSpacing(0);
        fo->addWidget(lPrompt);
        fo->addSpacing(5);
        fo->addWidget(m_edit);
        fo->addSpacing(15);
        fo->addLayout(gombok);
        // The fixed size comes from the hint produced by these fixed widths and margins, so the
        // box cannot be resized.
        setFixedSize(sizeHint());

        AblakElhelyez(this, QString()); // centred on the window that opened it
        m_edit->setFocus();
    }

    // Hidden input returns text() as typed; otherwise the display text goes through the mask.
    QString Szoveg() const { return m_rejtett ? m_edit->text() : m_maszk.Szoveg(m_edit->displayText()); }

    void setVisible(bool lathato) override {
        QDialog::setVisible(lathato);
        // For the same reason as in Tfrm_InpStr::setVisible, the starting text is reselected after
        // showing.
        if (lathato)
            m_edit->selectAll();
    }

private:
    // Only the mask is checked here; there is no caller validator.
    void OkKattint() {
        if (MaszkosElfogad(this, m_edit, m_maszk))
            accept();
    }

    SzerkesztoMaszk m_maszk;
    bool m_rejtett;
    QLineEdit *m_edit;
};
} // namespace

bool BeviteliDoboz(const QString &cim, const QString &prompt, const QString &maszk, QString &szoveg,
                   int rejtettHossz) {
    // The parent is chosen inside the constructor through Szulo(), and the output is written only
    // on acceptance.
    BeviteliDobozAblak d(cim, prompt, maszk, szoveg, rejtettHossz);
    if (d.exec() != QDialog::Accepted)
        return false;
    szoveg = d.Szoveg();
    return true;
}
