#include "platform/SocketLookup.h"
#include "platform/WinsockErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

namespace brenmar {
namespace {

struct ErrnoRow {
    const char* name;
    int posixErrno;
    int winsock;
};

class ErrnoMappingTest : public testing::TestWithParam<ErrnoRow> {};

TEST_P(ErrnoMappingTest, GivesTheWindowsSocketsNumber) {
    EXPECT_EQ(WinsockErrorFromErrno(GetParam().posixErrno), GetParam().winsock);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ErrnoMappingTest,
    testing::Values(ErrnoRow{"Refused", ECONNREFUSED, 10061},
                    ErrnoRow{"TimedOut", ETIMEDOUT, 10060},
                    ErrnoRow{"NetUnreachable", ENETUNREACH, 10051},
                    ErrnoRow{"HostUnreachable", EHOSTUNREACH, 10065},
                    ErrnoRow{"Reset", ECONNRESET, 10054}, ErrnoRow{"Aborted", ECONNABORTED, 10053},
                    ErrnoRow{"WouldBlock", EAGAIN, 10035}, ErrnoRow{"BrokenPipe", EPIPE, 10058},
                    ErrnoRow{"NoSystemMatch", EIO, 10107}),
    [](const testing::TestParamInfo<ErrnoRow>& row) { return row.param.name; });

TEST(LookupErrorTest, GivesTheWindowsSocketsNumber) {
    EXPECT_EQ(WinsockErrorFromLookup(EAI_NONAME, 0), 11001);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_AGAIN, 0), 11002);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_FAIL, 0), 11003);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_NODATA, 0), 11004);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_SYSTEM, ECONNREFUSED), 10061);
}

TEST(WinsockErrorTextTest, EveryNumberTheLayerReportsHasItsOwnText) {
    const std::string unknown = WinsockErrorText(-1);
    for (int posixErrno = 1; posixErrno < 134; ++posixErrno) {
        SCOPED_TRACE(posixErrno);
        EXPECT_NE(WinsockErrorText(WinsockErrorFromErrno(posixErrno)), unknown);
    }
    for (int gaiError : {EAI_NONAME, EAI_AGAIN, EAI_FAIL, EAI_NODATA, EAI_MEMORY, EAI_FAMILY}) {
        SCOPED_TRACE(gaiError);
        EXPECT_NE(WinsockErrorText(WinsockErrorFromLookup(gaiError, 0)), unknown);
    }
}

TEST(FailingCallMessageTest, NamesTheCallTheTextAndTheNumber) {
    EXPECT_EQ(FailingCallMessage(11001, "ASync Lookup"),
              "'ASync Lookup' API でWindows ソケットエラー: " + WinsockErrorText(11001) +
                  " (11001)");
    EXPECT_EQ(FailingCallMessage(10061, "connect"),
              "'connect' API でWindows ソケットエラー: " + WinsockErrorText(10061) + " (10061)");
}

TEST(ReadableSocketErrorTest, SaysWhatHappenedWithTheServerAndPort) {
    const struct {
        int error;
        SocketStage stage;
        const char* text;
    } cases[] = {
        {11001, SocketStage::Lookup, "whois.example が見つかりません"},
        {11004, SocketStage::Lookup, "whois.example が見つかりません"},
        {11002, SocketStage::Lookup,
         "whois.example を調べられません（名前の検索が一時的に失敗しました）"},
        {10061, SocketStage::Connect,
         "whois.example のポート 43 に接続できません（接続を拒否されました）"},
        {10060, SocketStage::Connect,
         "whois.example のポート 43 に接続できません（時間内に応答がありませんでした）"},
        {10065, SocketStage::Connect,
         "whois.example のポート 43 に接続できません（経路がありません）"},
        {10054, SocketStage::Established,
         "whois.example のポート 43 との接続が切れました（相手側がリセットしました）"},
        // Any other number: the system's text, without its full stop.
        {10055, SocketStage::Established,
         "whois.example のポート 43 との接続が切れました（バッファーの空きがありません）"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(ReadableSocketError(row.error, "whois.example", 43, row.stage), row.text);
    }
}

TEST(ResolveIPv4Test, LooksUpDottedNumbersAndRefusesNamesWithNul) {
    const LookupResult dotted = ResolveIPv4("127.0.0.1");
    EXPECT_EQ(dotted.winsockError, 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&dotted.ipv4Address);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 1);

    // The resolver would see only "127.0.0.1"; the whole text names no host.
    EXPECT_EQ(ResolveIPv4(Text("127.0.0.1\0.evil", 15)).winsockError, 11001);
}

} // namespace
} // namespace brenmar
