#include "rdap/EventDate.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace brenmar {
namespace {

std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string Format(std::chrono::sys_seconds time, const char* pattern) {
    using namespace std::chrono;
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss<seconds> clock(time - day);
    char out[40];
    std::snprintf(out, sizeof out, pattern, static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return out;
}

} // namespace

std::string JstDate(std::string_view text) {
    using namespace std::chrono;
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' ||
        text[7] != '-' || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':' || *hour > 23 || *minute > 59 || *second > 60) {
        return std::string(text);
    }
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
    }
    minutes offset{0};
    if (at + 1 == text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        // UTC
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') &&
               text[at + 3] == ':' && Digits(text, at + 1, 2) && Digits(text, at + 4, 2)) {
        offset = hours(*Digits(text, at + 1, 2)) + minutes(*Digits(text, at + 4, 2));
        if (text[at] == '-') {
            offset = -offset;
        }
    } else {
        return std::string(text);
    }
    const year_month_day date{std::chrono::year(*year),
                              std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) {
        return std::string(text);
    }
    const sys_seconds utc =
        sys_days(date) + hours(*hour) + minutes(*minute) + seconds(std::min(*second, 59)) - offset;
    return Format(utc + hours(9), "%04d-%02u-%02u %02d:%02d:%02d JST") + " (" +
           Format(utc, "%04d-%02u-%02uT%02d:%02d:%02dZ") + ")";
}

} // namespace brenmar
