#include "fokonyv.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/foundation/parbeszed.h"
#include "core/keresoindex.h"
#include "core/penzmozgas.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"

namespace {
constexpr int KulsoVarakozas = 100; // ms after another computer's write
constexpr int AtnezesIdokoz = 2000; // ms

// The ledger's own text fields searched by the search box.
const QString &KeresettMezok = KeresoSzoMezok;
} // namespace

Fokonyv::Fokonyv(const QSqlDatabase &db, QObject *szulo) : QObject(szulo), m_qry(db, this), m_sum(db, this) {
    // The ledger's own copies of the type and partner names are shown, so of the master tables
    // only the fields the ledger lacks are read. A row whose cash type or cash box has gone missing
    // still shows, with an empty name (LEFT JOIN): it counts in the totals and the balances too, so the
    // grid, the record count and the totals always agree.
    m_qry.SQL =
        QStringList{QStringLiteral("SELECT"),
                    QStringLiteral("  tallerkert.*,"),
                    QStringLiteral("  kasszatip.szorzo,"),
                    QStringLiteral("  kasszatip.szin,"),
                    QStringLiteral("  kassza.kassza_nev"),
                    QStringLiteral("FROM tallerkert"),
                    QStringLiteral("  LEFT JOIN kasszatip ON (tallerkert.kasszatip=kasszatip.kasszatip)"),
                    QStringLiteral("  LEFT JOIN kassza ON (tallerkert.kassza=kassza.kassza)"),
                    QStringLiteral("WHERE (tallerkert.kassza = 1)"),
                    QStringLiteral("ORDER BY datum, tallerkert;")};
    m_qry.KulcsMezoBeallit(QStringLiteral("tallerkert"));
    m_sum.SQL = QStringList{QStringLiteral("SELECT"),
                            QStringLiteral("  kassza,"),
                            QStringLiteral("  SUM(osszeg) AS osszeg,"),
                            QStringLiteral("  SUM(bevetel) AS bevetel,"),
                            QStringLiteral("  SUM(kiadas) AS kiadas"),
                            QStringLiteral("FROM tallerkert"),
                            QStringLiteral("WHERE (1=1)"),
                            QStringLiteral("GROUP BY kassza;")};
    m_kulso.setSingleShot(true);
    m_kulso.setInterval(KulsoVarakozas);
    connect(&m_kulso, &QTimer::timeout, this, &Fokonyv::KulsoFrissit);
    QSqlDriver *d = db.driver();
    if (d && d->hasFeature(QSqlDriver::EventNotifications) && db.driverName() == QLatin1String("QPSQL")) {
        const QString csatorna = QLatin1String(FokonyvCsatorna);
        // The connection may already listen (a ledger made again on the same book).
        m_figyel = d->subscribedToNotifications().contains(csatorna) || d->subscribeToNotification(csatorna);
        if (m_figyel)
            connect(d, &QSqlDriver::notification, this, &Fokonyv::Ertesites);
        // A notification that arrives while one of this connection's own statements runs is read by
        // libpq with the statement's answer and waits in its queue: the socket has nothing more to
        // say, so the driver is not woken for it. Now and then the driver is asked to look.
        if (m_figyel && d->metaObject()->indexOfMethod("_q_handleNotification()") >= 0) {
            m_atnez.setInterval(AtnezesIdokoz);
            connect(&m_atnez, &QTimer::timeout, this, [this, d = QPointer<QSqlDriver>(d)] {
                if (d && !TranzakcioNyitva(m_qry.Adatbazis()))
                    QMetaObject::invokeMethod(d, "_q_handleNotification", Qt::QueuedConnection);
            });
            m_atnez.start();
        }
    }
}

void Fokonyv::Ertesites(const QString &csatorna, QSqlDriver::NotificationSource forras, const QVariant &) {
    // The ledger's own connection's writes are followed by the routine that made them.
    if (csatorna != QLatin1String(FokonyvCsatorna) || forras == QSqlDriver::SelfSource)
        return;
    if (!m_kulso.isActive())
        m_kulso.start();
}

