// Measures our plug-in beside peer VST 2.4 plug-ins on the same audio, two
// signals side by side: CPU time per stereo frame, instantiation +
// destruction, resident memory per instance. Plug-ins are loaded from their
// files and driven through the effect record only, as a DAW does; a peer
// that is a mono effect runs as two instances, one per channel, as it would
// on a stereo track.
//
//   skarnel-compare [--seconds S] [--rounds R] [--programs] [--only CASE] [--baseline FILE] [plug-in file]
//
// --seconds: audio seconds processed per timed round (default 4)
// --rounds:  timed rounds per case; the cheapest round counts (default 5).
//            Every case runs its round r before any case runs round r + 1.
// --programs: also list the cost of every factory program
// --only CASE: run one of our cases for the given time and print its cost,
//             for a profiler: a program number (0..55) or one of our heavy
//             cases: steady, automated, dump-expand, cutoff, resonance
// --oversampling N: the factor of --only's program (1, 2, 4, 8, 16; default 1)
// --baseline FILE: another build of our plug-in (say, before a change), timed
//            in the same rounds as this one: its median and worst factory
//            program and heavy cases are printed beside ours. Copy it to a
//            path of its own first; a library already loaded is not loaded twice.
#include <dlfcn.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst/VstAbi.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 512;
constexpr int kWarmupBlocks = 40;
constexpr int kPrograms = 56;
// Test signals are rendered once and looped: about 5 s, a whole number of blocks.
constexpr int kLoopBlocks = 431;

struct Options {
    double seconds = 4.0;
    int rounds = 5;
    bool listPrograms = false;
    std::string only;
    int oversampling = 1;
    std::string plugin = SKARNEL_PLUGIN_PATH;
    std::string baseline;
};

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
    explicit Library(const std::string& file) {
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
            if (entry == nullptr) entry = reinterpret_cast<Entry>(dlsym(handle, "main"));
        }
    }
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    bool ok() const { return entry != nullptr; }
    vst::AEffect* create() const { return entry(&hostCallback); }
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

// The true median: the mean of the two middle values for an even count.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t mid = v.size() / 2;
    return v.size() % 2 == 1 ? v[mid] : 0.5 * (v[mid - 1] + v[mid]);
}

