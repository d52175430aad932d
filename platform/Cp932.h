#pragma once

#include "text/Cp932Codec.h"
#include "text/Text.h"

#include <QString>
#include <QStringView>

#include <cstddef>

namespace brenmar {

// Unicode text decoded from code page 932 bytes.
struct Cp932Decoded {
    QString text;
    // True when UnicodeToCp932(text) gives the bytes back (see DecodeCp932).
    bool roundTrips = true;
};

// The conversions of text/Cp932Codec.h for Qt's strings.
// Decodes for reading; never fails. Gives exactly one UTF-16 unit for each character that
// Cp932CharacterLength counts.
Cp932Decoded Cp932ToUnicode(TextView bytes);

// Encodes what the user sees or types. A character with no code page 932 form becomes "?".
Text UnicodeToCp932(QStringView text);

} // namespace brenmar
