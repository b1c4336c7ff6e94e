#pragma once
// "Előrejelzés": every cash box's expected balance day by day, from its balance today, through the rows
// already posted with a later date, the occurrences of the scheduled fixed items, the unpaid slips, the
// expected repayments of the open loans and, when asked, the rest of the monthly plans; and the warning
// when a box is expected to fall below its minimum ("Minimum egyenleg", kassza.min_egyenleg) or, without
// one, below zero. Each box stays in its own currency: nothing of one box is added to another.
//
// Where the money goes: a scheduled item into its own box; a slip, a loan and the plans into the base
// box (the one the ledger shows, or the first box). What is overdue and not yet posted is expected today.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

struct ElorejelzesBeallitas {
    QDate ma;
    int honapok = 3;         // 1..12
    bool keretekkel = false; // the rest of the monthly plans, spread evenly over the month's days left
    int alapKassza = 0;      // the box of the slips, loans and plans; 0: the first box by key
};

struct ElorejelzesMozgas {
    QDate datum;
    double osszeg = 0;
    QString leiras;
};

struct KasszaElorejelzes {
    int kassza = 0;
    QString nev;
    QString penznem; // "HUF" when the box has none
    int tizedes = 0;
    std::optional<double> minimum;
    double kezdo = 0;     // after every row dated today or earlier
    QList<double> napok;  // the balance at the end of each day from today (index 0) to the last day
    QList<ElorejelzesMozgas> mozgasok; // the expected movements in date order
    QDate alattNap;       // the first day below the limit; invalid: none
    double alattOsszeg = 0;
    double Hatar() const { return minimum.value_or(0); }
};

struct Elorejelzes {
    QDate tol; // today
    QDate ig;  // the last day
    QList<KasszaElorejelzes> kasszak; // in the order of the box's key
    // The balance of the box on a day of the period (the last known before it, from today on).
    double Egyenleg(int index, const QDate &nap) const;
};

// The forecast; the number of months is kept within 1..12.
Elorejelzes ElorejelzesKeszit(const QSqlDatabase &db, const ElorejelzesBeallitas &b);

// "A Bankszámla egyenlege 2027.01.05-én várhatóan −12 000 Ft lesz." (the box's decimals, "Ft" for HUF,
// another currency by its code).
QString ElorejelzesFigyelmeztetes(const QString &kassza, const QDate &nap, double osszeg, int tizedes,
                                  const QString &penznem);
// One warning for each box that is expected to fall below its limit, in the order of the boxes.
QStringList ElorejelzesFigyelmeztetesek(const Elorejelzes &e);

// The date with the Hungarian suffix of "on the day": "2027.01.05-én", "2027.01.01-jén", "2027.01.02-án".
QString DatumNapon(const QDate &nap);
