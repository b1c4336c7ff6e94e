/*
 * Implements the master-data decisions that need no window. Reference counts before a delete are
 * summed by one SELECT of COUNT subqueries. Positioning on a typed prefix numbers the dataset's
 * own statement in SQL. The partner list is built line by line: UgyfelListaSql gives the lines,
 * UgyfelKeresesBeallit later rewrites the WHERE line, and UgyfelRendezes supplies the sort list.
 * The pickers' starting rows are read from the newest ledger rows written by each command. Direct
 * QSqlQuery uses throw AdatbazisHiba when prepare or exec fails.
 */
#include "torzsadat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <limits>

#include "shared/adathalmaz.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

// One round trip gives the total: two places and key 5 give "SELECT (SELECT COUNT(*) FROM
// tallerkert WHERE kasszatip=5) + (SELECT COUNT(*) FROM fix WHERE kasszatip=5);". An empty list
// returns 0 without a query, since the joined text would be a bare "SELECT ;".
int HivatkozasSzam(const QList<Hivatkozas> &helyek, int kulcs) {
    if (helyek.isEmpty())
        return 0;
    QStringList reszek;
    for (const Hivatkozas &h : helyek)
        reszek << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2=%3)")
                      .arg(h.first, h.second, SqlEgeszErtek(kulcs));
    return SqlEgesz(QStringLiteral("SELECT ") + reszek.join(QStringLiteral(" + ")) + QLatin1Char(';'), 0);
}

int KasszaTipHivatkozas(int kulcs) {
    return HivatkozasSzam({{QStringLiteral("tallerkert"), QStringLiteral("kasszatip")},
                           {QStringLiteral("fix"), QStringLiteral("kasszatip")}},
                          kulcs);
}

int KasszaHivatkozas(int kulcs) {
    return HivatkozasSzam({{QStringLiteral("tallerkert"), QStringLiteral("kassza")}}, kulcs);
}

int UgyfelHivatkozas(int kulcs) {
    return HivatkozasSzam({{QStringLiteral("tallerkert"), QStringLiteral("ugyfel")},
                           {QStringLiteral("fix"), QStringLiteral("ugyfel")},
                           {QStringLiteral("csekk"), QStringLiteral("ugyfel")},
                           {QStringLiteral("tartozik"), QStringLiteral("ugyfel")}},
                          kulcs);
}

QString TorlesKerdes(int hivatkozas) {
    if (hivatkozas > 0)
        return QStringLiteral("%1 tétel hivatkozik rá. Valóban törlöd?").arg(hivatkozas);
    return QStringLiteral("Valóban töröljem a sort?");
}

int ElejeKeres(const TkLekerdezes &adat, const QString &mezo, const QString &eleje) {
    // A closed or empty dataset, or one without the field, gives -1 before any SQL is built.
    if (!adat.Aktiv() || adat.IsEmpty() || adat.MezoIndex(mezo) < 0)
        return -1;
    if (eleje.isEmpty())
        return 0;
    // The rows are numbered in the statement's own order; LOWER folds accented letters too.
    QSqlQuery q(adat.Adatbazis());
    q.setForwardOnly(true);
    // ROW_NUMBER() OVER () - 1 numbers the inner rows from 0 in the order the statement returns
    // them. The outer WHERE compares only the first :__hossz characters of the field cast to text,
    // so the number 1234 matches the prefix "12". LIMIT 1 keeps the first match.
    const QString sql =
        QStringLiteral("SELECT __sor FROM (SELECT ROW_NUMBER() OVER () - 1 AS __sor, __b.* FROM (%1) AS __b) "
                       "WHERE LOWER(SUBSTR(CAST(\"%2\" AS TEXT), 1, :__hossz)) = LOWER(:__eleje) LIMIT 1")
            .arg(adat.SqlSzoveg(), adat.MezoNev(adat.MezoIndex(mezo)));
    if (!q.prepare(sql))
        throw AdatbazisHiba(q.lastError().text());
    // The dataset's own parameters (the words of a search) hold in the numbering query too.
    for (auto it = adat.Parameterek().cbegin(); it != adat.Parameterek().cend(); ++it)
        if (sql.contains(it.key()))
            q.bindValue(it.key(), it.value());
    q.bindValue(QStringLiteral(":__hossz"), eleje.size());
    q.bindValue(QStringLiteral(":__eleje"), eleje);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
    return q.next() ? q.value(0).toInt() : -1;
}

