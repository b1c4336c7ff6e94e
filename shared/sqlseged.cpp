/*
 * Turns database engine error texts into Hungarian user messages, runs statements, and rewrites
 * SQLite-style SQL for a PostgreSQL server. SqlFuttat is the main entry. It first tries PgFuttat,
 * which runs the statement through the server's own libpq handle via PgEredmeny, a QSqlResult.
 * Only when there is no such handle does it fall back to a plain QSqlQuery, as for SQLite.
 * Statement text passes through MotorSql, and PgJelekkel numbers its marks; every failure is
 * thrown as AdatbazisHiba, whose text goes through AdatbazisIrasHiba and SzerverHibaSzoveg. State
 * kept between calls: the scratch connection's name, the reconnect handler in Kezelo(), and the
 * driver properties "tk_sajatRendezes" and "tk_ertesitesNez".
 */
#include "sqlseged.h"


#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVector>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cmath>
#include <vector>

#include "hajtas.h"
#include "kozos.h"
#include "sema.h"
#include "szerverseged.h"

namespace {
// The engine's message as the user reads it: AdatbazisIrasHiba's (in Hungarian, with what to do) when it
// has one, otherwise as it is.
QString MotorUzenet(const QString &motor) {
    // An empty result means no translation matched, so the engine's own text is kept.
    const QString s = AdatbazisIrasHiba(motor);
    return s.isEmpty() ? motor : s;
}
} // namespace

// The message is translated once, here, so what() already holds the user's text. A text that
// starts with the connection-lost message or with one of the SQLite translations comes back from
// AdatbazisIrasHiba unchanged.
AdatbazisHiba::AdatbazisHiba(const QString &uzenet) : std::runtime_error(MotorUzenet(uzenet).toStdString()) {}

QString AdatbazisHiba::Uzenet() const {
    // toStdString encodes as UTF-8 and fromStdString decodes UTF-8, so accented letters survive
    // the round trip through std::runtime_error.
    return QString::fromStdString(what());
}

// Also serves as a marker: UtasitasHiba and AdatbazisIrasHiba pass on unchanged any text that
// already starts with it.
const QString KapcsolatMegszakadtUzenet = QStringLiteral(
    "A kapcsolat az adatbázis-kiszolgálóval megszakadt, ezért a módosítás nem menthető: a félbemaradt "
    "műveletből semmi sem került az adatbázisba. A program a következő műveletnél újra kapcsolódik; ha a "
    "kiszolgáló addig sem érhető el, próbáld újra később.");

// Finds the server's five-character code in parentheses and maps it to a user message.
// QSqlError::text() joins the database text and the driver text, and PgHiba puts the code at the
// end of the database text. So "permission denied (42501) QPSQL: Unable to create query" yields
// the code "42501". Each result is the Hungarian sentence, "\r\n", then the trimmed engine text.
// The result is empty when no known code matched and the text holds no "SSL".
QString SzerverHibaSzoveg(const QString &motor) {
    // Qt's driver puts the code after the server's text, before its own ("...(42501) QPSQL: ...").
    static const QRegularExpression kodMinta(QStringLiteral("\\(([0-9A-Z]{5})\\)"));
    QString kod;
    // The last match wins, so an earlier parenthesised group of five capitals in the server's own
    // wording does not hide the code appended after it.
    for (QRegularExpressionMatchIterator it = kodMinta.globalMatch(motor); it.hasNext();)
        kod = it.next().captured(1);
    const auto uzenet = [&](const QString &s) { return s + QStringLiteral("\r\n") + motor.trimmed(); };
    // Appended to the messages of failed statements, but not to the read-only, lost-connection or
    // SSL ones.
    const QString ujra = QStringLiteral(" A műveletből semmi sem került az adatbázisba.");
    if (kod == QLatin1String("42501"))
        return uzenet(QStringLiteral("Nincs jogosultságod ehhez a művelethez az adatbázis-kiszolgálón.") + ujra +
                      QStringLiteral(" Kérd meg a könyv gazdáját (az adatbázis tulajdonosát), hogy adjon jogot "
                                     "a program tábláihoz."));
    if (kod == QLatin1String("53100"))
        return uzenet(QStringLiteral("Megtelt az adatbázis-kiszolgáló lemeze.") + ujra +
                      QStringLiteral(" Szólj a kiszolgáló gazdájának, hogy szabadítson fel helyet, majd próbáld "
                                     "újra."));
    // Comes after the exact "53100" test, so that code keeps its own message and every other code
    // of that class shares this one.
    if (kod.startsWith(QLatin1String("53")))
        return uzenet(QStringLiteral("Az adatbázis-kiszolgáló túlterhelt (kevés a memória, vagy túl sok a "
                                     "kapcsolat).") +
                      ujra + QStringLiteral(" Próbáld újra egy kicsit később."));
    if (kod == QLatin1String("57014"))
        return uzenet(QStringLiteral("A művelet túllépte az adatbázis-kiszolgáló időkorlátját, ezért a kiszolgáló "
                                     "megszakította.") +
                      ujra +
                      QStringLiteral(" Próbáld újra; ha ismétlődik, kérd a kiszolgáló gazdáját, hogy növelje "
                                     "az időkorlátot (statement_timeout)."));
    if (kod == QLatin1String("55P03") || kod == QLatin1String("40001") || kod == QLatin1String("40P01"))
        return uzenet(QStringLiteral("Egy másik gép éppen ugyanazokat az adatokat írja, ezért a művelet nem "
                                     "sikerült.") +
                      ujra + QStringLiteral(" Próbáld újra."));
    if (kod == QLatin1String("25006"))
        return uzenet(QStringLiteral("Az adatbázis-kiszolgáló csak olvasásra engedi a könyvet (például tartalék "
                                     "kiszolgáló), ezért a módosítás nem menthető."));
    // This is tested after "57014", which keeps its own timeout message.
    if (kod.startsWith(QLatin1String("08")) || kod.startsWith(QLatin1String("57P")))
        return uzenet(KapcsolatMegszakadtUzenet);
    // The SSL message is only a fallback, used when no code was recognised. The test is
    // case-sensitive, so a lower-case "ssl" in a text does not trigger it.
    if (motor.contains(QLatin1String("SSL"), Qt::CaseSensitive))
        return uzenet(SzerverSslHiba);
    return QString();
}

