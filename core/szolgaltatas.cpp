/*
 * Builds the addresses of the news and program-catalogue services from the configuration file,
 * checks and parses their downloaded answers, and stores the catalogue in the programok table.
 * Every answer passes first through ValaszSzoveg, which rejects anything that is not UTF-8 text
 * without stray control characters. HirErtelmez and ProgramokErtelmez then split that text on "|"
 * with ReszSzoveg, counting fields from 1, and cut each field to its width. ProgramokTablaBiztosit
 * creates the table when the database has none, and ProgramokCserel replaces its rows with a list
 * in one transaction.
 */
#include "szolgaltatas.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QUrl>

#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
const QString AlapHost = QStringLiteral("https://kektoll.hu/");
const QString Vegpontok = QStringLiteral("Vegpontok");
const QString HirSzekcio = QStringLiteral("frm_Hirfolyam");

// A setting that is blank after trimming falls back to the default host too. A missing trailing
// slash is added so that callers can append a relative path directly: a setting ending in "api"
// becomes "api/".
QString Alapcim(const QString &kulcs) {
    QString s = IniOlvas(Vegpontok, kulcs, AlapHost).trimmed();
    if (s.isEmpty())
        s = AlapHost;
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

// A whole number of at most nine digits, optionally signed (so that it fits an int).
std::optional<int> EgeszSzam(const QString &s) {
    // The nine-digit cap keeps the value at most 999,999,999, so toInt cannot overflow. "+5" and
    // "-5" pass, while "1.0", " 5" or a ten-digit number give nothing; callers trim their fields
    // first.
    static const QRegularExpression minta(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!minta.match(s).hasMatch())
        return std::nullopt;
    return s.toInt();
}

// The column widths are the ones ProgramokErtelmez cuts its fields to: 50 for name and category,
// 255 for the addresses and the description, and 1 for the free flag.
const QString ProgramokLetrehoz = QStringLiteral(
    "CREATE TABLE programok(programok INT,programok_nev CHAR(50),link CHAR(255),letoltlink CHAR(255),"
    "kategoria CHAR(50),ingyenes CHAR(1),leiras CHAR(255),PRIMARY KEY (programok));");
} // namespace

QString HirAlapcim() {
    return Alapcim(QStringLiteral("Hirek"));
}

QString ProgramokAlapcim() {
    return Alapcim(QStringLiteral("Programok"));
}

QString HirKeresCim(int utolsoHir) {
    return HirAlapcim() + QStringLiteral("hirfolyam.php?prg=%1&hir=%2").arg(ProgramAzonosito).arg(utolsoHir);
}

QString HirCikkCim(int hir) {
    return HirAlapcim() + QStringLiteral("hirek.php?hir=%1").arg(hir);
}

QString ProgramokCim() {
    return ProgramokAlapcim() + QStringLiteral("eszkozok/programok.php");
}

LetoltesKorlat SzolgaltatasKorlat() {
    LetoltesKorlat k;
    // The seconds are clamped before conversion: 0 gives 1000 ms, 500 gives 120000 ms, and an
    // unset key gives 10000 ms. 1 << 20 is 1,048,576 bytes.
    k.idoKorlatMs = qBound(1, IniOlvasEgesz(Vegpontok, QStringLiteral("Idokorlat"), 10), 120) * 1000;
    k.meretKorlat = 1 << 20;
    k.csakWebcim = true;
    return k;
}

int UtolsoHir() {
    return SzovegbolEgesz(IniOlvas(HirSzekcio, QStringLiteral("Hir"), QStringLiteral("0")));
}

void UtolsoHirMent(int hir) {
    IniIr(HirSzekcio, QStringLiteral("Hir"), QString::number(hir));
}

bool Webcim(const QString &cim) {
    // StrictMode makes QUrl refuse malformed input instead of repairing it. The scheme is
    // lower-cased, so "HTTPS" passes. A relative path or an address without a host, such as
    // "http:/path", is refused.
    const QUrl u(cim.trimmed(), QUrl::StrictMode);
    const QString sema = u.scheme().toLower();
    return u.isValid() && (sema == QLatin1String("http") || sema == QLatin1String("https")) &&
           !u.host().isEmpty();
}


std::optional<QString> ValaszSzoveg(const QByteArray &valasz) {
    // A stateless decoder decodes the whole buffer in one call, and hasError reports any invalid
    // byte sequence. The loop then refuses C0 controls other than tab, LF and CR, as well as DEL
    // and U+FFFE/U+FFFF. The returned text is built again from the raw bytes by Utf8Atalakit.
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dekoder.decode(valasz);
    if (dekoder.hasError())
        return std::nullopt;
    for (const QChar c : s) {
        const char16_t k = c.unicode();
        if ((k < 0x20 && k != u'\t' && k != u'\n' && k != u'\r') || k == 0x7F || k == 0xFFFE || k == 0xFFFF)
            return std::nullopt;
    }
    // A byte order mark at the start is not part of the text.
    return Utf8Atalakit(valasz.startsWith("\xEF\xBB\xBF") ? valasz.mid(3) : valasz);
}

std::optional<Hir> HirErtelmez(const QByteArray &valasz) {
    const std::optional<QString> szoveg = ValaszSzoveg(valasz);
    if (!szoveg)
        return std::nullopt;
    // An empty or "0" first field means there is no news. It is tested before EgeszSzam, so "0" is
    // not treated as a malformed identifier.
    const QString elso = ReszSzoveg(QStringLiteral("|"), *szoveg, 1).trimmed();
    if (elso.isEmpty() || elso == QLatin1String("0"))
        return std::nullopt;
    const std::optional<int> azonosito = EgeszSzam(elso);
    // Two separators are needed so that the title and text fields exist: "5|Cím" is refused, while
    // "5|Cím|" passes with an empty text. Negative identifiers are refused as well.
    if (!azonosito || *azonosito <= 0 || szoveg->count(QLatin1Char('|')) < 2)
        return std::nullopt;
    Hir h;
    h.azonosito = *azonosito;
    h.cim = ReszSzoveg(QStringLiteral("|"), *szoveg, 2).trimmed().left(200);
    h.szoveg = ReszSzoveg(QStringLiteral("|"), *szoveg, 3).trimmed().left(4000);
    if (h.cim.isEmpty() && h.szoveg.isEmpty())
        return std::nullopt;
    return h;
}

