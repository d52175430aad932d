#include "rdap/AnswerLines.h"

#include "rdap/AnswerModel.h"
#include "rdap/ContactCard.h"
#include "rdap/EventDate.h"
#include "rdap/JsonTree.h"
#include "rdap/Labels.h"
#include "rdap/Redactions.h"
#include "rdap/RelatedLink.h"
#include "rdap/ShownText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

namespace brenmar {
namespace {

// Thrown from deep inside the writer when the caller cancels; caught where rendering starts.
struct Cancelled {};

constexpr std::string_view MendedNote = " （UTF-8 でない部分を Latin-1 として表示）";
constexpr std::string_view TooDeepNote = "（入れ子が深すぎるため JSON のまま表示） ";
// Long arrays of scalars are shown this many items a line.
constexpr std::size_t ItemsPerLine = 100;

bool PlainKey(std::string_view key) {
    if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0]))) {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '$' ||
               c == '-';
    });
}

// Where a value sits in the answer, such as `$.entities[0].x` (`$["a b"]` for a key that is no
// plain name): a chain of the keys and indexes that lead to it, put into text only for a value
// that is shown by its path.
class Path {
  public:
    explicit Path(std::string_view root) : key_(root), plain_(true) {}
    Path(const Path& parent, std::string_view key)
        : parent_(&parent), key_(key), plain_(PlainKey(key)) {}
    Path(const Path& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    std::string text() const {
        std::string out = parent_ ? parent_->text() : std::string();
        if (isIndex_) {
            out += "[" + std::to_string(index_) + "]";
        } else if (!parent_) {
            out += key_;
        } else if (plain_) {
            out += '.';
            out += key_;
        } else {
            out += "[\"";
            for (const char c : key_) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                }
                out += c;
            }
            out += "\"]";
        }
        return out;
    }

  private:
    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
    bool plain_ = false;
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool SameUrl(std::string_view a, std::string_view b) {
    const auto trimmed = [](std::string_view url) {
        return url.ends_with('/') ? url.substr(0, url.size() - 1) : url;
    };
    return EqualIgnoringCase(trimmed(a), trimmed(b));
}

// The user info of a URL (`user:pass` of `https://user:pass@host/`), where it has one.
std::optional<std::pair<std::size_t, std::size_t>> UserInfo(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == url.npos || scheme > 16) {
        return std::nullopt;
    }
    const std::size_t begin = scheme + 3;
    const std::size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    const std::size_t at = url.substr(begin, end - begin).rfind('@');
    if (at == url.npos) {
        return std::nullopt;
    }
    return std::pair{begin, begin + at};
}

// A URL as shown: user info, which can make one host read as another, is named as such.
std::string MarkedUrl(std::string_view url) {
    const auto info = UserInfo(url);
    if (!info) {
        return std::string(url);
    }
    return std::string(url.substr(0, info->first)) +
           "〈ユーザー情報: " + std::string(url.substr(info->first, info->second - info->first)) +
           "〉" + std::string(url.substr(info->second));
}

