#include "platform/RdapExchange.h"

#include "autoquery/AutoRegistries.h"
#include "platform/Cp932.h"
#include "platform/ExecutableFolder.h"
#include "rdap/AnswerOutcome.h"
#include "rdap/BootstrapSet.h"
#include "rdap/HeaderLines.h"
#include "rdap/RdapError.h"
#include "rdap/RdapQuery.h"

namespace brenmar {

RdapExchange::RdapExchange(ExchangeWindow& window, const std::string& userFolder,
                           const std::string& shippedFolder, const QUrl& bootstrapSource,
                           QObject* parent)
    : QObject(parent), window_(window), userFolder_(userFolder), shippedFolder_(shippedFolder),
      refresh_(userFolder, bootstrapSource) {
    connect(&transport_, &RdapTransport::answerBegins, this, &RdapExchange::answerBegins);
    connect(&transport_, &RdapTransport::finished, this, &RdapExchange::finished);
    connect(&refresh_, &BootstrapRefresh::failed, this, &RdapExchange::refreshFailed);
}

void RdapExchange::start(const ServerChoice& choice,
                         const std::vector<std::string>& serverEntries) {
    transport_.abort();
    window_.setStatusText("サーバーを検索中");
    const bool baseUrlGiven = choice.kind == ServerChoice::Kind::RdapBaseUrl;
    RdapQuery query;
    try {
        const QString typed = Cp932ToUnicode(window_.queryText()).text;
        // A byte with no character of code page 932 is decoded as U+FFFD: no name to ask for.
        if (typed.contains(QChar::ReplacementCharacter)) {
            throw RdapError("検索データの文字が読めません（UTF-8 でもシフト JIS でもありません）");
        }
        query = ParseRdapQuery(typed.toStdString(), baseUrlGiven);
    } catch (const RdapError& error) {
        window_.setStatusText(error.what());
        return;
    }
    RdapService service{choice.baseUrl, true};
    if (!baseUrlGiven) {
        const BootstrapSet registry = BootstrapSet::Load(userFolder_, shippedFolder_);
        std::vector<std::string> problems;
        for (const std::string& problem : registry.problems()) {
            if (problemsShown_.insert(problem).second) {
                problems.push_back(problem);
            }
        }
        appendLines(problems);
        const auto found = registry.find(query);
        // The refresh runs beside the query, never before it.
        refresh_.refreshIfDue();
        if (!found) {
            std::string status = "RDAP サービスが見つかりません";
            if (query.kind == RdapQuery::Kind::Domain) {
                std::string whois = WhoisServerForDomain(query.aLabel, serverEntries);
                if (whois.empty()) {
                    // Any other TLD: its whois server by IANA's root zone database.
                    const std::size_t dot = query.aLabel.rfind('.');
                    whois = AutoRegistries::Load(ExecutableFolder() + "autoquery")
                                .whoisForTld(query.aLabel.substr(dot + 1))
                                .value_or("");
                }
                if (!whois.empty()) {
                    status += "。whois サーバー " + whois + " (ポート 43) で検索できます";
                    // A link in the pane, which Ctrl+J and Ctrl+click follow.
                    appendLines({"RDAP サービスが見つかりません", "whois サーバー: " + whois});
                }
            }
            window_.setStatusText(status);
            return;
        }
        service = *found;
    }
    const std::string url = RdapRequestUrl(service.baseUrl, query.path);
    // As for a whois query: the answer starts a reply of its own and the query joins the history.
    window_.querySent(window_.queryText());
    appendLines(RdapHeaderLines(url, service.https, query));
    transport_.get(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void RdapExchange::stop() {
    if (!transport_.running()) {
        return;
    }
    transport_.abort();
    window_.setStatusText("中断しました");
}

void RdapExchange::answerBegins(const QString& host) {
    window_.setStatusText("Connected " + host.toStdString());
}

void RdapExchange::finished(const RdapResponse& response) {
    lastAnswer_ = response.body;
    const AnswerOutcome outcome = DescribeAnswer(
        response.httpStatus,
        std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size())),
        response.retryAfter.toStdString(), response.error.toStdString());
    appendLines(outcome.lines);
    window_.setStatusText(outcome.status);
    if (!pendingNotice_.isEmpty()) {
        window_.setStatusText(outcome.status + " / " + pendingNotice_.toStdString());
        pendingNotice_.clear();
    }
    if (response.error.isEmpty()) {
        window_.replyEnded();
    }
}

void RdapExchange::refreshFailed(const QString& message) {
    if (transport_.running()) {
        pendingNotice_ = message;
    } else {
        window_.setStatusText(message.toStdString());
    }
}

void RdapExchange::appendLines(const std::vector<std::string>& lines) {
    if (!lines.empty()) {
        window_.appendLines(lines);
    }
}

} // namespace brenmar
