#include "text/WholeFile.h"

#include "text/Exceptions.h"

#include <fstream>
#include <iterator>

namespace brenmar {

Text ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw EFOpenError(path);
    }
    Text bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw EReadError();
    }
    return bytes;
}

} // namespace brenmar
