#pragma once

// A whois server on port 43 of a loopback address, run in the test's own event loop: it reads
// the query line and then sends what the test tells it to.

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace brenmar::test {

class LoopbackWhois : public QObject {
  public:
    // Sends `first` as soon as the query line is complete, and ends the reply there when
    // `closeAfterFirst` is set.
    explicit LoopbackWhois(QByteArray first, bool closeAfterFirst)
        : first_(std::move(first)), closeAfterFirst_(closeAfterFirst) {
        connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    // False where port 43 cannot be bound (not root).
    bool listen(const char* address) {
        return server_.listen(QHostAddress(QString::fromLatin1(address)), 43);
    }
    // Sends more of the reply, and ends it when `close` is set.
    void send(const QByteArray& bytes, bool close) {
        socket_->write(bytes);
        if (close) {
            socket_->disconnectFromHost();
        }
    }
    bool queryReceived() const { return received_.endsWith("\r\n"); }
    const QByteArray& received() const { return received_; }

  private:
    void accept() {
        socket_ = server_.nextPendingConnection();
        connect(socket_, &QTcpSocket::readyRead, this, [this] {
            const bool before = queryReceived();
            received_ += socket_->readAll();
            if (!before && queryReceived()) {
                send(first_, closeAfterFirst_);
            }
        });
    }

    QByteArray first_;
    bool closeAfterFirst_;
    QTcpServer server_;
    QPointer<QTcpSocket> socket_;
    QByteArray received_;
};

} // namespace brenmar::test
