#include "bankimport.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>

#include "core/egyenleg.h"
#include "core/visszavonas.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"
#include "shared/szerverseged.h"
#include "shared/ujkulcs.h"

const QString ImportParancs = QStringLiteral("aBankImport");

namespace {

QString Hash(const QString &s) {
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// "2026-11-03" without the general date formatter (three dates a row, a hundred thousand rows).
QString IsoDatum(const QDate &d) {
    int ev = 0, ho = 0, nap = 0;
    d.getDate(&ev, &ho, &nap);
    if (!d.isValid() || ev < 1000 || ev > 9999)
        return d.toString(Qt::ISODate);
    const char b[10] = {char('0' + ev / 1000),
                        char('0' + ev / 100 % 10),
                        char('0' + ev / 10 % 10),
                        char('0' + ev % 10),
                        '-',
                        char('0' + ho / 10),
                        char('0' + ho % 10),
                        '-',
                        char('0' + nap / 10),
                        char('0' + nap % 10)};
    return QString::fromLatin1(b, 10);
}

// The greatest key of the book: proposals learn only from rows that were there before the import
// began, so a statement written in portions gets the same proposals as one previewed whole.
qint64 KonyvHatar(const QSqlDatabase &db) {
    TkUtasitas q(db, QStringLiteral("SELECT coalesce(max(tallerkert), 0) FROM tallerkert"));
    return q.Lep() ? q.Egesz(0) : 0;
}

QString OsszegKulcs(double o) {
    return QString::number(o, 'f', 2);
}

// The ledger row as written, to see later whether it was edited.
QString Lenyomat(const QDate &datum, double osszeg, const QString &szoveg, int kasszatip,
                 const QVariant &ugyfel, int kassza) {
    return Hash(
        QStringList{IsoDatum(datum), QString::number(osszeg, 'g', 17), szoveg, QString::number(kasszatip),
                    ugyfel.isNull() ? QString() : QString::number(NullInt(ugyfel)), QString::number(kassza)}
            .join(QChar(0x1F)));
}

QString KasszatipNev(const QSqlDatabase &db, int kasszatip) {
    if (kasszatip <= 0)
        return QString();
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip = ?"), {kasszatip});
    return q.next() ? NullStr(q.value(0)) : QString();
}

QString UgyfelNev(const QSqlDatabase &db, int ugyfel) {
    if (ugyfel <= 0)
        return QString();
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ?"), {ugyfel});
    return q.next() ? NullStr(q.value(0)) : QString();
}

QString KasszaPenznem(const QSqlDatabase &db, int kassza) {
    QSqlQuery q = SqlFuttat(
        db, QStringLiteral("SELECT coalesce(nullif(trim(penznem), ''), 'HUF') FROM kassza WHERE kassza = ?"),
        {kassza});
    return q.next() ? q.value(0).toString().toUpper() : QStringLiteral("HUF");
}

// " INDEXED BY <index>" when the folder has the index; a server plans on its own (no such clause).
QString IndexelveSzerint(const QSqlDatabase &db, const QString &index) {
    if (!SqliteKapcsolat(db))
        return QString();
    QSqlQuery van = SqlFuttat(
        db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {index});
    return van.next() ? QStringLiteral(" INDEXED BY ") + index : QString();
}

// The expense test compared with the bound 1/0: a server compares a truth value with a truth value.
QString Elojelben(const QSqlDatabase &db, QString sql) {
    if (SqliteKapcsolat(db))
        return sql;
    return sql.replace(QStringLiteral("(+t.osszeg < 0) = ?2"), QStringLiteral("(t.osszeg < 0) = (?2 <> 0)"));
}

struct Javaslat {
    int kasszatip = 0;
    int ugyfel = 0;
    QString kasszatipNev, ugyfelNev;
    bool van = false;
};

// Proposals, with what was looked up once kept for the other rows of the file.
class Javaslo {
public:
    Javaslo(const QSqlDatabase &db, int kassza) : m_db(db), m_kassza(kassza), m_hatar(KonyvHatar(db)) {
        m_szabalyok = ImportSzabalyok(db);
        m_alap = ImportAlapTipusok(db, kassza);
        // Only the name's index may lead: "+" keeps the planner off the amount and type indexes, which
        // would scan most of the book. The rows are counted here, not grouped by SQL: a GROUP BY builds
        // a temporary table for every value looked up (a hundred thousand texts).
        const auto importbol = [&db](const char *mezo) {
            return Elojelben(
                db, QStringLiteral(
                        "SELECT t.kasszatip, t.ugyfel, t.tallerkert "
                        "FROM importtetel i JOIN tallerkert t ON t.tallerkert = i.tallerkert "
                        "WHERE i.%1 = ?1 COLLATE NOCASE AND (+t.osszeg < 0) = ?2 AND +t.atvezetes IS NULL "
                        "AND +t.kasszatip > 0 AND +t.tallerkert <= ?3")
                        .arg(QLatin1String(mezo)));
        };
        // The name's index is named outright where the folder has it: a book whose rows mostly have no
        // partner makes the index look useless to the planner, which would then read the whole book.
        const auto kezibol = [&db](const char *mezo) {
            const QString index =
                IndexSqlNev(QStringLiteral("tallerkert"), QStringLiteral("idx_") + QLatin1String(mezo));
            const QString indexelve = IndexelveSzerint(db, index);
            return Elojelben(
                db,
                QStringLiteral("SELECT t.kasszatip, t.ugyfel, t.tallerkert "
                               "FROM tallerkert t%2 WHERE t.%1 = ?1 COLLATE NOCASE AND (+t.osszeg < 0) = ?2 "
                               "AND +t.atvezetes IS NULL AND +t.kasszatip > 0 AND +t.tallerkert <= ?3")
                    .arg(QLatin1String(mezo), indexelve));
        };
        m_partnerImport = std::make_unique<TkUtasitas>(db, importbol("bank_partner"));
        m_partnerKezi = std::make_unique<TkUtasitas>(db, kezibol("ugyfel_nev"));
        m_szovegImport = std::make_unique<TkUtasitas>(db, importbol("bank_szoveg"));
        m_szovegKezi = std::make_unique<TkUtasitas>(db, kezibol("szoveg"));
        m_partnerNev = std::make_unique<TkUtasitas>(
            db, QStringLiteral("SELECT ugyfel FROM ugyfel WHERE ugyfel > 0 AND ugyfel_nev = ? "
                               "COLLATE NOCASE ORDER BY ugyfel LIMIT 1"));
    }

    void Javasol(ImportSor &s) {
        s.kasszatip = 0;
        s.kasszatipNev.clear();
        s.ugyfel = 0;
        s.ugyfelNev.clear();
        s.javaslat.clear();
        if (s.allapot == ImportAllapot::AtvezetesPar) {
            s.kasszatipNev = QStringLiteral("Átvezetés");
            s.javaslat = QStringLiteral("átvezetés");
            return;
        }
        const bool kiadas = s.bank.osszeg < 0;
        // The user's rules come first, in the order they were made.
        for (const ImportSzabaly &sz : m_szabalyok) {
            if (sz.szoveg.isEmpty())
                continue;
            if (s.bank.szoveg.contains(sz.szoveg, Qt::CaseInsensitive) ||
                s.bank.partner.contains(sz.szoveg, Qt::CaseInsensitive)) {
                s.kasszatip = sz.kasszatip;
                s.ugyfel = sz.ugyfel;
                s.javaslat = QStringLiteral("szabály");
                break;
            }
        }
        if (s.javaslat.isEmpty()) {
            Javaslat j;
            if (!s.bank.partner.isEmpty())
                j = Tanult(QStringLiteral("p"), s.bank.partner, kiadas);
            if (!j.van && !s.bank.szoveg.isEmpty())
                j = Tanult(QStringLiteral("s"), s.bank.szoveg, kiadas);
            if (j.van) {
                s.kasszatip = j.kasszatip;
                s.ugyfel = j.ugyfel;
                s.javaslat = QStringLiteral("korábbi tételek");
            }
        }
        if (s.ugyfel <= 0 && !s.bank.partner.isEmpty())
            s.ugyfel = PartnerNevbol(s.bank.partner);
        if (s.kasszatip <= 0) {
            s.kasszatip = AlapTipus(kiadas);
            if (s.javaslat.isEmpty())
                s.javaslat = QStringLiteral("alapértelmezett");
        }
        s.kasszatipNev = Nev(m_tipNevek, s.kasszatip, &KasszatipNev);
        s.ugyfelNev = Nev(m_ugyfelNevek, s.ugyfel, &UgyfelNev);
    }

private:
    QString Nev(QHash<int, QString> &tar, int kulcs, QString (*olvas)(const QSqlDatabase &, int)) {
        if (kulcs <= 0)
            return QString();
        auto it = tar.find(kulcs);
        if (it == tar.end())
            it = tar.insert(kulcs, olvas(m_db, kulcs));
        return *it;
    }

    // The most frequent type and partner of earlier rows with the same bank partner (or text): first
    // of imported rows as the user left them, then of rows typed by hand with that partner (text).
    Javaslat Tanult(const QString &fajta, const QString &ertek, bool kiadas) {
        const QString kulcs = fajta + (kiadas ? QLatin1Char('-') : QLatin1Char('+')) + ertek.toLower();
        const bool partner = fajta == QLatin1String("p");
        QHash<QString, Javaslat> &tar = partner ? m_tanultPartner : m_tanultSzoveg;
        if (auto it = tar.find(kulcs); it != tar.end())
            return *it;
        Javaslat j;
        for (TkUtasitas *e : {partner ? m_partnerImport.get() : m_szovegImport.get(),
                              partner ? m_partnerKezi.get() : m_szovegKezi.get()}) {
            // The most rows of one type and partner (no partner apart from partner 0); of equal counts
            // the one used last.
            struct Csoport {
                int kasszatip;
                qint64 ugyfel; // -1: no partner
                int db;
                qint64 utolso;
            };
            QList<Csoport> csoportok;
            e->Kot(1, ertek).Kot(2, kiadas ? 1 : 0).Kot(3, m_hatar);
            while (e->Lep()) {
                const int tip = int(e->Egesz(0));
                const qint64 ugyfel = e->Ures(1) ? -1 : e->Egesz(1);
                const qint64 k = e->Egesz(2);
                auto it = std::find_if(csoportok.begin(), csoportok.end(), [&](const Csoport &c) {
                    return c.kasszatip == tip && c.ugyfel == ugyfel;
                });
                if (it == csoportok.end()) {
                    csoportok.append({tip, ugyfel, 1, k});
                } else {
                    ++it->db;
                    it->utolso = qMax(it->utolso, k);
                }
            }
            const Csoport *legjobb = nullptr;
            for (const Csoport &c : std::as_const(csoportok))
                if (!legjobb || c.db > legjobb->db || (c.db == legjobb->db && c.utolso > legjobb->utolso))
                    legjobb = &c;
            if (legjobb) {
                j.van = true;
                j.kasszatip = legjobb->kasszatip;
                j.ugyfel = legjobb->ugyfel < 0 ? 0 : int(legjobb->ugyfel);
                break;
            }
        }
        // Every distinct text of a long statement would stay here: the memory is bounded instead. The
        // partners are few and asked for again and again: they stay.
        if (!partner && tar.size() >= 4096)
            tar.clear();
        tar.insert(kulcs, j);
        return j;
    }

    int PartnerNevbol(const QString &nev) {
        const QString k = nev.toLower();
        if (auto it = m_partnerek.find(k); it != m_partnerek.end())
            return *it;
        m_partnerNev->Kot(1, nev);
        const int u = m_partnerNev->Lep() ? int(m_partnerNev->Egesz(0)) : 0;
        m_partnerNev->Ujra();
        m_partnerek.insert(k, u);
        return u;
    }

    // The box's default expense or income type; without one set, the type most used in the box for
    // that direction, else the first type of that direction.
    int AlapTipus(bool kiadas) {
        int &tar = kiadas ? m_alapKi : m_alapBe;
        if (tar >= 0)
            return tar;
        tar = kiadas ? m_alap.kiadas : m_alap.bevetel;
        if (tar <= 0) {
            // Counted in the index of the box's rows by type that holds no transfer: only the entries of
            // the direction's types are read, never the rows themselves.
            QString indexelve;
            if (SqliteKapcsolat(m_db)) {
                const QString index = QStringLiteral("tallerkert_kassza_sajattipus");
                QSqlQuery van = SqlFuttat(
                    m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                    {index});
                if (van.next())
                    indexelve = QStringLiteral(" INDEXED BY ") + index;
            }
            QSqlQuery q = SqlFuttat(
                m_db,
                QStringLiteral(
                    "SELECT kasszatip, count(*) AS db FROM tallerkert%1 WHERE kassza = ? AND "
                    "atvezetes IS NULL AND +tallerkert <= ? AND kasszatip IN (SELECT kasszatip FROM "
                    "kasszatip WHERE szorzo %2 0) GROUP BY kasszatip ORDER BY db DESC, kasszatip "
                    "LIMIT 1")
                    .arg(indexelve, kiadas ? QStringLiteral("<") : QStringLiteral(">")),
                {m_kassza, m_hatar});
            tar = q.next() ? NullInt(q.value(0)) : 0;
        }
        if (tar <= 0) {
            QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT kasszatip FROM kasszatip WHERE szorzo %1 0 "
                                                         "ORDER BY kasszatip LIMIT 1")
                                              .arg(kiadas ? QStringLiteral("<") : QStringLiteral(">")));
            tar = q.next() ? NullInt(q.value(0)) : 0;
        }
        return tar;
    }

