#pragma once
// The readers of the book takeover, one per format, each giving the neutral book (core/atvetel.h).
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <tuple>

#include "core/atvetel.h"

// QIF: bank, cash, card and other asset/liability lists, "!Account" blocks, categories ("!Type:Cat"),
// splits, transfers ("[Account]"). `alapNev` names the account of a file that names none.
AtvOlvasas QifOlvas(const QByteArray &tartalom, const AtvBeallitas &b, const QString &alapNev);

// GnuCash: the XML book (gzip-compressed or plain) and the SQLite book.
AtvOlvasas GnuCashXmlOlvas(const QByteArray &xml);
AtvOlvasas GnuCashSqliteOlvas(const QString &fajl);

// The text of a file in the given encoding; with an empty one: UTF-8 when every byte is valid UTF-8,
// otherwise Windows-1250 or Windows-1252, whichever its accented letters fit.
QString AtvSzoveg(const QByteArray &bajtok, const QString &kodolas);

// A gzip stream unpacked; nullopt when it is not one or is damaged.
std::optional<QByteArray> GzipKibont(const QByteArray &gz);

// HomeBank (.xhb).
AtvOlvasas HomeBankOlvas(const QByteArray &xml);

// Money Manager Ex (.mmb, an SQLite database).
AtvOlvasas MmexOlvas(const QString &fajl);

// KMyMoney (.kmy: gzip-compressed XML, or plain).
AtvOlvasas KMyMoneyOlvas(const QByteArray &xml);
