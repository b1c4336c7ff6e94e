/*
 * Works on two tables: csekk holds the slip templates, and csekkfizet holds one slip per template
 * and period, with its due date, amount and paid flag ('N' or 'I'). Generation reads the active
 * templates first and inserts afterwards, all under one Tranzakcio. Paying marks a slip and may
 * post a ledger row through TetelIr inside the same transaction. The overdue totals wrap the
 * reminder's own statement, LejartCsekkSql, so they count the same rows. Dates are stored as ISO
 * text.
 */
#include "csekklogika.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "core/egyenleg.h"
#include "shared/kozos.h"
#include "shared/sqlseged.h"
#include "shared/ujkulcs.h"

namespace {

// ISO "yyyy-MM-dd" text sorts like the dates it holds, which the overdue query's <= comparison
// relies on.
QString DatumTarolva(const QDate &d) {
    return d.toString(Qt::ISODate);
}

// Gives an empty name for a slip without a partner, or whose partner row is gone.
QString UgyfelNeve(const QSqlDatabase &db, const QVariant &ugyfel) {
    if (ugyfel.isNull())
        return QString();
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ?"), {NullInt(ugyfel)});
    return q.next() ? NullStr(q.value(0)) : QString();
}

} // namespace

// Text is read by its first ten characters only, so "2026-11-03 00:00:00" gives 2026-11-03;
// anything else yields an invalid date.
QDate TaroltDatum(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool IdoszakErvenyes(const QString &idoszak) {
    static const QRegularExpression minta(QStringLiteral("^[0-9]{4}(0[1-9]|1[0-2])$"));
    // "000012" matches the pattern, but year 0 is refused.
    return minta.match(idoszak).hasMatch() && idoszak.left(4).toInt() >= 1;
}

QDate CsekkHatarido(const QString &idoszak, int nap) {
    if (!IdoszakErvenyes(idoszak) || nap < 1 || nap > 31)
        return QDate();
    const QDate elso(idoszak.left(4).toInt(), idoszak.mid(4, 2).toInt(), 1);
    // addDays counts from day 1, hence the minus one. qMin clamps the day to the month's length:
    // period "202402" with day 31 gives 2024-02-29, and day 15 gives 2024-02-15.
    return elso.addDays(qMin(nap, elso.daysInMonth()) - 1);
}

QString IdoszakKijelzes(const QString &idoszak) {
    return IdoszakFelirat(idoszak);
}

GeneralasEredmeny CsekkGeneral(const QSqlDatabase &db, const QString &idoszak) {
    GeneralasEredmeny e;
    if (!IdoszakErvenyes(idoszak)) {
        e.hibak << QStringLiteral("Hibás időszak: %1. Az időszak négy számjegyű év és 01-12 közötti hónap.")
                       .arg(IdoszakKijelzes(idoszak));
        return e;
    }
    // Opened before the templates are read, so the check for existing slips and the inserts fall
    // into one transaction.
    Tranzakcio tr(db);
    QSqlQuery sablonok = SqlFuttat(
        db,
        QStringLiteral("SELECT csekk, csekk_nev, nap_hatid, osszeg, ugyfel, "
                       "EXISTS (SELECT 1 FROM csekkfizet f WHERE f.csekk = csekk.csekk AND f.idoszak = ?) "
                       "FROM csekk WHERE kellgen = 'I' ORDER BY csekk"),
        {idoszak});
    struct Sablon {
        int kulcs;
        QString nev;
        QVariant nap, osszeg, ugyfel;
        // Set by the EXISTS subquery: the template already has a slip in this period.
        bool van;
    };
    QList<Sablon> lista;
    while (sablonok.next())
        lista.append({sablonok.value(0).toInt(), NullStr(sablonok.value(1)), sablonok.value(2),
                      sablonok.value(3), sablonok.value(4), sablonok.value(5).toBool()});
    // Ends the reading statement before the inserts run on the same connection.
    sablonok.finish();
    for (const Sablon &s : std::as_const(lista)) {
        if (s.van) {
            ++e.meglevo;
            continue;
        }
        // A template without a due day is refused and reported as "üres".
        const QDate hatido = s.nap.isNull() ? QDate() : CsekkHatarido(idoszak, NullInt(s.nap));
        if (!hatido.isValid()) {
            e.hibak << QStringLiteral("%1: a fizetési nap (%2) nem 1 és 31 közötti, ezért nem készült csekk.")
                           .arg(s.nev.isEmpty() ? QStringLiteral("(névtelen csekk)") : s.nev,
                                s.nap.isNull() ? QStringLiteral("üres") : QString::number(NullInt(s.nap)));
            continue;
        }
        QSqlQuery i = SqlFuttat(
            db,
            QStringLiteral("INSERT INTO csekkfizet (csekk, idoszak, ugyfel, dat_hatid, osszeg, fizetve) "
                           "VALUES (?, ?, ?, ?, ?, 'N')"),
            {s.kulcs, idoszak, s.ugyfel.isNull() ? QVariant(QMetaType::fromType<int>()) : s.ugyfel,
             DatumTarolva(hatido), s.osszeg.isNull() ? QVariant(0.0) : s.osszeg});
        UjKulcs(db, QStringLiteral("csekkfizet"), i.lastInsertId().toLongLong());
        ++e.uj;
    }
    // If an insert throws, Commit is never reached and the Tranzakcio destructor rolls back every
    // slip made so far.
    tr.Commit();
    return e;
}

QString GeneralasUzenet(const QString &idoszak, const GeneralasEredmeny &e) {
    // Two new slips and one existing give "…: 2 csekk készült, 1 már megvolt.", with any refusals
    // after a blank line.
    QString s = QStringLiteral("%1 időszak: %2 csekk készült").arg(IdoszakKijelzes(idoszak)).arg(e.uj);
    if (e.meglevo > 0)
        s += QStringLiteral(", %1 már megvolt").arg(e.meglevo);
    s += QLatin1Char('.');
    if (!e.hibak.isEmpty())
        s += QStringLiteral("\r\n\r\n") + e.hibak.join(QStringLiteral("\r\n"));
    return s;
}

double KifizetesreVar(const QSqlDatabase &db) {
    // SUM over no unpaid slips is NULL and is read through NullFloat.
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT SUM(osszeg) FROM csekkfizet WHERE fizetve='N';"));
    return q.next() ? NullFloat(q.value(0)) : 0.0;
}

int CsekkKifizet(const QSqlDatabase &db, int csekkfizet, const QDate &datum, double osszeg,
                 const std::optional<CsekkKonyveles> &konyveles) {
    // Checked before any transaction opens, so a bad date or amount touches nothing.
    if (!datum.isValid())
        throw AdatbazisHiba(QStringLiteral("A befizetés dátuma hiányzik."));
    if (const QString h = OsszegHatarHiba(osszeg); !h.isEmpty())
        throw AdatbazisHiba(h);
    // Only a slip still unpaid is marked: when another window or copy paid it meanwhile, nothing is
    // written (and no second ledger row is posted, the whole transaction rolls back).
    const auto megjelol = [&] {
        QSqlQuery q =
            SqlFuttat(db,
                      QStringLiteral("UPDATE csekkfizet SET fizetve = 'I', dat_fizetve = ?, osszeg = ? "
                                     "WHERE csekkfizet = ? AND fizetve = 'N'"),
                      {DatumTarolva(datum), osszeg, csekkfizet});
        if (q.numRowsAffected() == 1)
            return;
        q.finish();
        QSqlQuery v =
            SqlFuttat(db, QStringLiteral("SELECT 1 FROM csekkfizet WHERE csekkfizet = ?"), {csekkfizet});
        if (!v.next())
            throw AdatbazisHiba(QStringLiteral("A csekk már nem létezik (kulcs: %1).").arg(csekkfizet));
        throw AdatbazisHiba(CsekkKozbenKifizetve);
    };
    // Any throw after this point, from marking or from posting, rolls back both through the
    // destructor.
    Tranzakcio tr(db); // the check and the writes under one write lock
    if (!konyveles) {
        megjelol();
        tr.Commit();
        return -1;
    }
    // Marked first, so a slip refused here throws before any ledger row exists.
    megjelol();
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT ugyfel FROM csekkfizet WHERE csekkfizet = ?"), {csekkfizet});
    if (!q.next())
        throw AdatbazisHiba(QStringLiteral("A csekk már nem létezik (kulcs: %1).").arg(csekkfizet));
    const QVariant ugyfel = q.value(0);
    q.finish();
    FokonyviTetel t;
    t.datum = datum;
    t.kassza = konyveles->kassza;
    t.kasszatip = konyveles->kasszatip;
    t.kasszatipNev = konyveles->kasszatipNev;
    t.ugyfel = ugyfel.isNull() ? QVariant() : QVariant(NullInt(ugyfel));
    t.ugyfelNev = UgyfelNeve(db, ugyfel);
    // The payment leaves the cash box: paying 12000 posts -12000.
    t.osszeg = -osszeg;
    t.szoveg = QStringLiteral("Csekk befizetés");
    const int kulcs = TetelIr(db, t);
    tr.Commit();
    return kulcs;
}

// Has no transaction of its own. A slip that is already unpaid matches no row, so nothing changes.
void CsekkVisszavon(const QSqlDatabase &db, int csekkfizet) {
    SqlFuttat(db,
              QStringLiteral("UPDATE csekkfizet SET fizetve = 'N', dat_fizetve = NULL WHERE csekkfizet = ? "
                             "AND fizetve <> 'N'"),
              {csekkfizet});
}

QStringList LejartCsekkSql() {
    // Slips without a partner, or whose partner was deleted, are due all the same.
    return {QStringLiteral("SELECT"),
            QStringLiteral(" csekkfizet.csekkfizet,"),
            QStringLiteral(" csekk.csekk_nev,"),
            QStringLiteral(" ugyfel.ugyfel_nev,"),
            QStringLiteral(" csekkfizet.osszeg,"),
            QStringLiteral(" csekkfizet.dat_hatid"),
            QStringLiteral("FROM csekkfizet"),
            QStringLiteral(" LEFT JOIN csekk ON (csekkfizet.csekk=csekk.csekk)"),
            QStringLiteral(" LEFT JOIN ugyfel ON (csekkfizet.ugyfel=ugyfel.ugyfel)"),
            QStringLiteral("WHERE (csekkfizet.dat_hatid<=:d1) AND (csekkfizet.fizetve='N')"),
            QStringLiteral("ORDER BY csekkfizet.dat_hatid, csekkfizet.csekkfizet;")};
}

QVariant LejartDatumParam(const QDate &ma) {
    return DatumTarolva(ma);
}

LejartOsszesites LejartCsekkek(const QSqlDatabase &db, const QDate &ma) {
    // The lines are joined and the closing ';' is chopped so the statement can serve as a
    // subquery. The named :d1 becomes a positional ? for SqlFuttat.
    QString sql = LejartCsekkSql().join(QLatin1Char('\n'));
    sql.chop(1); // the closing ';'
    sql.replace(QStringLiteral(":d1"), QStringLiteral("?"));
    QSqlQuery q =
        SqlFuttat(db, QStringLiteral("SELECT COUNT(*), SUM(osszeg) FROM (") + sql + QLatin1Char(')'),
                  {LejartDatumParam(ma)});
    LejartOsszesites l;
    if (q.next()) {
        l.darab = q.value(0).toInt();
        // With no overdue slips, COUNT gives 0 and the NULL SUM is read through NullFloat.
        l.osszeg = NullFloat(q.value(1));
    }
    return l;
}
