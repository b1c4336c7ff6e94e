/*
 * Runs the two maintenance operations on a book held on a PostgreSQL server and named by a
 * connection URI, and keeps that book's safety copies in one folder under the working folder.
 * SzerverKapcsolat wraps one named Qt SQL connection and is the LepesKapcsolat through which the
 * shared step runners of updlepes.h begin, run, commit or roll back the work and obtain the copy.
 * Both entry points open the book through Megnyit, read the catalogue to learn what is already
 * there, and only then hand a list of Lepes steps to a runner. The index rebuild ends with an
 * amcheck pass over the program's B-tree indexes, in a transaction of its own that is always
 * rolled back, and that pass can turn the outcome into an error. Copies are named after the
 * database (or the user), stamped to the second, and pruned by SzerverMentesekRitkit to the newest
 * ones.
 */
#include "updszerver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "shared/adatbazis.h"
#include "shared/hajtas.h"
#include "shared/konyv.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sema.h"
#include "updlepes.h"

using namespace upd;

// The copies of every server book share this one folder, and SzerverMentesekRitkit tells them
// apart by the name prefix from SzerverMentesNev.
QString SzerverMentesekMappa() {
    return Utvonal(MunkaMappa(), QStringLiteral("Biztonsági másolatok"));
}

// Builds a file-name-safe prefix: the database name, or the user name when the URI gives no
// database. Every character other than a letter, a digit, '_', '-' or '.' becomes '_', so "my db"
// gives "my_db".
QString SzerverMentesNev(const SzerverKonyv &k) {
    QString n = k.adatbazis.isEmpty() ? k.felhasznalo : k.adatbazis;
    for (QChar &c : n)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    // An empty name gets "konyv", giving "konyv", and so does one that starts with a dot: ".x"
    // gives "konyv.x".
    if (n.isEmpty() || n.startsWith(QLatin1Char('.')))
        n.prepend(QStringLiteral("konyv"));
    return n;
}

