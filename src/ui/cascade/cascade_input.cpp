#include "ui/cascade/cascade_input.h"

#include <QPainter>

namespace clavora {

CascadeInput::CascadeInput(QWidget* parent, const QColor& cursor) : InputEntry(parent), cursor_(cursor) {}

QRect CascadeInput::cursor_rect() const
{
    if (!hasFocus())
        return {};
    return {BORDER + CURSOR_W, BORDER, CURSOR_W, std::max(0, height() - 2 * BORDER)};
}

void CascadeInput::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    // The border is the field's own colour: the text area starts BORDER px in.
    if (const QRect caret = cursor_rect(); !caret.isEmpty())
        p.fillRect(caret, cursor_);
}

}  // namespace clavora
