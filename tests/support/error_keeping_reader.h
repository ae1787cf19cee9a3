// A field reader for tests that read fields by hand: keeps the last error, binds no references.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/fields.h"

struct ErrorKeepingReader final : engine::FieldReader {
    void Error(std::string message) override { error = std::move(message); }
    void DeferReference(std::string_view, void*, BindReference) override {}
    void PushField(std::string_view) override {}
    void PopField() override {}
    std::string error;
};
