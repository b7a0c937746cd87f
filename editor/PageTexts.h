#pragma once
#include <string>

// What the texts of the controls page show, from the values they depend on.
// Parameter values are the effect's single-precision values.
namespace PageTexts {

std::string cutoffText(float cutoff, double sampleRate);           // T1
std::string filterMode1Text(float mode);                           // T3
std::string filterMode2Text(float mode);                           // T4
std::string ringModFrequencyText(float frequency);                 // T6
std::string curveText(float type);                                 // T7
std::string interpolationText(float mode);                         // T8
std::string volumeText(float volume);                              // T9
std::string hostSampleRateText(double sampleRate);                 // T10
std::string maxLevelText(float peakLeft, float peakRight);         // T11
std::string programText(int index, const char* name);              // T12

// trunc(x) as an int, limited to the int range (NaN gives 0).
int truncatedInt(double x);

}  // namespace PageTexts
