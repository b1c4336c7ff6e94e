#pragma once
// Test fixture helpers: a temporary home and working folder, pre-answered message boxes.
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <optional>

#include "shared/konyv.h"
#include "shared/uzenet.h"

#include <functional>

class QSqlDatabase;

// Points HOME, XDG_* and the working folder at a fresh temporary folder and calls MappakInit,
// so nothing touches the user's real configuration. Message boxes are recorded and answered
// with `valasz` (Yes/OK = true). Restores the real message boxes when destroyed.
class TesztKornyezet {
public:
    TesztKornyezet();
    ~TesztKornyezet();
    QString Gyoker() const;       // the temporary folder
    QString ProgramMappa() const; // a fake program folder inside it
    QList<UzenetAdat> uzenetek;   // message boxes shown, in order
    QList<bool> valaszok;         // answers given to the next boxes (front first); empty: `valasz`
    bool valasz = true;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs the statement with its values; a failure fails the running test with the engine's message and
// the statement, and gives false.
bool TesztSql(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &ertekek = {});
// The first field of the first row; "<nincs>" when the statement fails or gives no row.
QVariant TesztErtek(const QSqlDatabase &db, const QString &sql);

// Every field of every row of the table in key order, to see that a failed action changed nothing.
QString TablaLenyomat(const QSqlDatabase &db, const QString &tabla);

// The helpers for windows, in the suites that link the windows.
#ifdef QT_WIDGETS_LIB
#include "testablak.h"
#endif

// The test server (a private PostgreSQL cluster named by TK_PG_URI); nullopt without one.
std::optional<SzerverKonyv> TesztSzerver();
// A URI of the test server naming the database, as user `felhasznalo` (default: the server's).
QString SzerverUri(const QString &adatbazis, const QString &felhasznalo = QString());
// The server's maintenance connection (database "postgres") under the connection name, opened once;
// invalid without a server.
QSqlDatabase TesztSzerverAdmin(const QString &kapcsolat);