const QString SzerverSslHiba = QStringLiteral(
    "A titkosított (SSL) kapcsolat nem jött létre az adatbázis-kiszolgálóval. Ellenőrizd a cím sslmode "
    "beállítását (például sslmode=require vagy sslmode=disable), és kérdezd meg a kiszolgáló gazdáját, hogy "
    "fogad-e titkosított kapcsolatot.");

QString UtasitasHiba(const QSqlDatabase &db, const QString &motor) {
    // SQLite texts are left to AdatbazisHiba, which translates them through AdatbazisIrasHiba.
    // Texts that already carry the connection-lost message are not wrapped twice.
    if (SqliteKapcsolat(db) || motor.startsWith(KapcsolatMegszakadtUzenet))
        return motor;
    // A broken connection is reported as such before any code is looked at, since the statement's
    // own code may not tell of the loss.
    if (KapcsolatMegszakadt(db))
        return KapcsolatMegszakadtUzenet + QStringLiteral("\r\n") + motor.trimmed();
    if (const QString s = SzerverHibaSzoveg(motor); !s.isEmpty())
        return s;
    return motor;
}

// Tries the checks in a fixed order: an already-prefixed message, the server's codes, an
// already-translated SQLite message, libpq's lost-connection texts, then SQLite's texts. It
// returns empty when none applies, and MotorUzenet and MentesiHibaSzoveg fall back on that.
QString AdatbazisIrasHiba(const QString &motor) {
    if (motor.startsWith(KapcsolatMegszakadtUzenet))
        return motor;
    struct Forditas {
        const char *minta;
        const char *uzenet;
    };
    // SQLite's own texts for the codes BUSY/LOCKED, FULL, READONLY and IOERR.
    static const Forditas forditasok[] = {
        {"database is locked",
         "Az adatbázist egy másik felhasználó vagy a program egy másik példánya túl sokáig foglalja, "
         "ezért a módosítás nem menthető. Próbáld újra egy kicsit később."},
        {"database table is locked",
         "Az adatbázist egy másik felhasználó vagy a program egy másik példánya túl sokáig foglalja, "
         "ezért a módosítás nem menthető. Próbáld újra egy kicsit később."},
        {"database or disk is full",
         "Megtelt a lemez, ezért a módosítás nem menthető. Szabadíts fel helyet, majd próbáld újra."},
        {"attempt to write a readonly database",
         "Az adatbázis csak olvasható, ezért a módosítás nem menthető. Ellenőrizd az adatmappa és a fájl "
         "írási jogát."},
        {"disk I/O error", "Lemezhiba történt az adatbázis írása közben, ezért a módosítás nem menthető."},
        {"database disk image is malformed",
         "Az adatbázis fájlja sérült. Futtasd a karbantartó eszköz javítását, vagy állítsd vissza a könyvet "
         "egy biztonsági mentésből."},
        {"unable to open database file",
         "Az adatbázis fájlja nem nyitható meg. Ellenőrizd, hogy az adatmappa elérhető-e, és van-e rá írási "
         "jogod."},
        {"out of memory", "Elfogyott a memória. Zárj be más programokat, majd próbáld újra."},
    };
    // A server's errors by their SQLSTATE.
    if (const QString s = SzerverHibaSzoveg(motor); !s.isEmpty())
        return s;
    // Said already (a message passed on once more).
    for (const Forditas &f : forditasok)
        if (motor.startsWith(QString::fromUtf8(f.uzenet)))
            return motor;
    // A server's (libpq's) texts of a lost connection.
    for (const char *m : {"server closed the connection unexpectedly", "terminating connection due to",
                          "no connection to the server", "connection to server was lost",
                          "could not receive data from server", "could not send data to server"})
        if (motor.contains(QLatin1String(m), Qt::CaseInsensitive))
            return KapcsolatMegszakadtUzenet + QStringLiteral("\r\n") + motor.trimmed();
    // A plain case-insensitive substring test, so the first entry whose pattern occurs anywhere in
    // the text decides the message.
    for (const Forditas &f : forditasok)
        if (motor.contains(QLatin1String(f.minta), Qt::CaseInsensitive))
            return QString::fromUtf8(f.uzenet) + QStringLiteral("\r\n") + motor.trimmed();
    return QString();
}

