// Opens the trace into a string while it lives and reads its lines back, in order: as JSON events, or as
// short texts ("ui_trigger FillBarIn", "Character Fall_IN") that a test compares whole.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"

namespace test_support {

class TraceCapture {
public:
    // Take writes an event as the values of `fields` it has, in this order, after its kind unless
    // `kindFirst` is off; Take() with no kinds reads `kinds`.
    explicit TraceCapture(std::vector<std::string> fields = {"object", "name"}, bool kindFirst = true,
                          std::vector<std::string> kinds = {})
        : _fields(std::move(fields)), _kindFirst(kindFirst), _kinds(std::move(kinds)) {
        engine::Trace::OpenInMemory(&text);
    }
    ~TraceCapture() { engine::Trace::Close(); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Events of the listed kinds, without their clock (frame, time) and kind; consumed.
    std::vector<nlohmann::json> TakeEvents(std::initializer_list<std::string_view> kinds) {
        std::vector<nlohmann::json> events;
        ForEach(kinds, [&](nlohmann::json& event) {
            event.erase("frame");
            event.erase("time");
            event.erase("event");
            events.push_back(std::move(event));
        });
        return events;
    }
    std::vector<nlohmann::json> TakeEvents(std::string_view kind) { return TakeEvents({kind}); }

    // Events of the listed kinds as texts in the capture's format; consumed.
    std::vector<std::string> Take(std::initializer_list<std::string_view> kinds) {
        std::vector<std::string> texts;
        ForEach(kinds, [&](const nlohmann::json& event) { texts.push_back(Text(event)); });
        return texts;
    }
    std::vector<std::string> Take(std::string_view kind) { return Take({kind}); }
    std::vector<std::string> Take() {
        std::vector<std::string> texts;
        ForEach(_kinds, [&](const nlohmann::json& event) { texts.push_back(Text(event)); });
        return texts;
    }

    std::string text;  // lines not taken yet
    std::string all;   // every line taken so far

private:
    template <typename Kinds, typename Visit>
    void ForEach(const Kinds& kinds, Visit&& visit) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            const std::string& kind = event.at("event").get_ref<const std::string&>();
            bool wanted = false;
            for (const auto& k : kinds) wanted = wanted || kind == k;
            if (wanted) visit(event);
        }
        all += text;
        text.clear();
    }

    std::string Text(const nlohmann::json& event) const {
        std::string out = _kindFirst ? event.at("event").get<std::string>() : std::string();
        for (const std::string& field : _fields) {
            if (!event.contains(field)) continue;
            const nlohmann::json& value = event[field];
            // Appended, not "literal" + a temporary string: GCC 12 at -O3 warns falsely on that.
            if (!out.empty()) out.append(" ");
            out.append(value.is_string() ? value.get<std::string>() : value.dump());
        }
        return out;
    }

    std::vector<std::string> _fields;
    bool _kindFirst;
    std::vector<std::string> _kinds;
};

}  // namespace test_support
