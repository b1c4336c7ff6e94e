/*
 * Turns a book already read from another program's file into a new data folder. AtvetelMappaIr
 * builds a sibling folder ending in ".keszul" and writes into it in one transaction through Iro,
 * whose steps must run in order: boxes, types, partners, rows, budgets, since each later step
 * looks up keys stored by the earlier ones. Bizonyit then compares every box's closing balance
 * with the source. Only on full success is the work folder renamed to the requested name;
 * otherwise it is removed and the result carries just the error. ParancssoriAtvetel drives the
 * same path from switches, then adds the folder to the settings file's database list.
 */
#include "atvetel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <cmath>

#include "core/atvetelolvaso.h"
#include "core/egyenleg.h"
#include "core/koltsegkeret.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"

const QString AtvDatumKerdesSzoveg = QStringLiteral(
    "A fájl dátumai kétféleképpen is olvashatók (hónap/nap vagy nap/hónap). Add meg a sorrendet: "
    "--datum hn (hónap/nap) vagy --datum nh (nap/hónap).");

const QString AtvSzerverHiba = QStringLiteral(
    "A könyv új adatmappába kerül át; szerverre utána a „Feltöltés szerverre” viszi.");

// Linear search; the first account with that id, or null. The pointer points into szamlak and
// holds only while the book's list is unchanged.
const AtvSzamla *AtvKonyv::Szamla(const QString &azon) const {
    for (const AtvSzamla &s : szamlak)
        if (s.azon == azon)
            return &s;
    return nullptr;
}

// Builds the category's path root first by following parent ids, e.g. "Autó" whose parent is
// "Kiadás" gives "Kiadás / Autó". An unknown id gives an empty string; with duplicate ids the
// later category wins in the hash.
QString AtvKategoriaTeljesNev(const AtvKonyv &k, const QString &azon) {
    QHash<QString, const AtvKategoria *> szerint;
    for (const AtvKategoria &c : k.kategoriak)
        szerint.insert(c.azon, &c);
    QStringList nevek;
    QSet<QString> latott; // a parent loop in a broken file ends here
    // The walk ends at an id the hash lacks (value() yields null) or at one already visited.
    for (const AtvKategoria *c = szerint.value(azon); c && !latott.contains(c->azon); c = szerint.value(c->szulo)) {
        latott.insert(c->azon);
        nevek.prepend(c->nev.trimmed());
    }
    return nevek.join(QStringLiteral(" / "));
}

namespace {

constexpr int AblakHatter = -16777211; // system colour 5, the window background (as the starter types)

// A name that fits the field and differs from the ones already given (case-insensitively).
QString EgyediNev(const QString &nev, int hossz, QSet<QString> &foglalt, const QString &alap) {
    // Whitespace is collapsed and an empty name falls back to `alap`. On a clash the base is cut
    // so the " (n)" suffix still fits `hossz`: with "Bank" taken, the next "Bank" becomes "Bank
    // (2)", then "Bank (3)". `foglalt` is the caller's set, so uniqueness holds only within it.
    QString n = nev.simplified();
    if (n.isEmpty())
        n = alap;
    QString jelolt = n.left(hossz).trimmed();
    for (int i = 2; foglalt.contains(jelolt.toLower()); ++i) {
        const QString toldas = QStringLiteral(" (%1)").arg(i);
        jelolt = n.left(hossz - toldas.size()).trimmed() + toldas;
    }
    foglalt.insert(jelolt.toLower());
    return jelolt;
}

// Equal within half a unit of the last kept decimal: tizedes 2 allows a difference under 0.005. A
// negative tizedes counts as 0, which allows under 0.5.
bool Egyenlo(double a, double b, int tizedes) {
    return std::fabs(a - b) < 0.5 * std::pow(10.0, -std::max(0, tizedes));
}

// Writes the whole book through one open connection. Its hashes map the source's ids to the new
// keys and names, and the steps rely on them.
class Iro {
public:
    Iro(const QSqlDatabase &db, const AtvKonyv &k, AtvEredmeny &e) : m_db(db), m_k(k), m_e(e) {}

