#include "egyenleg.h"

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <vector>

#include "core/keresoindex.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/ujkulcs.h"

namespace {

QString DatumSzoveg(const QDate &d) {
    return d.toString(Qt::ISODate);
}

QDate DatumErtek(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// The posting routine's statements for a book on a server (PostgreSQL through Qt's QPSQL driver): the
// few that run on SQLite's raw handle for speed, here through QSqlQuery.
namespace {
QSqlQuery Elokeszit(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw AdatbazisHiba(UtasitasHiba(db, q.lastError().text()));
    return q;
}

void Futtat(const QSqlDatabase &db, QSqlQuery &q) {
    if (!q.exec())
        throw AdatbazisHiba(UtasitasHiba(db, q.lastError().text()));
}

int LancSzamolSzerver(const QSqlDatabase &db, int kassza, const QDate &tol) {
    KasszakZarol(db, {kassza});
    QVariantList szakaszErtekek{kassza};
    bool elozo = false;
    if (tol.isValid()) {
        QSqlQuery e =
            SqlFuttat(db,
                      QStringLiteral("SELECT datum, tallerkert FROM tallerkert WHERE kassza = ? AND "
                                     "datum < CAST(? AS date) ORDER BY datum DESC, tallerkert DESC LIMIT 1"),
                      {kassza, tol.toString(Qt::ISODate)});
        if (e.next()) {
            elozo = true;
            szakaszErtekek << DatumErtek(e.value(0)).toString(Qt::ISODate) << e.value(1).toLongLong();
        } else {
            szakaszErtekek << tol.toString(Qt::ISODate);
        }
    }
    // The stretch's rows: read by the sum, and named again where they are written, so that the server
    // looks up only those rows instead of joining the whole ledger.
    const auto szakasz = [&](const QString &t) {
        const QString s = QStringLiteral("%1kassza = ?").arg(t);
        if (!tol.isValid())
            return s;
        return elozo ? s + QStringLiteral(
                               " AND (%1datum, %1tallerkert) >= (CAST(? AS date), CAST(? AS integer))")
                               .arg(t)
                     : s + QStringLiteral(" AND %1datum >= CAST(? AS date)").arg(t);
    };
    QVariantList ertekek = szakaszErtekek;
    // The stretch starts from its first row's stored nyito; without one from the box's opening amount, or
    // from 0 when the stretch begins at an earlier row.
    QString tartalek = QStringLiteral("0");
    if (!elozo) {
        tartalek = QStringLiteral("COALESCE((SELECT nyito FROM kassza WHERE kassza = ?), 0)");
        ertekek << kassza;
    }
    ertekek << szakaszErtekek;
    // The whole stretch in one statement. The starting balance is added to the first row's amount inside
    // the running sum, so every zaro is the same sum of the same doubles in the same order as a pass row
    // by row gives ((start + a1) + a2) + ...; every nyito is the previous row's zaro. Only the rows whose
    // nyito or zaro changes are written.
    const QString sql =
        QStringLiteral(
            "WITH s AS (SELECT tallerkert, nyito, zaro, COALESCE(osszeg, 0) AS osszeg, row_number() OVER "
            "(ORDER BY datum, tallerkert) AS n FROM tallerkert WHERE %1), "
            "a AS (SELECT COALESCE((SELECT nyito FROM s WHERE n = 1), %2) AS kezdo), "
            "u AS (SELECT s.tallerkert, s.nyito, s.zaro, s.n, a.kezdo, sum(CASE WHEN s.n = 1 THEN a.kezdo + "
            "s.osszeg ELSE s.osszeg END) OVER (ORDER BY s.n ROWS UNBOUNDED PRECEDING) AS uj_zaro FROM s "
            "CROSS JOIN a), "
            "v AS (SELECT tallerkert, nyito, zaro, uj_zaro, COALESCE(lag(uj_zaro) OVER (ORDER BY n), kezdo) "
            "AS uj_nyito FROM u) "
            "UPDATE tallerkert SET nyito = v.uj_nyito, zaro = v.uj_zaro FROM v WHERE tallerkert.tallerkert = "
            "v.tallerkert AND %3 AND (v.nyito IS DISTINCT FROM v.uj_nyito OR v.zaro IS DISTINCT FROM "
            "v.uj_zaro)")
            .arg(szakasz(QString()), tartalek, szakasz(QStringLiteral("tallerkert.")));
    QSqlQuery u = SqlFuttat(db, sql, ertekek);
    return std::max(0, u.numRowsAffected());
}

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
        const OsszegReszek r = OsszegMegoszt(t.osszeg);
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
        Futtat(db, ins);
        if (!ins.next())
            throw AdatbazisHiba(QStringLiteral("Az új tétel kulcsa nem olvasható."));
        kulcsok << ins.value(0).toInt();
        UjKulcs(db, QStringLiteral("tallerkert"), kulcsok.last());
    }
    return kulcsok;
}

void SorokTorolSzerver(const QSqlDatabase &db, const QList<int> &kulcsok) {
    QSqlQuery del = Elokeszit(db, QStringLiteral("DELETE FROM tallerkert WHERE tallerkert = ?"));
    for (int k : kulcsok) {
        del.bindValue(0, k);
        Futtat(db, del);
    }
}
} // namespace

std::optional<LancKezdet> LancKezdete(const QSqlDatabase &db, int kassza) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT tallerkert, nyito FROM tallerkert WHERE kassza = ? "
                                           "ORDER BY datum, tallerkert LIMIT 1"),
                            {kassza});
    if (!q.next())
        return std::nullopt;
    return LancKezdet{q.value(0).toLongLong(), q.value(1)};
}

namespace {

sqlite3 *Kezelo(const QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 ||
        !*static_cast<sqlite3 *const *>(h.constData()))
        throw AdatbazisHiba(QStringLiteral("Az adatbázis nincs megnyitva."));
    return *static_cast<sqlite3 *const *>(h.constData());
}

