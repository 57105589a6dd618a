// Materials over any bytes: XML when the input starts with '<', else the binary form.
// Whatever is read is written back and read again, and must come back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/scene3d/material.h"

namespace {

// Takes the reports that malformed input may raise and drops them.
void Quiet(const char*, const char*, const char*) {}

// Aborts on the first difference. Flags are not compared here, so a caller that needs them equal
// has to check them itself.
void Same(const CMaterial& a, const CMaterial& b) {
    if (a.diffuse != b.diffuse || a.specular != b.specular || a.opacity != b.opacity ||
        std::strcmp(a.mapName.c_str(), b.mapName.c_str()) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetReportObserver(&Quiet);
    if (size > 0 && data[0] == '<') {
        pugi::xml_document doc;
        if (!doc.load_buffer(data, size)) return 0;
        // A document without a usable first element gives no material, and the input is passed
        // over.
        std::unique_ptr<CMaterial> m(CMaterial::loadXml(doc.first_child()));
        if (!m) return 0;
        pugi::xml_document out;
        pugi::xml_node element = out.append_child("material");
        m->saveXml(element);
        std::unique_ptr<CMaterial> again(CMaterial::loadXml(element));
        // Whatever saveXml wrote must load again, even where the first input was odd.
        if (!again) std::abort();
        Same(*m, *again);
        return 0;
    }
    zephra::filesystem::BoundedReader in(data, size);
    std::unique_ptr<CMaterial> m(CMaterial::loadBin(in));
    if (!m) return 0;
    // The binary form has one fixed size, so the array needs no length from the encoder and the
    // second read gets exactly these bytes.
    uint8_t bytes[CMaterial::kBinarySize];
    m->encodeBin(bytes);
    zephra::filesystem::BoundedReader back(bytes, sizeof bytes);
    std::unique_ptr<CMaterial> again(CMaterial::loadBin(back));
    if (!again || again->flags != m->flags) std::abort();
    Same(*m, *again);
    // The clone is owned separately from its source, and both are freed on return.
    std::unique_ptr<CMaterial> copy(m->clone());
    Same(*m, *copy);
    return 0;
}
