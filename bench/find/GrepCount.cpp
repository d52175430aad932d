#include "bench/find/GrepCount.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace brenmar::bench {

GrepRun RunGrepCount(const std::string& needle, const std::string& file, bool ignoreCase) {
    GrepRun run;
    std::vector<std::string> arguments = {"/usr/bin/grep", "-c", "-F"};
    if (ignoreCase) {
        arguments.emplace_back("-i");
    }
    arguments.insert(arguments.end(), {"-e", needle, file});
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C";
    char* environment[] = {locale.data(), nullptr};

    int output[2];
    if (::pipe(output) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string printed;
    char buffer[64];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    int status = 0;
    if (failed == 0 && ::waitpid(child, &status, 0) == child) {
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.ran = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
        run.count = std::strtol(printed.c_str(), nullptr, 10);
    }
    return run;
}

} // namespace brenmar::bench
