/*
 * Turns a table view or a query into a plain HTML table page and saves it through a small dialog.
 * RacsHtmlLap reads the view's visible columns that are backed by a field, takes their display
 * texts, and can add a grey totals row. LekerdezesHtmlLap steps a query row by row, driven by
 * column descriptions of the form "field;title;width". Both build the page with Lap and report
 * progress through an ExportHaladas callback every ten rows. Tfrm_Grid2Html keeps the page builder
 * as a function and calls it only in Ir, which locks the controls, keeps the window painting and
 * shows any error. RacsHtml and LekerdezesHtml propose a file name and either show the dialog or
 * skip it.
 */
#include "grid2html.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <cmath>

#include "app/foundation/akcio.h"
#include "app/foundation/konfig.h"
#include "app/foundation/parbeszed.h"
#include "exportseged.h"
#include "mapimail.h"
#include "shared/ablakhely.h"
#include "shared/adathalmaz.h"
#include "shared/fajldialogus.h"
#include "shared/fajliras.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
// Only the first 50 column descriptions are used; later ones are dropped.
constexpr int MaxOszlop = 50;

// Right alignment wins when both right and centre are set. Any other alignment gives no paragraph
// tag, so the cell keeps the table's default.
QString Igazitas(Qt::Alignment a) {
    if (a & Qt::AlignRight)
        return QStringLiteral("<p align=\"right\">");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("<p align=\"center\">");
    return QString();
}

// Formats a floating value with the application's decimal sign. Totals without a formatter and
// query floats are shown this way.
QString AltalanosSzam(double d) {
    std::string p;
    return QString::fromStdString(std::string(ValosSzoveg(d, QString(TizedesJel()).toStdString(), p)));
}

// The page's lines, joined by CRLF at the end.
class Lap {
public:
    // The query variant adds a doctype, leaves out the blank spacer lines and omits the row count
    // in the footer.
    explicit Lap(bool lekerdezes) : m_lekerdezes(lekerdezes) {}

    void Fej(const QString &cim, const QString &alcim) {
        // The title is escaped once and used both as the page title and as the bold heading.
        const QString c = HtmlKodol(cim);
        if (m_lekerdezes)
            m_sorok << QStringLiteral("<!DOCTYPE html>");
        m_sorok << QStringLiteral("<html>");
        if (!m_lekerdezes)
            m_sorok << QString();
        m_sorok << QStringLiteral("<head>") << QStringLiteral("<meta charset=\"utf-8\">")
                << QStringLiteral("<title>") + c + QStringLiteral("</title>")
                << QStringLiteral("<meta name=\"GENERATOR\" content=\"Kektoll Bt. Grid2Html\">")
                << QStringLiteral("</head>");
        if (!m_lekerdezes)
            m_sorok << QString();
        m_sorok << QStringLiteral("<body>")
                << QStringLiteral("<p><strong><font face=\"Verdana\" size=\"2\">") + c +
                       QStringLiteral("</font></strong></p>")
                << QStringLiteral("<p><strong><font face=\"Verdana\" size=\"1\">") + HtmlKodol(alcim) +
                       QStringLiteral("</font></strong></p>")
                << QStringLiteral("<div align=\"center\"><center>") << QString()
                << QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">");
    }

    // A grey, bold row: the heading row or the totals row.
    void SzurkeSor(const QList<HtmlOszlop> &oszlopok, const QStringList &szovegek) {
        m_sorok << QStringLiteral("  <tr>");
        // Each cell's width attribute is the column's percentage. If fewer texts than columns are
        // given, value(i) fills the rest with empty cells.
        for (int i = 0; i < oszlopok.size(); ++i)
            m_sorok << QStringLiteral("    <td width=\"%1%\" bgcolor=\"#C0C0C0\"><font face=\"Verdana\" "
                                      "size=\"1\"><strong>")
                               .arg(oszlopok[i].szelesseg) +
                           Igazitas(oszlopok[i].igazitas) + HtmlKodol(szovegek.value(i)) +
                           QStringLiteral("</strong></font></td>");
        m_sorok << QStringLiteral("  </tr>");
    }

    void Sor(const QList<HtmlOszlop> &oszlopok, const QStringList &szovegek) {
        m_sorok << QStringLiteral("  <tr>");
        for (int i = 0; i < oszlopok.size(); ++i)
            m_sorok << QStringLiteral("    <td width=\"%1%\"><font face=\"Verdana\" size=\"1\">")
                               .arg(oszlopok[i].szelesseg) +
                           Igazitas(oszlopok[i].igazitas) + HtmlKodol(szovegek.value(i)) +
                           QStringLiteral("</font></td>");
        m_sorok << QStringLiteral("  </tr>");
    }

    // The footer stamps the export time from Most(). The "Összesen" row count appears only on the
    // grid page.
    void Lab(int sorok) {
        m_sorok << QStringLiteral("</table>") << QStringLiteral("</center></div>") << QString();
        if (!m_lekerdezes)
            m_sorok << QStringLiteral("<p><font face=\"Verdana\" size=\"1\">Összesen %1 sor.</font></p>")
                           .arg(sorok)
                    << QString();
        m_sorok << QStringLiteral("<p><font face=\"Verdana\" size=\"1\">") +
                       Most().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) + QStringLiteral("</font></p>")
                << QString()
                << QStringLiteral("<p><font face=\"Courier New\" size=\"1\">") +
                       HtmlKodol(QApplication::applicationName()) + QStringLiteral(" 1.0.0.1</font></p>")
                << QString() << QStringLiteral("</body>") << QStringLiteral("</html>");
    }

    QStringList &Sorok() { return m_sorok; }
    // Lines are joined by CRLF and end with one more CRLF, then encoded as UTF-8 to match the
    // page's charset meta.
    QByteArray Bajtok() const {
        return (m_sorok.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }

private:
    bool m_lekerdezes;
    QStringList m_sorok;
};

