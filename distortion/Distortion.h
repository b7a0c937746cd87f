#pragma once
#include <cstdint>

#include "distortion/AntiderivativeMean.h"
#include "distortion/CurveTables.h"
#include "distortion/LimitedCurveIntegral.h"
#include "parameters/ParameterTable.h"

namespace Graumholt {

// The distortion unit: rate reduction, quantization, noise gate and the
// waveshaper with its 35 named transfer curves.
//
// Non-finite and huge values: a host may send anything, so no sample or
// setting may index outside a table or reach an undefined float-to-integer
// conversion. A NaN sample stays NaN through the table reads, the quantizer
// and the gate, as through the chain's other stages. An infinite sample reads
// a curve's last point (0 in "no interp.", where every magnitude past the
// table reads 0) and "Hard-Overload" takes its knee's limit instead of
// inf / inf, so the shaper limits both to +-1 like any loud input. The
// quantizer's staircase goes on past the 32-bit range instead of wrapping:
// samples beyond +-65536 keep their value to within one step, infinities stay
// infinite. `setType` reads NaN as 0 and limits infinities like any value;
// `setInterpolation` reads NaN as 0 and takes infinities and modes beyond the
// 32-bit range as the nearest 32-bit limit ("unknown", read as cubic). A NaN
// rate amount leaves the rate unreduced; a longer hold than 2^31 - 1 samples
// is cut to that.
class Distortion {
public:
    static constexpr int kCurveCount = kNumCurves;
    static constexpr int kPreviewFullSize = 86;
    static constexpr int kPreviewRawSize = 99;
    static constexpr double kDriveRange = 20.0;

    Distortion();
    virtual ~Distortion();
    Distortion(const Distortion&) = delete;
    Distortion& operator=(const Distortion&) = delete;

    // Suspended: the rate the rate reducer's hold length scales with (no buffers).
    void prepare(double rate, int maxBlock) { setSampleRate(rate); }
    // Audio thread (between blocks): the rate reducer starts afresh.
    void reset() noexcept { resetRateReducer(); }

    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Audio thread (between blocks): the curve a "Dist.Type" value selects.
    void setType(double value);
    // Audio thread (between blocks): stores the mode in `interpolation` and in every table.
    void setInterpolation(double value);
    // Suspended: the rate the rate reducer's hold length scales with.
    void setSampleRate(double hz) { sampleRate_ = hz; }
    // Audio thread (between blocks): the plain settings, stored as given.
    void setQuantizationAmount(double v) { quantizationAmount_ = v; }
    void setSampleRateAmount(double v) { sampleRateAmount_ = v; }
    void setGateLevel(double v) { gateLevel_ = v; }
    void setDrive(double v) { drive_ = v; }
    void setLoud(bool on) { loud_ = on; }
    void setDisabled(bool off) { disabled_ = off; }
    // Any thread.
    const char* interpolationName() const;

    static const char* typeName(double value);
    // Curve a "Dist.Type" value selects: floor(34 v + 0.5), v limited to 0..1 (NaN as 0).
    static int curveIndexFor(double value);
    static int typeIndex(const char* name);
    // Mode and name a "Dist.Interpolation" value selects, without a unit.
    static int interpolationModeFor(double value);
    static const char* interpolationNameOf(int mode);

    // Audio thread: the whole stage as the chain runs it: rate reduction,
    // quantization, gate and shaper with the optional loudness stage.
    void process(double* left, double* right, int count) noexcept;
    // Audio thread: the two halves of process(): the lo-fi front end (rate
    // reduction, quantization), then the gate and the shaper with its
    // loudness stage, which an oversampled chain runs at its higher rate.
    void processLoFi(double* left, double* right, int count) noexcept;
    void processShaping(double* left, double* right, int count) noexcept;
    // Audio thread: processShaping with the limited curve taken in its
    // second-order antiderivative form (limit(gain curve(x)) averaged under
    // a triangle over the last three inputs), for the oversampled chain: it
    // removes most of what the curve's steps and the limit's corners fold
    // back, for one sample of delay at the rate it runs at. A table's
    // antiderivatives are rebuilt (without allocating) when the curve, mode
    // or drive changed since the last block.
    void processShapingAntiderivative(double* left, double* right, int count) noexcept;
    // Audio thread (between blocks): the antiderivative form starts from silence.
    void resetAntiderivative() noexcept { antiderivativeState_[0] = antiderivativeState_[1] = {}; }
    // Gains past this (drives far outside the knob's range) shape plainly.
    static constexpr double kLargestAntiderivativeGain = 1e6;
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

    // Read-only views for tests (any thread that knows no setting changes).
    double sampleRate() const { return sampleRate_; }
    double quantizationAmount() const { return quantizationAmount_; }
    double sampleRateAmount() const { return sampleRateAmount_; }
    std::int32_t sampleCounter() const { return sampleCounter_; }
    double gateLevel() const { return gateLevel_; }
    bool disabled() const { return disabled_; }
    bool loud() const { return loud_; }
    double quantizationLevels() const { return quantizationLevels_; }
    double heldLeft() const { return heldLeft_; }
    double heldRight() const { return heldRight_; }
    double driveRange() const { return driveRange_; }
    double drive() const { return drive_; }
    std::int32_t type() const { return type_; }
    std::int32_t interpolation() const { return interpolation_; }
    const CurveTables& tables() const { return tables_; }

private:
    friend struct DistortionTestAccess;  // winds the rate reducer's counter to its limits

    double sampleRate_ = 44100.0;
    double quantizationAmount_ = 0.0;
    double sampleRateAmount_ = 1.0;
    std::int32_t sampleCounter_ = 0;
    double gateLevel_ = 0.0;
    bool disabled_ = false;
    bool loud_ = false;
    double quantizationLevels_ = 0.0;
    double heldLeft_ = 0.0;
    double heldRight_ = 0.0;
    double driveRange_ = kDriveRange;
    double drive_ = 0.0;
    std::int32_t type_ = 0;

    std::int32_t interpolation_ = 0;
    CurveTables tables_;
    // The antiderivative form: each channel's last two inputs, the limited
    // table curve's antiderivatives and what they were built for.
    SecondOrderState antiderivativeState_[2];
    LimitedCurveIntegral limitedCurve_;
    struct LimitedKey {
        std::int32_t type = -1, mode = -1;
        double gain = 0.0;
    } limitedBuilt_;

    // Hands `visit` the raw curve of `curveType` as a callable double(double),
    // its tables read in the mode `modes.of(table)` names; resolving curve
    // and mode once lets a whole block or preview run without a per-sample
    // dispatch.
    // With `Tables` a sampled curve's table itself is handed over instead.
    template <bool Tables = false, class Modes, class Visit>
    auto withCurve(int curveType, Modes modes, Visit visit) const;
    // Samples the rate reducer holds each value for (0: every sample is new;
    // negative: none is).
    std::int32_t holdPeriod() const;
};

}  // namespace Graumholt
