#include "shared/sqlitefuggveny.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringView>
#include <QVarLengthArray>
#include <QVariant>

#include <sqlite3.h>

#include "shared/hajtas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// UPPER, LOWER and LIKE run over the UTF-8 bytes SQLite hands us: the search box runs
// UPPER(field) LIKE '%WORD%' over every ledger row on each keystroke, so ASCII goes through
// inline (eight bytes at a time where possible) and only the other code points are decoded.
// Invalid UTF-8 is never rejected: each bad byte stands for itself and passes through unchanged.

namespace {

// A byte that does not start a valid UTF-8 sequence decodes to kHibasBajt + its value: above
// every real code point, so it matches only itself and is written back as the same byte.
constexpr char32_t kHibasBajt = 0x110000;

struct Kodpont {
    char32_t cp;
    int hossz;
};

inline bool Folytatas(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

#if defined(__GNUC__)
#define TK_INLINE inline __attribute__((always_inline))
#else
#define TK_INLINE inline
#endif

// Decodes one code point at p (p < e); strict: no overlong forms, surrogates or values past U+10FFFF.
TK_INLINE Kodpont Dekodol(const unsigned char *p, const unsigned char *e) {
    const unsigned b0 = p[0];
    if (b0 < 0x80)
        return {b0, 1};
    const auto maradek = e - p;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (maradek >= 2 && Folytatas(p[1]))
            return {char32_t(((b0 & 0x1F) << 6) | (p[1] & 0x3F)), 2};
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (maradek >= 3 && Folytatas(p[1]) && Folytatas(p[2])) {
            const char32_t c = ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
                return {c, 3};
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (maradek >= 4 && Folytatas(p[1]) && Folytatas(p[2]) && Folytatas(p[3])) {
            const char32_t c =
                ((b0 & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (c >= 0x10000 && c <= 0x10FFFF)
                return {c, 4};
        }
    }
    return {kHibasBajt + b0, 1};
}

// Writes c as UTF-8 (a stand-in for an invalid byte as that byte); returns the bytes written.
TK_INLINE int Kodol(char32_t c, unsigned char *o) {
    if (c < 0x80) {
        o[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        o[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        o[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        o[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        o[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c < kHibasBajt) {
        o[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        o[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        o[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 4;
    }
    o[0] = static_cast<unsigned char>(c - kHibasBajt);
    return 1;
}

// ---- Case mapping --------------------------------------------------------------------------

// Latin-1 Supplement and Latin Extended-A (every Hungarian letter) come from a table filled once
// from Qt's own mapping; everything above it asks QChar directly.
constexpr char32_t kTablaVege = 0x180;

struct EsetTablak {
    std::array<char16_t, kTablaVege> nagy{};
    std::array<char16_t, kTablaVege> kis{};
    std::array<char16_t, kTablaVege> hajtott{};
};

const EsetTablak kEset = [] {
    EsetTablak t;
    for (char32_t c = 0; c < kTablaVege; ++c) {
        t.nagy[c] = static_cast<char16_t>(QChar::toUpper(c));
        t.kis[c] = static_cast<char16_t>(QChar::toLower(c));
        t.hajtott[c] = static_cast<char16_t>(QChar::toCaseFolded(c));
    }
    return t;
}();

inline char32_t Nagybetu(char32_t c) {
    if (c < kTablaVege)
        return kEset.nagy[c];
    return c < kHibasBajt ? QChar::toUpper(c) : c;
}

inline char32_t Kisbetu(char32_t c) {
    if (c < kTablaVege)
        return kEset.kis[c];
    return c < kHibasBajt ? QChar::toLower(c) : c;
}

// The form two letters are compared in when case does not matter.
inline char32_t Hajtogat(char32_t c) {
    if (c < kTablaVege)
        return kEset.hajtott[c];
    return c < kHibasBajt ? QChar::toCaseFolded(c) : c;
}

inline unsigned char AsciiHajtogat(unsigned char b) {
    return static_cast<unsigned char>(b | (static_cast<unsigned>(b - 'A') < 26u ? 0x20 : 0));
}

constexpr std::uint64_t kEgyesek = 0x0101010101010101ull;
constexpr std::uint64_t kFelsoBitek = 0x8080808080808080ull;

// Flips the case of the letters from..to in eight ASCII bytes at once (no byte may have its
// top bit set, so the additions cannot carry into the next byte).
template <char Tol, char Ig> inline std::uint64_t AsciiValt8(std::uint64_t w) {
    const std::uint64_t legalabb = w + kEgyesek * (0x80 - Tol);
    const std::uint64_t tobb = w + kEgyesek * (0x80 - Ig - 1);
    const std::uint64_t betu = legalabb & ~tobb & kFelsoBitek;
    return w ^ (betu >> 2);
}

template <bool Nagy> inline unsigned char AsciiValt(unsigned char b) {
    constexpr unsigned char tol = Nagy ? 'a' : 'A';
    return static_cast<unsigned char>(static_cast<unsigned>(b - tol) < 26u ? b ^ 0x20 : b);
}

// Maps s..e into o, which must hold 2 * (e - s) bytes: ASCII keeps its length and no other
// code point more than doubles it. Returns the end of the output.
template <bool Nagy>
unsigned char *EsetAtir(const unsigned char *s, const unsigned char *e, unsigned char *o) {
    while (s < e) {
        if constexpr (std::endian::native == std::endian::little) {
            while (e - s >= 8) {
                std::uint64_t w;
                std::memcpy(&w, s, 8);
                const std::uint64_t magas = w & kFelsoBitek;
                // Every byte below the first non-ASCII one is valid in the converted word; the
                // output has room for all eight, so write them and keep the valid part.
                const std::uint64_t tiszta = magas ? w & ((magas & (0 - magas)) - 1) : w;
                const std::uint64_t uj = Nagy ? AsciiValt8<'a', 'z'>(tiszta) : AsciiValt8<'A', 'Z'>(tiszta);
                std::memcpy(o, &uj, 8);
                if (!magas) {
                    s += 8;
                    o += 8;
                    continue;
                }
                const int ascii = std::countr_zero(magas) / 8;
                s += ascii;
                o += ascii;
                break;
            }
            if (s >= e)
                break;
        }
        const unsigned char b = *s;
        if (b < 0x80) {
            *o++ = AsciiValt<Nagy>(b);
            ++s;
            continue;
        }
        const Kodpont k = Dekodol(s, e);
        s += k.hossz;
        o += Kodol(Nagy ? Nagybetu(k.cp) : Kisbetu(k.cp), o);
    }
    return o;
}

template <bool Nagy> void EsetFuggveny(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return; // NULL stays NULL
    const auto *s = sqlite3_value_text(argv[0]);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const int n = sqlite3_value_bytes(argv[0]);
    const std::size_t kapacitas = 2 * std::size_t(n) + 8;

    // Short texts are built on the stack and copied by SQLite; long ones go to a heap buffer that
    // SQLite takes over.
    constexpr std::size_t kVerem = 1024;
    if (kapacitas <= kVerem) {
        unsigned char buf[kVerem];
        const unsigned char *vege = EsetAtir<Nagy>(s, s + n, buf);
        sqlite3_result_text(ctx, reinterpret_cast<const char *>(buf), int(vege - buf), SQLITE_TRANSIENT);
        return;
    }
    auto *buf = static_cast<unsigned char *>(sqlite3_malloc64(kapacitas));
    if (!buf) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const unsigned char *vege = EsetAtir<Nagy>(s, s + n, buf);
    sqlite3_result_text64(ctx, reinterpret_cast<const char *>(buf), sqlite3_uint64(vege - buf), sqlite3_free,
                          SQLITE_UTF8);
}

// ---- LIKE ----------------------------------------------------------------------------------

// A pattern compiled into case-folded code points and two wildcard markers.
constexpr char32_t kTobb = 0xFFFFFFFF; // '%': any run of code points
constexpr char32_t kEgy = 0xFFFFFFFE;  // '_': exactly one code point

struct Minta {
    std::vector<unsigned char> forras; // the pattern text it was compiled from
    char32_t esc = 0;
    bool vanEsc = false;
    bool soha = false; // ends in a lone escape: matches nothing
    std::vector<char32_t> jelek;
};

std::unique_ptr<Minta> MintaFordit(const unsigned char *p, int n, bool vanEsc, char32_t esc) {
    auto m = std::make_unique<Minta>();
    m->forras.assign(p, p + n);
    m->vanEsc = vanEsc;
    m->esc = esc;
    m->jelek.reserve(std::size_t(n));
    const unsigned char *e = p + n;
    while (p < e) {
        Kodpont k = Dekodol(p, e);
        p += k.hossz;
        if (vanEsc && k.cp == esc) {
            if (p == e) {
                m->soha = true;
                break;
            }
            k = Dekodol(p, e);
            p += k.hossz;
            m->jelek.push_back(Hajtogat(k.cp));
        } else if (k.cp == '%') {
            if (m->jelek.empty() || m->jelek.back() != kTobb)
                m->jelek.push_back(kTobb);
        } else if (k.cp == '_') {
            m->jelek.push_back(kEgy);
        } else {
            m->jelek.push_back(Hajtogat(k.cp));
        }
    }
    return m;
}

TK_INLINE Kodpont HajtottKodpont(const unsigned char *s, const unsigned char *e) {
    if (*s < 0x80)
        return {AsciiHajtogat(*s), 1};
    const Kodpont k = Dekodol(s, e);
    return {Hajtogat(k.cp), k.hossz};
}

inline std::uint64_t NullaBajtok(std::uint64_t x) {
    // The lowest flagged byte is the first zero byte (higher flags may be borrow noise).
    return (x - kEgyesek) & ~x & kFelsoBitek;
}

// Skips ahead over bytes for which `talalat` (a word test) flags nothing, eight at a time, and
// returns the first flagged byte's position or where fewer than eight bytes are left.
template <typename Teszt>
TK_INLINE const unsigned char *Atugrik(const unsigned char *s, const unsigned char *e, Teszt talalat) {
    if constexpr (std::endian::native == std::endian::little) {
        while (e - s >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s, 8);
            if (const std::uint64_t t = talalat(w))
                return s + std::countr_zero(t) / 8;
            s += 8;
        }
    }
    return s;
}

// The first position at or after s where the folded code point `jel` (or '_') can match.
TK_INLINE const unsigned char *Jelolt(char32_t jel, const unsigned char *s, const unsigned char *e) {
    if (jel == kEgy)
        return s;
    if (jel < 0x80) {
        const unsigned char kis = static_cast<unsigned char>(jel);
        const unsigned char nagy = static_cast<unsigned>(kis - 'a') < 26u ? kis ^ 0x20 : kis;
        // Outside ASCII only the long s (U+017F, C5 BF) and the Kelvin sign (U+212A, E2 84 AA) fold
        // into ASCII: for 's' and 'k' their lead byte is decoded too, all other bytes just compared.
        const unsigned char kulon = kis == 's' ? 0xC5 : kis == 'k' ? 0xE2 : 0;
        const std::uint64_t kisek = kEgyesek * kis, nagyok = kEgyesek * nagy, kulonok = kEgyesek * kulon;
        const std::uint64_t kulonMaszk = kulon ? ~std::uint64_t(0) : 0;
        for (;;) {
            s = Atugrik(s, e, [&](std::uint64_t w) {
                return NullaBajtok(w ^ kisek) | NullaBajtok(w ^ nagyok) |
                       (NullaBajtok(w ^ kulonok) & kulonMaszk);
            });
            const unsigned char *const blokk = e - s >= 8 ? s + 8 : e;
            for (; s < blokk; ++s) {
                const unsigned char b = *s;
                if (b == kis || b == nagy)
                    return s;
                if (kulon && b == kulon)
                    break;
            }
            if (s == e)
                return e;
            if (s < blokk) {
                const Kodpont k = Dekodol(s, e);
                if (Hajtogat(k.cp) == jel)
                    return s;
                s += k.hossz;
            }
        }
    }
    // Other letters fold only from code points outside ASCII: skip ASCII runs, decode the rest.
    for (;;) {
        s = Atugrik(s, e, [](std::uint64_t w) { return w & kFelsoBitek; });
        while (s < e && *s < 0x80)
            ++s;
        if (s == e)
            return e;
        const Kodpont k = Dekodol(s, e);
        if (Hajtogat(k.cp) == jel)
            return s;
        s += k.hossz;
    }
}

// Wildcard match with a single backtrack point: on a mismatch only the last '%' needs to take
// one more code point, since the pieces before it already matched as early as they could.
bool Illeszt(const Minta &m, const unsigned char *s, const unsigned char *e) {
    if (m.soha)
        return false;
    const char32_t *p = m.jelek.data();
    const char32_t *const pe = p + m.jelek.size();
    const char32_t *csillagP = nullptr;
    const unsigned char *csillagS = nullptr;
    for (;;) {
        if (p < pe && *p == kTobb) {
            ++p;
            if (p == pe)
                return true;
            csillagP = p;
            s = csillagS = Jelolt(*p, s, e);
            continue;
        }
        if (s == e)
            return p == pe; // a run without '%' cannot fit into less text either
        if (p < pe) {
            const Kodpont k = HajtottKodpont(s, e);
            if (*p == kEgy || *p == k.cp) {
                ++p;
                s += k.hossz;
                continue;
            }
        }
        if (!csillagP)
            return false;
        csillagS += Dekodol(csillagS, e).hossz;
        s = csillagS = Jelolt(*csillagP, csillagS, e);
        p = csillagP;
    }
}

void MintaTorol(void *p) {
    delete static_cast<Minta *>(p);
}

void LikeFuggveny(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // like(pattern, text [, escape]); any NULL gives NULL.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return;
    const auto *minta = sqlite3_value_text(argv[0]);
    const int mintaHossz = sqlite3_value_bytes(argv[0]);
    const auto *szoveg = sqlite3_value_text(argv[1]);
    const int szovegHossz = sqlite3_value_bytes(argv[1]);
    if (!minta || !szoveg) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (mintaHossz > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    bool vanEsc = false;
    char32_t esc = 0;
    if (argc == 3) {
        const auto *z = sqlite3_value_text(argv[2]);
        const int zHossz = sqlite3_value_bytes(argv[2]);
        if (!z) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        const Kodpont k = zHossz > 0 ? Dekodol(z, z + zHossz) : Kodpont{0, 0};
        if (zHossz == 0 || k.hossz != zHossz) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        vanEsc = true;
        esc = k.cp;
    }

    // A constant pattern is compiled once per statement and kept as auxiliary data.
    auto *tarolt = static_cast<Minta *>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<Minta> uj;
    const Minta *m = tarolt;
    if (!tarolt || tarolt->vanEsc != vanEsc || tarolt->esc != esc ||
        tarolt->forras.size() != std::size_t(mintaHossz) ||
        (mintaHossz > 0 && std::memcmp(tarolt->forras.data(), minta, std::size_t(mintaHossz)) != 0)) {
        uj = MintaFordit(minta, mintaHossz, vanEsc, esc);
        m = uj.get();
    }
    sqlite3_result_int(ctx, Illeszt(*m, szoveg, szoveg + szovegHossz) ? 1 : 0);
    // Last step: SQLite may free the data inside this call.
    if (uj)
        sqlite3_set_auxdata(ctx, 0, uj.release(), MintaTorol);
}

// ---- The Hungarian collation ---------------------------------------------------------------

QCollator &Kollator() {
    // QCollator sets itself up lazily, so each thread gets its own.
    thread_local QCollator k = [] {
        QCollator c(QLocale(QLocale::Hungarian, QLocale::Hungary));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return k;
}

using Utf16Puffer = QVarLengthArray<char16_t, 256>;

void Utf16Ra(const unsigned char *s, int n, Utf16Puffer &out) {
    out.reserve(n);
    const unsigned char *e = s + n;
    while (s < e) {
        if (*s < 0x80) {
            out.append(*s++);
            continue;
        }
        const Kodpont k = Dekodol(s, e);
        s += k.hossz;
        if (k.cp >= kHibasBajt) {
            out.append(u'\uFFFD');
        } else if (k.cp >= 0x10000) {
            out.append(QChar::highSurrogate(k.cp));
            out.append(QChar::lowSurrogate(k.cp));
        } else {
            out.append(static_cast<char16_t>(k.cp));
        }
    }
}

int HuCollation(void *, int n1, const void *p1, int n2, const void *p2) {
    const int kozos = std::min(n1, n2);
    const int bajtok = kozos > 0 ? std::memcmp(p1, p2, std::size_t(kozos)) : 0;
    if (bajtok == 0 && n1 == n2)
        return 0;
    Utf16Puffer a, b;
    Utf16Ra(static_cast<const unsigned char *>(p1), n1, a);
    Utf16Ra(static_cast<const unsigned char *>(p2), n2, b);
    const int r = Kollator().compare(QStringView(a.data(), a.size()), QStringView(b.data(), b.size()));
    if (r != 0)
        return r;
    // Equal for the collator (letter case only, say): byte order keeps the order total.
    return bajtok != 0 ? bajtok : (n1 < n2 ? -1 : 1);
}

// UTF-16 in code point order, which is the byte order of the same text in UTF-8.
int KodpontSorrend(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates (D800-DFFF) encode code points above U+FFFF: move them past E000-FFFF.
        if (x >= 0xD800 && y >= 0xD800) {
            x = static_cast<char16_t>(x >= 0xE000 ? x - 0x800 : x + 0x2000);
            y = static_cast<char16_t>(y >= 0xE000 ? y - 0x800 : y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// TK_HAJT(x): the text as the search compares it (KeresoHajtas); plain ASCII is upper-cased in place.
void HajtasFuggveny(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = s[i] < 0x80;
    if (ascii) {
        QVarLengthArray<char, 256> b(n);
        for (int i = 0; i < n; ++i)
            b[i] = (s[i] >= 'a' && s[i] <= 'z') ? char(s[i] - 32) : char(s[i]);
        sqlite3_result_text(ctx, b.constData(), n, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray h = KeresoHajtas(QString::fromUtf8(reinterpret_cast<const char *>(s), n)).toUtf8();
    sqlite3_result_text(ctx, h.constData(), int(h.size()), SQLITE_TRANSIENT);
}

} // namespace

bool SqliteFuggvenyekRegisztral(sqlite3 *db) {
    if (!db)
        return false;
    int jelzok = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    jelzok |= SQLITE_INNOCUOUS;
#endif
    bool ok = true;
    ok &= sqlite3_create_function_v2(db, "upper", 1, jelzok, nullptr, EsetFuggveny<true>, nullptr, nullptr,
                                     nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "lower", 1, jelzok, nullptr, EsetFuggveny<false>, nullptr, nullptr,
                                     nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "like", 2, jelzok, nullptr, LikeFuggveny, nullptr, nullptr,
                                     nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "like", 3, jelzok, nullptr, LikeFuggveny, nullptr, nullptr,
                                     nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "tk_hajt", 1, jelzok, nullptr, HajtasFuggveny, nullptr, nullptr,
                                     nullptr) == SQLITE_OK;
    ok &= sqlite3_create_collation_v2(db, "HU", SQLITE_UTF8, nullptr, HuCollation, nullptr) == SQLITE_OK;
    return ok;
}

bool SqliteFuggvenyekRegisztral(const QSqlDatabase &db) {
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    return SqliteFuggvenyekRegisztral(*static_cast<sqlite3 *const *>(v.constData()));
}

int MagyarOsszehasonlit(const QString &a, const QString &b) {
    const int r = Kollator().compare(a, b);
    if (r != 0)
        return r;
    return KodpontSorrend(a, b);
}
