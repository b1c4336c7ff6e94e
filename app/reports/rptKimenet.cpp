/*
 * Asks how a report should go out and sends it there: two radio dialogs offer print, preview, CSV,
 * PDF and optionally HTML, and RiportKimenet sends a RiportFeladat to the printing seam, a PDF
 * file, or the delimited and HTML exporters. A job's rows come either from its own source factory
 * or from its SQL lines and parameters run on its database. The exports use the job's dataset when
 * it has one; otherwise they open the SQL as a TkLekerdezes for the length of the export. Both
 * dialogs save their position whenever they close.
 */
#include "rptKimenet.h"
#include "app/export/grid2html.h"
#include "app/export/hatarolt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/foundation/nyomtato.h"
#include "app/foundation/parbeszed.h"
#include "shared/ablak/ablakhely.h"
#include "shared/adathalmaz.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/inifajl.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

// The code becomes the radio button's id in the group, so checkedId returns the output code
// directly; the label is read as UTF-8.
struct Elem {
    const char *felirat;
    int kod;
};

// The window the dialogs open over: the active modal or active window, else the main window.
QWidget *Szulo() {
    // Falls back from the active modal widget to the active window, then to the first visible main
    // window, and to no parent if there is none.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

// The radio group with the items, the first checked; OK and Mégsem under it.
QGroupBox *RadioCsoport(QDialog *d, const QString &cim, const QList<Elem> &elemek, QButtonGroup **csoport) {
    // Each item becomes a radio button whose id is its code and whose object name is "rb" followed
    // by the code, and the group is handed back through csoport. The list must not be empty,
    // because the first button is checked without a check.
    auto *doboz = new QGroupBox(cim, d);
    doboz->setObjectName(QStringLiteral("RadioGroup1"));
    auto *l = new QVBoxLayout(doboz);
    *csoport = new QButtonGroup(d);
    for (const Elem &e : elemek) {
        auto *r = new QRadioButton(QString::fromUtf8(e.felirat), doboz);
        r->setObjectName(QStringLiteral("rb%1").arg(e.kod));
        (*csoport)->addButton(r, e.kod);
        l->addWidget(r);
    }
    (*csoport)->buttons().constFirst()->setChecked(true);
    return doboz;
}

// OK is the default button, so Enter accepts the dialog; Mégsem rejects it. The OK button is
// handed back through ok.
QHBoxLayout *Gombok(QDialog *d, QPushButton **ok) {
    auto *sor = new QHBoxLayout;
    sor->addStretch();
    *ok = new QPushButton(QStringLiteral("OK"), d);
    (*ok)->setObjectName(QStringLiteral("Button1"));
    (*ok)->setDefault(true);
    auto *megsem = new QPushButton(QStringLiteral("Mégsem"), d);
    megsem->setObjectName(QStringLiteral("Button2"));
    QObject::connect(*ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(megsem, &QPushButton::clicked, d, &QDialog::reject);
    sor->addWidget(*ok);
    sor->addWidget(megsem);
    return sor;
}

void Befejez(QDialog *d, const char *nev, const QString &cim) {
    d->setObjectName(QLatin1String(nev));
    d->setWindowTitle(cim);
    d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f = d->font();
    f.setFamilies({QStringLiteral("Segoe UI"), f.family()});
    d->setFont(f);
    ParbeszedKonvencio(d);
    // The size is fixed after the font and conventions are applied, so the size hint already
    // reflects them.
    d->setFixedSize(d->sizeHint());
    // The conventions place it: the saved position, the first time centred over its parent.
}

// Picks a theme icon by output code, each paired with a QStyle standard pixmap; any other code,
// PDF included, gets the document icon.
QIcon KimenetIkon(int nyomKod) {
    switch (nyomKod) {
    case NyomTipusKod::Elonezet:
        return Ikon(QStringLiteral("document-print-preview"), QStyle::SP_FileDialogContentsView);
    case NyomTipusKod::Nyomtatas:
        return Ikon(QStringLiteral("document-print"), QStyle::SP_DialogSaveButton);
    case NyomTipusKod::Csv:
        return Ikon(QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogListView);
    case NyomTipusKod::Html:
        return Ikon(QStringLiteral("text-html"), QStyle::SP_DriveNetIcon);
    default:
        return Ikon(QStringLiteral("x-office-document"), QStyle::SP_FileIcon);
    }
}

} // namespace

// ---- Tfrm_NyomtatValaszt ----------------------------------------------------------------------

Tfrm_NyomtatValaszt::Tfrm_NyomtatValaszt(bool htmlKell, QWidget *szulo) : QDialog(szulo) {
    // Printing comes first in the list, so it is the preselected choice; the HTML item is appended
    // only when htmlKell is set.
    QList<Elem> elemek{{"Nyomtatás", KimenetKod::Nyomtatas},
                       {"Nyomtatási kép", KimenetKod::Elonezet},
                       {"CSV export", KimenetKod::Csv},
                       {"PDF fájl", KimenetKod::Pdf}};
    if (htmlKell)
        elemek.append({"Html export", KimenetKod::Html});
    auto *fo = new QVBoxLayout(this);
    fo->addWidget(RadioCsoport(this, QStringLiteral("Kimenet"), elemek, &m_csoport));
    fo->addLayout(Gombok(this, &m_ok));
    setMinimumWidth(260);
    Befejez(this, "frm_NyomtatValaszt", QStringLiteral("Nyomtatás"));
}

int Tfrm_NyomtatValaszt::Kod() const {
    return m_csoport->checkedId();
}

// A code with no button leaves the current selection unchanged.
void Tfrm_NyomtatValaszt::KodBeallit(int kod) {
    if (auto *b = m_csoport->button(kod))
        b->setChecked(true);
}

// The position is saved under the object name on every close, whether the dialog was accepted or
// not.
void Tfrm_NyomtatValaszt::done(int eredmeny) {
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

// ---- Tfrm_NyomValaszt -------------------------------------------------------------------------

Tfrm_NyomValaszt::Tfrm_NyomValaszt(const QString &nyomtato, bool htmlKell, QWidget *szulo) : QDialog(szulo) {
    // This dialog lists preview first, so preview is preselected; PDF always comes last, after the
    // optional HTML item.
    QList<Elem> elemek{{"Nyomtatási kép", NyomTipusKod::Elonezet},
                       {"Nyomtatás", NyomTipusKod::Nyomtatas},
                       {"Excelbe (CSV)", NyomTipusKod::Csv}};
    if (htmlKell)
        elemek.append({"Html export", NyomTipusKod::Html});
    elemek.append({"PDF fájl", NyomTipusKod::Pdf});
    auto *doboz = RadioCsoport(this, QStringLiteral("Nyomtatás típusa"), elemek, &m_csoport);
    m_kep = new QLabel(this);
    m_kep->setObjectName(QStringLiteral("Image1"));
    m_kep->setFixedSize(64, 64);
    m_kep->setAlignment(Qt::AlignCenter);
    m_cimke = new QLabel(QStringLiteral("Nyomtató"), this);
    m_cimke->setObjectName(QStringLiteral("Label1"));
    m_nyomtato = new QComboBox(this);
    m_nyomtato->setObjectName(QStringLiteral("ComboBox1"));
    m_nyomtato->setEditable(true);
    m_nyomtato->setMinimumWidth(220);
    m_cimke->setBuddy(m_nyomtato);

    auto *felso = new QHBoxLayout;
    felso->addWidget(doboz, 1);
    felso->addWidget(m_kep, 0, Qt::AlignTop);
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(felso);
    fo->addWidget(m_cimke);
    fo->addWidget(m_nyomtato);
    fo->addLayout(Gombok(this, &m_ok));

    // The installed printers fill the list before the edit text is set, so a name that is not
    // installed still shows as typed.
    m_nyomtato->addItems(TelepitettNyomtatok());
    m_nyomtato->setEditText(nyomtato);
    // Only the toggle of the button being checked triggers an update, so Valtozott runs once per
    // change and not again for the button being unchecked.
    connect(m_csoport, &QButtonGroup::idToggled, this, [this](int, bool be) {
        if (be)
            Valtozott();
    });
    // The first call sets the enabled state and the icon for the preselected preview before the
    // dialog is shown.
    Valtozott();
    Befejez(this, "frm_NyomValaszt", QStringLiteral("Nyomtatás típusa"));
}

void Tfrm_NyomValaszt::Valtozott() {
    // The printer field and its label are enabled only while printing is selected.
    const bool nyomtat = Kod() == NyomTipusKod::Nyomtatas;
    m_nyomtato->setEnabled(nyomtat);
    m_cimke->setEnabled(nyomtat);
    m_kep->setPixmap(KimenetIkon(Kod()).pixmap(48, 48));
}

int Tfrm_NyomValaszt::Kod() const {
    return m_csoport->checkedId();
}

void Tfrm_NyomValaszt::KodBeallit(int kod) {
    if (auto *b = m_csoport->button(kod))
        b->setChecked(true);
}

QString Tfrm_NyomValaszt::Nyomtato() const {
    return m_nyomtato->currentText();
}

void Tfrm_NyomValaszt::done(int eredmeny) {
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

// ---- The dialog routines ----------------------------------------------------------------------

int KimenetValaszt(bool htmlKell) {
    Tfrm_NyomtatValaszt d(htmlKell, Szulo());
    // Cancelling or closing the dialog gives Megsem.
    return d.exec() == QDialog::Accepted ? d.Kod() : KimenetKod::Megsem;
}

// An empty printer name is first preset to the first installed printer. On accept the edited text
// is written back; on cancel nyomtato keeps that preset.
int NyomtatasTipusValaszt(QString &nyomtato, bool htmlKell) {
    const QStringList nevek = TelepitettNyomtatok();
    if (nyomtato.isEmpty() && !nevek.isEmpty())
        nyomtato = nevek.constFirst();
    Tfrm_NyomValaszt d(nyomtato, htmlKell, Szulo());
    if (d.exec() != QDialog::Accepted)
        return NyomTipusKod::Megsem;
    nyomtato = d.Nyomtato();
    return d.Kod();
}

// ---- Outputs ------------------------------------------------------------------------------------

std::unique_ptr<RiportSorForras> RiportFeladat::Forras() const {
    // The job's own factory takes precedence; otherwise the SQL lines are joined with newlines and
    // run on db with param.
    if (forras)
        return forras();
    return std::make_unique<RiportSqlForras>(db, sql.join(QLatin1Char('\n')), param);
}

RiportLeiras RiportAlap(const QString &cim, bool tulajdonosNezetbol) {
    RiportLeiras l;
    l.cim = cim;
    l.honlap = RiportHonlap();
    // The owner is read from the scratch database, from the view or the table depending on the
    // flag.
    l.tulajdonos = tulajdonosNezetbol ? TulajdonosOlvasNezetbol(ScratchAdatbazis())
                                      : TulajdonosOlvas(ScratchAdatbazis());
    return l;
}

QString HtmlFajl(const QString &nev) {
    return Utvonal(Utvonal(MunkaMappa(), QStringLiteral("Html")), nev);
}

QString RiportHonlap() {
    return IniOlvas(QStringLiteral("Vegpontok"), QStringLiteral("Honlap"),
                    QStringLiteral("https://kektoll.hu/"));
}

// -1 gives the largest tizedesjegy over all boxes; any other value gives that box's own value.
int KasszaTizedes(int kassza) {
    if (kassza == -1)
        return SqlEgesz(QStringLiteral("SELECT max(tizedesjegy) FROM kassza;"), 0);
    return SqlEgesz(QStringLiteral("SELECT tizedesjegy FROM kassza WHERE kassza=") + QString::number(kassza) +
                        QLatin1Char(';'),
                    0);
}

void RiportCsvExport(TkLekerdezes &lekerdezes, const QString &fajl, QWidget *szulo) {
    HataroltExport(&lekerdezes, fajl, {}, szulo);
}

void RiportHtmlExport(TkLekerdezes &lekerdezes, const QStringList &oszlopok, const QString &cim,
                      const QString &fajl, const QString &alcim, QWidget *szulo) {
    LekerdezesHtml(&lekerdezes, oszlopok, cim, fajl, alcim, szulo);
}

QString RiportCsvFajl(const RiportFeladat &feladat) {
    // A bare name would land in whatever the current folder is.
    if (!feladat.csvFajl.isEmpty() && QFileInfo(feladat.csvFajl).isRelative())
        return Utvonal(DokumentumMappa(), feladat.csvFajl);
    return feladat.csvFajl;
}

bool RiportPdfKimenet(const RiportFeladat &feladat, QWidget *szulo) {
    FajlDialogusAdat a;
    a.fajta = FajlDialogusAdat::Mentes;
    a.cim = QStringLiteral("PDF fájl mentése");
    a.mappa = DokumentumMappa();
    QString nev = feladat.leiras.cim;
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        nev.replace(c, QLatin1Char('-'));
    a.fajlNev = Utvonal(DokumentumMappa(), nev + QStringLiteral(".pdf"));
    a.szuro = QStringLiteral("PDF fájlok (*.pdf)");
    a.kiterjesztes = QStringLiteral("pdf");
    // A file that cannot be written is told, and the dialog asks again (with that name) until the PDF
    // is written or the user gives up.
    for (;;) {
        QString fajl = FajlDialogus(a, szulo);
        if (fajl.isEmpty())
            return false;
        // A name typed without a suffix gets ".pdf".
        if (QFileInfo(fajl).suffix().isEmpty())
            fajl += QStringLiteral(".pdf");
        QString hiba = FajlMappajaKeszit(fajl);
        if (hiba.isEmpty()) {
            // A new row source is taken on each attempt, so every try reads the rows from the
            // start.
            const std::unique_ptr<RiportSorForras> forras = feladat.Forras();
            if (RiportPdfbe(RiportRajzolo(feladat.leiras), *forras, fajl, nullptr, &hiba))
                return true;
        }
        HibaUzenet(hiba + QStringLiteral("\r\nVálassz másik helyet vagy nevet."), szulo);
        // The next dialog opens in the folder of the file that failed.
        a.mappa = QFileInfo(QDir::fromNativeSeparators(fajl)).absolutePath();
        a.fajlNev = fajl;
    }
}

namespace {
// The report's query opened as a dataset, for the exports.
template <typename F> void ExportLekerdezessel(const RiportFeladat &feladat, F &&f) {
    // A job's own dataset is passed on as it is; this routine neither opens nor closes it.
    if (feladat.adathalmaz) {
        f(*feladat.adathalmaz);
        return;
    }
    TkLekerdezes q(feladat.db);
    q.SQL = feladat.sql;
    for (auto i = feladat.param.cbegin(); i != feladat.param.cend(); ++i)
        q.ParamBeallit(i.key(), i.value());
    q.Open();
    f(q);
    q.Close();
}
} // namespace

bool RiportKimenet(int kod, const RiportFeladat &feladat, QWidget *szulo) {
    // When no parent is given, the dialogs and messages open over the window Szulo finds.
    if (!szulo)
        szulo = Szulo();
    switch (kod) {
    case KimenetKod::Nyomtatas:
    case KimenetKod::Elonezet: {
        const bool azonnal = kod == KimenetKod::Nyomtatas;
        // Printing with no installed printer offers a PDF instead; declining returns false and
        // nothing is printed.
        if (azonnal && TelepitettNyomtatok().isEmpty()) {
            if (Kerdez(QStringLiteral("Nincs telepített nyomtató.\nMentsem PDF fájlba?"),
                       QStringLiteral("Nyomtatás"), szulo))
                return RiportPdfKimenet(feladat, szulo);
            return false;
        }
        const RiportRajzolo rajzolo(feladat.leiras);
        NyomtatasKeres k;
        k.fajta = azonnal ? NyomtatasKeres::Nyomtatas : NyomtatasKeres::Elonezet;
        k.nyomtato = feladat.nyomtato;
        k.dokumentum = feladat.leiras.cim;
        k.oldal = rajzolo.Oldal();
        // The pages can be drawn again later (the preview redraws): the drawing keeps its own copy.
        auto sajat = std::make_shared<RiportFeladat>(feladat);
        // Each redraw copies the drawer and opens a new row source, so every draw starts again
        // from the first row.
        k.rajzol = [sajat, rajzolo](QPagedPaintDevice *eszkoz) {
            RiportRajzolo r = rajzolo;
            const std::unique_ptr<RiportSorForras> forras = sajat->Forras();
            r.Rajzol(eszkoz, *forras);
        };
        return Nyomtatas(k, szulo);
    }
    case KimenetKod::Csv: {
        const QString fajl = RiportCsvFajl(feladat);
        ExportLekerdezessel(feladat, [&](TkLekerdezes &q) { RiportCsvExport(q, fajl, szulo); });
        // CSV and HTML return true once the exporter has been called.
        return true;
    }
    case KimenetKod::Html:
        ExportLekerdezessel(feladat, [&](TkLekerdezes &q) {
            RiportHtmlExport(q, feladat.htmlOszlopok, feladat.leiras.cim, feladat.htmlFajl, feladat.htmlAlcim,
                             szulo);
        });
        return true;
    case KimenetKod::Pdf:
        return RiportPdfKimenet(feladat, szulo);
    // Any other code, Megsem included, returns false and produces no output.
    default:
        return false;
    }
}
