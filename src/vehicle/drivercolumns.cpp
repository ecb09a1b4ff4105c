/*
 * Builds the seventeen driver columns in DriverCol order. Only Comment names a kind, Memo; every
 * other column gives just an object name and a header.
 */
#include "vehicle/drivercolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> driverColumns() {
    // The order follows the file, not the object numbers: Email (105) comes before Document
    // Expiration (104), and "Year of Birth" sits at the DateOfBirth index.
    return columnsFrom({
        {"NxTextColumn101", "Name"},
        {"NxTextColumn102", "Address"},
        {"NxTextColumn103", "Phone Official"},
        {"NxTextColumn105", "Email"},
        {"NxTextColumn104", "Document Expiration"},
        {"NxMemoColumn6", "Comment", ColumnKind::Memo},
        {"NxTextColumn106", "Phone Private"},
        {"NxTextColumn107", "Place of Birth"},
        {"NxTextColumn122", "Year of Birth"},
        {"NxTextColumn134", "Identity Card Number"},
        {"NxTextColumn135", "Identity Card Expiration"},
        {"NxTextColumn136", "Driver Licence Number"},
        {"NxTextColumn137", "Driver Licence Expiration"},
        {"NxTextColumn138", "Passport Number"},
        {"NxTextColumn139", "Passport Expiration"},
        {"NxTextColumn140", "Digital Tachograph Card Number"},
        {"NxTextColumn141", "Digital Tachograph Card Expiration"},
    });
}
