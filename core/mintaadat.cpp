/*
 * Creates a data folder's database and fills it in one transaction: always the starting cash-box
 * types, and optionally twelve months of generated household bookkeeping ending at a given date.
 * MintaAdatMappaLetrehoz opens a uniquely named connection and drives MintaKeszito, whose
 * Mintasorok plans cheque periods and loan repayments, writes reference data, simulates the ledger
 * day by day in memory with running balances, writes the rows and links transfer pairs, then fills
 * opening and closing balances. Randomness comes from one fixed-seed generator. Once the folder
 * exists, any database error rolls everything back and removes the files.
 */
#include "mintaadat.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "shared/adatbazis.h"
#include "shared/sqlseged.h"

namespace {

// Windows colour values: 0x00BBGGRR, or a system colour.
constexpr int AblakHatter = -16777211; // system colour 5, the window background
// Packs into the 0x00BBGGRR layout: Rgb(255, 0, 0) is 255 and Rgb(0, 0, 255) is 16711680
// (0xFF0000).
constexpr int Rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

// One starting cash-box type; szorzo is the sign its amounts receive (+1 income, -1 expense), szin
// its colour value.
struct TipusAdat {
    const char *nev;
    int szorzo;
    int szin;
};

// Incomes in greens, living costs in reds and oranges, travel and health in blues.
const TipusAdat KezdoTipusok[] = {
    {"Fizetés", 1, Rgb(204, 240, 204)},         {"Egyéb bevétel", 1, Rgb(226, 246, 214)},
    {"Kamat", 1, Rgb(214, 242, 230)},           {"Kölcsön vissza", 1, Rgb(236, 250, 220)},
    {"Átvezetés be", 1, AblakHatter},           {"Élelmiszer", -1, Rgb(255, 236, 210)},
    {"Rezsi", -1, Rgb(255, 222, 222)},          {"Lakbér / hitel", -1, Rgb(255, 212, 212)},
    {"Közlekedés", -1, Rgb(218, 232, 255)},     {"Egészség", -1, Rgb(228, 224, 252)},
    {"Ruházat", -1, Rgb(250, 226, 240)},        {"Szórakozás", -1, Rgb(255, 248, 205)},
    {"Háztartás", -1, Rgb(242, 234, 222)},      {"Egyéb kiadás", -1, AblakHatter},
    {"Kölcsönbe adás", -1, Rgb(255, 230, 200)}, {"Csekk befizetés", -1, Rgb(255, 228, 216)},
    {"Átvezetés ki", -1, AblakHatter},
};

// The literals in this file are UTF-8 text with accented letters, so they are decoded explicitly.
QString U(const char *s) {
    return QString::fromUtf8(s);
}

// Fixed seed: the same `ig` always gives the same sample.
class Kocka {
public:
    Kocka() : m_gen(20240611u) {}
    // Own mapping instead of std::uniform_int_distribution, whose output differs between libraries.
    int Egesz(int tol, int ig) { return tol + int(m_gen() % std::uint32_t(ig - tol + 1)); }
    // Egesz is inclusive at both ends: Egesz(1, 100) is the generator's output modulo 100, plus 1,
    // so Esely(45) is true for 45 of the 100 values. Ft(11000, 27000) draws from 1100 to 2700 and
    // multiplies by ten.
    bool Esely(int szazalek) { return Egesz(1, 100) <= szazalek; }
    // Forint amounts rounded to tens.
    double Ft(int tol, int ig) { return 10.0 * Egesz(tol / 10, ig / 10); }
    // Euro amounts in cents.
    double Euro(int centTol, int centIg) { return Egesz(centTol, centIg) / 100.0; }
    // The index runs from 0 to N-1, with N taken from the array's own type.
    template <std::size_t N> QString Valaszt(const char *const (&t)[N]) { return U(t[Egesz(0, int(N) - 1)]); }

private:
    // Every draw advances this one generator, so adding, removing or reordering a draw anywhere
    // changes every value drawn after it.
    std::mt19937 m_gen;
};

// Dates are stored as ISO text, e.g. 2023-01-14; an invalid date, such as an unpaid cheque's
// payment day, becomes NULL.
QVariant Datum(const QDate &d) {
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
}
// Keys of 0 or below mean no reference and are stored as NULL.
QVariant Kulcs(int k) {
    return k > 0 ? QVariant(k) : QVariant();
}

// Failures throw AdatbazisHiba with the SQL text appended; the catch in MintaAdatMappaLetrehoz
// rolls the whole transaction back.
QSqlQuery Elokeszit(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw AdatbazisHiba(q.lastError().text() + QStringLiteral("\n") + sql);
    return q;
}

// Values are bound positionally, in list order, to the ? placeholders; one prepared query is
// reused for many rows.
void Vegrehajt(QSqlQuery &q, const QVariantList &ertekek) {
    for (const QVariant &v : ertekek)
        q.addBindValue(v);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text() + QStringLiteral("\n") + q.lastQuery());
}

// Returns the new row's key, or 0 when lastInsertId gives nothing.
int Beszur(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek) {
    QSqlQuery q = Elokeszit(db, sql);
    Vegrehajt(q, ertekek);
    return q.lastInsertId().toInt();
}