// One line of a description without the line end some servers leave on it (ARIN ends remarks
// in CR): the line it ended is the pane's line already. A break inside the text still shows.
std::string_view WithoutLineEnd(std::string_view text) {
    while (text.ends_with('\r') || text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool PrintableAscii(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool HostName(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-' ||
        host.find("..") != host.npos) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

// The label of a member the renderer names itself.
std::string_view Label(std::string_view member) {
    return RdapLabel("member", member);
}

std::string ContactLabel(std::string_view property) {
    const std::string_view label = RdapLabel("contact", property);
    return label.empty() ? "vCard " + std::string(property) : std::string(label);
}

int RoleRank(std::string_view role) {
    static constexpr std::string_view Order[] = {"registrar",      "abuse",     "registrant",
                                                 "administrative", "technical", "billing"};
    const auto found = std::find(std::begin(Order), std::end(Order), role);
    return static_cast<int>(found - std::begin(Order));
}

bool AllScalars(JsonRef list) {
    if (!list.isArray()) {
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list.item(i).isScalar()) {
            return false;
        }
    }
    return true;
}

std::string_view FirstRole(JsonRef entity) {
    const std::optional<JsonRef> roles = entity.find("roles");
    if (roles && roles->isArray() && roles->size() > 0 && roles->item(0).isString()) {
        return roles->item(0).text();
    }
    return {};
}

// The addresses the answer's links take as their context: the answer's own address (its self
// link), and the context most of its links share, which is the address asked.
class LinkContexts {
  public:
    explicit LinkContexts(JsonRef root) {
        std::unordered_map<std::string_view, std::size_t> counts;
        count(root, counts, 0);
        std::size_t most = 0;
        for (const auto& [value, n] : counts) {
            if (n > most || (n == most && value < common_)) {
                most = n;
                common_ = value;
            }
        }
        if (const auto links = root.find("links"); links && links->isArray()) {
            for (std::size_t i = 0; i < links->size(); ++i) {
                const JsonRef link = links->item(i);
                if (link.stringAt("rel") == "self") {
                    self_ = link.stringAt("href").value_or("");
                }
            }
        }
    }

    bool asked(std::string_view value) const {
        return (!self_.empty() && SameUrl(value, self_)) ||
               (!common_.empty() && SameUrl(value, common_));
    }

  private:
    void count(JsonRef value, std::unordered_map<std::string_view, std::size_t>& counts,
               int depth) {
        if (depth > JsonTree::MaxDepth) {
            return;
        }
        if (value.isObject()) {
            const auto href = value.stringAt("href");
            const auto context = value.stringAt("value");
            if (href && context) {
                ++counts[*context];
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                count(value.member(i).value, counts, depth + 1);
            }
        } else if (value.isArray()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                count(value.item(i), counts, depth + 1);
            }
        }
    }

    std::string_view self_;
    std::string_view common_;
};

class Writer {
  public:
    Writer(JsonRef root, const std::atomic<bool>* cancelled)
        : root_(root), cancelled_(cancelled), contexts_(root) {
        if (const auto redacted = root.find("redacted")) {
            marks_ = ReadRedactionMarks(*redacted);
        }
    }

    RenderedAnswer answer;

    void top() {
        const std::string none;
        object(root_, Path("$"), 0, TopClass(root_), {true, true, &none});
    }

  private:
    // How an object is shown where it stands.
    struct Place {
        bool top = false;
        bool showClass = false;
        // The first role that redactions name this object by: empty for the answer itself,
        // null where no redaction's path can reach.
        const std::string* markRole = nullptr;
        std::string_view skip = {};
        bool registrarLinks = false;
    };

    static std::string Indent(int indent) {
        return std::string(static_cast<std::size_t>(indent) * 2, ' ');
    }

    void emit(std::string line) {
        answer.lines.push_back(std::move(line));
        if (cancelled_ && (answer.lines.size() & 0x3FF) == 0 &&
            cancelled_->load(std::memory_order_relaxed)) {
            throw Cancelled{};
        }
    }

    // "label: value", each shown on the line's terms.
    void labelled(int indent, std::string_view label, std::string_view value, bool mended = false) {
        std::string line = Indent(indent);
        line.reserve(line.size() + label.size() + value.size() + 2);
        AppendShown(line, label);
        line += ": ";
        AppendShown(line, value);
        if (mended) {
            line += MendedNote;
        }
        emit(std::move(line));
    }

    void shown(int indent, std::string_view text, bool mended = false) {
        std::string line = Indent(indent);
        AppendShown(line, text);
        if (mended) {
            line += MendedNote;
        }
        emit(std::move(line));
    }

    const RedactionMark* markFor(const Place& place, std::string_view member) const {
        if (!place.markRole) {
            return nullptr;
        }
        for (const RedactionMark& mark : marks_) {
            if (mark.role == *place.markRole && mark.member == member) {
                return &mark;
            }
        }
        return nullptr;
    }

    void object(JsonRef value, const Path& path, int indent, ObjectClass objectClass,
                const Place& place);
    void member(const ModelMember& model, const Path& path, int indent, ObjectClass objectClass,
                const Place& place);
    void scalarMember(std::string_view key, JsonRef value, int indent, const Place& place);
    void generic(JsonRef value, const Path& path, int indent);
    void scalars(JsonRef value, const Path& path, int indent);
    // A list of scalars on one line, each through `labels` of that kind where it has one.
    void joined(JsonRef list, const Path& path, int indent, std::string_view label,
                std::string_view labels = {}, std::string_view separator = ", ");
    void events(JsonRef list, const Path& path, int indent);
    void entities(JsonRef list, const Path& path, int indent, const Place& place);
    void contact(JsonRef card, bool jscontact, const Path& path, int indent, const Place& place);
    void nameservers(JsonRef list, const Path& path, int indent);
    void nested(JsonRef list, const Path& path, int indent, std::string_view label,
                ObjectClass implied);
    void records(JsonRef list, const Path& path, int indent);
    void repeatedKeys(JsonRef value, int indent);
    void notices(JsonRef list, const Path& path, int indent, std::string_view label);
    void links(JsonRef list, const Path& path, int indent, bool structural);
    void publicIds(JsonRef list, const Path& path, int indent);
    void ipAddresses(JsonRef addresses, const Path& path, int indent);
    void cidrs(JsonRef list, const Path& path, int indent);
    void secureDns(JsonRef dns, const Path& path, int indent);
    void redactions(JsonRef list, const Path& path, int indent);
    void port43(JsonRef value, const Path& path, int indent, const Place& place);

    JsonRef root_;
    const std::atomic<bool>* cancelled_;
    LinkContexts contexts_;
    std::vector<RedactionMark> marks_;
};

void Writer::generic(JsonRef value, const Path& path, int indent) {
    switch (value.kind()) {
    case JsonRef::Kind::Object:
        if (value.size() == 0) {
            labelled(indent, path.text(), "{}");
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            const JsonRef::Member m = value.member(i);
            generic(m.value, Path(path, m.key), indent);
        }
        return;
    case JsonRef::Kind::Array:
        if (value.size() == 0) {
            labelled(indent, path.text(), "[]");
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            generic(value.item(i), Path(path, i), indent);
        }
        return;
    case JsonRef::Kind::Scalars:
        scalars(value, path, indent);
        return;
    case JsonRef::Kind::TooDeep:
        labelled(indent, path.text(), std::string(TooDeepNote) + std::string(value.text()));
        return;
    default:
        labelled(indent, path.text(), value.text(), value.mended());
    }
}

void Writer::scalars(JsonRef value, const Path& path, int indent) {
    ScalarItems items(value.text());
    const std::string at = path.text();
    std::string_view item;
    std::size_t index = 0;
    bool more = items.next(item);
    while (more) {
        std::string line = Indent(indent);
        const std::size_t first = index;
        std::string values;
        do {
            values += values.empty() ? "" : ", ";
            values += item;
            ++index;
            more = items.next(item);
        } while (more && index - first < ItemsPerLine);
        AppendShown(line,
                    at + "[" + std::to_string(first) + ".." + std::to_string(index - 1) + "]");
        line += ": ";
        AppendShown(line, values);
        emit(std::move(line));
    }
}

void Writer::joined(JsonRef list, const Path& path, int indent, std::string_view label,
                    std::string_view labels, std::string_view separator) {
    if (!AllScalars(list)) {
        generic(list, path, indent);
        return;
    }
    std::string text;
    bool mended = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef item = list.item(i);
        if (i > 0) {
            text += separator;
        }
        const std::string_view named = labels.empty() ? "" : RdapLabel(labels, item.text());
        text += named.empty() ? item.text() : named;
        mended = mended || item.mended();
    }
    labelled(indent, label, text, mended);
}

