#include "ui/widgets/plain_text.h"

#include <QTextDocument>

namespace clavora {

QString plain_tooltip(const QString& text)
{
    // Qt shows a tooltip as rich text exactly when it might be some: only
    // then is the text escaped and its spaces and line breaks kept by hand.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space: pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace clavora