// Saturday and Sunday dates move to the next Monday.
QDate Munkanap(const QDate &d) {
    // A Saturday moves two days and a Sunday one: a due day falling on Saturday the 3rd is taken
    // on Monday the 5th.
    QDate n = d;
    while (n.dayOfWeek() > 5)
        n = n.addDays(1);
    return n;
}

// Clamps the day to the month's length, so day 31 in February 2023 gives 28 February.
QDate HonapNapja(int ev, int honap, int nap) {
    const QDate elso(ev, honap, 1);
    return QDate(ev, honap, std::min(nap, elso.daysInMonth()));
}

// A written type: its database key, sign and name. A lookup by an unknown name returns this
// default (key 0, sign +1).
struct Tipus {
    int kulcs = 0;
    int szorzo = 1;
    QString nev;
};

// One ledger row held in memory until NaploIr writes it; kassza, tipus and ugyfel already hold
// database keys.
struct TallerSor {
    QDate datum;
    int kassza;
    int tipus;
    double osszeg; // signed
    QString szoveg;
    int ugyfel; // 0: none
    int par = -1; // a transfer's other row (index in the list); -1: an ordinary row
};

// A recurring cheque: the due day of the month, the default amount, and ugyfelIndex as an index
// into Ugyfelek.
struct CsekkAdat {
    const char *nev;
    int ugyfelIndex;
    int nap;
    double osszeg;
};

// One month's instance of a cheque; idoszak is that month as yyyyMM, e.g. 202301.
struct CsekkFizetes {
    int csekk; // index into the cheque list
    QString idoszak;
    QDate hatido;
    QDate fizetve; // invalid when not paid yet
    double osszeg;
};

struct UgyfelAdat {
    const char *nev, *kapcsolat, *telefon, *emil, *irsz, *varos, *cim, *bankszamla;
};

// Indexes into Ugyfelek; UgyfelSzam is the count and sizes the arrays, so the two lists must stay
// in the same order.
enum Ugyfel {
    Munkahely,
    Aramszolg,
    Vizmu,
    Gazszolg,
    Tarsashaz,
    Kabelnet,
    Sarokbolt,
    Patika,
    Baratunk,
    Bank,
    Mobilszolg,
    Piac,
    UgyfelSzam
};

const UgyfelAdat Ugyfelek[UgyfelSzam] = {
    {"Ipartechnika Kft.", "Bérszámfejtés", "+36 62 555 0100", "berszamfejtes@ipartechnika.example", "6724",
     "Szeged", "Kossuth Lajos sugárút 88.", "10402805-50526573-71831001"},
    {"Villanyfény Energia Zrt.", "Ügyfélszolgálat", "+36 80 555 010", "ugyfel@villanyfeny.example", "1081",
     "Budapest", "Népszínház utca 31.", "10700024-04614508-51100005"},
    {"Dunavíz Szolgáltató Zrt.", "Számlázás", "+36 1 555 0220", "szamla@dunaviz.example", "1011", "Budapest",
     "Fő utca 14.", "11794008-20533445-00000000"},
    {"Gázláng Hálózat Zrt.", "Ügyfélszolgálat", "+36 80 555 030", "info@gazlang.example", "1051", "Budapest",
     "Nádor utca 7.", "10918001-00000068-64640008"},
    {"Hegyvidék Társasház", "Tóth Ferenc közös képviselő", "+36 30 555 0417", "kozos@hegyvidekth.example",
     "6720", "Szeged", "Kárász utca 9.", "57400075-10987654"},
    {"Kábelnet Kommunikáció Kft.", "Ügyfélszolgálat", "+36 1 555 0777", "ugyfelszolgalat@kabelnet.example",
     "9021", "Győr", "Baross Gábor út 21.", "11600006-00000000-49302817"},
    {"Sarokbolt ABC", "Kiss Margit", "+36 62 555 0309", "", "6720", "Szeged", "Tisza Lajos körút 40.", ""},
    {"Zöldkereszt Gyógyszertár", "Dr. Varga Judit", "+36 62 555 0481", "patika@zoldkereszt.example", "6720",
     "Szeged", "Széchenyi tér 3.", ""},
    {"Kovács Péter", "", "+36 20 555 0193", "kovacs.peter@postafiok.example", "4025", "Debrecen",
     "Piac utca 52. 2/7.", "11738008-20184736"},
    {"Várfok Bank Zrt.", "Lakossági ügyfélszolgálat", "+36 1 555 0600", "info@varfokbank.example", "1051",
     "Budapest", "Szent István tér 11.", ""},
    {"Mobilvonal Távközlési Zrt.", "Ügyfélszolgálat", "+36 1 555 0900", "szamla@mobilvonal.example", "1138",
     "Budapest", "Váci út 99.", "10300002-10501234-49020019"},
    {"Mars téri piac", "", "", "", "6722", "Szeged", "Mars tér", ""},
};

// Utemez sets amounts by position (0 by season, 1 in a fixed range, 3 raised from July), so
// reordering changes which entry gets which rule.
const CsekkAdat Csekkek[] = {
    {"Villanyszámla", Aramszolg, 12, 12800},
    {"Vízdíj", Vizmu, 18, 6400},
    {"Kábeltévé és internet", Kabelnet, 22, 8990},
    {"Közös költség", Tarsashaz, 8, 18500},
};

