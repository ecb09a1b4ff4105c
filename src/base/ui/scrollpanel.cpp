#include "base/ui/scrollpanel.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {
class ScrollingPanel : public QScrollArea {
public:
    ScrollingPanel(QWidget *content, QWidget *parent) : QScrollArea(parent) {
        setObjectName(content->objectName() + QStringLiteral("scroll"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        const bool hidden = content->isHidden();
        setWidget(content);
        content->installEventFilter(this);
        setHidden(hidden);
        content->setHidden(hidden);
    }

    // The whole content where there is room for it; the scroll area's own
    // hint would cut a tall form short on any screen.
    QSize sizeHint() const override {
        if (!widget())
            return QScrollArea::sizeHint();
        const QMargins m = contentsMargins();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) +
               QSize(m.left() + m.right(), m.top() + m.bottom());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget()) {
            if (event->type() == QEvent::HideToParent)
                hide();
            else if (event->type() == QEvent::ShowToParent)
                show();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};
} // namespace

QScrollArea *scrollingPanel(QWidget *content, QWidget *parent) {
    return new ScrollingPanel(content, parent);
}

void keepOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame of a window not yet shown is not known: the title bar and
    // borders of the usual desktops are allowed for.
    QRect frame = window->frameGeometry();
    QSize border = frame.size() - window->size();
    if (!window->testAttribute(Qt::WA_WState_Created) || border.isNull())
        border = QSize(2 * 4, 30 + 4);
    const QSize most = (area.size() - border).expandedTo(window->minimumSize());
    if (window->width() > most.width() || window->height() > most.height())
        window->resize(window->size().boundedTo(most));
    frame = QRect(window->pos(), window->size() + border);
    if (!area.contains(frame)) {
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
        window->move(frame.topLeft());
    }
}
