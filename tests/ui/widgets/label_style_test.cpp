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

    for (const int padding : {1, 6}) {
        QLabel padded(plain.text());
        padded.setStyleSheet(label_style(fg.name(), bg.name(), padding));
        padded.ensurePolished();
        EXPECT_EQ(padded.sizeHint(), plain.sizeHint() + QSize(2 * padding, 2 * padding)) << padding;
        EXPECT_EQ(padded.palette().color(QPalette::WindowText), fg);
    }
    QLabel no_padding(plain.text());
    no_padding.setStyleSheet(label_style(fg.name(), bg.name(), 0));
    no_padding.ensurePolished();
    EXPECT_EQ(no_padding.sizeHint(), plain.sizeHint());
}

}  // namespace
}  // namespace clavora
