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
#include "core/exportseged.h"
#include "core/htmliro.h"
#include "hatarolt.h"
#include "mapimail.h"
#include "shared/ablak/ablakhely.h"
#include "shared/adathalmaz.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

QList<HtmlOszlop> RacsHtmlOszlopok(const QTableView &racs) {
    QList<HtmlOszlop> o;
    const QAbstractItemModel *m = racs.model();
    if (!m)
        return o;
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
    for (int c = 0; m && c < m->columnCount(); ++c) {
        if (racs.isColumnHidden(c))
            continue;
        if (const auto *tk = qobject_cast<const TkAdatModell *>(m); tk && tk->Oszlopok().at(c).mezo.isEmpty())
            continue;
        modellOszlop << c;
    }
    QStringList osszegzett;
    for (const QString &s : osszegMezok.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        osszegzett << s.trimmed().toLower();
    QList<double> osszegek(oszlopok.size(), 0.0);
    QList<bool> osszegOszlop(oszlopok.size(), false);
    for (int i = 0; i < oszlopok.size(); ++i)
        osszegOszlop[i] = osszegzett.contains(oszlopok[i].mezo.toLower());

    HtmlLap lap(false);
    lap.Fej(cim, QString());
    lap.SzurkeSor(oszlopok, HtmlFejlecek(oszlopok));
    const int sorok = m ? m->rowCount() : 0;
    for (int r = 0; r < sorok; ++r) {
        QStringList szovegek;
        for (int i = 0; i < oszlopok.size(); ++i) {
            const QModelIndex ix = m->index(r, modellOszlop[i]);
            szovegek << m->data(ix, Qt::DisplayRole).toString();
            if (osszegOszlop[i])
                osszegek[i] += NullFloat(m->data(ix, Qt::EditRole));
        }
        lap.Sor(oszlopok, szovegek);
        if (haladas && (r + 1) % 10 == 0)
            haladas(r + 1, sorok);
    }
    if (!osszegzett.isEmpty()) {
        const auto *tk = qobject_cast<const TkAdatModell *>(m);
        QStringList szovegek;
        for (int i = 0; i < oszlopok.size(); ++i) {
            if (!osszegOszlop[i]) {
                szovegek << QString();
                continue;
            }
            const TkOszlop *t = tk ? &tk->Oszlopok().at(modellOszlop[i]) : nullptr;
            szovegek << (t && t->formazo ? t->formazo(QVariant(osszegek[i])) : HtmlAltalanosSzam(osszegek[i]));
        }
        lap.SzurkeSor(oszlopok, szovegek);
    }
    lap.Lab(sorok);
    return lap.Bajtok();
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
    QString f = Edit1->text().trimmed();
    if (!f.isEmpty() && QFileInfo(f).isRelative())
        f = Utvonal(DokumentumMappa(), f);
    return f;
}

void Tfrm_Grid2Html::Tallooz() {
    const QFileInfo fi(Fajl());
    const QString v =
        FajlDialogus({FajlDialogusAdat::Mentes, QStringLiteral("HTML export"), fi.absolutePath(),
                      fi.fileName(), QStringLiteral("HTML dokumentum (*.htm *.html)"), QStringLiteral("htm")},
                     this);
    if (!v.isEmpty())
        Edit1->setText(v);
}

bool Tfrm_Grid2Html::Ir() {
    if (m_fut)
        return false;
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
        hiba = HtmlFajlIr(Fajl(), m_lap(haladas));
    } catch (const AdatbazisHiba &h) {
        hiba = h.Uzenet();
    }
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
    if (!Ir())
        return;
    if (CheckBox1->isChecked())
        KulsoMegnyit(Fajl());
    accept();
}

void Tfrm_Grid2Html::EMail() {
    CheckBox1->setChecked(false);
    if (Ir())
        MapiLevel(QStringLiteral("Html küldés"), QStringLiteral("Html küldés"), Fajl(), QString(), QString(),
                  QString(), QString());
}

void Tfrm_Grid2Html::done(int eredmeny) {
    if (m_fut)
        return;
    FormHelyMent(objectName(), pos());
    QDialog::done(eredmeny);
}

void Tfrm_Grid2Html::showEvent(QShowEvent *e) {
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
    const QString mappa = Beall().htmlPath.isEmpty() ? MunkaMappa() : Beall().htmlPath;
    const QString fajl = Utvonal(mappa, FajlNevTisztit(cim) + QStringLiteral(".htm"));
    Tfrm_Grid2Html d(
        [racs, cim, osszegMezok](const ExportHaladas &h) { return RacsHtmlLap(*racs, cim, osszegMezok, h); },
        fajl, szulo ? szulo : racs->window());
    if (d.exec() == QDialog::Accepted)
        Beall().htmlPath = QDir::toNativeSeparators(QFileInfo(d.Fajl()).absolutePath());
}

void LekerdezesHtml(TkLekerdezes *lekerdezes, const QStringList &oszlopok, const QString &cim,
                    const QString &fajl, const QString &alcim, QWidget *szulo) {
    if (!lekerdezes)
        return;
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
