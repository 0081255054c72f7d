// The picture decoder, compiled from the packaged stb_image.h instead of taken from libstb:
// built with the game's own flags, so the sanitizer build checks it too. Only the two formats
// the game accepts are compiled; DecodePicture checks a file's structure before stb reads it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
