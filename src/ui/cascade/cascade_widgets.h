#pragma once
// Small widget helpers shared by the Cascade page and its panels.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace clavora {

// Fills `widget`'s background with `colour`.
inline void fill_background(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

inline void set_text_colour(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

// A centred label in a font and colour.
inline QLabel* centred_label(QWidget* parent, const QString& text, const QFont& font, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    set_text_colour(l, colour);
    return l;
}

}  // namespace clavora
