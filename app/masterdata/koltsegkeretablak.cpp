/*
 * A budget dialog that sets each cash type's monthly plan against its actual spending for a chosen
 * month and, on a second page, across the twelve months of a year. The year spin box, the month
 * list and the income check box each call Frissit, which reopens both queries, restores the
 * current rows and rebuilds the totals line. A plan cell on the month page is edited in place:
 * KeretModell hands the typed text to TervBeir, which stores it with KeretBeallit and refreshes. A
 * double click on any other cell records the row's type and a "YYYY.MM" period and accepts;
 * KoltsegkeretMutat runs the dialog modally and returns them.
 */
#include "koltsegkeretablak.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/export/grid2html.h"
#include "app/export/hatarolt.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/parbeszed.h"
#include "app/reports/grafikonablak.h"
#include "app/reports/rptRiportok.h"
#include "core/koltsegkeret.h"
#include "shared/adathalmaz.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

// Row backgrounds for the two states AllapotSzin colours: over the plan (red) and the warning
// state (yellow).
const QColor PirosHatter(255, 199, 199);
const QColor SargaHatter(255, 226, 160);

// A null amount shows as an empty cell rather than as 0; amounts have no decimals.
QString Osszeg(const QVariant &v) {
    return v.isNull() ? QString() : OsszegSzoveg(v.toDouble(), 0);
}

QString Szazalek(const QVariant &v) {
    return v.isNull() ? QString() : OsszegSzoveg(v.toDouble(), 0) + QStringLiteral(" %");
}

// Keeps "no plan" (null) apart from a plan of 0, which the state rule treats differently.
std::optional<double> Opc(const QVariant &v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// Builds a throwaway KeretSor only to reuse its Allapot rule; every state other than the two
// listed returns an empty QVariant, so such rows get no background colour from here.
QVariant AllapotSzin(const std::optional<double> &terv, double teny) {
    KeretSor s;
    s.terv = terv;
    s.teny = teny;
    switch (s.Allapot()) {
    case KeretAllapot::Tullepve:
        return PirosHatter;
    case KeretAllapot::Figyelmeztet:
        return SargaHatter;
    default:
        return {};
    }
}

// The month grid's model: "Terv" is edited in place, the rest reads only.
class KeretModell : public TkAdatModell {
public:
    // The window is kept so that setData can pass the edit on to TervBeir.
    KeretModell(TkLekerdezes *adat, QList<TkOszlop> oszlopok, Tfrm_Koltsegkeret *ablak)
        : TkAdatModell(adat, std::move(oszlopok), ablak), m_ablak(ablak) {}
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = TkAdatModell::flags(i);
        // Editability is decided by field name, not column number, so only the "terv" column is
        // editable wherever it sits.
        if (i.isValid() && Oszlopok().value(i.column()).mezo == QLatin1String("terv"))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override {
        // The model stores nothing itself: TervBeir parses the text, writes the database and
        // reopens the query, and its result is returned as the edit's result.
        if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable))
            return false;
        return m_ablak->TervBeir(i.row(), v.toString());
    }

private:
    Tfrm_Koltsegkeret *m_ablak;
};

} // namespace

