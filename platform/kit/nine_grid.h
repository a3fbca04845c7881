// Fitting a skin picture to a unit of another size without distorting its border: the
// picture is cut into nine parts by its margins and each part is drawn to its own place.
#pragma once

#include <array>

#include "platform/kit/router.h"
#include "platform/kit/settings.h"

namespace kit {

struct GridPart {
    Box source;       // inside the picture
    Box destination;  // inside the unit
};

// The nine parts, row by row from the top left: corners keep their size, the top and bottom
// edges stretch across, the left and right edges stretch down, the middle both ways. Margins
// larger than the picture or the unit are cut down so that no part has a negative size; a
// part of zero size is still listed and simply draws nothing.
std::array<GridPart, 9> NineGrid(int picture_width, int picture_height, Margins margins, Box destination);

}  // namespace kit