    void Ir() {
        Kasszak();
        Tipusok();
        Partnerek();
        Tetelek();
        Keretek();
    }
    const QHash<QString, int> &KasszaKulcsok() const { return m_kassza; }

private:
    // An opening-balance transaction touching exactly one box is added to that box's opening
    // amount; Tetelek skips the same transactions, so none is counted twice. Currency keeps its
    // first three letters in upper case, or is NULL when empty.
    void Kasszak() {
        // Opening balances given as transactions become the box's opening amount.
        QHash<QString, double> nyito;
        for (const AtvTranzakcio &t : m_k.tranzakciok) {
            if (!t.nyitoEgyenleg)
                continue;
            const QList<AtvReszlet> d = Dobozok(t);
            if (d.size() == 1)
                nyito[d.first().szamla] += d.first().osszeg;
        }
        QSet<QString> nevek;
        bool elso = true;
        for (const AtvSzamla &s : m_k.szamlak) {
            const QString nev = EgyediNev(s.nev, 25, nevek, QStringLiteral("Kassza"));
            const double ny = s.nyito + nyito.value(s.azon);
            const QVariant penznem = s.penznem.isEmpty() ? QVariant() : QVariant(s.penznem.left(3).toUpper());
            // The first account reuses box 1 of the freshly made folder instead of inserting; all
            // the others are inserted and mapped to their new key.
            if (elso) {
                // The new folder's one box becomes the first account.
                SqlFuttat(m_db,
                          QStringLiteral("UPDATE kassza SET kassza_nev = ?, nyito = ?, tizedesjegy = ?, "
                                         "penznem = ? WHERE kassza = 1"),
                          {nev, ny, s.tizedes, penznem});
                m_kassza.insert(s.azon, 1);
                elso = false;
            } else {
                QSqlQuery q = SqlFuttat(m_db,
                                        QStringLiteral("INSERT INTO kassza (kassza_nev, nyito, tizedesjegy, "
                                                       "penznem) VALUES (?, ?, ?, ?)"),
                                        {nev, ny, s.tizedes, penznem});
                m_kassza.insert(s.azon, q.lastInsertId().toInt());
            }
        }
        m_e.kasszak = m_k.szamlak.size();
    }

    // Direction is the sum of the category's parts: a positive total gives 1, while zero, negative
    // or no parts give -1. Names are full paths, unique within 50 characters.
    void Tipusok() {
        // A category's direction, when the file does not give it: the sign of what it holds.
        QHash<QString, double> osszeg;
        for (const AtvTranzakcio &t : m_k.tranzakciok)
            for (const AtvReszlet &r : t.reszek)
                if (!r.kategoria.isEmpty())
                    osszeg[r.kategoria] += r.osszeg;
        for (const AtvKategoria &c : m_k.kategoriak) {
            int irany = c.irany;
            if (irany == 0)
                irany = osszeg.value(c.azon) > 0 ? 1 : -1;
            const QString nev =
                EgyediNev(AtvKategoriaTeljesNev(m_k, c.azon), 50, m_tipusNevek, QStringLiteral("Kategória"));
            m_tipus.insert(c.azon, {TipusBeszur(nev, irany), nev});
        }
    }

    int TipusBeszur(const QString &nev, int szorzo) {
        QSqlQuery q = SqlFuttat(m_db,
                                QStringLiteral("INSERT INTO kasszatip (kasszatip_nev, szorzo, szin) VALUES (?, ?, ?)"),
                                {nev, szorzo, AblakHatter});
        return q.lastInsertId().toInt();
    }

    // The transfer types, made when the first transfer is written.
    std::pair<int, QString> AtvezetesTipus(bool be) {
        std::pair<int, QString> &t = be ? m_atBe : m_atKi;
        if (t.first == 0) {
            const QString nev = KeretAtvezetesTipusok().value(be ? 1 : 0);
            m_tipusNevek.insert(nev.toLower());
            t = {TipusBeszur(nev, be ? 1 : -1), nev};
        }
        return t;
    }

