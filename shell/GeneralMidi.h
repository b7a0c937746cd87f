#pragma once

namespace Graumholt::GeneralMidi {

constexpr int kProgramCount = 128;
constexpr int kCategoryCount = 17;
constexpr int kDrumChannel = 9;

// The General MIDI Level 1 instrument names, by program number 0..127.
extern const char* const kProgramNames[kProgramCount];
extern const char* const kCategoryNames[kCategoryCount];
// First program of each category; the last entry (128) opens the empty "DrumSets".
extern const int kCategoryFirstProgram[kCategoryCount];

int categoryOf(int program);

}  // namespace Graumholt::GeneralMidi
