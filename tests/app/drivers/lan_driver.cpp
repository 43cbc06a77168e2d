/*
 * Wraps the LAN sharing object of a main window, so tests can read its tethering manager, app
 * profile, settings and profile text, and call its resource handler as the network would. The
 * reference is found once, at construction, and held, so a driver must not outlive that sharing
 * object.
 */
#include "lan_driver.h"

#include <QWidget>

#include "app/gui/lan/lan_sharing.h"
#include "app/gui/options_window/share_tab.h"

namespace quillfer {

namespace {

// Only direct children of the window are searched. When none is found, qFatal ends the run instead
// of binding a null reference.
TLanSharing& SharingOf(QWidget& window) {
  auto* sharing = window.findChild<TLanSharing*>(QString(), Qt::FindDirectChildrenOnly);
  if (!sharing) qFatal("the window holds no LAN sharing");
  return *sharing;
}

}  // namespace

TLanDriver::TLanDriver(QWidget& window) : FSharing(SharingOf(window)) {}

TTetheringManager* TLanDriver::TethMangr1() const { return FSharing.TethMangr1; }
TTetheringAppProfile* TLanDriver::TetheringAppProfile1() const {
  return FSharing.TetheringAppProfile1;
}
TLanSettings& TLanDriver::LanSettings() const { return FSharing.LanSettings; }
const QString& TLanDriver::ProfileText() const { return FSharing.ProfileText; }
bool TLanDriver::Connected() const { return FSharing.Connected(); }
void TLanDriver::TetheringAppProfile1ResourceReceived(const TRemoteResource& resource) const {
  FSharing.TetheringAppProfile1ResourceReceived(resource);
}

TShareTab* TLanDriver::SharePage() const { return FSharing.ShareTab1; }

}  // namespace quillfer
