/*
 * Writes a query's rows as delimited text or as an xlsx workbook, chosen by the target's extension
 * in Exportal. Both paths read rows through TkSoronkent, keep only the columns KiirtOszlopok
 * selects, and call the progress routine every 1024 rows, stopping when it returns false. Text is
 * built in a buffer that goes to a FajlIro whenever it passes about a megabyte. The workbook is
 * streamed by libxlsxwriter in constant-memory mode into a temporary file beside the target. That
 * file is read back and checked, then swapped into place. Both paths report through
 * ExportEredmeny.
 */
#include "exportiro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/exportseged.h"
#include "shared/adathalmaz.h"
#include "shared/fajliras.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"

namespace {
// Rows between two calls of the progress routine.
constexpr qint64 HaladasLepes = 1024;
// Bytes collected before they go to the file.
constexpr qsizetype PufferMeret = 1 << 20;
// The longest text a cell holds.
constexpr size_t StrMax = 32767;

// The columns of the pass that are written, with their kinds.
struct Oszlop {
    // `index` is the column's position in the statement, and `fajta` comes from its declared type.
    int index;
    QString nev;
    MezoFajta fajta;
};

// With no field list every column is kept. Otherwise names match case-insensitively, and the order
// follows the statement, not the list.
std::vector<Oszlop> KiirtOszlopok(const TkSoronkent &s, const HataroltBeallitas &b) {
    std::vector<Oszlop> o;
    for (int i = 0; i < s.MezoSzam(); ++i) {
        const QString nev = s.MezoNev(i);
        if (b.mezok && !b.mezok->contains(nev, Qt::CaseInsensitive))
            continue;
        o.push_back({i, nev, FajtaDeklaraltbol(s.DeklaraltTipus(i))});
    }
    return o;
}

// With `mezoNevek` set the raw name is used. Otherwise the first non-empty label whose key matches
// case-insensitively is used, falling back to the name.
QString Cimke(const HataroltBeallitas &b, const QString &nev) {
    if (b.mezoNevek)
        return nev;
    for (auto it = b.cimkek.cbegin(); it != b.cimkek.cend(); ++it)
        if (it.key().compare(nev, Qt::CaseInsensitive) == 0 && !it.value().isEmpty())
            return it.value();
    return nev;
}

// ---- Delimited text ------------------------------------------------------------------------

class SzovegIro {
public:
    // A null `jelolo` means values are quoted only when needed. The extra 4096 bytes reserved let
    // the row that crosses PufferMeret fit before the buffer is flushed.
    SzovegIro(const HataroltBeallitas &b)
        : m_sep(QString(b.hatarolo).toStdString()), m_tizedes(QString(TizedesJel()).toStdString()),
          m_tobbsoros(b.tobbsoros) {
        if (!b.jelolo.isNull())
            m_jel = QString(b.jelolo).toStdString();
        m_puffer.reserve(PufferMeret + 4096);
    }

    std::string &Puffer() { return m_puffer; }

    // One value: quoted as needed, then the separator.
    void Ertek(std::string_view v) {
        // With a quote mark set, every value is wrapped in it and inner marks are doubled.
        // Otherwise, only a value holding the separator, a double quote, CR or LF is wrapped: with
        // ';', a;b becomes "a;b" and a"b becomes "a""b".
        if (!m_jel.empty()) {
            m_puffer += m_jel;
            Duplaz(v, m_jel);
            m_puffer += m_jel;
        } else if (v.find(m_sep) != std::string_view::npos ||
                   v.find_first_of("\"\r\n") != std::string_view::npos) {
            m_puffer += '"';
            Duplaz(v, "\"");
            m_puffer += '"';
        } else {
            m_puffer += v;
        }
        // A separator follows every value, and SorVege removes the last one.
        m_puffer += m_sep;
        m_ertekVolt = true;
    }

