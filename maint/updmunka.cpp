#include "updmunka.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

#include "shared/adatbazis.h"
#include "shared/atvezetessql.h"
#include "shared/hajtas.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"
#include "updlepes.h"
#include "updszerver.h"

using namespace upd;

namespace {

QString Uzenet(sqlite3 *db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString Azonosito(const QString &nev) {
    QString n = nev;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// One connection to the folder's database that holds it exclusively from opening to closing.
class Kapcsolat : public LepesKapcsolat {
public:
    ~Kapcsolat() override { Bezar(); }
    Kapcsolat() = default;
    Kapcsolat(const Kapcsolat &) = delete;
    Kapcsolat &operator=(const Kapcsolat &) = delete;

    bool Nyit(const QString &mappa, QString *hiba);
    void Bezar() {
        if (!m_db)
            return;
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    sqlite3 *Kezelo() const { return m_db; }
    QString Fajl() const { return m_fajl; }

    // Runs one statement; false and *hiba (the engine's message) on failure.
    bool Vegrehajt(const QString &sql, QString *hiba) {
        char *e = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &e) == SQLITE_OK)
            return true;
        if (hiba)
            *hiba = e ? QString::fromUtf8(e) : Uzenet(m_db);
        sqlite3_free(e);
        return false;
    }

    // The safety copy beside the database, named after today.
    QString BiztonsagiMentes(QString *hiba) override {
        const QString cel = BiztonsagiMentesUtvonal(m_mappa, Ma());
        return Mentes(cel, hiba) ? cel : QString();
    }
    // The operation's transaction; BEGIN IMMEDIATE, though the lock held since opening already keeps
    // everyone else out.
    bool Kezd(QString *hiba) override { return Vegrehajt(QStringLiteral("BEGIN IMMEDIATE"), hiba); }
    bool Futtat(const QString &sql, QString *hiba) override { return Vegrehajt(sql, hiba); }
    bool Veglegesit(QString *hiba) override { return Vegrehajt(QStringLiteral("COMMIT"), hiba); }
    void Visszavon() override { Vegrehajt(QStringLiteral("ROLLBACK"), nullptr); }

    // The first column of every row of the query; the parameters are bound in order.
    QStringList Oszlop(const QString &sql, const QStringList &parameterek = {}, int oszlop = 0,
                       bool *ok = nullptr) {
        QStringList l;
        sqlite3_stmt *st = nullptr;
        bool siker = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
        for (int i = 0; siker && i < parameterek.size(); ++i) {
            const QByteArray b = parameterek[i].toUtf8();
            siker = sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
        int rc = SQLITE_DONE;
        while (siker && (rc = sqlite3_step(st)) == SQLITE_ROW)
            l << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, oszlop)));
        siker = siker && rc == SQLITE_DONE;
        sqlite3_finalize(st);
        if (ok)
            *ok = siker;
        return l;
    }

    // Table names in lower case, the engine's own tables left out.
    QSet<QString> Tablanevek(bool *ok) {
        const QStringList l =
            Oszlop(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table' "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
                   {}, 0, ok);
        return QSet<QString>(l.begin(), l.end());
    }
    // Field names of a table in lower case.
    QSet<QString> Mezonevek(const QString &tabla, bool *ok) {
        const QStringList l =
            Oszlop(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), {tabla}, 0, ok);
        return QSet<QString>(l.begin(), l.end());
    }

    // Copies the database with SQLite's online backup to cel (through a temporary name, so a copy that
    // exists is always complete).
    bool Mentes(const QString &cel, QString *hiba);

private:
    sqlite3 *m_db = nullptr;
    QString m_fajl, m_mappa;
};

