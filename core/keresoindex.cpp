#include "core/keresoindex.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

#include "shared/hajtas.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"

namespace {
// Code points the index folds exactly as the word test does (checked for every code point that folds
// onto one of them): ASCII's printable characters and the Latin letters up to U+017F.
bool Megbizhato(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xC0 && c < 0x180 && c != 0xD7 && c != 0xF7);
}

// The index's query of every word it can answer; *mind: whether it answers all of them.
QString Kerdes(const QString &keresett, bool *mind) {
    QStringList kifejezesek;
    *mind = true;
    for (const QString &szo : KeresoSzavak(keresett)) {
        // The index holds the fields folded as the search compares them (TK_HAJT); the word test
        // compares the case-folded code points of the folded word.
        QString hajtott;
        bool jo = true;
        int hossz = 0;
        for (char32_t c : KeresoHajtas(szo).toUcs4()) {
            c = QChar::toCaseFolded(c);
            if (!Megbizhato(c)) {
                jo = false;
                break;
            }
            hajtott += QChar(char16_t(c));
            ++hossz;
        }
        if (!jo || hossz < 3) {
            *mind = false;
            continue;
        }
        hajtott.replace(QLatin1Char('"'), QLatin1String("\"\""));
        kifejezesek << QStringLiteral("{kasszatip_nev ugyfel_nev szoveg} : \"") + hajtott + QLatin1Char('"');
    }
    *mind = *mind && !kifejezesek.isEmpty();
    return kifejezesek.join(QStringLiteral(" AND "));
}
} // namespace

const QString KeresoSzoMezok =
    QStringLiteral("tallerkert.kasszatip_nev;tallerkert.ugyfel_nev;tallerkert.szoveg");

QString KeresoIndexKerdes(const QString &keresett) {
    bool mind = false;
    return Kerdes(keresett, &mind);
}

bool KeresoIndexTeljes(const QString &keresett) {
    bool mind = false;
    Kerdes(keresett, &mind);
    return mind;
}

