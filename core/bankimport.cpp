#include "bankimport.h"

#include <QCryptographicHash>
#include <QFile>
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
#include "core/javaslatszotar.h"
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
        // The partner a statement's name was imported with last: the mapping the user confirmed.
        m_partnerNev = std::make_unique<TkUtasitas>(
            db, QStringLiteral("SELECT t.ugyfel FROM importtetel i JOIN tallerkert t ON t.tallerkert = "
                               "i.tallerkert WHERE i.bank_partner = ?1 COLLATE NOCASE AND t.ugyfel > 0 AND "
                               "+t.tallerkert <= ?2 ORDER BY i.importtetel DESC LIMIT 1"));
    }

    void Javasol(ImportSor &s) {
        s.kasszatip = 0;
        s.kasszatipNev.clear();
        s.ugyfel = 0;
        s.ugyfelNev.clear();
        s.javaslat.clear();
        s.celKassza = 0;
        if (s.allapot == ImportAllapot::AtvezetesPar) {
            s.kasszatipNev = QStringLiteral("Átvezetés");
            s.javaslat = QStringLiteral("átvezetés");
            return;
        }
        const bool kiadas = s.bank.osszeg < 0;
        // The user's rules come first, in the order they were made; a rule whose type goes the other
        // way than the amount is passed over.
        for (const ImportSzabaly &sz : m_szabalyok) {
            if (sz.szoveg.isEmpty() || (sz.kasszatip > 0 && !IranyJo(sz.kasszatip, kiadas)))
                continue;
            if (s.bank.szoveg.contains(sz.szoveg, Qt::CaseInsensitive) ||
                s.bank.partner.contains(sz.szoveg, Qt::CaseInsensitive)) {
                s.kasszatip = sz.kasszatip;
                s.ugyfel = sz.ugyfel;
                s.javaslat = QStringLiteral("szabály");
                break;
            }
        }
        // The partner: the rule's, else the one the statement's name was imported with before, else the
        // book's partner of the same name (letter case, accents, punctuation and legal form aside), else
        // a new partner of the statement's name.
        QString ujPartner;
        if (s.ugyfel <= 0 && !s.bank.partner.trimmed().isEmpty()) {
            s.ugyfel = Partner(s.bank.partner);
            if (s.ugyfel <= 0)
                ujPartner = s.bank.partner.simplified().left(50);
        }
        // The same partner's earlier rows, then rows of the same text.
        if (s.kasszatip <= 0) {
            Javaslat j;
            if (!s.bank.partner.isEmpty())
                j = Tanult(QStringLiteral("p"), s.bank.partner, kiadas);
            if (!j.van && s.ugyfel > 0) {
                const QString nev = Nev(m_ugyfelNevek, s.ugyfel, &UgyfelNev);
                if (!nev.isEmpty() && nev.compare(s.bank.partner, Qt::CaseInsensitive) != 0)
                    j = Tanult(QStringLiteral("p"), nev, kiadas);
            }
            if (!j.van && !s.bank.szoveg.isEmpty())
                j = Tanult(QStringLiteral("s"), s.bank.szoveg, kiadas);
            if (j.van && IranyJo(j.kasszatip, kiadas)) {
                s.kasszatip = j.kasszatip;
                if (s.ugyfel <= 0 && j.ugyfel > 0) {
                    s.ugyfel = j.ugyfel;
                    ujPartner.clear();
                }
                s.javaslat = QStringLiteral("korábbi tételek");
            }
        }
        // The built-in table of payees and words, onto the book's own types.
        if (s.kasszatip <= 0) {
            if (const SzotarTetel *t = SzotarKeres(s.bank.partner, s.bank.szoveg)) {
                if (t->keszpenzfelvetel) {
                    if (kiadas && Erszeny() > 0) {
                        s.celKassza = Erszeny();
                        s.javaslat = QStringLiteral("beépített szótár");
                    }
                } else if (const int tip = SzotarTipus(*t, kiadas); tip > 0) {
                    s.kasszatip = tip;
                    s.javaslat = QStringLiteral("beépített szótár");
                }
            }
        }
        if (s.celKassza > 0) {
            s.kasszatipNev = QStringLiteral("Átvezetés: %1").arg(m_erszenyNev);
            s.ugyfel = 0;
            return;
        }
        if (s.kasszatip <= 0) {
            s.kasszatip = AlapTipus(kiadas);
            if (s.javaslat.isEmpty())
                s.javaslat = QStringLiteral("alapértelmezett");
        }
        s.kasszatipNev = Nev(m_tipNevek, s.kasszatip, &KasszatipNev);
        s.ugyfelNev = s.ugyfel > 0 ? Nev(m_ugyfelNevek, s.ugyfel, &UgyfelNev) : ujPartner;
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

    int Partner(const QString &nev) {
        const QString k = nev.toLower();
        if (auto it = m_partnerek.find(k); it != m_partnerek.end())
            return *it;
        m_partnerNev->Kot(1, nev).Kot(2, m_hatar);
        int u = m_partnerNev->Lep() ? int(m_partnerNev->Egesz(0)) : 0;
        m_partnerNev->Ujra();
        if (u <= 0) {
            if (!m_konyvPartnerek) {
                m_konyvPartnerek.emplace();
                QSqlQuery q = SqlFuttat(
                    m_db, QStringLiteral("SELECT ugyfel, ugyfel_nev FROM ugyfel WHERE ugyfel > 0 ORDER BY ugyfel"));
                while (q.next()) {
                    const QString pk = PartnerKulcs(NullStr(q.value(1)));
                    if (!pk.isEmpty() && !m_konyvPartnerek->contains(pk))
                        m_konyvPartnerek->insert(pk, NullInt(q.value(0)));
                }
            }
            u = m_konyvPartnerek->value(PartnerKulcs(nev));
        }
        m_partnerek.insert(k, u);
        return u;
    }

    // Whether the type goes the way of the amount; a type without a direction goes either way.
    bool IranyJo(int kasszatip, bool kiadas) {
        const int szorzo = Tipusok().value(kasszatip).second;
        return szorzo == 0 || (szorzo < 0) == kiadas;
    }

    // The book's type names (EkezetNelkul) and directions.
    const QHash<int, QPair<QString, int>> &Tipusok() {
        if (!m_tipusok) {
            m_tipusok.emplace();
            QSqlQuery q = SqlFuttat(
                m_db, QStringLiteral("SELECT kasszatip, kasszatip_nev, szorzo FROM kasszatip ORDER BY kasszatip"));
            while (q.next())
                m_tipusok->insert(NullInt(q.value(0)), {EkezetNelkul(NullStr(q.value(1))), NullInt(q.value(2))});
        }
        return *m_tipusok;
    }

    // The book's type for an entry of the built-in table: the first of its names that a type of the
    // amount's direction is called, else begins with; 0 when the book has none.
    int SzotarTipus(const SzotarTetel &t, bool kiadas) {
        const auto &tipusok = Tipusok();
        for (const bool elotag : {false, true})
            for (const QString &nev : t.tipusok) {
                int legjobb = 0;
                for (auto it = tipusok.cbegin(); it != tipusok.cend(); ++it)
                    if ((elotag ? it->first.startsWith(nev) : it->first == nev) && IranyJo(it.key(), kiadas) &&
                        (legjobb == 0 || it.key() < legjobb))
                        legjobb = it.key();
                if (legjobb > 0)
                    return legjobb;
            }
        return 0;
    }

    // The household's purse: the other box of the same money this box's transfers went to most in the last
    // year, else one called "Készpénz", "Pénztárca" or "Kassza"; 0 when there is none.
    int Erszeny() {
        if (m_erszeny >= 0)
            return m_erszeny;
        m_erszeny = 0;
        QSqlQuery q = SqlFuttat(
            m_db,
            QStringLiteral("SELECT p.kassza, count(*) AS db FROM tallerkert t JOIN tallerkert p ON "
                           "p.tallerkert = t.atvezetes WHERE t.kassza = ? AND t.datum >= ? AND t.atvezetes IS NOT "
                           "NULL AND t.osszeg < 0 AND p.kassza <> t.kassza GROUP BY p.kassza ORDER BY db DESC, "
                           "p.kassza"),
            {m_kassza, IsoDatum(Ma().addYears(-1))});
        QList<int> jeloltek;
        while (q.next())
            jeloltek << NullInt(q.value(0));
        q.finish();
        QSqlQuery k = SqlFuttat(m_db, QStringLiteral("SELECT kassza, kassza_nev FROM kassza ORDER BY kassza"));
        QHash<int, QString> nevek;
        QList<int> neves;
        while (k.next()) {
            nevek.insert(NullInt(k.value(0)), NullStr(k.value(1)));
            const QString n = EkezetNelkul(NullStr(k.value(1)));
            if (n.startsWith(QLatin1String("keszpenz")) || n.startsWith(QLatin1String("penztarca")) ||
                n.startsWith(QLatin1String("kassza")) || n.startsWith(QLatin1String("erszeny")))
                neves << NullInt(k.value(0));
        }
        k.finish();
        jeloltek << neves;
        for (int j : std::as_const(jeloltek))
            if (j != m_kassza && nevek.contains(j) && !KulonPenznem(m_db, m_kassza, j)) {
                m_erszeny = j;
                m_erszenyNev = nevek.value(j);
                break;
            }
        return m_erszeny;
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
    std::optional<QHash<QString, int>> m_konyvPartnerek;
    std::optional<QHash<int, QPair<QString, int>>> m_tipusok;
    int m_erszeny = -1;
    QString m_erszenyNev;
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

// The ledger row of the box a bank row is already in the book as: not tied to any bank row, the same
// amount, a date at most `elteres` days away; the nearest date wins, then the partner and text most
// alike, then the older row. A ledger row is the match of one bank row only. The box's rows are read
// once for the days around the statement's dates (a stretch of days at a time, through the box-and-date
// index) and kept by amount, so a statement costs one read of those days whatever its length.
class KonyvKereso {
public:
    KonyvKereso(const QSqlDatabase &db, int kassza, int elteres)
        : m_kassza(kassza), m_elteres(elteres), m_hatar(KonyvHatar(db)),
          m_keres(db, QStringLiteral("SELECT t.tallerkert, t.datum, t.osszeg, t.szoveg, t.ugyfel_nev, t.kasszatip, "
                                     "t.kasszatip_nev, t.ugyfel FROM tallerkert t%1 WHERE t.kassza = ?1 AND "
                                     "t.datum BETWEEN ?2 AND ?3 AND +t.tallerkert <= ?4 AND NOT EXISTS "
                                     "(SELECT 1 FROM importtetel i WHERE i.tallerkert = t.tallerkert)")
                          .arg(IndexelveSzerint(db, QStringLiteral("tallerkert_kassza_datum")))) {}

    struct Talalat {
        int kulcs = 0;
        int kasszatip = 0, ugyfel = 0;
        QString kasszatipNev, ugyfelNev, szoveg;
        QDate datum;
    };

    Talalat Keres(const BankSor &s) {
        if (!s.datum.isValid() || m_elteres < 0)
            return {};
        Betolt(s.datum);
        auto it = m_sorok.find(qRound64(s.osszeg * 100));
        if (it == m_sorok.end())
            return {};
        const qint64 nap = s.datum.toJulianDay();
        QStringList szavak;
        Jelolt *legjobb = nullptr;
        qint64 legjobbTav = 0;
        int legjobbHasonlo = 0;
        for (Jelolt &j : *it) {
            if (j.foglalt)
                continue;
            const qint64 tav = qAbs(j.nap - nap);
            if (tav > m_elteres)
                continue;
            if (szavak.isEmpty())
                szavak = Szavak(s.partner + QLatin1Char(' ') + s.szoveg);
            const QStringList sajat = Szavak(j.ugyfelNev + QLatin1Char(' ') + j.szoveg);
            int hasonlo = 0;
            for (const QString &sz : std::as_const(szavak))
                hasonlo += sajat.contains(sz) ? 1 : 0;
            if (!legjobb || tav < legjobbTav || (tav == legjobbTav && hasonlo > legjobbHasonlo) ||
                (tav == legjobbTav && hasonlo == legjobbHasonlo && j.kulcs < legjobb->kulcs)) {
                legjobb = &j;
                legjobbTav = tav;
                legjobbHasonlo = hasonlo;
            }
        }
        if (!legjobb)
            return {};
        legjobb->foglalt = true;
        return {legjobb->kulcs,        legjobb->kasszatip, legjobb->ugyfel,
                legjobb->kasszatipNev, legjobb->ugyfelNev, legjobb->szoveg,
                QDate::fromJulianDay(legjobb->nap)};
    }

private:
    struct Jelolt {
        int kulcs;
        qint64 nap;
        QString szoveg, ugyfelNev, kasszatipNev;
        int kasszatip, ugyfel;
        bool foglalt;
    };

    static QStringList Szavak(const QString &s) {
        QStringList l = PartnerKulcs(s).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        l.removeIf([](const QString &w) { return w.size() < 2; });
        l.removeDuplicates();
        return l;
    }

    // The days around `datum` not read yet, with a month either side: a statement's next rows are
    // mostly of the days nearby.
    void Betolt(const QDate &datum) {
        const qint64 nap = datum.toJulianDay();
        bool kell = false;
        for (qint64 n = nap - m_elteres; n <= nap + m_elteres && !kell; ++n)
            kell = !m_napok.contains(n);
        if (!kell)
            return;
        const qint64 tol = nap - m_elteres - 31, ig = nap + m_elteres + 31;
        qint64 n = tol;
        while (n <= ig) {
            while (n <= ig && m_napok.contains(n))
                ++n;
            if (n > ig)
                break;
            qint64 vege = n;
            while (vege + 1 <= ig && !m_napok.contains(vege + 1))
                ++vege;
            Olvas(n, vege);
            for (qint64 x = n; x <= vege; ++x)
                m_napok.insert(x);
            n = vege + 1;
        }
    }

    void Olvas(qint64 tol, qint64 ig) {
        m_keres.Kot(1, m_kassza)
            .Kot(2, IsoDatum(QDate::fromJulianDay(tol)))
            .Kot(3, IsoDatum(QDate::fromJulianDay(ig)))
            .Kot(4, m_hatar);
        while (m_keres.Lep()) {
            const QDate d = QDate::fromString(m_keres.Szoveg(1).left(10), Qt::ISODate);
            if (!d.isValid())
                continue;
            m_sorok[qRound64(m_keres.Szam(2) * 100)].append(
                {int(m_keres.Egesz(0)), d.toJulianDay(), m_keres.Szoveg(3), m_keres.Szoveg(4), m_keres.Szoveg(6),
                 int(m_keres.Egesz(5)), int(m_keres.Egesz(7)), false});
        }
        m_keres.Ujra();
    }

    int m_kassza;
    int m_elteres;
    qint64 m_hatar;
    TkUtasitas m_keres;
    QSet<qint64> m_napok;
    QHash<qint64, QList<Jelolt>> m_sorok;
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
    case ImportAllapot::Konyvben:
        return QStringLiteral("már a könyvben");
    case ImportAllapot::KorabbanKihagyva:
        return QStringLiteral("korábban kihagyva");
    }
    return QString();
}

QString ImportSor::Azonosito() const {
    if (allapot == ImportAllapot::Hibas)
        return QString();
    if (!bank.bankAzonosito.isEmpty()) {
        // The account is part of the identity: two accounts may number their rows alike. An identity
        // too long to be kept whole is kept as its hash, never cut.
        const QString a = QStringLiteral("B:") +
                          (bank.szamla.isEmpty() ? QString() : SzamlaNormal(bank.szamla) + QLatin1Char('/')) +
                          bank.bankAzonosito;
        return a.size() <= 100 ? a : QStringLiteral("H:") + Hash(a);
    }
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

QString ImportOsszegzes(const ImportEredmeny &r) {
    return QStringLiteral("%1 új, %2 már importálva, %3 már a könyvben, %4 átvezetés párja, %5 hibás, "
                          "%6 kihagyva")
        .arg(r.uj)
        .arg(r.marVolt)
        .arg(r.konyvben)
        .arg(r.atvezetesPar)
        .arg(r.hibas)
        .arg(r.kihagyva);
}

ImportEredmeny ImportElonezetSzamok(const ImportElonezet &e) {
    ImportEredmeny r;
    for (const ImportSor &s : e.sorok)
        switch (s.allapot) {
        case ImportAllapot::Uj:
            ++r.uj;
            break;
        case ImportAllapot::MarImportalt:
            ++r.marVolt;
            break;
        case ImportAllapot::AtvezetesPar:
            ++r.atvezetesPar;
            break;
        case ImportAllapot::Hibas:
            ++r.hibas;
            break;
        case ImportAllapot::Konyvben:
            ++r.konyvben;
            break;
        case ImportAllapot::KorabbanKihagyva:
            ++r.kihagyva;
            break;
        }
    r.kihagyva += e.kihagyva;
    return r;
}

ImportKijeloles ImportKijeloltek(const ImportElonezet &e) {
    ImportKijeloles k;
    for (const ImportSor &s : e.sorok)
        if (s.kijelolt) {
            ++k.db;
            (s.bank.osszeg < 0 ? k.kiadas : k.bevetel) += s.bank.osszeg;
        }
    return k;
}

bool ImportJelolheto(const ImportSor &s) {
    return s.allapot == ImportAllapot::Uj || s.allapot == ImportAllapot::AtvezetesPar ||
           s.allapot == ImportAllapot::KorabbanKihagyva || s.allapot == ImportAllapot::Konyvben;
}

void ImportJelol(ImportElonezet &e, ImportJeloles j) {
    for (ImportSor &s : e.sorok) {
        if (!ImportJelolheto(s))
            continue;
        if (j == ImportJeloles::Semmi)
            s.kijelolt = false;
        else if (j == ImportJeloles::Fordit)
            s.kijelolt = !s.kijelolt;
        else if (s.allapot != ImportAllapot::Konyvben)
            s.kijelolt = true;
    }
}

bool ImportIranyEgyezik(const QSqlDatabase &db, int kasszatip, double osszeg) {
    const int szorzo = KasszaTipSzorzo(db, kasszatip).value_or(0);
    return szorzo == 0 || (szorzo < 0) == (osszeg < 0);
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
    Osztalyozo(const QSqlDatabase &db, int kassza, int datumElteres = ImportAlapDatumElteres)
        : m_db(db), m_kassza(kassza), m_penznem(KasszaPenznem(db, kassza)),
          m_tizedes(KasszaTizedesjegy(db, kassza).value_or(0)), m_javaslo(db, kassza),
          m_parKeres(db, kassza), m_konyvKeres(db, kassza, datumElteres),
          m_kihagyott(db, QStringLiteral("SELECT 1 FROM importkihagyott WHERE kassza = ? AND azonosito = ?")),
          m_konyvben(db,
                     QStringLiteral("SELECT t.kasszatip, t.kasszatip_nev, t.ugyfel, t.ugyfel_nev, "
                                    "t.tallerkert FROM importtetel i LEFT JOIN tallerkert t ON "
                                    "t.tallerkert = i.tallerkert WHERE i.kassza = ? AND i.azonosito = ?")) {}

    void Osztalyoz(ImportSor &s) {
        s.parKulcs = 0;
        s.konyvKulcs = 0;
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
        } else if (const QString t = TizedesHiba(s.bank.osszeg); !t.isEmpty()) {
            s.allapot = ImportAllapot::Hibas;
            s.ok = t;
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
        } else if (KonyvbenVan(s, azonosito)) {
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
        } else if (Kihagyott(azonosito)) {
            // Left unticked in an earlier import: stays so unless the user ticks it now.
            s.allapot = ImportAllapot::KorabbanKihagyva;
        } else if (const KonyvKereso::Talalat t = m_konyvKeres.Keres(s.bank); t.kulcs > 0) {
            // Typed by hand (or as a transfer) already: importing ties the bank row to that ledger row.
            if (bankAzonosito)
                m_latott.insert(azonosito);
            s.allapot = ImportAllapot::Konyvben;
            s.konyvKulcs = t.kulcs;
            s.kijelolt = false;
            m_javaslo.Javasol(s);
            s.javaslat = QStringLiteral("a könyvben: %1 %2")
                             .arg(t.datum.toString(QStringLiteral("yyyy.MM.dd.")), t.szoveg.left(60));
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
    // More decimals than the box has are refused as typing them would be.
    QString TizedesHiba(double osszeg) const {
        QString h;
        return SzamOlvas(SzamSzerkesztve(osszeg), nullptr, &h, m_tizedes) ? QString() : h;
    }
    // Imported before, under the identity or under the one rows of the account had before the account
    // was part of it.
    bool KonyvbenVan(const ImportSor &s, const QString &azonosito) {
        if (m_konyvben.Kot(1, m_kassza).Kot(2, azonosito).Lep())
            return true;
        if (s.bank.szamla.isEmpty() || s.bank.bankAzonosito.isEmpty())
            return false;
        m_konyvben.Ujra();
        return m_konyvben.Kot(1, m_kassza).Kot(2, QStringLiteral("B:") + s.bank.bankAzonosito).Lep();
    }

    QSqlDatabase m_db;
    int m_kassza;
    QString m_penznem;
    bool Kihagyott(const QString &azonosito) {
        const bool van = m_kihagyott.Kot(1, m_kassza).Kot(2, azonosito).Lep();
        m_kihagyott.Ujra();
        return van;
    }

    int m_tizedes;
    Javaslo m_javaslo;
    AtvezetesKereso m_parKeres;
    KonyvKereso m_konyvKeres;
    TkUtasitas m_kihagyott;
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
    ImportOsztalyoz(db, kassza, sorok, ImportAlapDatumElteres);
}

void ImportOsztalyoz(const QSqlDatabase &db, int kassza, QList<ImportSor> &sorok, int datumElteres) {
    const OlvasoTranzakcio olvas(db); // ends after the classifier's statements are gone
    Osztalyozo o(db, kassza, datumElteres);
    for (ImportSor &s : sorok)
        o.Osztalyoz(s);
}

void ImportJavasol(const QSqlDatabase &db, int kassza, ImportSor &sor) {
    Javaslo(db, kassza).Javasol(sor);
}

ImportSzamlaValasztas ImportSzamlaValaszt(const QSqlDatabase &db, int kassza, const BankFajlAdat &adat,
                                          const QString &kert) {
    ImportSzamlaValasztas v;
    QStringList normal;
    for (const BankKivonat &k : adat.kivonatok)
        if (!k.szamla.isEmpty() && !normal.contains(SzamlaNormal(k.szamla))) {
            normal << SzamlaNormal(k.szamla);
            v.lehetosegek << k.szamla;
        }
    const QString felsorolas = adat.Szamlak().join(QStringLiteral(", "));
    if (!kert.trimmed().isEmpty()) {
        const qsizetype i = normal.indexOf(SzamlaNormal(kert.trimmed()));
        if (i < 0)
            v.hiba = QStringLiteral("A fájlban nincs a(z) %1 számla kivonata. A fájl számlái: %2.")
                         .arg(kert.trimmed(), felsorolas.isEmpty() ? QStringLiteral("–") : felsorolas);
        else
            v.szamla = v.lehetosegek[i];
        return v;
    }
    if (normal.isEmpty())
        return v;
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT szamlaszam FROM kassza WHERE kassza = ?"), {kassza});
    const QString doboz = q.next() ? NullStr(q.value(0)).trimmed() : QString();
    q.finish();
    if (!doboz.isEmpty()) {
        const qsizetype i = normal.indexOf(SzamlaNormal(doboz));
        if (i >= 0)
            v.szamla = v.lehetosegek[i];
        else if (normal.size() == 1)
            v.hiba = QStringLiteral("A fájl a(z) %1 számla kivonata, a kassza számlaszáma pedig %2.")
                         .arg(felsorolas, doboz);
        else
            v.hiba = QStringLiteral("A fájl több számla kivonatát tartalmazza: %1.").arg(felsorolas);
        return v;
    }
    if (normal.size() == 1)
        v.szamla = v.lehetosegek.first();
    else
        v.hiba = QStringLiteral("A fájl több számla kivonatát tartalmazza: %1.").arg(felsorolas);
    return v;
}

namespace {
// The statement of the file to import: a file of statements is read through once to learn its
// accounts (a CSV file has one). False, with the reason, when none can be chosen.
bool KivonatValaszt(const QSqlDatabase &db, int kassza, const QString &fajl,
                    const std::optional<CsvBeallitas> &csv, const QString &kert, QString *hiba,
                    QStringList *lehetosegek, std::optional<QString> *szamla) {
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly) || FormatumFelismer(f.peek(65536)) == BankFormatum::Csv)
        return true; // read (or refused) as it is
    f.close();
    BankFajlAdat adat;
    *hiba = BankFajlOlvas(fajl, csv, [](const BankSor &) {}, &adat);
    if (!hiba->isEmpty())
        return false;
    const ImportSzamlaValasztas v = ImportSzamlaValaszt(db, kassza, adat, kert);
    *hiba = v.hiba;
    *lehetosegek = v.hiba.isEmpty() ? QStringList() : v.lehetosegek;
    *szamla = v.szamla;
    return hiba->isEmpty();
}
} // namespace

ImportElonezet ImportElokeszit(const QSqlDatabase &db, int kassza, const QString &fajl,
                               const std::optional<CsvBeallitas> &csv, const QString &szamla) {
    ImportElonezet e;
    e.kassza = kassza;
    e.fajl = fajl;
    std::optional<QString> valasztott;
    if (!KivonatValaszt(db, kassza, fajl, csv, szamla, &e.hiba, &e.szamlak, &valasztott))
        return e;
    e.szamla = valasztott.value_or(QString());
    KozosSzovegek kozos;
    e.hiba = BankFajlOlvas(
        fajl, csv,
        [&e, &kozos](const BankSor &s) {
            ImportSor &i = e.sorok.emplace_back();
            i.bank = s;
            i.bank.partner = kozos.Kozos(s.partner);
            i.bank.penznem = kozos.Kozos(s.penznem);
            i.bank.szamla = kozos.Kozos(s.szamla);
        },
        &e.adat, valasztott);
    if (!e.hiba.isEmpty()) {
        e.sorok.clear();
        return e;
    }
    e.kihagyva = e.adat.Kihagyva(valasztott);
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

    // Unticked new rows are remembered as skipped (the window's import: the user's choice).
    void KihagyottakatMent(bool ment) { m_kihagyottMent = ment; }

    void Ir(std::span<const ImportSor> sorok, LancHalasztas &lanc) {
        // The box is locked before the rows already imported are looked up: on a server another
        // computer importing or posting into the box waits here until its transaction ends, and its
        // rows are then seen (a folder's transaction holds the one write lock already).
        KasszakZarol(m_db, {m_kassza});
        QList<FokonyviTetel> tetelek;
        QList<const ImportSor *> irt;
        QStringList irtAzonositok;
        QSet<QString> azonositok;
        QList<const ImportSor *> kotendo, kihagyando;
        for (const ImportSor &s : sorok) {
            if (s.allapot == ImportAllapot::Hibas)
                ++m_r.hibas;
            else if (s.allapot == ImportAllapot::MarImportalt)
                ++m_r.marVolt;
            else if (s.allapot == ImportAllapot::AtvezetesPar)
                ++m_r.atvezetesPar;
            if (!s.kijelolt) {
                if (s.allapot == ImportAllapot::Konyvben) {
                    kotendo << &s;
                } else if (s.allapot == ImportAllapot::Uj || s.allapot == ImportAllapot::KorabbanKihagyva) {
                    ++m_r.kihagyva;
                    if (m_kihagyottMent && s.allapot == ImportAllapot::Uj)
                        kihagyando << &s;
                }
                continue;
            }
            if (s.allapot == ImportAllapot::Hibas || s.allapot == ImportAllapot::MarImportalt)
                continue;
            // Another copy of the program may have imported the row since the preview was made.
            const QString azonosito = s.Azonosito();
            bool marVan = azonositok.contains(azonosito);
            if (!marVan)
                marVan = Importalt(azonosito);
            if (marVan) {
                ++m_r.marVolt;
                if (s.allapot == ImportAllapot::AtvezetesPar)
                    --m_r.atvezetesPar;
                continue;
            }
            azonositok.insert(azonosito);
            FokonyviTetel t;
            t.datum = s.bank.datum;
            t.kassza = m_kassza;
            t.kasszatip = s.celKassza > 0 ? 0 : s.kasszatip;
            t.kasszatipNev = s.celKassza > 0    ? QStringLiteral("Átvezetés")
                             : s.kasszatip > 0 ? Nev(m_tipNevek, s.kasszatip, &KasszatipNev)
                                               : s.kasszatipNev;
            if (s.ugyfel > 0) {
                t.ugyfel = s.ugyfel;
                t.ugyfelNev = Nev(m_ugyfelNevek, s.ugyfel, &UgyfelNev);
            } else if (s.celKassza <= 0 && s.allapot != ImportAllapot::AtvezetesPar &&
                       !s.ugyfelNev.trimmed().isEmpty()) {
                // A partner the book does not know yet is added with the statement's name.
                t.ugyfel = UjUgyfel(s.ugyfelNev);
                t.ugyfelNev = Nev(m_ugyfelNevek, NullInt(t.ugyfel), &UgyfelNev);
            } else {
                t.ugyfelNev = QStringLiteral("");
            }
            t.osszeg = s.bank.osszeg;
            t.szoveg = s.bank.szoveg.isEmpty() ? s.bank.partner.left(255) : s.bank.szoveg.left(255);
            tetelek << t;
            irt << &s;
            irtAzonositok << azonosito;
        }
        // A cash withdrawal into the purse: the purse's row of the transfer is written with the rest.
        const qsizetype sajat = tetelek.size();
        for (qsizetype i = 0; i < sajat; ++i)
            if (irt[i]->celKassza > 0) {
                FokonyviTetel t = tetelek[i];
                t.kassza = irt[i]->celKassza;
                t.osszeg = -t.osszeg;
                tetelek << t;
            }
        if (tetelek.isEmpty() && kotendo.isEmpty() && kihagyando.isEmpty())
            return;
        Fej(int(tetelek.size()));
        const QList<int> kulcsok = TetelekIr(m_db, tetelek, lanc);
        qsizetype cel = sajat;
        for (qsizetype i = 0; i < sajat; ++i) {
            const ImportSor &s = *irt[i];
            const FokonyviTetel &t = tetelek[i];
            int par = 0;
            if (s.allapot == ImportAllapot::AtvezetesPar) {
                const std::optional<FokonyviTetel> p = TetelBetolt(m_db, s.parKulcs);
                if (!p || std::fabs(p->osszeg + t.osszeg) > 0.005 || AtvezetesPar(m_db, s.parKulcs))
                    throw AdatbazisHiba(QStringLiteral("A(z) %1. sor átvezetés párja közben megváltozott; "
                                                       "készítse el újra az előnézetet.")
                                            .arg(s.bank.sor));
                AtvezetesOsszekot(m_db, kulcsok[i], s.parKulcs);
                par = s.parKulcs;
            } else if (s.celKassza > 0) {
                par = kulcsok[cel];
                AtvezetesOsszekot(m_db, kulcsok[i], par);
                const FokonyviTetel &c = tetelek[cel++];
                m_ins.Kot(1, m_r.bankimport)
                    .Kot(2, c.kassza)
                    .Kot(3, (QStringLiteral("A:") + irtAzonositok[i]).left(100))
                    .Kot(4, par)
                    .Kot(5, Lenyomat(c.datum, c.osszeg, c.szoveg, c.kasszatip, c.ugyfel, c.kassza))
                    .Kot(6, kulcsok[i])
                    .KotNull(7)
                    .KotNull(8)
                    .Lep();
            }
            m_ins.Kot(1, m_r.bankimport)
                .Kot(2, m_kassza)
                .Kot(3, irtAzonositok[i])
                .Kot(4, kulcsok[i])
                .Kot(5, Lenyomat(t.datum, t.osszeg, t.szoveg, t.kasszatip, t.ugyfel, t.kassza));
            if (par > 0)
                m_ins.Kot(6, par);
            else
                m_ins.KotNull(6);
            ImportTetelBeszur(m_ins.Kot(7, s.bank.partner.left(100)).Kot(8, s.bank.szoveg.left(255)));
            if (s.allapot != ImportAllapot::AtvezetesPar)
                ++m_r.uj;
        }
        m_irt += int(kulcsok.size());
        Kot(kotendo);
        Kihagy(kihagyando);
    }

    // The import's record gets its final counts.
    ImportEredmeny Lezar() {
        if (m_r.bankimport > 0)
            SqlFuttat(
                m_db,
                QStringLiteral("UPDATE bankimport SET uj = ?, mar_volt = ?, hibas = ? WHERE bankimport = ?"),
                {m_irt, m_r.marVolt, m_r.hibas, m_r.bankimport});
        return m_r;
    }

private:
    bool Importalt(const QString &azonosito) {
        const bool van = m_volt.Kot(1, m_kassza).Kot(2, azonosito).Lep();
        m_volt.Ujra();
        return van;
    }

    // The import's record, made with the first thing the import writes.
    void Fej(int uj) {
        if (m_r.bankimport != 0)
            return;
        QSqlQuery q = SqlFuttat(
            m_db,
            QStringLiteral("INSERT INTO bankimport (fajl, idopont, kassza, uj, mar_volt, hibas, "
                           "felhasznalo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QFileInfo(m_fajl).fileName().left(255),
             QDateTime(Ma(), QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), m_kassza, uj,
             m_r.marVolt, m_r.hibas, m_felhasznalo});
        m_r.bankimport = q.lastInsertId().toInt();
        UjKulcs(m_db, QStringLiteral("bankimport"), m_r.bankimport);
    }

    // Runs the bound insert of an import row and hands its key to the action's record.
    void ImportTetelBeszur(TkUtasitas &ins) {
        const bool visszaadta = ins.Lep();
        UjKulcs(m_db, QStringLiteral("importtetel"), visszaadta ? ins.Egesz(0) : ins.UtolsoKulcs());
        if (visszaadta)
            ins.Ujra();
    }

    // Rows already in the book get the bank rows' identities: the ledger row stays as it is, and the
    // next statement finds the bank row imported. The ledger row must still be the box's, of the same
    // amount and tied to no bank row.
    void Kot(const QList<const ImportSor *> &sorok) {
        if (sorok.isEmpty())
            return;
        TkUtasitas ell(m_db, QStringLiteral("SELECT 1 FROM tallerkert t WHERE t.tallerkert = ?1 AND t.kassza = ?2 "
                                            "AND abs(t.osszeg - ?3) < 0.005 AND NOT EXISTS (SELECT 1 FROM "
                                            "importtetel i WHERE i.tallerkert = t.tallerkert)"));
        for (const ImportSor *s : sorok) {
            const QString azonosito = s->Azonosito();
            if (Importalt(azonosito)) {
                ++m_r.marVolt;
                continue;
            }
            const bool jo = ell.Kot(1, s->konyvKulcs).Kot(2, m_kassza).Kot(3, s->bank.osszeg).Lep();
            ell.Ujra();
            if (!jo)
                throw AdatbazisHiba(QStringLiteral("A(z) %1. sor könyvbeli párja közben megváltozott; "
                                                   "készítse el újra az előnézetet.")
                                        .arg(s->bank.sor));
            m_ins.Kot(1, m_r.bankimport)
                .Kot(2, m_kassza)
                .Kot(3, azonosito)
                .Kot(4, s->konyvKulcs)
                .Kot(5, QStringLiteral("K:%1").arg(s->konyvKulcs))
                .KotNull(6)
                .Kot(7, s->bank.partner.left(100))
                .Kot(8, s->bank.szoveg.left(255));
            ImportTetelBeszur(m_ins);
            ++m_r.konyvben;
        }
    }

    void Kihagy(const QList<const ImportSor *> &sorok) {
        if (sorok.isEmpty())
            return;
        TkUtasitas van(m_db, QStringLiteral("SELECT 1 FROM importkihagyott WHERE kassza = ? AND azonosito = ?"));
        TkUtasitas ins(m_db,
                       QStringLiteral("INSERT INTO importkihagyott (bankimport, kassza, azonosito) VALUES (?, ?, ?)") +
                           (SqliteKapcsolat(m_db) ? QString() : QStringLiteral(" RETURNING importkihagyott")));
        for (const ImportSor *s : sorok) {
            const QString azonosito = s->Azonosito();
            const bool megvan = van.Kot(1, m_kassza).Kot(2, azonosito).Lep();
            van.Ujra();
            if (megvan)
                continue;
            const bool visszaadta = ins.Kot(1, m_r.bankimport).Kot(2, m_kassza).Kot(3, azonosito).Lep();
            UjKulcs(m_db, QStringLiteral("importkihagyott"), visszaadta ? ins.Egesz(0) : ins.UtolsoKulcs());
            if (visszaadta)
                ins.Ujra();
        }
    }

    // A partner the book has under that name (letter case aside), else a new one.
    QVariant UjUgyfel(const QString &nev) {
        const QString n = nev.simplified().left(50);
        const QString k = n.toLower();
        if (const auto it = m_ujUgyfelek.constFind(k); it != m_ujUgyfelek.cend())
            return *it;
        QSqlQuery q = SqlFuttat(m_db,
                                QStringLiteral("SELECT ugyfel FROM ugyfel WHERE ugyfel > 0 AND ugyfel_nev = ? "
                                               "COLLATE NOCASE ORDER BY ugyfel LIMIT 1"),
                                {n});
        int u = q.next() ? NullInt(q.value(0)) : 0;
        q.finish();
        if (u <= 0) {
            QSqlQuery i = SqlFuttat(m_db, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES (?)"), {n});
            u = i.lastInsertId().toInt();
        }
        m_ujUgyfelek.insert(k, u);
        return u;
    }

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
    QHash<QString, int> m_ujUgyfelek;
    ImportEredmeny m_r;
    int m_irt = 0; // ledger rows written
    bool m_kihagyottMent = false;
};

// Rows classified and written a portion at a time.
constexpr int FolyamDarab = 2048;

ImportEredmeny ImportIras(const QSqlDatabase &db, const ImportElonezet &e, const QString &felhasznalo) {
    Tranzakcio tr(db);
    Iro iro(db, e.kassza, e.fajl, felhasznalo);
    iro.KihagyottakatMent(true);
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
    ImportEredmeny r = Rogzitve(db, QStringLiteral("import"), ImportParancs, parok,
                                [&] { return ImportIras(db, e, felhasznalo); });
    r.kihagyva += e.kihagyva;
    return r;
}

ImportEredmeny ImportFolyam(const QSqlDatabase &db, int kassza, const QString &fajl,
                            const std::optional<CsvBeallitas> &csv, const QString &felhasznalo,
                            const QString &szamla) {
    std::optional<QString> valasztott;
    {
        QString h;
        QStringList lehetosegek;
        if (!KivonatValaszt(db, kassza, fajl, csv, szamla, &h, &lehetosegek, &valasztott))
            throw AdatbazisHiba(h);
    }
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
    BankFajlAdat adat;
    const QString hiba = BankFajlOlvas(
        fajl, csv,
        [&](const BankSor &b) {
            ImportSor i;
            i.bank = b;
            darab << i;
            if (darab.size() >= FolyamDarab)
                kiir();
        },
        &adat, valasztott);
    if (!hiba.isEmpty())
        throw AdatbazisHiba(hiba);
    kiir();
    LancokBefejez(db, lanc);
    ImportEredmeny r = iro.Lezar();
    r.kihagyva += adat.Kihagyva(valasztott);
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
        if (s.lenyomat.startsWith(QLatin1String("K:")))
            continue; // a row that was in the book before: only its tie to the bank row goes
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
    SqlFuttat(db, QStringLiteral("DELETE FROM importkihagyott WHERE bankimport = ?"), {bankimport});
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
        QStringLiteral("Használat: TallerKert --import FÁJL --adat MAPPA --kassza NÉV [--profil NÉV] "
                       "[--szamla SZÁMLA]\n"
                       "(a MAPPA helyén postgresql:// cím is állhat; a jelszót a ~/.pgpass adja)\n");
    QString fajl, adat, kassza, profil, szamla;
    bool vanProfil = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &k = a[i];
        QString *cel = k == QLatin1String("--import")   ? &fajl
                       : k == QLatin1String("--adat")   ? &adat
                       : k == QLatin1String("--kassza") ? &kassza
                       : k == QLatin1String("--profil") ? &profil
                       : k == QLatin1String("--szamla") ? &szamla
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
                    ImportFolyam(db, kasszaKulcs, fajl, csv, QStringLiteral("parancssor"), szamla);
                ki << ImportOsszegzes(r) << '\n';
                ki.flush();
                eredmeny = 0;
            }
        } catch (const AdatbazisHiba &e) {
            // A file of several accounts: the command line names the one with --szamla.
            const bool szamlat = szamla.isEmpty() && e.Uzenet().startsWith(QStringLiteral("A fájl több számla"));
            eredmeny = hibas(e.Uzenet() + (szamlat ? QStringLiteral(" Válassza ki a --szamla kapcsolóval.")
                                                   : QString()));
        }
    }
    AdatbazisBezar(kapcsolat);
    return eredmeny;
}
