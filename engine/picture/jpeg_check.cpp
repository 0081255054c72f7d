#include "engine/picture/jpeg_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <vector>

namespace zk {

namespace {

// stb_image trusts a JPEG's structure. A scan naming a Huffman table that was never defined
// decodes from uninitialised memory. A scan whose data ends before its blocks do makes stb read
// on past the marker that follows: it counts the bits it lacks as negative, shifts a 32-bit
// value by 32 or more, and fills the rest of the picture with made-up pixels. So the scans are
// walked here first, reading exactly the bits stb will read, and any scan that would need a
// bit beyond its data is refused. A well-made JPEG never does: its encoder wrote every bit.

unsigned Be16(const uint8_t* p) { return (unsigned{p[0]} << 8) | unsigned{p[1]}; }

// Zigzag position to natural position. A damaged run can step up to 15 places past the end;
// stb writes those to the last coefficient, and so the walk counts them there too.
constexpr uint8_t kNatural[64 + 15] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

constexpr uint64_t Bit(int natural) { return uint64_t{1} << natural; }

constexpr int kEnded = -1;    // the scan's data ran out
constexpr int kBadCode = -2;  // bits that are no code of the table

struct Huffman {
    bool defined = false;
    std::array<int32_t, 17> maxcode{};  // last code of each length; -1 when the length has none
    std::array<int32_t, 17> offset{};   // a length's first value index minus its first code
    std::array<uint8_t, 256> values{};
    // The codes of up to kFastBits bits by their first kFastBits bits: length << 8 | value, or 0.
    static constexpr int kFastBits = 9;
    std::array<uint16_t, 1u << kFastBits> fast{};

    // Codes are handed out in order of length (JPEG's canonical codes). Lengths that ask for
    // more codes than fit are refused, as stb refuses them.
    bool Build(const uint8_t* counts, const uint8_t* vals, size_t n) {
        fast.fill(0);
        std::copy(vals, vals + n, values.begin());
        int32_t code = 0, index = 0;
        for (int len = 1; len <= 16; ++len) {
            const int count = counts[len - 1];
            offset[static_cast<size_t>(len)] = index - code;
            if (code + count > (int32_t{1} << len)) return false;
            for (int i = 0; i < count && len <= kFastBits; ++i) {
                const uint32_t first = static_cast<uint32_t>(code + i) << (kFastBits - len);
                for (uint32_t e = 0; e < (1u << (kFastBits - len)); ++e)
                    fast[first + e] = static_cast<uint16_t>(len << 8 | values[static_cast<size_t>(index + i)]);
            }
            code += count;
            index += count;
            maxcode[static_cast<size_t>(len)] = count ? code - 1 : -1;
            code <<= 1;
        }
        defined = true;
        return true;
    }
};

// The bits of one scan, with 0xFF 0x00 read as 0xFF. The data ends at the first marker, or at
// the end of the file when it was cut; the reader stops there, as stb's should. Up to eight
// bytes are read ahead into a 64-bit buffer, with where each began, so that the walk can go
// back to the first byte it has not used.
class Bits {
public:
    Bits(std::span<const uint8_t> b, size_t at) : b_(b), at_(at) {}

    bool Take(int n, uint32_t& out) {
        out = 0;
        if (n == 0) return true;
        if (count_ < n) Refill();
        if (count_ < n) return false;
        out = static_cast<uint32_t>(acc_ >> (64 - n));
        Drop(n);
        return true;
    }
    bool Skip(int n) {
        uint32_t unused;
        for (; n > 24; n -= 24)
            if (!Take(24, unused)) return false;
        return Take(n, unused);
    }
    int Symbol(const Huffman& h) {
        if (count_ < 16) Refill();
        const uint32_t peek = static_cast<uint32_t>(acc_ >> 48);  // zeros past the data's end
        int len = 0, value = 0;
        if (const uint16_t f = h.fast[peek >> (16 - Huffman::kFastBits)]) {
            len = f >> 8;
            value = f & 0xFF;
        } else {
            for (int l = Huffman::kFastBits + 1; l <= 16 && len == 0; ++l) {
                const int32_t code = static_cast<int32_t>(peek >> (16 - l));
                if (code <= h.maxcode[static_cast<size_t>(l)]) {
                    len = l;
                    value = h.values[static_cast<size_t>(h.offset[static_cast<size_t>(l)] + code)];
                }
            }
            if (len == 0) return count_ < 16 ? kEnded : kBadCode;
        }
        // A code found only with the zeros past the end is one the data does not hold.
        if (len > count_) return kEnded;
        Drop(len);
        return value;
    }

