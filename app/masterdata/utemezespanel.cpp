/*
 * Edits the schedule of a fixed item in a checkable group of editors, moving it between the
 * template's table row and an Utemezes value. Betolt fills the editors from the row's fields and
 * checks the group only when the row has a start date. Ertek reads the editors into an Utemezes,
 * Hiba checks it before saving, and Kiir writes it back into the row's edit buffer. Allapot shows
 * or enables the editors that depend on the frequency and the end kind; it runs after
 * construction, after each load and on every change of those two lists.
 */
#include "utemezespanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

#include "app/masterdata/torzsadat.h"
#include "core/csekklogika.h"
#include "shared/adathalmaz.h"
#include "shared/kozos.h"
#include "shared/mai.h"

namespace {
// A null field gives an invalid date, which Betolt reads as "no schedule" for kezdet and "no end
// date" for vege; anything else goes through TaroltDatum.
QDate Datum(const QVariant &v) {
    return v.isNull() ? QDate() : TaroltDatum(v);
}
// The reverse of Datum: an invalid date is stored as null, a valid one as ISO text (yyyy-MM-dd).
QVariant DatumErtek(const QDate &d) {
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
}
} // namespace

TUtemezesPanel::TUtemezesPanel(QWidget *szulo) : QGroupBox(QStringLiteral("Ütemezés"), szulo) {
    setObjectName(QStringLiteral("gbUtemezes"));
    setCheckable(true);
    auto *u = new QFormLayout(this);
    m_kassza = new QComboBox(this);
    m_kassza->setObjectName(QStringLiteral("cbKassza"));
    // Each cash box carries its key as item data, so Betolt and Kiir work with keys through
    // findData and currentData, not with list positions.
    for (const auto &[k, nev] : KulcsNevek(QStringLiteral("kassza")))
        m_kassza->addItem(nev, k);
    u->addRow(QStringLiteral("Kassza"), m_kassza);
    // Every date editor starts on today; Betolt overwrites both.
    const auto datum = [this](const char *nev) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QLatin1String(nev));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
        d->setDate(Ma());
        return d;
    };
    m_kezdet = datum("deKezdet");
    u->addRow(QStringLiteral("Kezdete"), m_kezdet);
    m_gyakorisag = new QComboBox(this);
    m_gyakorisag->setObjectName(QStringLiteral("cbGyakorisag"));
    // The items carry the enum value as data and follow the enum order, which the range test in
    // Allapot relies on.
    for (int g = int(Gyakorisag::Naponta); g <= int(Gyakorisag::NNaponta); ++g)
        m_gyakorisag->addItem(GyakorisagNev(Gyakorisag(g)), g);
    m_napSzam = new QSpinBox(this);
    m_napSzam->setObjectName(QStringLiteral("spnNapSzam"));
    m_napSzam->setRange(1, 3660);
    m_napSzam->setSuffix(QStringLiteral(" nap"));
    auto *gy = new QHBoxLayout;
    gy->addWidget(m_gyakorisag, 1);
    gy->addWidget(m_napSzam);
    u->addRow(QStringLiteral("Gyakoriság"), gy);
    m_honapNap = new QComboBox(this);
    m_honapNap->setObjectName(QStringLiteral("cbHonapNap"));
    // Item data: -1 is the start date's own day, 1 to 31 a fixed day, 0 the last day of the month;
    // Kiir stores -1 as null and Betolt maps null back to -1.
    m_honapNap->addItem(QStringLiteral("A kezdet napja"), -1);
    for (int n = 1; n <= 31; ++n)
        m_honapNap->addItem(QStringLiteral("%1.").arg(n), n);
    m_honapNap->addItem(QStringLiteral("A hónap utolsó napja"), 0);
    u->addRow(QStringLiteral("A hónap napja"), m_honapNap);
    m_hetvege = new QComboBox(this);
    m_hetvege->setObjectName(QStringLiteral("cbHetvege"));
    m_hetvege->addItem(QStringLiteral("Marad"), int(HetvegeSzabaly::Marad));
    m_hetvege->addItem(QStringLiteral("Következő munkanap"), int(HetvegeSzabaly::Kovetkezo));
    m_hetvege->addItem(QStringLiteral("Előző munkanap"), int(HetvegeSzabaly::Elozo));
    u->addRow(QStringLiteral("Hétvégére esik"), m_hetvege);
    m_vegeFajta = new QComboBox(this);
    m_vegeFajta->setObjectName(QStringLiteral("cbVege"));
    // The position is the end kind (0 none, 1 date, 2 count); Allapot, Betolt and Ertek test these
    // positions directly, so the order must stay.
    m_vegeFajta->addItems({QStringLiteral("Nincs vége"), QStringLiteral("Dátum"), QStringLiteral("Alkalmak száma")});
    m_vege = datum("deVege");
    m_darab = new QSpinBox(this);
    m_darab->setObjectName(QStringLiteral("spnDarab"));
    m_darab->setRange(1, 100000);
    auto *v = new QHBoxLayout;
    v->addWidget(m_vegeFajta, 1);
    v->addWidget(m_vege);
    v->addWidget(m_darab);
    u->addRow(QStringLiteral("Vége"), v);
    m_becsult = new QCheckBox(QStringLiteral("Becsült összeg"), this);
    m_becsult->setObjectName(QStringLiteral("chkBecsult"));
    m_automatikus = new QCheckBox(QStringLiteral("Automatikus könyvelés (különben csak emlékeztet)"), this);
    m_automatikus->setObjectName(QStringLiteral("chkAutomatikus"));
    u->addRow(m_becsult);
    u->addRow(m_automatikus);
    connect(m_gyakorisag, &QComboBox::currentIndexChanged, this, [this] { Allapot(); });
    connect(m_vegeFajta, &QComboBox::currentIndexChanged, this, [this] { Allapot(); });
    setChecked(false);
    Allapot();
}

