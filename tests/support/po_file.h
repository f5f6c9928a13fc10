#pragma once
// A small reader of gettext .po / .pot files for the catalogue checks: each
// entry's message id, translation, fuzzy flag and obsolete mark. Only what
// Clavora's catalogues use is read (no contexts, no plural forms).

#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

namespace clavora::testing {

struct PoEntry {
    QString msgid;
    QString msgstr;
    bool fuzzy = false;
    bool obsolete = false;
    int line = 0;  // of the msgid, from 1
};

// The body of a C string literal ("a\"b\n") with its escapes resolved.
inline QString po_unquote(QStringView quoted)
{
    QString out;
    const QStringView body = quoted.mid(1, quoted.size() - 2);
    for (qsizetype i = 0; i < body.size(); ++i) {
        QChar c = body[i];
        if (c == u'\\' && i + 1 < body.size()) {
            const QChar e = body[++i];
            c = e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
        }
        out += c;
    }
    return out;
}

// Every entry of the file but the header (empty msgid). An unreadable file gives none.
inline std::vector<PoEntry> read_po(const QString& path)
{
    std::vector<PoEntry> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    PoEntry cur;
    bool fuzzy = false;
    QString* field = nullptr;
    bool have_id = false;
    auto flush = [&] {
        if (have_id && !cur.msgid.isEmpty())
            entries.push_back(cur);
        cur = PoEntry{};
        fuzzy = false;
        field = nullptr;
        have_id = false;
    };
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        const bool obsolete = line.startsWith(u"#~");
        if (obsolete)
            line = line.mid(2).trimmed();
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (line.startsWith(u"#,")) {
            if (line.contains(u"fuzzy"))
                fuzzy = true;
        } else if (line.startsWith(u'#')) {
            continue;
        } else if (line.startsWith(u"msgid ")) {
            if (have_id)
                flush();
            have_id = true;
            cur.fuzzy = fuzzy;
            cur.obsolete = obsolete;
            cur.line = n + 1;
            cur.msgid = po_unquote(QStringView(line).mid(6));
            field = &cur.msgid;
        } else if (line.startsWith(u"msgstr ")) {
            cur.msgstr = po_unquote(QStringView(line).mid(7));
            field = &cur.msgstr;
        } else if (line.startsWith(u'"') && field) {
            *field += po_unquote(line);
        }
    }
    flush();
    return entries;
}

}  // namespace clavora::testing
