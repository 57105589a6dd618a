#include "tests/render/golden_png.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/crc32.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/gl_test_window.h"

namespace {

void put32be(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(char((v >> s) & 0xFF));
}

uint32_t get32be(const std::string& in, size_t at) {
    return uint32_t(uint8_t(in[at])) << 24 | uint32_t(uint8_t(in[at + 1])) << 16 | uint32_t(uint8_t(in[at + 2])) << 8 |
           uint8_t(in[at + 3]);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32be(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32be(out, crc32(body.data(), body.size()));
}

const char kSignature[] = "\x89PNG\r\n\x1a\n";

// Deflate with the fixed Huffman codes and greedy matches over a 32 KiB window: enough
// to make flat test pictures small, and simple enough to read back here.
class BitWriter {
public:
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    // Huffman codes go most significant bit first.
    void code(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1);
    }
    std::string finish() {
        if (used_) out_.push_back(char(current_));
        return out_;
    }

private:
    void bit(uint32_t b) {
        current_ |= b << used_;
        if (++used_ == 8) {
            out_.push_back(char(current_));
            current_ = 0;
            used_ = 0;
        }
    }
    std::string out_;
    uint32_t current_ = 0;
    int used_ = 0;
};

const uint16_t kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                  35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                                    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void writeSymbol(BitWriter& w, uint32_t symbol) {
    if (symbol < 144) w.code(0x30 + symbol, 8);
    else if (symbol < 256) w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.code(symbol - 256, 7);
    else w.code(0xC0 + symbol - 280, 8);
}

std::string Deflate(const std::string& data) {
    BitWriter w;
    w.bits(1, 1);  // the only block
    w.bits(1, 2);  // fixed codes
    std::vector<int32_t> head(1 << 15, -1), previous(data.size(), -1);
    auto hash = [&](size_t i) {
        return ((uint8_t(data[i]) << 10) ^ (uint8_t(data[i + 1]) << 5) ^ uint8_t(data[i + 2])) & 0x7FFF;
    };
    size_t i = 0;
    while (i < data.size()) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + 2 < data.size()) {
            uint32_t h = hash(i);
            int tries = 32;
            for (int32_t j = head[h]; j >= 0 && i - j <= 32768 && tries-- > 0; j = previous[j]) {
                size_t n = 0;
                while (n < 258 && i + n < data.size() && data[j + n] == data[i + n]) ++n;
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = i - j;
                }
            }
        }
        size_t step = bestLength >= 3 ? bestLength : 1;
        if (bestLength >= 3) {
            int l = 28;
            while (kLengthBase[l] > bestLength) --l;
            writeSymbol(w, 257 + l);
            w.bits(uint32_t(bestLength - kLengthBase[l]), kLengthExtra[l]);
            int d = 29;
            while (kDistanceBase[d] > bestDistance) --d;
            w.code(uint32_t(d), 5);
            w.bits(uint32_t(bestDistance - kDistanceBase[d]), kDistanceExtra[d]);
        } else {
            writeSymbol(w, uint8_t(data[i]));
        }
        for (size_t k = 0; k < step; ++k, ++i) {
            if (i + 2 >= data.size()) continue;
            uint32_t h = hash(i);
            previous[i] = head[h];
            head[h] = int32_t(i);
        }
    }
    writeSymbol(w, 256);
    return w.finish();
}

class BitReader {
public:
    explicit BitReader(const std::string& in) : in_(in) {}
    bool bits(int count, uint32_t* value) {
        *value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= in_.size() * 8) return false;
            *value |= uint32_t((uint8_t(in_[position_ / 8]) >> (position_ % 8)) & 1) << i;
            ++position_;
        }
        return true;
    }
    bool codeBit(uint32_t* code) {
        uint32_t b;
        if (!bits(1, &b)) return false;
        *code = *code << 1 | b;
        return true;
    }
    void toByte() { position_ = (position_ + 7) / 8 * 8; }
    size_t bytePosition() const { return position_ / 8; }
    void skipBytes(size_t n) { position_ += n * 8; }

private:
    const std::string& in_;
    size_t position_ = 0;
};

bool readSymbol(BitReader& r, uint32_t* symbol) {
    uint32_t code = 0;
    for (int i = 0; i < 7; ++i)
        if (!r.codeBit(&code)) return false;
    if (code <= 0x17) {
        *symbol = 256 + code;
        return true;
    }
    if (!r.codeBit(&code)) return false;
    if (code >= 0x30 && code <= 0xBF) {
        *symbol = code - 0x30;
        return true;
    }
    if (code >= 0xC0 && code <= 0xC7) {
        *symbol = 280 + code - 0xC0;
        return true;
    }
    if (!r.codeBit(&code) || code < 0x190) return false;
    *symbol = 144 + code - 0x190;
    return true;
}

