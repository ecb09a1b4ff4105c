#pragma once
// The vehicle picture (`vehiclepicture`): drawn stretched, proportional,
// centred and transparent as switched. The picture is scaled once for each
// size of the area and each switch, never at every paint.
#include <QImage>
#include <QPixmap>
#include <QWidget>

class VehiclePictureView : public QWidget {
    Q_OBJECT
public:
    explicit VehiclePictureView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    void clear();
    bool hasPicture() const { return !source_.isNull(); }
    QImage picture() const { return source_; }

    struct Options {
        bool center = true, stretch = true, transparent = true, proportional = true;
        bool operator==(const Options &) const = default;
    };
    void setOptions(const Options &options);
    Options options() const { return options_; }

    // Where the picture is drawn in the widget; empty without one.
    QRect pictureRect() const;
    // How often the picture has been scaled so far.
    int scalings() const { return scalings_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rescale();

    QImage source_;
    Options options_;
    QPixmap scaled_;
    QSize scaledSize_;
    bool stale_ = true;
    int scalings_ = 0;
};

// Reads a picture file (JPEG, PNG or bitmap). Throws FqException with the
// reason when it is no picture or too large to hold, so nothing is stored
// for it.
QImage readPicture(const QString &path);
