#pragma once
// The small dialogs of the ledger's filters: several cash types at once, and an amount range.
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

class QWidget;

// "Típus…": every cash type with a check box, the given ones checked. False when closed without OK
// (nothing changes then); OK with none checked clears the type filter.
bool TipusokValaszt(const QSqlDatabase &db, QList<int> &kulcsok, QStringList &nevek,
                    QWidget *szulo = nullptr);

// "Összeg…": the smallest and largest amount (without sign), each optional. False when closed without
// OK; a wrong number or a reversed range is reported and the dialog stays.
bool OsszegTartomanyBekeres(std::optional<double> &tol, std::optional<double> &ig, QWidget *szulo = nullptr);