bool Kapcsolat::Nyit(const QString &mappa, QString *hiba) {
    auto hibas = [&](const QString &s) {
        if (hiba)
            *hiba = s;
        Bezar();
        return false;
    };
    m_mappa = mappa;
    const QString munka = UpdMunkaMappa(mappa);
    if (munka.isEmpty() || !QFileInfo(munka).isDir())
        return hibas(QStringLiteral("Nem létező adatbázis mappa."));
    m_fajl = AdatbazisFajl(munka);
    const QFileInfo fi(m_fajl);
    if (!fi.exists())
        return hibas(QStringLiteral("A mappában nincs Tállérkert adatbázis (%1):\n%2")
                         .arg(QString::fromLatin1(AdatbazisFajlNev), munka));
    if (!fi.isFile())
        return hibas(QStringLiteral("A(z) %1 nem adatbázis fájl.").arg(m_fajl));
    {
        // Opening for writing would turn an empty or foreign file into a database: its header is read
        // first, and only an SQLite database goes on.
        QFile f(m_fajl);
        if (!f.open(QIODevice::ReadOnly))
            return hibas(QStringLiteral("Az adatbázis nem olvasható:\n%1\n%2").arg(m_fajl, f.errorString()));
        if (f.read(16) != QByteArray("SQLite format 3\0", 16))
            return hibas(QStringLiteral("A fájl nem Tállérkert adatbázis, vagy sérült:\n%1").arg(m_fajl));
    }
    // No SQLITE_OPEN_CREATE: a file that disappears meanwhile is not made anew.
    if (sqlite3_open_v2(QFile::encodeName(m_fajl).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        const QString e = m_db ? Uzenet(m_db) : QString();
        return hibas(QStringLiteral("Az adatbázis nem nyitható meg:\n%1\n%2").arg(m_fajl, e));
    }
    sqlite3_extended_result_codes(m_db, 1);
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return hibas(
            QStringLiteral("Az adatbázis fájl nem írható (csak olvasható fájl vagy mappa):\n%1").arg(m_fajl));
    sqlite3_busy_timeout(m_db, 1000);
    QString e;
    // In exclusive locking mode the lock taken by the first transaction is kept until the connection
    // closes. The application keeps a shared lock on its database for as long as it has it open (WAL), so
    // while it runs on the folder the exclusive transaction cannot start.
    if (!Vegrehajt(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), &e))
        return hibas(QStringLiteral("Az adatbázis nem nyitható meg:\n%1\n%2").arg(m_fajl, e));
    if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int kod = sqlite3_errcode(m_db) & 0xff;
        e = Uzenet(m_db);
        if (kod == SQLITE_BUSY || kod == SQLITE_LOCKED)
            return hibas(QStringLiteral("Az adatbázist egy másik program használja, valószínűleg fut rajta a "
                                        "Tállérkert:\n%1\nZárja be a programot, és próbálja újra.")
                             .arg(m_fajl));
        if (kod == SQLITE_NOTADB || kod == SQLITE_CORRUPT)
            return hibas(
                QStringLiteral("A fájl nem Tállérkert adatbázis, vagy sérült:\n%1\n(%2)").arg(m_fajl, e));
        return hibas(QStringLiteral("Az adatbázis nem nyitható meg:\n%1\n%2").arg(m_fajl, e));
    }
    bool ok = false;
    Oszlop(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, 0, &ok);
    if (!ok) {
        e = Uzenet(m_db);
        return hibas(
            QStringLiteral("A fájl nem Tállérkert adatbázis, vagy sérült:\n%1\n(%2)").arg(m_fajl, e));
    }
    if (!Vegrehajt(QStringLiteral("COMMIT"), &e) || !Vegrehajt(QStringLiteral("PRAGMA synchronous=FULL"), &e))
        return hibas(QStringLiteral("Az adatbázis nem nyitható meg:\n%1\n%2").arg(m_fajl, e));
    SqliteFuggvenyekRegisztral(m_db);
    return true;
}

