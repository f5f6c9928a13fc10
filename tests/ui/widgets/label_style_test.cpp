// A label styled with label_style shows its text colour and background, and
// the padding adds to its size.

#include "ui/widgets/label_style.h"

#include <QImage>
#include <QLabel>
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

}  // namespace
}  // namespace clavora
