#include "ui/shell/shell_widgets.h"

#include "ui/widgets/text_scale.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

namespace clavora {

void paint_widget(QWidget* w, const QColor& bg, const QColor& fg)
{
    QPalette pal = w->palette();
    if (bg.isValid()) {
        pal.setColor(QPalette::Window, bg);
        w->setAutoFillBackground(true);
    }
    if (fg.isValid()) {
        pal.setColor(QPalette::WindowText, fg);
        pal.setColor(QPalette::Text, fg);
    }
    w->setPalette(pal);
}

QFrame* make_frame(QWidget* parent, const QColor& bg)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    paint_widget(f, bg);
    return f;
}

void set_label_padding(QLabel* label, const QMargins& padding)
{
    // A label is a frame, and a frame works its margins out again from its
    // contents rectangle when it is polished and when its style or parent
    // changes. At the default size of a new widget a padding of more than
    // 30 px in all leaves no valid rectangle, and the padding would be lost:
    // polish first, then keep the label at least as large as its padding.
    label->ensurePolished();
    label->setContentsMargins(padding);
    label->resize(label->sizeHint());
}

QLabel* make_label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg,
                   int padx, int pady)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    if (padx != 0 || pady != 0)
        set_label_padding(l, QMargins(padx, pady, padx, pady));
    paint_widget(l, bg, fg);
    return l;
}

QFrame* make_separator(QWidget* parent, const QColor& line, const QColor& bg, int padx, int pady)
{
    auto* holder = make_frame(parent, bg);
    auto* lay = new QVBoxLayout(holder);
    lay->setContentsMargins(padx, pady, padx, pady);
    auto* rule = make_frame(holder, line);
    rule->setFixedHeight(1);
    lay->addWidget(rule);
    return holder;
}

QVariant colour_option(const QColor& c)
{
    return QVariant::fromValue(c);
}

QFont font_of(const QString& family, int size, bool bold)
{
    QFont f(family);
    set_scaled_points(f, size);
    f.setBold(bold);
    return f;
}

}  // namespace clavora
