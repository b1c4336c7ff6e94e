/*
 * Turns a subject, body, attachment and recipient into xdg-email arguments and starts that program
 * detached, or passes the arguments to a handler a test has installed. The handler lives in a
 * function-local static that LevelProgramKezeloBeallit replaces, and it is empty until set. When
 * xdg-email is missing, a mailto: link built by MailtoLink is opened instead; such a link cannot
 * carry the attachment.
 */
#include "mapimail.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include "app/foundation/akcio.h"
#include "shared/uzenet.h"

namespace {
LevelProgramKezelo &Kezelo() {
    static LevelProgramKezelo k;
    return k;
}

QString Kodolt(const QString &s) {
    // Every character except the unreserved ones is percent-encoded, so "a b&c" becomes
    // "a%20b%26c" and an "&" or "=" in the text cannot split the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}
} // namespace

void LevelProgramKezeloBeallit(LevelProgramKezelo kezelo) {
    Kezelo() = std::move(kezelo);
}

QStringList MapiLevelArgumentumok(const QString &targy, const QString &szoveg, const QString &csatolmany,
                                  const QString &cimzettCim) {
    QStringList a{QStringLiteral("--utf8")};
    if (!targy.isEmpty())
        a << QStringLiteral("--subject") << targy;
    if (!szoveg.isEmpty())
        a << QStringLiteral("--body") << szoveg;
    if (!csatolmany.isEmpty())
        a << QStringLiteral("--attach") << csatolmany;
    if (!cimzettCim.trimmed().isEmpty())
        a << cimzettCim.trimmed();
    return a;
}

QString MailtoLink(const QString &targy, const QString &szoveg, const QString &cimzettCim) {
    QStringList parameterek;
    if (!targy.isEmpty())
        parameterek << QStringLiteral("subject=") + Kodolt(targy);
    if (!szoveg.isEmpty())
        parameterek << QStringLiteral("body=") + Kodolt(szoveg);
    QString link =
        QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(cimzettCim.trimmed(), "@"));
    if (!parameterek.isEmpty())
        link += QLatin1Char('?') + parameterek.join(QLatin1Char('&'));
    return link;
}

int MapiLevel(const QString &targy, const QString &szoveg, const QString &csatolmany,
              const QString &feladoNev, const QString &feladoCim, const QString &cimzettNev,
              const QString &cimzettCim) {
    Q_UNUSED(feladoNev)
    Q_UNUSED(feladoCim)
    Q_UNUSED(cimzettNev)
    // An address that starts like an option would be read as one.
    if (cimzettCim.trimmed().startsWith(QLatin1Char('-')))
        return 3;
    const QStringList arg = MapiLevelArgumentumok(targy, szoveg, csatolmany, cimzettCim);
    if (Kezelo())
        return Kezelo()(arg);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        QString uzenet = QStringLiteral("A levelezőprogram nem indítható, mert az xdg-email program nincs "
                                        "telepítve (Debian alatt az xdg-utils csomag tartalmazza).");
        if (!csatolmany.isEmpty())
            uzenet += QStringLiteral("\nA most megnyíló levélhez a mellékletet kézzel kell csatolni:\n") +
                      csatolmany;
        Figyelmeztet(uzenet);
        KulsoMegnyit(MailtoLink(targy, szoveg, cimzettCim));
        return -1;
    }
    // startDetached returns without waiting for the mail program, so 0 means only that the process
    // started.
    return QProcess::startDetached(program, arg) ? 0 : 2;
}
