// The pictures scene files name for Image.sprite: a PNG or JPEG file under the content folder
// ("pictures/lock.png"), or one the game makes itself ("generated:white", "generated:circle").
// The name is kept in the texture, so a scene or script reads back what it set.
#pragma once
#include <memory>
#include <string>

#include "engine/picture/picture.h"

namespace zk {

// The sprite `name` stands for; null with `why` set when there is none (a missing or broken
// file, a path that leaves the content folder, an unknown generated picture). "" is no sprite
// and no failure.
std::shared_ptr<const Sprite> SpriteFromName(const std::string& name, std::string& why);
// The name a sprite was made from ("" for none or one made by code).
std::string SpriteName(const std::shared_ptr<const Sprite>& sprite);

}  // namespace zk
