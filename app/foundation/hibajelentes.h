#pragma once
// Pieces of the error handler that a test checks without a window.
#include <QDateTime>
#include <QString>
#include <QUrl>

struct HibaSzabaly {
    int szabaly;    // 1: ignored, 2..7: explained, 8: report offered
    QString uzenet; // the Hungarian explanation for rules 2..7
};

HibaSzabaly HibaSzabalyKeres(const QString &hibaSzoveg, const QString &ablakNev);
QString HibaNaploFajl(); // MunkaMappa + the executable's name + ".log"
QString HibaNaploSor(const QDateTime &ido, const QString &ablakNev, const QString &hibaSzoveg);
bool HibaNaplozas(const QString &sor); // false when the log cannot be written; never throws

// The error text as it may leave the program (log line, report address): a password given as
// jelszo = '...' (or password=, pwd=) and the credentials of an address (scheme://user:pass@) are masked.
QString HibaSzovegTisztit(const QString &hibaSzoveg);

// The error report address. The host comes from the configuration file, section "Hibajelentes",
// key "Host" (default "https://kektoll.hu/"), always over https and without user credentials. Every
// query value is percent-encoded, so an error text with "&", "#", "+" or a line break arrives whole.
QUrl HibajelentesCim(const QString &ablakNev, const QString &hibaSzoveg);