void TUtemezesPanel::Allapot() {
    // The day count is shown only for NNaponta; the month-day list is enabled only for frequencies
    // from Havonta to Evente in enum order.
    const auto g = Gyakorisag(m_gyakorisag->currentData().toInt());
    m_napSzam->setVisible(g == Gyakorisag::NNaponta);
    m_honapNap->setEnabled(g >= Gyakorisag::Havonta && g <= Gyakorisag::Evente);
    m_vege->setVisible(m_vegeFajta->currentIndex() == 1);
    m_darab->setVisible(m_vegeFajta->currentIndex() == 2);
}

void TUtemezesPanel::Betolt(const TkTabla *t) {
    const auto mezo = [t](const char *n) { return t->FieldByName(QLatin1String(n)); };
    const QDate kezdet = Datum(mezo("kezdet"));
    setChecked(kezdet.isValid());
    m_kezdet->setDate(kezdet.isValid() ? kezdet : Ma());
    // A null cash box falls back to key 1; a key not in the list makes findData return -1, which
    // std::max turns into the first item.
    const int kassza = NullInt(mezo("kassza"), 1);
    m_kassza->setCurrentIndex(std::max(0, m_kassza->findData(kassza)));
    // A null frequency falls back to the value 4, and a value not in the list to the first item.
    m_gyakorisag->setCurrentIndex(std::max(0, m_gyakorisag->findData(NullInt(mezo("gyakorisag"), 4))));
    m_napSzam->setValue(std::max(1, NullInt(mezo("nap_szam"), 1)));
    const QVariant hn = mezo("honap_nap");
    m_honapNap->setCurrentIndex(std::max(0, m_honapNap->findData(hn.isNull() ? -1 : hn.toInt())));
    m_hetvege->setCurrentIndex(std::max(0, m_hetvege->findData(NullInt(mezo("hetvege"), 0))));
    const QDate vege = Datum(mezo("vege"));
    const int darab = NullInt(mezo("darab"));
    // An end date wins over a count: a null vege with darab 3 selects position 2, both empty
    // select "Nincs vége".
    m_vegeFajta->setCurrentIndex(vege.isValid() ? 1 : darab > 0 ? 2 : 0);
    // With no end date the hidden editor still holds a date one year ahead, ready if the user
    // switches to "Dátum".
    m_vege->setDate(vege.isValid() ? vege : Ma().addYears(1));
    m_darab->setValue(std::max(1, darab));
    m_becsult->setChecked(NullStr(mezo("becsult")) == QLatin1String("I"));
    m_automatikus->setChecked(NullStr(mezo("automatikus")) == QLatin1String("I"));
    Allapot();
}

