/*
 * Turns a code point into a quoted, console-readable form. char_repr escapes the backslash, tab,
 * line feed and carriage return by name, and other characters that would not show as themselves in
 * hex. Above ASCII, is_printable_char decides by Unicode category which of the two applies.
 */
#include "core/practice/char_repr.h"

#include <QChar>

namespace clavora {

namespace {

QString hex_escape(char32_t c)
{
    if (c <= 0xff)
        return QStringLiteral("\\x") + QString::number(uint(c), 16).rightJustified(2, u'0');
    if (c <= 0xffff)
        return QStringLiteral("\\u") + QString::number(uint(c), 16).rightJustified(4, u'0');
    return QStringLiteral("\\U") + QString::number(uint(c), 16).rightJustified(8, u'0');
}

}  // namespace

bool is_printable_char(char32_t c)
{
    // The space must pass here, since its category, Separator_Space, is refused below.
    if (c == U' ')
        return true;
    if (c > 0x10ffff)
        return false;
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            return true;
    }
}

QString char_repr(char32_t c)
{
    if (c == U'\'')
        return QStringLiteral("\"'\"");
    QString body;
    switch (c) {
        case U'\\':
            body = QStringLiteral("\\\\");
            break;
        case U'\t':
            body = QStringLiteral("\\t");
            break;
        case U'\n':
            body = QStringLiteral("\\n");
            break;
        case U'\r':
            body = QStringLiteral("\\r");
            break;
        default:
            // ASCII is settled by range alone; DEL (0x7f) becomes \x7f.
            if (c < 0x80)
                body = (c < 0x20 || c == 0x7f) ? hex_escape(c) : QString(QChar(char16_t(c)));
            else if (is_printable_char(c))
                body = QString::fromUcs4(&c, 1);
            else
                body = hex_escape(c);
    }
    return u'\'' + body + u'\'';
}

}  // namespace clavora
