#pragma once

#include "rdap/JsonTree.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace brenmar {

// The kinds of object an RDAP answer holds (RFC 9083), each shown in its own fixed order.
enum class ObjectClass : std::uint8_t {
    Domain,
    Nameserver,
    Entity,
    IpNetwork,
    Autnum,
    DomainSearch,
    NameserverSearch,
    EntitySearch,
    Help,
    Error,
    // The records an object has held over time, each with the dates it applied.
    History,
    // An object that names a class of its own.
    Other,
};

// The parts of an object in the order they are shown.
enum class Section : std::uint8_t {
    Class,
    Identity, // handle, names
    Extent,   // an address range, its prefixes, an AS range, a name server's addresses
    Attributes,
    Contact,
    PublicIds,
    Status,
    Events,
    Entities,
    Nameservers,
    SecureDns,
    Networks,
    Autnums,
    Results,
    Remarks,
    Links,
    Port43,
    Redacted,
    Unknown,
    Conformance,
    Notices,
};

// The class of the answer's top object: its objectClassName, or what its members make it.
ObjectClass TopClass(JsonRef object);

// The class of an object found where `implied` is expected: its own objectClassName wins.
ObjectClass NestedClass(JsonRef object, ObjectClass implied);

struct ModelMember {
    Section section;
    JsonRef::Member member;
};

// The members of an object of class `objectClass` in the order they are shown: by section, then
// by their place in the class's list (a range's start before its end), then as the answer has
// them. A member the class does not list, or that only the top object may have, is `Unknown`.
std::vector<ModelMember> OrderedMembers(JsonRef object, ObjectClass objectClass, bool top);

} // namespace brenmar
