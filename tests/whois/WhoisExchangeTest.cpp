#include "whois/WhoisExchange.h"

#include "ExchangeFakes.h"
#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace brenmar {
namespace {

using test::CallLog;
using test::ExchangeRig;
using test::Hex;

std::string LastStatus(const CallLog& log) {
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
        if (entry->starts_with("status:")) {
            return *entry;
        }
    }
    return {};
}

TEST(WhoisExchange, OneQueryFromStartToDisconnect) {
    ExchangeRig rig;
    rig.window.server = " whois.example ";
    rig.window.query = "exam";
    rig.exchange.start();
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
        "lines:1", // the reply's last line, which has no LF, when the server closes
        "status:Disconneted",
    };
    EXPECT_EQ(rig.log, expected);
    EXPECT_EQ(rig.window.pane.text(), "line 1\r\r\nline 2\r\r\nline 3\r\r\ntail\r\n");
    EXPECT_EQ(rig.exchange.pendingBytes(), "");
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
        // The window learns the bytes sent, without the line end, for its history.
        EXPECT_EQ(rig.window.sentQueries, std::vector<Text>{row.query});
    }
}

TEST(WhoisExchange, AFailingStartRequestReachesTheCaller) {
    ExchangeRig rig;
    rig.socket.refuseHost = true;
    EXPECT_THROW(rig.exchange.start(), ESocketError);
    EXPECT_TRUE(rig.log.empty());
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

// A send that fails raises the error and the close inside the send; the connect handler's own
// status afterwards must not hide the error.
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
    };
    EXPECT_EQ(rig.log, expected);
}

// However the socket orders the error and the close, and whatever comes after, the exchange
// ends on its error status; the next attempt shows its own statuses again.
TEST(WhoisExchange, ErrorStatusStaysUntilTheNextQuery) {
    struct Row {
        const char* name;
        std::function<void(ExchangeRig&)> afterError;
    };
    const Row rows[] = {
        {"a failed receive closes after the error",
         [](ExchangeRig& rig) { rig.exchange.CSDisconnect(); }},
        {"an error with the close notification", [](ExchangeRig&) {}},
        {"a read event that brings nothing", [](ExchangeRig& rig) { rig.receive({""}); }},
        {"a connect handler finishing late", [](ExchangeRig& rig) { rig.exchange.CSConnect(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExchangeRig rig;
        rig.exchange.start();
        rig.exchange.CSConnect();
        rig.receive({"line\r\n"});
        int code = 10054;
        rig.exchange.CSError(ErrorEvent::Receive, code);
        row.afterError(rig);
        EXPECT_EQ(LastStatus(rig.log), "status:エラーが発生しました。ErrorCode=10054");

        rig.exchange.start();
        EXPECT_EQ(LastStatus(rig.log), "status:サーバーを検索中");
    }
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

// Bytes after a reply's last LF belong to that reply: they are its last line whenever the
// connection ends, and the next reply starts from an empty buffer.
TEST(WhoisExchange, ReplyLastLineIsShownWhenTheConnectionEnds) {
    struct Row {
        const char* name;
        std::function<void(ExchangeRig&)> end;
        const char* status;
    };
    const Row rows[] = {
        {"the server closes", [](ExchangeRig& rig) { rig.exchange.CSDisconnect(); },
         "status:Disconneted"},
        {"an error ends the connection",
         [](ExchangeRig& rig) {
             int code = 10054;
             rig.exchange.CSError(ErrorEvent::Disconnect, code);
         },
         "status:エラーが発生しました。ErrorCode=10054"},
        {"the user stops the query", [](ExchangeRig& rig) { rig.exchange.Stop(); },
         "status:中断しました"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExchangeRig rig;
        rig.window.server = "a.example";
        rig.exchange.start();
        rig.exchange.CSConnect();
        rig.receive({Hex("41 0A 1B 24 42 30 21"), Hex("1B 28 42 0D")});
        row.end(rig);
        EXPECT_EQ(rig.exchange.pendingBytes(), "");
        EXPECT_EQ(rig.log.back(), row.status);

        rig.window.server = "b.example";
        rig.socket.running = false;
        rig.exchange.start();
        rig.exchange.CSConnect();
        rig.receive({Hex("44 0A")});
        rig.exchange.CSDisconnect();

        // The decoded last line keeps its CR, as every line does.
        const std::vector<Text> lines = {Hex("41"), Hex("88 9F 0D"), Hex("44")};
        EXPECT_EQ(rig.window.allLines(), lines);
    }
}

// Enter while a query runs: the running one ends as Escape ends it, its last line shown, and
// the new one starts at once, for the same server or another; nothing is refused.
TEST(WhoisExchange, AQueryWhileOneRunsStopsItAndStarts) {
    for (const char* next : {"a.example", "b.example"}) {
        SCOPED_TRACE(next);
        ExchangeRig rig;
        rig.window.server = "a.example";
        rig.exchange.start();
        rig.exchange.CSConnect();
        rig.receive({"first\r\nhalf"});
        rig.log.clear();
        rig.window.server = next;
        rig.exchange.start();
        const CallLog expected = {
            "abort",   "lines:1",     "status:中断しました",     std::string("host:") + next,
            "port:43", "active:true", "status:サーバーを検索中",
        };
        EXPECT_EQ(rig.log, expected);
        EXPECT_EQ(rig.window.allLines(), (std::vector<Text>{"first\r", "half"}));
    }
}

// The window hears once how a reply ended; an attempt that never sent its line had no reply.
TEST(WhoisExchange, TellsHowEachReplyEnded) {
    const struct {
        const char* name;
        std::function<void(ExchangeRig&)> end;
        ReplyEnd how;
    } rows[] = {
        {"the server closes", [](ExchangeRig& rig) { rig.exchange.CSDisconnect(); },
         ReplyEnd::Complete},
        {"the user stops it", [](ExchangeRig& rig) { rig.exchange.Stop(); }, ReplyEnd::Stopped},
        {"a failed receive: the error, then the close",
         [](ExchangeRig& rig) {
             int code = 10054;
             rig.exchange.CSError(ErrorEvent::Receive, code);
             rig.exchange.CSDisconnect();
         },
         ReplyEnd::Failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExchangeRig rig;
        rig.exchange.start();
        rig.exchange.CSConnect();
        EXPECT_TRUE(rig.window.ends.empty());
        row.end(rig);
        EXPECT_EQ(rig.window.ends, std::vector<ReplyEnd>{row.how});
    }

    ExchangeRig refused;
    refused.exchange.start();
    int code = 10061;
    refused.exchange.CSError(ErrorEvent::Connect, code);
    EXPECT_TRUE(refused.window.ends.empty());

    // The query line cannot be sent: the connection is gone before the reply began.
    ExchangeRig unsent;
    unsent.socket.onSend = [&] { unsent.socket.running = false; };
    unsent.exchange.start();
    unsent.exchange.CSConnect();
    EXPECT_EQ(unsent.window.ends, std::vector<ReplyEnd>{ReplyEnd::Failed});
}

TEST(WhoisExchange, StopEndsOnlyARunningQuery) {
    ExchangeRig rig;
    rig.exchange.Stop();
    EXPECT_TRUE(rig.log.empty()); // nothing runs: Escape does nothing

    rig.exchange.start();
    rig.exchange.Stop();
    const CallLog expected = {
        "host:",       "port:43",
        "active:true", "status:サーバーを検索中",
        "abort",       "status:中断しました",
    };
    EXPECT_EQ(rig.log, expected);
    rig.exchange.Stop();
    EXPECT_EQ(rig.log, expected);
}

} // namespace
} // namespace brenmar
