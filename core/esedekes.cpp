/*
 * Lists what is due by a day and carries out the user's choices for it. EsedekesTetelek merges
 * occurrences of scheduled templates, unpaid slips and open loans into one list ordered by due
 * date. EsedekesVegrehajt runs a list of steps under one MuveletRogzito action. It locks the
 * templates in key order, registers each row with the recorder before writing it, and counts every
 * outcome. A step whose row another user already handled is counted in `mashol` instead of failing
 * the run. AutomatikusKonyvel turns the due occurrences of automatic templates into posting steps
 * for EsedekesVegrehajt.
 */
#include "esedekes.h"

#include <QSqlQuery>
#include <algorithm>

#include "core/csekklogika.h"
#include "core/egyenleg.h"
#include "core/jogosultsag.h"
#include "core/tartozaslogika.h"
#include "core/visszavonas.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {

QString Iso(const QDate &d) {
    return d.toString(Qt::ISODate);
}

// On a server the template's row is locked before its image is taken and its last occurrence read, so
// that what decides the write is what the write finds. SQLite's write transaction holds its one lock.
void FixZarol(const QSqlDatabase &db, int fix) {
    // On a server, SELECT ... FOR UPDATE holds the template's row until the transaction ends. On
    // SQLite nothing is run.
    if (!SqliteKapcsolat(db))
        SqlFuttat(db, QStringLiteral("SELECT fix FROM fix WHERE fix = ? FOR UPDATE"), {fix});
}

// A template postponed past `ma` yields nothing. Otherwise each unhandled occurrence up to `ma`
// becomes one item carrying the template's signed amount and box. `db` is not used.
QList<EsedekesTetel> UtemezettEsedekes(const QSqlDatabase &db, const UtemezettTetel &t, const QDate &ma) {
    QList<EsedekesTetel> l;
    // A postponement date equal to `ma` does not hide the item: it is due again that day.
    if (t.halasztva.isValid() && t.halasztva > ma)
        return l;
    for (const Alkalom &a : Alkalmak(t.utemezes, t.utolso, ma)) {
        EsedekesTetel e;
        e.fajta = EsedekesFajta::Utemezett;
        e.kulcs = t.fix;
        e.alkalom = a;
        e.datum = a.esedekes;
        e.osszeg = t.ElojelesOsszeg();
        e.kassza = t.kassza;
        e.nev = t.kasszatipNev;
        e.ugyfelNev = t.ugyfelNev;
        e.szoveg = t.szoveg;
        e.automatikus = t.automatikus;
        e.becsult = t.becsult;
        l.append(e);
    }
    Q_UNUSED(db);
    return l;
}

} // namespace

QString EsedekesTetel::FajtaNev() const {
    switch (fajta) {
    case EsedekesFajta::Utemezett:
        return QStringLiteral("Fix tétel");
    case EsedekesFajta::Csekk:
        return QStringLiteral("Csekk");
    case EsedekesFajta::Tartozas:
        return QStringLiteral("Tartozás");
    }
    return QString();
}

