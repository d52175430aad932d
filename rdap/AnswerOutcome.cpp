#include "rdap/AnswerOutcome.h"

#include "rdap/AnswerLines.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <map>
#include <utility>

namespace brenmar {

namespace {

// What an HTTP status other than 2xx means, as the user reads it.
std::string StatusMeaning(int httpStatus) {
    static const std::map<int, std::string> meanings = {
        {400, "問い合わせの形が正しくないと断られました"},
        {401, "認証が必要だと断られました"},
        {403, "問い合わせを拒否されました"},
        {404, "該当するデータがありません"},
        {405, "この問い合わせには答えないと断られました"},
        {406, "RDAP の JSON では答えられないと断られました"},
        {410, "このデータはもうありません"},
        {422, "問い合わせを処理できないと断られました"},
        {429, "問い合わせが多すぎると断られました"},
        {500, "サーバーの内部でエラーが起きました"},
        {501, "この問い合わせにはサーバーが対応していません"},
        {502, "サーバーの先のゲートウェイでエラーが起きました"},
        {503, "サービスは今使えません"},
        {504, "サーバーの先のゲートウェイが時間内に答えませんでした"},
    };
    if (const auto found = meanings.find(httpStatus); found != meanings.end()) {
        return found->second;
    }
    if (httpStatus >= 500 && httpStatus < 600) {
        return "サーバーでエラーが起きました";
    }
    if (httpStatus >= 400 && httpStatus < 500) {
        return "問い合わせを受け付けられないと断られました";
    }
    return "RDAP の答えではない HTTP の状態です";
}

// The title and description an RDAP error object gives, on one line; empty when it gives none.
std::string ErrorSummary(std::string_view body) {
    // An error object is small; a body of another kind is not read twice.
    constexpr std::size_t MaxErrorBytes = 1 << 20;
    if (body.size() > MaxErrorBytes) {
        return {};
    }
    const nlohmann::json error = nlohmann::json::parse(body, nullptr, false);
    if (!error.is_object()) {
        return {};
    }
    std::string summary;
    const auto add = [&summary](const nlohmann::json& text) {
        if (text.is_string()) {
            summary += (summary.empty() ? "" : " ") + text.get<std::string>();
        }
    };
    if (const auto title = error.find("title"); title != error.end()) {
        add(*title);
    }
    if (const auto description = error.find("description");
        description != error.end() && description->is_array()) {
        for (const nlohmann::json& text : *description) {
            add(text);
        }
    }
    // One line on the status bar: any line break in the server's text is a blank there.
    for (char& c : summary) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return summary;
}

} // namespace

AnswerOutcome DescribeAnswer(int httpStatus, std::string_view body, std::string_view retryAfter,
                             std::string_view transportError, const std::atomic<bool>* cancelled) {
    AnswerOutcome outcome;
    if (!transportError.empty()) {
        outcome.lines.push_back("エラー: " + std::string(transportError));
        outcome.status = "エラーが発生しました。" + std::string(transportError);
        return outcome;
    }
    RenderedAnswer answer = RenderRdapAnswer(body, cancelled);
    if (httpStatus >= 200 && httpStatus < 300) {
        if (answer.readable) {
            outcome.lines = std::move(answer.lines);
            outcome.links = std::move(answer.links);
            outcome.status = "Disconneted";
        } else {
            outcome.lines.push_back(
                "答えを RDAP の JSON として読めません (" + std::to_string(body.size()) +
                " バイト。名前をつけて保存の「RDAP JSON」で元のまま保存できます)");
            // Why, then the body's text as it came, so that nothing the server sent is hidden.
            outcome.lines.push_back(answer.problem);
            outcome.lines.insert(outcome.lines.end(), answer.lines.begin(), answer.lines.end());
            outcome.status = "エラーが発生しました。JSON として読めない答えです";
        }
        return outcome;
    }
    std::string meaning = StatusMeaning(httpStatus);
    if (httpStatus == 429 && !retryAfter.empty()) {
        meaning += " (Retry-After: " + std::string(retryAfter) + ")";
    }
    outcome.lines.push_back(
        httpStatus == 404 ? meaning : "HTTP " + std::to_string(httpStatus) + ": " + meaning);
    outcome.status = "エラーが発生しました。HTTP " + std::to_string(httpStatus) + " " + meaning;
    if (const std::string summary = ErrorSummary(body); !summary.empty()) {
        outcome.status += ": " + summary;
    }
    if (answer.readable) {
        for (AnswerLink& link : answer.links) {
            link.line += outcome.lines.size();
        }
        outcome.links = std::move(answer.links);
        outcome.lines.insert(outcome.lines.end(), std::make_move_iterator(answer.lines.begin()),
                             std::make_move_iterator(answer.lines.end()));
    }
    return outcome;
}

} // namespace brenmar