bool Kapcsolat::Mentes(const QString &cel, QString *hiba) {
    const QString ideiglenes = cel + QStringLiteral(".keszul");
    auto takarit = [&] {
        for (const char *v : {"", "-journal", "-wal", "-shm"})
            QFile::remove(ideiglenes + QLatin1String(v));
    };
    takarit();
    // The copy may hold what the operation then scrubs from the database: the owner's only, from the
    // moment it exists (SQLite keeps the permissions of the file it finds).
    {
        QFile f(ideiglenes);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (hiba)
                *hiba = QStringLiteral("A biztonsági másolat nem készíthető el:\n%1\n%2")
                            .arg(cel, f.errorString());
            f.remove();
            return false;
        }
    }
    sqlite3 *c = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(ideiglenes).constData(), &c, SQLITE_OPEN_READWRITE,
                              nullptr) == SQLITE_OK;
    QString e;
    if (ok) {
        sqlite3_backup *b = sqlite3_backup_init(c, "main", m_db, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        ok = (b && sqlite3_backup_finish(b) == SQLITE_OK) && ok;
        if (!ok)
            e = Uzenet(c);
    } else if (c) {
        e = Uzenet(c);
    }
    if (sqlite3_close_v2(c) != SQLITE_OK)
        ok = false;
    if (ok && !QFile::rename(ideiglenes, cel)) {
        ok = false;
        e = QStringLiteral("nem nevezhető át");
    }
    if (!ok) {
        takarit();
        if (hiba)
            *hiba = QStringLiteral("A biztonsági másolat nem készíthető el:\n%1\n%2").arg(cel, e);
        return false;
    }
    BiztonsagiMentesekRitkit(QFileInfo(cel).absolutePath());
    return true;
}

// Tables added by later versions, in the order they are created.
const QStringList &UjTablak() {
    static const QStringList t{QStringLiteral("tartozik"), QStringLiteral("torleszt"),
                               QStringLiteral("kassza"), QStringLiteral("csekk"),
                               QStringLiteral("csekkfizet")};
    return t;
}

// The twelve tables whose indexes are rebuilt, in the order processed (the postcode table is not touched).
const QStringList &IndexTablak() {
    static const QStringList t{
        QStringLiteral("beallit"),     QStringLiteral("csekk"),      QStringLiteral("csekkfizet"),
        QStringLiteral("felhasznalo"), QStringLiteral("fix"),        QStringLiteral("tallerkert"),
        QStringLiteral("kassza"),      QStringLiteral("kasszatip"),  QStringLiteral("tartozik"),
        QStringLiteral("torleszt"),    QStringLiteral("tulajdonos"), QStringLiteral("ugyfel")};
    return t;
}

// The ledger's search index made anew (the index and its triggers dropped, made and filled from the
// ledger), as steps under the given status line.
QList<Lepes> KeresoIndexLepesek(const QString &allapot) {
    QList<Lepes> l;
    for (const QString &s : KeresoIndexEldobSql())
        l << Lepes{QStringLiteral("a keresőindex törlése: %1").arg(s), s, QString(), allapot};
    for (const QString &s : KeresoIndexSql())
        l << Lepes{QStringLiteral("a keresőindex létrehozása: %1").arg(s.left(60)), s, QString(), allapot};
    for (const QString &s : KeresoIndexToltSql())
        l << Lepes{QStringLiteral("a keresőindex feltöltése"), s, QString(), allapot};
    l.last().naplo = QStringLiteral("A főkönyv keresőindexe elkészült");
    return l;
}

// Whether the search index, its pending table and their triggers are there exactly as the program makes
// them; *regi: else whether it is the earlier form (the index and the three triggers that wrote it
// directly, nothing else of it), which needs its triggers alone replaced.
bool VanKeresoIndex(Kapcsolat &k, bool *ok, bool *regi = nullptr) {
    int sajat = 0, kozvetlen = 0, mas = 0;
    bool tabla = false, regiTabla = false;
    for (const QString &tipus : {QStringLiteral("table"), QStringLiteral("trigger")}) {
        const QStringList nevek = k.Oszlop(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? ORDER BY name"), {tipus}, 0, ok);
        const QStringList sqlek = k.Oszlop(
            QStringLiteral("SELECT coalesce(sql, '') FROM sqlite_master WHERE type = ? ORDER BY name"),
            {tipus}, 0, ok);
        if (!*ok || nevek.size() != sqlek.size())
            return false;
        for (int i = 0; i < nevek.size(); ++i) {
            const bool trigger = tipus == QLatin1String("trigger");
            if (!trigger && nevek[i] != QLatin1String(KeresoIndexTabla) &&
                nevek[i] != QLatin1String(KeresoVaroTabla))
                continue;
            if (KeresoIndexEleme(tipus, nevek[i], sqlek[i])) {
                // The index of the earlier form (the fields unfolded) is made anew.
                if (nevek[i] == QLatin1String(KeresoIndexTabla) && !KeresoIndexTablaJo(sqlek[i]))
                    regiTabla = true;
                ++sajat;
                tabla = tabla || nevek[i] == QLatin1String(KeresoIndexTabla);
                mas += nevek[i] == QLatin1String(KeresoIndexTabla) ? 0 : 1;
            } else if (KeresoIndexKozvetlenTrigger(tipus, sqlek[i])) {
                ++kozvetlen;
            }
        }
    }
    if (regi)
        *regi = tabla && mas == 0 && kozvetlen == 3 && !regiTabla;
    return sajat == KeresoIndexSql().size() && !regiTabla;
}

QString NemTallerkert(const Kapcsolat &k, const QString &tabla) {
    return QStringLiteral(
               "A fájl nem Tállérkert adatbázis, vagy sérült: hiányzik belőle a(z) „%1” tábla.\n%2")
        .arg(tabla, k.Fajl());
}

} // namespace

