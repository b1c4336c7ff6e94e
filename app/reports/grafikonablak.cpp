/*
 * Builds the chart dialogs of the ledger's reports on one frame, TGrafikonAblak, which owns a
 * QChartView, an optional column of buttons, a status bar and a top layout that subclasses fill.
 * Each subclass constructor reads its rows from a data function and hands series to the helpers in
 * the anonymous namespace: OszlopGrafikon for bars, whose values OszlopCimkek draws, and PiteTolt
 * followed by PiteGrafikon for pies. Printing, PDF export and image saving all render the view as
 * it currently stands on screen. The free routines at the end open each window modally on
 * ScratchAdatbazis, and SzeletSzinek picks pie colours so that neighbouring slices do not look
 * alike.
 */
#include "app/reports/grafikonablak.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "app/foundation/akcio.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/nyomtato.h"
#include "app/foundation/parbeszed.h"
#include "core/koltsegkeret.h"
#include "shared/ablak/ablakhely.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/fajliras.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

const QColor Piros(255, 0, 0);
const QColor Zold(0, 170, 0);
const QColor Kek(0, 128, 255);
// The first entry of the type box means no filter; Frissit recognises it by index 0, not by this
// text.
const QString NincsSzures = QStringLiteral("<nincs szűrés>");

// The title font is the application font, bold and two points larger.
QFont CimBetu() {
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    return f;
}

// A value axis whose labels use the ledger's grouped format, over nice round steps.
QValueAxis *ErtekTengely(double min, double max) {
    auto *t = new QValueAxis;
    // The range always includes zero, so bars grow from the axis line; a span under 1 is widened,
    // so all-zero data gives 0..1 instead of an axis with no height.
    min = std::min(0.0, min);
    max = std::max(0.0, max);
    if (max - min < 1)
        max = min + 1;
    t->setRange(min, max);
    // applyNiceNumbers may widen the range further so that the ticks fall on round values.
    t->applyNiceNumbers();
    t->setLabelFormat(QStringLiteral("%.0f"));
    return t;
}

QBarSet *OszlopSor(const QString &cim, const QColor &szin) {
    auto *s = new QBarSet(cim);
    s->setColor(szin);
    // The border is the fill colour darkened by 30 %, so bars of the same colour stay separable.
    s->setBorderColor(szin.darker(130));
    s->setLabelColor(Qt::black);
    return s;
}

void Tipp(QBarSet *s, const QStringList &cimkek, int tizedes) {
    // hovered reports the bar's index within the set, which indexes cimkek; the range check guards
    // sets longer than the caption list, and leaving the bar hides the tip. The set is the
    // connection's context, so the handler goes away with the set.
    QObject::connect(s, &QBarSet::hovered, s, [s, cimkek, tizedes](bool rajta, int i) {
        if (rajta && i >= 0 && i < cimkek.size())
            QToolTip::showText(QCursor::pos(), QStringLiteral("%1, %2: %3")
                                                   .arg(s->label(), IdoszakFelirat(cimkek.at(i)),
                                                        GrafikonOsszeg(s->at(i), tizedes)));
        else
            QToolTip::hideText();
    });
}

// Pie slices sized by magnitude; the label is the name and the share of the total of magnitudes.
void PiteTolt(QPieSeries *sor, const QList<MegoszlasSor> &adatok, int tizedes) {
    // Shares are taken of the total magnitude, so negative amounts count by their size and no
    // share is negative: values 30 and -10 give a total of 40 and shares of 75 % and 25 %.
    double osszes = 0;
    QList<QColor> sajat;
    for (const MegoszlasSor &a : adatok) {
        osszes += std::fabs(a.ertek);
        // A type's own colour, unless it has none or it is the window background (no colour chosen).
        sajat << (!a.szin.isNull() && a.szin.toInt() != -16777211 ? SzinbolQColor(a.szin.toInt()) : QColor());
    }
    // sajat holds one entry per row, an invalid QColor where the row has no usable colour of its
    // own, and SzeletSzinek returns exactly one colour for each.
    const QList<QColor> szinek = SzeletSzinek(sajat);
    for (qsizetype i = 0; i < adatok.size(); ++i) {
        const MegoszlasSor &a = adatok[i];
        // An empty or all-zero list gives a total of 0; the share then falls back to 0 instead of
        // dividing by zero.
        const double resz = osszes > 0 ? std::fabs(a.ertek) / osszes : 0;
        QPieSlice *sz = sor->append(a.nev, std::fabs(a.ertek));
        // The share uses the Hungarian decimal comma with one decimal: 0.1234 becomes "12,3 %".
        const QString szazalek =
            QLocale(QLocale::Hungarian).toString(resz * 100, 'f', 1) + QStringLiteral(" %");
        // The legend names every slice with its share; the pie marks the slices big enough to carry it.
        sz->setLabel(QStringLiteral("%1 (%2)").arg(a.nev, szazalek));
        sz->setLabelVisible(resz >= 0.04);
        sz->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        sz->setBorderColor(QColor(90, 90, 90));
        sz->setColor(szinek[i]);
        // The tooltip shows the signed amount, while the slice itself is sized by the magnitude.
        const QString tipp =
            QStringLiteral("%1\n%2 (%3)").arg(a.nev, GrafikonOsszeg(a.ertek, tizedes), szazalek);
        // The slice pops out while the cursor is over it and goes back when the cursor leaves.
        QObject::connect(sz, &QPieSlice::hovered, sz, [sz, tipp](bool rajta) {
            sz->setExploded(rajta);
            if (rajta)
                QToolTip::showText(QCursor::pos(), tipp);
            else
                QToolTip::hideText();
        });
    }
}

