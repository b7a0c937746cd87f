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

IMessage* PeerMessages::create(const char* id) {
    if (host == nullptr || peer == nullptr) return nullptr;
    TUID iid;
    IMessage::iid.toTUID(iid);
    IMessage* message = nullptr;
    if (host->createInstance(iid, iid, reinterpret_cast<void**>(&message)) != kResultOk || message == nullptr) {
        return nullptr;
    }
    message->setMessageID(id);
    if (message->getAttributes() == nullptr) {
        message->release();
        return nullptr;
    }
    return message;
}

void PeerMessages::send(IMessage* message) {
    if (message == nullptr) return;
    if (peer != nullptr) peer->notify(message);
    message->release();
}

bool isMessage(IMessage* message, const char* id) {
    return message != nullptr && message->getMessageID() != nullptr && std::strcmp(message->getMessageID(), id) == 0;
}

}  // namespace Graumholt::Vst3
