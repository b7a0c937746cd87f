/*
 * Composes two short pieces by having instruments play into a stereo buffer whose length is fixed
 * beforehand. demoSong walks four bars in sixteenth steps, places chords, drums and bass in the
 * same buffer, and scales the finished mix. highLine plays eight notes in a row and leaves the
 * level as the instrument gives it.
 */
#include "DemoSong.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace demo {

namespace {

constexpr double kBeatsPerMinute = 120.0;
constexpr int kBars = 4;
constexpr int kStepsPerBar = 16;  // sixteenth notes
constexpr double kPeak = 0.891;   // -1 dBFS

// Twelve notes double the frequency and note 69 is 440 Hz, so note 33 gives 55 Hz.
double noteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

struct Bar {
    int bassRoot;             // MIDI note
    std::vector<int> chord;   // MIDI notes
};

// A minor, F major, C major, G major.
const Bar kProgression[kBars] = {
    {33, {57, 60, 64}}, {29, {53, 57, 60}}, {36, {60, 64, 67}}, {31, {55, 59, 62}}};

}  // namespace

StereoBuffer demoSong(double sampleRate) {
    const double stepSeconds = 60.0 / kBeatsPerMinute / 4.0;
    const double barSeconds = stepSeconds * kStepsPerBar;
    StereoBuffer song(static_cast<std::size_t>(kBars * barSeconds * sampleRate));
    Instruments play(sampleRate);
    // Positions come from the total count of steps, not from adding rounded steps. At 44100 Hz a
    // step is 5512.5 frames: step 1 starts at 5512, step 2 at 11025 and not at 11024.
    auto frameAt = [&](int bar, int step) {
        return static_cast<std::size_t>(((bar * kStepsPerBar) + step) * stepSeconds * sampleRate);
    };

    for (int bar = 0; bar < kBars; ++bar) {
        const Bar& harmony = kProgression[bar];
        std::vector<double> chordHz;
        for (int note : harmony.chord) chordHz.push_back(noteHz(note));
        play.chord(song, frameAt(bar, 0), barSeconds, chordHz, 0.22);

        for (int step = 0; step < kStepsPerBar; ++step) {
            std::size_t at = frameAt(bar, step);
            if (step == 0 || step == 8 || (step == 10 && bar % 2 == 1)) play.kick(song, at, 0.9);
            if (step == 4 || step == 12) play.snare(song, at, 0.55);
            if (step % 2 == 0) {
                bool open = bar == kBars - 1 && step == 14;
                play.hat(song, at, step % 4 == 0 ? 0.25 : 0.18, open ? 0.12 : 0.02, 0.3);
            }
            // Bass on the eighths, up an octave on the offbeat of beat 3.
            if (step % 2 == 0) {
                int note = harmony.bassRoot + (step == 10 ? 12 : 0);
                // A note lasts 0.225 s of the 0.25 s between eighths, so it ends shortly before
                // the next begins.
                play.bass(song, at, stepSeconds * 1.8, noteHz(note), 0.45);
            }
        }
    }

    double peak = 0.0;
    for (std::size_t i = 0; i < song.frames(); ++i) {
        peak = std::max({peak, std::fabs(song.left[i]), std::fabs(song.right[i])});
    }
    // Silence is left alone, as there is no peak to divide by. One factor for both channels keeps
    // the stereo balance: a peak of 1.782 gives 0.5.
    if (peak > 0.0) {
        for (std::size_t i = 0; i < song.frames(); ++i) {
            song.left[i] *= kPeak / peak;
            song.right[i] *= kPeak / peak;
        }
    }
    return song;
}

StereoBuffer highLine(double sampleRate) {
    // An A minor figure two octaves above the chords, each note half a second.
    constexpr int kNotes[] = {93, 96, 100, 98, 96, 100, 103, 105};
    constexpr double kNoteSeconds = 0.5;
    StereoBuffer line(static_cast<std::size_t>(std::size(kNotes) * kNoteSeconds * sampleRate));
    Instruments play(sampleRate);
    for (std::size_t n = 0; n < std::size(kNotes); ++n) {
        play.whistle(line, static_cast<std::size_t>(static_cast<double>(n) * kNoteSeconds * sampleRate), kNoteSeconds,
                     noteHz(kNotes[n]), 0.5);
    }
    return line;
}

}  // namespace demo
