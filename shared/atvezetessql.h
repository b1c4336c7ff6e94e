#pragma once
// A transfer is two ledger rows that name each other in atvezetes. A row whose atvezetes names a row that
// is gone, or one that does not name it back (a row deleted by hand, an older copy), is half a transfer:
// it counts as an ordinary row of its type, and the ledger marks it ("párja hiányzik").
#include <QString>

inline constexpr const char *ParHianyzikJel = "párja hiányzik";
// SQL condition on the ledger row of alias `t`: one side of a whole transfer.
QString AtvezetesParralSql(const QString &t = QStringLiteral("tallerkert"));
// SQL condition on the ledger row of alias `t`: half a transfer.
QString ParNelkuliAtvezetesSql(const QString &t = QStringLiteral("tallerkert"));
