// The checks every picture decoder of the game makes before it takes any pixel memory (the
// desktop's libraries, the page's browser and its decoder for the game's own files), and the
// failure messages they make.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/picture/picture.h"

namespace zk::picture_checks {

// Bytes outside printable ASCII written as \xNN: a file (or an address used as a name) can
// smuggle bytes into a message.
std::string Printable(std::string_view s);
PictureError Fail(const std::string& name, const std::string& why);

bool IsPng(std::span<const uint8_t> b);
bool IsJpeg(std::span<const uint8_t> b);
// Empty when the file may go to a decoder: some bytes, not too many, PNG or JPEG.
std::string RefuseBytes(std::span<const uint8_t> bytes, const PictureLimits& limits);
// Empty when a picture of w x h is within the limits.
std::string RefuseSize(uint64_t w, uint64_t h, const PictureLimits& limits);
// The sides a PNG or JPEG declares, from its header alone (PNG's IHDR; JPEG's frame, the
// markers before it skipped by their lengths). False when the header does not hold together.
// For the page, which checks them before the browser takes memory for the picture.
bool DeclaredSize(std::span<const uint8_t> b, uint64_t& w, uint64_t& h);

// The decoder a test put in place of DecodePictureThen's (empty when none).
LaterPictureDecoder& LaterDecoderForTests();

}  // namespace zk::picture_checks
