#pragma once
// Test fixture helpers: a temporary home and working folder, pre-answered message boxes.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <optional>

#include "core/egyenleg.h"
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

// A file from a ZIP (a workbook's part); empty when missing.
QByteArray ZipResz(const QString &fajl, const char *nev);
// The cells of a workbook's first sheet as "A2|style|type|value", in the sheet's order.
QStringList MunkafuzetCellak(const QString &fajl);

// A ledger row of box `kassza` with type 1 (named by the text's first letter).
FokonyviTetel TesztTetel(const QString &datum, double osszeg, const QString &szoveg, int kassza = 1);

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
// Whether the test server answers (on this process's maintenance connection, TesztSzerverAdmin()).
bool TesztSzerverVan();
// This process's maintenance connection of the test server.
QSqlDatabase TesztSzerverAdmin();

// The server rows of a table of back ends ("postgresql"), or a test needing the server: skipped without
// one, failed when TK_PG_KELL=1 requires it.
#define SZERVER_KELL_UZENET(motor, kihagyas)                                                                 \
    if ((motor) == QLatin1String("postgresql") && !TesztSzerverVan()) {                                      \
        if (qEnvironmentVariable("TK_PG_KELL") == QLatin1String("1"))                                        \
            QFAIL("A PostgreSQL-kiszolgáló nem érhető el (TK_PG_URI), pedig a TK_PG_KELL=1 kéri.");          \
        QSKIP(kihagyas);                                                                                     \
    }
// The table of back ends: column "motor", rows "mappa" (sqlite) and "kiszolgáló" (postgresql).
void MotorokAdat();
#define SZERVER_KELL(motor)                                                                                  \
    SZERVER_KELL_UZENET(motor, "Nincs PostgreSQL-kiszolgáló (TK_PG_URI): a kiszolgálós sor kimarad.")

// The books a suite makes: folders under its temporary folder, and databases on the test server named
// by the suite's prefix and the process, dropped all at once by Torol() (whatever still holds them).
class TesztKonyvek {
public:
    explicit TesztKonyvek(const QString &elotag) : m_elotag(elotag) {}
    ~TesztKonyvek() { Torol(); }
    TesztKonyvek(const TesztKonyvek &) = delete;
    TesztKonyvek &operator=(const TesztKonyvek &) = delete;

    // A new empty database on the server: its URI (as `felhasznalo` when given, a login role with the
    // password "titok", made when missing, that owns the database). Fails the running test and gives an
    // empty text when the server refuses.
    QString UresAdatbazis(const QString &felhasznalo = QString());
    // A name for a new, not yet existing book of the back end ("sqlite": a folder under `mappa`,
    // "postgresql": an empty server database).
    QString UjNev(const QString &motor, const QString &mappa);
    // A new book of the back end with the program's layout: its name (a warning when it cannot be made).
    QString Letrehoz(const QString &motor, const QString &mappa);
    // The same, opened under the connection name; its name in `nev`. Invalid (with a warning) when it
    // cannot be made or opened.
    QSqlDatabase UjKonyv(const QString &motor, const QString &mappa, const QString &kapcsolat,
                         QString *nev = nullptr);
    // Drops every server database made (closing what holds them).
    void Torol();

private:
    QString m_elotag;
    int m_szam = 0;
    QStringList m_adatbazisok;
};
