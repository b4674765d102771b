#include "main/forms/tray_icon_host.h"

namespace qv {

QtTrayIconHost::QtTrayIconHost() {
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (mouseMessage) mouseMessage(messageFor(reason));
    });
}

int QtTrayIconHost::messageFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick: return tray_message::LeftButtonDoubleClick;
        case QSystemTrayIcon::Context: return tray_message::RightButtonUp;
        case QSystemTrayIcon::MiddleClick: return tray_message::MiddleButtonUp;
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::Unknown: break;
    }
    return tray_message::LeftButtonUp;
}

void QtTrayIconHost::add(const TrayNotification& record) {
    icon_.setIcon(record.icon);
    icon_.setToolTip(record.toolTip);
    icon_.show();
    showBalloon(record);
}

void QtTrayIconHost::modify(const TrayNotification& record) {
    icon_.setIcon(record.icon);
    icon_.setToolTip(record.toolTip);
    showBalloon(record);
}

void QtTrayIconHost::remove() { icon_.hide(); }

void QtTrayIconHost::showBalloon(const TrayNotification& record) {
    if (record.balloonText.isEmpty() || !icon_.isVisible()) return;
    icon_.showMessage(record.balloonTitle, record.balloonText, QSystemTrayIcon::Information);
}

}  // namespace qv
