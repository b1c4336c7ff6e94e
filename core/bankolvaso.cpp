#include "bankolvaso.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <libofx/libofx.h>

#include "shared/kozos.h"

namespace {

QString Normal(const QString &nev) {
    QString n = nev;
    n.remove(QChar(0xFEFF));
    return n.simplified().toLower();
}

struct SzerepNev {
    const char *nev;
    OszlopSzerep szerep;
};
const SzerepNev FejlecNevek[] = {
    {"dátum", OszlopSzerep::Datum},
    {"könyvelés dátuma", OszlopSzerep::Datum},
    {"tranzakció dátuma", OszlopSzerep::Datum},
    {"értéknap", OszlopSzerep::Datum},
    {"date", OszlopSzerep::Datum},
    {"összeg", OszlopSzerep::Osszeg},
    {"amount", OszlopSzerep::Osszeg},
    {"terhelés", OszlopSzerep::Terheles},
    {"jóváírás", OszlopSzerep::Jovairas},
    {"közlemény", OszlopSzerep::Szoveg},
    {"leírás", OszlopSzerep::Szoveg},
    {"megjegyzés", OszlopSzerep::Szoveg},
    {"description", OszlopSzerep::Szoveg},
    {"partner", OszlopSzerep::Partner},
    {"partner neve", OszlopSzerep::Partner},
    {"kedvezményezett", OszlopSzerep::Partner},
    {"ellenoldali név", OszlopSzerep::Partner},
    {"payee", OszlopSzerep::Partner},
    {"deviza", OszlopSzerep::Penznem},
    {"pénznem", OszlopSzerep::Penznem},
    {"currency", OszlopSzerep::Penznem},
    {"tranzakció azonosító", OszlopSzerep::Azonosito},
    {"azonosító", OszlopSzerep::Azonosito},
};

struct SzerepKod {
    OszlopSzerep szerep;
    const char *kod;
    const char *felirat;
};
const SzerepKod SzerepKodok[] = {
    {OszlopSzerep::Nincs, "", ""},
    {OszlopSzerep::Datum, "datum", "Dátum"},
    {OszlopSzerep::Osszeg, "osszeg", "Összeg"},
    {OszlopSzerep::Terheles, "terheles", "Terhelés"},
    {OszlopSzerep::Jovairas, "jovairas", "Jóváírás"},
    {OszlopSzerep::Szoveg, "szoveg", "Közlemény"},
    {OszlopSzerep::Partner, "partner", "Partner"},
    {OszlopSzerep::Penznem, "penznem", "Pénznem"},
    {OszlopSzerep::Azonosito, "azonosito", "Azonosító"},
};

// Splits decoded text into records: fields separated by `sep`, quoted fields may hold separators,
// doubled quotes and line breaks. Fed in pieces; a record is handed over when its line ends.
class CsvBonto {
public:
    using Fogado = std::function<void(const QStringList &mezok, int sor)>;
    CsvBonto(QChar sep, Fogado f) : m_sep(sep), m_f(std::move(f)) {}

    void Etet(QStringView s) {
        for (const QChar c : s)
            Karakter(c);
    }
    void Vege() {
        if (m_idezojelVolt) {
            m_idezett = false;
            m_idezojelVolt = false;
        }
        if (!m_mezo.isEmpty() || !m_rekord.isEmpty() || m_voltIdezett)
            Lezar();
    }

private:
    void Karakter(QChar c) {
        if (c == QLatin1Char('\r'))
            return;
        if (m_idezojelVolt) {
            m_idezojelVolt = false;
            if (c == QLatin1Char('"')) {
                m_mezo += c;
                return;
            }
            m_idezett = false;
        }
        if (m_idezett) {
            if (c == QLatin1Char('"')) {
                m_idezojelVolt = true;
                return;
            }
            if (c == QLatin1Char('\n'))
                ++m_sor;
            m_mezo += c;
            return;
        }
        if (c == m_sep) {
            MezoVege();
        } else if (c == QLatin1Char('\n')) {
            ++m_sor;
            Lezar();
        } else if (c == QLatin1Char('"') && QStringView(m_mezo).trimmed().isEmpty() && !m_voltIdezett) {
            m_mezo.resize(0);
            m_idezett = true;
            m_voltIdezett = true;
        } else {
            m_mezo += c;
        }
    }
    // The field is copied at its own size (rows keep their texts); the buffer it was gathered in stays
    // for the next field. A field with no character at all is a null text.
    void MezoVege() {
        if (m_mezo.isEmpty())
            m_rekord << QString();
        else
            m_rekord << (m_voltIdezett ? QStringView(m_mezo) : QStringView(m_mezo).trimmed()).toString();
        m_mezo.resize(0);
        m_voltIdezett = false;
    }
    void Lezar() {
        MezoVege();
        const bool ures = m_rekord.size() == 1 && m_rekord.first().isEmpty();
        if (!ures)
            m_f(m_rekord, m_kezdoSor);
        m_rekord.clear();
        m_kezdoSor = m_sor;
    }

