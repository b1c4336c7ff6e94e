/*
 * Two modal filter dialogs for the ledger, each run with exec and changing the caller's values
 * only on OK. The type picker lists every filterable cash type as a check box, checks the keys it
 * was given, and on OK rebuilds both the key and the name list from the checked items. The amount
 * range dialog overrides accept to read both fields with OsszegErtelmez and check the pair with
 * SzuroHiba. It keeps its results in public members only when both checks pass, and
 * OsszegTartomanyBekeres copies them out.
 */
#include "szuroablak.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/foundation/parbeszed.h"
#include "app/ledger/szerkeszt.h"
#include "app/masterdata/torzslista.h"
#include "core/fokonyvszuro.h"
#include "shared/kozos.h"
#include "shared/uzenet.h"

bool TipusokValaszt(const QSqlDatabase &db, QList<int> &kulcsok, QStringList &nevek, QWidget *szulo) {
    QDialog d(szulo ? szulo : AktivSzulo());
    d.setObjectName(QStringLiteral("frm_SzuroTipus"));
    d.setWindowTitle(QStringLiteral("Típus szűrés"));
    auto *lista = new QListWidget(&d);
    lista->setObjectName(QStringLiteral("lstTipusok"));
    for (const SzurhetoTipus &t : SzurhetoTipusok(db)) {
        auto *e = new QListWidgetItem(t.nev, lista);
        e->setData(Qt::UserRole, t.kulcs);
        e->setFlags(e->flags() | Qt::ItemIsUserCheckable);
        // The check state comes from the keys passed in, so a key that SzurhetoTipusok no longer
        // offers has no item and is dropped when OK rebuilds the lists.
        e->setCheckState(kulcsok.contains(t.kulcs) ? Qt::Checked : Qt::Unchecked);
    }
    // Space or a click on the name checks the type too.
    QObject::connect(lista, &QListWidget::itemActivated, &d, [](QListWidgetItem *e) {
        // Toggling here lets activation work as a check, on top of the check box's own click
        // handling.
        e->setCheckState(e->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    const OkMegsem g = OkMegsemGombok(&d);
    QObject::connect(g.ok, &QPushButton::clicked, &d, &QDialog::accept);
    auto *sor = new QHBoxLayout;
    sor->addStretch(1);
    sor->addWidget(g.ok);
    sor->addWidget(g.megsem);
    auto *fo = new QVBoxLayout(&d);
    fo->addWidget(lista, 1);
    fo->addLayout(sor);
    ParbeszedKonvencio(&d, false);
    d.resize(320, 400);
    if (d.exec() != QDialog::Accepted)
        return false;
    // Both lists are emptied and refilled only after OK, so a cancel leaves the caller's filter as
    // it was; with nothing checked they come back empty.
    kulcsok.clear();
    nevek.clear();
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked) {
            kulcsok << lista->item(i)->data(Qt::UserRole).toInt();
            // Keys and names are appended in the same pass and list order, so index i of one
            // always matches index i of the other.
            nevek << lista->item(i)->text();
        }
    return true;
}

namespace {
class OsszegTartomany : public QDialog {
public:
    OsszegTartomany(const std::optional<double> &tol, const std::optional<double> &ig, QWidget *szulo)
        : QDialog(szulo) {
        setObjectName(QStringLiteral("frm_SzuroOsszeg"));
        setWindowTitle(QStringLiteral("Összeg szűrés"));
        m_tol = new QLineEdit(tol ? OsszegSzovegbe(*tol) : QString(), this);
        m_tol->setObjectName(QStringLiteral("edTol"));
        m_ig = new QLineEdit(ig ? OsszegSzovegbe(*ig) : QString(), this);
        m_ig->setObjectName(QStringLiteral("edIg"));
        auto *urlap = new QFormLayout;
        urlap->addRow(QStringLiteral("Legalább"), m_tol);
        urlap->addRow(QStringLiteral("Legfeljebb"), m_ig);
        const OkMegsem g = OkMegsemGombok(this);
        connect(g.ok, &QPushButton::clicked, this, &OsszegTartomany::accept);
        auto *sor = new QHBoxLayout;
        sor->addStretch(1);
        sor->addWidget(g.ok);
        sor->addWidget(g.megsem);
        auto *fo = new QVBoxLayout(this);
        fo->addLayout(urlap);
        fo->addLayout(sor);
        ParbeszedKonvencio(this);
    }

    void accept() override {
        FokonyvSzuro sz;
        // Both ends go through the same steps: an empty field leaves that end nullopt, and -1 lets
        // the amount have any number of decimals.
        for (auto [mezo, cel] : {std::pair{m_tol, &sz.osszegTol}, std::pair{m_ig, &sz.osszegIg}}) {
            if (mezo->text().trimmed().isEmpty())
                continue; // open at that end
            QString hiba;
            const std::optional<double> v = OsszegErtelmez(mezo->text(), -1, &hiba);
            if (!v) {
                // The first bad end stops the save; the dialog stays open and keeps what was
                // typed.
                HibaUzenet(HibasAdatmegadas + QStringLiteral("\r\n") + hiba, this);
                return;
            }
            *cel = *v;
        }
        // The pair is checked as a whole only after both ends parsed, so a reversed range such as
        // 500 to 100 is refused here.
        if (const QString h = SzuroHiba(sz); !h.isEmpty()) {
            HibaUzenet(HibasAdatmegadas + QStringLiteral("\r\n") + h, this);
            return;
        }
        // tol and ig change only on a fully accepted save, which is what OsszegTartomanyBekeres
        // then copies out.
        tol = sz.osszegTol;
        ig = sz.osszegIg;
        QDialog::accept();
    }

    std::optional<double> tol, ig;

private:
    QLineEdit *m_tol;
    QLineEdit *m_ig;
};
} // namespace

bool OsszegTartomanyBekeres(std::optional<double> &tol, std::optional<double> &ig, QWidget *szulo) {
    OsszegTartomany d(tol, ig, szulo ? szulo : AktivSzulo());
    if (d.exec() != QDialog::Accepted)
        return false;
    tol = d.tol;
    ig = d.ig;
    return true;
}
