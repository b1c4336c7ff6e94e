/*
 * Builds SQL conditions on ledger row alias t: a transfer whose partner row exists and names it
 * back, or one whose partner is missing or does not answer.
 */
#include "atvezetessql.h"

QString AtvezetesParralSql(const QString &t) {
    return QStringLiteral("(%1.atvezetes IS NOT NULL AND EXISTS (SELECT 1 FROM tallerkert tk_par "
                          "WHERE tk_par.tallerkert = %1.atvezetes AND tk_par.atvezetes = %1.tallerkert))")
        .arg(t);
}

QString ParNelkuliAtvezetesSql(const QString &t) {
    return QStringLiteral("(%1.atvezetes IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tallerkert tk_par "
                          "WHERE tk_par.tallerkert = %1.atvezetes AND tk_par.atvezetes = %1.tallerkert))")
        .arg(t);
}