QStringList Fejlecek(const QList<HtmlOszlop> &oszlopok) {
    QStringList s;
    for (const HtmlOszlop &o : oszlopok)
        s << o.cim;
    return s;
}

// The current row's value as the query page shows it.
QString CellaSzoveg(sqlite3_stmt *st, int i, MezoFajta fajta) {
    // Goes by each cell's storage class, not the declared type, so an integer 42 stored in a REAL
    // column prints as "42".
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return AltalanosSzam(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QStringLiteral("BLOB");
    default: {
        // Text is fetched before its byte count, the order SQLite requires so that the count
        // matches the text form.
        const std::string_view v(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                 size_t(sqlite3_column_bytes(st, i)));
        std::string d;
        // A date column whose text DatumSzovegbe cannot convert is shown as the raw text.
        if (fajta == MezoFajta::Datum && DatumSzovegbe(v, d))
            return QString::fromStdString(d);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    }
}

// A substring test on the declared type. For example, "BIGINT", "DOUBLE PRECISION" and
// "NUMERIC(10,2)" all count as numeric and are right-aligned.
bool SzamTipus(const QString &deklaralt) {
    const QString t = deklaralt.toUpper();
    return t.contains(QLatin1String("INT")) || t.contains(QLatin1String("REAL")) ||
           t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) ||
           t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC"));
}
} // namespace

int HtmlSzazalek(int oszlopSzelesseg, int racsSzelesseg) {
    if (racsSzelesseg <= 0)
        return 0;
    // Default floating point rounding: to nearest, a half to the even neighbour.
    return int(std::nearbyint(double(oszlopSzelesseg) / double(racsSzelesseg) * 100.0));
}

