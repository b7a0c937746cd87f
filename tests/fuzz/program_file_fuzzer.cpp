// Feeds arbitrary bytes to the program file reader. Whatever the file holds,
// the record must keep every value in 0..1 and a terminated name, and a
// record once read must be written and read again to the very same file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/DivASkarnelProgram.h"

namespace {

std::string folder;

void removeFolder() {
    if (!folder.empty()) {
        std::remove((folder + "/input.bgp").c_str());
        std::remove((folder + "/first.bgp").c_str());
        std::remove((folder + "/second.bgp").c_str());
        ::rmdir(folder.c_str());
    }
}

const std::string& workFolder() {
    if (folder.empty()) {
        // Saving flushes to the disk; a memory file system keeps that cheap.
        char inMemory[] = "/dev/shm/program_file_fuzzer.XXXXXX";
        char onDisk[] = "/tmp/program_file_fuzzer.XXXXXX";
        const char* made = ::mkdtemp(inMemory);
        if (made == nullptr) made = ::mkdtemp(onDisk);
        if (made == nullptr) std::abort();
        folder = made;
        std::atexit(removeFolder);
    }
    return folder;
}

std::string contents(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

void checkSound(const Graumholt::DivASkarnelProgram& program) {
    for (int slot = 0; slot < Graumholt::kNumParameters; ++slot) {
        const double value = program.slot(slot);
        if (!(value >= 0.0 && value <= 1.0)) std::abort();
    }
    if (strnlen(program.name, sizeof(program.name)) > static_cast<std::size_t>(Graumholt::DivASkarnelProgram::kNameLength)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = workFolder() + "/input.bgp";
    const std::string first = folder + "/first.bgp";
    const std::string second = folder + "/second.bgp";
    if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        std::abort();
    }

    Graumholt::DivASkarnelProgram program;
    if (!program.readFromFile(input.c_str())) std::abort();
    checkSound(program);

    if (!program.writeToFile(first.c_str())) std::abort();
    Graumholt::DivASkarnelProgram again;
    if (!again.readFromFile(first.c_str())) std::abort();
    checkSound(again);
    if (!again.writeToFile(second.c_str())) std::abort();
    if (contents(first) != contents(second)) std::abort();
    return 0;
}
