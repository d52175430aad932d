#include "rdap/AnswerModel.h"

#include <algorithm>
#include <array>

namespace brenmar {
namespace {

constexpr unsigned Bit(ObjectClass c) {
    return 1u << static_cast<unsigned>(c);
}

constexpr unsigned Domain = Bit(ObjectClass::Domain);
constexpr unsigned Nameserver = Bit(ObjectClass::Nameserver);
constexpr unsigned Entity = Bit(ObjectClass::Entity);
constexpr unsigned Ip = Bit(ObjectClass::IpNetwork);
constexpr unsigned Autnum = Bit(ObjectClass::Autnum);
constexpr unsigned Objects = Domain | Nameserver | Entity | Ip | Autnum | Bit(ObjectClass::Other);
constexpr unsigned History = Bit(ObjectClass::History);
constexpr unsigned Searches = Bit(ObjectClass::DomainSearch) | Bit(ObjectClass::NameserverSearch) |
                              Bit(ObjectClass::EntitySearch);
constexpr unsigned Any = ~0u;

struct KeyRow {
    std::string_view key;
    Section section;
    unsigned classes;
    bool topOnly = false;
};

// Every member each class shows by name, in the order they are shown within their section.
constexpr auto Keys = std::to_array<KeyRow>({
    {"objectClassName", Section::Class, Objects | History},
    {"handle", Section::Identity, Objects},
    {"ldhName", Section::Identity, Domain | Nameserver},
    {"unicodeName", Section::Identity, Domain | Nameserver},
    {"name", Section::Identity, Ip | Autnum},
    {"errorCode", Section::Identity, Bit(ObjectClass::Error)},
    {"title", Section::Identity, Bit(ObjectClass::Error)},
    {"description", Section::Identity, Bit(ObjectClass::Error)},
    {"startAddress", Section::Extent, Ip},
    {"endAddress", Section::Extent, Ip},
    {"cidr0_cidrs", Section::Extent, Ip},
    {"ipVersion", Section::Extent, Ip},
    {"startAutnum", Section::Extent, Autnum},
    {"endAutnum", Section::Extent, Autnum},
    {"ipAddresses", Section::Extent, Nameserver},
    {"roles", Section::Attributes, Entity},
    {"type", Section::Attributes, Ip | Autnum},
    {"country", Section::Attributes, Ip | Autnum},
    {"parentHandle", Section::Attributes, Ip},
    {"arin_originas0_originautnums", Section::Attributes, Ip},
    {"variants", Section::Attributes, Domain},
    {"lang", Section::Attributes, Any},
    {"vcardArray", Section::Contact, Entity},
    {"jscontact_card", Section::Contact, Entity},
    {"publicIds", Section::PublicIds, Domain | Entity},
    {"status", Section::Status, Objects},
    {"events", Section::Events, Objects},
    {"asEventActor", Section::Events, Entity},
    {"entities", Section::Entities, Objects},
    {"nameservers", Section::Nameservers, Domain},
    {"secureDNS", Section::SecureDns, Domain},
    {"network", Section::Networks, Domain},
    {"networks", Section::Networks, Entity},
    {"autnums", Section::Autnums, Entity},
    {"domainSearchResults", Section::Results, Bit(ObjectClass::DomainSearch)},
    {"nameserverSearchResults", Section::Results, Bit(ObjectClass::NameserverSearch)},
    {"entitySearchResults", Section::Results, Bit(ObjectClass::EntitySearch)},
    {"records", Section::Results, History},
    {"remarks", Section::Remarks, Objects},
    {"links", Section::Links, Any},
    {"port43", Section::Port43, Any},
    {"redacted", Section::Redacted, Any, true},
    {"rdapConformance", Section::Conformance, Any, true},
    {"notices", Section::Notices, Any, true},
});

// The class `objectClassName` names, if it is one of the five or a history.
bool ClassNamed(std::string_view name, ObjectClass& out) {
    static constexpr std::pair<std::string_view, ObjectClass> Names[] = {
        {"domain", ObjectClass::Domain}, {"nameserver", ObjectClass::Nameserver},
        {"entity", ObjectClass::Entity}, {"ip network", ObjectClass::IpNetwork},
        {"autnum", ObjectClass::Autnum}, {"history", ObjectClass::History},
    };
    for (const auto& [text, objectClass] : Names) {
        if (text == name) {
            out = objectClass;
            return true;
        }
    }
    return false;
}

} // namespace

ObjectClass TopClass(JsonRef object) {
    if (const auto name = object.stringAt("objectClassName")) {
        ObjectClass named = ObjectClass::Other;
        ClassNamed(*name, named);
        return named;
    }
    if (object.find("errorCode")) {
        return ObjectClass::Error;
    }
    if (object.find("domainSearchResults")) {
        return ObjectClass::DomainSearch;
    }
    if (object.find("nameserverSearchResults")) {
        return ObjectClass::NameserverSearch;
    }
    if (object.find("entitySearchResults")) {
        return ObjectClass::EntitySearch;
    }
    // A help answer holds notices and little else; anything more is an object that does not
    // say its class, read as any of them.
    for (std::size_t i = 0; i < object.size(); ++i) {
        const std::string_view key = object.member(i).key;
        if (key != "notices" && key != "rdapConformance" && key != "lang" && key != "links") {
            return ObjectClass::Other;
        }
    }
    return ObjectClass::Help;
}

ObjectClass NestedClass(JsonRef object, ObjectClass implied) {
    if (const auto name = object.stringAt("objectClassName")) {
        ObjectClass named = ObjectClass::Other;
        ClassNamed(*name, named);
        return named;
    }
    return implied;
}

std::vector<ModelMember> OrderedMembers(JsonRef object, ObjectClass objectClass, bool top) {
    struct Placed {
        ModelMember model;
        std::size_t rank;
    };
    std::vector<Placed> placed;
    placed.reserve(object.size());
    // An object of no known class may have the members of any.
    const unsigned bit = objectClass == ObjectClass::Other ? Objects : Bit(objectClass);
    for (std::size_t i = 0; i < object.size(); ++i) {
        const JsonRef::Member member = object.member(i);
        const auto row = std::find_if(Keys.begin(), Keys.end(), [&](const KeyRow& known) {
            return known.key == member.key && (known.classes & bit) && (top || !known.topOnly);
        });
        const bool known = row != Keys.end();
        placed.push_back({{known ? row->section : Section::Unknown, member},
                          known ? static_cast<std::size_t>(row - Keys.begin()) : Keys.size()});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.model.section != b.model.section) {
            return a.model.section < b.model.section;
        }
        return a.rank < b.rank;
    });
    std::vector<ModelMember> ordered;
    ordered.reserve(placed.size());
    for (const Placed& p : placed) {
        ordered.push_back(p.model);
    }
    return ordered;
}

} // namespace brenmar
