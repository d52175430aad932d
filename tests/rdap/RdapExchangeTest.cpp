// The RDAP exchange's decisions against stand-ins for the window, the transport, the renderer,
// the refresh and the clock: which service a query goes to, what the status bar and the pane
// get, which body Save as may write, the wait after a 429, and the time limits.

#include "rdap/RdapExchange.h"

#include "rdap/AnswerOutcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class FakeWindow : public RdapWindow {
  public:
    std::string query = "example.com";
    Text queryText() const override { return query; }
    std::string queryUtf8() const override { return query; }
    Text serverText() const override { return "RDAP"; }
    void setStatusText(const std::string& utf8) override { statuses.push_back(utf8); }
    void appendLines(const std::vector<Text>& added) override {
        lines.insert(lines.end(), added.begin(), added.end());
    }
    void querySent(const Text& sent) override { queries.push_back(sent); }
    void replyEnded(ReplyEnd how) override { ends.push_back(how); }
    void rdapAnswerFrom(const std::string& url) override { answersFrom.push_back(url); }
    void rdapAnswerBegins() override { answerLinesFrom.push_back(lines.size()); }
    void rdapAnswerEnds(const std::vector<AnswerLink>& links) override {
        answerLinesTo.push_back(lines.size());
        endedLinks = links;
    }
    const std::string& status() const { return statuses.back(); }

    Lines statuses;
    Lines lines;
    Lines queries;
    std::vector<ReplyEnd> ends;
    Lines answersFrom;
    std::vector<std::size_t> answerLinesFrom;
    std::vector<std::size_t> answerLinesTo;
    std::vector<AnswerLink> endedLinks;
};

class FakeTransport : public RdapTransportApi {
  public:
    void setEvents(RdapTransportEvents* e) override { events = e; }
    void get(const std::string& url, const std::string& accept) override {
        gets.push_back(url);
        accepts.push_back(accept);
        active = true;
    }
    void abort() override { active = false; }
    bool running() const override { return active; }
    void answer(int status, const std::string& body, const std::string& retryAfter = {},
                const std::string& error = {}) {
        active = false;
        events->finished({status, body, retryAfter, error});
    }

    RdapTransportEvents* events = nullptr;
    Lines gets;
    Lines accepts;
    bool active = false;
};

// Renders when told to, so that a test can act while an answer is being rendered.
class FakeRenderer : public AnswerRenderApi {
  public:
    void setEvents(AnswerRenderEvents* e) override { events = e; }
    void render(AnswerToRender a) override { pending = std::move(a); }
    void cancel() override { pending.reset(); }
    bool rendering() const override { return pending.has_value(); }
    void complete() {
        ASSERT_TRUE(pending.has_value());
        const AnswerToRender a = std::move(*pending);
        pending.reset();
        AnswerOutcome outcome =
            DescribeAnswer(a.httpStatus, *a.body, a.retryAfter, a.transportError);
        events->answerLines(outcome.lines);
        events->answerRendered(outcome.status, outcome.links);
    }

    AnswerRenderEvents* events = nullptr;
    std::optional<AnswerToRender> pending;
};

class FakeRefresh : public BootstrapRefreshApi {
  public:
    void setEvents(BootstrapRefreshEvents* e) override { events = e; }
    void refreshIfDue() override { ++asked; }
    BootstrapRefreshEvents* events = nullptr;
    int asked = 0;
};

class FakeClock : public RdapClockApi {
  public:
    Clock::time_point now() const override { return time; }
    void setTicking(bool on) override { ticking = on; }
    Clock::time_point time{};
    bool ticking = false;
};

// The whois server offered where RDAP has none, and the query it was asked for.
class FakeHint : public WhoisHintApi {
  public:
    std::string whoisServerFor(const RdapQuery& query) const override {
        asked = query.path;
        return server;
    }
    std::string server = "whois.verisign-grs.com";
    mutable std::string asked;
};

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string DnsFile(const std::string& service) {
    return R"({"services":[[["com"],[")" + service + R"("]]]})";
}

constexpr const char* Answer = R"({"objectClassName":"domain","ldhName":"example.com"})";