QString MentesiHibaSzoveg(const QString &motor) {
    const QString s = AdatbazisIrasHiba(motor);
    // An untranslated engine text gets a generic heading about missing or invalid input in front
    // of it.
    return s.isEmpty() ? QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + motor : s;
}

namespace {
// The name of the connection used by the helpers below; while it is empty, the default connection
// is used.
QString &ScratchNev() {
    static QString nev;
    return nev;
}

// Runs on the scratch connection without bound values, through MotorSql, and throws AdatbazisHiba
// on failure.
QSqlQuery Futtat(const QString &sql) {
    QSqlQuery q(ScratchAdatbazis());
    q.setForwardOnly(true);
    if (!q.exec(MotorSql(ScratchAdatbazis(), sql)))
        throw AdatbazisHiba(q.lastError().text());
    return q;
}

// Gives an invalid QVariant when the statement returns no row; only the first column of the first
// row is read.
QVariant ElsoErtek(const QString &sql) {
    QSqlQuery q = Futtat(sql);
    QVariant v;
    if (q.next())
        v = q.value(0);
    return v;
}
} // namespace

void ScratchAdatbazisBeallit(const QSqlDatabase &db) {
    // Stores only the connection's name, so the helpers look the connection up again on each call.
    ScratchNev() = db.connectionName();
}

QSqlDatabase ScratchAdatbazis() {
    if (ScratchNev().isEmpty())
        return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    return QSqlDatabase::database(ScratchNev(), false);
}

bool SqliteKapcsolat(const QSqlDatabase &db) {
    return db.driverName() == QLatin1String("QSQLITE");
}

