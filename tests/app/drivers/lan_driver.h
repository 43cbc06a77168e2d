// The LAN sharing of a main window: its network, its settings and its name among peers, and the
// handler of an arrival, which tests call as the network would.
#pragma once

#include <QString>

#include "app/gui/lan/lan_settings.h"

class QWidget;

namespace quillfer {

class TLanSharing;
class TShareTab;

class TLanDriver {
 public:
  explicit TLanDriver(QWidget& window);

  TTetheringManager* TethMangr1() const;
  TTetheringAppProfile* TetheringAppProfile1() const;
  // Changes made before the window is shown reach the network when it starts.
  TLanSettings& LanSettings() const;
  const QString& ProfileText() const;
  bool Connected() const;  // the last connection to a LAN peer succeeded
  void TetheringAppProfile1ResourceReceived(const TRemoteResource& resource) const;
  // Null once a window that took the page as a child has deleted it.
  TShareTab* SharePage() const;
  // What it tells the status bar, for a test to hear every line (a later one may replace it).
  TLanSharing& Sharing() const { return FSharing; }

 private:
  TLanSharing& FSharing;
};

inline TLanDriver Lan(QWidget& window) { return TLanDriver(window); }

}  // namespace quillfer
