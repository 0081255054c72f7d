/* The stb implementations the game takes from Debian's compiled libstb on the desktop, for
   the browser build, which cannot link it: image writing, font baking and its rectangle
   packer. The headers are Debian's. (The page decodes the game's own pictures with stb_image,
   compiled into the game: engine/picture; pictures from outside go to the browser.) */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
