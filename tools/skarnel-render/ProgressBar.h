#pragma once
// A progress bar on standard error, drawn only for a terminal and for files
// long enough to wait for.
#include <cstdint>

namespace render {

class ProgressBar {
public:
    // total 0 or less: length unknown, no bar.
    ProgressBar(std::int64_t totalFrames, int sampleRate, bool quiet);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance(std::int64_t frames);
    // Clears the bar's line.
    void finish();

private:
    bool shown = false;
    std::int64_t total = 0;
    std::int64_t done = 0;
    int drawnPercent = -1;
};

}  // namespace render
