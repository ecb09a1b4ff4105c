/*
 * Lays out the pictures page, a row of six numbered slot buttons above a framed picture label, and
 * keeps the fit options that setPictureOptions records for later use.
 */
#include "modules/fuel/ui/picturespage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PicturesPage::PicturesPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TntTabSheet13"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *slotRow = new QHBoxLayout;
    static const char *names[] = {"openpicturebtn",  "savepictwobtn",   "savepicthreebtn",
                                  "TntSpeedButton4", "TntSpeedButton5", "TntSpeedButton6"};
    // Captions follow the order of names, so the button named TntSpeedButton4 shows 4 and
    // TntSpeedButton6 shows 6.
    int n = 1;
    for (const char *name : names) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::number(n++));
        b->setMinimumWidth(32);
        slotRow->addWidget(b);
    }
    slotRow->addStretch(1);
    layout->addLayout(slotRow);
    vehiclepicture = new QLabel(this);
    vehiclepicture->setObjectName(QStringLiteral("vehiclepicture"));
    vehiclepicture->setAlignment(Qt::AlignCenter);
    vehiclepicture->setFrameShape(QFrame::StyledPanel);
    vehiclepicture->setMinimumSize(320, 240);
    // Scaling starts off; the stretch and proportional flags only record a choice, and nothing in
    // this file resizes the picture.
    vehiclepicture->setScaledContents(false);
    layout->addWidget(vehiclepicture, 1);
}

void PicturesPage::setPictureOptions(bool center, bool stretch, bool transparent,
                                     bool proportional) {
    pictureCenter = center;
    pictureStretch = stretch;
    pictureTransparent = transparent;
    pictureProportional = proportional;
    // Of the four options only centring changes the label here: off puts the picture in the
    // top-left corner.
    vehiclepicture->setAlignment(center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}