// The folder name is the prefix plus the time to the second. A second copy made in the same second
// becomes "...-2", then "-3", until a name not yet on disk is found.
QString SzerverMentesUtvonal(const QString &nev, const QDateTime &ido) {
    const QString alap = Utvonal(SzerverMentesekMappa(),
                                 nev + QLatin1Char('-') + ido.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString ut = alap;
    for (int n = 2; QFileInfo::exists(ut); ++n)
        ut = alap + QStringLiteral("-%1").arg(n);
    return ut;
}

void SzerverMentesekRitkit(const QString &nev, int marad) {
    // The pattern is exactly what SzerverMentesUtvonal makes: the prefix, 8 digits, '-', 6 digits
    // and an optional "-N". The prefix is escaped, so a '.' in it matches only a dot.
    const QRegularExpression minta(
        QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?$").arg(QRegularExpression::escape(nev)));
    QList<std::pair<QString, QString>> masolatok; // sort key, path
    // Only folders are listed, hidden ones included, so a plain file carrying a matching name is
    // never removed.
    const QFileInfoList lista =
        QDir(SzerverMentesekMappa()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &f : lista) {
        const QRegularExpressionMatch m = minta.match(f.fileName());
        // The sort key is the time part followed by the copy number padded to six digits. A name
        // without "-N" has an empty capture, whose toInt is 0, so it sorts as "000000", below its
        // "-2" sibling at "000002".
        if (m.hasMatch())
            masolatok << std::pair{
                m.captured(1) + QStringLiteral("%1").arg(m.captured(2).toInt(), 6, 10, QLatin1Char('0')),
                f.absoluteFilePath()};
    }
    // Newest first: by the time in the name, then by the number of that second's copy.
    std::sort(masolatok.begin(), masolatok.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    // Every entry after the first marad is removed together with its contents. With fewer copies
    // than marad nothing goes, and with marad 0 every matching copy goes.
    for (qsizetype i = marad; i < masolatok.size(); ++i)
        QDir(masolatok[i].second).removeRecursively();
}

namespace {

// The connection of one operation, closed (and a transaction left open rolled back) at the end.
class SzerverKapcsolat : public LepesKapcsolat {
public:
    // The object's address is part of the connection name, so two of these alive at once register
    // distinct names with Qt.
    SzerverKapcsolat(const QString &uri, const QString &jelszo)
        : m_nev(QStringLiteral("tk_upd_szerver_%1").arg(quintptr(this))), m_uri(uri), m_jelszo(jelszo) {}
    // A transaction still open, for instance because a step failed, is rolled back before closing,
    // so leaving scope never commits partial work.
    ~SzerverKapcsolat() override {
        if (m_db.isValid()) {
            if (TranzakcioNyitva(m_db))
                m_db.rollback();
            m_db.close();
        }
        // The handle is emptied before AdatbazisBezar(m_nev), so this object no longer holds a
        // reference to the named connection when that connection is released.
        m_db = QSqlDatabase();
        AdatbazisBezar(m_nev);
    }
    // Success is judged only by the returned handle being valid; the reason for a failure is left
    // to SzerverAdatbazisNyit in *hiba.
    bool Nyit(QString *hiba) {
        m_db = SzerverAdatbazisNyit(m_uri, m_nev, hiba, m_jelszo);
        return m_db.isValid();
    }
    QSqlDatabase &Db() { return m_db; }
    // Used in messages: the book's display name from the parsed URI, or the raw URI when it cannot
    // be parsed.
    QString Megnevezes() const {
        const std::optional<SzerverKonyv> k = SzerverCimErtelmez(m_uri, nullptr);
        return k ? k->Megnevezes() : m_uri;
    }

    // Kezd, Futtat, Veglegesit and Visszavon are the transaction hooks the step runners call. Each
    // one that can fail puts the driver's error text into *hiba.
    bool Kezd(QString *hiba) override {
        if (m_db.transaction())
            return true;
        *hiba = m_db.lastError().text();
        return false;
    }
    // Each step's SQL runs unprepared in a fresh QSqlQuery, so it is sent as written, with no
    // bound values.
    bool Futtat(const QString &sql, QString *hiba) override {
        QSqlQuery q(m_db);
        if (q.exec(sql))
            return true;
        *hiba = q.lastError().text();
        return false;
    }
    bool Veglegesit(QString *hiba) override {
        if (m_db.commit())
            return true;
        *hiba = m_db.lastError().text();
        return false;
    }
    void Visszavon() override { m_db.rollback(); }
    QString BiztonsagiMentes(QString *hiba) override;

    // The first column of every row, the values bound in order; ok false and *hiba on failure.
    QStringList Oszlop(const QString &sql, const QVariantList &ertekek, bool *ok, QString *hiba) {
        QStringList l;
        QSqlQuery q(m_db);
        // Forward-only, because every row is read once, in order.
        q.setForwardOnly(true);
        *ok = q.prepare(sql);
        for (const QVariant &v : ertekek)
            q.addBindValue(v);
        *ok = *ok && q.exec();
        while (*ok && q.next())
            l << q.value(0).toString();
        // hiba may be null. On failure no row has been read, so the returned list is empty.
        if (!*ok && hiba)
            *hiba = q.lastError().text();
        return l;
    }

private:
    QString m_nev, m_uri, m_jelszo;
    QSqlDatabase m_db;
};

// The program's tables on the server (lower case).
QSet<QString> Tablanevek(SzerverKapcsolat &k, bool *ok, QString *hiba) {
    // relkind 'r' and 'p' are ordinary and partitioned tables, so views, sequences and indexes are
    // excluded. The names are lower-cased for the contains() lookups.
    const QStringList l =
        k.Oszlop(QStringLiteral(
                     "SELECT lower(c.relname) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                     "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema()"),
                 {}, ok, hiba);
    return QSet<QString>(l.begin(), l.end());
}

QSet<QString> Mezonevek(SzerverKapcsolat &k, const QString &tabla, bool *ok, QString *hiba) {
    // attnum > 0 leaves out system columns, and attisdropped leaves out removed columns that still
    // have a catalogue entry.
    const QStringList l =
        // From the catalogue: information_schema shows only the fields the user has rights on, and a user
        // without them would be told the book is of an older layout.
        k.Oszlop(QStringLiteral("SELECT lower(a.attname::text) FROM pg_attribute a JOIN pg_class c ON c.oid = "
                                "a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                                "current_schema() AND lower(c.relname::text) = ? AND a.attnum > 0 AND NOT "
                                "a.attisdropped"),
                 {tabla}, ok, hiba);
    return QSet<QString>(l.begin(), l.end());
}

// Opens the book and reads its tables; a refusal when it cannot, or when a basic table is missing.
std::optional<UpdEredmeny> Megnyit(SzerverKapcsolat &k, QSet<QString> *tablak) {
    // The optional works the other way round: a value is the refusal to return, while nullopt
    // means the book is open and *tablak is filled.
    QString hiba;
    if (!k.Nyit(&hiba))
        return Hibas(hiba);
    bool ok = false;
    *tablak = Tablanevek(k, &ok, &hiba);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis táblái nem olvashatók:\n%1").arg(hiba));
    // Only the existence of each basic table is checked here; their fields are checked later by
    // the operation that needs them.
    for (const QString &t : AlapTablak())
        if (!tablak->contains(t))
            return Hibas(SzerverNemProgramAdatbazisa +
                         QStringLiteral("\nHiányzik belőle a(z) „%1” tábla.\n%2").arg(t, k.Megnevezes()));
    return std::nullopt;
}

// The index an index statement makes (lower case).
QString IndexNev(const QString &sql) {
    // Takes the word after INDEX, skipping IF NOT EXISTS, so "CREATE UNIQUE INDEX IF NOT EXISTS
    // Ix_A ON t (a)" gives "ix_a". With no match the result is empty, and the caller skips such
    // statements.
    static const QRegularExpression re(QStringLiteral("INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).captured(1).toLower();
}

// The safety copy of the book before an operation's first step: a new folder of the working folder's
// safety copies holds it. Its path, or an empty string and *hiba (the message of a copy that failed).
QString SzerverKapcsolat::BiztonsagiMentes(QString *hiba) {
    // A URI that cannot be parsed ends here with an empty path, and the reason is left to
    // SzerverCimErtelmez in *hiba.
    const std::optional<SzerverKonyv> konyv = SzerverCimErtelmez(m_uri, hiba);
    if (!konyv)
        return QString();
    const QString nev = SzerverMentesNev(*konyv);
    const QString cel = SzerverMentesUtvonal(nev, Most());
    // Puts the target path and the reason into one message and returns the empty path that the
    // caller treats as failure.
    const auto hibas = [&](const QString &ok) {
        *hiba = QStringLiteral("A biztonsági másolat nem készíthető el:\n%1\n%2")
                    .arg(QDir::toNativeSeparators(cel), ok);
        return QString();
    };
    // The copy holds the whole book: the folders are the owner's only, from the moment they exist.
    const auto sajat = [](const QString &m) {
        // Owner-only rights are set again on the base folder even when it already existed.
        return QFile::setPermissions(m, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
    };
    const QString alap = SzerverMentesekMappa();
    if (!QDir().mkpath(alap) || !sajat(alap))
        return hibas(QStringLiteral("A mappa nem hozható létre: %1").arg(QDir::toNativeSeparators(alap)));
    // Unlike mkpath, mkdir fails on a folder that already exists, so a copy never lands inside an
    // earlier one.
    if (!QDir().mkdir(cel) || !sajat(cel))
        return hibas(QStringLiteral("A mappa nem hozható létre."));
    QString h;
    // On a failed snapshot the half-made folder is removed, so it is neither kept nor counted as a
    // copy when pruning.
    if (!KonyvPillanatkep(m_uri, cel, &h, nullptr, m_jelszo)) {
        QDir(cel).removeRecursively();
        return hibas(h);
    }
    // Pruning runs only after the new copy succeeded, so that copy is among those kept, and a
    // failed copy never costs an older one.
    SzerverMentesekRitkit(nev);
    return cel;
}

// The server's own check of the program's B-tree indexes after the rebuild (amcheck's bt_index_check,
// every row of the table looked up in the index too), in a transaction that is rolled back, so an amcheck
// made here for the check is not left in the database. The log gets its line; an index found faulty
// makes the operation's outcome an error, as the folder's integrity check does.
void IndexEllenorzes(SzerverKapcsolat &k, UpdEredmeny *e) {
    // Called after LepesekVegrehajt has succeeded, so it opens a new transaction on the same
    // connection.
    QSqlDatabase &db = k.Db();
    QString hiba;
    bool ok = false;
    // Rolls back and marks the outcome as failed. The log gets the full text, while the message
    // may take a shorter form: the first ten faults.
    const auto hibas = [&](const QString &naplo, const QString &uzenet = QString()) {
        db.rollback();
        e->ok = false;
        e->naplo << QStringLiteral("Integritás-ellenőrzés: %1").arg(naplo);
        e->uzenet = QStringLiteral("Az indexek újraépültek, de az adatbázis ellenőrzése hibát talált:\n%1")
                        .arg(uzenet.isEmpty() ? naplo : uzenet);
    };
    // A check that cannot run is logged, and the outcome stays a success.
    const auto nemFutott = [&](const QString &miert) {
        db.rollback();
        e->ok = true;
        e->naplo << QStringLiteral("Integritás-ellenőrzés: nem futott, %1").arg(miert);
    };
    const QString jogHiany =
        QStringLiteral("mert a felhasználónak nincs joga az amcheck bővítményhez (ellenőrizni a kiszolgáló "
                       "rendszergazdája vagy az általa feljogosított felhasználó tudja).");
    // The SQLSTATE of a refused privilege; any query that fails with it turns the check into "not
    // run".
    const QLatin1String nincsJog("42501"); // insufficient_privilege
    if (!db.transaction())
        return hibas(db.lastError().text());
    const QString semaSql = QStringLiteral(
        "SELECT n.nspname::text FROM pg_extension x JOIN pg_namespace n ON n.oid = x.extnamespace "
        "WHERE x.extname = 'amcheck'");
    // Finds the schema amcheck is installed in; an empty list means it is not installed in this
    // database.
    QStringList sema = k.Oszlop(semaSql, {}, &ok, &hiba);
    if (!ok)
        return hibas(hiba);
    if (sema.isEmpty()) {
        QSqlQuery q(db);
        // Either failure of CREATE EXTENSION, lack of rights or an extension the server lacks,
        // only skips the check.
        if (!q.exec(QStringLiteral("CREATE EXTENSION amcheck"))) {
            const QSqlError h = q.lastError();
            if (h.nativeErrorCode() == nincsJog)
                return nemFutott(jogHiany);
            return nemFutott(QStringLiteral("mert a kiszolgálón nincs amcheck bővítmény (%1).")
                                 .arg(h.databaseText().simplified()));
        }
        // Read again to learn which schema the new extension was created in.
        sema = k.Oszlop(semaSql, {}, &ok, &hiba);
        if (!ok || sema.isEmpty())
            return hibas(ok ? QStringLiteral("az amcheck bővítmény nem jött létre") : hiba);
    }
    // The schema name is quoted with inner quotes doubled: a schema named a"b gives
    // "a""b".bt_index_check.
    const QString fuggveny = QStringLiteral("\"%1\".bt_index_check")
                                 .arg(QString(sema.first()).replace(QLatin1Char('"'), QLatin1String("\"\"")));

    // The B-tree indexes of the program's tables, the keys' too.
    QStringList tablak;
    for (const TablaDef &t : Tablak())
        tablak << t.nev;
    QSqlQuery lista(db);
    lista.setForwardOnly(true);
    // Lists the B-tree indexes of every table in the current schema, ordered by table and then by
    // index name. The loop keeps only those whose lower-cased table name is a layout table.
    if (!lista.exec(QStringLiteral(
            "SELECT c.oid::bigint, c.relname::text, lower(t.relname::text) FROM pg_index x "
            "JOIN pg_class c ON c.oid = x.indexrelid JOIN pg_am a ON a.oid = c.relam "
            "JOIN pg_class t ON t.oid = x.indrelid JOIN pg_namespace s ON s.oid = t.relnamespace "
            "WHERE s.nspname = current_schema() AND a.amname = 'btree' ORDER BY 3, 2")))
        return hibas(lista.lastError().text());
    QList<std::pair<qint64, QString>> indexek;
    while (lista.next())
        if (tablak.contains(lista.value(2).toString()))
            indexek << std::pair{lista.value(0).toLongLong(), lista.value(1).toString()};
    // Releases the list's result before the check queries run on the same connection.
    lista.finish();

    // Each index behind a savepoint: a fault found in one leaves the others to be checked.
    QStringList hibak;
    QSqlQuery q(db), mentespont(db);
    // Prepared once and run again for each index with its oid bound. A prepare refused for lack of
    // rights is treated like the other privilege cases.
    if (!q.prepare(QStringLiteral("SELECT %1(CAST(? AS oid)::regclass, true)").arg(fuggveny)))
        return q.lastError().nativeErrorCode() == nincsJog ? nemFutott(jogHiany)
                                                           : hibas(q.lastError().text());
    for (const auto &[oid, nev] : std::as_const(indexek)) {
        // Each index gets a new savepoint under the same name. Those left after successful checks
        // are all discarded by the final rollback.
        if (!mentespont.exec(QStringLiteral("SAVEPOINT tk_ellenoriz")))
            return hibas(mentespont.lastError().text());
        q.addBindValue(oid);
        const bool jo = q.exec();
        // The error is taken before finish() releases the query for the next bind.
        const QSqlError h = q.lastError();
        q.finish();
        if (jo)
            continue;
        // A privilege error at any index stops the check as "not run", and faults already
        // collected in hibak are dropped with it.
        if (h.nativeErrorCode() == nincsJog)
            return nemFutott(jogHiany);
        hibak << QStringLiteral("%1: %2").arg(nev, h.databaseText().simplified());
        // After a failed statement PostgreSQL refuses every further command in the transaction
        // until it is rolled back to a savepoint. This makes the next index's check possible; if
        // it fails, the faults found so far are reported.
        if (!mentespont.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tk_ellenoriz")))
            return hibas(hibak.join(QStringLiteral("; ")));
    }
    // The log gets all faults joined with "; ", the message at most the first ten, one per line.
    if (!hibak.isEmpty())
        return hibas(hibak.join(QStringLiteral("; ")), hibak.mid(0, 10).join(QLatin1Char('\n')));
    // Nothing was changed that should stay, so the transaction is rolled back even when every
    // index passed.
    db.rollback();
    e->ok = true;
    e->naplo << QStringLiteral("Integritás-ellenőrzés: ok (%1 index, amcheck)").arg(indexek.size());
}

} // namespace

// Every step comes from catalogue reads done before any step runs, so a failed read returns a
// refusal with nothing written. Step order: new tables, new fields, views, indexes, the trigger,
// the search index.
UpdEredmeny SzerverVerziovaltas(const QString &uri, const UpdHaladas &haladas, const QString &jelszo) {
    SzerverKapcsolat k(uri, jelszo);
    QSet<QString> tablak;
    if (std::optional<UpdEredmeny> elutasitva = Megnyit(k, &tablak))
        return *elutasitva;
    QString hiba;
    bool ok = false;
    QList<Lepes> lepesek;

    const QString tablaAllapot = QStringLiteral("Táblák létrehozása");
    // A missing table gets its whole definition and its own indexes here. Tables created in this
    // run never enter mezok, and their layout indexes are never added again by the loop further
    // down.
    for (const TablaDef &t : Tablak()) {
        if (tablak.contains(t.nev))
            continue;
        lepesek << Lepes{QStringLiteral("a(z) %1 tábla létrehozása").arg(t.nev), PgTablaSql(t),
                         QStringLiteral("Új tábla: %1").arg(t.nev), tablaAllapot};
        for (const IndexDef &i : t.indexek)
            lepesek << Lepes{QStringLiteral("a(z) %1 index létrehozása").arg(t.IndexSqlNev(i)),
                             PgIndexSql(t.CreateIndexSql(i)), QString(), tablaAllapot};
        // A new kassza table gets the first cash desk with key 1. setval to 1 marks the serial
        // sequence as used up to 1, so the next generated key is 2 and does not collide with that
        // row.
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
    QHash<QString, QSet<QString>> mezok;
    // Fields are read only for tables found at the start; a failed read refuses the whole
    // operation.
    for (const TablaDef &t : Tablak()) {
        if (!tablak.contains(t.nev))
            continue;
        mezok[t.nev] = Mezonevek(k, t.nev, &ok, &hiba);
        if (!ok)
            return Hibas(QStringLiteral("A(z) %1 tábla mezői nem olvashatók:\n%2").arg(t.nev, hiba));
    }
    lepesek << UjMezoLepesek(&mezok, PgMezoTipus);

    const QStringList nezetek = k.Oszlop(
        QStringLiteral("SELECT lower(viewname::text) FROM pg_views WHERE schemaname = current_schema()"), {},
        &ok, &hiba);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis szerkezete nem olvasható:\n%1").arg(hiba));
    // NezetLepesek gets the names of the views that exist now.
    lepesek << NezetLepesek(nezetek);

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
    // The program's extra indexes are added regardless of whether their table was just created,
    // wherever the name is not yet taken.
    indexSql << SegedIndexSql() << LefedoIndexSql();
    for (const QString &s : std::as_const(indexSql)) {
        // Both sides are lower-case: the index names read from pg_indexes and what IndexNev
        // returns.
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
    // With no trigger, every statement of PgErtesitoSql becomes a step, described by its first 60
    // characters.
    if (ertesito.isEmpty()) {
        for (const QString &s : PgErtesitoSql())
            lepesek << Lepes{QStringLiteral("a főkönyv értesítője: %1").arg(s.left(60)), s, QString(),
                             QStringLiteral("A főkönyv értesítője")};
        // Only the last step of the group carries a log line, so the group writes one line to the
        // log.
        lepesek.last().naplo = QStringLiteral("Új eseményindító: a főkönyv értesítője");
    }
    // The search index over the function that folds the accents as the search does.
    const QStringList kereso = k.Oszlop(PgKeresoIndexAllapotSql(), {}, &ok, &hiba);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis szerkezete nem olvasható:\n%1").arg(hiba));
    // An empty result from PgKeresoIndexAllapotSql means the search index has to be made, again
    // with one log line for the group.
    if (kereso.isEmpty()) {
        for (const QString &s : PgKeresoIndexSql())
            lepesek << Lepes{QStringLiteral("a főkönyv keresőindexe: %1").arg(s.left(60)), s, QString(),
                             QStringLiteral("A főkönyv keresőindexe")};
        lepesek.last().naplo = QStringLiteral("A főkönyv keresőindexe elkészült");
    }
    return VerziovaltasVegrehajt(k, lepesek, haladas);
}

// Refers the user to the version upgrade when a field of the layout is missing from any table but
// irsz; nothing is written in that case.
UpdEredmeny SzerverIndexUjraepites(const QString &uri, const UpdHaladas &haladas, const QString &jelszo) {
    SzerverKapcsolat k(uri, jelszo);
    QSet<QString> tablak;
    if (std::optional<UpdEredmeny> elutasitva = Megnyit(k, &tablak))
        return *elutasitva;
    QString hiba;
    bool ok = false;
    // hiba is captured by reference, so the text of a failed field read reaches the message below.
    const QStringList hianyzik = Hianyzik(
        tablak, {QStringLiteral("irsz")},
        [&](const QString &t, bool *mok) { return Mezonevek(k, t, mok, &hiba); }, &ok);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis mezői nem olvashatók:\n%1").arg(hiba));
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
        // Takes only indexes that back no constraint (pg_constraint.conindid), so primary-key and
        // unique-constraint indexes never reach the drop list.
        const QStringList regiek = k.Oszlop(
            QStringLiteral(
                "SELECT i.relname::text FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                "JOIN pg_class c ON c.oid = x.indrelid JOIN pg_namespace s ON s.oid = c.relnamespace "
                "WHERE s.nspname = current_schema() AND lower(c.relname::text) = ? AND NOT EXISTS "
                "(SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid) ORDER BY 1"),
            {n}, &ok, &hiba);
        if (!ok)
            return Hibas(QStringLiteral("A(z) %1 tábla indexei nem olvashatók:\n%2").arg(n, hiba));
        lepesek << TablaIndexLepesek(
            *TablaKeres(n), regiek,
            [](const QString &r) {
                // The name is read as stored, without lower(), so it is quoted in its exact case,
                // with inner quotes doubled.
                return QStringLiteral("DROP INDEX \"%1\"")
                    .arg(QString(r).replace(QLatin1Char('"'), QLatin1String("\"\"")));
            },
            PgIndexSql);
    }
    const QString vege = QStringLiteral("Index készítés: a program saját indexei, REINDEX, ANALYZE");
    // The program's extra indexes are made once, after every table's layout indexes.
    const QStringList seged = SegedIndexSql() + LefedoIndexSql();
    for (const QString &s : seged)
        lepesek << Lepes{QStringLiteral("a program saját indexe: %1").arg(s), PgIndexSql(s), QString(), vege};
    lepesek.last().naplo = QStringLiteral("A program saját indexei: %1 létrehozva").arg(seged.size());
    // REINDEX of a whole database cannot run in a transaction; table by table it can.
    for (const QString &n : std::as_const(tablaSorrend))
        lepesek << Lepes{QStringLiteral("REINDEX: %1").arg(n), QStringLiteral("REINDEX TABLE %1").arg(n),
                         QString(), vege};
    lepesek.last().naplo = QStringLiteral("REINDEX kész");
    // ANALYZE with no table named covers the whole database and is allowed inside a transaction.
    lepesek << Lepes{QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE kész"),
                     vege};

    UpdEredmeny e;
    // On failure e is already filled by LepesekVegrehajt, and the check is skipped.
    if (!LepesekVegrehajt(k, lepesek, haladas, QStringLiteral("Az indexek újraépítése"), &e))
        return e;
    e.uzenet = QStringLiteral("Indexek újraépítése kész.");
    // The check may set ok to false and replace uzenet; it adds its log line in every case.
    IndexEllenorzes(k, &e);
    return e;
}
