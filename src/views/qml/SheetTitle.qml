import QtQuick
import QtQuick.Controls

// The title along the top of a sheet (settings, editor): larger and bold, so
// the sheet says what it is; a heading to screen readers. It takes the
// sheet's width and asks for none: a title that did would size the sheet by
// a text that is elided to the sheet's width (a binding loop).
Item {
    property alias text: label.text
    property real padding: 16

    implicitHeight: label.implicitHeight

    Label {
        id: label
        width: parent.width
        font.bold: true
        font.pointSize: Qt.application.font.pointSize > 0 ? Qt.application.font.pointSize + 2 : 12
        leftPadding: parent.padding
        rightPadding: parent.padding
        topPadding: parent.padding
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