// SQLite gets the text unchanged; a server gets three rewrites. TK_HAJT(x) becomes
// translate(upper(x), ...) with the search fold's letters, but only when x is a plain or dotted
// name. "a = ? COLLATE NOCASE" becomes "lower(a) = lower(?)". Any other COLLATE NOCASE is dropped,
// and COLLATE HU becomes the name PgRendezesNev gives. For example, "ORDER BY nev COLLATE NOCASE"
// becomes "ORDER BY nev".
QString MotorSql(const QSqlDatabase &db, const QString &sql) {
    if (SqliteKapcsolat(db))
        return sql;
    QString s = sql;
    // The search's fold of a field: the server's own upper() and translate() with the same letters.
    if (s.contains(QLatin1String("TK_HAJT("), Qt::CaseInsensitive)) {
        static const QRegularExpression hajt(QStringLiteral("\\bTK_HAJT\\(([\\w.]+)\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto &[ekezetes, alap] = KeresoHajtasTabla();
        // The two strings of the table are set, as they are, into the quoted arguments of the
        // server's translate().
        s.replace(hajt, QStringLiteral("translate(upper(\\1), '%1', '%2')").arg(ekezetes, alap));
    }
    // A text with no COLLATE at all skips the three patterns below.
    if (!s.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive))
        return s;
    static const QRegularExpression hu(QStringLiteral("\\bCOLLATE\\s+HU\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    // SQLite's case-blind equality ("a = ? COLLATE NOCASE") compares the lower-case forms; elsewhere
    // (an order) the server's collation stands for it.
    static const QRegularExpression egyenlo(
        QStringLiteral("([\\w.]+)\\s*=\\s*(\\?\\d*|:\\w+|[\\w.]+)\\s+COLLATE\\s+NOCASE\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nocase(QStringLiteral("\\s+COLLATE\\s+NOCASE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // This must run before the NOCASE removal below; otherwise the equality would lose its COLLATE
    // and stay case-sensitive.
    s.replace(egyenlo, QStringLiteral("lower(\\1) = lower(\\2)"));
    s.replace(nocase, QString());
    return s.replace(hu, QStringLiteral("COLLATE ") + PgRendezesNev(db));
}

QString PgRendezesNev(const QSqlDatabase &db) {
    const QSqlDriver *d = db.driver();
    // With no driver, or with the property never set, the result is PgRendezes.
    return d && d->property("tk_sajatRendezes").toBool() ? QString::fromLatin1(PgHuRendezes)
                                                         : QString::fromLatin1(PgRendezes);
}

void PgRendezesBeallit(const QSqlDatabase &db, bool sajat) {
    // Stored on the driver, so each connection keeps its own choice; with no driver nothing is
    // stored.
    if (QSqlDriver *d = db.driver())
        d->setProperty("tk_sajatRendezes", sajat);
}

// Removes the last ORDER BY at parenthesis depth zero, together with everything after it. For
// example, "SELECT a FROM t ORDER BY a" gives "SELECT a FROM t " with the trailing space kept. The
// text is returned unchanged when there is no such ORDER BY. It is also unchanged when LIMIT,
// OFFSET, FETCH, FOR or ";" follows it, when a quote is left open, or when the parentheses do not
// balance.
QString RendezesNelkul(const QString &sql) {
    const qsizetype n = sql.size();
    // A whole-word test: w must match without regard to case and must not touch a letter, digit or
    // underscore on either side.
    const auto szo = [&](qsizetype i, QLatin1String w) {
        return i + w.size() <= n && sql.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
               (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'))) &&
               (i + w.size() >= n ||
                !(sql[i + w.size()].isLetterOrNumber() || sql[i + w.size()] == QLatin1Char('_')));
    };
    static const QRegularExpression rendez(QStringLiteral("ORDER\\s+BY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The outermost ORDER BY, and whether anything after it (a limit, a lock) depends on the order.
    qsizetype hol = -1;
    bool kell = false;
    QChar jel;
    int melyseg = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Inside quotes, everything is skipped until the same quote character comes again; a
        // doubled quote just closes the text and opens it again.
        if (!jel.isNull()) {
            if (c == jel)
                jel = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            jel = c;
        } else if (c == QLatin1Char('(')) {
            ++melyseg;
        } else if (c == QLatin1Char(')')) {
            // A closing parenthesis with no opening one means the text cannot be parsed here, so
            // it is left as it is.
            if (--melyseg < 0)
                return sql;
        } else if (melyseg == 0 && (c == QLatin1Char('O') || c == QLatin1Char('o')) &&
                   szo(i, QLatin1String("ORDER")) &&
                   rendez
                       .match(sql, i, QRegularExpression::NormalMatch,
                              QRegularExpression::AnchorAtOffsetMatchOption)
                       .hasMatch()) {
            // A later top-level ORDER BY replaces the earlier one and clears the flag, so only
            // what follows the last one counts.
            hol = i;
            kell = false;
        } else if (melyseg == 0 && hol >= 0 &&
                   (szo(i, QLatin1String("LIMIT")) || szo(i, QLatin1String("OFFSET")) ||
                    szo(i, QLatin1String("FETCH")) || szo(i, QLatin1String("FOR")) ||
                    c == QLatin1Char(';'))) {
            kell = true;
        }
    }
    if (hol < 0 || kell || !jel.isNull() || melyseg != 0)
        return sql;
    return sql.left(hol);
}

// Adds NULLS FIRST to each ORDER BY term without DESC and NULLS LAST to each term ending in DESC,
// which is the order SQLite gives nulls. For example, "ORDER BY a DESC, b LIMIT 3" becomes "ORDER
// BY a DESC NULLS LAST, b NULLS FIRST LIMIT 3". Unlike RendezesNelkul, this handles every ORDER BY
// outside quotes, those in subqueries too. A term that already names NULLS is left alone.
QString SqliteNullSorrend(const QString &sql) {
    // Where each character stands: inside a quoted text or name, and at which parenthesis depth.
    const qsizetype n = sql.size();
    // Both quote characters of a quoted text or name are marked too, so nothing inside or on the
    // quotes is taken for a keyword, comma or parenthesis.
    QVector<bool> idezett(n, false);
    QChar jel;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!jel.isNull()) {
            idezett[i] = true;
            if (c == jel)
                jel = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            jel = c;
            idezett[i] = true;
        }
    }
    const auto szo = [&](qsizetype i, QLatin1String w) {
        return sql.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
               (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'))) &&
               (i + w.size() >= n ||
                !(sql[i + w.size()].isLetterOrNumber() || sql[i + w.size()] == QLatin1Char('_')));
    };
    static const QRegularExpression rendez(QStringLiteral("\\bORDER\\s+BY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression csokkeno(QStringLiteral("\\bDESC\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nulls(QStringLiteral("\\bNULLS\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<qsizetype, QString>> betoldas; // after which character, what
    const auto tag = [&](qsizetype tol, qsizetype ig) {
        const QString t = sql.mid(tol, ig - tol);
        // Empty terms, and terms that already give a null order, get nothing.
        if (t.trimmed().isEmpty() || t.contains(nulls))
            return;
        qsizetype vege = ig;
        // The words go right after the term's last non-space character, before any space that
        // separates it from what follows.
        while (vege > tol && sql[vege - 1].isSpace())
            --vege;
        betoldas.append({vege, t.trimmed().contains(csokkeno) ? QStringLiteral(" NULLS LAST")
                                                              : QStringLiteral(" NULLS FIRST")});
    };
    for (auto it = rendez.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An ORDER BY that is part of a quoted text or name is not an ordering.
        if (idezett[m.capturedStart()])
            continue;
        qsizetype tol = m.capturedEnd();
        int melyseg = 0;
        qsizetype i = tol;
        for (; i < n; ++i) {
            if (idezett[i])
                continue;
            const QChar c = sql[i];
            if (c == QLatin1Char('(')) {
                ++melyseg;
            } else if (c == QLatin1Char(')')) {
                // A closing parenthesis at depth zero ends the ORDER BY of a subquery.
                if (melyseg == 0)
                    break;
                --melyseg;
            } else if (melyseg == 0 && c == QLatin1Char(',')) {
                tag(tol, i);
                tol = i + 1;
            } else if (melyseg == 0 &&
                       (c == QLatin1Char(';') || szo(i, QLatin1String("LIMIT")) ||
                        szo(i, QLatin1String("OFFSET")) || szo(i, QLatin1String("UNION")) ||
                        szo(i, QLatin1String("EXCEPT")) || szo(i, QLatin1String("INTERSECT")) ||
                        szo(i, QLatin1String("FETCH")) || szo(i, QLatin1String("FOR")))) {
                // These words and ";" end the list of terms; the term before them is still tagged
                // after the loop.
                break;
            }
        }
        tag(tol, i);
    }
    QString ki = sql;
    // The insertions are made from the last to the first, so the positions recorded for earlier
    // ones stay valid.
    for (qsizetype j = betoldas.size() - 1; j >= 0; --j)
        ki.insert(betoldas[j].first, betoldas[j].second);
    return ki;
}

// ---- statements on a server's own libpq handle ---------------------------------------------

bool UresKotes(const QVariant &v) {
    // Tells which values are sent as SQL NULL: invalid or null variants, null strings and byte
    // arrays, and invalid dates, times and date-times. An empty but non-null string is still sent
    // as a value.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

namespace {
// PostgreSQL's type numbers (pg_type.oid) the results are read by.
enum : Oid {
    // The fixed type numbers of the server's built-in types, as PQftype reports them.
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    AbstimeOid = 702,
    ReltimeOid = 703,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

// The type Qt's driver gives a column of the server's type.
QMetaType PgTipus(Oid t) {
    // Any type not listed is read as text. A numeric column is given as double here; data() can
    // return it as text instead, depending on the precision policy.
    switch (t) {
    case BoolOid:
        return QMetaType::fromType<bool>();
    case Int8Oid:
        return QMetaType::fromType<qlonglong>();
    case Int2Oid:
    case Int4Oid:
    case OidOid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return QMetaType::fromType<int>();
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::fromType<double>();
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimeOid:
    case TimeTzOid:
        return QMetaType::fromType<QTime>();
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// A value as the text the server reads it from (its type is the one the statement gives the mark).
QByteArray PgSzoveg(const QVariant &v) {
    // Booleans are sent as true or false, integers in decimal, and infinite or NaN doubles in the
    // words the server reads. Other doubles use the shortest form that reads back to the same
    // value, so 0.1 gives "0.1". Byte arrays go in the hex form "\x..."; every other type is sent
    // as text after ErvenyesSzoveg.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    default:
        return ErvenyesSzoveg(v.toString()).toUtf8();
    }
}

// The statement with the server's numbered marks: each "?" and each ":name" (outside quotes, not a
// "::" cast) becomes $1, $2... in order, as Qt's driver numbers them; `jelek` gets the name of each
// (empty for a "?").
QByteArray PgJelekkel(const QString &sql, QStringList *jelek) {
    // For example, "a = ? AND b = :nev AND c::text = ?" gives "a = $1 AND b = $2 AND c::text =
    // $3", with jelek holding "", ":nev" and "". A name keeps its colon. A name used twice gets
    // two numbers, and text inside single, double or back quotes is copied unchanged. Numbering
    // continues from the size jelek already has.
    QString ki;
    ki.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    QChar zaro;
    const auto nevKar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!zaro.isNull()) {
            if (c == zaro)
                zaro = QChar();
            ki += c;
        } else if (c == QLatin1Char('?')) {
            jelek->append(QString());
            ki += QLatin1Char('$') + QString::number(jelek->size());
        } else if (c == QLatin1Char(':') && (i == 0 || sql[i - 1] != QLatin1Char(':')) && i + 1 < n &&
                   nevKar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && nevKar(sql[j]))
                ++j;
            jelek->append(sql.mid(i, j - i));
            ki += QLatin1Char('$') + QString::number(jelek->size());
            // Skips the rest of the name; the loop's own increment then moves past its last
            // character.
            i = j - 1;
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                zaro = c;
            ki += c;
        }
    }
    return ki.toUtf8();
}

QSqlError PgHiba(PGconn *k, PGresult *r, const char *mit) {
    // PQerrorMessage gives the connection's latest error text, which also covers a failed result.
    QString szoveg = QString::fromUtf8(PQerrorMessage(k));
    QString kod;
    if (r) {
        kod = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        // The code goes in parentheses at the end of the database text, the form SzerverHibaSzoveg
        // searches for.
        szoveg += QStringLiteral("(%1)").arg(kod);
    }
    return QSqlError(QStringLiteral("QPSQL: ") + QCoreApplication::translate("QPSQLResult", mit), szoveg,
                     QSqlError::StatementError, kod);
}

// The whole answer of one statement, read the way Qt's driver reads a forward-only one.
class PgEredmeny final : public QSqlResult {
public:
    // m_k is borrowed from the connection and never closed here; only the result m_r belongs to
    // this object and is freed with it.
    PgEredmeny(const QSqlDriver *d, PGconn *k) : QSqlResult(d), m_k(k) { setForwardOnly(true); }
    ~PgEredmeny() override { PQclear(m_r); }

    // Runs the statement (marks already numbered) with the values; false with lastError() set.
    bool Futtat(const QByteArray &sql, const QVariantList &ertekek) {
        // Clears the previous answer and its state first, so a failed run leaves no old rows
        // readable.
        PQclear(m_r);
        m_r = nullptr;
        setAt(QSql::BeforeFirstRow);
        setActive(false);
        setSelect(false);
        std::vector<QByteArray> szovegek(size_t(ertekek.size()));
        std::vector<const char *> mutatok(size_t(ertekek.size()), nullptr);
        for (qsizetype i = 0; i < ertekek.size(); ++i)
            if (!UresKotes(ertekek[i])) {
                szovegek[size_t(i)] = PgSzoveg(ertekek[i]);
                // The buffers in szovegek must live until PQexecParams returns. A null pointer,
                // left for each empty value, makes libpq send SQL NULL.
                mutatok[size_t(i)] = szovegek[size_t(i)].constData();
            }
        // (Any rows of a statement of Qt's driver still arriving are dropped first, as the driver
        // itself drops them before its next statement.)
        m_r = PQexecParams(m_k, sql.constData(), int(mutatok.size()), nullptr, mutatok.data(), nullptr,
                           nullptr, 0);
        // Each run looks for notifications that arrived with the answer, whether the statement
        // succeeded or not.
        ErtesitesNez();
        if (!m_r) {
            // No result at all means the statement could not be sent, so there is no result to
            // take a code from.
            setLastError(PgHiba(m_k, nullptr, "Unable to send query"));
            return false;
        }
        switch (PQresultStatus(m_r)) {
        case PGRES_TUPLES_OK:
            setSelect(true);
            setActive(true);
            return true;
        // Statements without rows (INSERT, UPDATE and the like) are active but not selects, so
        // fetch() refuses them.
        case PGRES_COMMAND_OK:
            setActive(true);
            return true;
        default:
            setLastError(PgHiba(m_k, m_r, "Unable to create query"));
            PQclear(m_r);
            m_r = nullptr;
            return false;
        }
    }

protected:
    // Reads the current row, at(), with the type PgTipus gives the column. A null becomes a typed
    // null QVariant.
    QVariant data(int i) override {
        if (!m_r || i < 0 || i >= PQnfields(m_r) || at() < 0)
            return QVariant();
        const Oid oid = PQftype(m_r, i);
        const QMetaType tipus = PgTipus(oid);
        if (PQgetisnull(m_r, at(), i))
            return QVariant(tipus, nullptr);
        const char *v = PQgetvalue(m_r, at(), i);
        switch (tipus.id()) {
        case QMetaType::Bool:
            return QVariant(v[0] == 't');
        case QMetaType::QString:
            return QString::fromUtf8(v);
        case QMetaType::LongLong: // (the driver gives a value that is not negative unsigned)
            if (v[0] == '-')
                return QVariant(QByteArray::fromRawData(v, qstrlen(v)).toLongLong());
            return QVariant(QByteArray::fromRawData(v, qstrlen(v)).toULongLong());
        case QMetaType::Int:
            return QVariant(atoi(v));
        case QMetaType::Double: {
            // Under the high-precision policy a numeric value is returned as the server's text, so
            // no digits are lost to double.
            if (oid == NumericOid && numericalPrecisionPolicy() == QSql::HighPrecision)
                return QString::fromLatin1(v);
            bool ok = false;
            double d = QByteArray::fromRawData(v, qstrlen(v)).toDouble(&ok);
            if (!ok) {
                if (qstricmp(v, "NaN") == 0)
                    d = qQNaN();
                else if (qstricmp(v, "Infinity") == 0)
                    d = qInf();
                else if (qstricmp(v, "-Infinity") == 0)
                    d = -qInf();
                else
                    return QVariant();
            }
            if (oid == NumericOid && numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
                return QVariant(qlonglong(d));
            if (oid == NumericOid && numericalPrecisionPolicy() == QSql::LowPrecisionInt32)
                return QVariant(int(d));
            return QVariant(d);
        }
        case QMetaType::QDate:
            return QVariant(QDate::fromString(QString::fromLatin1(v), Qt::ISODate));
        case QMetaType::QTime:
            return QVariant(QTime::fromString(QString::fromLatin1(v), Qt::ISODate));
        case QMetaType::QDateTime: {
            // A zone given in hours only ("+01") gets its minutes; the time is shown as local time.
            QString s = QString::fromLatin1(v);
            // Texts shorter than ten characters give an invalid date-time.
            if (s.size() < 10)
                return QVariant(QDateTime());
            const QChar elojel = s[s.size() - 3];
            // A sign three characters from the end marks an hour-only zone, so "+01" becomes
            // "+01:00", a form Qt's ISO parser reads.
            if (elojel == QLatin1Char('-') || elojel == QLatin1Char('+'))
                s += QLatin1String(":00");
            return QVariant(QDateTime::fromString(s, Qt::ISODate).toLocalTime());
        }
        case QMetaType::QByteArray: {
            size_t n = 0;
            // The server's escaped form is decoded into memory libpq allocates; it is copied
            // before PQfreemem releases it.
            unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
            const QByteArray ba(reinterpret_cast<const char *>(b), qsizetype(n));
            PQfreemem(b);
            return ba;
        }
        default:
            return QVariant();
        }
    }
    bool isNull(int i) override { return !m_r || at() < 0 || PQgetisnull(m_r, at(), i); }
    bool reset(const QString &sql) override {
        QStringList jelek;
        // A statement run without bound values: each of its marks gets an invalid QVariant and so
        // is sent as NULL.
        return Futtat(PgJelekkel(sql, &jelek), QVariantList(jelek.size()));
    }
    bool prepare(const QString &sql) override {
        // Nothing is prepared on the server; the text with numbered marks is only kept for exec(),
        // so this never fails.
        m_elokeszitett = PgJelekkel(sql, &m_jelek);
        return true;
    }
    bool exec() override {
        QVariantList e = boundValues();
        // The values are fitted to the number of marks: missing ones become NULL and extra ones
        // are dropped.
        e.resize(m_jelek.size());
        return Futtat(m_elokeszitett, e);
    }
    bool fetch(int i) override {
        // The whole answer is held in m_r, so any row index inside it can be reached even though
        // the result is forward-only.
        if (!m_r || !isSelect() || i < 0 || i >= PQntuples(m_r))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // On an empty answer this asks for row -1, which fetch() refuses.
    bool fetchLast() override { return m_r && fetch(PQntuples(m_r) - 1); }
    bool fetchNext() override { return fetch(at() + 1); }
    int size() override { return -1; } // forward-only, as Qt's driver gives it
    // PQcmdTuples gives an empty string for statements that report no count, and that reads as 0.
    int numRowsAffected() override { return m_r ? QByteArray(PQcmdTuples(m_r)).toInt() : -1; }
    QSqlRecord record() const override {
        QSqlRecord r;
        if (!m_r || !isActive() || !isSelect())
            return r;
        for (int i = 0; i < PQnfields(m_r); ++i) {
            QSqlField f(QString::fromUtf8(PQfname(m_r, i)), PgTipus(PQftype(m_r, i)));
            r.append(f);
        }
        return r;
    }
    QVariant lastInsertId() const override {
        // The sequence value the session took last, as Qt's driver reads it.
        PgEredmeny q(driver(), m_k);
        if (q.Futtat(QByteArrayLiteral("SELECT lastval()"), {}) && q.fetch(0))
            return q.data(0);
        return QVariant();
    }
    void detachFromResultSet() override {
        PQclear(m_r);
        m_r = nullptr;
    }

private:
    // A notification read in passing with the answer waits in libpq's queue: the driver is asked to
    // hand it on, as it asks itself after each of its own statements (once until it has looked).
    void ErtesitesNez() const {
        static const char *const kert = "tk_ertesitesNez";
        auto *d = const_cast<QSqlDriver *>(driver());
        // Only a driver that has subscriptions is asked. The property stops a second queued call
        // while one is still waiting.
        if (!d || d->property(kert).toBool() || d->subscribedToNotifications().isEmpty())
            return;
        d->setProperty(kert, true);
        // Queued, the call runs later from the event loop. It first clears the flag, then calls
        // the driver's slot by name, directly.
        QMetaObject::invokeMethod(
            d,
            [d] {
                d->setProperty(kert, false);
                QMetaObject::invokeMethod(d, "_q_handleNotification", Qt::DirectConnection);
            },
            Qt::QueuedConnection);
    }

    // Not owned: the connection belongs to Qt's driver.
    PGconn *m_k;
    PGresult *m_r = nullptr;
    // The statement from prepare() with its marks numbered; m_jelek holds one name per mark.
    QByteArray m_elokeszitett;
    QStringList m_jelek;
};
} // namespace

// Gives std::nullopt when the connection is closed, has no libpq handle, or is not in a good
// state; SqlFuttat then takes Qt's path instead. A failed statement still gives a query, so
// callers must check isActive() and lastError().
std::optional<QSqlQuery> PgFuttat(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek,
                                  const std::function<QVariant(const QString &)> &nevvel) {
    PGconn *k = db.isOpen() ? PgKezelo(db) : nullptr;
    if (!k || PQstatus(k) != CONNECTION_OK)
        return std::nullopt;
    QStringList jelek;
    const QByteArray szoveg = PgJelekkel(MotorSql(db, sql), &jelek);
    QVariantList e;
    e.reserve(jelek.size());
    int sorban = 0;
    for (const QString &j : std::as_const(jelek))
        e << (j.isEmpty() ? ertekek.value(sorban++) : nevvel ? nevvel(j) : QVariant());
    auto *r = new PgEredmeny(db.driver(), k);
    // The query takes the result over, and QSqlQuery deletes its result when it is destroyed.
    QSqlQuery q(r);
    r->Futtat(szoveg, e);
    return q;
}

namespace {
SzerverKapcsolatKezelo &Kezelo() {
    // The handler SzerverKapcsolatKezeloBeallit replaces; while none is set, its callbacks stay
    // empty and SqlFuttat never reconnects.
    static SzerverKapcsolatKezelo k;
    return k;
}

bool OlvasoUtasitas(const QString &sql) {
    const QString s = sql.trimmed();
    // Only statements starting with SELECT or WITH are treated as reading ones, so only those are
    // repeated after a reconnect.
    return s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}
} // namespace

bool KapcsolatUjraNyitando(const QSqlDatabase &db) {
    const QSqlDriver *drv = db.driver();
    // True only for a closed connection whose driver carries the flag KapcsolatUjraNyitandoJel.
    return drv && !db.isOpen() && drv->property(KapcsolatUjraNyitandoJel).toBool();
}

void SzerverKapcsolatKezeloBeallit(const SzerverKapcsolatKezelo &k) {
    Kezelo() = k;
}

QSqlQuery SqlFuttat(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek) {
    // A lost server connection is opened again for a reading statement outside a transaction: before it
    // when the last try failed, after it when the statement is the first to find the connection gone.
    const SzerverKapcsolatKezelo k = Kezelo();
    // Both callbacks must be set, and the copy in k keeps a handler set during this call from
    // affecting it.
    const bool ujrakezdheto = !SqliteKapcsolat(db) && OlvasoUtasitas(sql) && k.helyreallit && k.tranzakcioNyitva;
    const auto ujranyit = [&] {
        QString h;
        if (!k.helyreallit(db, &h))
            throw AdatbazisHiba(h);
    };
    if (ujrakezdheto && KapcsolatUjraNyitando(db))
        ujranyit();
    if (std::optional<QSqlQuery> pg = PgFuttat(db, sql, ertekek)) {
        if (!pg->isActive()) {
            const QString szoveg = pg->lastError().text();
            // The statement is repeated only when no transaction is open, so the rows of an
            // interrupted transaction are never read from a new session.
            if (ujrakezdheto && KapcsolatMegszakadt(db) && !k.tranzakcioNyitva(db)) {
                ujranyit();
                if (std::optional<QSqlQuery> masodik = PgFuttat(db, sql, ertekek); masodik && masodik->isActive())
                    return std::move(*masodik);
            }
            throw AdatbazisHiba(UtasitasHiba(db, szoveg));
        }
        return std::move(*pg);
    }
    // Qt's path, taken for SQLite and for a server connection with no usable libpq handle.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(MotorSql(db, sql)))
        throw AdatbazisHiba(UtasitasHiba(db, q.lastError().text()));
    for (const QVariant &v : ertekek)
        q.addBindValue(
            v.typeId() == QMetaType::QString && !v.isNull() ? QVariant(ErvenyesSzoveg(v.toString())) : v);
    if (!q.exec())
        throw AdatbazisHiba(UtasitasHiba(db, q.lastError().text()));
    return q;
}

void SqlVegrehajt(const QString &utasitas) {
    // The scratch connection with no bound values; the rows, if any, are dropped.
    Futtat(utasitas);
}

int SqlEgesz(const QString &lekerdezes, int alap) {
    // With no row, ElsoErtek's invalid value goes to NullInt together with alap.
    return NullInt(ElsoErtek(lekerdezes), alap);
}

double SqlSzam(const QString &lekerdezes, double alap) {
    return NullFloat(ElsoErtek(lekerdezes), alap);
}

QString SqlSzoveg(const QString &lekerdezes, const QString &alap) {
    return NullStr(ElsoErtek(lekerdezes), alap);
}

QStringList SqlOszlop(const QString &lekerdezes, const QString &mezo) {
    QStringList l;
    QSqlQuery q = Futtat(lekerdezes);
    // A name missing from the result gives one empty string per row, not an error.
    const int i = q.record().indexOf(mezo);
    while (q.next())
        l << (i < 0 ? QString() : NullStr(q.value(i)));
    return l;
}

sqlite3 *SqliteKezelo(const QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // Both the type name and a non-null pointer are checked before the variant's contents are read
    // as a handle.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 ||
        !*static_cast<sqlite3 *const *>(h.constData()))
        throw AdatbazisHiba(QStringLiteral("Az adatbázis nincs megnyitva."));
    // The handle stays owned by the driver; callers must not close it.
    return *static_cast<sqlite3 *const *>(h.constData());
}

PGconn *PgKezelo(const QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // Qt's driver names the handle's type by libpq's struct: "pg_conn*".
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

bool KapcsolatMegszakadt(const QSqlDatabase &db) {
    // (Qt's driver calls such a connection closed: isOpen() is false then.)
    PGconn *k = PgKezelo(db);
    // Lost means either that libpq reports a bad state or that Qt has closed the connection and
    // flagged it for reopening.
    return (k && PQstatus(k) == CONNECTION_BAD) || KapcsolatUjraNyitando(db);
}
