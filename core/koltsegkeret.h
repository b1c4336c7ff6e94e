#pragma once
// Monthly plans per cash type ("Költségkeret"): the plan of a type for a period, and what was spent
// against it.
//
// "Tény" of a type in a period is the sum of its ledger rows over every cash box, signed so that
// spending counts positive for an expense type (and earning for an income type). Transfers between own
// cash boxes and loans are no expense of a budget (core/penzmozgas); the transfer cash types
// (KeretAtvezetesTipusok) get no row.
// The one statement that reads it is KeretTenySql; everything below goes through it.
//
// Plans of a cash type that was deleted are kept in the table but read nowhere and never copied.
// Writes that belong together run in one transaction; bad input gives a Hungarian message and
// changes nothing.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

class TkLekerdezes;

// The names of the cash types that move money between own cash boxes.
QStringList KeretAtvezetesTipusok();

// Actual sums per cash type and period for the periods :tol to :ig ("yyyymm", both included): fields
// kasszatip, idoszak, osszeg (the raw signed sum). The transfer type names are bound as :atki, :atbe.
// The one place that decides which ledger rows count against a plan.
QString KeretTenySql();

// The month view as one statement for a dataset (parameters set too): fields kasszatip, nev, szorzo,
// terv (null without a plan), teny, maradek (null without a plan), felhasznalva (percent, null without a
// positive plan), teny_tervvel (teny when planned), teny_terv_nelkul (teny without a plan), hibas_terv (1
// when a stored plan is no number within the amount limit: it then counts as none, and is not copied into
// another year); one row per budget cash type (expense types, and income types too when bevetelekkel) in
// Hungarian name order.
void KeretHonapLekerdezes(TkLekerdezes &q, const QString &idoszak, bool bevetelekkel = false);
// The year view: fields kasszatip, nev, teny01..teny12, terv01..terv12 (null without a plan), terv
// (the year's plans, null without any), teny (the year's actual), maradek and felhasznalva of the year,
// hibas01..hibas12 (1 for a month whose stored plan is faulty, as hibas_terv).
void KeretEvLekerdezes(TkLekerdezes &q, int ev, bool bevetelekkel = false);

// The plan of the type for the period; nullopt when none is set.
std::optional<double> KeretTerv(const QSqlDatabase &db, int kasszatip, const QString &idoszak);

// Sets the plan of the type for one period ("yyyymm"); nullopt clears it. Empty on success, otherwise
// the user's message and nothing written. A negative or too large amount, a bad period and a missing
// cash type are refused.
QString KeretBeallit(const QSqlDatabase &db, int kasszatip, const QString &idoszak,
                     std::optional<double> osszeg);
// The same amount for every month of the year ("minden hónapra"), in one transaction.
QString KeretEvreBeallit(const QSqlDatabase &db, int kasszatip, int ev, std::optional<double> osszeg);
// Copies the plans of year ev-1 into year ev, month by month, for the cash types that still exist.
// A plan already set in year ev is kept (felulir false) or replaced (felulir true). One transaction;
// returns the number of plans written.
int KeretMasolElozoEvbol(const QSqlDatabase &db, int ev, bool felulir = false);

// What a faulty stored plan shows instead of its amount, and why.
inline const QString KeretHibasTerv = QStringLiteral("hibás");
inline const QString KeretHibasTervMagyarazat =
    QStringLiteral("A tárolt terv nem szám, vagy túl nagy; nem számít bele semmibe. Add meg újra a tervet.");

// How a row stands against its plan.
enum class KeretAllapot { NincsTerv, Rendben, Figyelmeztet, Tullepve };
// Above this share of the plan a row is a warning.
constexpr double KeretFigyelmeztetoSzazalek = 80.0;

struct KeretSor {
    int kasszatip = 0;
    QString nev;
    int szorzo = 0;
    std::optional<double> terv;
    double teny = 0;
    bool hibasTerv = false; // the stored plan is no number within the amount limit: shown as faulty, counts as none
    double Maradek() const { return terv.value_or(0) - teny; }
    // Spent as a percentage of the plan; nullopt without a positive plan.
    std::optional<double> Felhasznalva() const;
    KeretAllapot Allapot() const;
};

// Month view: one row per budget cash type (expense types, and income types too when bevetelekkel),
// in name order. The totals row (kasszatip 0, nev "Összesen") covers the types with a plan: the sum of
// their plans (null when there is none) and of their actuals; the spending of types without a plan is
// a line of its own (nev "Terv nélkül", no plan).
QList<KeretSor> KeretHonapSorok(const QSqlDatabase &db, const QString &idoszak, bool bevetelekkel = false);
KeretSor KeretOsszesit(const QList<KeretSor> &sorok);
KeretSor KeretTervNelkul(const QList<KeretSor> &sorok);

// Year view: per budget cash type the twelve months' plans and actuals.
struct KeretEvSor {
    int kasszatip = 0;
    QString nev;
    std::array<std::optional<double>, 12> terv{};
    std::array<double, 12> teny{};
    std::array<bool, 12> hibasTerv{}; // as KeretSor::hibasTerv, by month
    std::optional<double> TervOssz() const;
    double TenyOssz() const;
};
QList<KeretEvSor> KeretEvSorok(const QSqlDatabase &db, int ev, bool bevetelekkel = false);

// "Élelmiszer: a havi keret 12 300 Ft-tal túllépve" (the amount in the amount format, no decimals).
QString KeretTullepesSzoveg(const QString &tipusNev, double tullepes);
// The note for the type's month after a posting dated `datum`: empty unless the type has a plan for
// that month, is an expense type and its actual is above the plan.
QString KeretTullepesUzenet(const QSqlDatabase &db, int kasszatip, const QDate &datum);

// "2024. március" for "202403"; empty for a bad period.
QString KeretIdoszakNev(const QString &idoszak);
