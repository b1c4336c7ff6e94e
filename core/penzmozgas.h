#pragma once
// The one meaning of income and spending. A ledger row is income or spending unless it moves money
// between the household's own cash boxes (a transfer: its `atvezetes` names its pair, and the pair is
// there) or lends, borrows or pays back money (a row of the loan cash types the settings name,
// `beallit.kasszatip_ki` and `beallit.kasszatip_vissza`). Those rows change a box's balance but not the
// household's wealth: every report, chart, budget, the "Egyenlegek" overview and the ledger footer count
// them apart, through the expressions below (plain SQL, the same on SQLite and PostgreSQL).
#include <QSqlDatabase>
#include <QString>
#include <QVariantHash>

enum class MozgasFajta { Rendes = 0, Atvezetes = 1, Kolcson = 2 };

// The kind of the ledger row under `alias` as an SQL integer: 0 ordinary, 1 transfer, 2 loan.
QString MozgasFajtaKif(const QString &alias = QStringLiteral("tallerkert"));
// The keys of the loan cash types as a subquery (NULLs left out), for "kasszatip IN (...)".
QString KolcsonTipusokSql();
// True for a row that is income or spending (MozgasFajtaKif = 0).
QString RendesMozgasFeltetel(const QString &alias = QStringLiteral("tallerkert"));
// True for a transfer or loan row.
QString KulonMozgasFeltetel(const QString &alias = QStringLiteral("tallerkert"));
// The group a report puts a row of the kind in: "Átvezetések", "Kölcsönök"; empty for an ordinary row.
QString MozgasFajtaNev(MozgasFajta fajta);
// The same as SQL text for the row under `alias`, `rendes` (an SQL expression) for an ordinary row.
QString MozgasCsoportKif(const QString &rendes, const QString &alias = QStringLiteral("tallerkert"));

// Sums over the rows a condition selects: income and spending, and the transfer and loan rows apart.
struct MozgasOsszeg {
    double bevetel = 0;      // income, transfers and loans left out
    double kiadas = 0;       // spending (zero or negative), transfers and loans left out
    double kulonBevetel = 0; // the transfer and loan rows' incoming amounts
    double kulonKiadas = 0;  // and their outgoing ones (zero or negative)
    double Kulon() const { return kulonBevetel + kulonKiadas; }
};
// `feltetel`: an SQL condition on `tallerkert` alone (the ledger's WHERE), its named values in `param`
// (with or without ':'). Errors are thrown as AdatbazisHiba.
MozgasOsszeg MozgasOsszegek(const QSqlDatabase &db, const QString &feltetel, const QVariantHash &param = {});
// The ledger footer from the plain totals of the rows shown (as the ledger sums them with its keys): the
// transfer and loan rows among them are read by one statement and taken out of income and spending.
MozgasOsszeg MozgasOsszegekBol(const QSqlDatabase &db, double bevetel, double kiadas, const QString &feltetel,
                               const QVariantHash &param = {});