void Writer::object(JsonRef value, const Path& path, int indent, ObjectClass objectClass,
                    const Place& place) {
    if (!value.isObject()) {
        generic(value, path, indent);
        return;
    }
    const std::vector<ModelMember> ordered = OrderedMembers(value, objectClass, place.top);
    // A member a redaction removed is marked where it would have stood.
    std::vector<const RedactionMark*> removed;
    if (place.markRole) {
        for (const RedactionMark& mark : marks_) {
            if (mark.role == *place.markRole && !mark.member.empty() && mark.removed &&
                !value.find(mark.member)) {
                removed.push_back(&mark);
            }
        }
    }
    const auto markRemoved = [&] {
        for (const RedactionMark* mark : removed) {
            labelled(indent, RdapLabelOr("member", mark->member), RedactionText(*mark, false));
        }
        removed.clear();
    };
    for (const ModelMember& model : ordered) {
        if (model.section > Section::Identity) {
            markRemoved();
        }
        if (model.member.key == place.skip && !place.skip.empty()) {
            continue;
        }
        member(model, Path(path, model.member.key), indent, objectClass, place);
    }
    markRemoved();
    repeatedKeys(value, indent);
}

void Writer::repeatedKeys(JsonRef value, int indent) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        const JsonRef::Member m = value.member(i);
        if (m.repeated) {
            std::string note = "注意: キー「";
            AppendShown(note, m.key);
            note += "」が 2 回以上あり、後の値を表示しています";
            emit(Indent(indent) + note);
        }
    }
}

void Writer::scalarMember(std::string_view key, JsonRef value, int indent, const Place& place) {
    const std::string label = RdapLabelOr("member", key);
    if (const RedactionMark* mark = markFor(place, key)) {
        const bool empty = value.text().empty();
        labelled(indent, label,
                 std::string(value.text()) + (empty ? "" : " ") + RedactionText(*mark, !empty),
                 value.mended());
        return;
    }
    labelled(indent, label, value.text(), value.mended());
}