void Fokonyv::KulsoFrissit() {
    if (!m_qry.Aktiv())
        return;
    // Never in the middle of one of this computer's postings: after it.
    if (TranzakcioNyitva(m_qry.Adatbazis())) {
        m_kulso.start();
        return;
    }
    emit KulsoFrissitesElott();
    Ujranyit(AktualisKulcs());
    emit KulsoFrissitve();
}

qint64 Fokonyv::AktualisKulcs() const {
    return m_qry.Aktiv() && m_qry.RecNo() >= 0 ? m_qry.FieldByName(QStringLiteral("tallerkert")).toLongLong()
                                               : 0;
}

void Fokonyv::WhereBeallit(const QString &feltetel, qint64 kulcs) {
    m_qry.Close();
    SqlWhereBeallit(m_qry.SQL, feltetel);
    // The totals are taken in the pass that reads the keys (from the covering index of the box's date
    // order), so the totals need no second pass over the box.
    m_qry.OsszegzettMezokBeallit({QStringLiteral("bevetel"), QStringLiteral("kiadas")});
    m_qry.Open();
    AlapMegjegyez();
    if (kulcs)
        m_qry.Locate(QStringLiteral("tallerkert"), kulcs);
}

void Fokonyv::AlapMegjegyez() {
    if (SqlWhereKiolvas(m_qry.SQL).trimmed() != m_szuro.trimmed())
        return;
    if (auto lista = m_qry.Kulcslista())
        m_alapLista = std::move(lista);
}

std::shared_ptr<const TkKulcslista> Fokonyv::ErvenyesAlap() const {
    if (!m_alapLista || !m_qry.KulcslistaFriss(*m_alapLista))
        return nullptr;
    // The same statement, filters and sort order, with the same values.
    QStringList sql = m_qry.SQL;
    SqlWhereBeallit(sql, m_szuro);
    if (TkLekerdezes::SqlSzoveg(sql) != m_alapLista->sql)
        return nullptr;
    for (auto it = m_alapLista->param.cbegin(); it != m_alapLista->param.cend(); ++it)
        if (m_qry.Parameterek().value(it.key()) != it.value())
            return nullptr;
    return m_alapLista;
}

void Fokonyv::KasszaValt(int kulcs, const QString &nev) {
    m_kassza = kulcs;
    m_kasszaNev = nev;
    TizedesOlvas();
    emit KasszaValtozott();
    SzuresTorol();
}

void Fokonyv::ParamokBeallit() {
    QVariantHash p = m_keresoParam;
    ::SzuroFeltetel(m_extra, &p);
    for (TkLekerdezes *q : {&m_qry, &m_sum}) {
        q->ParamokTorol();
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q->ParamBeallit(it.key(), it.value());
    }
}

void Fokonyv::Alkalmaz(qint64 kulcs, const QString &kereso) {
    QVariantHash p;
    m_szuro = m_alap + ::SzuroFeltetel(m_extra, &p);
    ParamokBeallit();
    WhereBeallit(KeresettFeltetel(kereso), kulcs);
}

QString Fokonyv::KeresettFeltetel(const QString &kereso) const {
    // The rows the search index names are far fewer than the box's: the unary plus keeps SQLite from
    // walking the box's index and has it look those rows up by key instead.
    if (m_keresoIndexszel && m_szuro.startsWith(m_alap) &&
        m_alap.startsWith(QLatin1String("(tallerkert.kassza")))
        return QStringLiteral("(+tallerkert.kassza = %1)").arg(SqlEgeszErtek(m_kassza)) +
               m_szuro.mid(m_alap.size()) + kereso;
    return m_szuro + kereso;
}