    // The current row's value of a column as text.
    void Cella(sqlite3_stmt *st, const Oszlop &o) {
        // NULL becomes an empty value and any blob becomes the word BLOB. Integers are printed by
        // to_chars, and floats by ValosSzoveg with the locale's decimal mark.
        const int tipus = sqlite3_column_type(st, o.index);
        if (tipus == SQLITE_NULL)
            return Ertek({});
        if (tipus == SQLITE_BLOB || o.fajta == MezoFajta::Blob)
            return Ertek("BLOB");
        char szam[512];
        if (tipus == SQLITE_INTEGER) {
            const auto r = std::to_chars(szam, szam + sizeof szam, sqlite3_column_int64(st, o.index));
            return Ertek(std::string_view(szam, size_t(r.ptr - szam)));
        }
        if (tipus == SQLITE_FLOAT)
            return Ertek(ValosSzoveg(sqlite3_column_double(st, o.index), m_tizedes, m_szam));
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, o.index));
        const std::string_view v(p, size_t(sqlite3_column_bytes(st, o.index)));
        // With multi-line text turned off, a memo is written as BLOB. Otherwise its lines are
        // joined by "|" and the separator's first character is replaced by ",".
        if (o.fajta == MezoFajta::Memo) {
            if (!m_tobbsoros)
                return Ertek("BLOB");
            const QString egy = KarakterCsere(SorokOsszefuz(QString::fromUtf8(v), QStringLiteral("|")),
                                              QString::fromStdString(m_sep).at(0), QStringLiteral(","));
            const QByteArray u = egy.toUtf8();
            return SzovegErtek(std::string_view(u.constData(), size_t(u.size())));
        }
        // A date column is reformatted only when DatumSzovegbe accepts it. Otherwise its text goes
        // through the formula guard.
        if (o.fajta == MezoFajta::Datum && DatumSzovegbe(v, m_szam))
            return Ertek(m_szam);
        SzovegErtek(v);
    }

    // A text value: one a spreadsheet would take for a formula (=, +, -, @, a tab or a carriage return at
    // its start: a bank's text such as "=HYPERLINK(...)") gets a leading apostrophe and stays text there.
    void SzovegErtek(std::string_view v) {
        // With the formula guard, the text -12 is written as '-12.
        if (v.empty() || std::string_view("=+-@\t\r").find(v.front()) == std::string_view::npos)
            return Ertek(v);
        m_keplet.assign(1, '\'');
        m_keplet.append(v);
        Ertek(m_keplet);
    }

    // The row's end: no separator after its last value.
    void SorVege() {
        // The trailing separator is trimmed only when the row wrote a value. The row ends with
        // CRLF.
        if (m_ertekVolt && m_puffer.size() >= m_sep.size() &&
            m_puffer.compare(m_puffer.size() - m_sep.size(), m_sep.size(), m_sep) == 0)
            m_puffer.resize(m_puffer.size() - m_sep.size());
        m_ertekVolt = false;
        m_puffer += "\r\n";
    }

private:
    // Each occurrence of `jel` is copied and then repeated: with a double quote, a"b becomes a""b.
    void Duplaz(std::string_view v, std::string_view jel) {
        size_t tol = 0;
        for (size_t i = v.find(jel); i != std::string_view::npos; i = v.find(jel, tol)) {
            m_puffer.append(v.substr(tol, i + jel.size() - tol));
            m_puffer += jel;
            tol = i + jel.size();
        }
        m_puffer.append(v.substr(tol));
    }

    std::string m_sep, m_jel, m_tizedes;
    bool m_tobbsoros;
    bool m_ertekVolt = false; // a value was written in the current row
    std::string m_puffer;
    std::string m_szam;
    std::string m_keplet;
};

// An empty buffer counts as written. The buffer is cleared even when the write falls short, and
// false reports the short write.
bool Kiir(FajlIro &f, std::string &puffer) {
    if (puffer.empty())
        return true;
    const bool jo = f.write(puffer.data(), qint64(puffer.size())) == qint64(puffer.size());
    puffer.clear();
    return jo;
}

// ---- Workbook --------------------------------------------------------------------------------

