#include "whois/WhoisExchange.h"

#include "text/JisDecode.h"

#include <string>
#include <vector>

namespace brenmar {
namespace {

constexpr TextView QueryLineEnd = "\r\n";

} // namespace

WhoisExchange::WhoisExchange(ExchangeWindow& window, ClientSocketApi& socket)
    : window_(window), socket_(socket) {}

void WhoisExchange::start() {
    chosenQuery_.reset();
    socket_.setHost(window_.serverText());
    socket_.setPort(WhoisPort);
    socket_.setActive(true);
}

void WhoisExchange::start(const Text& host, const Text& query) {
    chosenQuery_ = query;
    socket_.setHost(host);
    socket_.setPort(WhoisPort);
    socket_.setActive(true);
}

void WhoisExchange::Stop() {
    if (!socket_.attemptRunning()) {
        return;
    }
    socket_.abort();
    endReply();
    showStatus("中断しました");
}

// Each attempt is a new exchange.
void WhoisExchange::CSLookup() {
    errorShown_ = false;
    showStatus("サーバーを検索中");
}

void WhoisExchange::CSConnecting() {}

void WhoisExchange::CSConnect() {
    // The query box is read now, not at Enter: what was typed during the lookup goes out.
    const Text query = chosenQuery_ ? *chosenQuery_ : window_.queryText();
    Text line = query;
    line.append(QueryLineEnd);
    socket_.sendText(line);
    window_.querySent(query);
    showStatus("Connected " + socket_.remoteAddress());
}

void WhoisExchange::CSRead() {
    receiveBuffer_.append(socket_.receiveText());
    readLines_.clear();
    while (const auto line = receiveBuffer_.cutLine()) {
        readLines_.push_back(DecodeJisText(*line));
    }
    if (!readLines_.empty()) {
        window_.appendLines(readLines_);
    }
}

void WhoisExchange::CSDisconnect() {
    endReply();
    // The status text users have always seen, spelling included.
    showStatus("Disconneted");
    if (!errorShown_) {
        window_.replyEnded();
    }
}

// Every kind of error reads the same; clearing the code marks it handled. Every error ends the
// connection.
void WhoisExchange::CSError(ErrorEvent /*kind*/, int& errorCode) {
    endReply();
    showStatus("エラーが発生しました。ErrorCode=" + std::to_string(errorCode));
    errorShown_ = true;
    errorCode = 0;
}

void WhoisExchange::showStatus(const std::string& utf8) {
    if (!errorShown_) {
        window_.setStatusText(utf8);
    }
}

void WhoisExchange::endReply() {
    readLines_ = {};
    Text rest = receiveBuffer_.takeRest();
    if (!rest.empty()) {
        window_.appendLines({DecodeJisText(rest)});
    }
}

TextView WhoisExchange::pendingBytes() const {
    return receiveBuffer_.pending();
}

} // namespace brenmar