std::uint32_t nextRandom(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// White noise in [-1, 1).
double noiseSample(std::uint32_t& seed) { return static_cast<double>(nextRandom(seed) >> 8) / 8388608.0 - 1.0; }

// A looped stereo test signal.
struct Signal {
    const char* name;
    std::vector<float> left, right;
    float* blockLeft(long block) { return left.data() + (block % kLoopBlocks) * kBlock; }
    float* blockRight(long block) { return right.data() + (block % kLoopBlocks) * kBlock; }
};

// Continuous material: a 110 Hz saw plus white noise, 0.5 peak, so every
// stage works all the time.
Signal sawPlusNoise() {
    Signal s{"continuous", std::vector<float>(kLoopBlocks * kBlock), std::vector<float>(kLoopBlocks * kBlock)};
    std::uint32_t seed = 12345u;
    for (std::size_t n = 0; n < s.left.size(); ++n) {
        double saw = 2.0 * std::fmod(static_cast<double>(n) * 110.0 / kRate, 1.0) - 1.0;
        s.left[n] = static_cast<float>(0.35 * saw + 0.15 * noiseSample(seed));
        s.right[n] = static_cast<float>(0.35 * saw + 0.15 * noiseSample(seed));
    }
    return s;
}

// A drum-like mix of a decaying low sine, a saw bass and noise bursts that
// fade between hits, at 0.5 peak.
Signal drumMix() {
    Signal s{"drum mix", std::vector<float>(kLoopBlocks * kBlock), std::vector<float>(kLoopBlocks * kBlock)};
    std::uint32_t seed = 2654435761u;
    for (std::size_t n = 0; n < s.left.size(); ++n) {
        double t = static_cast<double>(n) / kRate;
        double beat = std::fmod(t, 0.5);
        double kick = std::sin(2 * M_PI * (50.0 + 80.0 * std::exp(-beat * 30)) * beat) * std::exp(-beat * 8);
        double bass = 2.0 * std::fmod(t * 55.0, 1.0) - 1.0;
        double noise = noiseSample(seed) * std::exp(-std::fmod(t, 0.25) * 40);
        s.left[n] = static_cast<float>(0.5 * (0.6 * kick + 0.25 * bass + 0.15 * noise));
        s.right[n] = static_cast<float>(0.5 * (0.6 * kick + 0.2 * bass - 0.2 * noise));
    }
    return s;
}

// One stereo track's worth of a plug-in: one stereo instance, or two mono
// instances (one per channel).
class Track {
public:
    explicit Track(const Library& library) {
        vst::AEffect* first = library.create();
        if (first == nullptr) return;
        start(first);
        instances.push_back(first);
        if (first->numInputs == 1 && first->numOutputs == 1) {
            vst::AEffect* second = library.create();
            if (second != nullptr) {
                start(second);
                instances.push_back(second);
            }
        }
        // Extra inputs (side chains) are silent; extra outputs are discarded.
        int channels = 2;
        for (auto* e : instances) channels = std::max({channels, e->numInputs, e->numOutputs});
        spare.assign(static_cast<std::size_t>(channels), std::vector<float>(kBlock, 0.0f));
        outLeft.assign(kBlock, 0.0f);
        outRight.assign(kBlock, 0.0f);
    }
    ~Track() {
        for (auto* e : instances) destroy(e);
    }
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    bool ok() const { return !instances.empty() && (instances.size() == 2 || !isMono()); }
    bool isMono() const { return instances.front()->numInputs == 1 && instances.front()->numOutputs == 1; }
    vst::AEffect* stereo() const { return instances.front(); }

    void process(float* left, float* right) {
        if (isMono()) {
            processOne(instances[0], {left}, {outLeft.data()});
            processOne(instances[1], {right}, {outRight.data()});
        } else {
            processOne(instances[0], {left, right}, {outLeft.data(), outRight.data()});
        }
    }

private:
    void processOne(vst::AEffect* e, std::vector<float*> in, std::vector<float*> out) {
        for (std::size_t c = in.size(); c < static_cast<std::size_t>(e->numInputs); ++c) in.push_back(spare[c].data());
        for (std::size_t c = out.size(); c < static_cast<std::size_t>(e->numOutputs); ++c) out.push_back(spare[c].data());
        e->processReplacing(e, in.data(), out.data(), kBlock);
    }

    std::vector<vst::AEffect*> instances;
    std::vector<std::vector<float>> spare;
    std::vector<float> outLeft, outRight;
};

using BlockHook = std::function<void(long block)>;

// One plug-in setting on one signal, timed a round at a time. Costs are
// thread CPU nanoseconds per stereo frame, and the cheapest round counts, so
// that another process taking the core during a round does not count.
class TimedRun {
public:
    TimedRun(std::unique_ptr<Track> track, Signal& signal, BlockHook beforeBlock = {})
        : track_(std::move(track)), signal_(&signal), beforeBlock_(std::move(beforeBlock)) {}

    double best() const { return best_; }

    void warmUp() { run(kWarmupBlocks); }

    void timeRound(long blocks) {
        // The blocks before the timer bring this run's state back into the
        // caches the other runs used in the meantime.
        run(kRoundLeadInBlocks);
        double t0 = threadCpuSeconds();
        run(blocks);
        double elapsed = threadCpuSeconds() - t0;
        best_ = std::min(best_, elapsed / (static_cast<double>(blocks) * kBlock) * 1e9);
    }

private:
    static constexpr long kRoundLeadInBlocks = 4;

    void run(long blocks) {
        for (long b = 0; b < blocks; ++b, ++block_) {
            if (beforeBlock_) beforeBlock_(block_);
            track_->process(signal_->blockLeft(block_), signal_->blockRight(block_));
        }
    }

    std::unique_ptr<Track> track_;
    Signal* signal_;
    BlockHook beforeBlock_;
    long block_ = 0;
    double best_ = INFINITY;
};

// Instantiation + destruction, wall-clock milliseconds: the fastest of 15,
// like the processing cost, so a busy machine does not count.
double instantiationMs(const Library& library) {
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        double t0 = wallSeconds();
        vst::AEffect* e = library.create();
        if (e == nullptr) return -1.0;
        start(e);
        destroy(e);
        times.push_back((wallSeconds() - t0) * 1e3);
    }
    return *std::min_element(times.begin(), times.end());
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the allocator has handed out and not yet taken back.
double heapInUseKiB() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

struct Memory {
    double heapMiB = -1.0;      // allocated, touched or not
    double residentMiB = -1.0;  // pages actually touched (freed heap may be reused)
};

// Memory each further instance adds after one block of audio.
Memory memoryPerInstance(const Library& library) {
    constexpr int kInstances = 8;
    // One instance first, so shared code and static data are already resident.
    Track first(library);
    if (!first.ok()) return {};
    std::vector<float> left(kBlock, 0.0f), right(kBlock, 0.0f);
    first.process(left.data(), right.data());
    std::vector<std::unique_ptr<Track>> tracks;
    tracks.reserve(kInstances);
    const long residentBefore = residentKiB();
    const double heapBefore = heapInUseKiB();
    for (int i = 0; i < kInstances; ++i) {
        tracks.push_back(std::make_unique<Track>(library));
        tracks.back()->process(left.data(), right.data());
    }
    const double instances = kInstances * (first.isMono() ? 2.0 : 1.0);
    return {(heapInUseKiB() - heapBefore) / instances / 1024.0,
            static_cast<double>(residentKiB() - residentBefore) / instances / 1024.0};
}

struct Peer {
    const char* path;
    const char* name;
};

const Peer kPeers[] = {
    {"/usr/lib/vst/ZamAutoSat-vst.so", "ZamAutoSat"},
    {"/usr/lib/vst/MaBitcrush-vst.so", "MaBitcrush"},
    {"/usr/lib/vst/SoulForce-vst.so", "SoulForce"},
    {"/usr/lib/vst/ZamTube-vst.so", "ZamTube"},
    {"/usr/lib/vst/lsp-plugins/limiter-stereo.so", "LSP Limiter Stereo"},
};

// Every stage on at moderate settings: the heaviest steady setting we know.
void setAllStages(vst::AEffect* e) {
    const std::pair<int, float> settings[] = {{1, 0.5f},  {2, 0.6f},  {3, 0.7f},  {4, 0.1f},  {5, 0.8f},  {6, 0.6f},
                                              {7, 1.0f},  {8, 1.0f},  {10, 0.5f}, {11, 0.5f}, {12, 0.5f}, {16, 0.5f},
                                              {18, 0.8f}, {19, 0.7f}, {22, 0.5f}, {23, 0.5f}, {24, 0.5f}, {25, 0.25f},
                                              {27, 0.5f}};
    for (auto [index, value] : settings) e->setParameter(e, index, value);
}

// A triangle from 0 to 1 and back over 128 blocks (about 1.5 s), set every
// block, so the filter it drives never stops gliding.
float triangle(long block) {
    float phase = static_cast<float>(block % 128) / 64.0f;
    return phase <= 1.0f ? phase : 2.0f - phase;
}

constexpr int kCutoff = 11;
constexpr int kResonance = 12;
constexpr int kDumpExpand = 25;

struct OurCase {
    const char* name;
    const char* key;  // for --only
    BlockHook (*automation)(vst::AEffect* e);
};

const OurCase kOurCases[] = {
    {"all stages, steady", "steady", [](vst::AEffect*) { return BlockHook{}; }},
    {"all stages, automated", "automated",
     [](vst::AEffect* e) {
         // Cut-off swept, Dump/Expand jumping between its low- and high-pass every block.
         return BlockHook{[e](long block) {
             float phase = static_cast<float>(block % 64) / 64.0f;
             e->setParameter(e, kCutoff, phase);
             e->setParameter(e, kDumpExpand, block % 2 ? 0.3f * phase : 0.5f + 0.5f * phase);
         }};
     }},
    {"glide: Dump/Expand", "dump-expand",
     [](vst::AEffect* e) { return BlockHook{[e](long block) { e->setParameter(e, kDumpExpand, triangle(block)); }}; }},
    {"glide: Filter Cutoff", "cutoff",
     [](vst::AEffect* e) { return BlockHook{[e](long block) { e->setParameter(e, kCutoff, triangle(block)); }}; }},
    {"glide: Filter Resonance", "resonance",
     [](vst::AEffect* e) { return BlockHook{[e](long block) { e->setParameter(e, kResonance, triangle(block)); }}; }},
};

std::string programName(vst::AEffect* e) {
    char name[64] = {};
    e->dispatcher(e, vst::effGetProgramName, 0, 0, name, 0.0f);
    return name;
}

// Cost of a program or one of our cases on both signals.
struct Costs {
    double at[2] = {0.0, 0.0};
};

// One plug-in setting on every signal: a run per signal, each on an
// instance of its own.
struct CaseRuns {
    std::string name;
    std::vector<std::unique_ptr<TimedRun>> runs;

    Costs costs() const {
        Costs c;
        for (std::size_t s = 0; s < runs.size() && s < 2; ++s) c.at[s] = runs[s]->best();
        return c;
    }
};

// A peer's runs, or none if it cannot make a whole stereo track.
CaseRuns peerRuns(const Library& library, const char* name, std::vector<Signal>& signals) {
    CaseRuns c{name, {}};
    for (Signal& signal : signals) {
        auto track = std::make_unique<Track>(library);
        if (!track->ok()) return CaseRuns{name, {}};
        if (track->isMono() && c.runs.empty()) c.name += " (2 mono)";
        c.runs.push_back(std::make_unique<TimedRun>(std::move(track), signal));
    }
    return c;
}

// Our instances read their oversampling factor when they are made, from
// this variable (never from the per-user setting here).
void makeOursAt(int factor) { setenv("SKARNEL_OVERSAMPLING", std::to_string(factor).c_str(), 1); }

CaseRuns programRuns(const Library& plugin, int program, std::vector<Signal>& signals, int factor = 1) {
    CaseRuns c;
    makeOursAt(factor);
    for (Signal& signal : signals) {
        auto track = std::make_unique<Track>(plugin);
        vst::AEffect* e = track->stereo();
        e->dispatcher(e, vst::effSetProgram, 0, program, nullptr, 0.0f);
        c.name = std::to_string(program) + " \"" + programName(e) + "\"";
        c.runs.push_back(std::make_unique<TimedRun>(std::move(track), signal));
    }
    makeOursAt(1);
    return c;
}

CaseRuns ourCaseRuns(const Library& plugin, const OurCase& ourCase, std::vector<Signal>& signals) {
    CaseRuns c{ourCase.name, {}};
    for (Signal& signal : signals) {
        auto track = std::make_unique<Track>(plugin);
        setAllStages(track->stereo());
        BlockHook automation = ourCase.automation(track->stereo());
        c.runs.push_back(std::make_unique<TimedRun>(std::move(track), signal, std::move(automation)));
    }
    return c;
}

// The median and the worst of a set of runs, per signal.
Costs medianOf(const std::vector<CaseRuns>& runs) {
    std::vector<double> costs[2];
    for (const CaseRuns& c : runs)
        for (int s = 0; s < 2; ++s) costs[s].push_back(c.costs().at[s]);
    return Costs{{median(costs[0]), median(costs[1])}};
}

Costs worstOf(const std::vector<CaseRuns>& runs, std::size_t* which = nullptr) {
    Costs worst;
    for (int s = 0; s < 2; ++s)
        for (std::size_t i = 0; i < runs.size(); ++i)
            if (runs[i].costs().at[s] > worst.at[s]) {
                worst.at[s] = runs[i].costs().at[s];
                if (which != nullptr) which[s] = i;
            }
    return worst;
}

// Another build of our plug-in: its factory programs at 1x and its heavy
// cases, timed in the same rounds as ours.
struct BaselineBuild {
    std::unique_ptr<Library> library;  // first, so the runs' instances go before it
    std::vector<CaseRuns> programs;
    std::vector<CaseRuns> cases;
};

// Times every run of every case round by round: round r of every run
// before round r + 1 of any. A shared machine's load drifts over seconds;
// this way each run meets the same stretches of it, so the ratios between
// runs hold even when the costs themselves move.
void timeCases(const std::vector<CaseRuns*>& cases, const Options& options) {
    std::vector<TimedRun*> runs;
    for (CaseRuns* c : cases)
        for (auto& run : c->runs) runs.push_back(run.get());
    for (TimedRun* run : runs) run->warmUp();
    const long blocksPerRound = std::max(1L, std::lround(options.seconds * kRate / kBlock));
    for (int r = 0; r < options.rounds; ++r)
        for (TimedRun* run : runs) run->timeRound(blocksPerRound);
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--rounds" && hasValue) {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--programs") {
            options.listPrograms = true;
        } else if (arg == "--only" && hasValue) {
            options.only = argv[++i];
        } else if (arg == "--oversampling" && hasValue) {
            options.oversampling = std::atoi(argv[++i]);
        } else if (arg == "--baseline" && hasValue) {
            options.baseline = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            options.plugin = arg;
        } else {
            return false;
        }
    }
    return options.seconds > 0.0 && options.rounds > 0;
}

