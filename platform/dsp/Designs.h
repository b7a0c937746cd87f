#pragma once
// Design descriptions (placeholder: parameter tables only, no filtering yet).
#include "platform/dsp/Dsp.h"

namespace Dsp {

struct DirectFormI {};
struct DirectFormII {};

namespace detail {
struct DesignTraits {
    const ParamInfo* infos;
    int count;
};
extern const ParamInfo kSampleRateInfo;
extern const ParamInfo kFrequencyInfo;
extern const ParamInfo kQInfo;
extern const ParamInfo kBandwidthInfo;
extern const ParamInfo kBandwidthHzInfo;
extern const ParamInfo kOrderInfo;
extern const ParamInfo kRippleInfo;
}  // namespace detail

namespace Butterworth::Design {
template <int MaxOrder> struct LowPass { static detail::DesignTraits traits(); };
template <int MaxOrder> struct HighPass { static detail::DesignTraits traits(); };
template <int MaxOrder> struct BandPass { static detail::DesignTraits traits(); };
}  // namespace Butterworth::Design
namespace ChebyshevI::Design {
template <int MaxOrder> struct LowPass { static detail::DesignTraits traits(); };
template <int MaxOrder> struct HighPass { static detail::DesignTraits traits(); };
}  // namespace ChebyshevI::Design
namespace RBJ::Design {
struct LowPass { static detail::DesignTraits traits(); };
struct HighPass { static detail::DesignTraits traits(); };
struct BandPass1 { static detail::DesignTraits traits(); };
struct BandStop { static detail::DesignTraits traits(); };
}  // namespace RBJ::Design

}  // namespace Dsp
