#pragma once
// The marked column of a list grid: the name column, or the column the list is sorted by.
#include <QString>

class QTableView;

// The grid's model must be a TkAdatModell: every column returns to the window colour, then the given
// column (or, by field name, the column showing that field) is painted in KiemeloSzin.
// A column or field that the grid does not have leaves no column marked.
void OszlopKiemel(QTableView *racs, int oszlop);
void OszlopKiemelNev(QTableView *racs, const QString &mezo);
