/*
 * Builds the step lists of the maintenance operations and runs them on any LepesKapcsolat. The
 * builders (new fields, index rebuild, views) only compare the current layout from the schema
 * module with what the caller read from the book, and return Lepes values. LepesekVegrehajt then
 * makes the safety copy, opens one transaction, runs each step's SQL in order and commits, or
 * rolls back on the first failure. VerziovaltasVegrehajt wraps it for the upgrade, adding a
 * closing ANALYZE step.
 */
#include "updlepes.h"

#include <QRegularExpression>

#include "shared/sema.h"

namespace upd {

namespace {

// Fields added by later versions, in the order they are added, with the start value of the rows
// already there.
struct UjMezo {
    // Table and field as the layout names them, looked up through TablaKeres and TablaDef::Mezo.
    const char *tabla;
    const char *mezo;
    // The statement that gives existing rows their start value once the field has been added.
    const char *kitoltes;
    const char *ertek; // for the log
};
// Order matters: the steps are emitted in this order, so a fill that reads another table (the two
// name lookups in tallerkert) runs after the tables above it.
constexpr UjMezo UjMezok[] = {
    {"kasszatip", "szin", "UPDATE kasszatip SET szin=-16777211", "-16777211"},
    {"kassza", "tizedesjegy", "UPDATE kassza SET tizedesjegy=0", "0"},
    {"kassza", "nyito", "UPDATE kassza SET nyito=0", "0"},
    {"beallit", "kasszatip_ki", "UPDATE beallit SET kasszatip_ki=0", "0"},
    {"beallit", "kasszatip_vissza", "UPDATE beallit SET kasszatip_vissza=0", "0"},
    {"tallerkert", "kasszatip_nev",
     "UPDATE tallerkert SET kasszatip_nev=(SELECT kasszatip_nev FROM kasszatip WHERE "
     "tallerkert.kasszatip=kasszatip.kasszatip)",
     "a kassza típus neve"},
    {"tallerkert", "ugyfel_nev",
     "UPDATE tallerkert SET ugyfel_nev=(SELECT ugyfel_nev FROM ugyfel WHERE tallerkert.ugyfel=ugyfel.ugyfel)",
     "az ügyfél neve"},
    {"tallerkert", "kassza", "UPDATE tallerkert SET kassza=1", "1"},
    {"ugyfel", "tartozik", "UPDATE ugyfel SET tartozik=0", "0"},
    {"felhasznalo", "szerkeszthet", "UPDATE felhasznalo SET szerkeszthet='I'", "'I'"},
    {"felhasznalo", "torolhet", "UPDATE felhasznalo SET torolhet='I'", "'I'"},
    {"kassza", "penznem", "UPDATE kassza SET penznem='HUF'", "'HUF'"},
    {"kassza", "szamlaszam", "UPDATE kassza SET szamlaszam=''", "''"},
};

} // namespace

bool LepesekVegrehajt(LepesKapcsolat &k, const QList<Lepes> &lepesek, const UpdHaladas &haladas,
                      const QString &muvelet, UpdEredmeny *e) {
    // The log is cleared on failure so the report shows no step as done when the transaction did
    // not commit.
    const auto hibas = [&](const QString &hiba) {
        e->naplo.clear();
        e->uzenet = QStringLiteral("%1 nem sikerült, az adatbázis nem változott.\n%2").arg(muvelet, hiba);
        return false;
    };
    QString h;
    // The copy is made before Kezd, so a failed copy leaves no transaction to undo.
    e->mentes = k.BiztonsagiMentes(&h);
    if (e->mentes.isEmpty()) {
        e->uzenet = h + QStringLiteral("\n\n%1 el sem kezdődött, az adatbázis nem változott.").arg(muvelet);
        return false;
    }
    if (!k.Kezd(&h))
        return hibas(QStringLiteral("A munka nem kezdhető el:\n%1").arg(h));
    // Step log lines are gathered locally and only appended after COMMIT succeeds.
    QStringList naplo;
    for (int i = 0; i < lepesek.size(); ++i) {
        const Lepes &l = lepesek[i];
        // Progress is 1-based: with 5 steps the calls run from (1,5) to (5,5), each before its
        // step runs.
        if (haladas)
            haladas(i + 1, int(lepesek.size()), l.allapot);
        // A step with empty SQL only contributes its log line.
        if (!l.sql.isEmpty() && !k.Futtat(l.sql, &h)) {
            k.Visszavon();
            return hibas(QStringLiteral("Hibás lépés: %1\n%2").arg(l.leiras, h));
        }
        if (!l.naplo.isEmpty())
            naplo << l.naplo;
    }
    if (!k.Veglegesit(&h)) {
        k.Visszavon();
        return hibas(QStringLiteral("Hibás lépés: a változások véglegesítése\n%1").arg(h));
    }
    e->naplo << naplo;
    e->valtozott = true;
    return true;
}

UpdEredmeny VerziovaltasVegrehajt(LepesKapcsolat &k, QList<Lepes> lepesek, const UpdHaladas &haladas) {
    UpdEredmeny e;
    e.uzenet = QStringLiteral("Verzióváltás kész");
    // With nothing to do, LepesekVegrehajt is not called, so no safety copy is made and nothing is
    // written.
    if (lepesek.isEmpty()) {
        e.ok = true;
        e.naplo << QStringLiteral("Az adatbázis már a legújabb változatú, nem változott semmi.");
        return e;
    }
    // Fresh statistics for the query planner over the changed layout.
    lepesek << Lepes{QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE kész"),
                     QStringLiteral("Statisztika a lekérdezésekhez")};
    // On failure e already holds the message, and e.ok stays as UpdEredmeny starts it.
    if (!LepesekVegrehajt(k, lepesek, haladas, QStringLiteral("A verzióváltás"), &e))
        return e;
    e.ok = true;
    e.naplo << QStringLiteral("Futtassa most a Karbantartást is (indexek újraépítése).");
    return e;
}

QList<Lepes> UjMezoLepesek(QHash<QString, QSet<QString>> *mezok,
                           const std::function<QString(const MezoDef &)> &tipus) {
    const QString allapot = QStringLiteral("Mezők ellenőrzése");
    QList<Lepes> lepesek;
    // Adds the ALTER step; the log line goes on the ALTER step when the field stays empty,
    // otherwise on the fill step that follows. Recording the field in mezok makes the second loop
    // below skip it.
    auto mezot = [&](const TablaDef &t, const MezoDef &m, const char *kitoltes, const char *ertek) {
        const QString nev = t.nev + QLatin1Char('.') + m.nev;
        lepesek << Lepes{QStringLiteral("a(z) %1 mező hozzáadása").arg(nev),
                         QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.nev, m.nev, tipus(m)),
                         kitoltes ? QString() : QStringLiteral("Új mező: %1 (üresen)").arg(nev), allapot};
        if (kitoltes)
            lepesek << Lepes{QStringLiteral("a(z) %1 mező kitöltése").arg(nev), QString::fromLatin1(kitoltes),
                             QStringLiteral("Új mező: %1, kezdőértéke %2").arg(nev, QString::fromUtf8(ertek)),
                             allapot};
        (*mezok)[t.nev].insert(m.nev);
    };
    for (const UjMezo &u : UjMezok) {
        const TablaDef *t = TablaKeres(QString::fromLatin1(u.tabla));
        const MezoDef *m = t ? t->Mezo(QString::fromLatin1(u.mezo)) : nullptr;
        // Only tables already in mezok count; a table created in this run has every field.
        // Example: kassza lacking nyito and penznem gives ALTER nyito, UPDATE nyito=0, ALTER
        // penznem, UPDATE penznem='HUF', in table order.
        if (m && mezok->contains(t->nev) && !mezok->value(t->nev).contains(m->nev))
            mezot(*t, *m, u.kitoltes, u.ertek);
    }
    // Any other field of the current layout that an older book lacks is added empty, so the program
    // can read the table.
    for (const TablaDef &t : Tablak())
        if (mezok->contains(t.nev))
            for (const MezoDef &m : t.mezok)
                if (!mezok->value(t.nev).contains(m.nev))
                    mezot(t, m, nullptr, nullptr);
    return lepesek;
}

