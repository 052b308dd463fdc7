/*
 * Drives an FTDI USB adapter through libftdi, which is loaded at run time so the program also
 * starts where the library is absent. ListDevices has to come before Open, because Open picks its
 * device from the list kept by the last listing. A handle is an index into the table of opened
 * devices, checked before it is used. Received bytes pass through a queue per device, which both
 * GetQueueStatus and Read fill from the adapter. One driver for the whole process is created on
 * demand and destroyed on release, both under a lock.
 */
#include "link/FtdiDriver.h"

#include <dlfcn.h>

#include <deque>
#include <mutex>
#include <vector>

namespace {
// Only the list node's layout is needed; the contexts stay opaque.
struct ftdi_context;
// The list is walked here directly, so the order and types of these two members must match
// libftdi's own node.
struct ftdi_device_list {
  ftdi_device_list* next;
  void* dev;
};

class TLibFtdiDriver : public TFtdiDriver {
 public:
  // Takes over the library handle; the destructor closes it, also after a failed Bind.
  explicit TLibFtdiDriver(void* lib) : FLib(lib) {}
  // The library goes last, since the function pointers called before it point into its code. After
  // a failed Bind no device or list exists, so no unset pointer is called.
  ~TLibFtdiDriver() override {
    for (auto& d : FDevices)
      if (d.ctx != nullptr) {
        usb_close(d.ctx);
        free_ctx(d.ctx);
      }
    if (FList != nullptr) list_free(&FList);
    if (FListCtx != nullptr) free_ctx(FListCtx);
    dlclose(FLib);
  }

  // Stops at the first missing entry point; the other methods call the pointers unchecked, so the
  // driver may be used only after this returned true.
  bool Bind() {
    return Sym(ftdi_new, "ftdi_new") && Sym(free_ctx, "ftdi_free") && Sym(find_all, "ftdi_usb_find_all") &&
           Sym(list_free, "ftdi_list_free") && Sym(open_dev, "ftdi_usb_open_dev") &&
           Sym(usb_close, "ftdi_usb_close") && Sym(usb_reset, "ftdi_usb_reset") &&
           Sym(set_baudrate, "ftdi_set_baudrate") && Sym(setflowctrl, "ftdi_setflowctrl") &&
           Sym(tcioflush, "ftdi_tcioflush") && Sym(write_data, "ftdi_write_data") &&
           Sym(read_data, "ftdi_read_data") && Sym(get_latency, "ftdi_get_latency_timer") &&
           Sym(set_latency, "ftdi_set_latency_timer") && Sym(set_line, "ftdi_set_line_property");
  }

  int ListDevices(int& count) override {
    ftdi_context* ctx = ftdi_new();
    if (ctx == nullptr) return 1;
    ftdi_device_list* list = nullptr;
    // Vendor and product 0 make libftdi look for its default FTDI ids.
    int n = find_all(ctx, &list, 0, 0);
    FFound.clear();
    // The device list is kept so that an index names the same device on open.
    for (ftdi_device_list* i = list; i != nullptr; i = i->next) FFound.push_back(i->dev);
    // The previous list goes before the context it was found with. FFound already holds the new
    // list's pointers, so none is left pointing into the freed one.
    if (FList != nullptr) list_free(&FList);
    FList = list;
    if (FListCtx != nullptr) free_ctx(FListCtx);
    FListCtx = ctx;
    if (n < 0) return 1;
    count = n;
    return 0;
  }
  // The index counts from 0 in the last listing; before any listing each index gives status 2.
  int Open(int index, intptr_t& handle) override {
    if (index < 0 || static_cast<std::size_t>(index) >= FFound.size()) return 2;
    ftdi_context* ctx = ftdi_new();
    if (ctx == nullptr) return 1;
    if (open_dev(ctx, FFound[index]) != 0) {
      free_ctx(ctx);
      return 3;
    }
    // Slots are not reused: after open, close and open again the second handle is 1, and the old
    // handle 0 keeps failing instead of reaching the new device.
    FDevices.push_back({ctx, {}});
    handle = static_cast<intptr_t>(FDevices.size() - 1);
    return 0;
  }
  int Close(intptr_t h) override {
    Device* d = Get(h);
    if (d == nullptr) return 1;
    usb_close(d->ctx);
    free_ctx(d->ctx);
    // The null context marks the slot as closed for Get and keeps the destructor from freeing it
    // again.
    d->ctx = nullptr;
    return 0;
  }
  int ResetDevice(intptr_t h) override { return Call(h, [&](ftdi_context* c) { return usb_reset(c); }); }
  int SetBaudRate(intptr_t h, int rate) override {
    return Call(h, [&](ftdi_context* c) { return set_baudrate(c, rate); });
  }
  int SetFlowControlNone(intptr_t h) override { return Call(h, [&](ftdi_context* c) { return setflowctrl(c, 0); }); }
  int Purge(intptr_t h) override {
    Device* d = Get(h);
    // Bytes already taken from the adapter must go too, or the next Read would return data from
    // before the purge.
    if (d != nullptr) d->pending.clear();
    return Call(h, [&](ftdi_context* c) { return tcioflush(c); });
  }
  int Write(intptr_t h, const uint8_t* data, std::size_t size, std::size_t& written) override {
    Device* d = Get(h);
    if (d == nullptr) return 1;
    int n = write_data(d->ctx, data, static_cast<int>(size));
    if (n < 0) return 4;
    written = static_cast<std::size_t>(n);
    return 0;
  }
  int Read(intptr_t h, uint8_t* data, std::size_t size, std::size_t& read) override {
    Device* d = Get(h);
    if (d == nullptr) return 1;
    // The adapter is asked at most once, and only when the queue is short. With 10 bytes wanted, 4
    // queued and 3 fetched, the result is status 0 with read = 7, so callers must check read.
    if (d->pending.size() < size && Fill(*d) != 0) return 4;
    read = 0;
    while (read < size && !d->pending.empty()) {
      data[read++] = d->pending.front();
      d->pending.pop_front();
    }
    return 0;
  }
  int GetQueueStatus(intptr_t h, std::size_t& waiting) override {
    Device* d = Get(h);
    if (d == nullptr) return 1;
    // Asking for the count moves up to 512 bytes into the queue; they stay there for Read.
    if (Fill(*d) != 0) return 4;
    waiting = d->pending.size();
    return 0;
  }
  int GetDeviceInfo(intptr_t h) override { return Get(h) == nullptr ? 1 : 0; }
  int GetLatencyTimer(intptr_t h, uint8_t& ms) override {
    return Call(h, [&](ftdi_context* c) { return get_latency(c, &ms); });
  }
  int SetLatencyTimer(intptr_t h, uint8_t ms) override {
    return Call(h, [&](ftdi_context* c) { return set_latency(c, ms); });
  }
  int SetDataCharacteristics8E1(intptr_t h) override {
    // libftdi's enums: BITS_8 = 8, STOP_BIT_1 = 0, EVEN = 2.
    return Call(h, [&](ftdi_context* c) { return set_line(c, 8, 0, 2); });
  }