// Postcode and town pairs for the irsz table; they cover every postcode used by the customers and
// by the owner row.
const char *const Iranyitoszamok[][2] = {
    {"1011", "Budapest"},       {"1051", "Budapest"}, {"1081", "Budapest"}, {"1138", "Budapest"},
    {"2000", "Szentendre"},     {"3525", "Miskolc"},  {"4025", "Debrecen"}, {"6000", "Kecskemét"},
    {"6720", "Szeged"},         {"6722", "Szeged"},   {"6724", "Szeged"},   {"7621", "Pécs"},
    {"8000", "Székesfehérvár"}, {"9021", "Győr"},
};

// Holds all generated state between steps. Tipusok must run before Mintasorok, and inside
// Mintasorok each step reads what the earlier ones stored.
class MintaKeszito {
public:
    MintaKeszito(const QSqlDatabase &db, const QDate &ig) : m_db(db), m_ig(ig) {}

    // Each type's key is remembered by name for later lookups; the two loan types' keys then go
    // into the first beallit row, and with no such row the UPDATE changes nothing without error.
    void Tipusok() {
        QSqlQuery q = Elokeszit(
            m_db, QStringLiteral("INSERT INTO kasszatip (kasszatip_nev, szorzo, szin) VALUES (?, ?, ?)"));
        for (const TipusAdat &t : KezdoTipusok) {
            Vegrehajt(q, {U(t.nev), t.szorzo, t.szin});
            m_tipusok.insert(U(t.nev), {q.lastInsertId().toInt(), t.szorzo, U(t.nev)});
        }
        QSqlQuery b =
            Elokeszit(m_db, QStringLiteral("UPDATE beallit SET kasszatip_ki = ?, kasszatip_vissza = ? "
                                           "WHERE beallit = (SELECT MIN(beallit) FROM beallit)"));
        Vegrehajt(b, {TipusKulcs("Kölcsönbe adás"), TipusKulcs("Kölcsön vissza")});
    }

    void Mintasorok() {
        // Twelve months: the first day of the month eleven months back, so an end date of
        // 2023-09-20 starts on 2022-10-01.
        m_kezdet = QDate(m_ig.year(), m_ig.month(), 1).addMonths(-11);
        // Utemez must come before Torzsadatok, which writes its cheques and loan, and Torzsadatok
        // before Naplo, which needs the cash-box and customer keys.
        Utemez();
        Torzsadatok();
        Naplo();
        NaploIr();
        Egyenlegek();
    }

private:
    int TipusKulcs(const char *nev) const { return m_tipusok.value(U(nev)).kulcs; }

    // Amounts are passed unsigned and the type's szorzo gives the sign, so 800 under an expense
    // type is booked as -800. ugyfel is an Ugyfel index, with -1 stored as key 0.
    void Tetel(const QDate &d, int kassza, const char *tipus, double osszeg, const QString &szoveg,
               int ugyfel = -1) {
        const Tipus t = m_tipusok.value(U(tipus));
        // The top-up test uses the signed amount: with 1500 in the purse, an 800 expense would
        // leave 700, under 2000, so 40000 comes first from a bank holding over 60000.
        const double elojeles = t.szorzo * std::abs(osszeg);
        // Nobody pays from an empty purse: a quick visit to the cash machine first.
        if (kassza == m_penztarca && m_egyenleg[kassza] + elojeles < 2000 && m_egyenleg[m_bank] > 60000)
            Atvezet(d, m_bank, m_penztarca, 40000, U("Készpénzfelvétel (ATM)"),
                    U("Készpénzfelvétel a bankszámláról"));
        // Pushed after any top-up rows, so those come first on the same day and receive smaller
        // keys.
        m_sorok.push_back({d, kassza, t.kulcs, elojeles, szoveg, ugyfel >= 0 ? m_ugyfel[ugyfel] : 0});
        // m_egyenleg is the running balance per cash-box key that the simulation's conditions
        // read.
        m_egyenleg[kassza] += elojeles;
    }

    void Atvezet(const QDate &d, int honnan, int hova, double osszeg, const QString &kiSzoveg,
                 const QString &beSzoveg, double beOsszeg = -1) {
        // Two rows of one transfer, linked to each other when written.
        Tetel(d, honnan, "Átvezetés ki", osszeg, kiSzoveg);
        // ki and be are the positions of the rows just pushed; beOsszeg lets the incoming side
        // differ, as when forints buy euros.
        const int ki = int(m_sorok.size()) - 1;
        Tetel(d, hova, "Átvezetés be", beOsszeg < 0 ? osszeg : beOsszeg, beSzoveg);
        const int be = int(m_sorok.size()) - 1;
        // The link is kept as list positions, because database keys exist only after NaploIr
        // writes the rows.
        m_sorok[ki].par = be;
        m_sorok[be].par = ki;
    }

