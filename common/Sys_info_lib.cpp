/*
 * Gathers the machine's network interfaces and turns them into text lines. QueryNetworkAdapters
 * walks the system's address list, collects the entries of one interface in one record through
 * AdapterNamed, and then looks up each record's type under /sys. ListNetworkAdapters passes the
 * result to AppendAdapterLines, which adds to the caller's list without clearing it.
 */
#include "common/Sys_info_lib.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <cerrno>

#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {

// ARPHRD_* of /sys/class/net/<name>/type to the adapter type numbers the about box shows.
int AdapterType(const std::string& name) {
  const std::string dir = "/sys/class/net/" + name;
  std::string text;
  if (ReadWholeFile(dir + "/type", text) != TReadResult::Ok) return 1;
  std::optional<long long> arp = ParseInt(Trim(text));
  if (!arp) return 1;
  switch (*arp) {
    // A wireless card can report 1 here just as Ethernet does, so the two folders tell them apart:
    // with either present the result is 71, otherwise 6.
    case 1: return DirectoryExists(dir + "/wireless") || DirectoryExists(dir + "/phy80211") ? 71 : 6;
    case 512: return 23;
    case 772: return 24;
    default: return 1;
  }
}

TAdapterInfo& AdapterNamed(std::vector<TAdapterInfo>& adapters, const std::string& name) {
  for (TAdapterInfo& a : adapters)
    if (a.Description == name) return a;
  TAdapterInfo a;
  a.Description = name;
  adapters.push_back(a);
  // The reference points into the vector, so it holds only until the next new name is added, which
  // may move the elements.
  return adapters.back();
}

}  // namespace

bool QueryNetworkAdapters(std::vector<TAdapterInfo>& adapters, int* error) {
  adapters.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    if (error) *error = errno;
    return false;
  }
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_name || (i->ifa_flags & IFF_LOOPBACK)) continue;
    // getifaddrs gives an entry per address, so one name can come up several times. The record is
    // made before the address check, which keeps an interface without an address in the list.
    TAdapterInfo& a = AdapterNamed(adapters, i->ifa_name);
    if (!i->ifa_addr) continue;
    if (i->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
      a.Mac.assign(ll->sll_addr, ll->sll_addr + ll->sll_halen);
    } else if (i->ifa_addr->sa_family == AF_INET && a.IpAddress.empty()) {
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) a.IpAddress = text;
    }
  }
  freeifaddrs(list);
  // The default address waits until the whole list is read, because an IPv4 entry may come after
  // other entries of the same interface.
  for (TAdapterInfo& a : adapters) {
    if (a.IpAddress.empty()) a.IpAddress = "0.0.0.0";
    a.Type = AdapterType(a.Description);
  }
  return true;
}

void AppendAdapterLines(std::vector<std::string>& list, const std::vector<TAdapterInfo>& adapters) {
  for (const TAdapterInfo& a : adapters) {
    list.push_back(a.Description);
    list.push_back("IP   : " + a.IpAddress);
    std::vector<std::string> bytes;
    for (uint8_t b : a.Mac) bytes.push_back(IntToHex(b, 2));
    list.push_back("MAC  : " + JoinText(bytes, ":"));
    list.push_back("TYPE : " + std::to_string(a.Type));
    list.push_back("");
  }
}

bool ListNetworkAdapters(std::vector<std::string>* list, bool flag) {
  (void)flag;
  if (!list) return false;
  std::vector<TAdapterInfo> adapters;
  int error = 0;
  if (!QueryNetworkAdapters(adapters, &error)) {
    DebugOut("{OXR} GetAdaptersInfo failed with error: " + std::to_string(error));
    return true;
  }
  AppendAdapterLines(*list, adapters);
  return true;
}