    QChar m_sep;
    Fogado m_f;
    QString m_mezo;
    QStringList m_rekord;
    bool m_idezett = false, m_idezojelVolt = false, m_voltIdezett = false;
    int m_sor = 1, m_kezdoSor = 1;
};

QString Nyers(const QStringList &mezok, QChar sep) {
    return mezok.join(sep).simplified().left(200);
}

// Turns a record into a row with the mapping.
BankSor RekordErtekek(const QStringList &mezok, int sor, const CsvBeallitas &b, int vart) {
    BankSor s;
    s.sor = sor;
    qsizetype db = mezok.size();
    // A separator closing every line gives one empty field more than the header has.
    if (vart > 0 && db == vart + 1 && mezok.last().isEmpty())
        db = vart;
    if (vart > 0 && db != vart) {
        s.hiba = QStringLiteral("A mezők száma (%1) eltér a fejlécétől (%2).").arg(db).arg(vart);
        return s;
    }
    QString datum, osszeg, terheles, jovairas;
    bool vanOsszeg = false;
    for (qsizetype i = 0; i < db && i < b.oszlopok.size(); ++i) {
        const QString &m = mezok[i];
        switch (b.oszlopok[i]) {
        case OszlopSzerep::Datum:
            datum = m.trimmed();
            break;
        case OszlopSzerep::Osszeg:
            osszeg = m.trimmed();
            vanOsszeg = true;
            break;
        case OszlopSzerep::Terheles:
            terheles = m.trimmed();
            break;
        case OszlopSzerep::Jovairas:
            jovairas = m.trimmed();
            break;
        case OszlopSzerep::Szoveg:
            s.szoveg = s.szoveg.isEmpty() ? m.trimmed() : s.szoveg + QLatin1Char(' ') + m.trimmed();
            break;
        case OszlopSzerep::Partner:
            s.partner = m.trimmed();
            break;
        case OszlopSzerep::Penznem:
            s.penznem = m.trimmed().toUpper();
            break;
        case OszlopSzerep::Azonosito:
            s.bankAzonosito = m.trimmed();
            break;
        case OszlopSzerep::Nincs:
            break;
        }
    }
    s.datum = BankDatum(datum);
    if (!s.datum.isValid()) {
        s.hiba = datum.isEmpty() ? QStringLiteral("Hiányzik a dátum.")
                                 : QStringLiteral("A dátum nem olvasható: „%1”.").arg(datum);
        return s;
    }
    QString hiba;
    if (vanOsszeg) {
        if (!BankOsszeg(osszeg, &s.osszeg, &hiba))
            s.hiba = hiba;
        return s;
    }
    if (terheles.isEmpty() && jovairas.isEmpty()) {
        s.hiba = QStringLiteral("Hiányzik az összeg.");
        return s;
    }
    double t = 0, j = 0;
    if ((!terheles.isEmpty() && !BankOsszeg(terheles, &t, &hiba)) ||
        (!jovairas.isEmpty() && !BankOsszeg(jovairas, &j, &hiba))) {
        s.hiba = hiba;
        return s;
    }
    s.osszeg = std::fabs(j) - std::fabs(t);
    return s;
}

// The line's text is kept only for a faulty row (a big file holds many rows in memory at once).
BankSor RekordSor(const QStringList &mezok, int sor, const CsvBeallitas &b, int vart) {
    BankSor s = RekordErtekek(mezok, sor, b, vart);
    if (!s.hiba.isEmpty())
        s.nyers = Nyers(mezok, b.elvalaszto);
    return s;
}

QStringDecoder Dekodolo(const QString &kodolas) {
    QStringDecoder d(kodolas.toLatin1().constData());
    if (!d.isValid())
        return QStringDecoder(QStringDecoder::Utf8);
    return d;
}

} // namespace