// Must run after PiteTolt, because it reads back the "name (share)" labels that PiteTolt set on
// the slices.
void PiteGrafikon(QChart *g, QPieSeries *sor) {
    sor->setPieSize(0.7);
    g->addSeries(sor);
    // The slice shows its share; the legend its name with the share.
    QStringList nevek;
    for (QPieSlice *sz : sor->slices()) {
        const QString cimke = sz->label();
        nevek << cimke;
        // The full label is kept in nevek and the slice keeps only the text between the last '('
        // and the closing ')': "Rent (12,3 %)" becomes "12,3 %". Taking the last '(' leaves names
        // that contain brackets whole.
        sz->setLabel(cimke.mid(cimke.lastIndexOf(QLatin1Char('(')) + 1).chopped(1));
    }
    for (QPieSlice *sz : sor->slices())
        sz->setLabelColor(sz->color().lightness() < 128 ? Qt::white : Qt::black);
    const QList<QLegendMarker *> jelek = g->legend()->markers(sor);
    // The legend markers follow the slice order; they get the full labels back, because the
    // markers otherwise show the shortened slice labels.
    for (int i = 0; i < jelek.size() && i < nevek.size(); ++i)
        jelek[i]->setLabel(nevek[i]);
    g->legend()->setVisible(true);
    g->legend()->setAlignment(Qt::AlignRight);
    g->legend()->setShowToolTips(true); // a name the legend has to shorten shows whole on hover
}

// The value of every bar in the one amount format, drawn over the chart (the series' own labels know
// only printf patterns): across the bar's end when the bars are few, upright inside the bar when many.
// Lives as long as the series.
class OszlopCimkek : public QObject {
public:
    // The series is the parent, so this object is deleted with the series, for example when
    // Tfrm_chElemzes::Frissit removes all series, and its destructor then removes the labels. The
    // values are read once here, so the sets must be complete before construction.
    OszlopCimkek(QChart *g, QBarSeries *sor, int tizedes) : QObject(sor), m_g(g), m_sor(sor) {
        int oszlopok = 0;
        for (QBarSet *s : sor->barSets())
            oszlopok += s->count();
        // More than eight bars in total, counted over all sets, turn the labels upright: two sets
        // over five periods make ten bars and therefore upright labels.
        m_allo = oszlopok > 8;
        const QList<QBarSet *> sorok = sor->barSets();
        for (int j = 0; j < sorok.size(); ++j)
            for (int i = 0; i < sorok[j]->count(); ++i) {
                auto *t = new QGraphicsSimpleTextItem(GrafikonOsszeg(sorok[j]->at(i), tizedes), g);
                // The high z value keeps the text above the bars, which are drawn in the same
                // scene.
                t->setZValue(1000);
                if (m_allo)
                    t->setRotation(-90);
                m_cimkek.append({t, j, i, sorok[j]->at(i)});
            }
        // Positions are chart coordinates worked out from the values, so every resize or change of
        // axes that moves the plot area has to place the labels again.
        connect(g, &QChart::plotAreaChanged, this, &OszlopCimkek::Elhelyez);
        Elhelyez();
    }
    // The text items belong to the chart, not to this object, so without this loop they would stay
    // on screen after their series is removed.
    ~OszlopCimkek() override {
        for (const Cimke &c : m_cimkek)
            delete c.t;
    }
    // Returns the label texts in set order and bar order; OszlopCimkeSzovegek collects them
    // through this.
    QStringList Szovegek() const {
        QStringList s;
        for (const Cimke &c : m_cimkek)
            s << c.t->text();
        return s;
    }

private:
    void Elhelyez() {
        // n is the number of sets, at least 1. A category i spans i - barWidth/2 .. i + barWidth/2
        // and is split into n equal slots, and x is the middle of slot j: barWidth 0.5, n 2, j 1,
        // i 3 gives 3 - 0.25 + 1.5 * 0.25 = 3.125.
        const int n = std::max(qsizetype(1), m_sor->barSets().size());
        const double szel = m_sor->barWidth();
        for (const Cimke &c : m_cimkek) {
            const double x = c.i - szel / 2 + (c.j + 0.5) * szel / n;
            // veg is where the bar ends and alap is where the zero line crosses the bar; both are
            // in the chart's own coordinates, the same ones the text items use as its children.
            const QPointF veg = m_g->mapToPosition(QPointF(x, c.ertek), m_sor);
            const QPointF alap = m_g->mapToPosition(QPointF(x, 0), m_sor);
            const QRectF r = c.t->boundingRect();
            // An upright label is turned by -90°, so its width runs vertically; it is centred on
            // the bar, halfway between the bar's end and zero. A flat label sits centred on the
            // bar, above the end of a positive bar and below the end of a negative one.
            if (m_allo)
                c.t->setPos(veg.x() - r.height() / 2, (veg.y() + alap.y()) / 2 + r.width() / 2);
            else
                c.t->setPos(veg.x() - r.width() / 2, c.ertek >= 0 ? veg.y() - r.height() : veg.y());
        }
    }

