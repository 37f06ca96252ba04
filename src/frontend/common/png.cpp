// PNG reading and writing with a small deflate of our own: screenshots are flat-shaded pictures, so
// LZ77 matches with the fixed Huffman table already shrink them tenfold, and the game needs no
// compression library. The inflater reads every block kind, so any ordinary 8-bit PNG loads.
#include "frontend/common/png.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/log.h"

namespace frontend {
namespace {

// ---- Checksums ----

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// ---- Deflate tables ----

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// ---- Compression ----

class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // LSB-first, as deflate packs its fields.
    void Bits(uint32_t value, int count) {
        acc_ |= static_cast<uint64_t>(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void Code(uint32_t code, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        if (used_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        used_ = 0;
    }

  private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int used_ = 0;
};

void FixedLiteral(BitWriter& w, int symbol) {
    if (symbol < 144)
        w.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.Code(0x190 + (symbol - 144), 9);
    else if (symbol < 280)
        w.Code(symbol - 256, 7);
    else
        w.Code(0xC0 + (symbol - 280), 8);
}

void WriteMatch(BitWriter& w, int length, int distance) {
    int li = 28;
    while (kLengthBase[li] > length) --li;
    FixedLiteral(w, 257 + li);
    if (kLengthExtra[li]) w.Bits(length - kLengthBase[li], kLengthExtra[li]);
    int di = 29;
    while (kDistBase[di] > distance) --di;
    w.Code(di, 5);
    if (kDistExtra[di]) w.Bits(distance - kDistBase[di], kDistExtra[di]);
}

// One fixed-Huffman block over the whole input, with hash-chain LZ77 matching.
void Deflate(const std::vector<uint8_t>& in, BitWriter& w) {
    constexpr int kWindow = 32768, kMaxChain = 48, kMinMatch = 3, kMaxMatch = 258;
    constexpr int kHashBits = 15;
    const int n = static_cast<int>(in.size());
    std::vector<int> head(1 << kHashBits, -1), prev(kWindow, -1);
    auto hash = [&](int i) {
        uint32_t v =
            (static_cast<uint32_t>(in[i]) << 16) | (static_cast<uint32_t>(in[i + 1]) << 8) | in[i + 2];
        return static_cast<int>((v * 2654435761u) >> (32 - kHashBits));
    };
    auto insert = [&](int i) {
        if (i + kMinMatch > n) return;
        int h = hash(i);
        prev[i % kWindow] = head[h];
        head[h] = i;
    };
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= n) {
            int limit = std::min(kMaxMatch, n - i);
            int candidate = head[hash(i)];
            for (int chain = 0; candidate >= 0 && i - candidate <= kWindow - 1 && chain < kMaxChain;
                 ++chain) {
                if (in[candidate + bestLen] == in[i + bestLen]) {
                    int len = 0;
                    while (len < limit && in[candidate + len] == in[i + len]) ++len;
                    if (len > bestLen) {
                        bestLen = len;
                        bestDist = i - candidate;
                        if (len == limit) break;
                    }
                }
                int next = prev[candidate % kWindow];
                if (next >= candidate) break;  // the slot was reused by a newer position
                candidate = next;
            }
        }
        if (bestLen >= kMinMatch) {
            WriteMatch(w, bestLen, bestDist);
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            FixedLiteral(w, in[i]);
            insert(i);
            ++i;
        }
    }
    FixedLiteral(w, 256);
}

// ---- Decompression ----

class BitReader {
  public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Bits(int count, uint32_t& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= size_) return false;
            out |= static_cast<uint32_t>((data_[pos_] >> bit_) & 1u) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        return true;
    }
    void AlignToByte() {
        if (bit_ != 0) {
            bit_ = 0;
            ++pos_;
        }
    }
    size_t pos() const { return pos_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    void Skip(size_t bytes) { pos_ += bytes; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    int bit_ = 0;
};

// Canonical Huffman decoding table: counts per length and symbols in code order.
struct Huffman {
    std::array<uint16_t, 16> count{};
    std::vector<uint16_t> symbol;

    bool Build(const uint8_t* lengths, int n) {
        count.fill(0);
        for (int i = 0; i < n; ++i) count[lengths[i]]++;
        count[0] = 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = (left << 1) - count[len];
            if (left < 0) return false;  // over-subscribed
        }
        std::array<uint16_t, 16> offs{};
        for (int len = 1; len < 15; ++len) offs[len + 1] = offs[len] + count[len];
        symbol.assign(n, 0);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbol[offs[lengths[i]]++] = static_cast<uint16_t>(i);
        return true;
    }
    int Decode(BitReader& r) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            uint32_t bit;
            if (!r.Bits(1, bit)) return -1;
            code |= static_cast<int>(bit);
            int c = count[len];
            if (code - c < first) return symbol[index + (code - first)];
            index += c;
            first += c;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }
};

bool InflateCodes(BitReader& r, std::vector<uint8_t>& out, const Huffman& lit, const Huffman& dist) {
    for (;;) {
        int sym = lit.Decode(r);
        if (sym < 0) return false;
        if (sym < 256) {
            out.push_back(static_cast<uint8_t>(sym));
            continue;
        }
        if (sym == 256) return true;
        sym -= 257;
        if (sym >= 29) return false;
        uint32_t extra;
        if (!r.Bits(kLengthExtra[sym], extra)) return false;
        size_t length = kLengthBase[sym] + extra;
        int ds = dist.Decode(r);
        if (ds < 0 || ds >= 30) return false;
        if (!r.Bits(kDistExtra[ds], extra)) return false;
        size_t distance = kDistBase[ds] + extra;
        if (distance > out.size()) return false;
        size_t from = out.size() - distance;
        for (size_t k = 0; k < length; ++k) out.push_back(out[from + k]);
    }
}

bool Inflate(BitReader& r, std::vector<uint8_t>& out) {
    uint32_t last = 0;
    do {
        uint32_t type;
        if (!r.Bits(1, last) || !r.Bits(2, type)) return false;
        if (type == 0) {
            r.AlignToByte();
            if (r.pos() + 4 > r.size()) return false;
            const uint8_t* p = r.data() + r.pos();
            uint32_t len = p[0] | (p[1] << 8), nlen = p[2] | (p[3] << 8);
            if ((len ^ 0xFFFFu) != nlen || r.pos() + 4 + len > r.size()) return false;
            out.insert(out.end(), p + 4, p + 4 + len);
            r.Skip(4 + len);
        } else if (type == 1) {
            static const std::pair<Huffman, Huffman> fixed = [] {
                uint8_t lengths[288];
                for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
                Huffman lit, dist;
                lit.Build(lengths, 288);
                uint8_t dl[30];
                std::memset(dl, 5, sizeof dl);
                dist.Build(dl, 30);
                return std::make_pair(lit, dist);
            }();
            if (!InflateCodes(r, out, fixed.first, fixed.second)) return false;
        } else if (type == 2) {
            uint32_t hlit, hdist, hclen;
            if (!r.Bits(5, hlit) || !r.Bits(5, hdist) || !r.Bits(4, hclen)) return false;
            hlit += 257;
            hdist += 1;
            hclen += 4;
            if (hlit > 286 || hdist > 30) return false;
            static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
            uint8_t codeLengths[19] = {};
            for (uint32_t i = 0; i < hclen; ++i) {
                uint32_t v;
                if (!r.Bits(3, v)) return false;
                codeLengths[kOrder[i]] = static_cast<uint8_t>(v);
            }
            Huffman lengthCode;
            if (!lengthCode.Build(codeLengths, 19)) return false;
            uint8_t lengths[320] = {};
            uint32_t index = 0;
            while (index < hlit + hdist) {
                int sym = lengthCode.Decode(r);
                if (sym < 0) return false;
                if (sym < 16) {
                    lengths[index++] = static_cast<uint8_t>(sym);
                    continue;
                }
                uint32_t repeat, value = 0;
                if (sym == 16) {
                    if (index == 0 || !r.Bits(2, repeat)) return false;
                    value = lengths[index - 1];
                    repeat += 3;
                } else if (sym == 17) {
                    if (!r.Bits(3, repeat)) return false;
                    repeat += 3;
                } else {
                    if (!r.Bits(7, repeat)) return false;
                    repeat += 11;
                }
                if (index + repeat > hlit + hdist) return false;
                while (repeat--) lengths[index++] = static_cast<uint8_t>(value);
            }
            Huffman lit, dist;
            if (!lit.Build(lengths, static_cast<int>(hlit)) ||
                !dist.Build(lengths + hlit, static_cast<int>(hdist)))
                return false;
            if (!InflateCodes(r, out, lit, dist)) return false;
        } else {
            return false;
        }
    } while (!last);
    return true;
}

// ---- PNG chunks ----

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

uint32_t GetU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(out.data() + start, out.size() - start));
}

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

int Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Applies (or, when `undo`, reverses) filter `type` on one row in place; `prior` is the previous row
// as it is unfiltered, empty for the first row.
void FilterRow(int type, const uint8_t* row, const uint8_t* prior, size_t length, int bpp, bool undo,
               uint8_t* out) {
    for (size_t i = 0; i < length; ++i) {
        int a = i >= static_cast<size_t>(bpp) ? (undo ? out[i - bpp] : row[i - bpp]) : 0;
        int b = prior ? prior[i] : 0;
        int c = (prior && i >= static_cast<size_t>(bpp)) ? prior[i - bpp] : 0;
        int predictor = 0;
        switch (type) {
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = Paeth(a, b, c);
                break;
            default:
                break;
        }
        out[i] = static_cast<uint8_t>(undo ? row[i] + predictor : row[i] - predictor);
    }
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

uint32_t RgbaImage::At(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x78, 0x01};
    BitWriter w(out);
    Deflate(data, w);
    w.Flush();
    PutU32(out, Adler32(data.data(), data.size()));
    return out;
}

std::optional<std::vector<uint8_t>> ZlibDecompress(const std::vector<uint8_t>& stream) {
    if (stream.size() < 6) return std::nullopt;
    if ((stream[0] & 0x0F) != 8 || ((stream[0] << 8) | stream[1]) % 31 != 0 || (stream[1] & 0x20))
        return std::nullopt;
    BitReader r(stream.data() + 2, stream.size() - 2);
    std::vector<uint8_t> out;
    if (!Inflate(r, out)) return std::nullopt;
    r.AlignToByte();
    size_t end = 2 + r.pos();
    if (end + 4 > stream.size() || GetU32(stream.data() + end) != Adler32(out.data(), out.size()))
        return std::nullopt;
    return out;
}

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * image.height);
    std::vector<uint8_t> best(stride), trial(stride);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + y * stride;
        const uint8_t* prior = y > 0 ? row - stride : nullptr;
        // The usual heuristic: the filter whose output has the smallest sum of signed magnitudes.
        long bestScore = -1;
        int bestType = 0;
        for (int type = 0; type < 5; ++type) {
            FilterRow(type, row, prior, stride, 4, false, trial.data());
            long score = 0;
            for (uint8_t v : trial) score += v < 128 ? v : 256 - v;
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                best.swap(trial);
            }
        }
        raw.push_back(static_cast<uint8_t>(bestType));
        raw.insert(raw.end(), best.begin(), best.end());
    }

    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    PutU32(ihdr, static_cast<uint32_t>(image.width));
    PutU32(ihdr, static_cast<uint32_t>(image.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", ZlibCompress(raw));
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePngFile(const std::string& path, const RgbaImage& image) {
    std::vector<uint8_t> bytes = EncodePng(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        engine::Log::Warning("Could not write the picture \"" + path + "\"");
        return false;
    }
    return true;
}

std::optional<RgbaImage> DecodePng(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        Fail(error, "not a PNG file");
        return std::nullopt;
    }
    size_t pos = 8;
    int width = 0, height = 0, colorType = -1;
    std::vector<uint8_t> idat, palette, transparency;
    bool ended = false;
    while (pos + 12 <= bytes.size() && !ended) {
        uint32_t length = GetU32(&bytes[pos]);
        if (length > bytes.size() - pos - 12) {
            Fail(error, "a chunk runs past the end of the file");
            return std::nullopt;
        }
        const uint8_t* type = &bytes[pos + 4];
        const uint8_t* data = &bytes[pos + 8];
        if (Crc32(type, length + 4) != GetU32(data + length)) {
            Fail(error, "a chunk's checksum is wrong");
            return std::nullopt;
        }
        std::string name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            if (length != 13) {
                Fail(error, "the header chunk has the wrong size");
                return std::nullopt;
            }
            width = static_cast<int>(GetU32(data));
            height = static_cast<int>(GetU32(data + 4));
            colorType = data[9];
            if (data[8] != 8 || data[12] != 0 || data[10] != 0 || data[11] != 0) {
                Fail(error, "only 8-bit, non-interlaced pictures are read");
                return std::nullopt;
            }
        } else if (name == "PLTE") {
            palette.assign(data, data + length);
        } else if (name == "tRNS") {
            transparency.assign(data, data + length);
        } else if (name == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        } else if (name == "IEND") {
            ended = true;
        }
        pos += 12 + length;
    }
    int channels = colorType == 0   ? 1
                   : colorType == 2 ? 3
                   : colorType == 3 ? 1
                   : colorType == 4 ? 2
                   : colorType == 6 ? 4
                                    : 0;
    if (width <= 0 || height <= 0 || channels == 0 || width > 1 << 15 || height > 1 << 15) {
        Fail(error, "missing or unsupported header");
        return std::nullopt;
    }
    auto raw = ZlibDecompress(idat);
    const size_t stride = static_cast<size_t>(width) * channels;
    if (!raw || raw->size() != (stride + 1) * height) {
        Fail(error, "the picture data is damaged");
        return std::nullopt;
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> current(stride), previous(stride);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = raw->data() + y * (stride + 1);
        if (line[0] > 4) {
            Fail(error, "unknown row filter");
            return std::nullopt;
        }
        FilterRow(line[0], line + 1, y > 0 ? previous.data() : nullptr, stride, channels, true,
                  current.data());
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = &current[static_cast<size_t>(x) * channels];
            uint8_t* d = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            switch (colorType) {
                case 0:
                    d[0] = d[1] = d[2] = s[0], d[3] = 255;
                    break;
                case 4:
                    d[0] = d[1] = d[2] = s[0], d[3] = s[1];
                    break;
                case 2:
                    d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
                    break;
                case 6:
                    std::memcpy(d, s, 4);
                    break;
                case 3: {
                    size_t i = s[0];
                    if (i * 3 + 2 >= palette.size()) {
                        Fail(error, "a palette index is out of range");
                        return std::nullopt;
                    }
                    d[0] = palette[i * 3], d[1] = palette[i * 3 + 1], d[2] = palette[i * 3 + 2];
                    d[3] = i < transparency.size() ? transparency[i] : 255;
                    break;
                }
                default:
                    break;
            }
        }
        previous.swap(current);
    }
    return image;
}

std::optional<RgbaImage> ReadPngFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, error);
}

}  // namespace frontend
