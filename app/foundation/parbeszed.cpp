#include "parbeszed.h"

#include "shared/sqlseged.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

#include "shared/ablak/ablakhely.h"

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

// A check box or radio button: Enter on it moves on like on an editor, never accepting the dialog
// with a box the user did not mean to leave.
bool Jelolo(QWidget *w) {
    auto *b = qobject_cast<QAbstractButton *>(w);
    return b && b->isCheckable() && !qobject_cast<QPushButton *>(w);
}

const char *const EnterElfogadJel = "tkEnterElfogad";

// A control that takes input: an editor, a check box or radio button, a list, a text area. The inner
// line edits of spin and combo boxes are parts of those.
bool Bevitel(QWidget *w, QWidget *ablak) {
    if (!w->isVisibleTo(ablak) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (Szerkeszto(w)) {
        if (QWidget *sz = w->parentWidget(); sz && Szerkeszto(sz))
            return false;
        auto *e = qobject_cast<QLineEdit *>(w);
        return !e || !e->isReadOnly();
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isCheckable() && !qobject_cast<QPushButton *>(w);
    return qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
           qobject_cast<QTextEdit *>(w);
}

// Enter in this editor accepts the dialog: it was marked so, or it is the only control of its window
// that takes input (a prompt of one value).
bool EnterElfogadja(QWidget *w) {
    if (w->property(EnterElfogadJel).toBool())
        return true;
    QWidget *ablak = w->window();
    int mezok = 0;
    for (QWidget *m : ablak->findChildren<QWidget *>())
        if (Bevitel(m, ablak) && ++mezok > 1)
            return false;
    return mezok == 1;
}

class KonvencioSzuro : public QObject {
public:
    KonvencioSzuro(QWidget *ablak, bool enterLep) : QObject(ablak), m_ablak(ablak), m_enterLep(enterLep) {}

    bool eventFilter(QObject *obj, QEvent *e) override {
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w || w->window() != m_ablak)
            return false;
        if (e->type() == QEvent::Show && w == m_ablak && !m_elhelyezve) {
            // Shown the first time: its saved place, or centred on the window that opened it.
            m_elhelyezve = true;
            AblakElhelyez(m_ablak, m_ablak->objectName());
            return false;
        }
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const auto mod = k->modifiers() & ~Qt::KeypadModifier;
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mod == Qt::ControlModifier) {
                // Ctrl+Enter accepts from anywhere: the default button does what OK does.
                if (QPushButton *ok = AlapGomb()) {
                    ok->click();
                    return true;
                }
                return false;
            }
        }
        if (e->type() == QEvent::FocusIn && Szerkeszto(w)) {
            Szinez(w, true);
        } else if (e->type() == QEvent::FocusOut && Szerkeszto(w)) {
            Szinez(w, false);
        } else if (m_enterLep && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const auto mod = k->modifiers() & ~Qt::KeypadModifier;
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mod == Qt::NoModifier &&
                (Szerkeszto(w) || Jelolo(w))) {
                if (auto *c = qobject_cast<QComboBox *>(w); c && c->view() && c->view()->isVisible())
                    return false;
                // A one-field prompt (and a field marked so) leaves Enter to the default button.
                if (EnterElfogadja(w))
                    return false;
                KovetkezoFokusz(w);
                return true;
            }
        }
        return false;
    }

private:
    QPushButton *AlapGomb() const {
        const QList<QPushButton *> gombok = m_ablak->findChildren<QPushButton *>();
        for (QPushButton *b : gombok)
            if (b->isDefault() && b->isVisible() && b->isEnabled())
                return b;
        return nullptr;
    }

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
    bool m_elhelyezve = false;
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
    KeretHelyElokeszit(ablak);
    qApp->installEventFilter(new KonvencioSzuro(ablak, enterLep));
}

// ---------------------------------------------------------------------------------------------
// Dates typed as text

namespace {
// The digit groups of a typed date; false when something else than digits and separators is in it.
bool DatumReszek(const QString &beirt, QStringList *reszek) {
    static const QRegularExpression minta(QStringLiteral("^\\d+([.\\-/]\\d+){0,2}[.\\-/]?$"));
    const QString t = beirt.trimmed();
    if (!minta.match(t).hasMatch())
        return false;
    *reszek = t.split(QRegularExpression(QStringLiteral("[.\\-/]")), Qt::SkipEmptyParts);
    return true;
}

int Ev(const QString &s) {
    const int e = s.toInt();
    return s.size() <= 2 ? 2000 + e : e;
}
} // namespace