    QSqlDatabase m_db;
    int m_kassza;
    qint64 m_hatar;
    QList<ImportSzabaly> m_szabalyok;
    ImportAlapTipus m_alap;
    int m_alapKi = -1, m_alapBe = -1;
    QHash<QString, Javaslat> m_tanultPartner, m_tanultSzoveg;
    QHash<QString, int> m_partnerek;
    QHash<int, QString> m_tipNevek, m_ugyfelNevek;
    std::unique_ptr<TkUtasitas> m_partnerImport, m_partnerKezi, m_szovegImport, m_szovegKezi, m_partnerNev;
};

// The ordinary row of another own cash box that this bank row is the other side of: the same amount
// with the opposite sign, within 3 days, in a box of the same money; the nearest date first, then the
// older row. Looked up box by box through the box-and-amount index: by date alone, the rows a long
// statement has already written into its own box would be read again for every later row.
class AtvezetesKereso {
public:
    AtvezetesKereso(const QSqlDatabase &db, int kassza) {
        // The boxes are read whole first: a server hands a result over row by row, and another
        // statement on the connection meanwhile would drop the rest of it.
        QList<int> kasszak;
        QSqlQuery q = SqlFuttat(
            db, QStringLiteral("SELECT kassza FROM kassza WHERE kassza <> ? ORDER BY kassza"), {kassza});
        while (q.next())
            kasszak << NullInt(q.value(0));
        q.finish();
        for (int k : std::as_const(kasszak))
            if (!KulonPenznem(db, kassza, k))
                m_kasszak << k;
        const QString indexelve = IndexelveSzerint(db, QStringLiteral("tallerkert_kassza_osszeg"));
        m_keres = std::make_unique<TkUtasitas>(
            db, QStringLiteral(
                    "SELECT t.tallerkert, t.datum FROM tallerkert t%1 "
                    "WHERE t.kassza = ?3 AND t.osszeg BETWEEN ?1 AND ?2 AND t.atvezetes IS NULL "
                    "AND t.datum BETWEEN ?4 AND ?5 "
                    "AND NOT EXISTS (SELECT 1 FROM importtetel i WHERE i.atvezetes_par = t.tallerkert)")
                    .arg(indexelve));
    }