// A prepared statement of the raw handle; errors are thrown as AdatbazisHiba.
struct Utasitas {
    sqlite3 *h;
    sqlite3_stmt *st = nullptr;
    Utasitas(sqlite3 *kezelo, const char *sql) : h(kezelo) {
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
            throw AdatbazisHiba(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    ~Utasitas() { sqlite3_finalize(st); }
    Utasitas(const Utasitas &) = delete;
    Utasitas &operator=(const Utasitas &) = delete;
    bool Lep() // true while there is a row
    {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw AdatbazisHiba(QString::fromUtf8(sqlite3_errmsg(h)));
        return false;
    }
};

// A row of the chain as read: the key and the stored values.
struct LancElem {
    qint64 kulcs;
    double nyito, osszeg, zaro;
    bool nyitoUres, zaroUres;
};

} // namespace

// ---------------------------------------------------------------------------------------------

Tranzakcio::Tranzakcio(const QSqlDatabase &db) : m_db(db) {
    // A server connection lost since the last action is opened again; under an action of ours it is not
    // (that action's writes are gone, so it must fail as a whole).
    QString hiba;
    if (!KapcsolatHelyreallit(m_db, &hiba))
        throw AdatbazisHiba(hiba);
    if (!m_db.isValid() || !m_db.isOpen())
        throw AdatbazisHiba(QStringLiteral("Az adatbázis nincs megnyitva."));
    QSqlQuery q(m_db);
    if (TranzakcioNyitva(m_db)) {
        // Inside an outer transaction (a recorded action): a savepoint of it.
        static int sorszam = 0;
        m_mentesipont = QStringLiteral("tk_mp%1").arg(++sorszam);
        if (!q.exec(QStringLiteral("SAVEPOINT ") + m_mentesipont))
            throw AdatbazisHiba(UtasitasHiba(m_db, q.lastError().text()));
        m_nyitott = true;
        TranzakcioKezdodott(m_db);
        return;
    }
    // IMMEDIATE takes the write lock now, so a busy database fails here and not half-way through. A
    // server locks row by row (the posting locks its cash boxes, KasszakZarol).
    const QString kezd = SqliteKapcsolat(m_db) ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    if (!q.exec(kezd)) {
        const QString szoveg = q.lastError().text();
        q = QSqlQuery();
        // The server ended the session between two actions: libpq learns it only from this statement.
        // Nothing was under way, so the connection is opened again and the action begins on it.
        bool ujra = false;
        if (KapcsolatMegszakadt(m_db)) {
            if (!KapcsolatHelyreallit(m_db, &hiba))
                throw AdatbazisHiba(hiba); // the server cannot be reached: the next action tries again
            QSqlQuery u(m_db);
            ujra = u.exec(kezd);
        }
        if (!ujra)
            throw AdatbazisHiba(UtasitasHiba(m_db, szoveg));
    }
    m_nyitott = true;
    TranzakcioKezdodott(m_db);
}

Tranzakcio::~Tranzakcio() {
    if (m_nyitott) {
        QSqlQuery q(m_db);
        if (m_mentesipont.isEmpty()) {
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            q.exec(QStringLiteral("ROLLBACK TO ") + m_mentesipont);
            q.exec(QStringLiteral("RELEASE ") + m_mentesipont);
        }
        TranzakcioVegetert(m_db);
    }
}

void Tranzakcio::Commit() {
    QSqlQuery q(m_db);
    const auto lezar = [this] {
        m_nyitott = false;
        TranzakcioVegetert(m_db);
    };
    if (!m_mentesipont.isEmpty()) {
        if (!q.exec(QStringLiteral("RELEASE ") + m_mentesipont)) {
            const QString hiba = UtasitasHiba(m_db, q.lastError().text());
            q.exec(QStringLiteral("ROLLBACK TO ") + m_mentesipont);
            q.exec(QStringLiteral("RELEASE ") + m_mentesipont);
            lezar();
            throw AdatbazisHiba(hiba);
        }
        lezar();
        return;
    }
    // The search index's pending rows go into it with the write that fills the batch.
    QString atvezetes;
    if (!KeresoIndexAtvezet(m_db, false, &atvezetes)) {
        q.exec(QStringLiteral("ROLLBACK"));
        lezar();
        throw AdatbazisHiba(atvezetes);
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString hiba = UtasitasHiba(m_db, q.lastError().text());
        q.exec(QStringLiteral("ROLLBACK"));
        lezar();
        throw AdatbazisHiba(hiba);
    }
    lezar();
}

// ---------------------------------------------------------------------------------------------

void KasszakZarol(const QSqlDatabase &db, QList<int> kasszak) {
    if (SqliteKapcsolat(db))
        return; // the transaction holds the database's one write lock already
    // In key order, so two postings that touch the same two boxes never wait for each other in a circle.
    std::sort(kasszak.begin(), kasszak.end());
    kasszak.erase(std::unique(kasszak.begin(), kasszak.end()), kasszak.end());
    for (int k : kasszak)
        SqlFuttat(db, QStringLiteral("SELECT kassza FROM kassza WHERE kassza = ? FOR UPDATE"), {k});
}

int LancSzamol(const QSqlDatabase &db, int kassza, const QDate &tol) {
    if (!SqliteKapcsolat(db))
        return LancSzamolSzerver(db, kassza, tol);
    // The chain can be long (a million rows), so it is read and written through the connection's own
    // sqlite3 handle: the same connection and transaction, without a QVariant per value.
    sqlite3 *h = Kezelo(db);
    QByteArray kezdoDatum;
    sqlite3_int64 kezdoKulcs = 0;
    bool elozo = false;
    if (tol.isValid()) {
        // Start at the last row before the changed date: it carries the balance the rest builds on.
        kezdoDatum = DatumSzoveg(tol).toLatin1();
        Utasitas e(h, "SELECT datum, tallerkert FROM tallerkert WHERE kassza = ?1 AND datum < ?2 "
                      "ORDER BY datum DESC, tallerkert DESC LIMIT 1");
        sqlite3_bind_int(e.st, 1, kassza);
        sqlite3_bind_text(e.st, 2, kezdoDatum.constData(), int(kezdoDatum.size()), SQLITE_TRANSIENT);
        if (e.Lep()) {
            elozo = true;
            kezdoDatum = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(e.st, 0)),
                                    sqlite3_column_bytes(e.st, 0));
            kezdoKulcs = sqlite3_column_int64(e.st, 1);
        }
    }

    // Read the stretch first, then write: the reading statement is finished before any row changes.
    std::vector<LancElem> sorok;
    {
        const char *sql =
            !tol.isValid() ? "SELECT tallerkert, nyito, osszeg, zaro FROM tallerkert WHERE kassza = ?1 "
                             "ORDER BY datum, tallerkert"
            : elozo        ? "SELECT tallerkert, nyito, osszeg, zaro FROM tallerkert WHERE kassza = ?1 "
                             "AND (datum, tallerkert) >= (?2, ?3) ORDER BY datum, tallerkert"
                           : "SELECT tallerkert, nyito, osszeg, zaro FROM tallerkert WHERE kassza = ?1 "
                             "AND datum >= ?2 ORDER BY datum, tallerkert";
        Utasitas q(h, sql);
        sqlite3_bind_int(q.st, 1, kassza);
        if (tol.isValid())
            sqlite3_bind_text(q.st, 2, kezdoDatum.constData(), int(kezdoDatum.size()), SQLITE_TRANSIENT);
        if (elozo)
            sqlite3_bind_int64(q.st, 3, kezdoKulcs);
        while (q.Lep()) {
            const bool nyitoUres = sqlite3_column_type(q.st, 1) == SQLITE_NULL;
            const bool zaroUres = sqlite3_column_type(q.st, 3) == SQLITE_NULL;
            sorok.push_back({sqlite3_column_int64(q.st, 0), sqlite3_column_double(q.st, 1),
                             sqlite3_column_double(q.st, 2), sqlite3_column_double(q.st, 3), nyitoUres,
                             zaroUres});
        }
    }
    if (sorok.empty())
        return 0;

    Utasitas u(h, "UPDATE tallerkert SET nyito = ?1, zaro = ?2 WHERE tallerkert = ?3");
    int irt = 0;
    // The first row of the chain without a stored opening balance starts from the box's own amount.
    double folyo = sorok.front().nyito;
    if (sorok.front().nyitoUres) {
        folyo = 0.0;
        if (!elozo) {
            Utasitas k(h, "SELECT nyito FROM kassza WHERE kassza = ?1");
            sqlite3_bind_int(k.st, 1, kassza);
            if (k.Lep())
                folyo = sqlite3_column_double(k.st, 0);
        }
    }
    for (const LancElem &s : sorok) {
        const double nyito = folyo;
        const double zaro = nyito + s.osszeg; // a missing osszeg reads as 0
        if (s.nyitoUres || s.zaroUres || s.nyito != nyito || s.zaro != zaro) {
            sqlite3_bind_double(u.st, 1, nyito);
            sqlite3_bind_double(u.st, 2, zaro);
            sqlite3_bind_int64(u.st, 3, s.kulcs);
            u.Lep();
            sqlite3_reset(u.st);
            ++irt;
        }
        folyo = zaro;
    }
    return irt;
}

