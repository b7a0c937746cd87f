// Measures our plug-in beside peer VST 2.4 plug-ins on the same audio:
// CPU time per stereo frame, instantiation + destruction, resident memory per
// instance. Plug-ins are loaded from their files and driven through the
// effect record only, as a DAW does.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/vst/VstAbi.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 512;
constexpr int kWarmupBlocks = 40;
constexpr int kMeasuredBlocks = 400;  // about 4.6 s of audio
constexpr int kRepetitions = 5;

vst::intptr hostCallback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return 2400;
        case vst::audioMasterGetSampleRate: return static_cast<vst::intptr>(kRate);
        case vst::audioMasterGetBlockSize: return kBlock;
        default: return 0;
    }
}

using Entry = vst::AEffect* (*)(vst::HostCallback);

struct Library {
    explicit Library(const std::string& file) : path(file) {
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
            if (entry == nullptr) entry = reinterpret_cast<Entry>(dlsym(handle, "main"));
        }
    }
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
    bool ok() const { return entry != nullptr; }
    vst::AEffect* create() const { return entry(&hostCallback); }
    std::string path;
    void* handle = nullptr;
    Entry entry = nullptr;
};

void start(vst::AEffect* e) {
    e->dispatcher(e, vst::effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, kRate);
    e->dispatcher(e, vst::effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
}

void destroy(vst::AEffect* e) {
    e->dispatcher(e, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The same test audio for every plug-in: a drum-like mix of a decaying low
// sine, a saw-ish bass and noise bursts, at -6 dBFS peaks.
struct TestAudio {
    TestAudio() : left(kBlock), right(kBlock) {}
    void render(long block) {
        std::uint32_t seed = static_cast<std::uint32_t>(block * 2654435761u);
        for (int i = 0; i < kBlock; ++i) {
            long n = block * kBlock + i;
            double t = static_cast<double>(n) / kRate;
            double beat = std::fmod(t, 0.5);
            double kick = std::sin(2 * M_PI * (50.0 + 80.0 * std::exp(-beat * 30)) * beat) * std::exp(-beat * 8);
            double bass = 2.0 * std::fmod(t * 55.0, 1.0) - 1.0;
            seed = seed * 1664525u + 1013904223u;
            double noise = (static_cast<double>(seed >> 8) / 8388608.0 - 1.0) * std::exp(-std::fmod(t, 0.25) * 40);
            left[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * (0.6 * kick + 0.25 * bass + 0.15 * noise));
            right[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * (0.6 * kick + 0.2 * bass - 0.2 * noise));
        }
    }
    std::vector<float> left, right;
};

// CPU nanoseconds per stereo frame (median of the repetitions).
double processingCost(vst::AEffect* e, const std::function<void(long)>& beforeBlock) {
    TestAudio audio;
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    // Plug-ins with more than two inputs or outputs get silent extra channels.
    std::vector<std::vector<float>> extraIn(static_cast<std::size_t>(std::max(0, e->numInputs - 2)), std::vector<float>(kBlock));
    std::vector<std::vector<float>> extraOut(static_cast<std::size_t>(std::max(0, e->numOutputs - 2)), std::vector<float>(kBlock));
    std::vector<float*> inputs = {audio.left.data(), audio.right.data()};
    std::vector<float*> outputs = {outLeft.data(), outRight.data()};
    for (auto& c : extraIn) inputs.push_back(c.data());
    for (auto& c : extraOut) outputs.push_back(c.data());
    long block = 0;
    auto run = [&](int blocks) {
        for (int b = 0; b < blocks; ++b, ++block) {
            audio.render(block);
            if (beforeBlock) beforeBlock(block);
            e->processReplacing(e, inputs.data(), outputs.data(), kBlock);
        }
    };
    run(kWarmupBlocks);
    std::vector<double> costs;
    for (int r = 0; r < kRepetitions; ++r) {
        // Rendering the test audio is the same for everyone; subtract it.
        double audioCost = 0.0;
        {
            double t0 = threadCpuSeconds();
            for (int b = 0; b < kMeasuredBlocks; ++b) audio.render(block + b);
            audioCost = threadCpuSeconds() - t0;
        }
        double t0 = threadCpuSeconds();
        run(kMeasuredBlocks);
        double elapsed = threadCpuSeconds() - t0 - audioCost;
        costs.push_back(elapsed / (static_cast<double>(kMeasuredBlocks) * kBlock) * 1e9);
    }
    return median(costs);
}

double instantiationCost(const Library& library) {
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        double t0 = wallSeconds();
        vst::AEffect* e = library.create();
        if (e == nullptr) return -1.0;
        start(e);
        destroy(e);
        times.push_back((wallSeconds() - t0) * 1e3);
    }
    return median(times);
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double memoryPerInstanceMiB(const Library& library) {
    constexpr int kInstances = 8;
    std::vector<vst::AEffect*> instances;
    // One instance first, so shared code and static data are already resident.
    vst::AEffect* first = library.create();
    if (first == nullptr) return -1.0;
    start(first);
    long before = residentKiB();
    for (int i = 0; i < kInstances; ++i) {
        vst::AEffect* e = library.create();
        start(e);
        std::vector<float> l(kBlock), r(kBlock);
        float* io[2] = {l.data(), r.data()};
        if (e->numInputs <= 2 && e->numOutputs <= 2) e->processReplacing(e, io, io, kBlock);
        instances.push_back(e);
    }
    long after = residentKiB();
    for (auto* e : instances) destroy(e);
    destroy(first);
    return static_cast<double>(after - before) / kInstances / 1024.0;
}

struct Row {
    std::string name;
    std::string group;  // "ours", "distortion" or "other"
    double nsPerFrame = -1.0;
    double createMs = -1.0;
    double memoryMiB = -1.0;
};

struct Peer {
    const char* path;
    const char* name;
    const char* group;
};

const Peer kPeers[] = {
    {"/usr/lib/vst/ZamAutoSat-vst.so", "ZamAutoSat", "distortion"},
    {"/usr/lib/vst/ZamTube-vst.so", "ZamTube", "distortion"},
    {"/usr/lib/vst/SoulForce-vst.so", "SoulForce", "distortion"},
    {"/usr/lib/vst/MaBitcrush-vst.so", "MaBitcrush", "distortion"},
    {"/usr/lib/vst/ZamEQ2-vst.so", "ZamEQ2", "other"},
    {"/usr/lib/vst/3BandEQ-vst.so", "3BandEQ", "other"},
    {"/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so", "LSP Para EQ x16", "other"},
    {"/usr/lib/vst/lsp-plugins/limiter-stereo.so", "LSP Limiter", "other"},
};

}  // namespace

int main(int argc, char** argv) {
    std::string ours = argc > 1 ? argv[1] : SKARNEL_PLUGIN_PATH;
    Library plugin(ours);
    if (!plugin.ok()) {
        std::fprintf(stderr, "cannot load %s\n", ours.c_str());
        return 1;
    }
    std::vector<Row> rows;
    std::vector<double> ourPrograms;
    char name[64];
    for (int program = 0; program < 56; ++program) {
        vst::AEffect* e = plugin.create();
        start(e);
        e->dispatcher(e, vst::effSetProgram, 0, program, nullptr, 0.0f);
        std::memset(name, 0, sizeof(name));
        e->dispatcher(e, vst::effGetProgramName, 0, 0, name, 0.0f);
        double cost = processingCost(e, nullptr);
        destroy(e);
        ourPrograms.push_back(cost);
        rows.push_back({std::string("Skarnel: ") + name, "ours-program", cost});
    }
    Row ourMedian{"Skarnel: median factory program", "ours", median(ourPrograms)};
    ourMedian.createMs = instantiationCost(plugin);
    ourMedian.memoryMiB = memoryPerInstanceMiB(plugin);
    {
        // Worst case: every stage on, cut-off and Dump/Expand automated every block.
        vst::AEffect* e = plugin.create();
        start(e);
        const std::pair<int, float> settings[] = {{1, 0.5f},  {2, 0.6f},  {3, 0.7f},  {4, 0.1f},  {5, 0.8f},
                                                  {6, 0.6f},  {7, 1.0f},  {8, 1.0f},  {10, 0.5f}, {12, 0.5f},
                                                  {16, 0.5f}, {18, 0.8f}, {19, 0.7f}, {22, 0.5f}, {23, 0.5f},
                                                  {24, 0.5f}, {27, 0.5f}};
        for (auto [index, value] : settings) e->setParameter(e, index, value);
        double worst = processingCost(e, [e](long block) {
            float phase = static_cast<float>(block % 64) / 64.0f;
            e->setParameter(e, 11, phase);
            e->setParameter(e, 25, block % 2 ? 0.3f * phase : 0.5f + 0.5f * phase);
        });
        destroy(e);
        rows.push_back({"Skarnel: worst case (all stages, automated)", "ours", worst});
    }
    rows.push_back(ourMedian);

    std::vector<double> peerDistortion;
    std::vector<double> peerCreate;
    for (const Peer& peer : kPeers) {
        Library library(peer.path);
        if (!library.ok()) {
            std::fprintf(stderr, "peer not available: %s\n", peer.path);
            continue;
        }
        vst::AEffect* e = library.create();
        if (e == nullptr) continue;
        start(e);
        Row row{peer.name, peer.group, processingCost(e, nullptr)};
        destroy(e);
        row.createMs = instantiationCost(library);
        row.memoryMiB = memoryPerInstanceMiB(library);
        if (row.group == std::string("distortion")) peerDistortion.push_back(row.nsPerFrame);
        peerCreate.push_back(row.createMs);
        rows.push_back(row);
    }
    const double peerMedian = median(peerDistortion);

    std::printf("%-48s %12s %9s %10s %11s %11s\n", "plug-in / program", "ns/frame", "x peers", "x realtime",
                "create ms", "MiB/inst.");
    for (const Row& row : rows) {
        double ratio = peerMedian > 0 ? row.nsPerFrame / peerMedian : 0.0;
        double realtime = row.nsPerFrame > 0 ? 1e9 / kRate / row.nsPerFrame : 0.0;
        std::printf("%-48s %12.1f %9.2f %10.0f", row.name.c_str(), row.nsPerFrame, ratio, realtime);
        if (row.createMs >= 0) std::printf(" %11.3f %11.2f", row.createMs, row.memoryMiB);
        std::printf("\n");
    }
    std::printf("\npeers' distortion/saturation median: %.1f ns/frame\n", peerMedian);
    std::printf("slowest peer instantiation + destruction: %.3f ms\n",
                peerCreate.empty() ? 0.0 : *std::max_element(peerCreate.begin(), peerCreate.end()));
    return 0;
}
