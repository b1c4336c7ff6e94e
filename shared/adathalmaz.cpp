/*
 * Pages the result of an SQL statement into a cache of fixed-size pages, and builds a table
 * editor, a Qt table model, a forward-only row reader and a prepared-statement wrapper on top of
 * that, each working on SQLite directly or on a server through Qt's driver. TkLekerdezes::Open
 * prepares the statement to learn its fields. It then either collects every integer key of the
 * result, with the values of the summed fields, so that pages are fetched by key through
 * json_each, or it pages by LIMIT/OFFSET. Sor loads pages on demand and drops the least recently
 * used one past MaxLap. OpenSzukitve reopens on a subset of a key list without running the
 * statement again. TkTabla builds its SELECT from the schema, writes rows, then refreshes and
 * finds the written row again.
 */
#include "adathalmaz.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "adathalmazqt.h"
#include "konyv.h"
#include "kozos.h"
#include "sema.h"
#include "sqlitefuggveny.h"
#include "sqlseged.h"
#include "szerverseged.h"
#include "ujkulcs.h"

namespace {
// Rows per page: the unit of the first fetch, of every later page load and of caching. Row r lives
// in page r / 256 at index r % 256, so row 600 is index 88 of page 2.
constexpr int LapMeret = 256;
// Most pages LapTarol keeps before it drops the oldest in m_lapSorrend, so the cache holds at most
// 64 * 256 = 16384 rows.
constexpr int MaxLap = 64;

// Gives a parameter name the ":" prefix that sqlite3_bind_parameter_name reports, so "id" and
// ":id" set the same entry of m_param.
QString ParamNev(const QString &nev) {
    return nev.startsWith(QLatin1Char(':')) ? nev : QLatin1Char(':') + nev;
}

// Quotes an identifier by doubling any embedded double quote, so a field named a"b becomes "a""b"
// inside the generated SQL.
QString Idezett(const QString &nev) {
    QString n = nev;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Gets the raw sqlite3 handle behind a Qt connection. It throws AdatbazisHiba when the connection
// is closed or invalid, when the driver's handle is not of type "sqlite3*", or when that handle is
// null. Every SQLite path in this file reaches the connection through it.
sqlite3 *Kezelo(const QSqlDatabase &db) {
    if (!db.isValid() || !db.isOpen())
        throw AdatbazisHiba(QStringLiteral("Az adatbázis nincs megnyitva."));
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        if (sqlite3 *k = *static_cast<sqlite3 *const *>(h.constData()))
            return k;
    throw AdatbazisHiba(QStringLiteral("Az adatbázis kapcsolata nem SQLite."));
}

// Turns the connection's current SQLite error message into an AdatbazisHiba; it never returns.
[[noreturn]] void Hiba(sqlite3 *db) {
    throw AdatbazisHiba(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Owns one prepared statement.
class Utasitas {
public:
    Utasitas() = default;
    // Unlike a call to Elokeszit with csendes set, this constructor always throws when SQLite
    // rejects the statement.
    Utasitas(sqlite3 *db, const QString &sql) { Elokeszit(db, sql); }
    Utasitas(const Utasitas &) = delete;
    Utasitas &operator=(const Utasitas &) = delete;
    ~Utasitas() { Felszabadit(); }

    // Throws on a statement SQLite rejects, unless csendes: then false.
    bool Elokeszit(sqlite3 *db, const QString &sql, bool csendes = false) {
        // Any statement held before is finalized first, so one object can be prepared again, as
        // LapBetolt does after a release.
        Felszabadit();
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &m_st, nullptr) !=
            SQLITE_OK) {
            // SQLite may leave a partly made statement behind on failure; releasing it keeps the
            // object in its empty state.
            Felszabadit();
            if (csendes)
                return false;
            Hiba(db);
        }
        // The connection is kept so that Lep can read the error message of a failing step.
        m_db = db;
        return true;
    }
    void Felszabadit() {
        // sqlite3_finalize accepts a null statement, so releasing an empty or already released
        // object does nothing.
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }
    sqlite3_stmt *operator*() const { return m_st; }
    // Lets LapBetolt tell whether the page statement was released after the opening and must be
    // prepared again.
    explicit operator bool() const { return m_st != nullptr; }
    // Steps one row: true on a row, false at the end; throws on an error.
    bool Lep() {
        const int r = sqlite3_step(m_st);
        if (r == SQLITE_ROW)
            return true;
        if (r == SQLITE_DONE)
            return false;
        // The message is read before the reset, so it describes the failing step. The reset leaves
        // the statement ready to be stepped again after the exception.
        const QString uzenet = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_st);
        throw AdatbazisHiba(uzenet);
    }
    // sqlite3_reset rewinds the statement but keeps its bindings, so the next run sees the same
    // values unless they are rebound.
    void Ujra() { sqlite3_reset(m_st); }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
};

// Binds one QVariant by its type. A value UresKotes accepts becomes NULL. Integral types, bool
// included, become int64, and float types become double. Byte arrays become blobs, date-times and
// times become ISO text with milliseconds, and anything else becomes text through toString. A
// QDate therefore reaches the default case and is written as yyyy-MM-dd.
void ErtekKot(sqlite3_stmt *st, int i, const QVariant &v) {
    if (UresKotes(v)) {
        sqlite3_bind_null(st, i);
        return;
    }
    QString szoveg;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the array is
        // destroyed on return.
        sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime:
        szoveg = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QTime:
        szoveg = v.toTime().toString(Qt::ISODateWithMs);
        break;
    default:
        // A lone surrogate has no UTF-8 form: it is dropped, not merged into its neighbour.
        szoveg = ErvenyesSzoveg(v.toString());
        break;
    }
    // The text path also uses SQLITE_TRANSIENT for the same reason; its length is given in bytes,
    // so no terminator is needed.
    const QByteArray u = szoveg.toUtf8();
    sqlite3_bind_text64(st, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Binds the dataset's named parameters; the layer's own (":__tk...") are bound by the caller.
void ParamokKot(sqlite3_stmt *st, const QHash<QString, QVariant> &param) {
    // SQLite numbers parameters from 1. A named parameter missing from param is bound NULL
    // explicitly, so a value left from an earlier run of a reused page statement does not carry
    // over.
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char *nev = sqlite3_bind_parameter_name(st, i);
        // Unnamed marks ("?") have no name and are left as they are bound.
        if (!nev || qstrncmp(nev, ":__tk", 5) == 0)
            continue;
        const auto it = param.constFind(QString::fromUtf8(nev));
        if (it == param.cend())
            sqlite3_bind_null(st, i);
        else
            ErtekKot(st, i, *it);
    }
}

// Binds only when the statement has the parameter: index 0 means it is absent, so a missing
// ":__tk_tol" is ignored without an error.
void NevvelKot(sqlite3_stmt *st, const char *nev, const QVariant &v) {
    if (const int i = sqlite3_bind_parameter_index(st, nev))
        ErtekKot(st, i, v);
}

// A column value as Qt's SQLite driver gives it.
QVariant OszlopErtek(sqlite3_stmt *st, int i) {
    // A SQLite column becomes a qlonglong, a double, a QByteArray or a QString. The default case
    // takes SQLITE_TEXT and reads the length from sqlite3_column_bytes after the text call.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        // NULL becomes a null QVariant typed as QString, which isNull reports as null.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
        return QByteArray(p, sqlite3_column_bytes(st, i));
    }
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
    }
    }
}

// Reads columns 0 to n-1 of the statement's current row into one row vector.
QVector<QVariant> SorOlvas(sqlite3_stmt *st, int n) {
    QVector<QVariant> s(n);
    for (int i = 0; i < n; ++i)
        s[i] = OszlopErtek(st, i);
    return s;
}