    int Keres(const BankSor &s, const QSet<int> &foglalt) {
        if (m_kasszak.isEmpty())
            return 0;
        const QString tol = IsoDatum(s.datum.addDays(-3)), ig = IsoDatum(s.datum.addDays(3));
        int legjobb = 0;
        qint64 legjobbTav = 0;
        for (int masik : std::as_const(m_kasszak)) {
            m_keres->Kot(1, -s.osszeg - 0.005).Kot(2, -s.osszeg + 0.005).Kot(3, masik).Kot(4, tol).Kot(5, ig);
            while (m_keres->Lep()) {
                const int k = int(m_keres->Egesz(0));
                if (foglalt.contains(k))
                    continue;
                const qint64 tav =
                    qAbs(s.datum.daysTo(QDate::fromString(m_keres->Szoveg(1).left(10), Qt::ISODate)));
                if (legjobb == 0 || tav < legjobbTav || (tav == legjobbTav && k < legjobb)) {
                    legjobb = k;
                    legjobbTav = tav;
                }
            }
        }
        return legjobb;
    }

private:
    QList<int> m_kasszak; // the other boxes of the same money
    std::unique_ptr<TkUtasitas> m_keres;
};

} // namespace

QString AllapotFelirat(ImportAllapot a) {
    switch (a) {
    case ImportAllapot::Uj:
        return QStringLiteral("új");
    case ImportAllapot::MarImportalt:
        return QStringLiteral("már importálva");
    case ImportAllapot::AtvezetesPar:
        return QStringLiteral("átvezetés párja");
    case ImportAllapot::Hibas:
        return QStringLiteral("hibás");
    }
    return QString();
}

QString ImportSor::Azonosito() const {
    if (allapot == ImportAllapot::Hibas)
        return QString();
    if (!bank.bankAzonosito.isEmpty())
        return QStringLiteral("B:") + bank.bankAzonosito;
    if (elofordulas <= 0)
        return QString();
    QString a;
    a.reserve(2 + 2 * qsizetype(ujjlenyomat.size()) + 12);
    a += QLatin1String("F:");
    a += QLatin1String(QByteArray::fromRawData(ujjlenyomat.data(), ujjlenyomat.size()).toHex());
    a += QLatin1Char('#');
    a += QString::number(elofordulas);
    return a;
}

