#include "whois/WhoisExchange.h"

#include "text/JisDecode.h"

#include <string>
#include <utility>
#include <vector>

namespace brenmar {
namespace {

constexpr TextView QueryLineEnd = "\r\n";

} // namespace

WhoisExchange::WhoisExchange(ExchangeWindow& window, ClientSocketApi& socket)
    : window_(window), socket_(socket) {}

void WhoisExchange::start() {
    // A query while one runs stops it, its reply kept, instead of being refused: the user asks
    // what they asked now.
    Stop();
    chosenQuery_.reset();
    socket_.setHost(window_.serverText());
    socket_.setPort(WhoisPort);
    socket_.setActive(true);
}

void WhoisExchange::start(const Text& host, const Text& query) {
    Stop();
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
    endReply(ReplyEnd::Stopped);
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
    replyRunning_ = true;
    if (!socket_.attemptRunning()) {
        endReply(ReplyEnd::Failed); // the line could not go out, and the connection is gone
    }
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
    endReply(ReplyEnd::Complete);
    // The status text users have always seen, spelling included.
    showStatus("Disconneted");
}

// Every kind of error reads the same; clearing the code marks it handled. Every error ends the
// connection.
void WhoisExchange::CSError(ErrorEvent /*kind*/, int& errorCode) {
    endReply(ReplyEnd::Failed);
    showStatus("エラーが発生しました。ErrorCode=" + std::to_string(errorCode));
    errorShown_ = true;
    errorCode = 0;
}

void WhoisExchange::showStatus(const std::string& utf8) {
    if (!errorShown_) {
        window_.setStatusText(utf8);
    }
}

void WhoisExchange::endReply(ReplyEnd how) {
    readLines_ = {};
    Text rest = receiveBuffer_.takeRest();
    if (!rest.empty()) {
        window_.appendLines({DecodeJisText(rest)});
    }
    if (std::exchange(replyRunning_, false)) {
        window_.replyEnded(how);
    }
}

TextView WhoisExchange::pendingBytes() const {
    return receiveBuffer_.pending();
}

} // namespace brenmar
