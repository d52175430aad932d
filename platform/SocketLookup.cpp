#include "platform/SocketLookup.h"

#include "platform/WinsockErrors.h"

#include <QMetaObject>
#include <QObject>

#include <cerrno>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace brenmar {

LookupResult ResolveIPv4(const Text& host) {
    // The resolver takes a C string: a name with a 0x00 in it would silently become a
    // different, shorter name.
    if (host.find('\0') != Text::npos) {
        return {winsock::HostNotFound, 0};
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0) {
        return {WinsockErrorFromLookup(status, errno), 0};
    }
    LookupResult result{winsock::HostNotFound, 0};
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            result = {0, reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr};
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

// Shared by the lookup object and its threads; the receiver is cleared when the lookup
// object goes, under the lock, so no thread posts to a receiver being destroyed.
struct HostLookup::Mailbox {
    std::mutex lock;
    QObject* receiver;
};

HostLookup::HostLookup(QObject* receiver) : mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->receiver = receiver;
}

HostLookup::~HostLookup() {
    const std::lock_guard<std::mutex> guard(mailbox_->lock);
    mailbox_->receiver = nullptr;
}

void HostLookup::start(Text host, Done done) {
    std::thread worker([mailbox = mailbox_, host = std::move(host), done = std::move(done)] {
        const LookupResult result = ResolveIPv4(host);
        const std::lock_guard<std::mutex> guard(mailbox->lock);
        if (mailbox->receiver != nullptr) {
            QMetaObject::invokeMethod(
                mailbox->receiver, [done, result] { done(result); }, Qt::QueuedConnection);
        }
    });
    // A slow resolver must not hold up the program's end.
    worker.detach();
}

} // namespace brenmar
