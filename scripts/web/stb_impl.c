/* The stb implementations the game takes from Debian's compiled libstb on the desktop, for
   the browser build, which cannot link it: image writing, font baking and its rectangle
   packer. The headers are Debian's. (Pictures are decoded by libspng and libjpeg-turbo, built
   by scripts/web/deps too, and in the page those from outside by the browser: engine/picture.) */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
