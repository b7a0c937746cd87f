#pragma once
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace Graumholt::Vst3 {

// The names of the messages the processor and the controller exchange, and
// of their attributes.
namespace Message {
// Processor → controller: the token of its ProcessorLink ("token", int).
inline constexpr const char* kLink = "Skarnel.Link";
// Processor → controller: the rate it runs at ("rate", float).
inline constexpr const char* kSampleRate = "Skarnel.SampleRate";
// Controller → processor: connected; the processor answers with the two above.
inline constexpr const char* kHello = "Skarnel.Hello";
// Controller → processor: the current program's new name ("name", string), from a LOAD in the editor.
inline constexpr const char* kProgramName = "Skarnel.ProgramName";
inline constexpr const char* kTokenKey = "token";
inline constexpr const char* kRateKey = "rate";
inline constexpr const char* kNameKey = "name";
}  // namespace Message

// One half's side of the connection to the other half: the host's
// application (which makes messages) and the peer the host connected.
// Messages go only from UI-thread calls, never from process().
//
// UI thread only.
class PeerMessages {
public:
    PeerMessages() = default;
    ~PeerMessages() { forget(); }
    PeerMessages(const PeerMessages&) = delete;
    PeerMessages& operator=(const PeerMessages&) = delete;

    // From initialize: keeps the host's application, if the context is one.
    void setHostContext(Steinberg::FUnknown* context);
    // IConnectionPoint's connect and disconnect.
    Steinberg::tresult connect(Steinberg::Vst::IConnectionPoint* other);
    Steinberg::tresult disconnect(Steinberg::Vst::IConnectionPoint* other);
    // From terminate: lets go of the host and the peer.
    void forget();

    // Sends a message with no attribute, or with one. Nothing goes when there
    // is no peer or the host makes no messages; a failure on the host's side
    // (out of memory) loses the message and throws nothing.
    void send(const char* id);
    void sendInt(const char* id, const char* key, Steinberg::int64 value);
    void sendFloat(const char* id, const char* key, double value);
    void sendString(const char* id, const char* key, const Steinberg::Vst::TChar* text);

private:
    template <typename Fill>
    void sendFilled(const char* id, Fill fill);

    Steinberg::Vst::IHostApplication* host = nullptr;
    Steinberg::Vst::IConnectionPoint* peer = nullptr;
};

// Whether a message is the one named.
bool isMessage(Steinberg::Vst::IMessage* message, const char* id);

}  // namespace Graumholt::Vst3
