/*
 * Shows the forecast built by ElorejelzesKeszit as a modal dialog with one tab per cash box. The
 * constructor lays out the month count, the budget checkbox and the tab widget, and any change to
 * either control reruns Frissit. Frissit fills an ElorejelzesBeallitas from today and the
 * controls, stores the result in m_adatok, then throws away every page and rebuilds it through
 * Lap. Lap reads m_adatok.tol and m_adatok.ig, so it must run only after m_adatok holds the new
 * forecast. ElorejelzesMutat creates the dialog on the stack and runs it until it is closed.
 */
#include "elorejelzesablak.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "app/foundation/parbeszed.h"
#include "core/egyenlegek.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
// Turns a date into the millisecond value that QDateTimeAxis and the series use on the x axis; it
// takes local midnight, so each day of the forecast sits exactly on its own tick.
qint64 Ms(const QDate &d) {
    return d.startOfDay().toMSecsSinceEpoch();
}
} // namespace

Tfrm_Elorejelzes::Tfrm_Elorejelzes(const QSqlDatabase &db, int alapKassza, QWidget *szulo)
    : QDialog(szulo), m_db(db), m_alapKassza(alapKassza) {
    setObjectName(QStringLiteral("frm_Elorejelzes"));
    setWindowTitle(QStringLiteral("Előrejelzés"));
    resize(900, 600);
    auto *v = new QVBoxLayout(this);
    auto *fej = new QHBoxLayout;
    fej->addWidget(new QLabel(QStringLiteral("Hónapok:"), this));
    m_honapok = new QSpinBox(this);
    m_honapok->setObjectName(QStringLiteral("spnHonapok"));
    m_honapok->setRange(1, 12);
    m_honapok->setValue(3);
    fej->addWidget(m_honapok);
    m_keretek = new QCheckBox(QStringLiteral("Költségkeretek maradéka"), this);
    m_keretek->setObjectName(QStringLiteral("cbKeretek"));
    fej->addWidget(m_keretek);
    fej->addStretch(1);
    auto *bezar = new QPushButton(QStringLiteral("Bezár"), this);
    bezar->setAutoDefault(false);
    fej->addWidget(bezar);
    v->addLayout(fej);
    m_lapok = new QTabWidget(this);
    m_lapok->setObjectName(QStringLiteral("tabKasszak"));
    v->addWidget(m_lapok, 1);
    connect(bezar, &QPushButton::clicked, this, &QDialog::reject);
    // Each spin step or checkbox toggle recomputes the forecast and rebuilds every page at once.
    connect(m_honapok, &QSpinBox::valueChanged, this, [this] { Frissit(); });
    connect(m_keretek, &QCheckBox::toggled, this, [this] { Frissit(); });
    // The first build runs in the constructor, so the dialog opens with its pages; a database
    // error here leaves the tab widget empty behind the message.
    Frissit();
    BetuMeretAlkalmaz(this);
}

void Tfrm_Elorejelzes::Frissit() {
    ElorejelzesBeallitas b;
    b.ma = Ma();
    b.honapok = m_honapok->value();
    b.keretekkel = m_keretek->isChecked();
    b.alapKassza = m_alapKassza;
    // When ElorejelzesKeszit throws, m_adatok is never assigned, so both the earlier forecast and
    // its pages stay as they were.
    try {
        m_adatok = ElorejelzesKeszit(m_db, b);
    } catch (const AdatbazisHiba &h) {
        HibaUzenet(h.Uzenet(), this);
        return;
    }
    // The selected page is remembered, so a rebuild keeps the same position in view; currentIndex
    // is -1 when there are no tabs, which is why it is clamped to 0 below.
    const int aktualis = m_lapok->currentIndex();
    // removeTab leaves the page widget alive, so each old splitter, with its chart and table, is
    // deleted here.
    while (m_lapok->count() > 0) {
        QWidget *w = m_lapok->widget(0);
        m_lapok->removeTab(0);
        delete w;
    }
    for (const KasszaElorejelzes &k : std::as_const(m_adatok.kasszak))
        m_lapok->addTab(Lap(k), k.alattNap.isValid() ? QStringLiteral("%1 (!)").arg(k.nev) : k.nev);
    m_lapok->setCurrentIndex(std::max(0, aktualis));
}

