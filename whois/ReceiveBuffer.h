#pragma once

#include "text/Text.h"

#include <cstddef>
#include <optional>

namespace brenmar {

// Received bytes cut into lines at each LF. The bytes after the last LF stay for the next
// append until the reply ends and they are taken as its last line. Appending and cutting take
// time linear in the bytes received, however they are split.
class ReceiveBuffer {
  public:
    void append(Text bytes);
    // The next complete line without its LF (a CR before the LF stays), cut off the buffer, or
    // nothing when no LF is held. The view stays valid until the next append.
    std::optional<TextView> cutLine();
    // The bytes after the last LF cut so far.
    TextView pending() const;
    // The bytes after the last LF, taken off: the buffer is empty afterwards.
    Text takeRest();

  private:
    Text bytes_;
    // bytes_[0, start_) has been cut off already.
    std::size_t start_ = 0;
    // bytes_[start_, scanned_) holds no LF, so a search resumes at scanned_.
    std::size_t scanned_ = 0;
};

} // namespace brenmar
