#pragma once
// The input field of the Cascade page: the practice page's field, which keeps
// no text, drawn as a field the learner can see. A bar in its background
// colour (the page flashes it red on a wrong key) with a 6 px border inside,
// and, while it has the focus, a steady insertion cursor in the accent colour
// at the start of the text, where the next letter goes.

#include "ui/widgets/input_entry.h"

#include <QColor>

namespace clavora {

class CascadeInput : public InputEntry {
    Q_OBJECT
public:
    static constexpr int BORDER = 6;
    static constexpr int CURSOR_W = 2;

    CascadeInput(QWidget* parent, const QColor& cursor);

    // The insertion cursor in the field's coordinates (empty without the focus).
    QRect cursor_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor cursor_;
};

}  // namespace clavora
