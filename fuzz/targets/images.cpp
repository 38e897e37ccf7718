// Images (PNG, JPEG, TGA) as the texture loader decodes them.
#include "engine/platform/media/ImageDecoder.h"
#include "fuzz/FuzzTarget.h"

WILDSHOT_FUZZ_TARGET(images) {
    auto image = engine::ImageDecoder::FromMemory({data, size});
    if (image && image.Value().rgba.size() !=
                     static_cast<size_t>(image.Value().width) * static_cast<size_t>(image.Value().height) * 4)
        __builtin_trap();
    return 0;
}
