#pragma once
// The "Pictures" page: the vehicle's picture and the buttons of its six
// picture slots.
#include <QWidget>

class QLabel;

class PicturesPage : public QWidget {
    Q_OBJECT
public:
    explicit PicturesPage(QWidget *parent = nullptr);
    QLabel *vehiclepicture;

    // How the picture is fitted into its place; kept for the picture commands.
    void setPictureOptions(bool center, bool stretch, bool transparent, bool proportional);
    bool pictureCenter = true;
    bool pictureStretch = true;
    bool pictureTransparent = true;
    bool pictureProportional = true;
};
