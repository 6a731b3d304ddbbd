// Owners for libheif's handles, so every way out of a decode frees them.
#pragma once

#include <libheif/heif.h>
#include <memory>

namespace pixmetra::heif {

// Stateless deleters that pair each libheif type with its own release function; unique_ptr skips
// them on null, so an owner may stay empty after a failed call.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
// Also runs when reset puts a thumbnail's handle in place of the primary image's.
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
// Plane pointers got from the image point into its memory and die with it here.
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;
using Options = std::unique_ptr<heif_decoding_options, OptionsFree>;

}  // namespace pixmetra::heif