class Munkafuzet {
public:
    // The header format is bold Arial 10. Date cells use the yyyy.mm.dd. number format.
    explicit Munkafuzet(lxw_workbook *wb) : m_wb(wb) {
        m_fejlec = workbook_add_format(wb);
        format_set_bold(m_fejlec);
        format_set_font_name(m_fejlec, "Arial");
        format_set_font_size(m_fejlec, 10);
        m_datum = workbook_add_format(wb);
        format_set_num_format(m_datum, "yyyy.mm.dd.");
    }

    // The previous sheet is closed first, which sets its widths and checks its temporary file.
    // Sheets are named Munka1, Munka2 and so on. Widths start at 8, row 0 holds the frozen header,
    // and the header counts toward IrtSorok.
    void UjLap(const std::vector<Oszlop> &oszlopok, const HataroltBeallitas &b) {
        LapZar();
        const std::string nev = "Munka" + std::to_string(++m_lapok);
        m_ws = workbook_add_worksheet(m_wb, nev.c_str());
        m_szel.assign(oszlopok.size(), 8);
        for (size_t c = 0; c < oszlopok.size(); ++c) {
            const QByteArray u = Cimke(b, oszlopok[c].nev).toUtf8();
            worksheet_write_string(m_ws, 0, lxw_col_t(c), u.constData(), m_fejlec);
            Szelesseg(c, Utf8Hossz(u.constData(), size_t(u.size())) + 1);
        }
        worksheet_freeze_panes(m_ws, 1, 0);
        m_sor = 1;
        ++m_irtSorok;
    }

    // At LXW_ROW_MAX the caller starts a new sheet with its own header.
    bool Tele() const { return m_sor >= LXW_ROW_MAX; }

    // Integers are written as doubles. Date text becomes a real date cell when IsoDatum parses it.
    // Text longer than StrMax characters or holding a NUL goes through a QString copy cut to its
    // first StrMax UTF-16 units. The width tracks the longest value in each column.
    void Sor(sqlite3_stmt *st, const std::vector<Oszlop> &oszlopok) {
        bool vanCella = false;
        for (size_t c = 0; c < oszlopok.size(); ++c) {
            const Oszlop &o = oszlopok[c];
            const lxw_col_t oszlop = lxw_col_t(c);
            const int tipus = sqlite3_column_type(st, o.index);
            // The library writes no cell for an empty text either.
            if (tipus == SQLITE_NULL || (tipus == SQLITE_TEXT && sqlite3_column_bytes(st, o.index) == 0))
                continue;
            vanCella = true;
            if (tipus == SQLITE_BLOB || o.fajta == MezoFajta::Blob) {
                worksheet_write_string(m_ws, m_sor, oszlop, "BLOB", nullptr);
                continue;
            }
            if (tipus == SQLITE_INTEGER || tipus == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(st, o.index);
                worksheet_write_number(m_ws, m_sor, oszlop, d, nullptr);
                Szelesseg(c, ValosSzoveg(d, ",", m_szam).size());
                continue;
            }
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, o.index));
            const size_t n = size_t(sqlite3_column_bytes(st, o.index));
            lxw_datetime dt{};
            if (o.fajta == MezoFajta::Datum && IsoDatum(std::string_view(p, n), dt.year, dt.month, dt.day)) {
                worksheet_write_datetime(m_ws, m_sor, oszlop, &dt, m_datum);
                Szelesseg(c, 11);
                continue;
            }
            size_t hossz = Utf8Hossz(p, n);
            if (hossz > StrMax || std::string_view(p, n).find('\0') != std::string_view::npos) {
                const QByteArray u = QString::fromUtf8(p, qsizetype(n)).left(StrMax).toUtf8();
                worksheet_write_string(m_ws, m_sor, oszlop, u.constData(), nullptr);
                hossz = StrMax;
            } else {
                worksheet_write_string(m_ws, m_sor, oszlop, p, nullptr);
            }
            Szelesseg(c, hossz);
        }
        // `m_sor` advances even for a row with no cell so positions stay aligned. Only rows with a
        // cell are counted, matching the `<row ` tags MunkafuzetEp counts.
        if (vanCella)
            ++m_irtSorok;
        ++m_sor;
    }

    // Rows that hold at least one cell (the library writes no others), headers included.
    qint64 IrtSorok() const { return m_irtSorok; }

    // The rows of a sheet wait in the library's temporary file (in the target's folder); a write that
    // failed there shows in the file's error flag, which the library never looks at.
    int AtmenetiHiba() const { return m_atmenetiHiba; } // errno, 0 when none

    // Closes the workbook; the library's message on failure.
    QString Zar() {
        // errno is cleared so that what remains after the close belongs to it. `m_wb` is nulled so
        // the destructor does not close the workbook a second time.
        LapZar();
        errno = 0;
        const lxw_error e = workbook_close(m_wb);
        m_zarasHiba = errno;
        m_wb = nullptr;
        return e == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(e));
    }
    int ZarasHiba() const { return m_zarasHiba; } // errno left by a failed close

    // Reached without Zar, for example after an exception, the workbook is closed and its result
    // ignored.
    ~Munkafuzet() {
        if (m_wb)
            workbook_close(m_wb);
    }

