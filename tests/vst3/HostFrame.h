#pragma once
// The host's side of an editor view on Linux: the frame the view may ask to
// resize, and the run loop that calls the view's timers and event handlers
// (here when the test says so, as a host's loop does between its events).
#include <vector>

#include "pluginterfaces/gui/iplugview.h"

namespace vst3host {

class HostFrame final : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop {
public:
    struct Timer {
        Steinberg::Linux::ITimerHandler* handler;
        Steinberg::Linux::TimerInterval milliseconds;
    };
    virtual ~HostFrame() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView*, Steinberg::ViewRect*) override {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Calls every registered timer and event handler once.
    void runOnce();
    const std::vector<Timer>& timers() const { return registeredTimers; }
    std::size_t eventHandlerCount() const { return eventHandlers.size(); }

private:
    std::vector<Timer> registeredTimers;
    std::vector<Steinberg::Linux::IEventHandler*> eventHandlers;
    std::vector<Steinberg::Linux::FileDescriptor> descriptors;
};

}  // namespace vst3host
