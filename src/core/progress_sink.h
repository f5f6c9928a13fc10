#pragma once
// What the progress reader hands over as it goes through a file: each
// profile's fields and each of its entries as a small JSON value, in the
// order of the file. Any handler may throw Damaged (import_rules.h) to refuse
// the file.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

namespace clavora {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void profile_begin(const std::string& where) = 0;
    // "name" or "created" of the current profile.
    virtual void profile_field(const std::string& key, const nlohmann::json& value, const std::string& where) = 0;
    virtual void session(const nlohmann::json& value, const std::string& where) = 0;
    virtual void sessions_end() = 0;
    virtual void lesson_progress(const nlohmann::json& value, const std::string& where) = 0;
    virtual void profile_end(const std::string& where) = 0;
};

}  // namespace clavora
