#include "platform/ClientSocket.h"

#include "platform/Cp932.h"
#include "platform/ErrorDisplay.h"
#include "platform/Exceptions.h"
#include "platform/SocketIo.h"
#include "platform/WinsockErrors.h"
#include "text/Cp932Text.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <system_error>

namespace brenmar {

namespace {

const char* const InUseMessage = "使用中のソケットは値を変更できません";

// The most bytes that one read event takes; what is left raises the next read event. Without a
// bound a server that sends faster than the pane fills keeps a single event reading, and the
// window from answering, for as long as it sends.
constexpr std::size_t ReadEventLimit = 64 * 1024;

// The call whose failure an error event of each kind stands for, named in ESocketError.
const char* CallName(ErrorEvent kind) {
    switch (kind) {
    case ErrorEvent::Send:
        return "send";
    case ErrorEvent::Connect:
        return "connect";
    case ErrorEvent::Receive:
    case ErrorEvent::Disconnect:
        return "recv";
    default:
        return "WSAAsyncSelect";
    }
}

// Failures that Linux may return from the connect call itself but Windows Sockets reports
// with the connect notification; they are reported as that notification would be.
bool EndsConnectInBackground(int posixErrno) {
    return posixErrno == ECONNREFUSED || posixErrno == ETIMEDOUT || posixErrno == ENETUNREACH ||
           posixErrno == EHOSTUNREACH;
}

void ReleaseNotifier(QSocketNotifier*& notifier) {
    if (notifier != nullptr) {
        notifier->setEnabled(false);
        // Later: this may run inside the notifier's own signal.
        notifier->deleteLater();
        notifier = nullptr;
    }
}

} // namespace

ClientSocket::ClientSocket(QObject* parent) : QObject(parent), lookup_(this) {}

ClientSocket::~ClientSocket() {
    CloseSocket(fd_);
}

void ClientSocket::setEvents(SocketEvents* events) {
    events_ = events;
}

void ClientSocket::setHost(const Text& host) {
    if (SameIgnoringAsciiCase(host, host_)) {
        return;
    }
    if (active()) {
        throw ESocketError(InUseMessage);
    }
    host_ = host;
}

void ClientSocket::setPort(int port) {
    if (port == port_) {
        return;
    }
    if (active()) {
        throw ESocketError(InUseMessage);
    }
    port_ = port;
}

void ClientSocket::setActive(bool active) {
    if (!active) {
        const bool wasConnected = phase_ == Phase::Connected;
        abandonAttempt();
        if (wasConnected && events_ != nullptr) {
            events_->CSDisconnect();
        }
        return;
    }
    if (phase_ != Phase::Connected) {
        startAttempt();
    }
}

bool ClientSocket::active() const {
    return phase_ == Phase::Connected;
}

bool ClientSocket::attemptRunning() const {
    return phase_ != Phase::Idle;
}

void ClientSocket::abort() {
    abandonAttempt();
}

void ClientSocket::startAttempt() {
    abandonAttempt();
    fd_ = OpenStreamSocket();
    if (fd_ < 0) {
        throw ESocketError("新しいソケットを作成できません");
    }
    readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    readNotifier_->setEnabled(false);
    // Every entry from the event loop goes through the event guard, so that a failure the socket
    // raises is shown as every other error is.
    connect(readNotifier_, &QSocketNotifier::activated, this,
            [this] { GuardEvent([this] { readableNotified(); }); });
    writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this,
            [this] { GuardEvent([this] { writableNotified(); }); });
    phase_ = Phase::LookingUp;
    const unsigned attempt = attempt_;

    try {
        if (events_ != nullptr) {
            events_->CSLookup();
        }
    } catch (...) {
        if (attempt == attempt_) {
            abandonAttempt();
        }
        throw;
    }
    if (attempt != attempt_) {
        return; // the handler began another attempt or stopped this one
    }
    if (host_.empty()) {
        abandonAttempt();
        if (events_ != nullptr) {
            events_->CSDisconnect();
        }
        throw ESocketError(
            described("サーバーが指定されていません", "アドレスが指定されていません"));
    }
    try {
        lookup_.start(host_, [this, attempt](const LookupResult& result) {
            GuardEvent([&] { lookupFinished(attempt, result); });
        });
    } catch (const std::system_error&) {
        abandonAttempt();
        if (events_ != nullptr) {
            events_->CSDisconnect();
        }
        throw ESocketError(
            described(winsock::NoBuffers, SocketStage::Lookup, "WSAASyncGetHostByName"));
    }
}

void ClientSocket::abandonAttempt() {
    ++attempt_;
    phase_ = Phase::Idle;
    unsent_.clear();
    unsentFrom_ = 0;
    ReleaseNotifier(readNotifier_);
    ReleaseNotifier(writeNotifier_);
    CloseSocket(fd_);
    fd_ = -1;
}

void ClientSocket::lookupFinished(unsigned attempt, const LookupResult& result) {
    if (attempt != attempt_ || phase_ != Phase::LookingUp) {
        return;
    }
    if (result.winsockError != 0) {
        failBeforeConnect(result.winsockError, "ASync Lookup", SocketStage::Lookup);
        return;
    }
    phase_ = Phase::Connecting;
    notify(&SocketEvents::CSConnecting);
    if (attempt == attempt_) {
        connectTo(result.ipv4Address);
    }
}

void ClientSocket::connectTo(std::uint32_t ipv4Address) {
    const int error = StartConnect(fd_, ipv4Address, port_);
    if (error == 0) {
        connected();
    } else if (error == EINPROGRESS) {
        writeNotifier_->setEnabled(true);
    } else if (EndsConnectInBackground(error)) {
        connectFailed(WinsockErrorFromErrno(error));
    } else {
        failBeforeConnect(WinsockErrorFromErrno(error), "connect", SocketStage::Connect);
    }
}

