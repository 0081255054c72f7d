/* The stb implementations the game takes from Debian's compiled libstb on the desktop, for
   the browser build, which cannot link it: image writing, font baking and its rectangle
   packer. The headers are Debian's. (The picture decoder is compiled into the game from
   stb_image.h in every build: engine/picture.) */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
