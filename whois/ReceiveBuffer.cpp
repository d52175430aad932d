#include "whois/ReceiveBuffer.h"

#include <cstring>
#include <utility>

namespace brenmar {

void ReceiveBuffer::append(Text bytes) {
    if (start_ == bytes_.size()) {
        // Nothing pending: take the bytes over instead of copying them.
        bytes_ = std::move(bytes);
        start_ = 0;
        scanned_ = 0;
        return;
    }
    // Dropping the cut-off front only once it outweighs what is left keeps the moves linear even
    // when one long line arrives a byte at a time.
    if (start_ > 0 && start_ >= bytes_.size() - start_) {
        bytes_.erase(0, start_);
        scanned_ -= start_;
        start_ = 0;
    }
    bytes_.append(bytes);
}

std::optional<TextView> ReceiveBuffer::cutLine() {
    const std::size_t end = bytes_.size();
    const void* lf = std::memchr(bytes_.data() + scanned_, '\n', end - scanned_);
    if (lf == nullptr) {
        scanned_ = end;
        return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes_.data());
    const TextView line(bytes_.data() + start_, at - start_);
    start_ = at + 1;
    scanned_ = start_;
    return line;
}

TextView ReceiveBuffer::pending() const {
    return TextView(bytes_).substr(start_);
}

Text ReceiveBuffer::takeRest() {
    Text rest(pending());
    bytes_.clear();
    start_ = 0;
    scanned_ = 0;
    return rest;
}

} // namespace brenmar
