#pragma once
// A page of the main window that shows one grid: a strip of command buttons
// above the grid view and the grid's popup menu with its "Administration"
// submenu. Each module's page derives from it and adds its own buttons.
#include <QIcon>
#include <QWidget>

class GridModel;
class GridView;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QVBoxLayout;

class ModulePage : public QWidget {
    Q_OBJECT
public:
    // `pageName` is the page's component name, `gridName` the grid's,
    // `popupName` the popup menu's.
    ModulePage(const QString &pageName, GridModel *model, const QString &gridName,
               const QString &popupName, QWidget *parent = nullptr);

    GridModel *model() const { return model_; }
    GridView *gridView() const { return view_; }
    QMenu *popup() const { return popup_; }
    QMenu *adminMenu() const { return admin_; }
    QToolButton *button(const QString &name) const;

protected:
    // A command button of the strip with its hint and an icon of the theme.
    QToolButton *addButton(const QString &name, const QString &hint, const QString &iconName,
                           bool enabled = true);
    // Adds a widget (filter box, check box ...) to the strip.
    void addTool(QWidget *w);
    // The "Filter" group: a text box that takes typed text or a listed item,
    // and its filter button.
    void addFilter(const QString &groupName, const QString &boxName, const QString &buttonName);
    QMenu *addSubmenu(const QString &name, const QString &title);
    QVBoxLayout *pageLayout() const { return layout_; }

private:
    void fitColumnsToHeaders();

    GridModel *model_;
    GridView *view_;
    QVBoxLayout *layout_;
    QHBoxLayout *tools_;
    QMenu *popup_;
    QMenu *admin_;
};

// An icon from the desktop theme, or the style's own when the theme has none.
QIcon themeIcon(const QString &name, QWidget *w);