void printRule() { std::printf("%s\n", std::string(88, '-').c_str()); }

// One line: a name and, per signal, ns/frame and its ratio to a reference.
void printRow(const std::string& name, const Costs& costs, const Costs& reference, const char* goal = "") {
    std::printf("%-44s", name.c_str());
    for (int s = 0; s < 2; ++s) {
        double ratio = reference.at[s] > 0 ? costs.at[s] / reference.at[s] : 0.0;
        std::printf(" %9.1f %6.2fx", costs.at[s], ratio);
    }
    std::printf("  %s\n", goal);
}

const char* verdict(const Costs& costs, const Costs& reference, double limit) {
    bool met = costs.at[0] <= limit * reference.at[0] && costs.at[1] <= limit * reference.at[1];
    return met ? "met" : "NOT met";
}

// Runs one case alone for the given time (for a profiler).
int runOnly(const Library& plugin, const Options& options, std::vector<Signal>& signals) {
    CaseRuns c;
    const auto ourCase = std::find_if(std::begin(kOurCases), std::end(kOurCases),
                                      [&](const OurCase& candidate) { return options.only == candidate.key; });
    if (ourCase != std::end(kOurCases)) {
        c = ourCaseRuns(plugin, *ourCase, signals);
    } else {
        int program = std::atoi(options.only.c_str());
        if (program < 0 || program >= kPrograms || options.only.find_first_not_of("0123456789") != std::string::npos) {
            std::fprintf(stderr, "--only takes a program number 0..%d or one of:", kPrograms - 1);
            for (const OurCase& candidate : kOurCases) std::fprintf(stderr, " %s", candidate.key);
            std::fprintf(stderr, "\n");
            return 2;
        }
        c = programRuns(plugin, program, signals, options.oversampling);
    }
    timeCases({&c}, options);
    const Costs costs = c.costs();
    std::printf("%s: %.1f ns/frame (%s), %.1f ns/frame (%s)\n", c.name.c_str(), costs.at[0], signals[0].name,
                costs.at[1], signals[1].name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--seconds S] [--rounds R] [--programs] [--only PROGRAM|steady|automated|dump-expand|cutoff|resonance] [--oversampling N] [--baseline FILE] [plug-in]\n",
                     argv[0]);
        return 2;
    }
    Library plugin(options.plugin);
    if (!plugin.ok()) {
        std::fprintf(stderr, "cannot load %s\n", options.plugin.c_str());
        return 1;
    }
    std::vector<Signal> signals;
    signals.push_back(sawPlusNoise());
    signals.push_back(drumMix());
    if (!options.only.empty()) return runOnly(plugin, options, signals);

    std::printf("Thread CPU time per stereo frame, %.0f Hz, %d-frame blocks, cheapest of %d rounds of %.1f s, cases in turn\n\n",
                static_cast<double>(kRate), kBlock, options.rounds, options.seconds);
    std::printf("%-44s %17s %17s\n", "", signals[0].name, signals[1].name);
    std::printf("%-44s %9s %7s %9s %7s\n", "plug-in / case", "ns/frame", "ratio", "ns/frame", "ratio");

    // Every case is set up first and then timed together, round by round.
    struct PeerRow {
        std::unique_ptr<Library> library;  // first, so the runs' instances go before it
        CaseRuns runs;
        double createMs = 0.0;
        Memory memory;
    };
    std::vector<PeerRow> peers;
    for (const Peer& peer : kPeers) {
        PeerRow row;
        row.library = std::make_unique<Library>(peer.path);
        if (!row.library->ok()) {
            std::fprintf(stderr, "peer not available: %s (tools/install-deps.sh --peers)\n", peer.path);
            continue;
        }
        row.runs = peerRuns(*row.library, peer.name, signals);
        if (row.runs.runs.empty()) continue;
        row.createMs = instantiationMs(*row.library);
        row.memory = memoryPerInstance(*row.library);
        peers.push_back(std::move(row));
    }
    makeOursAt(1);
    std::vector<CaseRuns> programs;
    for (int program = 0; program < kPrograms; ++program) programs.push_back(programRuns(plugin, program, signals));
    // The factory programs again at each oversampling factor, with their cost goals against 1x.
    const struct {
        int factor;
        double goal;
    } kFactors[] = {{2, 2.0}, {4, 0.0}, {8, 6.0}, {16, 0.0}};
    std::vector<CaseRuns> oversampled[std::size(kFactors)];
    for (std::size_t f = 0; f < std::size(kFactors); ++f)
        for (int program = 0; program < kPrograms; ++program)
            oversampled[f].push_back(programRuns(plugin, program, signals, kFactors[f].factor));
    std::vector<CaseRuns> ourCases;
    for (const OurCase& ourCase : kOurCases) ourCases.push_back(ourCaseRuns(plugin, ourCase, signals));
    BaselineBuild baseline;
    if (!options.baseline.empty()) {
        baseline.library = std::make_unique<Library>(options.baseline);
        if (!baseline.library->ok()) {
            std::fprintf(stderr, "cannot load %s\n", options.baseline.c_str());
            return 1;
        }
        for (int program = 0; program < kPrograms; ++program)
            baseline.programs.push_back(programRuns(*baseline.library, program, signals));
        for (const OurCase& ourCase : kOurCases) baseline.cases.push_back(ourCaseRuns(*baseline.library, ourCase, signals));
    }

    std::vector<CaseRuns*> all;
    for (PeerRow& row : peers) all.push_back(&row.runs);
    for (CaseRuns& c : programs) all.push_back(&c);
    for (CaseRuns& c : ourCases) all.push_back(&c);
    for (auto& runs : oversampled)
        for (CaseRuns& c : runs) all.push_back(&c);
    for (CaseRuns& c : baseline.programs) all.push_back(&c);
    for (CaseRuns& c : baseline.cases) all.push_back(&c);
    timeCases(all, options);

    std::vector<double> peerCosts[2];
    for (const PeerRow& row : peers)
        for (int s = 0; s < 2; ++s) peerCosts[s].push_back(row.runs.costs().at[s]);
    const Costs peerMedian{{median(peerCosts[0]), median(peerCosts[1])}};

    const Costs ourMedian = medianOf(programs);
    std::size_t worstProgram[2] = {0, 0};
    const Costs ourWorst = worstOf(programs, worstProgram);

    printRule();
    for (const PeerRow& row : peers) printRow(row.runs.name, row.runs.costs(), peerMedian);
    printRule();
    printRow("peers' median", peerMedian, peerMedian);
    printRow("Skarnel, median factory program", ourMedian, peerMedian,
             (std::string("goal <= 1x: ") + verdict(ourMedian, peerMedian, 1.0)).c_str());
    printRow("Skarnel, worst factory program", ourWorst, peerMedian,
             (std::string("goal <= 3x: ") + verdict(ourWorst, peerMedian, 3.0)).c_str());
    for (int s = 0; s < 2; ++s)
        std::printf("    worst on %-10s: %s\n", signals[static_cast<std::size_t>(s)].name,
                    programs[worstProgram[s]].name.c_str());

    std::printf("\nOversampled, ratio to our median factory program at 1x:\n");
    printRule();
    for (std::size_t f = 0; f < std::size(kFactors); ++f) {
        const Costs middle = medianOf(oversampled[f]);
        const Costs worst = worstOf(oversampled[f]);
        const std::string factor = std::to_string(kFactors[f].factor) + "x";
        char goal[32] = "";
        if (kFactors[f].goal > 0.0) std::snprintf(goal, sizeof goal, "goal <= %.0fx: ", kFactors[f].goal);
        printRow("Skarnel " + factor + ", median factory program", middle, ourMedian,
                 kFactors[f].goal > 0.0 ? (std::string(goal) + verdict(middle, ourMedian, kFactors[f].goal)).c_str() : "");
        printRow("Skarnel " + factor + ", worst factory program", worst, ourMedian);
    }

    std::printf("\nOur heavy cases, ratio to our median factory program:\n");
    printRule();
    for (const CaseRuns& c : ourCases) {
        bool hasGoal = &c != &ourCases.front();
        printRow(c.name, c.costs(), ourMedian,
                 hasGoal ? (std::string("goal <= 4x: ") + verdict(c.costs(), ourMedian, 4.0)).c_str() : "");
    }

    if (baseline.library != nullptr) {
        std::printf("\nThis build against the baseline %s, timed in the same rounds:\n", options.baseline.c_str());
        std::printf("%-36s %26s %26s\n", "", signals[0].name, signals[1].name);
        std::printf("%-36s %8s %8s %8s %8s %8s %8s\n", "case (ns/frame)", "before", "after", "ratio", "before", "after",
                    "ratio");
        printRule();
        auto printPair = [](const std::string& name, const Costs& before, const Costs& after) {
            std::printf("%-36s", name.c_str());
            bool within = true;
            for (int s = 0; s < 2; ++s) {
                const double ratio = before.at[s] > 0 ? after.at[s] / before.at[s] : 0.0;
                within = within && ratio <= 1.10;
                std::printf(" %8.1f %8.1f %7.3fx", before.at[s], after.at[s], ratio);
            }
            std::printf("  within 10 %%: %s\n", within ? "met" : "NOT met");
        };
        printPair("median factory program", medianOf(baseline.programs), ourMedian);
        printPair("worst factory program", worstOf(baseline.programs), ourWorst);
        for (std::size_t i = 0; i < ourCases.size(); ++i)
            printPair(ourCases[i].name, baseline.cases[i].costs(), ourCases[i].costs());
    }

    if (options.listPrograms) {
        std::printf("\nEvery factory program, ratio to the peers' median:\n");
        printRule();
        for (const CaseRuns& c : programs) printRow(c.name, c.costs(), peerMedian);
    }

    const double createMs = instantiationMs(plugin);
    const Memory memory = memoryPerInstance(plugin);
    std::printf("\nInstantiation + destruction, memory per instance (allocated / resident):\n");
    printRule();
    auto printSetup = [](const std::string& name, double ms, const Memory& m) {
        std::printf("%-44s %9.3f ms %7.2f / %5.2f MiB", name.c_str(), ms, m.heapMiB, m.residentMiB);
    };
    printSetup("Skarnel", createMs, memory);
    std::printf("  goals < 5 ms: %s, < 4 MiB: %s\n", createMs < 5.0 ? "met" : "NOT met",
                std::max(memory.heapMiB, memory.residentMiB) < 4.0 ? "met" : "NOT met");
    for (const PeerRow& row : peers) {
        printSetup(row.runs.name, row.createMs, row.memory);
        std::printf("\n");
    }
    return 0;
}
