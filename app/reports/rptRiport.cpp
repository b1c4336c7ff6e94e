/*
 * Turns a report description (RiportLeiras) and a stream of rows into paged output. Rows arrive
 * through RiportSorForras. RiportSqlForras either steps a prepared SQLite statement on the
 * connection's own handle or, on a non-SQLite connection, a forward-only QSqlQuery.
 * RiportAdathalmazForras walks a loaded dataset. RiportRajzolo sets an A4 page layout and hands
 * the device to a one-shot Futas. Futas draws the page header, rows, group headers and footers and
 * the summary lines, starts a new page whenever the next band does not fit above the footer, and
 * can log every text it draws. RiportPdfbe runs the renderer on a QPdfWriter that writes through
 * FajlIr.
 */
#include "rptRiport.h"

#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextOption>
#include <cmath>
#include <map>
#include <optional>
#include <sqlite3.h>

#include "shared/adathalmaz.h"
#include "shared/adathalmazqt.h"
#include "shared/fajliras.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/sqlseged.h"

// ---- Row sources -----------------------------------------------------------------------------

struct RiportSqlForras::Adat {
    // SQLite handle taken from the Qt connection; it belongs to that connection and is not closed
    // here.
    sqlite3 *db = nullptr;
    // Prepared statement of the SQLite path; the destructor finalizes it.
    sqlite3_stmt *st = nullptr;
    std::optional<QSqlQuery> szerver; // a server book's rows, forward-only
    // Lowercased column name to column index. When a name appears twice, the later column replaces
    // the earlier one.
    QHash<QString, int> mezok;
    // Throws with SQLite's latest error message for the connection.
    [[noreturn]] void Hiba() const { throw AdatbazisHiba(QString::fromUtf8(sqlite3_errmsg(db))); }
};