int ImportElonezet::Szam(ImportAllapot a) const {
    int n = 0;
    for (const ImportSor &s : sorok)
        n += s.allapot == a ? 1 : 0;
    return n;
}

namespace {

// The raw fingerprint of a row (SHA-1), the key of its occurrence count.
struct Ujjlenyomat {
    std::array<char, 20> b{};
    bool operator==(const Ujjlenyomat &o) const { return b == o.b; }
};
size_t qHash(const Ujjlenyomat &u, size_t seed = 0) {
    return qHashBits(u.b.data(), u.b.size(), seed);
}

// Texts many rows of a statement hold alike (partners, currencies, names of types) kept once: every row
// shares the one copy instead of holding its own. A file of as many different texts keeps only the
// first ones.
class KozosSzovegek {
public:
    QString Kozos(const QString &s) {
        if (s.isEmpty())
            return s;
        if (const auto it = m_szovegek.constFind(s); it != m_szovegek.cend())
            return *it;
        if (m_szovegek.size() < 20000)
            m_szovegek.insert(s);
        return s;
    }

private:
    QSet<QString> m_szovegek;
};

QByteArray UjjlenyomatNyers(int kassza, const BankSor &s) {
    return QCryptographicHash::hash(QStringList{QString::number(kassza), IsoDatum(s.datum),
                                                OsszegKulcs(s.osszeg), s.szoveg.simplified().toLower(),
                                                s.partner.simplified().toLower()}
                                        .join(QChar(0x1F))
                                        .toUtf8(),
                                    QCryptographicHash::Sha1);
}

// Classifies the rows of one file in their order: identity and occurrence number, status, proposal.
// What it keeps between rows is small (an occurrence count per distinct row, the bank IDs seen), so a
// file can be classified piece by piece.
class Osztalyozo {
public:
    Osztalyozo(const QSqlDatabase &db, int kassza)
        : m_db(db), m_kassza(kassza), m_penznem(KasszaPenznem(db, kassza)), m_javaslo(db, kassza),
          m_parKeres(db, kassza),
          m_konyvben(db,
                     QStringLiteral("SELECT t.kasszatip, t.kasszatip_nev, t.ugyfel, t.ugyfel_nev, "
                                    "t.tallerkert FROM importtetel i LEFT JOIN tallerkert t ON "
                                    "t.tallerkert = i.tallerkert WHERE i.kassza = ? AND i.azonosito = ?")) {}

    void Osztalyoz(ImportSor &s) {
        s.parKulcs = 0;
        s.ok.clear();
        s.allapot = ImportAllapot::Uj;
        if (!s.bank.hiba.isEmpty()) {
            s.allapot = ImportAllapot::Hibas;
            s.ok = s.bank.hiba;
        } else if (!s.bank.penznem.isEmpty() && s.bank.penznem != m_penznem) {
            s.allapot = ImportAllapot::Hibas;
            s.ok = QStringLiteral("A sor pénzneme (%1) eltér a kassza pénznemétől (%2).")
                       .arg(s.bank.penznem, m_penznem);
        } else if (const QString h = OsszegHatarHiba(s.bank.osszeg); !h.isEmpty()) {
            s.allapot = ImportAllapot::Hibas;
            s.ok = h;
        }
        s.elofordulas = 0;
        if (s.allapot == ImportAllapot::Hibas) {
            s.kijelolt = false;
            return;
        }
        // A fingerprint identity is new within the file by its occurrence number; a bank ID may repeat.
        const bool bankAzonosito = !s.bank.bankAzonosito.isEmpty();
        if (!bankAzonosito) {
            Ujjlenyomat u;
            const QByteArray h = UjjlenyomatNyers(m_kassza, s.bank);
            std::copy_n(h.constData(), u.b.size(), u.b.begin());
            s.ujjlenyomat = u.b;
            s.elofordulas = ++m_elofordulas[u];
        }
        const QString azonosito = s.Azonosito();
        if (bankAzonosito && m_latott.contains(azonosito)) {
            s.allapot = ImportAllapot::MarImportalt;
            s.ok = QStringLiteral("Ugyanez a banki azonosító korábban is szerepel a fájlban.");
        } else if (m_konyvben.Kot(1, m_kassza).Kot(2, azonosito).Lep()) {
            // Imported before: what the book holds for it, instead of a proposal.
            s.allapot = ImportAllapot::MarImportalt;
            const bool van = !m_konyvben.Ures(4);
            s.kasszatip = van ? int(m_konyvben.Egesz(0)) : 0;
            s.kasszatipNev = van ? m_nevek.Kozos(m_konyvben.Szoveg(1)) : QString();
            s.ugyfel = van ? int(m_konyvben.Egesz(2)) : 0;
            s.ugyfelNev = van ? m_nevek.Kozos(m_konyvben.Szoveg(3)) : QString();
            s.javaslat = van ? QStringLiteral("a könyvben") : QStringLiteral("azóta törölve");
            m_konyvben.Ujra();
            s.kijelolt = false;
            if (bankAzonosito)
                m_latott.insert(azonosito);
            return;
        } else if (const int par = m_parKeres.Keres(s.bank, m_foglalt); par > 0) {
            s.allapot = ImportAllapot::AtvezetesPar;
            s.parKulcs = par;
            m_foglalt.insert(par);
        }
        if (bankAzonosito)
            m_latott.insert(azonosito);
        s.kijelolt = s.allapot == ImportAllapot::Uj;
        m_javaslo.Javasol(s);
    }

private:
    QSqlDatabase m_db;
    int m_kassza;
    QString m_penznem;
    Javaslo m_javaslo;
    AtvezetesKereso m_parKeres;
    TkUtasitas m_konyvben;
    QHash<Ujjlenyomat, int> m_elofordulas;
    KozosSzovegek m_nevek;
    QSet<QString> m_latott;
    QSet<int> m_foglalt;
};

// The classification's many small reads in one read transaction on a data folder: alone, every statement
// would begin and end one of its own, taking and giving back the file's read lock each time (a hundred
// thousand rows read the book half a million times). It also sees the book as it was at one moment.
class OlvasoTranzakcio {
public:
    explicit OlvasoTranzakcio(const QSqlDatabase &db) : m_db(db) {
        if (SqliteKapcsolat(db) && !TranzakcioNyitva(db))
            m_nyitott = QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    }
    ~OlvasoTranzakcio() {
        if (m_nyitott)
            QSqlQuery(m_db).exec(QStringLiteral("COMMIT"));
    }
    OlvasoTranzakcio(const OlvasoTranzakcio &) = delete;
    OlvasoTranzakcio &operator=(const OlvasoTranzakcio &) = delete;

private:
    QSqlDatabase m_db;
    bool m_nyitott = false;
};

} // namespace

