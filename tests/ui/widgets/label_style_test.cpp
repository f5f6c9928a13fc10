// A label styled with label_style shows its text colour and background, and
// the padding adds to its size.

#include "ui/widgets/label_style.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <gtest/gtest.h>

namespace clavora {
namespace {

TEST(LabelStyleTest, TheLabelTakesTheColoursAndThePadding)
{
    const QColor fg = QColor::fromString(QLatin1StringView("#eaeaea"));
    const QColor bg = QColor::fromString(QLatin1StringView("#16213e"));
    QLabel plain(QStringLiteral("Vitesse"));
    plain.setStyleSheet(label_style(fg.name(), bg.name()));
    plain.ensurePolished();
    EXPECT_EQ(plain.palette().color(QPalette::WindowText), fg);
    const QImage shown = plain.grab().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(QColor(shown.pixel(0, 0)), bg);
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, shown.height() - 1)), bg);

    // Padding adds to the height on both sides; the width follows the same
    // step once a padding is set (the box of a padded label adds its own start).
    auto hint = [&](int padding) {
        QLabel l(plain.text());
        l.setStyleSheet(label_style(fg.name(), bg.name(), padding));
        l.ensurePolished();
        EXPECT_EQ(l.palette().color(QPalette::WindowText), fg) << padding;
        return l.sizeHint();
    };
    for (const int padding : {1, 6})
        EXPECT_EQ(hint(padding).height(), plain.sizeHint().height() + 2 * padding) << padding;
    EXPECT_EQ(hint(6) - hint(1), QSize(10, 10));
}

TEST(LabelStyleTest, TheListShowsItsItemsAndTheSelectedOneInTheirColours)
{
    const ListColours colours{.fg = QStringLiteral("#eaeaea"),
                              .bg = QStringLiteral("#16213e"),
                              .selected_fg = QStringLiteral("#101010"),
                              .selected_bg = QStringLiteral("#4ecca3"),
                              .handle = QStringLiteral("#0f3460")};
    QListWidget list;
    list.resize(200, 80);
    for (int i = 0; i < 30; ++i)
        list.addItem(QStringLiteral("Leçon %1").arg(i));
    list.setCurrentRow(0);
    auto item_height = [&](int padding) {
        list.setStyleSheet(list_style(colours, padding));
        list.ensurePolished();
        return list.visualItemRect(list.item(1)).height();
    };
    const int padded_1 = item_height(1);
    EXPECT_EQ(item_height(4) - padded_1, 6) << "the padding above and below each item";

    const QImage shown = list.grab().toImage();
    ASSERT_FALSE(shown.isNull());
    const QRect selected = list.visualItemRect(list.item(0));
    const QRect other = list.visualItemRect(list.item(1));
    EXPECT_EQ(QColor(shown.pixel(selected.left() + 1, selected.top() + 1)), QColor(colours.selected_bg));
    EXPECT_EQ(QColor(shown.pixel(other.left() + 1, other.top() + 1)), QColor(colours.bg));
    // The scroll bar's handle at the top of its trough, since the list begins at its first item.
    const int bar_x = list.width() - 6;
    EXPECT_EQ(QColor(shown.pixel(bar_x, 2)), QColor(colours.handle));
    EXPECT_EQ(QColor(shown.pixel(bar_x, list.height() - 2)), QColor(colours.bg));
}

}  // namespace
}  // namespace clavora
