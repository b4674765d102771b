// The pictures of the pop-up's image buttons, drawn at their fixed pixel
// sizes: a released and a pressed (sunken, glyph shifted) variant of each.
#pragma once

#include <QPixmap>

namespace qv {

QPixmap exitPicture(bool pressed);      // a cross, 16 x 16
QPixmap minimizePicture(bool pressed);  // a bar, 16 x 16
QPixmap voicePicture(bool pressed);     // a loudspeaker, 23 x 19
QPixmap gearPicture();                  // 16 x 16, for the hidden ImgGoogle
QPixmap menuPicture();                  // 16 x 16, for the hidden ImgMenu

}  // namespace qv
