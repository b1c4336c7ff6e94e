/*
 * Builds the error-report address and masks secrets in error text before it leaves the program;
 * HibajelentesCim passes the text through HibaSzovegTisztit before placing it in the query.
 */
#include "hibajelentes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include "shared/inifajl.h"

QString HibaSzovegTisztit(const QString &hibaSzoveg) {
    // Group 1 keeps the key and its '=' or ':'. Group 2, the value, is a single-quoted string with
    // doubled quotes inside, a double-quoted string, or a run up to whitespace, ';', ',', '&' or
    // ')'. For example, pwd = 'a''b' x becomes pwd = *** x.
    static const QRegularExpression jelszo(
        QStringLiteral(
            R"((\b(?:jelszo|jelszó|password|passwd|pwd)\b\s*(?:=|:)\s*)('(?:[^']|'')*'|"[^"]*"|[^\s;,&)]+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression hitelesites(QStringLiteral(R"(([a-zA-Z][a-zA-Z0-9+.-]*://)[^/\s@]*@)"));
    QString s = hibaSzoveg;
    s.replace(jelszo, QStringLiteral("\\1***"));
    s.replace(hitelesites, QStringLiteral("\\1***@"));
    return s;
}

QUrl HibajelentesCim(const QString &ablakNev, const QString &hibaSzoveg) {
    QString host = IniOlvas(QStringLiteral("Hibajelentes"), QStringLiteral("Host"),
                            QStringLiteral("https://kektoll.hu/"));
    if (!host.contains(QLatin1String("://")))
        host.prepend(QStringLiteral("https://"));
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    QUrl url(host + QStringLiteral("apperr.php"));
    // Only the secure scheme, and no credentials from the configuration file in the browser's history.
    url.setScheme(QStringLiteral("https"));
    url.setUserInfo(QString());
    const auto kod = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    const QString appnev =
        QStringLiteral("Tallerkert-") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // StrictMode is used because kod has already percent-encoded each value.
    url.setQuery(QStringLiteral("app=") + kod(QStringLiteral("7")) + QStringLiteral("&appnev=") +
                     kod(appnev) + QStringLiteral("&ver=") + kod(QStringLiteral("22.0.0.167")) +
                     QStringLiteral("&form=") + kod(ablakNev) +
                     QStringLiteral("&database=local&client=free&err=") + kod(HibaSzovegTisztit(hibaSzoveg)),
                 QUrl::StrictMode);
    return url;
}
