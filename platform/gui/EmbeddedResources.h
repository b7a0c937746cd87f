#pragma once
#include <cstddef>
#include <span>

// Files compiled into the library: the skin images by numeric ID. The table
// is generated at build time from resources/<ID>.png, and from
// resources/2x/<ID>.png under ID + kHighDensityIdOffset (the same image drawn
// at twice the size, for high-density screens).
constexpr int kHighDensityIdOffset = 30000;  // keeps every ID a 16-bit Windows resource ID
struct EmbeddedResource {
    int id;
    const unsigned char* data;
    std::size_t size;
};

// The resource with this ID, or null.
const EmbeddedResource* findEmbeddedResource(int id);
std::span<const EmbeddedResource> embeddedResources();