class RdapExchangeTest : public testing::Test {
  protected:
    RdapExchangeTest() {
        const auto base = std::filesystem::temp_directory_path() /
                          ("rdap-exchange-" + std::to_string(::getpid()) + "-" +
                           testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        user = base / "user";
        shipped = base / "shipped";
        Write(shipped / "dns.json", DnsFile("https://shipped.example/"));
        for (const char* name : {"ipv4.json", "ipv6.json", "asn.json"}) {
            Write(shipped / name, R"({"services":[]})");
        }
        std::filesystem::create_directories(user);
        bootstrap.emplace(user.string(), shipped.string());
        exchange.emplace(window, transport, renderer, refresh, clock, *bootstrap);
    }
    ~RdapExchangeTest() override {
        exchange.reset();
        std::filesystem::remove_all(user.parent_path());
    }

    void ask(ServerChoice choice = {ServerChoice::Kind::RdapBootstrap, {}}) {
        exchange->start(choice, hint);
    }
    void after(std::chrono::milliseconds elapsed) {
        clock.time += elapsed;
        exchange->tick();
    }
    // One query answered and shown in full.
    void answered(const std::string& body = Answer) {
        ask();
        transport.events->answerBegins(transport.gets.back());
        transport.answer(200, body);
        renderer.complete();
    }

    std::filesystem::path user;
    std::filesystem::path shipped;
    FakeWindow window;
    FakeTransport transport;
    FakeRenderer renderer;
    FakeRefresh refresh;
    FakeClock clock;
    FakeHint hint;
    std::optional<BootstrapCache> bootstrap;
    std::optional<RdapExchange> exchange;
};

TEST_F(RdapExchangeTest, AsksTheServiceTheBootstrapNamesWithWhatItAccepts) {
    ask();
    EXPECT_EQ(transport.gets, Lines{"https://shipped.example/domain/example.com"});
    EXPECT_EQ(transport.accepts, Lines{"application/rdap+json, application/json;q=0.9"});
    EXPECT_EQ(refresh.asked, 1);
    EXPECT_EQ(window.queries, Lines{"example.com"});
    EXPECT_EQ(window.lines, Lines{"RDAP 問い合わせ先: https://shipped.example/domain/example.com"});
    transport.events->answerBegins("https://shipped.example/domain/example.com");
    EXPECT_EQ(window.status(), "Connected shipped.example");
    transport.answer(200, Answer);
    EXPECT_TRUE(exchange->running()) << "the answer is still being rendered";
    renderer.complete();
    EXPECT_FALSE(exchange->running());
    EXPECT_EQ(window.status(), "Disconneted");
    EXPECT_EQ(window.lines.back(), "名前 (LDH): example.com");
}

TEST_F(RdapExchangeTest, UserCopyIsReadAgainOnlyWhenItChanges) {
    Write(user / "dns.json", DnsFile("https://one.example/"));
    ask();
    // Other bytes of the same size at the same time: the file counts as unchanged, and is not
    // read again (the query still goes to the service read first).
    const auto written = std::filesystem::last_write_time(user / "dns.json");
    Write(user / "dns.json", DnsFile("https://two.example/"));
    std::filesystem::last_write_time(user / "dns.json", written);
    ask();
    Write(user / "dns.json", DnsFile("https://two.example/v1/"));
    // A later time, as a refresh or an editor leaves it.
    std::filesystem::last_write_time(user / "dns.json",
                                     std::filesystem::file_time_type::clock::now() + 2s);
    ask();
    EXPECT_EQ(transport.gets, (Lines{"https://one.example/domain/example.com",
                                     "https://one.example/domain/example.com",
                                     "https://two.example/v1/domain/example.com"}));
}

TEST_F(RdapExchangeTest, BadOrHugeUserCopyIsToldOnceAndTheShippedOneServes) {
    Write(user / "dns.json", "<html>");
    Write(user / "asn.json", std::string(BootstrapSet::MaxFileBytes + 1, ' '));
    ask();
    ask();
    EXPECT_EQ(transport.gets.back(), "https://shipped.example/domain/example.com");
    const auto told = [&](const std::string& part) {
        return std::count_if(window.lines.begin(), window.lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(told("dns.json"), 1);
    EXPECT_EQ(told("asn.json は 8 MiB を超えるため読みません"), 1);
}

TEST_F(RdapExchangeTest, NoServiceNamesTheWhoisServerAndAsksNothing) {
    window.query = "example.net";
    ask();
    EXPECT_TRUE(transport.gets.empty());
    EXPECT_EQ(hint.asked, "domain/example.net");
    EXPECT_EQ(window.status(), "RDAP サービスが見つかりません。whois サーバー "
                               "whois.verisign-grs.com (ポート 43) で検索できます");
    EXPECT_FALSE(exchange->newestReplyIsRdap());
    // No server to offer: the message alone.
    hint.server.clear();
    ask();
    EXPECT_EQ(window.status(), "RDAP サービスが見つかりません");
}

TEST_F(RdapExchangeTest, RefreshFailureWaitsForTheQueryToEnd) {
    ask();
    refresh.events->refreshFailed("RDAP ブートストラップを更新できません: HTTP 500");
    EXPECT_EQ(window.statuses.back(), "サーバーを検索中");
    transport.answer(200, Answer);
    renderer.complete();
    EXPECT_EQ(window.status(), "Disconneted / RDAP ブートストラップを更新できません: HTTP 500");
    refresh.events->refreshFailed("again");
    EXPECT_EQ(window.status(), "again");
}

TEST_F(RdapExchangeTest, SaveWritesOnlyTheAnswerShown) {
    // Not while the answer is still being rendered.
    ask();
    transport.answer(200, Answer);
    EXPECT_EQ(exchange->answerToSave(), nullptr);
    renderer.complete();
    ASSERT_NE(exchange->answerToSave(), nullptr);
    EXPECT_EQ(*exchange->answerToSave(), Answer);

    // A new query, then Escape: nothing to save, not the answer before.
    ask();
    EXPECT_EQ(exchange->answerToSave(), nullptr);
    exchange->stop();
    EXPECT_EQ(window.status(), "中断しました");
    EXPECT_EQ(exchange->answerToSave(), nullptr);

    // Escape while the answer is being rendered stops the rendering too.
    ask();
    transport.answer(200, Answer);
    exchange->stop();
    EXPECT_FALSE(renderer.rendering());
    EXPECT_EQ(exchange->answerToSave(), nullptr);

    // An error without a body.
    ask();
    transport.answer(0, {}, {}, "サーバーの証明書を検証できません: x");
    renderer.complete();
    EXPECT_EQ(exchange->answerToSave(), nullptr);

    // An error answer with a body is the answer shown.
    ask();
    transport.answer(404, R"({"errorCode":404})");
    renderer.complete();
    ASSERT_NE(exchange->answerToSave(), nullptr);
    EXPECT_EQ(*exchange->answerToSave(), R"({"errorCode":404})");

    // A port-43 reply after it.
    exchange->drop();
    EXPECT_EQ(exchange->answerToSave(), nullptr);
    EXPECT_FALSE(exchange->newestReplyIsRdap());
}

// The window hears once how each answer ended, so that its header can say so; an answer that
// is dropped, or an Escape with nothing running, tells nothing.
TEST_F(RdapExchangeTest, EachAnswerTellsOnceHowItEnded) {
    answered(R"({"objectClassName":"domain"})");
    ask();
    transport.answer(404, R"({"errorCode":404})");
    renderer.complete();
    ask();
    transport.answer(0, {}, {}, "接続が切れました");
    renderer.complete();
    ask();
    transport.answer(429, "{}", "10");
    exchange->stop();
    exchange->stop();
    ask();
    exchange->drop();
    EXPECT_EQ(window.ends, (std::vector<ReplyEnd>{ReplyEnd::Complete, ReplyEnd::Complete,
                                                  ReplyEnd::Failed, ReplyEnd::Stopped}));
}

TEST_F(RdapExchangeTest, TooManyRequestsWaitsCountingDownAndAsksOnceMore) {
    ask();
    transport.answer(429, R"({"errorCode":429})", "3");
    EXPECT_EQ(window.lines.back(),
              "問い合わせが多すぎると断られました。3 秒待ってもう一度問い合わせます");
    EXPECT_EQ(
        window.status(),
        "問い合わせが多すぎると断られました。あと 3 秒でもう一度問い合わせます (Escape で中止)");
    EXPECT_TRUE(clock.ticking);
    after(1100ms);
    EXPECT_EQ(
        window.status(),
        "問い合わせが多すぎると断られました。あと 2 秒でもう一度問い合わせます (Escape で中止)");
    after(1900ms);
    EXPECT_EQ(transport.gets.size(), 2U);
    EXPECT_EQ(transport.gets[0], transport.gets[1]);
    // Once more only: a second 429 is the answer.
    transport.answer(429, R"({"errorCode":429})", "3");
    EXPECT_FALSE(clock.ticking);
    renderer.complete();
    EXPECT_EQ(window.status().rfind("エラーが発生しました。HTTP 429", 0), 0U) << window.status();
    EXPECT_EQ(transport.gets.size(), 2U);
}

TEST_F(RdapExchangeTest, TooManyRequestsBeyondAMinuteOrWithoutSecondsIsTheAnswer) {
    for (const char* retryAfter : {"61", "", "Wed, 21 Oct 2015 07:28:00 GMT", "-1"}) {
        ask();
        transport.answer(429, R"({"errorCode":429})", retryAfter);
        EXPECT_TRUE(renderer.rendering()) << retryAfter;
        renderer.complete();
        after(61s);
        EXPECT_EQ(transport.gets.size(), 1U) << retryAfter;
        transport.gets.clear();
    }
}

TEST_F(RdapExchangeTest, EscapeEndsTheWait) {
    ask();
    transport.answer(429, "{}", "10");
    exchange->stop();
    EXPECT_EQ(window.status(), "中断しました");
    EXPECT_FALSE(clock.ticking);
    after(11s);
    EXPECT_EQ(transport.gets.size(), 1U);
}

TEST_F(RdapExchangeTest, SilenceEndsTheRequest) {
    ask();
    transport.events->peerActive();
    transport.events->answerBegins(transport.gets.back());
    after(29s);
    EXPECT_TRUE(transport.running());
    after(1s);
    EXPECT_FALSE(transport.running());
    renderer.complete();
    EXPECT_EQ(window.lines.back(), "エラー: 30 秒間データが届かないため中止しました");
    EXPECT_EQ(exchange->answerToSave(), nullptr);
}

TEST_F(RdapExchangeTest, HeadersThatNeverEndHaveTheirOwnMessage) {
    ask();
    // The TLS handshake is done; the status and headers never end.
    transport.events->peerActive();
    after(30s);
    renderer.complete();
    EXPECT_EQ(window.lines.back(), "エラー: 応答ヘッダーが 30 秒間届き終わらないため中止しました");
}

TEST_F(RdapExchangeTest, ADripEndsAtTheWholeAnswerLimit) {
    ask();
    transport.events->answerBegins(transport.gets.back());
    for (int i = 0; i < 11; ++i) {
        after(10s);
        transport.events->peerActive();
    }
    EXPECT_TRUE(transport.running());
    after(10s);
    EXPECT_FALSE(transport.running());
    renderer.complete();
    EXPECT_EQ(window.lines.back(), "エラー: 答えが 120 秒以内に届き終わらないため中止しました");
}

TEST_F(RdapExchangeTest, RedirectedAnswerNamesWhereItCameFrom) {
    ask();
    transport.events->answerBegins("https://elsewhere.example:8443/rdap/domain/example.com");
    EXPECT_EQ(window.lines.back(),
              "RDAP 応答元: https://elsewhere.example:8443/rdap/domain/example.com");
    EXPECT_EQ(window.status(), "Connected elsewhere.example");
    // The reply's header names the URL asked, then the one that answered.
    EXPECT_EQ(window.answersFrom,
              (Lines{"https://shipped.example/domain/example.com",
                     "https://elsewhere.example:8443/rdap/domain/example.com"}));
}

TEST_F(RdapExchangeTest, LinksAreThoseOfTheAnswerShown) {
    answered(R"({"objectClassName":"domain","port43":"whois.example.net"})");
    ASSERT_EQ(exchange->links().size(), 1U);
    EXPECT_EQ(exchange->links()[0].target, "whois.example.net");
    // The window knows which lines are the answer's own: after the header, to the end.
    EXPECT_EQ(window.answerLinesFrom, std::vector<std::size_t>{1});
    EXPECT_EQ(window.answerLinesTo, std::vector<std::size_t>{window.lines.size()});
    EXPECT_EQ(window.endedLinks.size(), 1U);
    // Stopped while rendering, the answer's lines end there, with no links.
    ask();
    transport.answer(200, R"({"port43":"whois.example.net"})");
    exchange->stop();
    EXPECT_EQ(window.answerLinesFrom.size(), 2U);
    EXPECT_EQ(window.answerLinesTo.size(), 2U);
    EXPECT_TRUE(window.endedLinks.empty());
    EXPECT_TRUE(exchange->newestReplyIsRdap());
    ask();
    EXPECT_TRUE(exchange->links().empty());
    exchange->drop();
    EXPECT_FALSE(exchange->newestReplyIsRdap());
}

} // namespace
} // namespace brenmar
