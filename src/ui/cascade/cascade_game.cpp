#include "ui/cascade/cascade_game.h"

#include "core/i18n.h"
#include "ui/shell/clavora_app.h"

#include <QLabel>
#include <QVBoxLayout>

namespace clavora {

CascadeGame::CascadeGame(QWidget* main_area, ClavoraApp& app)
    : PlaceholderPage(main_area, app, _("Cascade"))
{
    lesson_label_ = new QLabel(this);
    lesson_label_->setTextFormat(Qt::PlainText);  // the lesson's name
    lesson_label_->setFont(app.ui_font(13));
    QPalette pal = lesson_label_->palette();
    pal.setColor(QPalette::WindowText, app.colors["text_dim"]);
    lesson_label_->setPalette(pal);
    // Under the title, above the stretch.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, lesson_label_, 0, Qt::AlignLeft);
}

void CascadeGame::set_lesson(std::optional<Lesson> lesson)
{
    lesson_ = std::move(lesson);
    lesson_label_->setText(lesson_ ? lesson_->name : QString());
}

QString CascadeGame::lesson_text_shown() const { return lesson_label_->text(); }

}  // namespace clavora