// Unchecked, the default Utemezes is returned untouched; napSzam stays 0 unless NNaponta, and vege
// or darab is set only for the end kind chosen.
Utemezes TUtemezesPanel::Ertek() const {
    Utemezes u;
    if (!isChecked())
        return u;
    u.kezdet = m_kezdet->date();
    u.gyakorisag = Gyakorisag(m_gyakorisag->currentData().toInt());
    u.napSzam = u.gyakorisag == Gyakorisag::NNaponta ? m_napSzam->value() : 0;
    u.honapNap = m_honapNap->currentData().toInt();
    u.hetvege = HetvegeSzabaly(m_hetvege->currentData().toInt());
    if (m_vegeFajta->currentIndex() == 1)
        u.vege = m_vege->date();
    if (m_vegeFajta->currentIndex() == 2)
        u.darab = m_darab->value();
    return u;
}

QString TUtemezesPanel::Hiba() const {
    if (!isChecked())
        return QString();
    // The cash box is checked here, because UtemezesHiba sees only the Utemezes, which has no cash
    // box.
    if (m_kassza->currentIndex() < 0)
        return QStringLiteral("Az ütemezett tételhez kassza kell.");
    return UtemezesHiba(Ertek());
}

void TUtemezesPanel::Kiir(TkTabla *t) const {
    const Utemezes u = Ertek();
    // Ertek leaves kezdet invalid only when the group is unchecked. The test below reads the row's
    // old kezdet, so it has to run before kezdet is rewritten further down.
    const bool van = u.kezdet.isValid();
    // A template that gets its schedule now owes nothing from before today: the past counts handled.
    if (van && t->FieldByName(QStringLiteral("kezdet")).isNull())
        t->SetField(QStringLiteral("utolso"), DatumErtek(u.kezdet < Ma() ? Ma().addDays(-1) : QDate()));
    // Removing the schedule also clears what was marked as handled.
    if (!van)
        t->SetField(QStringLiteral("utolso"), QVariant());
    // Without a schedule every field below is written as null.
    const auto ha = [van](const QVariant &v) { return van ? v : QVariant(); };
    t->SetField(QStringLiteral("kassza"), ha(m_kassza->currentData()));
    t->SetField(QStringLiteral("kezdet"), DatumErtek(u.kezdet));
    t->SetField(QStringLiteral("gyakorisag"), ha(int(u.gyakorisag)));
    // nap_szam is kept only for NNaponta, honap_nap only for a fixed or last day, darab only for
    // the count end kind; the rest is stored as null.
    t->SetField(QStringLiteral("nap_szam"), van && u.napSzam > 0 ? QVariant(u.napSzam) : QVariant());
    t->SetField(QStringLiteral("honap_nap"), van && u.honapNap != -1 ? QVariant(u.honapNap) : QVariant());
    t->SetField(QStringLiteral("hetvege"), ha(int(u.hetvege)));
    t->SetField(QStringLiteral("vege"), DatumErtek(u.vege));
    t->SetField(QStringLiteral("darab"), van && u.darab > 0 ? QVariant(u.darab) : QVariant());
    // The flags are stored as the text "I" or "N", matching the "I" that Betolt tests for.
    t->SetField(QStringLiteral("becsult"), ha(m_becsult->isChecked() ? QStringLiteral("I") : QStringLiteral("N")));
    t->SetField(QStringLiteral("automatikus"),
                ha(m_automatikus->isChecked() ? QStringLiteral("I") : QStringLiteral("N")));
    // A changed schedule keeps what was handled: its occurrences after that are due.
}
