#pragma once
// An output that appears whole or not at all: it is written to a temporary
// file in the destination's folder and renamed over the destination only
// when complete. Dropped without commit(), the temporary file is removed.
#include <string>

namespace render {

class AtomicOutputFile {
public:
    // Creates the temporary file; throws RenderError when the folder is not writable.
    explicit AtomicOutputFile(const std::string& destination);
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    const std::string& temporaryPath() const { return temporary; }
    // The open descriptor of the temporary file; ownership passes to the caller.
    int releaseDescriptor();
    // Renames the finished temporary file to the destination.
    void commit();

private:
    std::string destination;
    std::string temporary;
    int descriptor = -1;
    bool committed = false;
};

// Called from a signal handler: removes the temporary files still open so
// nothing half-written stays behind when the run is stopped.
void removeUncommittedOutputs();

}  // namespace render