private:
    void Szelesseg(size_t c, size_t hossz) {
        if (hossz > m_szel[c])
            m_szel[c] = hossz;
    }
    // In constant-memory mode a sheet's rows wait in its temporary file. Flushing it and checking
    // its error flag exposes a failed write, reported as ENOSPC when errno is 0. Widths are the
    // longest value plus 2, capped at 60: a 10-character column gets 12.
    void LapZar() {
        if (!m_ws)
            return;
        if (FILE *t = m_ws->optimize_tmpfile)
            if (std::fflush(t) != 0 || std::ferror(t))
                m_atmenetiHiba = errno ? errno : ENOSPC;
        for (size_t c = 0; c < m_szel.size(); ++c)
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), double(qMin<size_t>(m_szel[c] + 2, 60)),
                                 nullptr);
        m_ws = nullptr;
    }

    lxw_workbook *m_wb;
    lxw_worksheet *m_ws = nullptr;
    lxw_format *m_fejlec = nullptr;
    lxw_format *m_datum = nullptr;
    lxw_row_t m_sor = 0;
    int m_lapok = 0;
    qint64 m_irtSorok = 0;
    int m_atmenetiHiba = 0;
    int m_zarasHiba = 0;
    std::vector<size_t> m_szel;
    std::string m_szam;
};

// Reads the finished workbook back: every part must come out whole (the archive's own checks), and
// the sheets must hold every row written, closed by their end tag. A write of the library that failed
// without a word (its temporary files are written unchecked) shows here.
bool MunkafuzetEp(const QString &fajl, qint64 varSorok) {
    // Every entry is read to its end so the archive checks its data. Only sheet entries are
    // scanned for `<row ` tags. The last 16 bytes are carried into the next read, so a tag split
    // between reads is still found. It is counted only when it ends inside the new data, so no tag
    // is counted twice. After trailing whitespace is trimmed, each sheet must end with
    // </worksheet>, and the total row count must equal `varSorok`.
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(fajl).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &hk);
    if (!z)
        return false;
    bool ok = true;
    qint64 sorok = 0;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    std::vector<char> puffer(1 << 16);
    for (zip_int64_t i = 0; ok && i < n; ++i) {
        const char *nev = zip_get_name(z, zip_uint64_t(i), 0);
        zip_file_t *f = nev ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr;
        if (!f) {
            ok = false;
            break;
        }
        const bool lap = std::string_view(nev).starts_with("xl/worksheets/sheet");
        std::string farok; // the end of what was read, for tags across two reads and the closing tag
        zip_int64_t r;
        while ((r = zip_fread(f, puffer.data(), puffer.size())) > 0) {
            if (!lap)
                continue;
            std::string resz = farok + std::string(puffer.data(), size_t(r));
            for (size_t p = resz.find("<row "); p != std::string::npos; p = resz.find("<row ", p + 1))
                if (p + 5 > farok.size())
                    ++sorok;
            farok = resz.substr(resz.size() > 16 ? resz.size() - 16 : 0);
        }
        ok = r == 0 && zip_fclose(f) == 0;
        if (ok && lap) {
            while (!farok.empty() && std::isspace(static_cast<unsigned char>(farok.back())))
                farok.pop_back();
            ok = std::string_view(farok).ends_with("</worksheet>");
        }
    }
    zip_discard(z);
    return ok && sorok == varSorok;
}

} // namespace

