// The kit's designs against magnitude responses computed independently with
// scipy.signal (make_reference_responses.py writes the fixture).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/SmoothedFilterDesign.h"

namespace {

struct ReferenceCase {
    std::string design;
    double sampleRate = 0.0;
    double order = 0.0;
    double frequency = 0.0;
    double resonance = 0.0;  // ripple, or Q / "BW"
    double bandwidth = 0.0;  // Hz
    std::vector<double> frequencies;
    std::vector<double> magnitudes;
};

std::vector<ReferenceCase> loadReference() {
    std::ifstream in(std::string(SKARNEL_SOURCE_DIR) + "/tests/dsp/reference_responses.txt");
    std::vector<ReferenceCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("case ", 0) != 0) continue;
        ReferenceCase c;
        std::istringstream header(line.substr(5));
        header >> c.design >> c.sampleRate >> c.order >> c.frequency >> c.resonance >> c.bandwidth;
        std::getline(in, line);
        std::istringstream points(line);
        double f = 0.0;
        double m = 0.0;
        while (points >> f >> m) {
            c.frequencies.push_back(f);
            c.magnitudes.push_back(m);
        }
        cases.push_back(c);
    }
    return cases;
}

template <class Design>
std::unique_ptr<Dsp::Filter> make() {
    return std::make_unique<Dsp::SmoothedFilterDesign<Design, 1>>(1024);
}

std::unique_ptr<Dsp::Filter> makeFilter(const std::string& design) {
    static const std::map<std::string, std::function<std::unique_ptr<Dsp::Filter>()>> factories = {
        {"butter_lp", make<Dsp::Butterworth::Design::LowPass<4>>},
        {"butter_hp", make<Dsp::Butterworth::Design::HighPass<4>>},
        {"butter_bp", make<Dsp::Butterworth::Design::BandPass<4>>},
        {"cheby1_lp", make<Dsp::ChebyshevI::Design::LowPass<4>>},
        {"cheby1_hp", make<Dsp::ChebyshevI::Design::HighPass<4>>},
        {"cheby1_bp", make<Dsp::ChebyshevI::Design::BandPass<4>>},
        {"rbj_lp", make<Dsp::RBJ::Design::LowPass>},
        {"rbj_hp", make<Dsp::RBJ::Design::HighPass>},
        {"rbj_bp1", make<Dsp::RBJ::Design::BandPass1>},
        {"rbj_bs", make<Dsp::RBJ::Design::BandStop>},
    };
    auto found = factories.find(design);
    return found == factories.end() ? nullptr : found->second();
}

void setById(Dsp::Filter& filter, Dsp::Params& p, int id, double value) {
    const int position = filter.findParamId(id);
    if (position >= 0) p[position] = value;
}

TEST(DesignReference, MagnitudeResponsesMatchScipy) {
    const std::vector<ReferenceCase> cases = loadReference();
    ASSERT_GE(cases.size(), 100u) << "fixture missing or unreadable";
    for (const ReferenceCase& c : cases) {
        std::unique_ptr<Dsp::Filter> filter = makeFilter(c.design);
        ASSERT_NE(filter, nullptr) << c.design;
        Dsp::Params p = filter->getDefaultParams();
        setById(*filter, p, Dsp::idSampleRate, c.sampleRate);
        setById(*filter, p, Dsp::idOrder, c.order);
        setById(*filter, p, Dsp::idFrequency, c.frequency);
        for (int id : {Dsp::idRippleDb, Dsp::idQ, Dsp::idBandwidth}) setById(*filter, p, id, c.resonance);
        setById(*filter, p, Dsp::idBandwidthHz, c.bandwidth);
        filter->setParams(p);
        for (size_t i = 0; i < c.frequencies.size(); ++i) {
            const double reference = c.magnitudes[i];
            const double magnitude = std::abs(filter->response(c.frequencies[i] / c.sampleRate));
            EXPECT_NEAR(magnitude, reference, 1e-6 * reference + 1e-7)
                << c.design << " fs " << c.sampleRate << " order " << c.order << " fc " << c.frequency << " resonance "
                << c.resonance << " bandwidth " << c.bandwidth << " at " << c.frequencies[i] << " Hz";
        }
    }
}

}  // namespace
