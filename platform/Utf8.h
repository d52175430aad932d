#pragma once

#include <QString>

namespace brenmar {

// Qt text of a UTF-8 literal of the program's own: a label, a message, a screen reader's name.
inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace brenmar
