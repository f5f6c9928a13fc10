#include "ui/widgets/layout_combo.h"

#include "core/i18n.h"
#include "core/practice/keyboard_layouts.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace clavora;

// Every layout once, under its country; headings cannot be chosen; the
// stored name travels as item data and the current one is selected.
TEST(LayoutCombo, ListsEveryLayoutUnderItsCountry)
{
    QComboBox combo;
    fill_layout_combo(combo, QStringLiteral("QWERTZ-CH-FR"));
    QStringList names;
    int headings = 0;
    const auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < combo.count(); ++i) {
        const QString name = layout_at(combo, i);
        const bool enabled = model->item(i)->flags().testFlag(Qt::ItemIsEnabled);
        if (name.isEmpty()) {
            ++headings;
            EXPECT_FALSE(enabled) << combo.itemText(i).toStdString();
            continue;
        }
        EXPECT_TRUE(enabled);
        EXPECT_EQ(combo.itemText(i), layout_title(name));
        names << name;
    }
    EXPECT_EQ(headings, int(layout_groups().size()));
    QStringList all = layout_names();
    std::sort(all.begin(), all.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, all);
    EXPECT_EQ(layout_at(combo, combo.currentIndex()), QStringLiteral("QWERTZ-CH-FR"));
    EXPECT_EQ(combo.itemText(0), _("France"));

    // The keyboard moves over the headings: Down from the last French layout
    // lands on Belgium's layout, not on its heading.
    fill_layout_combo(combo, QStringLiteral("BÉPO"));
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(layout_at(combo, combo.currentIndex()), QStringLiteral("AZERTY-BE"));

    fill_layout_combo(combo, QStringLiteral("KLINGON"));
    EXPECT_EQ(combo.currentIndex(), -1);
}
