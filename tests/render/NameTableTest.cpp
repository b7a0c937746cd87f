// skarnel-render keeps its own copy of the names a program file uses, since
// the effect record shows curve names cut to 8 characters. The copy must
// match the plug-in's.
#include <gtest/gtest.h>

#include "distortion/Distortion.h"
#include "filters/FilterUnit.h"
#include "engine/ParameterTable.h"
#include "tools/skarnel-render/ParameterKeys.h"

namespace {

TEST(RenderNameTables, MatchThePluginsNames) {
    for (int i = 0; i < Graumholt::kNumParameters; ++i) {
        EXPECT_EQ(render::kFileKeys[static_cast<std::size_t>(i)], Graumholt::kParameters[i].fileKey) << i;
    }
    for (int k = 0; k < Graumholt::Distortion::kCurveCount; ++k) {
        std::string name(render::curveNameFor(render::curveValue(k)));
        EXPECT_EQ(name, Graumholt::Distortion::typeName(k / 34.0)) << k;
        EXPECT_EQ(render::curveIndex(name), Graumholt::Distortion::typeIndex(name.c_str())) << name;
    }
    EXPECT_EQ(render::curveIndex("Graumholt-Drive"), Graumholt::Distortion::typeIndex("Graumholt-Drive"));
    for (int k = 0; k < 4; ++k) {
        double v = render::filterModeValue(k);
        EXPECT_EQ(v, static_cast<double>(static_cast<float>(k) / 3.0f));
        EXPECT_EQ(render::rbjModeNameFor(v), Graumholt::FilterUnit::rbjModeName(v)) << k;
        EXPECT_EQ(render::chebyshevModeNameFor(v), Graumholt::FilterUnit::chebyshevModeName(v)) << k;
    }
    for (int mode = 0; mode < 5; ++mode) {
        EXPECT_EQ(render::kInterpolationNames[static_cast<std::size_t>(mode)],
                  Graumholt::Distortion::interpolationNameOf(mode));
        EXPECT_EQ(Graumholt::Distortion::interpolationModeFor(render::interpolationValue(mode)), mode);
    }
}

}  // namespace