    // One drawn value: the text item, the set index j, the category index i and the value it was
    // made from.
    struct Cimke {
        QGraphicsSimpleTextItem *t;
        int j, i;
        double ertek;
    };
    QChart *m_g;
    QBarSeries *m_sor;
    bool m_allo = false;
    QList<Cimke> m_cimkek;
};

// Bars per period with the value on each bar; returns the period axis.
QBarCategoryAxis *OszlopGrafikon(QChart *g, QBarSeries *sor, const QStringList &idoszakok, double min,
                                 double max, int tizedes) {
    // The series' own labels stay off; OszlopCimkek draws the values in the ledger's amount format
    // instead.
    sor->setLabelsVisible(false);
    g->addSeries(sor);
    auto *x = new QBarCategoryAxis;
    QStringList cimkek;
    for (const QString &i : idoszakok)
        cimkek << IdoszakFelirat(i);
    x->append(cimkek);
    // More than six periods turn the captions of the period axis upright, so they do not overlap.
    if (idoszakok.size() > 6)
        x->setLabelsAngle(-90);
    g->addAxis(x, Qt::AlignBottom);
    sor->attachAxis(x);
    QValueAxis *y = ErtekTengely(min, max);
    g->addAxis(y, Qt::AlignLeft);
    sor->attachAxis(y);
    // Owned by the series, so no pointer is kept; the labels live and die with the bars.
    new OszlopCimkek(g, sor, tizedes);
    return x;
}

// One bar a period in the colour, the value on each bar; returns the bars.
QBarSet *IdoszakOszlopok(QChart *g, const QString &cim, const QColor &szin, const QList<IdoszakOsszeg> &sorok,
                         int tizedes) {
    QBarSet *s = OszlopSor(cim, szin);
    QStringList idoszakok;
    // min and max start at 0 and get 10 % headroom below: values -50..200 ask the axis for
    // -55..220 before ErtekTengely rounds it.
    double min = 0, max = 0;
    for (const IdoszakOsszeg &o : sorok) {
        idoszakok << o.idoszak;
        *s << o.osszeg;
        min = std::min(min, o.osszeg);
        max = std::max(max, o.osszeg);
    }
    Tipp(s, idoszakok, tizedes);
    auto *sor = new QBarSeries;
    sor->append(s);
    OszlopGrafikon(g, sor, idoszakok, min * 1.1, max * 1.1, tizedes);
    return s;
}

QSqlDatabase AktualisDb() {
    // Every routine below opens its window on ScratchAdatbazis.
    return ScratchAdatbazis();
}

} // namespace

// Bar labels, bar tooltips and pie tooltips all go through this, so they show amounts in the same
// format as the rest of the ledger.
QString GrafikonOsszeg(double ertek, int tizedes) {
    return OsszegSzoveg(ertek, tizedes);
}

// Finds the label objects among the children of each series, where OszlopCimkek's parenting puts
// them, and returns their texts in series order.
QStringList OszlopCimkeSzovegek(QChart *g) {
    QStringList s;
    for (QAbstractSeries *sor : g->series())
        for (QObject *o : sor->children())
            if (auto *c = dynamic_cast<OszlopCimkek *>(o))
                s += c->Szovegek();
    return s;
}

// ---------------------------------------------------------------------------------------------
// The frame

TGrafikonAblak::TGrafikonAblak(const QString &nev, const QString &cim, const QSize &meret, Keret keret,
                               QWidget *szulo)
    : QDialog(szulo ? szulo : QApplication::activeWindow()), m_meret(meret) {
    // The object name is the key for the saved window position in showEvent and done, and the
    // source of the operation name in Muvelet; the parent falls back to the active window when
    // none is given.
    setObjectName(nev);
    setWindowTitle(cim);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto *g = new QChart;
    g->setAnimationOptions(QChart::NoAnimation);
    g->setLocalizeNumbers(true);
    // The chart formats the numbers on its axes with the Hungarian locale.
    g->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    g->setTitleFont(CimBetu());
    m_nezet = new QChartView(g);
    m_nezet->setRenderHint(QPainter::Antialiasing);
    m_nezet->setObjectName(QStringLiteral("Chart1"));

    auto *fo = new QVBoxLayout(this);
    fo->setContentsMargins(0, 0, 0, 0);
    fo->setSpacing(0);
    m_felso = new QVBoxLayout;
    m_felso->setContentsMargins(0, 0, 0, 0);
    fo->addLayout(m_felso);
    auto *kozep = new QHBoxLayout;
    kozep->addWidget(m_nezet, 1);
    // Only Keret::Gombok gets the 110-pixel column with the Print, Save and Close buttons;
    // Tfrm_chElemzes puts a toolbar in the top layout instead.
    if (keret == Keret::Gombok) {
        auto *panel = new QWidget;
        panel->setFixedWidth(110);
        auto *gombok = new QVBoxLayout(panel);
        // Each button calls a member of the frame that takes no arguments; autoDefault is off so
        // Enter does not press the first button.
        auto gomb = [&](const char *nev, const QString &felirat, const char *ikon, QStyle::StandardPixmap t,
                        void (TGrafikonAblak::*tett)()) {
            auto *b = new QPushButton(Ikon(QLatin1String(ikon), t), felirat);
            b->setObjectName(QLatin1String(nev));
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, tett);
            gombok->addWidget(b);
            return b;
        };
        gomb("Button1", QStringLiteral("Nyomtat"), "document-print", QStyle::SP_FileIcon,
             &TGrafikonAblak::Nyomtat);
        gomb("Button2", QStringLiteral("Mentés"), "document-save", QStyle::SP_DialogSaveButton,
             &TGrafikonAblak::Mentes);
        gomb("Button3", QStringLiteral("Bezár"), "window-close", QStyle::SP_DialogCloseButton,
             &QDialog::reject);
        gombok->addStretch();
        kozep->addWidget(panel);
    }
    fo->addLayout(kozep, 1);
    // The status bar is always there; Tfrm_chElemzes fills it with its own panels.
    m_statusz = new QStatusBar;
    m_statusz->setSizeGripEnabled(true);
    fo->addWidget(m_statusz);
    ParbeszedKonvencio(this, false);
}