void Writer::member(const ModelMember& model, const Path& path, int indent, ObjectClass objectClass,
                    const Place& place) {
    const std::string_view key = model.member.key;
    const JsonRef value = model.member.value;
    switch (model.section) {
    case Section::Class:
        if (place.showClass || !value.isString()) {
            value.isScalar() ? scalarMember(key, value, indent, place)
                             : generic(value, path, indent);
        }
        return;
    case Section::Identity:
    case Section::Extent:
    case Section::Attributes:
        if (key == "description") {
            if (!AllScalars(value)) {
                generic(value, path, indent);
            }
            for (std::size_t i = 0; AllScalars(value) && i < value.size(); ++i) {
                labelled(indent, Label("description"), WithoutLineEnd(value.item(i).text()),
                         value.item(i).mended());
            }
        } else if (key == "roles") {
            joined(value, path, indent, Label("roles"), "role", "、");
        } else if (key == "cidr0_cidrs") {
            cidrs(value, path, indent);
        } else if (key == "ipAddresses") {
            ipAddresses(value, path, indent);
        } else if (value.isScalar()) {
            scalarMember(key, value, indent, place);
        } else if (key == "arin_originas0_originautnums") {
            joined(value, path, indent, RdapLabelOr("member", key));
        } else {
            generic(value, path, indent);
        }
        return;
    case Section::Contact:
        contact(value, key == "jscontact_card", path, indent, place);
        return;
    case Section::PublicIds:
        publicIds(value, path, indent);
        return;
    case Section::Status:
        joined(value, path, indent, Label("status"));
        return;
    case Section::Events:
        events(value, path, indent);
        return;
    case Section::Entities:
        entities(value, path, indent, place);
        return;
    case Section::Nameservers:
        nameservers(value, path, indent);
        return;
    case Section::SecureDns:
        secureDns(value, path, indent);
        return;
    case Section::Networks:
        if (key == "network") {
            shown(indent, std::string(Label("network")) + ":");
            object(value, path, indent + 1, NestedClass(value, ObjectClass::IpNetwork), {});
        } else {
            nested(value, path, indent, Label("networks"), ObjectClass::IpNetwork);
        }
        return;
    case Section::Autnums:
        nested(value, path, indent, Label("autnums"), ObjectClass::Autnum);
        return;
    case Section::Results: {
        if (objectClass == ObjectClass::History) {
            records(value, path, indent);
            return;
        }
        const ObjectClass implied = objectClass == ObjectClass::DomainSearch ? ObjectClass::Domain
                                    : objectClass == ObjectClass::NameserverSearch
                                        ? ObjectClass::Nameserver
                                        : ObjectClass::Entity;
        nested(value, path, indent, Label("searchResult"), implied);
        return;
    }
    case Section::Remarks:
        notices(value, path, indent, Label("remarks"));
        return;
    case Section::Links:
        links(value, path, indent, place.top || place.registrarLinks);
        return;
    case Section::Port43:
        port43(value, path, indent, place);
        return;
    case Section::Redacted:
        redactions(value, path, indent);
        return;
    case Section::Conformance:
        joined(value, path, indent, Label("rdapConformance"));
        return;
    case Section::Notices:
        notices(value, path, indent, Label("notices"));
        return;
    case Section::Unknown:
        generic(value, path, indent);
        return;
    }
}

void Writer::events(JsonRef list, const Path& path, int indent) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef event = list.item(i);
        const Path at(path, i);
        const std::optional<std::string_view> action = event.stringAt("eventAction");
        if (!action) {
            generic(event, at, indent);
            continue;
        }
        const std::string_view label = RdapLabel("event", *action);
        std::string text;
        const std::optional<JsonRef> date = event.find("eventDate");
        const bool dateShown = date && date->isScalar();
        if (dateShown) {
            text = JstDate(date->text());
        }
        const std::optional<JsonRef> actor = event.find("eventActor");
        const bool actorShown = actor && actor->isScalar();
        if (actorShown) {
            text += " (" + std::string(actor->text()) + ")";
        }
        labelled(indent,
                 label.empty() ? std::string(Label("events")) + " (" + std::string(*action) + ")"
                               : std::string(label),
                 text);
        for (std::size_t k = 0; k < event.size(); ++k) {
            const JsonRef::Member m = event.member(k);
            if (m.key == "eventAction" || (m.key == "eventDate" && dateShown) ||
                (m.key == "eventActor" && actorShown)) {
                continue;
            }
            if (m.key == "links") {
                links(m.value, Path(at, m.key), indent + 1, false);
            } else {
                generic(m.value, Path(at, m.key), indent + 1);
            }
        }
    }
}