QList<Lepes> TablaIndexLepesek(const TablaDef &t, const QStringList &regiek,
                               const std::function<QString(const QString &)> &torles,
                               const std::function<QString(const QString &)> &index) {
    const QString allapot = QStringLiteral("Index készítés: %1").arg(t.nev);
    QList<Lepes> l;
    // Old indexes are dropped before the layout's are created, so a new index with an old name
    // does not collide.
    for (const QString &r : regiek)
        l << Lepes{QStringLiteral("%1: a(z) %2 index törlése").arg(t.nev, r), torles(r), QString(), allapot};
    for (const IndexDef &i : t.indexek)
        l << Lepes{QStringLiteral("%1: a(z) %2 index létrehozása").arg(t.nev, t.IndexSqlNev(i)),
                   index(t.CreateIndexSql(i)), QString(), allapot};
    // The placeholder has no SQL, so only its log line remains.
    if (l.isEmpty())
        l << Lepes{t.nev, QString(), QString(), allapot}; // nothing to do, but the table is reported
    // Example: 2 old indexes and 3 defined give 5 steps, the last logging "t: 2 index törölve, 3
    // létrehozva".
    l.last().naplo = QStringLiteral("%1: %2 index törölve, %3 létrehozva")
                         .arg(t.nev)
                         .arg(regiek.size())
                         .arg(t.indexek.size());
    return l;
}

