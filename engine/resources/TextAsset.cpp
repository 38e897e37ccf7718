/*
 * Gives out the stored contents as a copy without the byte-order mark.
 */
#include "engine/resources/TextAsset.h"

namespace engine {

std::string TextAsset::text() const { return std::string(WithoutByteOrderMark(data_)); }

} // namespace engine
