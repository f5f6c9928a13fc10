/*
 * Gives Qt one factory that picks an accessible interface from a widget's class name. Qt calls it
 * when an interface is first wanted, and a null answer leaves the object to Qt's other handling.
 */
#include "ui/access/accessibility.h"

#include "ui/access/exercise_text_accessible.h"
#include "ui/access/flat_button_accessible.h"
#include "ui/access/keyboard_accessible.h"
#include "ui/access/labelled_value_accessible.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/widgets/flat_button.h"

#include <QAccessible>
#include <QLabel>

namespace clavora {

namespace {

QAccessibleInterface* make_interface(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // The names must match the meta-object's, namespace included: after a rename the comparison
    // fails silently and the widget loses its interface.
    if (class_name == u"clavora::FlatButton")
        return new FlatButtonAccessible(static_cast<FlatButton*>(object));
    if (class_name == u"clavora::ExerciseTextView")
        return new ExerciseTextAccessible(static_cast<ExerciseTextView*>(object));
    if (class_name == u"clavora::VirtualKeyboard")
        return new KeyboardAccessible(static_cast<VirtualKeyboard*>(object));
    // Only labels carrying the property qualify; an empty unit still counts, as only an unset
    // property is invalid.
    if (class_name == u"QLabel" && object->property(VALUE_UNIT_PROPERTY).isValid())
        return new LabelledValueAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

}  // namespace

void install_accessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(make_interface);
}

}  // namespace clavora
