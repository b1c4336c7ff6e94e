/*
 * Turns a query's rows into a self-contained HTML page and writes it to a file. LekerdezesHtmlLap
 * matches each "field;heading;width" entry to a query column and reads every row into texts
 * through CellaSzoveg. It then hands the headings and rows to HtmlLap, which emits the page line
 * by line, and HtmlFajlIr writes the bytes out. A column's alignment comes from its declared type,
 * or, when the column has none, from its first non-null value.
 */
#include "htmliro.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

#include <cmath>

#include "shared/adathalmaz.h"
#include "shared/fajliras.h"
#include "shared/kozos.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"

namespace {
// Entries past the first 50 in the column list are dropped without an error.
constexpr int MaxOszlop = 50;

// The current row's value as the query page shows it.
QString CellaSzoveg(sqlite3_stmt *st, int i, MezoFajta fajta) {
    // Branches on the stored value's type in this row, not on the column's declaration, so an
    // integer kept in a text column prints as an integer.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return HtmlAltalanosSzam(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QStringLiteral("BLOB");
    default: {
        // The view points into SQLite's row buffer, which lasts only until the row moves on, so
        // each branch builds an owned QString before returning; a date-kind text DatumSzovegbe
        // rejects is shown as stored.
        const std::string_view v(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                 size_t(sqlite3_column_bytes(st, i)));
        std::string d;
        if (fajta == MezoFajta::Datum && DatumSzovegbe(v, d))
            return QString::fromStdString(d);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    }
}

// A substring test on the upper-cased declared type: "BIGINT", "DOUBLE PRECISION" and
// "DECIMAL(10,2)" count as numbers, and an empty declaration does not.
bool SzamTipus(const QString &deklaralt) {
    const QString t = deklaralt.toUpper();
    return t.contains(QLatin1String("INT")) || t.contains(QLatin1String("REAL")) ||
           t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) ||
           t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC"));
}
} // namespace

QString HtmlIgazitas(Qt::Alignment a) {
    if (a & Qt::AlignRight)
        return QStringLiteral("<p align=\"right\">");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("<p align=\"center\">");
    return QString();
}

QString HtmlAltalanosSzam(double d) {
    std::string p;
    return QString::fromStdString(std::string(ValosSzoveg(d, QString(TizedesJel()).toStdString(), p)));
}

QStringList HtmlFejlecek(const QList<HtmlOszlop> &oszlopok) {
    QStringList s;
    for (const HtmlOszlop &o : oszlopok)
        s << o.cim;
    return s;
}

// A grid width of zero or less yields 0 instead of dividing. Example: 45 of 200 is 22.5, which
// rounds to 22; 75 of 200 is 37.5, which rounds to 38.
int HtmlSzazalek(int oszlopSzelesseg, int racsSzelesseg) {
    if (racsSzelesseg <= 0)
        return 0;
    // Default floating point rounding: to nearest, a half to the even neighbour.
    return int(std::nearbyint(double(oszlopSzelesseg) / double(racsSzelesseg) * 100.0));
}

QByteArray LekerdezesHtmlLap(const TkLekerdezes &lekerdezes, const QStringList &oszlopLista,
                             const QString &cim, const QString &alcim, const ExportHaladas &haladas) {
    TkSoronkent s(lekerdezes);
    QList<HtmlOszlop> oszlopok;
    QList<int> index;
    QList<MezoFajta> fajtak;
    QList<bool> ismert; // the alignment is known from the declared type
    // The field name is trimmed and compared case-insensitively, the heading is kept as typed, and
    // a width that is not an integer throws.
    for (const QString &sor : oszlopLista.mid(0, MaxOszlop)) {
        const QStringList r = sor.split(QLatin1Char(';'));
        bool jo = r.size() >= 3;
        const int szel = jo ? r[2].trimmed().toInt(&jo) : 0;
        if (!jo)
            throw AdatbazisHiba(QStringLiteral("Hibás oszlopleírás: %1").arg(sor));
        int ix = -1;
        // The loop does not stop at a match, so when the query has two columns of the same name,
        // the last one is used.
        for (int i = 0; i < s.MezoSzam(); ++i)
            if (s.MezoNev(i).compare(r[0].trimmed(), Qt::CaseInsensitive) == 0)
                ix = i;
        if (ix < 0)
            throw AdatbazisHiba(QStringLiteral("Ismeretlen mező: %1").arg(r[0].trimmed()));
        // Expression columns have an empty declared type; their alignment is settled by the row
        // loop below.
        const QString dekl = s.DeklaraltTipus(ix);
        oszlopok << HtmlOszlop{r[0].trimmed(), r[1], szel, SzamTipus(dekl) ? Qt::AlignRight : Qt::AlignLeft};
        index << ix;
        fajtak << FajtaDeklaraltbol(dekl);
        ismert << !dekl.isEmpty();
    }
    // Rows first: an expression column takes its alignment from its first value.
    QList<QStringList> sorok;
    // Used only as the total passed to the progress callback.
    const qint64 osszes = lekerdezes.RecordCount();
    while (s.Kovetkezo()) {
        QStringList szovegek;
        for (int i = 0; i < oszlopok.size(); ++i) {
            szovegek << CellaSzoveg(s.Utasitas(), index[i], fajtak[i]);
            // Only the first non-null value decides: integer or float aligns right, text or blob
            // aligns left, and a column that is all NULL stays left.
            if (!ismert[i] && sqlite3_column_type(s.Utasitas(), index[i]) != SQLITE_NULL) {
                const int t = sqlite3_column_type(s.Utasitas(), index[i]);
                oszlopok[i].igazitas =
                    t == SQLITE_INTEGER || t == SQLITE_FLOAT ? Qt::AlignRight : Qt::AlignLeft;
                ismert[i] = true;
            }
        }
        sorok << szovegek;
        // Progress is reported on every tenth row.
        if (haladas && sorok.size() % 10 == 0)
            haladas(sorok.size(), osszes);
    }
    // True selects the query layout: a doctype line and no row-count line in the footer.
    HtmlLap lap(true);
    lap.Fej(cim, alcim);
    lap.SzurkeSor(oszlopok, HtmlFejlecek(oszlopok));
    for (const QStringList &sz : sorok)
        lap.Sor(oszlopok, sz);
    lap.Lab(int(sorok.size()));
    return lap.Bajtok();
}

QString HtmlFajlIr(const QString &fajl, const QByteArray &lap) {
    // The folders are made first; their failure reason is returned without trying to write.
    if (const QString hiba = FajlMappajaKeszit(fajl); !hiba.isEmpty())
        return hiba;
    QString hiba;
    FajlIr(fajl, lap, false, &hiba);
    return hiba;
}