// Throws AdatbazisHiba for a missing or closed connection. Otherwise it opens the rows on one of
// two paths: a QSqlQuery for a server connection, or a statement prepared directly on the SQLite
// handle.
RiportSqlForras::RiportSqlForras(const QSqlDatabase &db, const QString &sql, const QVariantHash &param)
    : d(std::make_unique<Adat>()) {
    if (!db.isValid() || !db.isOpen())
        throw AdatbazisHiba(QStringLiteral("Az adatbázis nincs megnyitva."));
    if (!SqliteKapcsolat(db)) {
        // A server book: the same statement in the server's dialect, its values as SQLite gives them.
        QHash<QString, QVariant> p;
        // Server parameters get their ':' back, and dates go as ISO text, as the SQLite path binds
        // them.
        for (auto it = param.cbegin(); it != param.cend(); ++it)
            p.insert(QLatin1Char(':') + it.key(), it.value().typeId() == QMetaType::QDate
                                                      ? QVariant(it.value().toDate().toString(Qt::ISODate))
                                                      : it.value());
        d->szerver = TkQtFuttat(db, SqliteNullSorrend(sql), p);
        const QSqlRecord r = d->szerver->record();
        for (int i = 0; i < r.count(); ++i)
            d->mezok.insert(r.fieldName(i).toLower(), i);
        return;
    }
    // The handle is used only when the driver reports it as "sqlite3*". Anything else leaves d->db
    // null, and the constructor throws.
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        d->db = *static_cast<sqlite3 *const *>(h.constData());
    if (!d->db)
        throw AdatbazisHiba(QStringLiteral("Az adatbázis kapcsolata nem SQLite."));
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(d->db, u.constData(), int(u.size()), &d->st, nullptr) != SQLITE_OK)
        d->Hiba();
    // SQLite numbers parameters from 1 and returns names with their prefix character. nev + 1
    // skips that character to match the keys of param, so ":d1" looks up "d1". A nameless "?"
    // parameter, a missing key or a null value binds NULL.
    const int n = sqlite3_bind_parameter_count(d->st);
    for (int i = 1; i <= n; ++i) {
        const char *nev = sqlite3_bind_parameter_name(d->st, i);
        const QVariant v = nev ? param.value(QString::fromUtf8(nev + 1)) : QVariant();
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(d->st, i);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(d->st, i, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(d->st, i, v.toDouble());
        } else {
            const QString s =
                v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
            const QByteArray b = s.toUtf8();
            sqlite3_bind_text(d->st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    // Column names are known once the statement is prepared, before any row is stepped.
    const int oszlopok = sqlite3_column_count(d->st);
    for (int i = 0; i < oszlopok; ++i) {
        // A name given twice (tallerkert.* and a joined master's name) means the joined one.
        d->mezok.insert(QString::fromUtf8(sqlite3_column_name(d->st, i)).toLower(), i);
    }
}

// Only the SQLite statement needs finalizing; the server query is released with Adat.
RiportSqlForras::~RiportSqlForras() {
    if (d->st)
        sqlite3_finalize(d->st);
}

// Lookup ignores case. An unknown field gives -1, which Ertek reads as null.
int RiportSqlForras::MezoIndex(const QString &mezo) const {
    return d->mezok.value(mezo.toLower(), -1);
}

// Both paths return false at the end of the rows and throw AdatbazisHiba on a failure, so a broken
// query never passes for an empty report.
bool RiportSqlForras::Kovetkezo() {
    if (d->szerver) {
        if (d->szerver->next())
            return true;
        if (d->szerver->lastError().isValid())
            throw AdatbazisHiba(d->szerver->lastError().text());
        return false;
    }
    const int r = sqlite3_step(d->st);
    if (r == SQLITE_ROW)
        return true;
    if (r != SQLITE_DONE)
        d->Hiba();
    return false;
}

// A negative index gives a null value, so a column missing from the query prints empty. Server
// values pass through TkQtErtek. SQLite values become qlonglong, double, null or text by their
// storage type, and other types are read as text.
QVariant RiportSqlForras::Ertek(int mezo) const {
    if (mezo < 0)
        return QVariant();
    if (d->szerver) {
        const QVariant v = d->szerver->value(mezo);
        return v.isNull() ? QVariant() : TkQtErtek(v);
    }
    switch (sqlite3_column_type(d->st, mezo)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(d->st, mezo)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(d->st, mezo));
    case SQLITE_NULL:
        return QVariant();
    default: {
        // The text pointer is fetched before the byte count, the order SQLite needs for the count
        // to match the UTF-8 text returned.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(d->st, mezo));
        return QString::fromUtf8(p, sqlite3_column_bytes(d->st, mezo));
    }
    }
}

// Without a dataset there are no fields.
int RiportAdathalmazForras::MezoIndex(const QString &mezo) const {
    return m_adat ? m_adat->MezoIndex(mezo) : -1;
}

// Moves m_sor one row forward while the next index is below RecordCount. A missing or inactive
// dataset yields no rows.
bool RiportAdathalmazForras::Kovetkezo() {
    if (!m_adat || !m_adat->Aktiv() || m_sor + 1 >= m_adat->RecordCount())
        return false;
    ++m_sor;
    return true;
}

QVariant RiportAdathalmazForras::Ertek(int mezo) const {
    // Reads field mezo of the current row m_sor.
    return mezo < 0 ? QVariant() : m_adat->Ertek(m_sor, mezo);
}

// ---- Owner block and formats -------------------------------------------------------------------

RiportTulajdonos TulajdonosOlvas(const QSqlDatabase &db) {
    // Takes the first owner row in tulajdonos order, and an empty table gives empty fields. The
    // address joins postcode, town and street as "irsz varos, cim".
    RiportTulajdonos t;
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT tulajdonos, telefon, irsz, varos, cim FROM tulajdonos "
                                               "ORDER BY tulajdonos LIMIT 1"));
    if (q.next()) {
        t.nev = NullStr(q.value(0));
        t.telefon = NullStr(q.value(1));
        t.cim = NullStr(q.value(2)) + QLatin1Char(' ') + NullStr(q.value(3)) + QStringLiteral(", ") +
                NullStr(q.value(4));
    }
    return t;
}

RiportTulajdonos TulajdonosOlvasNezetbol(const QSqlDatabase &db) {
    // The view supplies the address already joined, and its first row is used.
    RiportTulajdonos t;
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT tulajdonos, irszvaroscim, telefon FROM vw_tulajdonos"));
    if (q.next()) {
        t.nev = NullStr(q.value(0));
        t.cim = NullStr(q.value(1));
        t.telefon = NullStr(q.value(2));
    }
    return t;
}

