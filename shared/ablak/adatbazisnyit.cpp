/*
 * Shows the start-up list of configured books and returns which one was chosen.
 * AdatbazisBejegyzesek reads up to 25 entries from the configuration file. AdatbazisValaszt shows
 * them in Tfrm_AdatbazisNyitBDE, whose accept() checks the chosen entry's folder before closing.
 * The shown names and the entries are parallel lists: row i of the list belongs to entry i.
 */
#include "adatbazisnyit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/mappak.h"
#include "shared/uzenet.h"

Tfrm_AdatbazisNyitBDE::Tfrm_AdatbazisNyitBDE(const QStringList &nevek, const QStringList &bejegyzesek,
                                             const QString &cim, QWidget *szulo)
    : QDialog(szulo), m_lista(new QListWidget(this)), m_bejegyzesek(bejegyzesek) {
    setObjectName(QStringLiteral("frm_AdatbazisNyitBDE"));
    setWindowTitle(cim);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(true);
    m_lista->setFont(f);
    m_lista->addItems(nevek);
    // The first row is preselected so OK works at once. With no entries, currentRow stays -1 and
    // accept() does nothing.
    if (m_lista->count() > 0)
        m_lista->setCurrentRow(0);
    connect(m_lista, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *) {
        if (m_lista->currentRow() >= 0)
            QDialog::accept();
    });

    auto *kep = new QLabel(this);
    kep->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    auto *gombok = new QDialogButtonBox(this);
    QPushButton *ok = gombok->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    gombok->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(gombok, &QDialogButtonBox::accepted, this, &Tfrm_AdatbazisNyitBDE::accept);
    connect(gombok, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *also = new QHBoxLayout;
    also->addWidget(kep);
    also->addStretch();
    also->addWidget(gombok, 0, Qt::AlignBottom);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_lista);
    l->addLayout(also);
    resize(427, 310);
}

void Tfrm_AdatbazisNyitBDE::accept() {
    const int i = m_lista->currentRow();
    if (i < 0)
        return;
    // The folder is the field ReszSzoveg returns at position 2 of the ';'-separated entry. A row
    // beyond the entries gives empty text through value(), and so the error message.
    const QString mappa = ReszSzoveg(QStringLiteral(";"), m_bejegyzesek.value(i), 2);
    // A server book (a postgresql:// address) is checked when it is opened.
    if (mappa.isEmpty() || (!SzerverCim(mappa) && !QFileInfo(mappa).isDir())) {
        HibaUzenet(QStringLiteral("Nem létező adatbázis mappa"), this);
        return;
    }
    QDialog::accept();
}

int AdatbazisValaszt(const QStringList &nevek, const QStringList &bejegyzesek, const QString &cim,
                     bool egyetKihagy) {
    // Skipping needs exactly one entry; with none, the dialog is still shown, empty.
    if (egyetKihagy && bejegyzesek.size() == 1)
        return 0;
    Tfrm_AdatbazisNyitBDE d(nevek, bejegyzesek, cim, QApplication::activeWindow());
    if (d.exec() != QDialog::Accepted)
        return -1;
    // The row equals the entry's position because the names were added in the entries' order.
    return d.Lista()->currentRow();
}

QStringList AdatbazisBejegyzesek() {
    const IniDokumentum ini = IniDokumentum::Betolt(IniFajl());
    QStringList e;
    // Empty keys are skipped, so positions in the result are not the ConStr numbers. With ConStr1
    // empty and ConStr2 set, ConStr2's entry is at position 0.
    for (int i = 1; i <= 25; ++i) {
        const QString s = ini.Ertek(QStringLiteral("Adatbazis"), QStringLiteral("ConStr%1").arg(i));
        if (!s.isEmpty())
            e << s;
    }
    return e;
}