 private:
  struct Device {
    ftdi_context* ctx;
    std::deque<uint8_t> pending;
  };
  template <typename F>
  bool Sym(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(FLib, name));
    return f != nullptr;
  }
  // The pointer goes into a vector that Open may reallocate, so it must not be kept beyond the
  // current call.
  Device* Get(intptr_t h) {
    if (h < 0 || static_cast<std::size_t>(h) >= FDevices.size() || FDevices[h].ctx == nullptr) return nullptr;
    return &FDevices[h];
  }
  template <typename F>
  int Call(intptr_t h, F f) {
    Device* d = Get(h);
    if (d == nullptr) return 1;
    // libftdi reports errors as negative numbers; zero and positive results count as success.
    return f(d->ctx) < 0 ? 4 : 0;
  }
  // The adapter has no queue count of its own: what it holds is read into the device's queue.
  int Fill(Device& d) {
    uint8_t chunk[512];
    int n = read_data(d.ctx, chunk, sizeof chunk);
    if (n < 0) return 4;
    d.pending.insert(d.pending.end(), chunk, chunk + n);
    return 0;
  }

  void* FLib;
  std::vector<Device> FDevices;
  // Borrowed pointers into FList, valid only as long as that list.
  std::vector<void*> FFound;
  ftdi_device_list* FList = nullptr;
  ftdi_context* FListCtx = nullptr;
  // dlsym checks no types, so these signatures must agree with libftdi's declarations by hand.
  ftdi_context* (*ftdi_new)() = nullptr;
  void (*free_ctx)(ftdi_context*) = nullptr;
  int (*find_all)(ftdi_context*, ftdi_device_list**, int, int) = nullptr;
  void (*list_free)(ftdi_device_list**) = nullptr;
  int (*open_dev)(ftdi_context*, void*) = nullptr;
  int (*usb_close)(ftdi_context*) = nullptr;
  int (*usb_reset)(ftdi_context*) = nullptr;
  int (*set_baudrate)(ftdi_context*, int) = nullptr;
  int (*setflowctrl)(ftdi_context*, int) = nullptr;
  int (*tcioflush)(ftdi_context*) = nullptr;
  int (*write_data)(ftdi_context*, const unsigned char*, int) = nullptr;
  int (*read_data)(ftdi_context*, unsigned char*, int) = nullptr;
  int (*get_latency)(ftdi_context*, unsigned char*) = nullptr;
  int (*set_latency)(ftdi_context*, unsigned char) = nullptr;
  int (*set_line)(ftdi_context*, int, int, int) = nullptr;
};

// Guards the loader and the driver pointer, not the calls made on the driver.
std::mutex gDriverLock;
TFtdiDriverLoader gLoader;
std::unique_ptr<TFtdiDriver> gDriver;
}  // namespace

std::string FtdiStatusText(int status) {
  switch (status) {
    case 0:
      return "no error";
    case 1:
      return "no such device handle";
    case 2:
      return "no such device";
    case 3:
      return "the device did not open";
    case 4:
      return "the transfer with the device failed";
    default:
      return "an unknown status";
  }
}

std::unique_ptr<TFtdiDriver> LoadFtdiDriver(const std::string& libraryName) {
  void* lib = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return nullptr;
  auto driver = std::make_unique<TLibFtdiDriver>(lib);
  // Returning here destroys the driver, which closes the library.
  if (!driver->Bind()) return nullptr;
  return driver;
}

void SetFtdiDriverLoader(TFtdiDriverLoader loader) {
  std::lock_guard<std::mutex> g(gDriverLock);
  // A driver that is already loaded stays in use; the new loader counts from the next load after a
  // release.
  gLoader = std::move(loader);
}

TFtdiDriver* FtdiDriver() {
  std::lock_guard<std::mutex> g(gDriverLock);
  // A failed load leaves the pointer null, so the next call tries again. The loader runs with the
  // lock held and must not call these functions itself.
  if (!gDriver) gDriver = gLoader ? gLoader() : LoadFtdiDriver();
  return gDriver.get();
}

void ReleaseFtdiDriver() {
  std::lock_guard<std::mutex> g(gDriverLock);
  // Closes devices still open and invalidates pointers handed out by FtdiDriver.
  gDriver.reset();
}