// Only a one-character text qualifies, compared in lower case: "Á" gives 'á', "5" gives '5', and
// "?" or a two-character text gives a null QChar.
QChar KeresoBetu(const QString &szoveg) {
    if (szoveg.size() != 1)
        return QChar();
    const QChar c = szoveg.at(0).toLower();
    static const QString ekezetes = QStringLiteral("áéíóőöúűü");
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || ekezetes.contains(c))
        return c;
    return QChar();
}

QString SzorzoSzuro(int szorzo) {
    // A sign of -1 gives "szorzo=-1"; 0 means no filter and gives an empty text.
    return szorzo == 0 ? QString() : QStringLiteral("szorzo=") + SqlEgeszErtek(szorzo);
}

int QColorbolSzin(const QColor &szin) {
    // Red goes in the low byte and alpha is dropped: (255,0,0) gives 255, while (0,0,255) gives
    // 16711680.
    return szin.red() | (szin.green() << 8) | (szin.blue() << 16);
}

QString UgyfelCimKifejezes() {
    // Postcode and town are joined and trimmed, so a missing part leaves no stray space. The
    // street follows after ", " only when that part is non-empty, stands alone when it is empty,
    // and adds nothing when the street itself is empty. For example, irsz "1111", no town and cim
    // "Fő u. 1." give "1111, Fő u. 1.".
    const QString varos = QStringLiteral("TRIM(COALESCE(cim_irsz,'') || ' ' || COALESCE(cim_varos,''))");
    return varos + QStringLiteral(" || CASE WHEN COALESCE(cim_cim,'')='' THEN '' WHEN ") + varos +
           QStringLiteral("='' THEN cim_cim ELSE ', ' || cim_cim END");
}

QStringList UgyfelListaSql() {
    // Each element is a separate line so the WHERE and ORDER BY lines can be replaced by position.
    // ugyfel>0 keeps partner 0 and below out of the list.
    return {QStringLiteral("SELECT"),
            QStringLiteral("ugyfel,"),
            QStringLiteral("ugyfel_nev,"),
            QStringLiteral("kapcsolat,"),
            QStringLiteral("telefon,"),
            QStringLiteral("emil,"),
            UgyfelCimKifejezes() + QStringLiteral(" AS cimstr,"),
            QStringLiteral("tartozik"),
            QStringLiteral("FROM ugyfel"),
            QStringLiteral("WHERE ugyfel>0"),
            QStringLiteral("ORDER BY ") + UgyfelRendezes(QStringLiteral("ugyfel_nev")) + QLatin1Char(';')};
}

QString UgyfelRendezes(const QString &mezo) {
    // The key and the debt sort as plain values; every other field gets the HU collation.
    if (mezo == QLatin1String("tartozik") || mezo == QLatin1String("ugyfel"))
        return mezo;
    return mezo + QStringLiteral(" COLLATE HU");
}

void UgyfelKeresesBeallit(TkLekerdezes &qry, const QString &keresett) {
    // Partner 0 and below are never listed, whatever is searched. The typed words are bound values.
    QVariantHash parameterek;
    // KeresoFeltetelParam appends the word conditions to "(ugyfel>0)" and fills `parameterek`. The
    // old parameters are cleared first so the words of an earlier search are not left bound.
    SqlWhereBeallit(qry.SQL, QStringLiteral("(ugyfel>0)") +
                                 KeresoFeltetelParam(UgyfelKeresoMezok, keresett, true, &parameterek));
    qry.ParamokTorol();
    for (auto it = parameterek.cbegin(); it != parameterek.cend(); ++it)
        qry.ParamBeallit(it.key(), it.value());
}

