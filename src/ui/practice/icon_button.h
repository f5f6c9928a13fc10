#pragma once
// A button of the practice page that shows its icon and words where they fit,
// and only its icon in a narrow place (the words then in its tooltip).

#include "ui/widgets/flat_button.h"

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

inline void show_labels(const std::vector<IconButton>& group, bool compact)
{
    for (const IconButton& entry : group)
        entry.show_label(compact);
}

}  // namespace clavora
