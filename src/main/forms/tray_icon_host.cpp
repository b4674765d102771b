/*
 * Drives the notification-area icon through QSystemTrayIcon. Activations are turned into
 * tray_message numbers for mouseMessage. add, modify and remove set the icon, tooltip and
 * visibility. A balloon is shown at once when the tray can take it; otherwise it is kept pending,
 * and a 100 ms timer retries until it can be shown, the icon is hidden, or the ticks run out.
 */
#include "main/forms/tray_icon_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>

namespace qv {

namespace {

constexpr int kBalloonPollMs = 100;
// 100 ticks of 100 ms each give the 10 s.
constexpr int kBalloonWaitTicks = 100;  // 10 s for the panel to dock the icon

bool statusNotifierTrayRuns() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // A StatusNotifier tray is assumed to run exactly when the session bus has a registered
    // StatusNotifierWatcher service.
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}

}  // namespace

QtTrayIconHost::QtTrayIconHost() {
    balloonWait_.setInterval(kBalloonPollMs);
    connect(&balloonWait_, &QTimer::timeout, this, &QtTrayIconHost::showPendingBalloon);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (mouseMessage) mouseMessage(messageFor(reason));
    });
}

int QtTrayIconHost::messageFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick: return tray_message::LeftButtonDoubleClick;
        case QSystemTrayIcon::Context: return tray_message::RightButtonUp;
        case QSystemTrayIcon::MiddleClick: return tray_message::MiddleButtonUp;
        // A single click and an unknown reason both report LeftButtonUp.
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

void QtTrayIconHost::remove() {
    balloonWait_.stop();
    icon_.hide();
}

bool QtTrayIconHost::balloonCanShow(bool statusNotifierTray, const QRect& iconGeometry) {
    if (statusNotifierTray) return true;
    // An icon not yet embedded reports an empty rectangle or the origin.
    return iconGeometry.isValid() && !iconGeometry.isEmpty() && iconGeometry.topLeft() != QPoint(0, 0);
}

void QtTrayIconHost::showBalloon(const TrayNotification& record) {
    // An empty balloon text or a hidden icon shows nothing. A later call replaces the pending
    // record and restarts the count.
    if (record.balloonText.isEmpty() || !icon_.isVisible()) return;
    pendingBalloon_ = record;
    balloonWaitTicks_ = kBalloonWaitTicks;
    statusNotifierTray_ = statusNotifierTrayRuns();  // asked once, not at every tick
    showPendingBalloon();
}

void QtTrayIconHost::showPendingBalloon() {
    if (!icon_.isVisible()) {
        balloonWait_.stop();
        return;
    }
    if (balloonCanShow(statusNotifierTray_, icon_.geometry())) {
        balloonWait_.stop();
        icon_.showMessage(pendingBalloon_.balloonTitle, pendingBalloon_.balloonText, QSystemTrayIcon::Information);
        return;
    }
    // The first try, made from showBalloon, also uses up a tick, so at most 100 tries are made,
    // about 9.9 s.
    if (--balloonWaitTicks_ <= 0) {
        balloonWait_.stop();
        std::fprintf(stderr, "quorvane: the notification area did not take the icon; its balloon is not shown\n");
        return;
    }
    // Starting only when inactive keeps the timer's phase unchanged during its own ticks.
    if (!balloonWait_.isActive()) balloonWait_.start();
}

}  // namespace qv
