/*
 * Fills colours and pixel sizes into fixed style sheet templates, without checking the colour
 * texts. A list takes two steps: page_list_colours picks the colours from the palette, and
 * list_style turns them into the sheet. The results are plain snapshots, so a later change of look
 * needs them built again.
 */
#include "ui/widgets/label_style.h"
#include "ui/widgets/palette.h"

#include <QFrame>

namespace clavora {

QString label_style(const QString& fg, const QString& bg, int padding_px)
{
    // The padding needs its own arg call because the multi-argument one takes only strings; it
    // fills %3, the lowest marker left.
    if (padding_px > 0)
        return QStringLiteral("QLabel { color: %1; background: %2; padding: %3px; }").arg(fg, bg).arg(padding_px);
    return QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg);
}

QString frame_style(const QString& bg)
{
    return QStringLiteral("QFrame { background: %1; border: none; }").arg(bg);
}

QFrame* plain_frame(QWidget* parent, const QString& bg)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("plain"));
    // The QFrame selector also matches descendants, QLabel included, so children without a style
    // of their own take this background.
    f->setStyleSheet(frame_style(bg));
    return f;
}

ListColours page_list_colours(const Palette& colors)
{
    return {.fg = colors.hex("text"),
            .bg = colors.hex("surface"),
            .selected_fg = colors.hex("on_accent"),
            .selected_bg = colors.hex("accent"),
            .handle = colors.hex("surface2")};
}

QString list_style(const ListColours& c, int item_padding_px)
{
    // Markers follow the arg order below, not the struct's: %3 is selected_bg, %4 handle, %5
    // selected_fg.
    return QStringLiteral(
               "QListWidget { background: %1; color: %2; border: none; outline: 0; }"
               "QListWidget::item { border: none; padding: %6px 0px; }"
               "QListWidget::item:hover:!selected { background: %1; color: %2; }"
               "QListWidget::item:selected { background: %3; color: %5; }"
               "QScrollBar:vertical { background: %1; width: 12px; margin: 0px; }"
               "QScrollBar::handle:vertical { background: %4; min-height: 24px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(c.bg, c.fg, c.selected_bg, c.handle, c.selected_fg)
        .arg(item_padding_px);
}

}  // namespace clavora