QString SzerepFelirat(OszlopSzerep sz) {
    for (const SzerepKod &k : SzerepKodok)
        if (k.szerep == sz)
            return QString::fromUtf8(k.felirat);
    return QString();
}

QList<OszlopSzerep> OszlopSzerepek() {
    QList<OszlopSzerep> l;
    for (const SzerepKod &k : SzerepKodok)
        l << k.szerep;
    return l;
}

OszlopSzerep FejlecSzerep(const QString &nev) {
    const QString n = Normal(nev);
    for (const SzerepNev &s : FejlecNevek)
        if (n == QString::fromUtf8(s.nev))
            return s.szerep;
    return OszlopSzerep::Nincs;
}

QString CsvBeallitas::Hiany() const {
    if (!oszlopok.contains(OszlopSzerep::Datum))
        return QStringLiteral("Nincs dátum oszlop.");
    if (!oszlopok.contains(OszlopSzerep::Osszeg) && !oszlopok.contains(OszlopSzerep::Terheles) &&
        !oszlopok.contains(OszlopSzerep::Jovairas))
        return QStringLiteral("Nincs összeg oszlop (sem Terhelés/Jóváírás).");
    return QString();
}

QString CsvBeallitas::OszlopokSzoveg() const {
    QStringList l;
    for (OszlopSzerep sz : oszlopok)
        for (const SzerepKod &k : SzerepKodok)
            if (k.szerep == sz)
                l << QString::fromLatin1(k.kod);
    return l.join(QLatin1Char(';'));
}

void CsvBeallitas::OszlopokBeallit(const QString &szoveg) {
    oszlopok.clear();
    for (const QString &d : szoveg.split(QLatin1Char(';'))) {
        OszlopSzerep sz = OszlopSzerep::Nincs;
        for (const SzerepKod &k : SzerepKodok)
            if (d.trimmed() == QLatin1String(k.kod))
                sz = k.szerep;
        oszlopok << sz;
    }
}

QString KodolasFelismer(const QByteArray &eleje) {
    if (eleje.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A multi-byte letter cut at the end of the sample is not an error: it is held back, not decoded.
    const QString szoveg = utf8(eleje);
    Q_UNUSED(szoveg);
    return utf8.hasError() ? QStringLiteral("windows-1250") : QStringLiteral("UTF-8");
}

namespace {
// Checks UTF-8 a piece at a time; a letter cut at the end of a piece is completed by the next one.
class Utf8Ellenor {
public:
    void Etet(const char *p, qsizetype n) {
        for (qsizetype i = 0; i < n && m_jo; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (m_hatra > 0) {
                if (c < m_min || c > m_max) {
                    m_jo = false;
                    return;
                }
                m_min = 0x80;
                m_max = 0xBF;
                --m_hatra;
                continue;
            }
            if (c < 0x80)
                continue;
            m_min = 0x80;
            m_max = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                m_hatra = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_hatra = 2;
                if (c == 0xE0)
                    m_min = 0xA0; // overlong
                else if (c == 0xED)
                    m_max = 0x9F; // surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_hatra = 3;
                if (c == 0xF0)
                    m_min = 0x90;
                else if (c == 0xF4)
                    m_max = 0x8F;
            } else {
                m_jo = false;
            }
        }
    }
    bool Jo() const { return m_jo; }
    bool Kesz() const { return m_jo && m_hatra == 0; }

private:
    bool m_jo = true;
    int m_hatra = 0;
    unsigned char m_min = 0x80, m_max = 0xBF;
};
} // namespace

