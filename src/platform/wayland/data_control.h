// DataControl: a seat's selections through ext-data-control-v1 or, where only that is offered,
// wlr-data-control-unstable-v1. The two protocols carry the same messages in the same order, so
// one set of calls serves both, told apart only by the interfaces their objects are made with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct wl_proxy;
struct wl_interface;

namespace ravelstash {

class WaylandConnection;

class DataControl {
 public:
  // What the device and the sources report; called on the thread that dispatches events.
  class Listener {
   public:
    virtual ~Listener() = default;
    // A new offer, before `selection` or `primarySelection` names it; its types follow.
    virtual void dataOffer(wl_proxy* offer) = 0;
    virtual void offerType(wl_proxy* offer, const char* type) = 0;
    virtual void selection(wl_proxy* offer) = 0;  // null: the selection is empty
    virtual void primarySelection(wl_proxy* offer) = 0;
    virtual void finished() = 0;  // the seat went; the device is gone
    // A reader asks for `type` of one of our sources; we own `fd` and must close it.
    virtual void send(wl_proxy* source, const char* type, int fd) = 0;
    virtual void cancelled(wl_proxy* source) = 0;
  };

  // Which protocol a device is made with: the newest the compositor offers, or wlr-data-control
  // alone, as on a compositor that offers only that (how the older path is tested on one that
  // offers both).
  enum class Protocols { newestOffered, wlrOnly };

  // Binds ext-data-control-v1 where offered (unless `protocols` says wlr only), else
  // wlr-data-control, and makes the device of the connection's seat. Null when neither is
  // offered or there is no seat.
  static std::unique_ptr<DataControl> create(WaylandConnection& connection, Listener& listener,
                                             Protocols protocols = Protocols::newestOffered);
  ~DataControl();
  DataControl(const DataControl&) = delete;
  DataControl& operator=(const DataControl&) = delete;

  const char* protocolName() const;
  // wlr-data-control version 1 has no primary selection.
  bool hasPrimarySelection() const;

  // A new source of ours; its requests are answered through the listener.
  wl_proxy* createSource();
  static void offer(wl_proxy* source, const std::string& type);
  static void destroySource(wl_proxy* source);
  // Null empties the selection.
  void setSelection(wl_proxy* source);
  // After `finished`: the device is no longer of use.
  void destroyDevice();
  // False once the device was destroyed: the selections can be neither seen nor set.
  bool hasDevice() const { return device_ != nullptr; }
  void setPrimarySelection(wl_proxy* source);
  // Asks the offer's owner to write `type` to `fd`; callable from any thread.
  static void receive(wl_proxy* offer, const std::string& type, int fd);
  static void destroyOffer(wl_proxy* offer);

  // The interfaces one of the two protocols makes its objects with.
  struct Interfaces;

 private:
  DataControl(const Interfaces& interfaces, wl_proxy* manager, wl_proxy* device,
              Listener& listener);

  const Interfaces& interfaces_;
  wl_proxy* manager_;
  wl_proxy* device_;  // null once finished
  Listener& listener_;
};

}  // namespace ravelstash