int LancHelyreAllit(const QSqlDatabase &db, int kassza, const std::optional<LancKezdet> &korabbi,
                    const QDate &tol) {
    // A box that was empty keeps the start its rows brought back with them.
    if (korabbi)
        if (const std::optional<LancKezdet> most = LancKezdete(db, kassza))
            SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET nyito = ? WHERE tallerkert = ?"),
                      {korabbi->nyito.isNull() ? QVariant(QMetaType::fromType<double>()) : korabbi->nyito,
                       most->kulcs});
    return LancSzamol(db, kassza, tol);
}

int EgyenlegUjraszamol(const QSqlDatabase &db, int kassza, const QDate &tol) {
    Tranzakcio tr(db);
    const int irt = LancSzamol(db, kassza, tol);
    tr.Commit();
    return irt;
}

std::optional<int> KasszaTizedesjegy(const QSqlDatabase &db, int kassza) {
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT tizedesjegy FROM kassza WHERE kassza = ?"), {kassza});
    if (!q.next())
        return std::nullopt;
    return NullInt(q.value(0), 0);
}

std::optional<double> KasszaNyitoOsszeg(const QSqlDatabase &db, int kassza) {
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT nyito FROM kassza WHERE kassza = ?"), {kassza});
    if (!q.next())
        return std::nullopt;
    return NullFloat(q.value(0), 0.0);
}

int KasszaNyitoValtozott(const QSqlDatabase &db, int kassza, double regi) {
    const std::optional<LancKezdet> elso = LancKezdete(db, kassza);
    if (!elso)
        return 0;
    if (!elso->nyito.isNull()) {
        if (NullFloat(elso->nyito) != regi)
            return 0; // the chain carries its own opening balance
        // The chain starts from the box again, so later changes of the amount follow too.
        SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET nyito = NULL WHERE tallerkert = ?"),
                  {elso->kulcs});
    }
    return LancSzamol(db, kassza);
}

