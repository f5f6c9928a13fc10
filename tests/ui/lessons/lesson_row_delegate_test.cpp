// The lesson list's rows: whatever the progress mark, the names start at the
// same place (the colour "✅" is wider than "▶" and "○").

#include "ui/lessons/lesson_row_delegate.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace clavora {
namespace {

const QStringList MARKS{QStringLiteral("✅"), QStringLiteral("▶"), QStringLiteral("○")};

// The row "  <mark>  <name>" drawn alone on a white image.
QImage draw_row(const LessonRowDelegate& delegate, const QString& text, const QFont& font)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(text));
    QImage image(400, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.font = font;
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

TEST(LessonRowDelegate, SplitsTheMarkFromTheName)
{
    struct Case {
        QString text, mark, name;
    };
    const Case cases[] = {
        {QStringLiteral("  ✅  Rangée de base"), QStringLiteral("✅"), QStringLiteral("Rangée de base")},
        {QStringLiteral("  ○  Deux  espaces"), QStringLiteral("○"), QStringLiteral("Deux  espaces")},
        {QStringLiteral("Sans marque"), QString(), QStringLiteral("Sans marque")},
    };
    for (const Case& c : cases) {
        const auto [mark, name] = LessonRowDelegate::split_row(c.text);
        EXPECT_EQ(mark, c.mark) << c.text.toStdString();
        EXPECT_EQ(name, c.name) << c.text.toStdString();
    }
}

TEST(LessonRowDelegate, NamesLineUpWhateverTheMark)
{
    const LessonRowDelegate delegate(MARKS, Qt::black, Qt::white, nullptr);
    QFont font;
    font.setPointSize(11);
    const QString name = QStringLiteral("Rangée de base");
    std::vector<QImage> rows;
    for (const QString& mark : MARKS)
        rows.push_back(draw_row(delegate, QStringLiteral("  ") + mark + QStringLiteral("  ") + name, font));
    // Everything right of the mark column is the same picture on every row.
    const int names_from = 8 + delegate.mark_column_width(font) + 1;
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].copy(names_from, 0, 400 - names_from, 24), rows[0].copy(names_from, 0, 400 - names_from, 24))
            << MARKS[int(i)].toStdString();
    // ... and the name is drawn there.
    const QImage blank = [] {
        QImage b(400, 24, QImage::Format_ARGB32);
        b.fill(Qt::white);
        return b;
    }();
    EXPECT_NE(rows[0].copy(names_from, 0, 400 - names_from, 24), blank.copy(names_from, 0, 400 - names_from, 24));
}

}  // namespace
}  // namespace clavora
