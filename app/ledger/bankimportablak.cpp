/*
 * Implements the bank statement import window and two helper dialogs. Choosing a file runs
 * Frissit, which builds a preview with ImportElokeszit and then shows an account choice, a
 * column-mapping grid, an error or the rows. For CSV files it uses the manual mapping first, then
 * the chosen profile, else automatic recognition. Edits in the grid flow back into m_elonezet
 * through SorValtozott, and Importal writes the ticked rows with ImportIr. m_tolt is set around
 * each change the code makes to the grid or the account list, so the change handlers skip them.
 * Tfrm_Importok lists and undoes imports, Tfrm_ImportSzabalyok keeps keyword rules and the box's
 * default types, and m_valtozott records whether the ledger changed.
 */
#include "bankimportablak.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/beall.h"
#include "core/egyenleg.h"
#include "core/jogosultsag.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

// The order must match the header list given to the preview grid; OSzam is the column count used
// when colouring a row.
enum Oszlop { OJelol, OAllapot, ODatum, OOsszeg, OSzoveg, OPartner, OTipus, OUgyfel, OMegjegyzes, OSzam };

using Valasztek = QList<QPair<QString, int>>;

// The first entry is `ures` with key 0, which the combos use as "none"; each query row follows
// with column 0 as key and column 1 as name.
Valasztek Lista(const QSqlDatabase &db, const QString &sql, const QString &ures) {
    Valasztek l{{ures, 0}};
    QSqlQuery q = SqlFuttat(db, sql);
    while (q.next())
        l.append({NullStr(q.value(1)), NullInt(q.value(0))});
    return l;
}

// Sorted by name with the HU collation and then by key, so equal names keep a fixed order.
Valasztek Tipusok(const QSqlDatabase &db) {
    return Lista(
        db,
        QStringLiteral(
            "SELECT kasszatip, kasszatip_nev FROM kasszatip ORDER BY kasszatip_nev COLLATE HU, kasszatip"),
        QString());
}

// Only customers with a positive key are offered, so key 0 stays free for the empty first entry.
Valasztek Ugyfelek(const QSqlDatabase &db) {
    return Lista(
        db,
        QStringLiteral(
            "SELECT ugyfel, ugyfel_nev FROM ugyfel WHERE ugyfel > 0 ORDER BY ugyfel_nev COLLATE HU, ugyfel"),
        QString());
}

void KomboFeltolt(QComboBox *k, const Valasztek &v) {
    for (const auto &[nev, kulcs] : v)
        k->addItem(nev, kulcs);
}

// A grid cell edited with a list of names; the key is kept in the cell's UserRole.
class ListaDelegalt : public QStyledItemDelegate {
public:
    // Each editor is filled from the list copied in here, so the choices do not change while the
    // window is open.
    ListaDelegalt(Valasztek v, QObject *szulo) : QStyledItemDelegate(szulo), m_v(std::move(v)) {}
    QWidget *createEditor(QWidget *szulo, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *k = new QComboBox(szulo);
        KomboFeltolt(k, m_v);
        return k;
    }
    void setEditorData(QWidget *e, const QModelIndex &i) const override {
        auto *k = static_cast<QComboBox *>(e);
        // A key that is not in the list makes findData return -1; qMax turns that into the empty
        // first entry.
        k->setCurrentIndex(qMax(0, k->findData(i.data(Qt::UserRole).toInt())));
    }
    // The key is written before the name, and each setData raises cellChanged, so SorValtozott
    // already sees the new key when it first runs.
    void setModelData(QWidget *e, QAbstractItemModel *m, const QModelIndex &i) const override {
        auto *k = static_cast<QComboBox *>(e);
        m->setData(i, k->currentData().toInt(), Qt::UserRole);
        m->setData(i, k->currentText(), Qt::DisplayRole);
    }

private:
    Valasztek m_v;
};

