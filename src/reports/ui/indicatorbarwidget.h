#pragma once
// One vertical indicator bar: a position that may exceed 100 (drawn full),
// a filled part whose gradient ends in the colour SetIndicators chose, a
// hint on hover and a click.
#include <QColor>
#include <QWidget>

class IndicatorBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit IndicatorBarWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    int position() const { return position_; }
    void setPosition(int position);
    QColor endColour() const { return endColour_; }
    void setEndColour(const QColor &colour);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int position_ = 0;
    QColor endColour_{0, 255, 0};
};
