#include "whois/WhoisExchange.h"

#include "ExchangeFakes.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

#include <climits>

namespace brenmar {
namespace {

using test::CallLog;
using test::ExchangeRig;
using test::Hex;

TEST(WhoisExchange, OneQueryFromEnterToDisconnect) {
    ExchangeRig rig;
    rig.window.server = " whois.example ";
    rig.window.query = "exam";
    char key = 13;
    rig.exchange.InputDataKeyPress(key);
    EXPECT_EQ(key, 0);
    // Typed while the lookup runs: the query box is read at the connect event.
    rig.window.query = "example.jp";
    rig.exchange.CSConnecting();
    rig.exchange.CSConnect();
    rig.receive({"line 1\r\nli", "ne 2\r\nline 3\r\n", "tail"});
    rig.exchange.CSDisconnect();

    const CallLog expected = {
        "host: whois.example ",
        "port:43",
        "active:true",
        "status:サーバーを検索中",
        "send:example.jp\r\n",
        "status:Connected 192.0.2.7",
        "lines:1",
        "lines:2",
        "status:Disconneted",
    };
    EXPECT_EQ(rig.log, expected);
    EXPECT_EQ(rig.window.pane.text(), "line 1\r\r\nline 2\r\r\nline 3\r\r\n");
    EXPECT_EQ(rig.exchange.pendingBytes(), "tail");
}

TEST(WhoisExchange, QueryLineIsTheQueryBoxBytesAndCrLf) {
    struct Row {
        const char* name;
        Text query;
        Text sent;
    };
    const Row rows[] = {
        {"blanks around a word are kept", " word ", "send: word \r\n"},
        {"an empty query box sends CR LF alone", "", "send:\r\n"},
        {"Japanese goes out as its Shift_JIS bytes", Hex("93 FA 96 7B"),
         "send:" + Hex("93 FA 96 7B 0D 0A")},
        {"a 0x00 typed into the query goes out too", Hex("41 00 42"),
         "send:" + Hex("41 00 42 0D 0A")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExchangeRig rig;
        rig.window.query = row.query;
        rig.exchange.CSConnect();
        ASSERT_FALSE(rig.log.empty());
        EXPECT_EQ(rig.log.front(), row.sent);
    }
}

TEST(WhoisExchange, EnterStaysSwallowedWhenTheStartRequestFails) {
    ExchangeRig rig;
    rig.socket.refuseHost = true;
    char key = 13;
    EXPECT_THROW(rig.exchange.InputDataKeyPress(key), ESocketError);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(rig.log.empty());
}

TEST(WhoisExchange, OtherKeysPassUntouched) {
    for (const char key : {'a', '\n', '\0', '\x1B', static_cast<char>(0x8D)}) {
        SCOPED_TRACE(static_cast<int>(key));
        ExchangeRig rig;
        char pressed = key;
        rig.exchange.InputDataKeyPress(pressed);
        EXPECT_EQ(pressed, key);
        EXPECT_TRUE(rig.log.empty());
    }
}

TEST(WhoisExchange, ErrorShowsTheCodeAndMarksItHandled) {
    struct Row {
        int code;
        const char* status;
    };
    const Row rows[] = {
        {10061, "status:エラーが発生しました。ErrorCode=10061"},
        {10060, "status:エラーが発生しました。ErrorCode=10060"},
        {7, "status:エラーが発生しました。ErrorCode=7"},
        {0, "status:エラーが発生しました。ErrorCode=0"},
        {-1, "status:エラーが発生しました。ErrorCode=-1"},
        {INT_MIN, "status:エラーが発生しました。ErrorCode=-2147483648"},
    };
    const ErrorEvent kinds[] = {ErrorEvent::General, ErrorEvent::Send,       ErrorEvent::Receive,
                                ErrorEvent::Connect, ErrorEvent::Disconnect, ErrorEvent::Accept};
    for (const auto& row : rows) {
        for (const auto kind : kinds) {
            SCOPED_TRACE(testing::Message() << row.code << " kind " << static_cast<int>(kind));
            ExchangeRig rig;
            int code = row.code;
            rig.exchange.CSError(kind, code);
            EXPECT_EQ(code, 0);
            EXPECT_EQ(rig.log, CallLog{row.status});
        }
    }
}

// A send that fails raises the error and the close inside the send; the connect handler still
// sets its status afterwards, with the address of a connection that is no longer up.
TEST(WhoisExchange, QueryLineGoesOutBeforeTheConnectStatus) {
    ExchangeRig rig;
    rig.window.query = "q";
    rig.socket.onSend = [&rig] {
        rig.socket.address.clear();
        int code = 10054;
        rig.exchange.CSError(ErrorEvent::Send, code);
        rig.exchange.CSDisconnect();
    };
    rig.exchange.CSConnect();
    const CallLog expected = {
        "send:q\r\n",
        "status:エラーが発生しました。ErrorCode=10054",
        "status:Disconneted",
        "status:Connected ",
    };
    EXPECT_EQ(rig.log, expected);
}

TEST(WhoisExchange, ConnectingChangesNothing) {
    ExchangeRig rig;
    rig.exchange.CSConnecting();
    EXPECT_TRUE(rig.log.empty());
}

TEST(WhoisExchange, ReadWithoutACompleteLineHandsNothingToThePane) {
    ExchangeRig rig;
    rig.receive({"", "abc", "", "\r"});
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.exchange.pendingBytes(), "abc\r");
}

// Nothing empties the receive buffer: not the close, not the next start request.
TEST(WhoisExchange, BytesAfterTheLastLfBeginTheNextReply) {
    ExchangeRig rig;
    rig.window.server = "a.example";
    rig.receive({Hex("41 0A 42 43")});
    rig.exchange.CSDisconnect();
    EXPECT_EQ(rig.exchange.pendingBytes(), Hex("42 43"));

    char key = 13;
    rig.window.server = "b.example";
    rig.exchange.InputDataKeyPress(key);
    rig.exchange.CSConnect();
    EXPECT_EQ(rig.exchange.pendingBytes(), Hex("42 43"));
    rig.receive({Hex("44 0A")});

    const std::vector<Text> lines = {Hex("41"), Hex("42 43 44")};
    EXPECT_EQ(rig.window.allLines(), lines);
    EXPECT_EQ(rig.exchange.pendingBytes(), "");
}

} // namespace
} // namespace brenmar
