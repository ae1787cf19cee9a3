#include "game/util/text_width.h"

#include <array>

namespace Ortelune {
namespace {

// Bold sans advances in thousandths of an em, from ' ' to '~'.
constexpr std::array<short, 95> kAdvances = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,   // ' ' .. '/'
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696,                                  // digits
    400, 400, 838, 838, 838, 580, 1000,                                                 // ':' .. '@'
    774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995,                    // 'A' .. 'M'
    837, 850, 733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725,                   // 'N' .. 'Z'
    457, 365, 457, 838, 500, 500,                                                       // '[' .. '`'
    675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042,                   // 'a' .. 'm'
    712, 687, 716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582,                    // 'n' .. 'z'
    712, 365, 712, 838,                                                                 // '{' .. '~'
};
// The widest fallback faces run about this much wider than the face above.
constexpr float kFallbackWidening = 1.08f;

}  // namespace

float TextWidthInEms(std::string_view line) {
    int thousandths = 0;
    for (const char c : line) {
        const int code = static_cast<unsigned char>(c);
        // Anything else draws as '?'.
        thousandths += kAdvances[static_cast<std::size_t>((code >= ' ' && code <= '~' ? code : '?') - ' ')];
    }
    return static_cast<float>(thousandths) * 0.001f * kFallbackWidening;
}

}  // namespace Ortelune
