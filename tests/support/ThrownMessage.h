#pragma once

#include "text/Exceptions.h"

#include <functional>
#include <string>

namespace brenmar::test {

// The message of the program's error that `action` throws, or "(nothing thrown)".
inline std::string ThrownMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return "(nothing thrown)";
}

} // namespace brenmar::test
