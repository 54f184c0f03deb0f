#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The board's light or dark look, as the user chose in the settings: the
// desktop's preference (the appearance portal, else what the platform's own
// palette is), or always light, or always dark.
class Appearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An enum holder")

public:
    enum class Choice { FollowSystem, Light, Dark };
    Q_ENUM(Choice)
};