QString BankUjjlenyomat(int kassza, const BankSor &s) {
    return QString::fromLatin1(UjjlenyomatNyers(kassza, s).toHex());
}

void ImportOsztalyoz(const QSqlDatabase &db, int kassza, QList<ImportSor> &sorok) {
    const OlvasoTranzakcio olvas(db); // ends after the classifier's statements are gone
    Osztalyozo o(db, kassza);
    for (ImportSor &s : sorok)
        o.Osztalyoz(s);
}

void ImportJavasol(const QSqlDatabase &db, int kassza, ImportSor &sor) {
    Javaslo(db, kassza).Javasol(sor);
}

ImportElonezet ImportElokeszit(const QSqlDatabase &db, int kassza, const QString &fajl,
                               const std::optional<CsvBeallitas> &csv) {
    ImportElonezet e;
    e.kassza = kassza;
    e.fajl = fajl;
    KozosSzovegek kozos;
    e.hiba = BankFajlOlvas(fajl, csv, [&e, &kozos](const BankSor &s) {
        ImportSor &i = e.sorok.emplace_back();
        i.bank = s;
        i.bank.partner = kozos.Kozos(s.partner);
        i.bank.penznem = kozos.Kozos(s.penznem);
    });
    if (!e.hiba.isEmpty()) {
        e.sorok.clear();
        return e;
    }
    ImportOsztalyoz(db, kassza, e.sorok);
    return e;
}

// ---- Rules, profiles, default types ------------------------------------------------------------

QList<ImportSzabaly> ImportSzabalyok(const QSqlDatabase &db) {
    QList<ImportSzabaly> l;
    QSqlQuery q = SqlFuttat(
        db, QStringLiteral(
                "SELECT importszabaly, szoveg, kasszatip, ugyfel FROM importszabaly ORDER BY importszabaly"));
    while (q.next())
        l.append({NullInt(q.value(0)), NullStr(q.value(1)), NullInt(q.value(2)), NullInt(q.value(3))});
    return l;
}

int ImportSzabalyMent(const QSqlDatabase &db, const ImportSzabaly &sz) {
    const QString szoveg = sz.szoveg.trimmed();
    if (szoveg.isEmpty())
        throw AdatbazisHiba(QStringLiteral("A szabályhoz meg kell adni a keresett szöveget."));
    if (sz.kasszatip <= 0 && sz.ugyfel <= 0)
        throw AdatbazisHiba(QStringLiteral("A szabályhoz meg kell adni a kassza típust vagy az ügyfelet."));
    const QVariant ugyfel = sz.ugyfel > 0 ? QVariant(sz.ugyfel) : QVariant(QMetaType::fromType<int>());
    const QVariant tip = sz.kasszatip > 0 ? QVariant(sz.kasszatip) : QVariant(QMetaType::fromType<int>());
    if (sz.kulcs > 0) {
        SqlFuttat(
            db,
            QStringLiteral(
                "UPDATE importszabaly SET szoveg = ?, kasszatip = ?, ugyfel = ? WHERE importszabaly = ?"),
            {szoveg, tip, ugyfel, sz.kulcs});
        return sz.kulcs;
    }
    QSqlQuery q = SqlFuttat(
        db, QStringLiteral("INSERT INTO importszabaly (szoveg, kasszatip, ugyfel) VALUES (?, ?, ?)"),
        {szoveg, tip, ugyfel});
    return q.lastInsertId().toInt();
}

void ImportSzabalyTorol(const QSqlDatabase &db, int kulcs) {
    SqlFuttat(db, QStringLiteral("DELETE FROM importszabaly WHERE importszabaly = ?"), {kulcs});
}

QStringList ImportProfilNevek(const QSqlDatabase &db) {
    QStringList l;
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT nev FROM importprofil ORDER BY nev COLLATE NOCASE"));
    while (q.next())
        l << NullStr(q.value(0));
    return l;
}

std::optional<CsvBeallitas> ImportProfilBetolt(const QSqlDatabase &db, const QString &nev) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT elvalaszto, kodolas, fejlec, oszlopok FROM importprofil "
                                           "WHERE nev = ? COLLATE NOCASE"),
                            {nev.trimmed()});
    if (!q.next())
        return std::nullopt;
    CsvBeallitas b;
    const QString sep = NullStr(q.value(0));
    b.elvalaszto = sep.isEmpty() ? QLatin1Char(';') : sep.at(0);
    b.kodolas = NullStr(q.value(1), QStringLiteral("UTF-8"));
    b.fejlec = NullStr(q.value(2)) != QLatin1String("N");
    b.OszlopokBeallit(NullStr(q.value(3)));
    return b;
}

void ImportProfilMent(const QSqlDatabase &db, const QString &nev, const CsvBeallitas &b) {
    const QString n = nev.trimmed();
    if (n.isEmpty())
        throw AdatbazisHiba(QStringLiteral("Az import profilnak nevet kell adni."));
    if (const QString h = b.Hiany(); !h.isEmpty())
        throw AdatbazisHiba(h);
    Tranzakcio tr(db);
    SqlFuttat(db, QStringLiteral("DELETE FROM importprofil WHERE nev = ? COLLATE NOCASE"), {n});
    SqlFuttat(
        db,
        QStringLiteral(
            "INSERT INTO importprofil (nev, elvalaszto, kodolas, fejlec, oszlopok) VALUES (?, ?, ?, ?, ?)"),
        {n, QString(b.elvalaszto), b.kodolas, b.fejlec ? QStringLiteral("I") : QStringLiteral("N"),
         b.OszlopokSzoveg()});
    tr.Commit();
}

