/*
 * Lists what is due as of today in a read-only six-column grid, with any automatically posted
 * items shown in a label above it. Each button calls Vegrehajt, which turns the selected rows, or
 * all rows, into EsedekesLepes steps. Along the way it asks for a postponement date, for the real
 * amount of estimated scheduled items, and for a cash type for slips and loans. It then hands the
 * steps to EsedekesVegrehajt in one call and reloads through Frissit. Skipped slips and loans are
 * kept in m_kihagyott for the dialog's lifetime. EsedekesEllenoriz posts the automatic items
 * before showing the dialog, and EsedekesFigyeles repeats that check from a timer on each new day.
 */
#include "esedekesablak.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "app/foundation/bekeres.h"
#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzsadat.h"
#include "app/masterdata/valasztok.h"
#include "core/beall.h"
#include "core/elorejelzes.h"
#include "core/jogosultsag.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

QString Datum(const QDate &d) {
    return d.toString(QStringLiteral("yyyy.MM.dd."));
}

// The cash type a slip's or a loan's row is posted with: the one the command used last, else asked.
bool TipusValaszt(const QSqlDatabase &db, EsedekesLepes &l) {
    // Slips offer the type last used by the cheque-payment command; every other kind offers the
    // one last used by loan repayment.
    const bool csekk = l.tetel.fajta == EsedekesFajta::Csekk;
    int tipus = KezdoTipus(db, csekk ? TipusParancs::CsekkBefizetes : TipusParancs::Torlesztes, 0);
    QString nev;
    int szorzo = 0;
    // A result of -1 means the choice was cancelled, and Vegrehajt then stops without posting any
    // step.
    tipus = KasszaTipKivalasztNevvel(tipus, true, nev, szorzo, 0);
    if (tipus == -1)
        return false;
    l.kasszatip = tipus;
    l.kasszatipNev = nev;
    return true;
}

} // namespace

Tfrm_Esedekes::Tfrm_Esedekes(const QSqlDatabase &db, const EsedekesEredmeny &automatikus, QWidget *szulo)
    : QDialog(szulo), m_db(db) {
    setObjectName(QStringLiteral("frm_Esedekes"));
    setWindowTitle(QStringLiteral("Esedékes tételek"));
    resize(760, 420);
    auto *v = new QVBoxLayout(this);
    m_auto = new QLabel(this);
    m_auto->setObjectName(QStringLiteral("lblAutomatikus"));
    m_auto->setWordWrap(true);
    // Each posted item becomes one line holding its date, its text (or its name when the text is
    // empty) and its amount.
    if (!automatikus.konyveltTetelek.isEmpty()) {
        QStringList l;
        for (const EsedekesTetel &t : automatikus.konyveltTetelek)
            l << QStringLiteral("%1 %2 %3").arg(Datum(t.datum), t.szoveg.isEmpty() ? t.nev : t.szoveg,
                                               EgeszOsszeg(t.osszeg));
        m_auto->setText(QStringLiteral("Automatikusan könyvelve:\n") + l.join(QLatin1Char('\n')));
    } else {
        // With nothing posted automatically, the label is hidden so the grid takes its place.
        m_auto->hide();
    }
    v->addWidget(m_auto);
    m_racs = new QTableWidget(this);
    m_racs->setObjectName(QStringLiteral("DBGrid1"));
    m_racs->setColumnCount(6);
    m_racs->setHorizontalHeaderLabels({QStringLiteral("Határidő"), QStringLiteral("Fajta"),
                                       QStringLiteral("Megnevezés"), QStringLiteral("Ügyfél"),
                                       QStringLiteral("Szöveg"), QStringLiteral("Összeg")});
    m_racs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets one button act on several rows at once.
    m_racs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_racs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_racs->verticalHeader()->hide();
    m_racs->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_racs, 1);
    auto *gombok = new QHBoxLayout;
    const auto gomb = [&](const QString &felirat, const char *nev, std::function<void()> f) {
        auto *b = new QPushButton(felirat, this);
        b->setObjectName(QLatin1String(nev));
        // Without this, a focused button in a QDialog becomes the default, and Enter would trigger
        // it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, f);
        gombok->addWidget(b);
        return b;
    };
    gomb(QStringLiteral("Könyvel"), "btnKonyvel", [this] { Vegrehajt(EsedekesMuvelet::Konyvel); });
    gomb(QStringLiteral("Kihagy"), "btnKihagy", [this] { Vegrehajt(EsedekesMuvelet::Kihagy); });
    gomb(QStringLiteral("Elhalaszt"), "btnElhalaszt", [this] { Vegrehajt(EsedekesMuvelet::Elhalaszt); });
    // Posts every listed row whatever the selection is.
    gomb(QStringLiteral("Mind könyvel"), "btnMindKonyvel", [this] { Vegrehajt(EsedekesMuvelet::Konyvel, true); });
    gombok->addStretch(1);
    gomb(QStringLiteral("Bezár"), "btnBezar", [this] { reject(); });
    v->addLayout(gombok);
    Frissit();
    BetuMeretAlkalmaz(this);
}

