#include "hibajelentes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrlQuery>

#include "shared/inifajl.h"

QUrl HibajelentesCim(const QString &ablakNev, const QString &hibaSzoveg)
{
    QString host = IniOlvas(QStringLiteral("Hibajelentes"), QStringLiteral("Host"), QStringLiteral("https://kektoll.hu/"));
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    QUrl url(host + QStringLiteral("apperr.php"));
    // Only the secure scheme is used for the report.
    if (url.scheme() != QLatin1String("https"))
        url.setScheme(QStringLiteral("https"));
    QUrlQuery q;
    auto tesz = [&q](const QString &k, const QString &v) {
        q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    };
    tesz(QStringLiteral("app"), QStringLiteral("7"));
    tesz(QStringLiteral("appnev"), QStringLiteral("Tallerkert-") + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    tesz(QStringLiteral("ver"), QStringLiteral("22.0.0.167"));
    tesz(QStringLiteral("form"), ablakNev);
    tesz(QStringLiteral("database"), QStringLiteral("local"));
    tesz(QStringLiteral("client"), QStringLiteral("free"));
    tesz(QStringLiteral("err"), hibaSzoveg);
    url.setQuery(q);
    return url;
}
