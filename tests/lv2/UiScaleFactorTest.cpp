// The LV2 UI at the host's ui:scaleFactor: loaded through suil with the
// option, it opens its window at that size and asks the host for it through
// ui:resize. Uses the display in DISPLAY (e.g. Xvfb); skipped without one.
#include <gtest/gtest.h>

#include "testhost/WindowTestSkip.h"
#include <suil/suil.h>

#include <cstdlib>
#include <cstdint>

#include "lv2/Lv2TestWorld.h"
#include "lv2/atom/atom.h"
#include "lv2/options/options.h"
#include "lv2/ui/ui.h"
#include "testhost/XdoTool.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include "testhost/HostWindow.h"

namespace {

struct Asked {
    int width = 0;
    int height = 0;
};

int recordResize(LV2UI_Feature_Handle handle, int width, int height) {
    auto* asked = static_cast<Asked*>(handle);
    asked->width = width;
    asked->height = height;
    return 0;
}

void ignoreWrite(SuilController, uint32_t, uint32_t, uint32_t, const void*) {}

TEST(Lv2UiScale, TheHostsScaleFactorSetsTheWindowSizeTheUiAsksFor) {
    if (std::getenv("DISPLAY") == nullptr) {
        SKIP_WINDOW_TEST("no DISPLAY");
    }
    Display* display = testhost::openDisplayPatiently();
    if (display == nullptr) {
        SKIP_WINDOW_TEST("cannot open the display");
    }
    unsetenv("GDK_SCALE");  // the host's word comes before the desktop's anyway
    const struct {
        float factor;  // 0: no option
        int width;
        int height;
    } cases[] = {{2.0f, 1024, 960}, {1.5f, 768, 720}, {1.3f, 640, 600}, {0.0f, 512, 480}, {-2.0f, 512, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        const Window parent = testhost::mappedHostWindow(display, 0, 0, 1024, 960);
        lv2test::UridMap urids;
        const LV2_URID_Map* map = static_cast<const LV2_URID_Map*>(urids.mapFeature()->data);
        const float factor = c.factor;
        const LV2_Options_Option options[] = {
            {LV2_OPTIONS_INSTANCE, 0, map->map(map->handle, LV2_UI__scaleFactor), sizeof factor,
             map->map(map->handle, LV2_ATOM__Float), &factor},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        Asked asked;
        LV2UI_Resize resize{&asked, recordResize};
        const LV2_Feature parentEntry{LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))};
        const LV2_Feature idleEntry{LV2_UI__idleInterface, nullptr};
        const LV2_Feature resizeEntry{LV2_UI__resize, &resize};
        const LV2_Feature optionsEntry{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        const LV2_Feature* features[] = {&parentEntry, &idleEntry, &resizeEntry, urids.mapFeature(),
                                         c.factor != 0.0f ? &optionsEntry : nullptr, nullptr};
        SuilHost* host = suil_host_new(ignoreWrite, nullptr, nullptr, nullptr);
        SuilInstance* instance =
            suil_instance_new(host, nullptr, LV2_UI__X11UI, "urn:graumholt:skarnel", "urn:graumholt:skarnel#ui",
                              LV2_UI__X11UI, SKARNEL_LV2_BUNDLE "/", SKARNEL_LV2_UI_BINARY, features);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(asked.width, c.width);
        EXPECT_EQ(asked.height, c.height);
        const auto child = static_cast<Window>(reinterpret_cast<std::uintptr_t>(suil_instance_get_widget(instance)));
        XWindowAttributes attributes{};
        XSync(display, False);
        ASSERT_NE(XGetWindowAttributes(display, child, &attributes), 0);
        EXPECT_EQ(attributes.width, c.width);
        EXPECT_EQ(attributes.height, c.height);
        suil_instance_free(instance);
        suil_host_free(host);
        XDestroyWindow(display, parent);
    }
    XCloseDisplay(display);
}

}  // namespace
