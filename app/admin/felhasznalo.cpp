/*
 * Lists users with their four rights and edits one user at a time. The list reads table
 * `felhasznalo` through TTablaLista: column 0 shows a display name, and columns 1 to 4 show a
 * drawn tick or cross, where an administrator gets a tick in every column. The overrides handle
 * new, edit and delete. New rows start with "N" in every flag. Deleting or editing is refused when
 * it would remove the last administrator. The edit dialog writes the flags and, only when a
 * password was typed, its hash.
 */
#include "felhasznalo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTableView>

#include "app/admin/belepes.h"
#include "core/jelszo.h"
#include "shared/kozos.h"
#include "shared/uzenet.h"

namespace {
// The flag columns, in the order of grid columns 1 to 4 and of the dialog's check boxes. Index 0
// is the administrator flag, which the rest of the code reads as "every right".
const char *const Jelzok[4] = {"rendszergazda", "torzsszerkeszt", "szerkeszthet", "torolhet"};
const QString HianyosAdat = QStringLiteral("Hiányos adat megadás");
const QString HibasJelszo = QStringLiteral("Hibás jelszó megadás");

TorzsListaLeiras Leiras() {
    TorzsListaLeiras l;
    l.nev = "frm_Felhasznalo";
    l.cim = QStringLiteral("Felhasználók adatai");
    l.panelCim = QStringLiteral("Felhasználók");
    l.panelIgazitas = Qt::AlignCenter;
    l.keresoSzelesseg = 0;
    l.ujFelirat = QStringLiteral("Új");
    l.ujTipp = QStringLiteral("Új Felhasználó");
    l.torolFelirat = QStringLiteral("Töröl");
    l.meret = QSize(520, 360);
    return l;
}

// Works in 16 by 16 units at device pixel ratio 2, so the pixmap holds 32 by 32 real pixels. A
// true argument gives a green tick through (3, 8.5), (6.5, 12) and (13, 4); false gives a red
// cross from 4 to 12 on both diagonals.
QPixmap Jel(bool pipa) {
    const qreal dpr = 2.0;
    QPixmap p(QSize(16, 16) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPen toll(pipa ? QColor(0x1E, 0x9A, 0x2E) : QColor(0xD0, 0x20, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
    g.setPen(toll);
    if (pipa) {
        QPainterPath u;
        u.moveTo(3, 8.5);
        u.lineTo(6.5, 12);
        u.lineTo(13, 4);
        g.drawPath(u);
    } else {
        g.drawLine(QPointF(4, 4), QPointF(12, 12));
        g.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return p;
}
// A flag cell: its background, then the tick or cross 32 pixels right of the left edge, at the top.
class JelzoRajzolo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the style paint the background and selection with the text and icon removed, then draws
    // the DecorationRole pixmap. It is centred vertically: a 24-pixel row puts it at top + (24 −
    // 16) / 2 = top + 4. In a row shorter than 16 pixels the offset is clamped to 0, so the pixmap
    // starts at the top edge.
    void paint(QPainter *g, const QStyleOptionViewItem &o, const QModelIndex &i) const override {
        QStyleOptionViewItem csak(o);
        initStyleOption(&csak, i);
        csak.icon = QIcon();
        csak.features &= ~QStyleOptionViewItem::HasDecoration;
        csak.text.clear();
        const QWidget *w = o.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &csak, g, w);
        const QPixmap jel = i.data(Qt::DecorationRole).value<QPixmap>();
        if (!jel.isNull())
            g->drawPixmap(o.rect.left() + 32, o.rect.top() + qMax(0, (o.rect.height() - 16) / 2), jel);
    }
};
} // namespace

// The first failing check gives the message. An empty name gives HianyosAdat. A new user with both
// fields empty also gets HianyosAdat. A new user with "abc" and an empty second field passes that
// test and gets HibasJelszo. An existing user with both fields empty gets empty text.
QString FelhasznaloAdatHiba(bool uj, const QString &nev, const QString &jelszo, const QString &jelszoUjra) {
    if (nev.isEmpty())
        return HianyosAdat;
    if (uj && jelszo.isEmpty() && jelszoUjra.isEmpty())
        return HianyosAdat;
    if (jelszo != jelszoUjra)
        return HibasJelszo;
    return QString();
}

// ---------------------------------------------------------------------------------------------

Tfrm_Felhasznalo::Tfrm_Felhasznalo(QWidget *szulo)
    : TTablaLista(Leiras(), QStringLiteral("felhasznalo"), QString(), szulo) {
    // The flag columns are centred and 80 wide. Their formatter returns empty text, so only the
    // pixmap from CellaAdat shows.
    QList<TkOszlop> oszlopok{{QStringLiteral("felhasznalo_nev"), QStringLiteral("Felhasználó")}};
    const char *cimek[4] = {"R.gazda", "Törzsadat", "Módosíthat", "Törölhet"};
    for (int i = 0; i < 4; ++i)
        oszlopok.append({QLatin1String(Jelzok[i]), QString::fromUtf8(cimek[i]), Qt::AlignCenter,
                         [](const QVariant &) { return QString(); }, 80});
    // One fraction per column; the five add up to 1.0.
    RacsBeallit(Tabla(), oszlopok, {0.28, 0.18, 0.18, 0.18, 0.18});
    // One delegate, owned by the grid, serves all four flag columns.
    auto *rajzolo = new JelzoRajzolo(Racs());
    for (int i = 1; i <= 4; ++i)
        Racs()->setItemDelegateForColumn(i, rajzolo);
    Megnyit(-1);
}

// Built on the first call and shared after that; Kereszt works the same way.
QPixmap Tfrm_Felhasznalo::Pipa() {
    static const QPixmap p = Jel(true);
    return p;
}

QPixmap Tfrm_Felhasznalo::Kereszt() {
    static const QPixmap p = Jel(false);
    return p;
}

QVariant Tfrm_Felhasznalo::CellaAdat(int sor, int oszlop, int role) const {
    if (oszlop == 0 && role == Qt::DisplayRole) {
        // The full name, or the login name when the row has none.
        const QString nev = NullStr(Adat()->Ertek(sor, QStringLiteral("felhasznalo_nev")));
        // A name of only spaces also falls back, e.g. "  " shows the login name.
        return nev.trimmed().isEmpty() ? NullStr(Adat()->Ertek(sor, QStringLiteral("felhasznalo"))) : nev;
    }
    if (oszlop >= 1 && oszlop <= 4 && role == Qt::DecorationRole) {
        // An administrator has every right, also in a row that holds only that flag.
        const bool van = Jelzo(Adat()->Ertek(sor, QLatin1String(Jelzok[oszlop - 1]))) ||
                         Jelzo(Adat()->Ertek(sor, QLatin1String(Jelzok[0])));
        // Example: rendszergazda "I" with torolhet "N" still gives a tick in column 4.
        return van ? Pipa() : Kereszt();
    }
    return QVariant();
}

bool Tfrm_Felhasznalo::eventFilter(QObject *obj, QEvent *e) {
    if (obj == Racs() && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        const auto m = static_cast<QKeyEvent *>(e)->modifiers();
        // Shift+Enter, Ctrl+Enter and every other key go on to TTablaLista unchanged.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
            !(m & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))) {
            Akcio(QStringLiteral("aSzerkeszt"))->trigger();
            return true;
        }
    }
    return TTablaLista::eventFilter(obj, e);
}

