/*
 * These are server-side counterparts of recomputing a chain, inserting rows and deleting rows, all
 * run inside the caller's transaction. Each function prepares one statement through Elokeszit and
 * re-executes it for each row. AdatbazisHiba is thrown as soon as a prepare or an execution fails.
 * LancSzamolSzerver locks its box before reading. SorokBeszurSzerver and SorokTorolSzerver only
 * write rows and leave locking and chains to their callers.
 */
#include "egyenlegszerver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <vector>

#include "egyenleg.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {
// Forward-only, since every query here is read once from front to back. A failed prepare throws
// instead of leaving a statement that would run nothing.
QSqlQuery Elokeszit(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw AdatbazisHiba(q.lastError().text());
    return q;
}

void Futtat(QSqlQuery &q) {
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
}
} // namespace

int LancSzamolSzerver(const QSqlDatabase &db, int kassza, const QDate &tol) {
    // The lock is taken before any read. A second writer waits here and then computes from this
    // one's committed rows.
    KasszakZarol(db, {kassza});
    QVariant kezdoDatum;
    qint64 kezdoKulcs = 0;
    bool elozo = false;
    // With `tol`, the pass starts at the last row dated before it, whose nyito is kept. Its date
    // and key become the lower bound of the range read below.
    if (tol.isValid()) {
        kezdoDatum = tol;
        QSqlQuery e =
            SqlFuttat(db,
                      QStringLiteral("SELECT datum, tallerkert FROM tallerkert WHERE kassza = ? AND "
                                     "datum < CAST(? AS date) ORDER BY datum DESC, tallerkert DESC LIMIT 1"),
                      {kassza, tol.toString(Qt::ISODate)});
        if (e.next()) {
            elozo = true;
            kezdoDatum = e.value(0);
            kezdoKulcs = e.value(1).toLongLong();
        }
    }
    struct Elem {
        qint64 kulcs;
        double nyito, osszeg, zaro;
        bool nyitoUres, zaroUres;
    };
    std::vector<Elem> sorok;
    {
        // The row-value comparison (datum, tallerkert) >= (date, key) includes that earlier row
        // and everything after it in chain order. It excludes rows of the same date with a smaller
        // key, which come before it in the chain. Without an earlier row the range is every row
        // from tol's date on.
        const QString sql =
            !tol.isValid()
                ? QStringLiteral("SELECT tallerkert, nyito, osszeg, zaro FROM tallerkert WHERE kassza = ? "
                                 "ORDER BY datum, tallerkert")
            : elozo ? QStringLiteral(
                          "SELECT tallerkert, nyito, osszeg, zaro FROM tallerkert WHERE kassza = ? AND "
                          "(datum, tallerkert) >= (CAST(? AS date), CAST(? AS integer)) "
                          "ORDER BY datum, tallerkert")
                    : QStringLiteral(
                          "SELECT tallerkert, nyito, osszeg, zaro FROM tallerkert WHERE kassza = ? AND "
                          "datum >= CAST(? AS date) ORDER BY datum, tallerkert");
        QVariantList ertekek{kassza};
        if (tol.isValid())
            ertekek << kezdoDatum.toDate().toString(Qt::ISODate);
        if (elozo)
            ertekek << kezdoKulcs;
        QSqlQuery q = SqlFuttat(db, sql, ertekek);
        while (q.next())
            sorok.push_back({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(),
                             q.value(3).toDouble(), q.value(1).isNull(), q.value(3).isNull()});
    }
    if (sorok.empty())
        return 0;
    // The first row read gives the starting balance. A null nyito counts as 0, except when no
    // earlier row was found and this is the chain's first row; then the box's opening amount
    // stands in.
    double folyo = sorok.front().nyito;
    if (sorok.front().nyitoUres) {
        folyo = 0.0;
        if (!elozo) {
            QSqlQuery k =
                SqlFuttat(db, QStringLiteral("SELECT nyito FROM kassza WHERE kassza = ?"), {kassza});
            if (k.next())
                folyo = k.value(0).toDouble();
        }
    }
    QSqlQuery u =
        Elokeszit(db, QStringLiteral("UPDATE tallerkert SET nyito = ?, zaro = ? WHERE tallerkert = ?"));
    int irt = 0;
    for (const Elem &s : sorok) {
        const double nyito = folyo;
        const double zaro = nyito + s.osszeg;
        // Only rows whose stored values are null or differ are written, so recomputing an
        // unchanged chain writes nothing and returns 0.
        if (s.nyitoUres || s.zaroUres || s.nyito != nyito || s.zaro != zaro) {
            u.bindValue(0, nyito);
            u.bindValue(1, zaro);
            u.bindValue(2, s.kulcs);
            Futtat(u);
            ++irt;
        }
        folyo = zaro;
    }
    return irt;
}

// Inserts the rows with their derived idoszak, bevetel and kiadas and returns their keys in input
// order, each read back through RETURNING.
QList<int> SorokBeszurSzerver(const QSqlDatabase &db, const QList<FokonyviTetel> &tetelek) {
    QSqlQuery ins = Elokeszit(
        db, QStringLiteral(
                "INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, szoveg, ugyfel, bevetel, "
                "kiadas, kassza, kasszatip_nev, ugyfel_nev) VALUES (CAST(? AS date), ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?) RETURNING tallerkert"));
    // A missing text is written as '' (as on SQLite), never as NULL.
    const auto szoveg = [](const QString &s) { return s.isNull() ? QStringLiteral("") : ErvenyesSzoveg(s); };
    QList<int> kulcsok;
    kulcsok.reserve(tetelek.size());
    for (const FokonyviTetel &t : tetelek) {
        // bevetel and kiadas are split from osszeg by OsszegMegoszt, so their sum is the signed
        // amount.
        const OsszegReszek r = OsszegMegoszt(t.osszeg);
        // A null partner is bound as a typed null int, so the column gets NULL instead of 0.
        const QVariantList e{t.datum.toString(Qt::ISODate),
                             Idoszak(t.datum),
                             t.kasszatip,
                             t.osszeg,
                             szoveg(t.szoveg),
                             t.ugyfel.isNull() ? QVariant(QMetaType::fromType<int>())
                                               : QVariant(NullInt(t.ugyfel)),
                             r.bevetel,
                             r.kiadas,
                             t.kassza,
                             szoveg(t.kasszatipNev),
                             szoveg(t.ugyfelNev)};
        for (int i = 0; i < e.size(); ++i)
            ins.bindValue(i, e[i]);
        Futtat(ins);
        // Every execution must hand back the new key. Without it the remaining rows are not
        // inserted and the error is thrown.
        if (!ins.next())
            throw AdatbazisHiba(QStringLiteral("Az új tétel kulcsa nem olvasható."));
        kulcsok << ins.value(0).toInt();
    }
    return kulcsok;
}

// Deletes each key with the one reused statement. A key with no row deletes nothing and is not
// reported. Chains are left for the caller to recompute.
void SorokTorolSzerver(const QSqlDatabase &db, const QList<int> &kulcsok) {
    QSqlQuery del = Elokeszit(db, QStringLiteral("DELETE FROM tallerkert WHERE tallerkert = ?"));
    for (int k : kulcsok) {
        del.bindValue(0, k);
        Futtat(del);
    }
}
