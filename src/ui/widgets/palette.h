#pragma once
// The colour palette of the whole program, fixed for the run.

#include <QColor>
#include <QString>
#include <array>
#include <string_view>

namespace clavora {

struct PaletteEntry {
    std::string_view key;
    std::string_view colour;
};

inline constexpr std::array<PaletteEntry, 11> PALETTE{{
    {"bg", "#1a1a2e"},
    {"surface", "#16213e"},
    {"surface2", "#0f3460"},
    {"accent", "#22c55e"},
    {"accent2", "#53d8fb"},
    {"text", "#eaeaea"},
    {"text_dim", "#8892a4"},
    {"success", "#4ecca3"},
    {"warning", "#f5a623"},
    {"error", "#ff6b6b"},
    {"key_normal", "#1e2a45"},
}};

// Read access by key, as pages name colours: colors["bg"], colors.hex("accent").
class Palette {
public:
    QColor operator[](std::string_view key) const { return QColor(hex(key)); }
    QString hex(std::string_view key) const
    {
        for (const auto& e : PALETTE)
            if (e.key == key)
                return QString::fromLatin1(e.colour.data(), qsizetype(e.colour.size()));
        return QStringLiteral("#000000");
    }
};

}  // namespace clavora
