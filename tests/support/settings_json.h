#pragma once
// config.json as JSON, for tests that compare whole tables, key order or
// values of kinds no setting has (null, nested arrays).

#include "core/config.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace clavora::test {

using Json = nlohmann::ordered_json;

inline Json parse_settings_json(const QByteArray& bytes)
{
    return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, /*allow_exceptions=*/false);
}

// The table a store writes, in its order.
inline Json table_of(const Config& config)
{
    return parse_settings_json(config.serialized());
}

// The table of a store with no settings file: the defaults, in file order.
inline Json default_table()
{
    QTemporaryDir dir;
    return table_of(Config(dir.path()));
}

}  // namespace clavora::test
