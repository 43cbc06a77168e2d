// Addresses of LAN peers in one form: an IPv4 address mapped into IPv6 is the IPv4 one, so that
// a peer is one peer whichever way its connections came.
#pragma once

#include <QHostAddress>
#include <QString>

namespace quillfer {

inline QHostAddress NormalAddress(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4) : address;
}

// The address as a key of the tables kept per address.
inline QString AddressKey(const QHostAddress& address) { return NormalAddress(address).toString(); }

}  // namespace quillfer