void Writer::entities(JsonRef list, const Path& path, int indent, const Place& place) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    // Each entity with its rank: the registrar first, then the abuse contact, the registrant,
    // administrative, technical and billing contacts, then the rest as the answer has them.
    struct Ranked {
        int rank;
        std::size_t index;
        const RedactionMark* removed;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < list.size(); ++i) {
        int rank = RoleRank("");
        if (const auto roles = list.item(i).find("roles"); roles && roles->isArray()) {
            for (std::size_t k = 0; k < roles->size(); ++k) {
                rank = std::min(rank, RoleRank(roles->item(k).text()));
            }
        }
        ranked.push_back({rank, i, nullptr});
    }
    // A contact a redaction removed whole is shown under its role.
    const bool topEntities = place.top;
    if (topEntities) {
        for (const RedactionMark& mark : marks_) {
            if (mark.wholeEntity && mark.removed) {
                ranked.push_back({RoleRank(mark.role), list.size(), &mark});
            }
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    for (const Ranked& entry : ranked) {
        if (entry.removed) {
            shown(indent, "[" + RdapLabelOr("role", entry.removed->role) + "]");
            shown(indent + 1, RedactionText(*entry.removed, false));
            continue;
        }
        const JsonRef entity = list.item(entry.index);
        const Path at(path, entry.index);
        if (!entity.isObject()) {
            generic(entity, at, indent);
            continue;
        }
        std::string roles;
        const std::optional<JsonRef> found = entity.find("roles");
        const bool rolesShown = found && AllScalars(*found);
        for (std::size_t k = 0; rolesShown && k < found->size(); ++k) {
            roles += (roles.empty() ? "" : "、") + RdapLabelOr("role", found->item(k).text());
        }
        shown(indent, "[" + (roles.empty() ? std::string(Label("entities")) : roles) + "]");
        const std::string role(FirstRole(entity));
        Place inner;
        inner.markRole = topEntities ? &role : nullptr;
        inner.skip = rolesShown ? "roles" : "";
        inner.registrarLinks = topEntities && role == "registrar";
        object(entity, at, indent + 1, NestedClass(entity, ObjectClass::Entity), inner);
    }
}

void Writer::contact(JsonRef card, bool jscontact, const Path& path, int indent,
                     const Place& place) {
    const std::optional<ContactCard> read = jscontact ? ReadJsContact(card) : ReadJCard(card);
    if (!read) {
        generic(card, path, indent);
        return;
    }
    std::vector<const RedactionMark*> marks;
    if (place.markRole) {
        for (const RedactionMark& mark : marks_) {
            if (mark.role == *place.markRole && !mark.property.empty()) {
                marks.push_back(&mark);
            }
        }
    }
    std::vector<bool> used(marks.size(), false);
    for (const ContactField& field : read->fields) {
        std::string value = field.value;
        // What is hidden of a value still shown is named, one mark for each reason.
        std::vector<RedactionMark> partial;
        for (std::size_t m = 0; m < marks.size(); ++m) {
            if (marks[m]->property != field.property) {
                continue;
            }
            used[m] = true;
            if (field.value.empty() || marks[m]->removed) {
                value += (value.empty() ? "" : " ") + RedactionText(*marks[m], false);
                continue;
            }
            const auto same = std::find_if(partial.begin(), partial.end(), [&](const auto& p) {
                return p.reason == marks[m]->reason;
            });
            if (same == partial.end()) {
                partial.push_back(*marks[m]);
            } else {
                same->name += "、" + marks[m]->name;
            }
        }
        for (const RedactionMark& mark : partial) {
            value += " " + RedactionText(mark, true);
        }
        if (!field.details.empty()) {
            value += " (" + field.details + ")";
        }
        labelled(indent, ContactLabel(field.property), value);
    }
    for (std::size_t m = 0; m < marks.size(); ++m) {
        if (!used[m]) {
            labelled(indent, ContactLabel(marks[m]->property), RedactionText(*marks[m], false));
        }
    }
    for (const auto& [suffix, value] : read->rest) {
        const std::string at = path.text() + suffix;
        generic(value, Path(at), indent);
    }
}

void Writer::nameservers(JsonRef list, const Path& path, int indent) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef server = list.item(i);
        const Path at(path, i);
        const std::optional<JsonRef> name = server.find("ldhName");
        if (!server.isObject() || !name || !name->isScalar()) {
            generic(server, at, indent);
            continue;
        }
        labelled(indent, Label("nameservers"), name->text(), name->mended());
        Place inner;
        inner.skip = "ldhName";
        object(server, at, indent + 1, NestedClass(server, ObjectClass::Nameserver), inner);
    }
}

void Writer::nested(JsonRef list, const Path& path, int indent, std::string_view label,
                    ObjectClass implied) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef item = list.item(i);
        shown(indent, std::string(label) + " " + std::to_string(i + 1) + ":");
        const ObjectClass objectClass = NestedClass(item, implied);
        Place inner;
        inner.showClass = objectClass != implied;
        object(item, Path(path, i), indent + 1, objectClass, inner);
    }
}

