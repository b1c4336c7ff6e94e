#include "visszavonas.h"

#include <QHash>
#include <QMap>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/jogosultsag.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

const QString VisszavonasModosultHiba = QStringLiteral("A tétel azóta módosult, nem vonható vissza.");

namespace {

const QString Fokonyvtabla = QStringLiteral("tallerkert");

// The tables whose new rows an action may add: the ledger, the slips, the loans and their repayments,
// and a bank import's record with the identities of its rows (undone with the rows, so that the same
// statement can be imported again).
const QStringList &KovetettTablak() {
    static const QStringList t{Fokonyvtabla,
                               QStringLiteral("csekkfizet"),
                               QStringLiteral("tartozik"),
                               QStringLiteral("torleszt"),
                               QStringLiteral("bankimport"),
                               QStringLiteral("importtetel")};
    return t;
}

// Only names of this program's own tables reach the statements below; values are always bound.
void TablaEllenoriz(const QString &tabla) {
    for (QChar c : tabla)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            throw AdatbazisHiba(QStringLiteral("Érvénytelen táblanév: %1").arg(tabla));
}

QList<std::pair<QString, QVariant>> Ertekek(const QSqlRecord &r) {
    QList<std::pair<QString, QVariant>> l;
    l.reserve(r.count());
    for (int i = 0; i < r.count(); ++i)
        l.append({r.fieldName(i), r.value(i)});
    return l;
}

SorErtekek SorOlvas(const QSqlDatabase &db, const QString &tabla, qint64 kulcs) {
    TablaEllenoriz(tabla);
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT * FROM %1 WHERE %1 = ?").arg(tabla), {QVariant(kulcs)});
    if (!q.next())
        return std::nullopt;
    return Ertekek(q.record());
}

bool Szamszeru(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool ErtekAzonos(const QVariant &a, const QVariant &b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (Szamszeru(a) && Szamszeru(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// The running balances are the chain's: they change whenever an earlier row changes.
bool LancMezo(const QString &tabla, const QString &mezo) {
    return tabla == Fokonyvtabla && (mezo == QLatin1String("nyito") || mezo == QLatin1String("zaro"));
}

bool SorAzonos(const QString &tabla, const SorErtekek &a, const SorErtekek &b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    QHash<QString, QVariant> bb;
    for (const auto &[mezo, ertek] : *b)
        bb.insert(mezo, ertek);
    for (const auto &[mezo, ertek] : *a) {
        if (LancMezo(tabla, mezo))
            continue;
        const auto it = bb.constFind(mezo);
        if (it == bb.constEnd() || !ErtekAzonos(ertek, *it))
            return false;
    }
    return a->size() == b->size();
}

QVariant Mezo(const SorErtekek &s, const QString &mezo) {
    if (s)
        for (const auto &[m, ertek] : *s)
            if (m == mezo)
                return ertek;
    return QVariant();
}

QDate Datum(const QVariant &v) {
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// "Élelmiszer, 2026.12.03., -1 500" for the action's first ledger row; "3 tétel" for more than one
// row that is not a transfer's pair.
QString Leiras(const QSqlDatabase &db, const QList<SorKep> &kepek) {
    QList<const SorKep *> tetelek;
    for (const SorKep &k : kepek)
        if (k.tabla == Fokonyvtabla)
            tetelek.append(&k);
    if (tetelek.isEmpty())
        return QString();
    const bool par = tetelek.size() == 2 && (Mezo(tetelek[0]->utana ? tetelek[0]->utana : tetelek[0]->elotte,
                                                  QStringLiteral("atvezetes"))
                                                 .toLongLong() == tetelek[1]->kulcs);
    if (tetelek.size() > 1 && !par)
        return QStringLiteral("%1 tétel").arg(tetelek.size());
    const SorKep &k = *tetelek.first();
    const SorErtekek &s = k.utana ? k.utana : k.elotte;
    const int kassza = Mezo(s, QStringLiteral("kassza")).toInt();
    const QDate d = Datum(Mezo(s, QStringLiteral("datum")));
    QStringList reszek;
    const QString tipus = Mezo(s, QStringLiteral("kasszatip_nev")).toString();
    if (!tipus.isEmpty())
        reszek << tipus;
    if (d.isValid())
        reszek << d.toString(QStringLiteral("yyyy.MM.dd."));
    reszek << OsszegSzoveg(Mezo(s, QStringLiteral("osszeg")).toDouble(),
                           KasszaTizedesjegy(db, kassza).value_or(0));
    return reszek.join(QStringLiteral(", "));
}

void SorBeir(const QSqlDatabase &db, const QString &tabla, qint64 kulcs, const SorErtekek &most,
             const SorErtekek &cel) {
    TablaEllenoriz(tabla);
    if (!cel) {
        if (most)
            SqlFuttat(db, QStringLiteral("DELETE FROM %1 WHERE %1 = ?").arg(tabla), {QVariant(kulcs)});
        return;
    }
    QStringList mezok;
    QVariantList ertekek;
    for (const auto &[mezo, ertek] : *cel) {
        TablaEllenoriz(mezo);
        mezok << mezo;
        ertekek << ertek;
    }
    if (most) {
        QStringList sets;
        for (const QString &m : std::as_const(mezok))
            sets << m + QStringLiteral(" = ?");
        SqlFuttat(db,
                  QStringLiteral("UPDATE %1 SET %2 WHERE %1 = ?").arg(tabla, sets.join(QStringLiteral(", "))),
                  ertekek + QVariantList{QVariant(kulcs)});
    } else {
        // The row comes back under its own key.
        SqlFuttat(db,
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tabla, mezok.join(QStringLiteral(", ")),
                           QStringList(mezok.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                  ertekek);
    }
}

// Puts the rows of the action from the `vissza` side's images to the other side's, in one transaction.
// Returns the key of a ledger row that exists afterwards (0: none).
qint64 Alkalmaz(const QSqlDatabase &db, const Muvelet &m, bool vissza) {
    if (!VanJog(ParancsJogai(m.parancs)))
        throw AdatbazisHiba(NincsJogosultsag);
    Tranzakcio tr(db);
    // Every row must still be as the action (or the last redo) left it.
    QList<SorErtekek> mostani;
    for (const SorKep &k : m.kepek) {
        SorErtekek most = SorOlvas(db, k.tabla, k.kulcs);
        if (!SorAzonos(k.tabla, most, vissza ? k.utana : k.elotte))
            throw AdatbazisHiba(VisszavonasModosultHiba);
        mostani.append(std::move(most));
    }
    // The cash boxes whose chains change, each from its earliest changed day, with the chain's start.
    QMap<int, QDate> kasszak;
    for (const SorKep &k : m.kepek) {
        if (k.tabla != Fokonyvtabla)
            continue;
        for (const SorErtekek *s : {&k.elotte, &k.utana}) {
            if (!*s)
                continue;
            const int kassza = Mezo(*s, QStringLiteral("kassza")).toInt();
            const QDate d = Datum(Mezo(*s, QStringLiteral("datum")));
            auto it = kasszak.find(kassza);
            if (it == kasszak.end())
                kasszak.insert(kassza, d);
            else if (d.isValid() && (!it->isValid() || d < *it))
                *it = d;
        }
    }
    QMap<int, std::optional<LancKezdet>> kezdetek;
    for (auto it = kasszak.cbegin(); it != kasszak.cend(); ++it)
        kezdetek.insert(it.key(), LancKezdete(db, it.key()));
    // Rows taken out first, then the changed ones, then the ones put back.
    for (int menet = 0; menet < 3; ++menet)
        for (qsizetype i = 0; i < m.kepek.size(); ++i) {
            const SorKep &k = m.kepek[i];
            const SorErtekek &cel = vissza ? k.elotte : k.utana;
            const int sorrend = !cel ? 0 : mostani[i] ? 1 : 2;
            if (sorrend == menet)
                SorBeir(db, k.tabla, k.kulcs, mostani[i], cel);
        }
    for (auto it = kasszak.cbegin(); it != kasszak.cend(); ++it)
        LancHelyreAllit(db, it.key(), kezdetek.value(it.key()), it.value());
    tr.Commit();
    for (const SorKep &k : m.kepek)
        if (k.tabla == Fokonyvtabla && (vissza ? k.elotte : k.utana))
            return k.kulcs;
    return 0;
}

struct Tortenet {
    QString fajl;
    Elozmeny elozmeny;
};

QHash<QString, Tortenet> &Tortenetek() {
    static QHash<QString, Tortenet> t;
    return t;
}

QList<std::pair<const void *, std::function<void()>>> &Figyelok() {
    static QList<std::pair<const void *, std::function<void()>>> f;
    return f;
}

void Valtozott() {
    const auto figyelok = Figyelok(); // a listener may add or remove listeners
    for (const auto &[gazda, f] : figyelok)
        if (f)
            f();
}

} // namespace

void ElozmenyValtozasFigyel(const void *gazda, std::function<void()> f) {
    ElozmenyValtozasElenged(gazda);
    Figyelok().append({gazda, std::move(f)});
}

void ElozmenyValtozasElenged(const void *gazda) {
    Figyelok().removeIf([gazda](const auto &p) { return p.first == gazda; });
}

QString Muvelet::Felirat() const {
    return leiras.isEmpty() ? nev : nev + QStringLiteral(" – ") + leiras;
}

// ---------------------------------------------------------------------------------------------

MuveletRogzito::MuveletRogzito(const QSqlDatabase &db, const QString &nev, const QString &parancs)
    : m_db(db), m_tr(std::make_unique<Tranzakcio>(db)) {
    m_muvelet.nev = nev;
    m_muvelet.parancs = parancs;
    const QStringList vannak = db.tables();
    for (const QString &t : KovetettTablak()) {
        if (!vannak.contains(t, Qt::CaseInsensitive))
            continue; // a folder not yet upgraded has no such table: the action cannot add to it
        QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %1").arg(t));
        m_hatar.append({t, q.next() ? q.value(0).toLongLong() : 0});
    }
}

MuveletRogzito::~MuveletRogzito() = default;

void MuveletRogzito::Figyel(const QString &tabla, qint64 kulcs) {
    for (const SorKep &k : std::as_const(m_muvelet.kepek))
        if (k.tabla == tabla && k.kulcs == kulcs)
            return;
    SorKep k;
    k.tabla = tabla;
    k.kulcs = kulcs;
    k.elotte = SorOlvas(m_db, tabla, kulcs);
    m_muvelet.kepek.append(k);
    if (tabla == Fokonyvtabla)
        if (const std::optional<int> par = AtvezetesPar(m_db, int(kulcs)))
            Figyel(tabla, *par);
}

void MuveletRogzito::Lezar() {
    if (!m_tr)
        return;
    QList<SorKep> kepek;
    for (SorKep &k : m_muvelet.kepek) {
        k.utana = SorOlvas(m_db, k.tabla, k.kulcs);
        if (!SorAzonos(k.tabla, k.elotte, k.utana))
            kepek.append(k);
    }
    for (const auto &[tabla, hatar] : std::as_const(m_hatar)) {
        QSqlQuery q =
            SqlFuttat(m_db, QStringLiteral("SELECT * FROM %1 WHERE %1 > ? ORDER BY %1").arg(tabla), {hatar});
        while (q.next()) {
            SorKep k;
            k.tabla = tabla;
            k.kulcs = q.value(tabla).toLongLong();
            k.utana = Ertekek(q.record());
            bool figyelt = false;
            for (const SorKep &f : std::as_const(m_muvelet.kepek))
                figyelt = figyelt || (f.tabla == tabla && f.kulcs == k.kulcs);
            if (!figyelt)
                kepek.append(k);
        }
    }
    m_muvelet.kepek = kepek;
    m_muvelet.leiras = Leiras(m_db, kepek);
    m_tr->Commit();
    m_tr.reset();
    if (!kepek.isEmpty())
        ElozmenyAdatbazis(m_db).Hozzaad(m_muvelet);
}

// ---------------------------------------------------------------------------------------------

void Elozmeny::Torol() {
    m_vissza.clear();
    m_ujra.clear();
}

void Elozmeny::Hozzaad(const Muvelet &m) {
    m_ujra.clear();
    m_vissza.append(m);
    while (m_vissza.size() > MaxHossz)
        m_vissza.removeFirst();
    Valtozott();
}

qint64 Elozmeny::Visszavon(const QSqlDatabase &db) {
    if (m_vissza.isEmpty())
        return 0;
    const qint64 k = Alkalmaz(db, m_vissza.last(), true);
    m_ujra.append(m_vissza.takeLast());
    Valtozott();
    return k;
}

qint64 Elozmeny::Ujra(const QSqlDatabase &db) {
    if (m_ujra.isEmpty())
        return 0;
    const qint64 k = Alkalmaz(db, m_ujra.last(), false);
    m_vissza.append(m_ujra.takeLast());
    Valtozott();
    return k;
}

Elozmeny &ElozmenyAdatbazis(const QSqlDatabase &db) {
    Tortenet &t = Tortenetek()[db.connectionName()];
    if (t.fajl != db.databaseName()) {
        t.fajl = db.databaseName();
        t.elozmeny.Torol();
    }
    return t.elozmeny;
}

void ElozmenyTorol(const QSqlDatabase &db) {
    Tortenetek().remove(db.connectionName());
    Valtozott();
}