Tfrm_Koltsegkeret::Tfrm_Koltsegkeret(const QSqlDatabase &db, const QDate &nap, QWidget *szulo)
    : QDialog(szulo), m_db(db) {
    setObjectName(QStringLiteral("Tfrm_Koltsegkeret"));
    setWindowTitle(QStringLiteral("Költségkeret"));
    resize(900, 560);
    auto *v = new QVBoxLayout(this);

    auto *felso = new QHBoxLayout;
    felso->addWidget(new QLabel(QStringLiteral("Év:"), this));
    m_evMezo = new QSpinBox(this);
    // The year box starts on the year of `nap`, and the month list starts on its month.
    m_evMezo->setRange(1900, 9999);
    m_evMezo->setValue(nap.year());
    felso->addWidget(m_evMezo);
    felso->addWidget(new QLabel(QStringLiteral("Hónap:"), this));
    m_hoMezo = new QComboBox(this);
    // Month names are always Hungarian, whatever the system locale. List index 0 is January, hence
    // the month - 1 here and the + 1 wherever a month number is needed.
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    for (int ho = 1; ho <= 12; ++ho)
        m_hoMezo->addItem(hu.standaloneMonthName(ho));
    m_hoMezo->setCurrentIndex(nap.month() - 1);
    felso->addWidget(m_hoMezo);
    m_bevetelek = new QCheckBox(QStringLiteral("Bevételek is"), this);
    felso->addWidget(m_bevetelek);
    felso->addStretch(1);
    v->addLayout(felso);

    const Qt::Alignment jobb = Qt::AlignRight | Qt::AlignVCenter;
    m_lapok = new QTabWidget(this);
    // The month page.
    auto *honapLap = new QWidget(m_lapok);
    auto *hv = new QVBoxLayout(honapLap);
    m_honap = new TkLekerdezes(m_db, this);
    m_honapModell =
        new KeretModell(m_honap,
                        {{QStringLiteral("nev"), QStringLiteral("Típus")},
                         {QStringLiteral("terv"), QStringLiteral("Terv"), jobb, Osszeg},
                         {QStringLiteral("teny"), QStringLiteral("Tény"), jobb, Osszeg},
                         {QStringLiteral("maradek"), QStringLiteral("Maradék"), jobb, Osszeg},
                         {QStringLiteral("felhasznalva"), QStringLiteral("Felhasználva %"), jobb, Szazalek}},
                        this);
    // Column 1 is the plan column. A faulty stored plan replaces its display text and tooltip.
    // Every role not handled below gets an empty QVariant.
    m_honapModell->kiegeszito = [this](int sor, int oszlop, int role) -> QVariant {
        // A stored plan that is no number within the limit (put in by hand) shows as faulty; it counts as none.
        if (oszlop == 1 && (role == Qt::DisplayRole || role == Qt::ToolTipRole) &&
            m_honap->Ertek(sor, QStringLiteral("hibas_terv")).toInt() != 0)
            return role == Qt::DisplayRole ? KeretHibasTerv : KeretHibasTervMagyarazat;
        // The edit text is the plan as an editable number, or empty when there is none. Clearing
        // the cell therefore reaches TervBeir as blank, which means no plan.
        if (role == Qt::EditRole && oszlop == 1) {
            const QVariant t = m_honap->Ertek(sor, QStringLiteral("terv"));
            return t.isNull() ? QString() : SzamSzerkesztve(t.toDouble());
        }
        if (role != Qt::BackgroundRole)
            return {};
        // Every column of a row gets the same background, taken from that row's plan and actual.
        return AllapotSzin(Opc(m_honap->Ertek(sor, QStringLiteral("terv"))),
                           m_honap->Ertek(sor, QStringLiteral("teny")).toDouble());
    };
    m_honapRacs = new QTableView(honapLap);
    m_honapRacs->setObjectName(QStringLiteral("HonapRacs"));
    m_honapRacs->setModel(m_honapModell);
    m_honapRacs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_honapRacs->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because the doubleClicked handler below
    // decides: it edits plan cells and opens the ledger for all other cells.
    m_honapRacs->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_honapRacs->verticalHeader()->hide();
    m_honapRacs->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The amount columns are as wide as their widest text or caption ("Felhasználva %" is never cut).
    for (int o = 1; o < m_honapModell->columnCount(); ++o)
        m_honapRacs->horizontalHeader()->setSectionResizeMode(o, QHeaderView::ResizeToContents);
    // An empty plan column still has room for an amount.
    m_honapRacs->horizontalHeader()->setMinimumSectionSize(
        m_honapRacs->fontMetrics().horizontalAdvance(QStringLiteral("999 999 999")) + 16);
    hv->addWidget(m_honapRacs);
    m_osszesen = new QLabel(honapLap);
    m_osszesen->setObjectName(QStringLiteral("Osszesen"));
    hv->addWidget(m_osszesen);
    m_lapok->addTab(honapLap, QStringLiteral("Hónap"));

    // The year page: the types against the months.
    m_ev = new TkLekerdezes(m_db, this);
    // The month columns are named teny01 to teny12 and sit at columns 1 to 12, so a column number
    // equals its month number. The lambda below and the double-click handler both rely on this.
    QList<TkOszlop> evOszlopok{{QStringLiteral("nev"), QStringLiteral("Típus")}};
    for (int ho = 1; ho <= 12; ++ho)
        evOszlopok.append({QStringLiteral("teny%1").arg(ho, 2, 10, QLatin1Char('0')),
                           hu.standaloneMonthName(ho, QLocale::ShortFormat), jobb, Osszeg});
    evOszlopok.append({QStringLiteral("terv"), QStringLiteral("Terv"), jobb, Osszeg});
    evOszlopok.append({QStringLiteral("teny"), QStringLiteral("Tény"), jobb, Osszeg});
    evOszlopok.append({QStringLiteral("maradek"), QStringLiteral("Maradék"), jobb, Osszeg});
    m_evModell = new TkAdatModell(m_ev, evOszlopok, this);
    // The year page adds only backgrounds and tooltips. Column 3, for example, reads terv03,
    // teny03 and hibas03. Columns 13 to 15 use the year's terv and teny, and the name column gets
    // nothing.
    m_evModell->kiegeszito = [this](int sor, int oszlop, int role) -> QVariant {
        if (role != Qt::BackgroundRole && role != Qt::ToolTipRole)
            return {};
        QString tervMezo = QStringLiteral("terv"), tenyMezo = QStringLiteral("teny");
        if (oszlop >= 1 && oszlop <= 12) {
            tervMezo += QStringLiteral("%1").arg(oszlop, 2, 10, QLatin1Char('0'));
            tenyMezo += QStringLiteral("%1").arg(oszlop, 2, 10, QLatin1Char('0'));
        } else if (oszlop == 0) {
            return {};
        }
        const std::optional<double> terv = Opc(m_ev->Ertek(sor, tervMezo));
        const double teny = m_ev->Ertek(sor, tenyMezo).toDouble();
        // Only month columns can be flagged faulty; the year total columns never show the faulty
        // text.
        const bool hibas = oszlop >= 1 && oszlop <= 12 &&
                           m_ev->Ertek(sor, QStringLiteral("hibas%1").arg(oszlop, 2, 10, QLatin1Char('0'))).toInt();
        // In the tooltip, the faulty text takes precedence over the amount, and "-" stands for no
        // plan.
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Terv: %1\nTény: %2")
                .arg(hibas  ? KeretHibasTerv + QStringLiteral(" – ") + KeretHibasTervMagyarazat
                     : terv ? OsszegSzoveg(*terv, 0)
                            : QStringLiteral("-"),
                     OsszegSzoveg(teny, 0));
        return AllapotSzin(terv, teny);
    };
    m_evRacs = new QTableView(m_lapok);
    m_evRacs->setObjectName(QStringLiteral("EvRacs"));
    m_evRacs->setModel(m_evModell);
    // The year page is read-only; plans are set on the month page or with "Minden hónapra".
    m_evRacs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_evRacs->verticalHeader()->hide();
    m_lapok->addTab(m_evRacs, QStringLiteral("Év"));
    v->addWidget(m_lapok, 1);

    auto *gombok = new QHBoxLayout;
    // Each button gets autoDefault turned off, so that focusing it does not make it the dialog's
    // default button.
    auto gomb = [&](const QString &felirat, void (Tfrm_Koltsegkeret::*tett)()) {
        auto *b = new QPushButton(felirat, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, tett);
        gombok->addWidget(b);
        return b;
    };
    gomb(QStringLiteral("Minden hónapra..."), &Tfrm_Koltsegkeret::MindenHonapra);
    gomb(QStringLiteral("Másolás az előző évből"), &Tfrm_Koltsegkeret::Masol);
    gombok->addStretch(1);
    gomb(QStringLiteral("Nyomtat"), &Tfrm_Koltsegkeret::Nyomtat);
    gomb(QStringLiteral("Grafikon"), &Tfrm_Koltsegkeret::Grafikon);
    gomb(QStringLiteral("Excelbe"), &Tfrm_Koltsegkeret::Excelbe);
    gomb(QStringLiteral("Html export"), &Tfrm_Koltsegkeret::Html);
    auto *bezar = new QPushButton(QStringLiteral("Bezár"), this);
    bezar->setAutoDefault(false);
    // Closing rejects the dialog; only Megnyit accepts it.
    connect(bezar, &QPushButton::clicked, this, &QDialog::reject);
    gombok->addWidget(bezar);
    v->addLayout(gombok);

    connect(m_evMezo, &QSpinBox::valueChanged, this, &Tfrm_Koltsegkeret::Frissit);
    connect(m_hoMezo, &QComboBox::currentIndexChanged, this, &Tfrm_Koltsegkeret::Frissit);
    connect(m_bevetelek, &QCheckBox::toggled, this, &Tfrm_Koltsegkeret::Frissit);
    // The clicked cell is made current first, so that AktualisTipus reads the row that was
    // double-clicked.
    connect(m_honapRacs, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_honapRacs->setCurrentIndex(i);
        // A plan cell is edited in place; the other cells show the type's rows in the ledger.
        if (i.flags() & Qt::ItemIsEditable) {
            m_honapRacs->edit(i);
            return;
        }
        // The month page always opens the month shown in the month list.
        Megnyit(m_hoMezo->currentIndex() + 1);
    });
    connect(m_evRacs, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_evRacs->setCurrentIndex(i);
        // A month column opens its own month; the name and total columns fall back to the month in
        // the list.
        Megnyit(i.column() >= 1 && i.column() <= 12 ? i.column() : m_hoMezo->currentIndex() + 1);
    });
    ParbeszedKonvencio(this, false);
    // Fills both pages once; afterwards only the signals connected above refresh them.
    Frissit();
}

