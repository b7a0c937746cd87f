#include "engine/Engine.h"

#include <cmath>
#include <new>

#include "engine/ParameterText.h"
#include "settings/SystemEnvironment.h"
#include "filters/WorkBuffers.h"
#include "engine/TextFormat.h"
#include "programs/FactoryPresets.h"

namespace Graumholt {

namespace {
std::atomic_ref<double> live(double& slot) { return std::atomic_ref<double>(slot); }
std::atomic_ref<const double> live(const double& slot) { return std::atomic_ref<const double>(slot); }
}  // namespace

Engine::Engine(const HostFolderQuery& hostFolder) : equalizer(440.0, 1000.0, 2777.0) {
    adoptWorkBuffers(channelBuffers, allocateWorkBuffers(channelBuffers, bufferCapacity));
    dumpExpand.setMaxBlock(bufferCapacity);

    programs = std::make_unique<DivASkarnelProgram[]>(kNumPrograms);
    fillFactoryBank(programs.get(), kNumPrograms);
    selectProgram(0);
    applyPendingSettings();

    heldPeakLeft.store(0.0f);
    heldPeakRight.store(0.0f);
    chooseDataFolder(hostFolder);
    waveforms.buildTables();
    distortion.resetRateReducer();
}

Engine::~Engine() {
    // The bank goes first; the units follow as members.
    programs.reset();
}

void Engine::chooseDataFolder(const HostFolderQuery& hostFolder) {
    std::string hostDirectory = hostFolder ? hostFolder() : std::string();
    if (!hostDirectory.empty()) {
        waveforms.baseFolder = std::move(hostDirectory);
    } else if (auto variable = SystemEnvironment::variable(kDataFolderVariable)) {
        waveforms.baseFolder = *variable;
    } else {
        waveforms.baseFolder = SystemEnvironment::currentDirectory();
    }
}

void Engine::setObserver(EngineObserver* listener) { observer.store(listener); }

// ----- lifecycle -------------------------------------------------------------

void Engine::setSampleRate(double hz) {
    if (!(hz > 0.0) || !std::isfinite(hz)) {
        return;  // no unit can run at such a rate: keep the previous one
    }
    rate.store(hz, std::memory_order_relaxed);
    ringModulator.setSampleRateFromHost(hz);
    phaser.setSampleRate(hz);
    distortion.setSampleRate(hz);
    equalizer.setSampleRate(hz);
    filterUnit.setSampleRate(hz);
    dumpExpand.setSampleRate(hz);
    regions.startAt(hz);
    if (EngineObserver* listener = observer.load()) {
        listener->sampleRateChanged(hz);
    }
}

bool Engine::setMaxBlock(int frames) {
    // Every buffer of the larger size is allocated before the capacity
    // changes. When memory runs short, the engine keeps its old buffers and
    // capacity and runs longer blocks in slices of that capacity; a unit
    // that did grow only has room to spare.
    try {
        equalizer.ensureCapacity(frames);
        filterUnit.ensureCapacity(frames);
        if (frames > bufferCapacity) {
            auto channels = allocateWorkBuffers(channelBuffers, frames);
            dumpExpand.setMaxBlock(frames);
            adoptWorkBuffers(channelBuffers, std::move(channels));
            bufferCapacity = frames;
        }
    } catch (const std::bad_alloc&) {
        return false;  // the old state stands
    }
    return true;
}

void Engine::reset() {
    // The filters are cleared by the audio thread before its next block, so a
    // reset that arrives while a block runs cannot tear a filter's state.
    mailbox.mark(SettingsMailbox::kResetFilters);
}

void Engine::setOversampling(int factor) {
    regions.request(factor);
    mailbox.mark(SettingsMailbox::kOversampling);
}

// ----- parameters ------------------------------------------------------------

void Engine::setParameter(int index, double value) {
    if (!isParameterIndex(index)) {
        return;
    }
    // Values are stored unlimited, but NaN or infinity is no normalized value
    // at all and would poison the audio: NaN reads as 0, an infinity as the
    // nearer end of 0..1.
    double v = value;
    if (std::isnan(v)) {
        v = 0.0;
    } else if (std::isinf(v)) {
        v = v > 0.0 ? 1.0 : 0.0;
    }
    const int slot = kParameters[static_cast<std::size_t>(index)].storageSlot;
    programWrites.beginWrite();
    programs[current.load()].setSlot(slot, v);
    programWrites.endWrite();
    live(values[slot]).store(v, std::memory_order_relaxed);
    mailbox.markParameter(index);
    if (EngineObserver* listener = observer.load()) {
        listener->parameterChanged(index, v);
    }
}

double Engine::parameter(int index) const {
    if (!isParameterIndex(index)) {
        return 0.0;
    }
    return live(values[kParameters[static_cast<std::size_t>(index)].storageSlot]).load(std::memory_order_relaxed);
}

void Engine::displayText(int index, char* text) const { parameterDisplayText(index, parameter(index), text); }

void Engine::applyPendingSettings() noexcept {
    const std::uint64_t marks = mailbox.take();
    if (marks == 0) {
        return;
    }
    for (int index = 0; index < kNumParameters; ++index) {
        if ((marks & (std::uint64_t{1} << index)) != 0) {
            applyParameter(index, parameter(index));
        }
    }
    if ((marks & SettingsMailbox::kResetFilters) != 0) {
        dumpExpand.reset();
        equalizer.reset();
        filterUnit.reset();
    }
    if ((marks & SettingsMailbox::kOversampling) != 0) {
        regions.takeRequest();
    }
}

void Engine::startFiltersOnTheirSettings() noexcept {
    dumpExpand.jumpToTarget();
    filterUnit.jumpToTargets();
    equalizer.jumpToTargets();
}

void Engine::applyParameter(int index, double v) noexcept {
    // Each unit takes the parameters it reads; the chain reads its own
    // (input and output gain and saturation, bypass) from the table's values.
    ringModulator.applyParameter(index, v);
    filterUnit.applyParameter(index, v);
    phaser.applyParameter(index, v);
    distortion.applyParameter(index, v);
    dumpExpand.applyParameter(index, v);
    equalizer.applyParameter(index, v);
}

// ----- programs --------------------------------------------------------------

void Engine::selectProgram(int program) {
    if (program < 0 || program >= kNumPrograms || !programs) {
        return;
    }
    current.store(program);
    const DivASkarnelProgram& record = programs[program];
    for (int slot = 0; slot < kNumParameters; ++slot) {
        live(values[slot]).store(record.slot(slot), std::memory_order_relaxed);
    }
    mailbox.mark(SettingsMailbox::kAllParameters);
    meterResetRequest.store(true);
    if (EngineObserver* listener = observer.load()) {
        listener->programSelected(program);
    }
}

bool Engine::programName(int program, char* text) const {
    if (program < 0 || program >= kNumPrograms) {
        return false;
    }
    char name[DivASkarnelProgram::kNameLength + 1];
    programWrites.readWhole([&] { programs[program].copyNameTo(name); });
    copyText(text, name, DivASkarnelProgram::kNameLength);
    return true;
}

void Engine::setProgramName(const char* name) {
    if (name == nullptr) {
        return;
    }
    const int program = current.load();
    programWrites.beginWrite();
    programs[program].setName(name);
    programWrites.endWrite();
    if (EngineObserver* listener = observer.load()) {
        listener->programRenamed(program);
    }
}

DivASkarnelProgram Engine::currentProgramRecord() const {
    DivASkarnelProgram copy;
    programWrites.readWhole([&] { programs[current.load()].copyTo(copy); });
    return copy;
}

void Engine::replaceCurrentProgram(const DivASkarnelProgram& record) {
    const int program = current.load();
    DivASkarnelProgram& target = programs[program];
    programWrites.beginWrite();
    for (int slot = 0; slot < kNumParameters; ++slot) target.setSlot(slot, record.slot(slot));
    target.setName(record.name);
    programWrites.endWrite();
    selectProgram(program);
}

const DivASkarnelProgram* Engine::programRecord(int program) const {
    return program >= 0 && program < kNumPrograms ? &programs[program] : nullptr;
}

// ----- editors -----------------------------------------------------------------

void Engine::previewCurves(double drive, double type, double interpolation, double* full, double* raw) const {
    distortion.previewFor(Distortion::curveIndexFor(type), drive, Distortion::interpolationModeFor(interpolation),
                          full, raw);
}

}  // namespace Graumholt