QWidget *Tfrm_Elorejelzes::Lap(const KasszaElorejelzes &k) {
    auto *oszto = new QSplitter(Qt::Vertical);
    auto *sor = new QLineSeries;
    sor->setName(QStringLiteral("%1 (%2)").arg(k.nev, k.penznem));
    // Starting min and max from the opening balance keeps today's balance inside the y range, even
    // when napok is empty.
    double min = k.kezdo, max = k.kezdo;
    for (qsizetype i = 0; i < k.napok.size(); ++i) {
        // napok holds one expected balance per day counted from tol, so index i is the day tol +
        // i.
        sor->append(double(Ms(m_adatok.tol.addDays(i))), k.napok.at(i));
        min = std::min(min, k.napok.at(i));
        max = std::max(max, k.napok.at(i));
    }
    auto *chart = new QChart;
    chart->addSeries(sor);
    auto *hatar = new QLineSeries;
    // The dashed red line lies at k.Hatar() across the whole range; k.minimum only decides whether
    // the legend calls it the minimum balance or zero.
    hatar->setName(k.minimum ? QStringLiteral("Minimum egyenleg") : QStringLiteral("Nulla"));
    hatar->append(double(Ms(m_adatok.tol)), k.Hatar());
    hatar->append(double(Ms(m_adatok.ig)), k.Hatar());
    QPen p(Qt::red);
    p.setStyle(Qt::DashLine);
    hatar->setPen(p);
    chart->addSeries(hatar);
    // The limit is folded into the range so the dashed line is always inside the plot, even when
    // every balance is far above it.
    min = std::min(min, k.Hatar());
    max = std::max(max, k.Hatar());
    QScatterSeries *jel = nullptr;
    // The red point marks alattOsszeg on the day alattNap, and its legend entry spells out that
    // amount and date.
    if (k.alattNap.isValid()) {
        jel = new QScatterSeries;
        jel->setName(EgyenlegSzoveg(k.alattOsszeg, k.tizedes, k.penznem) + QStringLiteral(", ") +
                     k.alattNap.toString(QStringLiteral("yyyy.MM.dd.")));
        jel->setColor(Qt::red);
        jel->append(double(Ms(k.alattNap)), k.alattOsszeg);
        chart->addSeries(jel);
    }
    auto *x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("yyyy.MM.dd"));
    x->setRange(m_adatok.tol.startOfDay(), m_adatok.ig.startOfDay());
    auto *y = new QValueAxis;
    // The y range gets a 5 % margin on both sides, but at least 1: min 100, max 1100 gives 50 and
    // a range of 50..1150, while a flat balance of 500 gives 499..501.
    const double tartalek = std::max(1.0, (max - min) * 0.05);
    y->setRange(min - tartalek, max + tartalek);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Every series, including the optional red point, is attached to both axes; a series left
    // unattached would be drawn on its own scale.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->setTitle(QStringLiteral("%1: várható egyenleg").arg(k.nev));
    auto *nezet = new QChartView(chart);
    nezet->setObjectName(QStringLiteral("chElorejelzes"));
    nezet->setRenderHint(QPainter::Antialiasing);
    oszto->addWidget(nezet);

    auto *t = new QTableWidget(oszto);
    t->setObjectName(QStringLiteral("DBGrid1"));
    t->setColumnCount(4);
    t->setHorizontalHeaderLabels(
        {QStringLiteral("Dátum"), QStringLiteral("Leírás"), QStringLiteral("Összeg"), QStringLiteral("Egyenleg")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    // One row more than there are movements: row 0 holds today's opening balance, and the movement
    // in row i + 1 is mozgasok[i].
    t->setRowCount(int(k.mozgasok.size()) + 1);
    // Creates the cell item, right-aligns amounts and paints in red the rows whose running balance
    // is below the limit.
    const auto cella = [&](int r, int o, const QString &s, bool jobbra, bool piros) {
        auto *c = new QTableWidgetItem(s);
        if (jobbra)
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (piros)
            c->setForeground(Qt::red);
        t->setItem(r, o, c);
    };
    cella(0, 0, m_adatok.tol.toString(QStringLiteral("yyyy.MM.dd.")), false, false);
    cella(0, 1, QStringLiteral("Mai egyenleg"), false, false);
    cella(0, 3, EgyenlegSzoveg(k.kezdo, k.tizedes, k.penznem), true, false);
    // The running balance starts from k.kezdo and adds the movements in order; the 0.005 tolerance
    // keeps a balance that is only a rounding hair under the limit from being painted red: with a
    // limit of 0, -0.004 stays black and -0.01 turns red.
    double e = k.kezdo;
    for (int i = 0; i < k.mozgasok.size(); ++i) {
        const ElorejelzesMozgas &m = k.mozgasok.at(i);
        e += m.osszeg;
        const bool alatta = e < k.Hatar() - 0.005;
        cella(i + 1, 0, m.datum.toString(QStringLiteral("yyyy.MM.dd.")), false, alatta);
        cella(i + 1, 1, m.leiras, false, alatta);
        cella(i + 1, 2, OsszegSzoveg(m.osszeg, k.tizedes), true, alatta);
        cella(i + 1, 3, EgyenlegSzoveg(e, k.tizedes, k.penznem), true, alatta);
    }
    t->resizeColumnsToContents();
    oszto->addWidget(t);
    return oszto;
}

void ElorejelzesMutat(const QSqlDatabase &db, int alapKassza, QWidget *szulo) {
    // Built on the stack; exec blocks until the user closes the dialog.
    Tfrm_Elorejelzes f(db, alapKassza, szulo);
    f.exec();
}
