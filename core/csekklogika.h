#pragma once
// What the cheque windows decide, without a window: the due date of a slip in a period, the generation
// of a period's slips, paying and reversing a slip with its optional ledger row, the list's totals and
// colours, and the overdue reminder's statement.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A period "yyyymm": six digits whose month is 01..12.
bool IdoszakErvenyes(const QString &idoszak);
// The due date of a slip due on day `nap` of the period's month; a day the month lacks (29, 30, 31)
// falls on the month's last day. Invalid for a period that is not valid or a day outside 1..31.
QDate CsekkHatarido(const QString &idoszak, int nap);

struct GeneralasEredmeny {
    int uj = 0;        // slips made
    int meglevo = 0;   // active templates that already had a slip in the period
    QStringList hibak; // one message for each template left out (or for a period refused)
};
// Makes one unpaid slip of the period for every active template (kellgen "I") that has none in that
// period yet, in key order, all in one transaction. A template whose due day is outside 1..31 is left
// out with a message naming it; the others are still made. A period that is not valid makes nothing.
GeneralasEredmeny CsekkGeneral(const QSqlDatabase &db, const QString &idoszak);
// What the generation tells the user.
QString GeneralasUzenet(const QString &idoszak, const GeneralasEredmeny &e);
// "yyyymm" shown as "yyyy.mm".
QString IdoszakKijelzes(const QString &idoszak);

// The total of every unpaid slip, whatever a list shows.
double KifizetesreVar(const QSqlDatabase &db);

// Where a payment is posted: the cash box and the (expense) cash type.
struct CsekkKonyveles {
    int kassza = 0;
    int kasszatip = 0;
    QString kasszatipNev;
};
// Marks the slip paid on `datum` with `osszeg`; a slip no longer unpaid is refused (AdatbazisHiba with
// CsekkKozbenKifizetve) and nothing is written. With `konyveles` it also posts the row "Csekk
// befizetés" of minus the amount into that cash box and recomputes that box's balances, all in the
// same transaction (one commit). Returns the ledger row's key, or -1 when nothing was posted.
int CsekkKifizet(const QSqlDatabase &db, int csekkfizet, const QDate &datum, double osszeg,
                 const std::optional<CsekkKonyveles> &konyveles);
// Makes a paid slip unpaid again: its payment date is cleared, the amount and any ledger row stay.
void CsekkVisszavon(const QSqlDatabase &db, int csekkfizet);
// A slip or a slip payment of 0 pays nothing: refused with this message.
inline const QString CsekkNullaOsszeg = QStringLiteral("A csekk összege nem lehet 0.");
// The message for a slip's or a payment's amount; empty when it may be saved.
inline QString CsekkOsszegHiba(double osszeg) {
    return osszeg == 0 ? CsekkNullaOsszeg : QString();
}
// Refusal of a payment when the slip was paid by another window or copy of the program meanwhile.
inline const QString CsekkKozbenKifizetve = QStringLiteral("A csekket közben máshol kifizették.");
inline const QString CsekkFizetveUzenet =
    QStringLiteral("A csekk kifizetése már megtörtént, nem módosítható");


// The overdue reminder's statement, line by line, with the date parameter :d1.
QStringList LejartCsekkSql();
// The value :d1 takes for a day.
QVariant LejartDatumParam(const QDate &ma);
// The slips the reminder lists on day `ma` (unpaid, due on or before it, with or without a partner):
// count, total.
struct LejartOsszesites {
    int darab = 0;
    double osszeg = 0;
};
LejartOsszesites LejartCsekkek(const QSqlDatabase &db, const QDate &ma);

// A stored date (ISO text or a date) as a date.
QDate TaroltDatum(const QVariant &v);