// A stopped export reports how many rows the file holds. A finished one notes when the name was
// changed to .xlsx.
QString ExportEredmeny::Uzenet() const {
    if (!sikeres)
        return QStringLiteral("Hiba: ") + hiba;
    if (megallitva)
        return QStringLiteral(
                   "Az export %1 sor után megállt. A(z) %2 file csak ezeket a sorokat tartalmazza.")
            .arg(sorok)
            .arg(fajl);
    QString s = fajl + QStringLiteral(" file kész.");
    if (atnevezve)
        s += QStringLiteral("\nAz Excel munkafüzet .xlsx kiterjesztéssel készült.");
    return s;
}

bool MunkafuzetNev(const QString &fajl) {
    return fajl.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ||
           fajl.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

// "a.XLS" becomes "a.xlsx", and any other name is kept.
QString MunkafuzetValodiNev(const QString &fajl) {
    return fajl.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)
               ? fajl.chopped(4) + QStringLiteral(".xlsx")
               : fajl;
}

// `osszes` is only passed to the progress routine. Columns are resolved before the file is opened,
// and a database error discards the file.
ExportEredmeny HataroltIr(const TkLekerdezes &adat, const QString &fajl, const HataroltBeallitas &b,
                          const ExportHaladas &haladas) {
    ExportEredmeny e;
    e.fajl = fajl;
    const qint64 osszes = adat.RecordCount();
    FajlIro f(fajl);
    try {
        TkSoronkent s(adat);
        const std::vector<Oszlop> oszlopok = KiirtOszlopok(s, b);
        if (!f.Megnyit()) {
            e.hiba = f.Hiba();
            return e;
        }
        SzovegIro iro(b);
        iro.Puffer() += "\xEF\xBB\xBF";
        if (!b.fejlecNelkul)
            for (const Oszlop &o : oszlopok) {
                const QByteArray u = Cimke(b, o.nev).toUtf8();
                iro.Ertek(std::string_view(u.constData(), size_t(u.size())));
            }
        iro.SorVege();
        while (s.Kovetkezo()) {
            for (const Oszlop &o : oszlopok)
                iro.Cella(s.Utasitas(), o);
            iro.SorVege();
            ++e.sorok;
            // Once the buffer reaches PufferMeret it is written out, and a failed write ends the
            // loop.
            if (iro.Puffer().size() >= size_t(PufferMeret) && !Kiir(f, iro.Puffer()))
                break;
            if (haladas && e.sorok % HaladasLepes == 0 && !haladas(e.sorok, osszes)) {
                e.megallitva = true;
                break;
            }
        }
        // On a write error the file is discarded and `megallitva` is cleared, so the message shows
        // the error. After a user stop, the rows written so far are kept.
        if (!Kiir(f, iro.Puffer()) || !f.Veglegesit()) {
            e.hiba = f.Hiba();
            f.Elvet();
            e.megallitva = false;
            return e;
        }
    } catch (const AdatbazisHiba &h) {
        f.Elvet();
        e.hiba = h.Uzenet();
        e.megallitva = false;
        return e;
    }
    // The final progress call reports the full count, and only when the user did not stop the
    // export.
    if (haladas && !e.megallitva)
        haladas(e.sorok, osszes);
    e.sikeres = true;
    return e;
}

