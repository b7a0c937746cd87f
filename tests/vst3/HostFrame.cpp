#include "vst3/HostFrame.h"

#include <poll.h>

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

tresult PLUGIN_API HostFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (view == nullptr || newSize == nullptr) return kInvalidArgument;
    resizeRequests.push_back(*newSize);
    if (refuseResize) return kResultFalse;
    // The host's window takes the size; then the view is told.
    return view->onSize(newSize);
}

void HostFrame::runOnce() {
    // Copies: a handler may unregister itself while it runs.
    const auto timers = registeredTimers;
    for (const Timer& timer : timers) timer.handler->onTimer();
    runEventHandlers();
}

void HostFrame::runEventHandlers() {
    std::vector<pollfd> watched;
    for (const Linux::FileDescriptor fd : descriptors) watched.push_back({fd, POLLIN, 0});
    if (watched.empty() || poll(watched.data(), watched.size(), 0) <= 0) return;
    const auto handlers = eventHandlers;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        // A handler unregistered by an earlier one is not called.
        const bool stillRegistered = std::find(eventHandlers.begin(), eventHandlers.end(), handlers[i]) !=
                                     eventHandlers.end();
        if (stillRegistered && (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            handlers[i]->onFDIsSet(watched[i].fd);
        }
    }
}

}  // namespace vst3host