// Each record of a history: the dates it applied, then the object it held, read as that object's
// class is read anywhere, then what else the record has.
void Writer::records(JsonRef list, const Path& path, int indent) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef record = list.item(i);
        const Path at(path, i);
        shown(indent, std::string(Label("records")) + " " + std::to_string(i + 1) + ":");
        if (!record.isObject()) {
            generic(record, at, indent + 1);
            continue;
        }
        for (const std::string_view key : {"applicableFrom", "applicableUntil"}) {
            const std::optional<JsonRef> date = record.find(key);
            if (date && date->isScalar()) {
                labelled(indent + 1, Label(key), JstDate(date->text()), date->mended());
            } else if (date) {
                generic(*date, Path(at, key), indent + 1);
            } else if (key == "applicableUntil") {
                // A record without an end is the one that applies now.
                labelled(indent + 1, Label(key), "（現在の記録）");
            }
        }
        if (const std::optional<JsonRef> content = record.find("content")) {
            Place inner;
            inner.showClass = true;
            object(*content, Path(at, "content"), indent + 1,
                   NestedClass(*content, ObjectClass::Other), inner);
        }
        for (std::size_t k = 0; k < record.size(); ++k) {
            const JsonRef::Member m = record.member(k);
            if (m.key != "applicableFrom" && m.key != "applicableUntil" && m.key != "content") {
                generic(m.value, Path(at, m.key), indent + 1);
            }
        }
        repeatedKeys(record, indent + 1);
    }
}

void Writer::notices(JsonRef list, const Path& path, int indent, std::string_view label) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef notice = list.item(i);
        const Path at(path, i);
        if (!notice.isObject()) {
            generic(notice, at, indent);
            continue;
        }
        const std::optional<JsonRef> title = notice.find("title");
        const bool titled = title && title->isScalar();
        if (titled) {
            labelled(indent, label, title->text(), title->mended());
        } else {
            emit(Indent(indent) + std::string(label) + ":");
        }
        const std::optional<JsonRef> description = notice.find("description");
        const bool described = description && AllScalars(*description);
        for (std::size_t k = 0; described && k < description->size(); ++k) {
            // Each line of the description stays under its label.
            shown(indent + 1, WithoutLineEnd(description->item(k).text()),
                  description->item(k).mended());
        }
        for (std::size_t k = 0; k < notice.size(); ++k) {
            const JsonRef::Member m = notice.member(k);
            const Path memberAt(at, m.key);
            if ((m.key == "title" && titled) || (m.key == "description" && described)) {
                continue;
            }
            if (m.key == "type" && m.value.isScalar()) {
                labelled(indent + 1, Label("type"), m.value.text(), m.value.mended());
            } else if (m.key == "links") {
                links(m.value, memberAt, indent + 1, false);
            } else {
                generic(m.value, memberAt, indent + 1);
            }
        }
    }
}

void Writer::links(JsonRef list, const Path& path, int indent, bool structural) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef link = list.item(i);
        const Path at(path, i);
        const std::optional<std::string_view> href = link.stringAt("href");
        if (!href) {
            generic(link, at, indent);
            continue;
        }
        const std::optional<std::string_view> rel = link.stringAt("rel");
        const std::optional<std::string_view> type = link.stringAt("type");
        std::string line = Indent(indent) + std::string(Label("links"));
        if (rel || type) {
            std::string kinds(rel.value_or(""));
            if (type) {
                kinds += (kinds.empty() ? "" : ", ") + std::string(*type);
            }
            line += " (";
            AppendShown(line, kinds);
            line += ")";
        }
        line += ": ";
        const std::size_t from = line.size();
        AppendShown(line, MarkedUrl(*href));
        const std::size_t to = line.size();
        // Only the registrar's service, named by the answer's structure, is followed.
        if (structural && rel == "related" && type &&
            EqualIgnoringCase(*type, "application/rdap+json") && PrintableAscii(*href) &&
            !UserInfo(*href) && RdapBaseUrl(*href)) {
            answer.links.push_back(
                {answer.lines.size(), from, to, AnswerLink::Kind::RdapService, std::string(*href)});
        }
        emit(std::move(line));
        for (std::size_t k = 0; k < link.size(); ++k) {
            const JsonRef::Member m = link.member(k);
            if (m.key == "href" || (m.key == "rel" && rel) || (m.key == "type" && type)) {
                continue;
            }
            if (m.key == "value" && m.value.isString()) {
                // The context is nearly always the address asked: shown only where it is not.
                if (!SameUrl(m.value.text(), *href) && !contexts_.asked(m.value.text())) {
                    labelled(indent + 1, Label("value"), MarkedUrl(m.value.text()),
                             m.value.mended());
                }
            } else if ((m.key == "title" || m.key == "media") && m.value.isScalar()) {
                labelled(indent + 1, RdapLabelOr("member", m.key), m.value.text(),
                         m.value.mended());
            } else if (m.key == "hreflang") {
                m.value.isScalar()
                    ? labelled(indent + 1, Label("hreflang"), m.value.text(), m.value.mended())
                    : joined(m.value, Path(at, m.key), indent + 1, Label("hreflang"));
            } else {
                generic(m.value, Path(at, m.key), indent + 1);
            }
        }
    }
}

