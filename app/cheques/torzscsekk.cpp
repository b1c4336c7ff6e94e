/*
 * Builds the cheque-type list window over the "csekk" table, its edit dialog and the two picker
 * entry points. Each time the list's query opens, the list reloads the partner names from
 * "ugyfel", and the partner column's formatter uses that cache to show names instead of keys. The
 * active column's text is blanked, and CellaAdat draws a yes/no mark in its place. The edit dialog
 * reads the checkbox and partner combo from the table when it is built and writes them back in
 * Kiir, once Ellenoriz has passed. CsekkKivalasztAdatokkal runs the list as a picker and copies
 * the accepted row into a TCsekk.
 */
#include "torzscsekk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>

#include "app/masterdata/torzsadat.h"
#include "core/csekklogika.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
// The window's name, titles, output mode and starting size, handed to TTablaLista.
TorzsListaLeiras Leiras() {
    TorzsListaLeiras l;
    l.nev = "frm_TorzsCsekk";
    l.cim = QStringLiteral("Csekkek");
    // Two blanks keep the title off the right edge.
    l.panelCim = QStringLiteral("Csekkek  ");
    l.kimenet = TorzsListaLeiras::Kimenet::Menu;
    l.meret = QSize(599, 436);
    return l;
}

// Draws the mark at 14×14 logical pixels on a pixmap of twice that density (28×28 device pixels),
// so it stays sharp when scaled. Yes is a filled circle with a white tick; no is an unfilled grey
// ring.
QPixmap JelKep(bool igen) {
    const qreal dpr = 2.0;
    QPixmap p(QSize(14, 14) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (igen) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0x2E, 0x8B, 0x3A));
        g.drawEllipse(QRectF(0.5, 0.5, 13, 13));
        g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF({QPointF(3.5, 7.2), QPointF(6, 9.8), QPointF(10.5, 4.5)}));
    } else {
        g.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    }
    return p;
}
} // namespace

QIcon IgenNemJel(bool igen) {
    // Both icons are built on the first call and reused afterwards; index 0 holds no and index 1
    // holds yes.
    static const QIcon jelek[2] = {QIcon(JelKep(false)), QIcon(JelKep(true))};
    return jelek[igen ? 1 : 0];
}

Tfrm_TorzsCsekk::Tfrm_TorzsCsekk(QWidget *szulo)
    : TTablaLista(Leiras(), QStringLiteral("csekk"), QStringLiteral("idx_csekk_nev"), szulo) {
    // Partner names are read afresh with the rows, so a renamed partner shows its new name.
    connect(Tabla(), &TkLekerdezes::Megnyitva, this, [this] {
        // Cleared before refilling, so the keys of partners removed since the last open do not
        // linger.
        m_ugyfelNevek.clear();
        for (const auto &[kulcs, nev] : KulcsNevek(QStringLiteral("ugyfel")))
            m_ugyfelNevek.insert(kulcs, nev);
    });
    const Qt::Alignment jobb = Qt::AlignRight | Qt::AlignVCenter;
    RacsBeallit(
        Tabla(),
        {{QStringLiteral("csekk_nev"), QStringLiteral("Csekk")},
         {QStringLiteral("ugyfel"), QStringLiteral("Ügyfél"), Qt::AlignLeft | Qt::AlignVCenter,
          [this](const QVariant &v) { return v.isNull() ? QString() : m_ugyfelNevek.value(NullInt(v)); }},
         // The active column shows a mark instead of the letter.
         {QStringLiteral("kellgen"), QStringLiteral("Aktív"), Qt::AlignCenter,
          [](const QVariant &) { return QString(); }},
         {QStringLiteral("nap_hatid"), QStringLiteral("Nap"), jobb},
         {QStringLiteral("osszeg"), QStringLiteral("Összeg"), jobb,
          [](const QVariant &v) { return SzamSzoveg(v); }}},
        {0.31, 0.31, 0.08, 0.12, 0.18});
}

// A new template starts active, due on day 1, with a zero amount. Day 1 passes the 1..31 check in
// Ellenoriz.
void Tfrm_TorzsCsekk::UjAlapertekek() {
    Tabla()->SetField(QStringLiteral("kellgen"), QStringLiteral("I"));
    Tabla()->SetField(QStringLiteral("nap_hatid"), 1);
    Tabla()->SetField(QStringLiteral("osszeg"), 0.0);
}

QDialog *Tfrm_TorzsCsekk::SzerkesztoLetrehoz() {
    return new Tfrm_TorzsCsekk_Szerkeszt(Tabla(), this);
}

// The marks of the active column come from CellaAdat, so the viewport is repainted to redraw them
// from the edited data.
void Tfrm_TorzsCsekk::SzerkesztesVege() {
    Racs()->viewport()->update();
}

int Tfrm_TorzsCsekk::HivatkozasSzam(int kulcs) const {
    // Counts the csekkfizet rows whose csekk column holds this key.
    return ::HivatkozasSzam({{QStringLiteral("csekkfizet"), QStringLiteral("csekk")}}, kulcs);
}

// Only column 2, the active column, gets a decoration. Every other cell and role gets an invalid
// QVariant.
QVariant Tfrm_TorzsCsekk::CellaAdat(int sor, int oszlop, int role) const {
    if (oszlop != 2 || role != Qt::DecorationRole)
        return QVariant();
    return IgenNemJel(NullStr(Adat()->Ertek(sor, QStringLiteral("kellgen"))) == QLatin1String("I"));
}