// A null value prints blank, and with nullaUres an exact zero does too. OsszegFormazo(2, true)
// turns 0 into "" and 1234.5 into OsszegSzoveg(1234.5, 2).
RiportFormazo OsszegFormazo(int tizedes, bool nullaUres) {
    return [tizedes, nullaUres](const QVariant &v) {
        return v.isNull() || (nullaUres && v.toDouble() == 0) ? QString()
                                                              : OsszegSzoveg(v.toDouble(), tizedes);
    };
}

RiportFormazo IdoszakFormazo() {
    return [](const QVariant &v) { return IdoszakFelirat(v.toString()); };
}

// Only the first 10 characters are parsed as an ISO date, so a date with a time part still prints
// as "yyyy.MM.dd.". Text that is not a date prints unchanged.
RiportFormazo DatumFormazo() {
    return [](const QVariant &v) {
        const QString s = v.toString();
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd.")) : s;
    };
}

// ---- The renderer ------------------------------------------------------------------------------

namespace {

// Courier families get a typewriter style hint and all others sans-serif, which guides the
// fallback when the family is not installed.
QFont Betu(const QString &csalad, double meret, bool felkover = false, bool dolt = false) {
    QFont f(csalad);
    f.setPointSizeF(meret);
    f.setBold(felkover);
    f.setItalic(dolt);
    f.setStyleHint(csalad.startsWith(QLatin1String("Courier")) ? QFont::TypeWriter : QFont::SansSerif);
    return f;
}

// Szurke draws the rules under the column headings and above the footer and closes each group;
// Ezust draws the thin lines under rows and group headings.
const QColor Szurke(0x80, 0x80, 0x80);
const QColor Ezust(0xC0, 0xC0, 0xC0);

// One run of the renderer over one device.
class Futas {
public:
    // k scales layout units, savSzelesseg across, to device units; a 575-unit band on a device
    // 4600 wide gives k = 8, so a column at 180 starts at 1440. A band width of 0 or less counts
    // as 1. pt is one typographic point in device units. lablecTeteje leaves room for the two
    // footer lines.
    Futas(const RiportLeiras &l, QPagedPaintDevice *eszkoz, QList<RiportElem> *naplo)
        : L(l), m_eszkoz(eszkoz), m_naplo(naplo), p(eszkoz) {
        W = eszkoz->width();
        H = eszkoz->height();
        k = W / (L.savSzelesseg > 0 ? L.savSzelesseg : 1);
        pt = eszkoz->logicalDpiY() / 72.0;
        fReszlet = Betu(L.betuCsalad, L.betuMeret);
        fReszletF = Betu(L.betuCsalad, L.betuMeret, true);
        fReszletD = Betu(L.betuCsalad, L.betuMeret, false, true);
        fOszlopfej = Betu(L.betuCsalad, L.fejlecBetuMeret, false, true);
        fLablec = Betu(QStringLiteral("Courier New"), L.lablecBetuMeret);
        fCim = Betu(L.cimBetu, 16, true);
        fAlcim = Betu(L.betuCsalad, 9.5, true);
        fTulNev = Betu(L.tulajdonosBetu, 10, true);
        fTul = Betu(L.tulajdonosBetu, 10);
        fCsoport = Betu(L.betuCsalad, 10, true);
        // A detail row is 1.45 times the detail font's height.
        sorMag = Mag(fReszlet) * 1.45;
        for (const RiportOszlop &o : L.oszlopok)
            m_hely << QRectF(o.bal * k, 0, o.szel * k, 0);
        lablecTeteje = H - 2 * Mag(fLablec) - 2 * pt;
        // Rules are half a point thick but never thinner than one device unit.
        vonal = std::max(1.0, 0.5 * pt);
    }

    // The metrics of the run's fonts, measured once each (every font is a member of the run).
    const QFontMetricsF &Metrika(const QFont &f) {
        // Metrics are keyed by the font's address. This holds because every font passed in is a
        // member of this Futas and outlives the map.
        auto i = m_metrikak.find(&f);
        if (i == m_metrikak.end())
            i = m_metrikak.emplace(&f, QFontMetricsF(f, m_eszkoz)).first;
        return i->second;
    }
    double Mag(const QFont &f) { return Metrika(f).height(); }

