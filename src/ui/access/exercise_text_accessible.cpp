/*
 * Presents the exercise view to assistive technologies as read-only text, reading everything live
 * from the view and its exercise. Two ways of counting meet here: the exercise counts code points,
 * while Qt's text interface counts UTF-16 units, so a character outside the basic plane is one
 * position in the first and two in the second. Offsets coming from Qt go through code_point_at
 * before they reach the exercise, and positions going back go through utf16_offset.
 */
#include "ui/access/exercise_text_accessible.h"

#include "core/i18n.h"
#include "core/practice/exercise.h"
#include "ui/practice/exercise_text_view.h"

#include <algorithm>

namespace clavora {

ExerciseTextAccessible::ExerciseTextAccessible(ExerciseTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

ExerciseTextView* ExerciseTextAccessible::view_() const
{
    return static_cast<ExerciseTextView*>(widget());
}

// The result travels as void*, so the cast to the text base must happen here: it adjusts the
// pointer to that base, which a plain `this` would not do.
void* ExerciseTextAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString ExerciseTextAccessible::text(QAccessible::Text t) const
{
    const Exercise& exercise = view_()->exercise();
    switch (t) {
    case QAccessible::Name:
        return widget()->accessibleName().isEmpty() ? _("Texte de l'exercice") : widget()->accessibleName();
    case QAccessible::Value:
        return view_()->text_utf16();
    // The placeholders are filled after the translation lookup, so a translated sentence may put
    // them in another order.
    case QAccessible::Description:
        return _("{typed} caractères tapés sur {total}, {errors} erreurs")
            .replace(QStringLiteral("{typed}"), QString::number(exercise.current_pos()))
            .replace(QStringLiteral("{total}"), QString::number(exercise.length()))
            .replace(QStringLiteral("{errors}"), QString::number(exercise.errors()));
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State ExerciseTextAccessible::state() const
{
    // Starts from the widget's own state, so focus and visibility are kept, then overrides the
    // editing flags: the role is editable text, but the content cannot be changed.
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.editable = false;
    return s;
}

void ExerciseTextAccessible::selection(int, int* start_offset, int* end_offset) const
{
    *start_offset = *end_offset = 0;
}

int ExerciseTextAccessible::cursorPosition() const
{
    return view_()->utf16_offset(view_()->exercise().current_pos());
}

QString ExerciseTextAccessible::text(int start_offset, int end_offset) const
{
    const QString& all = view_()->text_utf16();
    // The end is settled first because it is the upper bound for the start, which also keeps
    // clamp's limits in order. In a text of 10 units, (4, -1) returns the last 6, and (8, 3)
    // returns an empty string.
    if (end_offset < 0 || end_offset > all.size())
        end_offset = int(all.size());
    start_offset = std::clamp(start_offset, 0, end_offset);
    return all.mid(start_offset, end_offset - start_offset);
}

int ExerciseTextAccessible::characterCount() const
{
    return int(view_()->text_utf16().size());
}

QRect ExerciseTextAccessible::characterRect(int offset) const
{
    const QRect local = view_()->character_rect(view_()->code_point_at(offset));
    // A character without a drawn box gives an empty rectangle rather than a screen position; the
    // others are moved to screen coordinates.
    if (local.isEmpty())
        return {};
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
}

int ExerciseTextAccessible::offsetAtPoint(const QPoint& point) const
{
    // Characters are few on screen: the drawn lines around the cursor.
    const QPoint local = widget()->mapFromGlobal(point);
    const std::size_t n = view_()->exercise().length();
    // Tries characters in text order and skips those without a box; -1 means that none is under
    // the point.
    for (std::size_t i = 0; i < n; ++i) {
        const QRect box = view_()->character_rect(i);
        if (!box.isEmpty() && box.contains(local))
            return view_()->utf16_offset(i);
    }
    return -1;
}

QString ExerciseTextAccessible::attributes(int offset, int* start_offset, int* end_offset) const
{
    // Runs: the typed characters (right and wrong ones apart), then what remains.
    const Exercise& exercise = view_()->exercise();
    const std::size_t cursor = exercise.current_pos();
    const std::size_t length = exercise.length();
    const std::size_t i = view_()->code_point_at(std::max(offset, 0));
    // At or past the end, and for an empty text, the answer is an empty run placed at the end.
    if (i >= length) {
        *start_offset = *end_offset = characterCount();
        return {};
    }
    std::size_t begin = i, end = i + 1;
    QString state;
    // Nothing from the cursor on has been typed, so it forms a single run whichever character was
    // asked for.
    if (i >= cursor) {
        begin = cursor;
        end = length;
        state = QStringLiteral("remaining");
    } else {
        // The run of characters typed the same way around `i`.
        const bool right = exercise.record_correct(i);
        // Both bounds are tested before the record is read, and the end stops at the cursor, so
        // only typed characters are looked up. With 5 typed and only index 2 wrong, asking for 3
        // gives the run 3 to 5.
        while (begin > 0 && exercise.record_correct(begin - 1) == right)
            --begin;
        while (end < cursor && exercise.record_correct(end) == right)
            ++end;
        state = right ? QStringLiteral("typed-correct") : QStringLiteral("typed-wrong");
    }
    *start_offset = view_()->utf16_offset(begin);
    *end_offset = view_()->utf16_offset(end);
    // One "name:value;" pair, the form Qt expects for text attributes.
    return QStringLiteral("typing-state:") + state + u';';
}

}  // namespace clavora
