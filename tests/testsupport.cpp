#include "testsupport.h"

#include <QUrl>
#include <QUrlQuery>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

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
    UzenetKezeloBeallit([this](const UzenetAdat &u) {
        uzenetek.append(u);
        if (!valaszok.isEmpty())
            return valaszok.takeFirst();
        return valasz;
    });
}

TesztKornyezet::~TesztKornyezet() {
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
    q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabla));
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            s += q.value(i).toString() + QLatin1Char('|');
        s += QLatin1Char('\n');
    }
    return s;
}

bool TesztSql(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &ertekek) {
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (const QVariant &v : ertekek)
        q.addBindValue(v);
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
    const SzerverKonyv k = *TesztSzerver();
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("host"), k.host);
    if (!k.port.isEmpty())
        q.addQueryItem(QStringLiteral("port"), k.port);
    q.addQueryItem(QStringLiteral("user"), felhasznalo.isEmpty() ? k.felhasznalo : felhasznalo);
    return QStringLiteral("postgresql:///%1?%2").arg(adatbazis, q.toString(QUrl::FullyEncoded));
}

QSqlDatabase TesztSzerverAdmin(const QString &kapcsolat) {
    if (QSqlDatabase::contains(kapcsolat))
        return QSqlDatabase::database(kapcsolat);
    if (!TesztSzerver())
        return {};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kapcsolat);
    const SzerverKonyv k = *TesztSzerver();
    db.setConnectOptions(QStringLiteral("host='%1';user='%2';connect_timeout=5").arg(k.host, k.felhasznalo) +
                         (k.port.isEmpty() ? QString() : QStringLiteral(";port=") + k.port));
    db.setDatabaseName(QStringLiteral("postgres"));
    db.open();
    return db;
}
