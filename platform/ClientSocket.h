#pragma once

#include "whois/SocketApi.h"

#include <QObject>

namespace brenmar {

// Non-blocking TCP client standing in for the class library's socket component: IPv4 name
// lookup off the GUI thread, connect to the first address, events delivered on the GUI thread
// through GuardEvent, Windows Sockets error numbers.
class ClientSocket : public QObject, public ClientSocketApi {
    Q_OBJECT
  public:
    explicit ClientSocket(QObject* parent = nullptr);
    ~ClientSocket() override;
    void setEvents(SocketEvents* events);
    // ... ClientSocketApi overrides
};

} // namespace brenmar
