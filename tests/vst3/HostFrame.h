#pragma once
// The host's side of an editor view on Linux: the frame the view may ask to
// resize (it takes the size and tells the view, as a host does, unless the
// test has it refuse), and the run loop that calls the view's timers and,
// when their descriptors have input, its event handlers (here when the test
// says so, as a host's loop does between its events).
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

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Calls every registered timer once, then runEventHandlers().
    void runOnce();
    // Calls the event handlers whose descriptors have input now (no wait).
    void runEventHandlers();
    const std::vector<Timer>& timers() const { return registeredTimers; }
    std::size_t eventHandlerCount() const { return eventHandlers.size(); }
    const std::vector<Steinberg::Linux::FileDescriptor>& watchedDescriptors() const { return descriptors; }

    // The sizes views asked for, in order; whether to refuse them.
    std::vector<Steinberg::ViewRect> resizeRequests;
    bool refuseResize = false;

private:
    std::vector<Timer> registeredTimers;
    std::vector<Steinberg::Linux::IEventHandler*> eventHandlers;
    std::vector<Steinberg::Linux::FileDescriptor> descriptors;
};

}  // namespace vst3host
