#include "verzio.h"

#ifndef TK_VERZIO
#define TK_VERZIO "0.0.0.0"
#endif

QString ProgramVerzio() {
    return QStringLiteral(TK_VERZIO);
}

QString VerzioSor(const QString &program) {
    return program + QLatin1Char(' ') + ProgramVerzio() + QLatin1Char('\n');
}