void ClientSocket::connected() {
    phase_ = Phase::Connected;
    writeNotifier_->setEnabled(false);
    readNotifier_->setEnabled(true);
    notify(&SocketEvents::CSConnect);
}

void ClientSocket::connectFailed(int winsockError) {
    abandonAttempt();
    raiseError(ErrorEvent::Connect, winsockError, SocketStage::Connect);
}

void ClientSocket::failBeforeConnect(int winsockError, const char* callName, SocketStage stage) {
    abandonAttempt();
    notify(&SocketEvents::CSDisconnect);
    throw ESocketError(described(winsockError, stage, callName));
}

void ClientSocket::readableNotified() {
    if (phase_ != Phase::Connected) {
        return;
    }
    int error = 0;
    switch (PeekReadable(fd_, error)) {
    case Readable::Data:
        notify(&SocketEvents::CSRead);
        break;
    case Readable::PeerClosed:
        peerClosed();
        break;
    case Readable::Error:
        // A close that carries an error: the connection is released rather than left counted
        // as up with nothing more to come.
        abandonAttempt();
        raiseError(ErrorEvent::Disconnect, WinsockErrorFromErrno(error), SocketStage::Established);
        break;
    case Readable::Nothing:
        break;
    }
}

void ClientSocket::peerClosed() {
    const unsigned attempt = attempt_;
    phase_ = Phase::Idle;
    readNotifier_->setEnabled(false);
    writeNotifier_->setEnabled(false);
    notify(&SocketEvents::CSDisconnect);
    if (attempt == attempt_) {
        abandonAttempt();
    }
}

void ClientSocket::writableNotified() {
    if (phase_ == Phase::Connecting) {
        writeNotifier_->setEnabled(false);
        const int error = TakePendingError(fd_);
        if (error == 0) {
            connected();
        } else {
            connectFailed(WinsockErrorFromErrno(error));
        }
    } else if (phase_ == Phase::Connected) {
        flushUnsent();
    }
}

void ClientSocket::sendText(const Text& bytes) {
    if (phase_ != Phase::Connected) {
        raiseError(ErrorEvent::Send, winsock::NotConnected, SocketStage::Established);
        return;
    }
    if (!unsent_.empty()) {
        unsent_ += bytes;
        return;
    }
    std::size_t sent = 0;
    const int error = SendAvailable(fd_, bytes, sent);
    if (error != 0) {
        closeWithError(ErrorEvent::Send, WinsockErrorFromErrno(error));
        return;
    }
    if (sent < bytes.size()) {
        unsent_.assign(bytes, sent);
        writeNotifier_->setEnabled(true);
    }
}

void ClientSocket::flushUnsent() {
    std::size_t sent = 0;
    const int error = SendAvailable(fd_, TextView(unsent_).substr(unsentFrom_), sent);
    if (error != 0) {
        closeWithError(ErrorEvent::Send, WinsockErrorFromErrno(error));
        return;
    }
    unsentFrom_ += sent;
    if (unsentFrom_ == unsent_.size()) {
        unsent_.clear();
        unsentFrom_ = 0;
        writeNotifier_->setEnabled(false);
    }
}

Text ClientSocket::remoteAddress() const {
    return phase_ == Phase::Connected ? PeerAddress(fd_) : Text();
}

Text ClientSocket::receiveText() {
    if (phase_ != Phase::Connected) {
        return {};
    }
    Text received;
    const int error = ReceiveAvailable(fd_, received, ReadEventLimit);
    if (error == 0) {
        return received;
    }
    const int winsockError = WinsockErrorFromErrno(error);
    if (received.empty()) {
        closeWithError(ErrorEvent::Receive, winsockError);
        return {};
    }
    // The bytes that came before the failure are delivered now and the failure right after:
    // the kernel reports it only once, so it must not wait for another notification.
    readNotifier_->setEnabled(false);
    const unsigned attempt = attempt_;
    QMetaObject::invokeMethod(
        this,
        [this, attempt, winsockError] {
            if (attempt == attempt_ && phase_ == Phase::Connected) {
                GuardEvent([&] { closeWithError(ErrorEvent::Receive, winsockError); });
            }
        },
        Qt::QueuedConnection);
    return received;
}

// A failed send or receive closes the connection, then tells the handlers.
void ClientSocket::closeWithError(ErrorEvent kind, int winsockError) {
    abandonAttempt();
    const std::string message = described(winsockError, SocketStage::Established, CallName(kind));
    int errorCode = winsockError;
    if (events_ != nullptr) {
        events_->CSError(kind, errorCode);
        events_->CSDisconnect();
    }
    if (errorCode != 0) {
        throw ESocketError(message);
    }
}

// A handler that leaves the code as it is turns the error into an exception.
void ClientSocket::raiseError(ErrorEvent kind, int winsockError, SocketStage stage) {
    const std::string message = described(winsockError, stage, CallName(kind));
    int errorCode = winsockError;
    if (events_ != nullptr) {
        events_->CSError(kind, errorCode);
    }
    if (errorCode != 0) {
        throw ESocketError(message);
    }
}

std::string ClientSocket::described(const std::string& readable, const std::string& technical) {
    emit errorDescribed(QString::fromStdString(readable));
    return readable + "\n" + technical;
}

std::string ClientSocket::described(int winsockError, SocketStage stage, const char* callName) {
    return described(
        ReadableSocketError(winsockError, Cp932ToUnicode(host_).text.toStdString(), port_, stage),
        FailingCallMessage(winsockError, callName));
}

void ClientSocket::notify(void (SocketEvents::*handler)()) {
    if (events_ != nullptr) {
        GuardEvent([&] { (events_->*handler)(); });
    }
}

} // namespace brenmar
