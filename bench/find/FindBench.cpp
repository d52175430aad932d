// Prints figures for finding in a pane store of about 100 MB built from the recorded replies
// (code page 932 and UTF-8 lines): the first match at the very end and no match at all, and
// counting every match in one go and in slices, each count beside `grep -c -F` on the same text
// saved to a file, in the same run. Build in Release; pass a size in bytes to change it.

#include "bench/find/GrepCount.h"
#include "find/MatchCount.h"
#include "find/PaneFind.h"
#include "find/UnicodeText.h"
#include "panestore/PaneStore.h"
#include "text/Cp932Codec.h"
#include "text/JisDecode.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using brenmar::FindNeedle;
using brenmar::PaneStore;
using brenmar::Text;
using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of three runs: the others on this shared machine only add to a run.
double BestSecondsOf(const std::function<void()>& work) {
    double best = SecondsOf(work);
    for (int run = 1; run < 3; ++run) {
        best = std::min(best, SecondsOf(work));
    }
    return best;
}

std::vector<Text> RecordedLines() {
    std::vector<Text> lines;
    const std::filesystem::path folder = BRENMAR_REPLIES_DIR;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const Text reply{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (std::size_t start = 0, lf; (lf = reply.find('\n', start)) != Text::npos;
             start = lf + 1) {
            Text line = reply.substr(start, lf - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(brenmar::DecodeJisText(line));
        }
    }
    return lines;
}

Text Cp932(const std::u16string& typed) {
    return brenmar::Cp932Of(brenmar::CodePointsOf(typed)).value_or("");
}

struct CountCase {
    const char* name;
    std::u16string typed;
    bool matchCase;
};

} // namespace

int main(int argc, char** argv) {
    const std::size_t size = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const std::vector<Text> recorded = RecordedLines();
    PaneStore store;
    std::vector<Text> batch;
    for (std::size_t bytes = 0; bytes < size;) {
        for (const Text& line : recorded) {
            batch.push_back(line);
            bytes += line.size() + 2;
        }
        if (batch.size() > 20000) {
            store.appendLines(batch);
            batch.clear();
        }
    }
    batch.push_back(Cp932(u"[備考] 検索の的はこの最後の行にだけある"));
    store.appendLines(batch);

    char path[] = "/tmp/find_bench_XXXXXX";
    const int file = ::mkstemp(path);
    if (file < 0) {
        return 1;
    }
    ::close(file);
    {
        std::ofstream(path, std::ios::binary)
            .write(store.bytes().data(), static_cast<std::streamsize>(store.size()));
    }
    std::printf("pane store: %.1f MB, %zu lines (recorded replies, code page 932 and UTF-8)\n",
                static_cast<double>(store.size()) / 1e6, store.lineCount());

    std::printf("\nfirst match from the start of the text (target <= 0.1 s):\n");
    const std::pair<const char*, std::u16string> firsts[] = {
        {"in the last line", u"検索の的"},
        {"nowhere, ASCII", u"no such words anywhere"},
        {"nowhere, Japanese", u"どこにもない語"},
    };
    for (const auto& [name, typed] : firsts) {
        const FindNeedle needle(typed, false);
        std::optional<brenmar::PaneMatch> match;
        const double seconds = BestSecondsOf([&] { match = FindForward(store, needle, 0); });
        std::printf("  %-20s %.3f s  %s\n", name, seconds,
                    match ? (match->wrapped ? "found after going round" : "found") : "none");
    }

    const std::size_t sliceBytes = brenmar::MatchCount::SliceBytes;
    std::printf("\ncounting every match, beside grep -c -F (lines) on the saved text (target <= "
                "2x grep);\nin slices of %zu MiB (target: no slice over 50 ms):\n",
                sliceBytes >> 20);
    std::printf("  %-28s %10s %8s %8s %6s %12s %9s\n", "needle", "matches", "seconds", "grep s",
                "ratio", "grep lines", "slice ms");
    const CountCase counts[] = {
        {"Domain, any case", u"Domain", false},      {"Domain, as typed", u"Domain", true},
        {"jp (many), any case", u"jp", false},       {"登録 (two encodings)", u"登録", false},
        {"検索の的 (one line)", u"検索の的", false},
    };
    for (const CountCase& row : counts) {
        const FindNeedle needle(row.typed, row.matchCase);
        std::size_t total = 0;
        const double seconds = BestSecondsOf([&] {
            brenmar::MatchCount count(store, needle);
            while (!count.advance(store.size())) {
            }
            total = count.total();
        });
        double longestSlice = 0;
        brenmar::MatchCount sliced(store, needle);
        for (bool done = false; !done;) {
            longestSlice =
                std::max(longestSlice, SecondsOf([&] { done = sliced.advance(sliceBytes); }));
        }
        const std::string grepNeedle = Cp932(row.typed);
        brenmar::bench::GrepRun grep =
            brenmar::bench::RunGrepCount(grepNeedle, path, !row.matchCase);
        for (int run = 1; run < 3; ++run) {
            const auto again = brenmar::bench::RunGrepCount(grepNeedle, path, !row.matchCase);
            grep.seconds = std::min(grep.seconds, again.seconds);
        }
        std::printf("  %-28s %10zu %8.3f %8.3f %6.2f %12ld %9.1f%s\n", row.name, total, seconds,
                    grep.seconds, seconds / grep.seconds, grep.count, longestSlice * 1e3,
                    sliced.total() == total ? "" : "  (slices counted otherwise)");
    }
    std::printf("\n(grep counts lines with a match, in code page 932 bytes only; the pane counts "
                "every match in both encodings)\n");
    ::unlink(path);
    return 0;
}
