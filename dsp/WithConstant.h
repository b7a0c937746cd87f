#pragma once
// A run-time value turned into a compile-time constant for the code that
// takes it, so loops over it unroll and keep their values in registers.
#include <type_traits>

namespace Dsp {

// f(std::integral_constant<int, value>) for First <= value <= Last, and
// true; nothing and false for any other value.
template <int First, int Last, class F>
bool withConstant(int value, F&& f) {
    if constexpr (First <= Last) {
        if (value == First) {
            f(std::integral_constant<int, First>{});
            return true;
        }
        return withConstant<First + 1, Last>(value, f);
    } else {
        return false;
    }
}

// f(std::true_type{}) or f(std::false_type{}): a flag as a constant.
template <class F>
void withFlag(bool flag, F&& f) {
    if (flag) {
        f(std::true_type{});
    } else {
        f(std::false_type{});
    }
}

}  // namespace Dsp
