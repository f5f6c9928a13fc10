/*
 * Draws a flat coloured rectangle with a text and turns mouse and keyboard input into a command
 * run followed by clicked(). The constructors and config() end in apply_, which reads the whole
 * option list into locals before it changes a member. bg_ and fg_ hold the normal colours, abg_
 * and afg_ the hover ones, and shown_bg_ and shown_fg_ are what paintEvent draws; on_enter_ and
 * on_leave_ switch the shown pair. A left press sets pressed_, leaving clears it, and a release
 * that still finds it set calls activate_, which the keys call directly.
 */
#include "ui/widgets/flat_button.h"

#include "ui/widgets/canvas.h"  // parse_font

#include <QAccessible>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <optional>
#include <stdexcept>

namespace clavora {

namespace {

const QColor DEFAULT_BG{0x16, 0x21, 0x3e};  // palette "surface"
const QColor DEFAULT_FG{0xea, 0xea, 0xea};  // palette "text"

// Being noreturn lets read_colour and cget end in a call to it without a return value. Both texts
// go into one arg() call, so a "%2" inside the key is not taken for a placeholder. A padx of -3
// gives: FlatButton option "padx": not a size in pixels: "-3".
[[noreturn]] void reject(const QString& key, const QString& why)
{
    throw std::invalid_argument(QStringLiteral("FlatButton option \"%1\": %2").arg(key, why).toStdString());
}

// A colour given as QColor or as text; an empty text gives an invalid colour
// (meaning "none" / "same as normal") when `allow_empty`.
QColor read_colour(const QString& key, const QVariant& v, bool allow_empty)
{
    // A QColor variant can also convert to text, so its exact type is tested first and the colour
    // is returned as it was given.
    if (v.metaType().id() == QMetaType::QColor)
        return v.value<QColor>();
    if (v.canConvert<QString>()) {
        // Trimming comes before the empty test, so a text of blanks counts as empty too.
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            if (allow_empty)
                return {};
            reject(key, QStringLiteral("an empty colour"));
        }
        // fromString reports a text it cannot read by an invalid colour, not by an exception,
        // hence the check that follows.
        QColor c = QColor::fromString(s);
        if (c.isValid())
            return c;
        reject(key, QStringLiteral("unknown colour \"%1\"").arg(s));
    }
    reject(key, QStringLiteral("not a colour"));
}

int read_int(const QString& key, const QVariant& v)
{
    // toInt also reads numeric text, so "12" gives 12. Zero is accepted; a negative number is
    // refused like a text that is no number.
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < 0)
        reject(key, QStringLiteral("not a size in pixels: \"%1\"").arg(v.toString()));
    return n;
}

QFont read_font(const QString& key, const QVariant& v)
{
    // As with colours, a QFont could convert to text as well, so the exact type goes first and
    // only other values reach parse_font.
    if (v.metaType().id() == QMetaType::QFont)
        return v.value<QFont>();
    if (!v.canConvert<QString>())
        reject(key, QStringLiteral("not a font"));
    return parse_font(v.toString());
}

// The comparison is case-sensitive: the caller lower-cases the anchor first.
bool valid_anchor(const QString& a)
{
    static const QStringList anchors{QStringLiteral("center"), QStringLiteral("n"),  QStringLiteral("ne"),
                                     QStringLiteral("e"),      QStringLiteral("se"), QStringLiteral("s"),
                                     QStringLiteral("sw"),     QStringLiteral("w"),  QStringLiteral("nw")};
    return anchors.contains(a);
}

}  // namespace

FlatButton::FlatButton(QWidget* parent, std::initializer_list<Option> options)
    : FlatButton(parent, std::vector<Option>(options))
{
}