void Fokonyv::SzuroBeallit(const FokonyvSzuro &szuro) {
    m_extra = szuro;
    Alkalmaz(AktualisKulcs(), m_kereso);
    OsszesitoFrissit();
    emit SzuresValtozott();
}

void Fokonyv::SzuresTorol() {
    const qint64 kulcs = AktualisKulcs();
    m_alap = QStringLiteral("(tallerkert.kassza = %1)").arg(SqlEgeszErtek(m_kassza));
    m_extra = FokonyvSzuro();
    m_kereso.clear();
    m_keresoIndexszel = false;
    Alkalmaz(kulcs, QString());
    m_idoszak.clear();
    OsszesitoFrissit();
    emit SzuresValtozott();
}

void Fokonyv::SzuresIdoszak(const QString &beirt) {
    const qint64 kulcs = AktualisKulcs();
    m_idoszak = beirt;
    m_idoszak.remove(4, 1);
    // The unary plus keeps SQLite on the period's index: a month is a few rows, the cash box's
    // index would walk every row of the box.
    m_alap = QStringLiteral("(+tallerkert.kassza = %1) AND (idoszak = %2)")
                 .arg(SqlEgeszErtek(m_kassza), SqlSzovegErtek(m_idoszak));
    m_kereso.clear();
    m_keresoIndexszel = false;
    Alkalmaz(kulcs, QString());
    OsszesitoFrissit();
    emit SzuresValtozott();
}

void Fokonyv::Kereses(const QString &keresett) {
    // The typed words reach SQL as bound values, in both the ledger and the totals.
    m_keresoParam.clear();
    m_kereso = KeresoFeltetelParam(KeresettMezok, keresett, true, &m_keresoParam);
    // The search index narrows the rows down first; the words are still tested on the rows it names.
    const QString index = KeresoIndexFeltetel(m_qry.Adatbazis(), keresett, &m_keresoParam, m_kassza);
    m_keresoIndexszel = !index.isEmpty();
    m_kereso.prepend(index);
    ParamokBeallit();
    // When the index answers every word (or there is none), the rows are the box's keys read before,
    // narrowed to those the index names: no statement runs over the box's rows. (A server's index is
    // read by the ledger's own statement.)
    const bool teljes =
        m_keresoIndexszel && SqliteKapcsolat(m_qry.Adatbazis()) && KeresoIndexTeljes(keresett);
    std::shared_ptr<const TkKulcslista> alap = ErvenyesAlap();
    if (!alap && teljes) {
        // Written since (or never read): the box's keys once more, then every keystroke narrows them.
        WhereBeallit(m_szuro, 0);
        alap = ErvenyesAlap();
    }
    std::optional<std::vector<qint64>> sorok;
    if (alap && teljes)
        sorok = KeresoIndexSorok(m_qry.Adatbazis(), keresett);
    if (!alap || (!m_kereso.isEmpty() && !sorok)) {
        WhereBeallit(KeresettFeltetel(m_kereso), 0);
        OsszesitoFrissit();
        return;
    }
    m_qry.Close();
    SqlWhereBeallit(m_qry.SQL, KeresettFeltetel(m_kereso));
    std::vector<bool> bitek;
    std::function<bool(qint64)> marad = [](qint64) { return true; };
    if (sorok) {
        const std::vector<qint64> &v = *sorok;
        // A bitmap of the keys when they are not far apart, else a search in the sorted list.
        if (v.empty() || (v.front() >= 0 && v.back() <= qint64(alap->kulcsok.size()) * 16 + (1 << 20))) {
            bitek.assign(v.empty() ? 0 : size_t(v.back()) + 1, false);
            for (qint64 k : v)
                bitek[size_t(k)] = true;
            marad = [&bitek](qint64 k) { return k >= 0 && k < qint64(bitek.size()) && bitek[size_t(k)]; };
        } else {
            marad = [&v](qint64 k) { return std::binary_search(v.cbegin(), v.cend(), k); };
        }
    }
    m_qry.OpenSzukitve(alap, marad);
    OsszesitoFrissit();
}

