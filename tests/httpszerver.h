#pragma once
// A small HTTP server on the loopback address for the tests of the online services: it listens on a
// free port, records every request target and answers with what the test decides.
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class TesztHttpSzerver : public QObject {
public:
    TesztHttpSzerver() {
        m_szerver.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_szerver, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_szerver.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Olvas(s); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    m_pufferek.remove(s);
                    s->deleteLater();
                });
            }
        });
    }

    bool Fut() const { return m_szerver.isListening(); }
    QString Cim() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_szerver.serverPort()); }

    // The whole HTTP answer to a request target ("/hirfolyam.php?prg=7&hir=0"); empty: no answer at
    // all, the connection stays open (a server that hangs).
    std::function<QByteArray(const QByteArray &cel)> valaszolo = [](const QByteArray &) { return Ok({}); };
    QList<QByteArray> keresek; // the request targets, in order

    static QByteArray Ok(const QByteArray &torzs) {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
               QByteArray::number(torzs.size()) + "\r\nConnection: close\r\n\r\n" + torzs;
    }
    // A body without a length: the client learns its size only while reading.
    static QByteArray HosszNelkul(const QByteArray &torzs) {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + torzs;
    }
    static QByteArray Statusz(int kod, const QByteArray &szoveg) {
        return "HTTP/1.1 " + QByteArray::number(kod) + ' ' + szoveg +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    // A loopback port nobody listens on (connection refused).
    static QString ZartCim() {
        QTcpServer s;
        s.listen(QHostAddress(QHostAddress::LocalHost), 0);
        const quint16 port = s.serverPort();
        s.close();
        return QStringLiteral("http://127.0.0.1:%1/").arg(port);
    }

private:
    void Olvas(QTcpSocket *s) {
        QByteArray &puffer = m_pufferek[s];
        puffer += s->readAll();
        if (!puffer.contains("\r\n\r\n"))
            return;
        const QByteArray cel = puffer.left(puffer.indexOf("\r\n")).split(' ').value(1);
        m_pufferek.remove(s);
        keresek << cel;
        const QByteArray valasz = valaszolo(cel);
        if (valasz.isEmpty())
            return;
        s->write(valasz);
        s->disconnectFromHost();
    }

    QTcpServer m_szerver;
    QHash<QTcpSocket *, QByteArray> m_pufferek;
};