ProgramLista ProgramokErtelmez(const QByteArray &valasz) {
    ProgramLista l;
    const std::optional<QString> szoveg = ValaszSzoveg(valasz);
    if (!szoveg) {
        l.megjegyzes = QStringLiteral("A letöltött lista nem olvasható szöveg.");
        return l;
    }
    // All three line-end forms are accepted. A trailing line end leaves an empty last element,
    // which the blank-line test skips.
    static const QRegularExpression sorveg(QStringLiteral("\r\n|\n|\r"));
    const QStringList sorok = szoveg->split(sorveg);
    QSet<int> azonositok;
    for (const QString &sor : sorok) {
        if (sor.trimmed().isEmpty())
            continue;
        // Fewer than six separators means fewer than seven fields. This rejects the whole answer,
        // not just the line, and drops the programs gathered so far, so ervenyes stays false. A
        // non-numeric identifier, by contrast, only skips its line and counts it in kihagyott.
        if (sor.count(QLatin1Char('|')) < 6) {
            l.programok.clear();
            l.megjegyzes = QStringLiteral("A letöltött lista hibás: egy sorában kevés a mező.");
            return l;
        }
        const auto mezo = [&sor](int n) { return ReszSzoveg(QStringLiteral("|"), sor, n).trimmed(); };
        const std::optional<int> azonosito = EgeszSzam(mezo(1));
        if (!azonosito) {
            ++l.kihagyott;
            continue;
        }
        // A repeated identifier also rejects the whole list. programok is the table's primary key,
        // so the second insert in ProgramokCserel would fail.
        if (azonositok.contains(*azonosito)) {
            l.programok.clear();
            l.megjegyzes = QStringLiteral("A letöltött lista hibás: egy program kétszer szerepel benne.");
            return l;
        }
        azonositok.insert(*azonosito);
        // Addresses over 255 characters become empty rather than cut, because a shortened address
        // would not be the one given.
        const auto cim = [](const QString &s) { return s.size() <= 255 ? s : QString(); };
        ProgramAdat p;
        p.programok = *azonosito;
        p.programok_nev = mezo(2).left(50);
        p.link = cim(mezo(3));
        p.letoltlink = cim(mezo(4));
        p.kategoria = mezo(5).left(50);
        // Only an exact "I" after trimming is kept; "i", "Y" or an empty flag are stored as "N".
        p.ingyenes = mezo(6) == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("N");
        p.leiras = mezo(7).left(255);
        l.programok.append(p);
    }
    // An answer made only of blank or skipped lines ends here with ervenyes false.
    if (l.programok.isEmpty()) {
        l.megjegyzes = QStringLiteral("A letöltött lista üres.");
        return l;
    }
    l.ervenyes = true;
    return l;
}

void ProgramokTablaBiztosit(const QSqlDatabase &db) {
    const QStringList tablak = db.tables();
    // The comparison ignores case, and a ".DB" suffix is removed first, so "PROGRAMOK.DB" counts
    // as present. The loop takes t by value because chop changes it.
    for (QString t : tablak) {
        if (t.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            t.chop(3);
        if (t.compare(QLatin1String("programok"), Qt::CaseInsensitive) == 0)
            return;
    }
    SqlFuttat(db, ProgramokLetrehoz);
}

bool ProgramokCserel(const QSqlDatabase &db, const QList<ProgramAdat> &programok, QString *hiba) {
    try {
        // Any AdatbazisHiba thrown before tr.Commit() jumps to the catch, so the commit is
        // skipped.
        Tranzakcio tr(db);
        SqlFuttat(db, QStringLiteral("DELETE FROM programok;"));
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("INSERT INTO programok (programok, programok_nev, link, letoltlink, "
                                      "kategoria, ingyenes, leiras) VALUES (?, ?, ?, ?, ?, ?, ?);")))
            throw AdatbazisHiba(q.lastError().text());
        for (const ProgramAdat &p : programok) {
            // The values are bound by position in the order of the INSERT's column list, and the
            // one prepared query is reused for every row.
            const QVariantList ertekek{p.programok, p.programok_nev, p.link,  p.letoltlink,
                                       p.kategoria, p.ingyenes,      p.leiras};
            for (int i = 0; i < ertekek.size(); ++i)
                q.bindValue(i, ertekek[i]);
            if (!q.exec())
                throw AdatbazisHiba(q.lastError().text());
        }
        q.finish();
        tr.Commit();
    } catch (const AdatbazisHiba &h) {
        if (hiba)
            *hiba = h.Uzenet();
        return false;
    }
    if (hiba)
        hiba->clear();
    return true;
}

QString ProgramRovid(const QString &leiras) {
    // The first 67 characters are kept, and trailing spaces are removed before the dots, so a cut
    // at a space gives "word..." rather than "word ...". A 68-character description becomes at
    // most 70 characters.
    if (leiras.size() <= 67)
        return leiras;
    QString s = leiras.left(67);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s + QStringLiteral("...");
}

QString IngyenesSzoveg(const QString &ingyenes) {
    return ingyenes == QLatin1String("I") ? QStringLiteral("Igen") : QStringLiteral("Nem");
}
