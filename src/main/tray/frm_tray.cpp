/*
 * Builds the tray icon and its menu and forwards their actions to FrmMain: the capture item
 * toggles capture, Exit unloads the main form, and a double click shows the pop-up at the
 * configured anchor with the search box focused. captureStateChanged keeps the icon picture and
 * the capture item's label in step with the state it is given.
 */
#include "main/tray/frm_tray.h"

#include <QLineEdit>
#include <QMenu>

#include "main/popup/app/frm_main.h"
#include "main/popup/window/popup_window.h"
#include "main/tray/tray_icons.h"

namespace qv {

FrmTray::FrmTray(FrmMain& main) : main_(main), menu_(std::make_unique<QMenu>()) {
    setObjectName(QStringLiteral("frmTray"));
    captureAction_ = menu_->addAction(QStringLiteral("Disable capture"));
    captureAction_->setObjectName(QStringLiteral("mnuCapture"));
    // The toggle reads the current state from main_, not from the item's label.
    connect(captureAction_, &QAction::triggered, this, [this] { main_.setCaptureEnabled(!main_.captureEnabled()); });
    menu_->addSeparator();
    QAction* exit = menu_->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, [this] { main_.Unload(); });
    icon_.setContextMenu(menu_.get());
    connect(&icon_, &QSystemTrayIcon::activated, this, &FrmTray::activated);
}

FrmTray::~FrmTray() = default;

void FrmTray::Load() {
    icon_.setIcon(trayIcon(true));
    icon_.setToolTip(QStringLiteral("Quorvane"));
    icon_.show();
}

void FrmTray::RemoveIcon() { icon_.hide(); }

void FrmTray::captureStateChanged(bool enabled) {
    icon_.setIcon(trayIcon(enabled));
    captureAction_->setText(enabled ? QStringLiteral("Disable capture") : QStringLiteral("Enable capture"));
}

void FrmTray::activated(QSystemTrayIcon::ActivationReason reason) {
    // Single clicks are ignored; the menu opens through setContextMenu instead.
    if (reason != QSystemTrayIcon::DoubleClick) return;
    main_.ShowPopupAt(main_.settings().anchorX, main_.settings().anchorY);
    main_.window().searchBox()->setFocus(Qt::OtherFocusReason);
}

}  // namespace qv
