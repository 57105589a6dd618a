/*
 * Checks that an emitter loads alike from binary records and from XML, and pins what each reader
 * does with odd or damaged input. A test describes the emitter in an EmitterSpec, EmitterFiles
 * turns it into file content and loads it into a CParticleEmitter, and the test reads back
 * parameters and controllers. Some tests also step the emitter, since a loading mistake can show
 * in particles or vertices. ReportLog captures error reports, which separates reported failures
 * from silent ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/random.h"
#include "engine/particles/particle_emitter.h"
#include "tests/particles/particle_test_support.h"

using namespace particles_test;
using fixtures::EmitterSpec;

namespace {

// No two float parameters here share a value, so fields swapped by a reader show up in the
// comparisons.
EmitterSpec richSpec() {
    EmitterSpec spec;
    spec.width = 1.5f;
    spec.height = 0.25f;
    spec.depth = 3.0f;
    spec.flags = kEmitterStretched | kEmitterRandomRotation | kEmitterAdditive;
    spec.maxLifetime = 2.5f;
    spec.maxSpeed = 7.0f;
    spec.widthScale = 0.75f;
    spec.heightScale = 3.5f;
    spec.startSpeedFrom = 1.0f;
    spec.startSpeedTo = 4.0f;
    spec.startRadiusFrom = 0.1f;
    spec.startRadiusTo = 0.3f;
    spec.startDirAngle = 0.6f;
    spec.maxParticles = 100;
    spec.controllers = fixtures::everyController();
    return spec;
}

// Floats are compared without a tolerance: a number written as XML text must parse back to the
// value in the binary file. A parameter added to EmitterParams needs a line here, or a difference
// in it goes unnoticed.
void expectSameParams(const EmitterParams& a, const EmitterParams& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.maxLifetime, b.maxLifetime);
    EXPECT_EQ(a.maxSpeed, b.maxSpeed);
    EXPECT_EQ(a.widthScale, b.widthScale);
    EXPECT_EQ(a.heightScale, b.heightScale);
    EXPECT_EQ(a.startSpeedFrom, b.startSpeedFrom);
    EXPECT_EQ(a.startSpeedTo, b.startSpeedTo);
    EXPECT_EQ(a.startRadiusFrom, b.startRadiusFrom);
    EXPECT_EQ(a.startRadiusTo, b.startRadiusTo);
    EXPECT_EQ(a.startDirAngle, b.startDirAngle);
    EXPECT_EQ(a.maxParticles, b.maxParticles);
    EXPECT_EQ(a.frame, b.frame);
}

// A wrong type records a failure but does not stop the test, so a default-built T is returned and
// the caller's field checks read that instead of a null pointer.
template <class T>
const T& as(const CParticleEmitter& e, uint32_t i) {
    const T* c = dynamic_cast<const T*>(e.controller(i));
    EXPECT_NE(c, nullptr) << "controller " << i;
    static const T none;
    return c ? *c : none;
}

}  // namespace

TEST(EmitterFile, BinaryAndXmlLoadTheSameEmitter) {
    EmitterFiles files;
    EmitterSpec spec = richSpec();
    CParticleEmitter fromBinary, fromXml;
    ASSERT_TRUE(files.loadBinary(fromBinary, spec, "rain.emt"));
    ASSERT_TRUE(files.loadXml(fromXml, spec, "rain_xml.emt"));
    expectSameParams(fromBinary.params(), fromXml.params());
    EXPECT_EQ(fromBinary.params().maxLifetime, 2.5f);
    EXPECT_EQ(fromBinary.params().flags, spec.flags);
    // The interval is lifetime / (maxParticles + 1): 2.5 / (100 + 1), about 0.025 s.
    EXPECT_FLOAT_EQ(fromBinary.spawnInterval(), 2.5f / 101.0f);

    for (const CParticleEmitter* e : {&fromBinary, &fromXml}) {
        SCOPED_TRACE(e == &fromBinary ? "binary" : "xml");
        ASSERT_EQ(e->controllerCount(), 10u);
        // Types 1 to 10 sit at indices 0 to 9, which the fixed indices below rely on.
        for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(e->controller(i)->type, i + 1);
        EXPECT_EQ(as<CParticleCtrlGravity>(*e, 0).gravity, 2.5f);
        EXPECT_EQ(as<CParticleCtrlChaotic>(*e, 1).force, 0.75f);
        EXPECT_EQ(as<CParticleCtrlWhirl>(*e, 2).radius, 1.5f);
        EXPECT_EQ(as<CParticleCtrlWhirl>(*e, 2).period, 3.0f);
        EXPECT_EQ(as<CParticleCtrlSpeeder>(*e, 3).birth, 2.0f);
        EXPECT_EQ(as<CParticleCtrlSpeeder>(*e, 3).death, 0.25f);
        const auto& sizer = as<CParticleCtrlSizer>(*e, 4);
        EXPECT_EQ(sizer.birth, 0.5f);
        EXPECT_EQ(sizer.peak, 2.0f);
        EXPECT_EQ(sizer.death, 0.125f);
        EXPECT_EQ(sizer.peakTime, 0.25f);
        EXPECT_TRUE(sizer.blink);
        EXPECT_EQ(as<CParticleCtrlRotator>(*e, 5).period, -1.5f);
        const auto& colorer = as<CParticleCtrlColorer>(*e, 6);
        EXPECT_EQ(colorer.birth, 0xFF102030u);
        EXPECT_EQ(colorer.peak, 0x80405060u);
        EXPECT_EQ(colorer.death, 0x00708090u);
        EXPECT_EQ(colorer.peakTime, 0.375f);
        const auto& alpha = as<CParticleCtrlAlpha>(*e, 7);
        EXPECT_EQ(alpha.birth, 10u);
        EXPECT_EQ(alpha.peak, 200u);
        EXPECT_EQ(alpha.death, 30u);
        // 0.4 and 0.2 have no exact binary form, so these checks need XML text with enough digits
        // to restore the same float.
        EXPECT_EQ(alpha.peakTime, 0.4f);
        EXPECT_EQ(alpha.peakDuration, 0.2f);
        EXPECT_EQ(as<CParticleCtrlAnimator>(*e, 8).fps, 12u);
        EXPECT_STREQ(as<CParticleCtrlAnimator>(*e, 8).name.c_str(), "sparkle");
        EXPECT_EQ(as<CParticleCtrlBouncer>(*e, 9).altitude, -0.5f);
        EXPECT_EQ(as<CParticleCtrlBouncer>(*e, 9).force, 0.5f);
    }

    // The same seed then gives the same particles and the same vertices.
    for (CParticleEmitter* e : {&fromBinary, &fromXml}) {
        // Both emitters draw from one generator, so it is reseeded before each run; otherwise the
        // second would continue the first one's sequence and get other particles.
        setRandomSeed(5);
        e->setActive(true);
        for (int i = 0; i < 30; ++i) e->update(1.0f / 30.0f, kIdentityCamera);
    }
    ASSERT_EQ(fromBinary.liveCount(), fromXml.liveCount());
    ASSERT_GT(fromBinary.liveCount(), 0u);
    for (uint32_t i = 0; i < fromBinary.liveCount() * 6; ++i) {
        EXPECT_EQ(fromBinary.vertices()[i].x, fromXml.vertices()[i].x);
        EXPECT_EQ(fromBinary.vertices()[i].colour, fromXml.vertices()[i].colour);
    }
    EXPECT_STREQ(fromBinary.getFileName(), "rain.emt");
}

// A missing attribute reads as 0, not as the default: widthScale ends at 0 though a cleared
// emitter has 1. Dropping peak affects both controllers, so the alpha peak of 255 and the sizer
// peak of 1 become 0, while heightScale, still written, keeps its 2.
TEST(EmitterFile, XmlAttributesThatAreMissingReadAsZero) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.maxLifetime = 5.0f;
    spec.widthScale = 2.0f;
    spec.heightScale = 2.0f;
    spec.controllers = {fixtures::alphaCtrl(0, 255, 0, 0.5f, 0.5f), fixtures::sizerCtrl(0, 1, 0, 0.5f, true)};
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadXml(emitter, spec, "soft.emt", {"widthscale", "peak", "blink"}));
    EXPECT_EQ(emitter.params().widthScale, 0.0f);
    EXPECT_EQ(emitter.params().heightScale, 2.0f);
    ASSERT_EQ(emitter.controllerCount(), 2u);
    EXPECT_EQ(as<CParticleCtrlAlpha>(emitter, 0).peak, 0u);
    EXPECT_EQ(as<CParticleCtrlSizer>(emitter, 1).peak, 0.0f);
    EXPECT_FALSE(as<CParticleCtrlSizer>(emitter, 1).blink);
    // Quads of zero width: each quad's left and right corners coincide.
    emitter.setActive(true);
    emitter.update(1.0f, kIdentityCamera);
    ASSERT_GT(emitter.liveCount(), 0u);
    const ParticleVertex* v = emitter.vertices();
    EXPECT_EQ(v[0].x, v[2].x);
    EXPECT_EQ(v[1].x, v[5].x);
}

// Pins how single XML values are read. maxparticles 600 is cut to 512, and birth 4294901760 is
// 0xFFFF0000, above the signed 32-bit maximum, so colours must be read as unsigned. blink accepts
// Yes with a capital, and the 36-character name keeps its first 31 characters.
TEST(EmitterFile, XmlValueForms) {
    EmitterFiles files;
    CParticleEmitter emitter;
    const std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<emitter frame=\"65539\" maxparticles=\"600\" maxlifetime=\"1\" flags=\"66\">"
        "<controller type=\"7\" birth=\"4294901760\" peak=\"255\"/>"
        "<controller type=\"5\" blink=\"Yes\"/>"
        "<controller type=\"9\" name=\"abcdefghijklmnopqrstuvwxyz0123456789\" fps=\"30\"/>"
        "<other type=\"1\"/>"
        "<controller type=\"1\" gravity=\"-2.5\"/>"
        "</emitter>";
    ASSERT_TRUE(files.loadBytes(emitter, xml));
    EXPECT_EQ(emitter.params().maxParticles, 512u);
    EXPECT_EQ(emitter.params().flags, 66u);
    // Four, not five: the element named other is skipped although its type is 1, and the gravity
    // controller after it still loads. The list keeps document order and is not sorted by type.
    ASSERT_EQ(emitter.controllerCount(), 4u);
    EXPECT_EQ(as<CParticleCtrlColorer>(emitter, 0).birth, 0xFFFF0000u);
    EXPECT_EQ(as<CParticleCtrlColorer>(emitter, 0).death, 0u);
    EXPECT_TRUE(as<CParticleCtrlSizer>(emitter, 1).blink);
    EXPECT_STREQ(as<CParticleCtrlAnimator>(emitter, 2).name.c_str(), "abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_EQ(as<CParticleCtrlGravity>(emitter, 3).gravity, -2.5f);
}

// An unknown type ends the list, it is not skipped: of types 1, 11, 1 only the first controller
// survives, and a leading type 0 leaves none. Both readers must agree on each case.
TEST(EmitterFile, ControllerListsStopAtAnUnknownTypeOrSixteen) {
    EmitterFiles files;
    struct Case {
        const char* name;
        std::vector<fixtures::ControllerSpec> controllers;
        uint32_t expected;
    };
    std::vector<fixtures::ControllerSpec> seventeen(17, fixtures::rotatorCtrl(1.0f));
    const Case cases[] = {
        {"unknown type 11", {fixtures::gravityCtrl(1), fixtures::unknownCtrl(11), fixtures::gravityCtrl(2)}, 1},
        {"type 0 first", {fixtures::unknownCtrl(0), fixtures::gravityCtrl(2)}, 0},
        {"seventeen", seventeen, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmitterSpec spec;
        spec.controllers = c.controllers;
        ReportLog log;
        CParticleEmitter bin, xml;
        // A shortened list is not a failure: both loads return true and nothing is reported.
        EXPECT_TRUE(files.loadBinary(bin, spec, "a.emt"));
        EXPECT_TRUE(files.loadXml(xml, spec, "b.emt"));
        EXPECT_EQ(bin.controllerCount(), c.expected);
        EXPECT_EQ(xml.controllerCount(), c.expected);
        EXPECT_EQ(log.count(), 0u);
    }
}

TEST(EmitterFile, BinaryRecordsCutShort) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.controllers = {fixtures::gravityCtrl(1), fixtures::alphaCtrl(1, 2, 3, 0.5f, 0.1f)};
    std::string bytes = fixtures::emitterBinary(spec);
    {
        // The second record lacks its last byte: the list keeps the first only.
        CParticleEmitter emitter;
        EXPECT_TRUE(files.loadBytes(emitter, bytes.substr(0, bytes.size() - 1)));
        EXPECT_EQ(emitter.controllerCount(), 1u);
    }
    {
        // A count larger than the records present stops at the end of the file.
        spec.controllerCount = 9;
        CParticleEmitter emitter;
        EXPECT_TRUE(files.loadBinary(emitter, spec));
        EXPECT_EQ(emitter.controllerCount(), 2u);
    }
    {
        // A header cut short fails the load.
        ReportLog log;
        CParticleEmitter emitter;
        EXPECT_FALSE(files.loadBytes(emitter, bytes.substr(0, 127), "short.emt"));
        EXPECT_TRUE(log.has("CParticleEmitter::Load"));
        // After a failed load the emitter can still be activated and stepped, but with
        // maxParticles 0 it spawns nothing and has no vertex buffer.
        EXPECT_EQ(emitter.controllerCount(), 0u);
        EXPECT_EQ(emitter.params().maxParticles, 0u);
        emitter.setActive(true);
        emitter.update(0.5f, kIdentityCamera);
        EXPECT_EQ(emitter.liveCount(), 0u);
        EXPECT_EQ(emitter.vertexBuffer(), nullptr);
    }
}

// The first byte picks the reader: 0 means binary, another value XML. A failed binary load is
// reported by Load alone, while a failed XML load is also reported by Load_Xml, with the file name
// as detail. An empty file has no first byte and fails without an XML report.
TEST(EmitterFile, FailuresAndTheirReports) {
    EmitterFiles files;
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        bool xmlReport;
    };
    std::string badMagic = fixtures::emitterBinary(EmitterSpec{});
    // Index 3 leaves the first byte at 0, so the binary reader is still chosen and rejects the
    // magic.
    badMagic[3] = 'x';
    const Case cases[] = {
        {"wrong magic", badMagic, false, false},
        {"empty file", "", false, false},
        {"a first byte other than 0 selects XML", std::string("\x01") + fixtures::emitterBinary(EmitterSpec{}).substr(1),
         false, true},
        {"XML without an emitter element", "<?xml version=\"1.0\"?><emmiter maxparticles=\"3\"/>", false, true},
        {"broken XML", "<emitter maxparticles=\"3\"", false, true},
        {"XML emitter", "<emitter maxparticles=\"3\" maxlifetime=\"1\"/>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportLog log;
        CParticleEmitter emitter;
        EXPECT_EQ(files.loadBytes(emitter, c.bytes, "fx.emt"), c.loads);
        EXPECT_EQ(log.has("CParticleEmitter::Load"), !c.loads);
        EXPECT_EQ(log.has("CParticleEmitter::Load_Xml"), c.xmlReport);
        if (c.xmlReport) {
            for (const Report& r : reports()) {
                if (r.operation == "CParticleEmitter::Load_Xml") {
                    EXPECT_EQ(r.detail, "fx.emt");
                }
            }
        }
    }
    ReportLog log;
    CParticleEmitter emitter;
    // A missing file also returns false, but without a report, unlike a file that exists and is
    // malformed.
    EXPECT_FALSE(emitter.Load("missing.emt"));
    EXPECT_EQ(log.count(), 0u);
}

// Loads XML over a running emitter that came from binary. The first load left ten controllers,
// flags and live particles, and the second spec has none of these, so leftovers would show.
// clear() then restores the defaults, such as widthScale 1, and drops the vertex buffer.
TEST(EmitterFile, LoadingAgainReplacesEverything) {
    EmitterFiles files;
    EmitterSpec first = richSpec();
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, first, "one.emt"));
    emitter.setActive(true);
    emitter.update(0.5f, kIdentityCamera);
    EmitterSpec second;
    second.maxParticles = 3;
    ASSERT_TRUE(files.loadXml(emitter, second, "two.emt"));
    EXPECT_EQ(emitter.liveCount(), 0u);
    EXPECT_EQ(emitter.controllerCount(), 0u);
    EXPECT_EQ(emitter.params().maxParticles, 3u);
    EXPECT_EQ(emitter.params().flags, 0u);
    EXPECT_STREQ(emitter.getFileName(), "two.emt");
    emitter.clear();
    EXPECT_EQ(emitter.params().widthScale, 1.0f);
    EXPECT_EQ(emitter.vertexBuffer(), nullptr);
}
