#pragma once
// What a reader sees of a tooltip: Qt renders a tooltip that might be rich
// text as HTML, any other as plain text.

#include <QString>
#include <QTextDocument>

namespace clavora::testing {

inline QString tooltip_as_shown(const QString& tip)
{
    QTextDocument doc;
    if (Qt::mightBeRichText(tip))
        doc.setHtml(tip);
    else
        doc.setPlainText(tip);
    return doc.toPlainText();
}

}  // namespace clavora::testing