// The period key is "YYYYMM" with zero padding: 2024 and March give "202403".
QString Tfrm_Koltsegkeret::Idoszak() const {
    return QStringLiteral("%1%2")
        .arg(Ev(), 4, 10, QLatin1Char('0'))
        .arg(m_hoMezo->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

int Tfrm_Koltsegkeret::Ev() const {
    return m_evMezo->value();
}

void Tfrm_Koltsegkeret::IdoszakBeallit(int ev, int ho) {
    // The blockers stop both setters from triggering a refresh each; a single Frissit runs after
    // both values are set.
    const QSignalBlocker b1(m_evMezo), b2(m_hoMezo);
    m_evMezo->setValue(ev);
    m_hoMezo->setCurrentIndex(ho - 1);
    Frissit();
}

// The year page is tab 1 because the month page was added first.
bool Tfrm_Koltsegkeret::EvLapon() const {
    return m_lapok->currentIndex() == 1;
}

// Returns the kasszatip of the current row on the visible page, or -1 when no row is current.
int Tfrm_Koltsegkeret::AktualisTipus() const {
    const QTableView *r = EvLapon() ? m_evRacs : m_honapRacs;
    const TkLekerdezes *q = EvLapon() ? m_ev : m_honap;
    const int sor = r->currentIndex().isValid() ? r->currentIndex().row() : -1;
    return sor >= 0 ? q->Ertek(sor, QStringLiteral("kasszatip")).toInt() : -1;
}

void Tfrm_Koltsegkeret::Frissit() {
    // The current rows are saved before the queries reopen, then clamped to the new row count. Row
    // 7 with 5 rows becomes row 4, and an invalid row (-1) becomes row 0. The month page lands on
    // column 1, so typing goes straight into the plan.
    const int sorH = m_honapRacs->currentIndex().row(), sorE = m_evRacs->currentIndex().row();
    const bool bev = m_bevetelek->isChecked();
    KeretHonapLekerdezes(*m_honap, Idoszak(), bev);
    m_honap->Open();
    KeretEvLekerdezes(*m_ev, Ev(), bev);
    m_ev->Open();
    if (m_honap->RecordCount() > 0)
        m_honapRacs->setCurrentIndex(m_honapModell->index(qBound(0, sorH, m_honap->RecordCount() - 1), 1));
    if (m_ev->RecordCount() > 0)
        m_evRacs->setCurrentIndex(m_evModell->index(qBound(0, sorE, m_ev->RecordCount() - 1), 0));
    // The year columns are resized on each refresh because their contents change with the year and
    // with the income setting.
    m_evRacs->resizeColumnsToContents();

    // The totals line is computed from KeretHonapSorok, separately from the grid's query. Its last
    // figure is the actual total of the types that have no plan.
    const QList<KeretSor> sorok = KeretHonapSorok(m_db, Idoszak(), bev);
    const KeretSor o = KeretOsszesit(sorok);
    const std::optional<double> f = o.Felhasznalva();
    // "-" is shown wherever the total has no plan or its usage percentage is empty.
    m_osszesen->setText(QStringLiteral("Összesen: Terv %1, Tény %2, Maradék %3, Felhasználva %4; "
                                       "terv nélkül: %5")
                            .arg(o.terv ? OsszegSzoveg(*o.terv, 0) : QStringLiteral("-"),
                                 OsszegSzoveg(o.teny, 0),
                                 o.terv ? OsszegSzoveg(o.Maradek(), 0) : QStringLiteral("-"),
                                 f ? OsszegSzoveg(*f, 0) + QStringLiteral(" %") : QStringLiteral("-"),
                                 OsszegSzoveg(KeretTervNelkul(sorok).teny, 0)));
}

// Blank text becomes no plan. Text that does not parse shows the parser's message and returns
// false, and nothing is written.
bool Tfrm_Koltsegkeret::TervBeir(int sor, const QString &szoveg) {
    if (sor < 0 || sor >= m_honap->RecordCount())
        return false;
    std::optional<double> osszeg;
    if (!szoveg.trimmed().isEmpty()) {
        double d = 0;
        QString hiba;
        if (!SzamOlvas(szoveg, &d, &hiba, 0)) {
            HibaUzenet(hiba, this);
            return false;
        }
        osszeg = d;
    }
    // KeretBeallit returns error text, which is empty on success.
    const QString hiba =
        KeretBeallit(m_db, m_honap->Ertek(sor, QStringLiteral("kasszatip")).toInt(), Idoszak(), osszeg);
    if (!hiba.isEmpty()) {
        HibaUzenet(hiba, this);
        return false;
    }
    // Reopening the queries shows the stored value and recolours the row.
    Frissit();
    return true;
}

void Tfrm_Koltsegkeret::MindenHonapra() {
    const int tipus = AktualisTipus();
    if (tipus < 0)
        return;
    // The month's current plan, or 0, is offered as the starting value. Cancelling the prompt
    // leaves every month unchanged.
    const std::optional<double> most = KeretTerv(m_db, tipus, Idoszak());
    double osszeg = most.value_or(0);
    if (!SzamBekeres(QStringLiteral("Minden hónapra"),
                     QStringLiteral("A(z) %1. év minden hónapjának kerete:").arg(Ev()), osszeg))
        return;
    const QString hiba = KeretEvreBeallit(m_db, tipus, Ev(), osszeg);
    if (!hiba.isEmpty()) {
        HibaUzenet(hiba, this);
        return;
    }
    Frissit();
}

void Tfrm_Koltsegkeret::Masol() {
    // The result is the number of monthly plans copied; as the message says, plans already given
    // stay.
    const int n = KeretMasolElozoEvbol(m_db, Ev());
    Tajekoztat(n > 0 ? QStringLiteral("%1 havi keret átmásolva a(z) %2. évből.").arg(n).arg(Ev() - 1)
                     : QStringLiteral("Nincs átmásolható keret a(z) %1. évből (a már megadottak maradnak).")
                           .arg(Ev() - 1),
               this);
    Frissit();
}

void Tfrm_Koltsegkeret::Nyomtat() {
    // The year page prints the whole year, and the month page prints its "YYYYMM" period.
    KoltsegkeretNyomtat(EvLapon() ? QString::number(Ev()) : Idoszak(), m_bevetelek->isChecked());
}

void Tfrm_Koltsegkeret::Grafikon() {
    KoltsegkeretGrafikon(EvLapon() ? QString::number(Ev()) : Idoszak(), this);
}

// The visible page's data is exported, with each field labelled by its column caption.
void Tfrm_Koltsegkeret::Excelbe() {
    TkAdatModell *m = EvLapon() ? m_evModell : m_honapModell;
    QHash<QString, QString> cimkek;
    for (const TkOszlop &o : m->Oszlopok())
        cimkek.insert(o.mezo, o.cim);
    HataroltExport(m->Adat(), QStringLiteral("Koltsegkeret.csv"), cimkek, this);
}

void Tfrm_Koltsegkeret::Html() {
    // The month page's title uses KeretIdoszakNev on the period; the year page uses the bare year.
    if (EvLapon())
        RacsHtml(m_evRacs, QStringLiteral("Költségkeret %1").arg(Ev()), QStringLiteral("terv;teny;maradek"),
                 this);
    else
        RacsHtml(m_honapRacs, QStringLiteral("Költségkeret %1").arg(KeretIdoszakNev(Idoszak())),
                 QStringLiteral("terv;teny"), this);
}

void Tfrm_Koltsegkeret::Megnyit(int ho) {
    m_valasztottTipus = AktualisTipus();
    // The chosen period uses "YYYY.MM", unlike Idoszak's "YYYYMM": 2024 and month 3 give
    // "2024.03".
    m_valasztott =
        QStringLiteral("%1.%2").arg(Ev(), 4, 10, QLatin1Char('0')).arg(ho, 2, 10, QLatin1Char('0'));
    accept();
}

// Runs the dialog modally on today's month against ScratchAdatbazis. `tipus` is optional and
// receives the chosen type; the return value is the chosen period.
QString KoltsegkeretMutat(QWidget *szulo, int *tipus) {
    Tfrm_Koltsegkeret ablak(ScratchAdatbazis(), Ma(), szulo);
    ablak.exec();
    if (tipus)
        *tipus = ablak.ValasztottTipus();
    return ablak.Valasztott();
}
