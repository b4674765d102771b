// The tray form: the notification-area icon with its menu. Double click shows
// the pop-up at the fixed anchor; the menu opens the dialogs, switches
// capture and ends the program.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "main/popup/app/tray_form.h"

class QMenu;
class QAction;

namespace qv {

class FrmMain;

class FrmTray : public QObject, public TrayForm {
    Q_OBJECT

public:
    explicit FrmTray(FrmMain& main);
    ~FrmTray() override;

    void Load() override;
    void RemoveIcon() override;
    void captureStateChanged(bool enabled) override;

    QSystemTrayIcon& icon() { return icon_; }
    QMenu& menu() { return *menu_; }

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    FrmMain& main_;
    QSystemTrayIcon icon_;
    std::unique_ptr<QMenu> menu_;
    QAction* captureAction_ = nullptr;
};

}  // namespace qv
