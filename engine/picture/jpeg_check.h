// The check a JPEG passes before stb_image decodes it: markers whole, tables defined before a
// scan uses them, and every scan holding the data for all the blocks its frame declares (stb
// reads past the end of a scan's data into undefined shifts and made-up pixels).
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace zk {

// Empty when the file may go to the decoder, else a short printable reason ("cut short",
// "too little data for its frame ..."). The bytes must start with a JPEG's start marker. A
// frame wider or taller than maxSide ends the check early: the size check that follows refuses
// it, and nothing of so large a frame is walked.
std::string CheckJpeg(std::span<const uint8_t> bytes, int maxSide);

}  // namespace zk
