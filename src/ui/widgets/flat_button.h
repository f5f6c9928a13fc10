#pragma once
// The push button of every page, dialog and overlay: a flat coloured rectangle
// with a text, whose colours are honoured on every platform.
//
// Behaviour:
// - the pointer entering shows the hover colours (activebackground /
//   activeforeground, which default to the normal colours); leaving shows the
//   normal colours again and cancels a pending press;
// - a click is a left press and a left release on the button without the
//   pointer leaving it in between; the command runs on the release, then
//   clicked() is emitted;
// - the keyboard reaches it with Tab / Shift+Tab (never by a click: a click
//   leaves the focus where it was, so the exercise keeps its keys); Space,
//   Enter and Return run it as a click does;
// - no disabled look. Assistive technologies see a push button named after
//   its text (without the icon padding) unless an accessible name is set.
//
// Options, at construction or through config()/configure():
//   text, command (any callable without arguments), bg | background, fg | foreground,
//   activebackground, activeforeground, font (QFont, or a text such as
//   "DejaVu Sans 12 bold"), cursor (Qt::CursorShape), padx, pady (px),
//   anchor ("center", "w", "e", "n", "s", "nw", ...), width, height (fixed px).
//   relief, bd, borderwidth and highlightthickness are accepted and ignored.
// Colours are QColor or a colour text; an empty hover colour means "same as the
// normal one". An unknown option or an unreadable value throws
// std::invalid_argument naming it, and changes nothing.
//
// Its natural size is the text plus padding; layouts may stretch it across
// (horizontal policy Preferred) but not down (vertical policy Fixed).
//
// config() replaces the normal colours and shows them at once, even while the
// pointer is over the button; the hover colours are not touched by hovering.

#include "ui/widgets/config_option.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace clavora {

class FlatButton : public QFrame {
    Q_OBJECT
public:
    using Command = ConfigOption::Command;
    using Option = ConfigOption;

    explicit FlatButton(QWidget* parent = nullptr, std::initializer_list<Option> options = {});
    FlatButton(QWidget* parent, const std::vector<Option>& options);
    // Shorthand for the common case: text and command, default colours.
    FlatButton(QWidget* parent, const QString& text, Command command);

    void config(std::initializer_list<Option> options);
    void config(const std::vector<Option>& options);
    void configure(std::initializer_list<Option> options) { config(options); }
    void configure(const std::vector<Option>& options) { config(options); }
    // The current value of an option (QColor for colours, QString for text and
    // anchor, int for padding, QFont for font); throws std::invalid_argument
    // for an unknown key.
    QVariant cget(const QString& key) const;

    // Typed setters, same effect as config() with one option.
    void set_text(const QString& text);
    void set_command(Command command) { command_ = std::move(command); }
    void set_colors(const QColor& bg, const QColor& fg);
    void set_active_colors(const QColor& abg, const QColor& afg);  // invalid: same as normal
    void set_padding(int padx, int pady);
    void set_anchor(const QString& anchor);

    QString text() const { return text_; }
    // The colours on screen now: the hover colours after the pointer entered,
    // the normal ones after it left, and new normal colours as soon as config()
    // gives them, hovered or not.
    QColor shown_bg() const { return shown_bg_; }
    QColor shown_fg() const { return shown_fg_; }
    bool hovered() const { return hovered_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void apply_(const std::vector<Option>& options);
    void on_enter_();
    void on_leave_();
    // Runs the command then emits clicked(); the command may delete the button.
    void activate_();
    QColor active_bg_() const { return abg_.isValid() ? abg_ : bg_; }
    QColor active_fg_() const { return afg_.isValid() ? afg_ : fg_; }
    Qt::Alignment alignment_() const;

    QString text_;
    Command command_;
    QColor bg_;
    QColor fg_;
    QColor abg_;  // invalid: same as bg_
    QColor afg_;
    QColor shown_bg_;
    QColor shown_fg_;
    int padx_ = 10;
    int pady_ = 6;
    QString anchor_ = QStringLiteral("center");
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace clavora
