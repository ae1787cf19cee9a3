// A check for every fuzz target whose input is JSON text: the loader's document takes exactly the texts
// the JSON library takes, with the same values, and gives the library's error for the rest.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/json_doc.h"
#include "engine/core/json_text.h"
#include "fuzz/fuzz_check.h"

inline void CheckJsonDocReadsAsTheLibrary(std::string_view text) {
    engine::JsonDoc doc;
    std::string docError, libraryError;
    const bool docTook = doc.Parse(text, "fuzz.json", docError);
    engine::Json json;
    const bool libraryTook = engine::detail::ParseJsonText(text, "fuzz.json", json, libraryError);
    FUZZ_CHECK(docTook == libraryTook, "the document takes the texts the library takes");
    if (docTook) FUZZ_CHECK(doc.Root().Dump() == json.dump(), "and reads the same values");
    else FUZZ_CHECK(docError == libraryError, "and gives the library's error for the others");
}