void Tfrm_Esedekes::Frissit() {
    // The list is reread from the database on every refresh rather than edited in place.
    m_tetelek = EsedekesTetelek(m_db, Ma());
    // Skipped slips and loans are still returned because they stay unpaid, so they are dropped
    // here. The key pairs the kind with the row key because keys of different kinds may coincide.
    // Scheduled items are never put in the set, so they never drop out.
    m_tetelek.removeIf([this](const EsedekesTetel &t) {
        return t.fajta != EsedekesFajta::Utemezett && m_kihagyott.contains({int(t.fajta), t.kulcs});
    });
    m_racs->setRowCount(int(m_tetelek.size()));
    for (int i = 0; i < m_tetelek.size(); ++i) {
        const EsedekesTetel &t = m_tetelek.at(i);
        const QStringList cellak{Datum(t.datum), t.FajtaNev() + (t.becsult ? QStringLiteral(" (becsült)") : QString()),
                                 t.nev, t.ugyfelNev, t.szoveg, EgeszOsszeg(t.osszeg)};
        for (int o = 0; o < cellak.size(); ++o) {
            auto *c = new QTableWidgetItem(cellak.at(o));
            // Column 5 is the amount.
            if (o == 5)
                c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Overdue: before today.
            if (t.datum < Ma())
                c->setForeground(QColor(0x80, 0, 0));
            m_racs->setItem(i, o, c);
        }
    }
    m_racs->resizeColumnsToContents();
}

void Tfrm_Esedekes::Vegrehajt(EsedekesMuvelet muvelet, bool mind) {
    QList<int> sorok;
    if (mind) {
        for (int i = 0; i < m_tetelek.size(); ++i)
            sorok << i;
    } else {
        // selectedRows follows selection order, so the indices are sorted and the steps run in
        // grid order.
        for (const QModelIndex &i : m_racs->selectionModel()->selectedRows())
            sorok << i.row();
        std::sort(sorok.begin(), sorok.end());
    }
    // An empty selection returns before the rights check, so the user is not asked anything.
    if (sorok.isEmpty())
        return;
    if (!ParancsEngedett(EsedekesParancs, this))
        return;
    // One week ahead is the date offered for postponing. It is stored on every step but asked for
    // only with Elhalaszt.
    QDate halasztas = Ma().addDays(7);
    if (muvelet == EsedekesMuvelet::Elhalaszt &&
        !DatumBekeres(halasztas, QStringLiteral("Meddig halasszam el?")))
        return;
    QList<EsedekesLepes> lepesek;
    // Cancelling any prompt returns from the whole method, so nothing is executed for the rows
    // already prepared either.
    for (int s : std::as_const(sorok)) {
        EsedekesLepes l;
        l.tetel = m_tetelek.at(s);
        l.muvelet = muvelet;
        l.halasztas = halasztas;
        if (muvelet == EsedekesMuvelet::Kihagy && l.tetel.fajta != EsedekesFajta::Utemezett)
            m_kihagyott.insert({int(l.tetel.fajta), l.tetel.kulcs});
        if (muvelet == EsedekesMuvelet::Konyvel) {
            if (l.tetel.fajta == EsedekesFajta::Utemezett && l.tetel.becsult) {
                // An estimated amount is asked; the sign stays the template's.
                double osszeg = std::abs(l.tetel.osszeg);
                if (!SzamBekeres(QStringLiteral("Összeg megadás"),
                                 QStringLiteral("%1, %2: a tényleges összeg")
                                     .arg(l.tetel.szoveg.isEmpty() ? l.tetel.nev : l.tetel.szoveg,
                                          Datum(l.tetel.datum)),
                                 osszeg))
                    return;
                l.osszeg = l.tetel.osszeg < 0 ? -std::abs(osszeg) : std::abs(osszeg);
            }
            // Slips and loans are posted into the cash box from the settings with a chosen cash
            // type; scheduled items carry their own.
            if (l.tetel.fajta != EsedekesFajta::Utemezett) {
                l.kassza = Beall().kassza;
                if (!TipusValaszt(m_db, l))
                    return;
            }
        }
        lepesek << l;
    }
    try {
        const EsedekesEredmeny e = EsedekesVegrehajt(m_db, lepesek, Ma());
        // The message appears only when EsedekesVegrehajt reports a nonzero count in mashol.
        if (e.mashol > 0)
            Tajekoztat(EsedekesEredmenySzoveg(e), this);
    } catch (const AdatbazisHiba &h) {
        HibaUzenet(h.Uzenet(), this);
    }
    // The grid is reloaded even after a database error, so it shows what the database now holds.
    Frissit();
}

