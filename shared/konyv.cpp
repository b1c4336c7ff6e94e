#include "konyv.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QUrl>
#include <QVector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "adatbazis.h"
#include "hajtas.h"
#include "sema.h"
#include "szerverseged.h"

const QString SzerverNemElerheto = QStringLiteral("Az adatbázis-kiszolgáló nem érhető el.");
const QString SzerverJelszoKell =
    QStringLiteral("Az adatbázis-kiszolgáló jelszót kér, de nincs megadva. Add meg a jelszót, vagy írd be "
                   "a ~/.pgpass fájlba.");
const QString SzerverHibasJelszo =
    QStringLiteral("Az adatbázis-kiszolgáló nem fogadta el a jelszót vagy a felhasználó nevét.");
const QString SzerverNincsAdatbazis = QStringLiteral("Ilyen nevű adatbázis nincs a kiszolgálón.");
const QString SzerverNemProgramAdatbazisa =
    QStringLiteral("A kiszolgálón lévő adatbázis nem a program adatbázisa.");

const QString ParancssoriJelszoFigyelmeztetes =
    QStringLiteral("Figyelem: a parancssorban megadott jelszót a számítógép más felhasználói is láthatják "
                   "(például a futó programok listájában). Írd inkább a ~/.pgpass fájlba.");

const QString UriJelszoKiveve =
    QStringLiteral("A címben megadott jelszót a program nem tárolja, ezért kivettem belőle. Írd a jelszót a "
                   "~/.pgpass fájlba, vagy a program elkéri, amikor a könyvet megnyitod.");

QString JelszoNelkul(const QString &szoveg) {
    // A URI ends at white space.
    static const QRegularExpression uri(QStringLiteral(R"((postgres(?:ql)?://)(\S*))"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString ki;
    qsizetype volt = 0;
    QRegularExpressionMatchIterator it = uri.globalMatch(szoveg);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ki += szoveg.mid(volt, m.capturedStart() - volt);
        volt = m.capturedEnd();
        QString tobbi = m.captured(2);
        QString toredek;
        if (const qsizetype kettos = tobbi.indexOf(QLatin1Char('#')); kettos >= 0) {
            toredek = tobbi.mid(kettos);
            tobbi.truncate(kettos);
        }
        qsizetype kerdo = tobbi.indexOf(QLatin1Char('?'));
        // "user:password@host": the user stays. The user part ends at the last "@" before the path, as
        // libpq reads it; a password written with a "/" of its own (not a port after the colon) ends at
        // the last "@" before the query.
        const qsizetype per = tobbi.indexOf(QLatin1Char('/'));
        const QString fej = tobbi.left(kerdo < 0 ? tobbi.size() : kerdo);
        qsizetype kukac = fej.left(per < 0 ? fej.size() : per).lastIndexOf(QLatin1Char('@'));
        if (kukac < 0 && per >= 0) {
            const qsizetype kp = fej.left(per).indexOf(QLatin1Char(':'));
            static const QRegularExpression port(QStringLiteral("^\\d*$"));
            if (kp >= 0 && !port.match(fej.mid(kp + 1, per - kp - 1)).hasMatch())
                kukac = fej.lastIndexOf(QLatin1Char('@'));
        }
        if (kukac >= 0) {
            const qsizetype kettospont = tobbi.left(kukac).indexOf(QLatin1Char(':'));
            if (kettospont >= 0) {
                tobbi.remove(kettospont, kukac - kettospont);
                kerdo = tobbi.indexOf(QLatin1Char('?'));
            }
        }
        // "?...&password=...&...": the other parameters stay.
        if (kerdo >= 0) {
            QStringList maradt;
            for (const QString &p : tobbi.mid(kerdo + 1).split(QLatin1Char('&'))) {
                const QString kulcs = QUrl::fromPercentEncoding(p.section(QLatin1Char('='), 0, 0).toUtf8());
                if (kulcs.trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) != 0)
                    maradt << p;
            }
            tobbi.truncate(kerdo);
            if (!maradt.isEmpty())
                tobbi += QLatin1Char('?') + maradt.join(QLatin1Char('&'));
        }
        ki += m.captured(1) + tobbi + toredek;
    }
    return ki + szoveg.mid(volt);
}

