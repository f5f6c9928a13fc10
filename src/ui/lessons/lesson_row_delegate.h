#pragma once
// Draws a row of the lesson list ("  ✅  Name") with its progress mark centred
// in a column as wide as the widest mark, so that the names line up whichever
// mark a row has (the colour emoji "✅" is wider than "▶" and "○").

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

#include <utility>

namespace clavora {

class LessonRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The names are drawn in `text`, and in `selected_text` on the selected row.
    LessonRowDelegate(QStringList marks, QColor text, QColor selected_text, QObject* parent);

    // The mark and the name of a row text, as the lessons page writes it.
    static std::pair<QString, QString> split_row(const QString& text);
    // Width of the mark column in the given font.
    int mark_column_width(const QFont& font) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QStringList marks_;
    QColor text_;
    QColor selected_text_;
};

}  // namespace clavora
