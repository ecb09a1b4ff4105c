#pragma once
// The received-messages grid's columns (NextGrid14), stored in "admin.ams".
#include "grid/gridmodel.h"

namespace MessageCol {
enum Index : int {
    Icon, // "0" unread, "1" read
    Date,
    From,
    To,
    Subject,
    Message,
    UserID,
    Count
};
}

QVector<GridColumn> messageColumns();
