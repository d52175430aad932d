#pragma once

#include "Unit1/pane/OutputPane.h"

#include <sys/resource.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

// What the pane's benchmarks share: the reply they feed, how they feed it, and what they read of
// the process.
namespace brenmar::bench {

inline double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// CPU time of the process, which other load on the machine changes less than wall time.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Gives `reply` to the pane in 64 KiB reads cut into lines, as the query exchange does, and calls
// `afterRead` after each read.
template <typename AfterRead>
void FeedInReads(OutputPane& pane, const std::string& reply, AfterRead afterRead) {
    constexpr std::size_t ReadSize = 64 * 1024;
    std::string pending;
    for (std::size_t at = 0; at < reply.size(); at += ReadSize) {
        pending.append(reply, at, ReadSize);
        std::vector<Text> lines;
        std::size_t begin = 0;
        for (std::size_t lf; (lf = pending.find('\n', begin)) != std::string::npos;
             begin = lf + 1) {
            lines.emplace_back(pending, begin, lf - begin);
        }
        pending.erase(0, begin);
        pane.appendLines(lines);
        afterRead();
    }
}

// Mostly ASCII record lines with CR LF, as registries send them, mixed with Shift_JIS lines,
// UTF-8 lines and a few lines whose bytes the display cannot give back by itself.
inline std::string MakeReply(std::size_t size) {
    const std::string lines[] = {
        "Domain Name:                 EXAMPLE-0000000.JP\r\n",
        "Registrant Organization:     Example Corporation Holdings International\r\n",
        "Name Server:                 ns1.example-hosting-provider.co.jp\r\n",
        "[\x8F\xF3\x91\xD4]                       Active (2025/03/31) \x93\xFA\x96\x7B\x8C\xEA\r\n",
        "[\xE7\x8A\xB6\xE6\x85\x8B]                       Connected (2019/03/31) "
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n",
        "Updated Date:                2018-04-01T01:06:23Z\r\n",
        "Address:                     IS-105 Reykjav\xEDk \x87\x90 \xED\x40\r\n",
        "Remarks:                     ---------------------------------------------------\r\n",
    };
    std::string reply;
    reply.reserve(size + 128);
    for (std::size_t i = 0; reply.size() < size; ++i) {
        reply += lines[i % std::size(lines)];
    }
    return reply;
}

} // namespace brenmar::bench