QString IrszVaros(const QString &irsz) {
    // The town of the first matching row, read on the scratch connection; a NULL town comes back
    // through NullStr.
    QSqlQuery q =
        SqlFuttat(ScratchAdatbazis(), QStringLiteral("SELECT varos FROM irsz WHERE irsz = ?"), {irsz});
    return q.next() ? NullStr(q.value(0)) : QString();
}

QList<std::pair<int, QString>> KulcsNevek(const QString &tabla) {
    QSqlQuery q(ScratchAdatbazis());
    q.setForwardOnly(true);
    // The table name serves as table, key field and name-field prefix: "kasszatip" runs "SELECT
    // kasszatip, kasszatip_nev FROM kasszatip ORDER BY kasszatip".
    if (!q.exec(QStringLiteral("SELECT %1, %1_nev FROM %1 ORDER BY %1").arg(tabla)))
        throw AdatbazisHiba(q.lastError().text());
    QList<std::pair<int, QString>> l;
    while (q.next())
        l.append({q.value(0).toInt(), NullStr(q.value(1))});
    return l;
}

QString ListaOsszeg(const QVariant &ertek, int tizedes) {
    if (ertek.isNull() || !ertek.isValid())
        return QString();
    const double d = ertek.toDouble();
    // With -1, 12.0 is shown with no decimals and 12.5 with two.
    if (tizedes < 0)
        tizedes = d == std::trunc(d) ? 0 : 2;
    return OsszegSzoveg(d, tizedes);
}

QString EgeszOsszeg(double ertek) {
    return OsszegSzoveg(ertek, 0);
}

bool SzamErtelmez(const QString &szoveg, bool egesz, QVariant *ertek, QString *hiba) {
    double d = 0.0;
    if (!SzamOlvas(szoveg, &d, hiba, egesz ? 0 : -1))
        return false;
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined. For example, "3000000000" is refused with the "túl nagy" message.
    if (egesz) {
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            if (hiba)
                *hiba = QStringLiteral("„%1” túl nagy egész szám.").arg(szoveg.trimmed());
            return false;
        }
        if (ertek)
            *ertek = static_cast<int>(d);
    } else if (ertek) {
        *ertek = d;
    }
    return true;
}

QString SzamSzoveg(const QVariant &ertek) {
    // A null or invalid value shows as an empty edit rather than 0.
    if (ertek.isNull() || !ertek.isValid())
        return QString();
    return SzamSzerkesztve(ertek.toDouble());
}

// ---------------------------------------------------------------------------------------------
// Where the pickers start

namespace {
const QString CsekkBefizetesSzoveg = QStringLiteral("Csekk befizetés");
const QString KolcsonEleje = QStringLiteral("Kölcsön: ");
const QString TorlesztesEleje = QStringLiteral("Törlesztés: ");

// The condition of the command's rows on the ledger's `szoveg` (t.szoveg), with its values.
std::pair<QString, QVariantList> ParancsSorai(TipusParancs p) {
    // The prefix length is the constant's character count: "Kölcsön: " is 9, giving
    // "substr(t.szoveg, 1, 9) = ?".
    const QString eleje = QStringLiteral("substr(t.szoveg, 1, %1) = ?");
    switch (p) {
    case TipusParancs::CsekkBefizetes:
        return {QStringLiteral("t.szoveg = ?"), {CsekkBefizetesSzoveg}};
    case TipusParancs::Kolcsonad:
        return {eleje.arg(KolcsonEleje.size()), {KolcsonEleje}};
    case TipusParancs::Torlesztes:
        return {eleje.arg(TorlesztesEleje.size()), {TorlesztesEleje}};
    case TipusParancs::UjTetel:
        break;
    }
    // UjTetel is the complement of the other three. The IS NULL branch is needed because NULL <> ?
    // yields NULL, which would otherwise drop rows without text.
    return {QStringLiteral("(t.szoveg IS NULL OR (t.szoveg <> ? AND substr(t.szoveg, 1, %1) <> ? AND "
                           "substr(t.szoveg, 1, %2) <> ?))")
                .arg(KolcsonEleje.size())
                .arg(TorlesztesEleje.size()),
            {CsekkBefizetesSzoveg, KolcsonEleje, TorlesztesEleje}};
}

// Whether the picker with the sign filter lists the type.
bool Listazott(const QSqlDatabase &db, int kasszatip, int szuro) {
    // A negative key is never listed. Otherwise the type must exist and, under a nonzero filter,
    // have exactly that sign.
    if (kasszatip < 0)
        return false;
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT szorzo FROM kasszatip WHERE kasszatip = ?"), {kasszatip});
    return q.next() && (szuro == 0 || q.value(0).toInt() == szuro);
}
} // namespace