namespace {
void KasszaLetezik(const QSqlDatabase &db, int kassza) {
    if (!KasszaTizedesjegy(db, kassza))
        throw AdatbazisHiba(
            QStringLiteral("A kassza nem létezik (kulcs: %1), a tétel nem könyvelhető.").arg(kassza));
}

// After a row entered the cash box (new, or moved in from another box): when it became the first row,
// it takes over the starting balance the former first row carried.
void ElsoreKerult(const QSqlDatabase &db, int kassza, const std::optional<LancKezdet> &korabbiElso,
                  qint64 kulcs) {
    if (!korabbiElso)
        return; // the box's first row: the chain starts from the box's opening amount
    const std::optional<LancKezdet> ujElso = LancKezdete(db, kassza);
    if (ujElso && ujElso->kulcs == kulcs && korabbiElso->kulcs != kulcs)
        SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET nyito = ? WHERE tallerkert = ?"),
                  {korabbiElso->nyito.isNull() ? QVariant(QMetaType::fromType<double>()) : korabbiElso->nyito,
                   kulcs});
}
} // namespace

// ---------------------------------------------------------------------------------------------

OsszegReszek OsszegMegoszt(double osszeg) {
    if (osszeg >= 0)
        return {osszeg, 0.0};
    return {0.0, osszeg};
}

double ElojelesOsszeg(double osszeg, int szorzo) {
    const double a = std::fabs(osszeg);
    return szorzo < 0 ? -a : a;
}

int ElojelSzorzo(int szorzo, double eddigiOsszeg) {
    if (szorzo > 0)
        return 1;
    if (szorzo < 0)
        return -1;
    return eddigiOsszeg < 0 ? -1 : 1;
}

std::optional<int> KasszaTipSzorzo(const QSqlDatabase &db, int kasszatip) {
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT szorzo FROM kasszatip WHERE kasszatip = ?"), {kasszatip});
    if (!q.next())
        return std::nullopt;
    return NullInt(q.value(0), 0);
}

std::optional<FokonyviTetel> TetelBetolt(const QSqlDatabase &db, int kulcs) {
    QSqlQuery q = SqlFuttat(
        db,
        QStringLiteral("SELECT datum, kassza, kasszatip, kasszatip_nev, ugyfel, ugyfel_nev, osszeg, "
                       "szoveg FROM tallerkert WHERE tallerkert = ?"),
        {kulcs});
    if (!q.next())
        return std::nullopt;
    FokonyviTetel t;
    t.tallerkert = kulcs;
    t.datum = DatumErtek(q.value(0));
    t.kassza = NullInt(q.value(1));
    t.kasszatip = NullInt(q.value(2));
    t.kasszatipNev = NullStr(q.value(3));
    t.ugyfel = q.value(4).isNull() ? QVariant() : QVariant(NullInt(q.value(4)));
    t.ugyfelNev = NullStr(q.value(5));
    t.osszeg = NullFloat(q.value(6));
    t.szoveg = NullStr(q.value(7));
    return t;
}

TetelValtozottHiba::TetelValtozottHiba()
    : AdatbazisHiba(QStringLiteral("A tételt közben máshol módosították.")) {}

