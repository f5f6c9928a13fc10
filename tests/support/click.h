#pragma once

#include <QTest>
#include <QWidget>

namespace clavora::testing {

// A left click in the middle of `w`.
inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace clavora::testing
