#include "base/ui/scrollpanel.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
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
    bool event(QEvent *event) override {
        // The content is mostly filled after the panel went into its
        // window's layout, which keeps the hint it read then, while the
        // panel was hidden and told nobody of a change.
        if (event->type() == QEvent::Show)
            updateGeometry();
        return QScrollArea::event(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget()) {
            if (event->type() == QEvent::HideToParent)
                hide();
            else if (event->type() == QEvent::ShowToParent)
                show();
            else if (event->type() == QEvent::LayoutRequest)
                updateGeometry(); // the content's hint, and so the panel's, changed
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

// The frame the window system gives a window. It is not known before the
// window is shown: the title bar and borders of the usual desktops are
// allowed for.
QSize frameBorder(const QWidget *window) {
    const QSize border = window->frameGeometry().size() - window->size();
    if (!window->testAttribute(Qt::WA_WState_Created) || border.isNull())
        return QSize(2 * 4, 30 + 4);
    return border;
}

// The width a window's title bar needs to show the title whole: the text in
// the bold face most desktops give titles, beside the window's icon and its
// three buttons (each a square of the bar's height, about two lines), with a
// line's room around them.
int titleWidth(const QWidget *window) {
    QString title = window->windowTitle();
    title.remove(QStringLiteral("[*]"));
    if (title.isEmpty())
        return 0;
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(title) + 9 * fm.height();
}

class DialogOpening : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Seen before the dialog's own show event, where it centres itself
        // with the size it has then.
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow() || dialog->testAttribute(Qt::WA_Resized) ||
            (dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
            dialog->minimumSize() == dialog->maximumSize())
            return false;
        const QSize size = openingSize(dialog);
        if (size != dialog->size()) {
            dialog->resize(size);
            // Still no size of the program's: the next showing fits afresh,
            // as Qt's own fitting does.
            dialog->setAttribute(Qt::WA_Resized, false);
        }
        return false;
    }
};
} // namespace

QScrollArea *scrollingPanel(QWidget *content, QWidget *parent) {
    return new ScrollingPanel(content, parent);
}

QSize openingSize(QWidget *window) {
    window->ensurePolished();
    QLayout *layout = window->layout();
    if (layout)
        layout->activate();
    QSize wanted = window->sizeHint()
                       .expandedTo(window->minimumSizeHint())
                       .expandedTo(QSize(titleWidth(window), 0));
    if (layout && layout->hasHeightForWidth())
        wanted.setHeight(std::max(wanted.height(), layout->totalHeightForWidth(wanted.width())));
    // What Qt fitted it to already (a least width for a dialog that grows).
    wanted = wanted.expandedTo(window->size());
    const QScreen *screen = window->screen();
    if (!screen)
        return wanted.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    const QSize room = screen->availableGeometry().size() - frameBorder(window);
    // Cut short one way, a scrolling panel shows a scroll bar that takes
    // its room from the other.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    QSize size = wanted;
    if (wanted.height() > room.height())
        size.rwidth() += bar;
    if (wanted.width() > room.width())
        size.rheight() += bar;
    return size.boundedTo(room).expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
}

void openDialogsAtTheirContentSize(QCoreApplication *app) {
    app->installEventFilter(new DialogOpening(app));
}

void keepOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize border = frameBorder(window);
    const QSize most = (area.size() - border).expandedTo(window->minimumSize());
    if (window->width() > most.width() || window->height() > most.height())
        window->resize(window->size().boundedTo(most));
    QRect frame(window->pos(), window->size() + border);
    if (!area.contains(frame)) {
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
        window->move(frame.topLeft());
    }
}
