#include "choices/UserChoices.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace brenmar {
namespace {

constexpr TextView PaneFontName = "pane-font";
constexpr TextView ZoomName = "zoom";
constexpr TextView WindowName = "window";
constexpr TextView ServerName = "server";
constexpr TextView FindCaseName = "find-match-case";
constexpr TextView Maximised = "maximised";

// Far beyond any screen, small enough that no sum of them overflows.
constexpr int LargestCoordinate = 1'000'000;

std::optional<int> ParseInt(TextView text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty() || value < -LargestCoordinate ||
        value > LargestCoordinate) {
        return std::nullopt;
    }
    return value;
}

std::vector<TextView> SplitAtCommas(TextView text) {
    std::vector<TextView> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == TextView::npos) {
            return parts;
        }
        text.remove_prefix(comma + 1);
    }
}

std::optional<WindowPlace> ParseWindowPlace(TextView text) {
    const std::vector<TextView> parts = SplitAtCommas(text);
    if (parts.size() != 4 && !(parts.size() == 5 && parts[4] == Maximised)) {
        return std::nullopt;
    }
    WindowPlace place;
    int* fields[] = {&place.x, &place.y, &place.width, &place.height};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<int> value = ParseInt(parts[i]);
        if (!value) {
            return std::nullopt;
        }
        *fields[i] = *value;
    }
    if (place.width <= 0 || place.height <= 0) {
        return std::nullopt;
    }
    place.maximised = parts.size() == 5;
    return place;
}

Text Line(TextView name, TextView value) {
    Text line(name);
    line += '=';
    line += value;
    return line;
}

} // namespace

int ZoomedIn(int percent) {
    const auto* step = std::upper_bound(std::begin(ZoomSteps), std::end(ZoomSteps), percent);
    return step == std::end(ZoomSteps) ? ZoomSteps[std::size(ZoomSteps) - 1] : *step;
}

int ZoomedOut(int percent) {
    const auto* step = std::lower_bound(std::begin(ZoomSteps), std::end(ZoomSteps), percent);
    return step == std::begin(ZoomSteps) ? ZoomSteps[0] : *(step - 1);
}

UserChoices ParseUserChoices(const std::vector<Text>& lines) {
    UserChoices choices;
    for (const Text& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == Text::npos) {
            continue;
        }
        const TextView name = TextView(line).substr(0, equals);
        const TextView value = TextView(line).substr(equals + 1);
        if (name == PaneFontName && !value.empty()) {
            choices.paneFont = Text(value);
        } else if (name == ZoomName) {
            const std::optional<int> zoom = ParseInt(value);
            if (zoom && std::find(std::begin(ZoomSteps), std::end(ZoomSteps), *zoom) !=
                            std::end(ZoomSteps)) {
                choices.zoomPercent = *zoom;
            }
        } else if (name == WindowName) {
            choices.window = ParseWindowPlace(value);
        } else if (name == ServerName) {
            choices.server = Text(value);
        } else if (name == FindCaseName && (value == "0" || value == "1")) {
            choices.findMatchCase = value == "1";
        }
    }
    return choices;
}

std::vector<Text> FormatUserChoices(const UserChoices& choices) {
    std::vector<Text> lines;
    if (choices.paneFont) {
        lines.push_back(Line(PaneFontName, *choices.paneFont));
    }
    lines.push_back(Line(ZoomName, std::to_string(choices.zoomPercent)));
    if (choices.window) {
        const WindowPlace& place = *choices.window;
        Text value = std::to_string(place.x) + "," + std::to_string(place.y) + "," +
                     std::to_string(place.width) + "," + std::to_string(place.height);
        if (place.maximised) {
            value += ",";
            value += Maximised;
        }
        lines.push_back(Line(WindowName, value));
    }
    if (choices.server) {
        lines.push_back(Line(ServerName, *choices.server));
    }
    lines.push_back(Line(FindCaseName, choices.findMatchCase ? "1" : "0"));
    return lines;
}

} // namespace brenmar
