#include "editor/EditorScalePreference.h"

#include <atomic>

#include "platform/gui/UiScale.h"

namespace {

class ProcessScalePreference final : public EditorScalePreference {
public:
    int chosenPercent() const override { return percent.load(std::memory_order_relaxed); }
    void choose(int value) override {
        if (UiScale::isOffered(value)) {
            percent.store(value, std::memory_order_relaxed);
        }
    }

private:
    std::atomic<int> percent{0};  // editors of several instances may run on different UI threads
};

}  // namespace

EditorScalePreference& processScalePreference() {
    static ProcessScalePreference preference;
    return preference;
}

int chooseEditorScale(int userPercent, double hostFactor, double desktopFactor) {
    if (UiScale::isOffered(userPercent)) {
        return userPercent;
    }
    for (const double factor : {hostFactor, desktopFactor}) {
        if (factor > 0.0 && factor < 100.0) {
            return UiScale::nearestOffered(factor * 100.0);
        }
    }
    return UiScale::kNormal;
}