bool SzerverCim(const QString &nev) {
    const QString n = nev.trimmed();
    return n.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           n.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString SzerverKonyv::Megnevezes() const {
    QString s = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty())
        s += QLatin1Char(':') + port;
    return s + QLatin1Char('/') + (adatbazis.isEmpty() ? felhasznalo : adatbazis);
}

std::optional<SzerverKonyv> SzerverCimErtelmez(const QString &uri, QString *hiba) {
    char *hibaSzoveg = nullptr;
    PQconninfoOption *opt = PQconninfoParse(uri.trimmed().toUtf8().constData(), &hibaSzoveg);
    if (!opt) {
        if (hiba)
            *hiba = QStringLiteral("Hibás kiszolgáló-cím: %1\r\n%2")
                        .arg(JelszoNelkul(uri), hibaSzoveg ? JelszoNelkul(QString::fromUtf8(hibaSzoveg).trimmed())
                                             : QStringLiteral("kevés a memória"));
        PQfreemem(hibaSzoveg);
        return std::nullopt;
    }
    SzerverKonyv k;
    for (PQconninfoOption *o = opt; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        const QString kulcs = QString::fromUtf8(o->keyword);
        const QString ertek = QString::fromUtf8(o->val);
        if (kulcs == QLatin1String("host"))
            k.host = ertek;
        else if (kulcs == QLatin1String("port"))
            k.port = ertek;
        else if (kulcs == QLatin1String("dbname"))
            k.adatbazis = ertek;
        else if (kulcs == QLatin1String("user"))
            k.felhasznalo = ertek;
        else if (kulcs == QLatin1String("password"))
            k.jelszo = ertek;
        else
            k.opciok.append({kulcs, ertek});
    }
    PQconninfoFree(opt);
    return k;
}

