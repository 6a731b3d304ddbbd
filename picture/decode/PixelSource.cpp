/*
 * Chains a source to its consumer through InSrgb, which receives the rows first.
 */
#include "picture/decode/PixelSource.h"

#include "picture/decode/ColourStep.h"

namespace pixmetra {

LoadResult ReadPixels(PixelSource& source, const RowRequest& request, RowConsumer& consumer, Operation* operation)
{
    // Lives only for this call, so a source must not use it after Read returns.
    InSrgb srgb(consumer);
    return source.Read(request, srgb, operation);
}

}  // namespace pixmetra
