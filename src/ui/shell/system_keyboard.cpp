/*
 * Fills a SystemKeyboard from two sources: the display's own keyboard description when built with
 * xcb and running on that platform, and a locale name in either case. A step that fails on the X
 * side yields an empty byte array instead of an error.
 */
#include "ui/shell/system_keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QInputMethod>
#include <QLocale>

#ifdef CLAVORA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace clavora {

namespace {

#ifdef CLAVORA_HAVE_XCB
// The root window's _XKB_RULES_NAMES, as setxkbmap and the desktops write it;
// empty when the display has none.
QByteArray xkb_rules_names()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const char name[] = "_XKB_RULES_NAMES";
    const auto free_reply = [](void* reply) { std::free(reply); };
    // The 1 asks for the atom only if it exists, so the question does not create the name on the
    // server; an unknown name comes back as none. Replies are allocated with malloc, hence a
    // deleter that calls free.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(free_reply)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr),
        free_reply);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(free_reply)> property(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr),
        free_reply);
    if (!property || property->format != 8)
        return {};
    // The length is passed because the value holds several strings parted by null bytes. The array
    // copies them before the reply is freed.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}
#endif

}  // namespace

SystemKeyboard query_system_keyboard()
{
    SystemKeyboard system;
#ifdef CLAVORA_HAVE_XCB
    if (QGuiApplication::platformName() == u"xcb")
        system = parse_xkb_rules_names(xkb_rules_names());
#endif
    // The input method knows the keyboard's language where there is no X
    // description to read (Wayland, Windows, macOS).
    const QInputMethod* input = qGuiApp ? QGuiApplication::inputMethod() : nullptr;
    // Set last, since the assignment from the X description replaces the whole structure.
    system.locale = input ? input->locale().name() : QLocale::system().name();
    return system;
}

}  // namespace clavora
