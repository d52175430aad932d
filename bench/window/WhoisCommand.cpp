#include "bench/window/WhoisCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

extern char** environ;

namespace brenmar::bench {

CommandRun RunWhoisCommand(const std::string& server, const std::string& query) {
    CommandRun run;
    char reportPath[] = "/tmp/window_bench_time_XXXXXX";
    const int report = ::mkstemp(reportPath);
    if (report < 0) {
        return run;
    }
    ::close(report);
    std::vector<std::string> arguments = {"/usr/bin/time",  "-f", "%M",   "-o", reportPath,
                                          "/usr/bin/whois", "-h", server, query};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed == 0 && ::waitpid(child, &status, 0) == child) {
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.ran = true;
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream(reportPath) >> run.peakRssKiB;
    }
    ::unlink(reportPath);
    return run;
}

} // namespace brenmar::bench
