#pragma once
// Windows on a low screen (1366 x 768 with a panel): a panel that scrolls
// inside its place when the window has less room than its contents ask for,
// so that the window itself never needs to grow past the screen, and the
// bringing of a window's size and place inside its screen.
class QScrollArea;
class QWidget;

// `content` in a frameless scroll area that asks for the room of the whole
// content but takes less. The area follows its contents' visibility: hiding
// the contents hides the whole panel.
QScrollArea *scrollingPanel(QWidget *content, QWidget *parent);

// Shrinks a window (its frame included) to the available area of its screen
// where it is larger, and moves it inside that area.
void keepOnScreen(QWidget *window);
