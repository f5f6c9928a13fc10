// Reading the options of items: anchors, fonts and the generic "key = value"
// form of itemconfig.

#include "ui/widgets/canvas_item_options.h"
#include "ui/widgets/canvas_error.h"

#include <QImage>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace clavora {

namespace {

// Accepts a QColor as it is, an int as a Qt::GlobalColor, or a colour text. The result is an
// invalid QColor when the text is blank, which items take as "none"; a text that names no colour
// is refused instead, so a typing error does not make an item vanish.
QColor read_colour(const QString& key, const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QColor)
        return v.value<QColor>();
    if (v.metaType().id() == QMetaType::Int)  // Qt::GlobalColor
        return QColor(Qt::GlobalColor(v.toInt()));
    if (!v.canConvert<QString>())
        reject_canvas_call(QStringLiteral("option \"%1\" is not a colour").arg(key));
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};  // none
    QColor c = QColor::fromString(s);
    if (!c.isValid())
        reject_canvas_call(QStringLiteral("option \"%1\": unknown colour \"%2\"").arg(key, s));
    return c;
}

// Takes whatever QVariant can turn into a double, so the text "2.5" works as well as the number.
// Infinity and NaN convert too, hence the separate test that keeps them out of the geometry.
qreal read_number(const QString& key, const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        reject_canvas_call(QStringLiteral("option \"%1\" is not a number: \"%2\"").arg(key, v.toString()));
    return d;
}

// Takes a QList<qreal>, a QVariantList or a text of numbers separated by spaces: "8 4" gives {8,
// 4}. An empty text or list gives an empty pattern, which is drawn as a solid line.
QList<qreal> read_dash(const QVariant& v)
{
    QList<qreal> dash;
    if (v.canConvert<QList<qreal>>() && v.metaType() == QMetaType::fromType<QList<qreal>>())
        dash = v.value<QList<qreal>>();
    else if (v.metaType().id() == QMetaType::QVariantList)
        for (const QVariant& e : v.toList())
            dash.append(read_number(QStringLiteral("dash"), e));
    else
        for (const QString& w : v.toString().split(u' ', Qt::SkipEmptyParts))
            dash.append(read_number(QStringLiteral("dash"), w));
    // Checked once here for all three forms. A zero or negative length is refused before it can
    // reach a pen.
    for (qreal d : dash)
        if (d <= 0)
            reject_canvas_call(QStringLiteral("option \"dash\": lengths must be positive"));
    return dash;
}

// One of the words an option takes (any case), read as its value.
template <class T>
T read_word(const QString& key, const QVariant& v, std::initializer_list<std::pair<const char16_t*, T>> words)
{
    // Only the input is put in lower case, so the words in the callers' tables must be lower case
    // already.
    const QString s = v.toString().toLower();
    for (const auto& [word, value] : words)
        if (s == QStringView(word))
            return value;
    reject_canvas_call(QStringLiteral("option \"%1\": unknown value \"%2\"").arg(key, s));
}

}  // namespace

// Returns the fallback instead of throwing, so a caller who must detect an unknown name passes a
// value that no name maps to, as read_item_option does.
Anchor anchor_from_string(QStringView name, Anchor fallback)
{
    static const std::pair<const char16_t*, Anchor> names[] = {
        {u"n", Anchor::N},   {u"ne", Anchor::NE}, {u"e", Anchor::E},   {u"se", Anchor::SE},        {u"s", Anchor::S},
        {u"sw", Anchor::SW}, {u"w", Anchor::W},   {u"nw", Anchor::NW}, {u"center", Anchor::Center}};
    for (const auto& [n, a] : names)
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0)
            return a;
    return fallback;
}