    // Where the next marker starts (its first 0xFF), from the first byte not yet used; npos
    // when the file ends first.
    size_t NextMarker() {
        if (count_ >= 8) at_ = starts_[(read_ - static_cast<unsigned>(count_ / 8)) % starts_.size()];
        acc_ = 0;
        count_ = 0;
        ended_ = false;
        for (size_t p = at_; p < b_.size();) {
            if (b_[p] != 0xFF) {
                ++p;
                continue;
            }
            size_t q = p + 1;
            while (q < b_.size() && b_[q] == 0xFF) ++q;
            if (q >= b_.size()) break;
            if (b_[q] != 0x00) return at_ = p;
            p = q + 1;
        }
        at_ = b_.size();
        return npos;
    }
    uint8_t MarkerAt(size_t p) const {
        while (b_[p] == 0xFF) ++p;
        return b_[p];
    }
    // Past the restart marker at p: a fresh interval's data follows.
    void Restart(size_t p) {
        while (b_[p] == 0xFF) ++p;
        at_ = p + 1;
        acc_ = 0;
        count_ = 0;
        ended_ = false;
    }
    bool AtEndOfFile() const { return at_ >= b_.size(); }

    static constexpr size_t npos = std::numeric_limits<size_t>::max();

private:
    void Drop(int n) {
        acc_ = n >= 64 ? 0 : acc_ << n;
        count_ -= n;
    }
    void Refill() {
        while (count_ <= 56 && !ended_) {
            const size_t start = at_;
            if (at_ >= b_.size()) {
                ended_ = true;
                break;
            }
            uint8_t byte = b_[at_];
            if (byte != 0xFF) {
                ++at_;
            } else {
                size_t q = at_ + 1;
                while (q < b_.size() && b_[q] == 0xFF) ++q;
                if (q >= b_.size() || b_[q] != 0x00) {
                    ended_ = true;  // a marker (at_ stays on it) or the end of the file
                    if (q >= b_.size()) at_ = b_.size();
                    break;
                }
                at_ = q + 1;
            }
            acc_ |= uint64_t{byte} << (56 - count_);
            count_ += 8;
            starts_[read_++ % starts_.size()] = start;
        }
    }

    std::span<const uint8_t> b_;
    size_t at_;
    uint64_t acc_ = 0;  // unused bits, first at the top
    int count_ = 0;
    bool ended_ = false;
    std::array<size_t, 16> starts_{};  // where each byte in the buffer began
    unsigned read_ = 0;                // bytes read so far
};

struct Component {
    int id = 0, h = 1, v = 1, tq = 0;
    int blocksWide = 0, blocksHigh = 0;  // its blocks when a scan holds it alone
    int dcTable = 0, acTable = 0;        // as the latest scan chose
    // Which coefficients of each block are not zero yet, for the refinement scans that read one
    // bit per such coefficient. Made at the component's first AC scan.
    std::vector<uint64_t> nonzero;
};

enum class Step { Ok, Ended, Bad };

Step FromSymbol(int s) { return s == kEnded ? Step::Ended : Step::Bad; }

class Checker {
public:
    Checker(std::span<const uint8_t> b, int maxSide) : b_(b), maxSide_(maxSide) {}

