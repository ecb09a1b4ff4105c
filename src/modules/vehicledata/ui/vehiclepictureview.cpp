/*
 * Draws one picture, scaled and placed according to four switches, and reads picture files for it.
 * setPicture and setOptions only record the change, mark the cached pixmap stale and request a
 * repaint; paintEvent then rescales once from the kept source image and draws it where pictureRect
 * places it. readPicture opens only regular files and throws FqException when a file cannot be
 * opened or decoded.
 */
#include "modules/vehicledata/ui/vehiclepictureview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "base/fqexception.h"
#include "platform/filereading.h"

VehiclePictureView::VehiclePictureView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vehiclepicture"));
    setMinimumSize(320, 240);
}

void VehiclePictureView::setPicture(const QImage &picture) {
    source_ = picture;
    // The cache is marked stale even if the size stays the same, because the pixels have changed.
    stale_ = true;
    update();
}

void VehiclePictureView::clear() {
    setPicture({});
}

void VehiclePictureView::setOptions(const Options &options) {
    // Equal options return early, so nothing is rescaled or repainted.
    if (options == options_)
        return;
    options_ = options;
    stale_ = true;
    update();
}

// For example, an 800x600 picture in a 400x400 view with stretch and proportional becomes 400x300
// and, with center, sits at (0, 50); with stretch alone it fills 400x400; with neither switch it
// stays 800x600 at the top left and is clipped.
QRect VehiclePictureView::pictureRect() const {
    if (source_.isNull())
        return {};
    const QSize area = size();
    QSize s = source_.size();
    if (options_.stretch)
        s = options_.proportional ? s.scaled(area, Qt::KeepAspectRatio) : area;
    else if (options_.proportional && (s.width() > area.width() || s.height() > area.height()))
        s = s.scaled(area, Qt::KeepAspectRatio); // shrunk to fit, never enlarged
    const QPoint at = options_.center
                          ? QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2)
                          : QPoint(0, 0);
    return QRect(at, s);
}

void VehiclePictureView::rescale() {
    const QSize target = pictureRect().size();
    // The cached pixmap is reused only while nothing is stale and the target size is unchanged, so
    // a resize that changes the target rescales even when nothing is stale.
    if (!stale_ && target == scaledSize_)
        return;
    stale_ = false;
    scaledSize_ = target;
    if (source_.isNull() || target.isEmpty()) {
        scaled_ = {};
        return;
    }
    ++scalings_;
    // When the target equals the source size the source is used unscaled.
    QImage img = target == source_.size()
                     ? source_
                     : source_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (options_.transparent) {
        // The background is the colour of the bottom left corner pixel.
        const QRgb key = source_.pixel(0, source_.height() - 1) | 0xFF000000u;
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] | 0xFF000000u) == key)
                    line[x] = 0;
        }
    }
    scaled_ = QPixmap::fromImage(std::move(img));
}

void VehiclePictureView::paintEvent(QPaintEvent *) {
    // Rescaling at paint time brings the cache up to date with the current size and options just
    // before it is drawn.
    rescale();
    if (scaled_.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(pictureRect().topLeft(), scaled_);
}

QImage readPicture(const QString &path) {
    // A pipe or a device of that name would block or flood the reader.
    QFile file;
    // An empty result means the file opened; any other text is the reason, and it goes into the
    // exception.
    const QString refused = platform::openRegularFile(file, path);
    if (!refused.isEmpty())
        throw FqException(QStringLiteral("Cannot show the picture \"%1\": %2")
                              .arg(QDir::toNativeSeparators(path), refused),
                          QStringLiteral("EInvalidGraphic"));
    // The file's suffix is passed to the reader as its format hint.
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    // A picture that would take more memory than this is refused unread
    // (a huge or deliberately inflated file).
    reader.setAllocationLimit(256);
    QImage img = reader.read();
    // A null image means decoding failed or was refused, and the reader's own error text goes into
    // the exception.
    if (img.isNull())
        throw FqException(QStringLiteral("Cannot show the picture \"%1\": %2")
                              .arg(QDir::toNativeSeparators(path), reader.errorString()),
                          QStringLiteral("EInvalidGraphic"));
    return img;
}
