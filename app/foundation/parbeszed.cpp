#include "parbeszed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace {
int g_betuMeret = 10;

// The next control in the window's tab order that takes the focus. Date pickers would use a Tab
// key to step through their sections, so the focus is moved directly.
void KovetkezoFokusz(QWidget *w) {
    QWidget *ablak = w->window();
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n->window() == ablak && n->isVisibleTo(ablak) && n->isEnabled() &&
            (n->focusPolicy() & Qt::TabFocus) && !n->focusProxy()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool Szerkeszto(QWidget *w) {
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
           qobject_cast<QComboBox *>(w);
}

class KonvencioSzuro : public QObject {
public:
    KonvencioSzuro(QWidget *ablak, bool enterLep) : QObject(ablak), m_ablak(ablak), m_enterLep(enterLep) {}

    bool eventFilter(QObject *obj, QEvent *e) override {
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w || w->window() != m_ablak)
            return false;
        if (e->type() == QEvent::FocusIn && Szerkeszto(w)) {
            Szinez(w, true);
        } else if (e->type() == QEvent::FocusOut && Szerkeszto(w)) {
            Szinez(w, false);
        } else if (m_enterLep && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const auto mod = k->modifiers() & ~Qt::KeypadModifier;
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mod == Qt::NoModifier &&
                Szerkeszto(w)) {
                if (auto *c = qobject_cast<QComboBox *>(w); c && c->view() && c->view()->isVisible())
                    return false;
                KovetkezoFokusz(w);
                return true;
            }
        }
        return false;
    }

private:
    static void Szinez(QWidget *w, bool fokusz) {
        // The inner line edit of spin boxes and combo boxes carries the colour too.
        QWidget *cel = w;
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            cel = c->lineEdit();
        QPalette p = cel->palette();
        p.setColor(QPalette::Base,
                   fokusz ? SzinbolQColor(FokuszSzin) : QApplication::palette(cel).color(QPalette::Base));
        cel->setPalette(p);
        if (cel != w)
            w->setPalette(p);
    }

    QPointer<QWidget> m_ablak;
    bool m_enterLep;
};
} // namespace

QIcon Ikon(const QString &tema, QStyle::StandardPixmap tartalek) {
    return QIcon::fromTheme(tema, QApplication::style()->standardIcon(tartalek));
}

int BetuMeret() {
    return g_betuMeret;
}

void BetuMeretBeallit(int meret) {
    g_betuMeret = qBound(8, meret, 10);
}

void BetuMeretAlkalmaz(QWidget *ablak) {
    QFont f = ablak->font();
    f.setPointSize(g_betuMeret);
    ablak->setFont(f);
}

QColor SzinbolQColor(int szin) {
    const quint32 u = static_cast<quint32>(szin);
    if ((u & 0xFF000000u) == 0xFF000000u) {
        const QPalette p = QApplication::palette();
        switch (u & 0xFFu) {
        case 5:
            return p.color(QPalette::Base); // window background
        case 15:
            return p.color(QPalette::Button); // button face
        case 13:
            return p.color(QPalette::Highlight);
        case 14:
            return p.color(QPalette::HighlightedText);
        case 8:
            return p.color(QPalette::Text); // window text
        case 4:
            return p.color(QPalette::Window); // menu
        case 16:
            return p.color(QPalette::Mid); // button shadow
        case 20:
            return p.color(QPalette::Light); // button highlight
        case 24:
            return p.color(QPalette::ToolTipBase); // info background
        default:
            return p.color(QPalette::Base);
        }
    }
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

void ParbeszedKonvencio(QWidget *ablak, bool enterLep) {
    BetuMeretAlkalmaz(ablak);
    qApp->installEventFilter(new KonvencioSzuro(ablak, enterLep));
}