    std::string Run() {
        size_t at = 2;
        while (true) {
            if (at >= b_.size()) return "cut short";
            if (b_[at] != 0xFF) return "damaged marker";
            while (at < b_.size() && b_[at] == 0xFF) ++at;  // fill bytes
            if (at >= b_.size()) return "cut short";
            const uint8_t m = b_[at++];
            if (m == 0xD9) return scans_ > 0 ? "" : "no image data";
            if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
            if (m == 0x00 || m == 0xD8) return "damaged marker";
            if (b_.size() - at < 2) return "cut short";
            const unsigned len = Be16(&b_[at]);
            if (len < 2 || len > b_.size() - at) return "cut short";
            const uint8_t* p = &b_[at + 2];
            const size_t n = len - 2;
            at += len;
            std::string bad;
            switch (m) {
                case 0xDB: bad = Quantisation(p, n); break;
                case 0xC4: bad = HuffmanTables(p, n); break;
                case 0xDD:
                    if (n != 2) return "bad restart interval";
                    restartInterval_ = static_cast<int>(Be16(p));
                    break;
                case 0xC0: case 0xC1: case 0xC2:
                    bad = Frame(p, n, m == 0xC2);
                    if (bad.empty() && tooLarge_) return "";  // the size check refuses it
                    break;
                case 0xDA: bad = Scan(p, n, at); break;
                default:
                    // Frames stb does not read (lossless, arithmetic coded) and anything odd.
                    if ((m >= 0xC3 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC) return "unsupported JPEG kind";
                    break;
            }
            if (!bad.empty()) return bad;
        }
    }

private:
    std::string Quantisation(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n;) {
            const int pq = p[i] >> 4, tq = p[i] & 15;
            if (pq > 1 || tq > 3) return "bad quantisation table";
            i += 1 + (pq ? 128u : 64u);
            if (i > n) return "bad quantisation table";
            quant_[static_cast<size_t>(tq)] = true;
        }
        return "";
    }

    std::string HuffmanTables(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n;) {
            if (n - i < 17) return "bad Huffman table";
            const int tc = p[i] >> 4, th = p[i] & 15;
            if (tc > 1 || th > 3) return "bad Huffman table";
            size_t count = 0;
            for (size_t k = 1; k <= 16; ++k) count += p[i + k];
            if (count > 256 || n - i - 17 < count) return "bad Huffman table";
            Huffman& h = (tc ? ac_ : dc_)[static_cast<size_t>(th)];
            if (!h.Build(p + i + 1, p + i + 17, count)) return "bad Huffman table";
            i += 17 + count;
        }
        return "";
    }

    std::string Frame(const uint8_t* p, size_t n, bool progressive) {
        if (frame_) return "two frames";
        if (n < 6) return "bad frame";
        const int nf = p[5];
        if (p[0] != 8 || (nf != 1 && nf != 3 && nf != 4) || n != 6 + 3u * static_cast<size_t>(nf)) return "bad frame";
        height_ = static_cast<int>(Be16(p + 1));
        width_ = static_cast<int>(Be16(p + 3));
        if (width_ == 0 || height_ == 0) return "bad frame";
        for (int i = 0; i < nf; ++i) {
            const uint8_t* c = p + 6 + 3 * i;
            Component comp;
            comp.id = c[0];
            comp.h = c[1] >> 4;
            comp.v = c[1] & 15;
            comp.tq = c[2];
            if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4 || comp.tq > 3) return "bad frame";
            hMax_ = std::max(hMax_, comp.h);
            vMax_ = std::max(vMax_, comp.v);
            comps_.push_back(std::move(comp));
        }
        for (Component& c : comps_) {
            if (hMax_ % c.h != 0 || vMax_ % c.v != 0) return "bad frame";
            // A component's own size in pixels, rounded up, then in blocks.
            c.blocksWide = ((width_ * c.h + hMax_ - 1) / hMax_ + 7) / 8;
            c.blocksHigh = ((height_ * c.v + vMax_ - 1) / vMax_ + 7) / 8;
        }
        frame_ = true;
        progressive_ = progressive;
        tooLarge_ = width_ > maxSide_ || height_ > maxSide_;
        return "";
    }

    // The scan header at p, and its entropy-coded data from `at`; `at` ends on the marker after it.
    std::string Scan(const uint8_t* p, size_t n, size_t& at) {
        if (!frame_ || n < 1) return "scan before frame";
        const int ns = p[0];
        if (ns < 1 || ns > 4 || ns > static_cast<int>(comps_.size()) || n != 4 + 2u * static_cast<size_t>(ns))
            return "bad scan";
        ss_ = p[1 + 2 * ns];
        se_ = p[2 + 2 * ns];
        ah_ = p[3 + 2 * ns] >> 4;
        al_ = p[3 + 2 * ns] & 15;
        if (progressive_) {
            if (ss_ > se_ || se_ > 63 || ah_ > 13 || al_ > 13) return "bad scan";
            // Coefficients past the first come one component at a time.
            if (se_ != 0 && (ss_ == 0 || ns > 1)) return "bad scan";
        } else {
            if (ss_ != 0 || ah_ != 0 || al_ != 0) return "bad scan";
        }
        order_.clear();
        for (int i = 0; i < ns; ++i) {
            const int id = p[1 + 2 * i], td = p[2 + 2 * i] >> 4, ta = p[2 + 2 * i] & 15;
            const auto it = std::find_if(comps_.begin(), comps_.end(), [id](const Component& c) { return c.id == id; });
            if (it == comps_.end() || td > 3 || ta > 3) return "bad scan";
            if (!quant_[static_cast<size_t>(it->tq)]) return "scan without its quantisation table";
            const bool needDc = !progressive_ || (ss_ == 0 && ah_ == 0);
            const bool needAc = !progressive_ || ss_ > 0;
            if ((needDc && !dc_[static_cast<size_t>(td)].defined) || (needAc && !ac_[static_cast<size_t>(ta)].defined))
                return "scan without its Huffman table";
            it->dcTable = td;
            it->acTable = ta;
            order_.push_back(&*it);
        }
        ++scans_;
        return Walk(at);
    }

