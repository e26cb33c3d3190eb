/*
 * Sends data-control requests as raw wl_proxy calls and routes the events back to one Listener, so
 * that objects of either protocol share a single code path. `create` binds a manager, makes the
 * seat's device from it and attaches the device's table. The Listener pointer is the user data of
 * the device, its offers and the sources alike, so it must outlive them. Sources and offers are
 * not tracked here: whoever holds one ends it with destroySource or destroyOffer.
 */
#include "platform/wayland/data_control.h"

#include <wayland-client.h>

#include "ext-data-control-v1-client-protocol.h"
#include "platform/wayland/wayland_connection.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace ravelstash {
namespace {

// The calls below use ext's message numbers for both protocols; these hold them to it.
static_assert(EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE ==
              ZWLR_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE);
static_assert(EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE ==
              ZWLR_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE);
static_assert(EXT_DATA_CONTROL_MANAGER_V1_DESTROY == ZWLR_DATA_CONTROL_MANAGER_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION ==
              ZWLR_DATA_CONTROL_DEVICE_V1_SET_SELECTION);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_DESTROY == ZWLR_DATA_CONTROL_DEVICE_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_SET_PRIMARY_SELECTION ==
              ZWLR_DATA_CONTROL_DEVICE_V1_SET_PRIMARY_SELECTION);
static_assert(EXT_DATA_CONTROL_SOURCE_V1_OFFER == ZWLR_DATA_CONTROL_SOURCE_V1_OFFER);
static_assert(EXT_DATA_CONTROL_SOURCE_V1_DESTROY == ZWLR_DATA_CONTROL_SOURCE_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_OFFER_V1_RECEIVE == ZWLR_DATA_CONTROL_OFFER_V1_RECEIVE);
static_assert(EXT_DATA_CONTROL_OFFER_V1_DESTROY == ZWLR_DATA_CONTROL_OFFER_V1_DESTROY);
// Events are dispatched through the listener's table in message order, the same in both.
static_assert(sizeof(ext_data_control_device_v1_listener) ==
              sizeof(zwlr_data_control_device_v1_listener));
static_assert(sizeof(ext_data_control_source_v1_listener) ==
              sizeof(zwlr_data_control_source_v1_listener));
static_assert(sizeof(ext_data_control_offer_v1_listener) ==
              sizeof(zwlr_data_control_offer_v1_listener));

// wlr-data-control version 2 added the primary selection; ext has it from the start.
constexpr std::uint32_t kWlrVersion = 2;
// Kept apart from kWlrVersion: that is the highest version asked for, this the lowest that can
// carry the primary selection. Raising the first must not move the second.
constexpr std::uint32_t kPrimaryVersion = 2;

// `data` must have been registered as a DataControl::Listener*, not as a pointer to a derived
// class, because the cast back from void* adjusts nothing.
DataControl::Listener& listenerOf(void* data) { return *static_cast<DataControl::Listener*>(data); }
// The generated protocol types are opaque names for wl_proxy, so the cast only changes the type.
// Null stays null, which is how an empty selection reaches the listener.
wl_proxy* proxy(void* object) { return static_cast<wl_proxy*>(object); }

const ext_data_control_offer_v1_listener kOfferListener = {
    .offer = [](void* data, ext_data_control_offer_v1* offer,
                const char* type) { listenerOf(data).offerType(proxy(offer), type); },
};

const ext_data_control_device_v1_listener kDeviceListener = {
    .data_offer =
        [](void* data, ext_data_control_device_v1*, ext_data_control_offer_v1* offer) {
          // The table goes on before the listener hears of the offer: the type events follow on
          // this new object, and libwayland drops events for a proxy that has no listener.
          wl_proxy_add_listener(
              proxy(offer),
              reinterpret_cast<void (**)(void)>(
                  const_cast<ext_data_control_offer_v1_listener*>(&kOfferListener)),
              data);
          listenerOf(data).dataOffer(proxy(offer));
        },
    .selection = [](void* data, ext_data_control_device_v1*,
                    ext_data_control_offer_v1* offer) { listenerOf(data).selection(proxy(offer)); },
    .finished = [](void* data, ext_data_control_device_v1*) { listenerOf(data).finished(); },
    .primary_selection =
        [](void* data, ext_data_control_device_v1*, ext_data_control_offer_v1* offer) {
          listenerOf(data).primarySelection(proxy(offer));
        },
};

// Sources share one Listener as their user data, so the source itself is passed along to tell
// which of them is meant.
const ext_data_control_source_v1_listener kSourceListener = {
    .send = [](void* data, ext_data_control_source_v1* source, const char* type,
               std::int32_t fd) { listenerOf(data).send(proxy(source), type, fd); },
    .cancelled =
        [](void* data, ext_data_control_source_v1* source) {
          listenerOf(data).cancelled(proxy(source));
        },
};

// libwayland keeps the pointer to the table and does not copy it, so `table` must have static
// lifetime, as the constants above do. The cast is to the untyped array of function pointers that
// libwayland indexes by event number.
template <typename Table>
void listen(wl_proxy* object, const Table& table, void* data) {
  wl_proxy_add_listener(object, reinterpret_cast<void (**)(void)>(const_cast<Table*>(&table)),
                        data);
}

}  // namespace

// There is no offer interface here: libwayland makes offers itself, with the interface that the
// device's data_offer event names.
struct DataControl::Interfaces {
  const char* name;
  const wl_interface& manager;
  const wl_interface& device;
  const wl_interface& source;
  std::uint32_t maxVersion;
};

