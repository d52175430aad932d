#include "tests/support/RecordedReplies.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace brenmar::test {

Text RecordedReply(const char* name) {
    // CTest names the folder; a test run by hand finds it in the source tree.
    const char* folder = std::getenv("BRENMAR_FIXTURES");
    const std::string path =
        std::string(folder != nullptr ? folder : BRENMAR_TEST_DATA) + "/whois-replies/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read the recorded reply " + path);
    }
    return Text(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace brenmar::test