QList<Lepes> NezetLepesek(const QStringList &meglevok) {
    QList<Lepes> l;
    for (const QString &sql : NezetSql()) {
        const QString n = NezetNev(sql);
        // NezetNev lower-cases the name, so meglevok must be lower case as well for the comparison
        // to match.
        if (!meglevok.contains(n))
            l << Lepes{QStringLiteral("a(z) %1 nézet létrehozása").arg(n), sql,
                       QStringLiteral("Új nézet: %1").arg(n), QStringLiteral("Nézetek létrehozása")};
    }
    return l;
}

QStringList Hianyzik(const QSet<QString> &tablak, const QStringList &kihagy,
                     const std::function<QSet<QString>(const QString &tabla, bool *ok)> &mezok, bool *ok) {
    QStringList h;
    *ok = true;
    for (const TablaDef &t : Tablak()) {
        if (kihagy.contains(t.nev))
            continue;
        // A missing table is reported by its name alone; its fields are not read.
        if (!tablak.contains(t.nev)) {
            h << t.nev;
            continue;
        }
        bool mok = false;
        const QSet<QString> van = mezok(t.nev, &mok);
        *ok = *ok && mok;
        for (const MezoDef &m : t.mezok)
            if (!van.contains(m.nev))
                h << t.nev + QLatin1Char('.') + m.nev;
    }
    return h;
}

const QStringList &AlapTablak() {
    static const QStringList t{QStringLiteral("kasszatip"), QStringLiteral("beallit"),
                               QStringLiteral("tallerkert"), QStringLiteral("ugyfel"),
                               QStringLiteral("felhasznalo")};
    return t;
}

QString NezetNev(const QString &sql) {
    static const QRegularExpression re(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // When the statement does not match the pattern, the captured text is empty.
    return re.match(sql).captured(1).toLower();
}

UpdEredmeny Hibas(const QString &uzenet) {
    UpdEredmeny e;
    e.uzenet = uzenet;
    return e;
}

} // namespace upd
