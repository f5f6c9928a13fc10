#pragma once
// The keyboards as Linux describes them: reads a layout of xkeyboard-config
// (/usr/share/X11/xkb/symbols, includes followed) and tells which characters
// its main block types — plain, with Shift, AltGr and Shift+AltGr, and through
// its dead keys followed by a letter or the space bar — and which ones its
// home row types without a modifier. Keysym names are read from the X11
// keysym header. An independent description to check the courses against.

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace clavora::test {

inline const QString XKB_SYMBOLS_DIR = QStringLiteral("/usr/share/X11/xkb/symbols");
inline const QString KEYSYM_HEADER = QStringLiteral("/usr/include/X11/keysymdef.h");

class XkbLayout {
public:
    // The layout `file` ("de") with its `variant` ("" for the default one);
    // nothing when the files are not on this system.
    static std::optional<XkbLayout> load(const QString& file, const QString& variant = QString())
    {
        XkbLayout layout;
        if (!layout.read_keysyms_() || !layout.read_section_(file, variant, 0))
            return std::nullopt;
        return layout;
    }

    // Every character the main block types.
    QSet<char32_t> typeable() const
    {
        QSet<char32_t> direct{U' '};
        QStringList dead;
        for (auto it = keys_.begin(); it != keys_.end(); ++it) {
            if (!is_main_block(it.key()))
                continue;
            for (const QString& sym : it.value()) {
                if (sym.startsWith(QStringLiteral("dead_")))
                    dead << sym.mid(5);
                else if (const char32_t c = char_of_(sym))
                    direct.insert(c);
            }
        }
        QSet<char32_t> all = direct;
        for (const QString& accent : dead) {
            const auto mark = COMBINING.constFind(accent);
            if (mark == COMBINING.constEnd())
                continue;
            all.insert(mark->second);  // the dead key, then the space bar
            for (const char32_t base : direct) {
                const char32_t pair[] = {base, mark->first};
                const QList<uint> composed =
                    QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C).toUcs4();
                if (composed.size() == 1)
                    all.insert(composed.front());
            }
        }
        return all;
    }

    // The characters of the home row's keys, without any modifier.
    QSet<char32_t> home_row() const
    {
        QSet<char32_t> row;
        for (auto it = keys_.begin(); it != keys_.end(); ++it)
            if ((it.key().startsWith(QStringLiteral("AC")) || it.key() == QStringLiteral("BKSL"))
                && !it.value().isEmpty())
                if (const char32_t c = char_of_(it.value().front()))
                    row.insert(c);
        return row;
    }

private:
    // Accent of a dead key: its combining mark and what the space bar after it types.
    inline static const QHash<QString, std::pair<char32_t, char32_t>> COMBINING{
        {QStringLiteral("grave"), {0x300, U'`'}},      {QStringLiteral("acute"), {0x301, U'\''}},
        {QStringLiteral("circumflex"), {0x302, U'^'}}, {QStringLiteral("tilde"), {0x303, U'~'}},
        {QStringLiteral("diaeresis"), {0x308, U'"'}},  {QStringLiteral("cedilla"), {0x327, 0xB8}},
    };

    static bool is_main_block(const QString& key)
    {
        static const QRegularExpression main(QStringLiteral("^(A[EDCB]\\d\\d|TLDE|BKSL|LSGT)$"));
        return main.match(key).hasMatch();
    }

    char32_t char_of_(const QString& sym) const
    {
        // "U20AC" and "0x10020AC" name a character by its code point.
        static const QRegularExpression unicode(QStringLiteral("^(?:U|0x100)([0-9A-Fa-f]{4,6})$"));
        if (const auto m = unicode.match(sym); m.hasMatch())
            return char32_t(m.captured(1).toUInt(nullptr, 16));
        if (sym.size() == 1 && sym[0].isDigit())
            return sym[0].unicode();
        return keysyms_.value(sym, 0);
    }

    bool read_keysyms_()
    {
        QFile header(KEYSYM_HEADER);
        if (!header.open(QIODevice::ReadOnly))
            return false;
        static const QRegularExpression line(
            QStringLiteral("^#define XK_(\\w+)\\s+0x[0-9a-fA-F]+\\s*/\\*[ (]*U\\+([0-9A-Fa-f]+)"));
        while (!header.atEnd()) {
            const auto m = line.match(QString::fromLatin1(header.readLine()));
            if (m.hasMatch())
                keysyms_.insert(m.captured(1), char32_t(m.captured(2).toUInt(nullptr, 16)));
        }
        return !keysyms_.isEmpty();
    }

    // Reads the section `variant` of `file` (the default one when empty):
    // its includes first, then its own keys over them, level by level.
    bool read_section_(const QString& file, const QString& variant, int depth)
    {
        if (depth > 8)
            return false;
        QFile symbols(XKB_SYMBOLS_DIR + u'/' + file);
        if (!symbols.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(symbols.readAll());
        text.remove(QRegularExpression(QStringLiteral("//[^\\n]*")));
        const QRegularExpression head(QStringLiteral("((?:\\w+\\s+)*)xkb_symbols\\s+\"([^\"]+)\"\\s*\\{"));
        for (auto it = head.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const bool wanted =
                variant.isEmpty() ? m.captured(1).contains(QStringLiteral("default")) : m.captured(2) == variant;
            if (!wanted)
                continue;
            const qsizetype start = m.capturedEnd();
            const qsizetype end = text.indexOf(QStringLiteral("\n};"), start);
            read_body_(text.mid(start, end - start), depth);
            return true;
        }
        return false;
    }

    void read_body_(const QString& body, int depth)
    {
        static const QRegularExpression statement(
            QStringLiteral("include\\s+\"([^\"]+)\"|key\\s+<(\\w+)>\\s*\\{([^;]*?)\\}\\s*;"));
        static const QRegularExpression reference(QStringLiteral("^(\\w+)(?:\\((\\w+)\\))?$"));
        static const QRegularExpression levels(QStringLiteral("\\[([^\\]]*)\\]"));
        for (auto it = statement.globalMatch(body); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                for (const QString& part : m.captured(1).split(u'+', Qt::SkipEmptyParts)) {
                    const auto ref = reference.match(part.trimmed());
                    if (ref.hasMatch())
                        read_section_(ref.captured(1), ref.captured(2), depth + 1);
                }
                continue;
            }
            // The first list of keysyms, past the group names of "type[Group1]="
            // (spelt "group1" in some files).
            QString list;
            for (auto lv = levels.globalMatch(m.captured(3)); lv.hasNext();) {
                const QString inside = lv.next().captured(1);
                if (!inside.trimmed().startsWith(QStringLiteral("group"), Qt::CaseInsensitive)) {
                    list = inside;
                    break;
                }
            }
            if (list.isEmpty())
                continue;
            const QStringList syms = list.split(u',');
            QStringList& key = keys_[m.captured(2)];
            for (qsizetype i = 0; i < syms.size(); ++i) {
                const QString sym = syms[i].trimmed();
                if (sym.isEmpty() || sym == QStringLiteral("NoSymbol"))
                    continue;
                while (key.size() <= i)
                    key << QString();
                key[i] = sym;
            }
        }
    }

    QHash<QString, char32_t> keysyms_;
    QHash<QString, QStringList> keys_;  // key name -> keysym names by level
};

}  // namespace clavora::test