QString UpdMunkaMappa(const QString &beirt) {
    QString m = beirt.trimmed();
    if (m.size() > 1 && (m.endsWith(QLatin1Char('/')) || m.endsWith(QLatin1Char('\\'))) &&
        !m.endsWith(QLatin1String(":\\")))
        m.chop(1);
    return m;
}

void BiztonsagiMentesekRitkit(const QString &mappa, int marad) {
    QFileInfoList lista = QDir(mappa).entryInfoList(
        {QString::fromLatin1(AdatbazisFajlNev) + QStringLiteral(".bak-*")}, QDir::Files | QDir::Hidden);
    lista.erase(
        std::remove_if(lista.begin(), lista.end(),
                       [](const QFileInfo &f) { return f.fileName().endsWith(QLatin1String(".keszul")); }),
        lista.end());
    // Newest first: by the time written, then by the number of the day's copy.
    std::sort(lista.begin(), lista.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        if (ta != tb)
            return ta > tb;
        return a.fileName().size() != b.fileName().size() ? a.fileName().size() > b.fileName().size()
                                                          : a.fileName() > b.fileName();
    });
    for (qsizetype i = marad; i < lista.size(); ++i)
        QFile::remove(lista[i].absoluteFilePath());
}

QString BiztonsagiMentesUtvonal(const QString &mappa, const QDate &nap) {
    const QString alap = AdatbazisFajl(UpdMunkaMappa(mappa)) + QStringLiteral(".bak-") +
                         nap.toString(QStringLiteral("yyyyMMdd"));
    QString ut = alap;
    for (int n = 2; QFileInfo::exists(ut) || QFileInfo::exists(ut + QStringLiteral(".keszul")); ++n)
        ut = alap + QStringLiteral("-%1").arg(n);
    return ut;
}

// Opens the folder exclusively and reads its tables; a refusal when it cannot, or when the database
// lacks one of the program's basic tables.
static std::optional<UpdEredmeny> Megnyit(Kapcsolat &k, const QString &mappa, QSet<QString> *tablak) {
    QString hiba;
    if (!k.Nyit(mappa, &hiba))
        return Hibas(hiba);
    bool ok = false;
    *tablak = k.Tablanevek(&ok);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis táblái nem olvashatók:\n%1").arg(Uzenet(k.Kezelo())));
    for (const QString &t : AlapTablak())
        if (!tablak->contains(t))
            return Hibas(NemTallerkert(k, t));
    return std::nullopt;
}

