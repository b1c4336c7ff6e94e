#include "ujkulcs.h"

namespace {
// The listening collectors of this thread (a connection belongs to the thread that opened it).
thread_local QList<UjKulcsGyujto *> gyujtok;
} // namespace

UjKulcsGyujto::UjKulcsGyujto(const QSqlDatabase &db) : m_kapcsolat(db.connectionName()) {
    gyujtok.append(this);
}

UjKulcsGyujto::~UjKulcsGyujto() {
    gyujtok.removeOne(this);
}

void UjKulcs(const QSqlDatabase &db, const QString &tabla, qint64 kulcs) {
    if (gyujtok.isEmpty() || kulcs <= 0)
        return;
    const QString kapcsolat = db.connectionName();
    for (UjKulcsGyujto *g : std::as_const(gyujtok))
        if (g->m_kapcsolat == kapcsolat)
            g->m_kulcsok[tabla.toLower()].append(kulcs);
}