void EsedekesEllenoriz(const QSqlDatabase &db, QWidget *szulo) {
    if (!db.isValid() || !db.isOpen())
        return;
    EsedekesEredmeny automatikus;
    QStringList hibak;
    QList<EsedekesTetel> tetelek;
    QStringList figyelmeztetesek;
    try {
        // Items that could not be posted automatically are collected in hibak and reported in one
        // warning.
        automatikus = AutomatikusKonyvel(db, Ma(), &hibak);
        tetelek = EsedekesTetelek(db, Ma());
        ElorejelzesBeallitas b;
        b.ma = Ma();
        b.alapKassza = Beall().kassza;
        figyelmeztetesek = ElorejelzesFigyelmeztetesek(ElorejelzesKeszit(db, b));
    } catch (const AdatbazisHiba &h) {
        HibaUzenet(h.Uzenet(), szulo);
        return;
    }
    if (!hibak.isEmpty())
        Figyelmeztet(QStringLiteral("Nem könyvelhető automatikusan:\r\n") + hibak.join(QStringLiteral("\r\n")), szulo);
    if (!tetelek.isEmpty() || !automatikus.konyveltTetelek.isEmpty()) {
        Tfrm_Esedekes f(db, automatikus, szulo);
        f.exec();
    }
    // The forecast warnings come only after the dialog is closed.
    if (!figyelmeztetesek.isEmpty())
        Figyelmeztet(figyelmeztetesek.join(QStringLiteral("\r\n")), szulo);
}

void EsedekesMutat(const QSqlDatabase &db, QWidget *szulo) {
    // An empty automatic result keeps the label hidden.
    Tfrm_Esedekes f(db, {}, szulo);
    f.exec();
}

void EsedekesFigyeles(QWidget *szulo, std::function<QSqlDatabase()> db, std::function<void()> utana,
                      int kesleltetes) {
    // The timer is parented to szulo, so it dies with the window.
    auto *t = new QTimer(szulo);
    t->setObjectName(QStringLiteral("tmrEsedekes"));
    // The shared date starts out null, so the first timeout never matches Ma() and always runs the
    // check.
    auto nap = std::make_shared<QDate>();
    // The QPointer turns null once the window is destroyed, and the check is then skipped.
    QPointer<QWidget> ablak(szulo);
    QObject::connect(t, &QTimer::timeout, szulo, [t, nap, ablak, db, utana] {
        // Then once a minute: a new day while the program is open shows the list again.
        t->setInterval(60 * 1000);
        // While a modal window is open, nap is left unchanged, so the check is retried a minute
        // later. Across midnight, the first tick on the new day runs it again.
        if (*nap == Ma() || !ablak || QApplication::activeModalWidget())
            return;
        *nap = Ma();
        // db() is called on every check, so the book open at that moment is used.
        EsedekesEllenoriz(db(), ablak);
        if (utana)
            utana();
    });
    t->start(kesleltetes);
}
