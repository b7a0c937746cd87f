#include "vst3/HostFrame.h"

#include <algorithm>

namespace vst3host {

using namespace Steinberg;

tresult PLUGIN_API HostFrame::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostFrame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) {
    if (handler == nullptr) return kInvalidArgument;
    eventHandlers.push_back(handler);
    descriptors.push_back(fd);
    return kResultOk;
}

tresult PLUGIN_API HostFrame::unregisterEventHandler(Linux::IEventHandler* handler) {
    for (std::size_t i = 0; i < eventHandlers.size(); ++i) {
        if (eventHandlers[i] == handler) {
            eventHandlers.erase(eventHandlers.begin() + static_cast<long>(i));
            descriptors.erase(descriptors.begin() + static_cast<long>(i));
            return kResultOk;
        }
    }
    return kInvalidArgument;
}

tresult PLUGIN_API HostFrame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) {
    if (handler == nullptr || milliseconds == 0) return kInvalidArgument;
    registeredTimers.push_back({handler, milliseconds});
    return kResultOk;
}

tresult PLUGIN_API HostFrame::unregisterTimer(Linux::ITimerHandler* handler) {
    const auto found = std::find_if(registeredTimers.begin(), registeredTimers.end(),
                                    [&](const Timer& t) { return t.handler == handler; });
    if (found == registeredTimers.end()) return kInvalidArgument;
    registeredTimers.erase(found);
    return kResultOk;
}

void HostFrame::runOnce() {
    // Copies: a handler may unregister itself while it runs.
    const auto timers = registeredTimers;
    for (const Timer& timer : timers) timer.handler->onTimer();
    const auto handlers = eventHandlers;
    for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i]->onFDIsSet(descriptors[i]);
}

}  // namespace vst3host
