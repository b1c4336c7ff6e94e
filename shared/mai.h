#pragma once
// Today's date and the current time go through here so a test can fix them.
#include <QDate>
#include <QDateTime>

QDate Ma();
QDateTime Most();
void MaiDatumBeallit(const QDate &d); // invalid date restores the real clock