namespace {

// One static object per protocol, so that its address identifies the protocol: `create` and
// hasPrimarySelection compare pointers, not names.
const DataControl::Interfaces& extInterfaces() {
  static const DataControl::Interfaces interfaces{
      "ext-data-control-v1", ext_data_control_manager_v1_interface,
      ext_data_control_device_v1_interface, ext_data_control_source_v1_interface, 1};
  return interfaces;
}

const DataControl::Interfaces& wlrInterfaces() {
  static const DataControl::Interfaces interfaces{
      "wlr-data-control-unstable-v1", zwlr_data_control_manager_v1_interface,
      zwlr_data_control_device_v1_interface, zwlr_data_control_source_v1_interface, kWlrVersion};
  return interfaces;
}

}  // namespace

std::unique_ptr<DataControl> DataControl::create(WaylandConnection& connection, Listener& listener,
                                                 Protocols protocols) {
  if (!connection.seat()) return nullptr;
  // The order is the preference: wlr is tried only when ext could not be bound or was ruled out by
  // `protocols`.
  for (const Interfaces* interfaces : {&extInterfaces(), &wlrInterfaces()}) {
    if (protocols == Protocols::wlrOnly && interfaces != &wlrInterfaces()) continue;
    auto* manager = proxy(connection.bind(interfaces->manager, interfaces->maxVersion));
    if (!manager) continue;
    // The null argument holds the place of the new object's id, which libwayland fills in. The
    // device takes the manager's version, so a wlr manager bound at version 1 gives a version 1
    // device.
    auto* device = wl_proxy_marshal_flags(manager, EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE,
                                          &interfaces->device, wl_proxy_get_version(manager), 0,
                                          nullptr, connection.seat());
    // Attached before control returns to the caller, so that the device has its table when its
    // first events are dispatched.
    listen(device, kDeviceListener, &listener);
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<DataControl>(new DataControl(*interfaces, manager, device, listener));
  }
  return nullptr;
}

DataControl::DataControl(const Interfaces& interfaces, wl_proxy* manager, wl_proxy* device,
                         Listener& listener)
    : interfaces_(interfaces), manager_(manager), device_(device), listener_(listener) {}

// The device goes before the manager that made it. If it was already destroyed after `finished`,
// destroyDevice does nothing and only the manager is left to end.
DataControl::~DataControl() {
  destroyDevice();
  wl_proxy_marshal_flags(manager_, EXT_DATA_CONTROL_MANAGER_V1_DESTROY, nullptr,
                         wl_proxy_get_version(manager_), WL_MARSHAL_FLAG_DESTROY);
}

// The flag frees the proxy along with sending the request, so the pointer is cleared at once. That
// makes a second call harmless and turns the selection setters into no-ops.
void DataControl::destroyDevice() {
  if (!device_) return;
  wl_proxy_marshal_flags(device_, EXT_DATA_CONTROL_DEVICE_V1_DESTROY, nullptr,
                         wl_proxy_get_version(device_), WL_MARSHAL_FLAG_DESTROY);
  device_ = nullptr;
}

const char* DataControl::protocolName() const { return interfaces_.name; }

bool DataControl::hasPrimarySelection() const {
  // ext must be told by identity, not by number: it is bound at version 1, which the comparison
  // with 2 would reject. For wlr, version 1 gives false and version 2 true.
  return &interfaces_ == &extInterfaces() || wl_proxy_get_version(manager_) >= kPrimaryVersion;
}

// The interface comes from the protocol the manager was bound with, as a source of the other one
// would not fit this device. The caller owns the result.
wl_proxy* DataControl::createSource() {
  wl_proxy* source =
      wl_proxy_marshal_flags(manager_, EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE,
                             &interfaces_.source, wl_proxy_get_version(manager_), 0, nullptr);
  listen(source, kSourceListener, &listener_);
  return source;
}

// Called once for each type, and before the source is given to setSelection or
// setPrimarySelection: the protocols forbid adding types afterwards.
void DataControl::offer(wl_proxy* source, const std::string& type) {
  wl_proxy_marshal_flags(source, EXT_DATA_CONTROL_SOURCE_V1_OFFER, nullptr,
                         wl_proxy_get_version(source), 0, type.c_str());
}

// Frees the proxy too, so `source` must not be used afterwards.
void DataControl::destroySource(wl_proxy* source) {
  wl_proxy_marshal_flags(source, EXT_DATA_CONTROL_SOURCE_V1_DESTROY, nullptr,
                         wl_proxy_get_version(source), WL_MARSHAL_FLAG_DESTROY);
}

void DataControl::setSelection(wl_proxy* source) {
  if (!device_) return;
  wl_proxy_marshal_flags(device_, EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION, nullptr,
                         wl_proxy_get_version(device_), 0, source);
}

void DataControl::setPrimarySelection(wl_proxy* source) {
  // A version 1 wlr device does not know this request, and sending it would be a protocol error
  // that ends the whole connection. The call is dropped silently instead.
  if (!device_ || !hasPrimarySelection()) return;
  wl_proxy_marshal_flags(device_, EXT_DATA_CONTROL_DEVICE_V1_SET_PRIMARY_SELECTION, nullptr,
                         wl_proxy_get_version(device_), 0, source);
}

// libwayland duplicates `fd` while queueing the request, so the caller still has to close its own.
// The request may wait in the client's buffer until the connection is flushed.
void DataControl::receive(wl_proxy* offer, const std::string& type, int fd) {
  wl_proxy_marshal_flags(offer, EXT_DATA_CONTROL_OFFER_V1_RECEIVE, nullptr,
                         wl_proxy_get_version(offer), 0, type.c_str(), fd);
}

void DataControl::destroyOffer(wl_proxy* offer) {
  wl_proxy_marshal_flags(offer, EXT_DATA_CONTROL_OFFER_V1_DESTROY, nullptr,
                         wl_proxy_get_version(offer), WL_MARSHAL_FLAG_DESTROY);
}

}  // namespace ravelstash