ImportAlapTipus ImportAlapTipusok(const QSqlDatabase &db, int kassza) {
    QSqlQuery q = SqlFuttat(
        db,
        QStringLiteral(
            "SELECT kasszatip_ki, kasszatip_be FROM importkassza WHERE kassza = ? ORDER BY importkassza"),
        {kassza});
    if (!q.next())
        return {};
    return {NullInt(q.value(0)), NullInt(q.value(1))};
}

void ImportAlapTipusMent(const QSqlDatabase &db, int kassza, const ImportAlapTipus &t) {
    Tranzakcio tr(db);
    SqlFuttat(db, QStringLiteral("DELETE FROM importkassza WHERE kassza = ?"), {kassza});
    SqlFuttat(
        db, QStringLiteral("INSERT INTO importkassza (kassza, kasszatip_ki, kasszatip_be) VALUES (?, ?, ?)"),
        {kassza, t.kiadas, t.bevetel});
    tr.Commit();
}

// ---- Import and undo --------------------------------------------------------------------------

namespace {

// Writes classified rows into the box, in one or more portions inside the caller's transaction: the
// ticked new rows and transfer pairs through the posting routine, their identities, the transfer
// links, and the import's record (made with the first row written, its counts set by Lezar).
class Iro {
public:
    Iro(const QSqlDatabase &db, int kassza, const QString &fajl, const QString &felhasznalo)
        : m_db(db), m_kassza(kassza), m_fajl(fajl), m_felhasznalo(felhasznalo),
          m_volt(db, QStringLiteral("SELECT 1 FROM importtetel WHERE kassza = ? AND azonosito = ?")),
          m_ins(db, QStringLiteral(
                        "INSERT INTO importtetel (bankimport, kassza, azonosito, tallerkert, lenyomat, "
                        "atvezetes_par, bank_partner, bank_szoveg) VALUES (?, ?, ?, ?, ?, ?, ?, ?)") +
                        // the server gives the new key back with the row; a folder has it at hand
                        (SqliteKapcsolat(db) ? QString() : QStringLiteral(" RETURNING importtetel"))) {}