namespace {
// libpq's keywords and values for the book, with the given password (if any) and the program's defaults.
struct Parameterek {
    QList<QByteArray> kulcsok, ertekek;
    void Hozzaad(const char *k, const QString &v) {
        if (!v.isEmpty()) {
            kulcsok << QByteArray(k);
            ertekek << v.toUtf8();
        }
    }
};

Parameterek LibpqParameterek(const SzerverKonyv &k, const QString &jelszo) {
    Parameterek p;
    p.Hozzaad("host", k.host);
    p.Hozzaad("port", k.port);
    p.Hozzaad("dbname", k.adatbazis);
    p.Hozzaad("user", k.felhasznalo);
    p.Hozzaad("password", jelszo.isEmpty() ? k.jelszo : jelszo);
    bool idokorlat = false, alkalmazas = false;
    for (const auto &[kulcs, ertek] : k.opciok) {
        p.Hozzaad(kulcs.toUtf8().constData(), ertek);
        idokorlat = idokorlat || kulcs == QLatin1String("connect_timeout");
        alkalmazas = alkalmazas || kulcs == QLatin1String("application_name");
    }
    // A server that does not answer must not hold the start for minutes.
    if (!idokorlat)
        p.Hozzaad("connect_timeout", QStringLiteral("10"));
    if (!alkalmazas)
        p.Hozzaad("application_name", QStringLiteral("TallerKert"));
    return p;
}

// A value in libpq's keyword=value syntax.
QString Idezett(const QString &v) {
    QString s = v;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Why the server refused the connection, asked of libpq directly (Qt gives only the text).
QString KapcsolodasiHiba(const SzerverKonyv &k, const QString &jelszo, const QString &qtSzoveg) {
    const Parameterek p = LibpqParameterek(k, jelszo);
    QVector<const char *> kulcsok, ertekek;
    for (int i = 0; i < p.kulcsok.size(); ++i) {
        kulcsok << p.kulcsok[i].constData();
        ertekek << p.ertekek[i].constData();
    }
    kulcsok << nullptr;
    ertekek << nullptr;
    const QString hol = QStringLiteral("\r\n") + k.Megnevezes();
    const bool nemValaszol = PQpingParams(kulcsok.constData(), ertekek.constData(), 0) == PQPING_NO_RESPONSE;
    PGconn *c = PQconnectdbParams(kulcsok.constData(), ertekek.constData(), 0);
    QString uzenet;
    // A refused SSL connection looks like a server that does not answer; libpq's text tells them apart.
    const auto ssl = [&](const QString &szoveg) { return szoveg.contains(QLatin1String("SSL")); };
    if (nemValaszol) {
        const QString szoveg = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
        uzenet = ssl(szoveg) ? SzerverSslHiba + hol + QStringLiteral("\r\n") + szoveg
                             : SzerverNemElerheto + hol + QStringLiteral("\r\n") + qtSzoveg.trimmed();
    } else if (!c || PQstatus(c) == CONNECTION_OK) {
        uzenet = qtSzoveg.trimmed() + hol;
    } else {
        const QString szoveg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        if (ssl(szoveg))
            uzenet = SzerverSslHiba + hol + QStringLiteral("\r\n") + szoveg;
        else if (PQconnectionNeedsPassword(c))
            uzenet = SzerverJelszoKell + hol;
        else if (szoveg.contains(QLatin1String("database")) &&
                 szoveg.contains(QLatin1String("does not exist")))
            uzenet = SzerverNincsAdatbazis + hol;
        else if (PQconnectionUsedPassword(c) || szoveg.contains(QLatin1String("authentication failed")))
            uzenet = SzerverHibasJelszo + hol;
        else
            uzenet = QStringLiteral("Nem sikerült kapcsolódni az adatbázis-kiszolgálóhoz.") + hol +
                     QStringLiteral("\r\n") + szoveg;
    }
    PQfinish(c);
    return uzenet;
}

// Opens the server's database without looking at its tables.
QSqlDatabase SzerverKapcsolat(const QString &uri, const QString &kapcsolat, QString *hiba,
                              const QString &jelszo) {
    SzerverKapcsolatKezeloBeallit({&KapcsolatHelyreallit, &TranzakcioNyitva});
    auto hibas = [&](const QString &uzenet) {
        if (hiba)
            *hiba = uzenet;
        AdatbazisBezar(kapcsolat);
        return QSqlDatabase();
    };
    const std::optional<SzerverKonyv> k = SzerverCimErtelmez(uri, hiba);
    if (!k)
        return QSqlDatabase();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return hibas(QStringLiteral("A PostgreSQL-kapcsolat illesztőprogramja (Qt QPSQL) nincs telepítve."));
    if (QSqlDatabase::contains(kapcsolat))
        AdatbazisBezar(kapcsolat);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kapcsolat);
    // Everything goes through the options, in libpq's own syntax (Qt splits them at ';').
    const Parameterek p = LibpqParameterek(*k, QString());
    QStringList opciok;
    for (int i = 0; i < p.kulcsok.size(); ++i) {
        const QString ertek = QString::fromUtf8(p.ertekek[i]);
        if (ertek.contains(QLatin1Char(';')))
            return hibas(
                QStringLiteral("Hibás kiszolgáló-cím: %1\r\nPontosvessző nem lehet benne.").arg(JelszoNelkul(uri)));
        opciok << QString::fromUtf8(p.kulcsok[i]) + QLatin1Char('=') + Idezett(ertek);
    }
    db.setConnectOptions(opciok.join(QLatin1Char(';')));
    db.setDatabaseName(k->adatbazis);
    if (!jelszo.isEmpty())
        db.setPassword(jelszo);
    if (!db.open()) {
        const QString szoveg = db.lastError().text();
        db = QSqlDatabase();
        return hibas(KapcsolodasiHiba(*k, jelszo, szoveg));
    }
    return db;
}

// The program's tables the server's database lacks (the plans and the import tables may be missing,
// as in a folder); *mindHianyzik when it holds none of them.
QStringList HianyzoTablak(const QSqlDatabase &db, bool *egySincs, QString *hiba = nullptr) {
    QSet<QString> van;
    QSqlQuery q(db);
    if (q.exec(
            QStringLiteral("SELECT lower(c.relname) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                           "c.relnamespace WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema()"))) {
        while (q.next())
            van.insert(q.value(0).toString());
    } else if (hiba) {
        // Not read (a time limit, a lost connection): not taken for a database without the tables.
        const QString szoveg = q.lastError().text();
        const QString magyar = SzerverHibaSzoveg(szoveg);
        *hiba = QStringLiteral("A kiszolgálón lévő adatbázis táblái nem olvashatók.\r\n") +
                (magyar.isEmpty() ? szoveg : magyar);
        return {};
    }
    QStringList hianyzik;
    bool egy = false;
    for (const TablaDef &t : Tablak()) {
        egy = egy || van.contains(t.nev);
        if (!van.contains(t.nev) && t.nev != QLatin1String(KoltsegkeretTabla) && !ImportTabla(t.nev))
            hianyzik << t.nev;
    }
    if (egySincs)
        *egySincs = !egy;
    return hianyzik;
}

// A book made before the ledger's writes notified the open ledgers gets the trigger now. A user without
// the right to add it still works with the book; the ledgers then refresh only on their own writes.
void ErtesitoPotol(const QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname = 'tallerkert_ertesit' AND tgrelid = "
                               "'tallerkert'::regclass")) ||
        q.next())
        return;
    q.finish();
    QString hiba;
    if (!SqlTranzakcio(db, PgErtesitoSql(), &hiba))
        qWarning("A főkönyv értesítője nem adható a könyvhöz: %s", qUtf8Printable(hiba));
}