// The caption as a file name: readable, accents kept, only what no file system takes replaced.
QString TGrafikonAblak::JavasoltNev() const {
    // Each character that file systems reject becomes '-': a title "A/B: C" becomes "A-B- C".
    QString nev = windowTitle();
    for (QChar &c : nev)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    return nev;
}

QChart *TGrafikonAblak::Grafikon() const {
    return m_nezet->chart();
}

void TGrafikonAblak::Muvelet(const QString &akcio) {
    // Records the operation as "frm_" plus the object name from its sixth character on, then a dot
    // and the action: "Tfrm_chElemzes" with "aMent" gives "frm_chElemzes.aMent".
    UtolsoMuvelet() = QStringLiteral("frm_") + objectName().mid(5) + QLatin1Char('.') + akcio;
}

void TGrafikonAblak::showEvent(QShowEvent *e) {
    // Only on the first show does the default size apply and AblakElhelyez restore the saved
    // place; m_mutatva also keeps done from saving the geometry of a window that was never shown.
    if (!m_mutatva) {
        m_mutatva = true;
        resize(m_meret);
        AblakElhelyez(this, objectName(), true);
    }
    QDialog::showEvent(e);
}

void TGrafikonAblak::done(int r) {
    // done is where accept, reject and closing all end up, so the window's place is saved
    // whichever way it closes.
    if (m_mutatva)
        AblakHelyMent(this, objectName(), true);
    QDialog::done(r);
}

bool TGrafikonAblak::KepMent(const QString &fajl) {
    // The suffix picks the format: svg gives a vector drawing, bmp a BMP and anything else a PNG.
    // The size is the view's current size, so the picture matches the screen.
    const QString kiterjesztes = QFileInfo(fajl).suffix().toLower();
    const QSize meret = m_nezet->size();
    // The picture replaces an earlier file of the same name only once it is complete.
    QString hiba;
    // The writer lambda returns false when painting or encoding fails, which makes FajlIr fail;
    // hiba receives FajlIr's reason, shown under a fixed first line.
    const bool ok = FajlIr(
        fajl, false,
        [&](QIODevice &f) {
            if (kiterjesztes == QLatin1String("svg")) {
                QSvgGenerator svg;
                svg.setOutputDevice(&f);
                svg.setSize(meret);
                svg.setViewBox(QRect(QPoint(0, 0), meret));
                svg.setTitle(windowTitle());
                QPainter p;
                if (!p.begin(&svg))
                    return false;
                // The background is painted white first, under the rendered view.
                p.fillRect(QRect(QPoint(0, 0), meret), Qt::white);
                m_nezet->render(&p);
                return p.end();
            }
            // RGB32 has no alpha channel, so the image is filled white before the chart is
            // rendered onto it.
            QImage kep(meret, QImage::Format_RGB32);
            kep.fill(Qt::white);
            QPainter p(&kep);
            m_nezet->render(&p);
            p.end();
            return kep.save(&f, kiterjesztes == QLatin1String("bmp") ? "BMP" : "PNG");
        },
        &hiba);
    if (!ok)
        HibaUzenet(QStringLiteral("A kép nem menthető.\r\n") + hiba, this);
    return ok;
}

void TGrafikonAblak::Mentes() {
    // The operation is recorded before the dialog, so it counts even when the save is cancelled.
    Muvelet(QStringLiteral("aMent"));
    FajlDialogusAdat a{FajlDialogusAdat::Mentes,
                       QStringLiteral("Grafikon mentése"),
                       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                       JavasoltNev() + QStringLiteral(".png"),
                       QStringLiteral("PNG kép (*.png);;Bitmap file-ok (*.bmp);;SVG rajz (*.svg)"),
                       QStringLiteral("png")};
    // An empty name means the dialog was cancelled, and nothing is written.
    const QString fajl = FajlDialogus(a, this);
    if (!fajl.isEmpty())
        KepMent(fajl);
}

void TGrafikonAblak::Nyomtat() {
    Muvelet(QStringLiteral("aNyomtat"));
    QMenu menu(this);
    QAction *nyomtato = menu.addAction(Ikon(QStringLiteral("document-print"), QStyle::SP_FileIcon),
                                       QStringLiteral("Nyomtató..."));
    QAction *pdf = menu.addAction(QStringLiteral("PDF fájl..."));
    // The menu pops up at the cursor; closing it without a choice returns neither action, and
    // nothing happens.
    QAction *valasz = menu.exec(QCursor::pos());
    if (valasz == nyomtato)
        NyomtatoraKuld();
    else if (valasz == pdf)
        PdfbeMent();
}

