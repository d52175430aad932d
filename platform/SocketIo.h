#pragma once

#include "text/Text.h"

#include <cstddef>
#include <cstdint>

namespace brenmar {

// Thin wrappers of the POSIX calls the client socket makes on a non-blocking IPv4 TCP socket.
// Failures come back as errno values; 0 means success.

// A new non-blocking, close-on-exec TCP socket, or -1 with errno set.
int OpenStreamSocket();
void CloseSocket(int fd);

// 0 when connected at once, EINPROGRESS while the connect goes on, another errno on failure.
int StartConnect(int fd, std::uint32_t ipv4Address, int port);

// The error a pending connect ended with (0 when it succeeded), read once.
int TakePendingError(int fd);

// What a readable socket holds, found without taking any byte.
enum class Readable { Data, PeerClosed, Error, Nothing };
Readable PeekReadable(int fd, int& error);

// Appends the bytes available now to `received`, without waiting, at most `limit` of them.
// Stops at the limit, at would-block, at the peer's close or at an error, which it returns.
int ReceiveAvailable(int fd, Text& received, std::size_t limit);

// Sends from the start of `bytes` as much as the kernel takes now; `sent` counts it. Returns 0
// also when not everything could go (would-block), or the errno of a failed send.
int SendAvailable(int fd, TextView bytes, std::size_t& sent);

// The peer's IPv4 address in dotted form, empty when there is no connected peer.
Text PeerAddress(int fd);

} // namespace brenmar
