// Learner texts in tooltips: markup comes out as the characters typed, a
// picture tag draws no picture, and ordinary texts stay as they are.

#include "ui/widgets/plain_text.h"

#include "support/tooltip_text.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace clavora {
namespace {

using testing::tooltip_as_shown;

QLabel* shown_tooltip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("qtooltip_label") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

TEST(PlainTooltip, MarkupShowsAsWrittenAndPicturesAreNotDrawn)
{
    const QString texts[] = {
        QStringLiteral("<b>Bob</b>"),
        QStringLiteral("<img src=\"data:x\" width=3000 height=2000>"),
        QStringLiteral("<p>Zoé &amp; Anne</p>\nligne 2"),
        QStringLiteral("a <i>b</i>  c"),
    };
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    for (const QString& text : texts) {
        const QString tip = plain_tooltip(text);
        EXPECT_EQ(tooltip_as_shown(tip), text) << text.toStdString();
        QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), tip, &owner);
        ASSERT_TRUE(QTest::qWaitFor([] { return shown_tooltip() != nullptr; }, 5000)) << text.toStdString();
        QLabel* label = shown_tooltip();
        EXPECT_LT(label->sizeHint().width(), 600) << text.toStdString();
        EXPECT_LT(label->sizeHint().height(), 200) << text.toStdString();
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return shown_tooltip() == nullptr; }, 5000));
    }
    // A text that cannot be taken for markup is kept as it is.
    for (const QString& plain : {QStringLiteral("Bob"), QStringLiteral("a < b"), QStringLiteral("Élève n°2")})
        EXPECT_EQ(plain_tooltip(plain), plain);
}

}  // namespace
}  // namespace clavora
