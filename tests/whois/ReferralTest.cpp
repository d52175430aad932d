#include "whois/Referral.h"
#include "panestore/PaneText.h"
#include "tests/support/RecordedReplies.h"
#include "whois/NoMatchList.h"
#include "whois/ReplyStarts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using Scheme = Referral::Scheme;

// A reply written for these tests, under tests/data/referrals.
Text SmallReply(const std::string& name) {
    const char* folder = std::getenv("BRENMAR_FIXTURES");
    std::ifstream file(std::string(folder != nullptr ? folder : "tests/data") + "/referrals/" +
                           name,
                       std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + name);
    }
    return Text(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The reply's lines as the pane keeps them: cut at LF, a CR before it kept.
std::vector<Text> LinesOf(const Text& reply) {
    std::vector<Text> lines;
    std::size_t begin = 0;
    for (std::size_t lf = reply.find('\n'); lf != Text::npos; lf = reply.find('\n', begin)) {
        lines.push_back(reply.substr(begin, lf - begin));
        begin = lf + 1;
    }
    if (begin < reply.size()) {
        lines.push_back(reply.substr(begin));
    }
    return lines;
}

struct Found {
    std::size_t line;
    std::string host;
    int port;
    Scheme scheme;
    bool followable;
    friend bool operator==(const Found&, const Found&) = default;
    friend void PrintTo(const Found& f, std::ostream* out) {
        *out << "line " << f.line << " " << f.host << ":" << f.port << " scheme "
             << static_cast<int>(f.scheme) << (f.followable ? " followed" : " not followed");
    }
};

struct ReplyRow {
    const char* name;
    bool recorded; // tests/data/whois-replies, else tests/data/referrals
    const char* file;
    std::vector<Found> referrals;
};

const std::vector<ReplyRow>& Replies() {
    static const std::vector<ReplyRow> rows = {
        {"VerisignRegistrarWhoisServer",
         true,
         "verisign-domain-google.com.txt",
         {{2, "whois.markmonitor.com", 43, Scheme::None, true}}},
        {"ArinReferralServer",
         true,
         "arin-net-144.134.121.81-referral-apnic.txt",
         {{55, "whois.apnic.net", 43, Scheme::Whois, true}}},
        // Remarks that name whois.nic.ad.jp and say "refer to": no referral.
        {"ApnicRemarksOnly", true, "apnic-inet6num-2001-240-10c-jpnic.txt", {}},
        {"JprsReplyHasNone", true, "jprs-domain-dns.jp.txt", {}},
        {"IanaReferAndWhois",
         false,
         "iana-tld-jp.txt",
         {{4, "whois.jprs.jp", 43, Scheme::None, true},
          {10, "whois.jprs.jp", 43, Scheme::None, true}}},
        {"RegistryWhoisServer",
         false,
         "registry-whois-server.txt",
         {{2, "whois.example-registrar.com", 43, Scheme::None, true}}},
        {"RirOtherPort",
         false,
         "rir-referral-port.txt",
         {{3, "whois.example.net", 4343, Scheme::Whois, false}}},
        {"RirRWhois",
         false,
         "rir-referral-rwhois.txt",
         {{3, "rwhois.example.net", 4321, Scheme::RWhois, false}}},
    };
    return rows;
}

class ReferralsInReply : public testing::TestWithParam<ReplyRow> {};

TEST_P(ReferralsInReply, EachReferralLineIsFoundWithItsHostAndPort) {
    const ReplyRow& row = GetParam();
    const Text reply = row.recorded ? test::RecordedReply(row.file) : SmallReply(row.file);
    const std::vector<Text> lines = LinesOf(reply);
    std::vector<Found> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const std::optional<Referral> referral = FindReferral(lines[i])) {
            // The range a link would cover holds the host name.
            EXPECT_EQ(lines[i].substr(referral->hostBegin, referral->hostEnd - referral->hostBegin),
                      referral->host);
            found.push_back(
                {i, referral->host, referral->port, referral->scheme, referral->followable()});
        }
    }
    EXPECT_EQ(found, row.referrals);

    // In the pane the same reply gives its last referral, found on the pane's bytes.
    PaneText pane("BrenmarWhois\r\n");
    for (const Text& line : lines) {
        pane.appendLine(line);
    }
    const std::optional<PaneReferral> last = LastReferral(pane.text(), 1);
    ASSERT_EQ(last.has_value(), !row.referrals.empty());
    if (last) {
        EXPECT_EQ(last->line, row.referrals.back().line + 1);
        EXPECT_EQ(last->referral.host, row.referrals.back().host);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, ReferralsInReply, testing::ValuesIn(Replies()),
                         [](const auto& row) { return std::string(row.param.name); });

