#pragma once
// The "Pictures" page: the vehicle's picture, the buttons that add a picture
// to each of the six slots and those that show a slot's picture, and the
// picture's pop-up menu of display switches.
#include <QWidget>
#include <array>

#include "modules/vehicledata/vehiclepictures.h"

class QAction;
class QMenu;
class QToolButton;
class VehicleFiles;
class VehiclePictureView;
struct SettingKey;

class PicturesPage : public QWidget {
    Q_OBJECT
public:
    explicit PicturesPage(QWidget *parent = nullptr);
    VehiclePictureView *vehiclepicture;
    std::array<QToolButton *, VehiclePictures::Slots>
        addButtons{}; // openpicturebtn .. TntSpeedButton6
    std::array<QToolButton *, VehiclePictures::Slots>
        showButtons{}; // openpiconebtn .. TntSpeedButton3
    QMenu *picturepopup;
    QAction *Stretch1, *Proportional1, *Center1, *transparent1;

    // The open vehicle whose pictures the page adds and shows.
    void attach(VehicleFiles *files) { files_ = files; }

    // How the picture is fitted into its place (start-up applies the stored
    // switches).
    void setPictureOptions(bool center, bool stretch, bool transparent, bool proportional);

    // The picture file to show (the open commands); empty clears it. A file
    // that is no picture clears it as well.
    void showFile(const QString &path);

    // Slot 1..6. Adding asks for a file under the network folder and stores
    // its path; showing shows the stored one. Both throw FqException.
    void addPicture(int slot);
    void showPicture(int slot);
    void picturepopupPopup();

private:
    void switchClick(QAction *item, const SettingKey &key, const char *writtenName);
    VehicleFiles *files_ = nullptr;
};
