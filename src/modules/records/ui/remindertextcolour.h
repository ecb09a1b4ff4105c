#pragma once
// The text colour a grid shows for a reminder colour: green (0, 128, 0),
// red (255, 0, 0), blue (0, 0, 255); None keeps the grid's own (invalid).
#include <QColor>

#include "vehicle/remindercolours.h"

inline QColor reminderTextColour(ReminderColour c) {
    switch (c) {
    case ReminderColour::Green:
        return QColor(0x00, 0x80, 0x00);
    case ReminderColour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case ReminderColour::Blue:
        return QColor(0x00, 0x00, 0xFF);
    case ReminderColour::None:
        break;
    }
    return {};
}