std::optional<QDate> BeirtDatum(const QString &beirt, const QDate &alap) {
    QStringList r;
    if (!DatumReszek(beirt, &r) || r.isEmpty())
        return std::nullopt;
    QDate d;
    if (r.size() == 3) {
        if (r[0].size() != 2 && r[0].size() != 4)
            return std::nullopt;
        d = QDate(Ev(r[0]), r[1].toInt(), r[2].toInt());
    } else if (r.size() == 2) {
        if (r[0].size() > 2 || r[1].size() > 2)
            return std::nullopt;
        d = QDate(alap.year(), r[0].toInt(), r[1].toInt());
    } else {
        const QString &s = r[0];
        if (s.size() <= 2)
            d = QDate(alap.year(), alap.month(), s.toInt());
        else if (s.size() == 4)
            d = QDate(alap.year(), s.left(2).toInt(), s.mid(2).toInt());
        else if (s.size() == 6)
            d = QDate(Ev(s.left(2)), s.mid(2, 2).toInt(), s.mid(4).toInt());
        else if (s.size() == 8)
            d = QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6).toInt());
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool BeirtDatumTeljes(const QString &beirt) {
    QStringList r;
    if (!DatumReszek(beirt, &r))
        return false;
    return (r.size() == 3 && (r[0].size() == 4 || r[0].size() == 2) && r[2].size() == 2) ||
           (r.size() == 1 && r[0].size() == 8);
}

DatumMezo::DatumMezo(QWidget *szulo) : QDateEdit(szulo) {
    setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    setCalendarPopup(true);
    calendarWidget()->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
}

bool DatumMezo::focusNextPrevChild(bool kovetkezo) {
    return QWidget::focusNextPrevChild(kovetkezo);
}

void DatumMezo::focusInEvent(QFocusEvent *e) {
    QDateEdit::focusInEvent(e);
    m_beirt.clear();
    m_alap = date();
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
        e->reason() == Qt::OtherFocusReason)
        setSelectedSection(QDateTimeEdit::DaySection);
}

void DatumMezo::focusOutEvent(QFocusEvent *e) {
    Alkalmaz(true);
    QDateEdit::focusOutEvent(e);
}

void DatumMezo::mousePressEvent(QMouseEvent *e) {
    Alkalmaz(true);
    QDateEdit::mousePressEvent(e);
}

void DatumMezo::keyPressEvent(QKeyEvent *e) {
    const QString t = e->text();
    const bool gepel = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.size() == 1 &&
                       (t.at(0).isDigit() || QStringLiteral(".-/").contains(t.at(0)));
    if (!m_beirt.isEmpty() && e->key() == Qt::Key_Backspace && e->modifiers() == Qt::NoModifier) {
        m_beirt.chop(1);
        if (m_beirt.isEmpty())
            setDate(date()); // shows the date again
        else
            BeirtMutat();
        return;
    }
    if (!gepel) {
        Alkalmaz(true);
        QDateEdit::keyPressEvent(e);
        return;
    }
    // Typed digits and separators never reach the sections (where the caret stands would decide what
    // they change, and a separator would step out of the field): they are collected and shown as typed,
    // and read whole as soon as they make a whole date.
    if (m_beirt.isEmpty())
        m_alap = date();
    m_beirt += t;
    BeirtMutat();
    if (BeirtDatumTeljes(m_beirt))
        Alkalmaz(false);
}

void DatumMezo::BeirtMutat() {
    QLineEdit *szerk = lineEdit();
    const QSignalBlocker csend(szerk); // the field keeps its date until the text is read
    szerk->setText(m_beirt);
    szerk->setCursorPosition(int(m_beirt.size()));
}

void DatumMezo::Alkalmaz(bool reszis) {
    if (m_beirt.isEmpty())
        return;
    if (reszis || BeirtDatumTeljes(m_beirt)) {
        const std::optional<QDate> d = BeirtDatum(m_beirt, m_alap.isValid() ? m_alap : date());
        if (d)
            setDate(*d);
        else if (reszis)
            setDate(date()); // not a date: the field shows its date unchanged
        if (d || reszis)
            setSelectedSection(QDateTimeEdit::DaySection);
    }
    if (reszis)
        m_beirt.clear();
}

void EnterElfogad(QWidget *mezo) {
    mezo->setProperty(EnterElfogadJel, true);
}

OkMegsem OkMegsemGombok(QDialog *ablak) {
    auto *ok = new QPushButton(QStringLiteral("OK"), ablak);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *megsem = new QPushButton(QStringLiteral("Mégsem"), ablak);
    megsem->setObjectName(QStringLiteral("btnMegsem"));
    megsem->setAutoDefault(false);
    QObject::connect(megsem, &QPushButton::clicked, ablak, &QDialog::reject);
    return {ok, megsem};
}

void KomboFeltolt(QComboBox *kombo, const QString &lekerdezes, const QString &mezo) {
    kombo->addItems(SqlOszlop(lekerdezes, mezo));
}
