// Downloads against a small HTTP server on the loopback address.
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "core/letoltes.h"
#include "app/foundation/nyomtato.h"
#include "httpszerver.h"
#include "shared/adathalmaz.h"
#include "testsupport.h"

// One loopback server serves every test; each test stores the raw reply in valasz before it starts
// a download, so a single listener covers all data rows.
class TstLetoltes : public QObject {
    Q_OBJECT
    QTcpServer szerver;
    // Raw HTTP bytes written back to each connection, status line and headers included, with no
    // parsing on the server side.
    QByteArray valasz;

private slots:
    void initTestCase() {
        // Port 0 is implied, so the system picks a free port; tests build their URLs from
        // serverPort().
        QVERIFY(szerver.listen(QHostAddress::LocalHost));
        connect(&szerver, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = szerver.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // Replies once a chunk read in this call holds the blank line that ends the
                // request headers; earlier chunks are discarded by readAll.
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                // Writing the canned reply and closing means a body without Content-Length ends
                // when the connection closes.
                s->write(valasz);
                s->disconnectFromHost();
            });
        });
    }

    void letoltes_data() {
        QTest::addColumn<QByteArray>("http");
        QTest::addColumn<bool>("siker");
        // Content-Length 7 is the UTF-8 size of "árvíz": á and í take two bytes each, r, v and z
        // one each, 2+1+1+2+1 = 7.
        QTest::newRow("ok") << QByteArray(
                                   "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nárvíz")
                            << true;
        QTest::newRow("404")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            << false;
    }
    void letoltes() {
        QFETCH(QByteArray, http);
        QFETCH(bool, siker);
        TesztKornyezet k;
        valasz = http;
        const QString fajl = k.Gyoker() + QStringLiteral("/le.txt");
        const QString url = QStringLiteral("http://127.0.0.1:%1/hir.txt").arg(szerver.serverPort());
        QCOMPARE(UrlLetolt(url, fajl), siker);
        QCOMPARE(QFile::exists(fajl), siker);
        if (siker) {
            QFile f(fajl);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("árvíz"));
            f.close();
            // Removing the file lets the check after the second download tell whether that call
            // left a file behind.
            QFile::remove(fajl);
        }
        // Starts non-empty, so an empty value after a success shows that the call cleared it.
        QString hiba = QStringLiteral("régi");
        QCOMPARE(UrlLetoltVar(url, fajl, true, &hiba), siker);
        QCOMPARE(hiba.isEmpty(), siker);
        QVERIFY(!QFile::exists(fajl)); // deleted after a success, never written after a failure
    }

    void rosszCim() {
        QString hiba;
        // A string that is not a URL must fail; the target path is never checked here.
        QVERIFY(!UrlLetolt(QStringLiteral("nem url"), QStringLiteral("/tmp/x")));
        // Port 1 on loopback and a missing folder give two ways to fail; only the failure and a
        // non-empty message are checked.
        QVERIFY(!UrlLetoltVar(QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("/nincs/mappa/x"), false,
                              &hiba));
        QVERIFY(!hiba.isEmpty());
    }

    // In the background: the size limit is exact, with or without a declared length.
    void hatterben_data() {
        QTest::addColumn<QByteArray>("http");
        QTest::addColumn<bool>("siker");
        // 1 << 20 = 1048576 bytes; the rows with one extra 'b' must fail, so the limit is that
        // exact size whether the body is sized by Content-Length or by the connection closing.
        const QByteArray mb(1 << 20, 'a');
        QTest::newRow("1 MB hosszal") << TesztHttpSzerver::Ok(mb) << true;
        QTest::newRow("1 MB + 1 hosszal") << TesztHttpSzerver::Ok(mb + 'b') << false;
        QTest::newRow("1 MB hossz nélkül") << TesztHttpSzerver::HosszNelkul(mb) << true;
        QTest::newRow("1 MB + 1 hossz nélkül") << TesztHttpSzerver::HosszNelkul(mb + 'b') << false;
        // An empty body still counts as a successful download.
        QTest::newRow("üres") << TesztHttpSzerver::Ok({}) << true;
    }
    void hatterben() {
        QFETCH(QByteArray, http);
        QFETCH(bool, siker);
        TesztKornyezet k;
        valasz = http;
        const QString fajl = k.Gyoker() + QStringLiteral("/le.txt");
        int hivas = 0;
        LetoltesEredmeny e;
        UrlLetoltHatterben(QStringLiteral("http://127.0.0.1:%1/x").arg(szerver.serverPort()), fajl, this,
                           [&](const LetoltesEredmeny &r) {
                               ++hivas;
                               e = r;
                           });
        QCOMPARE(hivas, 0); // returns before the answer
        // QTRY_COMPARE runs the event loop until the callback has run or the timeout passes.
        QTRY_COMPARE(hivas, 1);
        QCOMPARE(e.ok, siker);
        QCOMPARE(e.hiba.isEmpty(), siker);
        QCOMPARE(QFile::exists(fajl), siker);
        if (siker)
            QCOMPARE(e.tartalom, http.mid(http.indexOf("\r\n\r\n") + 4));
        // The extra wait gives a second, late callback time to show up; the count must stay at
        // one.
        QTest::qWait(50);
        QCOMPARE(hivas, 1);
    }

    // A local file URL, a data URL and a non-URL must all be refused with no content, even though
    // the local file exists and is readable.
    void hatterbenCsakWebcim() {
        TesztKornyezet k;
        const QString forras = k.Gyoker() + QStringLiteral("/titok.txt");
        QFile f(forras);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("titok");
        f.close();
        for (const QString &cim : {QUrl::fromLocalFile(forras).toString(), QStringLiteral("data:,titok"),
                                   QStringLiteral("nem url")}) {
            bool kesz = false;
            LetoltesEredmeny e;
            // No target path is given; only the reported result is checked.
            UrlLetoltHatterben(cim, QString(), this, [&](const LetoltesEredmeny &r) {
                e = r;
                kesz = true;
            });
            QTRY_VERIFY(kesz);
            QVERIFY2(!e.ok, qPrintable(cim));
            QVERIFY(e.tartalom.isEmpty());
        }
    }

    void rekordPozicio() {
        TkLekerdezes ures;
        // An empty query reports its position as "0: 0".
        QCOMPARE(RekordPozicio(ures), QStringLiteral("0: 0"));
    }
};

// QTEST_MAIN supplies the event loop that the socket signals and the QTRY and qWait calls rely on.
QTEST_MAIN(TstLetoltes)
#include "tst_letoltes.moc"
