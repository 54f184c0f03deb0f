import QtQuick
import QtQuick.Controls

// The toolbar's actions that do not fit, as a menu under its "more" button.
// Built from its own file on first use, so the window does not load the
// controls library to show the toolbar. Esc, or a click elsewhere, closes it.
Menu {
    id: menu

    // The SymbolButtons the toolbar has no room for, in its order.
    property var actions: []

    // An entry was chosen: the toolbar runs that button's action once the
    // menu has let go of the keyboard.
    signal chosen(var action)

    objectName: "overflowMenu"

    Instantiator {
        model: menu.actions
        delegate: MenuItem {
            required property var modelData
            objectName: modelData.objectName + "Entry"
            text: modelData.text
            enabled: modelData.enabled
            onTriggered: menu.chosen(modelData)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