void Writer::port43(JsonRef value, const Path& path, int indent, const Place& place) {
    if (!value.isScalar()) {
        generic(value, path, indent);
        return;
    }
    std::string line = Indent(indent) + RdapLabelOr("member", "port43") + ": ";
    const std::size_t from = line.size();
    AppendShown(line, value.text());
    if (place.top && value.isString() && HostName(value.text())) {
        answer.links.push_back({answer.lines.size(), from, line.size(),
                                AnswerLink::Kind::WhoisServer, std::string(value.text())});
    }
    emit(std::move(line));
}

void Writer::publicIds(JsonRef list, const Path& path, int indent) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef id = list.item(i);
        const Path at(path, i);
        const std::optional<std::string_view> type = id.stringAt("type");
        const std::optional<JsonRef> identifier = id.find("identifier");
        if (!type || !identifier || !identifier->isScalar()) {
            generic(id, at, indent);
            continue;
        }
        labelled(indent,
                 *type == "IANA Registrar ID"
                     ? std::string(Label("IANA Registrar ID"))
                     : std::string(Label("publicIds")) + " (" + std::string(*type) + ")",
                 identifier->text(), identifier->mended());
        for (std::size_t k = 0; k < id.size(); ++k) {
            const JsonRef::Member m = id.member(k);
            if (m.key != "type" && m.key != "identifier") {
                generic(m.value, Path(at, m.key), indent + 1);
            }
        }
    }
}

void Writer::ipAddresses(JsonRef addresses, const Path& path, int indent) {
    if (!addresses.isObject()) {
        generic(addresses, path, indent);
        return;
    }
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const JsonRef::Member m = addresses.member(i);
        if (m.key == "v4" || m.key == "v6") {
            joined(m.value, Path(path, m.key), indent, RdapLabelOr("member", m.key));
        } else {
            generic(m.value, Path(path, m.key), indent);
        }
    }
}

void Writer::cidrs(JsonRef list, const Path& path, int indent) {
    std::string text;
    for (std::size_t i = 0; list.isArray() && i < list.size(); ++i) {
        const JsonRef cidr = list.item(i);
        const auto prefix =
            cidr.stringAt("v4prefix") ? cidr.stringAt("v4prefix") : cidr.stringAt("v6prefix");
        const std::optional<JsonRef> length = cidr.find("length");
        if (!prefix || !length || length->kind() != JsonRef::Kind::Number || cidr.size() != 2) {
            generic(list, path, indent);
            return;
        }
        text +=
            (text.empty() ? "" : ", ") + std::string(*prefix) + "/" + std::string(length->text());
    }
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    labelled(indent, Label("cidr0_cidrs"), text);
}

void Writer::secureDns(JsonRef dns, const Path& path, int indent) {
    if (!dns.isObject()) {
        generic(dns, path, indent);
        return;
    }
    for (std::size_t i = 0; i < dns.size(); ++i) {
        const JsonRef::Member m = dns.member(i);
        const Path at(path, m.key);
        if (m.key == "delegationSigned" && m.value.kind() == JsonRef::Kind::Boolean) {
            labelled(indent, Label("delegationSigned"),
                     m.value.text() == "true" ? "署名あり" : "署名なし");
        } else if (m.key == "zoneSigned" && m.value.kind() == JsonRef::Kind::Boolean) {
            labelled(indent, Label("zoneSigned"), m.value.text() == "true" ? "あり" : "なし");
        } else if (m.key == "maxSigLife" && m.value.isScalar()) {
            labelled(indent, Label("maxSigLife"), m.value.text());
        } else if ((m.key == "dsData" || m.key == "keyData") && m.value.isArray()) {
            const bool ds = m.key == "dsData";
            static constexpr std::string_view DsFields[] = {"keyTag", "algorithm", "digestType",
                                                            "digest"};
            static constexpr std::string_view KeyFields[] = {"flags", "protocol", "algorithm",
                                                             "publicKey"};
            for (std::size_t r = 0; r < m.value.size(); ++r) {
                const JsonRef record = m.value.item(r);
                const Path recordAt(at, r);
                if (!record.isObject()) {
                    generic(record, recordAt, indent);
                    continue;
                }
                std::string text;
                std::vector<std::string_view> shownFields;
                for (const std::string_view field : ds ? DsFields : KeyFields) {
                    if (const auto v = record.find(field); v && v->isScalar()) {
                        text += (text.empty() ? "" : " ") + std::string(field) + "=" +
                                std::string(v->text());
                        shownFields.push_back(field);
                    }
                }
                labelled(indent, Label(m.key), text);
                for (std::size_t k = 0; k < record.size(); ++k) {
                    const JsonRef::Member f = record.member(k);
                    if (std::find(shownFields.begin(), shownFields.end(), f.key) !=
                        shownFields.end()) {
                        continue;
                    }
                    if (f.key == "events") {
                        events(f.value, Path(recordAt, f.key), indent + 1);
                    } else if (f.key == "links") {
                        links(f.value, Path(recordAt, f.key), indent + 1, false);
                    } else {
                        generic(f.value, Path(recordAt, f.key), indent + 1);
                    }
                }
            }
        } else {
            generic(m.value, at, indent);
        }
    }
}

