/*
 * Turns a host-style file-select request into one dialog and writes the chosen path back into the
 * request's buffer. start() copies the request into a FileChooserRequest and asks the shared
 * chooser for a session; poll() watches that session and passes a chosen path to deliver(). Once
 * an answer has arrived the session is dropped, and further polls just repeat the stored state.
 * Modal dialogs take the same route through a session that already has its answer.
 */
#include "platform/gui/CFileSelector.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#if defined(__linux__)
#include "platform/gui/DesktopFileChooser.h"
#endif

namespace {

// Reads at most capacity bytes, so a fixed-size field filled to its last byte without a terminator
// is still read within its bounds; null gives an empty string.
std::string boundedText(const char* text, std::size_t capacity) {
    return text != nullptr ? std::string(text, strnlen(text, capacity)) : std::string();
}

bool hasExtension(const std::string& path) {
    // Only a dot after the last separator counts: "/a.b/song" has no extension, and neither has
    // "/a/.bgp", whose dot comes directly after the slash.
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// A modal dialog has run to its end before the session exists.
class AnsweredSession : public FileChooserSession {
public:
    AnsweredSession(bool chosen, std::string path) : chosen(chosen), answer(std::move(path)) {}
    FileChooserState poll(std::string& path) override {
        if (!chosen) {
            return FileChooserState::cancelled;
        }
        path = answer;
        return FileChooserState::chosen;
    }

private:
    bool chosen;
    std::string answer;
};

}  // namespace

FileChooser answeredAtOnce(ModalFileChooser modal) {
    // An empty function stays an empty chooser, which start() reports as unavailable instead of
    // calling it.
    if (!modal) {
        return FileChooser();
    }
    return [modal = std::move(modal)](const FileChooserRequest& request) -> std::unique_ptr<FileChooserSession> {
        std::string path;
        const bool chosen = modal(request, path);
        return std::make_unique<AnsweredSession>(chosen, std::move(path));
    };
}

FileChooserState waitForAnswer(FileChooserSession& session, std::string& path) {
    for (;;) {
        const FileChooserState state = session.poll(path);
        if (state != FileChooserState::open) {
            return state;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CFileSelector::CFileSelector(AudioEffect*) {}
CFileSelector::~CFileSelector() = default;

FileChooser& CFileSelector::chooser() {
#if defined(__linux__)
    static FileChooser current = DesktopFileChooser::open;  // the desktop's own dialog
#else
    static FileChooser current;
#endif
    return current;
}

void CFileSelector::setChooser(FileChooser newChooser) { chooser() = std::move(newChooser); }

FileChooserState CFileSelector::start(vst::VstFileSelect* select) {
    // Resetting first closes a dialog left from an earlier start, and the early returns below then
    // leave a settled state for poll() to repeat.
    session.reset();
    request = nullptr;
    state = FileChooserState::cancelled;
    if (select == nullptr || select->returnPath == nullptr) {
        return state;
    }
    if (select->command != vst::kVstFileLoad && select->command != vst::kVstFileSave) {
        return state;  // only single files are asked for
    }
    if (!chooser()) {
        return state = FileChooserState::unavailable;
    }
    asked = FileChooserRequest();
    asked.save = select->command == vst::kVstFileSave;
    asked.title = boundedText(select->title, sizeof select->title);
    asked.initialPath = boundedText(select->initialPath, 4096);
    // A null list or a negative count gives no filters.
    const int types = select->fileTypes != nullptr ? std::max(0, static_cast<int>(select->nbFileTypes)) : 0;
    for (int i = 0; i < types; ++i) {
        const vst::VstFileType& type = select->fileTypes[i];
        std::string extension = boundedText(type.unixType, sizeof type.unixType);
        if (extension.empty()) {
            extension = boundedText(type.dosType, sizeof type.dosType);
        }
        asked.filters.push_back({boundedText(type.name, sizeof type.name), extension});
    }
    session = chooser()(asked);
    if (session == nullptr) {
        return state = FileChooserState::unavailable;
    }
    request = select;
    state = FileChooserState::open;
    // The first poll happens here, so a dialog that answered at once returns its result from
    // start() itself.
    return poll();
}

FileChooserState CFileSelector::poll() {
    if (state != FileChooserState::open || session == nullptr) {
        return state;
    }
    std::string path;
    const FileChooserState answer = session->poll(path);
    if (answer == FileChooserState::open) {
        return state;
    }
    session.reset();
    state = answer == FileChooserState::chosen ? deliver(path) : answer;
    return state;
}

FileChooserState CFileSelector::deliver(const std::string& chosenPath) {
    std::string path = chosenPath;
    if (path.empty()) {
        return FileChooserState::cancelled;
    }
    // The extension is added before the length check, so the check covers the final name: "song"
    // with a first filter of "bgp" is measured as "song.bgp".
    if (asked.save && !hasExtension(path) && !asked.filters.empty() && !asked.filters.front().extension.empty()) {
        path += "." + asked.filters.front().extension;
    }
    const std::size_t capacity =
        request->sizeReturnPath > 0 ? static_cast<std::size_t>(request->sizeReturnPath) : kDefaultReturnPathSize;
    // The extra byte is the terminator: a 1024-byte buffer takes a path of at most 1023 bytes.
    if (path.size() + 1 > capacity) {
        return FileChooserState::cancelled;  // a cut path would name another file
    }
    std::memcpy(request->returnPath, path.c_str(), path.size() + 1);
    request->nbReturnPath = 1;
    return FileChooserState::chosen;
}

long CFileSelector::run(vst::VstFileSelect* select) {
    // start() may already return the final answer, and then the loop never sleeps.
    FileChooserState answer = start(select);
    while (answer == FileChooserState::open) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer = poll();
    }
    return answer == FileChooserState::chosen ? 1 : 0;
}
