#include "updszerver.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "shared/adatbazis.h"
#include "shared/konyv.h"
#include "shared/sema.h"

namespace {

struct Lepes {
    QString leiras;
    QString sql;
    QString naplo; // empty: the step adds no line of its own
    QString allapot;
};

// The connection of one operation, closed (and a transaction left open rolled back) at the end.
class SzerverKapcsolat {
public:
    explicit SzerverKapcsolat(const QString &uri)
        : m_nev(QStringLiteral("tk_upd_szerver_%1").arg(quintptr(this))), m_uri(uri) {}
    ~SzerverKapcsolat() {
        if (m_db.isValid()) {
            if (TranzakcioNyitva(m_db))
                m_db.rollback();
            m_db.close();
        }
        m_db = QSqlDatabase();
        AdatbazisBezar(m_nev);
    }
    bool Nyit(QString *hiba) {
        m_db = SzerverAdatbazisNyit(m_uri, m_nev, hiba);
        return m_db.isValid();
    }
    QSqlDatabase &Db() { return m_db; }
    QString Megnevezes() const {
        const std::optional<SzerverKonyv> k = SzerverCimErtelmez(m_uri, nullptr);
        return k ? k->Megnevezes() : m_uri;
    }

    // The first column of every row, the values bound in order; ok false and *hiba on failure.
    QStringList Oszlop(const QString &sql, const QVariantList &ertekek, bool *ok, QString *hiba) {
        QStringList l;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        *ok = q.prepare(sql);
        for (const QVariant &v : ertekek)
            q.addBindValue(v);
        *ok = *ok && q.exec();
        while (*ok && q.next())
            l << q.value(0).toString();
        if (!*ok && hiba)
            *hiba = q.lastError().text();
        return l;
    }

private:
    QString m_nev, m_uri;
    QSqlDatabase m_db;
};

UpdEredmeny Hibas(const QString &uzenet) {
    UpdEredmeny e;
    e.uzenet = uzenet;
    return e;
}

// The tables of the oldest layout: a database without them is not a book of the program.
const QStringList AlapTablak{QStringLiteral("kasszatip"), QStringLiteral("beallit"),
                             QStringLiteral("tallerkert"), QStringLiteral("ugyfel"),
                             QStringLiteral("felhasznalo")};

// The program's tables on the server (lower case).
QSet<QString> Tablanevek(SzerverKapcsolat &k, bool *ok, QString *hiba) {
    const QStringList l =
        k.Oszlop(QStringLiteral(
                     "SELECT lower(c.relname) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                     "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema()"),
                 {}, ok, hiba);
    return QSet<QString>(l.begin(), l.end());
}

QSet<QString> Mezonevek(SzerverKapcsolat &k, const QString &tabla, bool *ok, QString *hiba) {
    const QStringList l =
        k.Oszlop(QStringLiteral("SELECT lower(column_name::text) FROM information_schema.columns "
                                "WHERE table_schema = current_schema() AND lower(table_name::text) = ?"),
                 {tabla}, ok, hiba);
    return QSet<QString>(l.begin(), l.end());
}

// Opens the book and reads its tables; a refusal when it cannot, or when a basic table is missing.
std::optional<UpdEredmeny> Megnyit(SzerverKapcsolat &k, QSet<QString> *tablak) {
    QString hiba;
    if (!k.Nyit(&hiba))
        return Hibas(hiba);
    bool ok = false;
    *tablak = Tablanevek(k, &ok, &hiba);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis táblái nem olvashatók:\n%1").arg(hiba));
    for (const QString &t : AlapTablak)
        if (!tablak->contains(t))
            return Hibas(SzerverNemProgramAdatbazisa +
                         QStringLiteral("\nHiányzik belőle a(z) „%1” tábla.\n%2").arg(t, k.Megnevezes()));
    return std::nullopt;
}

// The index an index statement makes (lower case).
QString IndexNev(const QString &sql) {
    static const QRegularExpression re(QStringLiteral("INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).captured(1).toLower();
}

QString NezetNev(const QString &sql) {
    static const QRegularExpression re(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).captured(1).toLower();
}

// Runs the steps in one transaction; on failure everything is rolled back and *hiba names the step.
bool LepesekVegrehajt(QSqlDatabase &db, const QList<Lepes> &lepesek, const UpdHaladas &haladas,
                      QStringList *naplo, QString *hiba) {
    if (!db.transaction()) {
        *hiba = QStringLiteral("A munka nem kezdhető el:\n%1").arg(db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    for (int i = 0; i < lepesek.size(); ++i) {
        const Lepes &l = lepesek[i];
        if (haladas)
            haladas(i + 1, int(lepesek.size()), l.allapot);
        if (!l.sql.isEmpty() && !q.exec(l.sql)) {
            const QString e = q.lastError().text();
            q.finish();
            db.rollback();
            *hiba = QStringLiteral("Hibás lépés: %1\n%2").arg(l.leiras, e);
            return false;
        }
        if (!l.naplo.isEmpty())
            naplo->append(l.naplo);
    }
    q.finish();
    if (!db.commit()) {
        const QString e = db.lastError().text();
        db.rollback();
        *hiba = QStringLiteral("Hibás lépés: a változások véglegesítése\n%1").arg(e);
        return false;
    }
    return true;
}

// The start values of the fields later versions added, for the rows already there.
struct UjMezo {
    const char *tabla;
    const char *mezo;
    const char *kitoltes;
    const char *ertek;
};
constexpr UjMezo UjMezok[] = {
    {"kasszatip", "szin", "UPDATE kasszatip SET szin=-16777211", "-16777211"},
    {"kassza", "tizedesjegy", "UPDATE kassza SET tizedesjegy=0", "0"},
    {"kassza", "nyito", "UPDATE kassza SET nyito=0", "0"},
    {"beallit", "kasszatip_ki", "UPDATE beallit SET kasszatip_ki=0", "0"},
    {"beallit", "kasszatip_vissza", "UPDATE beallit SET kasszatip_vissza=0", "0"},
    {"tallerkert", "kassza", "UPDATE tallerkert SET kassza=1", "1"},
    {"ugyfel", "tartozik", "UPDATE ugyfel SET tartozik=0", "0"},
    {"felhasznalo", "szerkeszthet", "UPDATE felhasznalo SET szerkeszthet='I'", "'I'"},
    {"felhasznalo", "torolhet", "UPDATE felhasznalo SET torolhet='I'", "'I'"},
    {"kassza", "penznem", "UPDATE kassza SET penznem='HUF'", "'HUF'"},
};

} // namespace

UpdEredmeny SzerverVerziovaltas(const QString &uri, const UpdHaladas &haladas) {
    SzerverKapcsolat k(uri);
    QSet<QString> tablak;
    if (std::optional<UpdEredmeny> elutasitva = Megnyit(k, &tablak))
        return *elutasitva;
    QString hiba;
    bool ok = false;
    QList<Lepes> lepesek;

    const QString tablaAllapot = QStringLiteral("Táblák létrehozása");
    for (const TablaDef &t : Tablak()) {
        if (tablak.contains(t.nev))
            continue;
        lepesek << Lepes{QStringLiteral("a(z) %1 tábla létrehozása").arg(t.nev), PgTablaSql(t),
                         QStringLiteral("Új tábla: %1").arg(t.nev), tablaAllapot};
        for (const IndexDef &i : t.indexek)
            lepesek << Lepes{QStringLiteral("a(z) %1 index létrehozása").arg(t.IndexSqlNev(i)),
                             PgIndexSql(t.CreateIndexSql(i)), QString(), tablaAllapot};
        if (t.nev == QLatin1String("kassza"))
            lepesek << Lepes{QStringLiteral("az első kassza felvétele"),
                             QStringLiteral(
                                 "INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                                 "VALUES (1, 'Tállérkert', 0, 0, 'HUF')"),
                             QStringLiteral("Új kassza: 1 Tállérkert"), tablaAllapot}
                    << Lepes{QStringLiteral("az első kassza kulcsa"),
                             QStringLiteral("SELECT setval(pg_get_serial_sequence('kassza', 'kassza'), 1)"),
                             QString(), tablaAllapot};
    }

    // Fields of the tables that were there before this run.
    const QString mezoAllapot = QStringLiteral("Mezők ellenőrzése");
    for (const TablaDef &t : Tablak()) {
        if (!tablak.contains(t.nev))
            continue;
        const QSet<QString> mezok = Mezonevek(k, t.nev, &ok, &hiba);
        if (!ok)
            return Hibas(QStringLiteral("A(z) %1 tábla mezői nem olvashatók:\n%2").arg(t.nev, hiba));
        for (const MezoDef &m : t.mezok) {
            if (mezok.contains(m.nev))
                continue;
            const QString nev = t.nev + QLatin1Char('.') + m.nev;
            const UjMezo *u = nullptr;
            for (const UjMezo &x : UjMezok)
                if (t.nev == QLatin1String(x.tabla) && m.nev == QLatin1String(x.mezo))
                    u = &x;
            lepesek << Lepes{QStringLiteral("a(z) %1 mező hozzáadása").arg(nev),
                             QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.nev, m.nev, PgMezoTipus(m)),
                             u ? QString() : QStringLiteral("Új mező: %1 (üresen)").arg(nev), mezoAllapot};
            if (u)
                lepesek << Lepes{
                    QStringLiteral("a(z) %1 mező kitöltése").arg(nev), QString::fromLatin1(u->kitoltes),
                    QStringLiteral("Új mező: %1, kezdőértéke %2").arg(nev, QString::fromUtf8(u->ertek)),
                    mezoAllapot};
        }
    }

    const QStringList nezetek = k.Oszlop(
        QStringLiteral("SELECT lower(viewname::text) FROM pg_views WHERE schemaname = current_schema()"), {},
        &ok, &hiba);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis szerkezete nem olvasható:\n%1").arg(hiba));
    for (const QString &sql : NezetSql()) {
        const QString n = NezetNev(sql);
        if (!nezetek.contains(n))
            lepesek << Lepes{QStringLiteral("a(z) %1 nézet létrehozása").arg(n), sql,
                             QStringLiteral("Új nézet: %1").arg(n), QStringLiteral("Nézetek létrehozása")};
    }

    // The indexes of the tables that were there: the layout's own and the program's extra ones.
    const QStringList indexek = k.Oszlop(
        QStringLiteral("SELECT lower(indexname::text) FROM pg_indexes WHERE schemaname = current_schema()"),
        {}, &ok, &hiba);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis szerkezete nem olvasható:\n%1").arg(hiba));
    QStringList indexSql;
    for (const TablaDef &t : Tablak())
        if (tablak.contains(t.nev))
            for (const IndexDef &i : t.indexek)
                indexSql << t.CreateIndexSql(i);
    indexSql << SegedIndexSql() << LefedoIndexSql();
    for (const QString &s : std::as_const(indexSql)) {
        const QString n = IndexNev(s);
        if (!n.isEmpty() && !indexek.contains(n))
            lepesek << Lepes{QStringLiteral("a(z) %1 index létrehozása").arg(n), PgIndexSql(s),
                             QStringLiteral("Új index: %1").arg(n), QStringLiteral("Indexek létrehozása")};
    }

    // The ledger's notification to the other computers' open ledgers.
    const QStringList ertesito =
        k.Oszlop(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname = 'tallerkert_ertesit' AND tgrelid = "
                                "'tallerkert'::regclass"),
                 {}, &ok, &hiba);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis szerkezete nem olvasható:\n%1").arg(hiba));
    if (ertesito.isEmpty()) {
        for (const QString &s : PgErtesitoSql())
            lepesek << Lepes{QStringLiteral("a főkönyv értesítője: %1").arg(s.left(60)), s, QString(),
                             QStringLiteral("A főkönyv értesítője")};
        lepesek.last().naplo = QStringLiteral("Új eseményindító: a főkönyv értesítője");
    }
    if (!lepesek.isEmpty())
        lepesek << Lepes{QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE kész"),
                         QStringLiteral("Statisztika a lekérdezésekhez")};

    UpdEredmeny e;
    if (lepesek.isEmpty()) {
        e.ok = true;
        e.uzenet = QStringLiteral("Verzióváltás kész");
        e.naplo << QStringLiteral("Az adatbázis már a legújabb változatú, nem változott semmi.");
        return e;
    }
    if (!LepesekVegrehajt(k.Db(), lepesek, haladas, &e.naplo, &hiba)) {
        e.naplo.clear();
        e.uzenet = QStringLiteral("A verzióváltás nem sikerült, az adatbázis nem változott.\n%1").arg(hiba);
        return e;
    }
    e.ok = true;
    e.valtozott = true;
    e.uzenet = QStringLiteral("Verzióváltás kész");
    e.naplo << QStringLiteral("Futtassa most a Karbantartást is (indexek újraépítése).");
    return e;
}

UpdEredmeny SzerverIndexUjraepites(const QString &uri, const UpdHaladas &haladas) {
    SzerverKapcsolat k(uri);
    QSet<QString> tablak;
    if (std::optional<UpdEredmeny> elutasitva = Megnyit(k, &tablak))
        return *elutasitva;
    QString hiba;
    bool ok = false;
    QStringList hianyzik;
    for (const TablaDef &t : Tablak()) {
        if (t.nev == QLatin1String("irsz"))
            continue;
        if (!tablak.contains(t.nev)) {
            hianyzik << t.nev;
            continue;
        }
        const QSet<QString> mezok = Mezonevek(k, t.nev, &ok, &hiba);
        if (!ok)
            return Hibas(QStringLiteral("Az adatbázis mezői nem olvashatók:\n%1").arg(hiba));
        for (const MezoDef &m : t.mezok)
            if (!mezok.contains(m.nev))
                hianyzik << t.nev + QLatin1Char('.') + m.nev;
    }
    if (!hianyzik.isEmpty())
        return Hibas(QStringLiteral("Az adatbázis régebbi változatú, hiányzik belőle: %1.\n"
                                    "Előbb futtassa a Verzióváltást, utána a Karbantartást.")
                         .arg(hianyzik.join(QStringLiteral(", "))));

    // Every table's secondary indexes go (the ones behind the keys and constraints stay) and the
    // layout's are made again; the tables in the folder's order, the postcode table left alone.
    QList<Lepes> lepesek;
    QStringList tablaSorrend;
    for (const TablaDef &t : Tablak())
        if (t.nev != QLatin1String("irsz"))
            tablaSorrend << t.nev;
    for (const QString &n : std::as_const(tablaSorrend)) {
        const TablaDef *t = TablaKeres(n);
        const QString allapot = QStringLiteral("Index készítés: %1").arg(n);
        const QStringList regiek = k.Oszlop(
            QStringLiteral(
                "SELECT i.relname::text FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                "JOIN pg_class c ON c.oid = x.indrelid JOIN pg_namespace s ON s.oid = c.relnamespace "
                "WHERE s.nspname = current_schema() AND lower(c.relname::text) = ? AND NOT EXISTS "
                "(SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid) ORDER BY 1"),
            {n}, &ok, &hiba);
        if (!ok)
            return Hibas(QStringLiteral("A(z) %1 tábla indexei nem olvashatók:\n%2").arg(n, hiba));
        for (const QString &r : regiek)
            lepesek << Lepes{QStringLiteral("%1: a(z) %2 index törlése").arg(n, r),
                             QStringLiteral("DROP INDEX \"%1\"")
                                 .arg(QString(r).replace(QLatin1Char('"'), QLatin1String("\"\""))),
                             QString(), allapot};
        for (const IndexDef &i : t->indexek)
            lepesek << Lepes{QStringLiteral("%1: a(z) %2 index létrehozása").arg(n, t->IndexSqlNev(i)),
                             PgIndexSql(t->CreateIndexSql(i)), QString(), allapot};
        const QString sor = QStringLiteral("%1: %2 index törölve, %3 létrehozva")
                                .arg(n)
                                .arg(regiek.size())
                                .arg(t->indexek.size());
        if (lepesek.isEmpty() || lepesek.last().allapot != allapot)
            lepesek << Lepes{n, QString(), QString(), allapot};
        lepesek.last().naplo = sor;
    }
    const QString vege = QStringLiteral("Index készítés: a program saját indexei, REINDEX, ANALYZE");
    const QStringList seged = SegedIndexSql() + LefedoIndexSql();
    for (const QString &s : seged)
        lepesek << Lepes{QStringLiteral("a program saját indexe: %1").arg(s), PgIndexSql(s), QString(), vege};
    lepesek.last().naplo = QStringLiteral("A program saját indexei: %1 létrehozva").arg(seged.size());
    // REINDEX of a whole database cannot run in a transaction; table by table it can.
    for (const QString &n : std::as_const(tablaSorrend))
        lepesek << Lepes{QStringLiteral("REINDEX: %1").arg(n), QStringLiteral("REINDEX TABLE %1").arg(n),
                         QString(), vege};
    lepesek.last().naplo = QStringLiteral("REINDEX kész");
    lepesek << Lepes{QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE kész"),
                     vege};

    UpdEredmeny e;
    if (!LepesekVegrehajt(k.Db(), lepesek, haladas, &e.naplo, &hiba)) {
        e.naplo.clear();
        e.uzenet =
            QStringLiteral("Az indexek újraépítése nem sikerült, az adatbázis nem változott.\n%1").arg(hiba);
        return e;
    }
    e.ok = true;
    e.valtozott = true;
    e.uzenet = QStringLiteral("Indexek újraépítése kész.");
    return e;
}
