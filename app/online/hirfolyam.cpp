/*
 * Shows one news item in a small modeless window, and runs the background check that decides
 * whether there is one to show. HirEllenoriz downloads the answer for the last dismissed item's
 * number, parses it, and creates the window only when the item is newer than that number. The
 * window lays out its labels by hand in Elrendez, opens the detail address through an event filter
 * on the link label, stores the item as dismissed when OK is pressed with the checkbox on, and
 * saves its place under AblakNev whenever it closes.
 */
#include "hirfolyam.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "app/online/webcim.h"
#include "core/letoltes.h"
#include "shared/ablak/ablakhely.h"
#include "shared/inifajl.h"
#include "shared/mappak.h"

namespace {
// Both the window's object name and the key its saved place is read and written under.
const QString AblakNev = QStringLiteral("frm_Hirfolyam");
} // namespace

Tfrm_Hirfolyam::Tfrm_Hirfolyam(const Hir &hir, QWidget *szulo) : QDialog(szulo), m_azonosito(hir.azonosito) {
    setObjectName(AblakNev);
    setWindowTitle(QStringLiteral("Hírek"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Together with the modeless mode, the window frees itself when closed; HirEllenoriz keeps no
    // pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    QFont betu(QStringLiteral("Segoe UI"));
    betu.setPixelSize(13);
    setFont(betu);
    // The light blue background the labels stand on.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xB5, 0xD2, 0xF0));
    setPalette(p);
    setAutoFillBackground(true);

    m_label3 = new QLabel(hir.cim, this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    // Plain text, so the service's title and text are never read as rich text.
    m_label3->setTextFormat(Qt::PlainText);
    m_label3->setAlignment(Qt::AlignCenter);
    QFont cim = betu;
    cim.setPixelSize(19);
    cim.setBold(true);
    m_label3->setFont(cim);

    m_label4 = new QLabel(hir.szoveg, this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setTextFormat(Qt::PlainText);
    m_label4->setWordWrap(true);
    m_label4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_label2 = new QLabel(QStringLiteral("Részletek:"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));

    m_label1 = new QLabel(HirCikkCim(hir.azonosito), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setCursor(Qt::PointingHandCursor);
    QPalette lp = m_label1->palette();
    lp.setColor(QPalette::WindowText, Qt::blue);
    m_label1->setPalette(lp);
    QFont link = betu;
    link.setUnderline(true);
    m_label1->setFont(link);
    m_label1->installEventFilter(this);

    m_checkBox1 = new QCheckBox(QStringLiteral("Többet ne mutassa"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));

    m_bitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_bitBtn1->setDefault(true);
    connect(m_bitBtn1, &QPushButton::clicked, this, [this] {
        // Only OK with the box checked stores the number; any other close leaves it, so the item
        // appears again at the next check.
        if (m_checkBox1->isChecked())
            UtolsoHirMent(m_azonosito);
        accept();
    });

    setMinimumSize(300, 200);
    QRect hely(QPoint(), QSize(540, 317));
    // An empty "Left" entry counts as no saved place.
    if (IniOlvas(AblakNev, QStringLiteral("Left")).isEmpty()) {
        // No saved place yet: over the middle of the window it belongs to.
        const QRect alatta = szulo ? szulo->window()->geometry() : MunkaTerulet();
        hely.moveCenter(alatta.center());
        hely = FormHelyMeretIgazit(hely, MunkaTerulet());
    } else {
        hely = FormHelyMeretBetolt(AblakNev, hely);
    }
    setGeometry(hely);
    Elrendez();
}

// Places each child at fixed offsets from the edges; at the default 540×317 the text label is
// 521×191 at y 48, the link row sits at y 250, and the checkbox and OK row at y 282 with OK at x
// 412.
void Tfrm_Hirfolyam::Elrendez() {
    const int w = width();
    const int h = height();
    m_label3->setGeometry(8, 12, w - 19, 25);
    m_label4->setGeometry(8, 48, w - 19, h - 126);
    m_label2->setGeometry(16, h - 67, 76, 18);
    // qMax keeps the link width from going negative.
    m_label1->setGeometry(92, h - 67, qMax(0, w - 100), 18);
    m_checkBox1->setGeometry(16, h - 35, 245, 25);
    m_bitBtn1->setGeometry(w - 128, h - 35, 107, 25);
}

void Tfrm_Hirfolyam::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    Elrendez();
}

bool Tfrm_Hirfolyam::eventFilter(QObject *obj, QEvent *e) {
    if (obj == m_label1 && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        // Opens the label's text, the address from HirCikkCim; returning true consumes the
        // release.
        WebcimMegnyit(m_label1->text(), this);
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void Tfrm_Hirfolyam::done(int eredmeny) {
    // done is reached by OK, reject and the close button alike, so the place is saved on every
    // close.
    FormHelyMeretMent(AblakNev, geometry());
    QDialog::done(eredmeny);
}

void HirEllenoriz(QWidget *szulo, std::function<void(Tfrm_Hirfolyam *)> kesz) {
    const QString fajl = Utvonal(MunkaMappa(), QStringLiteral("hirkov.txt"));
    // Deletes any earlier download first, so the file holds only this answer.
    QFile::remove(fajl);
    // If the parent is destroyed before the answer arrives, the QPointer turns null and the window
    // opens without a parent.
    QPointer<QWidget> ablak(szulo);
    const int utolso = UtolsoHir();
    UrlLetoltHatterben(
        HirKeresCim(utolso), fajl, szulo,
        [ablak, kesz, utolso](const LetoltesEredmeny &e) {
            Tfrm_Hirfolyam *f = nullptr;
            // A failed download or an answer that does not parse gives no window, yet kesz still
            // runs, with null.
            const std::optional<Hir> hir = e.ok ? HirErtelmez(e.tartalom) : std::nullopt;
            // Only an item newer than the one dismissed, whatever the service sends.
            if (hir && hir->azonosito > utolso) {
                f = new Tfrm_Hirfolyam(*hir, ablak);
                f->show();
            }
            if (kesz)
                kesz(f);
        },
        SzolgaltatasKorlat());
}
