#include "tests/render/golden_png.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/crc32.h"
#include "tests/fixtures/fixture_files.h"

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
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        z.push_back(char(last ? 1 : 0));
        z.push_back(char(n & 0xFF));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xFF));
        z.push_back(char((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        if (last) break;
    }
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
    size_t p = 2;
    while (p + 5 <= z.size()) {
        bool last = z[p] & 1;
        size_t n = uint8_t(z[p + 1]) | uint8_t(z[p + 2]) << 8;
        if (p + 5 + n > z.size()) return false;
        raw.append(z, p + 5, n);
        p += 5 + n;
        if (last) break;
    }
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