// The shown colours start equal to the normal ones, as the pointer has not entered yet. apply_ may
// throw; the QFrame base is then destroyed, which also takes the half-built button off its parent.
FlatButton::FlatButton(QWidget* parent, const std::vector<Option>& options)
    : QFrame(parent), bg_(DEFAULT_BG), fg_(DEFAULT_FG), shown_bg_(DEFAULT_BG), shown_fg_(DEFAULT_FG)
{
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Qt no longer clears the background before a paint, so paintEvent must fill the whole
    // rectangle each time or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    apply_(options);
}

FlatButton::FlatButton(QWidget* parent, const QString& text, Command command)
    : FlatButton(parent, {{QStringLiteral("text"), text}})
{
    // The command is moved in directly, without a trip through a QVariant. An empty one is fine,
    // since activate_ tests it before the call.
    command_ = std::move(command);
}

void FlatButton::config(std::initializer_list<Option> options)
{
    apply_(std::vector<Option>(options));
}
void FlatButton::config(const std::vector<Option>& options)
{
    apply_(options);
}

// Works in two passes: the loop fills the optionals and may throw, the part after it stores and
// shows. A repeated key overwrites its optional, so padx 4 followed by padx 8 gives 8, yet both
// values must be valid.
void FlatButton::apply_(const std::vector<Option>& options)
{
    // Read and check everything first, so a bad option changes nothing.
    std::optional<QString> text;
    std::optional<Command> command;
    // The optional tells "not given" from "given as an invalid colour"; the latter is how a hover
    // colour is set back to the normal one.
    std::optional<QColor> bg, background, fg, foreground, abg, afg;
    std::optional<QFont> font;
    std::optional<Qt::CursorShape> cursor;
    std::optional<int> padx, pady, width, height;
    std::optional<QString> anchor;

    for (const auto& [key, value] : options) {
        if (key == u"text") {
            text = value.toString();
        } else if (key == u"command") {
            // An invalid or null value clears the command; a click then only emits clicked().
            if (!value.isValid() || value.isNull())
                command = Command{};
            else if (value.canConvert<Command>())
                command = value.value<Command>();
            else
                reject(key, QStringLiteral("not a FlatButton::Command"));
        } else if (key == u"bg") {
            bg = read_colour(key, value, false);
        } else if (key == u"background") {
            background = read_colour(key, value, false);
        } else if (key == u"fg") {
            fg = read_colour(key, value, false);
        } else if (key == u"foreground") {
            foreground = read_colour(key, value, false);
        } else if (key == u"activebackground") {
            abg = read_colour(key, value, true);
        } else if (key == u"activeforeground") {
            afg = read_colour(key, value, true);
        } else if (key == u"font") {
            font = read_font(key, value);
        } else if (key == u"cursor") {
            bool ok = false;
            const int shape = value.toInt(&ok);
            // The upper bound also keeps out Qt::BitmapCursor, which needs a pixmap that a number
            // cannot carry.
            if (!ok || shape < 0 || shape > Qt::LastCursor)
                reject(key, QStringLiteral("not a Qt::CursorShape"));
            cursor = Qt::CursorShape(shape);
        } else if (key == u"padx") {
            padx = read_int(key, value);
        } else if (key == u"pady") {
            pady = read_int(key, value);
        } else if (key == u"width") {
            width = read_int(key, value);
        } else if (key == u"height") {
            height = read_int(key, value);
        } else if (key == u"anchor") {
            // Stored in lower case, so "NW" becomes "nw", the form alignment_ looks for.
            const QString a = value.toString().toLower();
            if (!valid_anchor(a))
                reject(key, QStringLiteral("unknown anchor \"%1\"").arg(value.toString()));
            anchor = a;
        } else if (key == u"relief" || key == u"bd" || key == u"borderwidth" || key == u"highlightthickness") {
            // A flat button has no border: accepted and ignored.
        } else {
            reject(key, QStringLiteral("unknown option"));
        }
    }

    // Command and hover colours first, then the normal colours ("bg" wins over
    // "background"), then everything shows at once.
    if (command)
        command_ = std::move(*command);
    // shown_bg_ is left alone here: with the pointer already over the button, a new hover colour
    // waits for the next entry.
    if (abg)
        abg_ = *abg;
    if (afg)
        afg_ = *afg;
    // Normal and shown colour are set together, whatever hovered_ says. The button then keeps the
    // new normal colour until the pointer leaves and enters again.
    if (bg || background)
        shown_bg_ = bg_ = bg ? *bg : *background;
    if (fg || foreground)
        shown_fg_ = fg_ = fg ? *fg : *foreground;
    // Collects the changes that alter sizeHint, so that layouts are told once at the end. The
    // anchor is not among them: it only moves the text inside the same size.
    bool geometry = false;
    // Setting the same text again costs no new layout and no accessibility event. text_ is stored
    // before the event goes out, so a listener that asks for the name at once finds the new one.
    if (text && *text != text_) {
        text_ = *text;
        geometry = true;
        if (QAccessible::isActive()) {
            QAccessibleEvent changed(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
    if (font)
        setFont(*font);  // changeEvent updates the geometry
    if (cursor)
        setCursor(*cursor);
    if (padx || pady) {
        // Either side may be given alone: padx 4 on a new button leaves pady at 6.
        padx_ = padx.value_or(padx_);
        pady_ = pady.value_or(pady_);
        geometry = true;
    }
    if (anchor)
        anchor_ = *anchor;
    // Fixes both minimum and maximum, so sizeHint no longer decides this direction. Zero is a real
    // size here, not a way back to the natural one.
    if (width)
        setFixedWidth(*width);
    if (height)
        setFixedHeight(*height);
    if (geometry)
        updateGeometry();
    update();
}

// Reads the stored state, not the screen: "bg" gives the normal colour even while the hover one
// shows. A hover colour that is not set comes back as the normal colour, and width and height are
// the current size. The border options that apply_ ignores hold no value and throw here.
QVariant FlatButton::cget(const QString& key) const
{
    if (key == u"text")
        return text_;
    if (key == u"command")
        return QVariant::fromValue(command_);
    if (key == u"bg" || key == u"background")
        return bg_;
    if (key == u"fg" || key == u"foreground")
        return fg_;
    if (key == u"activebackground")
        return active_bg_();
    if (key == u"activeforeground")
        return active_fg_();
    if (key == u"font")
        return font();
    if (key == u"cursor")
        return int(cursor().shape());
    if (key == u"padx")
        return padx_;
    if (key == u"pady")
        return pady_;
    if (key == u"anchor")
        return anchor_;
    if (key == u"width")
        return width();
    if (key == u"height")
        return height();
    reject(key, QStringLiteral("unknown option"));
}

void FlatButton::set_text(const QString& text)
{
    apply_({{QStringLiteral("text"), text}});
}

void FlatButton::set_colors(const QColor& bg, const QColor& fg)
{
    apply_({{QStringLiteral("bg"), bg}, {QStringLiteral("fg"), fg}});
}

// Writes the members directly and always replaces both: an invalid colour makes that one follow
// the normal colour again.
void FlatButton::set_active_colors(const QColor& abg, const QColor& afg)
{
    abg_ = abg;
    afg_ = afg;
    update();
}

// Goes through the same checks as config(), so a negative padding throws std::invalid_argument and
// leaves both values as they were.
void FlatButton::set_padding(int padx, int pady)
{
    apply_({{QStringLiteral("padx"), padx}, {QStringLiteral("pady"), pady}});
}

void FlatButton::set_anchor(const QString& anchor)
{
    apply_({{QStringLiteral("anchor"), anchor}});
}

Qt::Alignment FlatButton::alignment_() const
{
    Qt::Alignment h = Qt::AlignHCenter;
    Qt::Alignment v = Qt::AlignVCenter;
    // "center" needs its own test because it contains an "e" and would be aligned right. Otherwise
    // "nw" gives left and top, "e" gives right and vertically centred, "s" gives bottom and
    // horizontally centred.
    if (anchor_ != u"center") {
        if (anchor_.contains(u'w'))
            h = Qt::AlignLeft;
        else if (anchor_.contains(u'e'))
            h = Qt::AlignRight;
        if (anchor_.startsWith(u'n'))
            v = Qt::AlignTop;
        else if (anchor_.startsWith(u's'))
            v = Qt::AlignBottom;
    }
    return h | v;
}

QSize FlatButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // An empty text still counts as one line high, so clearing the text does not flatten the
    // button. With the default padding a text of 50 by 16 gives 70 by 28.
    QSize text_size = text_.isEmpty() ? QSize(0, fm.height()) : fm.size(0, text_);
    return {text_size.width() + 2 * padx_, text_size.height() + 2 * pady_};
}

// Equal to sizeHint, so a layout short of room does not squeeze the button until its text is cut.
QSize FlatButton::minimumSizeHint() const
{
    return sizeHint();
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), shown_bg());
    if (text_.isEmpty())
        return;
    p.setPen(shown_fg());
    p.setFont(font());
    // The anchor works inside the padding: "w" starts the text padx_ pixels from the left edge.
    p.drawText(rect().adjusted(padx_, pady_, -padx_, -pady_), int(alignment_()), text_);
}