    // Cheque periods and the loan's repayments are known before the ledger is written.
    void Utemez() {
        // Months before the end date's month get a payment date; the end month's cheques stay
        // unpaid.
        const QDate utolsoHonap(m_ig.year(), m_ig.month(), 1);
        for (int h = 0; h < 12; ++h) {
            const QDate honap = m_kezdet.addMonths(h);
            // Winter means November to March, which raises the electricity range.
            const bool tel = honap.month() <= 3 || honap.month() >= 11;
            for (int c = 0; c < int(std::size(Csekkek)); ++c) {
                double osszeg = Csekkek[c].osszeg;
                if (c == 0) // electricity follows the season
                    osszeg = m_kocka.Ft(tel ? 13500 : 9800, tel ? 17900 : 12400);
                else if (c == 1)
                    osszeg = m_kocka.Ft(5600, 7400);
                else if (c == 3 && honap.month() >= 7 && honap.year() == m_ig.year())
                    osszeg = 19800; // raised by the house meeting
                CsekkFizetes f{c, honap.toString(QStringLiteral("yyyyMM")),
                               HonapNapja(honap.year(), honap.month(), Csekkek[c].nap), QDate(), osszeg};
                if (honap < utolsoHonap) {
                    // Paid between six days before and one day after the due date; a Sunday is
                    // moved back to Saturday.
                    f.fizetve = f.hatido.addDays(m_kocka.Egesz(-6, 1));
                    if (f.fizetve.dayOfWeek() == 7)
                        f.fizetve = f.fizetve.addDays(-1);
                }
                m_csekkFizetesek.push_back(f);
            }
        }
        // The loan is given on the 14th of the fourth month: a start of 2022-10-01 gives
        // 2023-01-14. Repayments fall on the 15th, monthly from the next month up to the end date.
        m_kolcsonNap = QDate(m_kezdet.year(), m_kezdet.month(), 14).addMonths(3);
        for (QDate d = QDate(m_kolcsonNap.year(), m_kolcsonNap.month(), 15).addMonths(1); d <= m_ig;
             d = d.addMonths(1)) {
            // The loop stops before a repayment would reach the full sum, so at most nine
            // instalments are made and 20000 or more stays owed; with an end date of 2023-09-20,
            // eight are made, 160000 in all.
            if (m_torlesztve + KolcsonReszlet >= KolcsonOsszeg)
                break;
            m_torlesztesek.push_back(d);
            m_torlesztve += KolcsonReszlet;
        }
    }

