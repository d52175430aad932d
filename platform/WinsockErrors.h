#pragma once

#include <string>
#include <string_view>

namespace brenmar {

// The socket layer reports Windows Sockets error numbers, whatever the system underneath.
namespace winsock {
constexpr int WouldBlock = 10035;
constexpr int NotConnected = 10057;
constexpr int NoBuffers = 10055;
constexpr int HostNotFound = 11001;
} // namespace winsock

// The Windows Sockets number for a POSIX errno; 10107 (a system call failed) when none fits.
int WinsockErrorFromErrno(int posixErrno);

// The Windows Sockets number for a failed getaddrinfo; `posixErrno` is read for EAI_SYSTEM.
int WinsockErrorFromLookup(int gaiError, int posixErrno);

// The system's own text for a Windows Sockets number, in Japanese.
std::string WinsockErrorText(int winsockError);

// The message of ESocketError for a failing call: "'<call>' API でWindows ソケットエラー:
// <text> (<number>)".
std::string FailingCallMessage(int winsockError, std::string_view callName);

// How far an attempt had come when it failed.
enum class SocketStage { Lookup, Connect, Established };

// What happened, in plain Japanese, naming the server as the user gave it and the port:
// "whois.example が見つかりません", "127.0.5.99 のポート 43 に接続できません（接続を拒否されま
// した）", "… との接続が切れました（…）".
std::string ReadableSocketError(int winsockError, std::string_view host, int port,
                                SocketStage stage);

} // namespace brenmar