namespace {
// Writes one row and recomputes its chains; the transfer rules are applied by the callers.
int SorIr(const QSqlDatabase &db, const FokonyviTetel &t) {
    if (!t.datum.isValid())
        throw AdatbazisHiba(QStringLiteral("A tétel dátuma hiányzik."));
    // Every writer of ledger rows passes here: no amount may make a balance overflow.
    if (const QString h = OsszegHatarHiba(t.osszeg); !h.isEmpty())
        throw AdatbazisHiba(h);
    const OsszegReszek r = OsszegMegoszt(t.osszeg);
    const QVariant ugyfel =
        t.ugyfel.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(NullInt(t.ugyfel));
    const QVariantList ertekek{DatumSzoveg(t.datum),
                               Idoszak(t.datum),
                               t.kasszatip,
                               t.osszeg,
                               t.szoveg,
                               ugyfel,
                               r.bevetel,
                               r.kiadas,
                               t.kassza,
                               t.kasszatipNev,
                               t.ugyfelNev.isNull() ? QStringLiteral("") : t.ugyfelNev}; // no partner: ''

    const QString mezok =
        QStringLiteral("datum = ?, idoszak = ?, kasszatip = ?, osszeg = ?, szoveg = ?, ugyfel = ?, "
                       "bevetel = ?, kiadas = ?, kassza = ?, kasszatip_nev = ?, ugyfel_nev = ?");

    KasszaLetezik(db, t.kassza);
    if (t.tallerkert <= 0) {
        // A new row has no nyito yet: placed before every other row it takes over the box's starting
        // balance; the first row of a box starts from the box's opening amount.
        const std::optional<LancKezdet> elso = LancKezdete(db, t.kassza);
        QSqlQuery q = SqlFuttat(
            db,
            QStringLiteral("INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, szoveg, ugyfel, "
                           "bevetel, kiadas, kassza, kasszatip_nev, ugyfel_nev) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            ertekek);
        const int kulcs = q.lastInsertId().toInt();
        q.finish();
        UjKulcs(db, QStringLiteral("tallerkert"), kulcs);
        ElsoreKerult(db, t.kassza, elso, kulcs);
        LancSzamol(db, t.kassza, t.datum);
        return kulcs;
    }

    QSqlQuery r0 = SqlFuttat(db, QStringLiteral("SELECT kassza, datum FROM tallerkert WHERE tallerkert = ?"),
                             {t.tallerkert});
    if (!r0.next())
        throw AdatbazisHiba(QStringLiteral("A tétel már nem létezik (kulcs: %1).").arg(t.tallerkert));
    const int regiKassza = NullInt(r0.value(0));
    const QDate regiDatum = DatumErtek(r0.value(1));
    r0.finish();

    if (regiKassza == t.kassza) {
        // Moving a row in front of the first one, or the first one further back, must not change the
        // cash box's starting balance: the row that ends up first takes it over.
        const std::optional<LancKezdet> elso = LancKezdete(db, t.kassza);
        SqlFuttat(db,
                  QStringLiteral("UPDATE tallerkert SET ") + mezok + QStringLiteral(" WHERE tallerkert = ?"),
                  ertekek + QVariantList{t.tallerkert});
        const std::optional<LancKezdet> ujElso = LancKezdete(db, t.kassza);
        if (elso && ujElso && elso->kulcs != ujElso->kulcs)
            SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET nyito = ? WHERE tallerkert = ?"),
                      {elso->nyito.isNull() ? QVariant(QMetaType::fromType<double>()) : elso->nyito,
                       ujElso->kulcs});
        LancSzamol(db, t.kassza, regiDatum.isValid() ? qMin(regiDatum, t.datum) : QDate());
    } else {
        // Into another cash box the row comes like a new one; the old box closes the gap like a delete.
        const std::optional<LancKezdet> regiElso = LancKezdete(db, regiKassza);
        const std::optional<LancKezdet> celElso = LancKezdete(db, t.kassza);
        SqlFuttat(db,
                  QStringLiteral("UPDATE tallerkert SET ") + mezok +
                      QStringLiteral(", nyito = NULL WHERE tallerkert = ?"),
                  ertekek + QVariantList{t.tallerkert});
        if (regiElso && regiElso->kulcs == t.tallerkert)
            if (const std::optional<LancKezdet> uj = LancKezdete(db, regiKassza))
                SqlFuttat(
                    db, QStringLiteral("UPDATE tallerkert SET nyito = ? WHERE tallerkert = ?"),
                    {regiElso->nyito.isNull() ? QVariant(QMetaType::fromType<double>()) : regiElso->nyito,
                     uj->kulcs});
        ElsoreKerult(db, t.kassza, celElso, t.tallerkert);
        LancSzamol(db, regiKassza, regiDatum);
        LancSzamol(db, t.kassza, t.datum);
    }
    return t.tallerkert;
}

bool SorTorles(const QSqlDatabase &db, int kulcs) {
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT kassza, datum FROM tallerkert WHERE tallerkert = ?"), {kulcs});
    if (!q.next())
        return false;
    const int kassza = NullInt(q.value(0));
    const QDate datum = DatumErtek(q.value(1));
    q.finish();
    const std::optional<LancKezdet> elso = LancKezdete(db, kassza);
    SqlFuttat(db, QStringLiteral("DELETE FROM tallerkert WHERE tallerkert = ?"), {kulcs});
    // The row that becomes first takes over the deleted row's starting balance, so deleting an amount
    // gives it back to the later balances.
    if (elso && elso->kulcs == kulcs)
        if (const std::optional<LancKezdet> uj = LancKezdete(db, kassza))
            SqlFuttat(
                db, QStringLiteral("UPDATE tallerkert SET nyito = ? WHERE tallerkert = ?"),
                {elso->nyito.isNull() ? QVariant(QMetaType::fromType<double>()) : elso->nyito, uj->kulcs});
    LancSzamol(db, kassza, datum);
    return true;
}

// The key of the other row of a transfer (the row and its pair exist and point at each other).
std::optional<int> Par(const QSqlDatabase &db, int kulcs) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT p.tallerkert FROM tallerkert t "
                                           "JOIN tallerkert p ON (p.tallerkert = t.atvezetes) "
                                           "WHERE t.tallerkert = ? AND p.atvezetes = t.tallerkert"),
                            {kulcs});
    if (!q.next())
        return std::nullopt;
    return NullInt(q.value(0));
}

QString Penznem(const QSqlDatabase &db, int kassza) {
    QSqlQuery q = SqlFuttat(
        db, QStringLiteral("SELECT coalesce(nullif(trim(penznem), ''), 'HUF') FROM kassza WHERE kassza = ?"),
        {kassza});
    return q.next() ? q.value(0).toString().toUpper() : QString();
}
// The cash boxes a write of the row touches: the row's current box and its transfer pair's box.
QList<int> TetelKasszai(const QSqlDatabase &db, int kulcs) {
    QList<int> k;
    QSqlQuery q =
        SqlFuttat(db,
                  QStringLiteral("SELECT t.kassza, p.kassza FROM tallerkert t LEFT JOIN tallerkert p ON "
                                 "(p.tallerkert = t.atvezetes) WHERE t.tallerkert = ?"),
                  {kulcs});
    if (q.next()) {
        k << NullInt(q.value(0));
        if (!q.value(1).isNull())
            k << NullInt(q.value(1));
    }
    return k;
}

// On a server: locks every box the row's write touches (the new one, the old one, a transfer's other).
void TetelKasszaiZarol(const QSqlDatabase &db, const FokonyviTetel &t) {
    if (SqliteKapcsolat(db))
        return;
    QList<int> kasszak;
    if (t.kassza > 0)
        kasszak << t.kassza;
    if (t.tallerkert > 0)
        kasszak << TetelKasszai(db, t.tallerkert);
    KasszakZarol(db, kasszak);
}
} // namespace

int TetelIr(const QSqlDatabase &db, const FokonyviTetel &t) {
    TetelKasszaiZarol(db, t);
    const std::optional<int> par = t.tallerkert > 0 ? Par(db, t.tallerkert) : std::nullopt;
    if (!par)
        return SorIr(db, t);
    // A row of a transfer: the other row follows its date and text, and its amount too while both
    // boxes count in the same money; the row stays in its own cash box.
    const std::optional<FokonyviTetel> regi = TetelBetolt(db, t.tallerkert);
    std::optional<FokonyviTetel> masik = TetelBetolt(db, *par);
    if (!regi || !masik)
        throw AdatbazisHiba(QStringLiteral("A tétel már nem létezik (kulcs: %1).").arg(t.tallerkert));
    if (regi->kassza != t.kassza)
        throw AdatbazisHiba(AtvezetesKasszaValtasHiba);
    masik->datum = t.datum;
    masik->szoveg = t.szoveg;
    if (!KulonPenznem(db, t.kassza, masik->kassza))
        masik->osszeg = -t.osszeg;
    SorIr(db, t);
    SorIr(db, *masik);
    return t.tallerkert;
}

