// SPDX-License-Identifier: MIT
// How the window chooses its renderer and paces its frames.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_platform.h"

TEST(WindowRenderer, SoftwareOpenGlIsRecognisedByName) {
    const struct {
        const char* gl_renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"SwiftShader Device (Subzero)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},  // LLVM, but a GPU
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kw::gl_renderer_is_software(c.gl_renderer), c.software) << c.gl_renderer;
}

TEST(WindowPacing, EarlyFramesSleepOutTheRefreshAndLateOnesDoNot) {
    const double hz60 = 1.0 / 60.0;
    EXPECT_EQ(kw::pacing_delay_ms(hz60, 0.0), 16u);    // a present that returned at once
    EXPECT_EQ(kw::pacing_delay_ms(hz60, 0.004), 12u);  // rounded down: never sleeps past the refresh
    EXPECT_EQ(kw::pacing_delay_ms(hz60, 0.0162), 0u);  // a vsynced present that waited
    EXPECT_EQ(kw::pacing_delay_ms(hz60, 0.040), 0u);   // a slow frame goes straight on
    EXPECT_EQ(kw::pacing_delay_ms(1.0 / 30.0, 0.003), 30u);
}