// A book made before the server had a search index, or with an index over the earlier form of its
// function, gets it now (a large ledger takes a few seconds, once). Without the right to add it the book still works: the search then reads the box's every row.
void KeresoIndexPotol(const QSqlDatabase &db) {
    if (PgKeresoIndexVan(db))
        return;
    QString hiba;
    if (!SqlTranzakcio(db, PgKeresoIndexSql(), &hiba))
        qWarning("A keresőindex nem adható a könyvhöz: %s", qUtf8Printable(hiba));
}

// A book made before it had its own collation gets it now (from its owner; CREATE on the schema). Without
// it the book orders by the server's Hungarian collation, small letters first.
void RendezesPotol(const QSqlDatabase &db) {
    const auto van = [&] {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = '%1' AND collnamespace = "
                                     "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())")
                          .arg(QLatin1String(PgHuRendezes))) &&
               q.next();
    };
    bool sajat = van();
    if (!sajat) {
        QString hiba;
        sajat = SqlTranzakcio(db, {PgRendezesSql()}, &hiba) && van();
    }
    PgRendezesBeallit(db, sajat);
}
} // namespace

bool PgKeresoIndexVan(const QSqlDatabase &db) {
    if (SqliteKapcsolat(db))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q.exec(PgKeresoIndexAllapotSql()) && q.next();
}

QSqlDatabase KonyvMegnyit(const QString &nev, const QString &kapcsolat, QString *hiba,
                          const QString &jelszo) {
    if (!SzerverCim(nev))
        return AdatbazisMegnyit(nev, kapcsolat, hiba);
    QSqlDatabase db = SzerverKapcsolat(nev, kapcsolat, hiba, jelszo);
    if (!db.isValid())
        return db;
    QString olvasasiHiba;
    const QStringList hianyzik = HianyzoTablak(db, nullptr, &olvasasiHiba);
    if (!olvasasiHiba.isEmpty()) {
        if (hiba)
            *hiba = olvasasiHiba;
        db = QSqlDatabase();
        AdatbazisBezar(kapcsolat);
        return QSqlDatabase();
    }
    if (!hianyzik.isEmpty()) {
        if (hiba)
            *hiba = SzerverNemProgramAdatbazisa + QStringLiteral("\r\nHiányzó táblák: ") +
                    hianyzik.join(QStringLiteral(", "));
        db = QSqlDatabase();
        AdatbazisBezar(kapcsolat);
        return QSqlDatabase();
    }
    ErtesitoPotol(db);
    KeresoIndexPotol(db);
    KesobbiMezokPotol(db);
    RendezesPotol(db);
    return db;
}

QSqlDatabase SzerverAdatbazisNyit(const QString &uri, const QString &kapcsolat, QString *hiba,
                                  const QString &jelszo) {
    return SzerverKapcsolat(uri, kapcsolat, hiba, jelszo);
}

bool KonyvLetrehoz(const QString &nev, QString *hiba, const QString &jelszo) {
    if (!SzerverCim(nev))
        return AdatMappaLetrehoz(nev, hiba);
    const QString kapcsolat = QStringLiteral("tk_letrehoz_szerver_%1").arg(quintptr(&nev));
    bool ok = false;
    {
        QSqlDatabase db = SzerverKapcsolat(nev, kapcsolat, hiba, jelszo);
        if (!db.isValid())
            return false;
        bool ures = false;
        HianyzoTablak(db, &ures);
        if (!ures) {
            if (hiba)
                *hiba = QStringLiteral("Az adatbázisban már vannak a program táblái: új könyv csak üres "
                                       "adatbázisba hozható létre.");
        } else {
            QStringList s = PgSemaSql();
            s << QStringLiteral("INSERT INTO kassza (kassza, kassza_nev, nyito, tizedesjegy, penznem) "
                                "VALUES (1, 'Tállérkert', 0, 0, 'HUF')")
              // The explicit key must not be handed out again by the key's sequence.
              << QStringLiteral("SELECT setval(pg_get_serial_sequence('kassza', 'kassza'), 1)")
              << QStringLiteral(
                     "INSERT INTO beallit (vanbelep, kasszatip_ki, kasszatip_vissza) VALUES ('N', 0, 0)");
            ok = SqlTranzakcio(db, s, hiba);
        }
        db.close();
    }
    AdatbazisBezar(kapcsolat);
    return ok;
}