    // Draws one text in r and logs it when a log is attached. Wrapped text aligns to the top of r,
    // and single-line text is centred vertically.
    void Szoveg(RiportElem::Sav sav, const QFont &f, const QRectF &r, const QString &s, Qt::Alignment a,
                const QColor &szin = Qt::black, bool tordel = false) {
        p.setFont(f);
        p.setPen(szin);
        QString ki = s;
        int jelzo = int(a) | Qt::AlignVCenter;
        if (tordel) {
            jelzo = int(a) | Qt::AlignTop | Qt::TextWordWrap;
        } else {
            const QFontMetricsF &m = Metrika(f);
            const double szel = m.horizontalAdvance(s);
            // Text that starts with a digit or '-' shrinks instead of being cut. A string 120 wide
            // in a 100-wide cell at 10 pt is redrawn at 10 × 100 / 120 × 0.98 ≈ 8.2 pt, never
            // below 3 pt. Other overlong text is elided at the right.
            if (szel > r.width() && !s.isEmpty() && (s.front().isDigit() || s.front() == u'-')) {
                // An amount is never cut: it prints smaller until it fits.
                QFont kisebb = f;
                kisebb.setPointSizeF(std::max(3.0, f.pointSizeF() * r.width() / szel * 0.98));
                p.setFont(kisebb);
            } else if (szel > r.width()) {
                ki = m.elidedText(s, Qt::ElideRight, r.width());
            }
            jelzo |= Qt::TextSingleLine;
        }
        // Empty text is not drawn but is still logged, so the log holds every cell's place.
        if (!ki.isEmpty())
            p.drawText(r, jelzo, ki);
        // The log keeps the full text s, not the elided one.
        if (m_naplo)
            m_naplo->append({oldal, sav, r, s, a, szin});
    }

    void Vonal(double y, double x1, double x2, const QColor &szin, double vastag = 0) {
        p.setPen(QPen(szin, vastag > 0 ? vastag : vonal));
        p.drawLine(QPointF(x1, y), QPointF(x2, y));
    }

    QString Ertekszoveg(const RiportOszlop &o, const QVariant &v) const {
        return o.formazo ? o.formazo(v) : NullStr(v);
    }

    // The title block fills the left 55% of the page, and the owner block is right-aligned from
    // 60% across. The column headings start 6 pt below the taller of the two. torzsTeteje, where
    // rows begin, is set again on every page.
    void Fejlec() {
        double y = 0;
        const double bal = W * 0.55;
        Vonal(y, 0, bal, Qt::black);
        y += 2 * pt;
        Szoveg(RiportElem::Fejlec, fCim, QRectF(0, y, bal, Mag(fCim)), L.cim, Qt::AlignLeft);
        y += Mag(fCim);
        for (const QString &s : L.alcimek) {
            Szoveg(RiportElem::Fejlec, fAlcim, QRectF(0, y, bal, Mag(fAlcim)), s, Qt::AlignLeft);
            y += Mag(fAlcim);
        }
        y += 2 * pt;
        Vonal(y, 0, bal, Qt::black);
        double yj = 0;
        if (L.tulajdonosBlokk) {
            const double x = W * 0.6;
            Vonal(yj, x, W, Qt::black);
            yj += 2 * pt;
            Szoveg(RiportElem::Fejlec, fTulNev, QRectF(x, yj, W - x, Mag(fTulNev)), L.tulajdonos.nev,
                   Qt::AlignRight);
            yj += Mag(fTulNev);
            Szoveg(RiportElem::Fejlec, fTul, QRectF(x, yj, W - x, Mag(fTul)), L.tulajdonos.cim,
                   Qt::AlignRight);
            yj += Mag(fTul);
            Szoveg(RiportElem::Fejlec, fTul, QRectF(x, yj, W - x, Mag(fTul)), L.tulajdonos.telefon,
                   Qt::AlignRight);
            yj += Mag(fTul) + 2 * pt;
            Vonal(yj, x, W, Qt::black);
        }
        y = std::max(y, yj) + 6 * pt;
        const double h = Mag(fOszlopfej) * 1.3;
        for (int i = 0; i < L.oszlopok.size(); ++i) {
            QRectF r = m_hely[i];
            r.setTop(y);
            r.setHeight(h);
            Szoveg(RiportElem::Oszlopfej, fOszlopfej, r, L.oszlopok[i].cim, L.oszlopok[i].igazitas);
        }
        y += h + pt;
        Vonal(y, 0, W, Szurke);
        torzsTeteje = y + 2 * pt;
        m_y = torzsTeteje;
    }

