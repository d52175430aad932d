#pragma once

#include "text/Text.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace brenmar::bench {

// A whois server in a child process of its own, so that neither its memory nor its sending
// counts in the figures of the process under test. It listens on `address` port 43 and answers
// each connection with the whole reply as fast as the connection takes it, then closes. It ends
// when its parent goes, and after ten minutes at the latest.
class ReplyServerProcess {
  public:
    // Forks; call it before any thread is started. The reply is made in the child, so that the
    // process under test never holds it (freeing a block that large would also change how its
    // allocator serves later requests). `listening()` tells whether the port was bound (port 43
    // needs root).
    ReplyServerProcess(const char* address, const std::function<Text()>& makeReply);
    ~ReplyServerProcess();
    ReplyServerProcess(const ReplyServerProcess&) = delete;
    ReplyServerProcess& operator=(const ReplyServerProcess&) = delete;

    bool listening() const { return listening_; }
    std::size_t replyBytes() const { return facts_.bytes; }
    std::size_t replyLines() const { return facts_.lines; }

  private:
    struct ReplyFacts {
        std::size_t bytes = 0;
        std::size_t lines = 0;
    };

    pid_t child_ = -1;
    bool listening_ = false;
    ReplyFacts facts_;
};

} // namespace brenmar::bench