void Fokonyv::RendezesBeallit(const QString &mezo) {
    m_qry.Close();
    if (mezo == QLatin1String("datum"))
        m_rendezes = QStringLiteral("datum,tallerkert");
    else if (mezo == QLatin1String("kasszatip_nev") || mezo == QLatin1String("ugyfel_nev") ||
             mezo == QLatin1String("szoveg"))
        m_rendezes = mezo + QStringLiteral(" COLLATE HU"); // Hungarian alphabetical order
    else
        m_rendezes = mezo;
    SqlOrderBeallit(m_qry.SQL, m_rendezes);
    m_qry.Open();
    AlapMegjegyez();
}

namespace {
// The search words' own test (KeresoFeltetelParam) without the search index's narrowing before it.
QString SzoTeszt(const QString &kereso) {
    const qsizetype i = kereso.indexOf(QLatin1String(" AND (((TK_HAJT("));
    return i < 0 ? QString() : kereso.mid(i);
}
} // namespace

void Fokonyv::OsszesitoFrissit() {
    const QString feltetel = SqlWhereKiolvas(m_qry.SQL);
    m_sum.Close();
    SqlWhereBeallit(m_sum.SQL, feltetel);
    std::optional<std::pair<double, double>> osszeg;
    if (m_qry.VanOsszeg()) {
        // The ledger's own pass summed exactly these rows (one cash box, so one group).
        if (m_qry.RecordCount() > 0)
            osszeg = std::make_pair(NullFloat(m_qry.Osszeg(QStringLiteral("bevetel"))),
                                    NullFloat(m_qry.Osszeg(QStringLiteral("kiadas"))));
    } else {
        m_sum.Open();
        if (m_sum.RecordCount() > 0)
            osszeg = std::make_pair(NullFloat(m_sum.Ertek(0, QStringLiteral("bevetel"))),
                                    NullFloat(m_sum.Ertek(0, QStringLiteral("kiadas"))));
    }
    if (osszeg) {
        // Transfers and loans are neither income nor spending: they have a line of their own. The rows
        // shown are those of the filters and the search's word test (the search index only narrows).
        QVariantHash p;
        for (auto i = m_qry.Parameterek().cbegin(); i != m_qry.Parameterek().cend(); ++i)
            if (!i.key().startsWith(QLatin1String(":keresoindex")))
                p.insert(i.key(), i.value());
        const MozgasOsszeg m =
            MozgasOsszegekBol(m_qry.Adatbazis(), osszeg->first, osszeg->second, m_szuro + SzoTeszt(m_kereso), p);
        m_bevetel = OsszegSzoveg(m.bevetel, m_tizedes);
        m_kiadas = OsszegSzoveg(m.kiadas, m_tizedes);
        m_kulon = OsszegSzoveg(m.Kulon(), m_tizedes);
    } else {
        m_bevetel.clear();
        m_kiadas.clear();
        m_kulon.clear();
    }
    emit OsszesitoValtozott();
}

void Fokonyv::TizedesOlvas() {
    QSqlQuery q = SqlFuttat(m_qry.Adatbazis(),
                            QStringLiteral("SELECT tizedesjegy, coalesce(nullif(trim(penznem), ''), 'HUF') "
                                           "FROM kassza WHERE kassza = ?"),
                            {m_kassza});
    const bool van = q.next();
    m_tizedes = van ? NullInt(q.value(0), 0) : 0;
    m_penznem = van ? q.value(1).toString().toUpper() : QStringLiteral("HUF");
}

void Fokonyv::Ujranyit(qint64 kulcs) {
    TizedesOlvas(); // the box's "Tizedesjegyek" may have changed meanwhile
    m_qry.Close();
    m_qry.Open();
    AlapMegjegyez();
    if (kulcs)
        m_qry.Locate(QStringLiteral("tallerkert"), kulcs);
    OsszesitoFrissit();
}

