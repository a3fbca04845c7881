// The kit's PNG and JPEG decoder and its picture scaler, compiled once. Decoding in-process
// keeps Windows' imaging codecs (and the DLLs they load) off the path to the window's first
// paint, and scaling here is several times faster than GDI+'s bicubic stretch under Wine.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#pragma GCC diagnostic pop