QList<EsedekesTetel> EsedekesTetelek(const QSqlDatabase &db, const QDate &ma) {
    QList<EsedekesTetel> l;
    for (const UtemezettTetel &t : UtemezettTetelek(db))
        l << UtemezettEsedekes(db, t, ma);
    {
        // The condition `dat_hatid <= ?` is not true for a NULL deadline, so a slip with no
        // deadline is not listed here.
        QSqlQuery q = SqlFuttat(
            db, QStringLiteral("SELECT f.csekkfizet, f.dat_hatid, f.osszeg, c.csekk_nev, u.ugyfel_nev FROM "
                               "csekkfizet f LEFT JOIN csekk c ON c.csekk = f.csekk LEFT JOIN ugyfel u ON "
                               "u.ugyfel = f.ugyfel WHERE f.fizetve = 'N' AND f.dat_hatid <= ?"),
            {Iso(ma)});
        while (q.next()) {
            EsedekesTetel e;
            e.fajta = EsedekesFajta::Csekk;
            e.kulcs = q.value(0).toInt();
            e.datum = TaroltDatum(q.value(1));
            // The slip's amount is negated so that `osszeg` is what the box gains.
            e.osszeg = -NullFloat(q.value(2));
            e.nev = NullStr(q.value(3));
            e.ugyfelNev = NullStr(q.value(4));
            e.szoveg = QStringLiteral("Csekk befizetés");
            l.append(e);
        }
    }
    {
        QSqlQuery q = SqlFuttat(
            db, QStringLiteral("SELECT tartozik, dat_megad_kell, marad, tartozas, ugyfel_nev, szoveg FROM tartozik "
                               "WHERE megadva = 'N' AND dat_megad_kell <= ? AND marad > 0"),
            {Iso(ma)});
        while (q.next()) {
            EsedekesTetel e;
            e.fajta = EsedekesFajta::Tartozas;
            e.kulcs = q.value(0).toInt();
            e.datum = TaroltDatum(q.value(1));
            // `tartozas` other than 'N' means the money is owed to the user. IranySzorzo gives the
            // sign, and `nev` carries a matching label.
            const bool nekem = NullStr(q.value(3)) != QLatin1String("N");
            e.osszeg = NullFloat(q.value(2)) * IranySzorzo(nekem, false);
            e.nev = nekem ? QStringLiteral("Nekem tartoznak") : QStringLiteral("Én tartozom");
            e.ugyfelNev = NullStr(q.value(4));
            e.szoveg = NullStr(q.value(5));
            l.append(e);
        }
    }
    // The stable sort keeps scheduled items, then slips, then loans when dates are equal.
    std::stable_sort(l.begin(), l.end(),
                     [](const EsedekesTetel &a, const EsedekesTetel &b) { return a.datum < b.datum; });
    return l;
}

EsedekesEredmeny EsedekesVegrehajt(const QSqlDatabase &db, const QList<EsedekesLepes> &lepesek, const QDate &ma,
                                   const QString &nev) {
    EsedekesEredmeny e;
    MuveletRogzito r(db, nev, EsedekesParancs);
    // The templates' rows first (locked, their images taken), in key order, then the writes.
    QList<int> fixek;
    for (const EsedekesLepes &l : lepesek)
        if (l.tetel.fajta == EsedekesFajta::Utemezett && !fixek.contains(l.tetel.kulcs))
            fixek.append(l.tetel.kulcs);
    // Distinct keys are locked in ascending order, so steps for templates 7, 3, 7 lock 3 then 7.
    // Two concurrent runs that take their locks in the same order cannot wait on each other.
    std::sort(fixek.begin(), fixek.end());
    for (int f : fixek) {
        FixZarol(db, f);
        r.Figyel(QStringLiteral("fix"), f);
    }
    for (const EsedekesLepes &l : lepesek) {
        const EsedekesTetel &t = l.tetel;
        switch (t.fajta) {
        case EsedekesFajta::Utemezett: {
            if (l.muvelet == EsedekesMuvelet::Elhalaszt) {
                // Postponing a scheduled item moves the whole template through UtemezesHalaszt and
                // is always counted as postponed.
                UtemezesHalaszt(db, t.kulcs, l.halasztas);
                ++e.halasztott;
                break;
            }
            if (l.muvelet == EsedekesMuvelet::Kihagy) {
                // A false result from AlkalomKihagy is counted in `mashol`.
                if (AlkalomKihagy(db, t.kulcs, t.alkalom.nevleges))
                    ++e.kihagyott;
                else
                    ++e.mashol;
                break;
            }
            // The template is reloaded inside the transaction rather than taken from the list's
            // copy. A template that no longer loads, or an occurrence AlkalomKonyvel does not
            // write, counts in `mashol`.
            const std::optional<UtemezettTetel> u = UtemezettTetelBetolt(db, t.kulcs);
            if (!u) {
                ++e.mashol;
                break;
            }
            if (AlkalomKonyvel(db, *u, t.alkalom, l.osszeg, l.kassza) > 0) {
                ++e.konyvelt;
                e.konyveltTetelek.append(t);
            } else {
                ++e.mashol;
            }
            break;
        }
        case EsedekesFajta::Csekk: {
            // Skipping a slip or loan writes nothing and only counts it. The row is still
            // registered with the recorder first.
            r.Figyel(QStringLiteral("csekkfizet"), t.kulcs);
            if (l.muvelet == EsedekesMuvelet::Kihagy) {
                ++e.kihagyott;
                break;
            }
            if (l.muvelet == EsedekesMuvelet::Elhalaszt) {
                // `fizetve = 'N'` makes the update a no-op when the slip was paid meanwhile. That
                // leaves zero affected rows, which is counted in `mashol`.
                QSqlQuery q = SqlFuttat(db,
                                        QStringLiteral("UPDATE csekkfizet SET dat_hatid = ? WHERE csekkfizet = ? "
                                                       "AND fizetve = 'N'"),
                                        {Iso(l.halasztas), t.kulcs});
                ++(q.numRowsAffected() == 1 ? e.halasztott : e.mashol);
                break;
            }
            try {
                // The payment is positive: an item of -5000 pays 5000. An entered amount of -5200
                // overrides it and pays 5200.
                CsekkKifizet(db, t.kulcs, ma, l.osszeg ? -*l.osszeg : -t.osszeg,
                             CsekkKonyveles{l.kassza, l.kasszatip, l.kasszatipNev});
                ++e.konyvelt;
                e.konyveltTetelek.append(t);
            } catch (const AdatbazisHiba &h) {
                // Only the "paid meanwhile" error is absorbed. Any other database error propagates
                // out of the whole run.
                if (h.Uzenet() != CsekkKozbenKifizetve)
                    throw;
                ++e.mashol;
            }
            break;
        }
        case EsedekesFajta::Tartozas: {
            r.Figyel(QStringLiteral("tartozik"), t.kulcs);
            if (l.muvelet == EsedekesMuvelet::Kihagy) {
                ++e.kihagyott;
                break;
            }
            if (l.muvelet == EsedekesMuvelet::Elhalaszt) {
                QSqlQuery q = SqlFuttat(db,
                                        QStringLiteral("UPDATE tartozik SET dat_megad_kell = ? WHERE tartozik = ? "
                                                       "AND megadva = 'N'"),
                                        {Iso(l.halasztas), t.kulcs});
                ++(q.numRowsAffected() == 1 ? e.halasztott : e.mashol);
                break;
            }
            try {
                // The loan is settled on `ma` for the absolute value of the signed amount.
                MegadasRogzit(db, t.kulcs, l.kasszatip, l.kassza, ma, std::abs(t.osszeg));
                ++e.konyvelt;
                e.konyveltTetelek.append(t);
            } catch (const AdatbazisHiba &h) {
                if (h.Uzenet() != TartozasKozbenValtozott && h.Uzenet() != MarRendezve)
                    throw;
                ++e.mashol;
            }
            break;
        }
        }
    }
    // The action is closed only after every step has returned. An exception skips this line.
    r.Lezar();
    return e;
}