bool TetelTorles(const QSqlDatabase &db, int kulcs) {
    FokonyviTetel t;
    t.tallerkert = kulcs;
    TetelKasszaiZarol(db, t);
    // A transfer is one operation: its other row goes with it.
    const std::optional<int> par = Par(db, kulcs);
    const bool volt = SorTorles(db, kulcs);
    if (par)
        SorTorles(db, *par);
    return volt;
}

const QString AtvezetesKasszaValtasHiba = QStringLiteral(
    "Az átvezetés tétele nem tehető át másik kasszába. Az átvezetést szerkessze, ott a két kassza is "
    "megváltoztatható.");

bool KulonPenznem(const QSqlDatabase &db, int kassza1, int kassza2) {
    return Penznem(db, kassza1) != Penznem(db, kassza2) ||
           KasszaTizedesjegy(db, kassza1).value_or(0) != KasszaTizedesjegy(db, kassza2).value_or(0);
}

std::optional<int> AtvezetesPar(const QSqlDatabase &db, int kulcs) {
    return Par(db, kulcs);
}

QString AtvezetesHiba(const QSqlDatabase &db, const Atvezetes &a) {
    if (!a.datum.isValid())
        return QStringLiteral("Az átvezetés dátuma hiányzik.");
    if (!KasszaTizedesjegy(db, a.honnan))
        return QStringLiteral("Válassza ki, melyik kasszából („Honnan”) megy a pénz.");
    if (!KasszaTizedesjegy(db, a.hova))
        return QStringLiteral("Válassza ki, melyik kasszába („Hová”) megy a pénz.");
    if (a.honnan == a.hova)
        return QStringLiteral("A „Honnan” és a „Hová” ugyanaz a kassza: átvezetni csak két különböző "
                              "kassza között lehet.");
    if (!(a.osszeg > 0))
        return QStringLiteral("Az átvezetett összeg nullánál nagyobb legyen.");
    if (const QString h = OsszegHatarHiba(a.osszeg); !h.isEmpty())
        return h;
    if (KulonPenznem(db, a.honnan, a.hova)) {
        if (!(a.kapott > 0))
            return QStringLiteral("A két kassza pénzneme vagy tizedesjegyeinek száma különbözik: adja meg "
                                  "a „Hová” kasszába érkező összeget is (nullánál nagyobbat).");
        if (const QString h = OsszegHatarHiba(a.kapott); !h.isEmpty())
            return h;
    }
    return {};
}

int AtvezetesIr(const QSqlDatabase &db, const Atvezetes &a) {
    {
        QList<int> kasszak{a.honnan, a.hova};
        for (int k : {a.kiKulcs, a.beKulcs})
            if (k > 0)
                kasszak << TetelKasszai(db, k);
        KasszakZarol(db, kasszak);
    }
    if (const QString h = AtvezetesHiba(db, a); !h.isEmpty())
        throw AdatbazisHiba(h);
    if (a.kiKulcs > 0 || a.beKulcs > 0) {
        // Both rows must still be the two rows of this transfer.
        if (a.kiKulcs <= 0 || a.beKulcs <= 0 || Par(db, a.kiKulcs) != std::optional<int>(a.beKulcs))
            throw AdatbazisHiba(QStringLiteral("Az átvezetés már nem létezik, vagy közben megváltozott."));
    }
    const bool kulon = KulonPenznem(db, a.honnan, a.hova);
    FokonyviTetel ki;
    ki.tallerkert = a.kiKulcs;
    ki.datum = a.datum;
    ki.kassza = a.honnan;
    ki.kasszatip = a.kasszatipKi;
    ki.kasszatipNev = a.kasszatipKiNev;
    ki.ugyfelNev = QStringLiteral("");
    ki.osszeg = -a.osszeg;
    ki.szoveg = a.szoveg;
    FokonyviTetel be = ki;
    be.tallerkert = a.beKulcs;
    be.kassza = a.hova;
    be.kasszatip = a.kasszatipBe;
    be.kasszatipNev = a.kasszatipBeNev;
    be.osszeg = kulon ? a.kapott : a.osszeg;
    const int kiKulcs = SorIr(db, ki);
    const int beKulcs = SorIr(db, be);
    SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ?"),
              {beKulcs, kiKulcs});
    SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ?"),
              {kiKulcs, beKulcs});
    return kiKulcs;
}

int AtvezetesMent(const QSqlDatabase &db, const Atvezetes &a) {
    Tranzakcio tr(db);
    const int kulcs = AtvezetesIr(db, a);
    tr.Commit();
    return kulcs;
}

std::optional<Atvezetes> AtvezetesBetolt(const QSqlDatabase &db, int kulcs) {
    const std::optional<int> par = Par(db, kulcs);
    if (!par)
        return std::nullopt;
    std::optional<FokonyviTetel> ki = TetelBetolt(db, kulcs);
    std::optional<FokonyviTetel> be = TetelBetolt(db, *par);
    if (!ki || !be)
        return std::nullopt;
    // The row that the money leaves carries the minus.
    if (ki->osszeg >= 0 && be->osszeg < 0)
        std::swap(ki, be);
    Atvezetes a;
    a.kiKulcs = ki->tallerkert;
    a.beKulcs = be->tallerkert;
    a.datum = ki->datum;
    a.honnan = ki->kassza;
    a.hova = be->kassza;
    a.osszeg = std::fabs(ki->osszeg);
    a.kapott = std::fabs(be->osszeg);
    a.szoveg = ki->szoveg;
    a.kasszatipKi = ki->kasszatip;
    a.kasszatipKiNev = ki->kasszatipNev;
    a.kasszatipBe = be->kasszatip;
    a.kasszatipBeNev = be->kasszatipNev;
    return a;
}

