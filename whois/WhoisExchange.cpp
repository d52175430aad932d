#include "whois/WhoisExchange.h"

#include "whois/JisDecode.h"

#include <string>
#include <vector>

namespace brenmar {
namespace {

constexpr char EnterKey = 13;
constexpr TextView QueryLineEnd = "\r\n";

} // namespace

WhoisExchange::WhoisExchange(ExchangeWindow& window, ClientSocketApi& socket)
    : window_(window), socket_(socket) {}

void WhoisExchange::InputDataKeyPress(char& key) {
    if (key != EnterKey) {
        return;
    }
    // Swallowed before the start request, so the key stays swallowed when the request fails.
    key = 0;
    ToolButton11Click();
}

void WhoisExchange::ToolButton11Click() {
    socket_.setHost(window_.serverText());
    socket_.setPort(WhoisPort);
    socket_.setActive(true);
}

void WhoisExchange::CSLookup() {
    window_.setStatusText("サーバーを検索中");
}

void WhoisExchange::CSConnecting() {}

void WhoisExchange::CSConnect() {
    // The query box is read now, not at Enter: what was typed during the lookup goes out.
    Text line = window_.queryText();
    line.append(QueryLineEnd);
    socket_.sendText(line);
    window_.setStatusText("Connected " + socket_.remoteAddress());
}

void WhoisExchange::CSRead() {
    receiveBuffer_.append(socket_.receiveText());
    std::vector<Text> lines;
    while (const auto line = receiveBuffer_.cutLine()) {
        lines.push_back(DecodeJisText(*line));
    }
    if (!lines.empty()) {
        window_.appendLines(lines);
    }
}

void WhoisExchange::CSDisconnect() {
    // The status text users have always seen, spelling included.
    window_.setStatusText("Disconneted");
}

// Every kind of error reads the same; clearing the code marks it handled.
void WhoisExchange::CSError(ErrorEvent /*kind*/, int& errorCode) {
    window_.setStatusText("エラーが発生しました。ErrorCode=" + std::to_string(errorCode));
    errorCode = 0;
}

TextView WhoisExchange::pendingBytes() const {
    return receiveBuffer_.pending();
}

} // namespace brenmar
