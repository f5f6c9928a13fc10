#include "ui/widgets/flow_layout.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace clavora;

namespace {

// A widget of a fixed natural size.
class Block : public QWidget {
public:
    Block(QWidget* parent, QSize size) : QWidget(parent), size_(size) {}
    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return size_; }

private:
    QSize size_;
};

TEST(FlowLayout, WrapsOntoNewRowsWhenTheWidthRunsOut)
{
    QWidget host;
    auto* flow = new FlowLayout(&host, 8, 6);
    Block* blocks[3];
    for (Block*& b : blocks) {
        b = new Block(&host, QSize(100, 30));
        flow->addWidget(b);
    }
    EXPECT_EQ(flow->sizeHint(), QSize(316, 30));
    EXPECT_EQ(flow->minimumSize(), QSize(100, 30));

    const struct {
        int width;
        int height;
        QPoint third;
    } cases[] = {
        {316, 30, {216, 0}},  // one row, exactly
        {315, 66, {0, 36}},   // the third goes down
        {208, 66, {0, 36}},   // the second just fits
        {207, 102, {0, 72}},  // it does not
        {150, 102, {0, 72}},  // one per row
        {50, 102, {0, 72}},   // narrower than one: still one per row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(flow->heightForWidth(c.width), c.height);
        flow->setGeometry(QRect(0, 0, c.width, c.height));
        EXPECT_EQ(blocks[0]->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(blocks[2]->geometry(), QRect(c.third, QSize(100, 30)));
    }

    // A hidden widget takes no room.
    blocks[1]->hide();
    EXPECT_EQ(flow->heightForWidth(208), 30);
}

}  // namespace
