#pragma once
// One "key = value" option, as the flat button's config() and the canvas's
// itemconfig() take them: {{"text", _("Lancer !")}, {"bg", colors.hex("accent")},
// {"command", [this] { start(); }}}.
//
// The value is held in a QVariant. Anything a QString can be made from (string
// literals, QStringBuilder expressions) is stored as a QString, a callable
// taking no argument as a ConfigOption::Command, anything else as QVariant does.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <type_traits>
#include <utility>

namespace clavora {

struct ConfigOption {
    using Command = std::function<void()>;

    QString key;
    QVariant value;

    template <class V>
    ConfigOption(QString k, V&& v) : key(std::move(k)), value(to_variant(std::forward<V>(v)))
    {
    }
    // Option names are ASCII words written in the code: {"bg", colour}.
    template <class V>
    ConfigOption(const char* k, V&& v) : key(QString::fromLatin1(k)), value(to_variant(std::forward<V>(v)))
    {
    }

    template <class V>
    static QVariant to_variant(V&& v)
    {
        using D = std::decay_t<V>;
        if constexpr (std::is_same_v<D, QVariant>)
            return std::forward<V>(v);
        else if constexpr (std::is_same_v<D, QString>)
            return QVariant(std::forward<V>(v));
        else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
            return QVariant(QString::fromUtf8(v));  // texts in the code are UTF-8
        else if constexpr (std::is_convertible_v<V, QString>)
            return QVariant(QString(std::forward<V>(v)));
        else if constexpr (std::is_same_v<D, Command>)
            return QVariant::fromValue(std::forward<V>(v));
        else if constexpr (std::is_invocable_r_v<void, D&> && !std::is_constructible_v<QVariant, V>)
            return QVariant::fromValue(Command(std::forward<V>(v)));
        else
            return QVariant(std::forward<V>(v));
    }
};

}  // namespace clavora

Q_DECLARE_METATYPE(clavora::ConfigOption::Command)
