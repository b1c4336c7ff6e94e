#pragma once
// Pieces of the error handler that a test checks without a window.
#include <QDateTime>
#include <QString>
#include <QUrl>

struct HibaSzabaly {
    int szabaly;     // 1: ignored, 2..7: explained, 8: report offered
    QString uzenet;  // the Hungarian explanation for rules 2..7
};

HibaSzabaly HibaSzabalyKeres(const QString &hibaSzoveg, const QString &ablakNev);
QString HibaNaploFajl();
QString HibaNaploSor(const QDateTime &ido, const QString &ablakNev, const QString &hibaSzoveg);
bool HibaNaplozas(const QString &sor); // false when the log cannot be written; never throws

// The error report address. The host comes from the configuration file, section "Hibajelentes",
// key "Host" (default "https://kektoll.hu/"); every value of the query is percent-encoded.
QUrl HibajelentesCim(const QString &ablakNev, const QString &hibaSzoveg);
