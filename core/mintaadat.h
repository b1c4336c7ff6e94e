#pragma once
// Starter data folders written at the very first start.
#include <QDate>
#include <QString>

// Creates a new data folder (AdatMappaLetrehoz) and fills it with a starter set of Hungarian household
// cash types with their colours. With mintaSorokkal it also adds a year of realistic sample rows ending
// at `ig`: several cash boxes, partners, fixed items, cheque types and payments, a loan with repayments,
// with derived fields and running balances right. False and *hiba on failure (nothing left half-written).
bool MintaAdatMappaLetrehoz(const QString &mappa, bool mintaSorokkal, const QDate &ig, QString *hiba);
