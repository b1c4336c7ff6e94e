#include "visszavonas.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

#include "core/jogosultsag.h"
#include "shared/adathalmaz.h"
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
                               QStringLiteral("importtetel"),
                               QStringLiteral("importkihagyott")};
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

// A 64-bit FNV-1a hash over the values of a row, each with its kind, texts with their length.
class Lenyomatolo {
public:
    void Jel(unsigned char j) { Bajtok(&j, 1); }
    void SzamHozzaad(double d) {
        if (d == 0)
            d = 0; // -0 and 0 are the same amount
        quint64 b;
        std::memcpy(&b, &d, sizeof b);
        Bajtok(&b, sizeof b);
    }
    void Szoveg(unsigned char jel, const void *p, qsizetype n) {
        Jel(jel);
        const quint64 hossz = quint64(n);
        Bajtok(&hossz, sizeof hossz);
        Bajtok(p, n);
    }
    // Values from a Qt query (a server), compared as ErtekAzonos compares them: numbers as numbers.
    void Ertek(const QVariant &v) {
        if (v.isNull()) {
            Jel(0);
        } else if (Szamszeru(v)) {
            Jel(1);
            SzamHozzaad(v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            Szoveg(3, b.constData(), b.size());
        } else {
            const QByteArray b = v.toString().toUtf8();
            Szoveg(2, b.constData(), b.size());
        }
    }
    quint64 Ertek() const { return m_h; }

private:
    void Bajtok(const void *p, qsizetype n) {
        const auto *b = static_cast<const unsigned char *>(p);
        for (qsizetype i = 0; i < n; ++i) {
            m_h ^= b[i];
            m_h *= 0x100000001b3ULL;
        }
    }
    quint64 m_h = 0xcbf29ce484222325ULL;
};

// The rows of one table read by one prepared statement, every column in the table's order: on a data
// folder the connection's own SQLite statement (no Qt value per column while hashing), on a server a
// forward-only Qt query. Destroyed before the transaction ends.
class TablaOlvaso {
public:
    // `feltetel` follows WHERE with one value to bind; %1 is the table (its key column) name.
    TablaOlvaso(const QSqlDatabase &db, const QString &tabla, const QString &feltetel) {
        TablaEllenoriz(tabla);
        const QSqlRecord r = db.record(tabla);
        for (int i = 0; i < r.count(); ++i) {
            const QString mezo = r.fieldName(i);
            TablaEllenoriz(mezo);
            m_mezok << mezo;
            m_lanc << LancMezo(tabla, mezo);
            if (mezo.compare(tabla, Qt::CaseInsensitive) == 0)
                m_kulcs = i;
        }
        if (m_kulcs < 0)
            throw AdatbazisHiba(QStringLiteral("Érvénytelen táblanév: %1").arg(tabla));
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(m_mezok.join(QStringLiteral(", ")), tabla, feltetel.arg(tabla));
        if (SqliteKapcsolat(db)) {
            m_st = std::make_unique<TkUtasitas>(db, sql);
        } else {
            m_q.emplace(db);
            m_q->setForwardOnly(true);
            if (!m_q->prepare(sql))
                throw AdatbazisHiba(m_q->lastError().text());
        }
    }

    void Futtat(const QVariant &ertek) {
        if (m_st) {
            m_st->Kot(1, ertek);
        } else {
            m_q->bindValue(0, ertek);
            if (!m_q->exec())
                throw AdatbazisHiba(m_q->lastError().text());
        }
    }
    bool Kovetkezo() { return m_st ? m_st->Lep() : m_q->next(); }
    qint64 Kulcs() const { return m_st ? m_st->Egesz(m_kulcs) : m_q->value(m_kulcs).toLongLong(); }