// No right is given until a box is ticked in the dialog.
void Tfrm_Felhasznalo::UjAlapertekek() {
    for (const char *j : Jelzok)
        Tabla()->SetField(QLatin1String(j), QStringLiteral("N"));
}

QDialog *Tfrm_Felhasznalo::SzerkesztoLetrehoz() {
    return new Tfrm_FelhasznaloSzerkeszt(Tabla(), this);
}

// Works on the table's current row: its login name is checked, and for the last administrator the
// row stays and only the message shows.
void Tfrm_Felhasznalo::SorTorles(int) {
    const QString nev = NullStr(Tabla()->FieldByName(QStringLiteral("felhasznalo")));
    if (UtolsoRendszergazda(Tabla()->Adatbazis(), nev)) {
        HibaUzenet(UtolsoRendszergazdaUzenet, this);
        return;
    }
    Tabla()->Delete();
}

// ---------------------------------------------------------------------------------------------

Tfrm_FelhasznaloSzerkeszt::Tfrm_FelhasznaloSzerkeszt(TkTabla *tabla, QWidget *szulo)
    : TTorzsSzerkeszto(tabla, "frm_FelhasznaloSzerkeszt",
                       QStringLiteral("Felhasználó adatainak szerkesztése"), szulo) {
    m_nev = SzovegMezo(QStringLiteral("Felhasználó"), QStringLiteral("felhasznalo"), "DBEdit1");
    m_nev->setMaxLength(FelhasznaloMaxHossz);
    // Both values are taken before the fields can change, so Ellenoriz checks the name and flag
    // stored in the row, not the edited ones. For a new row they stay empty and false.
    m_eredetiNev = tabla->State() == TkTabla::Allapot::Szerkeszt ? m_nev->text() : QString();
    m_eredetiRendszergazda = tabla->State() == TkTabla::Allapot::Szerkeszt &&
                             Jelzo(tabla->FieldByName(QStringLiteral("rendszergazda")));
    const char *feliratok[4] = {"Rendszergazda (teljes jog)", "Szerkesztés (adatrögzítés)",
                                "Tételt mentés után szerkeszthet", "Tételt törölhet"};
    for (int i = 0; i < 4; ++i) {
        m_jelolok[i] = new QCheckBox(QString::fromUtf8(feliratok[i]), Tartalom());
        m_jelolok[i]->setObjectName(QStringLiteral("DBCheckBox%1").arg(i + 1));
        m_jelolok[i]->setChecked(Jelzo(tabla->FieldByName(QLatin1String(Jelzok[i]))));
        Urlap()->addRow(m_jelolok[i]);
    }
    // "Rendszergazda (teljes jog)" means every right: it ticks and locks the other three; unticked, they
    // are free again with the ticks they had before.
    connect(m_jelolok[0], &QCheckBox::toggled, this, [this](bool teljes) { TeljesJog(teljes); });
    // The boxes were set before the connect, so no toggled signal ran. This call applies the lock
    // for the loaded state.
    TeljesJog(m_jelolok[0]->isChecked());
    // Only the hash is stored: both fields start empty, and leaving them empty keeps the password.
    auto jelszoMezo = [this](const char *nev) {
        auto *e = new QLineEdit(Tartalom());
        e->setObjectName(QLatin1String(nev));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(JelszoMaxHossz);
        return e;
    };
    m_jelszo = jelszoMezo("DBEdit2");
    m_jelszoUjra = jelszoMezo("Edit1");
    Sor(QStringLiteral("Jelszó"), m_jelszo);
    Sor(QStringLiteral("Jelszó még egyszer"), m_jelszoUjra);
    if (tabla->State() == TkTabla::Allapot::Szerkeszt) {
        m_jelszo->setPlaceholderText(QStringLiteral("(változatlan)"));
        m_jelszoUjra->setPlaceholderText(QStringLiteral("(változatlan)"));
    }
    Befejez(QSize(304, 313), m_nev, QString(), true);
}

