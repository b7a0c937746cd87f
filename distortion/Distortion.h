#pragma once
#include <cstdint>

namespace Graumholt {

// The distortion unit: rate reduction, quantization, noise gate and the
// waveshaper with its 35 named transfer curves.
class Distortion {
public:
    static constexpr int kCurveCount = 35;
    static constexpr int kPreviewFullSize = 86;
    static constexpr int kPreviewRawSize = 99;

    Distortion();
    virtual ~Distortion();

    double sampleRate = 44100.0;
    double quantizationAmount = 0.0;
    double sampleRateAmount = 1.0;
    std::int32_t sampleCounter = 0;
    double gateLevel = 0.0;
    bool disabled = false;
    bool loud = false;
    double quantizationLevels = 0.0;
    double heldLeft = 0.0;
    double heldRight = 0.0;
    double driveRange = 20.0;
    double drive = 0.0;
    std::int32_t type = 0;
    std::int32_t interpolation = 0;

    void setType(double value);
    void setInterpolation(double value);
    const char* interpolationName() const;

    static const char* typeName(double value);
    static int typeIndex(const char* name);
    // Mode and name a "Dist.Interpolation" value selects, without a unit.
    static int interpolationModeFor(double value);
    static const char* interpolationNameOf(int mode);

    // The whole stage as the chain runs it: rate reduction, quantization,
    // gate and shaper with the optional loudness stage.
    void process(double* left, double* right, int count);
    void reduceSampleRate(double* left, double* right, int count);
    void quantize(double* left, double* right, int count);
    void applyGate(double* left, double* right, int count);
    double shape(double x) const;
    double curve(double x) const;
    void preview(double* full, double* raw) const;
    // The same curves for explicit settings; reads only the constant tables,
    // so the editor may call it while the audio thread processes.
    void previewFor(int curveType, double driveValue, int interpolationMode, double* full, double* raw) const;
    // Start-up of the rate reducer: held pair and counter to 0.
    void resetRateReducer();
};

}  // namespace Graumholt
