/*
 * Implements the shared test helpers: an environment that redirects HOME and the XDG folders into
 * a temporary directory and answers message boxes from queued values, readers for tables, ZIP
 * parts and workbook cells, and checked SQL runners. The PostgreSQL helpers all start from
 * TK_PG_URI: TesztSzerver parses it, SzerverUri and TesztSzerverAdmin build connections from it,
 * and TesztKonyvek creates uniquely named databases through the admin connection and drops them in
 * Torol.
 */
#include "testsupport.h"

#include <QUrl>
#include <QUrlQuery>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

#include "shared/adatbazis.h"
#include "shared/mappak.h"

TesztKornyezet::TesztKornyezet() : m_dir(std::make_unique<QTemporaryDir>()) {
    const QString g = m_dir->path();
    QDir(g).mkpath(QStringLiteral("home/.local/share"));
    QDir(g).mkpath(QStringLiteral("home/.config"));
    QDir(g).mkpath(QStringLiteral("prg"));
    qputenv("HOME", (g + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (g + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (g + QStringLiteral("/home/.config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (g + QStringLiteral("/home/Documents")).toUtf8());
    MappakInit(ProgramMappa());
    // Each box is recorded; queued answers are used front first, then the fixed valasz, e.g.
    // valaszok {false} with valasz true answers No, then Yes to every later box.
    UzenetKezeloBeallit([this](const UzenetAdat &u) {
        uzenetek.append(u);
        if (!valaszok.isEmpty())
            return valaszok.takeFirst();
        return valasz;
    });
}

TesztKornyezet::~TesztKornyezet() {
    // The handler captures this, so it is cleared before the object goes.
    UzenetKezeloBeallit({});
}

QString TesztKornyezet::Gyoker() const {
    return m_dir->path();
}

QString TesztKornyezet::ProgramMappa() const {
    return m_dir->path() + QStringLiteral("/prg");
}

QString TablaLenyomat(const QSqlDatabase &db, const QString &tabla) {
    QString s;
    QSqlQuery q(db);
    // ORDER BY 1 sorts by the first column, so two snapshots of the same rows compare equal
    // whatever the storage order; a failed query gives an empty text.
    q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabla));
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            s += q.value(i).toString() + QLatin1Char('|');
        s += QLatin1Char('\n');
    }
    return s;
}

QByteArray ZipResz(const QString &fajl, const char *nev) {
    int hiba = 0;
    zip_t *z = zip_open(QFile::encodeName(fajl).constData(), ZIP_RDONLY, &hiba);
    if (!z)
        return {};
    QByteArray tartalom;
    zip_stat_t st;
    // An archive that cannot be opened, or an entry that is missing or cannot be opened, gives an
    // empty array; the buffer is sized from the entry's uncompressed size.
    if (zip_stat(z, nev, 0, &st) == 0)
        if (zip_file_t *f = zip_fopen(z, nev, 0)) {
            tartalom.resize(qsizetype(st.size));
            zip_fread(f, tartalom.data(), st.size);
            zip_fclose(f);
        }
    zip_close(z);
    return tartalom;
}

QStringList MunkafuzetCellak(const QString &fajl) {
    QStringList cellak;
    QXmlStreamReader xml(ZipResz(fajl, "xl/worksheets/sheet1.xml"));
    QString cella;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each c element starts a "ref|style|type|" text, its v or t child appends the value, and
        // the end tag emits it, e.g. <c r="A2" t="s"><v>3</v></c> gives "A2||s|3".
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            cella = QStringLiteral("%1|%2|%3|")
                        .arg(a.value(QLatin1String("r")), a.value(QLatin1String("s")),
                             a.value(QLatin1String("t")));
        } else if (xml.isStartElement() &&
                   (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            cella += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            cellak << cella;
        }
    }
    return cellak;
}

bool TesztSql(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &ertekek) {
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (const QVariant &v : ertekek)
        q.addBindValue(v);
    // Execution is skipped when prepare failed; either failure is reported once through qFail,
    // which does not stop the caller.
    ok = ok && q.exec();
    if (!ok)
        QTest::qFail(qPrintable(q.lastError().text() + QLatin1Char(' ') + sql), __FILE__, __LINE__);
    return ok;
}

QVariant TesztErtek(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<nincs>"));
}

std::optional<SzerverKonyv> TesztSzerver() {
    const QString uri = qEnvironmentVariable("TK_PG_URI");
    return uri.isEmpty() ? std::nullopt : SzerverCimErtelmez(uri, nullptr);
}

QString SzerverUri(const QString &adatbazis, const QString &felhasznalo) {
    // Precondition: TK_PG_URI is set and parses.
    const SzerverKonyv k = *TesztSzerver();
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("host"), k.host);
    if (!k.port.isEmpty())
        q.addQueryItem(QStringLiteral("port"), k.port);
    q.addQueryItem(QStringLiteral("user"), felhasznalo.isEmpty() ? k.felhasznalo : felhasznalo);
    return QStringLiteral("postgresql:///%1?%2").arg(adatbazis, q.toString(QUrl::FullyEncoded));
}