// ---------------------------------------------------------------------------------------------

Tfrm_TorzsCsekk_Szerkeszt::Tfrm_TorzsCsekk_Szerkeszt(TkTabla *tabla, QWidget *szulo)
    : TTorzsSzerkeszto(tabla, "frm_TorzsCsekk_Szerkeszt", QStringLiteral("Csekk szerkesztés"), szulo) {
    m_nev = SzovegMezo(QStringLiteral("Csekk"), QStringLiteral("csekk_nev"), "DBEdit1");

    m_aktiv = new QCheckBox(QStringLiteral("Aktív?"), Tartalom());
    m_aktiv->setObjectName(QStringLiteral("DBCheckBox1"));
    m_aktiv->setLayoutDirection(Qt::RightToLeft); // the text stands left of the box
    // Anything but exactly "I", including null, leaves the box unchecked.
    m_aktiv->setChecked(NullStr(tabla->FieldByName(QStringLiteral("kellgen"))) == QLatin1String("I"));
    Sor(QString(), m_aktiv);

    m_nap = SzamMezo(QStringLiteral("Nap"), QStringLiteral("nap_hatid"), "DBEdit3", true);
    m_osszeg = SzamMezo(QStringLiteral("Összeg"), QStringLiteral("osszeg"), "DBEdit4", false, 0.0);
    m_osszeg->setFont(KiemeltBetu());

    m_ugyfel = new QComboBox(Tartalom());
    m_ugyfel->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_ugyfel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_ugyfel->setMinimumContentsLength(20);
    for (const auto &[k, nev] : KulcsNevek(QStringLiteral("ugyfel")))
        m_ugyfel->addItem(nev, k);
    const QVariant ugyfel = tabla->FieldByName(QStringLiteral("ugyfel"));
    // A null partner gives index -1, which means no selection. A key that is missing from the list
    // also gives -1 through findData.
    m_ugyfel->setCurrentIndex(ugyfel.isNull() ? -1 : m_ugyfel->findData(NullInt(ugyfel)));
    Sor(QStringLiteral("Ügyfél"), m_ugyfel);

    Befejez(QSize(288, 234), m_nev);
}

bool Tfrm_TorzsCsekk_Szerkeszt::Ellenoriz() {
    // A slip falls due on a day of the month: anything else could never be generated.
    QVariant nap;
    // Refuses text that does not parse as a number, and days outside 1..31, for example 0 or 32.
    // Focus and selection go back to the field so the user can retype at once.
    if (!SzamErtelmez(m_nap->text(), true, &nap) || NullInt(nap) < 1 || NullInt(nap) > 31) {
        HibaUzenet(HibasAdat + QStringLiteral("\r\nA nap 1 és 31 közötti egész szám lehet."), this);
        m_nap->setFocus(Qt::OtherFocusReason);
        m_nap->selectAll();
        return false;
    }
    // A text that is no number is the field's own check's to report.
    QVariant osszeg;
    // An empty amount is not skipped here. It reaches CsekkOsszegHiba with the unset `osszeg`.
    if (!m_osszeg->text().trimmed().isEmpty() && !SzamErtelmez(m_osszeg->text(), false, &osszeg))
        return true;
    // A non-empty message from CsekkOsszegHiba means the amount is refused.
    const QString h = CsekkOsszegHiba(NullFloat(osszeg));
    if (!h.isEmpty()) {
        HibaUzenet(h, this);
        m_osszeg->setFocus(Qt::OtherFocusReason);
        m_osszeg->selectAll();
        return false;
    }
    return true;
}

// Only the two widgets built by hand are written here. The text fields were created through the
// editor's helpers together with their column names.
void Tfrm_TorzsCsekk_Szerkeszt::Kiir() {
    Tabla()->SetField(QStringLiteral("kellgen"),
                      m_aktiv->isChecked() ? QStringLiteral("I") : QStringLiteral("N"));
    // No selection stores null rather than a key.
    Tabla()->SetField(QStringLiteral("ugyfel"),
                      m_ugyfel->currentIndex() < 0 ? QVariant() : m_ugyfel->currentData());
}

// ---------------------------------------------------------------------------------------------

int CsekkKivalaszt(int kulcs, bool valaszt) {
    TCsekk csekk;
    // The filled copy is thrown away; only the key or -1 reaches the caller.
    return CsekkKivalasztAdatokkal(kulcs, valaszt, csekk);
}

int CsekkKivalasztAdatokkal(int kulcs, bool valaszt, TCsekk &csekk) {
    Tfrm_TorzsCsekk f(AktivSzulo());
    f.ValasztoModBeallit(valaszt);
    f.Megnyit(kulcs);
    const int eredmeny = f.Futtat();
    // On -1 the list was closed without accepting, and `csekk` keeps whatever the caller passed
    // in.
    if (eredmeny != -1) {
        csekk.kulcs = NullInt(f.Mezo(QStringLiteral("csekk")));
        csekk.nev = NullStr(f.Mezo(QStringLiteral("csekk_nev")));
        csekk.aktiv = NullStr(f.Mezo(QStringLiteral("kellgen"))) == QLatin1String("I");
        csekk.nap = NullInt(f.Mezo(QStringLiteral("nap_hatid")));
        csekk.osszeg = NullFloat(f.Mezo(QStringLiteral("osszeg")));
        csekk.ugyfel = NullInt(f.Mezo(QStringLiteral("ugyfel")));
    }
    return eredmeny;
}
