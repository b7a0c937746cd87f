#include "vst3/ProcessorLink.h"

#include <map>
#include <mutex>
#include <random>

namespace Graumholt::Vst3 {

namespace {

// The links of this process by token. UI threads only (a mutex, never the audio thread).
struct Registry {
    std::mutex lock;
    std::map<std::int64_t, std::weak_ptr<ProcessorLink>> links;
    // High half: a number drawn once per process, so a token from another
    // process does not name one of ours; low half: a counter.
    const std::int64_t processPart = static_cast<std::int64_t>(std::random_device{}() & 0x7fffffffu) << 32;
    std::uint32_t next = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::shared_ptr<ProcessorLink> ProcessorLink::make() {
    Registry& all = registry();
    const std::lock_guard<std::mutex> held(all.lock);
    const std::int64_t token = all.processPart | ++all.next;
    std::shared_ptr<ProcessorLink> link(new ProcessorLink(token));
    all.links[token] = link;
    return link;
}

std::shared_ptr<ProcessorLink> ProcessorLink::find(std::int64_t token) {
    Registry& all = registry();
    const std::lock_guard<std::mutex> held(all.lock);
    const auto found = all.links.find(token);
    return found != all.links.end() ? found->second.lock() : nullptr;
}

ProcessorLink::~ProcessorLink() {
    Registry& all = registry();
    const std::lock_guard<std::mutex> held(all.lock);
    all.links.erase(identity);
}

}  // namespace Graumholt::Vst3