    // The first footer line holds the product, the home page and the run's time. The second holds
    // the page number, and on the right lablecCim or, when that is empty, the title.
    void Lablec() {
        Vonal(lablecTeteje, 0, W, Szurke);
        const double h = Mag(fLablec);
        double y = lablecTeteje + 2 * pt;
        const double harmad = W / 3;
        Szoveg(RiportElem::Lablec, fLablec, QRectF(0, y, harmad, h), L.termek, Qt::AlignLeft);
        Szoveg(RiportElem::Lablec, fLablec, QRectF(harmad, y, harmad, h), L.honlap, Qt::AlignHCenter);
        Szoveg(RiportElem::Lablec, fLablec, QRectF(2 * harmad, y, harmad, h),
               m_ido.toString(QStringLiteral("yyyy.MM.dd. HH:mm:ss")), Qt::AlignRight);
        y += h;
        Szoveg(RiportElem::Lablec, fLablec, QRectF(0, y, harmad, h), QStringLiteral("oldal: %1").arg(oldal),
               Qt::AlignLeft);
        Szoveg(RiportElem::Lablec, fLablec, QRectF(2 * harmad, y, harmad, h),
               L.lablecCim.isEmpty() ? L.cim : L.lablecCim, Qt::AlignRight);
    }

    // Makes room for a band of height h: a new page when it does not fit on this one.
    void Hely(double h) {
        // A band fits when its bottom stays one point above the footer. A band is never moved off
        // a page whose body is still empty, so a band taller than the body prints there instead of
        // producing blank pages.
        if (m_y + h <= lablecTeteje - pt || m_y <= torzsTeteje)
            return;
        Lablec();
        m_eszkoz->newPage();
        ++oldal;
        Fejlec();
    }

    // Blank text takes no height. Otherwise the height is the text wrapped at szovegSzel, plus one
    // point.
    double SzovegMag(const QString &s) {
        if (s.trimmed().isEmpty())
            return 0;
        const QRectF r =
            Metrika(fReszlet).boundingRect(QRectF(0, 0, L.szovegSzel * k, 1e9), Qt::TextWordWrap, s);
        return r.height() + pt;
    }

    // The row and its free text are measured together before Hely, so they are never split across
    // pages.
    void Reszlet(RiportSorForras &f, const QList<int> &idx, const QList<int> &negIdx, int szovegIdx) {
        const QString szoveg = szovegIdx >= 0 ? NullStr(f.Ertek(szovegIdx)) : QString();
        const double sz = SzovegMag(szoveg);
        const double h = sorMag + sz;
        Hely(h);
        for (int i = 0; i < L.oszlopok.size(); ++i) {
            const RiportOszlop &o = L.oszlopok[i];
            QColor szin = Qt::black;
            // A cell turns red when its negativMezo value is below zero.
            if (negIdx[i] >= 0 && NullFloat(f.Ertek(negIdx[i])) < 0)
                szin = Qt::red;
            QRectF r = m_hely[i];
            r.setTop(m_y);
            r.setHeight(sorMag);
            Szoveg(RiportElem::Reszlet, fReszlet, r, Ertekszoveg(o, f.Ertek(idx[i])), o.igazitas, szin);
        }
        // The wrapped text starts one point above the bottom of the row line.
        if (sz > 0)
            Szoveg(RiportElem::ReszletSzoveg, fReszlet,
                   QRectF(L.szovegBal * k, m_y + sorMag - pt, L.szovegSzel * k, sz), szoveg, Qt::AlignLeft,
                   Qt::black, true);
        m_y += h;
        Vonal(m_y - vonal, 0, W, Ezust);
    }

