#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/gui/CBitmap.h"
#include "platform/gui/EmbeddedResources.h"
#include "platform/gui/PngCodec.h"

namespace {

enum class Layout { Single, TwoStates, ThreeStacked, ThreeSideBySide, FilmStrip };

struct SkinImage {
    int id;
    int width;
    int height;
    Layout layout;
    int bitDepth;
};

constexpr SkinImage kSkin[] = {
    {2000, 512, 480, Layout::Single, 8},        {2001, 464, 364, Layout::Single, 8},
    {2006, 80, 50, Layout::TwoStates, 8},       {2008, 36, 24, Layout::ThreeSideBySide, 8},
    {2011, 14, 14, Layout::Single, 8},          {2012, 82, 14, Layout::Single, 8},
    {2014, 44, 32, Layout::TwoStates, 8},       {2015, 44, 32, Layout::TwoStates, 8},
    {2016, 44, 32, Layout::TwoStates, 8},       {2017, 66, 32, Layout::TwoStates, 8},
    {2018, 44, 48, Layout::ThreeStacked, 8},    {2019, 44, 48, Layout::ThreeStacked, 8},
    {2020, 5760, 45, Layout::FilmStrip, 16},    {2021, 5376, 42, Layout::FilmStrip, 16},
    {2022, 3200, 25, Layout::FilmStrip, 16},    {2023, 3200, 25, Layout::FilmStrip, 16},
    {2046, 3200, 25, Layout::FilmStrip, 8},     {2026, 3200, 25, Layout::FilmStrip, 16},
    {2027, 3200, 25, Layout::FilmStrip, 16},    {2028, 3200, 25, Layout::FilmStrip, 16},
    {2034, 3200, 25, Layout::FilmStrip, 16},    {2043, 3200, 25, Layout::FilmStrip, 16},
    {2044, 4736, 37, Layout::FilmStrip, 16},    {2045, 3840, 30, Layout::FilmStrip, 16},
    {2047, 5120, 40, Layout::FilmStrip, 16},    {2048, 5120, 40, Layout::FilmStrip, 16},
    {2052, 44, 32, Layout::TwoStates, 8},       {2054, 16, 32, Layout::TwoStates, 8},
    {2055, 120, 32, Layout::TwoStates, 8},
    {3001, 121, 41, Layout::Single, 8},         {3002, 444, 77, Layout::Single, 8},
    {4000, 480, 95, Layout::Single, 8},         {6000, 465, 131, Layout::Single, 8},
    // Not shown by any view; the controls page reads the sizes of 2029, 2039 and 2049.
    {2007, 44, 32, Layout::TwoStates, 8},       {2038, 44, 32, Layout::TwoStates, 8},
    {2039, 44, 32, Layout::TwoStates, 8},       {2042, 44, 32, Layout::TwoStates, 8},
    {2053, 44, 32, Layout::TwoStates, 8},       {2009, 10, 10, Layout::Single, 8},
    {2010, 58, 10, Layout::Single, 8},          {2013, 24, 36, Layout::Single, 8},
    {2024, 4736, 37, Layout::FilmStrip, 16},    {2049, 4736, 37, Layout::FilmStrip, 16},
    {2050, 4736, 37, Layout::FilmStrip, 16},    {2029, 3200, 25, Layout::FilmStrip, 16},
    {2030, 3200, 25, Layout::FilmStrip, 16},    {2031, 3200, 25, Layout::FilmStrip, 16},
    {2032, 3200, 25, Layout::FilmStrip, 16},    {2036, 3584, 28, Layout::FilmStrip, 16},
    {2037, 3584, 28, Layout::FilmStrip, 16},    {2040, 3584, 28, Layout::FilmStrip, 16},
    {2041, 3584, 28, Layout::FilmStrip, 16},    {2051, 5760, 45, Layout::FilmStrip, 16},
    {3000, 158, 50, Layout::Single, 8},         {5000, 580, 40, Layout::Single, 8},
    {6001, 512, 30, Layout::Single, 8},         {7000, 110, 50, Layout::Single, 8},
};

class SkinResource : public ::testing::TestWithParam<SkinImage> {};

TEST_P(SkinResource, IsCompiledInWithItsSizeLayoutAndDepth) {
    const SkinImage& expected = GetParam();
    const EmbeddedResource* resource = findEmbeddedResource(expected.id);
    ASSERT_NE(resource, nullptr) << "resources/" << expected.id << ".png";
    PngHeader header;
    ASSERT_TRUE(readPngHeader(resource->data, resource->size, header));
    EXPECT_EQ(header.width, expected.width);
    EXPECT_EQ(header.height, expected.height);
    EXPECT_EQ(header.colorType, 6) << "RGBA";
    EXPECT_EQ(header.bitDepth, expected.bitDepth);
    switch (expected.layout) {
        case Layout::FilmStrip: EXPECT_EQ(header.width, 128 * header.height) << "128 square frames"; break;
        case Layout::TwoStates: EXPECT_EQ(header.height % 2, 0); break;
        case Layout::ThreeStacked: EXPECT_EQ(header.height % 3, 0); break;
        case Layout::ThreeSideBySide: EXPECT_EQ(header.width % 3, 0); break;
        case Layout::Single: break;
    }
    // And it decodes to that size.
    CBitmap* bitmap = new CBitmap(expected.id);
    EXPECT_EQ(bitmap->getWidth(), expected.width);
    EXPECT_EQ(bitmap->getHeight(), expected.height);
    bitmap->forget();
}

INSTANTIATE_TEST_SUITE_P(Table, SkinResource, ::testing::ValuesIn(kSkin),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST(SkinResources, EveryFileInResourcesIsCompiledIn) {
    std::set<int> files;
    const std::filesystem::path folder = std::filesystem::path(SKARNEL_SOURCE_DIR) / "resources";
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() == ".png" && !stem.empty() &&
                stem.find_first_not_of("0123456789") == std::string::npos) {
                files.insert(std::stoi(stem));
            }
        }
    }
    for (const int id : files) {
        EXPECT_NE(findEmbeddedResource(id), nullptr) << id;
    }
    EXPECT_EQ(findEmbeddedResource(1), nullptr);
    CBitmap* missing = new CBitmap(1);  // an empty bitmap, not a failure
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);
    missing->forget();
}

}  // namespace
