// Status word (10) and status request (255).
#include "VirtualController.h"

void RegisterStatusServices(TVirtualController& controller) {
  controller.SetHandler(10, [](TVcMemory& m, const TVcRequest& r) {
    if (r.Function != 0x6C && r.Function != 0x64) return TVcReply::Refused();
    return TVcReply::WithData({static_cast<uint8_t>(m.Status >> 8), static_cast<uint8_t>(m.Status & 0xFF)});
  });
  controller.SetHandler(255, [](TVcMemory&, const TVcRequest&) { return TVcReply{TVcReplyKind::Status, {}}; });
}