    // Each line sums its listed fields from o, and a field not in o counts as 0. Változás over
    // bevetel 500 and kiadas -200 prints 300. A value whose column is not shown is drawn at 251
    // units, 43 wide.
    void OsszegSorok(RiportElem::Sav sav, const QList<RiportOsszegSor> &sorok,
                     const QHash<QString, double> &o) {
        const double h = Mag(fReszletF) * 1.4;
        for (const RiportOsszegSor &s : sorok) {
            Hely(h);
            Szoveg(sav, s.doltFelirat ? fReszletD : fReszletF, QRectF(0, m_y, W * 0.3, h), s.felirat,
                   Qt::AlignLeft);
            for (const RiportOsszegSor::Ertek &e : s.ertekek) {
                const int i = OszlopIndex(e.oszlopMezo);
                double v = 0;
                for (const QString &m : e.mezok)
                    v += o.value(m);
                QRectF r = i >= 0 ? m_hely[i] : QRectF(251 * k, 0, 43 * k, 0);
                r.setTop(m_y);
                r.setHeight(h);
                // Fixed decimals win when set. Otherwise a value prints with 2 decimals when its
                // fraction is at least 0.005, so 12.5 shows 2 decimals and 12.004 shows none.
                const int tizedes = L.osszegTizedes >= 0                   ? L.osszegTizedes
                                    : std::abs(v - std::round(v)) >= 0.005 ? 2
                                                                           : 0;
                Szoveg(sav, fReszletF, r, OsszegSzoveg(v, tizedes),
                       i >= 0 ? L.oszlopok[i].igazitas : Qt::AlignRight);
            }
            m_y += h;
        }
    }

    int OszlopIndex(const QString &mezo) const {
        for (int i = 0; i < L.oszlopok.size(); ++i)
            if (L.oszlopok[i].mezo == mezo)
                return i;
        return -1;
    }

    // Column indexes are resolved once. The summary fields of both group footers and grand totals
    // are collected without duplicates. Each row adds to two running totals per field: teljes for
    // the report and csoport, which is cleared when a group closes.
    RiportEredmeny Fut(RiportSorForras &f) {
        RiportEredmeny e;
        m_ido = Most();
        QList<int> idx, negIdx;
        for (const RiportOszlop &o : L.oszlopok) {
            idx << f.MezoIndex(o.mezo);
            negIdx << (o.negativMezo.isEmpty() ? -1 : f.MezoIndex(o.negativMezo));
        }
        const int szovegIdx = L.szovegMezo.isEmpty() ? -1 : f.MezoIndex(L.szovegMezo);
        const int csopIdx = L.csoportMezo.isEmpty() ? -1 : f.MezoIndex(L.csoportMezo);
        const int csopCimIdx = L.csoportCimMezo.isEmpty() ? -1 : f.MezoIndex(L.csoportCimMezo);
        QStringList osszMezok;
        for (const auto *lista : {&L.csoportLab, &L.osszesito})
            for (const RiportOsszegSor &s : *lista)
                for (const RiportOsszegSor::Ertek &er : s.ertekek)
                    for (const QString &m : er.mezok)
                        if (!osszMezok.contains(m))
                            osszMezok << m;
        QList<int> osszIdx;
        for (const QString &m : osszMezok)
            osszIdx << f.MezoIndex(m);
        QList<double> teljes(osszMezok.size(), 0.0), csoport(osszMezok.size(), 0.0);
        const auto hash = [&osszMezok](const QList<double> &v) {
            QHash<QString, double> h;
            for (int i = 0; i < osszMezok.size(); ++i)
                h.insert(osszMezok[i], v[i]);
            return h;
        };

        Fejlec();
        QVariant elozoCsoport;
        bool vanCsoport = false;
        const double csopFejMag = Mag(fCsoport) * 1.5;
        const auto csoportZar = [&] {
            if (!vanCsoport)
                return;
            OsszegSorok(RiportElem::CsoportLab, L.csoportLab, hash(csoport));
            Vonal(m_y, 0, W, Szurke);
            m_y += 3 * pt;
            csoport.fill(0.0);
        };
        while (f.Kovetkezo()) {
            if (csopIdx >= 0) {
                const QVariant c = f.Ertek(csopIdx);
                // The first row always opens a group. Later rows open one when the value or its
                // nullness changes, so a null and an empty value count as different groups.
                if (!vanCsoport || c != elozoCsoport || c.isNull() != elozoCsoport.isNull()) {
                    csoportZar();
                    Hely(csopFejMag + sorMag); // the header stays with its first row
                    Szoveg(RiportElem::CsoportFej, fCsoport,
                           QRectF(L.csoportBehuzas * k, m_y, W - L.csoportBehuzas * k, csopFejMag),
                           NullStr(f.Ertek(csopCimIdx)), Qt::AlignLeft);
                    m_y += csopFejMag;
                    Vonal(m_y - vonal, 0, W, Ezust);
                    elozoCsoport = c;
                    vanCsoport = true;
                }
            }
            // Every row is added to the totals, including rows whose summary fields are missing,
            // which add 0.
            for (int i = 0; i < osszIdx.size(); ++i) {
                const double v = NullFloat(f.Ertek(osszIdx[i]));
                teljes[i] += v;
                csoport[i] += v;
            }
            Reszlet(f, idx, negIdx, szovegIdx);
            ++e.sorok;
        }
        // Closes the last group; with no rows or no grouping csoportZar does nothing.
        csoportZar();
        if (!L.osszesito.isEmpty()) {
            // Room is reserved for every total line plus the rules, so the grand totals stay on
            // one page.
            Hely(Mag(fReszletF) * 1.4 * L.osszesito.size() + 4 * pt);
            Vonal(m_y, 0, W, Qt::black);
            m_y += 2 * pt;
            OsszegSorok(RiportElem::Osszesito, L.osszesito, hash(teljes));
            Vonal(m_y, 0, W, Qt::black);
        }
        Lablec();
        // The last page number is the page count. The result also carries the grand totals and the
        // body bounds of the page layout.
        e.oldalak = oldal;
        e.osszegek = hash(teljes);
        e.torzsTeteje = torzsTeteje;
        e.torzsAlja = lablecTeteje;
        return e;
    }