ExportEredmeny MunkafuzetIr(const TkLekerdezes &adat, const QString &fajl, const HataroltBeallitas &b,
                            const ExportHaladas &haladas) {
    ExportEredmeny e;
    e.fajl = MunkafuzetValodiNev(fajl);
    e.atnevezve = e.fajl != fajl;
    const qint64 osszes = adat.RecordCount();
    const QFileInfo cel(e.fajl);
    // The workbook is written beside the target under a temporary name, then renamed. The library's
    // own temporary files go into the same folder, so a full disk there is the same full disk.
    IdeiglenesFajlNev ideiglenes(e.fajl);
    // An empty temporary name means none could be made, and its error is reported.
    if (ideiglenes.Nev().isEmpty()) {
        e.hiba = ideiglenes.Hiba();
        return e;
    }
    const QByteArray ideiglenesNev = QFile::encodeName(ideiglenes.Nev());
    QByteArray mappa = QFile::encodeName(cel.absolutePath());
    // This is the full-disk message used when the check fails and no known errno is available.
    const auto telt = [&] { return IrasHibaUzenet(ENOSPC, e.fajl); };
    try {
        TkSoronkent s(adat);
        const std::vector<Oszlop> oszlopok = KiirtOszlopok(s, b);
        // libxlsxwriter prints numbers and column widths with printf: the dot, whatever the locale.
        const CSzamformatum cSzam;
        lxw_workbook_options opt{};
        // Constant-memory mode writes rows strictly in order through temporary files. Those files
        // go into the target's folder.
        opt.constant_memory = LXW_TRUE;
        opt.tmpdir = mappa.data();
        lxw_workbook *wb = workbook_new_opt(ideiglenesNev.constData(), &opt);
        if (!wb) {
            e.hiba = QStringLiteral("A munkafüzet nem hozható létre.");
            return e;
        }
        Munkafuzet m(wb);
        m.UjLap(oszlopok, b);
        while (s.Kovetkezo()) {
            if (m.Tele())
                m.UjLap(oszlopok, b);
            m.Sor(s.Utasitas(), oszlopok);
            ++e.sorok;
            if (haladas && e.sorok % HaladasLepes == 0 && !haladas(e.sorok, osszes)) {
                e.megallitva = true;
                break;
            }
        }
        const int atmenetiHiba = m.AtmenetiHiba();
        const qint64 irtSorok = m.IrtSorok();
        const QString konyvtar = m.Zar();
        // A write the library did not check leaves a short file: most often a full disk.
        const int h = atmenetiHiba ? atmenetiHiba : m.ZarasHiba();
        const bool ismert = h == ENOSPC || h == EFBIG || h == EDQUOT || h == EIO || h == EACCES;
        if (!konyvtar.isEmpty())
            e.hiba = ismert ? IrasHibaUzenet(h, e.fajl)
                            : QStringLiteral("A munkafüzet nem készült el: %1 (%2)")
                                  .arg(QDir::toNativeSeparators(e.fajl), konyvtar);
        else if (atmenetiHiba || !MunkafuzetEp(ideiglenes.Nev(), irtSorok))
            e.hiba = ismert ? IrasHibaUzenet(h, e.fajl) : telt();
        if (!e.hiba.isEmpty()) {
            e.megallitva = false;
            return e;
        }
    } catch (const AdatbazisHiba &h) {
        e.hiba = h.Uzenet();
        e.megallitva = false;
        return e;
    }
    // Csere moves the checked temporary file onto the target and fills `e.hiba` on failure. A
    // workbook stopped by the user is also moved into place.
    if (!ideiglenes.Csere(&e.hiba)) {
        e.megallitva = false;
        return e;
    }
    if (haladas && !e.megallitva)
        haladas(e.sorok, osszes);
    e.sikeres = true;
    return e;
}

ExportEredmeny Exportal(const TkLekerdezes &adat, const QString &fajl, const HataroltBeallitas &b,
                        const ExportHaladas &haladas) {
    // Both ".xls" and ".xlsx", in any case, choose the workbook, and every other name gets
    // delimited text.
    return MunkafuzetNev(fajl) ? MunkafuzetIr(adat, fajl, b, haladas) : HataroltIr(adat, fajl, b, haladas);
}