struct LineRow {
    const char* name;
    const char* line;
    std::optional<Referral> referral;
};

Referral Expected(std::size_t begin, const char* host, int port = 43,
                  Scheme scheme = Scheme::None) {
    const Text name(host);
    return Referral{begin, begin + name.size(), name, port, scheme};
}

const std::vector<LineRow>& Lines() {
    static const std::vector<LineRow> rows = {
        {"ReferAtLineStart", "refer: whois.jprs.jp", Expected(7, "whois.jprs.jp")},
        {"LabelInCapitals", "REFER:\twhois.jprs.jp\r", Expected(7, "whois.jprs.jp")},
        {"BlanksBeforeLabel", "   Whois Server: whois.example.com  ",
         Expected(17, "whois.example.com")},
        {"AddressAsHost", "whois: 192.0.2.1", Expected(7, "192.0.2.1")},
        {"WhoisSchemeAfterBareLabel", "refer: whois://whois.example.org",
         Expected(15, "whois.example.org", 43, Scheme::Whois)},
        {"ReferralServerWithPort43", "ReferralServer: whois://whois.example.net:43/",
         Expected(24, "whois.example.net", 43, Scheme::Whois)},
        {"RWhoisWithoutPort", "ReferralServer: rwhois://rwhois.example.net",
         Expected(25, "rwhois.example.net", 43, Scheme::RWhois)},
        {"OfferedWhoisServer", "whois サーバー: whois.example.net",
         Expected(20, "whois.example.net")},
        {"OfferedWhoisServerIndented", "    whois サーバー: whois.registrar.example",
         Expected(24, "whois.registrar.example")},
        // Lines that look like referrals but are not.
        {"ContinuationUnderRemarks", "                whois: whois.evil.example", std::nullopt},
        {"TabIndentedContinuation", "\twhois: whois.evil.example", std::nullopt},
        {"RemarkMentionsWhois", "remarks:        whois.nic.ad.jp for WHOIS client.", std::nullopt},
        {"RemarkNamesServerAfterLabel", "remarks: refer: whois.nic.ad.jp", std::nullopt},
        {"WebAddress", "Registrar WHOIS Server: http://whois.example.com/", std::nullopt},
        {"WebAddressAfterReferral", "ReferralServer: http://whois.example.net", std::nullopt},
        {"ReferralServerWithoutScheme", "ReferralServer: whois.example.net", std::nullopt},
        {"MoreWordsAfterHost", "Whois Server: whois.example.com (see below)", std::nullopt},
        {"EmptyValue", "whois:", std::nullopt},
        {"PlaceholderDash", "whois: -", std::nullopt},
        {"PortOutOfRange", "ReferralServer: whois://whois.example.net:70000", std::nullopt},
        {"PortZero", "ReferralServer: whois://whois.example.net:0", std::nullopt},
        {"LabelWithoutColon", "refer whois.jprs.jp", std::nullopt},
        {"JapaneseAfterHost", "whois: whois.jprs.jp \x82\xa0", std::nullopt},
        {"CommentLine", "% refer: whois.jprs.jp", std::nullopt},
    };
    return rows;
}

class ReferralLine : public testing::TestWithParam<LineRow> {};