// Reads from the end, because a family name may hold several words. "DejaVu Sans Mono 12 bold"
// loses "bold", then "12", and what is left is the family. Style words therefore have to come
// after the size: in "bold 12" the word "bold" ends up as the family.
QFont parse_font(QStringView text)
{
    QStringList words = text.toString().simplified().split(u' ', Qt::SkipEmptyParts);
    QFont font;
    bool bold = false;
    bool italic = false;
    while (!words.isEmpty()) {
        const QString last = words.last().toLower();
        // The style words may come in any order; "normal" and "roman" are accepted but switch
        // nothing off, so "bold normal" is still bold.
        if (last == u"bold")
            bold = true;
        else if (last == u"italic")
            italic = true;
        else if (last != u"normal" && last != u"roman")
            break;
        words.removeLast();
    }
    // Only the last remaining word can be a size: 12 means 12 points and -16 means 16 pixels. A
    // size of 0 is removed from the text but leaves the default size.
    if (!words.isEmpty()) {
        bool ok = false;
        const int size = words.last().toInt(&ok);
        if (ok) {
            if (size > 0)
                font.setPointSize(size);
            else if (size < 0)
                font.setPixelSize(-size);
            words.removeLast();
        }
    }
    // With nothing left, as for "12 bold", the family of the default font stays.
    if (!words.isEmpty())
        font.setFamily(words.join(u' '));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Does all reading and checking now and returns a setter that holds the finished value by copy.
// The setter can then be applied to many items of mixed kinds, each one testing whether the option
// concerns it.
ItemSetter read_item_option(const QString& key, const QVariant& v)
{
    if (key == u"fill") {
        const QColor c = read_colour(key, v);
        return [c](CanvasItem& it) {
            // An image has no fill, so a fill set on a tag shared by images and shapes changes the
            // shapes alone.
            if (it.kind != ItemKind::Image)
                it.fill = c;
        };
    }
    if (key == u"outline") {
        const QColor c = read_colour(key, v);
        return [c](CanvasItem& it) {
            if (has_outline(it.kind))
                it.outline = c;
        };
    }
    if (key == u"width") {
        const qreal w = read_number(key, v);
        // Zero is allowed: it turns wrapping off for a text and leaves a shape without a stroke.
        if (w < 0)
            reject_canvas_call(QStringLiteral("option \"width\" is negative"));
        return [w](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.text_width = w;  // a text's width is where it wraps
            else if (is_shape(it.kind))
                it.width = w;
        };
    }
    if (key == u"dash") {
        const QList<qreal> d = read_dash(v);
        return [d](CanvasItem& it) {
            if (is_shape(it.kind))
                it.dash = d;
        };
    }
    if (key == u"text") {
        const QString t = v.toString();
        return [t](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.text = t;
        };
    }
    if (key == u"font") {
        // A QFont is used as given; other values are read as text by parse_font.
        const QFont f = v.metaType().id() == QMetaType::QFont ? v.value<QFont>() : parse_font(v.toString());
        return [f](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.font = f;
        };
    }
    if (key == u"anchor") {
        Anchor a = Anchor::Center;
        // An Anchor in the variant is taken directly. For a text, Anchor(-1) serves as a fallback
        // no name can produce, so a misspelt anchor is told apart from a real "center".
        if (v.metaType() == QMetaType::fromType<Anchor>())
            a = v.value<Anchor>();
        else if (const QString s = v.toString(); (a = anchor_from_string(s, Anchor(-1))) == Anchor(-1))
            reject_canvas_call(QStringLiteral("option \"anchor\": unknown anchor \"%1\"").arg(s));
        return [a](CanvasItem& it) {
            if (it.kind == ItemKind::Text || it.kind == ItemKind::Image)
                it.anchor = a;
        };
    }
    if (key == u"justify") {
        const Justify j = read_word<Justify>(
            key, v, {{u"left", Justify::Left}, {u"center", Justify::Center}, {u"right", Justify::Right}});
        return [j](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.justify = j;
        };
    }
    if (key == u"start" || key == u"extent") {
        const qreal d = read_number(key, v);
        // Both keys share one setter, which keeps a bool rather than the key, since the key is a
        // reference that may be gone when the setter runs.
        const bool start = key == u"start";
        return [d, start](CanvasItem& it) {
            if (it.kind == ItemKind::Arc)
                (start ? it.start : it.extent) = d;
        };
    }
    if (key == u"style") {
        const ArcStyle st = read_word<ArcStyle>(
            key, v, {{u"pieslice", ArcStyle::Pieslice}, {u"chord", ArcStyle::Chord}, {u"arc", ArcStyle::Arc}});
        return [st](CanvasItem& it) {
            if (it.kind == ItemKind::Arc)
                it.style = st;
        };
    }
    if (key == u"image") {
        QPixmap pm;
        // A QImage is converted once here, so applying the setter to several items does not repeat
        // the conversion.
        if (v.metaType().id() == QMetaType::QPixmap)
            pm = v.value<QPixmap>();
        else if (v.metaType().id() == QMetaType::QImage)
            pm = QPixmap::fromImage(v.value<QImage>());
        else
            reject_canvas_call(QStringLiteral("option \"image\" is not a QPixmap or QImage"));
        return [pm](CanvasItem& it) {
            if (it.kind == ItemKind::Image)
                it.image = pm;
        };
    }
    if (key == u"state") {
        // Applies to items of every kind, unlike most options here.
        const bool hidden = read_word<bool>(key, v, {{u"normal", false}, {u"hidden", true}});
        return [hidden](CanvasItem& it) { it.hidden = hidden; };
    }
    if (key == u"smooth") {
        // Follows QVariant's rules for text: "", "0" and "false" are off, and other words, "no"
        // included, are on.
        const bool on = v.toBool();
        return [on](CanvasItem& it) {
            if (it.kind == ItemKind::Line || it.kind == ItemKind::Polygon)
                it.smooth = on;
        };
    }
    if (key == u"capstyle") {
        const auto cap = read_word<Qt::PenCapStyle>(
            key, v, {{u"butt", Qt::FlatCap}, {u"round", Qt::RoundCap}, {u"projecting", Qt::SquareCap}});
        // Stored on any kind of item, but the painter reads the cap and join styles for lines
        // only; outlines use fixed ones.
        return [cap](CanvasItem& it) { it.capstyle = cap; };
    }
    if (key == u"joinstyle") {
        const auto join = read_word<Qt::PenJoinStyle>(
            key, v, {{u"round", Qt::RoundJoin}, {u"bevel", Qt::BevelJoin}, {u"miter", Qt::MiterJoin}});
        return [join](CanvasItem& it) { it.joinstyle = join; };
    }
    // Reached when no key matched. The call throws and is marked noreturn, so no return value is
    // needed after it.
    reject_canvas_call(QStringLiteral("unknown item option \"%1\"").arg(key));
}

}  // namespace clavora
