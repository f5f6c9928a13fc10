#pragma once
// The screen over the whole Cascade page before a game: title, the rule in
// one sentence, the choice of level and the start button.

#include <QFrame>
#include <QString>

#include <array>

class QLabel;

namespace clavora {

class ClavoraApp;
class FlatButton;

// The translated name of a level, and its label: icon, space, name.
QString level_name(int level);
QString level_label(int level);

class CascadeSplash : public QFrame {
    Q_OBJECT
public:
    CascadeSplash(QWidget* page, ClavoraApp& app);

    int level() const { return level_; }
    void set_level(int level);
    // The name of the lesson whose words will fall (empty: the first lesson).
    void set_lesson_name(const QString& name);
    QString lesson_name() const;

signals:
    void start_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_to_width_();

    ClavoraApp& app_;
    std::array<FlatButton*, 5> level_buttons_{};
    QLabel* lesson_label_ = nullptr;
    QLabel* subtitle_ = nullptr;
    int level_font_size_ = 15;
    int level_ = 2;
};

}  // namespace clavora
