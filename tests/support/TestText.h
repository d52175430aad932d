#pragma once

// Conversions the Qt tests make between the program's byte strings and Qt's types.

#include "whois/Text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace brenmar::test {

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline QByteArray Bytes(TextView text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline Text ToText(const QByteArray& bytes) {
    return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString Latin1(const std::string& ascii) {
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

inline QStringList Listed(const std::vector<std::string>& entries) {
    QStringList list;
    for (const auto& entry : entries) {
        list << QString::fromStdString(entry);
    }
    return list;
}

} // namespace brenmar::test
