#pragma once
// A button of the practice page that shows its icon and words where they fit,
// and only its icon in a narrow place (the words then in its tooltip).

#include "ui/widgets/flat_button.h"

#include <QLabel>

#include <QString>

#include <vector>

namespace clavora {

struct IconButton {
    FlatButton* button = nullptr;
    QString icon;
    QString words;

    void show_label(bool compact) const
    {
        button->set_text(compact ? icon : icon + QStringLiteral("  ") + words);
        button->setToolTip(compact ? words : QString());
    }
};

// The title of a selector: its icon alone in a narrow place.
struct IconLabel {
    QLabel* label = nullptr;
    QString icon;
    QString words;

    void show_label(bool compact) const { label->setText(compact ? icon : words); }
};

inline void show_labels(const std::vector<IconButton>& group, bool compact)
{
    for (const IconButton& entry : group)
        entry.show_label(compact);
}

}  // namespace clavora
