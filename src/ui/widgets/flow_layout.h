#pragma once
// A row of widgets that wraps onto further rows when the width runs out, as
// words on a line: a row of buttons that stays whole on a narrow window.

#include <QLayout>
#include <QList>

namespace clavora {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int h_spacing = 8, int v_spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange_(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    // Places the items in `rect` (or only measures); returns the height used.
    int arrange_(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int h_spacing_;
    int v_spacing_;
};

}  // namespace clavora
