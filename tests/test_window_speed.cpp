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

TEST(WindowPacing, FramesAreDueOneRefreshApartWhateverTheSleepsOverran) {
    const double r = 1.0 / 60.0;
    const struct {
        const char* what;
        double due, now, next;
    } cases[] = {
        {"on time", 0.0, 0.005, r},
        {"woken 2 ms late: the next sleep is shorter", r, r + 0.002 + 0.005, 2 * r},
        {"a frame longer than a refresh: the next at once", r, 2.5 * r, 2.5 * r},
        {"a stall: counted afresh, no burst after it", r, 1.0, 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(kw::next_frame_due(c.due, c.now, r), c.next) << c.what;
    // Frames of 4 ms whose sleeps each overrun by 1.5 ms still come 60 a second.
    double due = 0.0, start = 0.0;
    for (int i = 0; i < 600; ++i) {
        const double end = start + 0.004;
        due = kw::next_frame_due(due, end, r);
        start = end + kw::pacing_delay_ms(r, r - (due - end)) / 1000.0 + 0.0015;
    }
    EXPECT_NEAR(600 / start, 60.0, 0.5);
}