QList<HtmlOszlop> RacsHtmlOszlopok(const QTableView &racs) {
    QList<HtmlOszlop> o;
    const QAbstractItemModel *m = racs.model();
    if (!m)
        return o;
    // With a TkAdatModell, columns without a field are left out. Any other model uses the header
    // text as both title and field name, and takes its alignment from the first row, so an empty
    // model keeps the default alignment.
    const auto *tk = qobject_cast<const TkAdatModell *>(m);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (racs.isColumnHidden(c))
            continue;
        HtmlOszlop h;
        if (tk) {
            const TkOszlop &t = tk->Oszlopok().at(c);
            if (t.mezo.isEmpty())
                continue;
            h.mezo = t.mezo;
            h.cim = t.cim;
            h.igazitas = t.igazitas;
        } else {
            h.cim = m->headerData(c, Qt::Horizontal).toString();
            h.mezo = h.cim;
            const QVariant ig =
                m->rowCount() > 0 ? m->data(m->index(0, c), Qt::TextAlignmentRole) : QVariant();
            if (ig.isValid())
                h.igazitas = Qt::Alignment(ig.toInt());
        }
        h.szelesseg = HtmlSzazalek(racs.columnWidth(c), racs.width());
        o << h;
    }
    return o;
}

QByteArray RacsHtmlLap(const QTableView &racs, const QString &cim, const QString &osszegMezok,
                       const ExportHaladas &haladas) {
    const QAbstractItemModel *m = racs.model();
    const QList<HtmlOszlop> oszlopok = RacsHtmlOszlopok(racs);
    QList<int> modellOszlop; // the model column of each page column
    // This loop must skip exactly the columns that RacsHtmlOszlopok skips, so that modellOszlop[i]
    // stays paired with oszlopok[i].
    for (int c = 0; m && c < m->columnCount(); ++c) {
        if (racs.isColumnHidden(c))
            continue;
        if (const auto *tk = qobject_cast<const TkAdatModell *>(m); tk && tk->Oszlopok().at(c).mezo.isEmpty())
            continue;
        modellOszlop << c;
    }
    QStringList osszegzett;
    // For example, "osszeg; Egyenleg" gives "osszeg" and "egyenleg". These match field names
    // regardless of case; for a non-Tk model they match the header titles.
    for (const QString &s : osszegMezok.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        osszegzett << s.trimmed().toLower();
    QList<double> osszegek(oszlopok.size(), 0.0);
    QList<bool> osszegOszlop(oszlopok.size(), false);
    for (int i = 0; i < oszlopok.size(); ++i)
        osszegOszlop[i] = osszegzett.contains(oszlopok[i].mezo.toLower());

    Lap lap(false);
    lap.Fej(cim, QString());
    lap.SzurkeSor(oszlopok, Fejlecek(oszlopok));
    const int sorok = m ? m->rowCount() : 0;
    for (int r = 0; r < sorok; ++r) {
        QStringList szovegek;
        for (int i = 0; i < oszlopok.size(); ++i) {
            const QModelIndex ix = m->index(r, modellOszlop[i]);
            szovegek << m->data(ix, Qt::DisplayRole).toString();
            // Sums the edit-role values rather than the formatted display texts.
            if (osszegOszlop[i])
                osszegek[i] += NullFloat(m->data(ix, Qt::EditRole));
        }
        lap.Sor(oszlopok, szovegek);
        // Reports every tenth row, so the last partial batch (rows 11 to 13 of 13, for example)
        // gets no call.
        if (haladas && (r + 1) % 10 == 0)
            haladas(r + 1, sorok);
    }
    // A non-empty list always adds the totals row; if no column matched, every cell in it is
    // blank.
    if (!osszegzett.isEmpty()) {
        const auto *tk = qobject_cast<const TkAdatModell *>(m);
        QStringList szovegek;
        for (int i = 0; i < oszlopok.size(); ++i) {
            if (!osszegOszlop[i]) {
                szovegek << QString();
                continue;
            }
            const TkOszlop *t = tk ? &tk->Oszlopok().at(modellOszlop[i]) : nullptr;
            // A total is formatted with the column's own formatter when the Tk model gives one, so
            // it reads like the grid's cells.
            szovegek << (t && t->formazo ? t->formazo(QVariant(osszegek[i])) : AltalanosSzam(osszegek[i]));
        }
        lap.SzurkeSor(oszlopok, szovegek);
    }
    lap.Lab(sorok);
    return lap.Bajtok();
}

QByteArray LekerdezesHtmlLap(const TkLekerdezes &lekerdezes, const QStringList &oszlopLista,
                             const QString &cim, const QString &alcim, const ExportHaladas &haladas) {
    // A description such as "osszeg;Összeg;15" gives field osszeg, title "Összeg" (not trimmed)
    // and width 15. Fewer than three parts or a width that is not an integer throws AdatbazisHiba,
    // which Ir catches and shows.
    TkSoronkent s(lekerdezes);
    QList<HtmlOszlop> oszlopok;
    QList<int> index;
    QList<MezoFajta> fajtak;
    QList<bool> ismert; // the alignment is known from the declared type
    for (const QString &sor : oszlopLista.mid(0, MaxOszlop)) {
        const QStringList r = sor.split(QLatin1Char(';'));
        bool jo = r.size() >= 3;
        const int szel = jo ? r[2].trimmed().toInt(&jo) : 0;
        if (!jo)
            throw AdatbazisHiba(QStringLiteral("Hibás oszlopleírás: %1").arg(sor));
        int ix = -1;
        // Names are compared regardless of case, and when names repeat the last matching field
        // wins.
        for (int i = 0; i < s.MezoSzam(); ++i)
            if (s.MezoNev(i).compare(r[0].trimmed(), Qt::CaseInsensitive) == 0)
                ix = i;
        if (ix < 0)
            throw AdatbazisHiba(QStringLiteral("Ismeretlen mező: %1").arg(r[0].trimmed()));
        const QString dekl = s.DeklaraltTipus(ix);
        oszlopok << HtmlOszlop{r[0].trimmed(), r[1], szel, SzamTipus(dekl) ? Qt::AlignRight : Qt::AlignLeft};
        index << ix;
        fajtak << FajtaDeklaraltbol(dekl);
        // An empty declared type, as for an expression, leaves the alignment to be decided by the
        // first non-null value.
        ismert << !dekl.isEmpty();
    }
    // Rows first: an expression column takes its alignment from its first value.
    QList<QStringList> sorok;
    // The record count serves only as the progress total. Ir raises the bar's range to the rows
    // done if the count turns out low.
    const qint64 osszes = lekerdezes.RecordCount();
    while (s.Kovetkezo()) {
        QStringList szovegek;
        for (int i = 0; i < oszlopok.size(); ++i) {
            szovegek << CellaSzoveg(s.Utasitas(), index[i], fajtak[i]);
            // Alignment is settled by the first non-null value; a column that stays null
            // everywhere remains left-aligned.
            if (!ismert[i] && sqlite3_column_type(s.Utasitas(), index[i]) != SQLITE_NULL) {
                const int t = sqlite3_column_type(s.Utasitas(), index[i]);
                oszlopok[i].igazitas =
                    t == SQLITE_INTEGER || t == SQLITE_FLOAT ? Qt::AlignRight : Qt::AlignLeft;
                ismert[i] = true;
            }
        }
        sorok << szovegek;
        if (haladas && sorok.size() % 10 == 0)
            haladas(sorok.size(), osszes);
    }
    // The page is assembled only after all rows are read, because the heading row also uses the
    // alignments settled above.
    Lap lap(true);
    lap.Fej(cim, alcim);
    lap.SzurkeSor(oszlopok, Fejlecek(oszlopok));
    for (const QStringList &sz : sorok)
        lap.Sor(oszlopok, sz);
    lap.Lab(int(sorok.size()));
    return lap.Bajtok();
}

// Creates any missing parent folders first. An empty returned string means the file was written.
QString HtmlFajlIr(const QString &fajl, const QByteArray &lap) {
    const QFileInfo fi(fajl);
    if (!QDir().mkpath(fi.absolutePath()))
        return QStringLiteral("A mappa nem hozható létre: %1").arg(fi.absolutePath());
    QString hiba;
    FajlIr(fajl, lap, false, &hiba);
    return hiba;
}

// ---- The dialog ------------------------------------------------------------------------------

Tfrm_Grid2Html::Tfrm_Grid2Html(LapKeszito lap, const QString &fajl, QWidget *szulo)
    : QDialog(szulo), m_lap(std::move(lap)) {
    setObjectName(QStringLiteral("frm_Grid2Html"));
    setWindowTitle(QStringLiteral("HTML export"));

    auto *kep = new QLabel(this);
    kep->setPixmap(Ikon(QStringLiteral("text-html"), QStyle::SP_FileIcon).pixmap(64, 64));
    kep->setFixedSize(64, 64);
    auto *cimke = new QLabel(QStringLiteral("Mentés helye"), this);
    Edit1 = new QLineEdit(fajl, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    cimke->setBuddy(Edit1);
    BitBtn1 = new QToolButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(Ikon(QStringLiteral("document-open"), QStyle::SP_DirOpenIcon));
    BitBtn1->setToolTip(QStringLiteral("Tallózás..."));
    CheckBox1 = new QCheckBox(QStringLiteral("Mentés után megnyitás"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button3 = new QPushButton(QStringLiteral("E-Mail"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setIcon(Ikon(QStringLiteral("mail-message-new"), QStyle::SP_DialogYesButton));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Only OK is the default button, so Enter presses OK even while E-Mail or Mégsem has focus.
    for (QPushButton *b : {Button3, Button2})
        b->setAutoDefault(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    auto *utSor = new QHBoxLayout;
    utSor->addWidget(Edit1, 1);
    utSor->addWidget(BitBtn1);
    auto *jobb = new QVBoxLayout;
    jobb->addWidget(cimke);
    jobb->addLayout(utSor);
    jobb->addWidget(CheckBox1);
    jobb->addStretch();
    auto *felso = new QHBoxLayout;
    felso->addWidget(kep, 0, Qt::AlignTop);
    felso->addLayout(jobb, 1);
    auto *gombok = new QHBoxLayout;
    gombok->addWidget(Button3);
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(felso, 1);
    fo->addLayout(gombok);
    fo->addWidget(ProgressBar1);

    connect(BitBtn1, &QToolButton::clicked, this, &Tfrm_Grid2Html::Tallooz);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Grid2Html::Ok);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_Grid2Html::EMail);

    ParbeszedKonvencio(this);
    resize(546, 158);
}

QString Tfrm_Grid2Html::Fajl() const {
    // A relative path is resolved against the document folder; for example, "lista.htm" lands
    // there. An empty path stays empty.
    QString f = Edit1->text().trimmed();
    if (!f.isEmpty() && QFileInfo(f).isRelative())
        f = Utvonal(DokumentumMappa(), f);
    return f;
}

void Tfrm_Grid2Html::Tallooz() {
    // Browsing starts in the folder and name of the current path.
    const QFileInfo fi(Fajl());
    const QString v =
        FajlDialogus({FajlDialogusAdat::Mentes, QStringLiteral("HTML export"), fi.absolutePath(),
                      fi.fileName(), QStringLiteral("HTML dokumentum (*.htm *.html)"), QStringLiteral("htm")},
                     this);
    if (!v.isEmpty())
        Edit1->setText(v);
}

bool Tfrm_Grid2Html::Ir() {
    // processEvents in the progress callback can deliver a second click while a write runs. m_fut
    // turns it away, and done() refuses to close the dialog meanwhile.
    if (m_fut)
        return false;
    // An empty path opens the file picker first. Cancelling the picker returns false without a
    // message.
    if (Fajl().isEmpty()) {
        Tallooz();
        if (Fajl().isEmpty())
            return false;
    }
    m_fut = true;
    for (QWidget *w : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2),
                       static_cast<QWidget *>(Button3), static_cast<QWidget *>(BitBtn1)})
        w->setEnabled(false);
    QElapsedTimer ora;
    ora.start();
    // The range grows to at least the rows done. Events are processed at most every 40 ms, which
    // keeps the window painting without slowing the export much. The callback always returns true.
    const ExportHaladas haladas = [this, &ora](qint64 kesz, qint64 osszes) {
        ProgressBar1->setRange(0, int(qMax<qint64>(osszes, kesz)));
        ProgressBar1->setValue(int(kesz));
        if (ora.elapsed() >= 40) {
            QApplication::processEvents();
            ora.restart();
        }
        return true;
    };
    QString hiba;
    try {
        // The page is built here, synchronously, so the timer the callback holds by reference is
        // still alive.
        hiba = HtmlFajlIr(Fajl(), m_lap(haladas));
    } catch (const AdatbazisHiba &h) {
        hiba = h.Uzenet();
    }
    // The bar is reset, the controls enabled and m_fut cleared before any error message appears.
    ProgressBar1->setValue(0);
    for (QWidget *w : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2),
                       static_cast<QWidget *>(Button3), static_cast<QWidget *>(BitBtn1)})
        w->setEnabled(true);
    m_fut = false;
    if (!hiba.isEmpty()) {
        HibaUzenet(QStringLiteral("Hiba: ") + hiba, this);
        return false;
    }
    return true;
}

void Tfrm_Grid2Html::Ok() {
    // A failed write keeps the dialog open; the file is opened only when the checkbox is set.
    if (!Ir())
        return;
    if (CheckBox1->isChecked())
        KulsoMegnyit(Fajl());
    accept();
}

void Tfrm_Grid2Html::EMail() {
    // Clears open-after-save, writes the file and passes it to MapiLevel. The dialog stays open
    // afterwards.
    CheckBox1->setChecked(false);
    if (Ir())
        MapiLevel(QStringLiteral("Html küldés"), QStringLiteral("Html küldés"), Fajl(), QString(), QString(),
                  QString(), QString());
}

void Tfrm_Grid2Html::done(int eredmeny) {
    // Closing is ignored while a write runs. Otherwise the position is saved under the dialog's
    // object name.
    if (m_fut)
        return;
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

void Tfrm_Grid2Html::showEvent(QShowEvent *e) {
    // The saved position is restored only on the first show.
    if (!m_mutatva) {
        m_mutatva = true;
        AblakHelyBetolt(this);
    }
    QDialog::showEvent(e);
}

// ---- The entry points ------------------------------------------------------------------------

void RacsHtml(QTableView *racs, const QString &cim, const QString &osszegMezok, QWidget *szulo) {
    if (!racs)
        return;
    // The folder comes from the htmlPath setting, or the work folder when that is empty, and the
    // file is named after the cleaned title.
    const QString mappa = Beall().htmlPath.isEmpty() ? MunkaMappa() : Beall().htmlPath;
    const QString fajl = Utvonal(mappa, FajlNevTisztit(cim) + QStringLiteral(".htm"));
    // The builder holds the view pointer; the modal dialog ends before this function returns.
    Tfrm_Grid2Html d(
        [racs, cim, osszegMezok](const ExportHaladas &h) { return RacsHtmlLap(*racs, cim, osszegMezok, h); },
        fajl, szulo ? szulo : racs->window());
    // Only an accepted dialog stores the chosen folder, with native separators, for the next
    // export.
    if (d.exec() == QDialog::Accepted)
        Beall().htmlPath = QDir::toNativeSeparators(QFileInfo(d.Fajl()).absolutePath());
}

void LekerdezesHtml(TkLekerdezes *lekerdezes, const QStringList &oszlopok, const QString &cim,
                    const QString &fajl, const QString &alcim, QWidget *szulo) {
    if (!lekerdezes)
        return;
    // Without a caller-given file, the name is proposed in the document folder; no setting is
    // stored afterwards.
    const QString javasolt =
        fajl.isEmpty() ? Utvonal(DokumentumMappa(), FajlNevTisztit(cim) + QStringLiteral(".htm")) : fajl;
    Tfrm_Grid2Html d(
        [lekerdezes, oszlopok, cim, alcim](const ExportHaladas &h) {
            return LekerdezesHtmlLap(*lekerdezes, oszlopok, cim, alcim, h);
        },
        javasolt, szulo);
    if (!fajl.isEmpty()) {
        // A path given by the caller: written at once, without the dialog, and opened.
        if (d.Ir())
            KulsoMegnyit(d.Fajl());
        return;
    }
    d.exec();
}
