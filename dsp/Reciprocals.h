#pragma once
// The reciprocals of several values by one division: that of their product,
// taken apart again by the prefix products (a few ulp each). A division
// costs as much as many products, so a design that needs several per sample
// takes them this way. The caller keeps the product within range.
namespace Dsp {

// inverses[i] = 1 / values[i] for i < count, 1 <= count <= MaxCount.
template <int MaxCount, class T>
[[gnu::always_inline]] inline void reciprocals(const T* values, int count, T* inverses) {
    T prefix[MaxCount];
    prefix[0] = values[0];
#pragma GCC unroll 16
    for (int i = 1; i < count; ++i) prefix[i] = prefix[i - 1] * values[i];
    T inverse = T(1.0) / prefix[count - 1];
#pragma GCC unroll 16
    for (int i = count - 1; i > 0; --i) {
        inverses[i] = inverse * prefix[i - 1];
        inverse = inverse * values[i];
    }
    inverses[0] = inverse;
}

}  // namespace Dsp
