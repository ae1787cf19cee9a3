// How wide a line of the HUD's text runs, for sizing the chip behind it before anything is drawn. The
// advances are those of a bold sans face (the window draws bold DejaVu Sans), widened a little for
// the faces a phone's browser may fall back to, so a chip sized from this holds its text there too.
#pragma once

#include <string_view>

namespace Ortelune {

// The line's width in the units of its font size (a font size of 60 draws it 60 times as wide).
float TextWidthInEms(std::string_view line);

}  // namespace Ortelune
