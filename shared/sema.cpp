#include "sema.h"

#include "hajtas.h"
#include "szerverseged.h"

namespace {
using T = MezoTipus;

QList<TablaDef> Felepit() {
    QList<TablaDef> t;
    t.append({QStringLiteral("tallerkert"),
              QStringLiteral("tallerkert"),
              {{"tallerkert", T::AutoInc},
               {"datum", T::Datum},
               {"idoszak", T::Szoveg, 6},
               {"kasszatip", T::Egesz},
               {"nyito", T::Valos},
               {"osszeg", T::Valos},
               {"zaro", T::Valos},
               {"szoveg", T::Szoveg, 255},
               {"ugyfel", T::Egesz},
               {"bevetel", T::Valos},
               {"kiadas", T::Valos},
               {"kassza", T::Egesz},
               {"kasszatip_nev", T::Szoveg, 50},
               {"ugyfel_nev", T::Szoveg, 50},
               {"atvezetes", T::Egesz}}, // the other row of a transfer; NULL for an ordinary row
              {{"idx_datum", {"datum", "tallerkert"}},
               {"idx_datum_desc", {"datum", "tallerkert"}, true},
               {"idx_kasszatip_nev", {"kasszatip_nev"}},
               {"idx_ugyfel_nev", {"ugyfel_nev"}},
               {"idx_nyito", {"nyito"}},
               {"idx_osszeg", {"osszeg"}},
               {"idx_zaro", {"zaro"}},
               {"idx_szoveg", {"szoveg"}}}});
    t.append({QStringLiteral("kassza"),
              QStringLiteral("kassza"),
              {{"kassza", T::AutoInc},
               {"kassza_nev", T::Szoveg, 25},
               {"nyito", T::Valos},
               {"tizedesjegy", T::Egesz},
               {"penznem", T::Szoveg, 3},
               {"min_egyenleg", T::Valos}, // the forecast warns below it; NULL: below zero
               {"szamlaszam", T::Szoveg, 40}}, // the bank account: IBAN or the OFX account id
              {{"idx_kassza_nev", {"kassza_nev"}}}});
    t.append({QStringLiteral("kasszatip"),
              QStringLiteral("kasszatip"),
              {{"kasszatip", T::AutoInc},
               {"kasszatip_nev", T::Szoveg, 50},
               {"szorzo", T::Egesz},
               {"szin", T::Egesz}},
              {{"idx_kasszatip_nev", {"kasszatip_nev"}}}});
    t.append({QStringLiteral("ugyfel"),
              QStringLiteral("ugyfel"),
              {{"ugyfel", T::AutoInc},
               {"ugyfel_nev", T::Szoveg, 50},
               {"kapcsolat", T::Szoveg, 50},
               {"telefon", T::Szoveg, 50},
               {"emil", T::Szoveg, 100},
               {"cim_irsz", T::Szoveg, 10},
               {"cim_varos", T::Szoveg, 50},
               {"cim_cim", T::Szoveg, 100},
               {"bankszamla", T::Szoveg, 40},
               {"tartozik", T::Valos}},
              {{"idx_ugyfel_nev", {"ugyfel_nev"}},
               {"idx_telefon", {"telefon"}},
               {"idx_cim_irsz", {"cim_irsz"}},
               {"idx_cim_varos", {"cim_varos"}},
               {"idx_cim_cim", {"cim_cim"}},
               {"idx_tartozik", {"tartozik"}}}});
    t.append({QStringLiteral("fix"),
              QStringLiteral("fix"),
              {{"fix", T::AutoInc},
               {"kasszatip", T::Egesz},
               {"osszeg", T::Valos},
               {"szoveg", T::Szoveg, 255},
               {"ugyfel", T::Egesz},
               // The schedule of the template (core/utemezes.h); without a start date it has none.
               {"kassza", T::Egesz},
               {"kezdet", T::Datum},
               {"gyakorisag", T::Egesz},
               {"nap_szam", T::Egesz},
               {"honap_nap", T::Egesz},
               {"hetvege", T::Egesz},
               {"vege", T::Datum},
               {"darab", T::Egesz},
               {"becsult", T::Jelzo, 1},
               {"automatikus", T::Jelzo, 1},
               {"utolso", T::Datum},
               {"halasztva", T::Datum}},
              {}});
    t.append({QStringLiteral("csekk"),
              QStringLiteral("csekk"),
              {{"csekk", T::AutoInc},
               {"csekk_nev", T::Szoveg, 25},
               {"ugyfel", T::Egesz},
               {"kellgen", T::Jelzo, 1},
               {"nap_hatid", T::Egesz},
               {"osszeg", T::Valos}},
              {{"idx_csekk_nev", {"csekk_nev"}}}});
    t.append({QStringLiteral("csekkfizet"),
              QStringLiteral("csekkfizet"),
              {{"csekkfizet", T::AutoInc},
               {"csekk", T::Egesz},
               {"idoszak", T::Szoveg, 6},
               {"ugyfel", T::Egesz},
               {"dat_hatid", T::Datum},
               {"dat_fizetve", T::Datum},
               {"osszeg", T::Valos},
               {"fizetve", T::Jelzo, 1}},
              {}});
    t.append({QStringLiteral("tartozik"),
              QStringLiteral("tartozik"),
              {{"tartozik", T::AutoInc},
               {"ugyfel", T::Egesz},
               {"ugyfel_nev", T::Szoveg, 50},
               {"datum", T::Datum},
               {"dat_megad_kell", T::Datum},
               {"dat_megad", T::Datum},
               {"osszeg", T::Valos},
               {"torlesztve", T::Valos},
               {"marad", T::Valos},
               {"szoveg", T::Szoveg, 50},
               {"megadva", T::Jelzo, 1},
               {"tartozas", T::Jelzo, 1}},
              {{"idx_ugyfel_nev", {"ugyfel_nev"}},
               {"idx_datum", {"datum"}},
               {"idx_dat_megad_kell", {"dat_megad_kell"}},
               {"idx_dat_megad", {"dat_megad"}},
               {"idx_osszeg", {"osszeg"}},
               {"idx_marad", {"marad"}},
               {"idx_torlesztve", {"torlesztve"}}}});
    t.append({QStringLiteral("torleszt"),
              QStringLiteral("torleszt"),
              {{"torleszt", T::AutoInc}, {"tartozik", T::Egesz}, {"datum", T::Datum}, {"osszeg", T::Valos}},
              {}});
    t.append({QStringLiteral("felhasznalo"),
              QStringLiteral("felhasznalo"),
              {{"felhasznalo", T::Szoveg, 20},
               {"felhasznalo_nev", T::Szoveg, 20},
               {"jelszo", T::Szoveg, 10},
               {"rendszergazda", T::Jelzo, 1},
               {"torzsszerkeszt", T::Jelzo, 1},
               {"szerkeszthet", T::Jelzo, 1},
               {"torolhet", T::Jelzo, 1}},
              {}});
    t.append({QStringLiteral("beallit"),
              QStringLiteral("beallit"),
              {{"beallit", T::AutoInc},
               {"vanbelep", T::Jelzo, 1},
               {"kasszatip_ki", T::Egesz},
               {"kasszatip_vissza", T::Egesz}},
              {}});
    t.append({QStringLiteral("tulajdonos"),
              QStringLiteral("tulajdonos"),
              {{"tulajdonos", T::Szoveg, 100},
               {"telefon", T::Szoveg, 25},
               {"mobil", T::Szoveg, 25},
               {"fax", T::Szoveg, 25},
               {"irsz", T::Szoveg, 5},
               {"varos", T::Szoveg, 25},
               {"cim", T::Szoveg, 50},
               {"adoszam", T::Szoveg, 11},
               {"bankszamlaszam", T::Szoveg, 24}},
              {}});
    t.append({QStringLiteral("irsz"), QString(), {{"irsz", T::Szoveg, 10}, {"varos", T::Szoveg, 50}}, {}});
    // Monthly plans per cash type: one row per type and period ("yyyymm").
    t.append({QStringLiteral("koltsegkeret"),
              QStringLiteral("koltsegkeret"),
              {{"koltsegkeret", T::AutoInc},
               {"kasszatip", T::Egesz},
               {"idoszak", T::Szoveg, 6},
               {"osszeg", T::Valos}},
              {}});
    // Bank statement imports: one row per import, one per imported ledger row with its identity, the
    // saved column mappings of bank files and the user's rules for proposing type and partner.
    t.append({QStringLiteral("bankimport"),
              QStringLiteral("bankimport"),
              {{"bankimport", T::AutoInc},
               {"fajl", T::Szoveg, 255},
               {"idopont", T::Szoveg, 19},
               {"kassza", T::Egesz},
               {"uj", T::Egesz},
               {"mar_volt", T::Egesz},
               {"hibas", T::Egesz},
               {"felhasznalo", T::Szoveg, 20}},
              {}});
    t.append({QStringLiteral("importtetel"),
              QStringLiteral("importtetel"),
              {{"importtetel", T::AutoInc},
               {"bankimport", T::Egesz},
               {"kassza", T::Egesz},
               {"azonosito", T::Szoveg, 100},
               {"tallerkert", T::Egesz},
               // the ledger row as written, to see whether it was edited; "K:" and the key for a row that
               // was in the book before and only got the bank row's identity
               {"lenyomat", T::Szoveg, 64},
               {"atvezetes_par", T::Egesz}, // an existing row linked to it as a transfer
               {"bank_partner", T::Szoveg, 100}, // partner and text as the bank gave them, to learn from
               {"bank_szoveg", T::Szoveg, 255}},
              {}});
    t.append({QStringLiteral("importprofil"),
              QStringLiteral("importprofil"),
              {{"importprofil", T::AutoInc},
               {"nev", T::Szoveg, 50},
               {"elvalaszto", T::Szoveg, 1},
               {"kodolas", T::Szoveg, 20},
               {"fejlec", T::Jelzo, 1},
               {"oszlopok", T::Szoveg, 255}},
              {}});
    t.append({QStringLiteral("importszabaly"),
              QStringLiteral("importszabaly"),
              {{"importszabaly", T::AutoInc},
               {"szoveg", T::Szoveg, 100},
               {"kasszatip", T::Egesz},
               {"ugyfel", T::Egesz}},
              {}});
    // Bank rows the user left unticked in an import, by identity: a later statement shows them skipped.
    t.append({QStringLiteral("importkihagyott"),
              QStringLiteral("importkihagyott"),
              {{"importkihagyott", T::AutoInc},
               {"bankimport", T::Egesz},
               {"kassza", T::Egesz},
               {"azonosito", T::Szoveg, 100}},
              {}});
    t.append({QStringLiteral("importkassza"),
              QStringLiteral("importkassza"),
              {{"importkassza", T::AutoInc},
               {"kassza", T::Egesz},
               {"kasszatip_ki", T::Egesz},
               {"kasszatip_be", T::Egesz}},
              {}});
    return t;
}

QString SqlTipus(const MezoDef &m) {
    switch (m.tipus) {
    case T::AutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case T::Egesz:
        return QStringLiteral("INTEGER");
    case T::Valos:
        return QStringLiteral("REAL");
    case T::Datum:
        return QStringLiteral("DATE");
    case T::Szoveg:
    case T::Jelzo:
        return m.hossz > 0 ? QStringLiteral("VARCHAR(%1)").arg(m.hossz) : QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}
} // namespace

QString MezoSqlTipus(const MezoDef &m) {
    return SqlTipus(m);
}

const MezoDef *TablaDef::Mezo(const QString &n) const {
    for (const MezoDef &m : mezok)
        if (m.nev.compare(n, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

const IndexDef *TablaDef::Index(const QString &n) const {
    for (const IndexDef &i : indexek)
        if (i.nev.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

QString TablaDef::CreateSql() const {
    QStringList sorok;
    for (const MezoDef &m : mezok) {
        QString s = m.nev + QLatin1Char(' ') + SqlTipus(m);
        if (m.nev == kulcs && m.tipus != T::AutoInc)
            s += QStringLiteral(" PRIMARY KEY");
        sorok << s;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(nev, sorok.join(QStringLiteral(", ")));
}

QString TablaDef::IndexSqlNev(const IndexDef &i) const {
    return ::IndexSqlNev(nev, i.nev);
}

QString TablaDef::CreateIndexSql(const IndexDef &i) const {
    QStringList mezo;
    for (const QString &f : i.mezok) {
        const MezoDef *m = Mezo(f);
        const bool szoveg = m && (m->tipus == T::Szoveg || m->tipus == T::Jelzo);
        mezo << f + (szoveg ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                    (i.csokkeno ? QStringLiteral(" DESC") : QString());
    }
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(IndexSqlNev(i), nev, mezo.join(QStringLiteral(", ")));
}

const QList<TablaDef> &Tablak() {
    static const QList<TablaDef> t = Felepit();
    return t;
}

bool ImportTabla(const QString &nev) {
    static const QStringList t{QStringLiteral("bankimport"), QStringLiteral("importtetel"),
                               QStringLiteral("importprofil"), QStringLiteral("importszabaly"),
                               QStringLiteral("importkassza"), QStringLiteral("importkihagyott")};
    return t.contains(TablaNevNormalizal(nev));
}

const QList<std::pair<QString, QStringList>> &KesobbiMezok() {
    static const QList<std::pair<QString, QStringList>> m{
        {QStringLiteral("kassza"), {QStringLiteral("min_egyenleg")}},
        {QStringLiteral("fix"),
         {QStringLiteral("kassza"), QStringLiteral("kezdet"), QStringLiteral("gyakorisag"),
          QStringLiteral("nap_szam"), QStringLiteral("honap_nap"), QStringLiteral("hetvege"),
          QStringLiteral("vege"), QStringLiteral("darab"), QStringLiteral("becsult"),
          QStringLiteral("automatikus"), QStringLiteral("utolso"), QStringLiteral("halasztva")}}};
    return m;
}

QString TablaNevNormalizal(const QString &nev) {
    QString n = nev.trimmed().toLower();
    if (n.endsWith(QLatin1String(".db")))
        n.chop(3);
    return n;
}

const TablaDef *TablaKeres(const QString &nev) {
    const QString n = TablaNevNormalizal(nev);
    for (const TablaDef &t : Tablak())
        if (t.nev == n)
            return &t;
    return nullptr;
}

QString IndexSqlNev(const QString &tabla, const QString &index) {
    return TablaNevNormalizal(tabla) + QLatin1Char('_') + index.toLower();
}

QStringList SegedIndexSql() {
    // The ledger is always read one cash box at a time in balance order.
    return {
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS tallerkert_kassza_datum ON tallerkert (kassza, datum, tallerkert)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tallerkert_idoszak ON tallerkert (idoszak)"),
        // The totals below the ledger read only this index.
        QStringLiteral("CREATE INDEX IF NOT EXISTS tallerkert_kassza_osszeg ON tallerkert (kassza, osszeg, "
                       "bevetel, kiadas)"),
        // The ledger filtered by cash type (its totals from the index alone) or by partner.
        QStringLiteral("CREATE INDEX IF NOT EXISTS tallerkert_kassza_tipus ON tallerkert (kassza, kasszatip, "
                       "datum, tallerkert, osszeg, bevetel, kiadas)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tallerkert_kassza_ugyfel ON tallerkert (kassza, ugyfel, datum, "
                       "tallerkert)"),
        // A box's rows by type, transfers left out: the type most used in the box is counted here.
        QStringLiteral("CREATE INDEX IF NOT EXISTS tallerkert_kassza_sajattipus ON tallerkert (kassza, kasszatip) "
                       "WHERE atvezetes IS NULL"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS csekkfizet_idoszak ON csekkfizet (idoszak, csekk)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS torleszt_tartozik ON torleszt (tartozik)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS koltsegkeret_idoszak ON koltsegkeret (idoszak, kasszatip)"),
        // A bank row is imported into a cash box once: its identity is unique there.
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS importtetel_azonosito ON importtetel (kassza, azonosito)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS importtetel_bankimport ON importtetel (bankimport)"),
        // Whether a ledger row is tied to a bank row already.
        QStringLiteral("CREATE INDEX IF NOT EXISTS importtetel_tallerkert ON importtetel (tallerkert)"),
        QStringLiteral(
            "CREATE UNIQUE INDEX IF NOT EXISTS importkihagyott_azonosito ON importkihagyott (kassza, azonosito)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS importtetel_bank_partner ON importtetel (bank_partner COLLATE "
                       "NOCASE)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS importtetel_bank_szoveg ON importtetel (bank_szoveg COLLATE NOCASE)")};
}

QStringList NezetSql() {
    return {QStringLiteral(
                "CREATE VIEW vw_ugyfel AS SELECT ugyfel, ugyfel_nev, kapcsolat, telefon, emil, "
                "substr(trim(coalesce(cim_irsz,'') || ' ' || coalesce(cim_varos,'') || "
                "CASE WHEN coalesce(cim_cim,'') = '' THEN '' ELSE ', ' || cim_cim END), 1, 86) AS cimstr, "
                "tartozik FROM ugyfel WHERE ugyfel > 0"),
            QStringLiteral("CREATE VIEW vw_tulajdonos AS SELECT tulajdonos, "
                           "trim(coalesce(irsz,'') || ' ' || coalesce(varos,'') || "
                           "CASE WHEN coalesce(cim,'') = '' THEN '' ELSE ', ' || cim END) AS irszvaroscim, "
                           "telefon FROM tulajdonos")};
}

// ---- The ledger's search index -----------------------------------------------------------------

namespace {
// The searched fields, and the cash box as "#<key>#", so that a search within one box gets only that
// box's rows from the index.
const QStringList KeresoMezok{QStringLiteral("kasszatip_nev"), QStringLiteral("ugyfel_nev"),
                              QStringLiteral("szoveg"), QStringLiteral("kassza")};

// What the index holds of a field of the row (`sor`: "new", "old" or empty for the table itself).
// The index holds the searched fields as the search compares them (tk_hajt: upper case, the accents of
// the Latin letters dropped); `regi`: as the earlier form's triggers wrote them.
QStringList KeresoErtekek(const QString &sor, bool regi = false) {
    const QString elo = sor.isEmpty() ? QString() : sor + QLatin1Char('.');
    QStringList e;
    for (const QString &m : KeresoMezok)
        e << (m == QLatin1String("kassza") ? QStringLiteral("'#' || %1%2 || '#'").arg(elo, m)
              : regi                       ? QStringLiteral("replace(%1%2, 'ı', 'i')").arg(elo, m)
                                           : QStringLiteral("tk_hajt(%1%2)").arg(elo, m));
    return e;
}

// The triggers of the earlier form, which wrote the index directly at every write: the folder check
// takes them for the index's own, the upgrade puts the present ones in their place.
QStringList KozvetlenTriggerek() {
    const QString t = QLatin1String(KeresoIndexTabla);
    const QString beszur =
        QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, %2) VALUES (new.tallerkert, %3);")
            .arg(t, KeresoMezok.join(QStringLiteral(", ")),
                 KeresoErtekek(QStringLiteral("new"), true).join(QStringLiteral(", ")));
    const QString torol = QStringLiteral("DELETE FROM %1 WHERE rowid = old.tallerkert;").arg(t);
    return {QStringLiteral("CREATE TRIGGER %1_beszur AFTER INSERT ON tallerkert BEGIN %2 END").arg(t, beszur),
            QStringLiteral(
                "CREATE TRIGGER %1_modosit AFTER UPDATE OF tallerkert, %2 ON tallerkert BEGIN %3 %4 END")
                .arg(t, KeresoMezok.join(QStringLiteral(", ")), torol, beszur),
            QStringLiteral("CREATE TRIGGER %1_torol AFTER DELETE ON tallerkert BEGIN %2 END").arg(t, torol)};
}

bool TriggerKozott(const QString &sql, const QStringList &triggerek) {
    const QString s = sql.simplified();
    for (const QString &tr : triggerek)
        if (s.compare(tr.simplified(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The pending table's name.
QString VaroTabla() {
    return QLatin1String(KeresoVaroTabla);
}

// Notes the given keys of the ledger (SQL expressions of the trigger's row) as pending.
QString VaroBeir(const QStringList &kulcsok) {
    QStringList sorok;
    for (const QString &k : kulcsok)
        sorok << QLatin1Char('(') + k + QLatin1Char(')');
    return QStringLiteral("INSERT OR IGNORE INTO %1 (tallerkert) VALUES %2;")
        .arg(VaroTabla(), sorok.join(QStringLiteral(", ")));
}

// The pending rows moved into the index: their entries dropped, the rows that still exist written
// anew, the pending table emptied.
QStringList AtvezetesSql() {
    const QString t = QLatin1String(KeresoIndexTabla);
    const QString v = VaroTabla();
    return {
        QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT tallerkert FROM %2);").arg(t, v),
        QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT tallerkert, %3 FROM tallerkert WHERE tallerkert IN "
                       "(SELECT tallerkert FROM %4);")
            .arg(t, KeresoMezok.join(QStringLiteral(", ")),
                 KeresoErtekek(QString()).join(QStringLiteral(", ")), v),
        QStringLiteral("DELETE FROM %1;").arg(v)};
}

QStringList KeresoTriggerek() {
    const QString t = QLatin1String(KeresoIndexTabla);
    return {
        QStringLiteral("CREATE TRIGGER %1_beszur AFTER INSERT ON tallerkert BEGIN %2 END")
            .arg(t, VaroBeir({QStringLiteral("new.tallerkert")})),
        QStringLiteral("CREATE TRIGGER %1_modosit AFTER UPDATE OF tallerkert, %2 ON tallerkert BEGIN %3 END")
            .arg(t, KeresoMezok.join(QStringLiteral(", ")),
                 VaroBeir({QStringLiteral("old.tallerkert"), QStringLiteral("new.tallerkert")})),
        QStringLiteral("CREATE TRIGGER %1_torol AFTER DELETE ON tallerkert BEGIN %2 END")
            .arg(t, VaroBeir({QStringLiteral("old.tallerkert")}))};
}
} // namespace

QStringList KeresoIndexSql() {
    return QStringList{
               // "detail = full" is the engine's default: it marks the index of folded text (the earlier
               // one held the fields as they are and is made anew by the upgrade).
               QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize = 'trigram case_sensitive 0', "
                              "detail = full)")
                   .arg(QLatin1String(KeresoIndexTabla), KeresoMezok.join(QStringLiteral(", "))),
               QStringLiteral("CREATE TABLE %1 (tallerkert INTEGER PRIMARY KEY)").arg(VaroTabla())}
           << KeresoTriggerek();
}

QStringList KeresoIndexToltSql() {
    const QString t = QLatin1String(KeresoIndexTabla);
    return {QStringLiteral("DELETE FROM %1").arg(VaroTabla()),
            QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT tallerkert, %3 FROM tallerkert")
                .arg(t, KeresoMezok.join(QStringLiteral(", ")),
                     KeresoErtekek(QString()).join(QStringLiteral(", "))),
            QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')").arg(t)};
}

QStringList KeresoIndexAtvezetSql() {
    return AtvezetesSql();
}

QStringList KeresoIndexAtalakitSql() {
    const QString t = QLatin1String(KeresoIndexTabla);
    QStringList s{QStringLiteral("DROP TRIGGER %1_beszur").arg(t),
                  QStringLiteral("DROP TRIGGER %1_modosit").arg(t),
                  QStringLiteral("DROP TRIGGER %1_torol").arg(t), KeresoIndexSql().at(1)};
    return s << KeresoTriggerek();
}

QStringList KeresoIndexEldobSql() {
    const QString t = QLatin1String(KeresoIndexTabla);
    return {QStringLiteral("DROP TRIGGER IF EXISTS %1_beszur").arg(t),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_modosit").arg(t),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_torol").arg(t),
            QStringLiteral("DROP TABLE IF EXISTS %1").arg(VaroTabla()),
            QStringLiteral("DROP TABLE IF EXISTS %1").arg(t)};
}

bool KeresoIndexEleme(const QString &tipus, const QString &nev, const QString &sql) {
    const QString t = QLatin1String(KeresoIndexTabla);
    if (tipus.compare(QLatin1String("table"), Qt::CaseInsensitive) == 0) {
        static const QStringList sajat{QString(),
                                       QStringLiteral("_data"),
                                       QStringLiteral("_idx"),
                                       QStringLiteral("_content"),
                                       QStringLiteral("_docsize"),
                                       QStringLiteral("_config"),
                                       QStringLiteral("_varo")};
        for (const QString &v : sajat)
            if (nev.compare(t + v, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    if (tipus.compare(QLatin1String("trigger"), Qt::CaseInsensitive) != 0)
        return false;
    return TriggerKozott(sql, KeresoTriggerek());
}

bool KeresoIndexTablaJo(const QString &sql) {
    return sql.simplified().compare(KeresoIndexSql().constFirst().simplified(), Qt::CaseInsensitive) == 0;
}

bool KeresoIndexKozvetlenTrigger(const QString &tipus, const QString &sql) {
    return tipus.compare(QLatin1String("trigger"), Qt::CaseInsensitive) == 0 &&
           TriggerKozott(sql, KozvetlenTriggerek());
}

QStringList LefedoIndexSql() {
    return {
        // A cash box's ledger in balance order with its totals, read in one pass from the index alone
        // (the ledger statement joins the cash type by kasszatip, so the index holds it too).
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS tallerkert_kassza_datum_osszeg ON tallerkert (kassza, datum, "
            "tallerkert, kasszatip, bevetel, kiadas)"),
        // The period summary of one cash box: its periods in order, with the sums and balances.
        QStringLiteral("CREATE INDEX IF NOT EXISTS tallerkert_kassza_idoszak ON tallerkert (kassza, idoszak, "
                       "osszeg, bevetel, kiadas, zaro)"),
        // The cash-flow browser on one cash type over a date range.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS tallerkert_kasszatip_datum ON tallerkert (kasszatip, datum, "
            "kassza, idoszak, atvezetes, osszeg, bevetel, kiadas, zaro)")};
}

// ---- PostgreSQL ----------------------------------------------------------------------------------

QString PgMezoTipus(const MezoDef &m) {
    switch (m.tipus) {
    case T::AutoInc:
        return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    case T::Egesz:
        return QStringLiteral("integer");
    case T::Valos:
        return QStringLiteral("double precision");
    case T::Datum:
        return QStringLiteral("date");
    case T::Szoveg:
    case T::Jelzo:
        // The folder's SQLite never enforced the declared lengths, so the server does not either.
        return QStringLiteral("text COLLATE ") + QLatin1String(PgRendezes);
    }
    return QStringLiteral("text");
}

QString PgTablaSql(const TablaDef &t) {
    QStringList sorok;
    for (const MezoDef &m : t.mezok) {
        QString sor = m.nev + QLatin1Char(' ') + PgMezoTipus(m);
        if (m.nev == t.kulcs && m.tipus != T::AutoInc)
            sor += QStringLiteral(" PRIMARY KEY");
        sorok << sor;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.nev, sorok.join(QStringLiteral(", ")));
}

QString PgIndexSql(QString sql) {
    // The text columns compare with the server's collation already.
    return sql.remove(QStringLiteral(" COLLATE NOCASE"));
}

QString PgRendezesSql() {
    return QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'hu-HU-u-kf-upper')")
        .arg(QLatin1String(PgHuRendezes));
}

QStringList PgSemaSql() {
    QStringList s{PgRendezesSql()};
    for (const TablaDef &t : Tablak()) {
        s << PgTablaSql(t);
        for (const IndexDef &i : t.indexek)
            s << PgIndexSql(t.CreateIndexSql(i));
    }
    for (const QString &i : SegedIndexSql() + LefedoIndexSql())
        s << PgIndexSql(i);
    s << NezetSql();
    s << PgErtesitoSql();
    s << PgKeresoIndexSql();
    return s;
}

QStringList PgErtesitoSql() {
    // One notification per statement; the server folds the same ones of a transaction into one and sends
    // it at commit, so a rolled-back posting tells no one.
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION tallerkert_ertesit() RETURNS trigger LANGUAGE plpgsql "
                       "AS $$ BEGIN PERFORM pg_notify('%1', ''); RETURN NULL; END $$")
            .arg(QLatin1String(FokonyvCsatorna)),
        QStringLiteral("CREATE TRIGGER tallerkert_ertesit AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON "
                       "tallerkert FOR EACH STATEMENT EXECUTE FUNCTION tallerkert_ertesit()")};
}

QStringList PgKeresoIndexSql() {
    // pg_trgm is a trusted extension: the database's owner may add it. The function is inlined by the
    // planner both in the index and in the search's condition, so the two match.
    const QString hu = QLatin1String(PgRendezes);
    const auto &[ekezetes, alap] = KeresoHajtasTabla();
    const auto hajt = [&](const char *m) {
        return QStringLiteral("translate(upper(coalesce(%1, '') COLLATE %2), '%3', '%4')")
            .arg(QLatin1String(m), hu, ekezetes, alap);
    };
    return {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1(a text, b text, c text) RETURNS text LANGUAGE sql "
                       "IMMUTABLE PARALLEL SAFE AS $$ SELECT %2 || chr(10) || %3 || chr(10) || %4 $$")
            .arg(QLatin1String(PgKeresoFuggveny), hajt("a"), hajt("b"), hajt("c")),
        // An index over an earlier form of the function is made anew.
        QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(PgKeresoIndex)),
        QStringLiteral("CREATE INDEX %1 ON tallerkert USING gin (%2(kasszatip_nev, "
                       "ugyfel_nev, szoveg) gin_trgm_ops)")
            .arg(QLatin1String(PgKeresoIndex), QLatin1String(PgKeresoFuggveny))};
}

QString PgKeresoIndexAllapotSql() {
    return QStringLiteral("SELECT 1 FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_namespace n "
                          "ON n.oid = c.relnamespace WHERE c.relname = '%1' AND n.nspname = current_schema() "
                          "AND i.indisvalid AND EXISTS (SELECT 1 FROM pg_proc p WHERE p.proname = '%2' AND "
                          "p.pronamespace = n.oid AND p.prosrc LIKE '%translate(%')")
        .arg(QLatin1String(PgKeresoIndex), QLatin1String(PgKeresoFuggveny));
}