std::optional<std::vector<qint64>> KeresoIndexSorok(const QSqlDatabase &db, const QString &keresett) {
    const QString kerdes = KeresoIndexKerdes(keresett);
    if (kerdes.isEmpty() || !KeresoIndexVan(db))
        return std::nullopt;
    // The index's rows, but not the pending ones: those are tested by the word test as they are now.
    QVariantHash szavak;
    const QString szoTeszt = KeresoFeltetelParam(KeresoSzoMezok, keresett, true, &szavak);
    sqlite3 *k = SqliteKezelo(db);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH :keresoindex AND rowid NOT IN (SELECT tallerkert "
                       "FROM %2) UNION ALL SELECT tallerkert FROM tallerkert WHERE tallerkert IN (SELECT "
                       "tallerkert FROM %2)%3")
            .arg(QLatin1String(KeresoIndexTabla), QLatin1String(KeresoVaroTabla), szoTeszt)
            .toUtf8();
    if (sqlite3_prepare_v2(k, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    szavak.insert(QStringLiteral(":keresoindex"), kerdes);
    std::vector<QByteArray> ertekek;
    ertekek.reserve(size_t(szavak.size()));
    for (auto it = szavak.cbegin(); it != szavak.cend(); ++it) {
        const int i = sqlite3_bind_parameter_index(st, it.key().toUtf8().constData());
        ertekek.push_back(it.value().toString().toUtf8());
        if (i > 0)
            sqlite3_bind_text(st, i, ertekek.back().constData(), int(ertekek.back().size()), SQLITE_STATIC);
    }
    std::vector<qint64> sorok;
    int r = SQLITE_ROW;
    while ((r = sqlite3_step(st)) == SQLITE_ROW)
        sorok.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    if (r != SQLITE_DONE)
        return std::nullopt;
    // The index's rows come in key order, the pending ones after them.
    if (!std::is_sorted(sorok.cbegin(), sorok.cend()))
        std::sort(sorok.begin(), sorok.end());
    return sorok;
}

bool KeresoIndexAtvezet(const QSqlDatabase &db, bool mind, QString *hiba) {
    sqlite3 *k = SqliteKapcsolat(db) ? SqliteKezelo(db) : nullptr;
    if (!k)
        return true;
    // Raw statements: this runs at every commit of the program's writers.
    sqlite3_stmt *st = nullptr;
    const QByteArray szamol = QByteArray("SELECT count(*) FROM ") + KeresoVaroTabla;
    if (sqlite3_prepare_v2(k, szamol.constData(), int(szamol.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return true; // an older folder: no pending table
    }
    const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (n == 0 || (!mind && n < KeresoVaroKorlat))
        return true;
    for (const QString &s : KeresoIndexAtvezetSql()) {
        char *uzenet = nullptr;
        if (sqlite3_exec(k, s.toUtf8().constData(), nullptr, nullptr, &uzenet) != SQLITE_OK) {
            if (hiba)
                *hiba = QString::fromUtf8(uzenet ? uzenet : sqlite3_errmsg(k));
            sqlite3_free(uzenet);
            return false;
        }
    }
    return true;
}

bool KeresoIndexVan(const QSqlDatabase &db) {
    if (!SqliteKapcsolat(db)) // a server searches with its own upper() and LIKE
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name LIKE 'tallerkert\\_kereso%' "
                           "ESCAPE '\\'")))
        return false;
    int sajat = 0;
    while (q.next()) {
        // An index of the earlier form (the fields as they are) cannot answer a search without accents.
        if (q.value(1).toString() == QLatin1String(KeresoIndexTabla) && !KeresoIndexTablaJo(q.value(2).toString()))
            return false;
        if (q.value(1).toString() == QLatin1String(KeresoIndexTabla) ||
            q.value(1).toString() == QLatin1String(KeresoVaroTabla) ||
            q.value(0).toString() == QLatin1String("trigger"))
            sajat +=
                KeresoIndexEleme(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()) ? 1 : 0;
    }
    return sajat == KeresoIndexSql().size();
}

namespace {
// A server book: every word of at least three letters as a substring of the indexed text (the trigram
// index answers those; a shorter word would make it read its whole self). Bound as ":keresoindexN".
QString SzerverFeltetel(const QSqlDatabase &db, const QString &keresett, QVariantHash *parameterek) {
    QStringList feltetelek;
    QVariantHash ertekek;
    int n = 0;
    for (QString szo : KeresoSzavak(keresett)) {
        if (szo.toUcs4().size() < 3)
            continue;
        szo = KeresoHajtas(szo); // as the index's function folds the fields
        // LIKE's own characters stand for themselves behind the server's escape character.
        szo.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        szo.replace(QLatin1Char('%'), QLatin1String("\\%"));
        szo.replace(QLatin1Char('_'), QLatin1String("\\_"));
        const QString param = QStringLiteral(":keresoindex%1").arg(++n);
        ertekek.insert(param, QLatin1Char('%') + szo + QLatin1Char('%'));
        feltetelek << QStringLiteral("%1(tallerkert.kasszatip_nev, tallerkert.ugyfel_nev, tallerkert.szoveg) "
                                     "LIKE %2")
                          .arg(QLatin1String(PgKeresoFuggveny), param);
    }
    if (feltetelek.isEmpty() || !PgKeresoIndexVan(db))
        return QString();
    if (parameterek)
        parameterek->insert(ertekek);
    return QStringLiteral(" AND (") + feltetelek.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}
} // namespace

QString KeresoIndexFeltetel(const QSqlDatabase &db, const QString &keresett, QVariantHash *parameterek,
                            int kassza) {
    if (!SqliteKapcsolat(db))
        return SzerverFeltetel(db, keresett, parameterek);
    QString kerdes = KeresoIndexKerdes(keresett);
    if (kerdes.isEmpty() || !KeresoIndexVan(db))
        return QString();
    if (kassza > 0)
        kerdes = QStringLiteral("kassza : \"#%1#\" AND ").arg(kassza) + kerdes;
    if (parameterek)
        parameterek->insert(QStringLiteral(":keresoindex"), kerdes);
    // The pending rows are left to the word test (what the index holds of them may be old).
    return QStringLiteral(
               " AND (tallerkert.tallerkert IN (SELECT rowid FROM %1 WHERE %1 MATCH :keresoindex) OR "
               "tallerkert.tallerkert IN (SELECT tallerkert FROM %2))")
        .arg(QLatin1String(KeresoIndexTabla), QLatin1String(KeresoVaroTabla));
}