namespace {
QHash<QString, int> &Melysegek() {
    static QHash<QString, int> m;
    return m;
}
} // namespace

void TranzakcioKezdodott(const QSqlDatabase &db) {
    ++Melysegek()[db.connectionName()];
}

void TranzakcioVegetert(const QSqlDatabase &db) {
    auto it = Melysegek().find(db.connectionName());
    if (it != Melysegek().end() && --*it <= 0)
        Melysegek().erase(it);
}

const QString SzerverUjraproba = QStringLiteral(
    "A kiszolgáló nem érhető el; újrapróbálom…\r\nA művelet nem történt meg. A program minden további "
    "műveletnél újra kapcsolódni próbál; ha a kiszolgáló ismét elérhető, folytathatod a munkát.");

namespace {
// A lost connection whose opening again failed: the driver keeps the mark and the channels it listened
// on until an action opens it (Qt's driver forgets both when its connection goes).
const char *const UjraNyitando = KapcsolatUjraNyitandoJel;
const char *const Csatornak = "tk_csatornak";
} // namespace

bool KapcsolatHelyreallit(const QSqlDatabase &db, QString *hiba) {
    if (!KapcsolatMegszakadt(db))
        return true;
    if (Melysegek().value(db.connectionName()) > 0) {
        if (hiba)
            *hiba = KapcsolatMegszakadtUzenet;
        return false;
    }
    QSqlDatabase d(db);
    QSqlDriver *drv = d.driver();
    if (!drv)
        return false;
    const QStringList csatornak = drv->property(UjraNyitando).toBool() ? drv->property(Csatornak).toStringList()
                                                                        : drv->subscribedToNotifications();
    d.close();
    if (!d.open()) {
        drv->setProperty(UjraNyitando, true);
        drv->setProperty(Csatornak, csatornak);
        if (hiba)
            *hiba = SzerverUjraproba;
        return false;
    }
    drv->setProperty(UjraNyitando, false);
    // The driver stays the same object, so whoever listened to it hears the channels again.
    for (const QString &c : csatornak)
        if (!drv->subscribeToNotification(c))
            qWarning("A(z) %s csatorna figyelése nem áll helyre.", qUtf8Printable(c));
    return true;
}

bool TranzakcioNyitva(const QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid())
        return false;
    if (qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3 *k = *static_cast<sqlite3 *const *>(h.constData());
        return k && !sqlite3_get_autocommit(k);
    }
    // A lost connection (PQTRANS_UNKNOWN) has no transaction left. While a forward-only statement is
    // still sending its rows (PQTRANS_ACTIVE) libpq cannot tell; the program's own transactions are counted.
    if (PGconn *k = PgKezelo(db)) {
        const PGTransactionStatusType s = PQtransactionStatus(k);
        if (s == PQTRANS_ACTIVE)
            return Melysegek().value(db.connectionName()) > 0;
        return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
    }
    return false;
}

