#pragma once
// The keys of the rows an action inserts, as the statements that inserted them give them back (RETURNING,
// or the connection's last insert id, inside the action's transaction). A writer tells each new row's key
// with UjKulcs; an undo record (core/visszavonas) listening on the connection keeps them, so the action
// owns exactly the rows it wrote, whatever other computers insert meanwhile.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// A new row of `tabla` with key `kulcs`, written on the connection; nothing happens when nobody listens.
void UjKulcs(const QSqlDatabase &db, const QString &tabla, qint64 kulcs);

// Collects the keys told on its connection (in this thread) while it lives; several may listen at once.
class UjKulcsGyujto {
public:
    explicit UjKulcsGyujto(const QSqlDatabase &db);
    ~UjKulcsGyujto();
    UjKulcsGyujto(const UjKulcsGyujto &) = delete;
    UjKulcsGyujto &operator=(const UjKulcsGyujto &) = delete;
    // Per table, in the order they were told.
    const QHash<QString, QList<qint64>> &Kulcsok() const { return m_kulcsok; }

private:
    friend void UjKulcs(const QSqlDatabase &db, const QString &tabla, qint64 kulcs);
    QString m_kapcsolat;
    QHash<QString, QList<qint64>> m_kulcsok;
};