// True when SQLite looks the rows of the wrapped statement up one by one (the subquery flattened into
// the join), not when it would compute the whole statement for every page.
bool SoronkentKeres(sqlite3 *db, const QString &lapSql) {
    // The plan is prepared quietly: a statement SQLite cannot plan gives false, and Open then
    // pages by position.
    Utasitas terv;
    if (!terv.Elokeszit(db, QStringLiteral("EXPLAIN QUERY PLAN ") + lapSql, true))
        return false;
    // Column 3 of EXPLAIN QUERY PLAN is the step's detail text. A co-routine, a materialization or
    // a full scan of the alias s ("SCAN s", or "SCAN s USING ...", but not "SCAN sx") means the
    // subquery would be computed whole for every key page.
    while (sqlite3_step(*terv) == SQLITE_ROW) {
        const QString lepes =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(*terv, 3)));
        if (lepes.startsWith(QLatin1String("CO-ROUTINE")) || lepes.startsWith(QLatin1String("MATERIALIZE")) ||
            lepes == QLatin1String("SCAN s") || lepes.startsWith(QLatin1String("SCAN s ")))
            return false;
    }
    return true;
}
} // namespace

// The open statement's paging state.
struct TkLekerdezes::Lapozo {
    // Raw handle of the SQLite connection; it stays null on the server path.
    sqlite3 *db = nullptr;
    QString sql;  // the statement without its closing ';'
    // Released by Megnyit when the whole result fits in one page; LapBetolt prepares it again on
    // the next load.
    Utasitas lap; // one page: by keys (:__tk_kulcsok) or by :__tk_db / :__tk_tol
    // True when pages are fetched by the key list; false when they are fetched by LIMIT/OFFSET.
    bool kulcsos = false;
    bool szukitett = false; // opened narrowed: the keys are some of lista->sql's rows
    // Stays -1 when no key field is set or the result has no such column.
    int kulcsOszlop = -1;   // the key's column in the result
    // The keys; the page is looked up through lista->sql with lista->param.
    std::shared_ptr<const TkKulcslista> lista = std::make_shared<TkKulcslista>();
    // Set only when osszegek holds totals; Osszeg reads them only then.
    bool osszegzett = false;
    QHash<QString, QVariant> osszegek; // by lower-case field name
    // When set, LapBetolt and Keres go through it, and db, lap and the key list are not used.
    std::unique_ptr<TkQtLapozo> qt;    // a server's connection: pages through QSqlQuery instead
};

namespace {
// Compensated (Neumaier) sum, so that the order of the rows does not show in the last digits.
struct Osszegzo {
    // osszeg is the running sum and korrekcio gathers the low-order parts lost in each addition.
    // van tells "no value added" apart from a sum of 0.
    double osszeg = 0, korrekcio = 0;
    bool van = false;
    void Hozzaad(double x) {
        const double t = osszeg + x;
        // The smaller operand's lost part is recovered. For osszeg = 1e16 and x = 1, t rounds to
        // 1e16 and korrekcio gains (1e16 - t) + 1 = 1. Two such additions total exactly 1e16 + 2.
        korrekcio += std::abs(osszeg) >= std::abs(x) ? (osszeg - t) + x : (x - t) + osszeg;
        osszeg = t;
        van = true;
    }
    QVariant Ertek() const {
        // With no value added the total is a null QVariant typed QString, so a sum over no rows
        // shows as empty, not 0.
        return van ? QVariant(osszeg + korrekcio) : QVariant(QMetaType::fromType<QString>());
    }
};

// The parameters the statement has, with the values they are bound to.
QHash<QString, QVariant> KotottParamok(sqlite3_stmt *st, const QHash<QString, QVariant> &param) {
    // Records, for each named parameter of the statement except the layer's ":__tk" ones, the
    // value it has in param at opening; a missing one is stored as an invalid QVariant. LapBetolt
    // binds these for keyed pages, so later ParamBeallit calls do not change what a key list's
    // pages return.
    QHash<QString, QVariant> p;
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char *nev = sqlite3_bind_parameter_name(st, i);
        if (!nev || qstrncmp(nev, ":__tk", 5) == 0)
            continue;
        const QString k = QString::fromUtf8(nev);
        p.insert(k, param.value(k));
    }
    return p;
}

qint64 PragmaErtek(sqlite3 *db, const char *pragma) {
    Utasitas q(db, QString::fromLatin1(pragma));
    return q.Lep() ? sqlite3_column_int64(*q, 0) : -1;
}

// Takes a snapshot of three counters. total_changes counts this connection's writes, data_version
// moves when another connection commits, and schema_version moves on a schema change.
// KulcslistaFriss treats any difference as a stale key list.
void AllapotOlvas(sqlite3 *db, TkKulcslista &l) {
    l.valtozasok = sqlite3_total_changes64(db);
    l.adatVerzio = PragmaErtek(db, "PRAGMA data_version");
    l.semaVerzio = PragmaErtek(db, "PRAGMA schema_version");
}
} // namespace

TkLekerdezes::TkLekerdezes(QObject *szulo) : QObject(szulo), m_db(ScratchAdatbazis()) {}

TkLekerdezes::TkLekerdezes(const QSqlDatabase &db, QObject *szulo) : QObject(szulo), m_db(db) {}

TkLekerdezes::~TkLekerdezes() = default;

void TkLekerdezes::ParamBeallit(const QString &nev, const QVariant &ertek) {
    // Stored under the ":"-prefixed name; it takes effect at the next Open or, for positional
    // pages, at the next page load.
    m_param.insert(ParamNev(nev), ertek);
}

void TkLekerdezes::ParamokTorol() {
    m_param.clear();
}

void TkLekerdezes::AdatbazisBeallit(const QSqlDatabase &db) {
    // Closing first means no page statement prepared on the old connection outlives the switch.
    Close();
    m_lapozo.reset();
    m_db = db;
}

bool TkLekerdezes::KulcsosLapozas() const {
    return m_aktiv && m_lapozo && m_lapozo->kulcsos;
}

bool TkLekerdezes::VanOsszeg() const {
    return m_aktiv && m_lapozo && m_lapozo->osszegzett;
}

QVariant TkLekerdezes::Osszeg(const QString &mezo) const {
    // Field names are matched in lower case. The result is an invalid QVariant when there are no
    // totals or the field was not summed.
    return VanOsszeg() ? m_lapozo->osszegek.value(mezo.toLower()) : QVariant();
}