// Row height follows the font, with 8 pixels added. Only one whole row can be selected at a time.
QTableWidget *UjRacs(QWidget *szulo, const QStringList &fejlec, const QString &nev) {
    auto *t = new QTableWidget(0, int(fejlec.size()), szulo);
    t->setObjectName(nev);
    t->setHorizontalHeaderLabels(fejlec);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

// Cells are read-only unless asked otherwise; the grid's edit triggers then reach only the
// editable ones.
QTableWidgetItem *Cella(const QString &s, bool szerkesztheto = false) {
    auto *i = new QTableWidgetItem(s);
    if (!szerkesztheto)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

// Gives each import state its own pale row background; a value outside the cases gives an invalid
// colour.
QColor AllapotSzin(ImportAllapot a) {
    switch (a) {
    case ImportAllapot::Uj:
        return QColor(0xE8, 0xF5, 0xE9);
    case ImportAllapot::MarImportalt:
        return QColor(0xEE, 0xEE, 0xEE);
    case ImportAllapot::AtvezetesPar:
        return QColor(0xE3, 0xF2, 0xFD);
    case ImportAllapot::Hibas:
        return QColor(0xFF, 0xEB, 0xEE);
    case ImportAllapot::Konyvben:
        return QColor(0xFF, 0xF8, 0xE1);
    case ImportAllapot::KorabbanKihagyva:
        return QColor(0xF3, 0xE5, 0xF5);
    }
    return QColor();
}

} // namespace

// ---- The import window --------------------------------------------------------------------------

Tfrm_BankImport::Tfrm_BankImport(const QSqlDatabase &db, int kassza, QWidget *szulo)
    : QDialog(szulo), m_db(db) {
    // Builds the import window's controls. The change handlers are connected last, so filling the
    // combos here does not start a preview.
    setObjectName(QStringLiteral("frm_BankImport"));
    setWindowTitle(QStringLiteral("Bankszámlakivonat importálása"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 620);

    m_fajlMezo = new QLineEdit(this);
    m_fajlMezo->setObjectName(QStringLiteral("edFajl"));
    m_fajlMezo->setReadOnly(true);
    m_fajlMezo->setPlaceholderText(QStringLiteral("CSV, OFX/QFX vagy camt.053 kivonat"));
    auto *btnTalloz = new QPushButton(QStringLiteral("Fájl választása…"), this);
    m_kassza = new QComboBox(this);
    m_kassza->setObjectName(QStringLiteral("cbKassza"));
    KomboFeltolt(
        m_kassza,
        Lista(db, QStringLiteral("SELECT kassza, kassza_nev FROM kassza ORDER BY kassza"), QString()).mid(1));
    // If the given box is not in the list, the first box is selected.
    m_kassza->setCurrentIndex(qMax(0, m_kassza->findData(kassza)));
    m_profil = new QComboBox(this);
    m_profil->setObjectName(QStringLiteral("cbProfil"));
    // Index 0 stands for automatic recognition; Frissit loads a profile only for an index above 0.
    m_profil->addItem(QStringLiteral("(felismerés)"));
    m_profil->addItems(ImportProfilNevek(db));
    m_szamla = new QComboBox(this);
    m_szamla->setObjectName(QStringLiteral("cbSzamla"));
    // The account list stays hidden until a file holding several accounts is read.
    m_szamla->setHidden(true);
    m_szamlaFelirat = new QLabel(QStringLiteral("Számla:"), this);
    m_szamlaFelirat->setHidden(true);

    auto *felso = new QHBoxLayout;
    felso->addWidget(new QLabel(QStringLiteral("Fájl:"), this));
    felso->addWidget(m_fajlMezo, 1);
    felso->addWidget(btnTalloz);
    felso->addSpacing(12);
    felso->addWidget(new QLabel(QStringLiteral("Kassza:"), this));
    felso->addWidget(m_kassza);
    felso->addSpacing(12);
    felso->addWidget(new QLabel(QStringLiteral("Import profil:"), this));
    felso->addWidget(m_profil);
    // How many days a row typed by hand may be off the bank's date and still be the same row.
    m_elteres = new QSpinBox(this);
    m_elteres->setObjectName(QStringLiteral("sbDatumElteres"));
    m_elteres->setRange(0, 31);
    // Frissit re-sorts the rows with ImportOsztalyoz only when this differs from
    // ImportAlapDatumElteres.
    m_elteres->setValue(ImportAlapDatumElteres);
    m_elteres->setSuffix(QStringLiteral(" nap"));
    felso->addSpacing(12);
    felso->addWidget(new QLabel(QStringLiteral("Dátumeltérés:"), this));
    felso->addWidget(m_elteres);
    felso->addSpacing(12);
    felso->addWidget(m_szamlaFelirat);
    felso->addWidget(m_szamla);

    // The column mapping of a CSV file whose header was not recognised.
    m_lekepezesDoboz = new QGroupBox(QStringLiteral("Oszlopok hozzárendelése"), this);
    // The mapping grid gets its columns only in LekepezesMutat, once a CSV file's header was not
    // recognised.
    m_lekepezes = UjRacs(m_lekepezesDoboz, {}, QStringLiteral("grdLekepezes"));
    m_lekepezes->setMaximumHeight(170);
    m_profilNev = new QLineEdit(m_lekepezesDoboz);
    m_profilNev->setObjectName(QStringLiteral("edProfilNev"));
    m_profilNev->setPlaceholderText(QStringLiteral("például a bank neve"));
    auto *btnAlkalmaz = new QPushButton(QStringLiteral("Alkalmaz"), m_lekepezesDoboz);
    auto *btnProfil = new QPushButton(QStringLiteral("Mentés profilként"), m_lekepezesDoboz);
    auto *lk = new QVBoxLayout(m_lekepezesDoboz);
    lk->addWidget(new QLabel(QStringLiteral("A fájl oszlopai nem ismerhetők fel. Adja meg, melyik oszlop mit "
                                            "tartalmaz (legalább a dátumot és az összeget)."),
                             m_lekepezesDoboz));
    lk->addWidget(m_lekepezes);
    auto *lkg = new QHBoxLayout;
    lkg->addWidget(btnAlkalmaz);
    lkg->addStretch();
    lkg->addWidget(new QLabel(QStringLiteral("Profil neve:"), m_lekepezesDoboz));
    lkg->addWidget(m_profilNev);
    lkg->addWidget(btnProfil);
    lk->addLayout(lkg);
    m_lekepezesDoboz->setVisible(false);

    m_racs = UjRacs(this,
                    {QString(), QStringLiteral("Állapot"), QStringLiteral("Dátum"), QStringLiteral("Összeg"),
                     QStringLiteral("Közlemény"), QStringLiteral("Partner a kivonaton"),
                     QStringLiteral("Kassza típus"), QStringLiteral("Ügyfél"), QStringLiteral("Megjegyzés")},
                    QStringLiteral("grdElonezet"));
    // Only the type and customer columns get list editors; their keys live in the cells' UserRole.
    m_racs->setItemDelegateForColumn(OTipus, new ListaDelegalt(Tipusok(db), m_racs));
    m_racs->setItemDelegateForColumn(OUgyfel, new ListaDelegalt(Ugyfelek(db), m_racs));
    m_racs->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_racs->horizontalHeader()->setSectionResizeMode(OSzoveg, QHeaderView::Stretch);
    m_racs->setColumnWidth(OJelol, 28);
    m_racs->setColumnWidth(OAllapot, 120);
    m_racs->setColumnWidth(ODatum, 95);
    m_racs->setColumnWidth(OOsszeg, 105);
    m_racs->setColumnWidth(OPartner, 170);
    m_racs->setColumnWidth(OTipus, 130);
    m_racs->setColumnWidth(OUgyfel, 130);
    m_racs->setColumnWidth(OMegjegyzes, 150);

    m_osszegzes = new QLabel(QStringLiteral("Válasszon kivonatot."), this);
    m_osszegzes->setObjectName(QStringLiteral("lblOsszegzes"));
    m_btnImport = new QPushButton(QStringLiteral("Importálás"), this);
    m_btnImport->setObjectName(QStringLiteral("btnImportal"));
    m_btnImport->setEnabled(false);
    auto *btnImportok = new QPushButton(QStringLiteral("Importok…"), this);
    auto *btnSzabalyok = new QPushButton(QStringLiteral("Import szabályok…"), this);
    auto *btnBezar = new QPushButton(QStringLiteral("Bezár"), this);
    auto *btnMind = new QPushButton(QStringLiteral("Mind"), this);
    btnMind->setObjectName(QStringLiteral("btnMind"));
    btnMind->setToolTip(QStringLiteral("Minden importálható sor kijelölése (a már a könyvben lévők kivételével)"));
    auto *btnSemmi = new QPushButton(QStringLiteral("Egyik sem"), this);
    btnSemmi->setObjectName(QStringLiteral("btnSemmi"));
    auto *btnFordit = new QPushButton(QStringLiteral("Fordított"), this);
    btnFordit->setObjectName(QStringLiteral("btnFordit"));
    btnFordit->setToolTip(QStringLiteral("A kijelölés megfordítása"));
    auto *also = new QHBoxLayout;
    also->addWidget(btnMind);
    also->addWidget(btnSemmi);
    also->addWidget(btnFordit);
    also->addSpacing(12);
    also->addWidget(m_osszegzes, 1);
    also->addWidget(btnSzabalyok);
    also->addWidget(btnImportok);
    also->addSpacing(12);
    also->addWidget(m_btnImport);
    also->addWidget(btnBezar);

    auto *l = new QVBoxLayout(this);
    l->addLayout(felso);
    l->addWidget(m_lekepezesDoboz);
    l->addWidget(m_racs, 1);
    l->addLayout(also);

    connect(btnTalloz, &QPushButton::clicked, this, &Tfrm_BankImport::Tallozas);
    connect(m_kassza, &QComboBox::currentIndexChanged, this, &Tfrm_BankImport::Frissit);
    // Filling the account list raises index changes; m_tolt keeps them from starting a second
    // preview mid-fill.
    connect(m_szamla, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_tolt)
            Frissit();
    });
    // A different profile makes any manual mapping void, since that mapping was made for the file
    // as read before.
    connect(m_profil, &QComboBox::currentIndexChanged, this, [this] {
        m_kezi.reset();
        Frissit();
    });
    connect(m_elteres, &QSpinBox::valueChanged, this, &Tfrm_BankImport::Frissit);
    connect(btnMind, &QPushButton::clicked, this, [this] { Jelol(ImportJeloles::Mind); });
    connect(btnSemmi, &QPushButton::clicked, this, [this] { Jelol(ImportJeloles::Semmi); });
    connect(btnFordit, &QPushButton::clicked, this, [this] { Jelol(ImportJeloles::Fordit); });
    connect(btnAlkalmaz, &QPushButton::clicked, this, &Tfrm_BankImport::LekepezesAlkalmaz);
    connect(btnProfil, &QPushButton::clicked, this, &Tfrm_BankImport::ProfilMent);
    connect(m_racs, &QTableWidget::cellChanged, this, &Tfrm_BankImport::SorValtozott);
    connect(m_btnImport, &QPushButton::clicked, this, &Tfrm_BankImport::Importal);
    connect(btnImportok, &QPushButton::clicked, this, &Tfrm_BankImport::Importok);
    connect(btnSzabalyok, &QPushButton::clicked, this, &Tfrm_BankImport::Szabalyok);
    connect(btnBezar, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog opens in the folder of the last chosen file, or in its own default when none was
// chosen.
void Tfrm_BankImport::Tallozas() {
    FajlDialogusAdat a;
    a.fajta = FajlDialogusAdat::Megnyitas;
    a.cim = QStringLiteral("Bankszámlakivonat megnyitása");
    a.mappa = m_fajl.isEmpty() ? QString() : QFileInfo(m_fajl).absolutePath();
    a.szuro = QStringLiteral("Bankszámlakivonatok (*.csv *.txt *.ofx *.qfx *.xml);;Minden fájl (*)");
    const QString f = FajlDialogus(a, this);
    if (!f.isEmpty())
        FajlBetolt(f);
}

// A new file drops the manual mapping and the account list, so Frissit can fill the list again for
// this file.
void Tfrm_BankImport::FajlBetolt(const QString &fajl) {
    m_fajl = fajl;
    m_kezi.reset();
    m_fajlMezo->setText(QDir::toNativeSeparators(fajl));
    m_szamla->clear();
    m_szamla->setHidden(true);
    m_szamlaFelirat->setHidden(true);
    Frissit();
}

// Import stays disabled and the mapping box stays hidden unless this run gets as far as the rows.
void Tfrm_BankImport::Frissit() {
    m_lekepezesDoboz->setVisible(false);
    m_btnImport->setEnabled(false);
    if (m_fajl.isEmpty())
        return;
    std::optional<CsvBeallitas> csv = m_kezi;
    // Precedence of the CSV setup: the manual mapping, then the chosen profile, else none, which
    // leaves recognition to ImportElokeszit.
    if (!csv && m_profil->currentIndex() > 0)
        csv = ImportProfilBetolt(m_db, m_profil->currentText());
    const int kassza = m_kassza->currentData().toInt();
    // Index 0 is the "choose" prompt, so it passes no account.
    const QString szamla = m_szamla->currentIndex() > 0 ? m_szamla->currentText() : QString();
    try {
        m_elonezet = ImportElokeszit(m_db, kassza, m_fajl, csv, szamla);
        if (m_elteres->value() != ImportAlapDatumElteres)
            ImportOsztalyoz(m_db, kassza, m_elonezet.sorok, m_elteres->value());
    } catch (const AdatbazisHiba &e) {
        HibaUzenet(e.Uzenet(), this);
        return;
    }
    // The account list is filled only once per file, so a later run keeps the user's choice.
    if (!m_elonezet.szamlak.isEmpty() && m_szamla->count() == 0) {
        // A file of several accounts, none of them the box's: the user chooses the statement.
        m_tolt = true;
        m_szamla->addItem(QStringLiteral("– válasszon –"));
        m_szamla->addItems(m_elonezet.szamlak);
        m_tolt = false;
        m_szamla->setHidden(false);
        m_szamlaFelirat->setHidden(false);
    }
    // An error while accounts are on offer means no statement is chosen yet; the message goes to
    // the summary line instead of a message box.
    if (!m_elonezet.hiba.isEmpty() && !m_elonezet.szamlak.isEmpty()) {
        m_racs->setRowCount(0);
        m_osszegzes->setText(m_elonezet.hiba);
        return;
    }
    // With no mapping or profile in use, the file's start is checked; if it is CSV, the user maps
    // the columns instead of getting an error box.
    if (!m_elonezet.hiba.isEmpty() && !csv) {
        // A CSV file whose columns were not recognised: the user maps them.
        QFile f(m_fajl);
        if (f.open(QIODevice::ReadOnly)) {
            // Recognition looks only at the first 64 KiB.
            const QByteArray eleje = f.read(65536);
            if (FormatumFelismer(eleje) == BankFormatum::Csv) {
                CsvFelismeres fel = CsvFelismer(eleje);
                // The encoding the mapping (and a profile saved from it) keeps is the whole file's.
                f.seek(0);
                fel.beallitas.kodolas = FajlKodolas(f);
                LekepezesMutat(fel);
                m_racs->setRowCount(0);
                m_osszegzes->setText(m_elonezet.hiba);
                return;
            }
        }
    }
    // Any other error clears the grid and is shown in a message box.
    if (!m_elonezet.hiba.isEmpty()) {
        m_racs->setRowCount(0);
        m_osszegzes->setText(QString());
        HibaUzenet(m_elonezet.hiba, this);
        return;
    }
    // Reached only when the preview has no error.
    RacsFeltolt();
}

// Row 0 holds one combo per file column, listing every role with its number as data and "–" for
// none. Up to four sample lines fill the rows below. Example: with ten sample lines, minta is 4
// and the grid has 5 rows.
void Tfrm_BankImport::LekepezesMutat(const CsvFelismeres &f) {
    m_felismeres = f;
    const int oszlopok = int(f.beallitas.oszlopok.size());
    m_lekepezes->clear();
    m_lekepezes->setColumnCount(oszlopok);
    m_lekepezes->setHorizontalHeaderLabels(f.fejlecNevek);
    const int minta = int(qMin<qsizetype>(f.minta.size(), 4));
    m_lekepezes->setRowCount(1 + minta);
    for (int o = 0; o < oszlopok; ++o) {
        auto *k = new QComboBox(m_lekepezes);
        for (OszlopSzerep sz : OszlopSzerepek())
            k->addItem(sz == OszlopSzerep::Nincs ? QStringLiteral("–") : SzerepFelirat(sz), int(sz));
        // A role missing from the list falls back to the first entry.
        k->setCurrentIndex(qMax(0, k->findData(int(f.beallitas.oszlopok[o]))));
        m_lekepezes->setCellWidget(0, o, k);
        for (int s = 0; s < minta; ++s)
            m_lekepezes->setItem(s + 1, o, Cella(f.minta[s].value(o)));
        m_lekepezes->setColumnWidth(o, 130);
    }
    m_lekepezesDoboz->setVisible(true);
}

// Starts from the recognised settings so that everything other than the column roles is kept. Only
// the roles are taken from the combos in row 0.
CsvBeallitas Tfrm_BankImport::LekepezesBeallitas() const {
    CsvBeallitas b = m_felismeres.beallitas;
    for (int o = 0; o < m_lekepezes->columnCount(); ++o)
        if (auto *k = qobject_cast<QComboBox *>(m_lekepezes->cellWidget(0, o)))
            b.oszlopok[o] = OszlopSzerep(k->currentData().toInt());
    return b;
}

void Tfrm_BankImport::LekepezesAlkalmaz() {
    const CsvBeallitas b = LekepezesBeallitas();
    // A mapping that Hiany finds incomplete, for example one without a date or amount column, is
    // refused and not kept.
    if (const QString h = b.Hiany(); !h.isEmpty()) {
        HibaUzenet(h, this);
        return;
    }
    // Stored as the manual mapping, which Frissit prefers to any profile.
    m_kezi = b;
    Frissit();
}

// Saves the current mapping under the typed name, then rebuilds the profile list with its signals
// blocked. Without the block, the index change would drop m_kezi and start an extra preview. The
// saved name is then selected, or the recognition entry if it is not found.
void Tfrm_BankImport::ProfilMent() {
    const CsvBeallitas b = LekepezesBeallitas();
    try {
        ImportProfilMent(m_db, m_profilNev->text(), b);
    } catch (const AdatbazisHiba &e) {
        HibaUzenet(e.Uzenet(), this);
        return;
    }
    const QString nev = m_profilNev->text().trimmed();
    {
        const QSignalBlocker blokk(m_profil);
        m_profil->clear();
        m_profil->addItem(QStringLiteral("(felismerés)"));
        m_profil->addItems(ImportProfilNevek(m_db));
        m_profil->setCurrentIndex(qMax(0, m_profil->findText(nev)));
    }
    m_kezi = b;
    Frissit();
}

// Fills the grid from m_elonezet while m_tolt is set, so the cellChanged raised by each setItem
// does not touch the rows. Amounts use the box's decimals, 0 when they are unknown.
void Tfrm_BankImport::RacsFeltolt() {
    m_tolt = true;
    const int tizedes = KasszaTizedesjegy(m_db, m_elonezet.kassza).value_or(0);
    m_racs->setRowCount(int(m_elonezet.sorok.size()));
    for (int i = 0; i < int(m_elonezet.sorok.size()); ++i) {
        const ImportSor &s = m_elonezet.sorok[i];
        const bool importalhato = ImportJelolheto(s);
        auto *jel = Cella(QString());
        // Only rows that ImportJelolheto allows get a check box; the others cannot be ticked.
        if (importalhato) {
            jel->setFlags(jel->flags() | Qt::ItemIsUserCheckable);
            jel->setCheckState(s.kijelolt ? Qt::Checked : Qt::Unchecked);
        } else {
            jel->setFlags(jel->flags() & ~Qt::ItemIsUserCheckable);
        }
        m_racs->setItem(i, OJelol, jel);
        m_racs->setItem(i, OAllapot, Cella(AllapotFelirat(s.allapot)));
        m_racs->setItem(
            i, ODatum,
            Cella(s.bank.datum.isValid() ? s.bank.datum.toString(QStringLiteral("yyyy.MM.dd.")) : QString()));
        // A faulty row with a parse error shows no amount, and its text falls back to the raw line
        // when it has no text.
        auto *o = Cella(s.allapot == ImportAllapot::Hibas && !s.bank.hiba.isEmpty()
                            ? QString()
                            : OsszegSzoveg(s.bank.osszeg, tizedes));
        o->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_racs->setItem(i, OOsszeg, o);
        m_racs->setItem(i, OSzoveg,
                        Cella(s.allapot == ImportAllapot::Hibas && s.bank.szoveg.isEmpty()
                                  ? s.bank.nyers
                                  : QString(s.bank.szoveg).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        m_racs->setItem(i, OPartner, Cella(s.bank.partner));
        // Type and customer can be edited only on importable rows that are not transfer pairs.
        auto *tip = Cella(s.kasszatipNev, importalhato && s.allapot != ImportAllapot::AtvezetesPar);
        tip->setData(Qt::UserRole, s.kasszatip);
        m_racs->setItem(i, OTipus, tip);
        auto *ugyfel = Cella(s.ugyfelNev, importalhato && s.allapot != ImportAllapot::AtvezetesPar);
        ugyfel->setData(Qt::UserRole, s.ugyfel);
        // A customer name without a key means a new customer will be created; the tooltip says so.
        if (s.ugyfel <= 0 && !s.ugyfelNev.isEmpty())
            ugyfel->setToolTip(QStringLiteral("Új ügyfél lesz: %1").arg(s.ugyfelNev));
        m_racs->setItem(i, OUgyfel, ugyfel);
        // The row's reason takes precedence over the proposal note.
        m_racs->setItem(i, OMegjegyzes, Cella(s.ok.isEmpty() ? s.javaslat : s.ok));
        m_racs->item(i, OMegjegyzes)->setToolTip(s.ok.isEmpty() ? s.javaslat : s.ok);
        const QColor szin = AllapotSzin(s.allapot);
        for (int c = 0; c < OSzam; ++c)
            m_racs->item(i, c)->setBackground(szin);
    }
    m_tolt = false;
    // Row -1 changes no row and only recomputes the summary and the import button.
    SorValtozott(-1, -1);
}

// Brings the row in m_elonezet in line with an edited cell, then recomputes the summary. Changes
// made while m_tolt is set are ignored.
void Tfrm_BankImport::SorValtozott(int sor, int oszlop) {
    if (m_tolt)
        return;
    if (sor >= 0 && sor < m_elonezet.sorok.size()) {
        ImportSor &s = m_elonezet.sorok[sor];
        if (oszlop == OJelol)
            s.kijelolt = m_racs->item(sor, OJelol)->checkState() == Qt::Checked;
        else if (oszlop == OTipus) {
            // The delegate sets the key and then the name: the row follows the key, the cell shows its name.
            QTableWidgetItem *cella = m_racs->item(sor, OTipus);
            const int tip = cella->data(Qt::UserRole).toInt();
            if (tip != s.kasszatip) {
                // A type of the other direction than the amount only when the user says so.
                QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip = ?"),
                                        {tip});
                const QString nev = q.next() ? NullStr(q.value(0)) : QString();
                q.finish();
                // A type whose direction does not match the amount's sign is kept only if the user
                // agrees. Otherwise the old key and name are put back under m_tolt and the row is
                // left unchanged.
                if (tip > 0 && !ImportIranyEgyezik(m_db, tip, s.bank.osszeg) &&
                    !Kerdez(QStringLiteral("A(z) „%1” kassza típus iránya nem egyezik a sor összegével (%2). "
                                           "Mégis ezt választja?")
                                .arg(nev, m_racs->item(sor, OOsszeg)->text()),
                            QStringLiteral("Kassza típus"), this)) {
                    m_tolt = true;
                    cella->setData(Qt::UserRole, s.kasszatip);
                    cella->setText(s.kasszatipNev);
                    m_tolt = false;
                    return;
                }
                s.kasszatip = tip;
                s.kasszatipNev = nev;
                // The target box is cleared, so the chosen type decides where the row goes.
                s.celKassza = 0;
            }
            // Keeps the cell's text equal to the name looked up for the key, whichever of the
            // delegate's two writes came first.
            if (cella->text() != s.kasszatipNev) {
                m_tolt = true;
                cella->setText(s.kasszatipNev);
                m_tolt = false;
            }
        } else if (oszlop == OUgyfel) {
            s.ugyfel = m_racs->item(sor, OUgyfel)->data(Qt::UserRole).toInt();
            s.ugyfelNev = m_racs->item(sor, OUgyfel)->text();
        }
        // The note tells where the type and partner came from: now from the user.
        if ((oszlop == OTipus || oszlop == OUgyfel) && s.ok.isEmpty() && m_racs->item(sor, OMegjegyzes)) {
            s.javaslat = QStringLiteral("kézzel módosítva");
            m_tolt = true;
            m_racs->item(sor, OMegjegyzes)->setText(s.javaslat);
            m_racs->item(sor, OMegjegyzes)->setToolTip(s.javaslat);
            m_tolt = false;
        }
    }
    // The summary of the statement, and what the ticked rows add to the box.
    const ImportKijeloles k = ImportKijeloltek(m_elonezet);
    const int tizedes = KasszaTizedesjegy(m_db, m_elonezet.kassza).value_or(0);
    // The summary line reads like "<statement summary> — 3 sor kijelölve: bevétel …, kiadás …,
    // egyenleg …", where the balance is the income plus the expense total.
    m_osszegzes->setText(QStringLiteral("%1 — %2 sor kijelölve: bevétel %3, kiadás %4, egyenleg %5")
                             .arg(ImportOsszegzes(ImportElonezetSzamok(m_elonezet)))
                             .arg(k.db)
                             .arg(OsszegSzoveg(k.bevetel, tizedes), OsszegSzoveg(k.kiadas, tizedes),
                                  OsszegSzoveg(k.bevetel + k.kiadas, tizedes)));
    // The lines before a CSV file's header are the account's data, shown beside the summary.
    m_osszegzes->setToolTip(m_elonezet.adat.informacio.join(QLatin1Char('\n')));
    // Import is possible only while at least one row is ticked.
    m_btnImport->setEnabled(k.db > 0);
}

bool Tfrm_BankImport::Importal() {
    // Each ticked row other than a transfer pair needs a target box or a type; the first one
    // lacking both is reported by its line number in the statement.
    for (const ImportSor &s : m_elonezet.sorok)
        if (s.kijelolt && s.allapot != ImportAllapot::AtvezetesPar && s.celKassza <= 0 && s.kasszatip <= 0) {
            HibaUzenet(QStringLiteral("A(z) %1. sornak nincs kassza típusa.").arg(s.bank.sor), this);
            return false;
        }
    ImportEredmeny r;
    try {
        r = ImportIr(m_db, m_elonezet, Beall().felhasznalo);
    } catch (const AdatbazisHiba &e) {
        HibaUzenet(e.Uzenet(), this);
        return false;
    }
    // Stays true once set, so closing reports a change even after a later empty import.
    m_valtozott = m_valtozott || r.bankimport > 0;
    Tajekoztat(ImportOsszegzes(r), this);
    // Runs the preview again so the imported rows show their new state.
    Frissit();
    return r.bankimport > 0;
}

// Changes the ticks in the model first, then copies them to the check boxes under m_tolt. Only
// cells that can be ticked and exist in both the model and the grid are updated.
void Tfrm_BankImport::Jelol(ImportJeloles j) {
    ImportJelol(m_elonezet, j);
    m_tolt = true;
    for (int i = 0; i < int(m_elonezet.sorok.size()) && i < m_racs->rowCount(); ++i)
        if (QTableWidgetItem *it = m_racs->item(i, OJelol); it && (it->flags() & Qt::ItemIsUserCheckable))
            it->setCheckState(m_elonezet.sorok[i].kijelolt ? Qt::Checked : Qt::Unchecked);
    m_tolt = false;
    SorValtozott(-1, -1);
}

// After an import is undone, the preview is rebuilt because rows may have become importable again.
void Tfrm_BankImport::Importok() {
    Tfrm_Importok ablak(m_db, this);
    ablak.exec();
    if (ablak.Valtozott()) {
        m_valtozott = true;
        Frissit();
    }
}

// Refreshes in any case, since rules or default types may have changed.
void Tfrm_BankImport::Szabalyok() {
    Tfrm_ImportSzabalyok ablak(m_db, m_kassza->currentData().toInt(), this);
    ablak.exec();
    Frissit();
}

// ---- The list of imports ------------------------------------------------------------------------

Tfrm_Importok::Tfrm_Importok(const QSqlDatabase &db, QWidget *szulo) : QDialog(szulo), m_db(db) {
    // Builds a read-only list of past imports, one row each, with the import's key kept in column
    // 0's UserRole.
    setObjectName(QStringLiteral("frm_Importok"));
    setWindowTitle(QStringLiteral("Importok"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 360);
    m_lista = UjRacs(this,
                     {QStringLiteral("Időpont"), QStringLiteral("Fájl"), QStringLiteral("Kassza"),
                      QStringLiteral("Új"), QStringLiteral("Már importálva"), QStringLiteral("Hibás")},
                     QStringLiteral("grdImportok"));
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_lista->setColumnWidth(0, 150);
    auto *btnVissza = new QPushButton(QStringLiteral("Import visszavonása"), this);
    btnVissza->setObjectName(QStringLiteral("btnVisszavon"));
    auto *btnBezar = new QPushButton(QStringLiteral("Bezár"), this);
    auto *g = new QHBoxLayout;
    g->addStretch();
    g->addWidget(btnVissza);
    g->addWidget(btnBezar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_lista);
    l->addLayout(g);
    connect(btnVissza, &QPushButton::clicked, this, &Tfrm_Importok::Visszavon);
    connect(btnBezar, &QPushButton::clicked, this, &QDialog::accept);
    Feltolt();
}

void Tfrm_Importok::Feltolt() {
    const QList<ImportNaplo> l = ::Importok(m_db);
    m_lista->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        const ImportNaplo &n = l[i];
        m_lista->setItem(i, 0, Cella(n.idopont.toString(QStringLiteral("yyyy.MM.dd. HH:mm"))));
        m_lista->item(i, 0)->setData(Qt::UserRole, n.kulcs);
        m_lista->setItem(i, 1, Cella(n.fajl));
        m_lista->setItem(i, 2, Cella(n.kasszaNev));
        int c = 3;
        // Columns 3 to 5 take the new, already imported and faulty counts in that order.
        for (int v : {n.uj, n.marVolt, n.hibas}) {
            auto *it = Cella(QString::number(v));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_lista->setItem(i, c++, it);
        }
    }
    // The first row is selected so the undo button has a current row to act on.
    if (!l.isEmpty())
        m_lista->selectRow(0);
}

// Needs a selected import and the import permission, then asks for confirmation, quoting the file
// name and the count of new rows from column 3. The text from ImportVisszavon, or a database
// error, is shown as an error; an empty text means the undo succeeded.
bool Tfrm_Importok::Visszavon() {
    const int sor = m_lista->currentRow();
    if (sor < 0)
        return false;
    if (!ParancsEngedett(ImportParancs, this))
        return false;
    const int kulcs = m_lista->item(sor, 0)->data(Qt::UserRole).toInt();
    if (!Kerdez(
            QStringLiteral("Visszavonja a(z) „%1” importját? Az import %2 tétele törlődik a pénztárkönyvből.")
                .arg(m_lista->item(sor, 1)->text(), m_lista->item(sor, 3)->text()),
            QStringLiteral("Import visszavonása"), this))
        return false;
    QString ok;
    try {
        ok = ImportVisszavon(m_db, kulcs);
    } catch (const AdatbazisHiba &e) {
        ok = e.Uzenet();
    }
    if (!ok.isEmpty()) {
        HibaUzenet(ok, this);
        return false;
    }
    m_valtozott = true;
    Feltolt();
    return true;
}

// ---- Rules ---------------------------------------------------------------------------------------

Tfrm_ImportSzabalyok::Tfrm_ImportSzabalyok(const QSqlDatabase &db, int kassza, QWidget *szulo)
    : QDialog(szulo), m_db(db), m_kassza(kassza) {
    // Builds the rules window. Entry 0 of each type and customer list, key 0, is relabelled as its
    // column's prompt.
    setObjectName(QStringLiteral("frm_ImportSzabalyok"));
    setWindowTitle(QStringLiteral("Import szabályok"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(700, 420);
    m_lista = UjRacs(this,
                     {QStringLiteral("Ha a közlemény vagy a partner tartalmazza"),
                      QStringLiteral("Kassza típus"), QStringLiteral("Ügyfél")},
                     QStringLiteral("grdSzabalyok"));
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lista->setColumnWidth(1, 160);
    m_lista->setColumnWidth(2, 160);
    m_szoveg = new QLineEdit(this);
    m_szoveg->setObjectName(QStringLiteral("edSzoveg"));
    m_szoveg->setMaxLength(100);
    m_tipus = new QComboBox(this);
    m_tipus->setObjectName(QStringLiteral("cbTipus"));
    KomboFeltolt(m_tipus, Tipusok(db));
    m_ugyfel = new QComboBox(this);
    m_ugyfel->setObjectName(QStringLiteral("cbUgyfel"));
    KomboFeltolt(m_ugyfel, Ugyfelek(db));
    m_szoveg->setPlaceholderText(QStringLiteral("például: TESCO"));
    m_tipus->setItemText(0, QStringLiteral("– kassza típus –"));
    m_ugyfel->setItemText(0, QStringLiteral("– ügyfél –"));
    auto *btnUj = new QPushButton(QStringLiteral("Hozzáad"), this);
    auto *btnTorol = new QPushButton(QStringLiteral("Töröl"), this);
    auto *uj = new QHBoxLayout;
    uj->addWidget(m_szoveg, 1);
    uj->addWidget(new QLabel(QStringLiteral("→"), this));
    uj->addWidget(m_tipus);
    uj->addWidget(m_ugyfel);
    uj->addWidget(btnUj);
    uj->addWidget(btnTorol);

    // The box's default types for rows without a proposal.
    auto *alap =
        new QGroupBox(QStringLiteral("Javaslat nélküli sorok kassza típusa ebben a kasszában"), this);
    m_alapKi = new QComboBox(alap);
    m_alapBe = new QComboBox(alap);
    KomboFeltolt(m_alapKi, Tipusok(db));
    KomboFeltolt(m_alapBe, Tipusok(db));
    // Without a choice the type most used in the box for that direction is proposed.
    m_alapKi->setItemText(0, QStringLiteral("(a kasszában leggyakoribb)"));
    m_alapBe->setItemText(0, QStringLiteral("(a kasszában leggyakoribb)"));
    const ImportAlapTipus a = ImportAlapTipusok(db, kassza);
    m_alapKi->setCurrentIndex(qMax(0, m_alapKi->findData(a.kiadas)));
    m_alapBe->setCurrentIndex(qMax(0, m_alapBe->findData(a.bevetel)));
    auto *al = new QHBoxLayout(alap);
    al->addWidget(new QLabel(QStringLiteral("Kiadás:"), alap));
    al->addWidget(m_alapKi, 1);
    al->addWidget(new QLabel(QStringLiteral("Bevétel:"), alap));
    al->addWidget(m_alapBe, 1);

    auto *btnBezar = new QPushButton(QStringLiteral("Bezár"), this);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_lista);
    l->addLayout(uj);
    l->addWidget(alap);
    auto *g = new QHBoxLayout;
    g->addStretch();
    g->addWidget(btnBezar);
    l->addLayout(g);
    connect(btnUj, &QPushButton::clicked, this, &Tfrm_ImportSzabalyok::Hozzaad);
    connect(btnTorol, &QPushButton::clicked, this, &Tfrm_ImportSzabalyok::Torol);
    connect(btnBezar, &QPushButton::clicked, this, &QDialog::accept);
    // Saves both defaults on every change. It is connected only after the stored values are
    // selected, so loading them does not save.
    const auto alapMent = [this] {
        try {
            ImportAlapTipusMent(m_db, m_kassza,
                                {m_alapKi->currentData().toInt(), m_alapBe->currentData().toInt()});
        } catch (const AdatbazisHiba &e) {
            HibaUzenet(e.Uzenet(), this);
        }
    };
    connect(m_alapKi, &QComboBox::currentIndexChanged, this, alapMent);
    connect(m_alapBe, &QComboBox::currentIndexChanged, this, alapMent);
    Feltolt();
}

// Type and customer names are looked up in the window's combos; an unknown key shows the entry 0
// prompt.
void Tfrm_ImportSzabalyok::Feltolt() {
    const QList<ImportSzabaly> l = ImportSzabalyok(m_db);
    m_lista->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        m_lista->setItem(i, 0, Cella(l[i].szoveg));
        m_lista->item(i, 0)->setData(Qt::UserRole, l[i].kulcs);
        m_lista->setItem(i, 1, Cella(m_tipus->itemText(qMax(0, m_tipus->findData(l[i].kasszatip)))));
        m_lista->setItem(i, 2, Cella(m_ugyfel->itemText(qMax(0, m_ugyfel->findData(l[i].ugyfel)))));
    }
}

// Key 0 marks a new rule. The text field is cleared only after a successful save.
void Tfrm_ImportSzabalyok::Hozzaad() {
    if (!ParancsEngedett(ImportParancs, this))
        return;
    try {
        ImportSzabalyMent(
            m_db, {0, m_szoveg->text(), m_tipus->currentData().toInt(), m_ugyfel->currentData().toInt()});
    } catch (const AdatbazisHiba &e) {
        HibaUzenet(e.Uzenet(), this);
        return;
    }
    m_szoveg->clear();
    Feltolt();
}

// Deletes the selected rule by the key kept in column 0, after the permission check, and refills
// the list.
void Tfrm_ImportSzabalyok::Torol() {
    const int sor = m_lista->currentRow();
    if (sor < 0 || !ParancsEngedett(ImportParancs, this))
        return;
    ImportSzabalyTorol(m_db, m_lista->item(sor, 0)->data(Qt::UserRole).toInt());
    Feltolt();
}

// Shows the import window modally and reports whether anything in the ledger changed while it was
// open.
bool BankImportMutat(const QSqlDatabase &db, int kassza, QWidget *szulo) {
    Tfrm_BankImport ablak(db, kassza, szulo);
    ablak.exec();
    return ablak.Valtozott();
}
