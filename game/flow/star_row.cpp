/*
 * Colours the star images and writes the caption from the two counts it is given, and remembers
 * the last count shown.
 */
#include "game/flow/star_row.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/trace.h"

void StarRow::Reflect(engine::Fields<StarRow>& fields) {
    fields.Add("_stars", &StarRow::_stars);
    fields.Add("_caption", &StarRow::_caption);
    fields.Add("_litColor", &StarRow::_litColor);
    fields.Add("_dimColor", &StarRow::_dimColor);
}

void StarRow::Awake() {
    if (!Instance) Instance = this;
}

void StarRow::Show(int stars, int bestStars) {
    _shown = stars;
    // Indexes below the count are lit: 2 stars light images 0 and 1 and dim the rest. Empty
    // references are skipped.
    for (std::size_t i = 0; i < _stars.size(); ++i)
        if (engine::Image* star = _stars[i].Get()) star->Color(static_cast<int>(i) < stars ? _litColor : _dimColor);
    if (engine::Text* caption = _caption.Get()) {
        std::string text = std::to_string(stars) + (stars == 1 ? " star" : " stars");
        // The best is named only when it beats this result, as in "2 stars, best 3".
        if (bestStars > stars) text += ", best " + std::to_string(bestStars);
        caption->Value(text);
    }
    if (engine::Trace::Enabled()) engine::Trace::Event("stars").Field("count", stars).Field("best", bestStars);
}