void Writer::redactions(JsonRef list, const Path& path, int indent) {
    if (!list.isArray()) {
        generic(list, path, indent);
        return;
    }
    // The name or reason: its type and description.
    const auto named = [](std::optional<JsonRef> value) {
        std::string text;
        if (value && value->isObject()) {
            for (const char* member : {"type", "description"}) {
                if (const auto part = value->stringAt(member)) {
                    text += (text.empty() ? "" : " / ") + std::string(*part);
                }
            }
        } else if (value && value->isScalar()) {
            text = std::string(value->text());
        }
        return text;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonRef redaction = list.item(i);
        const Path at(path, i);
        if (!redaction.isObject()) {
            generic(redaction, at, indent);
            continue;
        }
        std::string text = named(redaction.find("name"));
        if (const auto reason = redaction.find("reason")) {
            text += " (理由: " + named(reason) + ")";
        }
        labelled(indent, Label("redacted"), text);
        for (std::size_t k = 0; k < redaction.size(); ++k) {
            const JsonRef::Member m = redaction.member(k);
            const Path memberAt(at, m.key);
            if (m.key == "name" || m.key == "reason") {
                // What the line above did not show of them.
                for (std::size_t f = 0; m.value.isObject() && f < m.value.size(); ++f) {
                    const JsonRef::Member part = m.value.member(f);
                    if ((part.key != "type" && part.key != "description") ||
                        !part.value.isString()) {
                        generic(part.value, Path(memberAt, part.key), indent + 1);
                    }
                }
                if (!m.value.isObject() && !m.value.isScalar()) {
                    generic(m.value, memberAt, indent + 1);
                }
            } else if (m.key == "method" && m.value.isString()) {
                labelled(indent + 1, Label("method"), RdapLabelOr("method", m.value.text()));
            } else if ((m.key == "prePath" || m.key == "postPath" || m.key == "replacementPath" ||
                        m.key == "pathLang") &&
                       m.value.isScalar()) {
                labelled(indent + 1, RdapLabelOr("member", m.key), m.value.text(),
                         m.value.mended());
            } else {
                generic(m.value, memberAt, indent + 1);
            }
        }
    }
}

// The body's own lines, shown on the pane's terms; a very long one in pieces.
std::vector<std::string> BodyLines(std::string_view body, const std::atomic<bool>* cancelled) {
    constexpr std::size_t Piece = 16 * 1024;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < body.size()) {
        if (cancelled && (lines.size() & 0x3FF) == 0 && cancelled->load()) {
            break;
        }
        std::size_t end = std::min(body.find('\n', start), body.size());
        bool atBreak = true;
        if (end - start > Piece) {
            end = start + Piece;
            while (end > start + 1 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) {
                --end;
            }
            atBreak = false;
        }
        std::string_view text = body.substr(start, end - start);
        if (atBreak && text.ends_with('\r')) {
            text.remove_suffix(1);
        }
        lines.push_back(Shown(text));
        start = atBreak ? end + 1 : end;
    }
    return lines;
}

} // namespace

RenderedAnswer RenderRdapAnswer(std::string_view json, const std::atomic<bool>* cancelled) {
    RenderedAnswer answer;
    const JsonTree tree = JsonTree::Parse(json, cancelled);
    if (tree.cancelled()) {
        answer.problem = "表示を中止しました";
        return answer;
    }
    if (!tree.ok() || !tree.root().isObject()) {
        answer.problem = tree.ok() ? "RDAP の答えではありません (JSON のオブジェクトではありません)"
                                   : "JSON として読めません: " + tree.error();
        answer.lines = BodyLines(json, cancelled);
        return answer;
    }
    Writer writer(tree.root(), cancelled);
    try {
        writer.top();
    } catch (const Cancelled&) {
        answer.problem = "表示を中止しました";
        return answer;
    }
    answer = std::move(writer.answer);
    answer.readable = true;
    return answer;
}

} // namespace brenmar