int TetelMent(const QSqlDatabase &db, const FokonyviTetel &tetel) {
    Tranzakcio tr(db);
    const int kulcs = TetelIr(db, tetel);
    tr.Commit();
    return kulcs;
}

int TetelMent(const QSqlDatabase &db, const FokonyviTetel &tetel, const FokonyviTetel &betoltott) {
    Tranzakcio tr(db); // holds the write lock: nobody changes the row between the check and the write
    TetelKasszaiZarol(db, tetel); // on a server: the boxes' locks, taken before the row is read
    if (tetel.tallerkert > 0) {
        const std::optional<FokonyviTetel> most = TetelBetolt(db, tetel.tallerkert);
        if (most) {
            const FokonyviTetel &m = *most;
            const auto ugyfel = [](const QVariant &v) { return v.isNull() ? -1 : NullInt(v); };
            const bool azonos =
                m.datum == betoltott.datum && m.kassza == betoltott.kassza &&
                m.kasszatip == betoltott.kasszatip && m.kasszatipNev == betoltott.kasszatipNev &&
                m.ugyfel.isNull() == betoltott.ugyfel.isNull() &&
                ugyfel(m.ugyfel) == ugyfel(betoltott.ugyfel) && m.ugyfelNev == betoltott.ugyfelNev &&
                m.osszeg == betoltott.osszeg && m.szoveg == betoltott.szoveg;
            if (!azonos)
                throw TetelValtozottHiba();
        }
    }
    const int kulcs = TetelIr(db, tetel);
    tr.Commit();
    return kulcs;
}

bool TetelTorol(const QSqlDatabase &db, int kulcs) {
    Tranzakcio tr(db);
    const bool volt = TetelTorles(db, kulcs);
    tr.Commit();
    return volt;
}

int TetelekTorol(const QSqlDatabase &db, const QList<qint64> &kulcsok) {
    Tranzakcio tr(db);
    QList<int> torlendo;
    QSet<int> volt;
    int adott = 0;
    for (qint64 k : kulcsok) {
        if (volt.contains(int(k)))
            continue;
        if (!SqlFuttat(db, QStringLiteral("SELECT 1 FROM tallerkert WHERE tallerkert = ?"), {int(k)}).next())
            continue;
        ++adott;
        volt.insert(int(k));
        torlendo << int(k);
        // The other row of a transfer goes with it.
        if (const std::optional<int> par = AtvezetesPar(db, int(k)); par && !volt.contains(*par)) {
            volt.insert(*par);
            torlendo << *par;
        }
    }
    TetelekTorles(db, torlendo);
    tr.Commit();
    return adott;
}

int TetelMentTovabbiakkal(const QSqlDatabase &db, const FokonyviTetel &tetel,
                          const std::function<void(int kulcs)> &tovabbi) {
    Tranzakcio tr(db);
    const int kulcs = TetelIr(db, tetel);
    if (tovabbi)
        tovabbi(kulcs);
    tr.Commit();
    return kulcs;
}

// ---------------------------------------------------------------------------------------------

QList<int> TetelekIr(const QSqlDatabase &db, const QList<FokonyviTetel> &tetelek) {
    LancHalasztas h;
    const QList<int> kulcsok = TetelekIr(db, tetelek, h);
    LancokBefejez(db, h);
    return kulcsok;
}

void LancokBefejez(const QSqlDatabase &db, const LancHalasztas &halasztas) {
    // A new row placed before every other takes over the box's starting balance.
    for (auto it = halasztas.tol.cbegin(); it != halasztas.tol.cend(); ++it)
        LancHelyreAllit(db, it.key(), halasztas.elsok.value(it.key()), it.value());
}

