/*
 * Names the node kinds and finds an object's member by name, through a hash index in objects above
 * a size limit and by a scan in the others.
 */
#include "json/node.h"

#include "json/object_index.h"
#include "report/call_trace.h"

namespace json {

std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "JNull";
    case Kind::Bool: return "JBool";
    case Kind::Int: return "JInt";
    case Kind::Float: return "JFloat";
    case Kind::String: return "JString";
    case Kind::Object: return "JObject";
    case Kind::Array: return "JArray";
  }
  return "JNull";
}

const Node* findMember(const Node& object, std::string_view name) {
  TRACE_PROC();
  if (object.kind != Kind::Object) return nullptr;
  if (object.size > kIndexedAbove) {
    // The index slots start right behind the last member, in the same block, so the pointer past
    // the members is their address.
    const auto* slots = reinterpret_cast<const std::uint32_t*>(object.members + object.size);
    std::int64_t at = probeIndex(object.members, slots, indexSlots(object.size), name, nameHash(name));
    // A negative position means that no member has the name.
    return at < 0 ? nullptr : &object.members[at].value;
  }
  for (const Member& m : members(object))
    if (memberName(m) == name) return &m.value;
  return nullptr;
}

}  // namespace json
