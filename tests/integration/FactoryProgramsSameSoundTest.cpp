// Every factory program, played through the built plug-in with automation,
// program changes and a rate change mid-stream, and the dearest automated
// performance we know sound as in the recorded reference renderings
// (tests/data/*.f32.z, made with skarnel_record_reference from the build whose
// sound is the reference): within each program segment the RMS difference
// lies at least 120 dB below the reference's RMS, far under what anyone can
// hear, while rounding-level changes of the arithmetic (about -150 dB after
// the host's float samples) still pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testhost/FactoryProgramRender.h"
#include "testhost/TestHost.h"

namespace {

const char* const kReferencePath = SKARNEL_SOURCE_DIR "/tests/data/factory-programs.f32.z";
const char* const kWorstCaseReferencePath = SKARNEL_SOURCE_DIR "/tests/data/automated-worst-case.f32.z";
const testhost::Tolerance kSameSound = testhost::Tolerance::rmsBelowReference(-120.0);

// Renders through the built plug-in, compares segment by segment with the
// reference file and logs how close it came (the loudest segment difference).
template <class Render>
void expectSameSound(const char* referencePath, Render render,
                     const std::vector<testhost::RenderSegment>& segments) {
    const auto reference = testhost::readReferenceFile(referencePath);
    ASSERT_TRUE(reference.has_value()) << "cannot read " << referencePath;
    testhost::Plugin plugin;
    ASSERT_TRUE(plugin.ok()) << plugin.error();
    const testhost::StereoStream rendered = render(plugin);
    const auto difference = testhost::compareWithReference(*reference, rendered, kSameSound, segments);
    EXPECT_FALSE(difference.has_value()) << *difference;
    const double db = testhost::worstRmsDifferenceDb(*reference, rendered, segments);
    ::testing::Test::RecordProperty("worstSegmentDifferenceDb", std::isinf(db) ? "identical" : std::to_string(db));
    std::printf("worst segment RMS difference: %s\n",
                std::isinf(db) ? "none (bit identical)" : (std::to_string(db) + " dB").c_str());
}

TEST(FactoryProgramsSameSound, EveryProgramSoundsAsTheReference) {
    expectSameSound(kReferencePath, testhost::renderFactoryPrograms, testhost::factoryProgramSegments());
}

TEST(FactoryProgramsSameSound, AutomatedWorstCaseSoundsAsTheReference) {
    expectSameSound(kWorstCaseReferencePath, testhost::renderAutomatedWorstCase,
                    testhost::automatedWorstCaseSegments());
}

// The comparison itself: one flipped bit is found and located; within a
// tolerance a tiny difference passes while a large one does not.
TEST(FactoryProgramsSameSound, ComparisonFindsTheFirstDifferingProgram) {
    const auto segments = testhost::factoryProgramSegments();
    const std::size_t samples = 2 * (segments.back().firstFrame + segments.back().frames);
    testhost::StereoStream reference(samples, 0.5f);
    EXPECT_FALSE(testhost::compareWithReference(reference, reference, testhost::Tolerance::exact()).has_value());
    EXPECT_EQ(testhost::worstRmsDifferenceDb(reference, reference, segments), -INFINITY);

    testhost::StereoStream tiny = reference;
    const std::size_t inProgram7 = 2 * segments[7].firstFrame + 11;
    tiny[inProgram7] = std::nextafter(0.5f, 1.0f);
    const auto exact = testhost::compareWithReference(reference, tiny, testhost::Tolerance::exact());
    ASSERT_TRUE(exact.has_value());
    EXPECT_NE(exact->find("program 7 "), std::string::npos) << *exact;
    EXPECT_FALSE(testhost::compareWithReference(reference, tiny, testhost::Tolerance::rmsBelowReference(-120.0))
                     .has_value());

    testhost::StereoStream loud = reference;
    loud[inProgram7] = 0.6f;  // about -35 dB relative to program 7's RMS level
    const double loudDb = testhost::worstRmsDifferenceDb(reference, loud, segments);
    const double expectedDb = 10.0 * std::log10(0.1 * 0.1 / (0.25 * 2.0 * static_cast<double>(segments[7].frames)));
    EXPECT_NEAR(loudDb, expectedDb, 0.01);
    EXPECT_TRUE(testhost::compareWithReference(reference, loud, testhost::Tolerance::rmsBelowReference(-120.0))
                    .has_value());
    EXPECT_TRUE(testhost::compareWithReference(reference, testhost::StereoStream(samples - 2, 0.5f),
                                               testhost::Tolerance::exact())
                    .has_value());
}

}  // namespace
