// Which reader a file needs, decided by its content.
#include "core/atvetelolvaso.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <atomic>
#include <zlib.h>

// Unpacks gzip: 16 + MAX_WBITS makes zlib expect a gzip header. Output is drained in 64 KiB chunks
// until the stream ends, and any other inflate result, including running out of input before the
// end, returns nullopt. Bytes after the first gzip member are ignored.
std::optional<QByteArray> GzipKibont(const QByteArray &gz) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray ki;
    char puffer[65536];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gz.constData()));
    z.avail_in = uInt(gz.size());
    int r = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(puffer);
        z.avail_out = sizeof puffer;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            return std::nullopt;
        }
        ki.append(puffer, qsizetype(sizeof puffer - z.avail_out));
    } while (r != Z_STREAM_END);
    inflateEnd(&z);
    return ki;
}

namespace {
// The first element's name of an XML text (after the declaration, comments and a doctype).
QByteArray XmlGyoker(const QByteArray &xml) {
    // Skips tags starting with "<?" or "<!" and ends the name at whitespace, '>' or '/': "<?xml
    // version="1.0"?><gnc-v2 xmlns:gnc=..." gives "gnc-v2". When no element is found it returns an
    // empty array.
    qsizetype i = 0;
    while ((i = xml.indexOf('<', i)) >= 0 && i + 1 < xml.size()) {
        const char c = xml.at(i + 1);
        if (c != '?' && c != '!') {
            qsizetype j = i + 1;
            while (j < xml.size() && !QChar::isSpace(uchar(xml.at(j))) && xml.at(j) != '>' && xml.at(j) != '/')
                ++j;
            return xml.mid(i + 1, j - i - 1);
        }
        ++i;
    }
    return QByteArray();
}

// The tables of an SQLite file, read without changing it.
QStringList SqliteTablak(const QString &fajl) {
    // A fresh connection name per call keeps calls from sharing a connection. The inner block
    // drops db before removeDatabase, and a file that does not open gives an empty list.
    static std::atomic<int> sorszam{0};
    const QString kapcsolat = QStringLiteral("tk_atvetel_tablak_%1").arg(++sorszam);
    QStringList t;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kapcsolat);
        db.setDatabaseName(fajl);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            t = db.tables();
    }
    QSqlDatabase::removeDatabase(kapcsolat);
    return t;
}

AtvOlvasas Hiba(const QString &h) {
    AtvOlvasas o;
    o.hiba = h;
    return o;
}
} // namespace

// Decides by content in a fixed order: SQLite header, gzip magic, XML root within the first 4096
// bytes, a leading "!" for QIF, then the refusals for unknown XML and OFX.
AtvOlvasas AtvetelBeolvas(const QString &fajl, const AtvBeallitas &b) {
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly))
        return Hiba(QStringLiteral("A fájl nem nyitható meg: %1 (%2)").arg(fajl, f.errorString()));
    QByteArray tartalom = f.readAll();
    f.close();
    // The SQLite readers reopen the file by name; the bytes read here serve only the header test.
    if (tartalom.startsWith("SQLite format 3")) {
        // Which program's database: by its tables.
        const QStringList t = SqliteTablak(fajl);
        // The Money Manager Ex table is matched case-insensitively, but the GnuCash table names
        // only exactly.
        if (t.contains(QLatin1String("ACCOUNTLIST_V1"), Qt::CaseInsensitive))
            return MmexOlvas(fajl);
        if (t.contains(QLatin1String("splits")) && t.contains(QLatin1String("accounts")) &&
            t.contains(QLatin1String("transactions")))
            return GnuCashSqliteOlvas(fajl);
        return Hiba(QStringLiteral("Az SQLite-adatbázis sem GnuCash-, sem Money Manager Ex-könyv."));
    }
    // A decompressed file goes through the same XML and QIF tests as a plain one.
    if (tartalom.startsWith("\x1f\x8b")) {
        const std::optional<QByteArray> ki = GzipKibont(tartalom);
        if (!ki)
            return Hiba(QStringLiteral("A tömörített fájl sérült, nem bontható ki."));
        tartalom = *ki;
    }
    const QByteArray gyoker = XmlGyoker(tartalom.left(4096));
    if (gyoker == "gnc-v2")
        return GnuCashXmlOlvas(tartalom);
    if (gyoker == "KMYMONEY-FILE")
        return KMyMoneyOlvas(tartalom);
    if (gyoker == "homebank")
        return HomeBankOlvas(tartalom);
    const QByteArray eleje = tartalom.left(4096).trimmed();
    // A UTF-8 byte order mark may come before the "!"; the QIF reader also gets the settings and
    // the file's base name.
    if (eleje.startsWith("\xEF\xBB\xBF!") || eleje.startsWith('!'))
        return QifOlvas(tartalom, b, QFileInfo(fajl).completeBaseName());
    if (!gyoker.isEmpty() && eleje.startsWith('<'))
        return Hiba(QStringLiteral("Az XML-fájl („%1”) nem ismert pénzügyi program könyve.")
                        .arg(QString::fromUtf8(gyoker)));
    // A text starting with OFXHEADER or containing <OFX> is refused as a bank statement, with a
    // pointer to the statement import.
    if (eleje.startsWith("OFXHEADER") || eleje.contains("<OFX>"))
        return Hiba(QStringLiteral("Ez banki kivonat (OFX), nem könyv: a „Bankszámlakivonat importálása” olvassa."));
    return Hiba(QStringLiteral("A fájl egyik ismert formátum sem (QIF, GnuCash, HomeBank, KMyMoney, "
                               "Money Manager Ex)."));
}