namespace {
// The rows of every table from `f` into `c` (inside the caller's transaction on `c`). `ahogyVan`: the
// source may be of an older layout; a table it lacks gives no rows, a field it lacks stays empty.
bool TablakMasol(const QSqlDatabase &f, const QSqlDatabase &c, bool szerverre, QString *hiba, qint64 *sorok,
                 bool ahogyVan = false) {
    auto hibas = [hiba, c](const QString &s) {
        if (hiba)
            *hiba = s;
        // Rolled back before the prepared statements are freed: a server refuses that in a failed one.
        QSqlDatabase(c).rollback();
        return false;
    };
    QSqlQuery cq(c);
    for (const TablaDef &t : Tablak()) {
        QStringList mezok, jelek;
        QSqlRecord van;
        if (ahogyVan) {
            van = f.record(t.nev);
            if (van.isEmpty())
                continue;
        }
        for (const MezoDef &m : t.mezok) {
            if (ahogyVan && !van.contains(m.nev))
                continue;
            mezok << m.nev;
            jelek << QStringLiteral("?");
        }
        QSqlQuery fq(f);
        fq.setForwardOnly(true);
        // A server's read transaction outlives a missing optional table only behind a savepoint.
        const bool valaszthato = t.nev == QLatin1String(KoltsegkeretTabla) || ImportTabla(t.nev);
        const bool mentesipont =
            valaszthato && !SqliteKapcsolat(f) && fq.exec(QStringLiteral("SAVEPOINT tk_masol_olvas"));
        const QString olvas =
            QStringLiteral("SELECT %1 FROM %2%3")
                .arg(mezok.join(QStringLiteral(", ")), t.nev,
                     t.kulcs.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + t.kulcs);
        if (!fq.exec(olvas)) {
            // An older folder may lack the plans or the import tables: nothing to copy from them.
            if (valaszthato) {
                if (mentesipont)
                    fq.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tk_masol_olvas"));
                continue;
            }
            return hibas(fq.lastError().text() + QStringLiteral("\n") + olvas);
        }
        if (!cq.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(t.nev, mezok.join(QStringLiteral(", ")), jelek.join(QStringLiteral(", ")))))
            return hibas(cq.lastError().text());
        while (fq.next()) {
            for (int i = 0; i < mezok.size(); ++i) {
                const QVariant v = fq.value(i);
                cq.bindValue(i, v.typeId() == QMetaType::QDate && !v.isNull()
                                    ? QVariant(v.toDate().toString(Qt::ISODate))
                                    : v);
            }
            if (!cq.exec())
                return hibas(QStringLiteral("%1: %2").arg(t.nev, cq.lastError().text()));
            if (sorok)
                ++*sorok;
        }
        // The keys' sequences continue after the copied keys.
        if (szerverre && !t.kulcs.isEmpty() && t.Mezo(t.kulcs)->tipus == MezoTipus::AutoInc &&
            !cq.exec(
                QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), coalesce(max(%2), 0) + 1, "
                               "false) FROM %1")
                    .arg(t.nev, t.kulcs)))
            return hibas(cq.lastError().text());
    }
    return true;
}
} // namespace