// Stored and fixed-code blocks: what Deflate above (and older stored-only files) make.
bool Inflate(const std::string& in, std::string* out) {
    BitReader r(in);
    uint32_t last = 0;
    while (!last) {
        uint32_t type;
        if (!r.bits(1, &last) || !r.bits(2, &type)) return false;
        if (type == 0) {
            r.toByte();
            size_t at = r.bytePosition();
            if (at + 4 > in.size()) return false;
            size_t n = uint8_t(in[at]) | uint8_t(in[at + 1]) << 8;
            if (at + 4 + n > in.size()) return false;
            out->append(in, at + 4, n);
            r.skipBytes(4 + n);
            continue;
        }
        if (type != 1) return false;
        for (;;) {
            uint32_t symbol;
            if (!readSymbol(r, &symbol)) return false;
            if (symbol < 256) {
                out->push_back(char(symbol));
                continue;
            }
            if (symbol == 256) break;
            if (symbol > 285) return false;
            uint32_t extra, d, dextra;
            if (!r.bits(kLengthExtra[symbol - 257], &extra)) return false;
            size_t length = kLengthBase[symbol - 257] + extra;
            uint32_t dcode = 0;
            for (int i = 0; i < 5; ++i)
                if (!r.codeBit(&dcode)) return false;
            if (dcode > 29 || !r.bits(kDistanceExtra[dcode], &dextra)) return false;
            d = kDistanceBase[dcode] + dextra;
            if (d > out->size()) return false;
            for (size_t k = 0; k < length; ++k) out->push_back((*out)[out->size() - d]);
        }
    }
    return true;
}

}  // namespace

std::string EncodeGoldenPng(const GoldenImage& image) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixels[size_t(y) * image.width + x];
            raw.push_back(char(p >> 16));
            raw.push_back(char(p >> 8));
            raw.push_back(char(p));
        }
    }
    std::string z = "\x78\x01" + Deflate(raw);
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32be(z, b << 16 | a);

    std::string out(kSignature, 8);
    std::string header;
    put32be(header, uint32_t(image.width));
    put32be(header, uint32_t(image.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

bool DecodeGoldenPng(const std::string& bytes, GoldenImage* image) {
    if (bytes.size() < 8 || bytes.compare(0, 8, std::string(kSignature, 8)) != 0) return false;
    std::string z;
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        uint32_t n = get32be(bytes, at);
        std::string type = bytes.substr(at + 4, 4);
        if (at + 12 + n > bytes.size()) return false;
        if (type == "IHDR") {
            image->width = int(get32be(bytes, at + 8));
            image->height = int(get32be(bytes, at + 12));
        } else if (type == "IDAT") {
            z += bytes.substr(at + 8, n);
        }
        at += 12 + n;
    }
    std::string raw;
    if (z.size() < 2 || !Inflate(z.substr(2), &raw)) return false;
    const size_t row = size_t(image->width) * 3 + 1;
    if (image->width <= 0 || image->height <= 0 || raw.size() != row * image->height) return false;
    image->pixels.resize(size_t(image->width) * image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const char* q = raw.data() + row * y + 1 + x * 3;
            image->pixels[size_t(y) * image->width + x] = uint32_t(uint8_t(q[0])) << 16 | uint32_t(uint8_t(q[1])) << 8 |
                                                          uint8_t(q[2]);
        }
    return true;
}

bool UpdateGoldenImages() {
    const char* v = std::getenv("NL_UPDATE_GOLDEN");
    return v && std::strcmp(v, "1") == 0;
}

std::string CompareWithGolden(const GoldenImage& image, const std::string& name, int tolerance) {
    const std::string path = std::string(NL_SOURCE_DIR) + "/tests/render/golden/" + name + ".png";
    if (UpdateGoldenImages()) {
        if (!fixtures::writeFile(path, EncodeGoldenPng(image))) return "can't write " + path;
        return "";
    }
    GoldenImage stored;
    if (!DecodeGoldenPng(fixtures::readFile(path), &stored)) return "no golden picture " + path;
    if (stored.width != image.width || stored.height != image.height) return "size differs from " + path;
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < stored.pixels.size(); ++i)
        for (int s : {16, 8, 0}) {
            int d = std::abs(int((stored.pixels[i] >> s) & 0xFF) - int((image.pixels[i] >> s) & 0xFF));
            if (d > worst) {
                worst = d;
                worstAt = i;
            }
        }
    if (worst <= tolerance) return "";
    char text[160];
    std::snprintf(text, sizeof text, "pixel %d,%d differs by %d (got %06x, stored %06x)", int(worstAt % image.width),
                  int(worstAt / image.width), worst, image.pixels[worstAt], stored.pixels[worstAt]);
    return text;
}

GoldenImage GoldenCrop(fixtures::GlTestWindow& window, int x0, int y0, int w, int h) {
    window.readBack();
    GoldenImage out;
    out.width = w;
    out.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.pixels.push_back(window.pixel(x0 + x, y0 + y) & 0xFFFFFF);
    return out;
}
