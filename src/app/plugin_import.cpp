// The QML module is linked statically; this pulls its plugin into the binary.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VornellePlugin)