int KezdoTipus(const QSqlDatabase &db, TipusParancs parancs, int szuro, int tartalek) {
    const auto [feltetel, ertekek] = ParancsSorai(parancs);
    QVariantList v = ertekek;
    // The command's values come first, then szuro twice for "(? = 0 OR k.szorzo = ?)". The inner
    // join skips ledger rows whose type no longer exists.
    v << szuro << szuro;
    // Newest first by key: the scan stops at the first row of the command.
    QSqlQuery q = SqlFuttat(
        db,
        QStringLiteral("SELECT t.kasszatip FROM tallerkert t JOIN kasszatip k ON "
                       "k.kasszatip = t.kasszatip WHERE ") +
            feltetel + QStringLiteral(" AND (? = 0 OR k.szorzo = ?) ORDER BY t.tallerkert DESC LIMIT 1"),
        v);
    if (q.next())
        return q.value(0).toInt();
    // Ends the first query before the fallback lookups run on the same connection.
    q.finish();
    if (Listazott(db, tartalek, szuro))
        return tartalek;
    // The lookup by name is tried only for the slip payment, taking the lowest key among types of
    // that name.
    if (parancs == TipusParancs::CsekkBefizetes) {
        QSqlQuery n =
            SqlFuttat(db,
                      QStringLiteral(
                          "SELECT kasszatip FROM kasszatip WHERE kasszatip_nev = ? AND (? = 0 OR szorzo = ?) "
                          "ORDER BY kasszatip LIMIT 1"),
                      {CsekkBefizetesSzoveg, szuro, szuro});
        if (n.next())
            return n.value(0).toInt();
    }
    return -1;
}

int KezdoUgyfel(const QSqlDatabase &db, int kasszatip) {
    // The LEFT JOIN keeps the newest row even when its partner is missing. Its u.ugyfel > 0
    // condition also turns a partner of 0 or below into NULL, which gives 0.
    QSqlQuery q =
        SqlFuttat(db,
                  QStringLiteral("SELECT t.ugyfel, u.ugyfel FROM tallerkert t LEFT JOIN ugyfel u ON "
                                 "u.ugyfel = t.ugyfel AND u.ugyfel > 0 WHERE t.kasszatip = ? "
                                 "ORDER BY t.tallerkert DESC LIMIT 1"),
                  {kasszatip});
    if (!q.next())
        return -1;
    // A row without a partner, or whose partner was deleted since: "Ügyfél nélkül".
    return q.value(1).isNull() ? 0 : q.value(1).toInt();
}

std::optional<std::pair<int, QString>> EgyetlenKassza(const QSqlDatabase &db) {
    // Two rows are enough to tell one cash box from several; none or a second row gives nullopt.
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT kassza, kassza_nev FROM kassza ORDER BY kassza LIMIT 2"));
    if (!q.next())
        return std::nullopt;
    const std::pair<int, QString> elso{q.value(0).toInt(), NullStr(q.value(1))};
    if (q.next())
        return std::nullopt;
    return elso;
}
