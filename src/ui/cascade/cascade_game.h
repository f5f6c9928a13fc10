#pragma once
// The Cascade page. For now it holds the lesson that the lessons and practice
// pages hand over, and shows its name; the game comes later.

#include "core/lessons/lesson.h"
#include "ui/shell/placeholder_page.h"

#include <optional>

class QLabel;

namespace clavora {

class CascadeGame : public PlaceholderPage {
    Q_OBJECT
public:
    CascadeGame(QWidget* main_area, ClavoraApp& app);

    // The lesson whose words will fall; nullopt for none.
    void set_lesson(std::optional<Lesson> lesson);
    const std::optional<Lesson>& lesson() const { return lesson_; }
    QString lesson_text_shown() const;

private:
    std::optional<Lesson> lesson_;
    QLabel* lesson_label_ = nullptr;
};

}  // namespace clavora