namespace {
QPageLayout GrafikonOldal() {
    // A4 landscape with 10 mm margins, shared by the printer and the PDF, so both give the same
    // page.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}
} // namespace

void TGrafikonAblak::Rajzol(QPagedPaintDevice *eszkoz) const {
    // The chart as on screen, scaled onto the page with its proportions kept.
    QPainter p(eszkoz);
    const QRectF lap(QPointF(0, 0), QSizeF(eszkoz->width(), eszkoz->height()));
    const QSize meret = m_nezet->size();
    // The view is scaled to fit the page and centred: a view of 800×600 on a page of 1000×700
    // becomes 933×700, placed 33 units in from the left.
    const QSizeF cel = QSizeF(meret).scaled(lap.size(), Qt::KeepAspectRatio);
    const QRectF hova(lap.center() - QPointF(cel.width() / 2, cel.height() / 2), cel);
    m_nezet->render(&p, hova, QRect(QPoint(0, 0), meret));
}

bool TGrafikonAblak::NyomtatoraKuld() {
    NyomtatasKeres keres;
    // Printing goes to the current printer with the window title as the document name; Nyomtatas
    // calls Rajzol back for the page.
    keres.nyomtato = AktualisNyomtato();
    keres.dokumentum = windowTitle();
    keres.oldal = GrafikonOldal();
    keres.rajzol = [this](QPagedPaintDevice *eszkoz) { Rajzol(eszkoz); };
    return Nyomtatas(keres, this);
}

bool TGrafikonAblak::PdfbeMent() {
    FajlDialogusAdat a{FajlDialogusAdat::Mentes,
                       QStringLiteral("Mentés PDF fájlba"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       JavasoltNev() + QStringLiteral(".pdf"),
                       QStringLiteral("PDF fájl (*.pdf)"),
                       QStringLiteral("pdf")};
    const QString fajl = FajlDialogus(a, this);
    if (fajl.isEmpty())
        return false;
    // A truncated PDF never replaces the earlier file; a failure says what happened.
    QString hiba;
    // The lambda returns true once Rajzol has run; the painter inside Rajzol ends the PDF when it
    // goes out of scope, before FajlIr takes the file.
    if (!FajlIr(
            fajl, false,
            [&](QIODevice &f) {
                QPdfWriter iro(&f);
                iro.setPageLayout(GrafikonOldal());
                iro.setTitle(windowTitle());
                Rajzol(&iro);
                return true;
            },
            &hiba)) {
        HibaUzenet(hiba, this);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The four charts of a period range

Tfrm_chBevKiad::Tfrm_chBevKiad(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                               QWidget *szulo)
    : TGrafikonAblak(QStringLiteral("Tfrm_chBevKiad"), QStringLiteral("Bevételek, kiadások"), QSize(782, 550),
                     Keret::Gombok, szulo) {
    QChart *g = Grafikon();
    g->setTitle(QStringLiteral("Bevételek, kiadások"));
    // One row per period, with income, expense and net balance.
    const QList<BevKiadSor> sorok = BevKiadAdatok(db, pido1, pido2);
    const int tizedes = GrafikonTizedes(db);
    QStringList idoszakok;
    QBarSet *bev = OszlopSor(QStringLiteral("Bevételek"), Zold);
    QBarSet *kiad = OszlopSor(QStringLiteral("Kiadások"), Piros);
    auto *egyenleg = new QLineSeries;
    egyenleg->setName(QStringLiteral("Egyenleg"));
    egyenleg->setPen(QPen(Kek, 2));
    double min = 0, max = 0;
    for (int i = 0; i < sorok.size(); ++i) {
        const BevKiadSor &s = sorok.at(i);
        idoszakok << s.idoszak;
        *bev << s.bevetel;
        *kiad << s.kiadas;
        // The balance line uses the period index as its x value, the same positions as the bar
        // categories.
        egyenleg->append(i, s.egyenleg);
        // min takes in the expenses and the balance, and max the income and the balance, so every
        // bar and the whole line fit on the axis.
        min = std::min({min, s.kiadas, s.egyenleg});
        max = std::max({max, s.bevetel, s.egyenleg});
    }
    Tipp(bev, idoszakok, tizedes);
    Tipp(kiad, idoszakok, tizedes);
    auto *oszlopok = new QBarSeries;
    oszlopok->append({bev, kiad});
    // OszlopGrafikon creates the axes; the line is added afterwards and attached to those same
    // axes.
    OszlopGrafikon(g, oszlopok, idoszakok, min * 1.1, max * 1.1, tizedes);
    g->addSeries(egyenleg);
    for (QAbstractAxis *t : g->axes())
        egyenleg->attachAxis(t);
    // The balance line runs over the bars' category positions 0..n-1.
    for (QLegendMarker *m : g->legend()->markers(egyenleg))
        m->setVisible(false);
    // With the legend at the bottom, the bars keep the full width of the window.
    g->legend()->setAlignment(Qt::AlignBottom);
}

Tfrm_chMegoszlas::Tfrm_chMegoszlas(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                                   int szorzo, QWidget *szulo)
    : TGrafikonAblak(QStringLiteral("Tfrm_chMegoszlas"),
                     szorzo == -1 ? QStringLiteral("Kiadások elemzése")
                                  : QStringLiteral("Bevételek elemzése"),
                     QSize(820, 540), Keret::Gombok, szulo) {
    auto *sor = new QPieSeries;
    // szorzo -1 selects the expense breakdown, any other value the income one; the same value also
    // goes to MegoszlasAdatok.
    sor->setName(szorzo == -1 ? QStringLiteral("Kiadások") : QStringLiteral("Bevételek"));
    PiteTolt(sor, MegoszlasAdatok(db, pido1, pido2, szorzo), GrafikonTizedes(db));
    PiteGrafikon(Grafikon(), sor);
}

Tfrm_chCsekkMegoszlas::Tfrm_chCsekkMegoszlas(const QSqlDatabase &db, const QString &pido1,
                                             const QString &pido2, QWidget *szulo)
    : TGrafikonAblak(QStringLiteral("Tfrm_chCsekkMegoszlas"), QStringLiteral("Megoszlás csekk típusonként"),
                     QSize(820, 540), Keret::Gombok, szulo) {
    auto *sor = new QPieSeries;
    PiteTolt(sor, CsekkMegoszlasAdatok(db, pido1, pido2), GrafikonTizedes(db));
    PiteGrafikon(Grafikon(), sor);
}

Tfrm_chCsekkIdoszak::Tfrm_chCsekkIdoszak(const QSqlDatabase &db, const QString &pido1, const QString &pido2,
                                         QWidget *szulo)
    : TGrafikonAblak(QStringLiteral("Tfrm_chCsekkIdoszak"), QStringLiteral("Csekk befizetések"),
                     QSize(729, 499), Keret::Gombok, szulo) {
    QChart *g = Grafikon();
    g->setTitle(QStringLiteral("Csekk befizetések"));
    // The bars stand in period order.
    IdoszakOszlopok(g, QStringLiteral("Csekk befizetések"), Piros, CsekkIdoszakAdatok(db, pido1, pido2),
                    GrafikonTizedes(db));
    // With a single set of bars the legend would only repeat the title, so it is hidden.
    g->legend()->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// The cash-flow browser

Tfrm_chElemzes::Tfrm_chElemzes(const QSqlDatabase &db, const QDate &tol, const QDate &ig, QWidget *szulo)
    : TGrafikonAblak(QStringLiteral("Tfrm_chElemzes"), QStringLiteral("Pénzforgalom böngésző"),
                     QSize(747, 662), Keret::Eszkoztar, szulo),
      m_db(db), m_tol(tol), m_ig(ig), m_tizedes(GrafikonTizedes(db)) {
    auto *eszkoztar = new QToolBar;
    eszkoztar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto akcio = [&](const char *nev, const QString &felirat, const QKeySequence &bill, const char *ikon,
                     QStyle::StandardPixmap t, std::function<void()> tett) {
        // Each action gets its name, shortcut and handler from AkcioLetrehoz and goes on the
        // toolbar; Escape closes the window through reject.
        QAction *a = AkcioLetrehoz(this, QLatin1String(nev), felirat, bill, std::move(tett));
        a->setIcon(Ikon(QLatin1String(ikon), t));
        eszkoztar->addAction(a);
        return a;
    };
    akcio("aIdoszak", QStringLiteral("Időszak megadás"), QKeySequence(Qt::CTRL | Qt::Key_I),
          "x-office-calendar", QStyle::SP_FileDialogContentsView, [this] { IdoszakKer(); });
    eszkoztar->addSeparator();
    akcio("aNyomtat", QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P), "document-print",
          QStyle::SP_FileIcon, [this] { Nyomtat(); });
    akcio("aMent", QStringLiteral("Mentés"), QKeySequence(Qt::CTRL | Qt::Key_S), "document-save",
          QStyle::SP_DialogSaveButton, [this] { Mentes(); });
    eszkoztar->addSeparator();
    akcio("aBezar", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), "window-close",
          QStyle::SP_DialogCloseButton, [this] { reject(); });
    Felso()->addWidget(eszkoztar);

    auto *panel = new QHBoxLayout;
    panel->setContentsMargins(6, 4, 6, 4);
    auto *iranyDoboz = new QGroupBox(QStringLiteral("Irány"));
    auto *iranySor = new QHBoxLayout(iranyDoboz);
    m_irany = new QButtonGroup(this);
    const QStringList iranyok{QStringLiteral("Bevételek"), QStringLiteral("Kiadások"),
                              QStringLiteral("Egyenleg")};
    // The button ids 0, 1 and 2 are the PenzforgalomIrany values that Irany reads back.
    for (int i = 0; i < iranyok.size(); ++i) {
        auto *r = new QRadioButton(iranyok.at(i));
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_irany->addButton(r, i);
        iranySor->addWidget(r);
    }
    m_irany->button(0)->setChecked(true);
    panel->addWidget(iranyDoboz, 3);
    auto *tipusDoboz = new QGroupBox(QStringLiteral("Típus"));
    auto *tipusSor = new QHBoxLayout(tipusDoboz);
    m_tipus = new QComboBox;
    m_tipus->setObjectName(QStringLiteral("ComboBox1"));
    m_tipus->setEditable(false);
    m_tipus->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tipusSor->addWidget(m_tipus);
    panel->addWidget(tipusDoboz, 2);
    Felso()->addLayout(panel);

    // Four status panels: 0 for the date range, 1 for the maximum, 2 for the minimum, and a fourth
    // one 50 pixels wide that does not stretch.
    for (int szel : {200, 200, 200, 50}) {
        auto *l = new QLabel;
        l->setMinimumWidth(szel);
        m_panelek << l;
        Statusz()->addWidget(l, szel == 50 ? 0 : 1);
    }

    Grafikon()->setTitle(QStringLiteral("Pénzforgalom böngésző"));
    TipusokTolt();
    // idClicked fires only on user clicks, so the setChecked in IranyValt does not call IranyValt
    // again.
    connect(m_irany, &QButtonGroup::idClicked, this, [this](int i) { IranyValt(PenzforgalomIrany(i)); });
    // A new type reruns Frissit; TipusokTolt blocks this signal while it refills the box, so a
    // refill does not cause an extra refresh.
    connect(m_tipus, &QComboBox::currentIndexChanged, this, [this] { Frissit(); });
    Frissit();
}

PenzforgalomIrany Tfrm_chElemzes::Irany() const {
    // checkedId is -1 when no button is checked, which falls back to 0, income.
    return PenzforgalomIrany(std::max(0, m_irany->checkedId()));
}

QLabel *Tfrm_chElemzes::StatuszPanel(int i) const {
    // value returns nullptr for an index outside the four panels.
    return m_panelek.value(i);
}

void Tfrm_chElemzes::TipusokTolt() {
    const QSignalBlocker csend(m_tipus);
    m_tipus->clear();
    m_tipus->addItem(NincsSzures);
    // The types depend on the direction, so the box is refilled on each direction change and set
    // back to no filter.
    m_tipus->addItems(PenzforgalomTipusok(m_db, Irany()));
    m_tipus->setCurrentIndex(0);
}

void Tfrm_chElemzes::IranyValt(PenzforgalomIrany irany) {
    Muvelet(QStringLiteral("RadioGroup1Click"));
    // When the call comes from code instead of a click, the matching button is checked here so the
    // radio buttons agree with the chart.
    if (QAbstractButton *b = m_irany->button(int(irany)); b && !b->isChecked())
        b->setChecked(true);
    TipusokTolt();
    Frissit();
}

void Tfrm_chElemzes::IdoszakKer() {
    Muvelet(QStringLiteral("aIdoszak"));
    QDate tol = m_tol, ig = m_ig;
    // The dialog edits copies; the range changes only when the user accepts it.
    if (!IdoszakBekeres(tol, ig))
        return;
    m_tol = tol;
    m_ig = ig;
    Frissit();
}

void Tfrm_chElemzes::AktualisSor(int i) {
    // value returns a default-constructed row when i is out of range, for example when the range
    // has no periods at all.
    const IdoszakOsszeg s = m_sorok.value(i);
    m_panelek[1]->setText(QStringLiteral("Maximum %1").arg(GrafikonOsszeg(s.legtobb, m_tizedes)));
    m_panelek[2]->setText(QStringLiteral("Minimum %1").arg(GrafikonOsszeg(s.legkevesebb, m_tizedes)));
}

void Tfrm_chElemzes::Frissit() {
    // Index 0 is the no-filter entry and passes an empty type.
    const QString tipus = m_tipus->currentIndex() > 0 ? m_tipus->currentText() : QString();
    m_sorok = PenzforgalomAdatok(m_db, m_tol, m_ig, Irany(), tipus);

    QChart *g = Grafikon();
    // removeAllSeries deletes the old series, and with them their OszlopCimkek and the drawn
    // values; removeAxis only detaches an axis, so each axis is deleted here as well.
    g->removeAllSeries();
    for (QAbstractAxis *t : g->axes())
        g->removeAxis(t), delete t;
    // The bars are named and coloured for the direction: income green, expense red, the net blue.
    static const QString nevek[] = {QStringLiteral("Bevételek"), QStringLiteral("Kiadások"),
                                    QStringLiteral("Egyenleg")};
    static const QColor szinek[] = {Zold, Piros, Kek};
    // qBound keeps the two arrays below from being indexed out of range.
    const int irany = qBound(0, int(Irany()), 2);
    QBarSet *s = IdoszakOszlopok(g, nevek[irany], szinek[irany], m_sorok, m_tizedes);
    // Hovering a bar fills the maximum and minimum panels for that period, next to the tooltip
    // that Tipp already shows.
    connect(s, &QBarSet::hovered, this, [this](bool rajta, int i) {
        if (rajta)
            AktualisSor(i);
    });
    g->legend()->setVisible(true);
    g->legend()->setAlignment(Qt::AlignBottom);

    m_panelek[0]->setText(m_tol.toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral(" - ") +
                          m_ig.toString(QStringLiteral("yyyy.MM.dd.")));
    // Right after a refresh the status bar shows the earliest period of the range.
    AktualisSor(0);
}

Tfrm_chKoltsegkeret::Tfrm_chKoltsegkeret(const QSqlDatabase &db, const QString &idoszak, QWidget *szulo)
    : TGrafikonAblak(QStringLiteral("Tfrm_chKoltsegkeret"), QStringLiteral("Költségkeret"), QSize(782, 550),
                     Keret::Gombok, szulo) {
    QChart *g = Grafikon();
    // A four-character period is a year and sums the year's rows; anything else is a month period,
    // named through KeretIdoszakNev.
    const bool ev = idoszak.size() == 4;
    g->setTitle(QStringLiteral("Költségkeret: %1")
                    .arg(ev ? idoszak + QStringLiteral(". év") : KeretIdoszakNev(idoszak)));
    QStringList nevek;
    QBarSet *terv = OszlopSor(QStringLiteral("Terv"), Kek);
    QBarSet *teny = OszlopSor(QStringLiteral("Tény"), Piros);
    double max = 0;
    // Rows with no plan and zero actual are left out; both bars are rounded to whole units, which
    // is why Tipp and the labels get 0 decimals.
    auto hozzaad = [&](const QString &nev, std::optional<double> t, double f) {
        if (!t && f == 0)
            return;
        nevek << nev;
        *terv << std::round(t.value_or(0));
        *teny << std::round(f);
        max = std::max({max, t.value_or(0), f});
    };
    if (ev) {
        for (const KeretEvSor &s : KeretEvSorok(db, idoszak.toInt()))
            hozzaad(s.nev, s.TervOssz(), s.TenyOssz());
    } else {
        for (const KeretSor &s : KeretHonapSorok(db, idoszak))
            hozzaad(s.nev, s.terv, s.teny);
    }
    Tipp(terv, nevek, 0);
    Tipp(teny, nevek, 0);
    auto *oszlopok = new QBarSeries;
    oszlopok->append({terv, teny});
    // The axis starts at 0 and goes 10 % above the largest plan or actual value.
    OszlopGrafikon(g, oszlopok, nevek, 0, max * 1.1, 0);
    g->legend()->setAlignment(Qt::AlignBottom);
}

// ---------------------------------------------------------------------------------------------
// Routines

void BevKiadGrafikon(const QString &pido1, const QString &pido2) {
    // Each routine builds its window on the stack and blocks in exec until the window closes.
    Tfrm_chBevKiad ablak(AktualisDb(), pido1, pido2);
    ablak.exec();
}

void MegoszlasGrafikon(const QString &pido1, const QString &pido2, int szorzo) {
    Tfrm_chMegoszlas ablak(AktualisDb(), pido1, pido2, szorzo);
    ablak.exec();
}

void CsekkMegoszlasGrafikon(const QString &pido1, const QString &pido2) {
    Tfrm_chCsekkMegoszlas ablak(AktualisDb(), pido1, pido2);
    ablak.exec();
}

void CsekkIdoszakGrafikon(const QString &pido1, const QString &pido2) {
    Tfrm_chCsekkIdoszak ablak(AktualisDb(), pido1, pido2);
    ablak.exec();
}

void PenzforgalomBongeszo(const QDate &tol, const QDate &ig) {
    Tfrm_chElemzes ablak(AktualisDb(), tol, ig);
    ablak.exec();
}

bool SzinekHasonlok(const QColor &a, const QColor &b) {
    // "Redmean" distance: cheap, and close enough to how far apart colours look.
    const double rm = (a.red() + b.red()) / 2.0;
    // The weights follow the mean red level rm, and two colours count as alike below a distance of
    // 90: pure red against (200, 0, 0) gives rm 227.5 and a distance of about 93.5, so they count
    // as different.
    const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    const double tav = std::sqrt((2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db);
    return tav < 90;
}

QList<QColor> SzeletSzinek(const QList<QColor> &sajat) {
    static const QList<QColor> paletta{QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                                       QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
                                       QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                       QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                       QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    // A slice keeps its own colour unless it looks like the previous slice's colour, or, for the
    // last of more than two slices, like the first slice's, since the pie closes on itself.
    // Otherwise it takes the next palette colour that clashes with neither of those nor with the
    // next slice's own colour. With no colours of their own, three slices get the first three
    // palette colours in order.
    const qsizetype n = sajat.size();
    QList<QColor> szinek(n);
    qsizetype kovetkezo = 0; // the next palette colour to offer
    for (qsizetype i = 0; i < n; ++i) {
        const QColor elozo = i > 0 ? szinek[i - 1] : QColor();
        // Only the last slice is checked against the first, and only when there are more than two;
        // with two slices the first one is already the previous slice.
        const QColor elso = i == n - 1 && n > 2 ? szinek[0] : QColor();
        const QColor kovSajat = i + 1 < n ? sajat[i + 1] : QColor(); // a palette colour leaves it alone
        const auto utkozik = [&](const QColor &c) {
            return (elozo.isValid() && SzinekHasonlok(c, elozo)) ||
                   (elso.isValid() && SzinekHasonlok(c, elso));
        };
        if (sajat[i].isValid() && !utkozik(sajat[i])) {
            szinek[i] = sajat[i];
            continue;
        }
        const auto kerul = [&](const QColor &c) {
            return utkozik(c) || (kovSajat.isValid() && SzinekHasonlok(c, kovSajat));
        };
        QColor c = paletta[kovetkezo % paletta.size()];
        // At most one full round of the palette is tried; if every colour clashes, the one reached
        // last is used anyway.
        for (qsizetype proba = 0; proba < paletta.size() && kerul(c); ++proba)
            c = paletta[++kovetkezo % paletta.size()];
        // kovetkezo moves past the colour just used, so the palette colours rotate across the
        // slices instead of repeating.
        ++kovetkezo;
        szinek[i] = c;
    }
    return szinek;
}

void KoltsegkeretGrafikon(const QString &idoszak, QWidget *szulo) {
    // Unlike the other routines, this one passes the caller's parent on to the window.
    Tfrm_chKoltsegkeret ablak(AktualisDb(), idoszak, szulo);
    ablak.exec();
}
