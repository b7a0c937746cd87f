#pragma once
// Window tests need an X server (and xdotool for real input). Without one
// they report a skip that names the reason, so ctest lists them as not run;
// a test run that must cover them (tools/test.sh sets
// SKARNEL_REQUIRE_DISPLAY) fails instead, so it never counts them as passed.
#include <gtest/gtest.h>

#include <cstdlib>

namespace testhost {

inline bool displayRequired() {
    const char* required = std::getenv("SKARNEL_REQUIRE_DISPLAY");
    return required != nullptr && *required != '\0' && *required != '0';
}

}  // namespace testhost

// Leaves the current test function: a failure when a display is required,
// otherwise a skip.
#define SKIP_WINDOW_TEST(reason)                                                                \
    do {                                                                                        \
        if (testhost::displayRequired()) GTEST_FAIL() << "window test not run: " << reason;    \
        GTEST_SKIP() << "WINDOW TEST NOT RUN: " << reason;                                      \
    } while (0)