UpdEredmeny Verziovaltas(const QString &mappa, const UpdHaladas &haladas, const QString &jelszo) {
    if (SzerverCim(mappa))
        return SzerverVerziovaltas(mappa, haladas, jelszo);
    Kapcsolat k;
    QSet<QString> tablak;
    if (std::optional<UpdEredmeny> elutasitva = Megnyit(k, mappa, &tablak))
        return *elutasitva;
    QString hiba;
    bool ok = false;

    const QString tablaAllapot = QStringLiteral("Táblák létrehozása");
    QList<Lepes> lepesek;
    auto tablat = [&](const TablaDef &t) {
        lepesek << Lepes{QStringLiteral("a(z) %1 tábla létrehozása").arg(t.nev), t.CreateSql(),
                         QStringLiteral("Új tábla: %1").arg(t.nev), tablaAllapot};
        if (t.nev == QLatin1String("kassza"))
            lepesek << Lepes{
                QStringLiteral("az első kassza felvétele"),
                QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                               "VALUES (1, %1, 0, 0, 'HUF')")
                    .arg(SqlSzovegErtek(QStringLiteral("Tállérkert"))),
                QStringLiteral("Új kassza: 1 Tállérkert"), tablaAllapot};
    };
    for (const QString &n : UjTablak())
        if (!tablak.contains(n))
            tablat(*TablaKeres(n));
    for (const TablaDef &t : Tablak())
        if (!UjTablak().contains(t.nev) && !tablak.contains(t.nev))
            tablat(t);

    // Fields of the tables that were there before this run (a table made now has every field).
    QHash<QString, QSet<QString>> mezok;
    for (const TablaDef &t : Tablak()) {
        if (!tablak.contains(t.nev))
            continue;
        mezok[t.nev] = k.Mezonevek(t.nev, &ok);
        if (!ok)
            return Hibas(
                QStringLiteral("A(z) %1 tábla mezői nem olvashatók:\n%2").arg(t.nev, Uzenet(k.Kezelo())));
    }
    lepesek << UjMezoLepesek(&mezok, MezoSqlTipus);

    const QStringList nezetek =
        k.Oszlop(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'view'"));
    lepesek << NezetLepesek(nezetek);

    const QStringList indexek =
        k.Oszlop(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index'"), {}, 0, &ok);
    for (const QString &s : LefedoIndexSql()) {
        static const QRegularExpression nevRe(QStringLiteral("EXISTS\\s+(\\w+)"));
        const QString n = nevRe.match(s).captured(1).toLower();
        if (ok && !indexek.contains(n))
            lepesek << Lepes{QStringLiteral("a(z) %1 index létrehozása").arg(n), s,
                             QStringLiteral("Új index: %1").arg(n), QStringLiteral("Indexek létrehozása")};
    }
    bool regiIndex = false;
    if (!VanKeresoIndex(k, &ok, &regiIndex)) {
        if (!ok)
            return Hibas(
                QStringLiteral("Az adatbázis szerkezete nem olvasható:\n%1").arg(Uzenet(k.Kezelo())));
        if (regiIndex) {
            // The index stays; its triggers note the changed rows from now on instead of writing it.
            for (const QString &s : KeresoIndexAtalakitSql())
                lepesek << Lepes{QStringLiteral("a keresőindex triggereinek cseréje: %1").arg(s.left(60)), s,
                                 QString(), QStringLiteral("A főkönyv keresőindexe")};
            lepesek.last().naplo = QStringLiteral("A főkönyv keresőindexe: a triggerek lecserélve");
        } else {
            lepesek << KeresoIndexLepesek(QStringLiteral("A főkönyv keresőindexe"));
        }
    }
    return VerziovaltasVegrehajt(k, lepesek, haladas);
}

UpdEredmeny IndexUjraepites(const QString &mappa, const UpdHaladas &haladas, const QString &jelszo) {
    if (SzerverCim(mappa))
        return SzerverIndexUjraepites(mappa, haladas, jelszo);
    Kapcsolat k;
    QSet<QString> tablak;
    if (std::optional<UpdEredmeny> elutasitva = Megnyit(k, mappa, &tablak))
        return *elutasitva;
    QString hiba;
    bool ok = false;
    const QStringList hianyzik = Hianyzik(
        tablak, {QStringLiteral("irsz")}, [&k](const QString &t, bool *mok) { return k.Mezonevek(t, mok); },
        &ok);
    if (!ok)
        return Hibas(QStringLiteral("Az adatbázis mezői nem olvashatók:\n%1").arg(Uzenet(k.Kezelo())));
    if (!hianyzik.isEmpty())
        return Hibas(QStringLiteral("Az adatbázis régebbi változatú, hiányzik belőle: %1.\n"
                                    "Előbb futtassa a Verzióváltást, utána a Karbantartást.")
                         .arg(hianyzik.join(QStringLiteral(", "))));

    QList<Lepes> lepesek;
    for (const QString &n : IndexTablak()) {
        // Every index of the table that has a definition; the ones SQLite keeps for the keys have none.
        const QStringList regiek =
            k.Oszlop(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                    "AND sql IS NOT NULL AND lower(tbl_name) = ? ORDER BY name"),
                     {n}, 0, &ok);
        if (!ok)
            return Hibas(
                QStringLiteral("A(z) %1 tábla indexei nem olvashatók:\n%2").arg(n, Uzenet(k.Kezelo())));
        lepesek << TablaIndexLepesek(
            *TablaKeres(n), regiek,
            [](const QString &r) { return QStringLiteral("DROP INDEX %1").arg(Azonosito(r)); },
            [](const QString &sql) { return sql; });
    }
    const QString vege = QStringLiteral("Index készítés: a program saját indexei, REINDEX, ANALYZE");
    const QStringList seged = SegedIndexSql() + LefedoIndexSql();
    for (const QString &s : seged)
        lepesek << Lepes{QStringLiteral("a program saját indexe: %1").arg(s), s, QString(), vege};
    lepesek.last().naplo = QStringLiteral("A program saját indexei: %1 létrehozva").arg(seged.size());
    lepesek << KeresoIndexLepesek(vege);
    lepesek << Lepes{QStringLiteral("REINDEX"), QStringLiteral("REINDEX"), QStringLiteral("REINDEX kész"),
                     vege};
    lepesek << Lepes{QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE kész"),
                     vege};

    UpdEredmeny e;
    if (!LepesekVegrehajt(k, lepesek, haladas, QStringLiteral("Az indexek újraépítése"), &e))
        return e;
    const QStringList ellenorzes = k.Oszlop(QStringLiteral("PRAGMA integrity_check"), {}, 0, &ok);
    if (ok && ellenorzes == QStringList{QStringLiteral("ok")}) {
        e.ok = true;
        e.naplo << QStringLiteral("Integritás-ellenőrzés: ok");
        e.uzenet = QStringLiteral("Indexek újraépítése kész.");
    } else {
        e.naplo << QStringLiteral("Integritás-ellenőrzés: %1")
                       .arg(ok ? ellenorzes.join(QStringLiteral("; ")) : Uzenet(k.Kezelo()));
        e.uzenet = QStringLiteral("Az indexek újraépültek, de az adatbázis ellenőrzése hibát talált:\n%1")
                       .arg(ok ? ellenorzes.mid(0, 10).join(QLatin1Char('\n')) : Uzenet(k.Kezelo()));
    }
    // Half transfers (their pair is gone) count as ordinary rows; the rebuild names them.
    const QStringList felek = k.Oszlop(
        QStringLiteral("SELECT t.tallerkert || ', ' || coalesce(t.datum, '') || ', ' || "
                       "coalesce(kassza.kassza_nev, t.kassza, '') || ', ' || coalesce(t.kasszatip_nev, '') || ', ' || "
                       "coalesce(t.osszeg, '') FROM tallerkert t LEFT JOIN kassza ON kassza.kassza = t.kassza "
                       "WHERE %1 ORDER BY t.datum, t.tallerkert")
            .arg(ParNelkuliAtvezetesSql(QStringLiteral("t"))),
        {}, 0, &ok);
    if (ok && !felek.isEmpty()) {
        e.naplo << QStringLiteral("Átvezetés, amelynek a párja hiányzik (közönséges tételként számít): %1 sor")
                       .arg(felek.size());
        for (const QString &f : felek)
            e.naplo << QStringLiteral("  tétel %1").arg(f);
    }
    return e;
}

QString UpdJelentes(const UpdEredmeny &e) {
    QStringList s{e.uzenet};
    if (!e.naplo.isEmpty())
        s << QString() << e.naplo;
    if (!e.mentes.isEmpty())
        s << QString() << QStringLiteral("Biztonsági másolat: %1").arg(QDir::toNativeSeparators(e.mentes));
    return s.join(QLatin1Char('\n'));
}
