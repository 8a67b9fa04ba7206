#pragma once

#include <ostream>

namespace curbside {

class Registry;

/// Writes every class of `registry` as JSON (`curbside --dump-registry`): classes sorted by
/// name, each with its base, its own fields (name, type as the registry spells it, static,
/// property) and operations (name, argument) in registration order, its start order and
/// whether scripts reach it through a static instance. The scene generators and the
/// documentation check read it, so a name they use cannot drift from what the game registers.
void writeRegistryJson(const Registry& registry, std::ostream& out);

}  // namespace curbside
