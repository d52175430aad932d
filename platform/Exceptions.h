#pragma once

#include "text/Exceptions.h"

namespace brenmar {

// The error classes of the platform layer itself, beside the core's.

class ESocketError : public Exception {
    using Exception::Exception;
};

class EInvalidGraphic : public Exception {
  public:
    EInvalidGraphic() : Exception("ビットマップイメージが不正です") {}
};

} // namespace brenmar
