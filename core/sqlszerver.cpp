/*
 * Checks and runs the administrator's free SQL on a server book whose syntax (E'' strings, dollar
 * quoting, ::text casts, pg_ functions) is PostgreSQL's. SzerverUtasitasok cuts the text into
 * statements, keeping each one's original text for running and a copy with strings and comments
 * blanked for the checks. SzerverTiltott reads that copy and refuses listed functions, commands
 * that neither read nor write, and writes outside the program's tables. SzerverSqlSorozatFuttat
 * checks every statement before running any and runs them all in one transaction. It then checks
 * the stored amounts and rebuilds the ledger's derived fields and balance chains before it
 * commits.
 */
#include "core/sqlszerver.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/egyenleg.h"
#include "core/jogosultsag.h"
#include "shared/kozos.h"
#include "shared/sema.h"
#include "shared/sqlseged.h"

const QString SzerverSqlIrasJog =
    QStringLiteral("Az adatbázis írása a szabad lekérdezésben csak rendszergazdának engedélyezett.");

// Walks the text one character at a time, skipping comments, strings, quoted names and
// dollar-quoted bodies, so that only a ';' outside all of them ends a statement.
QList<SzerverUtasitas> SzerverUtasitasok(const QString &szoveg) {
    QList<SzerverUtasitas> l;
    SzerverUtasitas u;
    bool vanTartalom = false;
    qsizetype eleje = -1; // the statement's first character that is not a blank or a comment
    const qsizetype n = szoveg.size();
    // Emits the statement only if it held more than blanks and comments, so ';;' or a trailing
    // comment adds nothing; then resets for the next statement.
    const auto lezar = [&](qsizetype vege) {
        if (vanTartalom) {
            u.hely = int(eleje);
            // Example: '  SELECT 1; -- x' gives one statement, 'SELECT 1' at hely 2, because eleje
            // skips the leading blanks and the ';' is left out.
            u.szoveg = szoveg.mid(eleje, vege - eleje).trimmed();
            l << u;
        }
        u = SzerverUtasitas();
        vanTartalom = false;
        eleje = -1;
    };
    const auto azonositoJel = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = szoveg.at(i);
        // A comment's first character does not set eleje. A comment before a statement therefore
        // stays out of its text, and hely, with it the error line, points at the statement itself.
        const bool megjegyzes = (c == QLatin1Char('-') && i + 1 < n && szoveg.at(i + 1) == QLatin1Char('-')) ||
                                (c == QLatin1Char('/') && i + 1 < n && szoveg.at(i + 1) == QLatin1Char('*'));
        if (eleje < 0 && !megjegyzes && !c.isSpace() && c != QLatin1Char(';'))
            eleje = i;
        // Blanked for the checks, kept as they are in the text: strings, quoted names, comments.
        const auto atugor = [&](qsizetype vege, bool szoveges) {
            // A string becomes the literal '' so a check still sees a value there; a comment
            // becomes a single space.
            u.kod += szoveges ? QStringLiteral(" '' ") : QStringLiteral(" ");
            i = vege;
        };
        if (c == QLatin1Char('-') && i + 1 < n && szoveg.at(i + 1) == QLatin1Char('-')) {
            // i lands on the newline, or on the last character when there is none, and the loop's
            // ++i steps past it.
            const qsizetype e = szoveg.indexOf(QLatin1Char('\n'), i);
            atugor(e < 0 ? n - 1 : e, false);
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && szoveg.at(i + 1) == QLatin1Char('*')) {
            int melyseg = 1;
            qsizetype j = i + 2;
            for (; j < n && melyseg > 0; ++j) {
                if (szoveg.at(j) == QLatin1Char('/') && j + 1 < n && szoveg.at(j + 1) == QLatin1Char('*'))
                    ++melyseg, ++j;
                else if (szoveg.at(j) == QLatin1Char('*') && j + 1 < n && szoveg.at(j + 1) == QLatin1Char('/'))
                    --melyseg, ++j;
            }
            atugor(std::min(j, n) - 1, false);
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // E'...' takes backslash escapes; '' is a quote inside any string.
            const bool e = i > 0 && (szoveg.at(i - 1) == QLatin1Char('E') || szoveg.at(i - 1) == QLatin1Char('e')) &&
                           (i < 2 || !azonositoJel(szoveg.at(i - 2)));
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                // A backslash skips the next character and a doubled quote stays inside. j stops
                // on the closing quote, or at n for an unclosed string, which min clamps to the
                // last character.
                if (e && szoveg.at(j) == QLatin1Char('\\')) {
                    ++j;
                } else if (szoveg.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && szoveg.at(j + 1) == QLatin1Char('\''))
                        ++j;
                    else
                        break;
                }
            }
            vanTartalom = true;
            atugor(std::min(j, n - 1), true);
            continue;
        }
        if (c == QLatin1Char('"')) {
            // A quoted name stays in the checked text (a table's name), without its quotes.
            qsizetype j = i + 1;
            // A doubled quote adds one '"' to the name. Keeping the name lets CelTablak see a
            // quoted target table and the function check see a quoted function name.
            QString nev;
            for (; j < n; ++j) {
                if (szoveg.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && szoveg.at(j + 1) == QLatin1Char('"'))
                        ++j;
                    else
                        break;
                }
                nev += szoveg.at(j);
            }
            vanTartalom = true;
            u.kod += QLatin1Char(' ') + nev + QLatin1Char(' ');
            i = std::min(j, n - 1);
            continue;
        }
        // A '$' after an identifier character, as in a$b, starts no quote. The pattern takes $$ or
        // $tag$ right at i; '$1' does not match and stays code. The body runs to the next
        // identical tag, or to the end of the text when there is none.
        if (c == QLatin1Char('$') && (i == 0 || !azonositoJel(szoveg.at(i - 1)))) {
            static const QRegularExpression jel(QStringLiteral("\\G\\$([A-Za-z_][A-Za-z0-9_]*)?\\$"));
            const QRegularExpressionMatch m = jel.match(szoveg, i);
            if (m.hasMatch()) {
                const qsizetype z = szoveg.indexOf(m.captured(0), m.capturedEnd());
                vanTartalom = true;
                atugor(z < 0 ? n - 1 : z + m.capturedLength() - 1, true);
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            lezar(i);
            continue;
        }
        if (!c.isSpace())
            vanTartalom = true;
        u.kod += c;
    }
    lezar(n);
    return l;
}

