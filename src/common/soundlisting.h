#pragma once

#include <QString>

// One sound as the command line and D-Bus list it.
struct SoundListing
{
    QString category;
    QString title;
    QString hotkey;
    QString id;

    friend bool operator==(const SoundListing &, const SoundListing &) = default;
};
