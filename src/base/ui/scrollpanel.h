#pragma once
// Windows on a low screen (1366 x 768 with a panel): a panel that scrolls
// inside its place when the window has less room than its contents ask for,
// so that the window itself never needs to grow past the screen; the size a
// dialog opens at; and the bringing of a window's size and place inside its
// screen.
class QCoreApplication;
class QScrollArea;
class QSize;
class QWidget;

// `content` in a frameless scroll area that asks for the room of the whole
// content but takes less. The area follows its contents' visibility: hiding
// the contents hides the whole panel.
QScrollArea *scrollingPanel(QWidget *content, QWidget *parent);

// The size a window opens at: that of its whole content where its screen has
// room for it (a panel cut short in one direction gets the room of its
// scroll bar in the other), and never narrower than its title.
QSize openingSize(QWidget *window);

// From now on every dialog that is shown without a size of its own (one
// set by the program) opens at its openingSize(), at every showing: Qt's
// own fitting would keep it within two thirds of the screen.
void openDialogsAtTheirContentSize(QCoreApplication *app);

// Shrinks a window (its frame included) to the available area of its screen
// where it is larger, and moves it inside that area.
void keepOnScreen(QWidget *window);