    void Ir(std::span<const ImportSor> sorok, LancHalasztas &lanc) {
        // The box is locked before the rows already imported are looked up: on a server another
        // computer importing or posting into the box waits here until its transaction ends, and its
        // rows are then seen (a folder's transaction holds the one write lock already).
        KasszakZarol(m_db, {m_kassza});
        QList<FokonyviTetel> tetelek;
        QList<const ImportSor *> irt;
        QStringList irtAzonositok;
        QSet<QString> azonositok;
        for (const ImportSor &s : sorok) {
            if (s.allapot == ImportAllapot::Hibas)
                ++m_r.hibas;
            else if (s.allapot == ImportAllapot::MarImportalt)
                ++m_r.marVolt;
            if (!s.kijelolt || (s.allapot != ImportAllapot::Uj && s.allapot != ImportAllapot::AtvezetesPar))
                continue;
            // Another copy of the program may have imported the row since the preview was made.
            const QString azonosito = s.Azonosito();
            bool marVan = azonositok.contains(azonosito);
            if (!marVan) {
                marVan = m_volt.Kot(1, m_kassza).Kot(2, azonosito).Lep();
                m_volt.Ujra();
            }
            if (marVan) {
                ++m_r.marVolt;
                continue;
            }
            azonositok.insert(azonosito);
            FokonyviTetel t;
            t.datum = s.bank.datum;
            t.kassza = m_kassza;
            t.kasszatip = s.kasszatip;
            t.kasszatipNev = s.kasszatip > 0 ? Nev(m_tipNevek, s.kasszatip, &KasszatipNev) : s.kasszatipNev;
            if (s.ugyfel > 0) {
                t.ugyfel = s.ugyfel;
                t.ugyfelNev = Nev(m_ugyfelNevek, s.ugyfel, &UgyfelNev);
            } else {
                t.ugyfelNev = QStringLiteral("");
            }
            t.osszeg = s.bank.osszeg;
            t.szoveg = s.bank.szoveg.isEmpty() ? s.bank.partner.left(255) : s.bank.szoveg.left(255);
            tetelek << t;
            irt << &s;
            irtAzonositok << azonosito;
        }
        if (tetelek.isEmpty())
            return;
        if (m_r.bankimport == 0) {
            QSqlQuery q = SqlFuttat(
                m_db,
                QStringLiteral("INSERT INTO bankimport (fajl, idopont, kassza, uj, mar_volt, hibas, "
                               "felhasznalo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QFileInfo(m_fajl).fileName().left(255),
                 QDateTime(Ma(), QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 m_kassza, int(tetelek.size()), m_r.marVolt, m_r.hibas, m_felhasznalo});
            m_r.bankimport = q.lastInsertId().toInt();
            UjKulcs(m_db, QStringLiteral("bankimport"), m_r.bankimport);
        }
        const QList<int> kulcsok = TetelekIr(m_db, tetelek, lanc);
        for (qsizetype i = 0; i < kulcsok.size(); ++i) {
            const ImportSor &s = *irt[i];
            const FokonyviTetel &t = tetelek[i];
            if (s.allapot == ImportAllapot::AtvezetesPar) {
                const std::optional<FokonyviTetel> par = TetelBetolt(m_db, s.parKulcs);
                if (!par || std::fabs(par->osszeg + t.osszeg) > 0.005 || AtvezetesPar(m_db, s.parKulcs))
                    throw AdatbazisHiba(QStringLiteral("A(z) %1. sor átvezetés párja közben megváltozott; "
                                                       "készítse el újra az előnézetet.")
                                            .arg(s.bank.sor));
                AtvezetesOsszekot(m_db, kulcsok[i], s.parKulcs);
            }
            m_ins.Kot(1, m_r.bankimport)
                .Kot(2, m_kassza)
                .Kot(3, irtAzonositok[i])
                .Kot(4, kulcsok[i])
                .Kot(5, Lenyomat(t.datum, t.osszeg, t.szoveg, t.kasszatip, t.ugyfel, t.kassza));
            if (s.allapot == ImportAllapot::AtvezetesPar)
                m_ins.Kot(6, s.parKulcs);
            else
                m_ins.KotNull(6);
            const bool visszaadta = m_ins.Kot(7, s.bank.partner.left(100)).Kot(8, s.bank.szoveg.left(255)).Lep();
            UjKulcs(m_db, QStringLiteral("importtetel"), visszaadta ? m_ins.Egesz(0) : m_ins.UtolsoKulcs());
            if (visszaadta)
                m_ins.Ujra();
        }
        m_r.uj += int(kulcsok.size());
    }

    // The import's record gets its final counts.
    ImportEredmeny Lezar() {
        if (m_r.bankimport > 0)
            SqlFuttat(
                m_db,
                QStringLiteral("UPDATE bankimport SET uj = ?, mar_volt = ?, hibas = ? WHERE bankimport = ?"),
                {m_r.uj, m_r.marVolt, m_r.hibas, m_r.bankimport});
        return m_r;
    }

private:
    QString Nev(QHash<int, QString> &tar, int kulcs, QString (*olvas)(const QSqlDatabase &, int)) {
        auto it = tar.find(kulcs);
        if (it == tar.end())
            it = tar.insert(kulcs, olvas(m_db, kulcs));
        return *it;
    }

    QSqlDatabase m_db;
    int m_kassza;
    QString m_fajl, m_felhasznalo;
    TkUtasitas m_volt, m_ins;
    QHash<int, QString> m_tipNevek, m_ugyfelNevek;
    ImportEredmeny m_r;
};

// Rows classified and written a portion at a time.
constexpr int FolyamDarab = 2048;

ImportEredmeny ImportIras(const QSqlDatabase &db, const ImportElonezet &e, const QString &felhasznalo) {
    Tranzakcio tr(db);
    Iro iro(db, e.kassza, e.fajl, felhasznalo);
    LancHalasztas lanc;
    // The preview's rows a portion at a time: the ledger rows made of them are not all held at once.
    for (qsizetype i = 0; i < e.sorok.size(); i += FolyamDarab)
        iro.Ir(std::span(e.sorok.constData() + i, qMin<qsizetype>(FolyamDarab, e.sorok.size() - i)), lanc);
    LancokBefejez(db, lanc);
    const ImportEredmeny r = iro.Lezar();
    tr.Commit();
    return r;
}

} // namespace

ImportEredmeny ImportIr(const QSqlDatabase &db, const ImportElonezet &e, const QString &felhasznalo) {
    if (!e.hiba.isEmpty())
        throw AdatbazisHiba(e.hiba);
    // One action in the session's history: the rows it adds with their identities and the import's
    // record, and the other boxes' rows it links as transfers.
    QList<qint64> parok;
    for (const ImportSor &s : e.sorok)
        if (s.kijelolt && s.parKulcs > 0)
            parok << s.parKulcs;
    return Rogzitve(db, QStringLiteral("import"), ImportParancs, parok,
                    [&] { return ImportIras(db, e, felhasznalo); });
}

ImportEredmeny ImportFolyam(const QSqlDatabase &db, int kassza, const QString &fajl,
                            const std::optional<CsvBeallitas> &csv, const QString &felhasznalo) {
    Tranzakcio tr(db);
    Osztalyozo o(db, kassza);
    Iro iro(db, kassza, fajl, felhasznalo);
    LancHalasztas lanc;
    QList<ImportSor> darab;
    darab.reserve(FolyamDarab);
    const auto kiir = [&] {
        for (ImportSor &s : darab)
            o.Osztalyoz(s);
        iro.Ir(std::span(darab.constData(), darab.size()), lanc);
        darab.clear();
    };
    const QString hiba = BankFajlOlvas(fajl, csv, [&](const BankSor &b) {
        ImportSor i;
        i.bank = b;
        darab << i;
        if (darab.size() >= FolyamDarab)
            kiir();
    });
    if (!hiba.isEmpty())
        throw AdatbazisHiba(hiba);
    kiir();
    LancokBefejez(db, lanc);
    const ImportEredmeny r = iro.Lezar();
    tr.Commit();
    return r;
}

QList<ImportNaplo> Importok(const QSqlDatabase &db) {
    QList<ImportNaplo> l;
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT b.bankimport, b.fajl, b.idopont, b.kassza, k.kassza_nev, b.uj, "
                                     "b.mar_volt, b.hibas FROM bankimport b LEFT JOIN kassza k ON "
                                     "k.kassza = b.kassza ORDER BY b.bankimport DESC"));
    while (q.next()) {
        ImportNaplo n;
        n.kulcs = NullInt(q.value(0));
        n.fajl = NullStr(q.value(1));
        n.idopont = QDateTime::fromString(NullStr(q.value(2)), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        n.kassza = NullInt(q.value(3));
        n.kasszaNev = NullStr(q.value(4));
        n.uj = NullInt(q.value(5));
        n.marVolt = NullInt(q.value(6));
        n.hibas = NullInt(q.value(7));
        l << n;
    }
    return l;
}

