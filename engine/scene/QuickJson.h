// A quick reader for the plain JSON that scene and template files are made of.
#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/FieldContext.h"

namespace engine {

/// Reads `text` into the same value the general parser makes, several times faster, for texts within what it
/// knows: no \u escapes, numbers of at most 18 digits before any fraction or exponent, at most `maxDepth` arrays and
/// objects inside one another. Empty for any other text, valid or not; the general parser then reads it (and
/// gives the reason of a bad one).
std::optional<Json> ReadQuickJson(std::string_view text, int maxDepth);

} // namespace engine
