// The curve views: where values land, the closed outline, the gradient,
// and what is drawn without data.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "editor/EnvelopeDataView.h"

namespace {

// Pixels that differ from this colour count as drawn. Its red is 0x10 = 16, while the gradient's
// red stays at 100 or more, so a curve pixel can't be mistaken for background.
constexpr std::uint32_t kBackground = 0xff102030u;

// Packs a colour as the image stores it, with alpha forced to opaque: (100, 40, 70) becomes
// 0xff642846.
std::uint32_t word(const CColor& c) {
    return 0xff000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

struct Drawn {
    PixelImage image;
    // The rows drawn in column x.
    std::vector<int> rowsAt(int x) const {
        // Filled from top to bottom, so front() is the highest drawn row and back() the lowest.
        std::vector<int> rows;
        for (int y = 0; y < image.height; ++y) {
            if (image.at(x, y) != kBackground) {
                rows.push_back(y);
            }
        }
        return rows;
    }
    int drawnPixels() const {
        int n = 0;
        for (std::uint32_t p : image.pixels) {
            n += p != kBackground ? 1 : 0;
        }
        return n;
    }
};

// Draws the view as its container does: clipped to its rectangle.
Drawn draw(EnvelopeDataView* view) {
    Drawn d;
    // The image reaches past both views on every side, so the tests can also look at columns
    // beside them.
    d.image.resize(320, 240, kBackground);
    CDrawContext context(d.image);
    context.setClipRect(view->getViewSize());
    view->draw(&context);
    return d;
}

// The zero lines follow from the rectangles: 165 - 12 = row 153 for the small view and 214 - 37 =
// row 177 for the large one. A value of 1.0 reaches 11 or 36 rows above them.
struct Views : ::testing::Test {
    EnvelopeDataView* small = new EnvelopeDataView(CRect(22, 141, 108, 165), 11.0, -12);   // E1
    EnvelopeDataView* large = new EnvelopeDataView(CRect(204, 140, 303, 214), 36.0, -37);  // E2
    std::vector<double> values;
    Views() {
        large->closeToBaseline = false;
        large->gradient = true;
    }
    ~Views() override {
        // The views are reference counted, so the fixture gives up its reference instead of
        // deleting them.
        small->forget();
        large->forget();
    }
    // The view gets a bare pointer into the shared values array, and the next call may overwrite
    // or move that array. Draw a view before giving data again.
    void give(EnvelopeDataView* view, std::size_t count, double value) {
        values.assign(count, value);
        view->points = values.data();
        view->pointCount = static_cast<std::int32_t>(count);
    }
};

TEST_F(Views, ValuesLandAtTheirRowsAroundTheZeroLine) {
    // The offset is cut toward zero: 0.02 * 36 = 0.72 becomes 0, so both small values stay on row
    // 177. Rounding would put them on 176 and 178.
    struct {
        double value;
        int row;
    } cases[] = {{0.0, 177}, {1.0, 141}, {-1.0, 213}, {0.5, 159}, {0.02, 177}, {-0.02, 177}};
    for (const auto& c : cases) {
        give(large, 99, c.value);
        const Drawn d = draw(large);
        for (int x : {204, 250, 301}) {
            EXPECT_EQ(d.rowsAt(x), std::vector<int>{c.row}) << c.value << " at x " << x;
        }
        EXPECT_TRUE(d.rowsAt(302).empty());  // the last value ends the line
    }
    EXPECT_EQ(small->rowOf(0.5, 153), 148);   // trunc(5.5) = 5 above
    EXPECT_EQ(small->rowOf(-0.5, 153), 158);  // 5 below
}

TEST_F(Views, TheSmallViewDrawsAClosedOutlineFromAndToTheZeroLine) {
    // One value for each column: 108 - 22 = 86.
    give(small, 86, 0.5);
    const Drawn d = draw(small);
    // Up from the zero line at the left edge, along the values, down at the right edge.
    EXPECT_EQ(d.rowsAt(22), (std::vector<int>{148, 149, 150, 151, 152, 153}));
    EXPECT_EQ(d.rowsAt(60), std::vector<int>{148});
    const std::vector<int> lastColumn = d.rowsAt(107);
    // front() and back() are undefined on an empty vector, so the test stops here if nothing was
    // drawn.
    ASSERT_FALSE(lastColumn.empty());
    EXPECT_EQ(lastColumn.front(), 148);
    EXPECT_LE(lastColumn.back(), 153);
    EXPECT_EQ(d.image.at(60, 148), word(kWhiteCColor));
    EXPECT_TRUE(d.rowsAt(108).empty());
}

TEST_F(Views, TheLargeViewRunsFromDarkEndsToABrightMiddle) {
    EXPECT_EQ(EnvelopeDataView::gradientColor(0, 99), (CColor{100, 40, 70, 255}));
    const CColor middle = EnvelopeDataView::gradientColor(49, 99);
    EXPECT_EQ(middle, EnvelopeDataView::gradientColor(50, 99));
    for (int i = 0; i < 99; ++i) {
        const CColor c = EnvelopeDataView::gradientColor(i, 99);
        EXPECT_LE(c.red, middle.red);
        EXPECT_GE(c.red, 100);
        EXPECT_LE(c.green, 250);
    }
    EXPECT_EQ(middle, (CColor{254, 249, 254, 255}));
    // Zeros keep the line flat on row 177, so each segment's colour can be read at a known row.
    give(large, 99, 0.0);
    const Drawn d = draw(large);
    // Column k is drawn by the segment to value k + 1, in that segment's colour.
    EXPECT_EQ(d.image.at(204, 177), word(EnvelopeDataView::gradientColor(1, 99)));
    EXPECT_EQ(d.image.at(204 + 49, 177), word(EnvelopeDataView::gradientColor(50, 99)));
}

TEST_F(Views, WithoutDataOnlyTheClosedViewDrawsItsZeroLine) {
    EXPECT_EQ(draw(small).drawnPixels(), 0);  // no array yet
    EXPECT_EQ(draw(large).drawnPixels(), 0);
    // The pointer is not null here, and that is the difference that matters: without an array the
    // closed view draws nothing, with an empty one it draws its zero line across columns 22..107.
    const double none[1] = {5.0};  // an array that holds no values
    small->points = none;
    small->pointCount = 0;
    const Drawn zeroLine = draw(small);
    EXPECT_EQ(zeroLine.drawnPixels(), 86);
    EXPECT_EQ(zeroLine.rowsAt(22), std::vector<int>{153});
    EXPECT_EQ(zeroLine.rowsAt(107), std::vector<int>{153});
    // A negative count gives the same zero line as a count of 0.
    small->pointCount = -5;
    EXPECT_EQ(draw(small).drawnPixels(), 86);
    large->points = none;
    large->pointCount = 0;
    EXPECT_EQ(draw(large).drawnPixels(), 0);
}

TEST_F(Views, WildValuesStayInsideTheView) {
    // Converting NaN, infinity or -1e300 to int is undefined in C++, so such values need bounding
    // before they become rows. Even 3.0 would land 3 * 36 = 108 rows up, on row 69, far above the
    // view's top at 140.
    const double wild[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300,
                           1e9, 3.0, -3.0};
    large->points = wild;
    large->pointCount = 6;
    const Drawn d = draw(large);
    for (int y = 0; y < d.image.height; ++y) {
        for (int x = 0; x < d.image.width; ++x) {
            if (d.image.at(x, y) != kBackground) {
                EXPECT_TRUE(large->getViewSize().pointInside(CPoint(x, y))) << x << "," << y;
            }
        }
    }
    // Without this, a view that drew nothing at all would pass the loop above.
    EXPECT_GT(d.drawnPixels(), 0);
}

}  // namespace
