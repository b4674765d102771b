#include "main/forms/message_boxes.h"

#include <QMessageBox>

namespace qv {

void QtMessageBoxes::show(Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon == Icon::Critical  ? QMessageBox::Critical
                    : icon == Icon::Warning ? QMessageBox::Warning
                                            : QMessageBox::Information,
                    title, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace qv
