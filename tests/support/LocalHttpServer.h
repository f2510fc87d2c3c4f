/*
 * Answers HTTP requests on a loopback port with responses stored by path. Bytes from a socket
 * gather in a buffer until the blank line that ends the request head; the head is then recorded
 * and answer() looks up its path, writes the reply and closes. This all runs in signal handlers on
 * the server's thread and no lock guards the routes or the records, so set the routes before the
 * client starts.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// A small HTTP/1.1 server on 127.0.0.1 that runs on the thread that made it
// (its event loop must run, so the client belongs on another thread). Each
// path answers with a canned response; requests are recorded as they came.
class LocalHttpServer
{
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain";
        QByteArray location; // for redirects
        bool silent = false; // accept the request and never answer
    };

    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                m_sockets.append(socket);
                // Held by the readyRead handler alone, so it is freed together with the socket.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    // A head can arrive in pieces; the next readyRead carries on from what is
                    // buffered.
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end);
                    buffer->remove(0, end + 4);
                    m_requests.append(head);
                    answer(socket, head);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    ~LocalHttpServer() { closeAll(); }

    quint16 port() const { return m_server.serverPort(); }
    QByteArray url(const QByteArray &path) const { return "http://127.0.0.1:" + QByteArray::number(port()) + path; }
    void on(const QByteArray &path, Response response) { m_routes.insert(path, std::move(response)); }
    // The request heads ("GET /x?y HTTP/1.1\r\nHost: ..."), in order.
    const QList<QByteArray> &requests() const { return m_requests; }
    int connections() const { return m_connections; }
    // Drops every open connection.
    void closeAll()
    {
        // A pointer here turns null once its socket has been deleted after disconnecting.
        for (const QPointer<QTcpSocket> &s : std::as_const(m_sockets))
            if (s)
                s->abort();
    }

private:
    void answer(QTcpSocket *socket, const QByteArray &head)
    {
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        QByteArray path = requestLine.value(1);
        // "/x?y" is looked up as "/x", so routes are registered without a query. Without a '?'
        // indexOf gives -1, and the full size is used instead.
        path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        const auto it = m_routes.constFind(path);
        Response r = it != m_routes.constEnd() ? *it : Response{404, "not found"};
        // The request is already recorded by now; the connection stays open until the client
        // leaves or closeAll() runs.
        if (r.silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\n";
        out += "Content-Type: " + r.contentType + "\r\n";
        if (!r.location.isEmpty())
            out += "Location: " + r.location + "\r\n";
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
        socket->write(out);
        // Closes only after the pending bytes are written, whereas abort() would drop them.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    QList<QByteArray> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_connections = 0;
};