QSqlDatabase TesztSzerverAdmin(const QString &kapcsolat) {
    // Reusing the registered connection opens the admin connection only once per name.
    if (QSqlDatabase::contains(kapcsolat))
        return QSqlDatabase::database(kapcsolat);
    if (!TesztSzerver())
        return {};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kapcsolat);
    const SzerverKonyv k = *TesztSzerver();
    // connect_timeout limits a hang to five seconds when the server is down; the port is added
    // only when given.
    db.setConnectOptions(QStringLiteral("host='%1';user='%2';connect_timeout=5").arg(k.host, k.felhasznalo) +
                         (k.port.isEmpty() ? QString() : QStringLiteral(";port=") + k.port));
    db.setDatabaseName(QStringLiteral("postgres"));
    db.open();
    return db;
}

namespace {
const QString AdminKapcsolat = QStringLiteral("tk_teszt_szerver_admin");
}

QSqlDatabase TesztSzerverAdmin() {
    return TesztSzerverAdmin(AdminKapcsolat);
}

bool TesztSzerverVan() {
    const QSqlDatabase db = TesztSzerverAdmin();
    return db.isValid() && db.isOpen();
}

QString TesztKonyvek::UresAdatbazis(const QString &felhasznalo) {
    // The suite prefix, process id and a running counter make names such as tk_4321_1, tk_4321_2,
    // so parallel suites and runs do not collide.
    const QString nev =
        QStringLiteral("%1_%2_%3").arg(m_elotag).arg(QCoreApplication::applicationPid()).arg(++m_szam);
    QSqlQuery q(TesztSzerverAdmin());
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(nev))) {
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
        return QString();
    }
    // Recorded before the owner step, so Torol drops the database even if that step fails.
    m_adatbazisok << nev;
    if (!felhasznalo.isEmpty() &&
        (!q.exec(QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                                "CREATE ROLE %1 LOGIN PASSWORD 'titok'; END IF; END$$")
                     .arg(felhasznalo)) ||
         !q.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(nev, felhasznalo)))) {
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
        return QString();
    }
    return SzerverUri(nev, felhasznalo);
}

QString TesztKonyvek::UjNev(const QString &motor, const QString &mappa) {
    // For SQLite only a path is given; for the server the empty database already exists on return.
    if (motor == QLatin1String("sqlite"))
        return mappa + QStringLiteral("/%1_%2").arg(m_elotag).arg(++m_szam);
    return UresAdatbazis();
}

QString TesztKonyvek::Letrehoz(const QString &motor, const QString &mappa) {
    const QString n = UjNev(motor, mappa);
    QString hiba;
    if (!KonyvLetrehoz(n, &hiba))
        qWarning() << "KonyvLetrehoz:" << hiba;
    return n;
}

QSqlDatabase TesztKonyvek::UjKonyv(const QString &motor, const QString &mappa, const QString &kapcsolat,
                                   QString *nev) {
    const QString n = Letrehoz(motor, mappa);
    if (nev)
        *nev = n;
    QString hiba;
    QSqlDatabase db = KonyvMegnyit(n, kapcsolat, &hiba);
    if (!db.isValid())
        qWarning() << "KonyvMegnyit:" << hiba;
    return db;
}

void TesztKonyvek::Torol() {
    if (m_adatbazisok.isEmpty() || !TesztSzerverVan())
        return;
    QSqlQuery q(TesztSzerverAdmin());
    for (const QString &a : std::as_const(m_adatbazisok))
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(a));
    m_adatbazisok.clear();
}

FokonyviTetel TesztTetel(const QString &datum, double osszeg, const QString &szoveg, int kassza) {
    FokonyviTetel t;
    t.datum = QDate::fromString(datum, Qt::ISODate);
    t.kassza = kassza;
    t.kasszatip = 1;
    t.kasszatipNev = szoveg.left(1);
    t.osszeg = osszeg;
    t.szoveg = szoveg;
    return t;
}

void MotorokAdat() {
    QTest::addColumn<QString>("motor");
    QTest::newRow("mappa") << QStringLiteral("sqlite");
    QTest::newRow("kiszolgáló") << QStringLiteral("postgresql");
}
