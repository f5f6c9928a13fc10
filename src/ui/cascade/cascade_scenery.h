#pragma once
// What the Cascade canvas shows besides the catch effects: the ground strip,
// the falling words (the target inside its cloud), the cloud picture and its
// cache, and the snowflake figure. All items are tagged: "word" for words and
// the target's cloud, "ground" for the strip and its flash, "particle" for
// snowflakes.

#include "core/theme/color_name.h"
#include "ui/widgets/canvas.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <utility>

namespace clavora {

struct FallingWord;

class CascadeScenery {
public:
    // `cloud_source` may be null: the target's cloud is then drawn as shapes.
    CascadeScenery(Canvas& canvas, QImage cloud_source);

    // The strip along the bottom of the canvas at its current size.
    void draw_ground();
    // The red flash over the strip after a miss; its item id.
    ItemId flash_ground();
    // One falling word: the target inside its cloud with typed, next and
    // pending letters; any other word as plain text in its danger colour.
    void draw_word(const FallingWord& word, bool is_target);
    // The cloud as six ovals, when there is no picture.
    void draw_cloud_canvas(double x, double y, int w, int h);
    // A six-branched flake of branch length r and brightness alpha (0 to 1).
    void draw_snowflake(double x, double y, double r, double alpha, double angle_offset);

    // The cloud picture at w x h, made on first use and kept; null when there
    // is no source picture.
    QPixmap cloud_photo(int w, int h);
    int cloud_cache_size() const { return int(cloud_cache_.size()); }
    bool has_cloud_picture() const { return !cloud_source_.isNull(); }

    // Width in px of `text` in the bold font of a word.
    int measure(const QString& text, const QString& family, int size) const;
    // Green, orange or red by how far a word's top edge has fallen on a
    // canvas `canvas_h` high.
    static QString danger_colour(double y, int canvas_h);

    static constexpr ColorName TYPED_TARGET{"target_typed"};
    static constexpr ColorName PENDING_TARGET{"target_pending"};
    static constexpr ColorName TYPED_OTHER{"other_typed"};

private:
    const QFont& bold_font_(const QString& family, int size) const;

    Canvas& canvas_;
    QImage cloud_source_;
    QHash<std::pair<int, int>, QPixmap> cloud_cache_;
    mutable QHash<std::pair<QString, int>, QFont> fonts_;
};

}  // namespace clavora