void FlatButton::on_enter_()
{
    // Called for every move while a button is held, so a repeat must change nothing; this also
    // keeps normal colours that config() gave during the hover.
    if (hovered_)
        return;
    hovered_ = true;
    shown_bg_ = active_bg_();
    shown_fg_ = active_fg_();
    update();
}

void FlatButton::on_leave_()
{
    // Done before the early return, so a press is cancelled whatever hovered_ says. on_enter_ does
    // not set it again: dragging out and back in shows the hover colours, but the release runs
    // nothing.
    pressed_ = false;
    if (!hovered_)
        return;
    hovered_ = false;
    shown_bg_ = bg_;
    shown_fg_ = fg_;
    update();
}

void FlatButton::enterEvent(QEnterEvent* event)
{
    on_enter_();
    QFrame::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event)
{
    on_leave_();
    QFrame::leaveEvent(event);
}

void FlatButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    on_enter_();  // a press is always over the button
    pressed_ = true;
    event->accept();
}

// While a button is held the widget keeps the pointer, so leaving and coming
// back show up here rather than as leave and enter events.
void FlatButton::mouseMoveEvent(QMouseEvent* event)
{
    // The position is rounded to whole pixels. On a button 100 wide, 0 to 99 are inside, and 99.6
    // rounds to 100 and counts as outside.
    if (rect().contains(event->position().toPoint()))
        on_enter_();
    else
        on_leave_();
    event->accept();
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Covers a release outside that no move event announced: on_leave_ clears pressed_, and the
    // next test then stops the click.
    if (!rect().contains(event->position().toPoint()))
        on_leave_();
    if (!pressed_)
        return;
    // Cleared before the command runs, because the button may no longer exist afterwards.
    pressed_ = false;
    activate_();
}

void FlatButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier, so that one is let through; with Shift, Ctrl
    // or another modifier the key goes on to QFrame.
    if (event->modifiers() & ~Qt::KeypadModifier
        || (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)) {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    // Repeats are accepted but run nothing, so holding Space runs the command once, at the press.
    if (!event->isAutoRepeat())
        activate_();
}

void FlatButton::activate_()
{
    // The command may delete this button (closing a panel, rebuilding a page).
    // A copy runs, so a command that replaces itself stays alive while it runs.
    QPointer<FlatButton> self(this);
    if (const Command command = command_)
        command();
    // self turns null if the command deleted the button. After deleteLater() the button is still
    // there, and clicked() is emitted.
    if (self)
        emit clicked();
}

void FlatButton::changeEvent(QEvent* event)
{
    // Comes after setFont in apply_ and also when a font inherited from a parent changes; both
    // alter the text size.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QFrame::changeEvent(event);
}

}  // namespace clavora
