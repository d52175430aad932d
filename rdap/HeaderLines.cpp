#include "rdap/HeaderLines.h"

namespace brenmar {

std::vector<std::string> RdapHeaderLines(const std::string& url, bool https,
                                         const RdapQuery& query) {
    std::vector<std::string> lines;
    lines.push_back(
        "RDAP 問い合わせ先: " + url +
        (https ? "" : " (https のサービスがないため暗号化なしの http で問い合わせます)"));
    if (query.kind == RdapQuery::Kind::Domain && !query.uLabel.empty()) {
        lines.push_back("ドメイン名: " + query.uLabel + " (" + query.aLabel + ")");
    }
    return lines;
}

} // namespace brenmar