TEST_P(ReferralLine, IsRecognisedOrNot) {
    EXPECT_EQ(FindReferral(GetParam().line), GetParam().referral);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReferralLine, testing::ValuesIn(Lines()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Referral, HostInTheHiddenRestOfALongLineIsNoReferral) {
    const Text shown = "refer:" + Text(Referral::MostShownBytes - 40, ' ') + "whois.example.net";
    ASSERT_TRUE(FindReferral(shown));
    const Text hidden = "refer:" + Text(Referral::MostShownBytes, ' ') + "whois.example.net";
    EXPECT_FALSE(FindReferral(hidden));
}

TEST(Referral, StatusSaysWhyItIsNotFollowed) {
    EXPECT_EQ(FindReferral("ReferralServer: whois://whois.example.net:4343")->refusalText(),
              "照会先 whois.example.net はポート 4343 を指定しているため問い合わせません");
    EXPECT_EQ(FindReferral("ReferralServer: rwhois://rwhois.example.net:4321")->refusalText(),
              "照会先 rwhois.example.net は RWhois サーバーのため問い合わせません");
    EXPECT_EQ(FindReferral("refer: whois.jprs.jp")->refusalText(), "");
}

// JPNIC's answer for an address outside its space, as quoted in a public bug report: the
// regional registries' servers under "No match!!", none of them a referral line.
TEST(NoMatchList, JpnicListsTheRegionalRegistriesServers) {
    const Text reply = SmallReply("jpnic-no-match.txt");
    const std::vector<PaneReferral> listed = FindNoMatchList(reply);
    const std::vector<Text> lines = LinesOf(reply);
    std::vector<std::string> hosts;
    for (const PaneReferral& entry : listed) {
        hosts.push_back(entry.referral.host);
        const Text& line = lines.at(entry.line);
        EXPECT_EQ(line.substr(entry.referral.hostBegin,
                              entry.referral.hostEnd - entry.referral.hostBegin),
                  entry.referral.host);
        EXPECT_TRUE(entry.referral.followable());
        EXPECT_FALSE(FindReferral(line));
    }
    EXPECT_EQ(hosts,
              (std::vector<std::string>{"whois.apnic.net", "whois.arin.net", "whois.ripe.net",
                                        "whois.lacnic.net", "whois.afrinic.net"}));
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().line, 8u);

    // The same reply in the pane, its lines ended by CR LF and a CR of the server's kept.
    Text pane;
    for (const Text& line : lines) {
        pane += line + "\r\r\n";
    }
    EXPECT_EQ(FindNoMatchList(pane), listed);
}

struct NoListRow {
    const char* name;
    const char* reply;
    std::vector<std::string> hosts;
};

class NoMatchListReply : public testing::TestWithParam<NoListRow> {};

TEST_P(NoMatchListReply, TakesOnlyTheEntriesOfTheList) {
    std::vector<std::string> hosts;
    for (const PaneReferral& entry : FindNoMatchList(GetParam().reply)) {
        hosts.push_back(entry.referral.host);
    }
    EXPECT_EQ(hosts, GetParam().hosts);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NoMatchListReply,
    testing::ValuesIn(std::vector<NoListRow>{
        {"BlankBeforeTheHost",
         "No match!!\nReference: WHOIS servers of RIRs\n"
         "  APNIC WHOIS (whois.apnic.net)\n",
         {"whois.apnic.net"}},
        // The list ends at its first line that is no entry.
        {"EndsAtABlankLine",
         "No match!!\nReference: WHOIS servers of RIRs\n"
         "  APNIC WHOIS(whois.apnic.net)\n\n  ARIN WHOIS(whois.arin.net)\n",
         {"whois.apnic.net"}},
        {"EntryWithMoreWords",
         "No match!!\nReference: WHOIS servers of RIRs\n"
         "  APNIC WHOIS(whois.apnic.net) or see below\n",
         {}},
        {"EntryIndentedAsAContinuation",
         "No match!!\nReference: WHOIS servers of RIRs\n"
         "          APNIC WHOIS(whois.apnic.net)\n",
         {}},
        {"ListWithoutNoMatch",
         "remarks: see\nReference: WHOIS servers of RIRs\n"
         "  APNIC WHOIS(whois.apnic.net)\n",
         {}},
        {"NoMatchWithoutTheList", "No match!!\n\n  APNIC WHOIS(whois.apnic.net)\n", {}},
        // JPRS lists servers for addresses under its own "No match!!" for a domain: not a list
        // of where the query's answer is.
        {"JprsNoMatchForADomain",
         "No match!!\n\nFor IP address information, please refer to the following WHOIS "
         "servers:\n    - JPNIC WHOIS (whois.nic.ad.jp)\n    - APNIC WHOIS (whois.apnic.net)\n",
         {}},
    }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NoMatchList, HostInTheHiddenRestOfALongLineIsNotTaken) {
    const Text heading = "No match!!\nReference: WHOIS servers of RIRs\n";
    EXPECT_EQ(
        FindNoMatchList(heading + "  X WHOIS(" + Text(Referral::MostShownBytes - 20, 'a') + ")\n")
            .size(),
        1u);
    EXPECT_TRUE(
        FindNoMatchList(heading + "  X WHOIS(" + Text(Referral::MostShownBytes, 'a') + ")\n")
            .empty());
}

} // namespace
} // namespace brenmar
