#pragma once
// The sounds of the demo signal, each synthesised from scratch: one hit or
// note is added into a stereo buffer at a start frame.
#include <cstdint>
#include <vector>

namespace demo {

struct StereoBuffer {
    explicit StereoBuffer(std::size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
    std::size_t frames() const { return left.size(); }
    std::vector<double> left;
    std::vector<double> right;
};

// Deterministic white noise in -1..1, so every run writes the same file.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next();

private:
    std::uint32_t state;
};

class Instruments {
public:
    explicit Instruments(double sampleRate) : rate(sampleRate) {}

    void kick(StereoBuffer& out, std::size_t start, double level);
    void snare(StereoBuffer& out, std::size_t start, double level);
    // pan: -1 left .. 1 right.
    void hat(StereoBuffer& out, std::size_t start, double level, double decaySeconds, double pan);
    void bass(StereoBuffer& out, std::size_t start, double seconds, double hz, double level);
    // A held chord; the two channels are slightly detuned against each other.
    void chord(StereoBuffer& out, std::size_t start, double seconds, const std::vector<double>& hz, double level);
    // A pure sine note with a soft start and end, in the middle: every
    // partial a distortion adds to it is a harmonic, so anything else heard
    // is aliasing.
    void whistle(StereoBuffer& out, std::size_t start, double seconds, double hz, double level);

private:
    void add(StereoBuffer& out, std::size_t frame, double value, double pan);
    double rate;
    Noise noise{0x5EEDu};
};

}  // namespace demo