    std::string Walk(size_t& at) {
        Bits bits(b_, at);
        eobRun_ = 0;
        long done = 0;
        const long total = Total();
        int todo = restartInterval_ > 0 ? restartInterval_ : std::numeric_limits<int>::max();
        enum class Next { Go, Stop, Cut };
        // After each unit of the restart interval the data must go on after a restart marker;
        // at any other marker stb ends the scan there, and so does the walk.
        const auto unitDone = [&]() -> Next {
            if (--todo > 0) return Next::Go;
            const size_t m = bits.NextMarker();
            if (m == Bits::npos) return Next::Cut;
            const uint8_t code = bits.MarkerAt(m);
            if (code < 0xD0 || code > 0xD7) return Next::Stop;
            bits.Restart(m);
            eobRun_ = 0;
            todo = restartInterval_;
            return Next::Go;
        };
        const auto refuse = [&](Step s) -> std::string {
            if (s == Step::Bad) return "damaged scan data";
            if (bits.AtEndOfFile()) return "cut short";
            return "too little data for its " + std::to_string(width_) + "x" + std::to_string(height_) +
                   " frame: scan " + std::to_string(scans_) + " ends after " + std::to_string(done) + " of " +
                   std::to_string(total) + " blocks";
        };

        Next next = Next::Go;
        if (order_.size() == 1) {
            Component& c = *order_[0];
            if (progressive_ && ss_ > 0 && c.nonzero.empty())
                c.nonzero.assign(static_cast<size_t>(c.blocksWide) * static_cast<size_t>(c.blocksHigh), 0);
            const size_t blocks = static_cast<size_t>(total);
            for (size_t i = 0; i < blocks && next == Next::Go; ++i) {
                const Step s = Block(bits, c, i);
                if (s != Step::Ok) return refuse(s);
                ++done;
                next = unitDone();
            }
        } else {
            const long mcus = total / static_cast<long>(BlocksPerMcu());
            for (long i = 0; i < mcus && next == Next::Go; ++i) {
                for (Component* c : order_) {
                    for (int k = 0; k < c->h * c->v; ++k) {
                        const Step s = Block(bits, *c, 0);
                        if (s != Step::Ok) return refuse(s);
                        ++done;
                    }
                }
                next = unitDone();
            }
        }
        if (next == Next::Cut) return "cut short";
        const size_t m = bits.NextMarker();
        if (m == Bits::npos) return "cut short";
        at = m;
        return "";
    }

    int BlocksPerMcu() const {
        int n = 0;
        for (const Component* c : order_) n += c->h * c->v;
        return n;
    }

    long Total() const {
        if (order_.size() == 1) return long{order_[0]->blocksWide} * order_[0]->blocksHigh;
        const long mcusWide = (width_ + 8 * hMax_ - 1) / (8 * hMax_);
        const long mcusHigh = (height_ + 8 * vMax_ - 1) / (8 * vMax_);
        return mcusWide * mcusHigh * BlocksPerMcu();
    }

