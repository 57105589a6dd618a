/*
 * Checks that a material keeps its values through its binary and XML forms, and which rules the
 * loaders apply to unusual input. Specs supplies the shared cases; the fixture writer turns one
 * into bytes or text, FromBin or FromXml loads it, and ExpectSame compares the fields. The result
 * is then saved and compared again. Flags are checked outside ExpectSame because the forms differ:
 * binary keeps the full value, XML the low eight bits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>

#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/storage_file.h"
#include "engine/scene3d/material.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/mesh_writer.h"

using meshtool::MaterialSpec;

namespace {

std::unique_ptr<CMaterial> FromBin(const std::string& bytes) {
    zephra::filesystem::BoundedReader in(bytes.data(), bytes.size());
    return std::unique_ptr<CMaterial>(CMaterial::loadBin(in));
}

// Null means either that the text is not XML or that the loader refused it. The document dies on
// return, so a material has to hold its own copies of the strings.
std::unique_ptr<CMaterial> FromXml(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str())) return nullptr;
    return std::unique_ptr<CMaterial>(CMaterial::loadXml(doc.first_child()));
}

std::vector<MaterialSpec> Specs() {
    std::vector<MaterialSpec> specs(5);
    specs[1].diffuse = 0x123456;
    specs[1].specular = 0x0A0B0C;
    specs[1].specularPower = 12.5f;
    specs[1].opacity = 17;
    specs[1].flags = 0xFC;
    specs[2].map = "wood.tga";
    specs[2].scrollU = 0.25f;
    specs[2].scrollV = -1.5f;
    specs[3].map = std::string(70, 'm');  // cut to 63 by the writer
    specs[4].flags = 0x12345620;          // the binary form keeps every flag bit
    return specs;
}

void ExpectSame(const CMaterial& m, const MaterialSpec& s) {
    EXPECT_EQ(m.diffuse, s.diffuse);
    EXPECT_EQ(m.specular, s.specular);
    EXPECT_EQ(m.specularPower, s.specularPower);
    EXPECT_EQ(m.opacity, s.opacity);
    EXPECT_EQ(m.scrollU, s.scrollU);
    EXPECT_EQ(m.scrollV, s.scrollV);
    // Specs has no value for this field, so a loaded material is expected to have it at zero.
    EXPECT_EQ(m.emissive, 0u);
    // Names are limited to 63 characters. For shorter ones the cut changes nothing.
    EXPECT_STREQ(m.mapName.c_str(), s.map.substr(0, 63).c_str());
}

}  // namespace

TEST(Material, BinaryFormReadsAndWritesBackByteForByte) {
    fixtures::TempDir dir;
    for (const MaterialSpec& spec : Specs()) {
        SCOPED_TRACE(spec.flags);
        const std::string bytes = meshtool::buildMaterialBin(spec);
        ASSERT_EQ(bytes.size(), CMaterial::kBinarySize);
        auto m = FromBin(bytes);
        ASSERT_TRUE(m);
        ExpectSame(*m, spec);
        EXPECT_EQ(m->flags, spec.flags);

        zephra::filesystem::StorageFile file(dir.file("out.bin").c_str(), nullptr);
        ASSERT_TRUE(file.open(zephra::filesystem::kOpenWriteTruncate));
        ASSERT_TRUE(m->saveBin(&file));
        // Closed before the file is read back by path, so that the bytes written have reached it.
        file.close();
        EXPECT_EQ(fixtures::readFile(dir.file("out.bin")), bytes);

        std::unique_ptr<CMaterial> copy(m->clone());
        ExpectSame(*copy, spec);
        EXPECT_EQ(copy->flags, spec.flags);
    }
    EXPECT_FALSE(FromBin(std::string(228, '\0')));
}

TEST(Material, XmlFormReadsItsAttributesAndWritesThemBack) {
    for (MaterialSpec spec : Specs()) {
        // The XML loader keeps the low byte, so 0x12345620 is reduced to 0x20 before it is written
        // and compared.
        spec.flags &= 0xFF;
        SCOPED_TRACE(spec.flags);
        auto m = FromXml(meshtool::buildMaterialXml(spec));
        ASSERT_TRUE(m);
        ExpectSame(*m, spec);
        EXPECT_EQ(m->flags, spec.flags);

        pugi::xml_document doc;
        pugi::xml_node element = doc.append_child("material");
        ASSERT_TRUE(m->saveXml(element));
        EXPECT_STREQ(element.attribute("type").as_string(), "guro");
        // The diffuse colour is stored under the attribute ambient_color. Renaming it on one side
        // would break the reload below.
        EXPECT_EQ(element.attribute("ambient_color").as_uint(), spec.diffuse);
        auto again = std::unique_ptr<CMaterial>(CMaterial::loadXml(element));
        ASSERT_TRUE(again);
        ExpectSame(*again, spec);
    }
}

TEST(Material, XmlAttributesFollowTheirRules) {
    struct Case {
        const char* xml;
        bool made;
        uint32_t flags;
        uint8_t opacity;
        float scrollU, scrollV;
        const char* map;
    };
    // Another type or a missing one gives no material. 4660 is 0x1234 and keeps 0x34, and an
    // opacity of 511 ends as 255. A single scroll number leaves the second at 0. Maps of other
    // types are ignored, and of two diffuse maps the later wins.
    const Case cases[] = {
        {"<material type=\"phong\" opacity=\"255\"/>", false, 0, 0, 0, 0, ""},
        {"<material opacity=\"255\"/>", false, 0, 0, 0, 0, ""},
        // A missing opacity is fully transparent.
        {"<material type=\"guro\"/>", true, 0, 0, 0, 0, ""},
        {"<material type=\"guro\" flags=\"4660\" opacity=\"511\"/>", true, 0x34, 0xFF, 0, 0, ""},
        {"<material type=\"guro\" scroll_uv_speed=\"0.5\"/>", true, 0, 0, 0.5f, 0, ""},
        {"<material type=\"guro\" scroll_uv_speed=\"0.5,-2\"/>", true, 0, 0, 0.5f, -2.0f, ""},
        {"<material type=\"guro\"><map type=\"diffuse\" filename=\"a.tga\"/><map type=\"bump\" filename=\"b.tga\"/>"
         "<map type=\"diffuse\" filename=\"c.tga\"/><map type=\"normal\" filename=\"d.tga\"/></material>",
         true, 0, 0, 0, 0, "c.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto m = FromXml(c.xml);
        ASSERT_EQ(m != nullptr, c.made);
        if (!m) continue;
        EXPECT_EQ(m->flags, c.flags);
        EXPECT_EQ(m->opacity, c.opacity);
        EXPECT_EQ(m->scrollU, c.scrollU);
        EXPECT_EQ(m->scrollV, c.scrollV);
        EXPECT_STREQ(m->mapName.c_str(), c.map);
        EXPECT_EQ(m->texture, nullptr);
    }
}

TEST(Material, BlendedQueueTakesAlphaWithoutTheHighReference) {
    struct Case {
        uint32_t flags;
        bool blended;
    };
    // Blended means bit 0x20 set and bit 0x40 clear: 0xA0 and 0x3C qualify, while 0xE0 has both
    // bits and counts as opaque.
    for (const Case& c : {Case{0x00, false}, Case{0x20, true}, Case{0x60, false}, Case{0xA0, true}, Case{0xE0, false},
                          Case{0x40, false}, Case{0x3C, true}}) {
        CMaterial m;
        m.flags = c.flags;
        EXPECT_EQ(m.isBlended(), c.blended) << std::hex << c.flags;
    }
    // A new material starts opaque, unlike one loaded from XML without an opacity, which gets 0.
    CMaterial fresh;
    EXPECT_EQ(fresh.opacity, 255);
    EXPECT_EQ(fresh.texture, nullptr);
}
