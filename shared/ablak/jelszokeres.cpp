/*
 * Asks for a server book's password in a masked dialog and retries an operation with it. Jelszoval
 * first runs the operation with the password passed in. Then, only for an address that SzerverCim
 * recognises and SzerverCimErtelmez parses, it keeps asking through JelszoBekeres while the last
 * error text contains either password marker. Each answer is tried, and the accepted one is handed
 * back.
 */
#include "jelszokeres.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "shared/ablak/ablakhely.h"
#include "shared/konyv.h"

// A masked one-line box, centred on the window that opened it.
bool JelszoBekeres(const QString &kerdes, QString &jelszo) {
    QDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("JelszoBekeres"));
    d.setWindowTitle(QStringLiteral("Jelszó"));
    d.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *szoveg = new QLabel(kerdes, &d);
    szoveg->setWordWrap(true);
    auto *mezo = new QLineEdit(&d);
    mezo->setObjectName(QStringLiteral("eJelszo"));
    mezo->setEchoMode(QLineEdit::Password);
    mezo->setMaxLength(128);
    szoveg->setBuddy(mezo);
    auto *gombok = new QDialogButtonBox(&d);
    QPushButton *ok = gombok->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    gombok->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnMegsem"));
    QObject::connect(gombok, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(gombok, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto *fo = new QVBoxLayout(&d);
    fo->addWidget(szoveg);
    fo->addWidget(mezo);
    fo->addWidget(gombok);
    // The width is 48 average characters, so the question wraps rather than stretching the box;
    // the fixed size then follows from the laid-out contents.
    const int szeles = d.fontMetrics().averageCharWidth() * 48;
    szoveg->setMinimumWidth(szeles);
    mezo->setMinimumWidth(szeles);
    d.setFixedSize(d.sizeHint());
    // An empty section name means no saved place, so the box is centred on the active window.
    AblakElhelyez(&d, QString());
    mezo->setFocus();
    if (d.exec() != QDialog::Accepted)
        return false;
    jelszo = mezo->text();
    return true;
}

bool Jelszoval(const QString &uri, QString *jelszo, QString *hiba,
               const std::function<bool(const QString &, QString *)> &probal) {
    QString adott = *jelszo;
    bool ok = probal(adott, hiba);
    // A folder path yields no book, so the loop never runs and the first result stands.
    const std::optional<SzerverKonyv> konyv =
        SzerverCim(uri) ? SzerverCimErtelmez(uri, nullptr) : std::nullopt;
    while (!ok && konyv && (hiba->contains(SzerverJelszoKell) || hiba->contains(SzerverHibasJelszo))) {
        QString kerdes =
            konyv->felhasznalo.isEmpty()
                ? konyv->Megnevezes()
                : QStringLiteral("%1, felhasználó: %2").arg(konyv->Megnevezes(), konyv->felhasznalo);
        kerdes += hiba->contains(SzerverHibasJelszo)
                      ? QStringLiteral("\r\nA jelszó nem volt jó. Az adatbázis-kiszolgáló jelszava:")
                      : QStringLiteral("\r\nAz adatbázis-kiszolgáló jelszava:");
        // The field starts empty on each round; the password of the previous try is not offered
        // again.
        adott.clear();
        // Cancel leaves the loop with ok false and *hiba still holding the server's last answer.
        if (!JelszoBekeres(kerdes, adott))
            break;
        ok = probal(adott, hiba);
    }
    *jelszo = ok ? adott : QString();
    return ok;
}