namespace {
// The work folder of a copy into folder `nev`: ".<nev>.masolas-<process>-<number>" beside it.
QString MasolasMunkaElotag(const QString &nev) {
    return QStringLiteral(".%1.masolas-").arg(nev);
}

// The work folders of earlier copies into folder `nev` whose process no longer runs (killed midway).
void MasolasMaradekTorol(const QDir &szulo, const QString &nev) {
    const QString elotag = MasolasMunkaElotag(nev);
    for (const QString &m : szulo.entryList({elotag + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden)) {
        const qint64 pid = m.mid(elotag.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
        if (pid > 0 && (pid == QCoreApplication::applicationPid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
            continue; // a copy under way (this process's own are removed by their copy)
        QDir(szulo.filePath(m)).removeRecursively();
    }
}

bool Masol(const QString &forras, const QString &cel, QString *hiba, qint64 *sorok, const QString &celJelszo,
           const QString &forrasJelszo, bool ahogyVan) {
    // Names of their own: an automatic backup copies on a thread of its own meanwhile.
    static QAtomicInt sorszam;
    const int n = ++sorszam;
    const QString fk = QStringLiteral("tk_masol_forras_%1").arg(n),
                  ck = QStringLiteral("tk_masol_cel_%1").arg(n);
    const bool szerverre = SzerverCim(cel);
    const bool mappaVolt = !szerverre && QFileInfo::exists(cel);
    if (sorok)
        *sorok = 0;
    if (mappaVolt && (!QFileInfo(cel).isDir() ||
                      !QDir(cel).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))) {
        if (hiba)
            *hiba = QStringLiteral("A cél mappa nem üres: %1").arg(QDir::toNativeSeparators(cel));
        return false;
    }
    // A folder is written as a new folder beside the target and renamed to it when the copy is complete:
    // a copy that fails or is killed leaves no book half-written where the target is (only its work
    // folder, which the next copy into the same target removes).
    QString munka;
    if (!szerverre) {
        const QFileInfo ci(QDir::cleanPath(QDir(cel).absolutePath()));
        QDir szulo = ci.dir();
        if (!szulo.mkpath(QStringLiteral("."))) {
            if (hiba)
                *hiba = QStringLiteral("A mappa nem hozható létre: %1").arg(QDir::toNativeSeparators(szulo.path()));
            return false;
        }
        MasolasMaradekTorol(szulo, ci.fileName());
        munka = szulo.filePath(MasolasMunkaElotag(ci.fileName()) +
                               QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(n));
        QDir(munka).removeRecursively();
    }
    bool ok = false, mappaKeszult = false;
    {
        // A book taken as it is is only read: not refused for an older layout, nothing added to it.
        QSqlDatabase f = ahogyVan && SzerverCim(forras) ? SzerverKapcsolat(forras, fk, hiba, forrasJelszo)
                                                        : KonyvMegnyit(forras, fk, hiba, forrasJelszo);
        // Every table is read in one read transaction: the copy is one consistent state of the book
        // even while other computers keep posting into it.
        if (f.isValid() && !f.transaction()) {
            if (hiba)
                *hiba = f.lastError().text();
            f = QSqlDatabase();
        }
        if (f.isValid() && !SqliteKapcsolat(f)) {
            QSqlQuery q(f);
            if (!q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"))) {
                if (hiba)
                    *hiba = q.lastError().text();
                f = QSqlDatabase();
            }
        }
        if (f.isValid()) {
            QSqlDatabase c;
            if (szerverre) {
                c = SzerverKapcsolat(cel, ck, hiba, celJelszo);
                bool ures = false;
                if (c.isValid())
                    HianyzoTablak(c, &ures);
                if (c.isValid() && !ures) {
                    if (hiba)
                        *hiba =
                            QStringLiteral("Az adatbázisban már vannak a program táblái: a könyv csak üres "
                                           "adatbázisba másolható.");
                    c = QSqlDatabase();
                }
            } else if ((mappaKeszult = AdatMappaLetrehoz(munka, hiba))) {
                c = AdatbazisMegnyit(munka, ck, hiba);
            }
            if (c.isValid()) {
                QSqlQuery q(c);
                QStringList elo;
                if (szerverre)
                    elo = PgSemaSql();
                else // the new folder's own first rows give way to the copied ones
                    elo = QStringList{QStringLiteral("DELETE FROM kassza"),
                                      QStringLiteral("DELETE FROM beallit")};
                ok = c.transaction();
                for (const QString &s : std::as_const(elo))
                    if (ok && !q.exec(s)) {
                        ok = false;
                        if (hiba)
                            *hiba = q.lastError().text() + QStringLiteral("\n") + s;
                    }
                q.finish();
                ok = ok && TablakMasol(f, c, szerverre, hiba, sorok, ahogyVan);
                if (ok && !c.commit()) {
                    ok = false;
                    if (hiba)
                        *hiba = c.lastError().text();
                }
                if (!ok)
                    c.rollback();
                c.close();
            }
            f.rollback(); // only read
            f.close();
        }
    }
    AdatbazisBezar(fk);
    AdatbazisBezar(ck);
    if (ok && mappaKeszult) {
        // The complete copy takes the target's place (an empty target folder is replaced).
        if (::rename(QFile::encodeName(munka).constData(), QFile::encodeName(cel).constData()) != 0) {
            ok = false;
            if (hiba)
                *hiba = QStringLiteral("A másolat nem nevezhető át: %1 -> %2\r\n%3")
                            .arg(QDir::toNativeSeparators(munka), QDir::toNativeSeparators(cel),
                                 QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    if (!ok && mappaKeszult)
        QDir(munka).removeRecursively(); // nothing half-copied stays
    return ok;
}
} // namespace

bool KonyvMasol(const QString &forras, const QString &cel, QString *hiba, qint64 *sorok,
                const QString &celJelszo, const QString &forrasJelszo) {
    return Masol(forras, cel, hiba, sorok, celJelszo, forrasJelszo, false);
}

bool KonyvPillanatkep(const QString &forras, const QString &celMappa, QString *hiba, qint64 *sorok,
                      const QString &forrasJelszo) {
    if (SzerverCim(celMappa)) {
        if (hiba)
            *hiba = QStringLiteral("A pillanatkép csak mappába készülhet.");
        return false;
    }
    return Masol(forras, celMappa, hiba, sorok, QString(), forrasJelszo, true);
}