QString TkLekerdezes::SqlSzoveg(const QStringList &sorok) {
    // Joins the lines with newlines, trims them and strips every trailing ';', so the text can be
    // wrapped as "( ... ) AS s". For example "SELECT 1;;" becomes "SELECT 1".
    QString s = sorok.join(QLatin1Char('\n')).trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

void TkLekerdezes::Open() {
    // Close emits Megnyitva when something was open, so listeners reset before the new opening
    // emits again.
    Close();
    auto l = std::make_unique<Lapozo>();
    // (A server connection lost since is opened again by the engine's first statement.)
    if (m_db.isValid() && (m_db.isOpen() || KapcsolatMegszakadt(m_db)) && !SqliteKapcsolat(m_db)) {
        l->sql = SqlSzoveg();
        l->qt = std::make_unique<TkQtLapozo>(m_db, l->sql);
        QVector<QVector<QVariant>> elso;
        // The summed fields (with a key field set, as where the folder sums them with the keys) are
        // summed by the statement that counts the rows; a result the first page holds is summed here.
        const bool osszegez = !m_kulcsMezo.isEmpty() && !m_osszegzett.isEmpty();
        // Nyit fills the field names, the row count and the first page of up to LapMeret rows.
        // When totals are asked for, it also fills the totals the server computed.
        l->qt->Nyit(m_param, LapMeret, &m_mezok, &m_darab, &elso, osszegez ? m_osszegzett : QStringList(),
                    &l->osszegek);
        // Totals count as present only when the key field is one of the result's columns.
        if (osszegez && MezoIndex(m_kulcsMezo) >= 0) {
            l->osszegzett = true;
            // When the first page holds the whole result, each summed field the server left
            // without a total is summed here from those rows. Null cells are skipped, and a field
            // that is not in the result is passed over.
            if (m_darab <= elso.size())
                for (const QString &m : std::as_const(m_osszegzett)) {
                    const int i = MezoIndex(m);
                    if (i < 0 || l->osszegek.contains(m.toLower()))
                        continue;
                    Osszegzo o;
                    for (const QVector<QVariant> &sor : std::as_const(elso))
                        if (!sor.value(i).isNull())
                            o.Hozzaad(sor.value(i).toDouble());
                    l->osszegek.insert(m.toLower(), o.Ertek());
                }
        }
        m_lapozo = std::move(l);
        m_aktiv = true;
        LapTarol(0, std::move(elso));
        // The cursor starts on row 0, or on -1 for an empty result, where eof is also set.
        m_aktualis = m_darab > 0 ? 0 : -1;
        m_eof = m_darab == 0;
        emit Megnyitva();
        emit AktualisValtozott(m_aktualis);
        return;
    }
    // Kezelo throws here when the connection is closed or is not SQLite.
    l->db = Kezelo(m_db);
    l->sql = SqlSzoveg();
    const auto uj = std::make_shared<TkKulcslista>();
    TkKulcslista &lista = *uj;

    // Field names come from the statement itself (also when it returns no row).
    {
        // Prepared only to read the column names and the parameters, never stepped; it is
        // finalized at the end of the block. A statement SQLite rejects throws here.
        Utasitas mezok(l->db, l->sql);
        const int n = sqlite3_column_count(*mezok);
        m_mezok.clear();
        for (int i = 0; i < n; ++i)
            m_mezok << QString::fromUtf8(sqlite3_column_name(*mezok, i));
        lista.param = KotottParamok(*mezok, m_param);
    }
    lista.sql = l->sql;
    lista.mezok = m_mezok;
    // The newline before ")" keeps a trailing "--" comment in the statement from commenting out
    // the closing parenthesis.
    const QString belso = QStringLiteral("(\n") + l->sql + QStringLiteral("\n) AS s");

    // Key paging is tried only when a key field is set and the result has it as a column.
    l->kulcsOszlop = m_kulcsMezo.isEmpty() ? -1 : MezoIndex(m_kulcsMezo);
    lista.kulcsOszlop = l->kulcsOszlop;
    if (l->kulcsOszlop >= 0) {
        const QString kulcs = Idezett(m_mezok[l->kulcsOszlop]);
        // Joins the JSON array of a page's keys to the statement. SQLite does not reorder a CROSS
        // JOIN, so json_each stays the outer loop and each key looks its row up in s.
        const QString lapSql = QStringLiteral("SELECT s.* FROM json_each(:__tk_kulcsok) AS k CROSS JOIN ") +
                               belso + QStringLiteral(" ON s.") + kulcs + QStringLiteral(" = k.value");
        // Key paging needs both a plan that looks rows up one by one and a page statement that
        // prepares; otherwise kulcsos stays false.
        if (SoronkentKeres(l->db, lapSql) && l->lap.Elokeszit(l->db, lapSql, true)) {
            QString oszlopok = QStringLiteral("s.") + kulcs;
            // Each summed field that is in the result is taken once, deduplicated by its
            // lower-case name. Its column is added after the key, so ertekek[i] matches column i +
            // 1 of the key query.
            for (const QString &m : m_osszegzett)
                if (MezoIndex(m) >= 0 && !lista.osszegzett.contains(m.toLower())) {
                    lista.osszegzett << m.toLower();
                    oszlopok += QStringLiteral(", s.") + Idezett(m_mezok[MezoIndex(m)]);
                }
            const int ossz = int(lista.osszegzett.size());
            lista.ertekek.resize(size_t(ossz));
            // The counters are read before the key scan, so KulcslistaFriss later compares against
            // the moment the list was built.
            AllapotOlvas(l->db, lista);
            // Runs the whole statement once, reading only the key and the summed columns into
            // memory.
            Utasitas kulcsok(l->db, QStringLiteral("SELECT ") + oszlopok + QStringLiteral(" FROM ") + belso);
            ParamokKot(*kulcsok, m_param);
            l->kulcsos = true;
            while (kulcsok.Lep()) {
                // One call a value (each sqlite3_column_* call takes the connection's lock).
                sqlite3_value *kulcs0 = sqlite3_column_value(*kulcsok, 0);
                // A key that is not an integer (text, real or NULL) gives up key paging entirely.
                // What was gathered is cleared, and the block below pages by position.
                if (sqlite3_value_type(kulcs0) != SQLITE_INTEGER) {
                    // Not a usable key after all: page by position instead.
                    l->kulcsos = false;
                    lista.kulcsok = {};
                    lista.ertekek = {};
                    break;
                }
                lista.kulcsok.push_back(sqlite3_value_int64(kulcs0));
                for (int i = 0; i < ossz; ++i) {
                    sqlite3_value *v = sqlite3_column_value(*kulcsok, i + 1);
                    lista.ertekek[size_t(i)].push_back(
                        sqlite3_value_type(v) == SQLITE_NULL ? std::nan("") : sqlite3_value_double(v));
                }
            }
        }
    }

    QVector<QVector<QVariant>> elso;
    if (l->kulcsos) {
        // The count is the number of keys; no row is fetched yet, and Megnyit loads the first
        // page.
        m_darab = int(lista.kulcsok.size());
    } else {
        // Preparing again replaces any key-page statement left from an abandoned key scan.
        l->lap.Elokeszit(l->db, QStringLiteral("SELECT * FROM ") + belso +
                                    QStringLiteral(" LIMIT :__tk_db OFFSET :__tk_tol"));
        ParamokKot(*l->lap, m_param);
        NevvelKot(*l->lap, ":__tk_db", LapMeret);
        NevvelKot(*l->lap, ":__tk_tol", 0);
        // The first page comes with the opening; only a longer result needs counting.
        const int n = m_mezok.size();
        // Reads at most LapMeret rows. A shorter result is fully counted by this: 100 rows give
        // m_darab 100 and no COUNT query.
        while (elso.size() < LapMeret && l->lap.Lep())
            elso.append(SorOlvas(*l->lap, n));
        // The reset lets LapBetolt rebind :__tk_tol for later pages on the same statement.
        l->lap.Ujra();
        m_darab = int(elso.size());
        // Exactly LapMeret rows may mean more, so COUNT(*) runs over the wrapped statement; a
        // COUNT with no row gives 0.
        if (m_darab == LapMeret) {
            Utasitas darab(l->db, QStringLiteral("SELECT COUNT(*) FROM ") + belso);
            ParamokKot(*darab, m_param);
            m_darab = darab.Lep() ? int(sqlite3_column_int64(*darab, 0)) : 0;
        }
    }
    // The new key list is installed only once every step above has succeeded.
    l->lista = uj;
    Megnyit(std::move(l), std::move(elso));
}

void TkLekerdezes::Megnyit(std::unique_ptr<Lapozo> l, QVector<QVector<QVariant>> elso) {
    // Keyed totals are summed from the stored values in key order, NaNs skipped, so the same rows
    // always give the same last digits whatever their page order.
    if (l->kulcsos && !l->lista->osszegzett.isEmpty()) {
        // Summed in key order, so a narrowed opening sums its rows exactly as an opening of them would.
        const TkKulcslista &lista = *l->lista;
        l->osszegzett = true;
        for (qsizetype i = 0; i < lista.osszegzett.size(); ++i) {
            Osszegzo o;
            for (double x : lista.ertekek[size_t(i)])
                if (!std::isnan(x))
                    o.Hozzaad(x);
            l->osszegek.insert(lista.osszegzett[i], o.Ertek());
        }
    }
    m_lapozo = std::move(l);
    m_aktiv = true;
    // Positional paging stores the first page already read. Key paging loads page 0 now only when
    // the whole result fits in it; a larger keyed result loads each page on first access.
    if (!m_lapozo->kulcsos)
        LapTarol(0, std::move(elso));
    else if (m_darab > 0 && m_darab <= LapMeret)
        LapBetolt(0);
    // Everything is in memory: nothing left to keep the statement for.
    if (m_darab <= LapMeret)
        m_lapozo->lap.Felszabadit();
    m_aktualis = m_darab > 0 ? 0 : -1;
    m_eof = m_darab == 0;
    emit Megnyitva();
    emit AktualisValtozott(m_aktualis);
}

std::shared_ptr<const TkKulcslista> TkLekerdezes::Kulcslista() const {
    // A narrowed opening gives no list, so any list handed out covers the full result of its
    // statement.
    if (!KulcsosLapozas() || m_lapozo->szukitett)
        return nullptr;
    return m_lapozo->lista;
}

bool TkLekerdezes::KulcslistaFriss(const TkKulcslista &lista) const {
    // A closed connection never counts as fresh. Kezelo throws for an open connection that is not
    // SQLite.
    if (!m_db.isValid() || !m_db.isOpen())
        return false;
    TkKulcslista most;
    AllapotOlvas(Kezelo(m_db), most);
    // Fresh only when all three counters match and the stored change count is not negative.
    return most.valtozasok == lista.valtozasok && most.adatVerzio == lista.adatVerzio &&
           most.semaVerzio == lista.semaVerzio && lista.valtozasok >= 0;
}

void TkLekerdezes::OpenSzukitve(std::shared_ptr<const TkKulcslista> alap,
                                const std::function<bool(qint64)> &marad) {
    Close();
    auto l = std::make_unique<Lapozo>();
    l->db = Kezelo(m_db);
    l->sql = SqlSzoveg();
    l->kulcsos = true;
    l->szukitett = true;
    l->kulcsOszlop = alap->kulcsOszlop;
    m_mezok = alap->mezok;
    const auto uj = std::make_shared<TkKulcslista>();
    TkKulcslista &lista = *uj;
    lista.sql = alap->sql;
    lista.param = alap->param;
    lista.mezok = alap->mezok;
    lista.kulcsOszlop = alap->kulcsOszlop;
    lista.osszegzett = alap->osszegzett;
    lista.ertekek.resize(alap->ertekek.size());
    for (size_t i = 0; i < alap->kulcsok.size(); ++i) {
        if (!marad(alap->kulcsok[i]))
            continue;
        lista.kulcsok.push_back(alap->kulcsok[i]);
        for (size_t j = 0; j < alap->ertekek.size(); ++j)
            lista.ertekek[j].push_back(alap->ertekek[j][i]);
    }
    m_darab = int(lista.kulcsok.size());
    l->lista = uj;
    // When marad keeps every key, the base list is shared. szukitett then stays true only if this
    // dataset's statement differs from the base's, so Kulcslista passes a list on only for its own
    // statement.
    if (lista.kulcsok.size() == alap->kulcsok.size()) {
        // Every row kept: the base itself (shared, not copied); no narrowing when it is its statement.
        l->lista = alap;
        l->szukitett = l->sql != alap->sql;
    }
    Megnyit(std::move(l), {});
}

void TkLekerdezes::Close() {
    // Megnyitva is emitted only when something was open, so a repeated Close does not reset a
    // model again.
    const bool volt = m_aktiv;
    m_aktiv = false;
    m_darab = 0;
    m_aktualis = -1;
    m_eof = true;
    m_lapok.clear();
    m_lapSorrend.clear();
    m_lapozo.reset();
    if (volt)
        emit Megnyitva();
}

void TkLekerdezes::Refresh() {
    // The row is restored, clamped to the new result: row 300 of a result that shrank to 250 rows
    // becomes 249. An empty result leaves the cursor at -1.
    const int sor = m_aktualis;
    Open();
    if (sor >= 0)
        MoveTo(qMin(sor, m_darab - 1));
}

bool TkLekerdezes::MoveTo(int sor) {
    if (!m_aktiv || m_darab == 0)
        return false;
    // The row is clamped into 0 to m_darab - 1, so -5 goes to 0. AktualisValtozott is emitted only
    // when the row actually changes.
    sor = qBound(0, sor, m_darab - 1);
    m_eof = false;
    if (sor != m_aktualis) {
        m_aktualis = sor;
        emit AktualisValtozott(sor);
    }
    return true;
}

void TkLekerdezes::Next() {
    // Moving past the last row, or on a closed dataset, only sets eof; the cursor stays where it
    // is.
    if (!m_aktiv || m_aktualis + 1 >= m_darab) {
        m_eof = true;
        return;
    }
    MoveTo(m_aktualis + 1);
}

void TkLekerdezes::Prior() {
    // Does nothing on the first row; otherwise MoveTo also clears eof.
    if (m_aktualis > 0)
        MoveTo(m_aktualis - 1);
}

int TkLekerdezes::MezoIndex(const QString &nev) const {
    // An exact match wins over a case-insensitive one, so columns "Nev" and "nev" each resolve to
    // themselves; otherwise the first column in order is taken.
    for (int i = 0; i < m_mezok.size(); ++i)
        if (m_mezok[i] == nev)
            return i;
    for (int i = 0; i < m_mezok.size(); ++i)
        if (m_mezok[i].compare(nev, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TkLekerdezes::LapTarol(int lap, QVector<QVector<QVariant>> sorok) const {
    // const because the cache is filled from const readers such as Sor. When MaxLap pages are
    // held, the oldest entry of m_lapSorrend goes first.
    if (m_lapok.size() >= MaxLap && !m_lapSorrend.isEmpty())
        m_lapok.remove(m_lapSorrend.takeFirst());
    m_lapok.insert(lap, std::move(sorok));
    m_lapSorrend.append(lap);
}

void TkLekerdezes::LapBetolt(int lap) const {
    Lapozo &l = *m_lapozo;
    // On a server the page asks for rows tol to tol + count - 1 of the statement through
    // TkQtLapozo.
    if (l.qt) {
        const qint64 tol = qint64(lap) * LapMeret;
        LapTarol(lap, l.qt->Lap(tol, int(qMin<qint64>(LapMeret, m_darab - tol)), m_param));
        return;
    }
    // The statement was released after the opening. It is prepared again from the key list's
    // statement when paging by key, from the dataset's own statement otherwise.
    if (!l.lap) {
        // Released after the first page held everything; a later reopen of the page is rare.
        const QString belso =
            QStringLiteral("(\n") + (l.kulcsos ? l.lista->sql : l.sql) + QStringLiteral("\n) AS s");
        l.lap.Elokeszit(
            l.db, l.kulcsos ? QStringLiteral("SELECT s.* FROM json_each(:__tk_kulcsok) AS k CROSS JOIN ") +
                                  belso + QStringLiteral(" ON s.") + Idezett(m_mezok[l.kulcsOszlop]) +
                                  QStringLiteral(" = k.value")
                            : QStringLiteral("SELECT * FROM ") + belso +
                                  QStringLiteral(" LIMIT :__tk_db OFFSET :__tk_tol"));
    }
    sqlite3_stmt *st = *l.lap;
    // Key pages bind the parameter values captured with the list; positional pages bind the
    // current m_param.
    ParamokKot(st, l.kulcsos ? l.lista->param : m_param);
    const int n = m_mezok.size();
    const qint64 tol = qint64(lap) * LapMeret;
    // The last page is shorter: with m_darab 600, page 2 starts at 512 and takes 88 rows.
    const int db = int(qMin<qint64>(LapMeret, m_darab - tol));
    QVector<QVector<QVariant>> sorok;
    if (l.kulcsos) {
        // The keys of the page as a JSON array; the rows come back in any order and are put in place.
        QByteArray json = "[";
        QHash<qint64, int> hely;
        hely.reserve(db);
        for (int i = 0; i < db; ++i) {
            const qint64 k = l.lista->kulcsok[size_t(tol + i)];
            if (i)
                json += ',';
            json += QByteArray::number(k);
            hely.insert(k, i);
        }
        json += ']';
        sqlite3_bind_text64(st, sqlite3_bind_parameter_index(st, ":__tk_kulcsok"), json.constData(),
                            sqlite3_uint64(json.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        // Slots start as empty rows. A key whose row no longer exists stays empty, and Sor then
        // gives null for it.
        sorok.resize(db);
        while (l.lap.Lep()) {
            // Each row is put in place by the key it carries in the key column.
            const auto it = hely.constFind(sqlite3_column_int64(st, l.kulcsOszlop));
            if (it != hely.cend())
                sorok[*it] = SorOlvas(st, n);
        }
    } else {
        NevvelKot(st, ":__tk_db", LapMeret);
        NevvelKot(st, ":__tk_tol", tol);
        sorok.reserve(LapMeret);
        while (l.lap.Lep())
            sorok.append(SorOlvas(st, n));
    }
    // The reset leaves the statement ready to be bound for the next page.
    l.lap.Ujra();
    LapTarol(lap, std::move(sorok));
}

const QVector<QVariant> *TkLekerdezes::Sor(int sor) const {
    // Gives null for a closed dataset or a row out of range; otherwise the row's page is loaded
    // when it is not cached.
    if (!m_aktiv || sor < 0 || sor >= m_darab)
        return nullptr;
    const int lap = sor / LapMeret;
    auto it = m_lapok.constFind(lap);
    if (it == m_lapok.cend()) {
        LapBetolt(lap);
        it = m_lapok.constFind(lap);
    } else if (m_lapSorrend.last() != lap) {
        m_lapSorrend.removeOne(lap);
        m_lapSorrend.append(lap);
    }
    const int i = sor % LapMeret;
    // Gives null for an index beyond the page or a slot left empty by a vanished key.
    return i < it->size() && !(*it)[i].isEmpty() ? &(*it)[i] : nullptr;
}

QVariant TkLekerdezes::Ertek(int sor, int oszlop) const {
    const QVector<QVariant> *s = Sor(sor);
    // Gives an invalid QVariant when the row is unavailable or the column is out of range.
    return s && oszlop >= 0 && oszlop < s->size() ? s->at(oszlop) : QVariant();
}

QVariant TkLekerdezes::Ertek(int sor, const QString &mezo) const {
    return Ertek(sor, MezoIndex(mezo));
}

QVariant TkLekerdezes::FieldByName(const QString &mezo) const {
    // Reads the current row; with no current row (-1) the result is an invalid QVariant.
    return Ertek(m_aktualis, mezo);
}

int TkLekerdezes::Keres(const QString &mezo, const QVariant &ertek) const {
    const int oszlop = MezoIndex(mezo);
    if (!m_aktiv || m_darab == 0 || oszlop < 0)
        return -1;
    const Lapozo &l = *m_lapozo;
    // On key paging the key field is found by a linear scan of the in-memory keys. A value
    // toLongLong cannot convert gives -1.
    if (l.kulcsos && oszlop == l.kulcsOszlop) {
        bool ok = false;
        const qint64 k = ertek.toLongLong(&ok);
        if (!ok)
            return -1;
        const std::vector<qint64> &kulcsok = l.lista->kulcsok;
        const auto it = std::find(kulcsok.cbegin(), kulcsok.cend(), k);
        return it == kulcsok.cend() ? -1 : int(it - kulcsok.cbegin());
    }
    // Rows already fetched first, in row order; then the database.
    QList<int> lapok = m_lapok.keys();
    std::sort(lapok.begin(), lapok.end());
    for (int lap : lapok) {
        const QVector<QVector<QVariant>> &sorok = m_lapok[lap];
        for (int i = 0; i < sorok.size(); ++i)
            if (!sorok[i].isEmpty() && sorok[i].value(oszlop) == ertek)
                return lap * LapMeret + i;
    }
    if (l.qt)
        return l.qt->Keres(m_mezok[oszlop], ertek, m_param);
    const QString belso = QStringLiteral("(\n") + l.sql + QStringLiteral("\n) AS s");
    const QString mezoSql = Idezett(m_mezok[oszlop]);
    // Key paging fetches the key of the first matching row and maps it to its position in the key
    // list. Positional paging numbers rows from 0 with ROW_NUMBER() OVER () - 1 and returns the
    // number of the first match.
    Utasitas q(l.db, l.kulcsos ? QStringLiteral("SELECT s.%1 FROM %2 WHERE s.%3 = :__tk_keresett LIMIT 1")
                                     .arg(Idezett(m_mezok[l.kulcsOszlop]), belso, mezoSql)
                               : QStringLiteral(
                                     "SELECT __sorszam FROM (SELECT ROW_NUMBER() OVER () - 1 AS __sorszam, "
                                     "s.* FROM %1) WHERE %2 = :__tk_keresett LIMIT 1")
                                     .arg(belso, mezoSql));
    ParamokKot(*q, m_param);
    NevvelKot(*q, ":__tk_keresett", ertek);
    if (!q.Lep())
        return -1;
    if (!l.kulcsos)
        return int(sqlite3_column_int64(*q, 0));
    const qint64 k = sqlite3_column_int64(*q, 0);
    const std::vector<qint64> &kulcsok = l.lista->kulcsok;
    const auto it = std::find(kulcsok.cbegin(), kulcsok.cend(), k);
    return it == kulcsok.cend() ? -1 : int(it - kulcsok.cbegin());
}

bool TkLekerdezes::Locate(const QString &mezo, const QVariant &ertek) {
    // The cursor moves only when a row is found; otherwise it stays put and the result is false.
    const int sor = Keres(mezo, ertek);
    if (sor < 0)
        return false;
    MoveTo(sor);
    return true;
}

// ---------------------------------------------------------------------------------------------

TkTabla::TkTabla(QObject *szulo) : TkLekerdezes(szulo) {}

TkTabla::TkTabla(const QSqlDatabase &db, QObject *szulo) : TkLekerdezes(db, szulo) {}

void TkTabla::TablaNevBeallit(const QString &nev) {
    // The name is kept as TablaNevNormalizal gives it; TablaKeres and the generated SQL both use
    // that form.
    m_tabla = TablaNevNormalizal(nev);
}

void TkTabla::IndexNevBeallit(const QString &index) {
    m_index = index;
}

void TkTabla::SzuroBeallit(const QString &szuro) {
    m_szuro = szuro;
}

QString TkTabla::KulcsMezo() const {
    const TablaDef *t = TablaKeres(m_tabla);
    // The table's declared key, or "rowid" when the table has none or is not known.
    return t && !t->kulcs.isEmpty() ? t->kulcs : QStringLiteral("rowid");
}

// Builds "SELECT [rowid, ]* FROM table [WHERE filter] ORDER BY ...", sets the key field and opens
// through the base class. An unknown table or index throws before anything is opened.
void TkTabla::Open() {
    const TablaDef *t = TablaKeres(m_tabla);
    if (!t)
        throw AdatbazisHiba(QStringLiteral("Ismeretlen tábla: %1").arg(m_tabla));
    // A server sorts text with its own Hungarian collation; a table without a key has no rowid there.
    const bool sqlite = SqliteKapcsolat(m_db);
    // On SQLite, text is sorted with the HU collation that is registered when the folder is
    // opened; on a server with the collation PgRendezesNev names.
    const QString rendezo =
        sqlite ? QStringLiteral(" COLLATE HU") : QStringLiteral(" COLLATE ") + PgRendezesNev(m_db);
    // The default order is the key. On a server, a table without a key orders by its first field.
    QString rendezes = sqlite || !t->kulcs.isEmpty() ? KulcsMezo() : t->mezok.first().nev;
    // A named index other than the key orders by its fields, text and Jelzo fields with the
    // collation, each with DESC when the index is descending. An index on (nev, datum) descending
    // gives "nev COLLATE HU DESC, datum DESC". A bare field name orders by that field as it
    // stands.
    if (!m_index.isEmpty() && m_index.compare(KulcsMezo(), Qt::CaseInsensitive) != 0) {
        if (const IndexDef *i = t->Index(m_index)) {
            QStringList mezok;
            for (const QString &m : i->mezok) {
                const MezoDef *md = t->Mezo(m);
                const bool szoveg = md && (md->tipus == MezoTipus::Szoveg || md->tipus == MezoTipus::Jelzo);
                mezok << m + (szoveg ? rendezo : QString()) +
                             (i->csokkeno ? QStringLiteral(" DESC") : QString());
            }
            rendezes = mezok.join(QStringLiteral(", "));
        } else if (t->Mezo(m_index)) {
            rendezes = m_index;
        } else {
            throw AdatbazisHiba(QStringLiteral("Ismeretlen index: %1").arg(m_index));
        }
    }
    // A keyless SQLite table selects rowid explicitly, so it is a result column that key paging
    // and KulcsMezo can use.
    const QString kulcs = t->kulcs.isEmpty() && sqlite ? QStringLiteral("rowid, ") : QString();
    SQL = QStringList{QStringLiteral("SELECT %1* FROM %2").arg(kulcs, m_tabla)};
    if (!m_szuro.isEmpty())
        SQL << QStringLiteral("WHERE ") + m_szuro;
    SQL << QStringLiteral("ORDER BY ") + rendezes;
    m_allapot = Allapot::Bongesz;
    m_puffer.clear();
    // The key field is set before the base Open, so key paging uses it.
    KulcsMezoBeallit(KulcsMezo());
    TkLekerdezes::Open();
}

void TkTabla::Insert() {
    // Insertion opens the table when needed and starts with an empty buffer and no original key.
    if (!Aktiv())
        Open();
    m_puffer.clear();
    m_eredetiKulcs = QVariant();
    m_allapot = Allapot::Beszur;
}

void TkTabla::Edit() {
    // Throws with no current row. Otherwise it copies the current row into the buffer under
    // lower-case names and remembers the key, so Post can update the row even when the key itself
    // is changed.
    if (RecNo() < 0)
        throw AdatbazisHiba(QStringLiteral("Nincs aktuális sor."));
    m_puffer.clear();
    for (int i = 0; i < MezoSzam(); ++i)
        m_puffer.insert(MezoNev(i).toLower(), Ertek(RecNo(), i));
    m_eredetiKulcs = TkLekerdezes::FieldByName(KulcsMezo());
    m_allapot = Allapot::Szerkeszt;
}

void TkTabla::SetField(const QString &mezo, const QVariant &ertek) {
    // The first SetField while browsing starts editing the current row, and throws when there is
    // none.
    if (m_allapot == Allapot::Bongesz)
        Edit();
    m_puffer.insert(mezo.toLower(), ertek);
}

QVariant TkTabla::FieldByName(const QString &mezo) const {
    // While editing or inserting, only the buffer is read: a field never set during Insert gives
    // an invalid QVariant.
    if (m_allapot != Allapot::Bongesz)
        return m_puffer.value(mezo.toLower());
    return TkLekerdezes::FieldByName(mezo);
}

void TkTabla::Post() {
    if (m_allapot == Allapot::Bongesz)
        return;
    const TablaDef *t = TablaKeres(m_tabla);
    const QString kulcs = KulcsMezo();
    QStringList mezok;
    QVariantList ertekek;
    // Only schema fields the buffer holds are written, looked up by the schema's name as it stands
    // while the buffer keys are lower case.
    for (const MezoDef &m : t->mezok) {
        if (!m_puffer.contains(m.nev))
            continue;
        // A null auto-increment field is left out of an insert, so the database assigns the key.
        if (m.tipus == MezoTipus::AutoInc && m_allapot == Allapot::Beszur && m_puffer.value(m.nev).isNull())
            continue;
        mezok << m.nev;
        QVariant v = m_puffer.value(m.nev);
        // A QDate is written as yyyy-MM-dd text.
        if (v.typeId() == QMetaType::QDate)
            v = v.toDate().toString(Qt::ISODate);
        ertekek << v;
    }
    QSqlQuery q(m_db);
    QString sql;
    if (m_allapot == Allapot::Beszur) {
        QStringList jelek;
        for (int i = 0; i < mezok.size(); ++i)
            jelek << QStringLiteral("?");
        // An insert with no field gives "INSERT INTO table DEFAULT VALUES".
        sql = mezok.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_tabla)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(m_tabla, mezok.join(QStringLiteral(", ")), jelek.join(QStringLiteral(", ")));
    } else {
        QStringList beall;
        for (const QString &m : mezok)
            beall << m + QStringLiteral(" = ?");
        // The update matches the original key, which is bound last, so the key itself can change.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(m_tabla, beall.join(QStringLiteral(", ")), kulcs);
        ertekek << m_eredetiKulcs;
    }
    q = SqlFuttat(m_db, sql, ertekek);
    if (m_allapot == Allapot::Beszur) {
        // The written key comes from the buffer when it was set there, and from the driver's
        // lastInsertId otherwise.
        m_utolsoKulcs = m_puffer.value(kulcs).isNull() ? q.lastInsertId() : m_puffer.value(kulcs);
        UjKulcs(m_db, m_tabla, m_utolsoKulcs.toLongLong());
    } else {
        m_utolsoKulcs = m_puffer.contains(kulcs) ? m_puffer.value(kulcs) : m_eredetiKulcs;
    }
    m_allapot = Allapot::Bongesz;
    m_puffer.clear();
    // The data are refreshed and the cursor moves to the written row by its key before Irva is
    // emitted.
    TkLekerdezes::Refresh();
    Locate(kulcs, m_utolsoKulcs);
    emit Irva();
}

void TkTabla::Cancel() {
    // Drops the buffer without touching the database.
    m_allapot = Allapot::Bongesz;
    m_puffer.clear();
}

void TkTabla::Delete() {
    // Does nothing with no current row; otherwise it deletes by the current row's key and
    // refreshes.
    if (RecNo() < 0)
        return;
    const QString kulcs = KulcsMezo();
    SqlFuttat(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_tabla, kulcs),
              {TkLekerdezes::FieldByName(kulcs)});
    m_allapot = Allapot::Bongesz;
    TkLekerdezes::Refresh();
    emit Irva();
}

// ---------------------------------------------------------------------------------------------

TkAdatModell::TkAdatModell(TkLekerdezes *adat, QList<TkOszlop> oszlopok, QObject *szulo)
    : QAbstractTableModel(szulo), m_adat(adat), m_oszlopok(std::move(oszlopok)) {
    // Every opening or closing of the dataset resets the model, so views never read rows of a
    // replaced result.
    connect(m_adat, &TkLekerdezes::Megnyitva, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void TkAdatModell::OszlopokBeallit(QList<TkOszlop> oszlopok) {
    beginResetModel();
    m_oszlopok = std::move(oszlopok);
    endResetModel();
}

int TkAdatModell::rowCount(const QModelIndex &p) const {
    // The rows are the dataset's record count; a child index has no rows, as in a flat table.
    return p.isValid() ? 0 : m_adat->RecordCount();
}

int TkAdatModell::columnCount(const QModelIndex &p) const {
    return p.isValid() ? 0 : m_oszlopok.size();
}

QVariant TkAdatModell::data(const QModelIndex &i, int role) const {
    if (!i.isValid() || i.column() >= m_oszlopok.size())
        return {};
    // A valid value from kiegeszito wins for any role and cell.
    if (kiegeszito) {
        QVariant v = kiegeszito(i.row(), i.column(), role);
        if (v.isValid())
            return v;
    }
    const TkOszlop &o = m_oszlopok[i.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_adat->Ertek(i.row(), o.mezo);
        // Display text goes through the column's formatter when there is one, and through NullStr
        // otherwise.
        return o.formazo ? o.formazo(v) : NullStr(v);
    }
    case Qt::EditRole:
        return m_adat->Ertek(i.row(), o.mezo);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(o.igazitas);
    case Qt::BackgroundRole:
        // Only the column chosen by kiemeltOszlop gets a background.
        if (i.column() == kiemeltOszlop)
            return kiemeloSzin;
        return {};
    default:
        return {};
    }
}

QVariant TkAdatModell::headerData(int section, Qt::Orientation o, int role) const {
    // Horizontal headers are the columns' titles; anything else is left to the base class.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_oszlopok.size())
        return m_oszlopok[section].cim;
    return QAbstractTableModel::headerData(section, o, role);
}

// ---- TkSoronkent ------------------------------------------------------------------------------

namespace {
// The type SQLite declares for a field of the layout ("INTEGER" for a key), by the field's name: empty
// when tables declare the name differently.
QString RetegTipus(const MezoDef &m) {
    // An auto-increment field declares INTEGER; any other field declares MezoSqlTipus's type in
    // upper case.
    return m.tipus == MezoTipus::AutoInc ? QStringLiteral("INTEGER") : MezoSqlTipus(m).toUpper();
}

// Whether each column of the server's result is a table's (or view's) own column rather than an
// expression, as libpq tells it; empty when the driver does not hand over its result.
QList<bool> SzerverTablaOszlopok(const QSqlQuery &q) {
    // An empty list means the driver's result is not libpq's, so nothing is known about its
    // columns.
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    // Qt's driver names the handle's type by libpq's struct: "pg_result*".
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_result*") != 0 && qstrcmp(h.typeName(), "PGresult*") != 0))
        return {};
    const PGresult *r = *static_cast<PGresult *const *>(h.constData());
    if (!r)
        return {};
    QList<bool> l;
    // PQftable gives InvalidOid for a column that is not a plain column of a table.
    for (int i = 0; i < PQnfields(r); ++i)
        l << (PQftable(r, i) != InvalidOid);
    return l;
}

// What SQLite would declare for a column of a server's result: the layout's type of the table's field
// (by the table Qt names, else by a field name the layout declares one way), a date column DATE,
// anything else nothing. An expression (`tablaOszlop` false) declares nothing even when it gives a date
// or is named like a field, as in SQLite: max(datum) is written as the text SQLite gives for it.
QString SzerverDeklaraltTipus(const QSqlField &f, std::optional<bool> tablaOszlop) {
    // A column whose table Qt names is typed by that table's field, before any name-only guess.
    if (const TablaDef *t = f.tableName().isEmpty() ? nullptr : TablaKeres(f.tableName()))
        if (const MezoDef *m = t->Mezo(f.name()))
            return RetegTipus(*m);
    // An expression declares nothing; with no information (nullopt) the name lookup below is still
    // tried.
    if (tablaOszlop == false)
        return QString();
    // Built once: each field name mapped to its type. A name declared with two types is dropped,
    // so "datum" typed DATE in one table and TEXT in another gets no entry.
    static const QHash<QString, QString> nevSzerint = [] {
        QHash<QString, QString> h;
        QSet<QString> ketfele;
        for (const TablaDef &t : Tablak())
            for (const MezoDef &m : t.mezok) {
                const QString tipus = RetegTipus(m);
                if (h.contains(m.nev) && h.value(m.nev) != tipus)
                    ketfele.insert(m.nev);
                h.insert(m.nev, tipus);
            }
        for (const QString &n : std::as_const(ketfele))
            h.remove(n);
        return h;
    }();
    if (const auto it = nevSzerint.constFind(f.name().toLower()); it != nevSzerint.cend())
        return *it;
    // A column of unknown origin that the server reports as a date declares DATE; anything else
    // declares nothing.
    return f.metaType().id() == QMetaType::QDate ? QStringLiteral("DATE") : QString();
}

// The types SQLite declares for the statement's columns (upper case, empty for an expression), prepared on
// the private in-memory connection after the folder's tables and views are made there; empty when
// SQLite cannot prepare it (a statement in the server's own dialect).
QStringList SqliteDeklaraltTipusok(sqlite3 *memoria, const QString &sql) {
    // The private connection gets the functions and every table and view. Errors in making them
    // are ignored, so a statement that still fails to prepare just gives an empty list.
    SqliteFuggvenyekRegisztral(memoria);
    QStringList sema;
    for (const TablaDef &t : Tablak())
        sema << t.CreateSql();
    sema << NezetSql();
    for (const QString &u : std::as_const(sema))
        sqlite3_exec(memoria, u.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    QStringList tipusok;
    if (sqlite3_prepare_v2(memoria, u.constData(), int(u.size()), &st, nullptr) == SQLITE_OK && st)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            tipusok << QString::fromUtf8(sqlite3_column_decltype(st, i)).toUpper();
    sqlite3_finalize(st);
    return tipusok;
}
} // namespace

struct TkSoronkent::Szerver {
    QSqlQuery q;
    sqlite3 *memoria = nullptr;
    QStringList nevek, tipusok;
    // sqlite3_close accepts null, so a connection that never opened is harmless here.
    ~Szerver() { sqlite3_close(memoria); }
};

TkSoronkent::TkSoronkent(const TkLekerdezes &adat) {
    if (adat.m_db.isValid() && adat.m_db.isOpen() && !SqliteKapcsolat(adat.m_db)) {
        m_szerver = std::make_unique<Szerver>();
        Szerver &sz = *m_szerver;
        // On a server the statement runs through Qt's driver, and its types are read from SQLite's
        // view of the same statement.
        sz.q = TkQtFuttat(adat.m_db, SqliteNullSorrend(adat.SqlSzoveg()), adat.m_param);
        const QSqlRecord r = sz.q.record();
        if (sqlite3_open(":memory:", &sz.memoria) != SQLITE_OK)
            Hiba(sz.memoria);
        // Each column declares what it declares in the folder: a table's own column its field's type,
        // an expression nothing, whatever type the server gives it (max(datum) is a date there, text
        // in SQLite), so both back ends write the same. A statement only the server understands is
        // judged by the server's result.
        const QStringList sqliteTipusok = SqliteDeklaraltTipusok(sz.memoria, adat.SqlSzoveg());
        // libpq's per-column information is needed only when SQLite could not type every column.
        const QList<bool> tablaOszlopok =
            sqliteTipusok.size() == r.count() ? QList<bool>() : SzerverTablaOszlopok(sz.q);
        QStringList jelek;
        for (int i = 0; i < r.count(); ++i) {
            const QSqlField f = r.field(i);
            sz.nevek << f.name();
            sz.tipusok << (sqliteTipusok.size() == r.count()
                               ? sqliteTipusok[i]
                               : SzerverDeklaraltTipus(f, i < tablaOszlopok.size()
                                                              ? std::optional<bool>(tablaOszlopok[i])
                                                              : std::nullopt));
            jelek << QStringLiteral("?%1").arg(i + 1);
        }
        // "SELECT ?1, ?2, ..." on the private connection echoes each server row through SQLite, so
        // the row is read through m_st as SQLite values. With no column, m_st stays null.
        const QByteArray u = (QStringLiteral("SELECT ") + jelek.join(QStringLiteral(", "))).toUtf8();
        if (!jelek.isEmpty() &&
            sqlite3_prepare_v2(sz.memoria, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK)
            Hiba(sz.memoria);
        return;
    }
    sqlite3 *db = Kezelo(adat.m_db);
    const QByteArray u = adat.SqlSzoveg().toUtf8();
    // A text with no statement, such as only a comment, leaves m_st null and is refused like a
    // rejected one.
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK || !m_st) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        Hiba(db);
    }
    // Parameters are bound once; this reader steps the statement a single time through.
    ParamokKot(m_st, adat.m_param);
}

TkSoronkent::~TkSoronkent() {
    sqlite3_finalize(m_st);
}

bool TkSoronkent::Kovetkezo() {
    if (m_szerver) {
        Szerver &sz = *m_szerver;
        // The end of the rows and a failure both make next() false; lastError tells them apart.
        if (!sz.q.next()) {
            if (sz.q.lastError().isValid())
                throw AdatbazisHiba(sz.q.lastError().text());
            return false;
        }
        if (!m_st)
            return true;
        // The echo statement is reset and rebound for every server row.
        sqlite3_reset(m_st);
        for (int i = 0; i < sz.nevek.size(); ++i) {
            const QVariant v = sz.q.value(i);
            if (v.isNull())
                sqlite3_bind_null(m_st, i + 1);
            else
                ErtekKot(m_st, i + 1, TkQtErtek(v));
        }
        // The echo select always gives exactly one row; anything else is an error.
        if (sqlite3_step(m_st) != SQLITE_ROW)
            Hiba(sz.memoria);
        return true;
    }
    const int r = sqlite3_step(m_st);
    if (r == SQLITE_ROW)
        return true;
    if (r == SQLITE_DONE)
        return false;
    // The error is read from the statement's own connection.
    throw AdatbazisHiba(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_st))));
}

int TkSoronkent::MezoSzam() const {
    if (m_szerver)
        return int(m_szerver->nevek.size());
    return sqlite3_column_count(m_st);
}

QString TkSoronkent::MezoNev(int i) const {
    if (m_szerver)
        return m_szerver->nevek.value(i);
    return QString::fromUtf8(sqlite3_column_name(m_st, i));
}

QString TkSoronkent::DeklaraltTipus(int i) const {
    // Upper case, and empty for an expression on either path.
    if (m_szerver)
        return m_szerver->tipusok.value(i);
    return QString::fromUtf8(sqlite3_column_decltype(m_st, i)).toUpper();
}

// ---- TkUtasitas ------------------------------------------------------------------------------

// The statement on a server: prepared once through Qt's driver; the values are kept by their number and
// bound in the order the marks stand in the statement.
struct TkUtasitas::Szerver {
    QSqlQuery q;
    QVector<int> sorrend; // the value number (from 1) of each mark in order
    QVector<QVariant> ertekek;
    bool fut = false;

    Szerver(const QSqlDatabase &db, const QString &sql) : q(db) {
        // Forward-only, since the statement is stepped through once per run.
        q.setForwardOnly(true);
        // "?" takes the next number, "?N" the one given (SQLite's rules); the driver numbers them anew.
        QString s;
        const QString m = MotorSql(db, sql);
        int kov = 0;
        for (qsizetype i = 0; i < m.size(); ++i) {
            s += m[i];
            if (m[i] != QLatin1Char('?'))
                continue;
            qsizetype j = i + 1;
            while (j < m.size() && m[j].isDigit())
                ++j;
            // "?N" takes N, and a bare "?" takes one more than the largest number so far. For "a =
            // ?2 AND b = ? AND c = ?1", sorrend becomes [2, 3, 1] and ertekek holds 3 values. The
            // driver sees three bare "?".
            const int n = j > i + 1 ? m.mid(i + 1, j - i - 1).toInt() : kov + 1;
            kov = std::max(kov, n);
            sorrend << n;
            i = j - 1;
        }
        ertekek.resize(kov);
        if (!q.prepare(s))
            throw AdatbazisHiba(q.lastError().text());
    }
    void Kot(int i, const QVariant &v) {
        // Binding after a run finishes the query, so the next Lep runs it again with the new
        // values.
        if (fut) {
            q.finish();
            fut = false;
        }
        // A number outside 1 to the largest used is ignored.
        if (i >= 1 && i <= ertekek.size())
            ertekek[i - 1] = v;
    }
    QVariant Mezo(int i) const { return q.value(i); }
};

TkUtasitas::TkUtasitas(const QSqlDatabase &db, const QString &sql) {
    if (db.isValid() && db.isOpen() && !SqliteKapcsolat(db)) {
        m_szerver = std::make_unique<Szerver>(db, sql);
        return;
    }
    m_db = Kezelo(db);
    const QByteArray u = sql.toUtf8();
    // Prepared as long-lived, since the statement is meant to be run many times.
    if (sqlite3_prepare_v3(m_db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &m_st, nullptr) !=
            SQLITE_OK ||
        !m_st) {
        sqlite3_finalize(m_st);
        Hiba(m_db);
    }
}

TkUtasitas::~TkUtasitas() {
    sqlite3_finalize(m_st);
}

sqlite3_stmt *TkUtasitas::Kotheto() {
    // SQLite refuses to bind to a statement in the middle of a run, so a busy one is reset first;
    // its other bindings remain.
    if (sqlite3_stmt_busy(m_st))
        sqlite3_reset(m_st);
    return m_st;
}

TkUtasitas &TkUtasitas::Kot(int i, const QVariant &v) {
    if (m_szerver) {
        // Non-null text is passed through ErvenyesSzoveg on the server too, so both back ends
        // store the same text.
        m_szerver->Kot(
            i, v.typeId() == QMetaType::QString && !v.isNull() ? QVariant(ErvenyesSzoveg(v.toString())) : v);
        return *this;
    }
    ErtekKot(Kotheto(), i, v);
    return *this;
}

TkUtasitas &TkUtasitas::Kot(int i, int v) {
    if (m_szerver) {
        m_szerver->Kot(i, v);
        return *this;
    }
    sqlite3_bind_int(Kotheto(), i, v);
    return *this;
}

TkUtasitas &TkUtasitas::Kot(int i, qint64 v) {
    if (m_szerver) {
        m_szerver->Kot(i, QVariant(qlonglong(v)));
        return *this;
    }
    sqlite3_bind_int64(Kotheto(), i, v);
    return *this;
}

TkUtasitas &TkUtasitas::Kot(int i, double v) {
    if (m_szerver) {
        m_szerver->Kot(i, v);
        return *this;
    }
    sqlite3_bind_double(Kotheto(), i, v);
    return *this;
}

TkUtasitas &TkUtasitas::Kot(int i, const QString &v) {
    // A null QString is bound as NULL, an empty one as empty text.
    if (v.isNull())
        return KotNull(i);
    if (m_szerver) {
        m_szerver->Kot(i, ErvenyesSzoveg(v));
        return *this;
    }
    const QByteArray u = ErvenyesSzoveg(v).toUtf8();
    sqlite3_bind_text64(Kotheto(), i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

TkUtasitas &TkUtasitas::KotNull(int i) {
    if (m_szerver) {
        m_szerver->Kot(i, QVariant());
        return *this;
    }
    sqlite3_bind_null(Kotheto(), i);
    return *this;
}

bool TkUtasitas::Lep() {
    if (m_szerver) {
        Szerver &sz = *m_szerver;
        // The first Lep binds every mark, in order, from its numbered value and runs the
        // statement.
        if (!sz.fut) {
            for (int i = 0; i < sz.sorrend.size(); ++i)
                sz.q.bindValue(i, sz.ertekek.value(sz.sorrend[i] - 1));
            if (!sz.q.exec())
                throw AdatbazisHiba(sz.q.lastError().text());
            sz.fut = true;
        }
        // A statement that is not a SELECT gives false after it runs once.
        if (sz.q.isSelect() && sz.q.next())
            return true;
        sz.q.finish();
        sz.fut = false;
        return false;
    }
    const int r = sqlite3_step(m_st);
    if (r == SQLITE_ROW)
        return true;
    // At the end the statement is reset, so it can run again with its current bindings.
    if (r == SQLITE_DONE) {
        sqlite3_reset(m_st);
        return false;
    }
    const QString uzenet = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_st);
    throw AdatbazisHiba(uzenet);
}

void TkUtasitas::Ujra() {
    if (m_szerver) {
        m_szerver->q.finish();
        m_szerver->fut = false;
        return;
    }
    sqlite3_reset(m_st);
}

bool TkUtasitas::Ures(int oszlop) const {
    if (m_szerver)
        return m_szerver->Mezo(oszlop).isNull();
    // Reads the type of the current row's column; this is only meaningful after Lep has given
    // true.
    return sqlite3_column_type(m_st, oszlop) == SQLITE_NULL;
}

qint64 TkUtasitas::Egesz(int oszlop) const {
    if (m_szerver)
        return m_szerver->Mezo(oszlop).toLongLong();
    return sqlite3_column_int64(m_st, oszlop);
}

double TkUtasitas::Szam(int oszlop) const {
    if (m_szerver)
        return m_szerver->Mezo(oszlop).toDouble();
    return sqlite3_column_double(m_st, oszlop);
}

QString TkUtasitas::Szoveg(int oszlop) const {
    if (m_szerver) {
        const QVariant v = m_szerver->Mezo(oszlop);
        // NULL gives a null QString; other values are converted by TkQtErtek first.
        return v.isNull() ? QString() : TkQtErtek(v).toString();
    }
    if (Ures(oszlop))
        return QString();
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, oszlop));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_st, oszlop));
}

QVariant TkUtasitas::Ertek(int oszlop) const {
    if (m_szerver)
        return TkQtErtek(m_szerver->Mezo(oszlop));
    return OszlopErtek(m_st, oszlop);
}

qint64 TkUtasitas::UtolsoKulcs() const {
    if (m_szerver)
        return m_szerver->q.lastInsertId().toLongLong();
    // SQLite gives the last rowid inserted on the whole connection, not just by this statement.
    return sqlite3_last_insert_rowid(m_db);
}