    void Partnerek() {
        QSet<QString> nevek;
        for (const AtvPartner &p : m_k.partnerek) {
            const QString nev = EgyediNev(p.nev, 50, nevek, QStringLiteral("Partner"));
            QSqlQuery q = SqlFuttat(m_db, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES (?)"), {nev});
            m_ugyfel.insert(p.azon, {q.lastInsertId().toInt(), nev});
        }
    }

    // The parts that touch one of the book's accounts; every other part is treated as a category
    // part.
    QList<AtvReszlet> Dobozok(const AtvTranzakcio &t) const {
        QList<AtvReszlet> d;
        for (const AtvReszlet &r : t.reszek)
            if (!r.szamla.isEmpty() && m_k.Szamla(r.szamla))
                d << r;
        return d;
    }

    // The memo is appended after " – " unless it is empty or repeats the text, and the result is
    // cut to 255 characters. An account missing from m_kassza yields box 0, and an unknown partner
    // leaves the row without one.
    FokonyviTetel Sor(const AtvTranzakcio &t, const AtvReszlet &r, double osszeg) {
        FokonyviTetel f;
        f.datum = t.datum;
        f.kassza = m_kassza.value(r.szamla);
        f.osszeg = osszeg;
        QString szoveg = t.szoveg.simplified();
        const QString memo = r.megjegyzes.simplified();
        if (!memo.isEmpty() && memo != szoveg)
            szoveg = szoveg.isEmpty() ? memo : szoveg + QStringLiteral(" – ") + memo;
        f.szoveg = szoveg.left(255);
        if (const auto u = m_ugyfel.constFind(t.partner); u != m_ugyfel.cend()) {
            f.ugyfel = u->first;
            f.ugyfelNev = u->second;
        }
        return f;
    }

    // An empty or unknown category leaves the row's type as it was.
    void Tipusa(FokonyviTetel &f, const QString &kategoria) {
        if (const auto c = m_tipus.constFind(kategoria); c != m_tipus.cend()) {
            f.kasszatip = c->first;
            f.kasszatipNev = c->second;
        }
    }

    // Each side gets the transfer type of its own sign, a positive amount the incoming one. The
    // pair is recorded as indices into m_sorok only when both amounts are non-zero, and is linked
    // after writing.
    void Atvezetes(const AtvTranzakcio &t, const AtvReszlet &ki, double kiOsszeg, const AtvReszlet &be,
                   double beOsszeg) {
        FokonyviTetel a = Sor(t, ki, kiOsszeg), b = Sor(t, be, beOsszeg);
        const auto tk = AtvezetesTipus(kiOsszeg > 0), tb = AtvezetesTipus(beOsszeg > 0);
        a.kasszatip = tk.first;
        a.kasszatipNev = tk.second;
        b.kasszatip = tb.first;
        b.kasszatipNev = tb.second;
        if (kiOsszeg != 0 && beOsszeg != 0)
            m_parok.append({int(m_sorok.size()), int(m_sorok.size() + 1)});
        m_sorok << a << b;
    }

    // Walks every transaction. Those touching no box are only counted. Those with an invalid date
    // or an amount OsszegHatarHiba rejects count as faulty and are left out entirely.
    void Tetelek() {
        int felosztott = 0, jelolt = 0, kasszaNelkul = 0;
        for (const AtvTranzakcio &t : m_k.tranzakciok) {
            const QList<AtvReszlet> d = Dobozok(t);
            if (d.isEmpty()) {
                ++kasszaNelkul;
                continue;
            }
            if (t.nyitoEgyenleg && d.size() == 1)
                continue; // already in the box's opening amount
            bool rossz = !t.datum.isValid();
            for (const AtvReszlet &r : d)
                rossz = rossz || !OsszegHatarHiba(r.osszeg).isEmpty();
            if (rossz) {
                ++m_e.hibas;
                continue;
            }
            // Cleared or reconciled marks are not carried over, only counted for the report.
            if (t.allapot != AtvAllapot::Nincs)
                ++jelolt;
            QList<AtvReszlet> kat;
            for (const AtvReszlet &r : t.reszek)
                if (r.szamla.isEmpty() || !m_k.Szamla(r.szamla))
                    kat << r;
            // The category the rows get: the split's largest part.
            QString kategoria;
            // Starting below zero lets a zero-amount part still set the category; on equal sizes
            // the first part wins.
            double legnagyobb = -1;
            for (const AtvReszlet &r : kat)
                if (!r.kategoria.isEmpty() && std::fabs(r.osszeg) > legnagyobb) {
                    legnagyobb = std::fabs(r.osszeg);
                    kategoria = r.kategoria;
                }
            // A transaction with more than one non-box part is reported as a split that lost its
            // details.
            if (kat.size() > 1)
                ++felosztott;
            if (d.size() == 1) {
                FokonyviTetel f = Sor(t, d.first(), d.first().osszeg);
                Tipusa(f, kategoria);
                m_sorok << f;
                continue;
            }
            // Between several boxes: the largest box part is paired with each part of the opposite sign
            // as a linked transfer; what is left of it stays a row of its own with the category.
            int fo = 0;
            // Worked case in one currency: boxes A -100, B +60, C +40. A is the main part. B gives
            // a transfer A -60/B +60 and marad becomes -40; C gives A -40/C +40 and marad becomes
            // 0, so no remainder row follows.
            for (int i = 1; i < d.size(); ++i)
                if (std::fabs(d[i].osszeg) > std::fabs(d[fo].osszeg))
                    fo = i;
            const AtvSzamla *foSzamla = m_k.Szamla(d[fo].szamla);
            double marad = d[fo].osszeg;
            for (int i = 0; i < d.size(); ++i) {
                if (i == fo)
                    continue;
                const AtvSzamla *masik = m_k.Szamla(d[i].szamla);
                const bool ellentetes = (d[i].osszeg < 0) != (d[fo].osszeg < 0) && d[i].osszeg != 0;
                const bool egyPenz = masik->penznem == foSzamla->penznem;
                // Across currencies, only a lone pair of boxes with no category parts becomes a
                // transfer, each side keeping its own amount; that makes marad exactly 0.
                if (ellentetes && (egyPenz || (kat.isEmpty() && d.size() == 2))) {
                    const double foResz = egyPenz ? -d[i].osszeg : d[fo].osszeg;
                    Atvezetes(t, d[fo], foResz, d[i], d[i].osszeg);
                    marad -= foResz;
                } else {
                    FokonyviTetel f = Sor(t, d[i], d[i].osszeg);
                    Tipusa(f, kategoria);
                    m_sorok << f;
                }
            }
            // The remainder row is kept when it is non-zero within two decimals beyond the box's,
            // or whenever category parts exist, even at zero.
            if (!Egyenlo(marad, 0, foSzamla->tizedes + 2) || !kat.isEmpty()) {
                FokonyviTetel f = Sor(t, d[fo], marad);
                Tipusa(f, kategoria);
                m_sorok << f;
            }
        }
        // TetelekIr returns keys in the order of m_sorok, which is what turns the recorded index
        // pairs into row keys.
        const QList<int> kulcsok = TetelekIr(m_db, m_sorok);
        QList<std::pair<int, int>> parok;
        parok.reserve(m_parok.size());
        for (const auto &p : m_parok)
            parok.append({kulcsok[p.first], kulcsok[p.second]});
        AtvezetesekOsszekot(m_db, parok);
        m_e.tetelek = kulcsok.size();
        if (felosztott > 0)
            m_e.kimaradt << QStringLiteral("%1 felosztott tétel részletei (a tétel egy összeggel, a "
                                           "legnagyobb részlet típusával került át)")
                                .arg(felosztott);
        if (jelolt > 0)
            m_e.kimaradt << QStringLiteral("%1 tisztázott vagy egyeztetett jelölés").arg(jelolt);
        if (kasszaNelkul > 0)
            m_e.kimaradt << QStringLiteral("%1 tranzakció, amely egyik kasszát sem érinti").arg(kasszaNelkul);
    }

    // A budget fails when its category has no type or KeretBeallit returns a message. The amount
    // is always taken as positive.
    void Keretek() {
        int hibas = 0;
        for (const AtvKeret &k : m_k.keretek) {
            const auto t = m_tipus.constFind(k.kategoria);
            if (t == m_tipus.cend() ||
                !KeretBeallit(m_db, t->first, k.idoszak, std::fabs(k.osszeg)).isEmpty())
                ++hibas;
        }
        if (hibas > 0)
            m_e.kimaradt << QStringLiteral("%1 költségkeret-összeg").arg(hibas);
    }

    // References only: an Iro must not outlive the connection, the book or the result it writes
    // into.
    const QSqlDatabase &m_db;
    const AtvKonyv &m_k;
    AtvEredmeny &m_e;
    QHash<QString, int> m_kassza;
    QHash<QString, std::pair<int, QString>> m_tipus, m_ugyfel;
    QSet<QString> m_tipusNevek;
    std::pair<int, QString> m_atKi{0, QString()}, m_atBe{0, QString()};
    QList<FokonyviTetel> m_sorok;
    QList<std::pair<int, int>> m_parok;
};

// Every box's balance against the source's.
void Bizonyit(const QSqlDatabase &db, const AtvKonyv &k, const QHash<QString, int> &kasszak, AtvEredmeny &e) {
    for (const AtvSzamla &s : k.szamlak) {
        const int kassza = kasszak.value(s.azon);
        QSqlQuery q = SqlFuttat(db,
                                QStringLiteral("SELECT zaro FROM tallerkert WHERE kassza = ? "
                                               "ORDER BY datum DESC, tallerkert DESC LIMIT 1"),
                                {kassza});
        double egyenleg = 0;
        if (q.next()) {
            egyenleg = NullFloat(q.value(0));
        } else {
            // The finished query is released before another statement runs on the same connection.
            q.finish();
            egyenleg = KasszaNyitoOsszeg(db, kassza).value_or(0);
        }
        if (!Egyenlo(egyenleg, s.forrasEgyenleg, s.tizedes))
            e.elteresek << QStringLiteral("%1: a forrás szerint %2, az átvett könyvben %3 (eltérés %4)")
                               .arg(s.nev, OsszegSzoveg(s.forrasEgyenleg, s.tizedes),
                                    OsszegSzoveg(egyenleg, s.tizedes),
                                    OsszegSzoveg(egyenleg - s.forrasEgyenleg, s.tizedes));
    }
}

// True for a missing path or a folder holding nothing, hidden and system entries included; an
// existing file is never accepted.
bool UresVagyNincs(const QString &mappa) {
    const QFileInfo fi(mappa);
    if (!fi.exists())
        return true;
    return fi.isDir() &&
           QDir(mappa).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

// E.g. "3 kassza, 120 tétel, 2 hibás – az egyenlegek egyeznek". Before completion only the error
// text is returned.
QString AtvEredmeny::Osszegzes() const {
    if (!kesz)
        return hiba;
    QString s = QStringLiteral("%1 kassza, %2 tétel, %3 hibás").arg(kasszak).arg(tetelek).arg(hibas);
    if (elteresek.isEmpty())
        s += QStringLiteral(" – az egyenlegek egyeznek");
    else
        s += QStringLiteral(" – eltérő egyenleg:\n  ") + elteresek.join(QStringLiteral("\n  "));
    if (!kimaradt.isEmpty())
        s += QStringLiteral("\nNem vehető át: ") + kimaradt.join(QStringLiteral("; ")) + QLatin1Char('.');
    return s;
}

// 0 only for a completed import whose balances all match; a completed one with differences also
// gives 1.
int AtvEredmeny::KilepesiKod() const {
    return kesz && elteresek.isEmpty() ? 0 : 1;
}

AtvEredmeny AtvetelMappaIr(const AtvKonyv &konyv, const QString &mappa) {
    AtvEredmeny e;
    if (mappa.trimmed().isEmpty()) {
        e.hiba = QStringLiteral("Nincs megadva az új adatmappa.");
        return e;
    }
    if (SzerverCim(mappa)) {
        e.hiba = AtvSzerverHiba;
        return e;
    }
    if (!UresVagyNincs(mappa)) {
        e.hiba = QStringLiteral("A mappa nem üres, oda nem készül új könyv: ") + QDir::toNativeSeparators(mappa);
        return e;
    }
    if (konyv.szamlak.isEmpty()) {
        e.hiba = QStringLiteral("A fájlban nincs kasszaként átvehető számla.");
        return e;
    }
    // A work folder left by an interrupted earlier run is removed first; if that fails, nothing is
    // written.
    const QString ideiglenes = QDir::cleanPath(mappa) + QStringLiteral(".keszul");
    if (QFileInfo::exists(ideiglenes) && !QDir(ideiglenes).removeRecursively()) {
        e.hiba = QStringLiteral("A félbemaradt mappa nem törölhető: ") + QDir::toNativeSeparators(ideiglenes);
        return e;
    }
    QString h;
    if (!AdatMappaLetrehoz(ideiglenes, &h)) {
        QDir(ideiglenes).removeRecursively();
        e.hiba = h;
        return e;
    }
    // What the reader could not take over is listed as "count name".
    for (const auto &[nev, db] : konyv.kimaradt.asKeyValueRange())
        e.kimaradt << QStringLiteral("%1 %2").arg(db).arg(nev);
    if (!konyv.utemezesek.isEmpty())
        e.kimaradt << QStringLiteral("%1 ütemezett tétel").arg(konyv.utemezesek.size());
    // Each call gets its own connection name, so concurrent calls never share one.
    static std::atomic<int> sorszam{0};
    const QString kapcsolat = QStringLiteral("tk_atvetel_%1").arg(++sorszam);
    bool ok = false;
    {
        QSqlDatabase db = AdatbazisMegnyit(ideiglenes, kapcsolat, &h);
        if (db.isOpen()) {
            try {
                Tranzakcio tr(db);
                Iro iro(db, konyv, e);
                iro.Ir();
                // Committed before the balance check, which only reads; an engine error there
                // still fails the whole import.
                tr.Commit();
                Bizonyit(db, konyv, iro.KasszaKulcsok(), e);
                ok = true;
            } catch (const AdatbazisHiba &x) {
                h = x.Uzenet();
            }
        }
    }
    AdatbazisBezar(kapcsolat);
    if (ok) {
        if (QFileInfo::exists(mappa))
            QDir().rmdir(mappa); // empty, as checked above
        if (!QDir().rename(ideiglenes, mappa)) {
            ok = false;
            h = QStringLiteral("A mappa nem nevezhető át: ") + QDir::toNativeSeparators(mappa);
        }
    }
    if (!ok) {
        QDir(ideiglenes).removeRecursively();
        // The partly filled result is dropped, so a failure reports nothing but its error.
        e = AtvEredmeny();
        e.hiba = h;
        return e;
    }
    e.kesz = true;
    return e;
}

// The first empty ConStr1…ConStr25 in the "Adatbazis" section gets "name;path;". When all 25 are
// taken, the folder is made but stays off the list.
bool AtvetelListabaVesz(const QString &nev, const QString &mappa, QString *hiba) {
    IniDokumentum d = IniDokumentum::Betolt(IniFajl());
    const QString szekcio = QStringLiteral("Adatbazis");
    for (int i = 1; i <= 25; ++i) {
        const QString kulcs = QStringLiteral("ConStr%1").arg(i);
        if (!d.Ertek(szekcio, kulcs).isEmpty())
            continue;
        d.Beallit(szekcio, kulcs, nev + QLatin1Char(';') + QDir::toNativeSeparators(mappa) + QLatin1Char(';'));
        // The settings file's folder is created first, so a first save can succeed.
        QDir().mkpath(QFileInfo(IniFajl()).absolutePath());
        if (d.Ment(IniFajl()))
            return true;
        if (hiba)
            *hiba = QStringLiteral("A beállítások fájlja nem írható: ") + QDir::toNativeSeparators(IniFajl());
        return false;
    }
    if (hiba)
        *hiba = QStringLiteral("Az adatbázisok listája megtelt (legfeljebb 25 lehet): az új mappa nem került bele.");
    return false;
}

// ---- Command line -----------------------------------------------------------------------------

bool ParancssoriAtvetelKell(const QStringList &argumentumok) {
    return argumentumok.contains(QLatin1String("--atvetel"));
}

// Exit code 2 for usage errors, the date-order question included; 1 for other failures; otherwise
// KilepesiKod. Every element must be a known switch followed by its value, and a repeated switch
// keeps its last value.
int ParancssoriAtvetel(const QStringList &a, QTextStream &ki, QTextStream &hiba) {
    const QString hasznalat = QStringLiteral(
        "Használat: TallerKert --atvetel FÁJL --adat MAPPA [--datum hn|nh] [--kodolas KÓDOLÁS]\n"
        "(FÁJL: QIF, GnuCash, HomeBank, KMyMoney vagy Money Manager Ex könyv; MAPPA: új, üres adatmappa;\n"
        "KÓDOLÁS: UTF-8, windows-1250 vagy windows-1252)\n");
    QString fajl, adat, datum, kodolas;
    auto rossz = [&](const QString &uzenet) {
        hiba << uzenet << '\n' << hasznalat;
        hiba.flush();
        return 2;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &k = a[i];
        QString *cel = k == QLatin1String("--atvetel")  ? &fajl
                       : k == QLatin1String("--adat")    ? &adat
                       : k == QLatin1String("--datum")   ? &datum
                       : k == QLatin1String("--kodolas") ? &kodolas
                                                         : nullptr;
        if (!cel)
            return rossz(QStringLiteral("Ismeretlen kapcsoló: %1").arg(k));
        // A value that starts with "--" counts as missing, so a switch is never swallowed as
        // another switch's value.
        if (i + 1 >= a.size() || a[i + 1].startsWith(QLatin1String("--")))
            return rossz(QStringLiteral("Hiányzik a(z) %1 értéke.").arg(k));
        *cel = a[++i];
    }
    if (fajl.isEmpty() || adat.isEmpty())
        return rossz(QStringLiteral("Az --atvetel és az --adat kötelező."));
    AtvBeallitas b;
    if (datum == QLatin1String("hn"))
        b.datum = AtvDatumSorrend::HonapNap;
    else if (datum == QLatin1String("nh"))
        b.datum = AtvDatumSorrend::NapHonap;
    else if (!datum.isEmpty())
        return rossz(QStringLiteral("A --datum értéke hn vagy nh lehet."));
    b.kodolas = kodolas;
    // Accepted case-insensitively but passed on exactly as typed.
    if (!kodolas.isEmpty() && !QStringList{QStringLiteral("utf-8"), QStringLiteral("windows-1250"),
                                           QStringLiteral("windows-1252")}
                                   .contains(kodolas.toLower()))
        return rossz(QStringLiteral("Ismeretlen kódolás: %1").arg(kodolas));
    if (SzerverCim(adat)) {
        hiba << AtvSzerverHiba << '\n';
        hiba.flush();
        return 1;
    }
    if (!UresVagyNincs(adat)) {
        hiba << QStringLiteral("A mappa nem üres, oda nem készül új könyv: ") << QDir::toNativeSeparators(adat)
             << '\n';
        hiba.flush();
        return 1;
    }
    // The date-order question arises when the file's dates read both ways and --datum was not
    // given.
    const AtvOlvasas o = AtvetelBeolvas(fajl, b);
    if (o.datumKerdes)
        return rossz(AtvDatumKerdesSzoveg);
    if (!o.konyv) {
        hiba << o.hiba << '\n';
        hiba.flush();
        return 1;
    }
    const AtvEredmeny e = AtvetelMappaIr(*o.konyv, adat);
    if (!e.kesz) {
        hiba << e.hiba << '\n';
        hiba.flush();
        return 1;
    }
    // The summary is printed before the list is updated, so a settings-file failure still leaves
    // the folder made and reported, yet returns 1.
    ki << e.Osszegzes() << '\n';
    ki.flush();
    QString h;
    // cleanPath drops a trailing separator, so the list name is the folder's own last component.
    if (!AtvetelListabaVesz(QFileInfo(QDir::cleanPath(adat)).fileName(), QFileInfo(adat).absoluteFilePath(), &h)) {
        hiba << h << '\n';
        hiba.flush();
        return 1;
    }
    return e.KilepesiKod();
}
