#pragma once
// What the loans window decides, without a window: the sign of each money movement, the proposed
// repayment date, the checks of amounts, and the commands that post into the ledger. Each command
// writes the ledger row, the recalculation of its cash box's balances, the repayment row and the loan
// change in one transaction: whole or not at all, one commit.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// The sign of the money movement: a new loan given (nekemTartoznak) sends money out (-1), one taken
// brings it in (+1); a repayment moves it the other way.
int IranySzorzo(bool nekemTartoznak, bool kolcson);
// One month after the day: the same day of the next month, or that month's last day.
QDate VisszafizetesHatarido(const QDate &nap);
// The filter of the list: open loans only (fuggo) or all, of the one direction.
QString TartozasSzuro(bool nekemTartoznak, bool fuggo);

// A new loan as the dialog gives it.
struct UjKolcson {
    QVariant ugyfel; // partner key
    QString ugyfelNev;
    QDate datum;
    QDate hatido; // dat_megad_kell
    double osszeg = 0;
    QString szoveg;
    bool nekemTartoznak = true;
};

// The stored loan, as the commands need it.
struct TartozasAllas {
    int kulcs = 0;
    QVariant ugyfel;
    QString ugyfelNev;
    double osszeg = 0;
    double torlesztve = 0;
    double marad = 0;
    bool megadva = false;
    bool nekemTartoznak = true;
};
std::optional<TartozasAllas> TartozasBetolt(const QSqlDatabase &db, int kulcs);

// Empty when the loan amount can be stored, else the user's message (0, negative).
QString KolcsonOsszegHiba(double osszeg);
inline const QString NincsOsszeg = QStringLiteral("Nincs összeg megadva");
// Empty when the repayment can be made on a loan with `marad` remaining, else the user's message.
QString TorlesztesHiba(double osszeg, double marad);
// True when the repayment pays off the remainder (equal within a rounding error).
bool TorlesztesRendez(double osszeg, double marad);

// The cash type's name (empty when there is none).
QString KasszaTipNeve(const QSqlDatabase &db, int kasszatip);

// "Kölcsönad": stores the loan and posts "Kölcsön: <partner>" on the loan's date (on day `ma` when it
// has none) into cash box `kassza` with the amount signed by the direction. Returns the ledger row's
// key; *tartozik gets the loan's.
int KolcsonRogzit(const QSqlDatabase &db, const UjKolcson &k, int kasszatip, int kassza, const QDate &ma,
                  int *tartozik = nullptr);
// "Törleszt": a repayment of `osszeg` on day `datum` (the ledger row and the repayment carry that
// date). Refused when TorlesztesHiba has a message (AdatbazisHiba with it, nothing written), and with
// TartozasKozbenValtozott when the loan is settled or its remainder is no longer `latottMarad` (what the
// user saw) when the write begins. A repayment of the whole remainder settles the loan on `datum`.
int TorlesztesRogzit(const QSqlDatabase &db, int tartozik, double osszeg, int kasszatip, int kassza,
                     const QDate &datum, std::optional<double> latottMarad = std::nullopt);
// "Megad": repays the whole remainder on `datum` and settles the loan. A loan with nothing remaining is
// refused; so is one whose remainder changed from `latottMarad` meanwhile.
int MegadasRogzit(const QSqlDatabase &db, int tartozik, int kasszatip, int kassza, const QDate &datum,
                  std::optional<double> latottMarad = std::nullopt);
inline const QString MarRendezve = QStringLiteral("A tartozás már rendezve van, nincs mit törleszteni.");
inline const QString TartozasKozbenValtozott = QStringLiteral("A tartozás közben megváltozott.");
