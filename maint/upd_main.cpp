/*
 * The maintenance tool's dialog: a path box prefilled from the settings, two buttons to choose a
 * registered database or browse for a folder, and two buttons that run the version upgrade or the
 * index rebuild on that path. Both operations go through Futtat. It checks the folder, greys the
 * controls and runs the operation through Jelszoval, so that a server book can be asked for a
 * password. Progress arrives through a callback that repaints at once. Afterwards the controls are
 * restored and the result is shown in a message box. The banner and panel pictures are painted in
 * code rather than loaded.
 */
#include "upd_main.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/ablak/adatbazisnyit.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/ablak/jelszokeres.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/mappak.h"
#include "shared/uzenet.h"
#include "updmunka.h"

namespace {

// A database drum in the program's gold, for the panel and the banner.
QPixmap AdatbazisKep(int meret) {
    // Painted at twice the size with a device pixel ratio of 2, so it lays out as meret logical
    // pixels but stays sharp on high-density screens.
    const qreal dpr = 2.0;
    QPixmap p(QSize(meret, meret) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal x = meret * 0.14, w = meret * 0.72, h = meret * 0.2;
    QLinearGradient grad(x, 0, x + w, 0);
    grad.setColorAt(0, QColor(0xD4, 0x9A, 0x1E));
    grad.setColorAt(0.4, QColor(0xFF, 0xE8, 0x8A));
    grad.setColorAt(1, QColor(0xB0, 0x78, 0x10));
    g.setPen(QPen(QColor(0x8A, 0x5A, 0x0A), meret / 32.0));
    // Three drums drawn bottom first (i = 2, 1, 0), so each upper drum covers the top of the one
    // below. For meret 48: x = 6.72, w = 34.56, h = 9.6, and the lowest drum starts at y = 26.88
    // with its bottom ellipse ending at 47.04, inside the picture.
    for (int i = 2; i >= 0; --i) {
        const qreal y = meret * 0.12 + i * meret * 0.22;
        QPainterPath test;
        // The side is the rectangle from the middle of the top face down to the middle of the
        // bottom ellipse; simplified() merges the two shapes, so the outline runs once around
        // their union and not across the seam.
        test.addRect(QRectF(x, y + h / 2, w, meret * 0.22));
        test.addEllipse(QRectF(x, y + meret * 0.22, w, h));
        g.setBrush(grad);
        g.drawPath(test.simplified());
        g.setBrush(QColor(0xFF, 0xE0, 0x7A));
        // The top face is drawn last in a flat lighter gold over the gradient body.
        g.drawEllipse(QRectF(x, y, w, h));
    }
    return p;
}

QPixmap Fejlec(int szelesseg, int magassag) {
    QPixmap p(szelesseg, magassag);
    QPainter g(&p);
    QLinearGradient grad(0, 0, szelesseg, 0);
    grad.setColorAt(0, QColor(0x1F, 0x5C, 0x2E));
    grad.setColorAt(1, QColor(0x7F, 0xB0, 0x5A));
    g.fillRect(p.rect(), grad);
    g.setRenderHint(QPainter::Antialiasing);
    // The 44-pixel drum is centred vertically; in the 53-pixel banner it starts at y = (53 − 44) /
    // 2 = 4 by integer division.
    g.drawPixmap(10, (magassag - 44) / 2, AdatbazisKep(44));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(22);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    // The text starts right of the drum at x = 64 and ends 10 pixels before the right edge.
    g.drawText(QRect(64, 0, szelesseg - 74, magassag), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Tállérkert adatbázis karbantartás"));
    return p;
}

// The guidance shown in the text area, one entry per line; empty entries give blank lines.
const char *const Utmutato[] = {
    "Lépések, ha új verziót kíván telepíteni:",
    "",
    "1. Ellenőrizze, hogy egyetlen számítógépen se fusson a Tállérkert program.",
    "2. Nyomja meg a verzióváltás gombot a frissítéshez.",
    "3. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, optimalizálásához.",
    "",
    "Lépések, ha adatbázisa sérült, vagy csak lassabban fut a program:",
    "",
    "1. Ellenőrizze, hogy egyetlen számítógépen se működjön a Tállérkert program.",
    "2. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, optimalizálásához.",
};

} // namespace

const QString Tfrm_Upd_Main::FigyelmeztetoSzoveg =
    QStringLiteral("Indítás előtt zárja be a TállérKert programot (minden gépen)!\n"
                   "Rendszergazdai jog nem kell, csak írási jog az adatbázis mappájára.");

// The first non-empty one of: the ini's Database/Path, field 2 of the ;-separated
// Adatbazis/ConStr1 entry as ReszSzoveg counts it, and the Data folder under the working folder.
QString UpdKezdoMappa() {
    QString m = IniOlvas(QStringLiteral("Database"), QStringLiteral("Path"));
    if (m.isEmpty())
        m = ReszSzoveg(QStringLiteral(";"), IniOlvas(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")),
                       2);
    if (m.isEmpty())
        m = Utvonal(MunkaMappa(), QStringLiteral("Data"));
    return m;
}

Tfrm_Upd_Main::Tfrm_Upd_Main(QWidget *szulo)
    : QDialog(szulo), m_edit1(new QLineEdit(this)), m_tallozas(new QToolButton(this)),
      m_valaszt(new QPushButton(QStringLiteral("Választ"), this)),
      m_verziovaltas(new QPushButton(QStringLiteral("Verzióváltás"), this)),
      m_karbantartas(new QPushButton(QStringLiteral("Karbantartás"), this)),
      m_bezaras(new QPushButton(QStringLiteral("Bezárás"), this)), m_memo(new QPlainTextEdit(this)),
      m_allapot(new QLabel(this)), m_progress(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frm_Upd_Main"));
    setWindowTitle(QStringLiteral("Tállérkert program adatbázis karbantartás V") + QLatin1String(UpdVerzio));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(9);
    setFont(tahoma);

    // Defaults to true when the ini has no Defaults/Win7 entry.
    m_win7 = IniOlvasLogikai(QStringLiteral("Defaults"), QStringLiteral("Win7"), true);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setText(UpdKezdoMappa());
    m_edit1->setMinimumWidth(477);
    // Focused editor colour of the cash book's dialogs (0x00BBGGRR F0CAA6).
    m_edit1->setStyleSheet(QStringLiteral("QLineEdit:focus { background: #A6CAF0; }"));

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image2"));
    banner->setFixedHeight(53);
    // Painted at the dialog's base width of 703; setScaledContents stretches it when the layout
    // makes the dialog wider.
    banner->setPixmap(Fejlec(703, 53));
    banner->setScaledContents(true);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(160);
    auto *kep = new QLabel(panel);
    kep->setObjectName(QStringLiteral("Image1"));
    kep->setPixmap(AdatbazisKep(48));
    kep->setFixedSize(48, 48);
    auto *cimke = new QLabel(QStringLiteral("Adatbázis elérési útvonala"), panel);
    cimke->setBuddy(m_edit1);
    m_tallozas->setObjectName(QStringLiteral("BitBtn1"));
    m_tallozas->setFixedSize(33, 33);
    m_tallozas->setIcon(
        QIcon::fromTheme(QStringLiteral("folder-open"), style()->standardIcon(QStyle::SP_DirOpenIcon)));
    m_tallozas->setIconSize(QSize(22, 22));
    m_tallozas->setToolTip(QStringLiteral("Adatbázis mappa választás"));
    m_valaszt->setFixedWidth(109);
    // With autoDefault off, no button becomes the default when focused, so Enter in the path box
    // presses nothing; returnPressed moves the focus instead.
    for (QPushButton *b : {m_verziovaltas, m_karbantartas, m_bezaras}) {
        b->setFixedWidth(145);
        b->setAutoDefault(false);
    }
    m_valaszt->setAutoDefault(false);
    // What applies here: the tool needs the database to itself and write access to its folder, not
    // the system administrator's rights.
    auto *figyelem = new QLabel(FigyelmeztetoSzoveg, panel);
    figyelem->setObjectName(QStringLiteral("Label1"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(15);
    arial.setBold(true);
    figyelem->setFont(arial);
    figyelem->setAlignment(Qt::AlignCenter);
    figyelem->setWordWrap(true);

    auto *mappaSor = new QHBoxLayout;
    mappaSor->addWidget(m_edit1, 1);
    mappaSor->addWidget(m_tallozas);
    mappaSor->addWidget(m_valaszt);
    auto *bal = new QVBoxLayout;
    bal->addWidget(cimke);
    bal->addLayout(mappaSor);
    bal->addStretch();
    bal->addWidget(figyelem);
    bal->addStretch();
    auto *gombok = new QVBoxLayout;
    gombok->addWidget(m_verziovaltas);
    gombok->addWidget(m_karbantartas);
    gombok->addWidget(m_bezaras);
    gombok->addStretch();
    auto *pl = new QHBoxLayout(panel);
    pl->setContentsMargins(8, 8, 8, 8);
    pl->addWidget(kep, 0, Qt::AlignTop);
    pl->addLayout(bal, 1);
    pl->addSpacing(8);
    pl->addLayout(gombok);

    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setFocusPolicy(Qt::NoFocus);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(13);
    m_memo->setFont(courier);
    QStringList sorok;
    for (const char *s : Utmutato)
        sorok << QString::fromUtf8(s);
    m_memo->setPlainText(sorok.join(QLatin1Char('\n')));

    m_allapot->setObjectName(QStringLiteral("Label2"));
    m_allapot->setFixedHeight(17);
    m_allapot->setContentsMargins(6, 0, 6, 0);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setFixedHeight(32);
    // A range of 0–1 at value 0 shows an empty bar until the first progress callback sets the real
    // range.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(banner);
    l->addWidget(panel);
    l->addWidget(m_memo, 1);
    l->addWidget(m_allapot);
    l->addWidget(m_progress);

    // Tab order: path box, Karbantartás, Bezárás, Verzióváltás, browse, Választ.
    setTabOrder(m_edit1, m_karbantartas);
    setTabOrder(m_karbantartas, m_bezaras);
    setTabOrder(m_bezaras, m_verziovaltas);
    setTabOrder(m_verziovaltas, m_tallozas);
    setTabOrder(m_tallozas, m_valaszt);

    connect(m_valaszt, &QPushButton::clicked, this, &Tfrm_Upd_Main::AdatbazisValasztas);
    connect(m_tallozas, &QToolButton::clicked, this, &Tfrm_Upd_Main::MappaTallozas);
    connect(m_verziovaltas, &QPushButton::clicked, this, &Tfrm_Upd_Main::VerziovaltasInditas);
    connect(m_karbantartas, &QPushButton::clicked, this, &Tfrm_Upd_Main::KarbantartasInditas);
    connect(m_bezaras, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the folder box moves on, as in every dialog of the cash book.
    connect(m_edit1, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // At least 703×450, larger if the layout asks for more, and fixed so that the pictures and
    // fixed widths keep their places.
    const QSize meret = QSize(703, 450).expandedTo(sizeHint());
    setFixedSize(meret);
    // Centred on the screen the dialog is on; screen() may return null, and then the position is
    // left to the window system.
    if (const QScreen *k = screen())
        move(k->availableGeometry().center() - rect().center());
    m_edit1->setFocus();
}

void Tfrm_Upd_Main::AdatbazisValasztas() {
    // Each entry is ;-separated: field 1 is what the list shows, and field 2 of the chosen entry
    // is the path put into the box.
    const QStringList bejegyzesek = AdatbazisBejegyzesek();
    QStringList nevek;
    for (const QString &b : bejegyzesek)
        nevek << ReszSzoveg(QStringLiteral(";"), b, 1);
    const int i =
        AdatbazisValaszt(nevek, bejegyzesek, QStringLiteral("Tállérkert program adatbázis választás"), false);
    // Any index outside the list, a negative one included, leaves the box unchanged.
    if (i >= 0 && i < bejegyzesek.size())
        m_edit1->setText(ReszSzoveg(QStringLiteral(";"), bejegyzesek[i], 2));
}

void Tfrm_Upd_Main::MappaTallozas() {
    FajlDialogusAdat a{FajlDialogusAdat::Mappa,
                       QStringLiteral("Adatbázis mappa választás"),
                       m_edit1->text(),
                       QString(),
                       QString(),
                       QString()};
    const QString m = FajlDialogus(a, this);
    if (!m.isEmpty())
        m_edit1->setText(QDir::toNativeSeparators(m));
}

void Tfrm_Upd_Main::VerziovaltasInditas() {
    Futtat(Muvelet::Verziovaltas);
}

void Tfrm_Upd_Main::KarbantartasInditas() {
    Futtat(Muvelet::Karbantartas);
}

void Tfrm_Upd_Main::Futtat(Muvelet m) {
    const QString mappa = m_edit1->text().trimmed();
    // A server book (its connection URI) is checked by the operation itself when it connects.
    if (!SzerverCim(mappa) && !QFileInfo(UpdMunkaMappa(mappa)).isDir()) {
        HibaUzenet(QStringLiteral("Nem létező adatbázis mappa."), this);
        return;
    }
    // Every control, Close included, is greyed for the run and enabled again after it, whatever
    // the result.
    const QList<QWidget *> tiltott{m_edit1, m_tallozas, m_valaszt, m_verziovaltas, m_karbantartas, m_bezaras};
    for (QWidget *w : tiltott)
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One transaction blocks the window until it ends: the status line is painted at once.
    const UpdHaladas haladas = [this](int lepes, int osszes, const QString &szoveg) {
        m_progress->setRange(0, osszes);
        m_progress->setValue(lepes);
        m_allapot->setText(szoveg);
        m_allapot->repaint();
        m_progress->repaint();
    };
    // A server book's password, when ~/.pgpass gives none, is asked for and used for this run only.
    UpdEredmeny e;
    QString jelszo, hiba;
    // The lambda keeps the operation's result in e and hands its message back through h, and its
    // return value tells Jelszoval whether the run succeeded; e is what the report below uses.
    Jelszoval(mappa, &jelszo, &hiba, [&](const QString &j, QString *h) {
        e = m == Muvelet::Verziovaltas ? ::Verziovaltas(mappa, haladas, j)
                                       : ::IndexUjraepites(mappa, haladas, j);
        *h = e.uzenet;
        return e.ok;
    });
    // Restored only after Jelszoval returns, so the wait cursor also covers any password prompt it
    // shows.
    QApplication::restoreOverrideCursor();
    for (QWidget *w : tiltott)
        w->setEnabled(true);
    m_allapot->clear();
    m_progress->setValue(0);
    // The same UpdJelentes text as on the command line, shown as information on success and as an
    // error otherwise.
    if (e.ok)
        Tajekoztat(UpdJelentes(e), this);
    else
        HibaUzenet(UpdJelentes(e), this);
}