QList<int> TetelekIr(const QSqlDatabase &db, const QList<FokonyviTetel> &tetelek, LancHalasztas &halasztas) {
    QHash<int, QDate> tol; // the earliest date written into each box
    for (const FokonyviTetel &t : tetelek) {
        if (t.tallerkert > 0)
            throw AdatbazisHiba(QStringLiteral("Csak új tételek írhatók egyszerre."));
        if (!t.datum.isValid())
            throw AdatbazisHiba(QStringLiteral("A tétel dátuma hiányzik."));
        if (const QString h = OsszegHatarHiba(t.osszeg); !h.isEmpty())
            throw AdatbazisHiba(h);
        if (!tol.contains(t.kassza)) {
            KasszaLetezik(db, t.kassza);
            tol.insert(t.kassza, t.datum);
        } else if (t.datum < tol[t.kassza]) {
            tol[t.kassza] = t.datum;
        }
    }
    KasszakZarol(db, tol.keys());
    // The chain's start as it was before the first portion.
    for (auto it = tol.cbegin(); it != tol.cend(); ++it) {
        if (!halasztas.elsok.contains(it.key()))
            halasztas.elsok.insert(it.key(), LancKezdete(db, it.key()));
        auto h = halasztas.tol.find(it.key());
        if (h == halasztas.tol.end())
            halasztas.tol.insert(it.key(), it.value());
        else if (it.value() < *h)
            *h = it.value();
    }

    QList<int> kulcsok;
    kulcsok.reserve(tetelek.size());
    if (!SqliteKapcsolat(db)) {
        kulcsok = SorokBeszurSzerver(db, tetelek);
    } else {
        // Many rows: one prepared statement on the connection's own handle.
        sqlite3 *h = Kezelo(db);
        Utasitas ins(h,
                     "INSERT INTO tallerkert (datum, idoszak, kasszatip, osszeg, szoveg, ugyfel, bevetel, "
                     "kiadas, kassza, kasszatip_nev, ugyfel_nev) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                     "?10, ?11)");
        for (const FokonyviTetel &t : tetelek) {
            const OsszegReszek r = OsszegMegoszt(t.osszeg);
            const QByteArray datum = DatumSzoveg(t.datum).toLatin1();
            const QByteArray idoszak = Idoszak(t.datum).toLatin1();
            const QByteArray szoveg = t.szoveg.toUtf8();
            const QByteArray tipNev = t.kasszatipNev.toUtf8();
            const QByteArray ugyfelNev = t.ugyfelNev.toUtf8();
            sqlite3_reset(ins.st);
            sqlite3_bind_text(ins.st, 1, datum.constData(), int(datum.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins.st, 2, idoszak.constData(), int(idoszak.size()), SQLITE_STATIC);
            sqlite3_bind_int(ins.st, 3, t.kasszatip);
            sqlite3_bind_double(ins.st, 4, t.osszeg);
            sqlite3_bind_text(ins.st, 5, szoveg.constData(), int(szoveg.size()), SQLITE_STATIC);
            if (t.ugyfel.isNull())
                sqlite3_bind_null(ins.st, 6);
            else
                sqlite3_bind_int(ins.st, 6, NullInt(t.ugyfel));
            sqlite3_bind_double(ins.st, 7, r.bevetel);
            sqlite3_bind_double(ins.st, 8, r.kiadas);
            sqlite3_bind_int(ins.st, 9, t.kassza);
            sqlite3_bind_text(ins.st, 10, tipNev.constData(), int(tipNev.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins.st, 11, ugyfelNev.constData(), int(ugyfelNev.size()), SQLITE_STATIC);
            ins.Lep();
            kulcsok << int(sqlite3_last_insert_rowid(h));
            UjKulcs(db, QStringLiteral("tallerkert"), kulcsok.last());
        }
    }
    return kulcsok;
}

int TetelekTorles(const QSqlDatabase &db, const QList<int> &kulcsok) {
    QHash<int, QDate> tol;
    QList<int> torlendo;
    for (int k : kulcsok) {
        QSqlQuery q =
            SqlFuttat(db, QStringLiteral("SELECT kassza, datum FROM tallerkert WHERE tallerkert = ?"), {k});
        if (!q.next())
            continue;
        const int kassza = NullInt(q.value(0));
        const QDate d = DatumErtek(q.value(1));
        if (!tol.contains(kassza) || d < tol[kassza])
            tol[kassza] = d;
        torlendo << k;
    }
    KasszakZarol(db, tol.keys());
    QHash<int, std::optional<LancKezdet>> elsok;
    for (auto it = tol.cbegin(); it != tol.cend(); ++it)
        elsok.insert(it.key(), LancKezdete(db, it.key()));
    if (!SqliteKapcsolat(db)) {
        SorokTorolSzerver(db, torlendo);
    } else {
        sqlite3 *h = Kezelo(db);
        Utasitas del(h, "DELETE FROM tallerkert WHERE tallerkert = ?1");
        for (int k : torlendo) {
            sqlite3_reset(del.st);
            sqlite3_bind_int(del.st, 1, k);
            del.Lep();
        }
    }
    // The row that becomes first takes over the starting balance of a deleted first row.
    for (auto it = tol.cbegin(); it != tol.cend(); ++it)
        LancHelyreAllit(db, it.key(), elsok.value(it.key()), it.value());
    return int(torlendo.size());
}

void AtvezetesOsszekot(const QSqlDatabase &db, int kulcs1, int kulcs2) {
    QSqlQuery q = SqlFuttat(
        db,
        QStringLiteral("SELECT a.kassza, b.kassza, a.osszeg, b.osszeg, a.atvezetes, b.atvezetes "
                       "FROM tallerkert a, tallerkert b WHERE a.tallerkert = ? AND b.tallerkert = ?"),
        {kulcs1, kulcs2});
    if (!q.next())
        throw AdatbazisHiba(QStringLiteral("Az átvezetés egyik tétele már nem létezik."));
    if (NullInt(q.value(0)) == NullInt(q.value(1)) || !q.value(4).isNull() || !q.value(5).isNull() ||
        (NullFloat(q.value(2)) < 0) == (NullFloat(q.value(3)) < 0))
        throw AdatbazisHiba(QStringLiteral("A két tétel nem köthető össze átvezetésként."));
    q.finish();
    SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ?"),
              {kulcs2, kulcs1});
    SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ?"),
              {kulcs1, kulcs2});
}

void AtvezetesekOsszekot(const QSqlDatabase &db, const QList<std::pair<int, int>> &parok) {
    if (parok.isEmpty())
        return;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("UPDATE tallerkert SET atvezetes = ? WHERE tallerkert = ? AND atvezetes IS NULL")))
        throw AdatbazisHiba(q.lastError().text());
    auto kot = [&](int sor, int par) {
        q.addBindValue(par);
        q.addBindValue(sor);
        if (!q.exec())
            throw AdatbazisHiba(q.lastError().text());
        if (q.numRowsAffected() != 1)
            throw AdatbazisHiba(QStringLiteral("A két tétel nem köthető össze átvezetésként."));
    };
    for (const auto &[a, b] : parok) {
        kot(a, b);
        kot(b, a);
    }
}

void AtvezetesSzetbont(const QSqlDatabase &db, int kulcs) {
    if (const std::optional<int> par = Par(db, kulcs))
        SqlFuttat(db, QStringLiteral("UPDATE tallerkert SET atvezetes = NULL WHERE tallerkert IN (?, ?)"),
                  {kulcs, *par});
}
