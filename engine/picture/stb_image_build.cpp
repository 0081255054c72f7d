// The page's decoder for the game's own pictures (its content, decoded while a scene loads),
// compiled from the packaged stb_image.h with the game's flags. Only the two formats the game
// accepts are compiled. The desktop decodes with libspng and libjpeg-turbo, and pictures from
// outside go to the browser (picture.cpp).
#ifdef __EMSCRIPTEN__
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#endif
