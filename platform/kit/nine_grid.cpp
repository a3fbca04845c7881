// Splits one axis at a time: the three spans across and the three down are independent, and
// each part is one span of each.
#include "platform/kit/nine_grid.h"

#include <algorithm>

namespace kit {
namespace {

struct Span {
    int start, length;
};

// The near, middle and far spans of one axis. The margins shrink to what both the source
// and the destination can hold, the near margin keeping its share first.
std::array<Span, 3> Split(int size, int near_margin, int far_margin, int limit) {
    const int near_part = std::clamp(near_margin, 0, std::max(limit, 0));
    const int far_part = std::clamp(far_margin, 0, std::max(limit - near_part, 0));
    const int middle = std::max(size - near_part - far_part, 0);
    return {Span{0, near_part}, Span{near_part, middle}, Span{near_part + middle, far_part}};
}

}  // namespace

std::array<GridPart, 9> NineGrid(int picture_width, int picture_height, Margins margins, Box destination) {
    const int across = std::min(picture_width, destination.width);
    const int down = std::min(picture_height, destination.height);
    const auto src_x = Split(picture_width, margins.left, margins.right, across);
    const auto src_y = Split(picture_height, margins.top, margins.bottom, down);
    const auto dst_x = Split(destination.width, margins.left, margins.right, across);
    const auto dst_y = Split(destination.height, margins.top, margins.bottom, down);
    std::array<GridPart, 9> parts{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            parts[row * 3 + column] = GridPart{
                Box{src_x[column].start, src_y[row].start, src_x[column].length, src_y[row].length},
                Box{destination.left + dst_x[column].start, destination.top + dst_y[row].start,
                    dst_x[column].length, dst_y[row].length}};
    return parts;
}

}  // namespace kit
