#pragma once

namespace Graumholt {

class WaveformProvider;

// The effect's interface towards editors and tools that want its data.
class IAudioEffect {
public:
    virtual void* getHostHandle() = 0;
    virtual double getInternalValue() = 0;
    virtual WaveformProvider* getWaveformProvider() = 0;
    virtual void* getSampleHandle() = 0;
    virtual double* getParameterValues() = 0;

protected:
    ~IAudioEffect() = default;
};

}  // namespace Graumholt