    const RiportLeiras &L;
    QPagedPaintDevice *m_eszkoz;
    QList<RiportElem> *m_naplo;
    QPainter p;
    double W = 0, H = 0, k = 1, pt = 1, sorMag = 0, lablecTeteje = 0, torzsTeteje = 0, vonal = 1;
    double m_y = 0;
    int oldal = 1;
    QDateTime m_ido;
    QList<QRectF> m_hely;
    std::map<const QFont *, QFontMetricsF> m_metrikak;
    QFont fReszlet, fReszletF, fReszletD, fOszlopfej, fLablec, fCim, fAlcim, fTulNev, fTul, fCsoport;
};

} // namespace

RiportRajzolo::RiportRajzolo(RiportLeiras leiras) : m_leiras(std::move(leiras)) {}

// A4 with 10 mm margins on every side, in the description's orientation.
QPageLayout RiportRajzolo::Oldal() const {
    return QPageLayout(QPageSize(QPageSize::A4), m_leiras.tajolas, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// The layout must be set before Futas is built, because its constructor reads the device's width
// and height.
RiportEredmeny RiportRajzolo::Rajzol(QPagedPaintDevice *eszkoz, RiportSorForras &forras) {
    eszkoz->setPageLayout(Oldal());
    Futas f(m_leiras, eszkoz, m_naplo);
    return f.Fut(forras);
}

// Gives the same column rectangles Futas uses, for a page of the given width, outside any run.
QList<QRectF> RiportRajzolo::OszlopHelyek(double szelesseg, double teteje, double magassag) const {
    const double k = szelesseg / (m_leiras.savSzelesseg > 0 ? m_leiras.savSzelesseg : 1);
    QList<QRectF> h;
    for (const RiportOszlop &o : m_leiras.oszlopok)
        h << QRectF(o.bal * k, teteje, o.szel * k, magassag);
    return h;
}

bool RiportPdfbe(const RiportRajzolo &rajzolo, RiportSorForras &forras, const QString &fajl,
                 RiportEredmeny *eredmeny, QString *hiba) {
    // A half-written report never replaces the earlier file of that name.
    return FajlIr(
        fajl, false,
        [&](QIODevice &f) {
            // The PDF goes into the device FajlIr provides, at 600 dpi. The renderer is copied
            // because Rajzol is not const and rajzolo is. The writer's own result is always true,
            // so a false return comes from FajlIr.
            QPdfWriter w(&f);
            w.setTitle(rajzolo.Leiras().cim);
            w.setCreator(rajzolo.Leiras().termek);
            w.setResolution(600);
            RiportRajzolo r = rajzolo;
            const RiportEredmeny e = r.Rajzol(&w, forras);
            if (eredmeny)
                *eredmeny = e;
            return true;
        },
        hiba);
}