    // One block of the current scan, read bit for bit as stb reads it.
    Step Block(Bits& bits, Component& c, size_t index) {
        const Huffman& dc = dc_[static_cast<size_t>(c.dcTable)];
        const Huffman& ac = ac_[static_cast<size_t>(c.acTable)];
        if (!progressive_) {
            const int t = bits.Symbol(dc);
            if (t < 0) return FromSymbol(t);
            if (t > 15) return Step::Bad;
            if (!bits.Skip(t)) return Step::Ended;
            int k = 1;
            do {
                const int rs = bits.Symbol(ac);
                if (rs < 0) return FromSymbol(rs);
                const int s = rs & 15, r = rs >> 4;
                if (s == 0) {
                    if (rs != 0xF0) break;  // the end of the block
                    k += 16;
                } else {
                    k += r + 1;
                    if (!bits.Skip(s)) return Step::Ended;
                }
            } while (k < 64);
            return Step::Ok;
        }
        if (ss_ == 0) {
            if (ah_ != 0) return bits.Skip(1) ? Step::Ok : Step::Ended;
            const int t = bits.Symbol(dc);
            if (t < 0) return FromSymbol(t);
            if (t > 15) return Step::Bad;
            return bits.Skip(t) ? Step::Ok : Step::Ended;
        }
        uint64_t& nonzero = c.nonzero[index];
        if (ah_ == 0) return FirstAc(bits, ac, nonzero);
        return RefineAc(bits, ac, nonzero);
    }

    Step FirstAc(Bits& bits, const Huffman& ac, uint64_t& nonzero) {
        if (eobRun_ > 0) {
            --eobRun_;
            return Step::Ok;
        }
        int k = ss_;
        do {
            const int rs = bits.Symbol(ac);
            if (rs < 0) return FromSymbol(rs);
            const int s = rs & 15, r = rs >> 4;
            if (s == 0) {
                if (r < 15) {
                    uint32_t extra = 0;
                    if (r > 0 && !bits.Take(r, extra)) return Step::Ended;
                    eobRun_ = (1 << r) + static_cast<int>(extra) - 1;
                    break;
                }
                k += 16;
            } else {
                k += r;
                const int natural = kNatural[k++];
                uint32_t u;
                if (!bits.Take(s, u)) return Step::Ended;
                const int value = u < (1u << (s - 1)) ? static_cast<int>(u) - (1 << s) + 1 : static_cast<int>(u);
                // stb keeps coefficients in 16 bits: a large value shifted far can wrap to zero.
                if ((value * (1 << al_)) & 0xFFFF)
                    nonzero |= Bit(natural);
                else
                    nonzero &= ~Bit(natural);
            }
        } while (k <= se_);
        return Step::Ok;
    }

    Step RefineAc(Bits& bits, const Huffman& ac, uint64_t& nonzero) {
        if (eobRun_ > 0) {
            --eobRun_;
            uint64_t band = 0;
            for (int k = ss_; k <= se_; ++k) band |= Bit(kNatural[k]);
            return bits.Skip(std::popcount(nonzero & band)) ? Step::Ok : Step::Ended;
        }
        int k = ss_;
        do {
            const int rs = bits.Symbol(ac);
            if (rs < 0) return FromSymbol(rs);
            const int s = rs & 15;
            int r = rs >> 4;
            bool newCoefficient = false;
            if (s == 0) {
                if (r < 15) {
                    uint32_t extra = 0;
                    if (r > 0 && !bits.Take(r, extra)) return Step::Ended;
                    eobRun_ = (1 << r) - 1 + static_cast<int>(extra);
                    r = 64;  // the rest of the block holds no new coefficient
                }
            } else {
                if (s != 1) return Step::Bad;
                if (!bits.Skip(1)) return Step::Ended;  // its sign
                newCoefficient = true;
            }
            while (k <= se_) {
                const int natural = kNatural[k++];
                if (nonzero & Bit(natural)) {
                    if (!bits.Skip(1)) return Step::Ended;  // a correction bit
                } else {
                    if (r == 0) {
                        if (newCoefficient) nonzero |= Bit(natural);
                        break;
                    }
                    --r;
                }
            }
        } while (k <= se_);
        return Step::Ok;
    }

    std::span<const uint8_t> b_;
    int maxSide_;
    std::array<bool, 4> quant_{};
    std::array<Huffman, 4> dc_{}, ac_{};
    std::vector<Component> comps_;
    std::vector<Component*> order_;
    bool frame_ = false, progressive_ = false, tooLarge_ = false;
    int width_ = 0, height_ = 0, hMax_ = 1, vMax_ = 1;
    int restartInterval_ = 0;
    int scans_ = 0;
    int ss_ = 0, se_ = 0, ah_ = 0, al_ = 0;
    int eobRun_ = 0;
};

}  // namespace

std::string CheckJpeg(std::span<const uint8_t> bytes, int maxSide) { return Checker(bytes, maxSide).Run(); }

}  // namespace zk