EsedekesEredmeny AutomatikusKonyvel(const QSqlDatabase &db, const QDate &ma, QStringList *hibak) {
    // Without the right, nothing is read or written, the result is all zeros, and `hibak` is left
    // untouched.
    if (!VanJog(ParancsJogai(EsedekesParancs)))
        return {};
    QList<EsedekesLepes> lepesek;
    for (const UtemezettTetel &t : UtemezettTetelek(db)) {
        if (!t.automatikus)
            continue;
        // A template that cannot be posted stays on the list with its reason.
        if (!KasszaTizedesjegy(db, t.kassza) || !KasszaTipSzorzo(db, t.kasszatip)) {
            // The message names the template by its text or cash type. It reports a missing cash
            // type when the box's decimals are found, and a missing box otherwise.
            if (hibak)
                *hibak << QStringLiteral("%1: %2").arg(
                    t.szoveg.isEmpty() ? t.kasszatipNev : t.szoveg,
                    KasszaTizedesjegy(db, t.kassza) ? UtemezesNincsTipus : UtemezesNincsKassza);
            continue;
        }
        for (const EsedekesTetel &e : UtemezettEsedekes(db, t, ma))
            lepesek.append({e, EsedekesMuvelet::Konyvel, std::nullopt, 0, 0, QString(), QDate()});
    }
    // When nothing is due, no action is recorded.
    if (lepesek.isEmpty())
        return {};
    return EsedekesVegrehajt(db, lepesek, ma, QStringLiteral("automatikus könyvelés"));
}

QString EsedekesEredmenySzoveg(const EsedekesEredmeny &e) {
    QString s = QStringLiteral("Könyvelve: %1, kihagyva: %2, elhalasztva: %3")
                    .arg(e.konyvelt)
                    .arg(e.kihagyott)
                    .arg(e.halasztott);
    // The "handled elsewhere" count is added only when it is positive.
    if (e.mashol > 0)
        s += QStringLiteral("; máshol már kezelték: %1").arg(e.mashol);
    return s + QLatin1Char('.');
}
