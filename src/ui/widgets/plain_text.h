#pragma once
// Texts that come from the learner or from an imported file (profile names,
// lesson names) shown as written. Labels made by make_label are plain already;
// a tooltip has no text format of its own: Qt renders any tooltip that looks
// like markup as rich text, so a profile named "<img src=x width=3000>" would
// draw a picture 3000 pixels wide.

#include <QString>

namespace clavora {

// `text` as a tooltip that shows it character for character, line breaks kept.
QString plain_tooltip(const QString& text);

}  // namespace clavora
