#include "rdap/AnswerOutcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenmar {
namespace {

using Lines = std::vector<std::string>;

struct OutcomeRow {
    const char* name;
    int status;
    const char* body;
    const char* retryAfter;
    const char* transportError;
    Lines lines;
    const char* statusText;
};

class AnswerOutcomes : public testing::TestWithParam<OutcomeRow> {};

TEST_P(AnswerOutcomes, GiveLinesAndStatus) {
    const OutcomeRow& row = GetParam();
    const AnswerOutcome outcome =
        DescribeAnswer(row.status, row.body, row.retryAfter, row.transportError);
    EXPECT_EQ(outcome.lines, row.lines);
    EXPECT_EQ(outcome.status, row.statusText);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnswerOutcomes,
    testing::Values(
        OutcomeRow{"Found", 200, R"({"handle":"H"})", "", "", {"ハンドル: H"}, "Disconneted"},
        OutcomeRow{"NotFound",
                   404,
                   R"({"errorCode":404,"title":"Not Found","description":["No such domain"]})",
                   "",
                   "",
                   {"該当するデータがありません", "エラーコード: 404", "タイトル: Not Found",
                    "説明: No such domain"},
                   "エラーが発生しました。HTTP 404 該当するデータがありません: Not Found No such "
                   "domain"},
        // APNIC answers an unknown handle so: the title and description are the news.
        OutcomeRow{
            "BadRequestWithBody",
            400,
            R"({"errorCode":400,"title":"Bad Request","description":["Unknown JPNIC handle","Try again"]})",
            "",
            "",
            {"HTTP 400: 問い合わせの形が正しくないと断られました", "エラーコード: 400",
             "タイトル: Bad Request", "説明: Unknown JPNIC handle", "説明: Try again"},
            "エラーが発生しました。HTTP 400 問い合わせの形が正しくないと断られました: Bad "
            "Request Unknown JPNIC handle Try again"},
        // A status without a meaning of its own reads by its class.
        OutcomeRow{
            "TeapotWithBody",
            418,
            R"({"errorCode":418,"title":"I'm a teapot"})",
            "",
            "",
            {"HTTP 418: 問い合わせを受け付けられないと断られました", "エラーコード: 418",
             "タイトル: I'm a teapot"},
            "エラーが発生しました。HTTP 418 問い合わせを受け付けられないと断られました: I'm a "
            "teapot"},
        OutcomeRow{
            "TooManyRequests",
            429,
            "",
            "120",
            "",
            {"HTTP 429: 問い合わせが多すぎると断られました (Retry-After: 120)"},
            "エラーが発生しました。HTTP 429 問い合わせが多すぎると断られました (Retry-After: "
            "120)"},
        OutcomeRow{"ServerErrorWithHtml",
                   500,
                   "<html>",
                   "",
                   "",
                   {"HTTP 500: サーバーの内部でエラーが起きました"},
                   "エラーが発生しました。HTTP 500 サーバーの内部でエラーが起きました"},
        OutcomeRow{
            "MalformedJson",
            200,
            "{\"a\":",
            "",
            "",
            {"答えを RDAP の JSON として読めません (5 バイト。名前をつけて保存の「RDAP "
             "JSON」で元のまま保存できます)",
             "JSON として読めません: JSON が途中で終わっています (6 バイト目、1 行 6 文字目)",
             "{\"a\":"},
            "エラーが発生しました。JSON として読めない答えです"},
        OutcomeRow{"TransportFailed",
                   0,
                   "",
                   "",
                   "転送が 5 回を超えました",
                   {"エラー: 転送が 5 回を超えました"},
                   "エラーが発生しました。転送が 5 回を超えました"}),
    [](const testing::TestParamInfo<OutcomeRow>& row) { return std::string(row.param.name); });

TEST(ErrorStatus, StaysOneLineWhateverTheServerWrites) {
    const AnswerOutcome outcome = DescribeAnswer(
        503, R"({"title":"Down\r\nStatus: fine","description":["a\u0000b"]})", "", "");
    EXPECT_EQ(outcome.status,
              "エラーが発生しました。HTTP 503 サービスは今使えません: Down  Status: fine a b");
}

} // namespace
} // namespace brenmar
