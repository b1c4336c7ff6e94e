#pragma once
// A small ledger for the ledger view's tests: two cash boxes (0 and 2 decimals), four cash types
// (one without a colour), three partners, rows around "today" 2024-06-15 with running balances.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <map>

#include "shared/adatbazis.h"

namespace fokonyvminta {

inline const QDate MaiNap(2024, 6, 15);

// Keys of the rows of cash box 1, in date order, and what the tests look for in them.
enum Tetel : int {
    Fizetes = 1,  // 2024-05-02 Fizetés +250000 "Májusi fizetés" (Kovács Anna)
    TejAkcio = 2, // 2024-05-03 Élelmiszer -12500 "tej, kenyér 2007-es akció" (Tesco)
    Tejfol = 3,   // 2024-05-10 Élelmiszer -3400 "Tejföl" (Tesco)
    Villany = 4,  // 2024-06-01 Rezsi -18000 "Villany 2007" (no partner, type without colour)
    TejSajt = 5,  // 2024-06-14 Élelmiszer -5600 "TEJ és sajt" (Ödön bácsi)
    Jovobeli = 6, // 2024-06-20 Ajándék +10000 "Születésnapi ajándék" (tomorrow and later)
    Piac = 7,     // 2024-04-30 Élelmiszer -1200 "Piac: ÁRVÍZTŰRŐ tükörfúrógép" (Ödön bácsi)
    Kamat = 8,    // cash box 2: 2024-05-05 Fizetés 1234.5 "Kamat"
    Teja = 9,     // cash box 2: 2024-06-01 Élelmiszer -0.5 "tej 2007"
};

inline const int ElelmiszerSzin = 0x00C0E0FF; // 0x00BBGGRR: red FF, green E0, blue C0

inline bool Vegrehajt(QSqlQuery &q, const QString &sql, const QVariantList &ertekek = {}) {
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : ertekek)
        q.addBindValue(v);
    return q.exec();
}

// Creates the data folder with the rows above; false and *hiba on failure.
inline bool Letrehoz(const QString &mappa, QString *hiba) {
    if (!AdatMappaLetrehoz(mappa, hiba))
        return false;
    const QString kapcsolat = QStringLiteral("fokonyvminta");
    bool ok = true;
    {
        QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, hiba);
        if (!db.isOpen())
            return false;
        QSqlQuery q(db);
        ok = Vegrehajt(q, QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy) VALUES "
                                         "(2, 'Bankszámla', 0, 2)")) &&
             Vegrehajt(q,
                       QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo, szin) VALUES "
                                      "(1, 'Fizetés', 1, 12648384), (2, 'Élelmiszer', -1, ?), "
                                      "(3, 'Rezsi', -1, NULL), (4, 'Ajándék', 1, -16777211)"),
                       {ElelmiszerSzin}) &&
             Vegrehajt(q, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES "
                                         "(1, 'Tesco'), (2, 'Kovács Anna'), (3, 'Ödön bácsi')"));
        struct T {
            int kulcs, kassza;
            QDate datum;
            int tipus;
            double osszeg;
            QString szoveg;
            int ugyfel;
        };
        const T sorok[] = {
            {Piac, 1, QDate(2024, 4, 30), 2, -1200, QStringLiteral("Piac: ÁRVÍZTŰRŐ tükörfúrógép"), 3},
            {Fizetes, 1, QDate(2024, 5, 2), 1, 250000, QStringLiteral("Májusi fizetés"), 2},
            {TejAkcio, 1, QDate(2024, 5, 3), 2, -12500, QStringLiteral("tej, kenyér 2007-es akció"), 1},
            {Tejfol, 1, QDate(2024, 5, 10), 2, -3400, QStringLiteral("Tejföl"), 1},
            {Villany, 1, QDate(2024, 6, 1), 3, -18000, QStringLiteral("Villany 2007"), 0},
            {TejSajt, 1, QDate(2024, 6, 14), 2, -5600, QStringLiteral("TEJ és sajt"), 3},
            {Jovobeli, 1, QDate(2024, 6, 20), 4, 10000, QStringLiteral("Születésnapi ajándék"), 2},
            {Kamat, 2, QDate(2024, 5, 5), 1, 1234.5, QStringLiteral("Kamat"), 0},
            {Teja, 2, QDate(2024, 6, 1), 2, -0.5, QStringLiteral("tej 2007"), 0},
        };
        const std::map<int, QString> tipusNev{{1, QStringLiteral("Fizetés")},
                                              {2, QStringLiteral("Élelmiszer")},
                                              {3, QStringLiteral("Rezsi")},
                                              {4, QStringLiteral("Ajándék")}};
        const std::map<int, QString> ugyfelNev{{1, QStringLiteral("Tesco")},
                                               {2, QStringLiteral("Kovács Anna")},
                                               {3, QStringLiteral("Ödön bácsi")}};
        std::map<int, double> egyenleg;
        for (const T &t : sorok) {
            if (!ok)
                break;
            const double nyito = egyenleg[t.kassza];
            egyenleg[t.kassza] += t.osszeg;
            ok = Vegrehajt(
                q,
                QStringLiteral(
                    "INSERT INTO tallerkert (tallerkert, datum, idoszak, kasszatip, nyito, osszeg, "
                    "zaro, szoveg, ugyfel, bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {t.kulcs, t.datum, t.datum.toString(QStringLiteral("yyyyMM")), t.tipus, nyito, t.osszeg,
                 egyenleg[t.kassza], t.szoveg, t.ugyfel, qMax(0.0, t.osszeg), qMin(0.0, t.osszeg), t.kassza,
                 tipusNev.at(t.tipus),
                 t.ugyfel ? QVariant(ugyfelNev.at(t.ugyfel)) : QVariant(QMetaType::fromType<QString>())});
        }
        if (!ok && hiba)
            *hiba = q.lastError().text();
    }
    AdatbazisBezar(kapcsolat);
    return ok;
}

} // namespace fokonyvminta