QString Fokonyv::OsszegFormaz(double ertek, int tizedes) {
    return OsszegSzoveg(ertek, tizedes);
}

QString Fokonyv::AltalanosSzam(double ertek) {
    if (ertek == 0)
        ertek = 0; // no "-0"
    QString s = QString::number(ertek, 'g', 15);
    s.replace(QLatin1Char('.'), TizedesJel());
    return s;
}

std::optional<std::pair<int, QString>> KasszaMegnyitashoz(const QSqlDatabase &db, int kulcs) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT kassza, kassza_nev FROM kassza "
                                           "ORDER BY (kassza = ?) DESC, kassza LIMIT 1"),
                            {kulcs});
    if (!q.next())
        return std::nullopt;
    return std::make_pair(NullInt(q.value(0)), NullStr(q.value(1)));
}

// ---------------------------------------------------------------------------------------------

FokonyvCellaSzin FokonyvCellaSzinek(const QVariant &osszeg, const QVariant &datum, const QVariant &szin,
                                    bool kiemelt, bool kijelolt, const QDate &ma) {
    FokonyvCellaSzin c;
    if (!kijelolt && NullFloat(osszeg) < 0)
        c.betu = QColor(0x80, 0x00, 0x00); // maroon
    if (!kiemelt && !kijelolt) {
        c.hatter = szin.isNull() || !szin.isValid() ? QGuiApplication::palette().color(QPalette::Base)
                                                    : SzinbolQColor(szin.toInt());
    }
    const QDate d = datum.typeId() == QMetaType::QDate
                        ? datum.toDate()
                        : QDate::fromString(datum.toString().left(10), Qt::ISODate);
    const bool jovobeli = d.isValid() && d > ma;
    if (jovobeli)
        c.betu = kijelolt ? QColor(0xC0, 0xC0, 0xC0) : QColor(0x80, 0x80, 0x80);
    // On a dark cash type colour the text turns light, so every row stays readable.
    if (c.hatter.isValid() && c.hatter.lightnessF() < 0.45) {
        if (jovobeli)
            c.betu = QColor(0xC8, 0xC8, 0xC8);
        else if (NullFloat(osszeg) < 0)
            c.betu = QColor(0xFF, 0xC8, 0xC8); // light red: still an expense
        else
            c.betu = QColor(Qt::white);
    }
    return c;
}

QList<int> FokonyvOszlopSzelessegek(int racsSzelesseg) {
    static const double aranyok[] = {0.1, 0.2, 0.15, 0.1, 0.1, 0.1, 0.235};
    QList<int> w;
    for (double f : aranyok)
        w << int(std::nearbyint((racsSzelesseg - 33) * f)); // a half goes to the even neighbour
    return w;
}

QList<int> FokonyvOszlopSzelessegek(int hasznos, int datumMin) {
    static const double aranyok[] = {0.1, 0.2, 0.15, 0.1, 0.1, 0.1, 0.235};
    double ossz = 0;
    for (double f : aranyok)
        ossz += f;
    QList<int> w;
    hasznos = qMax(0, hasznos);
    const int datum = qMin(hasznos, qMax(datumMin, int(hasznos * aranyok[0] / ossz)));
    w << datum;
    // The other columns share the rest in their proportions; the last one takes what rounding leaves,
    // so the columns fill the grid exactly.
    const int maradek = hasznos - datum;
    int kiosztva = 0;
    for (int i = 1; i < 7; ++i) {
        const int x = i == 6 ? maradek - kiosztva : int(maradek * aranyok[i] / (ossz - aranyok[0]));
        w << x;
        kiosztva += x;
    }
    return w;
}

QChar KeresoKarakter(const QString &gepelt) {
    if (gepelt.size() != 1)
        return {};
    const QChar c = gepelt.at(0).toLower();
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z'))
        return c;
    if (QStringView(u"áéíóőöúűü").contains(c))
        return c;
    return {};
}
