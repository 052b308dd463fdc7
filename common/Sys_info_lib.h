#pragma once
// The computer's network adapters as text lines for the about box.
#include <cstdint>
#include <string>
#include <vector>

struct TAdapterInfo {
  std::string Description;  // the interface name
  std::string IpAddress;    // first IPv4 address, "0.0.0.0" when none
  std::vector<uint8_t> Mac;
  int Type = 1;             // 6 Ethernet, 71 wireless, 23 PPP, 1 other
};

// Interfaces in the system's order, loopback left out. False when the system cannot list them.
bool QueryNetworkAdapters(std::vector<TAdapterInfo>& adapters, int* error = nullptr);
// Five lines per adapter: description, "IP   : ", "MAC  : ", "TYPE : ", an empty line.
void AppendAdapterLines(std::vector<std::string>& list, const std::vector<TAdapterInfo>& adapters);
// False when list is null; the flag has no effect.
bool ListNetworkAdapters(std::vector<std::string>* list, bool flag);
