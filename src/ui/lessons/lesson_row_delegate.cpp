/*
 * Paints a lesson row in two passes: the list's style draws the background and selection for a
 * copy of the row with its text emptied, then the mark and the name are drawn by hand in two
 * columns. Both come from the row text alone, cut by split_row, so that text has to keep the
 * spacing expected there.
 */
#include "ui/lessons/lesson_row_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace clavora {

namespace {

constexpr int LEFT_PAD = 8;  // before the mark column
constexpr int NAME_GAP = 8;  // between the mark column and the name

}  // namespace

LessonRowDelegate::LessonRowDelegate(QStringList marks, QColor text, QColor selected_text, QObject* parent)
    : QStyledItemDelegate(parent),
      marks_(std::move(marks)),
      text_(std::move(text)),
      selected_text_(std::move(selected_text))
{
}

std::pair<QString, QString> LessonRowDelegate::split_row(const QString& text)
{
    // "  <mark>  <name>": the mark is the first word, the name all after it.
    const QString rest = text.mid(2);
    // For "  ✅  Name" the rest is "✅  Name" and the gap is at 1, so the name starts at 3. Only the
    // first double space cuts, so one inside a name stays in the name.
    const qsizetype gap = rest.indexOf(QStringLiteral("  "));
    if (gap < 0)
        return {QString(), text.trimmed()};
    return {rest.left(gap), rest.mid(gap + 2)};
}

int LessonRowDelegate::mark_column_width(const QFont& font) const
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& mark : marks_)
        widest = std::max(widest, fm.horizontalAdvance(mark));
    return widest;
}

void LessonRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option comes in const, so the text is filled in and emptied on a copy.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto [mark, name] = split_row(opt.text);
    const QColor fg = opt.state & QStyle::State_Selected ? selected_text_ : text_;
    // Background and selection as the list's style draws them, without the text.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setFont(opt.font);
    painter->setPen(fg);
    const QRect r = opt.rect;
    const int column = mark_column_width(opt.font);
    const QRect mark_box(r.left() + LEFT_PAD, r.top(), column, r.height());
    painter->drawText(mark_box, Qt::AlignCenter, mark);
    // QRect::right() is the last pixel inside, hence the + 1. In a row from 0 to 199 with a 20 px
    // column, the mark box covers 8 to 27 and the name box starts at 36, 164 px wide, ending at
    // 199.
    const QRect name_box(mark_box.right() + 1 + NAME_GAP, r.top(), r.right() - mark_box.right() - NAME_GAP, r.height());
    const QString shown = QFontMetrics(opt.font).elidedText(name, Qt::ElideRight, name_box.width());
    painter->drawText(name_box, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->restore();
}

}  // namespace clavora
