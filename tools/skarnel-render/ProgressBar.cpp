#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace render {

namespace {
constexpr double kMinimumSeconds = 5.0;  // shorter files render before a bar would mean anything
constexpr int kBarWidth = 40;
}  // namespace

ProgressBar::ProgressBar(std::int64_t totalFrames, int sampleRate, bool quiet) : total(totalFrames) {
    shown = !quiet && totalFrames > 0 && sampleRate > 0 &&
            static_cast<double>(totalFrames) / sampleRate > kMinimumSeconds && isatty(STDERR_FILENO) == 1;
}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::advance(std::int64_t frames) {
    if (!shown) return;
    done += frames;
    int percent = static_cast<int>(done * 100 / total);
    if (percent > 100) percent = 100;
    if (percent == drawnPercent) return;
    drawnPercent = percent;
    int filled = percent * kBarWidth / 100;
    std::string bar = "\rrendering [" + std::string(static_cast<std::size_t>(filled), '#') +
                      std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " +
                      std::to_string(percent) + "%";
    std::fputs(bar.c_str(), stderr);
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (!shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown = false;
}

}  // namespace render
