#pragma once

// Conversions the Qt tests make between the program's byte strings and Qt's types.

#include "text/Text.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <string>
#include <vector>

namespace brenmar::test {

// A byte-order mark in the text is a character like any other.
inline QString U(const char* utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8));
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
