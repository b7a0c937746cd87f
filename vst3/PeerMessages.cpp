#include "vst3/PeerMessages.h"

#include <cstring>

namespace Graumholt::Vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

void PeerMessages::setHostContext(FUnknown* context) {
    if (host != nullptr) {
        host->release();
        host = nullptr;
    }
    if (context != nullptr &&
        context->queryInterface(IHostApplication::iid, reinterpret_cast<void**>(&host)) != kResultOk) {
        host = nullptr;
    }
}

tresult PeerMessages::connect(IConnectionPoint* other) {
    if (other == nullptr) return kInvalidArgument;
    if (peer != nullptr) return kResultFalse;
    peer = other;
    peer->addRef();
    return kResultOk;
}

tresult PeerMessages::disconnect(IConnectionPoint* other) {
    if (other == nullptr || other != peer) return kInvalidArgument;
    peer->release();
    peer = nullptr;
    return kResultOk;
}

void PeerMessages::forget() {
    if (peer != nullptr) {
        peer->release();
        peer = nullptr;
    }
    setHostContext(nullptr);
}

template <typename Fill>
void PeerMessages::sendFilled(const char* id, Fill fill) {
    if (host == nullptr || peer == nullptr) return;
    IMessage* message = nullptr;
    try {
        TUID iid;
        IMessage::iid.toTUID(iid);
        if (host->createInstance(iid, iid, reinterpret_cast<void**>(&message)) == kResultOk && message != nullptr) {
            message->setMessageID(id);
            IAttributeList* attributes = message->getAttributes();
            if (attributes != nullptr && fill(*attributes)) peer->notify(message);
        }
    } catch (...) {
        // The host's side failed: the message is lost, the caller goes on.
    }
    if (message != nullptr) message->release();
}

void PeerMessages::send(const char* id) {
    sendFilled(id, [](IAttributeList&) { return true; });
}

void PeerMessages::sendInt(const char* id, const char* key, int64 value) {
    sendFilled(id, [&](IAttributeList& attributes) { return attributes.setInt(key, value) == kResultOk; });
}

void PeerMessages::sendFloat(const char* id, const char* key, double value) {
    sendFilled(id, [&](IAttributeList& attributes) { return attributes.setFloat(key, value) == kResultOk; });
}

void PeerMessages::sendString(const char* id, const char* key, const TChar* text) {
    sendFilled(id, [&](IAttributeList& attributes) { return attributes.setString(key, text) == kResultOk; });
}

bool isMessage(IMessage* message, const char* id) {
    return message != nullptr && message->getMessageID() != nullptr && std::strcmp(message->getMessageID(), id) == 0;
}

}  // namespace Graumholt::Vst3