bool Tfrm_FelhasznaloSzerkeszt::Ellenoriz() {
    const bool uj = Tabla()->State() == TkTabla::Allapot::Beszur;
    const QString hiba = FelhasznaloAdatHiba(uj, m_nev->text(), m_jelszo->text(), m_jelszoUjra->text());
    if (!hiba.isEmpty()) {
        HibaUzenet(hiba, this);
        // The name field gets focus when it is empty; otherwise the first password field gets
        // focus with its text selected.
        QLineEdit *fokusz = m_nev->text().isEmpty() ? m_nev : m_jelszo;
        fokusz->setFocus(Qt::OtherFocusReason);
        fokusz->selectAll();
        return false;
    }
    // Applies only to an existing user who had the flag and whose box is now unticked.
    if (!uj && m_eredetiRendszergazda && !m_jelolok[0]->isChecked() &&
        UtolsoRendszergazda(Tabla()->Adatbazis(), m_eredetiNev)) {
        HibaUzenet(UtolsoRendszergazdaUzenet, this);
        m_jelolok[0]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void Tfrm_FelhasznaloSzerkeszt::TeljesJog(bool teljes) {
    for (int i = 1; i < 4; ++i) {
        // The isEnabled checks make the save and the restore happen once each. Example: boxes
        // false, true, false; ticking the administrator box saves them and shows three locked
        // ticks; unticking restores false, true, false and frees the boxes.
        if (teljes && m_jelolok[i]->isEnabled())
            m_elozo[i] = m_jelolok[i]->isChecked();
        else if (!teljes && !m_jelolok[i]->isEnabled())
            m_jelolok[i]->setChecked(m_elozo[i]);
        if (teljes)
            m_jelolok[i]->setChecked(true);
        m_jelolok[i]->setEnabled(!teljes);
    }
}

void Tfrm_FelhasznaloSzerkeszt::Kiir() {
    // The administrator's row holds every right, so it reads the same everywhere.
    for (int i = 0; i < 4; ++i)
        Tabla()->SetField(QLatin1String(Jelzok[i]), m_jelolok[i]->isChecked() || m_jelolok[0]->isChecked()
                                                        ? QStringLiteral("I")
                                                        : QStringLiteral("N"));
    // An empty field leaves the jelszo column untouched, so the stored hash stays. Ellenoriz has
    // already made sure both fields match.
    if (!m_jelszo->text().isEmpty())
        Tabla()->SetField(QStringLiteral("jelszo"), JelszoHash(m_jelszo->text()));
}

// ---------------------------------------------------------------------------------------------

void FelhasznalokKezel() {
    Tfrm_Felhasznalo f(AktivSzulo());
    f.Futtat();
}
