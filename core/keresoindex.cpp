#include "core/keresoindex.h"

#include <QSqlQuery>

#include "shared/kozos.h"
#include "shared/sema.h"

namespace {
// Code points the index folds exactly as the word test does (checked for every code point that folds
// onto one of them): ASCII's printable characters and the Latin letters up to U+017F.
bool Megbizhato(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xC0 && c < 0x180 && c != 0xD7 && c != 0xF7);
}
} // namespace

QString KeresoIndexKerdes(const QString &keresett) {
    QStringList kifejezesek;
    for (const QString &szo : KeresoSzavak(keresett)) {
        // The word test compares the case-folded code points of the upper-case word.
        QString hajtott;
        bool jo = true;
        int hossz = 0;
        for (char32_t c : szo.toUcs4()) {
            c = QChar::toCaseFolded(c);
            if (!Megbizhato(c)) {
                jo = false;
                break;
            }
            hajtott += QChar(char16_t(c));
            ++hossz;
        }
        if (!jo || hossz < 3)
            continue;
        hajtott.replace(QLatin1Char('"'), QLatin1String("\"\""));
        kifejezesek << QStringLiteral("{kasszatip_nev ugyfel_nev szoveg} : \"") + hajtott + QLatin1Char('"');
    }
    return kifejezesek.join(QStringLiteral(" AND "));
}

bool KeresoIndexVan(const QSqlDatabase &db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name LIKE 'tallerkert\\_kereso%' "
                           "ESCAPE '\\'")))
        return false;
    int sajat = 0;
    while (q.next())
        if (q.value(1).toString() == QLatin1String(KeresoIndexTabla) ||
            q.value(0).toString() == QLatin1String("trigger"))
            sajat +=
                KeresoIndexEleme(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()) ? 1 : 0;
    return sajat == 4;
}

QString KeresoIndexFeltetel(const QSqlDatabase &db, const QString &keresett, QVariantHash *parameterek,
                            int kassza) {
    QString kerdes = KeresoIndexKerdes(keresett);
    if (kerdes.isEmpty() || !KeresoIndexVan(db))
        return QString();
    if (kassza > 0)
        kerdes = QStringLiteral("kassza : \"#%1#\" AND ").arg(kassza) + kerdes;
    if (parameterek)
        parameterek->insert(QStringLiteral(":keresoindex"), kerdes);
    return QStringLiteral(
               " AND (tallerkert.tallerkert IN (SELECT rowid FROM %1 WHERE %1 MATCH :keresoindex))")
        .arg(QLatin1String(KeresoIndexTabla));
}