namespace {

// Functions of the server that reach beyond the series' rows: its files, other sessions, large objects,
// settings, sequences, other databases, or SQL given as text.
const QStringList &TiltottFuggvenyek() {
    static const QStringList f{
        "pg_read_file",     "pg_read_binary_file", "pg_ls_dir",        "pg_ls_logdir",      "pg_ls_waldir",
        "pg_ls_tmpdir",     "pg_ls_archive_statusdir", "pg_stat_file", "pg_file_write",     "pg_file_rename",
        "pg_file_unlink",   "lo_import",           "lo_export",        "lo_create",         "lo_creat",
        "lo_unlink",        "lo_open",             "lo_put",           "lo_from_bytea",     "set_config",
        "pg_terminate_backend", "pg_cancel_backend", "pg_reload_conf", "pg_rotate_logfile", "pg_switch_wal",
        "pg_create_restore_point", "pg_promote",   "setval",           "nextval",           "dblink",
        "dblink_exec",      "dblink_connect",      "dblink_open",      "query_to_xml",      "query_to_xmlschema",
        "query_to_xml_and_xmlschema", "cursor_to_xml", "pg_advisory_lock", "pg_advisory_lock_shared",
        "pg_try_advisory_lock", "pg_try_advisory_lock_shared", "pg_logical_emit_message", "pg_import_system_collations"};
    return f;
}

// The tables a writing statement names as its target: INSERT INTO t, UPDATE t, DELETE FROM t, MERGE INTO t
// (not "DO UPDATE" of INSERT … ON CONFLICT, nor "FOR UPDATE" of a SELECT); lower case, without schema.
QStringList CelTablak(const QString &kod, bool *ismeretlen) {
    // Group 1 takes the word before the keyword for the DO, FOR and KEY test. Group 3 is the
    // target, optionally schema-qualified; it is empty when no plain name follows, as with a
    // blanked string.
    static const QRegularExpression cel(
        QStringLiteral("(\\w+\\s+)?\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|MERGE\\s+INTO)\\s+(?:ONLY\\s+)?"
                       "([\\w]+(?:\\s*\\.\\s*[\\w]+)?)?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList l;
    QRegularExpressionMatchIterator it = cel.globalMatch(kod);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString elotte = m.captured(1).trimmed().toUpper();
        // Skips ON CONFLICT DO UPDATE and the row locks FOR UPDATE and FOR NO KEY UPDATE, which
        // name no target of their own.
        if (m.captured(2).toUpper() == QLatin1String("UPDATE") &&
            (elotte == QLatin1String("DO") || elotte == QLatin1String("FOR") || elotte == QLatin1String("KEY")))
            continue;
        // The blanks around the dot are dropped: 'Public . Tallerkert' gives 'public.tallerkert',
        // and then 'tallerkert'.
        QString t = m.captured(3).simplified().remove(QLatin1Char(' ')).toLower();
        if (t.isEmpty()) {
            *ismeretlen = true;
            continue;
        }
        // Another schema's table keeps its schema's name, and is none of the program's.
        if (t.startsWith(QLatin1String("public.")))
            t = t.section(QLatin1Char('.'), 1);
        l << t;
    }
    return l;
}

bool ProgramTabla(const QString &t) {
    for (const TablaDef &d : Tablak())
        if (d.nev == t)
            return true;
    return false;
}

int SorSzam(const QString &szoveg, int hely) {
    return 1 + int(szoveg.left(hely).count(QLatin1Char('\n')));
}

} // namespace

// Returns what is refused in a short form, or an empty string when the statement may run; *ir,
// when given, tells whether it writes. Every check reads u.kod, so text inside strings and
// comments never trips one.
QString SzerverTiltott(const SzerverUtasitas &u, bool *ir) {
    if (ir)
        *ir = false;
    const QString kod = u.kod.trimmed();
    static const QRegularExpression szo(QStringLiteral("[A-Za-z_]\\w*"));
    // The first identifier anywhere in kod is taken as the command, so '(SELECT 1)' counts as
    // SELECT. parancs is empty only when kod holds no identifier at all.
    const QRegularExpressionMatch elso = szo.match(kod);
    const QString parancs = elso.captured(0).toUpper();
    // Functions first: they can hide in any statement.
    static const QRegularExpression hivas(QStringLiteral("\\b([A-Za-z_]\\w*)\\s*\\("));
    // Schema-qualified calls are caught too: in pg_catalog.pg_read_file( the word boundary after
    // the dot still matches.
    QRegularExpressionMatchIterator it = hivas.globalMatch(kod);
    while (it.hasNext()) {
        const QString f = it.next().captured(1).toLower();
        if (TiltottFuggvenyek().contains(f))
            return f + QStringLiteral("()");
    }
    static const QRegularExpression select_into(QStringLiteral("\\bINTO\\b"), QRegularExpression::CaseInsensitiveOption);
    const bool olvaso = parancs == QLatin1String("SELECT") || parancs == QLatin1String("VALUES") ||
                        parancs == QLatin1String("TABLE") || parancs == QLatin1String("WITH");
    const bool iroParancs = parancs == QLatin1String("INSERT") || parancs == QLatin1String("UPDATE") ||
                            parancs == QLatin1String("DELETE") || parancs == QLatin1String("MERGE");
    // EXPLAIN alone only plans. With ANALYZE or ANALYSE it would run the statement, so that form
    // is refused.
    if (parancs == QLatin1String("EXPLAIN")) {
        static const QRegularExpression analyze(QStringLiteral("\\bANALY[SZ]E\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        return analyze.match(kod).hasMatch() ? QStringLiteral("EXPLAIN ANALYZE") : QString();
    }
    // Every other command, such as CREATE, ALTER, DROP, SET or transaction control, is refused
    // under its command word.
    if (!olvaso && !iroParancs)
        return parancs.isEmpty() ? kod.left(20) : parancs;
    // SELECT … INTO makes a table; a writing WITH is a write.
    if (olvaso && parancs != QLatin1String("WITH") && select_into.match(kod).hasMatch())
        return QStringLiteral("SELECT … INTO");
    bool ismeretlen = false;
    // A WITH with a data-modifying part, such as WITH x AS (DELETE FROM t …), has targets here and
    // is treated as a write.
    const QStringList celok = CelTablak(kod, &ismeretlen);
    if (iroParancs || !celok.isEmpty()) {
        if (ir)
            *ir = true;
        // A write whose target could not be read, or a write command with no target found, is
        // refused rather than run without a table check.
        if (ismeretlen || (iroParancs && celok.isEmpty()))
            return QStringLiteral("a program táblái közül egyet sem író %1").arg(parancs);
        for (const QString &t : celok)
            if (!ProgramTabla(t))
                return QStringLiteral("a(z) „%1” tábla írása (csak a program táblái írhatók)").arg(t);
    }
    return QString();
}

SqlSorozatEredmeny SzerverSqlSorozatFuttat(const QSqlDatabase &db, const QString &szoveg,
                                           const std::function<void(int, int)> &halad) {
    SqlSorozatEredmeny e;
    const QList<SzerverUtasitas> utasitasok = SzerverUtasitasok(szoveg);
    const auto hibas = [&](const SzerverUtasitas &u, const QString &hiba) {
        e.ok = false;
        e.hibasSor = SorSzam(szoveg, u.hely);
        e.hibasUtasitas = u.szoveg;
        e.hiba = hiba;
        e.utasitasok = 0;
        e.futott.clear();
        return e;
    };
    // Every statement is checked before the first one runs.
    bool irni = false;
    QList<bool> irok;
    for (const SzerverUtasitas &u : utasitasok) {
        bool ir = false;
        const QString tiltott = SzerverTiltott(u, &ir);
        // Transaction control gets its own message here. SzerverTiltott would refuse these words
        // anyway, because they are neither read nor write commands.
        const QString tr = u.kod.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (tr == QLatin1String("BEGIN") || tr == QLatin1String("COMMIT") || tr == QLatin1String("ROLLBACK") ||
            tr == QLatin1String("START") || tr == QLatin1String("END") || tr == QLatin1String("SAVEPOINT") ||
            tr == QLatin1String("RELEASE") || tr == QLatin1String("ABORT"))
            return hibas(u, QStringLiteral("A sorozat egy tranzakcióban fut: tranzakciót nyitó vagy záró "
                                           "utasítás nem lehet benne."));
        if (!tiltott.isEmpty())
            return hibas(u, QStringLiteral("A szabad lekérdezésben nem engedélyezett: %1 (a tábla szerkezetét, "
                                           "a kapcsolat vagy a kiszolgáló beállításait, fájljait nem "
                                           "módosíthatja).")
                                .arg(tiltott));
        // Only writes need the administrator right checked through VanJog; a series of reads needs
        // no right here.
        if (ir && !VanJog({&Jogok::rendszergazda}))
            return hibas(u, SzerverSqlIrasJog);
        irni = irni || ir;
        irok << ir;
    }
    Tranzakcio tr(db);
    QSqlQuery q(db);
    // A series without writes runs in a read-only transaction, so the server itself refuses any
    // write the checks let through.
    if (!irni && !q.exec(QStringLiteral("SET TRANSACTION READ ONLY")))
        throw AdatbazisHiba(UtasitasHiba(db, q.lastError().text()));
    bool fokonyv = false, kassza = false;
    for (qsizetype i = 0; i < utasitasok.size(); ++i) {
        const SzerverUtasitas &u = utasitasok[i];
        q.setForwardOnly(true);
        if (!q.exec(u.szoveg))
            return hibas(u, UtasitasHiba(db, q.lastError().text())); // the transaction rolls back
        bool ismeretlen = false;
        // The ledger and box flags come from each statement's targets after it ran. Unknown
        // targets were already refused in the check loop.
        for (const QString &t : CelTablak(u.kod, &ismeretlen)) {
            fokonyv = fokonyv || t == QLatin1String("tallerkert");
            kassza = kassza || t == QLatin1String("kassza");
        }
        ++e.utasitasok;
        e.futott.append({u.szoveg, irok[i] ? q.numRowsAffected() : -1});
        q.finish();
        if (halad)
            halad(e.utasitasok, int(utasitasok.size()));
    }
    e.fokonyvIrva = fokonyv;
    // Amounts the series stored must be numbers the balances can carry.
    const auto hibasOsszeg = [&](const QString &sql, const QString &mi) {
        // MaxOsszeg binds the one '?'. The first offending row by key is named with its amount cut
        // to 40 characters, and returning before Commit undoes the series.
        QSqlQuery h = SqlFuttat(db, sql, {MaxOsszeg});
        if (!h.next())
            return false;
        e.ok = false;
        e.hiba = QStringLiteral("%1 (kulcs: %2) összege nem szám vagy túl nagy: %3. Az összeg legfeljebb "
                                "999 999 999 999 lehet; a sorozat visszavonva.")
                     .arg(mi, h.value(0).toString(), h.value(1).toString().left(40));
        e.utasitasok = 0;
        e.futott.clear();
        return true;
    };
    if (fokonyv && hibasOsszeg(QStringLiteral("SELECT tallerkert, osszeg::text FROM tallerkert WHERE osszeg IS NOT "
                                              "NULL AND abs(osszeg) > ? ORDER BY tallerkert LIMIT 1"),
                               QStringLiteral("A főkönyv egy tétele")))
        return e;
    if (kassza && hibasOsszeg(QStringLiteral("SELECT kassza, nyito::text FROM kassza WHERE nyito IS NOT NULL AND "
                                             "abs(nyito) > ? ORDER BY kassza LIMIT 1"),
                              QStringLiteral("Egy kassza nyitó összege")))
        return e;
    // Only rows whose values differ are updated, and IS DISTINCT FROM compares NULLs as values. An
    // amount of -500 gives bevetel 0 and kiadas -500, and a NULL amount gives 0 for both. idoszak
    // becomes the YYYYMM text of datum, or keeps its value when datum is NULL.
    if (fokonyv || kassza) {
        // Whatever the statements did to the ledger, its derived fields and chains stay right.
        SqlFuttat(db, QStringLiteral(
                          "UPDATE tallerkert SET idoszak = COALESCE(to_char(datum, 'YYYYMM'), idoszak), "
                          "bevetel = GREATEST(COALESCE(osszeg, 0), 0), kiadas = LEAST(COALESCE(osszeg, 0), 0) "
                          "WHERE idoszak IS DISTINCT FROM COALESCE(to_char(datum, 'YYYYMM'), idoszak) "
                          "OR bevetel IS DISTINCT FROM GREATEST(COALESCE(osszeg, 0), 0) "
                          "OR kiadas IS DISTINCT FROM LEAST(COALESCE(osszeg, 0), 0)"));
        QSqlQuery k = SqlFuttat(db, QStringLiteral("SELECT DISTINCT kassza FROM tallerkert WHERE kassza IS NOT NULL"));
        // The box ids are read out and the query finished before LancSzamol runs, so no open
        // result is left on the connection while it works.
        QList<int> kasszak;
        while (k.next())
            kasszak << k.value(0).toInt();
        k.finish();
        for (int b : kasszak)
            LancSzamol(db, b);
    }
    // This is the only commit; every earlier return leaves the transaction uncommitted.
    tr.Commit();
    return e;
}