QString ImportVisszavon(const QSqlDatabase &db, int bankimport) {
    Tranzakcio tr(db);
    QSqlQuery fej =
        SqlFuttat(db, QStringLiteral("SELECT 1 FROM bankimport WHERE bankimport = ?"), {bankimport});
    if (!fej.next())
        return QStringLiteral("Az import már nem létezik (talán közben visszavonták).");
    fej.finish();
    struct Sor {
        int kulcs;
        QString lenyomat;
        QVariant par;
    };
    QList<Sor> sorok;
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT tallerkert, lenyomat, atvezetes_par FROM importtetel "
                                           "WHERE bankimport = ? ORDER BY importtetel"),
                            {bankimport});
    while (q.next())
        sorok.append({NullInt(q.value(0)), NullStr(q.value(1)), q.value(2)});
    q.finish();
    QStringList modositott;
    int modositottDb = 0;
    QList<int> torlendo;
    for (const Sor &s : sorok) {
        const std::optional<FokonyviTetel> t = TetelBetolt(db, s.kulcs);
        if (!t)
            continue; // deleted since: nothing of it to take back
        const std::optional<int> par = AtvezetesPar(db, s.kulcs);
        const bool parRendben = s.par.isNull() ? !par : par == std::optional<int>(NullInt(s.par));
        if (!parRendben ||
            Lenyomat(t->datum, t->osszeg, t->szoveg, t->kasszatip, t->ugyfel, t->kassza) != s.lenyomat) {
            if (++modositottDb <= 5)
                modositott << QStringLiteral("%1 %2 %3")
                                  .arg(t->datum.toString(QStringLiteral("yyyy.MM.dd.")),
                                       OsszegSzoveg(t->osszeg, 2), t->szoveg.left(40));
            continue;
        }
        torlendo << s.kulcs;
    }
    if (modositottDb > 0)
        return QStringLiteral("Az import nem vonható vissza, mert %1 tételét azóta módosították:\n%2%3")
            .arg(modositottDb)
            .arg(modositott.join(QLatin1Char('\n')), modositottDb > 5 ? QStringLiteral("\n...") : QString());
    for (const Sor &s : sorok)
        if (!s.par.isNull())
            AtvezetesSzetbont(db, s.kulcs);
    TetelekTorles(db, torlendo);
    SqlFuttat(db, QStringLiteral("DELETE FROM importtetel WHERE bankimport = ?"), {bankimport});
    SqlFuttat(db, QStringLiteral("DELETE FROM bankimport WHERE bankimport = ?"), {bankimport});
    tr.Commit();
    return QString();
}

// ---- Command line -----------------------------------------------------------------------------

bool ParancssoriImportKell(const QStringList &argumentumok) {
    return argumentumok.contains(QLatin1String("--import"));
}

int ParancssoriImport(const QStringList &a, QTextStream &ki, QTextStream &hiba) {
    const QString hasznalat =
        QStringLiteral("Használat: TallerKert --import FÁJL --adat MAPPA --kassza NÉV [--profil NÉV]\n"
                       "(a MAPPA helyén postgresql:// cím is állhat; a jelszót a ~/.pgpass adja)\n");
    QString fajl, adat, kassza, profil;
    bool vanProfil = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &k = a[i];
        QString *cel = k == QLatin1String("--import")   ? &fajl
                       : k == QLatin1String("--adat")   ? &adat
                       : k == QLatin1String("--kassza") ? &kassza
                       : k == QLatin1String("--profil") ? &profil
                                                        : nullptr;
        if (!cel || i + 1 >= a.size() || a[i + 1].startsWith(QLatin1String("--"))) {
            hiba << (cel ? QStringLiteral("Hiányzik a(z) %1 értéke.\n").arg(k)
                         : QStringLiteral("Ismeretlen kapcsoló: %1\n").arg(JelszoNelkul(k)))
                 << hasznalat;
            hiba.flush();
            return 2;
        }
        vanProfil = vanProfil || k == QLatin1String("--profil");
        *cel = a[++i];
    }
    if (fajl.isEmpty() || adat.isEmpty() || kassza.isEmpty()) {
        hiba << QStringLiteral("Az --import, az --adat és a --kassza kötelező.\n") << hasznalat;
        hiba.flush();
        return 2;
    }
    auto hibas = [&](const QString &uzenet) {
        hiba << uzenet << '\n';
        hiba.flush();
        return 1;
    };
    if (JelszotTartalmaz(adat)) {
        hiba << ParancssoriJelszoFigyelmeztetes << '\n';
        hiba.flush();
    }
    const QString kapcsolat = QStringLiteral("tk_parancssori_import");
    int eredmeny = 1;
    {
        QString h;
        QSqlDatabase db = KonyvMegnyit(adat, kapcsolat, &h);
        if (!db.isOpen()) {
            AdatbazisBezar(kapcsolat);
            return hibas(h);
        }
        try {
            QSqlQuery b =
                SqlFuttat(db, QStringLiteral("SELECT vanbelep FROM beallit ORDER BY beallit LIMIT 1"));
            const bool belep = b.next() && NullStr(b.value(0)) == QLatin1String("I");
            b.finish();
            QSqlQuery k =
                SqlFuttat(db,
                          QStringLiteral("SELECT kassza FROM kassza WHERE kassza_nev = ? COLLATE NOCASE "
                                         "ORDER BY kassza LIMIT 1"),
                          {kassza.trimmed()});
            const int kasszaKulcs = k.next() ? NullInt(k.value(0)) : 0;
            k.finish();
            std::optional<CsvBeallitas> csv;
            if (vanProfil)
                csv = ImportProfilBetolt(db, profil);
            if (belep) {
                eredmeny = hibas(
                    QStringLiteral("Az adatmappához bejelentkezés kell: parancssorból nem importálható, "
                                   "csak a programban."));
            } else if (kasszaKulcs <= 0) {
                eredmeny = hibas(QStringLiteral("Nincs ilyen kassza: %1").arg(kassza));
            } else if (vanProfil && !csv) {
                eredmeny = hibas(QStringLiteral("Nincs ilyen import profil: %1").arg(profil));
            } else {
                // Read, checked and written a portion at a time: a long statement is never held whole.
                const ImportEredmeny r =
                    ImportFolyam(db, kasszaKulcs, fajl, csv, QStringLiteral("parancssor"));
                ki << QStringLiteral("%1 új, %2 már importálva, %3 hibás\n")
                          .arg(r.uj)
                          .arg(r.marVolt)
                          .arg(r.hibas);
                ki.flush();
                eredmeny = 0;
            }
        } catch (const AdatbazisHiba &e) {
            eredmeny = hibas(e.Uzenet());
        }
    }
    AdatbazisBezar(kapcsolat);
    return eredmeny;
}