    // The hash of the current row, the running balances left out.
    quint64 SorHash() const {
        Lenyomatolo h;
        sqlite3_stmt *st = m_st ? m_st->Utasitas() : nullptr;
        for (int i = 0; i < m_mezok.size(); ++i) {
            if (m_lanc[i])
                continue;
            if (!st) {
                h.Ertek(m_q->value(i));
                continue;
            }
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                h.Jel(0);
                break;
            case SQLITE_INTEGER:
                h.Jel(1);
                h.SzamHozzaad(double(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                h.Jel(1);
                h.SzamHozzaad(sqlite3_column_double(st, i));
                break;
            case SQLITE_BLOB: {
                const void *p = sqlite3_column_blob(st, i);
                h.Szoveg(3, p, sqlite3_column_bytes(st, i));
                break;
            }
            default: {
                const unsigned char *p = sqlite3_column_text(st, i);
                h.Szoveg(2, p, sqlite3_column_bytes(st, i));
                break;
            }
            }
        }
        return h.Ertek();
    }

    // The current row's values, as SorOlvas gives them.
    QList<std::pair<QString, QVariant>> Kep() const {
        QList<std::pair<QString, QVariant>> l;
        l.reserve(m_mezok.size());
        for (int i = 0; i < m_mezok.size(); ++i)
            l.append({m_mezok[i], m_st ? m_st->Ertek(i) : m_q->value(i)});
        return l;
    }

private:
    QStringList m_mezok;
    QList<bool> m_lanc;
    int m_kulcs = -1;
    std::unique_ptr<TkUtasitas> m_st;
    std::optional<QSqlQuery> m_q;
};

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
// row that is not a transfer's pair. `elsok`: the first two ledger rows (key, image), `tetelek`: all.
QString Leiras(const QSqlDatabase &db, const QList<std::pair<qint64, SorErtekek>> &elsok, qsizetype tetelek) {
    if (tetelek == 0 || elsok.isEmpty())
        return QString();
    const bool par = tetelek == 2 && elsok.size() == 2 &&
                     Mezo(elsok[0].second, QStringLiteral("atvezetes")).toLongLong() == elsok[1].first;
    if (tetelek > 1 && !par)
        return QStringLiteral("%1 tétel").arg(tetelek);
    const SorErtekek &s = elsok.first().second;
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

// The rows the action added, with their full images taken out of `kepek` into the small form: each
// read again by key (the rows as they are stored now, in the transaction that put them there).
QList<UjSorok> Tomorit(const QSqlDatabase &db, QList<SorKep> &kepek) {
    QList<UjSorok> ujak;
    QList<SorKep> marad;
    for (SorKep &k : kepek) {
        if (k.elotte || !k.utana) {
            marad.append(std::move(k));
            continue;
        }
        auto it =
            std::find_if(ujak.begin(), ujak.end(), [&](const UjSorok &u) { return u.tabla == k.tabla; });
        if (it == ujak.end()) {
            ujak.append(UjSorok{k.tabla, {}});
            it = ujak.end() - 1;
        }
        it->sorok.append({k.kulcs, 0});
    }
    for (UjSorok &u : ujak) {
        TablaOlvaso o(db, u.tabla, QStringLiteral("%1 = ?"));
        for (auto &[kulcs, lenyomat] : u.sorok) {
            o.Futtat(kulcs);
            if (!o.Kovetkezo())
                throw AdatbazisHiba(VisszavonasModosultHiba);
            lenyomat = o.SorHash();
        }
    }
    kepek = std::move(marad);
    return ujak;
}

// The full images of the rows the action added, each still stored as the action left it (else the
// undo is refused), appended to `kepek` with the values they hold now in `mostani`.
void Kibont(const QSqlDatabase &db, const QList<UjSorok> &ujak, QList<SorKep> &kepek,
            QList<SorErtekek> &mostani) {
    for (const UjSorok &u : ujak) {
        TablaOlvaso o(db, u.tabla, QStringLiteral("%1 = ?"));
        for (const auto &[kulcs, lenyomat] : u.sorok) {
            o.Futtat(kulcs);
            if (!o.Kovetkezo() || o.SorHash() != lenyomat)
                throw AdatbazisHiba(VisszavonasModosultHiba);
            SorKep k;
            k.tabla = u.tabla;
            k.kulcs = kulcs;
            k.utana = o.Kep();
            mostani.append(k.utana);
            kepek.append(std::move(k));
        }
    }
}

// Puts the rows of the action from the `vissza` side's images to the other side's, in one transaction,
// and leaves the action in the form its new list keeps it in (nothing changes when refused).
// Returns the key of a ledger row that exists afterwards (0: none).
qint64 Alkalmaz(const QSqlDatabase &db, Muvelet &eredeti, bool vissza) {
    if (!VanJog(ParancsJogai(eredeti.parancs)))
        throw AdatbazisHiba(NincsJogosultsag);
    Tranzakcio tr(db);
    Muvelet m = eredeti;
    // Every row must still be as the action (or the last redo) left it.
    QList<SorErtekek> mostani;
    for (const SorKep &k : std::as_const(m.kepek)) {
        SorErtekek most = SorOlvas(db, k.tabla, k.kulcs);
        if (!SorAzonos(k.tabla, most, vissza ? k.utana : k.elotte))
            throw AdatbazisHiba(VisszavonasModosultHiba);
        mostani.append(std::move(most));
    }
    if (vissza) {
        Kibont(db, m.ujak, m.kepek, mostani);
        m.ujak.clear();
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
    qint64 kulcs = 0;
    for (const SorKep &k : std::as_const(m.kepek))
        if (k.tabla == Fokonyvtabla && (vissza ? k.elotte : k.utana)) {
            kulcs = k.kulcs;
            break;
        }
    if (!vissza)
        m.ujak = Tomorit(db, m.kepek);
    tr.Commit();
    eredeti = std::move(m);
    return kulcs;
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

qsizetype Muvelet::SorSzam() const {
    qsizetype n = kepek.size();
    for (const UjSorok &u : ujak)
        n += u.sorok.size();
    return n;
}

QString Muvelet::Felirat() const {
    return leiras.isEmpty() ? nev : nev + QStringLiteral(" – ") + leiras;
}

// ---------------------------------------------------------------------------------------------

MuveletRogzito::MuveletRogzito(const QSqlDatabase &db, const QString &nev, const QString &parancs)
    : m_db(db), m_tr(std::make_unique<Tranzakcio>(db)), m_ujKulcsok(std::make_unique<UjKulcsGyujto>(db)) {
    m_muvelet.nev = nev;
    m_muvelet.parancs = parancs;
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
    // The caption needs the first two ledger rows: the changed ones first, then the added ones.
    QList<std::pair<qint64, SorErtekek>> elsok;
    qsizetype tetelek = 0;
    for (const SorKep &k : std::as_const(kepek))
        if (k.tabla == Fokonyvtabla) {
            if (elsok.size() < 2)
                elsok.append({k.kulcs, k.utana ? k.utana : k.elotte});
            ++tetelek;
        }
    // The rows added, by the keys the action's statements inserted (a row inserted and deleted again
    // within the action is gone), read by key: a folder's prepared statement once per key, a server's
    // statement once per few thousand keys.
    QList<UjSorok> ujak;
    for (const QString &tabla : KovetettTablak()) {
        const auto talalt = m_ujKulcsok->Kulcsok().constFind(tabla);
        if (talalt == m_ujKulcsok->Kulcsok().constEnd())
            continue;
        QSet<qint64> figyelt;
        for (const SorKep &f : std::as_const(m_muvelet.kepek))
            if (f.tabla == tabla)
                figyelt.insert(f.kulcs);
        QList<qint64> kulcsok = *talalt;
        std::sort(kulcsok.begin(), kulcsok.end());
        kulcsok.erase(std::unique(kulcsok.begin(), kulcsok.end()), kulcsok.end());
        kulcsok.removeIf([&](qint64 k) { return figyelt.contains(k); });
        UjSorok u{tabla, {}};
        const auto sor = [&](const TablaOlvaso &o) {
            const qint64 kulcs = o.Kulcs();
            u.sorok.append({kulcs, o.SorHash()});
            if (tabla == Fokonyvtabla) {
                if (elsok.size() < 2)
                    elsok.append({kulcs, o.Kep()});
                ++tetelek;
            }
        };
        if (SqliteKapcsolat(m_db)) {
            TablaOlvaso o(m_db, tabla, QStringLiteral("%1 = ?"));
            for (qint64 k : std::as_const(kulcsok)) {
                o.Futtat(k);
                if (o.Kovetkezo())
                    sor(o);
            }
        } else {
            TablaOlvaso o(m_db, tabla, QStringLiteral("%1 = ANY(CAST(? AS bigint[])) ORDER BY %1"));
            constexpr qsizetype Darab = 5000;
            for (qsizetype i = 0; i < kulcsok.size(); i += Darab) {
                QStringList tomb;
                for (qsizetype j = i; j < qMin(i + Darab, kulcsok.size()); ++j)
                    tomb << QString::number(kulcsok[j]);
                o.Futtat(QStringLiteral("{%1}").arg(tomb.join(QLatin1Char(','))));
                while (o.Kovetkezo())
                    sor(o);
            }
        }
        if (!u.sorok.isEmpty())
            ujak.append(std::move(u));
    }
    m_ujKulcsok.reset();
    m_muvelet.kepek = kepek;
    m_muvelet.ujak = ujak;
    m_muvelet.leiras = Leiras(m_db, elsok, tetelek);
    m_tr->Commit();
    m_tr.reset();
    if (m_muvelet.SorSzam() > 0)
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
    const qint64 k = Alkalmaz(db, m_vissza.last(), true); // the action now holds every image
    m_ujra.append(m_vissza.takeLast());
    Valtozott();
    return k;
}

qint64 Elozmeny::Ujra(const QSqlDatabase &db) {
    if (m_ujra.isEmpty())
        return 0;
    const qint64 k = Alkalmaz(db, m_ujra.last(), false); // small again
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
