#pragma once

#include "text/Text.h"

namespace brenmar {

// Writes every byte to the open descriptor, going on after a short write or an interrupted
// one. Returns false when a write fails; errno then says why.
bool WriteAll(int fd, TextView bytes);

} // namespace brenmar
