// The notification-area icon as the tray form drives it: one record with the
// picture, tooltip and balloon fields, passed whole for every add, change and
// removal, and the icon's mouse events as message numbers.
#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

namespace qv {

// Mouse messages of the icon, by their classic numbers.
namespace tray_message {
inline constexpr int LeftButtonUp = 0x202;
inline constexpr int LeftButtonDoubleClick = 0x203;
inline constexpr int RightButtonUp = 0x205;
inline constexpr int MiddleButtonUp = 0x208;
}  // namespace tray_message

// The notification record, as the tray form fills it.
struct TrayNotification {
    QIcon icon;
    QString toolTip;       // at most 127 characters
    QString balloonText;   // at most 255; empty: no balloon
    QString balloonTitle;  // at most 63
};

class TrayIconHost {
public:
    virtual ~TrayIconHost() = default;
    // Shows the icon; a non-empty balloon text also shows the balloon.
    virtual void add(const TrayNotification& record) = 0;
    // Changes picture and tooltip; a non-empty balloon text shows the balloon again.
    virtual void modify(const TrayNotification& record) = 0;
    virtual void remove() = 0;
    // Receives the icon's mouse messages (tray_message numbers).
    std::function<void(int message)> mouseMessage;
};

// The real icon: QSystemTrayIcon (XEmbed or StatusNotifierItem). It has no
// context menu of its own: the right button arrives as RightButtonUp and the
// tray form opens its menu itself.
class QtTrayIconHost : public QObject, public TrayIconHost {
    Q_OBJECT

public:
    QtTrayIconHost();

    void add(const TrayNotification& record) override;
    void modify(const TrayNotification& record) override;
    void remove() override;

    // The message number of an activation of the icon.
    static int messageFor(QSystemTrayIcon::ActivationReason reason);

    // Whether a balloon can be shown now. Through a StatusNotifier tray it
    // goes to the desktop's notification service; on an XEmbed tray Qt draws
    // it at the icon, so it waits until the icon is docked and its place on
    // the screen is known (before that it would cover the top-left corner).
    static bool balloonCanShow(bool statusNotifierTray, const QRect& iconGeometry);

    QSystemTrayIcon& icon() { return icon_; }

private:
    void showBalloon(const TrayNotification& record);
    void showPendingBalloon();

    QSystemTrayIcon icon_;
    QTimer balloonWait_;        // polls for the docked icon's place
    int balloonWaitTicks_ = 0;  // ticks left before a waiting balloon is dropped
    TrayNotification pendingBalloon_;
    bool statusNotifierTray_ = false;  // the desktop's notification service draws balloons
};

}  // namespace qv
