#pragma once

#include <QString>

#include <ostream>

// Test failures show strings as text rather than as UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
