/*
 * Drives the shared device pointer with a recording device installed and checks the calls, states
 * and vertex bytes it kept, with install first and uninstall before the last release.
 */
#include <gtest/gtest.h>

#include "engine/video/render_target.h"
#include "tests/fixtures/recording_device.h"

using namespace zephra::video;

TEST(RecordingDevice, RecordsCallsStatesAndVerticesAndHoldsRegistrations) {
    auto* device = new fixtures::RecordingDevice();
    device->install();
    EXPECT_EQ(CurrentDevice, device);
    auto* target = new RenderTarget(16, 16);
    CurrentDevice->registerTexture(target);
    EXPECT_TRUE(CurrentDevice->isTextureRegistered(target));
    // One reference comes from the creation and one from the registration.
    EXPECT_EQ(target->refCount(), 2);
    CurrentDevice->setTexture(0, target);
    CurrentDevice->setRenderState(10, 0);
    CurrentDevice->resetTransform(3);
    // The second reset changes nothing, so only one setTransform is counted below.
    CurrentDevice->resetTransform(3);
    struct V {
        float x, y, z, rhw;
        uint32_t c;
        float u, v;
    } quad[4] = {};
    quad[3].c = 0xFF00FF00;
    // Six floats and a 32-bit colour make the stride 28.
    CurrentDevice->drawPrimitiveUP(43, 4, 2, quad, sizeof(V));
    EXPECT_EQ(device->renderStates[10], 0u);
    EXPECT_EQ(device->stageTextures[0], target);
    EXPECT_EQ(device->count("setTransform 3"), 1);
    EXPECT_EQ(device->count("drawPrimitiveUP 43 4 2 28"), 1);
    ASSERT_EQ(device->drawn.size(), 1u);
    ASSERT_EQ(device->drawn[0].bytes.size(), sizeof quad);
    EXPECT_EQ(reinterpret_cast<const V*>(device->drawn[0].bytes.data())[3].c, 0xFF00FF00u);
    // Unregistering must also empty stage 0, where the texture is still bound.
    CurrentDevice->unregisterTexture(target);
    EXPECT_EQ(device->stageTextures[0], nullptr);
    EXPECT_EQ(target->refCount(), 1);
    target->release();
    device->uninstall();
    EXPECT_EQ(CurrentDevice, nullptr);
    device->release();
}