QString FajlKodolas(QIODevice &be) {
    const qint64 kezdet = be.pos();
    if (be.peek(3).startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (be.isSequential())
        return KodolasFelismer(be.peek(65536));
    Utf8Ellenor e;
    QByteArray darab;
    while (e.Jo() && !be.atEnd()) {
        darab = be.read(1 << 20);
        if (darab.isEmpty())
            break;
        e.Etet(darab.constData(), darab.size());
    }
    be.seek(kezdet);
    return e.Kesz() ? QStringLiteral("UTF-8") : QStringLiteral("windows-1250");
}

QChar ElvalasztoFelismer(const QString &sor) {
    int pv = 0, v = 0, tab = 0;
    bool idezett = false;
    for (const QChar c : sor) {
        if (c == QLatin1Char('"'))
            idezett = !idezett;
        else if (c == QLatin1Char('\n') && !idezett)
            break;
        else if (!idezett && c == QLatin1Char(';'))
            ++pv;
        else if (!idezett && c == QLatin1Char(','))
            ++v;
        else if (!idezett && c == QLatin1Char('\t'))
            ++tab;
    }
    if (tab > pv && tab > v)
        return QLatin1Char('\t');
    if (v > pv)
        return QLatin1Char(',');
    return QLatin1Char(';');
}

QDate BankDatum(const QString &szoveg) {
    static const QRegularExpression ev(
        QStringLiteral("^(\\d{4})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})\\.?(?:[ T].*)?$"));
    static const QRegularExpression nap(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\.?(?: .*)?$"));
    const QString s = szoveg.trimmed();
    QRegularExpressionMatch m = ev.match(s);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = nap.match(s);
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return QDate();
}

bool BankOsszeg(const QString &szoveg, double *ertek, QString *hiba) {
    static const QRegularExpression penznem(
        QStringLiteral("^\\s*[A-Za-z]{3}\\s+|\\s+[A-Za-z]{3}\\s*$|\\s*Ft\\s*$"));
    QString t = szoveg.trimmed();
    t.remove(penznem);
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    auto elutasit = [&]() {
        if (hiba)
            *hiba = t.isEmpty() ? QStringLiteral("Hiányzik az összeg.")
                                : QStringLiteral("Az összeg nem olvasható: „%1”.").arg(szoveg.trimmed());
        return false;
    };
    if (t.isEmpty())
        return elutasit();
    // Which mark is the decimal one: the later of the two when both stand; a lone comma; a lone dot
    // unless it groups thousands ("1.500"); several of one kind group thousands.
    const qsizetype vesszo = t.lastIndexOf(QLatin1Char(',')), pont = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype vesszok = t.count(QLatin1Char(',')), pontok = t.count(QLatin1Char('.'));
    QChar tizedes, ezres;
    if (vesszo >= 0 && pont >= 0) {
        tizedes = vesszo > pont ? QLatin1Char(',') : QLatin1Char('.');
        ezres = vesszo > pont ? QLatin1Char('.') : QLatin1Char(',');
    } else if (vesszo >= 0) {
        if (vesszok > 1)
            ezres = QLatin1Char(',');
        else
            tizedes = QLatin1Char(',');
    } else if (pont >= 0) {
        static const QRegularExpression ezresPont(QStringLiteral("^-?\\d{1,3}\\.\\d{3}$"));
        if (pontok > 1 || ezresPont.match(t).hasMatch())
            ezres = QLatin1Char('.');
        else
            tizedes = QLatin1Char('.');
    }
    if (!ezres.isNull())
        t.remove(ezres);
    if (!tizedes.isNull())
        t.replace(tizedes, TizedesJel());
    double e = 0;
    if (!SzamOlvas(t, &e, nullptr))
        return elutasit();
    *ertek = e;
    return true;
}

CsvFelismeres CsvFelismer(const QByteArray &eleje) {
    CsvFelismeres f;
    f.beallitas.kodolas = KodolasFelismer(eleje);
    QStringDecoder d = Dekodolo(f.beallitas.kodolas);
    QString szoveg = d(eleje);
    szoveg.remove(QChar(0xFEFF));
    f.beallitas.elvalaszto = ElvalasztoFelismer(szoveg);
    QList<QStringList> rekordok;
    CsvBonto bonto(f.beallitas.elvalaszto, [&](const QStringList &m, int) {
        if (rekordok.size() < 21)
            rekordok << m;
    });
    // The last record of a sample may be cut; only complete lines count.
    const qsizetype vege = szoveg.lastIndexOf(QLatin1Char('\n'));
    bonto.Etet(vege >= 0 && eleje.size() >= 65536 ? QStringView(szoveg).left(vege + 1) : QStringView(szoveg));
    bonto.Vege();
    if (rekordok.isEmpty())
        return f;
    const QStringList elso = rekordok.first();
    QList<OszlopSzerep> szerepek;
    for (const QString &n : elso) {
        OszlopSzerep sz = FejlecSzerep(n);
        if (sz != OszlopSzerep::Nincs && szerepek.contains(sz))
            sz = OszlopSzerep::Nincs; // the first column of a role counts ("Könyvelés dátuma", "Értéknap")
        szerepek << sz;
    }
    bool adatSor = false;
    for (const QString &m : elso)
        adatSor = adatSor || BankDatum(m).isValid();
    f.beallitas.fejlec = !adatSor;
    if (f.beallitas.fejlec) {
        f.fejlecNevek = elso;
        f.beallitas.oszlopok = szerepek;
        rekordok.removeFirst();
    } else {
        for (qsizetype i = 0; i < elso.size(); ++i) {
            f.fejlecNevek << QStringLiteral("%1. oszlop").arg(i + 1);
            f.beallitas.oszlopok << OszlopSzerep::Nincs;
        }
    }
    f.minta = rekordok.mid(0, 20);
    return f;
}

QString CsvOlvas(QIODevice &be, const CsvBeallitas &b, const BankSorFogado &fogado) {
    if (const QString h = b.Hiany(); !h.isEmpty())
        return h;
    QStringDecoder d = Dekodolo(b.kodolas);
    bool elso = true;
    int vart = b.fejlec ? 0 : int(b.oszlopok.size());
    CsvBonto bonto(b.elvalaszto, [&](const QStringList &mezok, int sor) {
        if (elso && b.fejlec) {
            elso = false;
            vart = int(mezok.size());
            if (vart > 1 && mezok.last().trimmed().isEmpty())
                --vart; // a separator closing every line
            return;
        }
        elso = false;
        fogado(RekordSor(mezok, sor, b, b.fejlec ? vart : 0));
    });
    bool kezdet = true;
    while (!be.atEnd()) {
        const QByteArray darab = be.read(1 << 20);
        if (darab.isEmpty())
            break;
        QString s = d(darab);
        if (kezdet && s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        kezdet = false;
        bonto.Etet(s);
    }
    bonto.Vege();
    return QString();
}

// ---- OFX ---------------------------------------------------------------------------------------

namespace {
struct OfxAllapot {
    const BankSorFogado *fogado;
    int sor = 0;
    QString penznem;
};

int OfxSzamla(const struct OfxStatementData data, void *p) {
    auto *a = static_cast<OfxAllapot *>(p);
    if (data.currency_valid)
        a->penznem = QString::fromUtf8(data.currency).trimmed().toUpper();
    return 0;
}

int OfxTetel(const struct OfxTransactionData data, void *p) {
    auto *a = static_cast<OfxAllapot *>(p);
    BankSor s;
    s.sor = ++a->sor;
    if (data.fi_id_valid)
        s.bankAzonosito = QString::fromUtf8(data.fi_id).trimmed();
    if (data.name_valid)
        s.partner = QString::fromUtf8(data.name).trimmed();
    if (data.memo_valid)
        s.szoveg = QString::fromUtf8(data.memo).trimmed();
    if (data.currency_valid)
        s.penznem = QString::fromUtf8(data.currency).trimmed().toUpper();
    s.nyers = QStringList{s.bankAzonosito, s.partner, s.szoveg}.join(QLatin1Char(' ')).simplified();
    if (data.date_posted_valid)
        s.datum = QDateTime::fromSecsSinceEpoch(data.date_posted, Qt::UTC).date();
    else if (data.date_initiated_valid)
        s.datum = QDateTime::fromSecsSinceEpoch(data.date_initiated, Qt::UTC).date();
    if (!s.datum.isValid())
        s.hiba = QStringLiteral("Hiányzik a dátum.");
    else if (!data.amount_valid || !std::isfinite(data.amount))
        s.hiba = QStringLiteral("Hiányzik az összeg.");
    else
        s.osszeg = data.amount;
    (*a->fogado)(s);
    return 0;
}
} // namespace

QString OfxOlvas(const QString &fajl, const BankSorFogado &fogado) {
    // libofx writes its progress to the console unless told not to.
    ofx_PARSER_msg = false;
    ofx_STATUS_msg = false;
    ofx_INFO_msg = false;
    ofx_WARNING_msg = false;
    ofx_ERROR_msg = false;
    // The rows are collected first: a file libofx gives up on is refused as a whole.
    QList<BankSor> sorok;
    BankSorFogado gyujto = [&](const BankSor &s) { sorok << s; };
    OfxAllapot a{&gyujto};
    LibofxContextPtr k = libofx_get_new_context();
    ofx_set_statement_cb(k, OfxSzamla, &a);
    ofx_set_transaction_cb(k, OfxTetel, &a);
    const int rc = libofx_proc_file(k, QFile::encodeName(fajl).constData(), AUTODETECT);
    libofx_free_context(k);
    if (rc != 0 && sorok.isEmpty())
        return QStringLiteral("Az OFX fájl nem olvasható: %1").arg(fajl);
    for (BankSor &s : sorok) {
        if (s.penznem.isEmpty())
            s.penznem = a.penznem;
        fogado(s);
    }
    return QString();
}

// ---- camt.053 ----------------------------------------------------------------------------------

QString CamtOlvas(QIODevice &be, const BankSorFogado &fogado) {
    QXmlStreamReader x(&be);
    QStringList ut; // local names from the root to the current element
    struct Bejegyzes {
        QString osszeg, ccy, irany, allapot, datum, valDatum, ntryRef, acctRef, kozlemeny, kiegeszites,
            fizetoNev, kedvezmenyezettNev;
    } e;
    int sorszam = 0;
    bool vanStmt = false;
    QList<BankSor> sorok;
    auto alatt = [&](const char *nev) { return ut.contains(QLatin1String(nev)); };
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString n = x.name().toString();
            ut << n;
            if (n == QLatin1String("Stmt"))
                vanStmt = true;
            if (n == QLatin1String("Ntry") && ut.size() >= 2 && ut[ut.size() - 2] == QLatin1String("Stmt"))
                e = Bejegyzes();
            if (!alatt("Ntry"))
                continue;
            const QString szulo = ut.size() >= 2 ? ut[ut.size() - 2] : QString();
            const bool kozvetlen = szulo == QLatin1String("Ntry");
            if (n == QLatin1String("Amt") && kozvetlen) {
                e.ccy = x.attributes().value(QLatin1String("Ccy")).toString();
                e.osszeg = x.readElementText();
                ut.removeLast();
            } else if (n == QLatin1String("CdtDbtInd") && kozvetlen) {
                e.irany = x.readElementText().trimmed();
                ut.removeLast();
            } else if (n == QLatin1String("Sts") && kozvetlen) {
                // camt.053.001.02 has the code as text, later versions in <Cd>.
                const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                e.allapot = t;
                ut.removeLast();
            } else if ((n == QLatin1String("Dt") || n == QLatin1String("DtTm")) &&
                       (szulo == QLatin1String("BookgDt") || szulo == QLatin1String("ValDt")) &&
                       ut.size() >= 3 && ut[ut.size() - 3] == QLatin1String("Ntry")) {
                const QString t = x.readElementText().trimmed();
                (szulo == QLatin1String("BookgDt") ? e.datum : e.valDatum) = t;
                ut.removeLast();
            } else if (n == QLatin1String("NtryRef") && kozvetlen) {
                e.ntryRef = x.readElementText().trimmed();
                ut.removeLast();
            } else if (n == QLatin1String("AcctSvcrRef") && kozvetlen) {
                e.acctRef = x.readElementText().trimmed();
                ut.removeLast();
            } else if (n == QLatin1String("Ustrd") && alatt("RmtInf")) {
                const QString t = x.readElementText().simplified();
                e.kozlemeny = e.kozlemeny.isEmpty() ? t : e.kozlemeny + QLatin1Char(' ') + t;
                ut.removeLast();
            } else if (n == QLatin1String("AddtlNtryInf") && kozvetlen) {
                e.kiegeszites = x.readElementText().simplified();
                ut.removeLast();
            } else if (n == QLatin1String("Nm") && alatt("RltdPties")) {
                const QString t = x.readElementText().simplified();
                if (alatt("Dbtr") && e.fizetoNev.isEmpty())
                    e.fizetoNev = t;
                else if (alatt("Cdtr") && e.kedvezmenyezettNev.isEmpty())
                    e.kedvezmenyezettNev = t;
                ut.removeLast();
            }
        } else if (x.isEndElement()) {
            const QString n = x.name().toString();
            if (n == QLatin1String("Ntry") && ut.size() >= 2 && ut[ut.size() - 2] == QLatin1String("Stmt")) {
                ++sorszam;
                if (e.allapot.compare(QLatin1String("BOOK"), Qt::CaseInsensitive) == 0) {
                    BankSor s;
                    s.sor = sorszam;
                    s.bankAzonosito = !e.acctRef.isEmpty() ? e.acctRef : e.ntryRef;
                    const bool terhel = e.irany == QLatin1String("DBIT");
                    s.partner = terhel ? e.kedvezmenyezettNev : e.fizetoNev;
                    s.szoveg = !e.kozlemeny.isEmpty() ? e.kozlemeny : e.kiegeszites;
                    s.penznem = e.ccy.toUpper();
                    s.nyers =
                        QStringList{s.bankAzonosito, s.partner, s.szoveg}.join(QLatin1Char(' ')).simplified();
                    s.datum =
                        QDate::fromString((e.datum.isEmpty() ? e.valDatum : e.datum).left(10), Qt::ISODate);
                    bool ok = false;
                    const double o = e.osszeg.trimmed().toDouble(&ok);
                    if (!s.datum.isValid())
                        s.hiba = QStringLiteral("A dátum nem olvasható: „%1”.").arg(e.datum);
                    else if (!ok || !std::isfinite(o))
                        s.hiba = QStringLiteral("Az összeg nem olvasható: „%1”.").arg(e.osszeg);
                    else if (e.irany != QLatin1String("DBIT") && e.irany != QLatin1String("CRDT"))
                        s.hiba = QStringLiteral("Hiányzik a terhelés/jóváírás jelzése.");
                    else
                        s.osszeg = terhel ? -std::fabs(o) : std::fabs(o);
                    sorok << s;
                }
            }
            if (!ut.isEmpty())
                ut.removeLast();
        }
    }
    if (x.hasError())
        return QStringLiteral("A camt.053 fájl hibás (%1. sor): %2").arg(x.lineNumber()).arg(x.errorString());
    if (!vanStmt)
        return QStringLiteral("A fájlban nincs camt.053 kivonat.");
    for (const BankSor &s : sorok)
        fogado(s);
    return QString();
}

BankFormatum FormatumFelismer(const QByteArray &eleje) {
    const QByteArray k = eleje.left(4096).toUpper();
    if (k.contains("OFXHEADER") || k.contains("<OFX>"))
        return BankFormatum::Ofx;
    if (k.contains("CAMT.053") || k.contains("BKTOCSTMRSTMT"))
        return BankFormatum::Camt;
    return BankFormatum::Csv;
}

QString BankFajlOlvas(const QString &fajl, const std::optional<CsvBeallitas> &csv,
                      const BankSorFogado &fogado) {
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("A fájl nem nyitható meg: %1\n%2").arg(fajl, f.errorString());
    const QByteArray eleje = f.peek(65536);
    switch (FormatumFelismer(eleje)) {
    case BankFormatum::Ofx:
        f.close();
        return OfxOlvas(fajl, fogado);
    case BankFormatum::Camt:
        return CamtOlvas(f, fogado);
    case BankFormatum::Csv:
        break;
    }
    CsvBeallitas b;
    if (csv) {
        b = *csv;
    } else {
        const CsvFelismeres fel = CsvFelismer(eleje);
        if (!fel.beallitas.fejlec)
            return QStringLiteral(
                "A fájl oszlopai nem ismerhetők fel (nincs fejléc). Válasszon import profilt.");
        if (const QString h = fel.beallitas.Hiany(); !h.isEmpty())
            return QStringLiteral("A fájl oszlopai nem ismerhetők fel: %1 Válasszon import profilt.").arg(h);
        b = fel.beallitas;
    }
    // UTF-8 is what the beginning (or a profile) found; a later byte that is not UTF-8 makes the whole
    // file Windows-1250. Decided before the first row is handed over.
    if (b.kodolas.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        b.kodolas = FajlKodolas(f);
    return CsvOlvas(f, b, fogado);
}