    // Writes reference data and records the keys Naplo and NaploIr need: cash boxes, customers and
    // cheques.
    void Torzsadatok() {
        QSqlQuery irsz = Elokeszit(m_db, QStringLiteral("INSERT INTO irsz (irsz, varos) VALUES (?, ?)"));
        for (const auto &i : Iranyitoszamok)
            Vegrehajt(irsz, {U(i[0]), U(i[1])});

        QSqlQuery fo =
            Elokeszit(m_db, QStringLiteral("UPDATE kassza SET nyito = ?, tizedesjegy = ? WHERE kassza = ?"));
        // Cash box 1 is expected to exist and becomes the purse; the other boxes are inserted and
        // their keys kept.
        Vegrehajt(fo, {150000.0, 0, 1});
        m_penztarca = 1;
        m_nyito[m_penztarca] = 150000;
        const QString kasszaSql = QStringLiteral(
            "INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, penznem) VALUES (?, ?, ?, ?)");
        const QString huf = QStringLiteral("HUF");
        m_bank = Beszur(m_db, kasszaSql, {U("Bankszámla"), 420000.0, 0, huf});
        m_nyito[m_bank] = 420000;
        m_megtakaritas = Beszur(m_db, kasszaSql, {U("Megtakarítás"), 1200000.0, 0, huf});
        m_nyito[m_megtakaritas] = 1200000;
        // Two decimals and EUR: amounts booked into this box are in euros.
        m_euro = Beszur(m_db, kasszaSql, {U("Euró számla"), 850.0, 2, QStringLiteral("EUR")});
        m_nyito[m_euro] = 850;
        // Running balances start from the opening amounts.
        for (const auto &[k, v] : m_nyito)
            m_egyenleg[k] = v;

        QSqlQuery u =
            Elokeszit(m_db, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, kapcsolat, telefon, emil, "
                                           "cim_irsz, cim_varos, cim_cim, bankszamla, tartozik) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < UgyfelSzam; ++i) {
            const UgyfelAdat &a = Ugyfelek[i];
            // Only Baratunk owes: the loan minus the planned repayments, e.g. 200000 - 160000 =
            // 40000.
            const double tartozik = i == Baratunk ? KolcsonOsszeg - m_torlesztve : 0.0;
            Vegrehajt(u, {U(a.nev), U(a.kapcsolat), U(a.telefon), U(a.emil), U(a.irsz), U(a.varos), U(a.cim),
                          U(a.bankszamla), tartozik});
            m_ugyfel[i] = u.lastInsertId().toInt();
        }

        struct FixAdat {
            const char *tipus;
            double osszeg;
            const char *szoveg;
            int ugyfel;
        };
        const FixAdat fixek[] = {
            {"Fizetés", 465000, "Havi fizetés", Munkahely},
            {"Lakbér / hitel", 98500, "Lakáshitel törlesztőrészlet", Bank},
            {"Közlekedés", 8950, "Havi bérlet", -1},
            {"Rezsi", 5990, "Mobil előfizetés", Mobilszolg},
            {"Élelmiszer", 15000, "Heti nagybevásárlás", Sarokbolt},
            {"Átvezetés ki", 80000, "Havi megtakarítás", -1},
        };
        QSqlQuery f = Elokeszit(m_db, QStringLiteral("INSERT INTO fix (kasszatip, osszeg, szoveg, ugyfel) "
                                                     "VALUES (?, ?, ?, ?)"));
        for (const FixAdat &a : fixek) {
            const Tipus t = m_tipusok.value(U(a.tipus));
            // Posted into the ledger as it stands, so it carries the sign of its type.
            Vegrehajt(f, {t.kulcs, t.szorzo * a.osszeg, U(a.szoveg),
                          Kulcs(a.ugyfel >= 0 ? m_ugyfel[a.ugyfel] : 0)});
        }

        QSqlQuery c =
            Elokeszit(m_db, QStringLiteral("INSERT INTO csekk (csekk_nev, ugyfel, kellgen, nap_hatid, "
                                           "osszeg) VALUES (?, ?, ?, ?, ?)"));
        for (const CsekkAdat &a : Csekkek) {
            // Keys are kept in Csekkek order, so the index in CsekkFizetes.csekk also indexes
            // m_csekk.
            Vegrehajt(c, {U(a.nev), m_ugyfel[a.ugyfelIndex], QStringLiteral("I"), a.nap, a.osszeg});
            m_csekk.push_back(c.lastInsertId().toInt());
        }
        QSqlQuery cf =
            Elokeszit(m_db, QStringLiteral("INSERT INTO csekkfizet (csekk, idoszak, ugyfel, dat_hatid, "
                                           "dat_fizetve, osszeg, fizetve) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const CsekkFizetes &p : m_csekkFizetesek)
            Vegrehajt(cf,
                      {m_csekk[p.csekk], p.idoszak, m_ugyfel[Csekkek[p.csekk].ugyfelIndex], Datum(p.hatido),
                       Datum(p.fizetve), p.osszeg, QLatin1String(p.fizetve.isValid() ? "I" : "N")});

        // Due a year after it was given; the settle date stays NULL and megadva N, because the
        // repayments never reach the full sum.
        const int tartozik = Beszur(
            m_db,
            QStringLiteral(
                "INSERT INTO tartozik (ugyfel, ugyfel_nev, datum, dat_megad_kell, dat_megad, osszeg, "
                "torlesztve, marad, szoveg, megadva, tartozas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m_ugyfel[Baratunk], U(Ugyfelek[Baratunk].nev), Datum(m_kolcsonNap),
             Datum(m_kolcsonNap.addYears(1)), QVariant(), KolcsonOsszeg, m_torlesztve,
             KolcsonOsszeg - m_torlesztve, U("Kölcsön autójavításra"), QStringLiteral("N"),
             QStringLiteral("I")});
        QSqlQuery t = Elokeszit(
            m_db, QStringLiteral("INSERT INTO torleszt (tartozik, datum, osszeg) VALUES (?, ?, ?)"));
        for (const QDate &d : m_torlesztesek)
            Vegrehajt(t, {tartozik, Datum(d), KolcsonReszlet});

        // The owner row; its key is not needed later.
        Beszur(m_db,
               QStringLiteral(
                   "INSERT INTO tulajdonos (tulajdonos, telefon, mobil, fax, irsz, varos, cim, adoszam, "
                   "bankszamlaszam) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {U("Szabó Gábor"), U("+36 62 555 0123"), U("+36 30 555 0142"), QString(), U("6720"),
                U("Szeged"), U("Kárász utca 9. 3/12."), U("8391046725"), U("18800005-20473619")});
    }

    // One day after the other, so keys grow with the date in every cash box.
    void Naplo() {
        // Within a day, the order of the checks below fixes the row order and so the keys; each
        // Esely call also takes a draw, so moving a check changes later random values.
        Kocka &k = m_kocka;
        for (QDate d = m_kezdet; d <= m_ig; d = d.addDays(1)) {
            const int ev = d.year(), ho = d.month(), nap = d.dayOfWeek();
            const bool tel = ho <= 3 || ho >= 11;
            const bool hoVege = d.day() == d.daysInMonth();

            // Cash runs low: a visit to the cash machine.
            if (nap <= 6 && m_egyenleg[m_penztarca] < 45000 && m_egyenleg[m_bank] > 100000)
                Atvezet(d, m_bank, m_penztarca, 60000, U("Készpénzfelvétel (ATM)"),
                        U("Készpénzfelvétel a bankszámláról"));

            // Due days are matched through Munkanap, so a payment due on a weekend appears on the
            // following Monday; none of the due days used here can move into the next month.
            if (d == Munkanap(HonapNapja(ev, ho, 3)))
                Tetel(d, m_bank, "Rezsi", k.Ft(tel ? 17500 : 3900, tel ? 26800 : 6200),
                      U("Gázszámla (csoportos beszedés)"), Gazszolg);
            if (d == Munkanap(HonapNapja(ev, ho, 5)))
                Tetel(d, m_bank, "Lakbér / hitel", 98500, U("Lakáshitel törlesztőrészlet"), Bank);
            if (d == Munkanap(HonapNapja(ev, ho, 1)))
                Tetel(d, m_penztarca, "Közlekedés", 8950, U("Havi bérlet"));
            if (d == Munkanap(HonapNapja(ev, ho, 10))) {
                // The higher salary applies from January of the year after the start, or all year
                // when the start is January; with a 2022-10 start, October to December 2022 pay
                // 465000.
                const bool emelt = ev > m_kezdet.year() || m_kezdet.month() == 1;
                Tetel(d, m_bank, "Fizetés", emelt ? 488000 : 465000, U("Havi fizetés"), Munkahely);
            }
            if (d == Munkanap(HonapNapja(ev, ho, 11)))
                Atvezet(d, m_bank, m_megtakaritas, 80000, U("Átvezetés: Megtakarítás"),
                        U("Átvezetés a bankszámláról"));
            if (d == Munkanap(HonapNapja(ev, ho, 20)))
                Tetel(d, m_bank, "Rezsi", 5990, U("Mobil előfizetés"), Mobilszolg);
            if (ho == 12 && d == Munkanap(HonapNapja(ev, ho, 15)))
                Tetel(d, m_bank, "Egyéb bevétel", 150000, U("Év végi jutalom"), Munkahely);
            if (ho == 5 && d.day() == 28)
                Tetel(d, m_bank, "Egyéb bevétel", 41300, U("Adó-visszatérítés"));
            // March, June, September and December, only with over 150000 in the bank.
            if (ho % 3 == 0 && d == Munkanap(HonapNapja(ev, ho, 15)) && m_egyenleg[m_bank] > 150000) {
                const int arfolyam = k.Egesz(38600, 40800); // forints per 100 euros
                // With a rate of 39250 (392.50 Ft/EUR): 40000 * 10000 / 39250 = 10191.08, rounded
                // to 10191, i.e. 101.91 euros.
                const double euro = std::round(40000.0 * 10000 / arfolyam) / 100.0;
                // The label shows the rate with two decimals: 39250 prints as 392,50.
                Atvezet(d, m_bank, m_euro, 40000,
                        U("Euró vásárlás (%1,%2 Ft/EUR)")
                            .arg(arfolyam / 100)
                            .arg(arfolyam % 100, 2, 10, QLatin1Char('0')),
                        U("Euró vásárlás forintból"), euro);
            }

            // Cheques are paid from the purse on their planned payment date.
            for (const CsekkFizetes &p : m_csekkFizetesek)
                if (p.fizetve == d)
                    Tetel(d, m_penztarca, "Csekk befizetés", p.osszeg, U("Csekk befizetés"),
                          Csekkek[p.csekk].ugyfelIndex);
            if (d == m_kolcsonNap)
                Tetel(d, m_bank, "Kölcsönbe adás", KolcsonOsszeg, U("Kölcsön Kovács Péternek"), Baratunk);
            for (const QDate &t : m_torlesztesek)
                if (t == d)
                    Tetel(d, m_penztarca, "Kölcsön vissza", KolcsonReszlet, U("Kölcsön törlesztés"),
                          Baratunk);

            // Everyday spending.
            if (nap == 6 && k.Esely(85)) {
                if (k.Esely(70))
                    Tetel(d, m_penztarca, "Élelmiszer", k.Ft(11000, 27000), U("Heti nagybevásárlás"),
                          Sarokbolt);
                else
                    Tetel(d, m_bank, "Élelmiszer", k.Ft(14000, 32000), U("Hipermarket, bankkártyával"));
                if (k.Esely(50))
                    Tetel(d, m_penztarca, "Élelmiszer", k.Ft(2500, 7800), U("Zöldség, gyümölcs"), Piac);
            } else if (nap <= 5 && k.Esely(45)) {
                static const char *const kicsi[] = {"Pékáru, tej", "Bevásárlás", "Napi bevásárlás",
                                                    "Hús, felvágott", "Tejtermék, kenyér"};
                Tetel(d, m_penztarca, "Élelmiszer", k.Ft(1200, 8900), k.Valaszt(kicsi),
                      k.Esely(65) ? Sarokbolt : -1);
            }
            // Esely is evaluated first, so its draw is taken whatever the balance.
            if (k.Esely(7) && m_egyenleg[m_bank] > 80000)
                Tetel(d, m_bank, "Közlekedés", k.Ft(14000, 23000), U("Tankolás"));
            if (k.Esely(4)) {
                static const char *const gyogyszer[] = {"Gyógyszer", "Vitaminok", "Vény nélküli gyógyszer",
                                                        "Kötszer, lázmérő"};
                Tetel(d, m_penztarca, "Egészség", k.Ft(1500, 9600), k.Valaszt(gyogyszer), Patika);
            }
            if (k.Esely(2) && m_egyenleg[m_bank] > 120000) {
                static const char *const ruha[] = {"Téli kabát", "Cipő", "Gyerekruha", "Farmer, pólók",
                                                   "Sportcipő"};
                Tetel(d, m_bank, "Ruházat", k.Ft(5500, tel ? 32000 : 19000), k.Valaszt(ruha));
            }
            if (nap >= 5 && k.Esely(22)) {
                static const char *const szorakozas[] = {"Mozi",      "Étterem",     "Színházjegy",
                                                         "Cukrászda", "Koncertjegy", "Strandbelépő"};
                // By card only with enough in the bank; otherwise cash from the purse.
                const bool kartya = k.Esely(50) && m_egyenleg[m_bank] > 80000;
                Tetel(d, kartya ? m_bank : m_penztarca, "Szórakozás", k.Ft(2400, 15800),
                      k.Valaszt(szorakozas));
            }
            if (k.Esely(3)) {
                static const char *const haztartas[] = {"Tisztítószerek", "Izzók, elemek", "Konyhai eszközök",
                                                        "Virágföld, palánta"};
                Tetel(d, m_penztarca, "Háztartás", k.Ft(900, 7400), k.Valaszt(haztartas));
            }
            if (k.Esely(3)) {
                static const char *const egyeb[] = {"Ajándék", "Fodrász", "Postaköltség", "Adomány",
                                                    "Újság, könyv"};
                Tetel(d, m_penztarca, "Egyéb kiadás", k.Ft(800, 8500), k.Valaszt(egyeb));
            }
            if (k.Esely(1))
                Tetel(d, m_penztarca, "Egyéb bevétel", k.Ft(3000, 18000), U("Használt holmi eladása"));
            if (k.Esely(3)) {
                static const char *const online[] = {"Online vásárlás", "Alkalmazás-előfizetés",
                                                     "Könyv, e-könyv"};
                // Euro amounts are drawn in cents, 2.99 to 59.90.
                Tetel(d, m_euro, "Egyéb kiadás", k.Euro(299, 5990), k.Valaszt(online));
            }
            // A daily euro food row on July 12th to 18th, plus two fixed euro rows on the 12th.
            if (ho == 7 && d.day() >= 12 && d.day() <= 18) {
                // Summer week in Austria, paid from the euro account.
                if (d.day() == 12)
                    Tetel(d, m_euro, "Szórakozás", 342.50, U("Szállás – Ausztria, 6 éj"));
                if (d.day() == 12)
                    Tetel(d, m_euro, "Közlekedés", 12.40, U("Autópálya-matrica, 10 napos"));
                Tetel(d, m_euro, "Élelmiszer", k.Euro(1850, 6420), U("Étterem, bevásárlás (Ausztria)"));
            }

            if (hoVege) {
                // 4.5 percent a year credited monthly: 1200000 * 0.045 / 12 = 4500. A zero or
                // negative result books nothing.
                const double kamat = std::round(m_egyenleg[m_megtakaritas] * 0.045 / 12);
                if (kamat > 0)
                    Tetel(d, m_megtakaritas, "Kamat", kamat, U("Kamatjóváírás"), Bank);
                // 0.1 percent a year: 420000 * 0.001 / 12 = 35.
                const double szamlaKamat = std::round(m_egyenleg[m_bank] * 0.001 / 12);
                if (szamlaKamat > 0)
                    Tetel(d, m_bank, "Kamat", szamlaKamat, U("Számlakamat"), Bank);
            }
        }

        // Rows entered ahead of time.
        Tetel(m_ig.addDays(2), m_penztarca, "Élelmiszer", 7340, U("Bevásárlás (előre rögzítve)"), Sarokbolt);
        Tetel(m_ig.addDays(4), m_bank, "Rezsi", 5990, U("Mobil előfizetés (várható)"), Mobilszolg);
        Tetel(m_ig.addDays(6), m_bank, "Lakbér / hitel", 98500, U("Lakáshitel törlesztőrészlet (várható)"),
              Bank);
    }

    void NaploIr() {
        // Each row also stores the type and customer names, so keys are mapped back to names
        // first.
        QHash<int, QString> tipusNev;
        for (const Tipus &t : std::as_const(m_tipusok))
            tipusNev.insert(t.kulcs, t.nev);
        QHash<int, QString> ugyfelNev;
        for (int i = 0; i < UgyfelSzam; ++i)
            ugyfelNev.insert(m_ugyfel[i], U(Ugyfelek[i].nev));

        QSqlQuery q =
            Elokeszit(m_db, QStringLiteral("INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, "
                                           "szoveg, ugyfel, bevetel, kiadas, kassza, kasszatip_nev, "
                                           "ugyfel_nev) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        std::vector<int> kulcsok;
        kulcsok.reserve(m_sorok.size());
        for (const TallerSor &s : m_sorok) {
            // idoszak is the row's month as yyyyMM; the signed amount is also split into bevetel
            // (zero and above) and kiadas (below zero).
            Vegrehajt(q, {Datum(s.datum), s.datum.toString(QStringLiteral("yyyyMM")), s.tipus, s.osszeg,
                          s.szoveg, Kulcs(s.ugyfel), s.osszeg >= 0 ? s.osszeg : 0.0,
                          s.osszeg < 0 ? s.osszeg : 0.0, s.kassza, tipusNev.value(s.tipus),
                          s.ugyfel > 0 ? QVariant(ugyfelNev.value(s.ugyfel)) : QVariant()});
            // kulcsok[i] is the key of m_sorok[i], since rows are written in list order.
            kulcsok.push_back(q.lastInsertId().toInt());
        }
        QSqlQuery par =
            Elokeszit(m_db, QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ?"));
        // Both sides of a transfer are updated with the partner's key, so the two rows point at
        // each other.
        for (size_t i = 0; i < m_sorok.size(); ++i)
            if (m_sorok[i].par >= 0)
                Vegrehajt(par, {kulcsok[size_t(m_sorok[i].par)], kulcsok[i]});
    }

    // Running balances by (datum, key) in every cash box, whatever order the rows went in.
    void Egyenlegek() {
        // Ordered by date, then key, so rows of one day follow their insertion order.
        QSqlQuery olvas =
            Elokeszit(m_db, QStringLiteral("SELECT tallerkert, osszeg FROM tallerkert WHERE kassza = ? "
                                           "ORDER BY datum, tallerkert"));
        QSqlQuery ir =
            Elokeszit(m_db, QStringLiteral("UPDATE tallerkert SET nyito = ?, zaro = ? WHERE tallerkert = ?"));
        for (const auto &[kassza, nyito] : m_nyito) {
            Vegrehajt(olvas, {kassza});
            // All rows are read and the SELECT finished before any UPDATE, so reads and writes on
            // the table never interleave.
            std::vector<std::pair<int, double>> sorok;
            while (olvas.next())
                sorok.emplace_back(olvas.value(0).toInt(), olvas.value(1).toDouble());
            olvas.finish();
            double egyenleg = nyito;
            for (const auto &[kulcs, osszeg] : sorok) {
                // Each row gets the balance before and after it: an opening of 150000 and a -8950
                // row give nyito 150000 and zaro 141050.
                Vegrehajt(ir, {egyenleg, egyenleg + osszeg, kulcs});
                egyenleg += osszeg;
            }
        }
    }

    // A loan of 200000 repaid in instalments of 20000.
    static constexpr double KolcsonOsszeg = 200000;
    static constexpr double KolcsonReszlet = 20000;

    QSqlDatabase m_db;
    QDate m_ig;
    QDate m_kezdet;
    Kocka m_kocka;
    QHash<QString, Tipus> m_tipusok;
    // Database keys of the customers, indexed by the Ugyfel enum.
    int m_ugyfel[UgyfelSzam] = {};
    std::vector<int> m_csekk;
    // Cash-box keys; the purse is the pre-existing box 1.
    int m_penztarca = 1, m_bank = 0, m_megtakaritas = 0, m_euro = 0;
    // Opening amounts by cash-box key; Egyenlegek goes through it in key order.
    std::map<int, double> m_nyito;
    // Balances during the simulation, by cash-box key.
    std::map<int, double> m_egyenleg;
    std::vector<CsekkFizetes> m_csekkFizetesek;
    QDate m_kolcsonNap;
    std::vector<QDate> m_torlesztesek;
    double m_torlesztve = 0;
    std::vector<TallerSor> m_sorok;
};

} // namespace

bool MintaAdatMappaLetrehoz(const QString &mappa, bool mintaSorokkal, const QDate &ig, QString *hiba) {
    // Sets the error text when asked for and yields false; every failure path returns through it.
    auto hibas = [&](const QString &uzenet) {
        if (hiba)
            *hiba = uzenet;
        return false;
    };
    // A valid end date is needed only for sample rows; the types alone need none.
    if (mintaSorokkal && !ig.isValid())
        return hibas(QStringLiteral("Érvénytelen dátum a mintaadatokhoz."));
    QString uzenet;
    if (!AdatMappaLetrehoz(mappa, &uzenet))
        return hibas(uzenet); // the folder may already hold a database: leave it alone

    static std::atomic<int> sorszam{0};
    // A new connection name on each call, so repeated or simultaneous calls never share a named
    // connection.
    const QString kapcsolat = QStringLiteral("tk_mintaadat_%1").arg(++sorszam);
    bool ok = false;
    {
        // db lives in this block only, so the handle is gone before the connection is closed by
        // name below.
        QSqlDatabase db = AdatbazisMegnyit(mappa, kapcsolat, &uzenet);
        if (db.isOpen()) {
            if (!db.transaction()) {
                uzenet = db.lastError().text();
            } else {
                try {
                    // Any AdatbazisHiba thrown by the steps lands in the catch with ok still
                    // false.
                    MintaKeszito k(db, ig);
                    k.Tipusok();
                    if (mintaSorokkal)
                        k.Mintasorok();
                    ok = db.commit();
                    if (!ok)
                        uzenet = db.lastError().text();
                } catch (const AdatbazisHiba &e) {
                    uzenet = e.Uzenet();
                }
                // Rolls back after a failed step or a failed commit.
                if (!ok)
                    db.rollback();
            }
        }
    }
    AdatbazisBezar(kapcsolat);
    if (ok)
        return true;
    // On failure the database file and its -wal and -shm companions are removed, so no
    // half-written database stays behind.
    const QString fajl = AdatbazisFajl(mappa);
    for (const QString &toldas : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(fajl + toldas);
    return hibas(uzenet);
}
