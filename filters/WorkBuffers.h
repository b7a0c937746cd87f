#pragma once
#include <array>
#include <cstddef>
#include <memory>

namespace Graumholt {

// A set of `count` sample buffers of `frames` doubles each, allocated whole
// or not at all: growing a unit's buffers takes the new set first and only
// then gives the old one up, so a failed allocation (std::bad_alloc) leaves
// the unit with its old buffers and capacity. Contents are left undefined;
// every user writes a block before reading it, and untouched pages of a
// large set cost no memory yet.
template <std::size_t count>
using WorkBufferSet = std::array<std::unique_ptr<double[]>, count>;

// A new set of `frames` doubles for each buffer of the given array (left alone).
template <std::size_t count>
WorkBufferSet<count> allocateWorkBuffers(const std::unique_ptr<double[]> (&)[count], int frames) {
    WorkBufferSet<count> buffers;
    for (auto& buffer : buffers) {
        buffer = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(frames));
    }
    return buffers;
}

// Hands a complete set over to its owner's buffer array (cannot fail).
template <std::size_t count>
void adoptWorkBuffers(std::unique_ptr<double[]> (&owned)[count], WorkBufferSet<count>&& set) {
    for (std::size_t i = 0; i < count; ++i) {
        owned[i] = std::move(set[i]);
    }
}

}  // namespace Graumholt
