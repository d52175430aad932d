#include "whois/ReplyHeader.h"

#include <cstdio>
#include <iterator>

namespace brenmar {
namespace {

constexpr const char* Separator = " · ";

std::string OneDecimal(double value, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

std::string Seconds(std::chrono::milliseconds took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f 秒", static_cast<double>(took.count()) / 1000.0);
    return text;
}

} // namespace

std::string FormatByteSize(std::size_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    // The next unit once a size would read 1024.0 in this one.
    constexpr const char* Units[] = {"KB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (size >= 1023.95 && unit + 1 < std::size(Units)) {
        size /= 1024.0;
        ++unit;
    }
    return OneDecimal(size, Units[unit]);
}

std::string FormatReplyHeader(const ReplyHeader& header) {
    std::string text =
        header.reason.empty() ? header.server : header.reason + Separator + header.server;
    if (!header.reachedAt.empty()) {
        text += " (" + header.reachedAt + ")";
    }
    text += Separator + header.query + Separator + header.sentAt;
    if (!header.end) {
        return text;
    }
    text += Separator + FormatByteSize(header.bytes) + Separator + Seconds(header.took);
    switch (*header.end) {
    case ReplyEnd::Complete:
        break;
    case ReplyEnd::Stopped:
        text += std::string(Separator) + "中断しました";
        break;
    case ReplyEnd::Failed:
        text += std::string(Separator) + "途中で切れました";
        break;
    }
    return text;
}

} // namespace brenmar
